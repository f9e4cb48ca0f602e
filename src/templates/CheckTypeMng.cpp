/*
 * The template management window. A bill-type chooser, a keyword field and four tabs filter the
 * template list; loadManagedTemplates reads that list into rows_, and a read-only table shows it
 * through model_. The command buttons on the right, and the grid's context menu, pass the selected
 * rows to logic_. After each change that succeeds, reload reads the list again and reselects the
 * templates that were acted on by their ids, not by row position. enableButtons works out which
 * commands apply from the current tab's TabButtons and from the selection, and each menu item
 * follows the enabled state of its button.
 */
#include "templates/CheckTypeMng.h"

#include "data/Database.h"
#include "entry/ImageShow.h"
#include "entry/InputValue.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "templates/BillImportExport.h"
#include "templates/Catalogue.h"
#include "templates/PrintOffset.h"
#include "widgets/WindowParts.h"
#include "widgets/GridTools.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace slipcraft {

namespace {

// Index 0 of the bill-type chooser; an index of 0 or less means no bill-type filter throughout
// this window.
const QString kAllBillTypes = QStringLiteral("所有模板种类");
const QString kNamePrompt = QStringLiteral("输入新模板名(15个汉字以内)");

// The order matches the tab captions added in buildWindow, so a tab index maps to a TemplateTab
// here and showTab maps it back by position.
constexpr TemplateTab kTabs[] = {TemplateTab::Usable, TemplateTab::Common, TemplateTab::Default, TemplateTab::Hidden};

} // namespace

