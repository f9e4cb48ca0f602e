/*
 * Tests the Database connection class against an SQLite file. It covers opening on first use,
 * binding of :name parameters, errors raised as DatabaseError with the engine's text, and
 * whole-or-nothing transactions. It also covers multi-statement scripts, the val() and
 * amount_totals() SQL functions, interruption by a flag, and a damaged page found mid-read. The
 * DatabaseTest fixture gives each test a freshly created database and an unopened connection.
 * UntrustedFile runs one statement per parameter against a file in ReadUntrusted mode and checks
 * the file stays byte-identical.
 */
#include "data/Database.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <optional>

using slipcraft::Database;
using slipcraft::DatabaseError;
using slipcraft::SqlParams;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // The connection is only constructed here; the first test below shows it stays closed until
    // its first statement.
    void SetUp() override
    {
        home.createDatabase();
        db = std::make_unique<Database>(home.databasePath(), QStringLiteral("database-test"));
    }

    // Shorthand for a single value read as int. An empty result gives a null QVariant, which
    // converts to 0.
    int count(const QString& sql, const SqlParams& params = {}) { return db->scalar(sql, params).toInt(); }

    TempHome home;
    std::unique_ptr<Database> db;
};

TEST(DatabaseConnection, NeverCreatesAMissingFile)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("EPData.ini"));
    // Opening is deferred, so the failure only surfaces when the first statement throws. It must
    // leave neither the file nor anything else in runPath.
    Database db(path, QStringLiteral("missing-file"));
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT 1")), DatabaseError);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(home.runPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(DatabaseConnection, OpensAFileWhosePathHoldsUriCharacters)
{
    TempHome home;
    // The folder name holds '#', '?', a "%20" escape and "&mode=ro", each of which an SQLite file:
    // URI would treat as a fragment, query, escape or option.
    const QString path = home.path(QStringLiteral("数据 a#b?c%20d&mode=ro/EPData.ini"));
    ASSERT_TRUE(slipcraft::prepareDatabaseFile(path).isEmpty());
    Database db(path, QStringLiteral("uri-path"));
    // An insert that changes one row shows the connection is writable, so "mode=ro" was not read
    // as an option.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO configtable (cname, cvalue) VALUES ('a', 'b')")), 1);
    EXPECT_EQ(db.filePath(), path);
    // nothing was created beside it under a cut-off or decoded name
    EXPECT_EQ(QDir(home.runPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("数据 a#b?c%20d&mode=ro")});
}

TEST_F(DatabaseTest, OpensOnFirstUseAndAgainAfterClose)
{
    EXPECT_FALSE(db->isOpen());
    // The count is 36 because SetUp seeds MatchColumn with that many rows; the connection opens on
    // this first query.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchColumn")), 36);
    EXPECT_TRUE(db->isOpen());
    db->close();
    EXPECT_FALSE(db->isOpen());
    // val() belongs to the connection, so a reopened one needs it again
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT val('4.5')")).toDouble(), 4.5);
}

TEST_F(DatabaseTest, ValueWithQuotesBackslashAndWildcardsRoundTrips)
{
    // The value holds a quote, a backslash, LIKE wildcards, a double quote, a semicolon, a comment
    // marker and CJK text. Bound as a parameter, it must be stored and matched back unchanged.
    const QString awkward = QStringLiteral("O'Brien \\ 100% _x_ \"q\" ; -- 张三");
    const SqlParams params{{QStringLiteral("name"), QStringLiteral("备注")}, {QStringLiteral("value"), awkward}};
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO DMTable (CheckTypeId, DMName, DMValue) VALUES (0, :name, :value)"), params), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DMValue FROM DMTable WHERE DMName = :name AND DMValue = :value"), params).toString(), awkward);
    EXPECT_EQ(db->textColumn(QStringLiteral("SELECT DMValue FROM DMTable WHERE DMValue LIKE :pattern"),
                             {{QStringLiteral("pattern"), QStringLiteral("O'Brien%")}}),
              QStringList{awkward});
}

