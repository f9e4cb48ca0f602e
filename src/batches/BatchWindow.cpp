/*
 * A dialog that lists one batch table and prints, previews, deletes or rewrites its rows, laid out
 * entirely from a BatchKind. The constructor builds every control from the kind and records each
 * button in buttons_ and each menu action in menuEntries_, and run dispatches commands through
 * them. Commands that run does not handle go to runOwn. query is the centre: it reads the filter
 * controls, has the kind build a query, loads the model, and then refreshes the counts and the
 * print buttons. Printing collects row ids, gets a form and a print callback from prepareJob, and
 * runs them under printWithProgress with the grid and the destructive buttons disabled until it
 * ends.
 */
#include "batches/BatchWindow.h"

#include "batches/ColumnRewrite.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "widgets/GridTools.h"
#include "widgets/WindowParts.h"
#include "wording/Functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// The group box's first entry: the rows without a group.
const QString kUngrouped = QStringLiteral("（未分组）");

} // namespace

TfrmBatch::TfrmBatch(AppContext& context, const BatchKind& kind, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , kind_(kind)
{
    // The object name is the settings section for geometry and column widths, so it must be set
    // before FormFaceLoad and before any grid width call.
    setObjectName(kind_.windowName);
    setWindowTitle(kind_.caption);
    buildControls();
    resize(kind_.size);
    FormFaceLoad(this, context_.userIniFile());
}

TfrmBatch::~TfrmBatch() = default;

// buttons_ keeps the last button made for each command. query and setPrinting look buttons up
// there, and a kind without that button is simply skipped.
QPushButton* TfrmBatch::addButton(QHBoxLayout* row, const BatchButton& described)
{
    QPushButton* button = commandButton(this, described.caption, described.name, described.hint);
    buttons_.insert(described.command, button);
    // The command is captured by value, so each button keeps its own command after described goes
    // out of scope.
    connect(button, &QPushButton::clicked, this, [this, command = described.command] { run(command); });
    row->addWidget(button);
    if (described.command == BatchCommand::PrintListed) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    // Nothing is listed yet.
    if (described.command == BatchCommand::PrintListed || described.command == BatchCommand::PagePreview)
        button->setEnabled(false);
    return button;
}

void TfrmBatch::addLink(QHBoxLayout* row, const BatchLink& described)
{
    QLabel* link = linkLabel(this, described.caption, described.name);
    // The whole description is copied into the lambda, so its texts stay valid even after the
    // caller's BatchLink is gone.
    connect(link, &QLabel::linkActivated, this, [this, described] {
        if (described.message.isEmpty())
            openPaperHelp(context_);
        else
            context_.messages().show(described.message, described.messageCaption);
    });
    row->addWidget(link);
}

void TfrmBatch::buildControls()
{
    auto* sources = new QHBoxLayout;
    sources->addWidget(new QLabel(kind_.sourcesCaption, this));
    for (const BatchButton& source : kind_.sources)
        addButton(sources, source);
    sources->addStretch();
    for (const BatchLink& link : kind_.sourceLinks)
        addLink(sources, link);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(kind_.filterCaption, this));
    // cbGroup exists only for grouped kinds. refillGroups, showGroup and query test it for null
    // before using it.
    if (kind_.grouped) {
        cbGroup = named(new QComboBox(this), "cbGroup");
        cbGroup->setMinimumWidth(110);
        filters->addWidget(cbGroup);
        // activated fires only when the user chooses an entry, so refilling the box in code does
        // not start another query.
        connect(cbGroup, &QComboBox::activated, this, &TfrmBatch::query);
    }
    cbFields = named(new QComboBox(this), "cbFields");
    cbFields->setMinimumWidth(130);
    if (kind_.fieldsTyped) {
        cbFields->setEditable(true);
        cbFields->setInsertPolicy(QComboBox::NoInsert);
    }
    cbFields->addItems(kind_.fieldItems);
    // For a typed box, index -1 leaves the text empty until a column is picked or typed.
    if (kind_.fieldsTyped)
        cbFields->setCurrentIndex(-1);
    cbFields->setToolTip(kind_.fieldsHint);
    cbMode = named(new QComboBox(this), "cbMode");
    cbMode->addItems({batchlist::kContains, batchlist::kEquals});
    edtKey = named(new QLineEdit(this), "edtKey");
    filters->addWidget(cbFields);
    filters->addWidget(cbMode);
    filters->addWidget(edtKey, 1);
    addButton(filters, kind_.query);
    addButton(filters, kind_.all);
    filters->addWidget(new QLabel(QStringLiteral("排序:"), this));
    cbSort = named(new QComboBox(this), "cbSort");
    cbSort->setMinimumWidth(kind_.sortWidth);
    if (kind_.sortVisibleItems > 0)
        cbSort->setMaxVisibleItems(kind_.sortVisibleItems);
    ckDesc = named(new QCheckBox(QStringLiteral("倒序"), this), "ckDesc");
    filters->addWidget(cbSort);
    filters->addWidget(ckDesc);

    model_ = new batchlist::ListModel(context_.db(), kind_.typedInGrid, this);
    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(kind_.typedInGrid ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                               : QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    panelRewrite = new ColumnRewritePanel(context_, kind_.rewrite, this);
    // The panel reads listed_, the last query that loaded, so a rewrite applies to exactly the
    // rows that are shown.
    panelRewrite->listed = [this] { return listed_; };
    auto* listArea = new QHBoxLayout;
    listArea->addWidget(DBGrid1, 1);
    listArea->addWidget(panelRewrite);

    auto* listFoot = new QHBoxLayout;
    // Exactly one of the two layouts is built. updateCounts tells them apart by whether
    // edtSelectCount is null.
    if (kind_.counts == BatchCounts::ListedAndSelected) {
        lbCount = named(new QLabel(QStringLiteral("共列出:0"), this), "lbCount");
        lbSelected = named(new QLabel(QStringLiteral("选中:0"), this), "lbSelected");
        listFoot->addWidget(lbCount);
        listFoot->addWidget(lbSelected);
    } else {
        listFoot->addWidget(new QLabel(QStringLiteral("共列出:"), this));
        edtSelectCount = named(new QLineEdit(QStringLiteral("0"), this), "edtSelectCount");
        edtSelectCount->setReadOnly(true);
        edtSelectCount->setMaximumWidth(70);
        listFoot->addWidget(edtSelectCount);
    }
    for (const BatchButton& button : kind_.footButtons)
        addButton(listFoot, button);
    listFoot->addStretch();
    for (const BatchLink& link : kind_.footLinks)
        addLink(listFoot, link);
    for (const BatchButton& button : kind_.footCommands)
        addButton(listFoot, button);

    auto* commands = new QHBoxLayout;
    for (const BatchButton& button : kind_.commands)
        addButton(commands, button);
    commands->addStretch();
    for (const BatchButton& button : kind_.printCommands)
        addButton(commands, button);

    lbStatus = named(new QLabel(this), "lbStatus");
    auto* status = named(new QStatusBar(this), "StatusBar1");
    status->setSizeGripEnabled(false);
    status->addWidget(lbStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addLayout(filters);
    layout->addLayout(listArea, 1);
    layout->addLayout(listFoot);
    layout->addLayout(commands);
    layout->addWidget(status);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // Addresses of the kind's menu entries are kept in menuEntries_, so the kind must outlive the
    // window. Both accessors return statics, which do.
    for (const BatchMenuEntry& entry : kind_.menu) {
        if (entry.command == BatchCommand::Separator) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction* action = menuEntry(PopupMenu1, entry.caption, entry.name);
        menuEntries_.append({&entry, action});
        connect(action, &QAction::triggered, this, [this, command = entry.command] { run(command); });
    }

    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmBatch::query);
    if (kind_.sortLists)
        connect(cbSort, &QComboBox::activated, this, &TfrmBatch::query);
    // Ticking the descending box always lists again, whereas choosing a sort column does so only
    // for kinds with sortLists.
    connect(ckDesc, &QCheckBox::toggled, this, &TfrmBatch::query);
    connect(panelRewrite, &ColumnRewritePanel::rewritten, this, &TfrmBatch::query);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, &TfrmBatch::showGridMenu);
    // Keeps the selected count in the foot current as rows are clicked.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmBatch::updateCounts);
    connect(model_, &batchlist::ListModel::refused, this,
            [this](const QString& error) { lbStatus->setText(QStringLiteral("保存失败：") + error); });
}

