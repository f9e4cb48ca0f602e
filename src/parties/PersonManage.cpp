/*
 * Runs the address-book manager: a group tree and a search bar select which units a QSqlQueryModel
 * grid lists, and buttons and a context menu add, edit, delete, import, export or mark the default
 * drawer. Every search goes through query(), which copies the boxes into filter_, asks
 * personlist::build for a query, and hands it to runList(). runList() sets listedRows_ and
 * idColumn_, which currentRow() and currentId() read. lastSource_ lets refreshes, re-sorting and
 * post-save requeries repeat the last kind of search. In picking mode, a double click loads the
 * chosen unit for fetchOnePerson(); the free functions at the end wrap picking and saving for
 * other windows.
 */
#include "parties/PersonManage.h"

#include "parties/PersonInfo.h"
#include "widgets/GridTools.h"
#include "imports/ImportMatch.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "widgets/WindowParts.h"
#include "context/WindowSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// The table whose rows are counted in the status bar and removed by the delete commands.
const QString kTable = QStringLiteral("CKPersonalInfoTable");
// The column that carries each unit's key; runList() looks up its position, and the delete helpers
// are given its name.
const QString kIdColumn = QStringLiteral("ID");
const QString kMessageCaption = QStringLiteral("提示");
const QString kKeywordHint = QStringLiteral("默认查找单位、联系人、电话、手机、地址、助记码几项。");

} // namespace

