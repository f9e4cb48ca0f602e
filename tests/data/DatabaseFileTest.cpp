/*
 * Tests prepareDatabaseFile, which readies a database path before a Database connection uses it.
 * The function returns an empty string when the path is fit for use, and otherwise a one-line
 * message that names the path. Each test builds a throwaway TempHome and puts bytes, folders or
 * permissions at the path. It then calls prepareDatabaseFile and checks the returned text and that
 * the file and its folder hold exactly what they should afterwards. When a file is accepted, the
 * test reopens it with Database to check its tables, indexes and seed rows. The helpers at the top
 * read, write and list files and build sample contents for the refusal cases.
 */
#include "data/Database.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

using slipcraft::Database;
using slipcraft::prepareDatabaseFile;

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void. A failed open returns empty bytes, so the caller's comparison fails in its turn.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Creates the parent folder first so tests can write into a folder that does not exist yet. A
// failing ASSERT here returns from this helper only, not from the calling test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so a dot-prefixed leftover beside the database also breaks
    // the tests' "only EPData.ini" checks.
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// The bytes of a database this program made.
QByteArray ourDatabase()
{
    TempHome home;
    home.createDatabase();
    return readAll(home.databasePath());
}

// The bytes of an SQLite database some other program made.
QByteArray foreignDatabase()
{
    TempHome home;
    const QString path = home.path(QStringLiteral("other.db"));
    // An empty file must exist first: the DatabaseTest suite shows a Database connection never
    // creates a missing file.
    writeAll(path, {});
    {
        // The inner scope ends the connection before the file's bytes are read back.
        Database db(path, QStringLiteral("foreign-database"));
        db.executeScript(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES ('data');"));
    }
    return readAll(path);
}

QByteArray accessHeader(const char* signature)
{
    // Four leading bytes, then the signature text, then zero padding up to 4096 bytes. For
    // "Standard Jet DB" (15 characters), that is 4 + 15 = 19 bytes followed by 4077 zeros.
    QByteArray bytes("\x00\x01\x00\x00", 4);
    bytes += signature;
    bytes += QByteArray(4096 - bytes.size(), '\x00');
    return bytes;
}

QByteArray randomBytes()
{
    // A fixed seed gives the same 8192 bytes on every run, and bounded(256) yields each byte in
    // 0..255.
    QRandomGenerator generator(20240229);
    QByteArray bytes(8192, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A refusal is one line that names the file.
void expectOneLineNaming(const QString& message, const QString& path, const char* what)
{
    // The `what` argument only labels the failure output. The path is looked for in
    // native-separator form, as a message shown to the user would carry it.
    EXPECT_FALSE(message.isEmpty()) << what;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << what << ": " << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << what;
}

// Both missing folders are created, and nothing but the database file appears beside it. The new
// file must pass SQLite's integrity check and carry the 36 seeded MatchColumn rows.
TEST(PrepareDatabaseFile, CreatesAMissingFileAndItsFolderWithNothingBeside)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("a/b/EPData.ini"));
    EXPECT_EQ(prepareDatabaseFile(path), QString());
    EXPECT_EQ(entries(home.path(QStringLiteral("a/b"))), QStringList{QStringLiteral("EPData.ini")});
    Database db(path, QStringLiteral("created"));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM MatchColumn")).toInt(), 36);
}

// The added configtable row makes the file differ from a fresh one. A byte-for-byte comparison
// then shows prepareDatabaseFile wrote nothing to a complete file of ours.
TEST(PrepareDatabaseFile, LeavesOurOwnCompleteFileUntouched)
{
    TempHome home;
    home.createDatabase(slipcraft::ProductData::Include);
    {
        Database db(home.databasePath(), QStringLiteral("own-file"));
        db.execute(QStringLiteral("INSERT INTO configtable (cname, cvalue) VALUES ('a', '1')"));
    }
    const QByteArray before = readAll(home.databasePath());
    EXPECT_EQ(prepareDatabaseFile(home.databasePath()), QString());
    EXPECT_EQ(readAll(home.databasePath()), before);
    EXPECT_EQ(entries(home.path(QStringLiteral("Data"))), QStringList{QStringLiteral("EPData.ini")});
}

// Two tables are dropped and coins is cut down to one row. The dropped tables must come back with
// their columns, and ReceiverList must come back empty. Tables that were left in place, coins and
// DMTable2, must keep exactly their current rows.
TEST(PrepareDatabaseFile, RestoresMissingTablesAndKeepsTheRest)
{
    TempHome home;
    home.createDatabase();
    {
        Database db(home.databasePath(), QStringLiteral("drop-tables"));
        db.executeScript(QStringLiteral("DROP TABLE MatchColumn; DROP TABLE ReceiverList; DELETE FROM coins WHERE 币种 <> '人民币';"));
    }
    EXPECT_EQ(prepareDatabaseFile(home.databasePath()), QString());
    Database db(home.databasePath(), QStringLiteral("restored"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ReceiverList")).toInt(), 0);
    EXPECT_TRUE(db.textColumn(QStringLiteral("SELECT name FROM pragma_table_info('MatchColumn')")).contains(QStringLiteral("SourceName")));
    // an existing table keeps its rows as they are, without seed rows added again
    EXPECT_EQ(db.textColumn(QStringLiteral("SELECT 币种 FROM coins")), QStringList{QStringLiteral("人民币")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM DMTable2")).toInt(), 465);
}

// A file from before the import's lookup indexes gets them when it is opened; its rows stay.
TEST(PrepareDatabaseFile, AddsMissingIndexesToAnOlderFile)
{
    // The six lookup indexes this test drops and then expects prepareDatabaseFile to recreate.
    const QStringList lookups{QStringLiteral("CKPersonalInfoTable_Party"), QStringLiteral("CKPersonalInfoTable_Contact"),
                              QStringLiteral("CKPersonalInfoTable_Phone"),   QStringLiteral("ReceiverList_Party"),
                              QStringLiteral("ReceiverList_Contact"),       QStringLiteral("ReceiverList_Phone")};
    TempHome home;
    home.createDatabase();
    {
        Database db(home.databasePath(), QStringLiteral("drop-indexes"));
        for (const QString& index : lookups)
            db.execute(QStringLiteral("DROP INDEX ") + index);
        // This row is written before preparing, so the later lookup proves the row outlived the
        // preparation.
        db.execute(QStringLiteral("INSERT INTO ReceiverList (全称, 联系人, 电话) VALUES ('甲公司', '王五', '0571-1')"));
    }
    EXPECT_EQ(prepareDatabaseFile(home.databasePath()), QString());
    Database db(home.databasePath(), QStringLiteral("indexed"));
    const QStringList indexes = db.textColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
    for (const QString& index : lookups)
        EXPECT_TRUE(indexes.contains(index)) << index.toStdString();
    // INDEXED BY makes SQLite reject the query if the named index is missing or unusable. The
    // check therefore proves the index exists and the row survived.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 联系人 FROM ReceiverList INDEXED BY ReceiverList_Party WHERE 全称='甲公司'"))
                  .toString(),
              QStringLiteral("王五"));
}

// A file from before the history searches had their indexes gets them on its next
// opening, its bills as they were.
TEST(PrepareDatabaseFile, AddsTheHistoryIndexesAFileLacks)
{
    TempHome home;
    home.createDatabase();
    // LIKE 'Data%Table' matches table names that start with Data and end with Table, such as
    // DataZPTable. ORDER BY keeps the before and after lists comparable.
    const QString historyIndexes =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name LIKE 'Data%Table' ORDER BY name");
    QStringList indexes;
    {
        Database db(home.databasePath(), QStringLiteral("drop-indexes"));
        // The names are collected before they are dropped, so the same list can be compared after
        // preparing.
        indexes = db.textColumn(historyIndexes);
        for (const QString& index : indexes)
            db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(index));
        db.execute(QStringLiteral("INSERT INTO DataZPTable (票据编号, 出票日期) VALUES ('A1', '2026-01-05')"));
    }
    // Requires at least one known name, so an empty list cannot make the later comparison pass
    // without checking anything.
    EXPECT_TRUE(indexes.contains(QStringLiteral("DataZPTable_Date"))) << indexes.join(u' ').toStdString();
    EXPECT_EQ(prepareDatabaseFile(home.databasePath()), QString());
    Database db(home.databasePath(), QStringLiteral("indexes-back"));
    EXPECT_EQ(db.textColumn(historyIndexes), indexes);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 票据编号 FROM DataZPTable INDEXED BY DataZPTable_Date "
                                       "WHERE 出票日期 >= '2026-01-01'")).toString(),
              QStringLiteral("A1"));
}

