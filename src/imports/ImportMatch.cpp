/*
 * Imports the rows of a spreadsheet into the address book or the print batch. The user picks a
 * scene, a file and a sheet; each item box is then set to one sheet column, by autoMatch from the
 * MatchColumn rules or by hand. startImport turns the boxes into Columns and the tick boxes into
 * Options and hands both to ImportRun, with ImportProgress reporting and stopping. Loading a sheet
 * refills every box and enables the start button, and a finished import disables it again. While
 * an import runs, running_ blocks closing and locks the file, sheet and close controls.
 */
#include "imports/ImportMatch.h"

#include "data/Up2NewVersionLogic.h"
#include "platform/IniFile.h"
#include "imports/ImportColumnCfg.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "imports/ImportProgress.h"
#include "widgets/WindowParts.h"

#include <QCheckBox>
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

using namespace importing;

namespace {

// Keys of the two options in the program's settings: a stored "1" ticks the box when the window
// opens, and each click writes "1" or "0" back.
const QString kOrderOption = QStringLiteral("ckOrderIDOn");
const QString kMemberOption = QStringLiteral("ckMemeberIDOn");

// The items each part of the window offers a box for.
const Item kCommonItems[] = {FullName, Contact, Phone, Mobile, Province, City, Town, Address, Postcode, Country, Remark};
// Group and UnitType are in none of these lists: they get their own boxes below, and Group a
// separate box for each scene.
const Item kAddressBookItems[] = {Bank, BankAccount, BankAddress, BankNumber, InputCode};
const Item kBatchItems[] = {Goods, Destination, Pieces, Weight, Charge, InsuranceFee, InsuredValue, UrgentFee, Freight,
                            DeliveryFee, Volume, PackingFee, CollectAmount, HandlingFee, OtherFee, Custom3, Custom4,
                            Custom5, AmountWords};

// The boxes start empty; loadSheet fills them with an empty entry followed by the sheet's columns.
QComboBox* columnBox(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    return box;
}

QCheckBox* tick(QWidget* parent, const QString& caption, const char* name, bool on)
{
    auto* made = new QCheckBox(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setChecked(on);
    return made;
}

// Label-and-box pairs a row: three keep the batch list's many items within a 768-pixel
// screen.
constexpr int kPairsPerRow = 3;

// With three pairs a row, index 4 lands in row 1, label in grid column 2 and box in column 3.
void place(QGridLayout* grid, int index, const QString& label, QWidget* box)
{
    const int row = index / kPairsPerRow;
    const int column = (index % kPairsPerRow) * 2;
    auto* caption = new QLabel(label, box->parentWidget());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, row, column);
    grid->addWidget(box, row, column + 1);
}

} // namespace

TfrmImport::TfrmImport(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Marrowind软件-收、发件人资料导入"));
    buildControls();
    resize(900, 640);
    FormFaceLoad(this, context_.userIniFile());
    // showScene runs only once the controls exist, so from the start just the current scene's
    // group box is visible.
    showScene();
}

