// One bill printed and saved from values other software gives, as the print command does:
// the input's first line names the bill type, the rest is the values file.

#include "FuzzFile.h"

#include "data/Database.h"
#include "entry/PrintFromValues.h"
#include "platform/printing/RecordingPrinter.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "templates/FormPicture.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <memory>

using namespace slipcraft;

namespace {

// Shows nothing and answers no to every question, so a run never waits on a dialog.
class QuietMessages final : public UserMessages {
public:
    void show(const QString&, const QString&, Icon) override {}
    bool ask(const QString&, const QString&, Icon) override { return false; }
};

struct Installation {
    // Declared before runPath, whose initializer calls home.path(); members are built in
    // declaration order.
    QTemporaryDir home;
    QString runPath = home.path() + QLatin1Char('/');
    QuietMessages messages;
    std::unique_ptr<AppContext> context;
};

// Built once by LLVMFuzzerInitialize and never deleted, like the application object.
Installation* installation = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // for the whole run, as startCoreApplication
    installation = new Installation;
    // A non-empty result is a problem message; the run cannot go on without the database.
    if (!prepareDatabaseFile(installation->runPath + QStringLiteral("Data/EPData.ini")).isEmpty())
        std::abort();
    installation->context = std::make_unique<AppContext>(installation->runPath, installation->messages);
    drawMissingFormPictures(installation->context->db(), installation->runPath);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    // Without a newline lineEnd is -1: the bill type is empty, and seek(0) makes the whole input
    // the values file.
    const QString billType = QString::fromUtf8(input.left(std::max<qsizetype>(lineEnd, 0)));
    QBuffer valuesFile(&input);
    valuesFile.open(QIODevice::ReadOnly);
    valuesFile.seek(lineEnd + 1);
    QJsonObject values;
    // Input that the values reader rejects is dropped before anything is printed.
    if (!readValuesFile(valuesFile, QStringLiteral("values.json"), values).isEmpty())
        return 0;
    RecordingPrinter printer;
    printBillFromValues(*installation->context, billType, QString(), values, printer, true);
    return 0;
}