// A file from before a bill type's form existed gets that bill type's product data; what
// it has already stays as it is, and a template id taken by the user's own template is
// never reused.
TEST(PrepareDatabaseFile, AddsTheProductDataOfMissingBillTypesOnly)
{
    TempHome home;
    home.createDatabase(slipcraft::ProductData::Include);
    {
        slipcraft::Database db(home.databasePath(), QStringLiteral("older-file"));
        // Child rows in NameDict, CKControl and DMTable are deleted before ckTypeTable, because
        // their subqueries look up the ids in ckTypeTable. The script also moves one remaining
        // template to id 110 and marks every ZDINCOMP control with CtlX = 1, so replaced rows
        // would show.
        db.executeScript(QStringLiteral(
            "DELETE FROM NameDict WHERE CheckTypeName IN ('进账单', '电汇单');"
            "DELETE FROM CKControl WHERE CheckTypeId IN (SELECT CheckTypeId FROM ckTypeTable WHERE TypeFirstName IN ('进账单', '电汇单'));"
            "DELETE FROM DMTable WHERE CheckTypeId IN (SELECT CheckTypeId FROM ckTypeTable WHERE TypeFirstName IN ('进账单', '电汇单'));"
            "DELETE FROM ckTypeTable WHERE TypeFirstName IN ('进账单', '电汇单');"
            "UPDATE ckTypeTable SET CheckTypeId = 110, TypeName = '支票（我的）', IsDefault = '0' WHERE TypeFirstName = '缴款单';"
            "UPDATE CKControl SET CtlX = 1 WHERE CtlName = 'ZDINCOMP';"));
    }
    ASSERT_EQ(prepareDatabaseFile(home.databasePath()), QString());
    slipcraft::Database db(home.databasePath(), QStringLiteral("brought-up-to-date"));
    // fromUtf8 is needed because the SQL literals below hold UTF-8 text.
    const auto count = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_GT(count("SELECT count(*) FROM NameDict WHERE CheckTypeName = '进账单'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ckTypeTable WHERE TypeFirstName = '电汇单' AND CheckTypeId = 120"), 1);
    // Id 110 belongs to another template now: the slip's takes the next free one.
    EXPECT_EQ(count("SELECT count(*) FROM ckTypeTable WHERE TypeFirstName = '进账单' AND CheckTypeId = 110"), 0);
    // If the slip's id were 141, for example, its ImgFile would be expected to read jzd141.jpg.
    const int slip = count("SELECT CheckTypeId FROM ckTypeTable WHERE TypeFirstName = '进账单'");
    EXPECT_GT(slip, 140);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ImgFile FROM ckTypeTable WHERE CheckTypeId = :id"), {{QStringLiteral("id"), slip}})
                  .toString(),
              QStringLiteral("jzd%1.jpg").arg(slip));
    EXPECT_GT(count("SELECT count(*) FROM CKControl c JOIN ckTypeTable t USING (CheckTypeId) WHERE t.TypeFirstName = '进账单'"), 0);
    // What the file had stays as it was.
    EXPECT_EQ(count("SELECT count(*) FROM CKControl WHERE CtlName = 'ZDINCOMP' AND CtlX = 1"),
              count("SELECT count(*) FROM ckTypeTable WHERE TypeFirstName IN ('支票', '缴款单', '承兑汇票', '定制单')"));
    EXPECT_EQ(count("SELECT count(*) FROM ckTypeTable WHERE TypeFirstName = '缴款单'"), 1);
}