void TfrmImport::buildControls()
{
    cbScene = new QComboBox(this);
    cbScene->setObjectName(QStringLiteral("cbScene"));
    // Index 0 is the address book and 1 the batch; scene() and presetScene rely on that order.
    cbScene->addItems({kAddressBookScene, kBatchScene});
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setReadOnly(true);
    btBrowse = commandButton(this, QStringLiteral("【浏览Excel】"), "btBrowse");
    cbSheet = new QComboBox(this);
    cbSheet->setObjectName(QStringLiteral("cbSheet"));
    cbSheet->setMinimumWidth(120);
    btRules = commandButton(this, QStringLiteral("【列匹配规则】"), "btRules");
    btAutoMatch = commandButton(this, QStringLiteral("自动匹配"), "btAutoMatch");
    auto* lbFormat = new QLabel(QStringLiteral("<a href=\"#\">对Excel、CSV的格式要求?</a>"), this);
    lbFormat->setObjectName(QStringLiteral("lbFormat"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("1、导入场景"), this), 0, 0);
    top->addWidget(cbScene, 0, 1, 1, 2);
    top->addWidget(lbFormat, 0, 3);
    top->addWidget(btBrowse, 1, 0);
    top->addWidget(edtFile, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("工作表:"), this), 1, 3);
    top->addWidget(cbSheet, 1, 4);
    top->addWidget(btRules, 0, 4);
    top->setColumnStretch(2, 1);

    auto* gbCommon = new QGroupBox(QStringLiteral("2、匹配Excel列"), this);
    auto* commonGrid = new QGridLayout(gbCommon);
    int index = 0;
    for (Item item : kCommonItems) {
        boxes_[item] = columnBox(gbCommon, QStringLiteral("cbItem%1").arg(int(item)));
        place(commonGrid, index++, boxLabel(item, Scene::AddressBook), boxes_[item]);
    }
    // The auto-match button takes the box cell of the next free pair after the eleven common
    // items: index 11 gives row 3, column 5.
    commonGrid->addWidget(btAutoMatch, index / kPairsPerRow, (index % kPairsPerRow) * 2 + 1);

    gbAddressBook = new QGroupBox(QStringLiteral("地址薄-专有项目"), gbCommon);
    gbAddressBook->setObjectName(QStringLiteral("gbAddressBook"));
    auto* addressGrid = new QGridLayout(gbAddressBook);
    index = 0;
    for (Item item : kAddressBookItems) {
        boxes_[item] = columnBox(gbAddressBook, QStringLiteral("cbItem%1").arg(int(item)));
        place(addressGrid, index++, boxLabel(item, Scene::AddressBook), boxes_[item]);
    }
    // Each scene has its own group box; itemBox returns the one for the current scene.
    cbAddressGroup = columnBox(gbAddressBook, QStringLiteral("cbAddressGroup"));
    place(addressGrid, index++, boxLabel(Group, Scene::AddressBook), cbAddressGroup);
    // Ticked, the unit type is one of two fixed values rather than a sheet column;
    // applyUnitTypeMode fills cbUnitType for either case.
    ckFixedType = tick(gbAddressBook, QStringLiteral("固定"), "ckFixedType", true);
    cbUnitType = columnBox(gbAddressBook, QStringLiteral("cbUnitType"));
    auto* unitType = new QWidget(gbAddressBook);
    auto* unitTypeRow = new QHBoxLayout(unitType);
    unitTypeRow->setContentsMargins(0, 0, 0, 0);
    unitTypeRow->addWidget(ckFixedType);
    unitTypeRow->addWidget(cbUnitType, 1);
    place(addressGrid, index++, boxLabel(UnitType, Scene::AddressBook), unitType);
    // Room the window has to spare stays below the boxes.
    addressGrid->setRowStretch(addressGrid->rowCount(), 1);

    gbBatch = new QGroupBox(QStringLiteral("批量打印-专有项目"), gbCommon);
    gbBatch->setObjectName(QStringLiteral("gbBatch"));
    auto* batchGrid = new QGridLayout(gbBatch);
    index = 0;
    cbBatchGroup = columnBox(gbBatch, QStringLiteral("cbBatchGroup"));
    place(batchGrid, index++, boxLabel(Group, Scene::Batch), cbBatchGroup);
    for (Item item : kBatchItems) {
        boxes_[item] = columnBox(gbBatch, QStringLiteral("cbItem%1").arg(int(item)));
        place(batchGrid, index++, boxLabel(item, Scene::Batch), boxes_[item]);
    }
    batchGrid->setRowStretch(batchGrid->rowCount(), 1);
    auto* special = new QHBoxLayout;
    special->addWidget(gbAddressBook);
    special->addWidget(gbBatch);
    // Both scene boxes sit side by side below the common boxes, spanning all six grid columns;
    // showScene hides the one not in use.
    commonGrid->addLayout(special, commonGrid->rowCount(), 0, 1, kPairsPerRow * 2);

    auto* gbOptions = new QGroupBox(QStringLiteral("3、导入选项"), this);
    ckRepeat = tick(gbOptions, QStringLiteral("判断重复"), "ckRepeat", true);
    ckByName = tick(gbOptions, QStringLiteral("单位全称"), "ckByName", true);
    ckByContact = tick(gbOptions, QStringLiteral("联系人"), "ckByContact", true);
    ckByPhone = tick(gbOptions, QStringLiteral("联系电话"), "ckByPhone", true);
    ckAskRepeat = tick(gbOptions, QStringLiteral("发现重复记录弹出提示确认"), "ckAskRepeat", false);
    ckOpenLog = tick(gbOptions, QStringLiteral("完成后自动弹出查看导入日志"), "ckOpenLog", true);
    Settings& settings = context_.settings();
    ckOrderIDOn = tick(gbOptions, QStringLiteral("订单号"), "ckOrderIDOn", settings.getConfigByname(kOrderOption) == u"1");
    ckMemeberIDOn =
        tick(gbOptions, QStringLiteral("会员名"), "ckMemeberIDOn", settings.getConfigByname(kMemberOption) == u"1");
    auto* optionRows = new QVBoxLayout(gbOptions);
    auto* repeatRow = new QHBoxLayout;
    for (QCheckBox* box : {ckRepeat, ckByName, ckByContact, ckByPhone, ckAskRepeat})
        repeatRow->addWidget(box);
    repeatRow->addStretch();
    auto* otherRow = new QHBoxLayout;
    for (QCheckBox* box : {ckOpenLog, ckOrderIDOn, ckMemeberIDOn})
        otherRow->addWidget(box);
    otherRow->addStretch();
    optionRows->addLayout(repeatRow);
    optionRows->addLayout(otherRow);

    btStart = commandButton(this, QStringLiteral("4、【开始导入】(&M)"), "btStart");
    btStop = commandButton(this, QStringLiteral("中止导入"), "btStop");
    btLog = commandButton(this, QStringLiteral("查看日志(&L)"), "btLog");
    btClose = commandButton(this, QStringLiteral("关  闭"), "btClose");
    btStart->setEnabled(false);
    btStop->setEnabled(false);
    // At first the log button is enabled only when a log from an earlier import is on disk.
    btLog->setEnabled(QFileInfo::exists(logPath()));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->hide();
    lbSummary = importSummaryPanel(this);
    // ImportProgress is given the bar, stop button, summary panel and close button and lives as
    // long as the window.
    progress_ = std::make_unique<ImportProgress>(context_, progressBar, btStop, lbSummary, btClose);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));

    auto* commands = new QHBoxLayout;
    commands->addWidget(btStart);
    commands->addWidget(btStop);
    commands->addStretch();
    commands->addWidget(btLog);
    commands->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbCommon, 1);
    layout->addWidget(gbOptions);
    layout->addWidget(progressBar);
    layout->addWidget(lbSummary);
    layout->addLayout(commands);
    layout->addWidget(lbStatus);

    connect(cbScene, &QComboBox::currentIndexChanged, this, [this] {
        showScene();
        // With a file open a scene change reloads the sheet, so the boxes are refilled and
        // autoMatch runs again for the new scene.
        if (workbook_)
            loadSheet();
    });
    connect(btBrowse, &QPushButton::clicked, this, &TfrmImport::chooseFile);
    // activated comes only from the user's choice, not from the setCurrentIndex in openFile, which
    // calls loadSheet itself.
    connect(cbSheet, &QComboBox::activated, this, &TfrmImport::chooseSheet);
    connect(btRules, &QPushButton::clicked, this, [this] {
        // The rules dialog is modal and local; autoMatch reads the rules afresh, so pressing 自动匹配
        // afterwards applies the edits.
        TfrmImportColumnCfg rules(context_, this);
        rules.exec();
    });
    connect(btAutoMatch, &QPushButton::clicked, this, &TfrmImport::autoMatch);
    connect(lbFormat, &QLabel::linkActivated, this, [this] {
        context_.messages().show(QStringLiteral(
            "Excel/csv格式要求:\r\r  1、Excel的第一行必须是标题（例如:姓名,电话什么的）;\r\r  "
            "2、Excel的第一行的标题不能含有空单元格，软件遇到空单元格就认为标题列结束;\r\r  3、Excel不能含有合并单元格。"));
    });
    connect(ckFixedType, &QCheckBox::toggled, this, &TfrmImport::applyUnitTypeMode);
    // clicked, not toggled: only a click on 判断重复 sets all three bases, while presetScene changes
    // them without passing through here.
    connect(ckRepeat, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* basis : {ckByName, ckByContact, ckByPhone})
            basis->setChecked(on);
    });
    for (const auto& [box, key] : {std::pair{ckOrderIDOn, kOrderOption}, std::pair{ckMemeberIDOn, kMemberOption}}) {
        // key is copied into the lambda because the pair it is bound to lives only as long as the
        // loop's initializer list.
        connect(box, &QCheckBox::clicked, this, [this, key = key](bool on) {
            try {
                context_.settings().setConfigByname(key, on ? QStringLiteral("1") : QStringLiteral("0"));
            } catch (const DatabaseError&) {
                // The option still acts on this import.
            }
        });
    }
    connect(btStart, &QPushButton::clicked, this, &TfrmImport::startImport);
    connect(btStop, &QPushButton::clicked, this, [this] { progress_->requestStop(); });
    connect(btLog, &QPushButton::clicked, this, &TfrmImport::openLog);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    // Fills cbUnitType once before any sheet is loaded, so the fixed values are there from the
    // start.
    applyUnitTypeMode();
}

