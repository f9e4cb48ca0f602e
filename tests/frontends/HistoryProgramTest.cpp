/*
 * Runs the built program's history command as a child process against a shared temporary home. The
 * home is seeded once per suite with four cheque rows and two waybill rows. run starts the binary
 * with --home and history, waits for it, and returns its exit status and both streams.
 * Parameterised cases check that each filter lists the right bills, newest first, and that list
 * output works as JSON lines or CSV. The remaining cases check per-currency summaries and that
 * each refused option gives exit status 2 with one line on standard error.
 */
#include "TempHome.h"

#include "data/Database.h"
#include "platform/spreadsheet/Csv.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

using namespace slipcraft;

namespace {

// exitCode is -1 when the child did not exit normally.
struct ProcessResult {
    int exitCode;
    QString out;
    QString err;
};

// Four cheques and two waybills, read by every case of the suite.
class HistoryProgramTest : public ::testing::Test {
public:
    // Runs once for the whole suite; the static home and config outlive every case. The Database
    // opened under its own connection name closes when this function returns, before any child
    // process reads the file.
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        config = std::make_unique<QTemporaryDir>();
        home->createDatabase();
        Database db(home->databasePath(), QStringLiteral("history-bills"));
        const auto cheque = [&](const char* number, const char* account, const char* payee, const char* date,
                                const QVariant& amount, const QVariant& currency, const char* status, const QVariant& remark) {
            db.execute(QStringLiteral("insert into DataZPTable (票据编号, 出票人账号, 收款人全称, 出票日期, 金额, 币种, 票据状态, 备注) "
                                      "values (:n, :a, :p, :d, :m, :c, :s, :r)"),
                       {{QStringLiteral("n"), QString::fromUtf8(number)}, {QStringLiteral("a"), QString::fromUtf8(account)},
                        {QStringLiteral("p"), QString::fromUtf8(payee)},  {QStringLiteral("d"), QString::fromUtf8(date)},
                        {QStringLiteral("m"), amount},                    {QStringLiteral("c"), currency},
                        {QStringLiteral("s"), QString::fromUtf8(status)}, {QStringLiteral("r"), remark}});
        };
        // This row has a currency sign and separators in the amount and no currency. Its remark
        // holds a newline, quotes and a comma, which the CSV output must quote.
        cheque("A100", "111", "甲公司", "2026-01-05", QStringLiteral("￥1,234.50"), QVariant(), "已用",
               QStringLiteral("第一行\n\"第二行\", 完"));
        // The apostrophe and the percent sign in the payee test that filter text is taken
        // literally. A currency other than the default tests the per-currency totals.
        cheque("A200", "222", "O'Neil 100% 公司", "2026-02-10", QStringLiteral("50"), QStringLiteral("美元"), "已用", QVariant());
        // The only voided cheque, marked 作废 in its status.
        cheque("B100", "111", "乙公司", "2026-03-01", QStringLiteral("2,000.00"), QVariant(), "作废", QVariant());
        // A null amount still lists, but it adds 0.00 to the 人民币 total.
        cheque("B200", "333", "丙公司", "2026-03-02", QVariant(), QStringLiteral("人民币"), "已用", QVariant());
        db.execute(QStringLiteral("insert into DataKDDTable (快递单号, 收件单位, 寄件日期, 总费用) values "
                                  "('SF1', '甲公司', '2026-03-01', '12'), ('SF2', '乙公司', '2026-03-02', '8.5')"));
    }
    static void TearDownTestSuite()
    {
        // Resetting the static pointers removes the temporary directories after the suite ends.
        home.reset();
        config.reset();
    }

protected:
    static ProcessResult run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_CONFIG_HOME at the suite's temporary directory keeps the child away from
        // the user's configuration. SLIPCRAFT_HOME is removed so that an inherited value plays no
        // part next to --home.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config->path());
        environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SLIPCRAFT_BIN),
                      QStringList{QStringLiteral("--home"), home->runPath(), QStringLiteral("history")} + arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
        // Output is decoded as UTF-8, matching the Chinese column names and values the cases
        // compare against.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // The JSON object of each line.
    static QList<QJsonObject> objects(const QString& out)
    {
        QList<QJsonObject> lines;
        // Each non-empty line must parse as JSON. A line that does not parse yields an empty
        // object and a failed expectation.
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QJsonParseError error;
            lines << QJsonDocument::fromJson(line.toUtf8(), &error).object();
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        }
        return lines;
    }

    static inline std::unique_ptr<TempHome> home;
    static inline std::unique_ptr<QTemporaryDir> config;
};

struct FilterCase {
    const char* name;
    QStringList arguments;
    QStringList numbers; // the bills listed, in order
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class HistoryFilters : public HistoryProgramTest, public ::testing::WithParamInterface<FilterCase> {};

} // namespace

// Each option filters as its box in the history window does; the bills come newest first.
TEST_P(HistoryFilters, ListTheBillsTheWindowWould)
{
    const FilterCase& c = GetParam();
    const ProcessResult result = run(c.arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    QStringList numbers;
    for (const QJsonObject& bill : objects(result.out))
        numbers << bill.value(bill.contains(QStringLiteral("快递单号")) ? QStringLiteral("快递单号") : QStringLiteral("票据编号"))
                       .toString();
    EXPECT_EQ(numbers, c.numbers);
}

// Cheque dates sort newest first as B200, B100, A200, A100. Date bounds are inclusive. --party
// matches inside the drawer account, so 11 finds 111. --min 1,234.5 keeps A100 (1234.50) and B100
// (2000) but not the null amount. The full-width --max 1234.49 keeps only A200 (50). Voided bills
// list unless --voided no is given. A bill type with no rows gives an empty list with exit status
// 0.
INSTANTIATE_TEST_SUITE_P(
    Options, HistoryFilters,
    ::testing::Values(
        FilterCase{"Everything", {"--bill-type", "支票"}, {"B200", "B100", "A200", "A100"}},
        FilterCase{"NumberContains", {"--bill-type", "支票", "--number", "100"}, {"B100", "A100"}},
        FilterCase{"PartyIsTheDrawerAccount", {"--bill-type", "支票", "--party", "11"}, {"B100", "A100"}},
        FilterCase{"PayeeWithQuoteAndPercent", {"--bill-type", "支票", "--payee", "O'Neil 100%"}, {"A200"}},
        FilterCase{"PercentIsACharacter", {"--bill-type", "支票", "--payee", "%"}, {"A200"}},
        FilterCase{"AMonth", {"--bill-type", "支票", "--from", "2026-03-01", "--to", "2026-03-31"}, {"B200", "B100"}},
        FilterCase{"FromAlone", {"--bill-type", "支票", "--from", "2026-02-10"}, {"B200", "B100", "A200"}},
        FilterCase{"ToAlone", {"--bill-type", "支票", "--to", "2026-02-10"}, {"A200", "A100"}},
        FilterCase{"MinWithSeparators", {"--bill-type", "支票", "--min", "1,234.5"}, {"B100", "A100"}},
        FilterCase{"MaxInFullWidth", {"--bill-type", "支票", "--max", "１２３４．４９"}, {"A200"}},
        FilterCase{"VoidedLeftOut", {"--bill-type", "支票", "--voided", "no"}, {"B200", "A200", "A100"}},
        FilterCase{"VoidedAlone", {"--bill-type", "支票", "--voided", "only"}, {"B100"}},
        FilterCase{"VoidedWithTheOthers", {"--bill-type", "支票", "--voided", "yes"}, {"B200", "B100", "A200", "A100"}},
        FilterCase{"Waybills", {"--bill-type", "快递单", "--voided", "no"}, {"SF2", "SF1"}},
        FilterCase{"WaybillsAreNeverVoided", {"--bill-type", "快递单", "--voided", "only"}, {}},
        FilterCase{"WaybillReceiver", {"--bill-type", "快递单", "--payee", "乙"}, {"SF2"}},
        FilterCase{"NoBillOfThatType", {"--bill-type", "电汇单"}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Every column of the table under its name, in the table's order; the serial a number, a
// value never written null. CSV holds the same under a heading line, quoted as RFC 4180 says.
TEST_F(HistoryProgramTest, WritesEveryColumnAsJsonOrCsv)
{
    const ProcessResult json = run({QStringLiteral("--bill-type"), QStringLiteral("支票"), QStringLiteral("--number"),
                                    QStringLiteral("A100")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // The first column is the serial, written as the number 1, and the next is a column that was
    // never written, which comes out as null.
    EXPECT_TRUE(json.out.startsWith(QStringLiteral("{\"流水号\":1,\"模板种类\":null,"))) << json.out.toStdString();
    const QList<QJsonObject> bills = objects(json.out);
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].value(QStringLiteral("金额")).toString(), QStringLiteral("￥1,234.50"));
    EXPECT_EQ(bills[0].value(QStringLiteral("备注")).toString(), QStringLiteral("第一行\n\"第二行\", 完"));
    EXPECT_TRUE(bills[0].value(QStringLiteral("币种")).isNull());
    EXPECT_EQ(bills[0].keys().size(), 20);

    const ProcessResult table = run({QStringLiteral("--bill-type"), QStringLiteral("支票"), QStringLiteral("--format"),
                                     QStringLiteral("csv"), QStringLiteral("--payee"), QStringLiteral("公司")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.endsWith(QStringLiteral("\r\n")));
    const csv::Parsed parsed = csv::parse(table.out);
    ASSERT_EQ(parsed.records.size(), 5);
    const QStringList heading = parsed.records[0];
    EXPECT_EQ(heading.size(), 20);
    EXPECT_EQ(heading.first(), QStringLiteral("流水号"));
    const QStringList oldest = parsed.records.last();
    // The last record is the oldest bill, and its serial appears as the text 1.
    EXPECT_EQ(oldest.value(heading.indexOf(QStringLiteral("流水号"))), QStringLiteral("1"));
    EXPECT_EQ(oldest.value(heading.indexOf(QStringLiteral("备注"))), QStringLiteral("第一行\n\"第二行\", 完"));
    EXPECT_EQ(oldest.value(heading.indexOf(QStringLiteral("金额"))), QStringLiteral("￥1,234.50"));
    EXPECT_EQ(parsed.records[1].value(heading.indexOf(QStringLiteral("票据编号"))), QStringLiteral("B200"));
}

// The count of every listed bill and an exact total per currency, voided bills apart; the
// filters apply to the summary as to the list.
TEST_F(HistoryProgramTest, SummaryCountsAndTotalsPerCurrency)
{
    const ProcessResult all = run({QStringLiteral("--bill-type"), QStringLiteral("支票"), QStringLiteral("--summary")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // count includes the voided bill. A100, which has no currency, and B200 both count under 人民币,
    // giving 1234.50 + 0.00 = 1234.50. A200 totals 50.00 under its own sign. B100's 2000.00
    // appears only under voided.
    EXPECT_EQ(all.out, QStringLiteral("{\"count\":4,"
                                      "\"totals\":[{\"count\":2,\"currency\":\"人民币\",\"sign\":\"￥\",\"total\":\"1234.50\"},"
                                      "{\"count\":1,\"currency\":\"美元\",\"sign\":\"USD\",\"total\":\"50.00\"}],"
                                      "\"voided\":[{\"count\":1,\"currency\":\"人民币\",\"sign\":\"￥\",\"total\":\"2000.00\"}]}\n"));

    const ProcessResult march = run({QStringLiteral("--bill-type"), QStringLiteral("支票"), QStringLiteral("--summary"),
                                     QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--voided"),
                                     QStringLiteral("no")});
    ASSERT_EQ(march.exitCode, 0) << march.err.toStdString();
    // Only B200 is left, so the 人民币 entry counts one bill with total 0.00, and voided is an empty
    // array.
    EXPECT_EQ(march.out, QStringLiteral("{\"count\":1,\"totals\":[{\"count\":1,\"currency\":\"人民币\",\"sign\":\"￥\","
                                        "\"total\":\"0.00\"}],\"voided\":[]}\n"));

    const ProcessResult none = run({QStringLiteral("--bill-type"), QStringLiteral("进账单"), QStringLiteral("--summary")});
    // A bill type with no stored rows still writes the full object, with zero count and empty
    // arrays.
    EXPECT_EQ(none.out, QStringLiteral("{\"count\":0,\"totals\":[],\"voided\":[]}\n"));
}

namespace {

struct RefusalCase {
    const char* name;
    QStringList arguments;
    const char* error; // how the line on standard error starts
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class HistoryRefusals : public HistoryProgramTest, public ::testing::WithParamInterface<RefusalCase> {};

} // namespace

// Options it cannot follow: one line on standard error, exit status 2, nothing listed.
TEST_P(HistoryRefusals, SayWhatIsWrongOnOneLine)
{
    const RefusalCase& c = GetParam();
    const ProcessResult result = run(c.arguments);
    // Exit status 2, an empty standard output and exactly one newline on standard error mark every
    // refusal.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QString::fromUtf8(c.error))) << result.err.toStdString();
}

// Each case is checked only against the start of the error line. The refusals cover the wrong date
// form, an impossible day, reversed dates, non-numeric and negative amounts, a party filter on a
// bill with no drawer, amount filters on waybills, and unknown voided or format values.
INSTANTIATE_TEST_SUITE_P(
    Options, HistoryRefusals,
    ::testing::Values(RefusalCase{"NoBillType", {"--number", "1"}, "用法: slipcraft history"},
                      RefusalCase{"UnknownBillType", {"--bill-type", "本票"}, "--bill-type 须为 支票|"},
                      RefusalCase{"UnknownOption", {"--bill-type", "支票", "--limit", "5"}, "未知选项: --limit"},
                      RefusalCase{"StrayArgument", {"--bill-type", "支票", "A100"}, "多余的参数: A100"},
                      RefusalCase{"MissingValue", {"--bill-type", "支票", "--payee"}, "--payee 需要一个值"},
                      RefusalCase{"DateNotIso", {"--bill-type", "支票", "--from", "2026/03/01"}, "--from 须为 yyyy-MM-dd"},
                      RefusalCase{"NoSuchDay", {"--bill-type", "支票", "--to", "2026-02-30"}, "--to 须为 yyyy-MM-dd"},
                      RefusalCase{"DatesReversed", {"--bill-type", "支票", "--from", "2026-03-02", "--to", "2026-03-01"},
                                  "日期选择有误"},
                      RefusalCase{"AmountNotANumber", {"--bill-type", "支票", "--min", "1.2.3"}, "--min 不是金额: 1.2.3"},
                      RefusalCase{"NegativeAmount", {"--bill-type", "支票", "--max", "-5"}, "--max 不是金额: -5"},
                      RefusalCase{"PartyOfABillWithoutDrawer", {"--bill-type", "缴款单", "--party", "甲"}, "缴款单没有出票人"},
                      RefusalCase{"AmountsOfWaybills", {"--bill-type", "快递单", "--min", "5"}, "快递单不按金额查询"},
                      RefusalCase{"UnknownVoided", {"--bill-type", "支票", "--voided", "all"}, "--voided 须为"},
                      RefusalCase{"UnknownFormat", {"--bill-type", "支票", "--format", "xml"}, "--format 须为 jsonl 或 csv"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