// The advanced-search widgets are parented to panelAdv, so hiding that frame hides all of them
// together.
Tfm_PersonManage::Tfm_PersonManage(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , lbTitle(new QLabel(kCaption, this))
    , lbTab(new QLabel(this))
    , TreeView1(new QTreeWidget(this))
    , lbKeyHelp(linkLabel(this, QStringLiteral("?查找关键字："), "lbKeyHelp"))
    , KeyEdit(new QLineEdit(this))
    , edtZHType(new QComboBox(this))
    , btQuery(commandButton(this, QStringLiteral("查询(&C)"), "btQuery"))
    , btAll(commandButton(this, QStringLiteral("全部(&A)"), "btAll"))
    , btAdv(commandButton(this, QStringLiteral("高级"), "btAdv"))
    , panelAdv(new QFrame(this))
    , Column1(new QComboBox(panelAdv))
    , EqualOrContain1(new QComboBox(panelAdv))
    , key1(new QLineEdit(panelAdv))
    , btAdvQuery(commandButton(panelAdv, QStringLiteral("精确查询"), "btAdvQuery"))
    , DBGrid1(new QTableView(this))
    , model_(new QSqlQueryModel(this))
    , btFirst(commandButton(this, QStringLiteral("|<"), "btFirst"))
    , btLast(commandButton(this, QStringLiteral(">|"), "btLast"))
    , btRefresh(commandButton(this, QStringLiteral("刷新(&R)"), "btRefresh"))
    , btAdd(commandButton(this, QStringLiteral("添 加"), "btAdd"))
    , btEdit(commandButton(this, QStringLiteral("修 改"), "btEdit"))
    , btDeleteSelected(commandButton(this, QStringLiteral("删除选中"), "btDeleteSelected"))
    , btDeleteListed(commandButton(this, QStringLiteral("删除列出"), "btDeleteListed"))
    , btShowDeleteAll(commandButton(this, QStringLiteral("删除所有点击我->>"), "btShowDeleteAll"))
    , btDeleteAll(commandButton(this, QStringLiteral("删除所有"), "btDeleteAll"))
    , btDefaultDrawer(commandButton(this, QStringLiteral("设为默认出票人"), "btDefaultDrawer"))
    , btExport(commandButton(this, QStringLiteral("Excel导出"), "btExport"))
    , btImport(commandButton(this, QStringLiteral("Excel导入"), "btImport"))
    , StatusPanel0(new QLabel(this))
    , StatusPanel1(new QLabel(this))
    , PopupMenu1(new QMenu(this))
{
    setObjectName(QStringLiteral("fm_PersonManage"));
    setWindowTitle(kCaption);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTab->setObjectName(QStringLiteral("lbTab"));
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    edtZHType->setObjectName(QStringLiteral("edtZHType"));
    panelAdv->setObjectName(QStringLiteral("panelAdv"));
    Column1->setObjectName(QStringLiteral("Column1"));
    EqualOrContain1->setObjectName(QStringLiteral("EqualOrContain1"));
    key1->setObjectName(QStringLiteral("key1"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    QFont titleFont = lbTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lbTitle->setFont(titleFont);

    KeyEdit->setPlaceholderText(kKeywordHint);
    KeyEdit->setToolTip(kKeywordHint);
    // The hidden box holds the unit type filter used by query(). The leading empty item means no
    // type filter, and showAllClick() returns to it by index 0.
    edtZHType->addItems({QString(), TPerson::kOwnUnit, TPerson::kCounterpartUnit});
    edtZHType->hide();
    Column1->addItems(personlist::searchableColumns());
    // Index -1 leaves no column chosen, so an advanced search without one may be refused by
    // personlist::build, which sends focus back to this box.
    Column1->setCurrentIndex(-1);
    EqualOrContain1->addItems({personlist::kContains, personlist::kEquals});
    panelAdv->setFrameShape(QFrame::StyledPanel);
    panelAdv->hide();
    // Stays disabled until afterDataChange() runs for the first time.
    btRefresh->setEnabled(false);
    // Hidden until toggleDeleteAll() reveals it, so deleting everything takes two clicks.
    btDeleteAll->hide();

    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(5);
    TreeView1->setMaximumWidth(400);

    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same fixed height, the font height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    QPalette colours = DBGrid1->palette();
    // The same colours in both groups keep the selection looking the same after the grid loses
    // focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(12, 147, 220));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
        colours.setColor(group, QPalette::Base, Qt::white);
        colours.setColor(group, QPalette::Text, Qt::black);
    }
    DBGrid1->setPalette(colours);

    mnRefresh = menuEntry(PopupMenu1, QStringLiteral("【刷新】"), "mnRefresh");
    mnAdd = menuEntry(PopupMenu1, QStringLiteral("添加新单位"), "mnAdd");
    mnEdit = menuEntry(PopupMenu1, QStringLiteral("修改单位信息"), "mnEdit");
    mnDelete = menuEntry(PopupMenu1, QStringLiteral("删除该单位"), "mnDelete");
    mnDefaultDrawer = menuEntry(PopupMenu1, QStringLiteral("设为默认出票人"), "mnDefaultDrawer");
    PopupMenu1->addSeparator();
    mnSaveWidths = menuEntry(PopupMenu1, QStringLiteral("【记住列宽】当前数据"), "mnSaveWidths");
    mnColumns = menuEntry(PopupMenu1, QStringLiteral("【显示/隐藏】数据列"), "mnColumns");
    mnPick = menuEntry(PopupMenu1, QStringLiteral("选择该单位"), "mnPick");
    // The pick entry stays disabled and has no handler here; picking is done by double click
    // instead.
    mnPick->setEnabled(false);

    auto* search = new QHBoxLayout;
    search->addWidget(lbKeyHelp);
    search->addWidget(KeyEdit, 1);
    for (QPushButton* command : {btQuery, btAll, btAdv, btRefresh})
        search->addWidget(command);

    auto* advanced = new QHBoxLayout(panelAdv);
    advanced->setContentsMargins(4, 2, 4, 2);
    advanced->addWidget(Column1, 1);
    advanced->addWidget(EqualOrContain1);
    advanced->addWidget(key1, 2);
    advanced->addWidget(btAdvQuery);

    auto* treeSide = new QWidget(this);
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(TreeView1, 1);
    QLabel* groupHelp = linkLabel(treeSide, QStringLiteral("分组如何添加?"), "lbGroupHelp");
    treeLayout->addWidget(groupHelp);

    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* listHead = new QHBoxLayout;
    listHead->addWidget(lbTab, 1);
    listHead->addWidget(btFirst);
    listHead->addWidget(btLast);
    listLayout->addLayout(listHead);
    listLayout->addWidget(DBGrid1, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(treeSide);
    splitter->addWidget(listSide);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* commands = new QHBoxLayout;
    for (QPushButton* command : {btAdd, btEdit, btDeleteSelected, btDeleteListed, btDefaultDrawer,
                                 btExport, btImport})
        commands->addWidget(command);
    commands->addStretch();
    commands->addWidget(btShowDeleteAll);
    commands->addWidget(btDeleteAll);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(StatusPanel0, 1);
    status->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addLayout(search);
    layout->addWidget(panelAdv);
    layout->addWidget(splitter, 1);
    layout->addLayout(commands);
    layout->addWidget(status);

    resize(960, 600);
    FormFaceLoad(this, context_.userIniFile());

    // The tree must exist before any query, because query() and showAllClick() select tree items
    // by their text.
    buildTree();
    // Counts every row in the table, whatever the current filter.
    StatusPanel1->setText(QStringLiteral("系统共有[") + QString::number(context_.CountTableAllRows(kTable))
                          + QStringLiteral("]条."));

    connect(TreeView1, &QTreeWidget::itemClicked, this, &Tfm_PersonManage::treeClick);
    connect(KeyEdit, &QLineEdit::returnPressed, this, [this] { query(Source::Keyword); });
    connect(btQuery, &QPushButton::clicked, this, [this] { query(Source::Code); });
    connect(btAll, &QPushButton::clicked, this, &Tfm_PersonManage::showAllClick);
    // Toggles the advanced panel; a Code search hides it again.
    connect(btAdv, &QPushButton::clicked, this, [this] { panelAdv->setVisible(panelAdv->isHidden()); });
    connect(key1, &QLineEdit::returnPressed, this, [this] { query(Source::Advanced); });
    connect(btAdvQuery, &QPushButton::clicked, this, [this] { query(Source::Advanced); });
    connect(lbKeyHelp, &QLabel::linkActivated, this, [this] { say(KeyEdit->toolTip()); });
    connect(groupHelp, &QLabel::linkActivated, this, [this] {
        say(QStringLiteral("分组无需添加，当有一个单位的分组属性设置为\"分组A\"时，就会自动添加一个\"分组A\"的组。"));
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfm_PersonManage::headerClick);
    // Only mouse clicks update the title with the current unit's name; moving the current row with
    // the keyboard does not.
    connect(DBGrid1, &QTableView::clicked, this, &Tfm_PersonManage::currentRowChanged);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tfm_PersonManage::gridDoubleClick);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tfm_PersonManage::updateSelectionStatus);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, &Tfm_PersonManage::showGridMenu);
    connect(btFirst, &QPushButton::clicked, this, [this] { GridGoToRow(DBGrid1, false); });
    connect(btLast, &QPushButton::clicked, this, [this] { GridGoToRow(DBGrid1, true); });
    connect(btRefresh, &QPushButton::clicked, this, &Tfm_PersonManage::refreshClick);
    connect(btAdd, &QPushButton::clicked, this, &Tfm_PersonManage::addClick);
    connect(btEdit, &QPushButton::clicked, this, &Tfm_PersonManage::editClick);
    connect(btDeleteSelected, &QPushButton::clicked, this, &Tfm_PersonManage::deleteSelectedClick);
    connect(btDeleteListed, &QPushButton::clicked, this, &Tfm_PersonManage::deleteListedClick);
    connect(btShowDeleteAll, &QPushButton::clicked, this, &Tfm_PersonManage::toggleDeleteAll);
    connect(btDeleteAll, &QPushButton::clicked, this, &Tfm_PersonManage::deleteAllClick);
    connect(btDefaultDrawer, &QPushButton::clicked, this, &Tfm_PersonManage::defaultDrawerClick);
    connect(btExport, &QPushButton::clicked, this,
            [this] { ExportGrid2Excel(context_, DBGrid1, QStringLiteral("单位信息导出")); });
    connect(btImport, &QPushButton::clicked, this, &Tfm_PersonManage::importClick);
    connect(mnRefresh, &QAction::triggered, this, &Tfm_PersonManage::refreshClick);
    connect(mnAdd, &QAction::triggered, this, &Tfm_PersonManage::addClick);
    connect(mnEdit, &QAction::triggered, this, &Tfm_PersonManage::editClick);
    connect(mnDelete, &QAction::triggered, this, &Tfm_PersonManage::deleteSelectedClick);
    connect(mnDefaultDrawer, &QAction::triggered, this, &Tfm_PersonManage::defaultDrawerClick);
    connect(mnSaveWidths, &QAction::triggered, this, [this] { GridColsWidthSave(context_, DBGrid1, objectName()); });
    connect(mnColumns, &QAction::triggered, this, [this] { GridColsConfigration(context_, DBGrid1, objectName()); });
    // Entries that act on a row are enabled only while the grid lists at least one unit; this is
    // checked each time the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        for (QAction* onRow : {mnEdit, mnDelete, mnDefaultDrawer})
            onRow->setEnabled(listedRows_ > 0);
    });
}