TfrmCheckTypeMng::TfrmCheckTypeMng(AppContext& context, int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , context_(context)
    , logic_(context)
    , openedWith_(templateId)
{
    setObjectName(QStringLiteral("frmCheckTypeMng"));
    setWindowTitle(QStringLiteral("票据模板管理"));
    buildWindow();
    resize(820, 520);
    FormFaceLoad(this, context_.userIniFile());
    // Passing the opening id selects that template once the list is read, if the current tab lists
    // it.
    reload({openedWith_});
}

void TfrmCheckTypeMng::execute(AppContext& context, int templateId, QWidget* parent, const std::function<void()>& onlineUpdate)
{
    // Heap-allocated and deleted on close, so nothing may use the window after exec returns.
    auto* window = new TfrmCheckTypeMng(context, templateId, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setOnlineUpdate(onlineUpdate);
    window->exec();
}

void TfrmCheckTypeMng::setOnlineUpdate(const std::function<void()>& onlineUpdate)
{
    onlineUpdate_ = onlineUpdate;
    // The link shows only while a callback is set, so clicking it always has something to run.
    lbMore->setVisible(bool(onlineUpdate_));
}

void TfrmCheckTypeMng::buildWindow()
{
    cbBillType = new QComboBox(this);
    cbBillType->setObjectName(QStringLiteral("cbBillType"));
    cbBillType->addItem(kAllBillTypes);
    try {
        cbBillType->addItems(context_.catalogue().loadCheckTypeFirstNameList());
    } catch (const DatabaseError&) {
        // The list then offers all templates only.
    }
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    btSearch = commandButton(this, QStringLiteral("查询"), "btSearch");
    btAll = commandButton(this, QStringLiteral("全部模板列表"), "btAll");
    btRefresh = commandButton(this, QStringLiteral("刷新"), "btRefresh");

    tabFilter = new QTabBar(this);
    tabFilter->setObjectName(QStringLiteral("tabFilter"));
    for (const char* caption : {"所有可用模板", "常用的模板", "默认的模板", "隐藏的模板"})
        tabFilter->addTab(QString::fromUtf8(caption));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Seven columns, filled in reload in the order id, full name, default, common, enabled, bill
    // type, picture; the bill-type column is hidden below.
    model_ = new QStandardItemModel(0, 7, DBGrid1);
    model_->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("模板种类"), QStringLiteral("默认"),
                                       QStringLiteral("常用"), QStringLiteral("是否启用"), QStringLiteral("TypeFirstName"),
                                       QStringLiteral("底图")});
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnHidden(5, true);
    // Lets eventFilter take wheel events from the grid before the view scrolls.
    DBGrid1->viewport()->installEventFilter(this);

    btSetDefault = commandButton(this, QStringLiteral("设置为【默认票据模板】"), "btSetDefault");
    btSetCommon = commandButton(this, QStringLiteral("设置为【常用】票据模板"), "btSetCommon");
    btRemoveCommon = commandButton(this, QStringLiteral("从常用模板【移出】(&M)"), "btRemoveCommon");
    btHide = commandButton(this, QStringLiteral("【隐藏选中】票据模版(&H)"), "btHide");
    btShow = commandButton(this, QStringLiteral("【启用】选中票据模版(&H)"), "btShow");
    btRename = commandButton(this, QStringLiteral("模板重命名"), "btRename");
    btClone = commandButton(this, QStringLiteral("克隆为新模板"), "btClone");
    btDelete = commandButton(this, QStringLiteral("【删除选中】票据模板(&K)"), "btDelete");
    btImport = commandButton(this, QStringLiteral("外部【导入】模板"), "btImport");
    // Says what the buttons act on, so that no click lands on a row the user did not mean.
    lbSelection = new QLabel(this);
    lbSelection->setObjectName(QStringLiteral("lbSelection"));
    lbSelection->setWordWrap(true);
    lbSelection->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines always: the buttons below must not move when the selection changes.
    lbSelection->setFixedHeight(lbSelection->fontMetrics().lineSpacing() * 2 + 2);
    // Capped near the width of the widest button, so a long template name wraps instead of
    // widening the command column.
    lbSelection->setMaximumWidth(btSetDefault->sizeHint().width() + 40);
    lbMore = new QLabel(QStringLiteral("<a href=\"#\">更多模板到Marrowind网站下载或定制>></a>"), this);
    lbMore->setObjectName(QStringLiteral("lbMore"));
    lbMore->hide();

    auto* search = new QHBoxLayout;
    search->addWidget(cbBillType);
    search->addWidget(new QLabel(QStringLiteral("查询关键字:"), this));
    search->addWidget(edtKey, 1);
    search->addWidget(btSearch);
    search->addWidget(btAll);
    search->addWidget(btRefresh);
    auto* commands = new QVBoxLayout;
    commands->addWidget(lbSelection);
    for (QPushButton* b : {btSetDefault, btSetCommon, btRemoveCommon, btHide, btShow, btRename, btClone, btDelete, btImport})
        commands->addWidget(b);
    commands->addStretch();
    auto* listArea = new QVBoxLayout;
    listArea->addWidget(tabFilter);
    listArea->addWidget(DBGrid1, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(listArea, 1);
    body->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(body, 1);
    layout->addWidget(lbMore, 0, Qt::AlignRight);

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("pmGrid"));
    const std::pair<const char*, QPushButton*> menuItems[] = {
        {"设为默认模板", btSetDefault}, {"设为常用模板", btSetCommon},   {"移出常用模板", btRemoveCommon},
        {"隐藏模板-停用", btHide},       {"启用模板-不隐藏", btShow},     {"删除选中模板", btDelete},
        {"导入模板", btImport},
    };
    for (const auto& [caption, target] : menuItems)
        menuButtons_.append({gridMenu_->addAction(QString::fromUtf8(caption), target, &QPushButton::click), target});
    gridMenu_->addSeparator();
    mnDesign_ = gridMenu_->addAction(QStringLiteral("模板设计"), this, &TfrmCheckTypeMng::designClick);
    mnDesign_->setObjectName(QStringLiteral("mnDesign"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table view the requested position is in viewport coordinates, so it is mapped from the
    // viewport to place the menu under the mouse.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // activated fires only on a choice by the user, so the index that reload sets for the opening
    // template does not clear openedWith_.
    connect(cbBillType, &QComboBox::activated, this, &TfrmCheckTypeMng::billTypeChosen);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmCheckTypeMng::refresh);
    connect(btSearch, &QPushButton::clicked, this, &TfrmCheckTypeMng::refresh);
    connect(btAll, &QPushButton::clicked, this, &TfrmCheckTypeMng::showAll);
    connect(btRefresh, &QPushButton::clicked, this, &TfrmCheckTypeMng::refresh);
    // A tab change re-reads the list with the current selection; showTab blocks this signal so
    // that it can reload with its own ids instead.
    connect(tabFilter, &QTabBar::currentChanged, this, &TfrmCheckTypeMng::refresh);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmCheckTypeMng::enableButtons);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmCheckTypeMng::showPicture);
    connect(btSetDefault, &QPushButton::clicked, this, &TfrmCheckTypeMng::setDefaultClick);
    connect(btSetCommon, &QPushButton::clicked, this, &TfrmCheckTypeMng::setCommonClick);
    connect(btRemoveCommon, &QPushButton::clicked, this, &TfrmCheckTypeMng::removeCommonClick);
    connect(btHide, &QPushButton::clicked, this, &TfrmCheckTypeMng::hideClick);
    connect(btShow, &QPushButton::clicked, this, &TfrmCheckTypeMng::showClick);
    connect(btRename, &QPushButton::clicked, this, &TfrmCheckTypeMng::renameClick);
    connect(btClone, &QPushButton::clicked, this, &TfrmCheckTypeMng::cloneClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmCheckTypeMng::deleteClick);
    connect(btImport, &QPushButton::clicked, this, &TfrmCheckTypeMng::importClick);
    connect(lbMore, &QLabel::linkActivated, this, [this] {
        if (onlineUpdate_)
            onlineUpdate_();
    });
}

