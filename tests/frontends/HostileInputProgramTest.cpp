/*
 * Runs the built program as a child process against a fresh temporary home and feeds it input
 * meant to break it: a data file with a ruined page, spoiled template packages, print values that
 * cannot be stored as given, import obstacles, a crafted spreadsheet and oversized pastes. Every
 * parameterized suite derives from HostileInput, which creates the database in SetUp, puts --home
 * before every argument list and offers expectRefusal to check the exit status and a single line
 * on standard error. Several suites take a copy of the database file's bytes before the run and
 * compare it afterwards, so a refusal is shown to leave the file unchanged byte for byte. Each
 * case carries a name that serves both as its gtest parameter name and as its printed form.
 */
#include "ProgramRun.h"
#include "TempHome.h"

#include "data/Database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

// Files and input that fight back: each command fails alone and fast, with one line on
// standard error, exit status 2 for bad input and 1 for the machine, and nothing written.

using slipcraft::Database;

namespace {

// Directory of import fixtures, given at build time; file names are appended directly, so the
// value has to end with a path separator.
const QString kFixtures = QStringLiteral(IMPORT_FIXTURES);

// A file that cannot be opened records a non-fatal failure and yields an empty array, so the test
// goes on and the byte comparisons that follow fail instead.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// ASSERT_TRUE in a void function returns at once on failure, so nothing is written when the file
// cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Overwrites the first page of a table or index with bytes that no page holds.
void damageRootPage(const QString& databasePath, const QString& name)
{
    // Both start at zero, so a name missing from sqlite_master leaves root at 0 and the ASSERT_GT
    // below stops the test before any byte is touched.
    qint64 root = 0;
    qint64 pageSize = 0;
    {
        // The connection lives only inside this block, so it is closed before the file is opened
        // for raw writing below.
        Database db(databasePath, QStringLiteral("damage"));
        root = db.scalar(QStringLiteral("select rootpage from sqlite_master where name = :name"), {{QStringLiteral("name"), name}})
                   .toLongLong();
        pageSize = db.scalar(QStringLiteral("pragma page_size")).toLongLong();
    }
    ASSERT_GT(root, 0) << name.toStdString();
    QFile file(databasePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page N starts at byte (N − 1) × pageSize; for example, root
    // page 3 with 4096-byte pages starts at byte 8192.
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    // Only that one page is overwritten in place: the file keeps its size and every other page
    // keeps its bytes.
    file.write(QByteArray(pageSize, '\xff'));
}

// Each test gets its own TempHome holding a database with product data and a separate temporary
// folder that serves as the program's working directory.
class HostileInput : public ::testing::Test {
protected:
    // Product data is included, so templates, layouts and lookup tables are already present before
    // the first run.
    void SetUp() override { home.createDatabase(slipcraft::ProductData::Include); }

    // Input, when given, is fed to the program on standard input; the working directory is the
    // test's own folder rather than the home.
    ProgramOutcome run(const QStringList& arguments, const QByteArray& input = {})
    {
        return runProgram(QStringList{QStringLiteral("--home"), home.runPath()} + arguments, folder.path(), input);
    }

    // Opens a new connection for each count. The table name is appended to the SQL as it stands.
    int rows(const QString& table)
    {
        Database db(home.databasePath(), QStringLiteral("rows"));
        return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Exit status, and one line on standard error that holds what is expected.
    static void expectRefusal(const ProgramOutcome& outcome, int exitCode, const QString& saying)
    {
        EXPECT_EQ(outcome.exitCode, exitCode) << outcome.err.toStdString();
        // One newline in all, together with the endsWith check below, means exactly one line with
        // nothing after it.
        EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.endsWith(QLatin1Char('\n'))) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(saying)) << outcome.err.toStdString();
    }

    // The PDF goes into the home, so the tests can check after a refusal that no file was left
    // there.
    QString pdf() const { return home.path(QStringLiteral("out.pdf")); }

    // Always writes the same path, so each call replaces the previous values file.
    QString valuesFile(const QByteArray& json)
    {
        const QString path = home.path(QStringLiteral("values.json"));
        writeFile(path, json);
        return path;
    }

    // --save makes print store the values as well, which is why the value tests also count the
    // rows in DataJZDTable.
    QStringList printArguments(const QString& values)
    {
        return {QStringLiteral("print"), QStringLiteral("--bill-type"), QStringLiteral("进账单"), QStringLiteral("--values"),
                values, QStringLiteral("--output"), pdf(), QStringLiteral("--save")};
    }

    // Holds the database the program is pointed at through --home.
    TempHome home;
    // Working directory of each run; it is kept apart from the home.
    QTemporaryDir folder;
};

// A damaged page in the data file, met by each command as it starts or reads a template:
// exit status 1, never a signal.
enum class Command { Start, TestPage, Print, Import };

struct DamagedDataFile {
    // Also used as the gtest parameter name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* damaged; // table or index
    // Picks the argument list in the switch of the test below.
    Command command;
};

// gtest prints this name in failure messages instead of the raw bytes of the struct.
void PrintTo(const DamagedDataFile& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedDataFileTest : public HostileInput, public ::testing::WithParamInterface<DamagedDataFile> {};

} // namespace

TEST_P(DamagedDataFileTest, FailsTheCommandAsAMachineFailureAndChangesNothing)
{
    const DamagedDataFile& c = GetParam();
    // The damage comes before the snapshot, so the comparison at the end checks that the command
    // writes nothing, not that the damage took place.
    damageRootPage(home.databasePath(), QString::fromUtf8(c.damaged));
    const QByteArray before = fileBytes(home.databasePath());

    QStringList arguments;
    switch (c.command) {
    case Command::Start:
        // Start-up only: the program quits once it has started, so any damage it meets has to show
        // up while it loads.
        arguments = {QStringLiteral("--quit-after-start")};
        break;
    case Command::TestPage:
        arguments = {QStringLiteral("test-page"), QStringLiteral("--template"), QStringLiteral("110"), QStringLiteral("--output"), pdf()};
        break;
    case Command::Print:
        // A valid set of values, so the only thing that can stop the print is the damaged page.
        arguments = printArguments(valuesFile("{\"收款人全称\": \"某某贸易有限公司\", \"金额\": \"12\"}"));
        break;
    case Command::Import:
        arguments = {QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"),
                     kFixtures + QStringLiteral("receivers.xlsx")};
        break;
    }
    // No standard input; the command has to fail on its own reading of the file.
    const ProgramOutcome outcome = run(arguments);
    // This is the message SQLite gives for a corrupt database file, and it has to reach the single
    // line on standard error.
    expectRefusal(outcome, 1, QStringLiteral("database disk image is malformed"));
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    // Proves that the failing command did not write back any page, not even to repair the damaged
    // one.
    EXPECT_EQ(fileBytes(home.databasePath()), before);
}

// Each case pairs one table or index whose root page is ruined with the command that must meet it;
// the case for CKControl_CheckTypeId damages the index while the pages of the CKControl table stay
// intact.
INSTANTIATE_TEST_SUITE_P(
    Pages, DamagedDataFileTest,
    ::testing::Values(DamagedDataFile{"StartWithDamagedTemplates", "ckTypeTable", Command::Start},
                      DamagedDataFile{"TestPageWithDamagedTemplates", "ckTypeTable", Command::TestPage},
                      DamagedDataFile{"TestPageWithDamagedLayout", "CKControl", Command::TestPage},
                      DamagedDataFile{"PrintWithDamagedTemplates", "ckTypeTable", Command::Print},
                      DamagedDataFile{"PrintWithDamagedItems", "NameDict", Command::Print},
                      DamagedDataFile{"PrintWithDamagedLayout", "CKControl", Command::Print},
                      DamagedDataFile{"PrintWithDamagedLayoutIndex", "CKControl_CheckTypeId", Command::Print},
                      DamagedDataFile{"PrintWithDamagedOptions", "DMTable", Command::Print},
                      // Not the file's headings: the rules that read them.
                      DamagedDataFile{"ImportWithDamagedMatchingRules", "MatchColumn", Command::Import},
                      DamagedDataFile{"ImportWithDamagedReceivers", "ReceiverList", Command::Import}),
    [](const ::testing::TestParamInfo<DamagedDataFile>& info) { return std::string(info.param.name); });

namespace {

// Somebody else's template package: refused with exit status 2, at once, in one line.
struct HostilePackage {
    const char* name;
    // Called on a real, freshly exported package before the import is tried.
    std::function<void(const QString& package)> spoil;
    // Text expected on the single line of standard error.
    const char* saying;
};

void PrintTo(const HostilePackage& c, std::ostream* os)
{
    *os << c.name;
}

class HostilePackageTest : public HostileInput, public ::testing::WithParamInterface<HostilePackage> {};

} // namespace

TEST_P(HostilePackageTest, IsRefusedAndChangesNothing)
{
    // The package lives in the home, so it is removed together with the home.
    const QString package = home.path(QStringLiteral("templates.bpk"));
    // A package the program itself exported, so every case spoils a package that would otherwise
    // import cleanly.
    const ProgramOutcome exported = run({QStringLiteral("export-templates"), QStringLiteral("--output"), package});
    // A failed export stops the test here, before spoil would act on a missing or partial file.
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    GetParam().spoil(package);
    // Taken after the export, so only what the import does is compared.
    const QByteArray before = fileBytes(home.databasePath());

    // Replacement mode is the mode that would change the most, yet the database must still come
    // out unchanged.
    const ProgramOutcome outcome = run({QStringLiteral("import-templates"), package, QStringLiteral("--replace")});
    expectRefusal(outcome, 2, QString::fromUtf8(GetParam().saying));
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_EQ(fileBytes(home.databasePath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, HostilePackageTest,
    ::testing::Values(HostilePackage{"RecursiveTemplateView",
                                     [](const QString& package) {
                                         // The package is opened as an SQLite database with the
                                         // project's Database class, and its tables are changed in
                                         // place.
                                         Database db(package, QStringLiteral("spoil"));
                                         // Keeps the real rows under a new name and puts a view in
                                         // the table's place that cross-joins them with an
                                         // unbounded recursive sequence, so reading the view would
                                         // never end; the import has to refuse it with a message
                                         // naming the view.
                                         db.executeScript(QStringLiteral(
                                             "alter table _ckTypeTable rename to kept;"
                                             " create view _ckTypeTable as with recursive r(n) as"
                                             " (select 1 union all select n + 1 from r) select kept.*, n from kept, r;"));
                                     },
                                     "view _ckTypeTable"},
                      HostilePackage{"DamagedPages",
                                     [](const QString& package) {
                                         // The first 4096 bytes keep their header, so the file
                                         // still opens as a database while the pages behind it are
                                         // scrambled.
                                         QByteArray bytes = fileBytes(package);
                                         // Bytes 4096 to 16383 are replaced by the low byte of at
                                         // × 37, which stops early when the file is shorter; for
                                         // example, at 4096 the product is 151552, whose low byte
                                         // is 0x00, and at 4097 it is 151589, whose low byte is
                                         // 0x25.
                                         for (qsizetype at = 4096; at < 4 * 4096 && at < bytes.size(); ++at)
                                             bytes[at] = char(at * 37);
                                         writeFile(package, bytes);
                                     },
                                     "文件已损坏"}),
    [](const ::testing::TestParamInfo<HostilePackage>& info) { return std::string(info.param.name); });

namespace {

// Values for print that would be stored as something else than given: refused with exit
// status 2 before anything is printed or saved.
struct HostileValues {
    const char* name;
    // The whole content of the values file.
    QByteArray json;
    const char* saying;
};

void PrintTo(const HostileValues& c, std::ostream* os)
{
    *os << c.name;
}

class HostileValuesTest : public HostileInput, public ::testing::WithParamInterface<HostileValues> {};

QByteArray payee(const QByteArray& value)
{
    return "{\"收款人全称\": \"" + value + "\", \"金额\": \"12\"}";
}

} // namespace

TEST_P(HostileValuesTest, AreRefusedAndNothingIsPrintedOrSaved)
{
    // Taken before the run; the print must neither save a row nor touch the file.
    const QByteArray before = fileBytes(home.databasePath());
    const ProgramOutcome outcome = run(printArguments(valuesFile(GetParam().json)));
    expectRefusal(outcome, 2, QString::fromUtf8(GetParam().saying));
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    // The table that print --save writes to must stay empty.
    EXPECT_EQ(rows(QStringLiteral("DataJZDTable")), 0);
    EXPECT_EQ(fileBytes(home.databasePath()), before);
}

// The four surrogate cases give UTF-16 code units that do not form a character; the box case is
// one character over the 200 accepted by the test below, even though 201 characters take 603
// bytes; the last case puts 1,048,576 bytes in one value, so the file passes 1 MB once its JSON
// wrapper is added.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileValuesTest,
    ::testing::Values(HostileValues{"LoneHighSurrogate", payee("某某\\ud800公司"), "收款人全称"},
                      HostileValues{"LoneLowSurrogate", payee("某某\\udc00公司"), "收款人全称"},
                      HostileValues{"SurrogatesInTheWrongOrder", payee("\\udc00\\ud800"), "收款人全称"},
                      HostileValues{"HalfAPairAtTheEnd", payee("某某公司\\ud83d"), "收款人全称"},
                      HostileValues{"LongerThanItsBox", payee(QString(201, QChar(u'某')).toUtf8()), "最长 200 个字符"},
                      HostileValues{"FileOverOneMegabyte", payee(QByteArray(1024 * 1024, 'a')), "超过 1 MB"}),
    [](const ::testing::TestParamInfo<HostileValues>& info) { return std::string(info.param.name); });

// The longest value a box takes is printed and stored whole.
TEST_F(HostileInput, AValueAsLongAsItsBoxIsStoredWhole)
{
    // Exactly at the limit: 200 characters, or 600 bytes in UTF-8, have to be accepted.
    const QString longest(200, QChar(u'某'));
    const ProgramOutcome outcome = run(printArguments(valuesFile(payee(longest.toUtf8()))));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    Database db(home.databasePath(), QStringLiteral("stored"));
    // Comparing the whole string shows the stored value was not cut short.
    EXPECT_EQ(db.scalar(QStringLiteral("select 收款人全称 from DataJZDTable")).toString(), longest);
}

namespace {

// An import the database cannot take: exit status 1, no row written.
struct FailedImport {
    const char* name;
    // Runs the import while the obstacle is in place.
    std::function<ProgramOutcome(Database& db, const std::function<ProgramOutcome()>& import)> around;
    // Text expected on the single line of standard error.
    const char* saying;
};

void PrintTo(const FailedImport& c, std::ostream* os)
{
    *os << c.name;
}

class FailedImportTest : public HostileInput, public ::testing::WithParamInterface<FailedImport> {};

} // namespace

TEST_P(FailedImportTest, ExitsWithAFailureAndWritesNoRow)
{
    // Captures this, so the obstacle can start the import at the moment it chooses, while it holds
    // the database.
    const auto import = [this] {
        return run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"),
                    kFixtures + QStringLiteral("receivers.xlsx")});
    };
    // The obstacle's connection is opened before the program runs and closed before rows() opens
    // its own connection to count.
    Database db(home.databasePath(), QStringLiteral("obstacle"));
    const ProgramOutcome outcome = GetParam().around(db, import);
    db.close();
    expectRefusal(outcome, 1, QString::fromUtf8(GetParam().saying));
    // Checked in both cases; in the locked case it relies on the test's own insert not having
    // remained either.
    EXPECT_EQ(rows(QStringLiteral("ReceiverList")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Imports, FailedImportTest,
    ::testing::Values(
        // Another import holds the file for longer than the import waits.
        FailedImport{"WhileAnotherProgramWrites",
                     [](Database& db, const std::function<ProgramOutcome()>& import) {
                         // Done is thrown only to leave inTransaction once the import has run; the
                         // catch below swallows it.
                         struct Done {};
                         ProgramOutcome outcome{};
                         try {
                             db.inTransaction([&] {
                                 // The insert takes the write lock for the transaction, so the
                                 // program meets a locked database for as long as it waits.
                                 db.execute(QStringLiteral("insert into ReceiverList (联系人) values ('另一个程序')"));
                                 // Runs to completion while the lock is still held.
                                 outcome = import();
                                 throw Done();
                             });
                         } catch (const Done&) {
                         }
                         // Refused before any counts are written, unlike the trigger case below,
                         // which does print its counts.
                         EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
                         return outcome;
                     },
                     "database is locked"},
        FailedImport{"RowsTheDatabaseRefuses",
                     [](Database& db, const std::function<ProgramOutcome()>& import) {
                         // The trigger aborts every insert into ReceiverList with its own message,
                         // so the rows are read and matched but none can be written.
                         db.execute(QStringLiteral("create trigger refuse before insert on ReceiverList"
                                                   " begin select raise(abort, 'disk full'); end"));
                         const ProgramOutcome outcome = import();
                         const QJsonObject counts = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
                         // The fixture gives three rows that reach the insert; all of them have to
                         // be counted as failed, and the exit status is still 1.
                         EXPECT_EQ(counts.value(QStringLiteral("failed")).toInt(), 3) << outcome.out.toStdString();
                         EXPECT_EQ(counts.value(QStringLiteral("imported")).toInt(), 0) << outcome.out.toStdString();
                         return outcome;
                     },
                     "有 3 行未能写入数据库"}),
    [](const ::testing::TestParamInfo<FailedImport>& info) { return std::string(info.param.name); });

namespace {

// Spreadsheets the fuzz targets found a reader to fail on: refused with exit status 2, no
// row written.
struct HostileSpreadsheet {
    const char* name;
    // Appended directly to HOSTILE_FILES, which therefore has to end with a path separator.
    const char* file; // in tests/shell/hostile
};

void PrintTo(const HostileSpreadsheet& c, std::ostream* os)
{
    *os << c.name;
}

class HostileSpreadsheetTest : public HostileInput, public ::testing::WithParamInterface<HostileSpreadsheet> {};

} // namespace

TEST_P(HostileSpreadsheetTest, IsRefusedAndNoRowIsWritten)
{
    const QString file = QStringLiteral(HOSTILE_FILES) + QString::fromUtf8(GetParam().file);
    // A missing fixture stops the test here, so that it cannot pass as a refusal.
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const ProgramOutcome outcome = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"), file});
    // The refusal has to name the file by its file name.
    expectRefusal(outcome, 2, QFileInfo(file).fileName());
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_EQ(rows(QStringLiteral("ReceiverList")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, HostileSpreadsheetTest,
    // The length of a string runs past the end of its record: a reader of .xls files once
    // read on past its buffer.
    ::testing::Values(HostileSpreadsheet{"XlsStringBeyondItsRecord", "string-beyond-its-record.xls"}),
    [](const ::testing::TestParamInfo<HostileSpreadsheet>& info) { return std::string(info.param.name); });

namespace {

// Pastes far beyond any address: answered at once, or refused in one line.
struct HostilePaste {
    const char* name;
    // Placed after parse-address and before the input.
    QStringList options;
    // A function, so the megabytes of input are built only when the case runs.
    std::function<QByteArray()> input;
    int exitCode;
    // What each line on standard output holds; none when refused.
    QStringList answers;
};

void PrintTo(const HostilePaste& c, std::ostream* os)
{
    *os << c.name;
}

class HostilePasteTest : public HostileInput, public ::testing::WithParamInterface<HostilePaste> {};

// The block again and again, up to 4 MB of UTF-8: the most the command reads.
QByteArray upToFourMegabytes(const QString& block)
{
    const QByteArray bytes = block.toUtf8();
    // Integer division keeps the result at or below 4,000,000 bytes, which is less than 4 MiB; for
    // example, "姓名:a " takes 9 bytes in UTF-8, giving 444,444 copies and 3,999,996 bytes.
    return bytes.repeated(4'000'000 / bytes.size());
}

} // namespace

TEST_P(HostilePasteTest, IsAnsweredOrRefusedInOneLine)
{
    const HostilePaste& c = GetParam();
    // The whole input goes to the program on standard input.
    const ProgramOutcome outcome = run(QStringList{QStringLiteral("parse-address")} + c.options, c.input());
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
    // Dropping empty parts removes the empty piece after the final newline.
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Output is cut to 300 characters in messages, because a single line may run to megabytes.
    ASSERT_EQ(lines.size(), c.answers.size()) << outcome.out.left(300).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject answer = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        // Each output line has to be a JSON object holding the key listed for it, in order.
        EXPECT_TRUE(answer.contains(c.answers[i])) << lines[i].left(300).toStdString();
    }
    // A refusal allows exactly one line on standard error; an answer allows none.
    if (c.exitCode != 0)
        expectRefusal(outcome, c.exitCode, QStringLiteral("超过 4 MB"));
    else
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
}

// The first two cases stay just under the limit and have to be answered; the third goes one byte
// past 4 MiB and is refused with nothing on standard output; the last uses --jsonl, where each
// line stands on its own.
INSTANTIATE_TEST_SUITE_P(
    Pastes, HostilePasteTest,
    ::testing::Values(HostilePaste{"LabelledFieldsUpToFourMegabytes",
                                   {},
                                   [] {
                                       return upToFourMegabytes(QStringLiteral(
                                           "收货人：张三，手机号码：13812345678，所在地区：广东省深圳市南山区，详细地址：科技园路1号 "));
                                   },
                                   0,
                                   {QStringLiteral("name")}},
                      HostilePaste{"ShortLabelsUpToFourMegabytes",
                                   {},
                                   [] { return upToFourMegabytes(QStringLiteral("姓名:a ")); },
                                   0,
                                   {QStringLiteral("name")}},
                      HostilePaste{"MoreThanFourMegabytes",
                                   {},
                                   [] { return QByteArray(4 * 1024 * 1024 + 1, 'a'); },
                                   2,
                                   {}},
                      HostilePaste{"JsonLineOverFourMegabytes",
                                   {QStringLiteral("--jsonl")},
                                   [] {
                                       // The first line alone is over 4 MiB and is answered with
                                       // an error object, while the second line is still parsed,
                                       // so the exit status stays 0.
                                       return "{\"text\": \"" + QByteArray(4 * 1024 * 1024, 'a') + "\"}\n"
                                            + "{\"text\": \"张三 13812345678\"}\n";
                                   },
                                   0,
                                   {QStringLiteral("error"), QStringLiteral("name")}}),
    [](const ::testing::TestParamInfo<HostilePaste>& info) { return std::string(info.param.name); });