void TfrmBatch::run(BatchCommand command)
{
    switch (command) {
    case BatchCommand::Query:
        query();
        break;
    case BatchCommand::All:
        edtKey->clear();
        query();
        break;
    case BatchCommand::First:
    case BatchCommand::Last:
        GridGoToRow(DBGrid1, command == BatchCommand::Last);
        break;
    case BatchCommand::PrintListed:
        printListed();
        break;
    case BatchCommand::PrintSelected:
        printSelectedClick();
        break;
    case BatchCommand::PagePreview:
        previewPages();
        break;
    case BatchCommand::DeleteSelected:
        // After each delete the list is queried again, so the counts and the print buttons match
        // the rows that remain.
        GridSelectedDelete(context_, DBGrid1, kind_.table, kind_.rowNoun, QStringLiteral("Numeric"), batchlist::kKey);
        query();
        break;
    case BatchCommand::DeleteListed:
        GridDeleteCurrentList(context_, DBGrid1, kind_.table, batchlist::kKey);
        query();
        break;
    case BatchCommand::ClearAll:
        clearAll();
        break;
    case BatchCommand::Rewrite:
        openRewritePanel();
        break;
    case BatchCommand::Export:
        ExportGrid2Excel(context_, DBGrid1, kind_.exportTitle);
        break;
    case BatchCommand::SaveWidths:
        GridColsWidthSave(context_, DBGrid1, objectName());
        break;
    case BatchCommand::Columns:
        GridColsConfigration(context_, DBGrid1, objectName());
        break;
    // Kind-specific commands such as Paste, FromHistory or Numbers end up here.
    default:
        runOwn(command);
    }
}