void TfrmCheckTypeMng::refresh()
{
    reload(selectedIds());
}

void TfrmCheckTypeMng::reload(const QList<int>& keep)
{
    // Opened on a template: its bill type is chosen until the user chooses by hand.
    if (openedWith_ > 0) {
        // This runs on every reload while openedWith_ is set, so the chooser returns to the
        // opening template's bill type until billTypeChosen or showAll clears it; index 0 is
        // excluded because it is the all-types entry.
        const int index = cbBillType->findText(context_.catalogue().loadCheckTypeFirstNameByID(openedWith_));
        if (index > 0) {
            cbBillType->setCurrentIndex(index);
            setButtonCaptions();
        }
    }
    const QString billType = cbBillType->currentIndex() > 0 ? cbBillType->currentText() : QString();
    // max guards against -1, which the tab bar reports while it has no current tab.
    const TemplateTab tab = kTabs[std::max(0, tabFilter->currentIndex())];
    try {
        // On a database error the list is left empty and the message names the error.
        rows_ = loadManagedTemplates(context_.db(), tab, billType, edtKey->text());
    } catch (const DatabaseError& error) {
        rows_.clear();
        context_.messages().show(QStringLiteral("模板列表失败:Error=") + error.text());
    }
    // The model is rebuilt from nothing, which drops the old selection, so the selection is
    // rebuilt from keep below.
    model_->removeRows(0, model_->rowCount());
    for (const ManagedTemplate& row : rows_) {
        QList<QStandardItem*> cells;
        for (const QString& value : {QString::number(row.id), row.typeName, row.isDefault, row.isCommon, row.visible,
                                     row.billType, row.imgFile})
            cells << new QStandardItem(value);
        cells[1]->setToolTip(row.typeName);
        model_->appendRow(cells);
    }
    setWindowTitle(cbBillType->currentText() + QStringLiteral("模板管理(查询%1个)").arg(rows_.size()));
    // At least the usual widths.
    const int widths[] = {35, 200, 30, 30, 50};
    for (int column = 0; column < 5; ++column)
        DBGrid1->setColumnWidth(column, std::max(widths[column], GridColumnFit(DBGrid1, column)));

    // The templates acted on stay selected by their ids; rows that merely took their
    // places are never selected in their stead.
    QItemSelectionModel* selection = DBGrid1->selectionModel();
    QItemSelection kept;
    QModelIndex cursor;
    for (int row = 0; row < rows_.size(); ++row) {
        if (!keep.contains(rows_.at(row).id))
            continue;
        // The whole row is selected, and the cursor goes to the name column of the first kept row
        // in list order.
        kept.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
        if (!cursor.isValid())
            cursor = model_->index(row, 1);
    }
    // Clearing the cursor first keeps it from staying on a row position that now holds another
    // template; setCurrentIndex with NoUpdate then moves the cursor without touching the
    // selection.
    selection->clearCurrentIndex();
    selection->select(kept, QItemSelectionModel::ClearAndSelect);
    if (cursor.isValid()) {
        selection->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
        DBGrid1->scrollTo(cursor);
    }
    enableButtons();
    // The key is used for one reading only: the next refresh lists the templates without it unless
    // the user types it again.
    edtKey->clear();
}

