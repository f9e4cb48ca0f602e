/*
 * Tests the draft import: how one sheet heading names an item, how autoMatch gives each item a
 * column, how a DraftImportRun writes the rows into MultiPrintCDHP and an INI log, and how the
 * TfrmImportMatchCDHP window drives that run and reports on it. The heading cases are a parameter
 * table fed to itemOfHeading. Each DraftImportTest gets a fresh database under a temporary home.
 * Its import helper always calls startLog, run and finish in that order and keeps finish's text
 * for the checks.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "platform/IniFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "imports/ImportLog.h"
#include "imports/ImportMatchCDHP.h"
#include "imports/ImportMatchCDHPLogic.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace slipcraft;
using namespace slipcraft::draftimport;

namespace {

// File names are appended with no separator, so the macro's value must already end in one.
const QString kFixtures = QStringLiteral(IMPORT_FIXTURES);

// One row of the heading table; name becomes the gtest case name through headingName, so it must
// be unique and made only of letters, digits or underscores.
struct HeadingCase {
    const char* name;
    const char* heading;
    int item; // -1 for none
};

// Lets a failure print the case by its name instead of the struct's raw bytes.
void PrintTo(const HeadingCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string headingName(const ::testing::TestParamInfo<HeadingCase>& info)
{
    return info.param.name;
}

class DraftHeading : public ::testing::TestWithParam<HeadingCase> {};

} // namespace

TEST_P(DraftHeading, NamesItsItem)
{
    // The headings are Chinese literals, so they are decoded as UTF-8, not Latin-1.
    const std::optional<Item> item = itemOfHeading(QString::fromUtf8(GetParam().heading));
    // The streamed *item runs only when EXPECT_FALSE fails, that is when item holds a value, so
    // the dereference never meets an empty optional.
    if (GetParam().item < 0)
        EXPECT_FALSE(item) << *item;
    else
        EXPECT_EQ(item, std::optional<Item>(Item(GetParam().item)));
}

// The cases cover trimming, Latin case folding and several headings naming the same item. They
// also show that a heading which only contains a listed name, or is a fragment of one, names
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Headings, DraftHeading,
    ::testing::Values(HeadingCase{"DueDateByItsShortName", "到期日期", DueDate},
                      HeadingCase{"BankAddressInAnyCase", "OUTBANKADDR", BankAddress},
                      HeadingCase{"BankAddressMixedCase", "outBankAddr", BankAddress},
                      HeadingCase{"AmountOfAcceptance", "承兑金额", Amount},
                      HeadingCase{"TotalAmount", "总金额", Amount},
                      HeadingCase{"SpacesAroundIgnored", "  金额 ", Amount},
                      HeadingCase{"OldSpellingOfAccount", "收款人帐号", PayeeAccount},
                      HeadingCase{"BankNumberOfTheDrawersBank", "出票银行行号", BankNumber},
                      HeadingCase{"FullNameOfThePayingBank", "付款行全称", BankName},
                      HeadingCase{"CustomInWords", "自定义三", Custom3},
                      HeadingCase{"GroupOfTheBatch", "批打分组", Group},
                      HeadingCase{"ContainingIsNotNaming", "收款人全称备注", -1},
                      HeadingCase{"Unlisted", "全称", -1},
                      HeadingCase{"Empty", "", -1}),
    headingName);

// A later column with a listed heading takes the item from an earlier one.
TEST(DraftMatching, LaterColumnWins)
{
    // A sheet holding only its heading row: 金额 is column 1, 收款单位 column 2, 总金额 column 3.
    const Worksheet sheet(QStringLiteral("S"), {{QStringLiteral("金额"), QStringLiteral("收款单位"), QStringLiteral("总金额")}});
    const Columns columns = autoMatch(importing::sheetColumns(sheet));
    // Columns are counted from 1. Amount first takes 1 from 金额, then 3 from 总金额.
    EXPECT_EQ(columns[Amount], 3);
    EXPECT_EQ(columns[PayeeName], 2);
    // 0 means no column, since no heading names Number.
    EXPECT_EQ(columns[Number], 0);
}

namespace {

class DraftImportTest : public ::testing::Test {
protected:
    // Runs before each test, so MultiPrintCDHP exists and is empty.
    void SetUp() override { home.createDatabase(); }

    Database& db() { return context.db(); }
    QStringList column(const QString& name)
    {
        // NULL reads as '<null>', so a check can tell a NULL from an empty text. Ordering by ID
        // gives the rows in the order they were saved.
        return db().textColumn(QStringLiteral("select coalesce(%1, '<null>') from MultiPrintCDHP order by ID").arg(name));
    }
    // An empty keepGoing lets the run read every row.
    importing::Counts import(const Worksheet& sheet, const Options& options = {},
                             const std::function<bool(int)>& keepGoing = {})
    {
        // The log object is rebuilt on each import. logValue reopens the file from disk, so it
        // sees what finish wrote.
        IniFile log(home.path(importing::kLogFileName));
        DraftImportRun run(db(), sheet, autoMatch(importing::sheetColumns(sheet)), options, log);
        run.startLog();
        const importing::Counts counts = run.run(keepGoing);
        // finish turns the counts into the closing text, which the checks compare word for word.
        lastText = run.finish(counts);
        return counts;
    }
    QString logValue(const QString& section, const QString& key)
    {
        return IniFile(home.path(importing::kLogFileName)).readString(section, key);
    }

    TempHome home;
    RecordingMessages messages;
    // Members are built in declaration order, so home and messages exist before the context that
    // uses both.
    AppContext context{home.runPath(), messages};
    QString lastText;
};

} // namespace

// The committed workbook: an amount with separators, a 20-digit agreement number kept
// digit for digit, dates of issue in three spellings, due dates stored in words; a row
// whose amount is no number is skipped, and the final text counts what was imported.
TEST_F(DraftImportTest, ImportsTheFixtureAsTheFormPrintsIt)
{
    const Workbook book = Workbook::open(kFixtures + QStringLiteral("drafts.xlsx"));
    const importing::Counts counts = import(book.activeSheet());
    // read 4 = saved 3 + invalid 1; the invalid row is the one whose amount is written in words.
    EXPECT_EQ(counts.read, 4);
    EXPECT_EQ(counts.saved, 3);
    EXPECT_EQ(counts.invalid, 1);
    EXPECT_EQ(lastText, QStringLiteral("导入完成，共有 3 条导入成功！\r\n 其中跳过了1 条重复的或无效(单位、联系人、电话都为空)的记录！"));
    EXPECT_TRUE(logValue(QStringLiteral("INFO"), QStringLiteral("MessageInfo")).startsWith(QStringLiteral("导入完成，共有 3 条")));
    // Log keys are N plus the sheet row, the heading being row 1, so N5 is the fourth data row.
    EXPECT_TRUE(logValue(QStringLiteral("LOG"), QStringLiteral("N5")).contains(QStringLiteral("壹佰元整")));

    EXPECT_EQ(column(QStringLiteral("金额")),
              QStringList({QStringLiteral("1234567.89"), QStringLiteral("5000.50"), QStringLiteral("88")}));
    EXPECT_EQ(column(QStringLiteral("承兑协议号")), QStringList({QStringLiteral("12345678901234567890"),
                                                                  QStringLiteral("00000000000000000042"),
                                                                  QStringLiteral("98765432109876543210")}));
    // Every spelling of the date of issue is stored as yyyy-MM-dd.
    EXPECT_EQ(column(QStringLiteral("出票日期")),
              QStringList({QStringLiteral("2026-03-10"), QStringLiteral("2026-03-15"), QStringLiteral("2026-03-20")}));
    // 2026.06.10; 90 days after 15 March; 2026-09-20.
    EXPECT_EQ(column(QStringLiteral("汇票到期日")),
              QStringList({QStringLiteral("贰零贰陆年零陆月零壹拾日"), QStringLiteral("贰零贰陆年零陆月壹拾叁日"),
                           QStringLiteral("贰零贰陆年零玖月零贰拾日")}));
    EXPECT_EQ(column(QStringLiteral("付款行地址")).first(), QStringLiteral("上海市浦东新区世纪大道100号"));
    EXPECT_EQ(column(QStringLiteral("付款行行号")).first(), QStringLiteral("105290000001"));
    EXPECT_EQ(column(QStringLiteral("收款人账号")).first(), QStringLiteral("6222021202001234567"));
    // Each saved row gets status 0.
    EXPECT_EQ(column(QStringLiteral("票据状态")), QStringList(3, QStringLiteral("0")));
    EXPECT_EQ(column(QStringLiteral("币种")),
              QStringList({QStringLiteral("人民币"), QString(), QString()}));
}

// Rows the form could not print are skipped and logged, empty rows too; a group given for
// the import overrides the sheet's; a stop keeps the rows saved before it; no data rows
// is said as such.
TEST_F(DraftImportTest, SkipsWhatCannotPrintAndStopsWhenAsked)
{
    // A1's 30 February, A2's "明年" and A3's amount make those rows unprintable. Row 5 is empty. A5
    // and A6 can be printed, and A7 comes after the stop.
    const Worksheet sheet(QStringLiteral("S"),
                          {{QStringLiteral("编号"), QStringLiteral("出票日期"), QStringLiteral("汇票到期日"),
                            QStringLiteral("金额"), QStringLiteral("分组")},
                           {QStringLiteral("A1"), QStringLiteral("2026-02-30"), QString(), QStringLiteral("1"), QStringLiteral("甲")},
                           {QStringLiteral("A2"), QString(), QStringLiteral("明年"), QStringLiteral("1"), QStringLiteral("甲")},
                           {QStringLiteral("A3"), QString(), QString(), QStringLiteral("2000000000"), QStringLiteral("甲")},
                           {QString(), QString(), QString(), QString(), QString()},
                           {QStringLiteral("A5"), QString(), QStringLiteral("+30"), QStringLiteral("￥12.5"), QStringLiteral("甲")},
                           {QStringLiteral("A6"), QString(), QString(), QString(), QStringLiteral("甲")},
                           {QStringLiteral("A7"), QString(), QString(), QStringLiteral("7"), QStringLiteral("甲")}});
    Options options;
    options.group = QStringLiteral("三月");
    // keepGoing gets the count of rows read and returns false at 6, after A6. A7 is never saved,
    // and the saved rows stay.
    const importing::Counts counts = import(sheet, options, [](int read) { return read < 6; });
    EXPECT_TRUE(counts.stopped);
    EXPECT_EQ(counts.saved, 2);
    // The four invalid rows are A1, A2, A3 and the empty row, logged as N2 to N5.
    EXPECT_EQ(counts.invalid, 4);
    EXPECT_EQ(column(QStringLiteral("票据编号")), QStringList({QStringLiteral("A5"), QStringLiteral("A6")}));
    // "￥12.5" loses its currency sign. A6 has no amount and is kept with an empty one.
    EXPECT_EQ(column(QStringLiteral("金额")), QStringList({QStringLiteral("12.5"), QString()}));
    // Without a date of issue "+30" counts from the form's date when printed.
    EXPECT_EQ(column(QStringLiteral("汇票到期日")), QStringList({QStringLiteral("+30"), QString()}));
    // No date of issue was given, so the column is NULL, not empty.
    EXPECT_EQ(column(QStringLiteral("出票日期")), QStringList(2, QStringLiteral("<null>")));
    // options.group replaces every row's 甲.
    EXPECT_EQ(column(QStringLiteral("批打分组")), QStringList(2, QStringLiteral("三月")));
    for (const char* key : {"N2", "N3", "N4", "N5"})
        EXPECT_TRUE(logValue(QStringLiteral("LOG"), QString::fromLatin1(key)).startsWith(QStringLiteral("无效行，"))) << key;

    import(Worksheet(QStringLiteral("S"), {{QStringLiteral("金额")}}));
    EXPECT_EQ(lastText, QStringLiteral("导入完成，所选数据文件不存在有效数据！"));
}

// At most 6,000 data rows an import; the rows before the limit stay.
TEST_F(DraftImportTest, SixThousandRowsAtMost)
{
    // kRowLimit + 2 data rows, each with a distinct number.
    QList<QStringList> rows{{QStringLiteral("票据编号"), QStringLiteral("金额")}};
    for (int i = 1; i <= importing::kRowLimit + 2; ++i)
        rows << QStringList{QStringLiteral("N%1").arg(i), QStringLiteral("1")};
    const importing::Counts counts = import(Worksheet(QStringLiteral("S"), rows));
    EXPECT_TRUE(counts.limitReached);
    // Exactly kRowLimit rows are saved and the two beyond the limit are dropped, while
    // limitReached is set.
    EXPECT_EQ(counts.saved, importing::kRowLimit);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from MultiPrintCDHP")).toInt(), importing::kRowLimit);
}

// The window matches the headings of the file chosen, imports it, and says what it did
// in a box, in its status line and in itself, in the numbers the batch got; it stays open,
// and without a desktop viewer its log button shows the log in the program's own window.
// A file it cannot read leaves the start button off.
TEST_F(DraftImportTest, WindowMatchesImportsAndReports)
{
    TfrmImportMatchCDHP window(context);
    int offered = 0;
    // Returning false tells the window that no desktop viewer took the log, so it must show the
    // log in its own window.
    window.setLogOpener([&](const QString&) {
        ++offered;
        return false;
    });
    window.show();
    QTemporaryDir dir;
    // A missing file gives one message box and fails the open.
    EXPECT_FALSE(window.openFile(dir.filePath(QStringLiteral("missing.xlsx"))));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("不能打开Excel文件，确认Excel软件已经安装并可用！")});
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btStart"))->isEnabled());
    // Cleared so that the size check after the import counts only the import's box.
    messages.messages.clear();

    ASSERT_TRUE(window.openFile(kFixtures + QStringLiteral("drafts.xlsx")));
    // Entries read "列N:heading", with N the 1-based sheet column.
    EXPECT_EQ(window.itemBox(Amount)->currentText(), QStringLiteral("列5:承兑金额"));
    EXPECT_EQ(window.itemBox(DueDate)->currentText(), QStringLiteral("列3:到期日期"));
    EXPECT_EQ(window.itemBox(BankAddress)->currentText(), QStringLiteral("列12:outbankaddr"));
    // No heading names the group, so its box stays on the empty entry.
    EXPECT_EQ(window.itemBox(Group)->currentText(), QString());
    EXPECT_EQ(window.statusText(), QStringLiteral("请检查匹配数据列,全称和联系人为必选项！"));

    // The user leaves the remittee's bank out.
    window.itemBox(PayeeBank)->setCurrentIndex(0);
    const std::optional<importing::Counts> counts = window.startImport();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->saved, 3);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().caption, QStringLiteral("导入结束"));
    EXPECT_TRUE(messages.messages.first().text.startsWith(QStringLiteral("导入完成，共有 3 条导入成功！")));
    EXPECT_EQ(window.statusText(), messages.messages.first().text);
    // The column left out is stored as an empty text in every row.
    EXPECT_EQ(db().textColumn(QStringLiteral("select coalesce(收款人开户行, '') from MultiPrintCDHP")), QStringList(3, QString()));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lbSummary"))->text(),
              QStringLiteral("导入完成。\n读取 4 行，导入 3，重复 0，无效 1，失败 0。"));
    EXPECT_TRUE(window.isVisible());

    auto* log = window.findChild<QPushButton*>(QStringLiteral("btLog"));
    ASSERT_TRUE(log->isEnabled());
    // Each click offers the log to the opener again. There is still only one TfrmImportLog child,
    // so the second click reuses the first view rather than opening another.
    QTest::mouseClick(log, Qt::LeftButton);
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_EQ(offered, 2);
    const QList<TfrmImportLog*> views = window.findChildren<TfrmImportLog*>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views.first()->isVisible());
    EXPECT_TRUE(views.first()->text().contains(QStringLiteral("N5=无效行，金额“壹佰元整”")));
}