TEST(PrepareDatabaseFile, RefusesFilesThatAreNotOursAndLeavesThemUnchanged)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    const QByteArray own = ourDatabase();
    // The file must exceed 8192 bytes, so that half of it is a real cut. Also, 60 bytes is shorter
    // than SQLite's 100-byte file header.
    ASSERT_GT(own.size(), 8192);
    const Case cases[] = {
        {"empty file", QByteArray(), "空文件"},
        {"Jet database", accessHeader("Standard Jet DB"), "Access格式"},
        {"ACE database", accessHeader("Standard ACE DB"), "Access格式"},
        {"random bytes", randomBytes(), "不是数据库文件"},
        {"settings text", QByteArray("[Settings]\r\nLastUser=admin\r\n"), "不是数据库文件"},
        {"truncated database", own.left(own.size() / 2), "不完整"},
        {"header cut short", own.left(60), "不完整"},
        {"foreign database", foreignDatabase(), "其他程序"},
    };
    for (const Case& c : cases) {
        TempHome home;
        const QString path = home.databasePath();
        // writeAll creates the Data folder, so the final listing checks for leftovers beside the
        // file only.
        writeAll(path, c.bytes);
        const QString message = prepareDatabaseFile(path);
        expectOneLineNaming(message, path, c.what);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.what << ": " << message.toStdString();
        // Every refusal must leave the bytes exactly as they were written, including the empty
        // file.
        EXPECT_EQ(readAll(path), c.bytes) << c.what;
        EXPECT_EQ(entries(home.path(QStringLiteral("Data"))), QStringList{QStringLiteral("EPData.ini")}) << c.what;
    }
}