Tfm_PersonManage::~Tfm_PersonManage() = default;

void Tfm_PersonManage::setPickingMode(bool picking)
{
    // Any unit picked before is discarded, so takePickedPerson() reflects only choices made after
    // this call.
    picking_ = picking;
    picked_.reset();
    DBGrid1->setToolTip(picking ? QStringLiteral("鼠标双击选择指定的单位！") : QString());
}

void Tfm_PersonManage::presetKind(const QString& kind)
{
    // Any kind other than the two unit types, including an empty one, lists every unit instead.
    if (kind != TPerson::kOwnUnit && kind != TPerson::kCounterpartUnit) {
        showAllClick();
        return;
    }
    lbTab->setText(QStringLiteral("【") + kind + QStringLiteral("】"));
    edtZHType->setCurrentText(kind);
    selectTreeByText(kind);
}

void Tfm_PersonManage::setTitleLine(const QString& text)
{
    lbTitle->setText(text);
}

void Tfm_PersonManage::done(int result)
{
    // Stores the grid's column widths and the window layout however the dialog ends.
    GridColsWidthSaveOnClose(context_, DBGrid1, objectName());
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

void Tfm_PersonManage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show started by the program reloads the list; restoring from minimized keeps the
    // current results.
    if (event->spontaneous())
        return;
    KeyEdit->clear();
    query(Source::Code);
    // Shows the number of listed rows, which the query just set.
    lbTitle->setText(kCaption + QLatin1Char('(') + QString::number(listedRows_) + QLatin1Char(')'));
}

