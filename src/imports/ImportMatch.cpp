#include "imports/ImportMatch.h"

#include "data/Up2NewVersionLogic.h"
#include "platform/IniFile.h"
#include "imports/ImportColumnCfg.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "wording/Functions.h"
#include "widgets/WindowParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

#include <algorithm>

namespace slipcraft {

using namespace importing;

namespace {

// The options of the duplicate check and of the end of an import.
const QString kCheckDuplicates = QStringLiteral("ckRepeat");
const QString kByName = QStringLiteral("ckByName");
const QString kByContact = QStringLiteral("ckByContact");
const QString kByPhone = QStringLiteral("ckByPhone");
const QString kAskOnDuplicate = QStringLiteral("ckAskRepeat");
const QString kOpenLog = QStringLiteral("ckOpenLog");
const QString kOrderToRemark = QStringLiteral("ckOrderIDOn");
const QString kMemberToRemark = QStringLiteral("ckMemeberIDOn");

QComboBox* columnBox(QWidget* parent, const QString& name, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(width);
    return box;
}

QCheckBox* tick(QWidget* parent, const QString& caption, const QString& name, bool on)
{
    auto* made = new QCheckBox(caption, parent);
    made->setObjectName(name);
    made->setChecked(on);
    return made;
}

// Label-and-box pairs a row: three keep the batch list's many items within a 768-pixel
// screen.
constexpr int kPairsPerRow = 3;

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

TfrmImport::TfrmImport(AppContext& context, Scene scene, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , scenes_(windowScenes(scene))
    , scene_(&importScene(scene))
{
    setObjectName(scene_->formName);
    setWindowTitle(scene_->caption);
    buildControls();
    resize(scene_->size);
    FormFaceLoad(this, context_.userIniFile());
}

TfrmImport::TfrmImport(AppContext& context, QWidget* parent)
    : TfrmImport(context, Scene::AddressBook, parent)
{
    cbScene->setEnabled(true);
}

void TfrmImport::buildControls()
{
    const ImportScene& s = *scene_;
    // Made in the order the keyboard goes through them.
    if (!s.name.isEmpty()) {
        cbScene = new QComboBox(this);
        cbScene->setObjectName(QStringLiteral("cbScene"));
        for (const ImportScene* shared : std::as_const(scenes_))
            cbScene->addItem(shared->name);
        cbScene->setCurrentIndex(int(scenes_.indexOf(scene_)));
        cbScene->setEnabled(false);
    }
    const auto makeFileBox = [&] {
        edtFile = new QLineEdit(this);
        edtFile->setObjectName(QStringLiteral("edtFile"));
        edtFile->setReadOnly(!s.typedFile);
    };
    // A box for a typed path follows its button; one that only shows the path leads.
    if (!s.typedFile)
        makeFileBox();
    btBrowse = commandButton(this, s.browseCaption, "btBrowse");
    if (s.typedFile)
        makeFileBox();
    if (s.choosesSheet) {
        cbSheet = new QComboBox(this);
        cbSheet->setObjectName(QStringLiteral("cbSheet"));
        cbSheet->setMinimumWidth(120);
    }
    if (s.editableRules) {
        btRules = commandButton(this, s.rulesCaption, "btRules");
        btAutoMatch = commandButton(this, s.autoMatchCaption, "btAutoMatch");
    }
    auto* lbFormat = new QLabel(s.formatLink, this);
    lbFormat->setObjectName(QStringLiteral("lbFormat"));

    auto* top = new QGridLayout;
    int fileRow = 0;
    if (cbScene) {
        top->addWidget(new QLabel(s.sceneCaption, this), 0, 0);
        top->addWidget(cbScene, 0, 1, 1, 2);
        top->addWidget(lbFormat, 0, 3);
        fileRow = 1;
    }
    top->addWidget(btBrowse, fileRow, 0);
    top->addWidget(edtFile, fileRow, 1, 1, 2);
    if (cbSheet) {
        top->addWidget(new QLabel(s.sheetCaption, this), fileRow, 3);
        top->addWidget(cbSheet, fileRow, 4);
    }
    if (!cbScene)
        top->addWidget(lbFormat, fileRow, 3);
    if (btRules)
        top->addWidget(btRules, 0, 4);
    top->setColumnStretch(2, 1);

    QGroupBox* items = buildItems();
    QGroupBox* options = buildOptions();

    btStart = commandButton(this, s.startCaption, "btStart");
    btStop = commandButton(this, QStringLiteral("中止导入"), "btStop");
    btLog = commandButton(this, s.logCaption, "btLog");
    btClose = commandButton(this, QStringLiteral("关  闭"), "btClose");
    btStart->setEnabled(false);
    btStop->setEnabled(false);
    btLog->setEnabled(s.logAlwaysAtHand && QFileInfo::exists(logPath()));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->hide();
    lbSummary = importSummaryPanel(this);
    progress_ = std::make_unique<ImportProgress>(context_, progressBar, btStop, lbSummary, btClose);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(s.narrates);

    auto* commands = new QHBoxLayout;
    commands->addWidget(btStart);
    commands->addWidget(btStop);
    commands->addStretch();
    commands->addWidget(btLog);
    commands->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(items, 1);
    if (options)
        layout->addWidget(options);
    layout->addWidget(progressBar);
    layout->addWidget(lbSummary);
    layout->addLayout(commands);
    layout->addWidget(lbStatus);

    if (cbScene) {
        connect(cbScene, &QComboBox::currentIndexChanged, this, [this](int index) {
            scene_ = scenes_.at(index);
            showScene();
            if (workbook_)
                loadSheet();
        });
    }
    connect(btBrowse, &QPushButton::clicked, this, &TfrmImport::chooseFile);
    if (s.typedFile)
        connect(edtFile, &QLineEdit::editingFinished, this, &TfrmImport::fileTyped);
    if (cbSheet)
        connect(cbSheet, &QComboBox::activated, this, &TfrmImport::chooseSheet);
    if (btRules) {
        connect(btRules, &QPushButton::clicked, this, [this] {
            TfrmImportColumnCfg rules(context_, this);
            rules.exec();
        });
        connect(btAutoMatch, &QPushButton::clicked, this, &TfrmImport::autoMatch);
    }
    connect(lbFormat, &QLabel::linkActivated, this, [this] { context_.messages().show(scene_->formatHelp); });
    if (ckFixed)
        connect(ckFixed, &QCheckBox::toggled, this, &TfrmImport::applyFixedMode);
    connect(btStart, &QPushButton::clicked, this, &TfrmImport::startImport);
    connect(btStop, &QPushButton::clicked, this, [this] { progress_->requestStop(); });
    connect(btLog, &QPushButton::clicked, this, &TfrmImport::openLog);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    showScene();
    applyFixedMode();
}

QGroupBox* TfrmImport::buildItems()
{
    const ImportScene& s = *scene_;
    auto* panel = new QGroupBox(s.itemsCaption, this);
    auto* grid = new QGridLayout(panel);
    int index = 0;
    for (int item : s.sharedBoxes) {
        auto* box = columnBox(panel, s.boxName(item), s.boxWidth);
        boxes_ << std::pair{item, box};
        place(grid, index++, s.items[item].label, box);
    }
    if (btAutoMatch)
        grid->addWidget(btAutoMatch, index / kPairsPerRow, (index % kPairsPerRow) * 2 + 1);

    // Below, the boxes of each scene's own, one panel shown at a time.
    QHBoxLayout* own = nullptr;
    for (const ImportScene* shared : std::as_const(scenes_)) {
        if (shared->ownPanel.isEmpty())
            continue;
        auto* ownPanel = new QGroupBox(shared->ownPanelCaption, panel);
        ownPanel->setObjectName(shared->ownPanel);
        auto* ownGrid = new QGridLayout(ownPanel);
        int ownIndex = 0;
        for (int item : shared->ownBoxes) {
            const SceneItem& described = shared->items[item];
            if (described.fixedValues.isEmpty()) {
                auto* box = columnBox(ownPanel, shared->boxName(item), s.boxWidth);
                boxes_ << std::pair{item, box};
                place(ownGrid, ownIndex++, described.label, box);
                continue;
            }
            ckFixed = tick(ownPanel, QStringLiteral("固定"), described.fixedTick, true);
            cbFixed = columnBox(ownPanel, shared->boxName(item), s.boxWidth);
            fixedItem_ = item;
            fixedValues_ = described.fixedValues;
            auto* fixedOrColumn = new QWidget(ownPanel);
            auto* fixedRow = new QHBoxLayout(fixedOrColumn);
            fixedRow->setContentsMargins(0, 0, 0, 0);
            fixedRow->addWidget(ckFixed);
            fixedRow->addWidget(cbFixed, 1);
            place(ownGrid, ownIndex++, described.label, fixedOrColumn);
        }
        // Room the window has to spare stays below the boxes.
        ownGrid->setRowStretch(ownGrid->rowCount(), 1);
        if (!own)
            own = new QHBoxLayout;
        own->addWidget(ownPanel);
        ownPanels_ << std::pair{shared, ownPanel};
    }
    if (own)
        grid->addLayout(own, grid->rowCount(), 0, 1, kPairsPerRow * 2);
    return panel;
}

QGroupBox* TfrmImport::buildOptions()
{
    const ImportScene& s = *scene_;
    if (s.options.isEmpty())
        return nullptr;
    auto* panel = new QGroupBox(s.optionsCaption, this);
    QList<QHBoxLayout*> rows;
    for (const SceneOption& option : s.options) {
        const bool on = option.stored ? context_.settings().getConfigByname(option.name) == u"1" : option.ticked;
        QCheckBox* box = tick(panel, option.caption, option.name, on);
        options_ << box;
        while (rows.size() <= option.row)
            rows << new QHBoxLayout;
        rows[option.row]->addWidget(box);
        if (option.stored) {
            connect(box, &QCheckBox::clicked, this, [this, name = option.name](bool ticked) {
                try {
                    context_.settings().setConfigByname(name, ticked ? QStringLiteral("1") : QStringLiteral("0"));
                } catch (const DatabaseError&) {
                    // The option still acts on this import.
                }
            });
        }
    }
    auto* layout = new QVBoxLayout(panel);
    for (QHBoxLayout* row : std::as_const(rows)) {
        row->addStretch();
        layout->addLayout(row);
    }
    if (s.checksDuplicates) {
        // The duplicate check ticks its bases with it.
        connect(option(kCheckDuplicates), &QCheckBox::clicked, this, [this](bool on) {
            for (const QString& basis : {kByName, kByContact, kByPhone})
                option(basis)->setChecked(on);
        });
    }
    return panel;
}

QCheckBox* TfrmImport::option(const QString& name) const
{
    for (QCheckBox* box : options_) {
        if (box->objectName() == name)
            return box;
    }
    return nullptr;
}

bool TfrmImport::ticked(const QString& name) const
{
    const QCheckBox* box = option(name);
    return box && box->isChecked();
}

Scene TfrmImport::scene() const
{
    return scene_->scene;
}

void TfrmImport::showScene()
{
    for (const auto& [shared, panel] : std::as_const(ownPanels_))
        panel->setVisible(shared == scene_);
}

QComboBox* TfrmImport::itemBox(int item) const
{
    return scene_->showsBox(item) ? findChild<QComboBox*>(scene_->boxName(item)) : nullptr;
}

QString TfrmImport::statusText() const
{
    return lbStatus->text();
}

void TfrmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (scene_->editableRules) {
        // A file from before the rules existed gets them with their defaults.
        try {
            context_.db().scalar(QStringLiteral("select ItemName from MatchColumn limit 1"));
        } catch (const DatabaseError&) {
            try {
                resetMatchColumn(context_.db());
            } catch (const DatabaseError& error) {
                context_.messages().show(QStringLiteral("MatchColumn表格初始化数据失败!") + error.text());
            }
        }
    }
    applyFixedMode();
}

void TfrmImport::closeEvent(QCloseEvent* event)
{
    // An import in progress is stopped first, the rows so far stay.
    if (running_) {
        progress_->requestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImport::done(int result)
{
    if (running_)
        return;
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

void TfrmImport::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, scene_->fileDialogCaption,
                                                      QFileInfo(edtFile->text()).absolutePath(), scene_->fileTypes);
    if (!path.isEmpty())
        openFile(path);
}

void TfrmImport::fileTyped()
{
    if (trimText(edtFile->text()) != openedPath_)
        openFile(edtFile->text());
}

bool TfrmImport::openFile(const QString& path)
{
    const ImportScene& s = *scene_;
    btLog->setEnabled(false);
    btStart->setEnabled(false);
    progress_->clearSummary();
    workbook_.reset();
    columns_.clear();
    // Blanks around a typed path are no part of it.
    openedPath_ = s.typedFile ? trimText(path) : path;
    {
        const QSignalBlocker typing(edtFile);
        edtFile->setText(QDir::toNativeSeparators(openedPath_));
    }
    if (cbSheet)
        cbSheet->clear();
    for (const auto& [item, box] : std::as_const(boxes_))
        box->clear();
    if (s.narrates)
        lbStatus->clear();
    if (openedPath_.isEmpty())
        return false;
    try {
        workbook_ = openWorkbook(openedPath_);
    } catch (const SpreadsheetError& error) {
        if (s.narrates)
            lbStatus->setText(error.text());
        context_.messages().show(QString(s.openFailure).replace(QStringLiteral("%1"), error.text()));
        return false;
    }
    if (cbSheet) {
        cbSheet->addItems(workbook_->sheetNames());
        cbSheet->setCurrentIndex(workbook_->activeSheetIndex());
    }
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
    QStringList entries{QString()};
    for (const SheetColumn& column : std::as_const(columns_))
        entries << column.entry();
    for (const auto& [item, box] : std::as_const(boxes_)) {
        box->clear();
        box->addItems(entries);
    }
    if (columns_.isEmpty() && !scene_->noColumnsMessage.isEmpty())
        context_.messages().show(scene_->noColumnsMessage.arg(sheet.name()));
    autoMatch();
    if (scene_->narrates)
        lbStatus->setText(scene_->openedStatus);
    btStart->setEnabled(true);
}

QString TfrmImport::entryOf(int number) const
{
    for (const SheetColumn& column : columns_) {
        if (column.number == number)
            return column.entry();
    }
    return {};
}

void TfrmImport::autoMatch()
{
    autoMatched_ = scene_->match(columns_, context_.db());
    for (const auto& [item, box] : std::as_const(boxes_))
        box->setCurrentText(entryOf(autoMatched_.value(item)));
    applyFixedMode();
}

void TfrmImport::applyFixedMode()
{
    if (!cbFixed)
        return;
    cbFixed->clear();
    if (ckFixed->isChecked()) {
        cbFixed->addItems(fixedValues_);
        return;
    }
    cbFixed->addItem(QString());
    for (const SheetColumn& column : std::as_const(columns_)) {
        cbFixed->addItem(column.entry());
        if (column.number == autoMatched_.value(fixedItem_))
            cbFixed->setCurrentIndex(cbFixed->count() - 1);
    }
}

QList<int> TfrmImport::finishMatching() const
{
    // An item without a box keeps the column the matching gave it.
    QList<int> columns = autoMatched_;
    columns.resize(scene_->items.size());
    for (int item = 0; item < columns.size(); ++item) {
        if (const QComboBox* box = itemBox(item))
            columns[item] = columnOfEntry(box->currentText());
    }
    return columns;
}

Options TfrmImport::options() const
{
    Options chosen;
    chosen.scene = scene_->scene;
    chosen.checkDuplicates = ticked(kCheckDuplicates);
    chosen.byName = ticked(kByName);
    chosen.byContact = ticked(kByContact);
    chosen.byPhone = ticked(kByPhone);
    chosen.askOnDuplicate = ticked(kAskOnDuplicate);
    chosen.orderNumberToRemark = ticked(kOrderToRemark);
    chosen.memberIdToRemark = ticked(kMemberToRemark);
    chosen.fixedUnitType = ckFixed && ckFixed->isChecked();
    if (chosen.fixedUnitType)
        chosen.unitType = cbFixed->currentText();
    return chosen;
}

QString TfrmImport::logPath() const
{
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
    btBrowse->setEnabled(!running);
    if (scene_->typedFile)
        edtFile->setEnabled(!running);
    if (cbSheet)
        cbSheet->setEnabled(!running);
    btClose->setEnabled(!running);
}

std::optional<Counts> TfrmImport::startImport()
{
    const ImportScene& s = *scene_;
    if (!workbook_ && !(s.typedFile && openFile(edtFile->text())))
        return std::nullopt;
    UserMessages& messages = context_.messages();
    const QList<int> columns = finishMatching();
    const Options chosen = options();
    if (s.checksDuplicates && !chosen.byName && !chosen.byContact && !chosen.byPhone
        && !messages.ask(QStringLiteral("你未选择任何重复判断依据。这样将可能会插入重复记录。确认允许重复吗？"),
                         QStringLiteral("重复匹配确认")))
        return std::nullopt;
    if (cbSheet)
        workbook_->setActiveSheet(cbSheet->currentIndex());
    const auto unmatched = [&](int item) { return columns[item] == 0; };
    if (!s.requiredItems.isEmpty() && std::all_of(s.requiredItems.cbegin(), s.requiredItems.cend(), unmatched)) {
        messages.show(s.requiredMessage, QStringLiteral("提示"));
        itemBox(s.requiredItems.first())->setFocus();
        return std::nullopt;
    }

    const Worksheet& sheet = workbook_->activeSheet();
    IniFile log(logPath());
    ImportRun run(context_.db(), sheet, columns, chosen, log, messages);
    run.startLog(workbook_->path());
    const QString dataRows = QString::number(std::max(0, sheet.rowCount() - 1));
    lbStatus->setText(QString(s.startStatus).replace(QStringLiteral("%1"), dataRows));
    progress_->start(sheet.rowCount());
    setRunning(true);
    Counts counts;
    try {
        counts = run.run([this](int read) { return progress_->keepGoing(read); });
    } catch (const DatabaseError& error) {
        setRunning(false);
        if (s.logAlwaysAtHand)
            btLog->setEnabled(true);
        progress_->end(failureSummary(error.text()));
        if (s.narrates)
            lbStatus->setText(s.failedStatus);
        messages.show(QStringLiteral("意外导入错误,E=") + error.text());
        return std::nullopt;
    }
    setRunning(false);
    btLog->setEnabled(true);
    const QString text = run.finish(counts);
    if (s.narrates)
        lbStatus->setText(text);
    progress_->end(summaryText(counts));
    // The rows are in: a second start would import them again. Choosing the file or
    // sheet again allows it.
    if (!s.startsAgain)
        btStart->setEnabled(false);
    emit imported(counts);
    if (counts.limitReached)
        messages.show(QStringLiteral("导入中止，一次最大行数为%1").arg(kRowLimit));
    if (ticked(kOpenLog))
        openLog();
    else if (!s.narrates || counts.rows > 0)
        messages.show(text, QStringLiteral("导入结束"));
    return counts;
}

} // namespace slipcraft