void TfrmBatch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asked for lists again. A spontaneous show, one coming from the
    // window system, keeps the list as it was.
    if (!event->spontaneous())
        query();
}

// Runs on accept, reject and close alike, so column widths and the window's geometry are saved
// whichever way the dialog ends.
void TfrmBatch::done(int result)
{
    GridColsWidthSaveOnClose(context_, DBGrid1, objectName());
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

// Rebuilds the box from scratch: an ungrouped entry with empty data, the all-lists entry, then
// each group read from the table. A database error leaves only the two fixed entries. If wanted is
// no longer among the data, for example a group whose rows were all deleted, the box falls back to
// index 0, the ungrouped entry.
void TfrmBatch::refillGroups(const QString& wanted)
{
    QStringList groups;
    try {
        groups = batchlist::groups(context_.db(), kind_.table);
    } catch (const DatabaseError&) {
    }
    // Blocks the box's signals so that clearing and refilling it does not fire its handlers.
    QSignalBlocker block(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(kUngrouped, QString());
    cbGroup->addItem(batchlist::kAllLists, batchlist::kAllLists);
    for (const QString& group : std::as_const(groups))
        cbGroup->addItem(group, group);
    const int index = cbGroup->findData(wanted);
    cbGroup->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmBatch::showGroup(const QString& group)
{
    if (cbGroup)
        refillGroups(group);
    query();
}

void TfrmBatch::query()
{
    Database& db = context_.db();
    // Refilling with the current data keeps the user's chosen group while picking up groups added
    // or removed since the last query.
    if (cbGroup)
        refillGroups(cbGroup->currentData().toString());
    try {
        // If the columns cannot be read, an empty list goes to build, and the filter and sort
        // boxes stay unfilled until a later query finds columns.
        columns_ = batchlist::tableColumns(db, kind_.table);
    } catch (const DatabaseError&) {
        columns_.clear();
    }
    batchlist::Filter filter;
    filter.group = cbGroup ? cbGroup->currentData().toString() : QString();
    filter.fields = cbFields->currentText();
    filter.mode = cbMode->currentText();
    filter.keyword = edtKey->text();
    filter.sortColumn = cbSort->currentText();
    filter.descending = ckDesc->isChecked();
    const batchlist::Query listed = kind_.build(filter, columns_);
    if (kind_.marksKeyword)
        edtKey->setStyleSheet(trimText(filter.keyword).isEmpty() ? QString() : QStringLiteral("background-color: yellow;"));
    try {
        // load returns the listed row count. listed_ is replaced only after a successful load, so
        // the rewrite panel never acts on a query that failed.
        listedRows_ = model_->load(listed);
        listed_ = listed;
    } catch (const DatabaseError& error) {
        // The list stays as it was.
        context_.messages().show(error.text());
        return;
    }
    GridColsWidthLoad(context_, DBGrid1, objectName());
    // The filter and sort boxes are filled only once, on the first query that finds columns. The
    // sort box gets an empty first entry, and its signals are blocked so filling it does not list
    // again.
    if (firstLoad_ && !columns_.isEmpty()) {
        firstLoad_ = false;
        if (kind_.fieldChoices) {
            cbFields->clear();
            cbFields->addItems(kind_.fieldChoices(columns_));
        }
        QSignalBlocker block(cbSort);
        cbSort->addItem(QString());
        cbSort->addItems(columns_);
    }
    if (listedRows_ > 0)
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    for (BatchCommand command : {BatchCommand::PrintListed, BatchCommand::PagePreview}) {
        if (QPushButton* button = buttons_.value(command))
            button->setEnabled(listedRows_ > 0);
    }
    updateCounts();
}

void TfrmBatch::updateCounts()
{
    // In the listed-box layout only the listed count is shown, and a selection change just
    // rewrites that same number.
    if (edtSelectCount) {
        edtSelectCount->setText(QString::number(listedRows_));
        return;
    }
    lbCount->setText(QStringLiteral("共列出:%1").arg(listedRows_));
    lbSelected->setText(QStringLiteral("选中:%1").arg(GridSelectedRows(DBGrid1).size()));
}

QList<qint64> TfrmBatch::listedIds()
{
    // Fetches all remaining rows first, so the ids cover every listed row and not only those
    // already loaded.
    while (model_->canFetchMore())
        model_->fetchMore();
    QList<qint64> ids;
    for (int row = 0; row < model_->rowCount(); ++row)
        ids << model_->idAt(row);
    return ids;
}

QList<qint64> TfrmBatch::selectedIds() const
{
    QList<qint64> ids;
    // Selected rows are always rows already fetched, so no fetching is needed here.
    for (int row : GridSelectedRows(DBGrid1))
        ids << model_->idAt(row);
    return ids;
}

void TfrmBatch::setPrinting(bool printing)
{
    DBGrid1->setEnabled(!printing);
    // During a job the grid and every print, clear and delete button are disabled, so the listed
    // rows cannot change while a form is printing them.
    for (BatchCommand command : {BatchCommand::PrintListed, BatchCommand::PrintSelected, BatchCommand::PagePreview,
                                 BatchCommand::ClearAll, BatchCommand::DeleteListed, BatchCommand::DeleteSelected}) {
        if (QPushButton* button = buttons_.value(command))
            button->setEnabled(!printing);
    }
    if (!printing) {
        // When printing ends, the listed-row buttons follow listedRows_ again rather than simply
        // turning back on.
        for (BatchCommand command : {BatchCommand::PrintListed, BatchCommand::PagePreview}) {
            if (QPushButton* button = buttons_.value(command))
                button->setEnabled(listedRows_ > 0);
        }
    }
}

BatchPrintResult TfrmBatch::printIds(const QList<qint64>& ids)
{
    // With no ids, or no form from prepareJob, the result is NotStarted and neither the controls
    // nor the status change.
    if (ids.isEmpty())
        return {};
    const BatchJob job = prepareJob(ids);
    if (!job.form)
        return {};
    setPrinting(true);
    const BatchPrintResult result =
        printWithProgress(context_, this, kind_.caption, kind_.printingLabel, job.count, job.print);
    // Each outcome leaves its own line in the status label. pages is shown only for a job that was
    // printed.
    switch (result.outcome) {
    case BatchPrintResult::Outcome::Printed:
        lbStatus->setText(kind_.printedStatus.arg(result.pages));
        break;
    case BatchPrintResult::Outcome::Stopped:
        lbStatus->setText(QStringLiteral("批量打印已停止，本次打印作业已撤销。"));
        break;
    case BatchPrintResult::Outcome::Failed:
        lbStatus->setText(QStringLiteral("批量打印失败，本次打印作业没有完成。"));
        break;
    case BatchPrintResult::Outcome::NotStarted:
        lbStatus->setText(QStringLiteral("没有开始打印。"));
        break;
    }
    setPrinting(false);
    return result;
}

BatchPrintResult TfrmBatch::printListed()
{
    return printIds(listedIds());
}

bool TfrmBatch::previewPages()
{
    const QList<qint64> ids = listedIds();
    if (ids.isEmpty())
        return false;
    const BatchJob job = prepareJob(ids);
    if (!job.form)
        return false;
    setPrinting(true);
    // From the preview, printing page i sends the single id at i as a job of its own, through the
    // same status and control handling as a full print.
    const bool shown = previewBatch(context_, this, *job.form, kind_.caption, job.count, job.print, [this, ids](int i) {
        return printIds({ids.value(i)}).outcome == BatchPrintResult::Outcome::Printed;
    });
    setPrinting(false);
    return shown;
}

void TfrmBatch::printSelectedClick()
{
    // Only kinds with selectionUnavailable check this here. For the others printSelected decides,
    // and it speaks only if nothingSelected is set.
    if (!kind_.selectionUnavailable.isEmpty() && (listedRows_ == 0 || GridSelectedRows(DBGrid1).isEmpty())) {
        context_.messages().show(kind_.selectionUnavailable);
        return;
    }
    printSelected();
}

BatchPrintResult TfrmBatch::printSelected()
{
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty()) {
        if (!kind_.nothingSelected.isEmpty())
            context_.messages().show(kind_.nothingSelected);
        return {};
    }
    // Grid repaints stay off for the whole job and come back on whatever the outcome.
    DBGrid1->setUpdatesEnabled(false);
    const BatchPrintResult result = printIds(ids);
    DBGrid1->setUpdatesEnabled(true);
    return result;
}

void TfrmBatch::clearAll()
{
    UserMessages& messages = context_.messages();
    // The questions are asked in order, and the first no returns before anything is cleared.
    for (const QString& question : kind_.clearQuestions) {
        if (!messages.ask(question))
            return;
    }
    try {
        // A failure is reported, yet the keyword is still handled and the list queried again, so
        // the list shows whatever rows remain.
        kind_.clear(context_.db());
    } catch (const DatabaseError&) {
        messages.show(QStringLiteral("清空失败！"));
    }
    if (kind_.clearEmptiesKeyword)
        edtKey->clear();
    query();
}

void TfrmBatch::openRewritePanel()
{
    // With no model columns the panel gets an empty list, so it never offers columns from an
    // earlier query.
    panelRewrite->open(model_->columnCount() == 0 ? QStringList() : columns_);
}

void TfrmBatch::applyRewrite(const QString& target, const QStringList& parts)
{
    panelRewrite->apply(target, parts);
}

void TfrmBatch::showGridMenu(const QPoint& at)
{
    // For example, with 3 rows selected the waybill's print-selected entry reads its counted
    // caption with 3 and is enabled. With none selected it returns to its plain caption and is
    // disabled.
    const int selected = int(GridSelectedRows(DBGrid1).size());
    const bool listed = listedRows_ > 0;
    for (const auto& [entry, action] : std::as_const(menuEntries_)) {
        switch (entry->command) {
        case BatchCommand::PrintSelected:
        case BatchCommand::DeleteSelected:
            action->setEnabled(listed && selected > 0);
            if (!entry->countedCaption.isEmpty())
                action->setText(selected > 0 ? entry->countedCaption.arg(selected) : entry->caption);
            break;
        case BatchCommand::PrintListed:
        case BatchCommand::PreviewFirst:
        case BatchCommand::DeleteListed:
        case BatchCommand::Numbers:
            action->setEnabled(listed);
            break;
        default:
            break;
        }
    }
    // The grid reports the click in viewport coordinates, so the point is mapped from the viewport
    // to screen coordinates for the popup.
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
}

} // namespace slipcraft