void Tfm_PersonManage::buildTree()
{
    // The order of these six items is fixed: rebuildTree() finds the four fixed labels at indices
    // 0 to 3, the region branch at index 4 and the other-group branch at index 5.
    for (const QString& text : {personlist::kAllGroups, TPerson::kOwnUnit, TPerson::kCounterpartUnit,
                                TPerson::kDefaultDrawerGroup, personlist::kByRegion, personlist::kByOtherGroup})
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    rebuildTree();
}

void Tfm_PersonManage::rebuildTree()
{
    const QString fixed[] = {personlist::kAllGroups, TPerson::kOwnUnit, TPerson::kCounterpartUnit,
                             TPerson::kDefaultDrawerGroup};
    // Restores the texts of the first four items before the two branches are refilled.
    for (int i = 0; i < 4; ++i)
        TreeView1->topLevelItem(i)->setText(0, fixed[i]);
    // The region branch lists the provinces stored on units, and the other-group branch lists
    // their stored groups.
    const QStringList children[] = {loadPersonTableProvinceList(context_.db()),
                                    loadPersonTableGroupList(context_.db())};
    for (int branch = 0; branch < 2; ++branch) {
        QTreeWidgetItem* node = TreeView1->topLevelItem(4 + branch);
        // takeChildren() detaches the old items and qDeleteAll frees them, so each rebuild
        // replaces the children instead of adding more.
        qDeleteAll(node->takeChildren());
        for (const QString& text : children[branch])
            node->addChild(new QTreeWidgetItem(QStringList{text}));
    }
    TreeView1->expandAll();
}

void Tfm_PersonManage::selectTreeByText(const QString& text)
{
    // An empty text selects the all-groups item.
    const QString wanted = text.isEmpty() ? personlist::kAllGroups : text;
    // The loop goes through the whole tree, so when several items share the text, the last one
    // becomes current. When nothing matches, the current item stays as it was.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->text(0) == wanted)
            TreeView1->setCurrentItem(*it);
    }
}

// The clicked item's texts are gathered root first. For example, a province under the region
// branch gives {region label, province}. personlist::chooseNode updates filter_ from that path.
void Tfm_PersonManage::treeClick(QTreeWidgetItem* item)
{
    QStringList path;
    for (QTreeWidgetItem* node = item; node; node = node->parent())
        path.prepend(node->text(0));
    const personlist::NodeChoice choice = personlist::chooseNode(filter_, path);
    // The keyword and type boxes follow filter_ even when the node starts no query, so the next
    // search uses what chooseNode set.
    KeyEdit->setText(filter_.keyword);
    key1->clear();
    edtZHType->setCurrentText(filter_.unitType);
    if (!choice.query)
        return;
    lbTab->setText(choice.tabLine);
    query(Source::Code);
}

void Tfm_PersonManage::query(Source source)
{
    // Remembered so that refreshes, header sorting and requeries after a save repeat the same kind
    // of search.
    lastSource_ = source;
    // A plain search drops any advanced key, and query() closes the panel.
    if (source == Source::Code) {
        panelAdv->hide();
        key1->clear();
    }
    filter_.keyword = KeyEdit->text();
    filter_.unitType = edtZHType->currentText();
    filter_.advanced = source == Source::Advanced;
    filter_.advancedColumn = Column1->currentText();
    filter_.advancedKey = key1->text();
    filter_.advancedMode = EqualOrContain1->currentText();
    const personlist::Query list = personlist::build(filter_);
    // personlist::build may change the unit type, and the hidden box is updated to match.
    edtZHType->setCurrentText(filter_.unitType);
    if (list.outcome == personlist::Query::Refused) {
        say(list.refusal);
        (list.focus == personlist::Query::ColumnBox ? static_cast<QWidget*>(Column1) : key1)->setFocus();
        return;
    }
    if (list.showAll) {
        showAllClick();
        return;
    }
    // When a unit type is set, the tree selection follows it; otherwise the tree keeps its current
    // item.
    runList(list);
    if (!filter_.unitType.isEmpty())
        selectTreeByText(filter_.unitType);
}

// Clears every narrowing input and lists all units, then resets the tree, title and total count to
// match.
void Tfm_PersonManage::showAllClick()
{
    key1->clear();
    edtZHType->setCurrentIndex(0);
    panelAdv->hide();
    // The tree shows "全部分组" afterwards, so no hidden group may narrow the next search.
    filter_.group = personlist::kAllGroups;
    runList(personlist::showAll(filter_));
    selectTreeByText(personlist::kAllGroups);
    lbTitle->setText(kCaption + QLatin1Char('(') + QString::number(listedRows_) + QLatin1Char(')'));
    StatusPanel1->setText(QStringLiteral("系统共有[") + QString::number(context_.CountTableAllRows(kTable))
                          + QStringLiteral("]条."));
    KeyEdit->clear();
}

void Tfm_PersonManage::runList(const personlist::Query& list)
{
    try {
        // When the database throws, the grid is emptied and zero units are counted, so the row
        // commands see an empty list.
        listedRows_ = personlist::load(context_.db(), *model_, list);
    } catch (const DatabaseError&) {
        model_->clear();
        listedRows_ = 0;
    }
    // Column widths are applied again after every load.
    GridColsWidthLoad(context_, DBGrid1, objectName());
    // When the result has no ID column, idColumn_ is -1 and currentId() returns 0.
    idColumn_ = model_->record().indexOf(kIdColumn);
    if (listedRows_ > 0)
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    updateSelectionStatus();
}

void Tfm_PersonManage::afterDataChange()
{
    // Refresh becomes available once anything in the table has been added, changed or deleted.
    btRefresh->setEnabled(true);
}

void Tfm_PersonManage::refreshClick()
{
    // Repeats the last search, then updates the total count and the tree, whose provinces and
    // groups may have changed.
    query(lastSource_);
    StatusPanel1->setText(QStringLiteral("系统共有[") + QString::number(context_.CountTableAllRows(kTable))
                          + QStringLiteral("]条."));
    rebuildTree();
    lbTitle->setText(QStringLiteral("单位、客户管理(") + QString::number(listedRows_) + QLatin1Char(')'));
}

void Tfm_PersonManage::headerClick(int section)
{
    // The sort uses the model's field name for the clicked section. nextSortDirection steps the
    // direction on each click, and the last search then runs again with it.
    filter_.sortColumn = model_->record().fieldName(section);
    filter_.sortDirection = personlist::nextSortDirection(filter_.sortDirection);
    query(lastSource_);
}

void Tfm_PersonManage::currentRowChanged()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString name = model_->record(row).value(TPerson::columnName(TPerson::FullName)).toString();
    setWindowTitle((picking_ ? QStringLiteral("选择单位-当前选中:") : QStringLiteral("单位、客户管理-当前选中:")) + name);
}

void Tfm_PersonManage::updateSelectionStatus()
{
    StatusPanel0->setText(QStringLiteral("选中[") + QString::number(DBGrid1->selectionModel()->selectedRows().size())
                          + QLatin1Char('/') + QString::number(listedRows_) + QStringLiteral("]条"));
}

void Tfm_PersonManage::gridDoubleClick(const QModelIndex& index)
{
    if (!picking_) {
        editClick();
        return;
    }
    // The TPerson is created on the first pick and reused afterwards.
    if (!picked_)
        picked_ = std::make_unique<TPerson>();
    picked_->setID(model_->record(index.row()).value(idColumn_).toInt());
    // A unit deleted meanwhile is no choice.
    if (picked_->loadByID(context_.db()) != 1)
        picked_.reset();
    // The dialog is accepted even when the load failed, so a caller may receive no unit.
    accept();
}

void Tfm_PersonManage::addClick()
{
    // The editor instance is reused, so reset() clears whatever the previous add or edit left in
    // it.
    Tfrm_PersonInfo& unit = editor();
    unit.reset();
    // The unit type and group are preset from the current filter. The default-drawer and
    // all-groups nodes are not real groups, so they preset none.
    if (edtZHType->currentText() == TPerson::kOwnUnit)
        unit.setUnitType(TPerson::kOwnUnit);
    if (filter_.group != TPerson::kDefaultDrawerGroup && filter_.group != personlist::kAllGroups)
        unit.setGroup(filter_.group);
    unit.exec();
    // A saved unit may bring a new province or group, so the tree is rebuilt after the editor
    // closes.
    rebuildTree();
}

void Tfm_PersonManage::editClick()
{
    if (listedRows_ == 0) {
        say(QStringLiteral("没有单位可修改，请先选中一个要修改的单位！"));
        return;
    }
    Tfrm_PersonInfo& unit = editor();
    // Edits the current row's unit; when no current index exists, currentRow() falls back to the
    // first row.
    unit.setIdentifier(currentId());
    unit.loadByIdentifier();
    unit.exec();
    rebuildTree();
}

void Tfm_PersonManage::importClick()
{
    TfrmImport import(context_, this);
    import.presetScene(importing::Scene::AddressBook);
    // After an import, refresh becomes available and all units are listed, with a fresh tree.
    connect(&import, &TfrmImport::imported, this, [this] {
        afterDataChange();
        showAllClick();
        rebuildTree();
    });
    import.exec();
}

void Tfm_PersonManage::deleteSelectedClick()
{
    // The refresh runs either way, but refresh is enabled only when at least one row was actually
    // deleted.
    if (GridSelectedDelete(context_, DBGrid1, kTable, QStringLiteral("单位信息"), QStringLiteral("Numeric"), kIdColumn) > 0)
        afterDataChange();
    refreshClick();
}

void Tfm_PersonManage::deleteListedClick()
{
    if (GridDeleteCurrentList(context_, DBGrid1, kTable, kIdColumn) > 0)
        afterDataChange();
    refreshClick();
}

void Tfm_PersonManage::deleteAllClick()
{
    // The current unit type filter is both shown in the question and passed on, so the deletion
    // matches the filter in place.
    const QString unitType = edtZHType->currentText();
    if (!context_.messages().ask(deleteAllQuestion(unitType), kMessageCaption, UserMessages::Icon::Warning))
        return;
    try {
        deleteAllPersons(context_.db(), unitType);
    } catch (const DatabaseError&) {
        say(QStringLiteral("清空失败！"));
        return;
    }
    afterDataChange();
    refreshClick();
}

void Tfm_PersonManage::toggleDeleteAll()
{
    // Each click flips the button's visibility. When the window is not maximized, it is made 120
    // pixels wider or narrower to make room.
    const bool reveal = btDeleteAll->isHidden();
    btDeleteAll->setVisible(reveal);
    if (!isMaximized())
        resize(width() + (reveal ? 120 : -120), height());
}

void Tfm_PersonManage::defaultDrawerClick()
{
    if (listedRows_ == 0) {
        say(QStringLiteral("没有单位资料可设置，请先选中一个要设置的单位资料！"));
        return;
    }
    try {
        setDefaultDrawer(context_.db(), currentId());
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text(), kMessageCaption, UserMessages::Icon::Error);
        return;
    }
    say(QStringLiteral("默认出票人设置成功！"));
    afterDataChange();
    query(lastSource_);
    // Other windows that use the default drawer are notified through the party events of this
    // context.
    emit partyEvents(context_).defaultDrawerChanged();
}

void Tfm_PersonManage::showGridMenu(const QPoint& at)
{
    // The entries act on the row under the mouse.
    const QModelIndex index = DBGrid1->indexAt(at);
    // Right-clicking a row outside the selection makes that row current, so the entries act on it.
    // Right-clicking inside a selection keeps it, so several rows can be deleted at once.
    if (index.isValid() && !DBGrid1->selectionModel()->isRowSelected(index.row(), QModelIndex()))
        DBGrid1->setCurrentIndex(index);
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
}

Tfrm_PersonInfo& Tfm_PersonManage::editor()
{
    // Created once, parented to the manager, and reused for every add and edit. Each save
    // requeries the list while the editor stays open.
    if (!editor_) {
        editor_ = new Tfrm_PersonInfo(context_, this);
        connect(editor_, &Tfrm_PersonInfo::saved, this, [this] {
            afterDataChange();
            query(lastSource_);
        });
    }
    return *editor_;
}

int Tfm_PersonManage::currentRow() const
{
    // -1 means nothing is listed. When rows exist but none is current, the first row is used.
    if (listedRows_ == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

int Tfm_PersonManage::currentId() const
{
    const int row = currentRow();
    // Returns 0 when there is no row or no ID column; setIdentifier() shows 0 as "not stored".
    return row < 0 || idColumn_ < 0 ? 0 : model_->record(row).value(idColumn_).toInt();
}

void Tfm_PersonManage::say(const QString& text)
{
    context_.messages().show(text, kMessageCaption);
}

std::unique_ptr<TPerson> fetchOnePerson(AppContext& context, QWidget* parent, const QString& kind,
                                        const QString& caption)
{
    // A modal picker limited to the given kind. A caption, when given, replaces both the window
    // title and the title line. The result is null when the window closes without a unit being
    // picked.
    Tfm_PersonManage manager(context, parent);
    if (!caption.isEmpty()) {
        manager.setWindowTitle(caption);
        manager.setTitleLine(caption);
    }
    manager.setPickingMode(true);
    manager.presetKind(kind);
    manager.exec();
    return manager.takePickedPerson();
}

void savePersonToAddressBook(AppContext& context, QWidget* parent, const TPerson* person)
{
    // A null unit is ignored. A unit that is already stored is updated without a window, and any
    // other unit opens the editor prefilled with addressBookEntry's result.
    if (!person)
        return;
    if (person->getID() > 0) {
        TPerson stored = *person;
        const EditorReply reply = savePersonRecord(context.db(), stored, true);
        // Saved without a window: only a failure has something to say.
        if (reply.outcome != EditorReply::Done)
            context.messages().show(reply.text, reply.caption, UserMessages::Icon::Warning);
        return;
    }
    Tfrm_PersonInfo editor(context, parent);
    editor.showPerson(addressBookEntry(context.db(), *person));
    editor.exec();
}

} // namespace slipcraft