TEST_F(DatabaseTest, BindsValuesAsStored)
{
    struct Case {
        const char* what;
        QVariant bound;
        const char* type;
        const char* text;
    };
    // A null QString binds as empty text, while a null QVariant and a null QDate bind as NULL.
    // Dates and times bind as ISO text, and the 120 ms of the date-and-time case is dropped
    // ("08:05:09").
    const Case cases[] = {
        {"null variant", QVariant(), "null", ""},
        {"null text", QVariant(QString()), "text", ""},
        {"empty text", QVariant(QStringLiteral("")), "text", ""},
        {"number-like text", QVariant(QStringLiteral("0012.50")), "text", "0012.50"},
        {"integer", QVariant(42), "integer", "42"},
        {"date", QVariant(QDate(2024, 2, 29)), "text", "2024-02-29"},
        {"date and time", QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9, 120))), "text", "2024-02-29 08:05:09"},
        {"time", QVariant(QTime(23, 59, 59)), "text", "23:59:59"},
        {"null date", QVariant(QDate()), "null", ""},
    };
    for (const Case& c : cases) {
        // typeof() reports the storage class SQLite gave the bound value, and the same :v fills
        // both places.
        auto row = db->query(QStringLiteral("SELECT typeof(:v), :v"), {{QStringLiteral("v"), c.bound}});
        ASSERT_TRUE(row.next()) << c.what;
        EXPECT_EQ(row.value(0).toString(), QString::fromUtf8(c.type)) << c.what;
        EXPECT_EQ(row.value(1).toString(), QString::fromUtf8(c.text)) << c.what;
    }
}

TEST_F(DatabaseTest, PlaceholderUsedTwiceBindsBothPlaces)
{
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT :a || '-' || :b || '-' || :a"),
                         {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QStringLiteral("y")}}).toString(),
              QStringLiteral("x-y-x"));
    // One binding for :v fills both comparisons. The first query matches on the abbreviation
    // column, the second on the name column, and each finds one row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM coins WHERE 币种 = :v OR 缩写 = :v"), {{QStringLiteral("v"), QStringLiteral("usd")}}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM coins WHERE 币种 = :v OR 缩写 = :v"), {{QStringLiteral("v"), QStringLiteral("人民币")}}), 1);
}

TEST_F(DatabaseTest, ReportsRowsChangedAndInsertedId)
{
    // SQLite counts an UPDATE's matched rows even when the values do not change. Here that is
    // every coins row with 顺序 below 100, expected to be all but one.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE coins SET 顺序 = 顺序 WHERE 顺序 < :n"), {{QStringLiteral("n"), 100}}),
              count(QStringLiteral("SELECT count(*) FROM coins")) - 1);
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE configtable SET cvalue = 'x' WHERE cname = 'none'")), 0);
    auto insert = db->query(QStringLiteral("INSERT INTO ClassPerson (FullPathName) VALUES ('a')"));
    // The fresh database has no ClassPerson rows, so the first insert gets rowid 1.
    EXPECT_EQ(insert.lastInsertId(), 1);
    // configtable starts empty, so scalar returns a null QVariant rather than throwing.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT cvalue FROM configtable")).isNull());
}

