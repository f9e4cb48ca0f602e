/*
 * Shows the import log either in the desktop's own viewer or in a read-only window of the program.
 * openWithDesktop first asks, through xdg-open and xdg-mime, whether the desktop has a program for
 * text files, since a launch can report success and show nothing. showImportLog falls back to a
 * TfrmImportLog that is a direct child of the asking window, reusing one already there.
 */
#include "imports/ImportLog.h"

#include "platform/spreadsheet/Csv.h"
#include "widgets/WindowParts.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// Long enough for xdg-mime to read the desktop's lists, short enough not to be noticed.
constexpr int kQueryWaitMs = 2000;

bool desktopOpensTextFiles()
{
    // Without xdg-open Qt finds no launcher at all.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // xdg-open without a program for text files opens nothing, yet the launch succeeds.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // With xdg-open present but no xdg-mime there is no way to ask, so a viewer is taken to exist.
    if (mime.isEmpty())
        return true;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    // A query that hangs is killed and waited for, so no process is left behind, and the answer
    // defaults to yes.
    if (!query.waitForFinished(kQueryWaitMs)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    // xdg-mime prints the desktop entry of the default program; empty output means none is set for
    // text/plain.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openWithDesktop(const QString& path)
{
    return desktopOpensTextFiles() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TfrmImportLog::TfrmImportLog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportLog"));
    setWindowTitle(QStringLiteral("导入日志"));
    memLog = named(new QPlainTextEdit(this), "memLog");
    memLog->setReadOnly(true);
    auto* btClose = commandButton(this, QStringLiteral("关  闭"), "btClose");
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);

    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memLog, 1);
    layout->addLayout(commands);
    resize(640, 420);
}

void TfrmImportLog::load(const QString& path)
{
    QFile file(path);
    // Older installations wrote the log in GBK.
    memLog->setPlainText(file.open(QIODevice::ReadOnly) ? csv::decode(file.readAll()) : QString());
}

QString TfrmImportLog::text() const
{
    return memLog->toPlainText();
}

void showImportLog(QWidget* parent, const QString& path, const FileOpener& opener)
{
    if (opener(path))
        return;
    // Only direct children are searched, so each parent window gets at most one log window,
    // reloaded and brought forward on each call.
    auto* view = parent->findChild<TfrmImportLog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        view = new TfrmImportLog(parent);
    // load runs on every call, so a reused window shows the log as it is now.
    view->load(path);
    view->show();
    view->raise();
    view->activateWindow();
}

} // namespace slipcraft
