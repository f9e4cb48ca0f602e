/*
 * Runs the receiver batch window: it lists rows of the batch table and prints each row on the
 * waybill form as one bill of a single job. TfrmMutiPrint builds its controls, loads the grid
 * through batchlist build and load from the filter boxes, and turns listed or selected rows into
 * IDs for printRows. printReceivers first saves the form into a TypedWaybill. Before each bill it
 * puts that saved state back and writes one receiver with sendReceiver, so a value a row leaves
 * empty falls back to what the user typed, not to the previous row's. When the job ends the saved
 * state is restored once more. The rewrite panel and the paste, import and address book windows
 * change the table and then lead back to reload.
 */
#include "batches/MutiPrint.h"

#include "entry/FormControls.h"
#include "entry/InputValue.h"
#include "entry/bills/CheckKDD.h"
#include "entry/bills/CheckKDDLogic.h"
#include "parties/DAOPerson.h"
#include "parties/PersonManage.h"
#include "batches/ColumnRewrite.h"
#include "widgets/GridTools.h"
#include "imports/ImportMatch.h"
#include "address/MatchAddr.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "wording/Functions.h"
#include "widgets/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace slipcraft {

namespace {

// Also the caption of the progress and preview windows of a job.
const QString kWindowCaption = QStringLiteral("Marrowind软件-批量打印快递单-收件人");
const QString kHelpCaption = QStringLiteral("Marrowind提示");
// The amount column and its box are handled apart from the other parcel values: the box is written
// and then zdJEDX1Exit runs on it.
const QString kAmountColumn = QStringLiteral("金额大写1");
const QString kAmountBox = QStringLiteral("zdJEDX1");
// The group box's first entry: the rows without a group.
const QString kUngrouped = QStringLiteral("（未分组）");

// A column the row lacks reads as an empty string.
QString rowText(const QHash<QString, QString>& row, const char* column)
{
    return row.value(QString::fromUtf8(column));
}

// The waybill form as the user left it before a batch: every box, the receiver record,
// the figures behind the amount box and whether the bill was saved. Each receiver is
// written over it, and the form shows it again when the job is over, however it ended.
class TypedWaybill {
public:
    // The snapshot is taken once, in the constructor: the text of every box but the amount box,
    // the amount's shown text and figures, a copy of the receiver if there is one, the saved flag
    // and whether the payee box shows its prompt.
    explicit TypedWaybill(TfmCheckKDD& form)
        : form_(form)
        , amountFigures_(form.amountFigures())
        , saved_(form.session().saved)
    {
        for (const BoxSpec& box : form.kind().boxes) {
            if (box.name != kAmountBox)
                boxes_.append({box.name, form.boxText(box.name)});
        }
        amountShown_ = form.boxText(kAmountBox);
        if (const TPerson* receiver = form.receiver())
            receiver_ = *receiver;
        const auto* payee = qobject_cast<const QComboBox*>(findNamedControl(&form, form.kind().payeeNameBox()));
        // True only when the payee control is a combo box, the kind has a prompt, and the box
        // shows exactly that prompt right now.
        promptShown_ = payee && !form.kind().payeePrompt.isEmpty() && payee->currentText() == form.kind().payeePrompt;
    }
    // Restoring in the destructor puts the form back however printReceivers leaves, by a return or
    // by an exception.
    ~TypedWaybill() { restore(); }
    TypedWaybill(const TypedWaybill&) = delete;
    TypedWaybill& operator=(const TypedWaybill&) = delete;

    void restore()
    {
        // loading is held true while the boxes are written and then set back to its earlier value
        // rather than to false; saved is set last, so no write above can leave it changed.
        BillSession& session = form_.session();
        const bool loading = session.loading;
        session.loading = true;
        form_.setReceiver(receiver_ ? &*receiver_ : nullptr);
        // Putting one box back can change another (the city moves the destination):
        // a second round puts that one back too.
        for (int round = 0; round < 2; ++round) {
            // Only boxes whose text differs from the snapshot are written.
            for (const auto& [name, text] : boxes_) {
                if (form_.boxText(name) != text)
                    form_.setBoxText(name, text);
            }
        }
        // The prompt is written after both rounds, so it is the last text the payee box receives.
        if (promptShown_)
            form_.setBoxText(form_.kind().payeeNameBox(), form_.kind().payeePrompt);
        restoreAmount();
        session.loading = loading;
        session.saved = saved_;
    }

private:
    // The amount box goes back through its figures, so that it shows them in the chosen
    // format and gives them back for editing as before.
    void restoreAmount()
    {
        // Nothing is done when the box and its figures already match the snapshot.
        if (form_.boxText(kAmountBox) == amountShown_ && form_.amountFigures() == amountFigures_)
            return;
        const auto* format = form_.findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"));
        // The format is read from the cfgJEDXFormat box, or empty when there is none; figures it
        // accepts are written as figures and zdJEDX1Exit turns them into the shown text.
        if (waybillAmountText(amountFigures_, format ? format->currentText() : QString()).ok) {
            form_.setBoxText(kAmountBox, amountFigures_);
            form_.zdJEDX1Exit();
        } else {
            // Figures the format refuses were shown as typed; the form tells the user when they are used.
            form_.setBoxText(kAmountBox, amountShown_);
        }
    }

    TfmCheckKDD& form_;
    QList<std::pair<QString, QString>> boxes_;
    std::optional<TPerson> receiver_;
    QString amountFigures_;
    QString amountShown_;
    bool promptShown_ = false;
    bool saved_ = false;
};

} // namespace

// Writes one batch row into the waybill form: the receiver's fields, then the parcel values of the
// columns the grid shows.
void sendReceiver(TfmCheckKDD& form, AppContext& context, qint64 id, const QSet<QString>& shownColumns)
{
    UserMessages& messages = context.messages();
    // IDs of zero or less are refused here; preview passes 0 when it found no ID.
    if (id <= 0) {
        messages.show(QStringLiteral("没有选中有效的记录~"));
        return;
    }
    try {
        // The row maps column names to text; a database error anywhere below is reported and
        // leaves the form with whatever was already written.
        const QHash<QString, QString> row = receiverRow(context.db(), id);
        if (row.isEmpty())
            messages.show(QStringLiteral("调用错误，找不到记录，编号=%1").arg(id));
        TPersonKDD receiver;
        receiver.setFullName(rowText(row, "全称"));
        receiver.setContactor(rowText(row, "联系人"));
        receiver.setCountry(rowText(row, "国家"));
        receiver.setProvince(rowText(row, "省"));
        receiver.setCity(rowText(row, "市"));
        receiver.setTown(rowText(row, "镇区"));
        receiver.setAddress(rowText(row, "地址"));
        receiver.setZipcode(rowText(row, "邮编"));
        receiver.setPhone(rowText(row, "电话"));
        receiver.setHandset(rowText(row, "手机"));
        form.setReceiver(&receiver);
        form.zdSKRXSChange();

        // A template without a mobile box carries the mobile in the telephone box.
        const QWidget* mobileBox = findNamedControl(&form, QStringLiteral("skrHandset"));
        const QString phone = receiver.getPhone();
        const QString mobile = receiver.getHandset();
        // Only when the mobile box exists but is hidden and the row has a mobile: phone "P" and
        // mobile "M" give "P/M", and an empty phone gives just "M".
        if (mobileBox && !mobileBox->isVisibleTo(&form) && !mobile.isEmpty())
            form.setBoxText(QStringLiteral("zdskrDH"), phone.isEmpty() ? mobile : phone + QLatin1Char('/') + mobile);

        // A parcel value the row leaves empty keeps what the form holds.
        for (const auto& [column, box] : batchlist::parcelColumns()) {
            const QString value = row.value(column);
            if (!shownColumns.contains(column) || trimText(value).isEmpty())
                continue;
            // An amount that is not all digits empties the box; zdJEDX1Exit runs in both cases.
            if (column == kAmountColumn) {
                form.setBoxText(kAmountBox, isDigitText(value) ? value : QString());
                form.zdJEDX1Exit();
            } else {
                form.setBoxText(box, value);
            }
        }
    } catch (const DatabaseError& error) {
        messages.show(QStringLiteral("错误，") + error.text());
    }
}

BatchPrintResult printReceivers(TfmCheckKDD& form, AppContext& context, const QList<qint64>& ids,
                                const QSet<QString>& shownColumns, const std::function<bool(int)>& keepGoing)
{
    // As before printing one bill: what is being typed is finished first.
    form.finishEditing();
    // Taken after finishEditing, so text still being typed is part of what each bill starts from;
    // it lives until the job returns.
    TypedWaybill typed(form);
    // Bill i first gets the user's form back and then row ids[i], so nothing of row i-1 is left on
    // bill i.
    return printBatch(
        form, int(ids.size()), 1,
        [&](int i) {
            typed.restore();
            sendReceiver(form, context, ids[i], shownColumns);
        },
        keepGoing);
}

// A null waybill is accepted; every print and preview path then returns without doing anything.
TfrmMutiPrint::TfrmMutiPrint(AppContext& context, TfmCheckKDD* waybill, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , waybill_(waybill)
{
    setObjectName(QStringLiteral("frmMutiPrint"));
    setWindowTitle(kWindowCaption);
    buildControls();
    resize(1100, 680);
    FormFaceLoad(this, context_.userIniFile());
}

TfrmMutiPrint::~TfrmMutiPrint() = default;

void TfrmMutiPrint::buildControls()
{
    btPaste = commandButton(this, QStringLiteral("识别复制串或输入"), "btPaste");
    btImport = commandButton(this, QStringLiteral("导入Excel "), "btImport");
    btAddressBook = commandButton(this, QStringLiteral("选取地址本"), "btAddressBook");
    btAddressBook->setToolTip(QStringLiteral("从地址薄选取一些地址"));
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setMinimumWidth(110);
    cbFields = new QComboBox(this);
    cbFields->setObjectName(QStringLiteral("cbFields"));
    cbFields->addItem(QStringLiteral("全称|联系人|电话"));
    cbFields->setMinimumWidth(130);
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    // The match modes are the batchlist constants, so build can tell them apart.
    cbMode->addItems({batchlist::kContains, batchlist::kEquals});
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    _btRefreash = commandButton(this, QStringLiteral("查 询"), "_btRefreash");
    btAll = commandButton(this, QStringLiteral("全 部"), "btAll");
    ckDesc = new QCheckBox(QStringLiteral("倒序"), this);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    cbSort = new QComboBox(this);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->setMinimumWidth(80);

    // The query model fetches rows in batches as the grid scrolls, which is why the paths that
    // need every row call fetchMore until nothing is left.
    model_ = new QSqlQueryModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);

    lbCount = new QLabel(QStringLiteral("共列出:0"), this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    lbSelected = new QLabel(QStringLiteral("选中:0"), this);
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    btFirst = commandButton(this, QStringLiteral("|<"), "btFirst");
    btLast = commandButton(this, QStringLiteral(">|"), "btLast");
    btDeleteSelected = commandButton(this, QStringLiteral("删除选中条目"), "btDeleteSelected");
    btDeleteListed = commandButton(this, QStringLiteral("删除当前列出条目"), "btDeleteListed");
    btClearAll = commandButton(this, QStringLiteral("清空系统所有条目"), "btClearAll");
    btSelectFirst = commandButton(this, QStringLiteral("选中前 N 条"), "btSelectFirst");
    btRewrite = commandButton(this, QStringLiteral("批量填充列"), "btRewrite");
    btExport = commandButton(this, QStringLiteral("导出到Excel(列出)"), "btExport");
    btPagePreview = commandButton(this, QStringLiteral("预览打印效果(&V)"), "btPagePreview",
                                  QStringLiteral("一张一张看列出的快递单打印出来的样子"));
    // Print and preview stay off until a reload lists at least one row.
    btPagePreview->setEnabled(false);
    btPrint = commandButton(this, QStringLiteral("3.【开始】批量打印列出条目"), "btPrint");
    QFont bold = btPrint->font();
    bold.setBold(true);
    btPrint->setFont(bold);
    btPrint->setEnabled(false);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));

    auto* sources = new QHBoxLayout;
    sources->addWidget(new QLabel(QStringLiteral("1.添加收件人:"), this));
    for (QPushButton* source : {btPaste, btImport, btAddressBook})
        sources->addWidget(source);
    sources->addStretch();
    QLabel* paperHelp = linkLabel(this, QStringLiteral("【怎样设置批打纸张?】"), "lbPaperHelp");
    QLabel* printHelp = linkLabel(this, QStringLiteral("【批量打印其他注意】"), "lbPrintHelp");
    sources->addWidget(paperHelp);
    sources->addWidget(printHelp);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("2.查找:批打分组"), this));
    filters->addWidget(cbGroup);
    filters->addWidget(cbFields);
    filters->addWidget(cbMode);
    filters->addWidget(edtKey, 1);
    filters->addWidget(_btRefreash);
    filters->addWidget(btAll);
    filters->addWidget(new QLabel(QStringLiteral("排序:"), this));
    filters->addWidget(cbSort);
    filters->addWidget(ckDesc);

    panelRewrite = new ColumnRewritePanel(
        context_,
        {QStringLiteral("置空"), QStringLiteral("关闭"), QStringLiteral("没有修改任何记录或修改失败~"),
         {QStringLiteral("例如（多列拼加）：       @地址 = @省 + @市 + @地址"),
          QStringLiteral("例如（前置特定句子）：   @地址 = 收货地址: + @地址 "),
          QStringLiteral("例如（后置特定句子）：   @地址 = @地址 + 【务必本人签收】"),
          QStringLiteral("例如（前后置特定句子）： @内件说明 = 光盘数: +  @数量  + 张."),
          QStringLiteral("例如（置为特定句子）：   @内件说明 =  文件或发票")},
         QStringLiteral("【技巧】：可进行多次拼合达到多列合并的目的！也可用于批量修改某列为固定文字或置空。"),
         true},
        this);
    // The panel asks for listed_ when it applies, so a rewrite covers the query of the last
    // reload, not filter text typed since.
    panelRewrite->listed = [this] { return listed_; };
    // After a rewrite the list is loaded again to show the new values.
    connect(panelRewrite, &ColumnRewritePanel::rewritten, this, &TfrmMutiPrint::reload);
    auto* listArea = new QHBoxLayout;
    listArea->addWidget(DBGrid1, 1);
    listArea->addWidget(panelRewrite);

    QLabel* multiHelp = linkLabel(this, QStringLiteral("【怎样点击多选?】"), "lbMultiHelp");
    QLabel* selectedHelp = linkLabel(this, QStringLiteral("【怎样仅打印选中条目?】"), "lbSelectedHelp");
    QLabel* columnsHelp = linkLabel(this, QStringLiteral("【怎样隐藏不用的数据列?】"), "lbColumnsHelp");
    auto* listFoot = new QHBoxLayout;
    listFoot->addWidget(lbCount);
    listFoot->addWidget(lbSelected);
    listFoot->addWidget(btFirst);
    listFoot->addWidget(btLast);
    listFoot->addStretch();
    for (QLabel* help : {multiHelp, selectedHelp, columnsHelp})
        listFoot->addWidget(help);

    auto* commands = new QHBoxLayout;
    for (QPushButton* command : {btDeleteSelected, btDeleteListed, btClearAll, btSelectFirst, btRewrite, btExport})
        commands->addWidget(command);
    commands->addStretch();
    commands->addWidget(btPagePreview);
    commands->addWidget(btPrint);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(lbStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addLayout(filters);
    layout->addLayout(listArea, 1);
    layout->addLayout(listFoot);
    layout->addLayout(commands);
    layout->addWidget(status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnPrintAll = menuEntry(PopupMenu1, QStringLiteral("【批量打印所有】列出条目"), "mnPrintAll");
    mnPrintSelected = menuEntry(PopupMenu1, QStringLiteral("【批量打印选中】条目"), "mnPrintSelected");
    mnPreview = menuEntry(PopupMenu1, QStringLiteral("【预览】第1个"), "mnPreview");
    PopupMenu1->addSeparator();
    mnDeleteSelected = menuEntry(PopupMenu1, QStringLiteral("【删除】选中条目"), "mnDeleteSelected");
    mnDeleteListed = menuEntry(PopupMenu1, QStringLiteral("【删除】所有列出条目"), "mnDeleteListed");
    mnClearAll = menuEntry(PopupMenu1, QStringLiteral("【清空】系统所有条目"), "mnClearAll");
    PopupMenu1->addSeparator();
    mnSaveWidths = menuEntry(PopupMenu1, QStringLiteral("【记住】当前表格列宽"), "mnSaveWidths");
    mnColumns = menuEntry(PopupMenu1, QStringLiteral("【隐藏/显示】表格列"), "mnColumns");

    connect(btPaste, &QPushButton::clicked, this, &TfrmMutiPrint::pasteClick);
    connect(btImport, &QPushButton::clicked, this, &TfrmMutiPrint::importClick);
    connect(btAddressBook, &QPushButton::clicked, this, &TfrmMutiPrint::addressBookClick);
    connect(_btRefreash, &QPushButton::clicked, this, &TfrmMutiPrint::refresh);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmMutiPrint::refresh);
    // Only the keyword is cleared; the group, field, mode and sort choices stay.
    connect(btAll, &QPushButton::clicked, this, [this] {
        edtKey->clear();
        reload();
    });
    // Toggling descending order or picking a group reloads at once; a keyword or a new sort column
    // takes effect on the next reload.
    connect(ckDesc, &QCheckBox::toggled, this, &TfrmMutiPrint::reload);
    connect(cbGroup, &QComboBox::activated, this, &TfrmMutiPrint::reload);
    connect(btFirst, &QPushButton::clicked, this, [this] { GridGoToRow(DBGrid1, false); });
    connect(btLast, &QPushButton::clicked, this, [this] { GridGoToRow(DBGrid1, true); });
    connect(btDeleteSelected, &QPushButton::clicked, this, &TfrmMutiPrint::deleteSelectedClick);
    connect(btDeleteListed, &QPushButton::clicked, this, &TfrmMutiPrint::deleteListedClick);
    connect(btClearAll, &QPushButton::clicked, this, &TfrmMutiPrint::clearAllClick);
    connect(btSelectFirst, &QPushButton::clicked, this, &TfrmMutiPrint::selectFirstClick);
    connect(btRewrite, &QPushButton::clicked, this, &TfrmMutiPrint::openRewritePanel);
    connect(btExport, &QPushButton::clicked, this,
            [this] { ExportGrid2Excel(context_, DBGrid1, QStringLiteral("批量打印导出Excel")); });
    connect(btPrint, &QPushButton::clicked, this, &TfrmMutiPrint::printListed);
    connect(btPagePreview, &QPushButton::clicked, this, &TfrmMutiPrint::previewPages);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, &TfrmMutiPrint::showGridMenu);
    // Every selection change recounts the selected rows.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMutiPrint::updateCounts);
    connect(mnPrintAll, &QAction::triggered, this, &TfrmMutiPrint::printListed);
    connect(mnPrintSelected, &QAction::triggered, this, &TfrmMutiPrint::printSelected);
    connect(mnPreview, &QAction::triggered, this, &TfrmMutiPrint::preview);
    connect(mnDeleteSelected, &QAction::triggered, this, &TfrmMutiPrint::deleteSelectedClick);
    connect(mnDeleteListed, &QAction::triggered, this, &TfrmMutiPrint::deleteListedClick);
    connect(mnClearAll, &QAction::triggered, this, &TfrmMutiPrint::clearAllClick);
    connect(mnSaveWidths, &QAction::triggered, this, [this] { GridColsWidthSave(context_, DBGrid1, objectName()); });
    connect(mnColumns, &QAction::triggered, this, [this] { GridColsConfigration(context_, DBGrid1, objectName()); });

    connect(paperHelp, &QLabel::linkActivated, this, [this] { openPaperHelp(context_); });
    connect(printHelp, &QLabel::linkActivated, this, [this] {
        context_.messages().show(
            QStringLiteral("1.如果是从打印机后面链条自动走纸，打印前要添加和快递单一样大小的纸张规格，否则走纸会跳页。\r"
                           "  添加纸张规格说明请参见手册或软件右侧在线服务中心【纸张设置】的网页链接；\r\r"
                           "2.如果是从打印机前方平推进纸，请撕下快递单一张张放，打印一张退一张。"),
            QStringLiteral("提示"));
    });
    connect(multiHelp, &QLabel::linkActivated, this, [this] {
        context_.messages().show(QStringLiteral("按住Ctrl或Shift键不放开，然后鼠标左键点击表格中的条目可选中多个条目！"),
                                 kHelpCaption);
    });
    connect(selectedHelp, &QLabel::linkActivated, this, [this] {
        context_.messages().show(
            QStringLiteral("选中要打印的条目后，鼠标右击它们，在弹出的菜单中点击“【批量打印选中】条目”"), kHelpCaption);
    });
    connect(columnsHelp, &QLabel::linkActivated, this, [this] {
        context_.messages().show(QStringLiteral("鼠标右击表格，在弹出的菜单中点击“【隐藏/显示】表格列”,"
                                                "把不需要的列加入到不需要的列表。"),
                                 kHelpCaption);
    });
}

// A show from code reloads the list each time; spontaneous shows, such as the window system
// restoring it, do not.
void TfrmMutiPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        reload();
}

// accept() and reject() both pass through here, so column widths and the window face are saved
// however the window closes.
void TfrmMutiPrint::done(int result)
{
    GridColsWidthSaveOnClose(context_, DBGrid1, objectName());
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

void TfrmMutiPrint::refresh()
{
    reload();
}

void TfrmMutiPrint::refillGroups(const QString& wanted)
{
    // If the groups cannot be read, the box offers only the two fixed entries.
    QStringList groups;
    try {
        groups = batchlist::groups(context_.db());
    } catch (const DatabaseError&) {
    }
    QSignalBlocker block(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(kUngrouped, QString());
    cbGroup->addItem(batchlist::kAllLists, batchlist::kAllLists);
    for (const QString& group : std::as_const(groups))
        cbGroup->addItem(group, group);
    // A wanted group that is no longer listed falls back to index 0, the rows without a group.
    const int index = cbGroup->findData(wanted);
    cbGroup->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmMutiPrint::showGroup(const QString& group)
{
    refillGroups(group);
    reload();
}

void TfrmMutiPrint::reload()
{
    Database& db = context_.db();
    // The group chosen before stays chosen across the refill, because its data is passed back as
    // the wanted one.
    refillGroups(cbGroup->currentData().toString());
    try {
        columns_ = batchlist::tableColumns(db);
    } catch (const DatabaseError&) {
        columns_.clear();
    }
    batchlist::Filter filter;
    filter.group = cbGroup->currentData().toString();
    filter.fields = cbFields->currentText();
    filter.mode = cbMode->currentText();
    filter.keyword = edtKey->text();
    filter.sortColumn = cbSort->currentText();
    filter.descending = ckDesc->isChecked();
    // The query is built against the columns the table has right now, so a column added by an
    // import can be filtered and sorted on.
    listed_ = batchlist::build(filter, columns_);
    try {
        // load returns the number of listed rows; a failed load empties the grid and counts 0.
        listedRows_ = batchlist::load(db, *model_, listed_);
    } catch (const DatabaseError&) {
        model_->clear();
        listedRows_ = 0;
    }
    GridColsWidthLoad(context_, DBGrid1, objectName());
    // The field and sort boxes are filled once, from the first load that finds columns; later
    // reloads leave them, and the user's choices in them, as they are.
    if (firstLoad_ && !columns_.isEmpty()) {
        firstLoad_ = false;
        cbFields->clear();
        cbFields->addItems(batchlist::filterFieldChoices(columns_));
        cbSort->addItem(QString());
        cbSort->addItems(columns_);
    }
    // NoUpdate makes the first row current without selecting it, so the selected count stays 0.
    if (listedRows_ > 0)
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    btPrint->setEnabled(listedRows_ > 0);
    btPagePreview->setEnabled(listedRows_ > 0);
    updateCounts();
}

void TfrmMutiPrint::updateCounts()
{
    lbCount->setText(QStringLiteral("共列出:%1").arg(listedRows_));
    lbSelected->setText(QStringLiteral("选中:%1").arg(selectedRows().size()));
}

// The selected rows, each once, in the order they were selected.
QList<int> TfrmMutiPrint::selectedRows() const
{
    QList<int> rows;
    QSet<int> seen;
    // Ranges come in the order they were added; rows they share are taken once, so ranges 2–4 and
    // then 3–6 give 2, 3, 4, 5, 6.
    for (const QItemSelectionRange& range : DBGrid1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
    }
    return rows;
}

QList<qint64> TfrmMutiPrint::idsOfRows(const QList<int>& rows)
{
    QList<qint64> ids;
    // Without the key column the list is empty, and a print of it does nothing.
    const int column = model_->record().indexOf(batchlist::kKey);
    if (column < 0)
        return ids;
    for (int row : rows)
        ids << model_->data(model_->index(row, column)).toLongLong();
    return ids;
}

// Columns are named as the model's record names them; a hidden grid column is left out.
QSet<QString> TfrmMutiPrint::shownColumns() const
{
    QSet<QString> shown;
    const QSqlRecord record = model_->record();
    for (int column = 0; column < record.count(); ++column) {
        if (!DBGrid1->isColumnHidden(column))
            shown.insert(record.fieldName(column));
    }
    return shown;
}

BatchPrintResult TfrmMutiPrint::printRows(const QList<int>& rows)
{
    BatchPrintResult result;
    // With no form or no rows the default result comes back and the controls are left untouched.
    if (!waybill_ || rows.isEmpty())
        return result;
    // The grid and the print button are off while the job runs, so the rows cannot change under
    // it.
    btPrint->setEnabled(false);
    DBGrid1->setEnabled(false);
    const QList<qint64> ids = idsOfRows(rows);
    const QSet<QString> shown = shownColumns();
    // The IDs and shown columns are taken before the job starts, so they stay fixed while it runs.
    result = printWithProgress(context_, this, kWindowCaption, QStringLiteral("正在批量打印快递单……"), int(ids.size()),
                               [&](const std::function<bool(int)>& keepGoing) {
                                   return printReceivers(*waybill_, context_, ids, shown, keepGoing);
                               });
    switch (result.outcome) {
    case BatchPrintResult::Outcome::Printed:
        lbStatus->setText(QStringLiteral("已打印 %1 张快递单。").arg(result.pages));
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
    DBGrid1->setEnabled(true);
    // The print button comes back from the listed count, not from the state it had before.
    btPrint->setEnabled(listedRows_ > 0);
    return result;
}

bool TfrmMutiPrint::previewPages()
{
    if (!waybill_ || listedRows_ == 0)
        return false;
    // Every row is fetched first, so the preview covers all listed rows and not only those fetched
    // so far.
    while (model_->canFetchMore())
        model_->fetchMore();
    QList<int> rows;
    for (int row = 0; row < model_->rowCount(); ++row)
        rows << row;
    const QList<qint64> ids = idsOfRows(rows);
    const QSet<QString> shown = shownColumns();
    return previewBatch(
        context_, this, *waybill_, kWindowCaption, int(ids.size()),
        [&](const std::function<bool(int)>& keepGoing) {
            return printReceivers(*waybill_, context_, ids, shown, keepGoing);
        },
        [this, rows](int i) { return printRows({rows.value(i)}).outcome == BatchPrintResult::Outcome::Printed; });
}

BatchPrintResult TfrmMutiPrint::printListed()
{
    if (!waybill_)
        return {};
    // As in the preview, every row is fetched first so the job covers the whole list.
    while (model_->canFetchMore())
        model_->fetchMore();
    QList<int> rows;
    for (int row = 0; row < model_->rowCount(); ++row)
        rows << row;
    return printRows(rows);
}

BatchPrintResult TfrmMutiPrint::printSelected()
{
    const QList<int> rows = selectedRows();
    // Drawing of the grid is off while the job runs and back on after, whatever the outcome.
    DBGrid1->setUpdatesEnabled(false);
    const BatchPrintResult result = printRows(rows);
    DBGrid1->setUpdatesEnabled(true);
    return result;
}

// Puts the current row, or the first one when there is none, on the waybill form and closes the
// window, so the bill shows there.
void TfrmMutiPrint::preview()
{
    if (!waybill_ || listedRows_ == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    const QList<qint64> ids = idsOfRows({current.isValid() ? current.row() : 0});
    sendReceiver(*waybill_, context_, ids.value(0), shownColumns());
    accept();
}

void TfrmMutiPrint::addReceiverAndGoods(const TPersonKDD* person)
{
    try {
        // A false return means nothing was added, and the list is not reloaded.
        if (!slipcraft::addReceiverAndGoods(context_.db(), person))
            return;
    } catch (const DatabaseError&) {
        context_.messages().show(QStringLiteral("添加失败！"));
        return;
    }
    reload();
}

void TfrmMutiPrint::pasteClick()
{
    // The address window is made once, as a child of this window, and reused on each paste.
    if (!addressWindow_)
        addressWindow_ = new TfrmMatchAddr(context_, this);
    addressWindow_->setBatch(this);
    addressWindow_->exec();
}

void TfrmMutiPrint::importClick()
{
    TfrmImport import(context_, this);
    import.presetScene(importing::Scene::Batch);
    // The import window is modal; a finished import comes back through showImported.
    connect(&import, &TfrmImport::imported, this, &TfrmMutiPrint::showImported);
    import.exec();
}

void TfrmMutiPrint::showImported(const importing::Counts& counts)
{
    // One imported group is shown alone, several show all lists, and none just reloads the current
    // view.
    if (counts.groups.size() == 1)
        showGroup(counts.groups.first());
    else if (counts.groups.size() > 1)
        showGroup(batchlist::kAllLists);
    else
        refresh();
}

void TfrmMutiPrint::addressBookClick()
{
    std::unique_ptr<TPerson> picked =
        fetchOnePerson(context_, this, TPerson::kCounterpartUnit, QStringLiteral("选取地址本"));
    if (!picked)
        return;
    TPersonKDD receiver;
    // Only the TPerson part is copied into the receiver, and its group is cleared before it is
    // added.
    static_cast<TPerson&>(receiver) = *picked;
    receiver.setGroup(QString());
    addReceiverAndGoods(&receiver);
}

void TfrmMutiPrint::selectFirstRows(int n)
{
    // Rows are fetched until n are present or none are left, so n greater than the list selects
    // every row.
    while (model_->rowCount() < n && model_->canFetchMore())
        model_->fetchMore();
    const int last = std::min(n, model_->rowCount()) - 1;
    DBGrid1->clearSelection();
    // With n of 0 or less nothing is selected; clearSelection has already updated the count
    // through selectionChanged.
    if (last < 0)
        return;
    DBGrid1->selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(last, 0)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    updateCounts();
}

void TfrmMutiPrint::selectFirstClick()
{
    if (listedRows_ == 0)
        return;
    const QString typed = giveMeAnValue(this, QStringLiteral("输入重复打印的张数"), QStringLiteral("1"),
                                        TfrmInputValue::kInteger);
    if (typed.isEmpty())
        return;
    bool ok = false;
    // Text that is not an integer is reported, and the selection is left as it was.
    const int n = typed.toInt(&ok);
    if (!ok) {
        context_.messages().show(QStringLiteral("输入错误的数字！"));
        return;
    }
    selectFirstRows(n);
}

void TfrmMutiPrint::clearAllClick()
{
    if (!context_.messages().ask(QStringLiteral("提示：确认要【清空系统所有列表】的收件人吗？清除后流水ID后会重置，清除操作将无法恢复！")))
        return;
    try {
        // A failed clear is reported, and the list is reloaded in both cases.
        clearReceivers(context_.db());
    } catch (const DatabaseError&) {
        context_.messages().show(QStringLiteral("清空失败！"));
    }
    reload();
}

void TfrmMutiPrint::deleteSelectedClick()
{
    // After the deletion the list is reloaded, so the counts and buttons follow the rows that
    // remain.
    GridSelectedDelete(context_, DBGrid1, batchlist::kTable, QStringLiteral("收件条目"), QStringLiteral("Numeric"),
                       batchlist::kKey);
    reload();
}

void TfrmMutiPrint::deleteListedClick()
{
    GridDeleteCurrentList(context_, DBGrid1, batchlist::kTable, batchlist::kKey);
    reload();
}

void TfrmMutiPrint::openRewritePanel()
{
    // An empty model has no columns, so the panel is handed an empty list and says the list is
    // empty.
    panelRewrite->open(model_->columnCount() == 0 ? QStringList() : columns_);
}

void TfrmMutiPrint::applyRewrite(const QString& target, const QStringList& parts)
{
    panelRewrite->apply(target, parts);
}

void TfrmMutiPrint::showGridMenu(const QPoint& at)
{
    // The entries are set again at each popup: with 3 rows selected the print entry reads
    // "【批量打印选中】条目(3条)", and with none it is disabled.
    const int selected = int(selectedRows().size());
    mnPrintSelected->setEnabled(selected > 0 && listedRows_ > 0);
    mnDeleteSelected->setEnabled(selected > 0 && listedRows_ > 0);
    mnPrintSelected->setText(selected > 0 ? QStringLiteral("【批量打印选中】条目(%1条)").arg(selected)
                                          : QStringLiteral("【批量打印选中】条目"));
    mnDeleteSelected->setText(selected > 0 ? QStringLiteral("【删除】选中条目(%1条)").arg(selected)
                                           : QStringLiteral("【删除】选中条目"));
    for (QAction* onRows : {mnPrintAll, mnPreview, mnDeleteListed})
        onRows->setEnabled(listedRows_ > 0);
    // The requested point is in viewport coordinates, so it is mapped from the viewport to place
    // the menu at the cursor.
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
}

} // namespace slipcraft
