/*
 * Tests the import command in two ways: parseImportOptions is called in-process to check which
 * argument lists are accepted and with which message they are refused, and the built program is
 * started as a child process against temporary home and config directories to check the JSON
 * counts line on standard output, the rows in the database at Data/EPData.ini and ImportLog.txt.
 * writeXlsx builds a one-sheet workbook with libzip, taking its worksheet part either from a
 * buffer or from RepeatedPart, a streaming source that produces a huge part piece by piece so the
 * test never holds it all in memory. HostileFiles runs such files under an address-space limit and
 * expects each one to be refused in one line, or read up to the row limit.
 */
#include "data/Database.h"
#include "platform/IniFile.h"
#include "imports/ImportMatchLogic.h"
#include "frontends/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <cstring>
#include <functional>

using namespace slipcraft;

namespace {

// Directory of import fixtures; file names are appended directly.
const QString kFixtures = QStringLiteral(IMPORT_FIXTURES);

struct OptionCase {
    const char* name;
    QStringList arguments;
    const char* error; // empty when the options are right
};

// Failure messages show the argument list itself rather than the case name.
void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.arguments.join(QLatin1Char(' ')).toStdString();
}

// Gives each case its name, which therefore may hold only letters, digits and underscores.
std::string optionName(const ::testing::TestParamInfo<OptionCase>& info)
{
    return info.param.name;
}

class ImportOptions : public ::testing::TestWithParam<OptionCase> {};

} // namespace

TEST_P(ImportOptions, AreReadOrRefused)
{
    // Parsed in-process: no program runs and no file is opened.
    const ImportCommandOptions options = parseImportOptions(GetParam().arguments);
    const QString error = QString::fromUtf8(GetParam().error);
    // An empty expected error means the options have to parse cleanly; otherwise only the start of
    // the message is compared, so cases give just its prefix.
    if (error.isEmpty())
        EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    else
        EXPECT_TRUE(options.error.startsWith(error)) << options.error.toStdString();
}

// Options may come before or after the file, as the address-book case shows; every refusal starts
// with the usage line or names the option or argument at fault.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ImportOptions,
    ::testing::Values(OptionCase{"Receivers", {"--scene", "receivers", "a.xlsx"}, ""},
                      OptionCase{"AddressBookWithSheetAndGroup",
                                 {"a.csv", "--scene", "addressbook", "--sheet", "S", "--group", "G"},
                                 ""},
                      OptionCase{"Drafts", {"--scene", "drafts", "a.xlsx", "--group", "三月"}, ""},
                      OptionCase{"NoScene", {"a.xlsx"}, "用法: slipcraft import"},
                      OptionCase{"NoFile", {"--scene", "receivers"}, "用法: slipcraft import"},
                      OptionCase{"UnknownScene", {"--scene", "people", "a.xlsx"}, "--scene 须为"},
                      OptionCase{"TwoFiles", {"--scene", "receivers", "a.xlsx", "b.xlsx"}, "多余的参数: b.xlsx"},
                      OptionCase{"MissingValue", {"a.xlsx", "--scene"}, "--scene 需要一个值"},
                      OptionCase{"UnknownOption", {"--scene", "receivers", "--dry-run", "a.xlsx"}, "未知选项: --dry-run"}),
    optionName);

namespace {

struct ProcessResult {
    // -1 when the child did not exit normally, so a crash is never taken for an exit status.
    int exitCode;
    QString out;
    QString err;
};

class ImportProgramTest : public ::testing::Test {
protected:
    // With memoryLimitMb, the program runs with at most that much address space.
    ProcessResult run(const QStringList& arguments, int memoryLimitMb = 0)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child reads its configuration from an empty temporary directory instead of the
        // user's own.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // Removed from the child's environment, so only the --home given below names the home.
        environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
        process.setProcessEnvironment(environment);
        const QStringList programArguments = QStringList{QStringLiteral("--home"), home.path()} + arguments;
        // The shell sets the limit and then execs the program, with SLIPCRAFT_BIN as $0 and the
        // program arguments as $@, so the limit and the exit status are the program's own; ulimit
        // -v counts kilobytes, so 1024 MB becomes 1,048,576.
        if (memoryLimitMb > 0)
            process.start(QStringLiteral("/bin/sh"),
                          QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(memoryLimitMb * 1024),
                                      QStringLiteral(SLIPCRAFT_BIN)}
                              + programArguments);
        else
            process.start(QStringLiteral(SLIPCRAFT_BIN), programArguments);
        // Waits up to 60 seconds; a timeout is recorded without stopping the test.
        EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
    int rows(const QString& table)
    {
        // The program keeps its database in Data/EPData.ini under the home.
        Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("check"));
        // The text is appended as it stands, so callers may pass a table followed by a where
        // clause.
        return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    static QJsonObject line(const QString& out)
    {
        // Exactly one line, ending in a newline; text that is not JSON gives an empty object,
        // whose counts read as 0.
        EXPECT_TRUE(out.endsWith(QLatin1Char('\n')) && out.count(QLatin1Char('\n')) == 1) << out.toStdString();
        return QJsonDocument::fromJson(out.trimmed().toUtf8()).object();
    }