TEST_F(DatabaseTest, FailingStatementsThrowTheEngineText)
{
    struct Case {
        const char* sql;
        SqlParams params;
        const char* text;
    };
    // Parameter names must match exactly: "cValue" does not fill ":cvalue", and the statement
    // fails. Positional "?" and the "@" and "$" prefixes are rejected. Each text is matched as a
    // substring of the error.
    const Case cases[] = {
        {"SELECT * FROM NoSuchTable", {}, "no such table: NoSuchTable"},
        {"SELEKT 1", {}, "syntax error"},
        {"INSERT INTO coins (币种, 缩写) VALUES ('人民币', 'R')", {}, "UNIQUE constraint failed"},
        // a misspelt name would otherwise store NULL without a word
        {"INSERT INTO configtable (cname, cvalue) VALUES (:cname, :cvalue)",
         {{QStringLiteral("cname"), QStringLiteral("a")}, {QStringLiteral("cValue"), QStringLiteral("b")}},
         "No value for the parameter :cvalue"},
        {"INSERT INTO configtable (cname, cvalue) VALUES (?, ?)", {}, "No value for the parameter"},
        {"INSERT INTO configtable (cname, cvalue) VALUES (@a, $b)", {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}, "by :name only"},
    };
    for (const Case& c : cases) {
        try {
            db->execute(QString::fromUtf8(c.sql), c.params);
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.text))) << error.text().toStdString();
        }
    }
    // None of the failed statements left a row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM configtable")), 0);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAsAWhole)
{
    const QString insert = QStringLiteral("INSERT INTO configtable (cname, cvalue) VALUES (:n, '1')");
    db->inTransaction([&] {
        db->execute(insert, {{QStringLiteral("n"), QStringLiteral("kept1")}});
        db->execute(insert, {{QStringLiteral("n"), QStringLiteral("kept2")}});
    });
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM configtable")), 2);

    // The duplicate key fails the second insert, and the whole block rolls back, so "lost" is gone
    // too. KEPT1 differs from kept1 only in case.
    EXPECT_THROW(db->inTransaction([&] {
        db->execute(insert, {{QStringLiteral("n"), QStringLiteral("lost")}});
        db->execute(insert, {{QStringLiteral("n"), QStringLiteral("KEPT1")}}); // duplicate key
    }),
                 DatabaseError);
    struct Cancelled {};
    // An exception that is not a DatabaseError still rolls the block back and reaches the caller
    // as itself.
    EXPECT_THROW(db->inTransaction([&] {
        db->execute(QStringLiteral("DELETE FROM configtable"));
        throw Cancelled();
    }),
                 Cancelled);
    EXPECT_EQ(db->textColumn(QStringLiteral("SELECT cname FROM configtable ORDER BY cname")),
              (QStringList{QStringLiteral("kept1"), QStringLiteral("kept2")}));
    // a transaction the engine already ended must not hide the error that ended it
    struct DiskFull {};
    EXPECT_THROW(db->inTransaction([&] {
        db->execute(QStringLiteral("ROLLBACK"));
        throw DiskFull();
    }),
                 DiskFull);
    // the connection is usable for the next transaction
    db->inTransaction([&] { db->execute(insert, {{QStringLiteral("n"), QStringLiteral("kept3")}}); });
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM configtable")), 3);
}

// A commit the engine refuses is reported, and the work is not left open for the next
// statement to join.
TEST_F(DatabaseTest, ARefusedCommitEndsTheTransaction)
{
    db->executeScript(QStringLiteral("PRAGMA foreign_keys=ON; CREATE TABLE p (id INTEGER PRIMARY KEY); "
                                     "CREATE TABLE c (p INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED);"));
    EXPECT_THROW(db->inTransaction([&] { db->execute(QStringLiteral("INSERT INTO c VALUES (7)")); }), DatabaseError);
    db->inTransaction([&] { db->execute(QStringLiteral("INSERT INTO p VALUES (1)")); });
    // The row for c stays absent even after p gets a row, so the failed work was rolled back and
    // not carried into the next commit.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM c")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM p")), 1);
}

TEST_F(DatabaseTest, ScriptRunsEveryStatementAndReportsTheFailingOne)
{
    // Statements separated by semicolons and newlines all run: 1 + 2 gives the sum 3.
    db->executeScript(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1);\nINSERT INTO t VALUES (2);"));
    EXPECT_EQ(count(QStringLiteral("SELECT sum(x) FROM t")), 3);
    try {
        db->executeScript(QStringLiteral("INSERT INTO t VALUES (3); INSERT INTO nope VALUES (4);"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        // The error carries exactly the engine's message for the statement that failed, with
        // nothing added.
        EXPECT_EQ(error.text(), QStringLiteral("no such table: nope"));
    }
}

TEST_F(DatabaseTest, ValReadsTheLeadingNumber)
{
    struct Case {
        QVariant text;
        std::optional<double> value; // none: NULL
    };
    // val() skips leading whitespace and reads an optional sign, digits, one decimal point, and an
    // exponent only when digits follow. Reading stops at the first other character: "1.2.3" gives
    // 1.2 and "2E+2元" gives 200. Text with no number, including inf, nan, hex and the overflowing
    // "1e999", gives 0. NULL stays NULL, and an integer passes through.
    const Case cases[] = {
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral(" 3abc"), 3},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("-2e1"), -20},
        {QVariant(), std::nullopt},
        {QStringLiteral(""), 0},
        {QStringLiteral("\t\n 7"), 7},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-.5"), -0.5},
        {QStringLiteral("5."), 5},
        {QStringLiteral("1.2.3"), 1.2},
        {QStringLiteral("1e"), 1},
        {QStringLiteral("2E+2元"), 200},
        {QStringLiteral("1,234.00"), 1},
        {QStringLiteral("."), 0},
        {QStringLiteral("inf"), 0},
        {QStringLiteral("nan"), 0},
        {QStringLiteral("0x1A"), 0},
        {QStringLiteral("1e999"), 0},
        {QVariant(8), 8},
    };
    for (const Case& c : cases) {
        const QVariant result = db->scalar(QStringLiteral("SELECT val(:t)"), {{QStringLiteral("t"), c.text}});
        if (!c.value) {
            EXPECT_TRUE(result.isNull()) << c.text.toString().toStdString();
            continue;
        }
        ASSERT_FALSE(result.isNull()) << c.text.toString().toStdString();
        EXPECT_DOUBLE_EQ(result.toDouble(), *c.value) << c.text.toString().toStdString();
    }
}