void TfrmCheckTypeMng::showTab(TemplateTab tab, const QList<int>& keep)
{
    {
        // Blocked so that currentChanged does not start a refresh with the old selection before
        // the reload with keep below.
        const QSignalBlocker blocker(tabFilter);
        tabFilter->setCurrentIndex(int(std::find(std::begin(kTabs), std::end(kTabs), tab) - std::begin(kTabs)));
    }
    reload(keep);
}

const ManagedTemplate* TfrmCheckTypeMng::currentRow() const
{
    const int row = DBGrid1->currentIndex().row();
    // With extended selection, a ctrl-click can leave the cursor on a row that is not selected; in
    // that case the lowest selected row is used instead.
    if (row >= 0 && row < rows_.size() && DBGrid1->selectionModel()->isRowSelected(row, {}))
        return &rows_.at(row);
    const QModelIndexList selected = DBGrid1->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first >= 0 && first < rows_.size() ? &rows_.at(first) : nullptr;
}

QList<int> TfrmCheckTypeMng::selectedIds() const
{
    QList<int> ids;
    for (const ManagedTemplate& row : selectedRows())
        ids << row.id;
    return ids;
}

QList<ManagedTemplate> TfrmCheckTypeMng::selectedRows() const
{
    QList<int> indexes;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        indexes << index.row();
    // Sorted so that the rows come in list order whatever order they were clicked in; rows beyond
    // rows_ are skipped.
    std::sort(indexes.begin(), indexes.end());
    QList<ManagedTemplate> rows;
    for (int row : indexes)
        if (row < rows_.size())
            rows << rows_.at(row);
    return rows;
}

void TfrmCheckTypeMng::billTypeChosen()
{
    // A choice by the user ends the hold of the opening template's bill type.
    openedWith_ = 0;
    setButtonCaptions();
    refresh();
}

void TfrmCheckTypeMng::showAll()
{
    openedWith_ = 0;
    cbBillType->setCurrentIndex(0);
    setButtonCaptions();
    // Switches to the usable tab with every bill type, keeping the current selection where those
    // templates are listed.
    showTab(TemplateTab::Usable, selectedIds());
}

void TfrmCheckTypeMng::setButtonCaptions()
{
    const bool all = cbBillType->currentIndex() <= 0;
    const QString target = all ? QStringLiteral("模板") : cbBillType->currentText();
    btSetDefault->setText(QStringLiteral("设置为【默认】") + target);
    btSetCommon->setText(QStringLiteral("设置为【常用】") + target);
}

void TfrmCheckTypeMng::enableButtons()
{
    const TabButtons allowed = tabButtons(kTabs[std::max(0, tabFilter->currentIndex())]);
    const QList<ManagedTemplate> selected = selectedRows();
    const bool chosen = !selected.isEmpty();
    btSetDefault->setEnabled(allowed.setDefault && chosen);
    btSetCommon->setEnabled(allowed.makeCommon && chosen);
    btHide->setEnabled(allowed.hide && chosen);
    btShow->setEnabled(allowed.show && chosen);
    btRemoveCommon->setEnabled(allowed.removeCommon && chosen);
    btDelete->setEnabled(allowed.remove && chosen);
    btClone->setEnabled(chosen);
    btRename->setEnabled(chosen);
    for (const auto& [item, target] : menuButtons_)
        item->setEnabled(target->isEnabled());
    // Worked through the tabs: usable and common allow hide, so design is offered; default allows
    // neither hide nor set-default, so it is offered; hidden allows set-default but not hide, so
    // design is the only command not offered there.
    mnDesign_->setEnabled(chosen && (allowed.hide || !allowed.setDefault));
    if (!chosen)
        lbSelection->setText(QStringLiteral("请先选择模板"));
    else if (selected.size() == 1)
        lbSelection->setText(QStringLiteral("已选中：") + selected.first().typeName);
    else
        lbSelection->setText(QStringLiteral("已选中%1个模板").arg(selected.size()));
    lbSelection->setToolTip(lbSelection->text());
}

