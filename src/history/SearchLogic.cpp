/*
 * Holds the history search's bill-type descriptions and the SQL and arithmetic behind it. The
 * SearchKind list is built once and handed out as stable pointers. buildSearchStatement and
 * listStatement give a SearchStatement whose list and total statements share one source and one
 * params map, so searchTotal, run directly or on a SearchTotalJob thread, needs that statement's
 * own params; it adds :yuan and :void to them itself. Totals come back grouped by currency and
 * voided flag, then take signs and order from the coins table before totalText, voidedText and
 * groupedYuan turn them into text. The remaining functions void, renumber, clear, record number
 * ranges, build the draft due views and copy drafts into the batch table.
 */
#include "history/SearchLogic.h"

#include "data/DBTable.h"
#include "entry/BillKind.h"
#include "entry/BillLogic.h"
#include "widgets/GridConfig.h"
#include "templates/Catalogue.h"
#include "wording/Functions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace slipcraft {

namespace {

// Fills the fields that every kind shares, and callers then override what differs. For example,
// member "ZP" gives formName "fmSearch_ZP" and openSetting "ZPView_DBLOPEN". The table and date
// column come from the bill kind.
SearchKind searchKind(const BillKind& bill, const QString& member, const QString& caption, const QString& noun)
{
    SearchKind kind;
    kind.formName = QStringLiteral("fmSearch_") + member;
    kind.caption = caption;
    // searchKindOf finds a kind by comparing this address, not by any name.
    kind.bill = &bill;
    kind.table = bill.historyTable;
    kind.numberLabel = QStringLiteral("票据编号：");
    kind.numberColumn = QStringLiteral("票据编号");
    kind.payeeLabel = QStringLiteral("收款单位：");
    kind.payeeColumns = {QStringLiteral("收款人全称")};
    kind.dateColumn = bill.dateColumn;
    kind.amountColumn = QStringLiteral("金额");
    kind.openSetting = member + QStringLiteral("View_DBLOPEN");
    kind.exportTitle = noun + QStringLiteral("历史开票");
    kind.noun = noun;
    kind.payeePickKind = TPerson::kCounterpartUnit;
    kind.payeePickCaption = QStringLiteral("选择收款单位");
    kind.drawerPickKind = TPerson::kOwnUnit;
    return kind;
}

// The drawer box and its picker of the bank forms.
void withDrawer(SearchKind& kind, const QString& label, const QString& column, const QString& pickCaption)
{
    kind.drawerLabel = label;
    kind.drawerColumns = {column};
    kind.drawerPickCaption = pickCaption;
}

// Builds the eight kinds. searchKinds hands them out in this order. A flag that a kind does not
// set keeps SearchKind's default.
QList<SearchKind> makeSearchKinds()
{
    SearchKind cheque = searchKind(chequeKind(), QStringLiteral("ZP"), QStringLiteral("支票查询"), QStringLiteral("支票"));
    withDrawer(cheque, QStringLiteral("出票帐号："), QStringLiteral("出票人账号"), QStringLiteral("选择支票账户"));
    // The cheque's drawer box searches the drawer's account column instead of a unit name.
    cheque.drawerTakesAccount = true;
    // With no sort column chosen, buildSearchStatement then adds no "order by", so rows come in
    // the table's stored order rather than by 流水号.
    cheque.storedOrderFirst = true;
    cheque.canVoid = cheque.canChangeNumber = cheque.recordsNumbers = true;
    cheque.recordPickCaption = QStringLiteral("选取支票账户");
    cheque.recordBankColumn = QStringLiteral("付款行名称");
    cheque.colours = SearchKind::Colours::Standard;

    SearchKind slip = searchKind(depositSlipKind(), QStringLiteral("JZD"), QStringLiteral("进账单查询"),
                                 QStringLiteral("进账单"));
    withDrawer(slip, QStringLiteral("出票单位："), QStringLiteral("出票人全称"), QStringLiteral("选择出票单位"));

    SearchKind transfer = searchKind(wireTransferKind(), QStringLiteral("DHD"), QStringLiteral("电汇单查询"),
                                     QStringLiteral("电汇单"));
    withDrawer(transfer, QStringLiteral("汇款/申请单位："), QStringLiteral("出票人全称"),
               QStringLiteral("选择汇款或申请单位"));
    transfer.canVoid = transfer.canChangeNumber = transfer.recordsNumbers = true;
    transfer.recordPickCaption = QStringLiteral("选取单位账户");
    transfer.recordBankColumn = QStringLiteral("出票人开户行");
    transfer.colours = SearchKind::Colours::Standard;

    // There is no withDrawer call here, so the drawer box depends on SearchKind's default
    // drawerColumns. textBox adds nothing for an empty column list.
    SearchKind payment = searchKind(paymentSlipKind(), QStringLiteral("JKD"), QStringLiteral("现金缴款单查询"),
                                    QStringLiteral("缴款单"));

    SearchKind custom =
        searchKind(customFormKind(), QStringLiteral("DEF"), QStringLiteral("定制单查询"), QStringLiteral("定制单"));
    withDrawer(custom, QStringLiteral("汇款/申请单位："), QStringLiteral("出票人全称"),
               QStringLiteral("选择汇款或申请单位"));

    SearchKind remittance = searchKind(remittanceKind(), QStringLiteral("JWH"), QStringLiteral("境外汇款申请书查询"),
                                       QStringLiteral("境外汇款申请书"));
    withDrawer(remittance, QStringLiteral("汇款/申请单位："), QStringLiteral("汇款人名称"),
               QStringLiteral("选择汇款或申请单位"));
    remittance.payeeColumns = {QStringLiteral("收款人名称")};
    remittance.canVoid = true;
    remittance.colours = SearchKind::Colours::Standard;

    SearchKind draft = searchKind(acceptanceDraftKind(), QStringLiteral("CDHP"), QStringLiteral("承兑汇票查询"),
                                  QStringLiteral("承兑汇票"));
    withDrawer(draft, QStringLiteral("出票单位："), QStringLiteral("出票人全称"), QStringLiteral("选择付款单位"));
    draft.canVoid = true;
    draft.draftViews = true;
    draft.colours = SearchKind::Colours::Draft;

    SearchKind waybill = searchKind(waybillKind(), QStringLiteral("KDD"), QStringLiteral("快递单查询"),
                                    QStringLiteral("快递单"));
    waybill.numberLabel = QStringLiteral("快递单号：");
    waybill.numberColumn = QStringLiteral("快递单号");
    withDrawer(waybill, QStringLiteral("寄件人或单位："), QStringLiteral("寄件单位"), QStringLiteral("选择寄件单位"));
    // The waybill drawer box searches two columns, which boxCondition joins with "or".
    waybill.drawerColumns << QStringLiteral("寄件联系人");
    waybill.payeeLabel = QStringLiteral("收件人或单位：");
    waybill.payeeColumns = {QStringLiteral("收件单位"), QStringLiteral("收件联系人")};
    waybill.payeePickCaption = QStringLiteral("选择收件单位");
    waybill.amountColumn = QStringLiteral("总费用");
    // With no currency column, totalStatement passes null as the currency, so every fee falls to
    // :yuan and sums as one yuan group.
    waybill.currencyColumn.clear();
    // Turning the range off makes buildSearchStatement ignore both amount boxes for waybills.
    waybill.amountRange = false;
    waybill.totalCaption = QStringLiteral("总费用汇总:￥");
    waybill.waybillExtras = true;

    return {cheque, slip, transfer, payment, custom, remittance, draft, waybill};
}

// A LIKE pattern that finds the text itself: its "%", "_" and "\" are no wildcards.
QString containing(const QString& text)
{
    // The backslash is escaped first; otherwise the backslashes added before "%" and "_" would be
    // doubled too. For example, "5%_a\b" becomes "%5\%\_a\\b%", which pairs with the "escape '\'"
    // that boxCondition writes.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// One filter box over one or more columns, exact or containing; empty when not used.
QString boxCondition(const QStringList& columns, const QString& key, bool exact)
{
    // Every column uses the same named placeholder, so one bound value serves all the
    // alternatives. For example, columns 收件单位 and 收件联系人 with key "payee" give "(收件单位 like :payee
    // escape '\' or 收件联系人 like :payee escape '\')". Callers pass only non-empty lists.
    QStringList alternatives;
    for (const QString& column : columns)
        alternatives << (exact ? column + QStringLiteral("=:") + key
                               : column + QStringLiteral(" like :") + key + QStringLiteral(" escape '\\'"));
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// An amount bound: one decimal number of digits and ".", as whole fen. Typed as the
// lists show amounts ("1,000", full-width digits), it is the same number.
std::optional<qint64> amountBound(const QString& text)
{
    // The pattern lets several points through, such as "1.2.3", so isDecimalNumber is then asked
    // whether the text is one number. Signs and spaces fail the pattern.
    static const QRegularExpression digitsAndPoints(QStringLiteral("^[0-9.]+$"));
    const QString plain = amountToHalfWidth(text);
    if (!digitsAndPoints.match(plain).hasMatch() || !isDecimalNumber(plain))
        return std::nullopt;
    return amountToFen(plain);
}

// Adds an increment to a run of decimal digits, keeping its width (it grows only on carry
// beyond it): "0099" + 1 → "0100".
QString addToDigits(const QString& digits, qint64 add)
{
    // The increment is added from the last digit leftwards. Tracing "0099" + 1: 9+1=10 gives '0'
    // carry 1, 9+1=10 gives '0' carry 1, 0+1 gives '1', so the result is "0100". "999" + 1 ends
    // with carry 1, which is put in front to give "1000". The carry may exceed 9: "07" + 25 gives
    // 7+25=32, so '2' carry 3, then "32".
    QString result = digits;
    qint64 carry = add;
    for (qsizetype i = result.size() - 1; i >= 0 && carry > 0; --i) {
        const qint64 sum = (result[i].unicode() - u'0') + carry;
        result[i] = QChar(char16_t(u'0' + sum % 10));
        carry = sum / 10;
    }
    return carry > 0 ? QString::number(carry) + result : result;
}

} // namespace

// Both lists are function statics, built once on first call. The pointers point into the static
// kinds list, which never changes afterwards, so they stay valid for the program's life.
const QList<const SearchKind*>& searchKinds()
{
    static const QList<SearchKind> kinds = makeSearchKinds();
    static const QList<const SearchKind*> pointers = [] {
        QList<const SearchKind*> list;
        for (const SearchKind& kind : kinds)
            list << &kind;
        return list;
    }();
    return pointers;
}

// Returns null for a bill kind that has no history search.
const SearchKind* searchKindOf(const BillKind& bill)
{
    for (const SearchKind* kind : searchKinds())
        if (kind->bill == &bill)
            return kind;
    return nullptr;
}

// Each filter box that adds a condition sets its *Used flag in the statement. All conditions are
// joined with "and", and their values go into one params map.
SearchStatement buildSearchStatement(const SearchKind& kind, const SearchFilter& filter, const QString& sortColumn,
                                     bool descending)
{
    SearchStatement statement;
    QStringList conditions;
    // The text is trimmed first. Empty text or an empty column list adds nothing and leaves the
    // flag false. An exact search binds the value as typed; otherwise containing() wraps it.
    const auto textBox = [&](const QString& text, const QStringList& columns, const QString& key, bool& used) {
        const QString value = trimText(text);
        if (value.isEmpty() || columns.isEmpty())
            return;
        used = true;
        conditions << boxCondition(columns, key, filter.exact);
        statement.params.insert(key, filter.exact ? value : containing(value));
    };
    textBox(filter.number, {kind.numberColumn}, QStringLiteral("number"), statement.numberUsed);
    textBox(filter.drawer, kind.drawerColumns, QStringLiteral("drawer"), statement.drawerUsed);
    textBox(filter.payee, kind.payeeColumns, QStringLiteral("payee"), statement.payeeUsed);
    // The end date gets " 23:59:59", so stored date-time texts on the last day still compare as <=
    // it. When the end precedes the start, datesReversed reports it, and the conditions are still
    // added, so no dated row matches.
    if (!filter.anyDate) {
        statement.datesUsed = true;
        statement.datesReversed = filter.to < filter.from;
        conditions << kind.dateColumn + QStringLiteral(">=:dateFrom") << kind.dateColumn + QStringLiteral("<=:dateTo");
        statement.params.insert(QStringLiteral("dateFrom"), filter.from.toString(QStringLiteral("yyyy-MM-dd")));
        statement.params.insert(QStringLiteral("dateTo"),
                                filter.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
    }
    // Include adds no condition. For kinds that can void, Only keeps status = :void and the other
    // setting keeps "is not :void", which in SQLite also keeps rows whose status is null. A kind
    // that cannot void has no voided rows, so Only adds the always-false "0".
    if (filter.voided != SearchFilter::Voided::Include) {
        const bool only = filter.voided == SearchFilter::Voided::Only;
        if (kind.canVoid) {
            conditions << kStatusColumn + (only ? QStringLiteral(" = :void") : QStringLiteral(" is not :void"));
            statement.params.insert(QStringLiteral("void"), kStatusVoid);
        } else if (only) {
            conditions << QStringLiteral("0");
        }
    }
    // The template box counts only for waybills; filter.templateName is ignored for the other
    // kinds.
    if (kind.waybillExtras)
        textBox(filter.templateName, {QStringLiteral("模板种类")}, QStringLiteral("template"), statement.templateUsed);
    // A non-empty bound that fails amountBound sets its *Invalid flag and adds no condition, so
    // the list runs without that bound. A valid bound is compared in whole fen against
    // amount_fen() of the amount column.
    if (kind.amountRange) {
        const auto amountBox = [&](const QString& text, const char* comparison, const QString& key, bool& used,
                                   bool& invalid) {
            const QString value = trimText(text);
            if (value.isEmpty())
                return;
            const std::optional<qint64> fen = amountBound(value);
            if (!fen) {
                invalid = true;
                return;
            }
            used = true;
            conditions << QStringLiteral("amount_fen(%1)%2:%3").arg(kind.amountColumn, QLatin1String(comparison), key);
            statement.params.insert(key, *fen);
        };
        amountBox(filter.amountFrom, ">=", QStringLiteral("amountFrom"), statement.amountFromUsed,
                  statement.amountFromInvalid);
        amountBox(filter.amountTo, "<=", QStringLiteral("amountTo"), statement.amountToUsed, statement.amountToInvalid);
    }
    // The list and the total take the same where clause, so they always cover the same rows.
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    statement.listSql = QStringLiteral("select * from ") + kind.table + where;
    // An explicit sort column wins. Otherwise the list sorts by 流水号, unless the kind keeps its
    // stored order, in which case there is no "order by" at all.
    QString column = sortColumn;
    if (column.isEmpty() && !kind.storedOrderFirst)
        column = QStringLiteral("流水号");
    if (!column.isEmpty())
        statement.listSql += QStringLiteral(" order by ") + orderTerms(column, descending);
    // The total's source is "table where …", so it uses the same named params as the list.
    statement.totalSql = totalStatement(kind, kind.table + where);
    // This makes searchTotal bind :void even when the filter did not use it.
    statement.voidedApart = kind.canVoid;
    return statement;
}

// Wraps a ready statement, such as a due view. Its SQL becomes a parenthesised subquery for the
// total, so the total covers exactly the listed rows. Every *Used flag stays false.
SearchStatement listStatement(const SearchKind& kind, const QString& sql, const SqlParams& params)
{
    SearchStatement statement;
    statement.listSql = sql;
    statement.params = params;
    statement.totalSql = totalStatement(kind, QLatin1Char('(') + sql + QLatin1Char(')'));
    statement.voidedApart = kind.canVoid;
    return statement;
}

namespace {

const QString kYuan = QStringLiteral("人民币");
const QString kYuanSign = QStringLiteral("￥");

} // namespace

QString totalStatement(const SearchKind& kind, const QString& source)
{
    // A blank or null currency falls back to :yuan, so bills with no currency count as 人民币. Column
    // names are passed through TDBTable::quoted as identifiers.
    const QString currency = kind.currencyColumn.isEmpty() ? QStringLiteral("null") : TDBTable::quoted(kind.currencyColumn);
    // Voided bills are counted apart: they were never paid.
    const QString voided = kind.canVoid ? QStringLiteral("coalesce(%1 = :void, 0)").arg(kStatusColumn) : QStringLiteral("0");
    // amount_totals receives the currency, the voided flag and the amount of each row. coalesce
    // turns a null status comparison into 0, that is, not voided.
    return QStringLiteral("select amount_totals(coalesce(nullif(trim(%1), ''), :yuan), %2, %3) from %4")
        .arg(currency, voided, TDBTable::quoted(kind.amountColumn), source);
}

// The statement's params are copied, then :yuan and, when voided bills are counted apart, :void
// are added for totalStatement's placeholders.
SearchTotal searchTotal(Database& db, const SearchStatement& statement)
{
    SqlParams params = statement.params;
    params.insert(QStringLiteral("yuan"), kYuan);
    if (statement.voidedApart)
        params.insert(QStringLiteral("void"), kStatusVoid);
    SearchTotal total;
    // The scalar is JSON text: an array of groups [currency, voided, rows, fen], with rows and fen
    // as strings. For example, ["人民币", false, "3", "150000"] adds 3 rows worth 1,500.00 to
    // currencies. total.rows counts voided and other rows alike.
    const QJsonArray groups = QJsonDocument::fromJson(db.scalar(statement.totalSql, params).toString().toUtf8()).array();
    for (const QJsonValue& value : groups) {
        const QJsonArray group = value.toArray();
        QList<CurrencyTotal>& part = group.at(1).toBool() ? total.voided : total.currencies;
        part << CurrencyTotal{group.at(0).toString(), {}, group.at(2).toString().toInt(), group.at(3).toString().toLongLong()};
        total.rows += part.last().rows;
    }

    // Signs and order from the currency table, whose names compare without regard to case.
    struct Known {
        QString sign;
        int order = 0;
    };
    // Keyed by case-folded name. If the coins table cannot be read, the map stays empty.
    QHash<QString, Known> known;
    try {
        SqlQuery coins = db.query(QStringLiteral("select 币种, 缩写, 顺序 from coins"));
        while (coins.next())
            known.insert(coins.value(0).toString().toCaseFolded(), {trimText(coins.value(1).toString()), coins.value(2).toInt()});
    } catch (const DatabaseError&) {
        // Without the table every currency goes by its name.
    }
    // A sign is the table's abbreviation when it is non-empty, else ￥ for yuan, else the currency
    // name itself.
    const auto isYuan = [](const CurrencyTotal& part) { return part.currency.compare(kYuan, Qt::CaseInsensitive) == 0; };
    for (QList<CurrencyTotal>* parts : {&total.currencies, &total.voided}) {
        for (CurrencyTotal& part : *parts) {
            part.sign = known.value(part.currency.toCaseFolded()).sign;
            if (part.sign.isEmpty())
                part.sign = isYuan(part) ? kYuanSign : part.currency;
        }
        // Yuan comes first, then currencies found in the table before unknown ones, then higher 顺序
        // first, then by name. For example, yuan, USD (order 5), EUR (order 2) and an unknown XYZ
        // sort as yuan, USD, EUR, XYZ.
        std::sort(parts->begin(), parts->end(), [&](const CurrencyTotal& a, const CurrencyTotal& b) {
            if (isYuan(a) != isYuan(b))
                return isYuan(a);
            const auto knownA = known.constFind(a.currency.toCaseFolded());
            const auto knownB = known.constFind(b.currency.toCaseFolded());
            if ((knownA != known.cend()) != (knownB != known.cend()))
                return knownA != known.cend();
            // Both iterators are valid here, because the previous test returned when only one of
            // them was found.
            if (knownA != known.cend() && knownA->order != knownB->order)
                return knownA->order > knownB->order;
            return a.currency < b.currency;
        });
    }
    return total;
}

// Work starts in the constructor. The thread opens its own Database under a unique connection
// name, since a Qt SQL connection belongs to one thread. Results or the error text are written
// before finished is queued, so readers should wait for finished.
SearchTotalJob::SearchTotalJob(const QString& databaseFile, const SearchStatement& statement, QObject* parent)
    : QObject(parent)
{
    thread_.reset(QThread::create([this, databaseFile, statement] {
        try {
            Database db(databaseFile, QStringLiteral("slipcraft-total-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            // Lets the destructor's stop_ cut a long-running total short.
            db.interruptWhen(stop_);
            total_ = searchTotal(db, statement);
        } catch (const DatabaseError& error) {
            error_ = error.text();
        }
        // The queued call emits finished on the thread that owns the job, not on the worker
        // thread.
        QMetaObject::invokeMethod(this, &SearchTotalJob::finished, Qt::QueuedConnection);
    }));
    thread_->start();
}

// Sets stop_ before waiting, so destroying the job blocks only until the interrupted query
// returns.
SearchTotalJob::~SearchTotalJob()
{
    stop_ = true;
    thread_->wait();
}

// An empty list gives the caption plus "0.00". If the caption already ends with the first total's
// sign, that figure carries no sign. Otherwise a trailing ￥ is chopped off so that no sign appears
// twice. For example, caption "合计:￥" with ￥150000 fen and USD 2500 fen gives "合计:￥1,500.00  USD
// 25.00".
QString totalText(const QString& caption, const QList<CurrencyTotal>& totals)
{
    if (totals.isEmpty())
        return caption + groupedYuan(0);
    QString line = caption;
    QStringList parts;
    for (const CurrencyTotal& part : totals) {
        if (parts.isEmpty() && caption.endsWith(part.sign)) {
            parts << groupedYuan(part.fen);
            continue;
        }
        if (parts.isEmpty() && line.endsWith(kYuanSign))
            line.chop(kYuanSign.size());
        // A sign of letters (USD, 美元) stands apart from its figures; a symbol does not.
        parts << part.sign + (part.sign.back().isLetter() ? QStringLiteral(" ") : QString()) + groupedYuan(part.fen);
    }
    return line + parts.join(QStringLiteral("  "));
}

// Gives an empty string when nothing is voided. Rows are summed over all currencies, so two voided
// yuan bills worth 30000 fen give "（另有作废2张：￥300.00）".
QString voidedText(const QList<CurrencyTotal>& voided)
{
    if (voided.isEmpty())
        return {};
    int rows = 0;
    for (const CurrencyTotal& part : voided)
        rows += part.rows;
    return QStringLiteral("（另有作废%1张：%2）").arg(rows).arg(totalText(QString(), voided));
}

// Tracing -123456789: sign "-", yuan "1234567", commas inserted at positions 4 and 1 give
// "1,234,567", and the padded fen "89" completes "-1,234,567.89".
QString groupedYuan(qint64 fen)
{
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = fen < 0 ? -fen : fen;
    QString yuan = QString::number(magnitude / 100);
    for (qsizetype at = yuan.size() - 3; at > 0; at -= 3)
        yuan.insert(at, QLatin1Char(','));
    return sign + yuan + QStringLiteral(".%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// "流水号 in (:s0, :s1, …)" with the serials bound.
QString serialList(const QList<int>& serials, SqlParams& params)
{
    QStringList keys;
    for (qsizetype i = 0; i < serials.size(); ++i) {
        const QString key = QStringLiteral("s%1").arg(i);
        keys << QLatin1Char(':') + key;
        params.insert(key, serials[i]);
    }
    return QStringLiteral("流水号 in (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// Returns what db.execute returns for the update, and 0 for an empty list without touching the
// database.
int voidBills(Database& db, const SearchKind& kind, const QList<int>& serials)
{
    if (serials.isEmpty())
        return 0;
    SqlParams params{{QStringLiteral("void"), QStringLiteral("作废")}};
    const QString in = serialList(serials, params);
    return db.execute(QStringLiteral("update %1 set 票据状态=:void where %2").arg(kind.table, in), params);
}

// Gives false when no row has that serial.
bool changeBillNumber(Database& db, const SearchKind& kind, int serial, const QString& number)
{
    return db.execute(QStringLiteral("update %1 set %2=:number where 流水号=:serial").arg(kind.table, kind.numberColumn),
                      {{QStringLiteral("number"), number}, {QStringLiteral("serial"), serial}})
           > 0;
}

// The column name is written into the statement text, since only values can be bound; the value
// and the serial are bound.
bool changeWaybillColumn(Database& db, int serial, const QString& column, const QString& value)
{
    return db.execute(QStringLiteral("update DataKDDTable set %1=:value where 流水号=:serial").arg(column),
                      {{QStringLiteral("value"), value}, {QStringLiteral("serial"), serial}})
           > 0;
}

// Deletes every row of the kind's history table, with no filter.
int clearHistory(Database& db, const SearchKind& kind)
{
    return db.execute(QStringLiteral("delete from ") + kind.table);
}

// The checks run in order, and any refusal leaves numbers empty. For example, first "98", last
// "102", length 4 and prefix "A" give A0098 through A0102.
RangeNumbers rangeNumbers(const NumberRange& range)
{
    RangeNumbers result;
    bool firstOk = false;
    bool lastOk = false;
    const qint64 first = trimText(range.first).toLongLong(&firstOk);
    const qint64 last = trimText(range.last).toLongLong(&lastOk);
    if (!firstOk || !lastOk || first < 0 || last < 0) {
        result.refusal = QStringLiteral("请输入合法的编号范围，只能是数字！");
        return result;
    }
    // When last is below first the difference is negative, so this check passes and the next one
    // refuses the range.
    if (last - first + 1 > 100) {
        result.refusal = QStringLiteral("一次不能导入超过100张！");
        return result;
    }
    if (last < first) {
        result.refusal = QStringLiteral("编号范围输入错误！");
        return result;
    }
    // A length outside 4 to 20 is pulled to the nearer end, so 2 becomes 4.
    const int length = std::clamp(range.length, 4, 20);
    // A number cut to the length would repeat an earlier one: such a range is refused whole.
    if (QString::number(last).size() > length) {
        result.refusal = QStringLiteral("编号“%1”超过%2位，请加大编号位数！").arg(last).arg(length);
        return result;
    }
    for (qint64 n = first; n <= last; ++n)
        result.numbers << range.prefix + QStringLiteral("%1").arg(n, length, 10, QLatin1Char('0'));
    return result;
}

// Each number is stored as 未用 with amount '0'. The template, drawer, account and bank come from
// the range, and the bank goes into the kind's recordBankColumn. Every failing number adds one
// message carrying the database text.
QStringList recordNumbers(Database& db, const SearchKind& kind, const NumberRange& range, const QStringList& numbers)
{
    QStringList failures;
    const QString sql = QStringLiteral("insert into %1 (票据编号, 票据状态, 模板种类, 出票人全称, 出票人账号, %2, 金额) "
                                       "values (:number, :unused, :template, :drawer, :account, :bank, '0')")
                            .arg(kind.table, kind.recordBankColumn);
    // One transaction for the range; a number that fails leaves the others in it.
    db.inTransaction([&] {
        for (const QString& number : numbers) {
            try {
                db.execute(sql, {{QStringLiteral("number"), number},
                                 {QStringLiteral("unused"), QStringLiteral("未用")},
                                 {QStringLiteral("template"), range.templateName},
                                 {QStringLiteral("drawer"), range.drawer},
                                 {QStringLiteral("account"), range.account},
                                 {QStringLiteral("bank"), range.bank}});
            } catch (const DatabaseError& error) {
                failures << QStringLiteral("登记票据“") + number + QStringLiteral("”失败！可能该票据号码已经登记过了！")
                                + error.text();
            }
        }
    });
    return failures;
}

// The regular expression takes the last run of digits, the one with no digit after it. For
// example, "AB12-0099" with count 3 gives AB12-0099, AB12-0100 and AB12-0101. Text without digits
// gets the index in front: "AB" gives "AB", "1AB", "2AB". A count of 0 or less gives an empty
// list.
QStringList draftNumbers(const QString& first, int count)
{
    static const QRegularExpression lastDigits(QStringLiteral("(\\d+)(?!.*\\d)"));
    const QString text = amountToHalfWidth(first);
    const QRegularExpressionMatch match = lastDigits.match(text);
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        if (!match.hasMatch())
            numbers << (i == 0 ? QString() : QString::number(i)) + text;
        else
            numbers << text.left(match.capturedStart(1)) + addToDigits(match.captured(1), i)
                           + text.mid(match.capturedEnd(1));
    }
    return numbers;
}

std::optional<DueStatement> dueReminderStatement(Catalogue& catalogue, const QDate& today)
{
    const QString switchName = QStringLiteral("承兑是否提醒到期");
    const QString daysName = QStringLiteral("承兑到期提醒天数");
    // An empty value means the switch was never set: both defaults are written and no reminder is
    // given.
    const QString on = catalogue.getDMValueByName(switchName, 0);
    if (on.isEmpty()) {
        catalogue.setCheckConfigByName(0, switchName, QStringLiteral("否"));
        catalogue.setCheckConfigByName(0, daysName, QStringLiteral("7"));
        return std::nullopt;
    }
    // The switch is on only for "1", "是" or "yes". A day count that is not an integer also gives
    // no reminder.
    if (on != QLatin1String("1") && on != QStringLiteral("是") && on != QLatin1String("yes"))
        return std::nullopt;
    bool ok = false;
    const int days = trimText(catalogue.getDMValueByName(daysName, 0)).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The statement lists used drafts due from today to today plus the days, both ends included,
    // earliest first. The dates are yyyy-MM-dd texts, so text comparison follows date order.
    return DueStatement{QStringLiteral("select * from DataCDHPTable where 票据状态=:used and 到期日期>=:today and "
                                       "到期日期<=:limit order by 到期日期"),
                        {{QStringLiteral("used"), QStringLiteral("已用")},
                         {QStringLiteral("today"), today.toString(QStringLiteral("yyyy-MM-dd"))},
                         {QStringLiteral("limit"), today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"))}}};
}

// Lists drafts of any status due before today, latest first.
DueStatement overdueStatement(const QDate& today)
{
    return {QStringLiteral("select * from DataCDHPTable where 到期日期<:today order by 到期日期 desc"),
            {{QStringLiteral("today"), today.toString(QStringLiteral("yyyy-MM-dd"))}}};
}

// Counts by wrapping the statement as a subquery. On a database error the table's columns are
// read. An empty list (no such table) or a column already present rethrows the error. Otherwise
// the column is added, repaired is set, and 0 is returned, since the new column is null in every
// row.
int dueDraftCount(Database& db, const DueStatement& statement, bool& repaired)
{
    repaired = false;
    try {
        return db.scalar(QStringLiteral("select count(*) from (") + statement.sql + QLatin1Char(')'), statement.params)
            .toInt();
    } catch (const DatabaseError&) {
        const QStringList columns = db.textColumn(QStringLiteral("select name from pragma_table_info('DataCDHPTable')"));
        if (columns.isEmpty() || columns.contains(QStringLiteral("到期日期")))
            throw;
        db.execute(QStringLiteral("alter table DataCDHPTable add column 到期日期 TEXT"));
        repaired = true;
        return 0;
    }
}

// The same column list appears twice through %1, so the inserted and selected columns line up, and
// the group is added as 批打分组. Gives false when no draft has the serial or the database reports any
// error.
bool addDraftToBatch(Database& db, int serial, const QString& group)
{
    const QString columns = QStringLiteral("模板种类, 票据编号, 出票日期, 承兑协议号, 币种, 金额, 汇票到期日, 收款人全称, "
                                           "收款人账号, 收款人开户行, 出票人全称, 出票人账号, 付款行名称, 付款行地址, "
                                           "付款行行号, 自定义1, 自定义2, 自定义3, 其他选项");
    try {
        return db.execute(QStringLiteral("insert into MultiPrintCDHP (%1, 批打分组) select %1, :group from DataCDHPTable "
                                         "where 流水号=:serial")
                              .arg(columns),
                          {{QStringLiteral("group"), group}, {QStringLiteral("serial"), serial}})
               > 0;
    } catch (const DatabaseError&) {
        return false;
    }
}

} // namespace slipcraft