TEST(PrepareDatabaseFile, RefusesWhenSomethingElseStandsInTheWay)
{
    TempHome home;
    // a folder where the file should be
    const QString folderPath = home.path(QStringLiteral("one/EPData.ini"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    // The path names a folder. It must be refused, and the folder must stay empty, with nothing
    // created inside it.
    expectOneLineNaming(prepareDatabaseFile(folderPath), folderPath, "folder as file");
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
    EXPECT_EQ(entries(folderPath), QStringList());

    // a file where the folder should be
    const QString blocker = home.path(QStringLiteral("two/Data"));
    // A plain file named Data blocks the folder the database path needs. Its content and its
    // parent's listing must stay unchanged.
    writeAll(blocker, "not a folder");
    const QString path = blocker + QStringLiteral("/EPData.ini");
    expectOneLineNaming(prepareDatabaseFile(path), path, "file as folder");
    EXPECT_EQ(readAll(blocker), QByteArray("not a folder"));
    EXPECT_EQ(entries(home.path(QStringLiteral("two"))), QStringList{QStringLiteral("Data")});
}

// Permissions do not hold back the superuser, so these run under an ordinary account only.
TEST(PrepareDatabaseFile, RefusesWhereItCannotWrite)
{
    // geteuid() returns 0 for the superuser, whom the permission bits below would not stop.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions are not enforced for the superuser";
    TempHome home;
    home.createDatabase();
    const QString data = home.path(QStringLiteral("Data"));
    const QString path = home.databasePath();
    const QByteArray before = readAll(path);

    // Owner read, then read-only, then read and write are applied in turn, so each refusal is
    // checked under exactly one missing right.
    QFile::setPermissions(path, {});
    expectOneLineNaming(prepareDatabaseFile(path), path, "unreadable file");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    expectOneLineNaming(prepareDatabaseFile(path), path, "read-only file");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The folder loses write permission while the file stays writable. A file already there and a
    // new name inside the folder must both be refused.
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    expectOneLineNaming(prepareDatabaseFile(path), path, "read-only folder with file");
    const QString missing = data + QStringLiteral("/New.ini");
    expectOneLineNaming(prepareDatabaseFile(missing), missing, "read-only folder without file");
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // None of the refused attempts may have changed the file or added anything beside it.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(entries(data), QStringList{QStringLiteral("EPData.ini")});
}

} // namespace