void TfrmCheckTypeMng::setDefaultClick()
{
    // Only one template can be the default, so this acts on the cursor row, not on every selected
    // row; a null row is reported by logic_.
    const ManagedTemplate* row = currentRow();
    const QList<int> chosen = row ? QList<int>{row->id} : QList<int>();
    if (logic_.setDefault(row))
        showTab(TemplateTab::Default, chosen);
}

void TfrmCheckTypeMng::setCommonClick()
{
    const QList<int> chosen = selectedIds();
    // The ids are taken before the change; a count of 0 still switches to the common tab, and only
    // -1 (failure) keeps the current view.
    if (logic_.makeCommon(selectedRows()) >= 0)
        showTab(TemplateTab::Common, chosen);
}

void TfrmCheckTypeMng::removeCommonClick()
{
    const QList<int> chosen = selectedIds();
    if (logic_.removeFromCommon(selectedRows()) >= 0)
        showTab(TemplateTab::Common, chosen);
}

void TfrmCheckTypeMng::hideClick()
{
    // The view stays on the current tab, so templates that were just hidden drop out of the usable
    // list and are not reselected.
    if (logic_.setHidden(selectedRows(), true))
        refresh();
}

void TfrmCheckTypeMng::showClick()
{
    if (logic_.setHidden(selectedRows(), false))
        refresh();
}

void TfrmCheckTypeMng::renameClick()
{
    const ManagedTemplate* row = currentRow();
    if (!row)
        return;
    // A copy, because the pointer points into rows_ and any reload replaces that list.
    const ManagedTemplate chosen = *row;
    // The prompt offers the name without its bill type and brackets; logic_.rename ignores an
    // answer equal to that default.
    const QString answer = giveMeAnValue(this, kNamePrompt + QLatin1Char(':'), renameDefault(chosen), TfrmInputValue::kString);
    if (logic_.rename(chosen, answer))
        reload({chosen.id});
}

void TfrmCheckTypeMng::cloneClick()
{
    const ManagedTemplate* row = currentRow();
    if (!row)
        return;
    const ManagedTemplate chosen = *row;
    const QString answer = giveMeAnValue(this, kNamePrompt + QStringLiteral("："),
                                         context_.catalogue().loadCheckTypeLastNameByID(chosen.id), TfrmInputValue::kString);
    // Only a new id above 0 counts as success; it is then selected if it passes the current tab
    // and bill-type filter.
    if (const int id = logic_.clone(chosen, answer); id > 0)
        reload({id});
}

void TfrmCheckTypeMng::deleteClick()
{
    // logic_ asks for confirmation itself; the list is read again whether or not anything was
    // deleted.
    logic_.deleteTemplates(selectedRows());
    refresh();
}

void TfrmCheckTypeMng::importClick()
{
    TfrmBillImportExport::execute(context_, false, this);
    refresh();
}

void TfrmCheckTypeMng::designClick()
{
    if (const ManagedTemplate* row = currentRow())
        TfrmPrintOffset::execute(context_, row->id, this);
}

void TfrmCheckTypeMng::showPicture()
{
    const ManagedTemplate* row = currentRow();
    if (!row)
        return;
    // The picture is looked up by the template's full name.
    TfrmImageShow picture(context_, this);
    picture.loadPictureByFullName(row->typeName);
    picture.exec();
}

bool TfrmCheckTypeMng::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel walks the cursor through the list.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Wheel && !rows_.isEmpty()) {
        // A positive vertical delta (wheel away from the user) moves up one row. With no cursor
        // the row is -1, so the first step lands on row 0 either way after the clamp. selectRow
        // replaces any multi-selection with that single row, and returning true stops the view
        // from scrolling.
        const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? -1 : 1;
        const int row = std::clamp(DBGrid1->currentIndex().row() + step, 0, int(rows_.size()) - 1);
        DBGrid1->selectRow(row);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCheckTypeMng::done(int result)
{
    // accept, reject and closing all end here, so the window face is saved on every way out.
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

} // namespace slipcraft
