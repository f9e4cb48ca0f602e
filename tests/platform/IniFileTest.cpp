/*
 * Tests an INI reader and writer against a real file in a temporary folder. Each test writes
 * through one IniFile, then either reads the raw bytes or opens a second IniFile on the same path,
 * which proves what actually reached the disk. The fixture gives every test a fresh folder and a
 * path in it that does not exist yet, so a test starts from a missing file unless writeAll puts
 * one there. Together the tests require saving at once, case-insensitive names, reading a GBK
 * file, skipping malformed lines, flattening line breaks, reporting a failed save, and batches
 * that save only when the outermost one ends.
 */
#include "TempHome.h"

#include "platform/Gbk.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace slipcraft;

namespace {

// EXPECT rather than ASSERT, since ASSERT cannot sit in a function that returns a value; a failed
// open marks the test failed and the test carries on with whatever readAll gives back.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// An ASSERT failure here returns only from this helper, not from the calling test, so the caller
// keeps running after a failed open.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Set after dir by declaration order; the path is only named here and is not created.
    QString path = dir.filePath(QStringLiteral("Config.ini"));
};

} // namespace

TEST_F(IniFileTest, EveryWriteIsOnDiskAtOnceInUtf8)
{
    IniFile ini(path);
    EXPECT_TRUE(ini.writeString(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("某公司")));
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("FM_MAIN"), QStringLiteral("FormWidth"), 1024));

    const QByteArray bytes = readAll(path);
    // Checks the raw bytes, so the test covers the encoding on disk and not just a round trip
    // through the same reader; the streamed bytes show the file's contents on failure.
    EXPECT_TRUE(bytes.contains("nm=\xE6\x9F\x90\xE5\x85\xAC\xE5\x8F\xB8")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("FormWidth=1024"));

    // A second instance reads the file afresh, so these values must come from disk and not from
    // the first instance's memory.
    IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("某公司"));
    EXPECT_EQ(again.readInteger(QStringLiteral("FM_MAIN"), QStringLiteral("FormWidth"), 0), 1024);
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase)
{
    IniFile ini(path);
    ini.writeString(QStringLiteral("FM_MAIN"), QStringLiteral("TOOLBARMAIN"), QStringLiteral("0"));
    // Differs from the line above only in case, so it must replace that entry rather than add a
    // second one.
    ini.writeString(QStringLiteral("fm_main"), QStringLiteral("toolbarmain"), QStringLiteral("1"));

    EXPECT_EQ(ini.readString(QStringLiteral("Fm_Main"), QStringLiteral("ToolBarMain")), QStringLiteral("1"));
    // Names keep the spelling of their first write; the later lower-case write does not rename
    // them.
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("FM_MAIN")});
    EXPECT_EQ(ini.keys(QStringLiteral("fm_main")), QStringList{QStringLiteral("TOOLBARMAIN")});
}

TEST_F(IniFileTest, ReadsALegacyGbkFileAndRewritesItInUtf8)
{
    // The file is built in GBK with CRLF line ends, so the reader must decode it as GBK, and the
    // Chinese section and key names must survive as well as the values.
    writeAll(path, gbk::encode(u"[Info]\r\nnm=某某财务\r\n[打印机]\r\n型号=票据打印机\r\n"));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("INFO"), QStringLiteral("NM")), QStringLiteral("某某财务"));
    EXPECT_EQ(ini.readString(QStringLiteral("打印机"), QStringLiteral("型号")), QStringLiteral("票据打印机"));

    // A write saves the whole file, so the untouched GBK value is expected to be stored again,
    // this time in UTF-8.
    ini.writeString(QStringLiteral("Info"), QStringLiteral("other"), QStringLiteral("x"));
    IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("某某财务"));
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("某某财务").toUtf8()));
}

TEST_F(IniFileTest, MalformedLinesAreSkipped)
{
    // Each malformed line (text before any section, an empty key, a line without '=', an unclosed
    // bracket) must be dropped without losing the entries around it; the spaces around
    // KDDView_DBLOPEN's '=' and after its value are trimmed.
    writeAll(path, "\xEF\xBB\xBF" "stray text before any section\n"
                   "[Config]\n"
                   "ZPView_DBLOPEN=0\n"
                   "=value without key\n"
                   "a line without equals\n"
                   "KDDView_DBLOPEN = 1 \n"
                   "[unclosed section\n"
                   "[Info]\n"
                   "nm=X\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Config"), QStringLiteral("ZPView_DBLOPEN")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("Config"), QStringLiteral("KDDView_DBLOPEN")), QStringLiteral("1"));
    // A missing key gives back the default passed in.
    EXPECT_EQ(ini.readString(QStringLiteral("Config"), QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("X"));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedOnFirstWrite)
{
    // None of the parent folders exist, so the first write must create them as well as the file.
    const QString nested = dir.filePath(QStringLiteral("Temp/CheckIni/12.ini"));
    IniFile ini(nested);
    EXPECT_EQ(ini.readInteger(QStringLiteral("a"), QStringLiteral("b"), 7), 7);
    // A read alone never touches the disk.
    EXPECT_FALSE(QFile::exists(nested));
    EXPECT_TRUE(ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("8")));
    EXPECT_TRUE(QFile::exists(nested));
}

TEST_F(IniFileTest, ValuesStayOnOneLineAndDeletesReachTheDisk)
{
    IniFile ini(path);
    // CR and LF each become a space, so "\r\n" turns into the two spaces expected below, and a
    // value can never span lines in the file.
    ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("line1\r\nline2"));
    ini.writeString(QStringLiteral("s"), QStringLiteral("gone"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("old"), QStringLiteral("k"), QStringLiteral("x"));
    // Upper-case names still match the lower-case entries, and deletes must be saved just as
    // writes are.
    ini.deleteKey(QStringLiteral("S"), QStringLiteral("GONE"));
    ini.eraseSection(QStringLiteral("OLD"));

    IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("line1  line2"));
    EXPECT_FALSE(again.valueExists(QStringLiteral("s"), QStringLiteral("gone")));
    EXPECT_FALSE(again.sectionExists(QStringLiteral("old")));
}

TEST_F(IniFileTest, AWriteThatCannotReachTheDiskIsReported)
{
    IniFile ini(unwritablePath(dir, QStringLiteral("Config.ini")));
    // The save fails and is reported, yet the value stays in memory, so reads on the same instance
    // still see it.
    EXPECT_FALSE(ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("c"));
}

TEST_F(IniFileTest, ABatchIsSavedOnceAtItsEnd)
{
    IniFile ini(path);
    // Inside a batch each write returns true but stays in memory; the file does not exist until
    // endBatch saves it.
    ini.beginBatch();
    EXPECT_TRUE(ini.writeString(QStringLiteral("viewx"), QStringLiteral("ZDJE.x"), QStringLiteral("10")));
    EXPECT_TRUE(ini.writeString(QStringLiteral("viewy"), QStringLiteral("ZDJE.y"), QStringLiteral("20")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ini.endBatch());
    IniFile reread(path);
    EXPECT_EQ(reread.readString(QStringLiteral("viewy"), QStringLiteral("ZDJE.y")), QStringLiteral("20"));

    IniFile unwritable(unwritablePath(dir, QStringLiteral("12.ini")));
    unwritable.beginBatch();
    unwritable.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // In a batch, a failed save shows up at endBatch, where the saving happens.
    EXPECT_FALSE(unwritable.endBatch());
}

// A batch that wrote nothing leaves the file alone; an inner batch saves nothing until
// the outer one ends.
TEST_F(IniFileTest, ABatchSavesOnlyWhatWasWritten)
{
    IniFile ini(path);
    ini.beginBatch();
    EXPECT_TRUE(ini.endBatch());
    EXPECT_FALSE(QFile::exists(path));

    ini.beginBatch();
    // The first endBatch below closes only this inner level.
    ini.beginBatch();
    ini.writeString(QStringLiteral("debug"), QStringLiteral("getControlValue-1"), QStringLiteral("X=nil  not found."));
    EXPECT_TRUE(ini.endBatch());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ini.endBatch());
    // A temporary instance rereads the file. The value itself holds '=' and a double space, so
    // only the first '=' on the line may split key from value, and inner spaces must be kept.
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("debug"), QStringLiteral("getControlValue-1")),
              QStringLiteral("X=nil  not found."));
}
