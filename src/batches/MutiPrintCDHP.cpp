#include "batches/MutiPrintCDHP.h"

#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "entry/BillKind.h"
#include "entry/InputValue.h"
#include "entry/bills/CheckCDHP.h"
#include "history/Search.h"
#include "imports/ImportMatch.h"
#include "wording/Functions.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>

namespace slipcraft {

namespace {

QString rowText(const QHash<QString, QString>& row, const char* column)
{
    return row.value(QString::fromUtf8(column));
}

} // namespace

void sendDraft(TfmCheckCDHP& form, const QHash<QString, QString>& row)
{
    static const std::pair<const char*, const char*> boxes[] = {
        {"收款人全称", "zdInComp"},     {"收款人账号", "zdInBankAcct"}, {"收款人开户行", "zdInBank"},
        {"出票人全称", "zdOutComp"},    {"出票人账号", "zdOutBankAcct"}, {"付款行名称", "zdOutBank"},
        {"付款行地址", "zdOutBankAddr"}, {"付款行行号", "zdOutBankNO"},  {"承兑协议号", "zdCDXYBH"},
        {"备注", "zdRemark"},
    };
    for (const auto& [column, box] : boxes)
        form.setBoxText(QString::fromLatin1(box), rowText(row, column));
    // The date of issue comes first: a due date of "+N" days counts from it. An empty
    // date keeps the picker's, and the date boxes are drawn in either case.
    const std::optional<QDate> issued = draftbatch::readDraftDate(rowText(row, "出票日期"));
    form.setDate(issued.value_or(form.date()));
    form.setBoxText(QStringLiteral("zdTimeOutDate"), rowText(row, "汇票到期日"));
    form.dueDateEntered();
    // A draft without a currency is in the form's currency.
    if (const QString currency = trimText(rowText(row, "币种")); !currency.isEmpty())
        form.setMoneyName(currency);
    form.setJEXX(rowText(row, "金额"));
}

BatchPrintResult printDrafts(TfmCheckCDHP& form, const QList<QHash<QString, QString>>& rows,
                             const std::function<bool(int)>& keepGoing)
{
    return printBatch(form, int(rows.size()), 0, [&](int i) { sendDraft(form, rows[i]); }, keepGoing);
}

TfrmMutiPrintCDHP::TfrmMutiPrintCDHP(AppContext& context, TfmCheckCDHP* form, std::function<TfmCheckCDHP*()> openForm,
                                     QWidget* parent)
    : TfrmBatch(context, acceptanceDraftBatchKind(), parent)
    , form_(form)
    , openForm_(std::move(openForm))
{
}

TfrmMutiPrintCDHP::~TfrmMutiPrintCDHP() = default;

void TfrmMutiPrintCDHP::setForm(TfmCheckCDHP* form)
{
    form_ = form;
}

void TfrmMutiPrintCDHP::runOwn(BatchCommand command)
{
    switch (command) {
    case BatchCommand::FromHistory:
        addFromHistory();
        break;
    case BatchCommand::Import:
        importClick();
        break;
    case BatchCommand::AddTyped:
        addTyped();
        break;
    case BatchCommand::Numbers:
        recordNumbersClick();
        break;
    default:
        break;
    }
}

TfmCheckCDHP* TfrmMutiPrintCDHP::printingForm()
{
    if (!form_ && openForm_)
        form_ = openForm_();
    if (!form_)
        context().messages().show(QStringLiteral("承兑汇票窗口没有打开，不能批量打印，请先打开承兑汇票。"));
    return form_;
}

BatchJob TfrmMutiPrintCDHP::prepareJob(const QList<qint64>& ids)
{
    TfmCheckCDHP* form = printingForm();
    if (!form)
        return {};
    draftbatch::CheckedDrafts checked;
    try {
        checked = draftbatch::checkDrafts(context().db(), ids);
    } catch (const DatabaseError& error) {
        context().messages().show(error.text());
        return {};
    }
    if (!checked.problems.isEmpty()) {
        context().messages().show(checked.problems);
        return {};
    }
    return {form, int(checked.rows.size()), [form, rows = checked.rows](const std::function<bool(int)>& keepGoing) {
                return printDrafts(*form, rows, keepGoing);
            }};
}

qint64 TfrmMutiPrintCDHP::currentId() const
{
    const QModelIndex current = grid()->currentIndex();
    return current.isValid() ? model().idAt(current.row()) : 0;
}

void TfrmMutiPrintCDHP::recordNumbersClick()
{
    const QList<qint64> selected = selectedIds();
    const QModelIndex current = grid()->currentIndex();
    if (selected.isEmpty() && !current.isValid())
        return;
    const QString number = current.isValid() ? model().record(current.row()).value(QStringLiteral("票据编号")).toString()
                                             : QString();
    const QString answer = giveMeAnValue(this,
                                         selected.size() > 1
                                             ? QStringLiteral("输入第1个条目的的票据编号[起始号](可含首尾字母哦):")
                                             : QStringLiteral("补录,输入实际打印票据的票据编号:"),
                                         number, TfrmInputValue::kString);
    recordNumbers(answer);
}

void TfrmMutiPrintCDHP::recordNumbers(const QString& answer)
{
    if (answer.isEmpty())
        return;
    QList<qint64> ids = selectedIds();
    if (ids.isEmpty() && currentId() > 0)
        ids << currentId();
    const int row = grid()->currentIndex().row();
    try {
        draftbatch::numberDrafts(context().db(), ids, answer);
    } catch (const DatabaseError&) {
        // The numbers stay as they were.
    }
    query();
    if (row >= 0 && row < model().rowCount())
        grid()->selectionModel()->setCurrentIndex(model().index(row, 0), QItemSelectionModel::NoUpdate);
}

void TfrmMutiPrintCDHP::addTyped()
{
    const QString templateName = form_ ? form_->templateName() : QString();
    const QDateTime now = context().today.isValid() ? QDateTime(context().today, QTime::currentTime())
                                                    : QDateTime::currentDateTime();
    qint64 id = 0;
    try {
        id = draftbatch::addTypedDraft(context().db(), templateName, now);
    } catch (const DatabaseError&) {
        return;
    }
    query();
    const int row = model().rowOf(id);
    if (row < 0)
        return;
    const int column = std::max(0, model().record().indexOf(QStringLiteral("收款人全称")));
    const QModelIndex index = model().index(row, column);
    grid()->setCurrentIndex(index);
    grid()->scrollTo(index);
    grid()->setFocus();
    grid()->edit(index);
}

void TfrmMutiPrintCDHP::addFromHistory()
{
    const SearchKind* kind = searchKindOf(acceptanceDraftKind());
    if (!kind)
        return;
    TfmSearch search(context(), *kind, this);
    search.setBatchMode(true, QString());
    search.exec();
    query();
}

void TfrmMutiPrintCDHP::importClick()
{
    TfrmImport import(context(), importing::Scene::Drafts, this);
    import.exec();
    query();
}

} // namespace slipcraft