TEST_F(DatabaseTest, SumOfAmountsSkipsBlanksAndCountsWordsAsZero)
{
    // Of these six values, the NULL and the blank one are filtered out by the WHERE clause below,
    // and "abc" counts as 0. That leaves 100.50 + 0 - 0.25 + 200 = 300.25.
    for (const QVariant& amount : {QVariant(QStringLiteral("100.50")), QVariant(QStringLiteral("abc")), QVariant(),
                                   QVariant(QStringLiteral("  ")), QVariant(QStringLiteral("-0.25")),
                                   QVariant(QStringLiteral("2e2"))})
        db->execute(QStringLiteral("INSERT INTO DataZPTable (金额) VALUES (:a)"), {{QStringLiteral("a"), amount}});
    const QVariant sum = db->scalar(QStringLiteral(
        "SELECT sum(val(金额)) AS SumMoney FROM DataZPTable WHERE 金额 IS NOT NULL AND trim(金额) <> ''"));
    EXPECT_DOUBLE_EQ(sum.toDouble(), 300.25);
}

// One pass over the rows: per key, compared as NOCASE compares (ASCII letters only), and
// per apart flag, the rows and the exact sum of the amounts they show; the key is kept as
// first met, and an amount that shows no number counts its row and adds nothing.
TEST_F(DatabaseTest, AmountTotalsGroupLikeNocaseAndSumInWholeFen)
{
    // Each result entry is key, apart flag, row count, and sum in fen as text, with groups listed
    // in the order they are first met. USD/apart 0 takes "1,000.10" (100010) and "0.20" (20) for
    // 100030. For 人民币/apart 0, "1.2.3" adds nothing, so 10 + 20 = 30. The full-width "１２．５" gives
    // 1250.
    db->executeScript(QStringLiteral("CREATE TABLE t (k, apart, m)"));
    const auto totals = [&] {
        return db->scalar(QStringLiteral("SELECT amount_totals(k, apart, m) FROM t")).toString();
    };
    // With no rows at all, the aggregate still returns an empty list rather than NULL.
    EXPECT_EQ(totals(), QStringLiteral("[]"));
    struct Row {
        const char* key;
        int apart;
        QVariant amount;
    };
    const Row rows[] = {
        {"USD", 0, QStringLiteral("1,000.10")}, {"人民币", 0, QStringLiteral("￥0.10")}, {"usd", 0, QStringLiteral("0.20")},
        {"人民币", 1, QStringLiteral("300")},    {"人民币", 0, QStringLiteral("1.2.3")}, {"美元", 0, QVariant()},
        {"Usd", 1, QStringLiteral("１２．５")},  {"人民币", 0, QStringLiteral("0.20")},
    };
    for (const Row& row : rows)
        db->execute(QStringLiteral("INSERT INTO t VALUES (:k, :a, :m)"),
                    {{QStringLiteral("k"), QString::fromUtf8(row.key)}, {QStringLiteral("a"), row.apart},
                     {QStringLiteral("m"), row.amount}});
    EXPECT_EQ(totals(), QStringLiteral(R"([["USD",false,"2","100030"],["人民币",false,"3","30"],)"
                                       R"(["人民币",true,"1","30000"],["美元",false,"1","0"],["Usd",true,"1","1250"]])"));

    // A sum beyond what whole fen can count fails, as sum() does, rather than wrap round.
    db->execute(QStringLiteral("INSERT INTO t SELECT 'x', 0, '9999999999999.99' FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n)"));
    EXPECT_THROW(totals(), DatabaseError);
}