    // Passed to the child as XDG_CONFIG_HOME.
    QTemporaryDir config;
    // Passed to the child with --home; every file the program writes lands here.
    QTemporaryDir home;
};

} // namespace

// The counts on one line; a second import finds every receiver already listed.
TEST_F(ImportProgramTest, ImportsAndReportsWhatItSkipped)
{
    const ProcessResult first =
        run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"), kFixtures + QStringLiteral("receivers.xlsx")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    const QJsonObject counts = line(first.out);
    // The counts add up: 4 read = 2 imported + 1 duplicate + 1 invalid.
    EXPECT_EQ(counts.value(QStringLiteral("read")).toInt(), 4);
    EXPECT_EQ(counts.value(QStringLiteral("imported")).toInt(), 2);
    EXPECT_EQ(counts.value(QStringLiteral("duplicates")).toInt(), 1);
    EXPECT_EQ(counts.value(QStringLiteral("invalid")).toInt(), 1);
    // A successful import leaves its log in the home.
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("ImportLog.txt"))));

    // A GBK-encoded CSV of the same receivers, put in a group: every row is found already listed,
    // so the table keeps its two rows.
    const ProcessResult second = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"),
                                      kFixtures + QStringLiteral("receivers-gbk.csv"), QStringLiteral("--group"),
                                      QStringLiteral("展会")});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(line(second.out).value(QStringLiteral("duplicates")).toInt(), 3);
    EXPECT_EQ(rows(QStringLiteral("ReceiverList")), 2);

    // The addressbook scene writes to CKPersonalInfoTable rather than to ReceiverList.
    const ProcessResult units = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("addressbook"),
                                     kFixtures + QStringLiteral("receivers.xls")});
    ASSERT_EQ(units.exitCode, 0) << units.err.toStdString();
    EXPECT_EQ(line(units.out).value(QStringLiteral("imported")).toInt(), 2);
    EXPECT_EQ(rows(QStringLiteral("CKPersonalInfoTable")), 2);
}

// A file that cannot be read, a sheet it lacks or headings that match no rule: one
// line on standard error, exit status 2, nothing written.
TEST_F(ImportProgramTest, RefusesWhatItCannotImportAndWritesNothing)
{
    QTemporaryDir dir;
    const QString unmatched = dir.filePath(QStringLiteral("unmatched.csv"));
    QFile csv(unmatched);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Headings that no matching rule knows.
    csv.write("甲,乙\n1,2\n");
    csv.close();
    // A missing file, a sheet the workbook lacks, and headings that match nothing in the
    // addressbook scene.
    const QList<QStringList> cases = {
        {QStringLiteral("--scene"), QStringLiteral("receivers"), dir.filePath(QStringLiteral("missing.xlsx"))},
        {QStringLiteral("--scene"), QStringLiteral("receivers"), kFixtures + QStringLiteral("receivers.xlsx"),
         QStringLiteral("--sheet"), QStringLiteral("没有这页")},
        {QStringLiteral("--scene"), QStringLiteral("addressbook"), unmatched},
    };
    for (const QStringList& arguments : cases) {
        const ProcessResult refused = run(QStringList{QStringLiteral("import")} + arguments);
        EXPECT_EQ(refused.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_EQ(refused.err.count(QLatin1Char('\n')), 1) << refused.err.toStdString();
        // Checked on every pass; since no import has succeeded, no log may exist at any point.
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("ImportLog.txt"))));
    }
    // The same file in the receivers scene: the message lists the unmatched headings, joined by 、.
    EXPECT_TRUE(run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"), unmatched})
                    .err.contains(QStringLiteral("甲、乙")));
    EXPECT_EQ(rows(QStringLiteral("ReceiverList")), 0);
    EXPECT_EQ(rows(QStringLiteral("CKPersonalInfoTable")), 0);
}

