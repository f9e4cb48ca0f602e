/*
 * Runs the acceptance-draft import dialog from file to finished run. Opening a file resets the
 * window, reads the workbook's active sheet and fills every item box with a blank entry plus one
 * entry per sheet column, preselecting what autoMatch returns. startImport reads the boxes'
 * current text into columns, feeds the sheet to a DraftImportRun, and reports progress through
 * ImportProgress. workbook_, openedPath_ and running_ are shared by these steps: a run needs an
 * opened workbook, and while running_ is set, closing is refused and only Stop stays usable.
 */
#include "imports/ImportMatchCDHP.h"

#include "platform/IniFile.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "wording/Functions.h"
#include "imports/ImportProgress.h"
#include "widgets/WindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace slipcraft {

using namespace draftimport;

namespace {

// Item boxes a row.
constexpr int kBoxesPerRow = 3;

} // namespace

TfrmImportMatchCDHP::TfrmImportMatchCDHP(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("frmImportMatchCDHP"));
    setWindowTitle(QStringLiteral("Marrowind软件-承兑汇票数据导入"));
    buildControls();
    resize(860, 520);
    // Runs after resize, so any size it restores replaces the default 860×520.
    FormFaceLoad(this, context_.userIniFile());
}

void TfrmImportMatchCDHP::buildControls()
{
    btBrowse = commandButton(this, QStringLiteral("第1步: 选Excel/CSV文件.."), "btBrowse");
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    auto* lbFormat = new QLabel(QStringLiteral("<a href=\"#\"> CSV、Excel 格式要求?  </a>"), this);
    lbFormat->setObjectName(QStringLiteral("lbFormat"));
    auto* top = new QHBoxLayout;
    top->addWidget(btBrowse);
    top->addWidget(edtFile, 1);
    top->addWidget(lbFormat);

    auto* gbItems = new QGroupBox(QStringLiteral("第2步: 匹配数据列"), this);
    auto* itemGrid = new QGridLayout(gbItems);
    // Each item takes two grid cells, caption then box, three items to a row: item 4 lands on row
    // 1, caption in column 2 and box in column 3.
    for (int item = 0; item < kItemCount; ++item) {
        auto* box = new QComboBox(gbItems);
        box->setObjectName(QStringLiteral("cbItem%1").arg(item));
        box->setMinimumWidth(140);
        boxes_[item] = box;
        auto* caption = new QLabel(boxLabel(Item(item)), gbItems);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int row = item / kBoxesPerRow;
        const int column = (item % kBoxesPerRow) * 2;
        itemGrid->addWidget(caption, row, column);
        itemGrid->addWidget(box, row, column + 1);
    }

    btStart = commandButton(this, QStringLiteral("第3步: 开始导入(&S)   "), "btStart");
    btStop = commandButton(this, QStringLiteral("中止导入"), "btStop");
    btLog = commandButton(this, QStringLiteral("查看导出日志(&V)"), "btLog");
    btClose = commandButton(this, QStringLiteral("关  闭"), "btClose");
    // Start waits for an opened file, Stop for a running import, and the log button for a finished
    // run.
    btStart->setEnabled(false);
    btStop->setEnabled(false);
    btLog->setEnabled(false);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->hide();
    lbSummary = importSummaryPanel(this);
    // Built only after the bar, the Stop button, the summary panel and the Close button exist,
    // since it is handed all four.
    progress_ = std::make_unique<ImportProgress>(context_, progressBar, btStop, lbSummary, btClose);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);

    auto* commands = new QHBoxLayout;
    commands->addWidget(btStart);
    commands->addWidget(btStop);
    commands->addStretch();
    commands->addWidget(btLog);
    commands->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbItems, 1);
    layout->addWidget(progressBar);
    layout->addWidget(lbSummary);
    layout->addLayout(commands);
    layout->addWidget(lbStatus);

    connect(btBrowse, &QPushButton::clicked, this, &TfrmImportMatchCDHP::chooseFile);
    // editingFinished also fires when the box only loses focus; fileTyped reopens only a changed
    // path.
    connect(edtFile, &QLineEdit::editingFinished, this, &TfrmImportMatchCDHP::fileTyped);
    connect(lbFormat, &QLabel::linkActivated, this, [this] {
        context_.messages().show(QStringLiteral(
            "The excel file should be:\r  1、the first row must be the column title(for example: InBankAcct...)"));
    });
    connect(btStart, &QPushButton::clicked, this, &TfrmImportMatchCDHP::startImport);
    // Stop only asks; the run notices at its next keepGoing call.
    connect(btStop, &QPushButton::clicked, this, [this] { progress_->requestStop(); });
    connect(btLog, &QPushButton::clicked, this, [this] { showImportLog(this, logPath(), logOpener_); });
    // Goes through closeEvent, so a click during a run stops the import instead of closing.
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
}

QString TfrmImportMatchCDHP::statusText() const
{
    return lbStatus->text();
}