TEST_F(DatabaseTest, AStatementStopsOnceItsStopIsSet)
{
    std::atomic<bool> stop{false};
    // The connection watches this flag: the first count runs to the end while the flag is false,
    // and the next statement is stopped once it is true.
    db->interruptWhen(stop);
    const QString longCount = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) SELECT count(*) FROM n");
    EXPECT_EQ(count(longCount), 100000);
    stop = true;
    EXPECT_THROW(count(longCount), DatabaseError);
}

// A read that meets a damaged page in the middle of its rows reports it: the rows read
// so far must not pass for all of them.
TEST_F(DatabaseTest, ADamagedPageFailsAReadHalfWay)
{
    // 2000 rows of about 204 bytes each spread the table over many pages, so one damaged page sits
    // after some readable rows.
    db->executeScript(QStringLiteral("CREATE TABLE t (x TEXT);"
                                     "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 2000)"
                                     " INSERT INTO t SELECT printf('%04d', n) || zeroblob(200) FROM r;"));
    const qint64 pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // The connection is closed before the raw overwrite, and the next query reopens the file.
    db->close();
    {
        // The last page holds the last rows.
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() - pageSize));
        file.write(QByteArray(pageSize, '\xff'));
    }
    slipcraft::SqlQuery rows = db->query(QStringLiteral("SELECT x FROM t"));
    int read = 0;
    EXPECT_THROW(
        while (rows.next())
            ++read,
        DatabaseError);
    // A count strictly between 0 and 2000 shows the error came part-way through the rows.
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 2000);
}

// A file from elsewhere is read only, with no view or trigger, and a statement that would
// run without end is stopped.
struct UntrustedStatement {
    // Read expects the value 3. Refused expects an error without reaching the work limit. Stopped
    // expects an error with the work limit reached.
    const char* name;
    const char* sql;
    enum Outcome { Read, Refused, Stopped } outcome;
};

// gtest uses this to print the case name instead of raw bytes when a parameterised test fails.
void PrintTo(const UntrustedStatement& c, std::ostream* os)
{
    *os << c.name;
}

class UntrustedFile : public ::testing::TestWithParam<UntrustedStatement> {};

TEST_P(UntrustedFile, ReadsTablesOnlyAndBoundsTheWork)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("other.db"));
    {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    {
        // An ordinary connection builds a table with two rows, a log table, a view over the table
        // and a trigger that copies inserts into the log.
        Database maker(path, QStringLiteral("untrusted-maker"));
        maker.executeScript(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2);"
                                           "CREATE TABLE log (x);"
                                           "CREATE VIEW v AS SELECT x FROM t;"
                                           "CREATE TRIGGER copy AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.x); END;"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are captured before the untrusted connection opens, so any write can be detected
    // afterwards.
    const QByteArray before = file.readAll();
    file.close();

    Database db(path, QStringLiteral("untrusted"), Database::Access::ReadUntrusted);
    const UntrustedStatement& c = GetParam();
    if (c.outcome == UntrustedStatement::Read) {
        EXPECT_EQ(db.scalar(QString::fromUtf8(c.sql)).toInt(), 3);
    } else {
        EXPECT_THROW(db.textColumn(QString::fromUtf8(c.sql)), DatabaseError);
    }
    // Only the endless query may reach the work limit; refused statements must fail before any
    // bounded work runs out.
    EXPECT_EQ(db.workLimitReached(), c.outcome == UntrustedStatement::Stopped);
    db.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // No rollback journal may be left beside the file.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
}

// Each case's name becomes the test-name suffix, such as
// Statements/UntrustedFile.ReadsTablesOnlyAndBoundsTheWork/View.
INSTANTIATE_TEST_SUITE_P(
    Statements, UntrustedFile,
    ::testing::Values(UntrustedStatement{"Table", "SELECT sum(x) FROM t", UntrustedStatement::Read},
                      UntrustedStatement{"Insert", "INSERT INTO t VALUES (3)", UntrustedStatement::Refused},
                      UntrustedStatement{"NewTable", "CREATE TABLE u (x)", UntrustedStatement::Refused},
                      UntrustedStatement{"View", "SELECT sum(x) FROM v", UntrustedStatement::Refused},
                      UntrustedStatement{"EndlessQuery",
                                         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r",
                                         UntrustedStatement::Stopped}),
    [](const ::testing::TestParamInfo<UntrustedStatement>& info) { return std::string(info.param.name); });

} // namespace
