/*
 * Checks the grid helpers: saving and loading column widths and hidden flags in an ini file under
 * the window's section, applying a column chooser's choice, choosing how a column sorts, building
 * key lists, picking and formatting export columns and values, naming export files, and deleting
 * rows by key. Layout round trips use GridLayoutTest's temporary home and its Config.ini; the pure
 * helpers are called directly on tables of cases.
 */
#include "TempHome.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "widgets/GridConfig.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

namespace slipcraft {
// Readable failure messages.
void PrintTo(const GridColumnLayout& column, std::ostream* out)
{
    *out << (column.hidden ? "hidden " : "shown ") << column.width;
}
} // namespace slipcraft

using namespace slipcraft;

namespace {

using Layout = QList<GridColumnLayout>;

// Gives each layout test a fresh home and ini file.
class GridLayoutTest : public ::testing::Test {
protected:
    TempHome home;
    // Declared after home, so home is built first and its path exists when the ini is opened.
    IniFile ini{home.path(QStringLiteral("Config.ini"))};
};

} // namespace

TEST_F(GridLayoutTest, SavesWidthsAndHiddenColumnsUnderTheWindowsName)
{
    // The key is the grid name upper-cased, ".W", then the column index.
    EXPECT_EQ(gridWidthKey(QStringLiteral("DBGrid1"), 0), "DBGRID1.W0");
    // A hidden column is written as -1 whatever its width, so the second column's 80 is not
    // stored; the section is the window name upper-cased.
    ASSERT_TRUE(saveGridLayout(ini, QStringLiteral("fm_PersonManage"), QStringLiteral("DBGrid1"),
                               {{120, false}, {80, true}, {35, false}}));

    // A fresh IniFile reads from disk, proving the save reached the file.
    const IniFile reread(ini.path());
    EXPECT_EQ(reread.readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W0")), "120");
    EXPECT_EQ(reread.readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W1")), "-1");
    EXPECT_EQ(reread.readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W2")), "35");
}

TEST_F(GridLayoutTest, LoadingAppliesStoredKeys)
{
    const QString section = QStringLiteral("FM_SEARCH");
    ini.writeString(section, QStringLiteral("DBGRID1.W0"), QStringLiteral("150"));
    ini.writeString(section, QStringLiteral("DBGRID1.W1"), QStringLiteral("-1"));
    ini.writeString(section, QStringLiteral("DBGRID1.W2"), QStringLiteral("0"));
    ini.writeString(section, QStringLiteral("DBGRID1.W4"), QStringLiteral("90"));
    ini.writeString(section, QStringLiteral("DBGRID1.W5"), QStringLiteral("wide"));
    ini.writeString(section, QStringLiteral("DBGRID2.W3"), QStringLiteral("-1")); // another grid

    const Layout before{{60, false}, {60, false}, {60, false}, {60, false}, {70, true}, {60, false}, {60, false}, {70, true}};
    const Layout expected{
        {150, false}, // stored width
        {60, true},   // -1 hides
        {60, true},   // 0 hides too
        {103, false}, // no key: fitted, and stays shown
        {90, true},   // loading never shows a hidden column
        {105, false}, // not a number: as if missing
        {106, false},
        {70, true},   // no key on a hidden column: stays hidden, nothing to fit
    };
    QList<int> fitted;
    const auto fit = [&](int column) {
        fitted << column;
        // Returns 100 plus the index, so a fitted width tells which column it came from.
        return 100 + column;
    };
    // The lower-case window name still finds FM_SEARCH. Column 3 has no DBGRID1 key, since
    // DBGRID2.W3 belongs to another grid, and is fitted to 103; 5 holds a non-number and gets 105;
    // 6 has no key and gets 106; hidden column 7 is not fitted.
    EXPECT_EQ(loadGridLayout(ini, QStringLiteral("fm_search"), QStringLiteral("DBGrid1"), before, fit), expected);
    // The fit callback is asked only about shown columns without a usable key, in column order.
    EXPECT_EQ(fitted, (QList<int>{3, 5, 6}));
}

TEST_F(GridLayoutTest, AColumnHiddenInTheChooserStaysHiddenAfterReopening)
{
    Layout columns{{100, false}, {100, false}};
    // The chooser hides column 1 and keeps its width of 100.
    columns = applyColumnChoice(columns, {true, false});
    // Stores W0 as 100 and W1 as -1.
    saveGridLayout(ini, QStringLiteral("fm_search"), QStringLiteral("DBGrid1"), columns);

    const IniFile reopened(ini.path());
    // Column 0 takes 100 from the file; -1 hides column 1, which keeps the caller's 40; both keys
    // exist, so the fit callback is never called.
    EXPECT_EQ(loadGridLayout(reopened, QStringLiteral("fm_search"), QStringLiteral("DBGrid1"), {{40, false}, {40, false}},
                             [](int) { return 80; }),
              Layout({{100, false}, {40, true}}));
}

TEST(GridColumnChoiceTest, ShownColumnsGetAUsableWidth)
{
    const Layout columns{{0, true}, {-1, true}, {75, true}, {75, false}, {0, false}};
    const Layout expected{{50, false}, {50, false}, {75, false}, {75, true}, {0, true}};
    // true means shown: columns 0 and 1 are shown with widths 0 and -1 and get 50, column 2 keeps
    // 75, and hidden columns 3 and 4 keep their widths, even 0.
    EXPECT_EQ(applyColumnChoice(columns, {true, true, true, false, false}), expected);
}

// A list sorted on a column compares what its values mean: amounts and charges as numbers
// (stored as typed, "￥1,234.50"), dates as dates however written, names as text.
TEST(ColumnOrderTest, AmountsByValueDatesByDateTheRestAsText)
{
    const struct {
        const char* column;
        ColumnOrder order;
    } cases[] = {
        {"金额", ColumnOrder::Value},      {"总费用", ColumnOrder::Value},   {"费用", ColumnOrder::Value},
        {"保价费", ColumnOrder::Value},    {"代收金额", ColumnOrder::Value}, {"重量", ColumnOrder::Value},
        {"出票日期", ColumnOrder::Date},   {"寄件日期", ColumnOrder::Date},  {"汇票到期日", ColumnOrder::Date},
        {"收款人全称", ColumnOrder::Text}, {"票据编号", ColumnOrder::Text},  {"费用承担", ColumnOrder::Text},
        {"流水号", ColumnOrder::Text},
    };
    // '费用' alone sorts by value but '费用承担' sorts as text, so the choice is not a plain substring
    // test on the column name.
    for (const auto& c : cases)
        EXPECT_EQ(columnOrder(QString::fromUtf8(c.column)), c.order) << c.column;
    // A value column sorts by amount_fen and then by its raw text as a tie-break, both terms in
    // the chosen direction.
    EXPECT_EQ(orderTerms(QStringLiteral("金额"), true), QStringLiteral("amount_fen(\"金额\") desc, \"金额\" desc"));
    EXPECT_EQ(orderTerms(QStringLiteral("出票日期"), false), QStringLiteral("date_key(\"出票日期\") asc"));
    // Any other name is quoted as an SQL identifier, an embedded quote doubled.
    EXPECT_EQ(orderTerms(QStringLiteral("a\"b"), false), QStringLiteral("\"a\"\"b\" asc"));
}

TEST(GridKeyListTest, QuotesOnlyForTheStringKind)
{
    struct Case {
        QString kind;
        QString list;
    };
    const QStringList values{"7", "12", "O'Neil"};
    // The STR kind matches in any letter case and quotes each value; every other kind, the empty
    // one included, joins the values bare.
    for (const Case& c : QList<Case>{{"STR", "'7','12','O'Neil'"},
                                     {"str", "'7','12','O'Neil'"},
                                     {"Numeric", "7,12,O'Neil"},
                                     {"NUM", "7,12,O'Neil"},
                                     {"", "7,12,O'Neil"}})
        EXPECT_EQ(gridKeyList(values, c.kind), c.list) << c.kind.toStdString();
    // An empty list gives an empty string for either kind.
    EXPECT_EQ(gridKeyList({}, QStringLiteral("STR")), "");
}

TEST(GridExportTest, HeadingsAndValuesComeFromTheSameShownColumns)
{
    struct Case {
        const char* name;
        QList<int> visualOrder;
        QList<bool> hidden;
        QList<int> columns;
    };
    // visualOrder gives the logical column at each visual position and hidden is indexed by
    // logical column: order 2,0,3,1 with column 1 hidden exports 2,0,3.
    const QList<Case> cases{
        {"nothing hidden or moved", {0, 1, 2}, {false, false, false}, {0, 1, 2}},
        {"first column hidden", {0, 1, 2, 3}, {true, false, false, false}, {1, 2, 3}},
        {"moved and hidden", {2, 0, 3, 1}, {false, true, false, false}, {2, 0, 3}},
        {"all hidden", {0, 1}, {true, true}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportColumns(c.visualOrder, c.hidden), c.columns) << c.name;
}

TEST(GridExportTest, FieldValuesBecomeTextAsTheyRead)
{
    struct Case {
        const char* name;
        QVariant value;
        QString text;
    };
    // Long integers and large doubles stay exact without an exponent, whole doubles lose ".0",
    // dates use ISO form, and a null value becomes an empty string.
    const QList<Case> cases{
        {"text stays as typed", QStringLiteral("0755"), "0755"},
        {"long integer", QVariant(qint64(6222020200112233445)), "6222020200112233445"},
        {"large double without exponent", QVariant(1e20), "100000000000000000000"},
        {"fraction", QVariant(1234.5), "1234.5"},
        {"whole double without .0", QVariant(13800138000.0), "13800138000"},
        {"date", QVariant(QDate(2024, 3, 5)), "2024-03-05"},
        {"moment", QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 30, 5))), "2024-03-05 13:30:05"},
        {"NULL", QVariant(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportText(c.value), c.text) << c.name;
}

TEST_F(GridLayoutTest, ExportFileNamesAreSafeAndNew)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 8, 7));
    const QString output = home.path(QStringLiteral("Output/"));
    // The path is Output under the run path, the name, "_", the time as yyyyMMdd-hhmmss and
    // ".xlsx".
    EXPECT_EQ(exportFilePath(home.runPath(), QStringLiteral("单位信息导出"), when), output + "单位信息导出_20240305-090807.xlsx");
    // Slashes, colons and the other reserved characters each become an underscore.
    EXPECT_EQ(exportFilePath(home.runPath(), QStringLiteral("a/b:c*?\"<>|\t"), when), output + "a_b_c_______20240305-090807.xlsx");
    // The slash becomes an underscore and the default prefix goes in front, so the name no longer
    // starts with dots.
    EXPECT_EQ(exportFilePath(home.runPath(), QStringLiteral("../.."), when), output + "导出.._.._20240305-090807.xlsx");
    // An empty name falls back to the default prefix alone.
    EXPECT_EQ(exportFilePath(home.runPath(), QString(), when), output + "导出_20240305-090807.xlsx");

    ASSERT_TRUE(QDir().mkpath(output));
    // Creates the file the same call would name, to force a clash.
    QFile taken(output + "单位信息导出_20240305-090807.xlsx");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    // A taken name gets " (2)" before the extension.
    EXPECT_EQ(exportFilePath(home.runPath(), QStringLiteral("单位信息导出"), when), output + "单位信息导出_20240305-090807 (2).xlsx");
}

TEST(GridDeleteTest, DeletesExactlyTheKeyedRowsWithBoundValues)
{
    TempHome home;
    home.createDatabase();
    Database db(home.databasePath(), QStringLiteral("grid-delete-test"));
    db.execute(QStringLiteral("create table People (ID integer primary key, Name text)"));
    // 1200 numbered rows plus O'Neil under 5000, 1201 in all.
    db.inTransaction([&] {
        for (int id = 1; id <= 1200; ++id)
            db.execute(QStringLiteral("insert into People (ID, Name) values (:id, :name)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("p%1").arg(id)}});
        db.execute(QStringLiteral("insert into People (ID, Name) values (5000, :name)"),
                   {{QStringLiteral("name"), QStringLiteral("O'Neil")}});
    });

    // More keys than one statement binds; text keys against an integer column; a key
    // that would widen a pasted-in statement.
    QVariantList keys;
    // Odd ids go in as integers and even ids as text, 1100 keys.
    for (int id = 1; id <= 1100; ++id)
        keys << (id % 2 ? QVariant(id) : QVariant(QString::number(id)));
    // This text key has to match no ID when bound as a value.
    keys << QStringLiteral("1) or (1=1");
    // All 1100 numbered keys match, text ones included, and the extra key matches none, leaving
    // 100 of the 1200 plus O'Neil: 101.
    EXPECT_EQ(deleteRowsByKey(db, QStringLiteral("People"), QStringLiteral("ID"), keys), 1100);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from People")).toInt(), 101);

    // A key with a quote in it matches its one row by Name.
    EXPECT_EQ(deleteRowsByKey(db, QStringLiteral("People"), QStringLiteral("Name"), {QStringLiteral("O'Neil")}), 1);
    EXPECT_THROW(deleteRowsByKey(db, QStringLiteral("NoSuchTable"), QStringLiteral("ID"), {1}), DatabaseError);
    // 100 left: O'Neil is gone, and the call on the unknown table removed nothing.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from People")).toInt(), 100);
}