void TfrmImport::presetScene(Scene scene)
{
    // The scene is fixed for this window; for the batch, duplicate checking also starts off.
    cbScene->setCurrentIndex(scene == Scene::AddressBook ? 0 : 1);
    cbScene->setEnabled(false);
    if (scene == Scene::Batch) {
        for (QCheckBox* box : {ckRepeat, ckByName, ckByContact, ckByPhone})
            box->setChecked(false);
    }
}

Scene TfrmImport::scene() const
{
    return cbScene->currentIndex() == 0 ? Scene::AddressBook : Scene::Batch;
}

void TfrmImport::showScene()
{
    gbAddressBook->setVisible(scene() == Scene::AddressBook);
    gbBatch->setVisible(scene() == Scene::Batch);
}

QComboBox* TfrmImport::itemBox(Item item) const
{
    // Group and UnitType have boxes outside boxes_, so they are looked up here.
    if (item == Group)
        return scene() == Scene::AddressBook ? cbAddressGroup : cbBatchGroup;
    if (item == UnitType)
        return cbUnitType;
    // boxes_ holds null for items without a box in any list; loadSheet, autoMatch and
    // finishMatching skip those.
    return boxes_[item];
}

void TfrmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A file from before the rules existed gets them with their defaults.
    try {
        // Reading one row is only a probe: any DatabaseError, such as a missing table, leads to
        // resetMatchColumn.
        context_.db().scalar(QStringLiteral("select ItemName from MatchColumn limit 1"));
    } catch (const DatabaseError&) {
        try {
            resetMatchColumn(context_.db());
        } catch (const DatabaseError& error) {
            context_.messages().show(QStringLiteral("MatchColumn表格初始化数据失败!") + error.text());
        }
    }
    // Reapplied on each show so cbUnitType matches the tick box and the current columns.
    applyUnitTypeMode();
}