// Drafts go into the draft batch under the group given; the counts name the row that
// could not print. Headings that name no draft column write nothing.
TEST_F(ImportProgramTest, ImportsDraftsIntoTheDraftBatch)
{
    const ProcessResult drafts = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("drafts"),
                                      kFixtures + QStringLiteral("drafts.xlsx"), QStringLiteral("--group"),
                                      QStringLiteral("三月")});
    ASSERT_EQ(drafts.exitCode, 0) << drafts.err.toStdString();
    EXPECT_TRUE(drafts.err.isEmpty()) << drafts.err.toStdString();
    const QJsonObject counts = line(drafts.out);
    EXPECT_EQ(counts.value(QStringLiteral("read")).toInt(), 4);
    EXPECT_EQ(counts.value(QStringLiteral("imported")).toInt(), 3);
    EXPECT_EQ(counts.value(QStringLiteral("invalid")).toInt(), 1);
    // rows() appends this where clause to the query, so only the drafts of that group are counted.
    EXPECT_EQ(rows(QStringLiteral("MultiPrintCDHP where 批打分组='三月'")), 3);

    // A receivers file under the drafts scene: its headings name no draft column.
    const ProcessResult unmatched = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("drafts"),
                                         kFixtures + QStringLiteral("receivers.xlsx")});
    EXPECT_EQ(unmatched.exitCode, 2);
    EXPECT_TRUE(unmatched.out.isEmpty());
    EXPECT_EQ(unmatched.err.count(QLatin1Char('\n')), 1) << unmatched.err.toStdString();
    // Still the three drafts from the first import.
    EXPECT_EQ(rows(QStringLiteral("MultiPrintCDHP")), 3);
}

// A file in UTF-8 with one character cut short: the other rows are imported as written,
// the damaged one is logged and left out.
TEST_F(ImportProgramTest, LeavesOutTheDamagedRowOfAUtf8File)
{
    const ProcessResult result = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"),
                                      kFixtures + QStringLiteral("receivers-damaged.csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject counts = line(result.out);
    EXPECT_EQ(counts.value(QStringLiteral("imported")).toInt(), 2);
    EXPECT_EQ(counts.value(QStringLiteral("invalid")).toInt(), 1);
    Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("check"));
    // Only the two intact rows are present; the damaged row is not there in any form.
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(联系人, '、') from ReceiverList")).toString(),
              QStringLiteral("张三、王五"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 地址 from ReceiverList where 联系人='王五'")).toString(),
              QStringLiteral("天河路2号"));
    IniFile log(home.filePath(QStringLiteral("ImportLog.txt")));
    // The log records the damaged row under key N3 of section LOG, with the text the import logic
    // defines for it.
    EXPECT_EQ(log.readString(QStringLiteral("LOG"), QStringLiteral("N3")), importing::kDamagedRowText);
}

namespace {

// An .xlsx of one sheet whose worksheet part is given; the text of its strings inline.
void writeXlsx(const QString& path, const std::function<zip_source_t*(zip_t*)>& sheet)
{
    // Creates the file, or empties an existing one.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(archive, nullptr);
    // Sources made with zip_source_buffer are read only when zip_close writes the archive, so the
    // text has to outlive that call; the string literals passed here always do.
    const auto add = [&](const char* name, const char* text) {
        zip_file_add(archive, name, zip_source_buffer(archive, text, std::strlen(text), 0), 0);
    };
    // A minimal package: content types, a workbook with one sheet named S, and the relationship
    // that points that sheet at worksheets/sheet1.xml.
    add("[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    const zip_int64_t index = zip_file_add(archive, "xl/worksheets/sheet1.xml", sheet(archive), 0);
    // Deflate at level 1, so a part made of repeated pieces becomes a small file that inflates to
    // many times its size.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    // The archive is written here; on failure the message from libzip is shown.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// A worksheet part made as it is compressed: its start, then a piece over and over.
struct RepeatedPart {
    // Returned first, before any piece.
    QByteArray start;
    QByteArray piece;
    // Number of times piece is appended.
    qint64 pieces;
    QByteArray end;
    // Bytes already made but not yet handed to libzip.
    QByteArray pending;
    // Pieces appended so far in the current read.
    qint64 made = 0;
    // Set once end has been appended; no bytes are made after it.
    bool ended = false;
};

// libzip source callback that makes the part only as fast as it is read.
zip_int64_t repeatedPart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<RepeatedPart*>(state);
    switch (command) {
    // Starts over from start, so the part can be read more than once.
    case ZIP_SOURCE_OPEN:
        part->pending = part->start;
        part->made = 0;
        part->ended = false;
        return 0;
    case ZIP_SOURCE_READ: {
        // Tops up the pending bytes until a read can be served whole or the end has been added, so
        // memory stays near one read plus one piece; for example, a 200-byte start and a read of
        // 8192 take one 65536-byte piece and keep 57,544 bytes pending.
        while (part->pending.size() < qsizetype(length) && !part->ended) {
            if (part->made < part->pieces) {
                part->pending += part->piece;
                ++part->made;
            } else {
                part->pending += part->end;
                part->ended = true;
            }
        }
        // Once everything has been handed out this returns 0, which libzip takes as the end of the
        // data.
        const qsizetype count = std::min<qsizetype>(qsizetype(length), part->pending.size());
        std::memcpy(data, part->pending.constData(), size_t(count));
        part->pending.remove(0, count);
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        // The stat carries no valid fields, so libzip learns no size in advance and reads until
        // the end of the data.
        zip_stat_init(stat);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
        // OPEN, READ, CLOSE, STAT, ERROR and FREE; FREE is handled by the wrapper in repeated().
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return 0;
    }
}

// The part is moved to the heap and handed over as the source's state.
zip_source_t* repeated(zip_t* archive, RepeatedPart part)
{
    return zip_source_function(
        archive,
        [](void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
            // libzip sends FREE when it is done with the source; that is where the heap copy is
            // deleted.
            if (command == ZIP_SOURCE_FREE) {
                delete static_cast<RepeatedPart*>(state);
                return zip_int64_t(0);
            }
            return repeatedPart(state, data, length, command);
        },
        new RepeatedPart(std::move(part)));
}

// A header row with one heading as an inline string, so the workbook needs no shared-strings part;
// the receivers scene matches this heading.
const QByteArray kSheetStart = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>收货人姓名</t></is></c></row>";
const QByteArray kSheetEnd = "</sheetData></worksheet>";

struct HostileCase {
    const char* name;
    const char* fileName;
    // Builds the file at the path given.
    std::function<void(const QString& path)> make;
    // 0 when the file is read, 2 when it is refused.
    int exitCode;
    const char* says; // on the one line of standard error
    int rowsImported; // when it was read
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileFiles : public ImportProgramTest, public ::testing::WithParamInterface<HostileCase> {};

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Files made to exhaust the reader are refused alone and fast, within a small memory,
// with one line that says how much a file may hold; nothing is written. A row's one
// cell far to the right costs one cell, not a row's width.
TEST_P(HostileFiles, FailFastAndAlone)
{
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromUtf8(c.fileName));
    c.make(file);
    // Runs with at most 1024 MB of address space, so a reader that tried to hold a whole file in
    // memory would fail.
    const ProcessResult result = run({QStringLiteral("import"), QStringLiteral("--scene"), QStringLiteral("receivers"), file}, 1024);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    // A refusal needs exactly one line; a successful read may print none, or one line when it
    // stops early.
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), c.exitCode == 0 ? int(result.err.size() > 0) : 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says))) << result.err.toStdString();
    if (c.exitCode != 0) {
        // Read before anything is written: not even the database is made.
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        // The import stops before the first write: there is no log and no database.
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("ImportLog.txt"))));
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Data/EPData.ini"))));
    } else {
        // Only the rows read before the import stopped.
        EXPECT_EQ(rows(QStringLiteral("ReceiverList")), c.rowsImported);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Import, HostileFiles,
    ::testing::Values(
        HostileCase{"XlsxRowsWithACellInTheLastColumn", "wide.xlsx",
                    [](const QString& path) {
                        // Rows 2 to 10000 give 9,999 data rows, each with a cell in column A and
                        // one in XFD, the last of 16,384 columns; the import stops at its
                        // 6,000-row limit with exit status 0.
                        QByteArray sheet = kSheetStart;
                        for (int row = 2; row <= 10000; ++row)
                            sheet += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>张三%1</t></is></c>"
                                                    "<c r=\"XFD%1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
                                         .arg(row)
                                         .toUtf8();
                        sheet += kSheetEnd;
                        // sheet is captured by reference; it lives until writeXlsx returns, and by
                        // then zip_close has read it.
                        writeXlsx(path, [&](zip_t* archive) {
                            return zip_source_buffer(archive, sheet.constData(), zip_uint64_t(sheet.size()), 0);
                        });
                    },
                    0, "导入中止，一次最大行数为6000", 6000},
        HostileCase{"XlsxPartInflatingPastItsLimit", "bomb.xlsx",
                    [](const QString& path) {
                        writeXlsx(path, [](zip_t* archive) {
                            // Each piece is an empty comment of 7 bytes plus 65,529 spaces, 65,536
                            // bytes in all; 4,200 pieces inflate to 275,251,200 bytes, more than
                            // 256 × 1024 × 1024 = 268,435,456.
                            return repeated(archive, {kSheetStart, "<!---->" + QByteArray(65536 - 7, ' '), 4200, kSheetEnd});
                        });
                    },
                    2, "解压后最大 256 MB", 0},
        HostileCase{"XlsxPartUnderstatingItsSize", "liar.xlsx",
                    [](const QString& path) {
                        writeXlsx(path, [](zip_t* archive) {
                            // The same oversized part, whose recorded size is then changed.
                            return repeated(archive, {kSheetStart, "<!---->" + QByteArray(65536 - 7, ' '), 4200, kSheetEnd});
                        });
                        // The sizes the archive records for its worksheet part: 4 KB.
                        QFile file(path);
                        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                        QByteArray bytes = file.readAll();
                        // In a local header the uncompressed size sits at offset 22, in a central
                        // directory entry at offset 24; both are set to 4096.
                        for (const auto& [signature, offset] : {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
                            // Each search starts 4 bytes past the previous match, so every header
                            // of that kind is visited.
                            for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
                                // Only headers whose next 300 bytes hold the worksheet's name,
                                // which follows their fixed fields, are changed.
                                if (bytes.mid(at, 300).contains("sheet1.xml"))
                                    qToLittleEndian(quint32(4096), bytes.data() + at + offset);
                            }
                        }
                        // Written back in place; the file keeps its length.
                        file.seek(0);
                        file.write(bytes);
                    },
                    2, "解压后最大 256 MB", 0},
        HostileCase{"XlsxCellOfBlanks", "blanks.xlsx",
                    [](const QString& path) {
                        // One cell whose text is 64 × 65,536 = 4,194,304 spaces, far over the
                        // 32,767 characters a cell may hold.
                        writeXlsx(path, [](zip_t* archive) {
                            return repeated(archive, {kSheetStart + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>",
                                                      QByteArray(65536, ' '), 64, "</t></is></c></row>" + kSheetEnd});
                        });
                    },
                    2, "一个单元格最多 32,767 个字符", 0},
        HostileCase{"CsvWithMoreCellsThanAFileHolds", "many.csv",
                    [](const QString& path) {
                        // Every line is the heading plus 833 commas, 834 cells in all; 6,001 lines
                        // give 5,004,834 cells, over the 5,000,000 a file may hold.
                        QByteArray row = "收货人姓名";
                        row += QByteArray(833, ',') + '\n';
                        writeBytes(path, row.repeated(6001));
                    },
                    2, "5,000,000", 0},
        HostileCase{"HtmlSpanningPastTheLastColumn", "wide.xls",
                    [](const QString& path) {
                        // An HTML table saved as .xls: the heading plus 17 cells spanning 1,000
                        // columns each come to 17,001 columns, over 16,384.
                        writeBytes(path, "<table><tr><td>收货人姓名</td>" + QByteArray("<td colspan=1000>x</td>").repeated(17) + "</tr></table>");
                    },
                    2, "16,384 列", 0},
        HostileCase{"XmlSpreadsheetRowPastTheLast", "far.xls",
                    [](const QString& path) {
                        // An XML spreadsheet with a single row whose index, 2,000,000, lies past
                        // row 1,048,576.
                        writeBytes(path, "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table>"
                                         "<Row ss:Index=\"2000000\"><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>"
                                         "</Table></Worksheet></Workbook>");
                    },
                    2, "1,048,576 行", 0},
        HostileCase{"XlsCutShort", "cut.xls",
                    [](const QString& path) {
                        // The first 2048 bytes of a real .xls file, so the file ends partway
                        // through.
                        QFile fixture(QStringLiteral(SPREADSHEET_FIXTURES) + QStringLiteral("libreoffice.xls"));
                        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
                        writeBytes(path, fixture.read(2048));
                    },
                    2, "已损坏", 0}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });
