/*
 * A history window for one kind of bill. SearchKind decides which filters, commands, menu entries
 * and row colours exist, and the optional widgets are left null when a kind lacks them. The filter
 * widgets feed currentFilter and buildSearchStatement; query runs the result only when its text
 * and bound values differ from those kept in the hidden edtSQLQur, and forgetLastStatement clears
 * that text so the next query always runs. runList loads the grid through SearchModel and either
 * counts the total at once or hands it to a SearchTotalJob, whose finished signal leads to
 * showCountedTotal. The row commands read serials from the current or selected rows, change the
 * database, and reload through refreshClick.
 */
#include "history/Search.h"

#include "entry/BillKind.h"
#include "entry/InputValue.h"
#include "parties/DAOPerson.h"
#include "parties/PersonManage.h"
#include "widgets/GridTools.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "widgets/WindowParts.h"
#include "context/WindowSettings.h"
#include "templates/Catalogue.h"
#include "wording/Functions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// Column names of the history tables; the list's record is searched by these names, so the code
// does not depend on column positions.
const QString kSerialColumn = QStringLiteral("流水号");
const QString kStatusColumn = QStringLiteral("票据状态");
const QString kTemplateColumn = QStringLiteral("模板种类");
const QString kDueColumn = QStringLiteral("到期日期");
// Values of the status column that SearchModel colours.
const QString kUsed = QStringLiteral("已用");
const QString kVoid = QStringLiteral("作废");
const QString kExact = QStringLiteral("精确查询");
const QString kFuzzy = QStringLiteral("模糊查询");
const QString kDueSoonNode = QStringLiteral("快到期的");
const QString kOverdueNode = QStringLiteral("已经到期的");
const QString kIllegalNumber = QStringLiteral("非法数字");

// A history of up to so many bills is counted before its list shows (some 25 ms); a
// longer one is counted beside it, and its list shows at once.
constexpr qint64 kCountAtOnceRows = 20000;
// A cell the due marking paints yellow, whether or not its row is selected.
constexpr int kDueRole = Qt::UserRole + 1;

// A filter that took part paints its box yellow, and an amount that could not be read paints it
// red.
const QColor kFilterUsed = Qt::yellow;
const QColor kFilterRefused = Qt::red;

// A filter box shows whether it took part: yellow when used, red when refused, white
// when empty; an invalid colour gives the box back its usual look.
void paintBox(QWidget* box, const QColor& colour)
{
    // A null box is allowed because optional filters such as the drawer box or the amount boxes
    // may not exist for this kind.
    if (!box)
        return;
    QPalette palette = box->palette();
    // An invalid colour takes the widget's base colour from the application palette, which undoes
    // any earlier painting.
    palette.setColor(QPalette::Base, colour.isValid() ? colour : QApplication::palette(box).color(QPalette::Base));
    box->setPalette(palette);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The start of a dated node of the tree; nullopt for a node without one.
std::optional<QDate> nodeStart(const QString& node, const QDate& today)
{
    // Counts go back from today as day 0: three days start 2 days back, a week 6, a month 30,
    // three months 90 and a year 365.
    const std::pair<const char*, int> recent[] = {{"今天", 0},       {"最近三天", 2},   {"最近一周", 6},
                                                  {"最近一个月", 30}, {"最近三个月", 90}, {"最近一年", 365}};
    for (const auto& [caption, days] : recent)
        if (node == QString::fromUtf8(caption))
            return today.addDays(-days);
    if (node == QStringLiteral("本月内"))
        return QDate(today.year(), today.month(), 1);
    if (node == QStringLiteral("本年度内"))
        return QDate(today.year(), 1, 1);
    // Any other node, including the one for other dates and the root, has no start.
    return std::nullopt;
}

} // namespace

// The list of a history window with its row colours.
class SearchModel : public QSqlQueryModel {
public:
    SearchModel(SearchKind::Colours colours, QObject* parent)
        : QSqlQueryModel(parent)
        , colours_(colours)
    {
    }

    // fallsDue reads this window; until it is called today_ is a null date and no cell falls due.
    void setDueWindow(const QDate& today, int days)
    {
        today_ = today;
        dueDays_ = days;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the two colour roles and kDueRole are worked out here. Everything else, and every
        // role for kinds without colours, comes from the query as it is.
        if (colours_ == SearchKind::Colours::None
            || (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != kDueRole))
            return QSqlQueryModel::data(index, role);
        // The status column is looked up by name on each call. A list without it gives an empty
        // status and no colour.
        const int statusColumn = record().indexOf(kStatusColumn);
        const QString status = statusColumn < 0 ? QString() : QSqlQueryModel::data(this->index(index.row(), statusColumn)).toString();
        // Only draft colouring marks due cells, and only in the due-date column.
        const bool dueCell = colours_ == SearchKind::Colours::Draft && index.column() == record().indexOf(kDueColumn)
                             && fallsDue(QSqlQueryModel::data(index).toString());
        if (role == kDueRole)
            return dueCell;
        if (role == Qt::ForegroundRole) {
            // With standard colours a voided row is white text on red; with draft colours it is
            // black on a pale red.
            if (colours_ == SearchKind::Colours::Standard && status == kVoid)
                return QColor(Qt::white);
            // Coloured rows get black text; other rows keep the default text colour.
            return status == kVoid || status == kUsed ? QVariant(QColor(Qt::black)) : QVariant();
        }
        // The yellow background is painted only on a due cell of a used row. kDueRole still marks
        // every due cell for the delegate.
        if (dueCell && status == kUsed)
            return QColor(Qt::yellow);
        if (status == kVoid)
            return colours_ == SearchKind::Colours::Standard ? QColor(Qt::red) : QColor(252, 199, 205);
        if (status == kUsed)
            return colours_ == SearchKind::Colours::Standard ? QColor(Qt::yellow) : QColor(251, 247, 174);
        // An empty variant leaves the background to the view.
        return {};
    }

private:
    bool fallsDue(const QString& stored) const
    {
        // Only the first ten characters, the yyyy-MM-dd part, are read, so a stored date with a
        // time after it still parses.
        const QDate due = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
        // The window is inclusive at both ends. With dueDays_ 7 a bill due today or in the next
        // seven days falls due, and one already past does not.
        return due.isValid() && today_ <= due && due <= today_.addDays(dueDays_);
    }

    SearchKind::Colours colours_;
    QDate today_;
    int dueDays_ = 0;
};

namespace {

// Keeps the due marking on a selected row, where the selection colour would hide it.
class DueCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only selected due cells are changed; for the others the model's colours stand.
        if ((option->state & QStyle::State_Selected) && index.data(kDueRole).toBool()) {
            // Clearing the selected state makes the style paint the yellow backgroundBrush instead
            // of the highlight colour.
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = QColor(Qt::yellow);
            option->palette.setColor(QPalette::Text, Qt::black);
        }
    }
};

} // namespace

// Widgets are built first; the dates, the due window and the templates are set before
// connectWindow, so these first values start no query and do not untick the any-date box.
TfmSearch::TfmSearch(AppContext& context, const SearchKind& kind, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , kind_(kind)
    , model_(new SearchModel(kind.colours, this))
{
    setObjectName(kind.formName);
    setWindowTitle(kind.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildWindow();

    const QDate today = context_.today.isValid() ? context_.today : QDate::currentDate();
    dtFrom->setDate(today);
    dtTo->setDate(today);
    // The due window is read only for draft views, and a missing catalogue value counts as 0 days.
    if (kind_.draftViews)
        model_->setDueWindow(today, context_.catalogue().getDMValueByName(QStringLiteral("承兑到期提醒天数"), 0).toInt());
    // The template box exists only for waybill kinds. Its first entry is empty and means no
    // template filter.
    if (cbTemplate) {
        cbTemplate->addItem(QString());
        try {
            // The table name comes from the kind and is joined into the SQL text.
            cbTemplate->addItems(context_.db().textColumn(QStringLiteral("select distinct 模板种类 from ") + kind_.table
                                                          + QStringLiteral(" where 模板种类<>'' order by 模板种类")));
        } catch (const DatabaseError&) {
            // The filter simply offers no templates.
        }
    }
    connectWindow();

    resize(1000, 620);
    // Saved window placement replaces the default size when it exists.
    FormFaceLoad(this, context_.userIniFile());
    // The first list is shown as the window is made.
    query();
}

TfmSearch::~TfmSearch() = default;

void TfmSearch::buildWindow()
{
    TreeView1 = named(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(120);
    TreeView1->setMaximumWidth(200);
    // The root node carries the date column's name; treeClick reads its children by their text.
    auto* root = new QTreeWidgetItem(QStringList{kind_.dateColumn});
    TreeView1->addTopLevelItem(root);
    QStringList nodes{QStringLiteral("今天"),     QStringLiteral("最近三天"),   QStringLiteral("最近一周"),
                      QStringLiteral("最近一个月"), QStringLiteral("最近三个月"), QStringLiteral("最近一年"),
                      QStringLiteral("本月内"),     QStringLiteral("本年度内"),   QStringLiteral("其他日期")};
    // The two due nodes are added only for draft views, and treeClick tests them only for those.
    if (kind_.draftViews)
        nodes << kDueSoonNode << kOverdueNode;
    for (const QString& node : nodes)
        root->addChild(new QTreeWidgetItem(QStringList{node}));
    TreeView1->expandAll();

    // The hidden box holds the text and values of the statement last run; query compares against
    // it to skip a repeat.
    edtSQLQur = named(new QLineEdit(this), "edtSQLQur");
    edtSQLQur->hide();

    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // Kinds with row colours get fixed colours for the highlight, base and text, so the model's
    // colours read the same under any system theme.
    if (kind_.colours != SearchKind::Colours::None) {
        const bool draft = kind_.colours == SearchKind::Colours::Draft;
        QPalette colours = DBGrid1->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Highlight, draft ? QColor(198, 216, 244) : QColor(Qt::blue));
            colours.setColor(group, QPalette::HighlightedText, draft ? Qt::black : Qt::white);
            colours.setColor(group, QPalette::Base, Qt::white);
            colours.setColor(group, QPalette::Text, Qt::black);
        }
        DBGrid1->setPalette(colours);
        // Only draft colouring needs the delegate that keeps due cells yellow when selected.
        if (draft)
            DBGrid1->setItemDelegate(new DueCellDelegate(DBGrid1));
    }

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    mnOpen = menuEntry(PopupMenu1, QStringLiteral("打开"), "mnOpen");
    // Entries a kind does not allow stay null; connectWindow and the menu's aboutToShow check for
    // them.
    if (kind_.canVoid)
        mnVoid = menuEntry(PopupMenu1, QStringLiteral("【作废】选中"), "mnVoid");
    if (kind_.canChangeNumber)
        mnChangeNumber = menuEntry(PopupMenu1, QStringLiteral("【修改编号】"), "mnChangeNumber");
    if (kind_.draftViews)
        mnDraftNumbers = menuEntry(PopupMenu1, QStringLiteral("登记票据编号"), "mnDraftNumbers");
    if (kind_.waybillExtras) {
        mnWaybillNumber = menuEntry(PopupMenu1, QStringLiteral("补录入单号"), "mnWaybillNumber");
        mnWaybillRemark = menuEntry(PopupMenu1, QStringLiteral("补录备注"), "mnWaybillRemark");
        mnTrack = menuEntry(PopupMenu1, QStringLiteral("网上查单"), "mnTrack");
    }
    PopupMenu1->addSeparator();
    mnSaveWidths = menuEntry(PopupMenu1, QStringLiteral("【记住】当前表格列宽"), "mnSaveWidths");
    mnColumns = menuEntry(PopupMenu1, QStringLiteral("【隐藏/显示】表格列"), "mnColumns");
    mnRefresh = menuEntry(PopupMenu1, QStringLiteral("【刷新】"), "mnRefresh");

    lbCount = named(new QLabel(this), "lbCount");
    lbTotal = named(new QLabel(this), "lbTotal");
    lbStatus = named(new QLabel(this), "lbStatus");
    ckDblOpen = named(new QCheckBox(QStringLiteral("双击打开"), this), "ckDblOpen");

    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(buildFilters());
    listLayout->addWidget(buildCommandRow());
    // The panel for recording number ranges exists only for kinds that record numbers.
    if (kind_.recordsNumbers)
        listLayout->addWidget(buildRecordPanel());
    listLayout->addWidget(DBGrid1, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lbCount);
    foot->addSpacing(24);
    foot->addWidget(lbTotal);
    foot->addSpacing(24);
    foot->addWidget(lbStatus, 1);
    foot->addWidget(ckDblOpen);
    listLayout->addLayout(foot);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(listSide);
    // The list side takes all extra width, and the tree keeps its narrow width.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
}

QWidget* TfmSearch::buildFilters()
{
    auto* filters = new QFrame(this);
    filters->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(filters);
    grid->setContentsMargins(6, 4, 6, 4);

    edtNumber = named(new QComboBox(filters), "edtNumber");
    edtNumber->setEditable(true);
    edtNumber->setInsertPolicy(QComboBox::NoInsert);
    edtNumber->setMinimumWidth(150);
    // The filter is installed on both the box and its line edit because focus can land on either;
    // the first focus fills the number list.
    edtNumber->installEventFilter(this);
    edtNumber->lineEdit()->installEventFilter(this);
    cbMatchMode = named(new QComboBox(filters), "cbMatchMode");
    // Fuzzy comes first, so it is the match mode a new window starts with.
    cbMatchMode->addItems({kFuzzy, kExact});
    int row = 0;
    grid->addWidget(new QLabel(kind_.numberLabel, filters), row, 0);
    grid->addWidget(edtNumber, row, 1);
    grid->addWidget(cbMatchMode, row, 2);

    // A party box with its picker and its "清空".
    const auto partyRow = [&](QLineEdit*& box, const char* name, const QString& label, const QString& unitKind,
                              const QString& caption, const char* pickName, const char* clearName) {
        // box is a reference to the member pointer, so creating the widget here also sets
        // edtDrawer or edtPayee.
        box = named(new QLineEdit(filters), name);
        box->setToolTip(QStringLiteral("输入助记码后回车"));
        auto* pick = commandButton(filters, QStringLiteral("…"), pickName);
        pick->setToolTip(caption);
        pick->setFixedWidth(28);
        auto* clear = commandButton(filters, QStringLiteral("清空"), clearName);
        ++row;
        grid->addWidget(new QLabel(label, filters), row, 0);
        grid->addWidget(box, row, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(pick);
        buttons->addWidget(clear);
        grid->addLayout(buttons, row, 2);
        // The lambdas capture the box pointer and texts by value, since the partyRow call is over
        // by the time they run.
        connect(pick, &QPushButton::clicked, this, [this, box, unitKind, caption] { pickParty(box, unitKind, caption); });
        connect(clear, &QPushButton::clicked, this, [box] {
            box->clear();
            // Clearing also paints the box white, though the filter itself changes only at the
            // next query.
            paintBox(box, Qt::white);
        });
        connect(box, &QLineEdit::returnPressed, this, [this, box] { partyEnter(box); });
    };
    // The drawer row exists only when the kind names a drawer, and edtDrawer stays null otherwise.
    if (!kind_.drawerLabel.isEmpty())
        partyRow(edtDrawer, "edtDrawer", kind_.drawerLabel, kind_.drawerPickKind, kind_.drawerPickCaption,
                 "btPickDrawer", "btClearDrawer");
    partyRow(edtPayee, "edtPayee", kind_.payeeLabel, kind_.payeePickKind, kind_.payeePickCaption, "btPickPayee",
             "btClearPayee");

    ckAnyDate = named(new QCheckBox(QStringLiteral("不限日期"), filters), "ckAnyDate");
    // A new window starts with no date limit and the pickers disabled.
    ckAnyDate->setChecked(true);
    dtFrom = named(new QDateEdit(filters), "dtFrom");
    dtTo = named(new QDateEdit(filters), "dtTo");
    for (QDateEdit* picker : {dtFrom, dtTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setEnabled(false);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), filters));
    dates->addWidget(dtTo);
    dates->addWidget(ckAnyDate);
    grid->addWidget(new QLabel(kind_.dateColumn + QStringLiteral("："), filters), 0, 3);
    grid->addLayout(dates, 0, 4);

    if (kind_.amountRange) {
        edtAmountFrom = named(new QLineEdit(filters), "edtAmountFrom");
        edtAmountTo = named(new QLineEdit(filters), "edtAmountTo");
        auto* clear = commandButton(filters, QStringLiteral("清空"), "btClearAmount");
        auto* amounts = new QHBoxLayout;
        amounts->addWidget(edtAmountFrom);
        amounts->addWidget(new QLabel(QStringLiteral("至"), filters));
        amounts->addWidget(edtAmountTo);
        amounts->addWidget(clear);
        grid->addWidget(new QLabel(QStringLiteral("金额范围："), filters), 1, 3);
        grid->addLayout(amounts, 1, 4);
        connect(clear, &QPushButton::clicked, this, [this] {
            for (QLineEdit* box : {edtAmountFrom, edtAmountTo}) {
                box->clear();
                paintBox(box, Qt::white);
            }
        });
    }
    if (kind_.waybillExtras) {
        cbTemplate = named(new QComboBox(filters), "cbTemplate");
        auto* clear = commandButton(filters, QStringLiteral("清空"), "btClearTemplate");
        auto* templates = new QHBoxLayout;
        templates->addWidget(cbTemplate, 1);
        templates->addWidget(clear);
        grid->addWidget(new QLabel(QStringLiteral("模板种类："), filters), 1, 3);
        grid->addLayout(templates, 1, 4);
        // Index 0 is the empty entry, meaning no template filter, and its index change starts a
        // query.
        connect(clear, &QPushButton::clicked, this, [this] { cbTemplate->setCurrentIndex(0); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    return filters;
}

QWidget* TfmSearch::buildCommandRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    btQuery = commandButton(row, QStringLiteral("查 询(&Q)"), "btQuery");
    btAll = commandButton(row, QStringLiteral("全 部(&A)"), "btAll");
    btOpen = commandButton(row, QStringLiteral("打开(&O)"), "btOpen");
    for (QPushButton* command : {btQuery, btAll, btOpen})
        layout->addWidget(command);
    if (kind_.canVoid) {
        btVoid = commandButton(row, QStringLiteral("作废选中(&F)"), "btVoid");
        layout->addWidget(btVoid);
    }
    btDeleteSelected = commandButton(row, QStringLiteral("删除选中(&D)"), "btDeleteSelected");
    btDeleteListed = commandButton(row, QStringLiteral("删除列出(&C)"), "btDeleteListed");
    btClearAll = commandButton(row, QStringLiteral("清空所有(&Y)"), "btClearAll");
    btExport = commandButton(row, QStringLiteral("导出Excel(&P)"), "btExport");
    for (QPushButton* command : {btDeleteSelected, btDeleteListed, btClearAll, btExport})
        layout->addWidget(command);
    if (kind_.recordsNumbers) {
        btRecord = commandButton(row, QStringLiteral("登记联号票据"), "btRecord");
        btRecord->setToolTip(QStringLiteral("预先登记一段连续编号的空白票据"));
        layout->addWidget(btRecord);
    }
    if (kind_.draftViews) {
        btAddSelected = commandButton(row, QStringLiteral("添加选中到批打"), "btAddSelected");
        btAddAll = commandButton(row, QStringLiteral("添加所有到批打"), "btAddAll");
        layout->addWidget(btAddSelected);
        layout->addWidget(btAddAll);
        // Both batch buttons stay hidden until showEvent finds the window in batch mode.
        btAddSelected->hide();
        btAddAll->hide();
    }
    layout->addStretch();
    return row;
}

QFrame* TfmSearch::buildRecordPanel()
{
    panelRecord = named(new QFrame(this), "panelRecord");
    panelRecord->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panelRecord);
    grid->setContentsMargins(6, 4, 6, 4);
    cbRecordTemplate = named(new QComboBox(panelRecord), "cbRecordTemplate");
    edtRecordDrawer = named(new QLineEdit(panelRecord), "edtRecordDrawer");
    edtRecordBank = named(new QLineEdit(panelRecord), "edtRecordBank");
    edtRecordAccount = named(new QLineEdit(panelRecord), "edtRecordAccount");
    for (QLineEdit* box : {edtRecordDrawer, edtRecordBank, edtRecordAccount})
        box->setReadOnly(true);
    edtRecordDrawer->setPlaceholderText(QStringLiteral("点击“选取..”选择出票单位"));
    auto* pick = commandButton(panelRecord, QStringLiteral("选取.."), "btRecordPick");
    edtFirst = named(new QLineEdit(panelRecord), "edtFirst");
    edtLast = named(new QLineEdit(panelRecord), "edtLast");
    spLength = named(new QSpinBox(panelRecord), "spLength");
    // Numbers may have 4 to 20 digits, 8 by default.
    spLength->setRange(4, 20);
    spLength->setValue(8);
    edtPrefix = named(new QLineEdit(panelRecord), "edtPrefix");
    edtPrefix->setMaxLength(3);
    edtPrefix->setMaximumWidth(60);
    auto* start = commandButton(panelRecord, QStringLiteral("开始登记"), "btRecordStart");
    auto* end = commandButton(panelRecord, QStringLiteral("结束登记"), "btRecordEnd");

    grid->addWidget(new QLabel(QStringLiteral("票据模板："), panelRecord), 0, 0);
    grid->addWidget(cbRecordTemplate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("出票单位："), panelRecord), 0, 2);
    grid->addWidget(edtRecordDrawer, 0, 3);
    grid->addWidget(pick, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("开户行："), panelRecord), 1, 0);
    grid->addWidget(edtRecordBank, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("账号："), panelRecord), 1, 2);
    grid->addWidget(edtRecordAccount, 1, 3);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("起始编号："), panelRecord));
    numbers->addWidget(edtFirst);
    numbers->addWidget(new QLabel(QStringLiteral("结束编号："), panelRecord));
    numbers->addWidget(edtLast);
    numbers->addWidget(new QLabel(QStringLiteral("编号位数："), panelRecord));
    numbers->addWidget(spLength);
    numbers->addWidget(new QLabel(QStringLiteral("前缀："), panelRecord));
    numbers->addWidget(edtPrefix);
    numbers->addStretch();
    numbers->addWidget(start);
    numbers->addWidget(end);
    grid->addLayout(numbers, 2, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The panel stays hidden until the record button opens it.
    panelRecord->hide();

    connect(pick, &QPushButton::clicked, this, &TfmSearch::recordPickClick);
    connect(start, &QPushButton::clicked, this, &TfmSearch::recordStartClick);
    // Ending only hides the panel; nothing typed in it is cleared.
    connect(end, &QPushButton::clicked, panelRecord, &QWidget::hide);
    connect(edtPrefix, &QLineEdit::editingFinished, this, [this] { edtPrefix->setText(trimText(edtPrefix->text())); });
    return panelRecord;
}

void TfmSearch::connectWindow()
{
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TfmSearch::treeClick);
    // A change of match mode runs the query at once.
    connect(cbMatchMode, &QComboBox::currentIndexChanged, this, &TfmSearch::query);
    for (QDateEdit* picker : {dtFrom, dtTo})
        connect(picker, &QDateEdit::dateChanged, this, [this] { ckAnyDate->setChecked(false); });
    // With any date the pickers are disabled and lose their colour; without it they are enabled
    // and the first one takes focus.
    connect(ckAnyDate, &QCheckBox::toggled, this, [this](bool any) {
        for (QDateEdit* picker : {dtFrom, dtTo}) {
            picker->setEnabled(!any);
            if (any)
                paintBox(picker, QColor());
        }
        if (!any)
            dtFrom->setFocus();
    });
    if (cbTemplate)
        connect(cbTemplate, &QComboBox::currentIndexChanged, this, &TfmSearch::query);
    connect(btQuery, &QPushButton::clicked, this, &TfmSearch::query);
    connect(btAll, &QPushButton::clicked, this, &TfmSearch::showAllClick);
    connect(btOpen, &QPushButton::clicked, this, &TfmSearch::openClick);
    if (btVoid)
        connect(btVoid, &QPushButton::clicked, this, &TfmSearch::voidClick);
    connect(btDeleteSelected, &QPushButton::clicked, this, &TfmSearch::deleteSelectedClick);
    connect(btDeleteListed, &QPushButton::clicked, this, &TfmSearch::deleteListedClick);
    connect(btClearAll, &QPushButton::clicked, this, &TfmSearch::clearAllClick);
    connect(btExport, &QPushButton::clicked, this, [this] { ExportGrid2Excel(context_, DBGrid1, kind_.exportTitle); });
    // The record templates are read only on the first opening of the panel, and only for kinds
    // tied to a bill type.
    if (btRecord)
        connect(btRecord, &QPushButton::clicked, this, [this] {
            if (!recordTemplatesFilled_ && kind_.bill) {
                recordTemplatesFilled_ = true;
                cbRecordTemplate->addItems(context_.catalogue().loadCheckTypeLastNameList(kind_.bill->billType));
            }
            panelRecord->show();
            edtFirst->setFocus();
        });
    if (btAddSelected) {
        connect(btAddSelected, &QPushButton::clicked, this, &TfmSearch::addSelectedToBatchClick);
        connect(btAddAll, &QPushButton::clicked, this, &TfmSearch::addAllToBatchClick);
    }
    // clicked fires only on user clicks, so the setChecked in showEvent does not rewrite the
    // setting.
    connect(ckDblOpen, &QCheckBox::clicked, this, [this](bool on) {
        context_.userIniFile().writeString(QStringLiteral("Config"), kind_.openSetting,
                                           on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    // A title click sorts by that column, through headerClick.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmSearch::headerClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfmSearch::gridDoubleClick);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, &TfmSearch::showGridMenu);
    connect(mnOpen, &QAction::triggered, this, &TfmSearch::openClick);
    if (mnVoid)
        connect(mnVoid, &QAction::triggered, this, &TfmSearch::voidClick);
    if (mnChangeNumber)
        connect(mnChangeNumber, &QAction::triggered, this, &TfmSearch::changeNumberClick);
    if (mnDraftNumbers)
        connect(mnDraftNumbers, &QAction::triggered, this, &TfmSearch::draftNumbersClick);
    if (mnWaybillNumber) {
        connect(mnWaybillNumber, &QAction::triggered, this,
                [this] { waybillEntryClick(QStringLiteral("快递单号"), QStringLiteral("补录,输入已发出的快递单号")); });
        connect(mnWaybillRemark, &QAction::triggered, this,
                [this] { waybillEntryClick(QStringLiteral("备注"), QStringLiteral("补录,输入备注内容:")); });
        connect(mnTrack, &QAction::triggered, this, &TfmSearch::trackClick);
    }
    connect(mnSaveWidths, &QAction::triggered, this, [this] { GridColsWidthSave(context_, DBGrid1, objectName()); });
    connect(mnColumns, &QAction::triggered, this, [this] { GridColsConfigration(context_, DBGrid1, objectName()); });
    connect(mnRefresh, &QAction::triggered, this, &TfmSearch::refreshClick);
    // The waybill entries need rows, and Open is hidden in batch mode.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        for (QAction* onRow : {mnWaybillNumber, mnWaybillRemark, mnTrack})
            if (onRow)
                onRow->setEnabled(model_->rowCount() > 0);
        mnOpen->setVisible(!batchMode_);
    });
}

void TfmSearch::setBatchMode(bool on, const QString& group)
{
    // Kinds without draft views never enter batch mode.
    if (!kind_.draftViews)
        return;
    batchMode_ = on;
    batchGroup_ = group;
}

void TfmSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, leave the buttons as they are.
    if (event->spontaneous())
        return;
    const QString open = context_.userIniFile().readString(QStringLiteral("Config"), kind_.openSetting);
    // An empty setting counts as on. In batch mode double-click opening is off and its box hidden.
    ckDblOpen->setChecked(!batchMode_ && (open.isEmpty() || open == QLatin1String("1")));
    ckDblOpen->setVisible(!batchMode_);
    btOpen->setVisible(!batchMode_);
    if (btAddSelected) {
        btAddSelected->setVisible(batchMode_);
        btAddAll->setVisible(batchMode_);
    }
}

void TfmSearch::done(int result)
{
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

bool TfmSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Focus reaching either the combo box or its line edit fills the list.
    if ((watched == edtNumber || watched == edtNumber->lineEdit()) && event->type() == QEvent::FocusIn)
        fillNumberList();
    return QDialog::eventFilter(watched, event);
}

void TfmSearch::fillNumberList()
{
    if (numberListFilled_)
        return;
    // The flag is set before reading, so a failed read is not tried again in this window.
    numberListFilled_ = true;
    QStringList numbers;
    try {
        numbers = context_.db().textColumn(QStringLiteral("select distinct %1 from %2 where %1<>'' order by %1")
                                               .arg(kind_.numberColumn, kind_.table));
    } catch (const DatabaseError&) {
        return;
    }
    // The typed text is kept across addItems, and the signal blocker keeps the filling from
    // counting as a choice.
    const QString typed = edtNumber->currentText();
    const QSignalBlocker block(edtNumber);
    edtNumber->addItems(numbers);
    // With no entry chosen, setEditText puts the typed text back into the box.
    edtNumber->setCurrentIndex(-1);
    edtNumber->setEditText(typed);
}

SearchFilter TfmSearch::currentFilter() const
{
    SearchFilter filter;
    filter.number = edtNumber->currentText();
    filter.exact = cbMatchMode->currentText() == kExact;
    if (edtDrawer)
        filter.drawer = edtDrawer->text();
    filter.payee = edtPayee->text();
    filter.anyDate = ckAnyDate->isChecked();
    filter.from = dtFrom->date();
    filter.to = dtTo->date();
    if (edtAmountFrom) {
        filter.amountFrom = edtAmountFrom->text();
        filter.amountTo = edtAmountTo->text();
    }
    if (cbTemplate)
        filter.templateName = cbTemplate->currentText();
    return filter;
}

void TfmSearch::query()
{
    const SearchStatement statement =
        buildSearchStatement(kind_, currentFilter(), sortColumn_, kind_.storedOrderFirst ? sortDescending_ : true);
    // The boxes are painted before the repeat check, so their colours also follow a repeated
    // query.
    paintFilterBoxes(statement);
    // The bound values belong to the statement: the same text with other values is another query.
    QString text = statement.listSql;
    // Each bound value is appended as " :name=value", so the same SQL text with other values
    // counts as a new query.
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        text += QStringLiteral(" :%1=%2").arg(it.key(), it.value().toString());
    // A repeat is not run again, so pressing Query twice reloads nothing.
    if (text == edtSQLQur->text())
        return;
    edtSQLQur->setText(text);
    // The text is kept before the date check, so asking the same reversed dates again returns at
    // the repeat check above without a second message.
    if (statement.datesReversed) {
        say(QStringLiteral("日期选择有误:\"") + dateText(dtFrom->date()) + QLatin1Char('>') + dateText(dtTo->date())
                + QLatin1Char('"'),
            QStringLiteral("日期输入"));
        return;
    }
    runList(statement);
}

void TfmSearch::forgetLastStatement()
{
    edtSQLQur->clear();
}

void TfmSearch::paintFilterBoxes(const SearchStatement& statement)
{
    const QColor white = Qt::white;
    paintBox(edtNumber, statement.numberUsed ? kFilterUsed : white);
    paintBox(edtDrawer, statement.drawerUsed ? kFilterUsed : white);
    paintBox(edtPayee, statement.payeeUsed ? kFilterUsed : white);
    for (QDateEdit* picker : {dtFrom, dtTo})
        paintBox(picker, statement.datesUsed ? kFilterUsed : QColor());
    paintBox(cbTemplate, statement.templateUsed ? kFilterUsed : white);
    const auto amountBox = [&](QLineEdit* box, bool used, bool invalid) {
        if (!box)
            return;
        if (invalid) {
            box->setText(kIllegalNumber);
            paintBox(box, kFilterRefused);
        } else {
            paintBox(box, used ? kFilterUsed : white);
        }
    };
    amountBox(edtAmountFrom, statement.amountFromUsed, statement.amountFromInvalid);
    amountBox(edtAmountTo, statement.amountToUsed, statement.amountToInvalid);
}

bool TfmSearch::runList(const SearchStatement& statement)
{
    Database& db = context_.db();
    // A list read again, after a title click above all, stays at the columns in view.
    const int across = DBGrid1->horizontalScrollBar()->value();
    // The count of the list shown until now is of no use any more.
    totalJob_.reset();
    SearchTotal total;
    bool countAtOnce = true;
    try {
        // shortHistory queries the database, so it sits inside the try.
        countAtOnce = shortHistory();
        // The total first: when the filter cannot run, the grid keeps what it had.
        if (countAtOnce)
            total = searchTotal(db, statement);
        // The list comes after the total; a failure of either leaves the grid as it was and
        // reports it.
        model_->setQuery(db.query(statement.listSql, statement.params, SqlQuery::Rows::Scrollable).release());
        if (model_->lastError().isValid())
            throw DatabaseError(model_->lastError().databaseText());
    } catch (const DatabaseError& error) {
        reportListError(error.text(), statement.listSql);
        return false;
    }
    const bool anyRows = model_->rowCount() > 0;
    btDeleteSelected->setEnabled(anyRows);
    btExport->setEnabled(anyRows);
    GridColsWidthLoad(context_, DBGrid1, objectName());
    // The first row becomes current without being selected, so commands on selected rows still
    // need a pick.
    if (anyRows)
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    // The scroll range follows the new widths only once the grid has laid them out.
    QTimer::singleShot(0, DBGrid1, [grid = DBGrid1, across] { grid->horizontalScrollBar()->setValue(across); });

    if (countAtOnce) {
        showTotal(total);
        return true;
    }
    // The job gets the database file path and the statement, not the window's connection.
    totalJob_ = std::make_unique<SearchTotalJob>(db.filePath(), statement);
    // -1 marks a count still running.
    listedRows_ = -1;
    lbCount->setText(QStringLiteral("正在统计…"));
    lbTotal->clear();
    // The list SQL is captured only for the error report.
    connect(totalJob_.get(), &SearchTotalJob::finished, this, [this, sql = statement.listSql] { showCountedTotal(sql); });
    return true;
}

bool TfmSearch::shortHistory()
{
    // Serials only grow: their span bounds the number of rows, read from the key alone.
    const QVariant span = context_.db().scalar(
        QStringLiteral("select (select max(流水号) from %1) - (select min(流水号) from %1)").arg(kind_.table));
    return span.isNull() || span.toLongLong() < kCountAtOnceRows;
}

void TfmSearch::showCountedTotal(const QString& listSql)
{
    // Called by the job's own signal: it goes once that is over.
    SearchTotalJob* job = totalJob_.release();
    // deleteLater, not delete, because this runs inside the job's own finished signal.
    job->deleteLater();
    if (!job->error().isEmpty()) {
        lbCount->clear();
        reportListError(job->error(), listSql);
        return;
    }
    // A successful job ends like an immediate count, in showTotal.
    showTotal(job->total());
}

void TfmSearch::showTotal(const SearchTotal& total)
{
    listedRows_ = total.rows;
    lbCount->setText(QStringLiteral("共 %1 条记录").arg(listedRows_));
    lbTotal->setText(totalText(kind_.totalCaption, total.currencies) + voidedText(total.voided));
    // counted is emitted once listedRows_ and the labels hold the new total.
    emit counted();
}

void TfmSearch::reportListError(const QString& error, const QString& listSql)
{
    // Kinds that keep the stored order first show the database's error text; the others show a
    // fixed message and then the SQL.
    if (kind_.storedOrderFirst) {
        say(QStringLiteral("数据库错误,Error=") + error, QStringLiteral("失败"));
    } else {
        say(QStringLiteral("数据库操作错误！"), QStringLiteral("查询"));
        say(listSql, QStringLiteral("错误"));
    }
}

void TfmSearch::resetFilters()
{
    // Signals are blocked on the template box so that resetting its index does not start a query;
    // the any-date box is not blocked.
    const QSignalBlocker blockTemplate(cbTemplate);
    edtNumber->setEditText(QString());
    ckAnyDate->setChecked(true);
    for (QLineEdit* box : {edtDrawer, edtPayee, edtAmountFrom, edtAmountTo})
        if (box)
            box->clear();
    if (cbTemplate)
        cbTemplate->setCurrentIndex(0);
    // Forgetting the statement makes the next query run even if the cleared filters produce the
    // same text.
    forgetLastStatement();
}

void TfmSearch::showAllClick()
{
    resetFilters();
    query();
}

void TfmSearch::treeClick(QTreeWidgetItem* item)
{
    const QString node = item->text(0);
    if (kind_.draftViews && node == kDueSoonNode) {
        showDueSoon();
        return;
    }
    if (kind_.draftViews && node == kOverdueNode) {
        showOverdue();
        return;
    }
    resetFilters();
    const QDate today = context_.today.isValid() ? context_.today : QDate::currentDate();
    const std::optional<QDate> start = nodeStart(node, today);
    // A node without a start, such as the one for other dates, presets a start 548 days back for
    // the user to adjust before pressing Query.
    dtFrom->setDate(start.value_or(today.addDays(-548)));
    dtTo->setDate(today);
    ckAnyDate->setChecked(false);
    if (!start) {
        say(QStringLiteral("请选择右侧限定的起始年月日~再点击【查询】按钮"));
        dtFrom->setFocus();
        return;
    }
    query();
}

void TfmSearch::headerClick(int section)
{
    const QString column = model_->record().fieldName(section);
    if (column.isEmpty())
        return;
    // Only a second click on the same title turns the cheque list round; re-queries keep it.
    if (kind_.storedOrderFirst)
        sortDescending_ = column == sortColumn_ ? !sortDescending_ : true;
    sortColumn_ = column;
    query();
}

void TfmSearch::showDueSoon()
{
    std::optional<DueStatement> due;
    try {
        // A database error while reading the settings is treated like a reminder that is switched
        // off.
        due = dueReminderStatement(context_.catalogue(), context_.today.isValid() ? context_.today : QDate::currentDate());
    } catch (const DatabaseError&) {
    }
    if (!due) {
        say(QStringLiteral("系统未开启重复提醒功能~"));
        return;
    }
    // The grid no longer shows the filters' list: the next query must run.
    forgetLastStatement();
    // listStatement wraps the due SQL in the kind's list columns. The filters are not used, so
    // their boxes keep their last painting.
    runList(listStatement(kind_, due->sql, due->params));
}

void TfmSearch::showOverdue()
{
    const DueStatement overdue = overdueStatement(context_.today.isValid() ? context_.today : QDate::currentDate());
    forgetLastStatement();
    runList(listStatement(kind_, overdue.sql, overdue.params));
}

void TfmSearch::partyEnter(QLineEdit* box)
{
    // A drawer box that takes an account number is not looked up by input code; Enter just moves
    // to Query.
    if (box == edtDrawer && kind_.drawerTakesAccount) {
        btQuery->setFocus();
        return;
    }
    const QString code = trimText(box->text());
    if (code.isEmpty())
        return;
    // A known input code is replaced by the unit's full name; an unknown code stays as typed.
    if (std::unique_ptr<TPerson> unit = TPerson::findByInputCode(context_.db(), code))
        box->setText(unit->getFullName());
}

void TfmSearch::pickParty(QLineEdit* box, const QString& unitKind, const QString& caption)
{
    const std::unique_ptr<TPerson> unit = fetchOnePerson(context_, this, unitKind, caption);
    if (!unit)
        return;
    // A drawer box that takes accounts gets the bank account, and waybill kinds fall back to the
    // contact when the chosen value is empty.
    QString value = box == edtDrawer && kind_.drawerTakesAccount ? unit->getBankAcct() : unit->getFullName();
    if (kind_.waybillExtras && value.isEmpty())
        value = unit->getContactor();
    box->setText(value);
}

int TfmSearch::currentSerial() const
{
    // Gives 0 when the list is empty or the value is not a number, and every caller treats 0 as no
    // bill.
    return currentValue(kSerialColumn).toInt();
}

QString TfmSearch::currentValue(const QString& column) const
{
    if (model_->rowCount() == 0)
        return {};
    const QModelIndex current = DBGrid1->currentIndex();
    // Without a current index the first row stands in.
    return model_->record(current.isValid() ? current.row() : 0).value(column).toString();
}

QList<int> TfmSearch::selectedSerials()
{
    QString keys;
    if (GridSelectedFetch(context_, DBGrid1, kSerialColumn, QStringLiteral("Numeric"), keys) == 0)
        return {};
    QList<int> serials;
    // A key that is not a number becomes 0 here.
    for (const QString& key : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        serials << key.toInt();
    return serials;
}

void TfmSearch::openClick()
{
    const int serial = currentSerial();
    // Nothing happens when no bill is current or no open command was given to the window.
    if (serial <= 0 || !commands_.openBill)
        return;
    // The window closes only when the bill was actually opened.
    if (commands_.openBill(currentValue(kTemplateColumn), serial))
        accept();
}

void TfmSearch::gridDoubleClick()
{
    // In batch mode a double-click never opens a bill.
    if (ckDblOpen->isChecked() && !batchMode_)
        openClick();
}

void TfmSearch::voidClick()
{
    const QList<int> serials = selectedSerials();
    if (serials.isEmpty()) {
        say(QStringLiteral("没有点中要作废的票据!（按住ctrl+点击，可多选哦）"));
        return;
    }
    // A voided bill cannot be brought back: the clerk confirms first.
    if (!context_.messages().ask(QStringLiteral("确定要作废选中的%1张%2吗？").arg(serials.size()).arg(kind_.noun),
                                 QStringLiteral("作废")))
        return;
    int voided = 0;
    try {
        voided = voidBills(context_.db(), kind_, serials);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("错误,Error=") + error.text(), QStringLiteral("失败"));
        return;
    }
    // The list is reloaded before the message, so the voided rows already show their new colour.
    refreshClick();
    say(QStringLiteral("成功作废%1条记录！").arg(voided));
}

void TfmSearch::deleteSelectedClick()
{
    // The grid helper deletes the selected rows by serial; the list is reloaded afterwards
    // whatever it did.
    GridSelectedDelete(context_, DBGrid1, kind_.table, kind_.noun, QStringLiteral("Numeric"), kSerialColumn);
    refreshClick();
}

void TfmSearch::deleteListedClick()
{
    GridDeleteCurrentList(context_, DBGrid1, kind_.table, kSerialColumn);
    refreshClick();
}

void TfmSearch::clearAllClick()
{
    if (!context_.messages().ask(QStringLiteral("清空操作将删除所有保存的历史开票数据，确定要清空吗？"),
                                 QStringLiteral("警告"), UserMessages::Icon::Warning))
        return;
    // Once per opening, whatever the outcome.
    btClearAll->setEnabled(false);
    int deleted = 0;
    try {
        deleted = clearHistory(context_.db(), kind_);
    } catch (const DatabaseError&) {
        say(QStringLiteral("清空失败！"));
        return;
    }
    say(QStringLiteral("清空成功！共删除%1条记录").arg(deleted));
    // Forgetting the statement lets the same filters run again on the emptied table.
    forgetLastStatement();
    btQuery->setFocus();
    query();
}

void TfmSearch::changeNumberClick()
{
    const int serial = currentSerial();
    if (serial <= 0)
        return;
    // An empty answer, whether cancelled or blank, changes nothing.
    const QString answer = giveMeAnValue(this, QStringLiteral("输入新的票据编号"), currentValue(kind_.numberColumn),
                                         TfrmInputValue::kString);
    if (answer.isEmpty())
        return;
    try {
        // Only a true result from changeBillNumber is reported; the list is reloaded either way.
        if (changeBillNumber(context_.db(), kind_, serial, answer))
            say(QStringLiteral("成功修改票据编号."));
    } catch (const DatabaseError&) {
        // The list shows the number that stayed.
    }
    refreshClick();
}

void TfmSearch::draftNumbersClick()
{
    QList<int> serials = selectedSerials();
    // With nothing selected, the current row stands in.
    if (serials.isEmpty() && currentSerial() > 0)
        serials << currentSerial();
    if (serials.isEmpty())
        return;
    const QString current = currentValue(kind_.numberColumn);
    const QString answer =
        giveMeAnValue(this,
                      serials.size() == 1 ? QStringLiteral("补录,输入实际打印票据的票据编号:")
                                          : QStringLiteral("输入第1个条目的的票据编号[起始号](可含首尾字母哦):"),
                      current, TfrmInputValue::kString);
    if (answer.isEmpty())
        return;
    // For several bills draftNumbers turns the first number into one number per serial, given in
    // the order of the selection.
    const QStringList numbers = serials.size() == 1 ? QStringList{answer} : draftNumbers(answer, int(serials.size()));
    try {
        context_.db().inTransaction([&] {
            for (qsizetype i = 0; i < serials.size(); ++i)
                changeBillNumber(context_.db(), kind_, serials[i], numbers[i]);
        });
    } catch (const DatabaseError&) {
        // Nothing was numbered; the list shows it.
    }
    refreshClick();
}

void TfmSearch::waybillEntryClick(const QString& column, const QString& prompt)
{
    const int serial = currentSerial();
    if (serial <= 0)
        return;
    // The prompt shows the column's current value for editing.
    const QString answer = giveMeAnValue(this, prompt, currentValue(column), TfrmInputValue::kString);
    if (answer.isEmpty())
        return;
    try {
        changeWaybillColumn(context_.db(), serial, column, answer);
    } catch (const DatabaseError&) {
        // The list shows the value that stayed.
    }
    refreshClick();
}

void TfmSearch::trackClick()
{
    if (currentSerial() <= 0 || !commands_.openSitePage)
        return;
    // The page is given the template and the waybill number of the current row as query items.
    QUrlQuery keys;
    keys.addQueryItem(QStringLiteral("typekey"), currentValue(kTemplateColumn));
    keys.addQueryItem(QStringLiteral("kddno"), currentValue(QStringLiteral("快递单号")));
    commands_.openSitePage(QStringLiteral("/help/kddsearch"), keys);
}

void TfmSearch::recordPickClick()
{
    // The record panel takes its drawer, bank and account from the chosen own unit.
    const std::unique_ptr<TPerson> unit = fetchOnePerson(context_, this, TPerson::kOwnUnit, kind_.recordPickCaption);
    if (!unit)
        return;
    edtRecordDrawer->setText(unit->getFullName());
    edtRecordBank->setText(unit->getBank());
    edtRecordAccount->setText(unit->getBankAcct());
}

void TfmSearch::recordStartClick()
{
    NumberRange range;
    range.templateName = cbRecordTemplate->currentText();
    range.drawer = edtRecordDrawer->text();
    range.bank = edtRecordBank->text();
    range.account = edtRecordAccount->text();
    range.first = edtFirst->text();
    range.last = edtLast->text();
    range.length = spLength->value();
    range.prefix = trimText(edtPrefix->text());
    // A non-empty refusal means rangeNumbers rejected the range, and nothing is recorded.
    const RangeNumbers numbers = rangeNumbers(range);
    if (!numbers.refusal.isEmpty()) {
        say(numbers.refusal);
        return;
    }
    // The first and last numbers stay on show while the recording runs.
    lbStatus->setText(QStringLiteral("登记编号为：") + numbers.numbers.first() + QStringLiteral("…")
                      + numbers.numbers.last() + QStringLiteral("的票据!"));
    QStringList failures;
    try {
        failures = recordNumbers(context_.db(), kind_, range, numbers.numbers);
    } catch (const DatabaseError& error) {
        lbStatus->clear();
        say(QStringLiteral("登记错误,Error=") + error.text(), QStringLiteral("失败"));
        return;
    }
    // Each failure is shown on its own; numbers that were recorded stay recorded.
    for (const QString& failure : failures)
        say(failure);
    lbStatus->clear();
    refreshClick();
    panelRecord->hide();
    say(QStringLiteral("登记结束！"));
}

void TfmSearch::addSelectedToBatchClick()
{
    const QList<int> serials = selectedSerials();
    if (serials.isEmpty()) {
        say(QStringLiteral("未选中任何有效的列表记录！"));
        return;
    }
    int added = 0;
    // Only the additions that succeed are counted.
    for (int serial : serials)
        added += addDraftToBatch(context_.db(), serial, batchGroup_) ? 1 : 0;
    if (added > 0)
        say(QStringLiteral("本次共成功添加 %1 个批打记录!").arg(added));
    // The window closes once anything was selected, even when none of it was added.
    accept();
}

void TfmSearch::addAllToBatchClick()
{
    // Selecting all takes in every listed row; unlike adding the selection, this leaves the window
    // open.
    DBGrid1->selectAll();
    int added = 0;
    for (int serial : selectedSerials())
        added += addDraftToBatch(context_.db(), serial, batchGroup_) ? 1 : 0;
    say(QStringLiteral("本次共添加%1个批打记录！").arg(added));
}

void TfmSearch::refreshClick()
{
    // The row position is kept, not the serial, so after a delete the same position stays current.
    const int row = DBGrid1->currentIndex().row();
    forgetLastStatement();
    query();
    if (row >= 0 && row < model_->rowCount())
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void TfmSearch::showGridMenu(const QPoint& at)
{
    // The entries act on the row under the mouse.
    const QModelIndex index = DBGrid1->indexAt(at);
    // A right-click on an unselected row makes that row current, while a right-click inside a
    // selection leaves the selection as it is.
    if (index.isValid() && !DBGrid1->selectionModel()->isRowSelected(index.row(), QModelIndex()))
        DBGrid1->setCurrentIndex(index);
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
}

void TfmSearch::say(const QString& text, const QString& caption)
{
    // An empty caption falls back to the usual notice caption.
    context_.messages().show(text, caption.isEmpty() ? QStringLiteral("提示") : caption);
}

} // namespace slipcraft