void TfrmImport::closeEvent(QCloseEvent* event)
{
    // An import in progress is stopped first, the rows so far stay.
    if (running_) {
        progress_->requestStop();
        // The close is refused for now: the window closes on a later attempt, once the run has
        // ended and running_ is false.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImport::done(int result)
{
    // accept, reject and Escape all end in done; while running it does nothing, and the face is
    // saved only when the window really finishes.
    if (running_)
        return;
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

void TfrmImport::chooseFile()
{
    // The dialog opens in the folder of the file chosen last; with no file yet, the empty path
    // resolves to the current directory.
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择Excel文件"), QFileInfo(edtFile->text()).absolutePath(),
        QStringLiteral("Excel(*.xls *.xlsx *.csv *.xlw *.et);;Excel(*.xlsx);;Excel(*.xls);;Excel(*.csv);;WPS Excel(*.et)"));
    if (!path.isEmpty())
        openFile(path);
}

bool TfrmImport::openFile(const QString& path)
{
    // Everything of the previous file is cleared first, so a failed open leaves no workbook, no
    // columns and the start button off.
    btLog->setEnabled(false);
    btStart->setEnabled(false);
    progress_->clearSummary();
    workbook_.reset();
    columns_.clear();
    edtFile->setText(QDir::toNativeSeparators(path));
    cbSheet->clear();
    try {
        workbook_ = openWorkbook(path);
    } catch (const SpreadsheetError& error) {
        context_.messages().show(QStringLiteral("EXCEL导入错误,") + error.text());
        return false;
    }
    cbSheet->addItems(workbook_->sheetNames());
    // Opens on the sheet the workbook itself marks active.
    cbSheet->setCurrentIndex(workbook_->activeSheetIndex());
    loadSheet();
    return true;
}

void TfrmImport::chooseSheet(int index)
{
    if (!workbook_)
        return;
    workbook_->setActiveSheet(index);
    loadSheet();
}

void TfrmImport::loadSheet()
{
    const Worksheet& sheet = workbook_->activeSheet();
    columns_ = sheetColumns(sheet);
    // Each list begins with an empty entry for leaving an item unmatched.
    QStringList entries{QString()};
    for (const SheetColumn& column : std::as_const(columns_))
        entries << column.entry();
    for (QComboBox* box : boxes_) {
        if (box) {
            box->clear();
            box->addItems(entries);
        }
    }
    for (QComboBox* box : {cbAddressGroup, cbBatchGroup}) {
        box->clear();
        box->addItems(entries);
    }
    // The message is shown but the boxes stay filled with the empty entry only, and start is still
    // enabled below.
    if (columns_.isEmpty())
        context_.messages().show(QStringLiteral("Excel的[") + sheet.name()
                                 + QStringLiteral("]没有可识别的列(表格第一行必须为非空的列标题，比如：联系人,电话..)!"));
    autoMatch();
    btStart->setEnabled(true);
}

void TfrmImport::autoMatch()
{
    // Each item starts with its own rule name as its only heading, used as is when the rules
    // cannot be read.
    Rules rules;
    for (int item = 0; item < kItemCount; ++item)
        rules[item] = QStringList{ruleName(Item(item))};
    try {
        rules = loadRules(context_.db());
    } catch (const DatabaseError&) {
    }
    // autoMatched_ keeps a column number for every item, including those without a box, so
    // finishMatching and applyUnitTypeMode read them from here.
    autoMatched_ = importing::autoMatch(columns_, rules, scene());
    // A number that matches no column gives the empty entry, so an unmatched item leaves its box
    // blank.
    const auto entryOf = [this](int number) {
        for (const SheetColumn& column : std::as_const(columns_))
            if (column.number == number)
                return column.entry();
        return QString();
    };
    for (int item = 0; item < kItemCount; ++item) {
        if (boxes_[item])
            boxes_[item]->setCurrentText(entryOf(autoMatched_[item]));
    }
    for (QComboBox* box : {cbAddressGroup, cbBatchGroup})
        box->setCurrentText(entryOf(autoMatched_[Group]));
    // Reapplied so that a unit type taken from a column picks up the new match.
    applyUnitTypeMode();
}

void TfrmImport::applyUnitTypeMode()
{
    cbUnitType->clear();
    if (ckFixedType->isChecked()) {
        cbUnitType->addItems({QStringLiteral("往来单位"), QStringLiteral("我方单位")});
        return;
    }
    // In column mode the list mirrors the sheet's columns after an empty entry, and the matched
    // column becomes current.
    cbUnitType->addItem(QString());
    for (const SheetColumn& column : std::as_const(columns_)) {
        cbUnitType->addItem(column.entry());
        if (column.number == autoMatched_[UnitType])
            cbUnitType->setCurrentIndex(cbUnitType->count() - 1);
    }
}

Columns TfrmImport::finishMatching() const
{
    // Value-initialised: items left unmatched stay 0, which startImport reads as no column.
    Columns columns{};
    for (int item = 0; item < kItemCount; ++item) {
        if (boxes_[item])
            columns[item] = columnOfEntry(boxes_[item]->currentText());
    }
    columns[Group] = columnOfEntry(itemBox(Group)->currentText());
    // With a fixed unit type the column stays 0, and options() passes the chosen text instead.
    if (scene() == Scene::AddressBook && !ckFixedType->isChecked())
        columns[UnitType] = columnOfEntry(cbUnitType->currentText());
    // These two come only from automatic matching; their tick boxes decide, through options(),
    // whether they go to the remark.
    columns[OrderNumber] = autoMatched_[OrderNumber];
    columns[MemberId] = autoMatched_[MemberId];
    return columns;
}

Options TfrmImport::options() const
{
    Options chosen;
    chosen.scene = scene();
    chosen.checkDuplicates = ckRepeat->isChecked();
    chosen.byName = ckByName->isChecked();
    chosen.byContact = ckByContact->isChecked();
    chosen.byPhone = ckByPhone->isChecked();
    chosen.askOnDuplicate = ckAskRepeat->isChecked();
    chosen.orderNumberToRemark = ckOrderIDOn->isChecked();
    chosen.memberIdToRemark = ckMemeberIDOn->isChecked();
    chosen.fixedUnitType = ckFixedType->isChecked();
    if (chosen.fixedUnitType)
        chosen.unitType = cbUnitType->currentText();
    return chosen;
}

QString TfrmImport::logPath() const
{
    // getRunPath and the file name are joined with no separator added, so the run path must end
    // with one.
    return context_.getRunPath() + kLogFileName;
}

void TfrmImport::openLog()
{
    showImportLog(this, logPath(), logOpener_);
}

void TfrmImport::setRunning(bool running)
{
    running_ = running;
    btStart->setEnabled(!running);
    btStop->setEnabled(running);
    // These three are locked while running, so the workbook cannot change under ImportRun and the
    // window cannot be closed by the button.
    for (QWidget* widget : {static_cast<QWidget*>(btBrowse), static_cast<QWidget*>(cbSheet),
                            static_cast<QWidget*>(btClose)})
        widget->setEnabled(!running);
}

std::optional<Counts> TfrmImport::startImport()
{
    if (!workbook_)
        return std::nullopt;
    UserMessages& messages = context_.messages();
    const Columns columns = finishMatching();
    const Options chosen = options();
    // The question comes only when all three bases are off, whatever 判断重复 says; a no ends the call
    // before anything is written or logged.
    if (!chosen.byName && !chosen.byContact && !chosen.byPhone
        && !messages.ask(QStringLiteral("你未选择任何重复判断依据。这样将可能会插入重复记录。确认允许重复吗？"),
                         QStringLiteral("重复匹配确认")))
        return std::nullopt;
    // The sheet shown in the box is made active again before reading, in case the workbook's
    // active sheet differs.
    workbook_->setActiveSheet(cbSheet->currentIndex());
    // Zero means unmatched: at least one of full name, contact or address must be matched, or
    // nothing is imported.
    if (columns[FullName] == 0 && columns[Contact] == 0 && columns[Address] == 0) {
        messages.show(QStringLiteral("收、发件单位名称、联系人、地址不能同时为空，请选择有效的Excel数据文件并匹配项目！"),
                      QStringLiteral("提示"));
        boxes_[FullName]->setFocus();
        return std::nullopt;
    }

    const Worksheet& sheet = workbook_->activeSheet();
    IniFile log(logPath());
    ImportRun run(context_.db(), sheet, columns, chosen, log, messages);
    run.startLog(workbook_->path());
    // The first row holds the headings, so a sheet of 101 rows reports 100 data rows; an empty
    // sheet reports 0 rather than -1.
    lbStatus->setText(QStringLiteral("数据文件有效！共有数据行：%1").arg(std::max(0, sheet.rowCount() - 1)));
    progress_->start(sheet.rowCount());
    setRunning(true);
    Counts counts;
    try {
        // The callback gets the rows read so far, and its result from progress_ lets 中止导入 end the
        // run.
        counts = run.run([this](int read) { return progress_->keepGoing(read); });
    } catch (const DatabaseError& error) {
        // On a database failure the controls are unlocked, the log is still offered and the
        // summary shows the error.
        setRunning(false);
        btLog->setEnabled(true);
        progress_->end(failureSummary(error.text()));
        messages.show(QStringLiteral("意外导入错误,E=") + error.text());
        return std::nullopt;
    }
    setRunning(false);
    btLog->setEnabled(true);
    const QString text = run.finish(counts);
    progress_->end(summaryText(counts));
    // The rows are in: a second start would import them again. Choosing the file or
    // sheet again allows it.
    btStart->setEnabled(false);
    // Emitted before any message box, so listeners get the counts without waiting for the user.
    emit imported(counts);
    // limitReached tells that the run stopped at kRowLimit rows, the most one import takes.
    if (counts.limitReached)
        messages.show(QStringLiteral("导入中止，一次最大行数为%1").arg(kRowLimit));
    // With 完成后自动弹出查看导入日志 ticked the log itself is shown; otherwise the finishing text from
    // run.finish appears in a message.
    if (ckOpenLog->isChecked())
        openLog();
    else
        messages.show(text, QStringLiteral("导入结束"));
    return counts;
}

} // namespace slipcraft