void TfrmImportMatchCDHP::closeEvent(QCloseEvent* event)
{
    // An import in progress is stopped first, the rows so far stay.
    if (running_) {
        progress_->requestStop();
        // The window stays open; a second close after the run returns ends it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImportMatchCDHP::done(int result)
{
    // Esc and other ways of ending the dialog come here without closeEvent, so they are refused
    // during a run too, and the face is saved only on a real close.
    if (running_)
        return;
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

void TfrmImportMatchCDHP::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择Excel/CSV文件"), QFileInfo(edtFile->text()).absolutePath(),
        QStringLiteral("Excel(*.xls *.xlsx *.csv);;Excel(*.xls);;Excel(*.xlsx);;CSV(*.csv)"));
    // An empty path means the file dialog was cancelled, and the window is left as it was.
    if (!path.isEmpty())
        openFile(path);
}

void TfrmImportMatchCDHP::fileTyped()
{
    const QString path = trimText(edtFile->text());
    // Retyping the opened path, or leaving the box untouched, keeps the current matches.
    if (path != openedPath_)
        openFile(path);
}

bool TfrmImportMatchCDHP::openFile(const QString& path)
{
    // Everything is cleared before the open, so a failed or empty path leaves no stale workbook,
    // no box entries, and Start disabled.
    btLog->setEnabled(false);
    btStart->setEnabled(false);
    workbook_.reset();
    openedPath_ = trimText(path);
    {
        // Keeps the box from signalling while the window itself rewrites it.
        QSignalBlocker block(edtFile);
        edtFile->setText(QDir::toNativeSeparators(openedPath_));
    }
    for (QComboBox* box : boxes_)
        box->clear();
    lbStatus->clear();
    progress_->clearSummary();
    if (openedPath_.isEmpty())
        return false;
    try {
        workbook_ = importing::openWorkbook(openedPath_);
    } catch (const SpreadsheetError& error) {
        lbStatus->setText(error.text());
        // workbook_ stays empty, so the next startImport tries to open the box's path again.
        context_.messages().show(QStringLiteral("不能打开Excel文件，确认Excel软件已经安装并可用！"));
        return false;
    }
    const QList<importing::SheetColumn> columns = importing::sheetColumns(workbook_->activeSheet());
    // The blank first entry is what a box shows when autoMatch found no column for its item.
    QStringList entries{QString()};
    for (const importing::SheetColumn& column : columns)
        entries << column.entry();
    const Columns matched = autoMatch(columns);
    for (int item = 0; item < kItemCount; ++item) {
        boxes_[item]->addItems(entries);
        for (const importing::SheetColumn& column : columns) {
            if (column.number == matched[item])
                boxes_[item]->setCurrentText(column.entry());
        }
    }
    lbStatus->setText(QStringLiteral("请检查匹配数据列,全称和联系人为必选项！"));
    btStart->setEnabled(true);
    return true;
}

QString TfrmImportMatchCDHP::logPath() const
{
    // Both the run and the log button use this same path, so the viewer opens the file the last
    // run wrote.
    return context_.getRunPath() + importing::kLogFileName;
}

void TfrmImportMatchCDHP::setRunning(bool running)
{
    running_ = running;
    btStart->setEnabled(!running);
    btStop->setEnabled(running);
    // Browse, the file box and Close are locked so the workbook cannot change or the window close
    // mid-run.
    for (QWidget* widget : {static_cast<QWidget*>(btBrowse), static_cast<QWidget*>(edtFile),
                            static_cast<QWidget*>(btClose)})
        widget->setEnabled(!running);
}

std::optional<importing::Counts> TfrmImportMatchCDHP::startImport()
{
    if (!workbook_ && !openFile(edtFile->text()))
        return std::nullopt;
    UserMessages& messages = context_.messages();
    Columns columns{};
    // Taken from the boxes' text at start, so the user's edits override the automatic matches.
    for (int item = 0; item < kItemCount; ++item)
        columns[item] = importing::columnOfEntry(boxes_[item]->currentText());

    const Worksheet& sheet = workbook_->activeSheet();
    IniFile log(logPath());
    DraftImportRun run(context_.db(), sheet, columns, {}, log);
    run.startLog();
    lbStatus->setText(QStringLiteral("数据文件有效！"));
    progress_->start(sheet.rowCount());
    setRunning(true);
    importing::Counts counts;
    try {
        // Each call gets the rows read so far; a false return from keepGoing ends the run early.
        counts = run.run([this](int read) { return progress_->keepGoing(read); });
    } catch (const DatabaseError& error) {
        // Cleared before the message so the window can be closed again; the log button stays
        // disabled after a failure.
        setRunning(false);
        progress_->end(importing::failureSummary(error.text()));
        lbStatus->setText(QStringLiteral("导入结束！"));
        messages.show(QStringLiteral("意外导入错误,E=") + error.text());
        return std::nullopt;
    }
    setRunning(false);
    const QString text = run.finish(counts);
    lbStatus->setText(text);
    progress_->end(importing::summaryText(counts));
    btLog->setEnabled(true);
    // A run cut off at kRowLimit still returns its counts, with this notice added.
    if (counts.limitReached)
        messages.show(QStringLiteral("导入中止，一次最大行数为%1").arg(importing::kRowLimit));
    // The closing message appears only when at least one row was read.
    if (counts.rows > 0)
        messages.show(text, QStringLiteral("导入结束"));
    return counts;
}

} // namespace slipcraft
