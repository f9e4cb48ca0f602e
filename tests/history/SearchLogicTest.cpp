/*
 * Exercises the history search logic against a fresh temporary database. It covers SQL statements
 * built from filters, exact per-currency totals in fen, voiding and renumbering, number ranges and
 * draft numbering, due-date reminders and batch groups. Each fixture creates its own database in a
 * temporary home and builds an AppContext over it, so no test sees another's rows.
 * buildSearchStatement returns list SQL, total SQL, bound parameters and flags for refused input.
 * The tests run the list SQL directly and pass whole statements to searchTotal. SearchPlans
 * repeats the index checks for every kind that searchKinds returns, reading the engine's query
 * plan.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "entry/BillKind.h"
#include "history/SearchLogic.h"
#include "context/AppContext.h"
#include "templates/Catalogue.h"

#include <gtest/gtest.h>

using namespace slipcraft;

namespace {

class SearchLogicTest : public ::testing::Test {
protected:
    // Creates the database in the temporary home before any test body reads or writes it.
    void SetUp() override { home.createDatabase(); }
    Database& db() { return context.db(); }
    const SearchKind& kindOf(const BillKind& bill) { return *searchKindOf(bill); }

    int addCheque(const QString& number, const QString& account, const QString& payee, const QString& date,
                  const QVariant& amount, const QString& status = QStringLiteral("已用"))
    {
        db().execute(QStringLiteral("insert into DataZPTable (票据编号, 出票人账号, 收款人全称, 出票日期, 金额, 票据状态) "
                                    "values (:n, :a, :p, :d, :m, :s)"),
                     {{QStringLiteral("n"), number}, {QStringLiteral("a"), account}, {QStringLiteral("p"), payee},
                      {QStringLiteral("d"), date}, {QStringLiteral("m"), amount}, {QStringLiteral("s"), status}});
        // Takes the largest serial as the new row's serial, which holds because each test starts
        // with an empty table and inserts one row at a time.
        return db().scalar(QStringLiteral("select max(流水号) from DataZPTable")).toInt();
    }
    QList<int> listed(const SearchStatement& statement)
    {
        QList<int> serials;
        SqlQuery rows = db().query(statement.listSql, statement.params);
        while (rows.next())
            serials << rows.value(QStringLiteral("流水号")).toInt();
        // Sorting lets cases compare sets of serials regardless of the order the list SQL returns.
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    TempHome home;
    RecordingMessages messages;
    // Declared after home and messages, so by the language's member order both exist when the
    // context is constructed from them.
    AppContext context{home.runPath(), messages};
};

} // namespace

// Every filter alone and together, over stored cheques; values are bound, so quotes and
// "%" in a party name are just characters.
TEST_F(SearchLogicTest, FiltersSelectTheirRows)
{
    // Amounts are stored as text in different shapes: a currency sign with separators, a bare
    // number, a currency code prefix, and null for d.
    const int a = addCheque(QStringLiteral("A100"), QStringLiteral("111"), QStringLiteral("甲公司"), QStringLiteral("2026-01-05"),
                            QStringLiteral("￥1,234.50"));
    const int b = addCheque(QStringLiteral("A200"), QStringLiteral("222"), QStringLiteral("O'Neil 100% 公司"),
                            QStringLiteral("2026-02-10"), QStringLiteral("50"));
    const int c = addCheque(QStringLiteral("B100"), QStringLiteral("111"), QStringLiteral("乙公司"), QStringLiteral("2026-03-01"),
                            QStringLiteral("USD 2,000.00"));
    const int d = addCheque(QStringLiteral("B200"), QStringLiteral("333"), QStringLiteral("丙 100 公司"),
                            QStringLiteral("2026-03-02"), QVariant());
    struct Case {
        const char* label;
        SearchFilter filter;
        QList<int> rows;
    };
    // Starts from a default SearchFilter and applies the setter, so each case changes only the
    // fields it names.
    const auto filter = [](auto&& set) {
        SearchFilter f;
        set(f);
        return f;
    };
    // The empty filter lists all four rows, so a default filter restricts nothing, including
    // dates.
    const Case cases[] = {
        {"nothing", {}, {a, b, c, d}},
        {"number contains", filter([](SearchFilter& f) { f.number = QStringLiteral(" 100 "); }), {a, c}},
        {"number exact", filter([](SearchFilter& f) { f.number = QStringLiteral("A100"); f.exact = true; }), {a}},
        {"account", filter([](SearchFilter& f) { f.drawer = QStringLiteral("111"); }), {a, c}},
        {"payee with a quote", filter([](SearchFilter& f) { f.payee = QStringLiteral("O'Neil"); }), {b}},
        {"percent is a character", filter([](SearchFilter& f) { f.payee = QStringLiteral("100%"); }), {b}},
        {"payee exact", filter([](SearchFilter& f) { f.payee = QStringLiteral("乙公司"); f.exact = true; }), {c}},
        {"dates", filter([](SearchFilter& f) {
             // Both ends are inclusive: b falls on the first day and c on the last, and both are
             // listed.
             f.anyDate = false;
             f.from = QDate(2026, 2, 10);
             f.to = QDate(2026, 3, 1);
         }),
         {b, c}},
        {"amount from", filter([](SearchFilter& f) { f.amountFrom = QStringLiteral("1234.5"); }), {a, c}},
        {"amount to", filter([](SearchFilter& f) { f.amountTo = QStringLiteral("1234.49"); }), {b}},
        // Typed as the list shows amounts, with separators or in full width.
        {"amount with separators", filter([](SearchFilter& f) { f.amountFrom = QStringLiteral("1,234.5"); }), {a, c}},
        {"amount in full width", filter([](SearchFilter& f) { f.amountTo = QStringLiteral("１，２３４．４９"); }), {b}},
        {"all together", filter([](SearchFilter& f) {
             // Traced: the number matches a and c, the drawer "11" matches "111" as a substring
             // (still a and c), the one-month range keeps only c, and both amount bounds equal
             // 2000.00, which c's stored amount meets.
             f.number = QStringLiteral("100");
             f.drawer = QStringLiteral("11");
             f.anyDate = false;
             f.from = QDate(2026, 3, 1);
             f.to = QDate(2026, 3, 31);
             f.amountFrom = QStringLiteral("2000");
             f.amountTo = QStringLiteral("2000.00");
         }),
         {c}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty sort column and false flag; listed() sorts anyway, so order does not matter
        // here.
        const SearchStatement statement = buildSearchStatement(kindOf(chequeKind()), c.filter, QString(), false);
        EXPECT_EQ(listed(statement), c.rows);
        // The party text never appears in the SQL, which shows that filter values travel as bound
        // parameters.
        EXPECT_FALSE(statement.listSql.contains(QStringLiteral("Neil")));
    }
}

TEST_F(SearchLogicTest, RefusedBoundsAndReversedDates)
{
    // Each unparseable or negative lower bound is flagged invalid and left unused, and no amount
    // condition enters the SQL, so the bound drops out instead of matching nothing.
    for (const char* bad : {"1.2.3", "1,2.3.4", "-5", "abc"}) {
        SearchFilter filter;
        filter.amountFrom = QString::fromUtf8(bad);
        const SearchStatement statement = buildSearchStatement(kindOf(chequeKind()), filter, QString(), false);
        EXPECT_TRUE(statement.amountFromInvalid) << bad;
        EXPECT_FALSE(statement.amountFromUsed) << bad;
        EXPECT_FALSE(statement.listSql.contains(QStringLiteral("amount_fen"))) << bad;
    }
    SearchFilter reversed;
    reversed.anyDate = false;
    reversed.from = QDate(2026, 3, 2);
    reversed.to = QDate(2026, 3, 1);
    // A start date later than the end date is reported through datesReversed.
    EXPECT_TRUE(buildSearchStatement(kindOf(chequeKind()), reversed, QString(), false).datesReversed);
}

// The total reads each stored amount as the number it shows, exactly in fen.
TEST_F(SearchLogicTest, TotalsAreExactOverStoredTexts)
{
    // Seven rows; only the two 1234.50 amounts, 0.10 and 0.20 parse, giving 123450 + 123450 + 10 +
    // 20 = 246930 fen. The empty, null and malformed amounts add zero but still count as rows and
    // toward the yuan count of 7.
    for (const QVariant& amount : {QVariant(QStringLiteral("￥1,234.50")), QVariant(QStringLiteral("1234.5")),
                                   QVariant(QStringLiteral("")), QVariant(), QVariant(QStringLiteral("0.10")),
                                   QVariant(QStringLiteral("0.20")), QVariant(QStringLiteral("1.2.3"))})
        addCheque(QStringLiteral("N"), QString(), QString(), QStringLiteral("2026-01-01"), amount);
    const SearchTotal total = searchTotal(db(), buildSearchStatement(kindOf(chequeKind()), {}, QString(), false));
    EXPECT_EQ(total.rows, 7);
    EXPECT_EQ(total.currencies, (QList<CurrencyTotal>{{QStringLiteral("人民币"), QStringLiteral("￥"), 7, 246930}}));
    // groupedYuan turns fen into yuan with comma groups and two decimals, e.g. 5 fen gives 0.05.
    EXPECT_EQ(groupedYuan(246930), QStringLiteral("2,469.30"));
    EXPECT_EQ(groupedYuan(123456789), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(groupedYuan(5), QStringLiteral("0.05"));
}

// Amounts in different currencies are never added up: each currency present has its own
// exact total under its sign, yuan first; a bill without a currency is in yuan; the count
// is every listed bill. A due view (a fixed statement) totals the same way.
TEST_F(SearchLogicTest, TotalsArePerCurrency)
{
    // addCheque leaves the currency column unset, so this helper updates it afterwards; a null
    // QVariant keeps it null.
    const auto addIn = [&](const QString& amount, const QVariant& currency) {
        const int serial = addCheque(QStringLiteral("N"), QString(), QString(), QStringLiteral("2026-01-01"), amount);
        db().execute(QStringLiteral("update DataZPTable set 币种=:c where 流水号=:s"),
                     {{QStringLiteral("c"), currency}, {QStringLiteral("s"), serial}});
    };
    addIn(QStringLiteral("9996.28"), QStringLiteral("人民币"));
    addIn(QStringLiteral("35000.00"), QStringLiteral("美元"));
    addIn(QStringLiteral("0.01"), QVariant());
    addIn(QStringLiteral("USD 1,000.10"), QStringLiteral(" 美元 "));
    addIn(QStringLiteral("12"), QStringLiteral("比索"));
    addIn(QStringLiteral("1.5"), QStringLiteral("eur"));
    addIn(QStringLiteral("0.5"), QStringLiteral("欧元"));

    // Traced: yuan is 999628 plus the null-currency 1 fen, giving 999629 over 2 rows; dollars are
    // 3500000 plus 100010 from the padded name, so the name is trimmed. "eur" is not merged with
    // the euro name and keeps itself as its sign; the peso name, with no sign of its own, is shown
    // as its name.
    const QList<CurrencyTotal> expected{{QStringLiteral("人民币"), QStringLiteral("￥"), 2, 999629},
                                        {QStringLiteral("美元"), QStringLiteral("USD"), 2, 3600010},
                                        {QStringLiteral("欧元"), QStringLiteral("EUR"), 1, 50},
                                        {QStringLiteral("eur"), QStringLiteral("eur"), 1, 150},
                                        {QStringLiteral("比索"), QStringLiteral("比索"), 1, 1200}};
    const SearchTotal total = searchTotal(db(), buildSearchStatement(kindOf(chequeKind()), {}, QString(), false));
    EXPECT_EQ(total.rows, 7);
    EXPECT_EQ(total.currencies, expected);
    // listStatement wraps a fixed query; excluding the amount '12' drops the peso row, leaving 6
    // rows over 4 currencies.
    const SearchTotal due = searchTotal(
        db(), listStatement(kindOf(chequeKind()), QStringLiteral("select * from DataZPTable where 金额<>:none"),
                            {{QStringLiteral("none"), QStringLiteral("12")}}));
    EXPECT_EQ(due.rows, 6);
    EXPECT_EQ(due.currencies.size(), 4);

    // Voided bills are totalled apart, in their own currencies.
    const int voidedYuan = addCheque(QStringLiteral("V1"), QString(), QString(), QStringLiteral("2026-01-01"), QStringLiteral("300"));
    const int voidedDollars = addCheque(QStringLiteral("V2"), QString(), QString(), QStringLiteral("2026-01-01"), QStringLiteral("7"));
    db().execute(QStringLiteral("update DataZPTable set 币种='美元' where 流水号=:s"), {{QStringLiteral("s"), voidedDollars}});
    // voidBills returns the number of bills it changed.
    ASSERT_EQ(voidBills(db(), kindOf(chequeKind()), {voidedYuan, voidedDollars}), 2);
    const SearchTotal withVoided = searchTotal(db(), buildSearchStatement(kindOf(chequeKind()), {}, QString(), false));
    EXPECT_EQ(withVoided.rows, 9);
    // Voided rows still count toward rows (9) but are kept out of the per-currency totals and
    // summed separately under voided.
    EXPECT_EQ(withVoided.currencies, expected);
    EXPECT_EQ(withVoided.voided, (QList<CurrencyTotal>{{QStringLiteral("人民币"), QStringLiteral("￥"), 1, 30000},
                                                       {QStringLiteral("美元"), QStringLiteral("USD"), 1, 700}}));
    // The voided summary joins each currency's amount under its sign with two spaces; an empty
    // list gives an empty string.
    EXPECT_EQ(voidedText(withVoided.voided), QStringLiteral("（另有作废2张：￥300.00  USD 7.00）"));
    EXPECT_EQ(voidedText({}), QString());

    // Waybills carry no currency: their charges are in yuan.
    db().execute(QStringLiteral("insert into DataKDDTable (总费用) values ('20.5')"));
    // For waybills the total is read from the charges column and always counted in yuan: 20.5
    // becomes 2050 fen.
    EXPECT_EQ(searchTotal(db(), buildSearchStatement(kindOf(waybillKind()), {}, QString(), false)).currencies,
              (QList<CurrencyTotal>{{QStringLiteral("人民币"), QStringLiteral("￥"), 1, 2050}}));
}

TEST(SearchTotalTextTest, YuanAfterTheCaptionOtherCurrenciesAfterTheirSigns)
{
    const CurrencyTotal yuan{QStringLiteral("人民币"), QStringLiteral("￥"), 2, 1234500};
    const CurrencyTotal dollars{QStringLiteral("美元"), QStringLiteral("USD"), 1, 100000};
    const CurrencyTotal pesos{QStringLiteral("比索"), QStringLiteral("比索"), 1, 5};
    const CurrencyTotal euros{QStringLiteral("欧元"), QStringLiteral("€"), 1, 150};
    const QString caption = QStringLiteral("金额汇总:￥");
    // With no totals the caption ends in 0.00; its trailing yuan sign serves the yuan amount, and
    // when no yuan total is present the sign is dropped, as the dollars-only case shows.
    EXPECT_EQ(totalText(caption, {}), QStringLiteral("金额汇总:￥0.00"));
    EXPECT_EQ(totalText(caption, {yuan}), QStringLiteral("金额汇总:￥12,345.00"));
    EXPECT_EQ(totalText(caption, {yuan, dollars, euros, pesos}),
              QStringLiteral("金额汇总:￥12,345.00  USD 1,000.00  €1.50  比索 0.05"));
    EXPECT_EQ(totalText(caption, {dollars}), QStringLiteral("金额汇总:USD 1,000.00"));
    EXPECT_EQ(totalText(QStringLiteral("总费用汇总:￥"), {yuan}), QStringLiteral("总费用汇总:￥12,345.00"));
}

// The list order is the caller's choice only: building twice gives the same statement.
TEST_F(SearchLogicTest, OrderIsStable)
{
    const SearchKind& cheque = kindOf(chequeKind());
    // Whether an order by clause is added depends on the kind: the cheque list has none without a
    // sort column, while the deposit-slip list always ends by serial descending.
    EXPECT_FALSE(buildSearchStatement(cheque, {}, QString(), true).listSql.contains(QStringLiteral("order by")));
    EXPECT_EQ(buildSearchStatement(cheque, {}, QStringLiteral("金额"), true).listSql,
              buildSearchStatement(cheque, {}, QStringLiteral("金额"), true).listSql);
    EXPECT_TRUE(buildSearchStatement(kindOf(depositSlipKind()), {}, QString(), true)
                    .listSql.endsWith(QStringLiteral("order by \"流水号\" desc")));
}

namespace {

// What the engine plans for a statement, one step a line.
QString planOf(Database& db, const QString& sql, SqlParams params)
{
    // Statements may name the :yuan and :void parameters, so planOf binds them itself with the
    // values the totals use.
    for (const auto& [key, value] : {std::pair{QStringLiteral("yuan"), QStringLiteral("人民币")},
                                     std::pair{QStringLiteral("void"), QStringLiteral("作废")}})
        if (sql.contains(QLatin1Char(':') + key))
            params.insert(key, value);
    SqlQuery steps = db.query(QStringLiteral("explain query plan ") + sql, params);
    QStringList plan;
    while (steps.next())
        plan << steps.value(3).toString();
    return plan.join(QLatin1Char('\n'));
}

class SearchPlans : public ::testing::TestWithParam<const SearchKind*> {
protected:
    void SetUp() override { home.createDatabase(); }

    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// However long the history, a month's list and its count and total read the month's
// entries of the date index alone, the first list streams in its order without reading
// every row first, and a number or party typed whole goes straight to its rows.
TEST_P(SearchPlans, ReadThroughTheIndexes)
{
    const SearchKind& kind = *GetParam();
    Database& db = context.db();
    // Each kind's date index is named after its table with a _Date suffix.
    const QString dateIndex = kind.table + QStringLiteral("_Date");

    SearchFilter month;
    month.anyDate = false;
    month.from = QDate(2026, 3, 1);
    month.to = QDate(2026, 3, 31);
    const SearchStatement monthly = buildSearchStatement(kind, month, QString(), true);
    // The month's list must begin by searching the date index with a range on the date column, and
    // its total must be answered from that index alone, as one covering step.
    EXPECT_TRUE(planOf(db, monthly.listSql, monthly.params).startsWith(QStringLiteral("SEARCH %1 USING INDEX %2 (%3>? AND %3<?)")
                                                                           .arg(kind.table, dateIndex, kind.dateColumn)))
        << planOf(db, monthly.listSql, monthly.params).toStdString();
    EXPECT_EQ(planOf(db, monthly.totalSql, monthly.params),
              QStringLiteral("SEARCH %1 USING COVERING INDEX %2 (%3>? AND %3<?)").arg(kind.table, dateIndex, kind.dateColumn));

    const SearchStatement first = buildSearchStatement(kind, {}, QString(), true);
    const QString firstPlan = planOf(db, first.listSql, first.params);
    // No TEMP B-TREE step means the engine never sorts, so the first page streams in index order.
    EXPECT_FALSE(firstPlan.contains(QStringLiteral("TEMP B-TREE"))) << firstPlan.toStdString();

    // A pointer to member picks which filter field to set; kinds without drawer or payee columns
    // skip that field.
    for (const auto& [box, columns] : {std::pair{&SearchFilter::number, QStringList{kind.numberColumn}},
                                       std::pair{&SearchFilter::drawer, kind.drawerColumns},
                                       std::pair{&SearchFilter::payee, kind.payeeColumns}}) {
        if (columns.isEmpty())
            continue;
        SearchFilter one;
        one.exact = true;
        one.*box = QStringLiteral("某某公司");
        const SearchStatement statement = buildSearchStatement(kind, one, QString(), true);
        const QString plan = planOf(db, statement.listSql, statement.params);
        // Each searched column must appear as an equality lookup on an index, and the table must
        // never be scanned whole.
        for (const QString& column : columns)
            EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX")) && plan.contains(QStringLiteral("(%1=?)").arg(column)))
                << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN ") + kind.table)) << plan.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBillType, SearchPlans, ::testing::ValuesIn(searchKinds()),
                         [](const ::testing::TestParamInfo<const SearchKind*>& info) {
                             // Each instantiation is named after the kind's form name with its
                             // fmSearch_ prefix removed.
                             return info.param->formName.mid(QStringLiteral("fmSearch_").size()).toStdString();
                         });

TEST_F(SearchLogicTest, VoidAndChangeNumber)
{
    const int a = addCheque(QStringLiteral("A1"), {}, {}, QStringLiteral("2026-01-01"), QStringLiteral("1"));
    const int b = addCheque(QStringLiteral("A2"), {}, {}, QStringLiteral("2026-01-01"), QStringLiteral("1"));
    addCheque(QStringLiteral("A3"), {}, {}, QStringLiteral("2026-01-01"), QStringLiteral("1"));
    EXPECT_EQ(voidBills(db(), kindOf(chequeKind()), {a, b}), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DataZPTable where 票据状态='作废'")).toInt(), 2);
    // The quote is stored as typed; renumbering a serial that does not exist returns false.
    EXPECT_TRUE(changeBillNumber(db(), kindOf(chequeKind()), a, QStringLiteral("X'9")));
    EXPECT_EQ(db().scalar(QStringLiteral("select 票据编号 from DataZPTable where 流水号=:id"), {{QStringLiteral("id"), a}})
                  .toString(),
              QStringLiteral("X'9"));
    EXPECT_FALSE(changeBillNumber(db(), kindOf(chequeKind()), 999, QStringLiteral("Y")));
}

TEST_F(SearchLogicTest, RangesOfNumbersEnteredInAdvance)
{
    struct Case {
        const char* first;
        const char* last;
        int length;
        const char* prefix;
        const char* refusal;
        QStringList numbers;
    };
    // Numbers are zero-padded to the length after the prefix, e.g. 12 with length 8 and prefix A
    // gives A00000012. A range is refused with its message when a number outgrows the length, when
    // it spans more than 100 numbers (1..101 is 101), when it is reversed, or when it is not
    // digits.
    const Case cases[] = {
        {"12", "13", 8, "A", "", {QStringLiteral("A00000012"), QStringLiteral("A00000013")}},
        {"9998", "9999", 4, "", "", {QStringLiteral("9998"), QStringLiteral("9999")}},
        {"9999", "10000", 4, "", "编号“10000”超过4位，请加大编号位数！", {}},
        {"1", "101", 8, "", "一次不能导入超过100张！", {}},
        {"5", "4", 8, "", "编号范围输入错误！", {}},
        {"a", "4", 8, "", "请输入合法的编号范围，只能是数字！", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        NumberRange range;
        range.first = QString::fromUtf8(c.first);
        range.last = QString::fromUtf8(c.last);
        range.length = c.length;
        range.prefix = QString::fromUtf8(c.prefix);
        const RangeNumbers numbers = rangeNumbers(range);
        EXPECT_EQ(numbers.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(numbers.numbers, c.numbers);
    }
    // Length and prefix keep their defaults; 1..100 is exactly the allowed 100 numbers.
    NumberRange range;
    range.first = QStringLiteral("1");
    range.last = QStringLiteral("100");
    range.templateName = QStringLiteral("转账支票");
    range.bank = QStringLiteral("某银行");
    const RangeNumbers hundred = rangeNumbers(range);
    ASSERT_EQ(hundred.numbers.size(), 100);
    // An empty result from recordNumbers comes with all 100 rows stored with the given bank and
    // the '未用' status.
    EXPECT_TRUE(recordNumbers(db(), kindOf(wireTransferKind()), range, hundred.numbers).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DataDHDTable where 票据状态='未用' and 出票人开户行='某银行'"))
                  .toInt(),
              100);
}

TEST(DraftNumbersTest, CountFromTheLastRunOfDigits)
{
    struct Case {
        const char* first;
        int count;
        QStringList numbers;
    };
    // Only the last run of digits is incremented, and it keeps its width: 0099 becomes 0100 with
    // letters kept on either side. 99 widens to 100, full-width digits come back as ASCII, and a
    // 30-digit number increments without overflow. Text with no digits keeps the first number and
    // prefixes a counter from 1 to the rest.
    const Case cases[] = {
        {"A1B0099", 3, {QStringLiteral("A1B0099"), QStringLiteral("A1B0100"), QStringLiteral("A1B0101")}},
        {"AB0099C", 3, {QStringLiteral("AB0099C"), QStringLiteral("AB0100C"), QStringLiteral("AB0101C")}},
        {"99", 2, {QStringLiteral("99"), QStringLiteral("100")}},
        {"１２", 2, {QStringLiteral("12"), QStringLiteral("13")}},
        {"123456789012345678901234567890", 2,
         {QStringLiteral("123456789012345678901234567890"), QStringLiteral("123456789012345678901234567891")}},
        {"AB", 3, {QStringLiteral("AB"), QStringLiteral("1AB"), QStringLiteral("2AB")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draftNumbers(QString::fromUtf8(c.first), c.count), c.numbers) << c.first;
}

// The reminder counts drafts in use due from today to today + N days.
TEST_F(SearchLogicTest, ReminderWindowOfDays)
{
    Catalogue catalogue(context);
    const QDate today(2026, 3, 10);
    // By default the reminder is switched off with a 7-day window, so no statement is built.
    EXPECT_FALSE(dueReminderStatement(catalogue, today));
    EXPECT_EQ(catalogue.getDMValueByName(QStringLiteral("承兑是否提醒到期"), 0), QStringLiteral("否"));
    EXPECT_EQ(catalogue.getDMValueByName(QStringLiteral("承兑到期提醒天数"), 0), QStringLiteral("7"));
    EXPECT_FALSE(dueReminderStatement(catalogue, today));

    const auto addDraft = [&](int days, const QString& status) {
        db().execute(QStringLiteral("insert into DataCDHPTable (票据状态, 到期日期) values (:s, :d)"),
                     {{QStringLiteral("s"), status}, {QStringLiteral("d"), today.addDays(days)}});
    };
    // Offsets of 0, 7, 8 and -1 days for used drafts, plus one voided and one unused draft at 3
    // days. Only the 0 and 7 rows fall in the window, so it is inclusive at both ends and only
    // '已用' counts.
    addDraft(0, QStringLiteral("已用"));
    addDraft(7, QStringLiteral("已用"));
    addDraft(8, QStringLiteral("已用"));
    addDraft(-1, QStringLiteral("已用"));
    addDraft(3, QStringLiteral("作废"));
    addDraft(3, QStringLiteral("未用"));
    // Each of these values switches the reminder on, while uppercase YES below does not.
    for (const char* on : {"是", "1", "yes"}) {
        catalogue.setCheckConfigByName(0, QStringLiteral("承兑是否提醒到期"), QString::fromUtf8(on));
        const std::optional<DueStatement> due = dueReminderStatement(catalogue, today);
        ASSERT_TRUE(due) << on;
        bool repaired = false;
        EXPECT_EQ(dueDraftCount(db(), *due, repaired), 2) << on;
        EXPECT_FALSE(repaired);
    }
    catalogue.setCheckConfigByName(0, QStringLiteral("承兑是否提醒到期"), QStringLiteral("YES"));
    EXPECT_FALSE(dueReminderStatement(catalogue, today));

    bool repaired = false;
    // Only the draft due one day earlier counts as overdue.
    EXPECT_EQ(dueDraftCount(db(), overdueStatement(today), repaired), 1);
}

TEST_F(SearchLogicTest, MissingDueDateColumnIsAdded)
{
    // Rebuilds the drafts table without its due-date column to simulate an older database.
    db().executeScript(QStringLiteral("drop table DataCDHPTable; create table DataCDHPTable (流水号 integer primary key, "
                                      "票据状态 text);"));
    bool repaired = false;
    // dueDraftCount adds the missing column, reports it through repaired, and counts zero instead
    // of failing.
    EXPECT_EQ(dueDraftCount(db(), overdueStatement(QDate(2026, 3, 10)), repaired), 0);
    EXPECT_TRUE(repaired);
    EXPECT_TRUE(db().textColumn(QStringLiteral("select name from pragma_table_info('DataCDHPTable')"))
                    .contains(QStringLiteral("到期日期")));
}

TEST_F(SearchLogicTest, DraftsJoinTheBatchByTheirGroup)
{
    db().execute(QStringLiteral("insert into DataCDHPTable (票据编号, 金额, 收款人全称) values ('C1', '100.00', '乙')"));
    const int serial = db().scalar(QStringLiteral("select max(流水号) from DataCDHPTable")).toInt();
    // The draft's fields are copied into the batch table under the group; a quote in the group
    // name is bound, and a serial with no draft returns false.
    EXPECT_TRUE(addDraftToBatch(db(), serial, QStringLiteral("三月'组")));
    EXPECT_FALSE(addDraftToBatch(db(), serial + 1, QStringLiteral("三月'组")));
    EXPECT_EQ(db().scalar(QStringLiteral("select 收款人全称 from MultiPrintCDHP where 批打分组=:g"),
                          {{QStringLiteral("g"), QStringLiteral("三月'组")}})
                  .toString(),
              QStringLiteral("乙"));
}
