#include "PdfReader.h"
#include "TempHome.h"

#include "data/Database.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

// A bill printed on a system print queue puts its ink where the printer "PDF文件" puts it.
// The queue is cups-pdf on a print server of the tests' own (test-print-server.sh), which
// writes what a printer would be sent as a PDF file; both files are drawn and the inked
// items on them compared in millimetres from the paper's corner.

namespace {

const QString kQueue = QStringLiteral(PRINT_QUEUE);
const QString kServerDir = QStringLiteral(PRINT_SERVER_DIR);

// How far a printed edge may lie from where the PDF printer puts it.
constexpr double kToleranceMm = 0.3;
constexpr int kDotsPerInch = 400;
// Strokes of a character and characters of a word are nearer than this; two printed
// values lie further apart.
constexpr double kItemGapMm = 1.0;

struct ProcessResult {
    int exitCode;
    QString out;
    QString err;
};

// Reaches the tests' print server, not the machine's.
ProcessResult runWithServer(const QString& program, const QStringList& arguments,
                            const QList<std::pair<QString, QString>>& variables = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), kServerDir + QStringLiteral("/cups.sock"));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << ": " << process.errorString().toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// In English, which is what is read from it.
QString lpstat(const QStringList& arguments)
{
    return runWithServer(QStringLiteral("lpstat"), arguments, {{QStringLiteral("LC_ALL"), QStringLiteral("C")}}).out;
}

QDir queueOutput()
{
    return QDir(kServerDir + QStringLiteral("/out"));
}

// What the server says of the queue when a job went wrong.
std::string queueReport()
{
    QFile log(kServerDir + QStringLiteral("/log/error_log"));
    const QString logTail = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).right(2000) : QString();
    return (lpstat({QStringLiteral("-l"), QStringLiteral("-p"), kQueue}) + lpstat({QStringLiteral("-o"), kQueue})
            + QStringLiteral("error_log: ") + logTail)
        .toStdString();
}

// The file the queue writes for the job just sent, once the job has ended; empty when
// none comes in time.
QString awaitQueuedFile()
{
    QDeadlineTimer deadline(30000);
    do {
        const QStringList files = queueOutput().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (!files.isEmpty() && lpstat({QStringLiteral("-o"), kQueue}).trimmed().isEmpty())
            return queueOutput().filePath(files.first());
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

class PrintQueueProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lpstat({QStringLiteral("-r")}).contains(QStringLiteral("is running")))
            << "no print server on " << kServerDir.toStdString()
            << "; ctest starts it (test print_server_start), else tests/frontends/test-print-server.sh start";
        // What an earlier run left would be taken for this job's file.
        for (const QString& file : queueOutput().entryList(QDir::Files))
            queueOutput().remove(file);
    }

    ProcessResult run(const QStringList& arguments)
    {
        // The installation record goes to a folder of the test's own.
        return runWithServer(QStringLiteral(SLIPCRAFT_BIN), QStringList{QStringLiteral("--home"), home.runPath()} + arguments,
                             {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                              {QStringLiteral("XDG_CONFIG_HOME"), config.path()},
                              {QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data"))}});
    }

    QTemporaryDir config;
    TempHome home;
};

} // namespace

TEST_F(PrintQueueProgramTest, PrintersListTheQueueBeforeThePdfPrinter)
{
    const ProcessResult listed = run({QStringLiteral("printers")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList names = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains(kQueue)) << listed.out.toStdString();
    EXPECT_EQ(names.value(names.size() - 1), QStringLiteral("PDF文件")) << listed.out.toStdString();
}

namespace {

struct QueueCase {
    const char* name;
    const char* billType;
    const char* values; // JSON
    QSizeF sheetMm;     // the paper as it goes into the printer
    bool across;        // the template prints across the sheet (landscape)
};

const char* const kChequeValues = R"({"收款人全称": "某某科技有限公司", "金额": "1005.05", "出票日期": "2026-12-10"})";

const QueueCase kQueueCases[] = {
    {"ChequeOnItsOwnPaperSize", "支票", kChequeValues, {240, 80}, false},
    {"RemittanceOnA4", "境外汇款申请书",
     R"({"现汇金额": "12345.67", "汇款人名称": "某某贸易有限公司", "收款人名称": "Acme Trading Ltd",)"
     R"( "收款人账号": "6222021001045678", "最迟装运日期": "2026-12-10"})",
     {210, 297}, false},
    {"ChequeAcrossItsSheet", "支票", kChequeValues, {80, 240}, true},
};

void PrintTo(const QueueCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintQueueCases : public PrintQueueProgramTest, public ::testing::WithParamInterface<QueueCase> {};

// The largest distance between the edges of two items.
double edgeDistance(const QRectF& a, const QRectF& b)
{
    return std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()), std::abs(a.right() - b.right()),
                     std::abs(a.bottom() - b.bottom())});
}

std::string shown(const QRectF& mm)
{
    return QStringLiteral("(%1, %2)-(%3, %4) mm")
        .arg(mm.left(), 0, 'f', 2)
        .arg(mm.top(), 0, 'f', 2)
        .arg(mm.right(), 0, 'f', 2)
        .arg(mm.bottom(), 0, 'f', 2)
        .toStdString();
}

} // namespace

TEST_P(PrintQueueCases, InkLandsWhereThePdfPrinterPutsIt)
{
    const QueueCase& c = GetParam();
    home.createDatabase(slipcraft::ProductData::Include);
    if (c.across) {
        slipcraft::Database db(home.databasePath(), QStringLiteral("queue-across"));
        ASSERT_EQ(db.execute(QStringLiteral("update CKTypeTable set HVPrint=1 where TypeFirstName=:bill"),
                             {{QStringLiteral("bill"), QString::fromUtf8(c.billType)}}),
                  1);
    }
    QFile values(home.path(QStringLiteral("values.json")));
    ASSERT_TRUE(values.open(QIODevice::WriteOnly));
    values.write(c.values);
    values.close();
    const QStringList bill{QStringLiteral("print"), QStringLiteral("--bill-type"), QString::fromUtf8(c.billType),
                           QStringLiteral("--values"), values.fileName()};

    const QString expectedFile = home.path(QStringLiteral("pdf-printer.pdf"));
    const ProcessResult filed = run(bill + QStringList{QStringLiteral("--output"), expectedFile});
    ASSERT_EQ(filed.exitCode, 0) << filed.err.toStdString();
    const ProcessResult queued = run(bill + QStringList{QStringLiteral("--printer"), kQueue});
    ASSERT_EQ(queued.exitCode, 0) << queued.err.toStdString();
    EXPECT_TRUE(queued.out.isEmpty()) << "a queue's job names no file: " << queued.out.toStdString();
    const QString printedFile = awaitQueuedFile();
    ASSERT_FALSE(printedFile.isEmpty()) << "the queue wrote no file within 30 s\n" << queueReport();

    // The queue gets the sheet as it is fed; the PDF printer's page is the template's face.
    const QSizeF printedPage = pdfreader::info(printedFile).pageSizePt / pdfreader::kPointsPerMm;
    EXPECT_NEAR(printedPage.width(), c.sheetMm.width(), kToleranceMm);
    EXPECT_NEAR(printedPage.height(), c.sheetMm.height(), kToleranceMm);
    const QSizeF face = c.across ? c.sheetMm.transposed() : c.sheetMm;
    const QSizeF expectedPage = pdfreader::info(expectedFile).pageSizePt / pdfreader::kPointsPerMm;
    EXPECT_NEAR(expectedPage.width(), face.width(), kToleranceMm);
    EXPECT_NEAR(expectedPage.height(), face.height(), kToleranceMm);

    const QList<QRectF> expected = pdfreader::inkItems(expectedFile, kDotsPerInch, kItemGapMm);
    // A sheet printed across is read turned a quarter clockwise.
    const QList<QRectF> printed = pdfreader::inkItems(printedFile, kDotsPerInch, kItemGapMm, c.across ? 1 : 0);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(printed.size(), expected.size());

    double largest = 0;
    for (const QRectF& item : expected) {
        const QRectF& nearest = *std::min_element(printed.begin(), printed.end(), [&item](const QRectF& a, const QRectF& b) {
            return edgeDistance(a, item) < edgeDistance(b, item);
        });
        const double distance = edgeDistance(nearest, item);
        EXPECT_LE(distance, kToleranceMm) << "PDF printer " << shown(item) << ", queue " << shown(nearest);
        largest = std::max(largest, distance);
    }
    std::cout << c.name << ": " << expected.size() << " items, edges at most " << largest << " mm apart" << std::endl;
    queueOutput().remove(QFileInfo(printedFile).fileName());
}

INSTANTIATE_TEST_SUITE_P(Bills, PrintQueueCases, ::testing::ValuesIn(kQueueCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });
