#include "batches/MutiPrint.h"

#include "address/MatchAddr.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "entry/FormControls.h"
#include "entry/InputValue.h"
#include "entry/bills/CheckKDD.h"
#include "entry/bills/CheckKDDLogic.h"
#include "imports/ImportMatch.h"
#include "parties/DAOPerson.h"
#include "parties/PersonManage.h"
#include "wording/Functions.h"

#include <QComboBox>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <optional>

namespace slipcraft {

namespace {

const QString kAmountColumn = QStringLiteral("金额大写1");
const QString kAmountBox = QStringLiteral("zdJEDX1");

QString rowText(const QHash<QString, QString>& row, const char* column)
{
    return row.value(QString::fromUtf8(column));
}

// The waybill form as the user left it before a batch: every box, the receiver record,
// the figures behind the amount box and whether the bill was saved. Each receiver is
// written over it, and the form shows it again when the job is over, however it ended.
class TypedWaybill {
public:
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
        promptShown_ = payee && !form.kind().payeePrompt.isEmpty() && payee->currentText() == form.kind().payeePrompt;
    }
    ~TypedWaybill() { restore(); }
    TypedWaybill(const TypedWaybill&) = delete;
    TypedWaybill& operator=(const TypedWaybill&) = delete;

    void restore()
    {
        BillSession& session = form_.session();
        const bool loading = session.loading;
        session.loading = true;
        form_.setReceiver(receiver_ ? &*receiver_ : nullptr);
        // Putting one box back can change another (the city moves the destination):
        // a second round puts that one back too.
        for (int round = 0; round < 2; ++round) {
            for (const auto& [name, text] : boxes_) {
                if (form_.boxText(name) != text)
                    form_.setBoxText(name, text);
            }
        }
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
        if (form_.boxText(kAmountBox) == amountShown_ && form_.amountFigures() == amountFigures_)
            return;
        const auto* format = form_.findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"));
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

void sendReceiver(TfmCheckKDD& form, AppContext& context, qint64 id, const QSet<QString>& shownColumns)
{
    UserMessages& messages = context.messages();
    if (id <= 0) {
        messages.show(QStringLiteral("没有选中有效的记录~"));
        return;
    }
    try {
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
        if (mobileBox && !mobileBox->isVisibleTo(&form) && !mobile.isEmpty())
            form.setBoxText(QStringLiteral("zdskrDH"), phone.isEmpty() ? mobile : phone + QLatin1Char('/') + mobile);

        // A parcel value the row leaves empty keeps what the form holds.
        for (const auto& [column, box] : batchlist::parcelColumns()) {
            const QString value = row.value(column);
            if (!shownColumns.contains(column) || trimText(value).isEmpty())
                continue;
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
    TypedWaybill typed(form);
    return printBatch(
        form, int(ids.size()), 1,
        [&](int i) {
            typed.restore();
            sendReceiver(form, context, ids[i], shownColumns);
        },
        keepGoing);
}

TfrmMutiPrint::TfrmMutiPrint(AppContext& context, TfmCheckKDD* waybill, QWidget* parent)
    : TfrmBatch(context, waybillBatchKind(), parent)
    , waybill_(waybill)
{
}

TfrmMutiPrint::~TfrmMutiPrint() = default;

void TfrmMutiPrint::runOwn(BatchCommand command)
{
    switch (command) {
    case BatchCommand::Paste:
        pasteClick();
        break;
    case BatchCommand::Import:
        importClick();
        break;
    case BatchCommand::AddressBook:
        addressBookClick();
        break;
    case BatchCommand::SelectFirst:
        selectFirstClick();
        break;
    case BatchCommand::PreviewFirst:
        preview();
        break;
    default:
        break;
    }
}

QSet<QString> TfrmMutiPrint::shownColumns() const
{
    QSet<QString> shown;
    const QSqlRecord record = model().record();
    for (int column = 0; column < record.count(); ++column) {
        if (!grid()->isColumnHidden(column))
            shown.insert(record.fieldName(column));
    }
    return shown;
}

BatchJob TfrmMutiPrint::prepareJob(const QList<qint64>& ids)
{
    if (!waybill_)
        return {};
    TfmCheckKDD* waybill = waybill_;
    return {waybill, int(ids.size()),
            [this, waybill, ids, shown = shownColumns()](const std::function<bool(int)>& keepGoing) {
                return printReceivers(*waybill, context(), ids, shown, keepGoing);
            }};
}

void TfrmMutiPrint::preview()
{
    if (!waybill_ || listedRows() == 0)
        return;
    const QModelIndex current = grid()->currentIndex();
    sendReceiver(*waybill_, context(), model().idAt(current.isValid() ? current.row() : 0), shownColumns());
    accept();
}

void TfrmMutiPrint::addReceiverAndGoods(const TPersonKDD* person)
{
    try {
        if (!slipcraft::addReceiverAndGoods(context().db(), person))
            return;
    } catch (const DatabaseError&) {
        context().messages().show(QStringLiteral("添加失败！"));
        return;
    }
    query();
}

void TfrmMutiPrint::pasteClick()
{
    if (!addressWindow_)
        addressWindow_ = new TfrmMatchAddr(context(), this);
    addressWindow_->setBatch(this);
    addressWindow_->exec();
}

void TfrmMutiPrint::importClick()
{
    TfrmImport import(context(), importing::Scene::Batch, this);
    connect(&import, &TfrmImport::imported, this, &TfrmMutiPrint::showImported);
    import.exec();
}

void TfrmMutiPrint::showImported(const importing::Counts& counts)
{
    if (counts.groups.size() == 1)
        showGroup(counts.groups.first());
    else if (counts.groups.size() > 1)
        showGroup(batchlist::kAllLists);
    else
        query();
}

void TfrmMutiPrint::addressBookClick()
{
    std::unique_ptr<TPerson> picked =
        fetchOnePerson(context(), this, TPerson::kCounterpartUnit, QStringLiteral("选取地址本"));
    if (!picked)
        return;
    TPersonKDD receiver;
    static_cast<TPerson&>(receiver) = *picked;
    receiver.setGroup(QString());
    addReceiverAndGoods(&receiver);
}

void TfrmMutiPrint::selectFirstRows(int n)
{
    while (model().rowCount() < n && model().canFetchMore())
        model().fetchMore();
    const int last = std::min(n, model().rowCount()) - 1;
    grid()->clearSelection();
    if (last < 0)
        return;
    grid()->selectionModel()->select(QItemSelection(model().index(0, 0), model().index(last, 0)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmMutiPrint::selectFirstClick()
{
    if (listedRows() == 0)
        return;
    const QString typed = giveMeAnValue(this, QStringLiteral("输入重复打印的张数"), QStringLiteral("1"),
                                        TfrmInputValue::kInteger);
    if (typed.isEmpty())
        return;
    bool ok = false;
    const int n = typed.toInt(&ok);
    if (!ok) {
        context().messages().show(QStringLiteral("输入错误的数字！"));
        return;
    }
    selectFirstRows(n);
}

} // namespace slipcraft
