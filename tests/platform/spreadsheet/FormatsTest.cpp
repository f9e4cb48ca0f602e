/*
 * Checks that Workbook reads every spreadsheet format a shop may send, judging by content rather
 * than name, against the same workbook saved as .xlsx. biffWorkbook builds BIFF streams record by
 * record for several writing programs and wraps them in a compound file, while fixture files cover
 * other programs, HTML pages and XML 2003. Parameterised suites then compare cell text, check that
 * content rather than extension picks the reader, and check that damaged or encrypted .xls input
 * fails with one message. A last suite checks that CSV text with damaged bytes keeps its encoding
 * and names the damaged rows.
 */
#include "BiffFixture.h"
#include "XlsxFixture.h"

#include "platform/Gbk.h"
#include "platform/spreadsheet/Workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace slipcraft;

namespace {

// Fixture names are appended with no separator, so this folder must end in one.
const QString kFixtures = QStringLiteral(SPREADSHEET_FIXTURES);

// Gives an empty array when the file cannot be opened, so the failure shows up later, when the
// bytes are read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT here returns only from writeFile, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The message of the SpreadsheetError that reading throws; empty when it throws none.
QString readError(const QByteArray& bytes)
{
    // Only SpreadsheetError is caught; any other exception leaves the test.
    try {
        Workbook::read(bytes, QStringLiteral("/tmp/shop.xls"));
    } catch (const SpreadsheetError& error) {
        return error.text();
    }
    return {};
}

// The workbook every format below holds: a sheet of receivers with text, an account
// number kept as text, a decimal, a date, a long number, a formula's text and a truth
// value, then a second sheet.
QString equivalentXlsx(const QString& folder)
{
    const QString file = folder + QStringLiteral("/equivalent.xlsx");
    XlsxFixture book(file);
    lxw_worksheet* sheet = book.sheet("收款人");
    lxw_format* date = book.numberFormat("yyyy-mm-dd");
    lxw_format* text = book.numberFormat("@");
    const char* headings[] = {"户名", "账号", "金额", "日期", "电话", "备注"};
    for (lxw_col_t column = 0; column < 6; ++column)
        worksheet_write_string(sheet, 0, column, headings[column], nullptr);
    worksheet_write_string(sheet, 1, 0, "张三", nullptr);
    // The "@" text format keeps the 19-digit account as text; as a number it would lose digits.
    worksheet_write_string(sheet, 1, 1, "6222020200112233445", text);
    worksheet_write_number(sheet, 1, 2, 1234.5, nullptr);
    lxw_datetime day{2024, 3, 5, 0, 0, 0};
    // The date format set here is what the BIFF cases copy with their format 164 and the kDate xf.
    worksheet_write_datetime(sheet, 1, 3, &day, date);
    worksheet_write_number(sheet, 1, 4, 13800138000.0, nullptr);
    // The cached result "张三先生" is what the formula cell must read as, since nothing here evaluates
    // the formula.
    worksheet_write_formula_str(sheet, 1, 5, "=A2&\"先生\"", nullptr, "张三先生");
    worksheet_write_string(sheet, 2, 0, "李四", nullptr);
    worksheet_write_string(sheet, 2, 1, "0755", text);
    worksheet_write_number(sheet, 2, 2, 100, nullptr);
    worksheet_write_boolean(sheet, 2, 5, 1, nullptr);
    worksheet_write_string(book.sheet("第二页"), 0, 0, "x", nullptr);
    book.close();
    return file;
}

// The same workbook in BIFF records, as programs of each kind write them.
enum class Writer {
    Excel,   // shared strings split over CONTINUE records, MULRK, RK, formulas, a chart
    Xlwt,    // shared strings whole, one record a cell, a stream of at least 4 KB
    Excel95, // BIFF5: strings in the workbook's code page (GBK), no shared strings
    // The same records as Excel, but each sheet's offset is left at the 0 written at first, so
    // sheets must be found without it.
    WrongSheetOffsets,
};

QByteArray biffWorkbook(Writer writer)
{
    using namespace biff;
    const bool biff8 = writer != Writer::Excel95;
    const auto text = [&](const QString& value, bool longLength = true) {
        return biff8 ? string8(value, longLength) : string5(value, longLength);
    };
    const QByteArray version = biff8 ? u16(0x0600) : u16(0x0500);
    const auto bof = [&](int kind) {
        // BIFF8 adds eight more bytes to the record that opens each part; BIFF5 stops after the
        // year.
        return record(0x0809, version + u16(kind) + u16(0x0DBB) + u16(1996) + (biff8 ? u32(0) + u32(6) : QByteArray()));
    };
    const QByteArray eof = record(0x000A, {});
    constexpr int kGeneral = 16;
    constexpr int kDate = 17;

    QByteArray globals = bof(0x0005);
    // The code page differs between the two versions, so BIFF5 text must be read as the GBK bytes
    // string5 writes.
    globals += record(0x0042, u16(biff8 ? 1200 : 936));
    globals += record(0x003D, u16(0) + u16(0) + u16(0x4000) + u16(0x2000) + u16(0x38) + u16(0) + u16(0) + u16(1) + u16(600));
    globals += record(0x0022, u16(0));
    globals += record(0x041E, u16(164) + (biff8 ? string8(QStringLiteral("yyyy\\-mm\\-dd")) : string5(QStringLiteral("yyyy\\-mm\\-dd"), false)));
    // Writes xf records 0 to 17, so kGeneral (16) and kDate (17) exist; only kDate points at
    // format 164, the yyyy-mm-dd string written above.
    for (int xf = 0; xf <= kDate; ++xf)
        globals += record(0x00E0, u16(0) + u16(xf == kDate ? 164 : 0) + QByteArray(biff8 ? 16 : 12, '\0'));
    const QStringList sheetNames{QStringLiteral("收款人"), QStringLiteral("第二页")};
    QList<qsizetype> offsetAt;
    for (const QString& name : sheetNames) {
        // Keeps the place of the 32-bit offset in each sheet record, 4 bytes past the record's
        // type and length, to be patched once the sheets' places are known.
        offsetAt << globals.size() + 4;
        globals += record(0x0085, u32(0) + u16(0) + text(name, false));
    }

    const QStringList strings{QStringLiteral("户名"), QStringLiteral("账号"), QStringLiteral("金额"), QStringLiteral("日期"),
                              QStringLiteral("电话"), QStringLiteral("备注"), QStringLiteral("张三"),
                              QStringLiteral("6222020200112233445"), QStringLiteral("李四"), QStringLiteral("0755"),
                              QStringLiteral("x")};
    if (writer == Writer::Xlwt) {
        // Xlwt writes the whole table in one record; the count field is filled from the list's 11
        // strings.
        QByteArray table = u32(14) + u32(quint32(strings.size()));
        for (const QString& value : strings)
            table += string8(value);
        globals += record(0x00FC, table) + record(0x00FF, u16(8) + QByteArray(8, '\0'));
    } else if (biff8) {
        // Excel parts the table where a record is full, within a string too; the rest
        // of the string comes after a byte that says its width again. One item has
        // formatting runs and one phonetic data, as Excel keeps them.
        QByteArray table = u32(14) + u32(quint32(strings.size()));
        for (const QString& value : strings) {
            // Flags 0x09 set the two-byte bit and the bit for formatting runs: one run is counted
            // before the characters and its four bytes follow them. Flags 0x05 count 4 bytes of
            // phonetic data, which follow the characters.
            if (value == u"张三")
                table += u16(2) + QByteArray(1, '\x09') + u16(1) + characters(value, true) + u16(0) + u16(0);
            else if (value == u"李四")
                table += u16(2) + QByteArray(1, '\x05') + u32(4) + characters(value, true) + u32(0);
            else
                table += string8(value);
        }
        // The account has 19 digits; the cut falls after its first 5, "62220", so the other 14 go
        // into the next record. That record starts with flag 1 and re-encodes them two bytes each,
        // which tests that the width may change mid-string.
        const qsizetype cut = table.indexOf("6222020200") + 5;
        globals += record(0x00FC, table.left(cut));
        globals += record(0x003C, QByteArray(1, '\x01') + characters(QString::fromLatin1(table.mid(cut, 14)), true)
                                      + table.mid(cut + 14));
    }
    globals += eof;

    // BIFF8 cells refer to the table by the string's index in the list; BIFF5 has no table and
    // writes the string into each cell.
    const auto sst = [&](int row, int column, const QString& value) {
        return biff8 ? record(0x00FD, cell(row, column, kGeneral) + u32(quint32(strings.indexOf(value))))
                     : record(0x0204, cell(row, column, kGeneral) + string5(value));
    };
    QByteArray first = bof(0x0010);
    // The bounds cover three rows and six columns; only the BIFF8 form gives the rows 32 bits
    // each.
    first += record(0x0200, biff8 ? u32(0) + u32(3) + u16(0) + u16(6) + u16(0) : u16(0) + u16(3) + u16(0) + u16(6) + u16(0));
    for (int column = 0; column < 6; ++column)
        first += sst(0, column, strings[column]);
    first += sst(1, 0, QStringLiteral("张三")) + sst(1, 1, QStringLiteral("6222020200112233445"));
    if (writer == Writer::Xlwt) {
        first += record(0x0203, cell(1, 2, kGeneral) + f64(1234.5));
        first += record(0x0203, cell(1, 3, kDate) + f64(45356));
    } else {
        // Excel packs C2 and D2 into one record of RK numbers: 123450 with the hundredths flag
        // reads as 1234.50, and 45356 with xf kDate must read as the .xlsx date.
        first += record(0x00BD, u16(1) + u16(2) + u16(kGeneral) + u32(rkInteger(123450, true)) + u16(kDate)
                                    + u32(rkInteger(45356, false)) + u16(3));
    }
    first += record(0x0203, cell(1, 4, kGeneral) + f64(13800138000.0));
    // The result bytes end in 0xFFFF, which marks a text result; the text comes in the record that
    // follows.
    first += record(0x0006, cell(1, 5, kGeneral) + QByteArray(1, '\0') + QByteArray(5, '\0') + u16(0xFFFF) + u16(0) + u32(0) + u16(0));
    first += record(0x0207, text(QStringLiteral("张三先生")));
    first += sst(2, 0, QStringLiteral("李四")) + sst(2, 1, QStringLiteral("0755"));
    first += record(0x027E, cell(2, 2, kGeneral) + u32(rkInteger(100, false)));
    if (writer == Writer::Xlwt)
        first += record(0x00BE, u16(2) + u16(3) + u16(kGeneral) + u16(kGeneral) + u16(4));
    if (writer == Writer::Excel95)
        first += record(0x0205, cell(2, 5, kGeneral) + QByteArray(1, '\x01') + QByteArray(1, '\0'));
    else
        first += record(0x0006, cell(2, 5, kGeneral) + QByteArray(1, '\x01') + QByteArray(1, '\0') + QByteArray(1, '\x01')
                                    + QByteArray(3, '\0') + u16(0xFFFF) + u16(0) + u32(0) + u16(0));
    if (writer == Writer::Excel) {
        // A chart on the sheet brings records of its own; a merged range below the headings.
        first += bof(0x0020) + record(0x0204, cell(0, 0, kGeneral) + string8(QStringLiteral("图表"))) + eof;
        first += record(0x00E5, u16(1) + u16(4) + u16(5) + u16(0) + u16(1));
    }
    first += eof;
    const QByteArray second = bof(0x0010) + sst(0, 0, QStringLiteral("x")) + eof;

    QByteArray stream = globals + first + second;
    if (writer != Writer::WrongSheetOffsets) {
        // Each sheet's offset is the place of its BOF in the stream: the first follows the
        // globals, the second follows the first sheet.
        qToLittleEndian(quint32(globals.size()), stream.data() + offsetAt[0]);
        qToLittleEndian(quint32(globals.size() + first.size()), stream.data() + offsetAt[1]);
    }
    // Xlwt streams end in zeros after the last EOF, which must not be read as records.
    if (writer == Writer::Xlwt && stream.size() < 4096)
        stream += QByteArray(4096 - stream.size(), '\0');
    // BIFF5 keeps its stream as "Book", the later versions as "Workbook".
    return compoundFile(stream, writer == Writer::Excel95 ? "Book" : "Workbook");
}

struct FormatCase {
    const char* name;
    std::function<QByteArray()> bytes;
    // The sheet names the format keeps; empty for one sheet named after the file.
    QStringList sheets;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// The file is read only when the case runs; the captured name must be a string that outlives the
// lambda.
std::function<QByteArray()> fixture(const char* name)
{
    return [name] { return fileBytes(kFixtures + QString::fromUtf8(name)); };
}

const QStringList kSheetNames{QStringLiteral("收款人"), QStringLiteral("第二页")};

class ReadsLikeTheXlsx : public ::testing::TestWithParam<FormatCase> {
protected:
    // Each test gets its own folder for the .xlsx it writes, removed when the test ends.
    QTemporaryDir dir;
};

} // namespace

// Each format gives the cells that the same workbook saved as .xlsx gives, to the text.
TEST_P(ReadsLikeTheXlsx, CellForCell)
{
    const FormatCase& c = GetParam();
    const Workbook expected = Workbook::open(equivalentXlsx(dir.path()));
    // The path is only shown, never opened: its base name names the sheet of single-sheet formats.
    const QString shownPath = dir.filePath(QStringLiteral("发来的.xls"));
    const Workbook read = Workbook::read(c.bytes(), shownPath);
    if (c.sheets.isEmpty())
        EXPECT_EQ(read.sheetNames(), QStringList{QStringLiteral("发来的")});
    else
        EXPECT_EQ(read.sheetNames(), c.sheets);
    const Worksheet& want = expected.sheet(0);
    const Worksheet& got = read.sheet(0);
    // ASSERT stops the test here, so the loop below never compares cells one sheet lacks. Rows and
    // columns count from 1.
    ASSERT_EQ(got.rowCount(), want.rowCount());
    ASSERT_EQ(got.columnCount(), want.columnCount());
    for (int row = 1; row <= want.rowCount(); ++row) {
        for (int column = 1; column <= want.columnCount(); ++column)
            EXPECT_EQ(got.cellText(row, column), want.cellText(row, column)) << "row " << row << " column " << column;
    }
    EXPECT_NO_THROW(got.headings(shownPath));
    // The second sheet holds only "x" in A1.
    if (read.sheetCount() > 1)
        EXPECT_EQ(read.sheet(1).cellText(1, 1), QStringLiteral("x"));
}

// The lambda gives each instance its case name as its test name.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadsLikeTheXlsx,
    ::testing::Values(FormatCase{"SheetJsXls", fixture("sheetjs.xls"), kSheetNames},
                      FormatCase{"LibreOfficeXls", fixture("libreoffice.xls"), kSheetNames},
                      FormatCase{"ExcelXls", [] { return biffWorkbook(Writer::Excel); }, kSheetNames},
                      FormatCase{"XlwtXls", [] { return biffWorkbook(Writer::Xlwt); }, kSheetNames},
                      FormatCase{"Excel95XlsInGbk", [] { return biffWorkbook(Writer::Excel95); }, kSheetNames},
                      FormatCase{"XlsWithWrongSheetOffsets", [] { return biffWorkbook(Writer::WrongSheetOffsets); },
                                 kSheetNames},
                      FormatCase{"ExcelHtmlPage", fixture("excel-html.xls"), {}},
                      FormatCase{"HtmlInGbkDeclared", fixture("gbk-meta-html.xls"), {}},
                      FormatCase{"HtmlTableInGbk", fixture("gbk-html.xls"), {}},
                      FormatCase{"HtmlTableInUtf8", fixture("utf8-html.xls"), {}},
                      FormatCase{"XmlSpreadsheet2003InGbk", fixture("xml2003.xls"), kSheetNames}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A page of several sheets' tables: one sheet each, numbered; cells holding only a line
// break are empty.
TEST(HtmlTables, EachTableASheet)
{
    const Workbook read = Workbook::open(kFixtures + QStringLiteral("libreoffice-html.xls"));
    // Sheets of an HTML page take the file's base name, numbered from 1 in brackets.
    EXPECT_EQ(read.sheetNames(), QStringList({QStringLiteral("libreoffice-html (1)"), QStringLiteral("libreoffice-html (2)")}));
    const Worksheet& sheet = read.sheet(0);
    EXPECT_EQ(sheet.cellText(2, 2), QStringLiteral("6222020200112233445"));
    EXPECT_EQ(sheet.cellText(2, 4), QStringLiteral("2024-03-05"));
    // Row 3's date cell holds only a line break and reads as empty.
    EXPECT_EQ(sheet.cellText(3, 4), QString());
    EXPECT_EQ(read.sheet(1).cellText(1, 1), QStringLiteral("x"));
}

// Spans take the columns and rows they cover, as in a spreadsheet: the text stands in
// the first cell, the others are empty; one in the headings makes them merged.
TEST(HtmlTables, SpansCoverTheirCells)
{
    // In row 2, "long" covers A2 and A3 and "wide" covers B2 and C2, so row 3's first cell lands
    // in B3. Row 4 leaves its cells unclosed, and the second table spans its headings.
    const QByteArray page = "<table><tr><td>a</td><td>b</td><td>c</td></tr>"
                            "<tr><td rowspan=2>long</td><td colspan='2'>wide</td></tr>"
                            "<tr><td>x<br>y</td><td>&lt;z&gt; &amp;&#20013;&#x6587;</td></tr>"
                            "<tr><td>1<td>2<td>3</tr></table>"
                            "<table><tr><td colspan=2>merged</td></tr></table>";
    const Workbook read = Workbook::read(page, QStringLiteral("/tmp/spans.xls"));
    ASSERT_EQ(read.sheetCount(), 2);
    const Worksheet& sheet = read.sheet(0);
    EXPECT_EQ(sheet.cellText(2, 1), QStringLiteral("long"));
    EXPECT_EQ(sheet.cellText(2, 2), QStringLiteral("wide"));
    EXPECT_EQ(sheet.cellText(2, 3), QString());
    EXPECT_EQ(sheet.cellText(3, 1), QString());
    EXPECT_EQ(sheet.cellText(3, 2), QStringLiteral("x\ny"));
    // Named and numbered entities are decoded, in decimal and in hex alike.
    EXPECT_EQ(sheet.cellText(3, 3), QStringLiteral("<z> &中文"));
    EXPECT_EQ(sheet.cellText(4, 3), QStringLiteral("3"));
    EXPECT_NO_THROW(sheet.headings(read.path()));
    // The merged heading of the second table makes headings() refuse that sheet.
    EXPECT_THROW(read.sheet(1).headings(read.path()), SpreadsheetError);
}

namespace {

struct NameCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray(const QString& folder)> bytes;
    const char* cell; // B2 as read
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContentDecides : public ::testing::TestWithParam<NameCase> {
protected:
    // PATH is saved before each test and restored after it, since NotTheName points it at an empty
    // folder.
    void SetUp() override { savedPath = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", savedPath); }
    QTemporaryDir dir;
    QByteArray savedPath;
};

} // namespace

// What a file holds decides how it is read, whatever its name says.
TEST_P(ContentDecides, NotTheName)
{
    const NameCase& c = GetParam();
    const QString file = dir.filePath(QString::fromUtf8(c.fileName));
    writeFile(file, c.bytes(dir.path()));
    // No LibreOffice on the way: .et and .xlw files of a known kind are read here.
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("nothing-here"))));
    const Workbook read = Workbook::open(file);
    // Each case checks B2, which holds the account in the workbook fixtures.
    EXPECT_EQ(read.activeSheet().cellText(2, 2), QString::fromUtf8(c.cell));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContentDecides,
    ::testing::Values(
        NameCase{"XlsxNamedXls", "a.xls", [](const QString& folder) { return fileBytes(equivalentXlsx(folder)); },
                 "6222020200112233445"},
        NameCase{"XlsNamedXlsx", "a.xlsx", [](const QString&) { return biffWorkbook(Writer::Excel); }, "6222020200112233445"},
        NameCase{"HtmlNamedXlsx", "a.xlsx", [](const QString&) { return fileBytes(kFixtures + QStringLiteral("gbk-html.xls")); },
                 "6222020200112233445"},
        NameCase{"CsvNamedXls", "a.xls", [](const QString&) { return QByteArray("户名,账号\n张三,'0755\n"); }, "'0755"},
        NameCase{"TextNamedXlsx", "a.xlsx", [](const QString&) { return QByteArray("a,b\n1,2\n"); }, "2"},
        NameCase{"XmlSpreadsheetNamedCsv", "a.csv", [](const QString&) { return fileBytes(kFixtures + QStringLiteral("xml2003.xls")); },
                 "6222020200112233445"},
        NameCase{"XlsNamedEt", "a.et", [](const QString&) { return biffWorkbook(Writer::Xlwt); }, "6222020200112233445"},
        NameCase{"HtmlNamedXlw", "a.xlw", [](const QString&) { return fileBytes(kFixtures + QStringLiteral("utf8-html.xls")); },
                 "6222020200112233445"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

namespace {

struct DamageCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* says; // empty: read without complaint
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusesDamage : public ::testing::TestWithParam<DamageCase> {};

// The Excel workbook's stream with one change.
QByteArray changedStream(const std::function<void(QByteArray& stream)>& change)
{
    using namespace biff;
    // A minimal stream: globals with one sheet "S" and a table of one string "abc", then a sheet
    // whose one cell points at string 0.
    QByteArray stream = record(0x0809, u16(0x0600) + u16(0x0005) + QByteArray(12, '\0'));
    stream += record(0x0085, u32(0) + u16(0) + string8(QStringLiteral("S"), false));
    stream += record(0x00FC, u32(1) + u32(1) + string8(QStringLiteral("abc")));
    stream += record(0x000A, {});
    const qsizetype sheet = stream.size();
    stream += record(0x0809, u16(0x0600) + u16(0x0010) + QByteArray(12, '\0'));
    stream += record(0x00FD, cell(0, 0, 0) + u32(0));
    stream += record(0x000A, {});
    // The opening record is 4 + 16 = 20 bytes, and the sheet record's own 4-byte header brings its
    // offset field to 24.
    qToLittleEndian(quint32(sheet), stream.data() + 24); // the sheet's offset in its BOUNDSHEET
    change(stream);
    return compoundFile(stream);
}

} // namespace

// Damaged or crafted workbooks are refused, never read beyond what they hold.
TEST_P(RefusesDamage, WithOneMessage)
{
    const QString message = readError(GetParam().bytes());
    const QString says = QString::fromUtf8(GetParam().says);
    if (says.isEmpty())
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    else
        EXPECT_TRUE(message.contains(says)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Xls, RefusesDamage,
    ::testing::Values(
        DamageCase{"Intact", [] { return changedStream([](QByteArray&) {}); }, ""},
        DamageCase{"RecordLongerThanTheStream",
                   [] { return changedStream([](QByteArray& s) { s[s.indexOf("\xFD\x00", 0) + 2] = '\x7F'; }); }, "已损坏"},
        DamageCase{"StringLongerThanItsRecord",
                   [] { return changedStream([](QByteArray& s) { s[s.indexOf("abc") - 3] = '\x40'; }); }, "已损坏"},
        DamageCase{"SharedStringThatIsNotThere",
                   [] { return changedStream([](QByteArray& s) { s[s.lastIndexOf("\xFD\x00") + 10] = '\x05'; }); }, "已损坏"},
        DamageCase{"TableCountingBillionsOfStrings",
                   [] { return changedStream([](QByteArray& s) { qToLittleEndian(quint32(0x7FFFFFFF), s.data() + s.indexOf("abc") - 7); }); },
                   ""},
        DamageCase{"SheetOffsetBeyondTheStream",
                   [] { return changedStream([](QByteArray& s) { qToLittleEndian(quint32(0x7FFFFFF0), s.data() + 24); }); }, ""},
        DamageCase{"StreamCutShort", [] { return changedStream([](QByteArray& s) { s.chop(6); }); }, "已损坏"},
        DamageCase{"NoWorkbookStream", [] { return biff::compoundFile("hello", "Other"); }, "已损坏"},
        DamageCase{"EncryptedWorkbook",
                   [] { return changedStream([](QByteArray& s) { s.insert(20, biff::record(0x002F, QByteArray(54, '\0'))); }); },
                   "密码"},
        DamageCase{"EncryptedPackage", [] { return biff::compoundFile("x", "EncryptedPackage"); }, "密码"},
        DamageCase{"CompoundHeaderOnly", [] { return biff::compoundFile("x").left(512); }, "已损坏"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

namespace {

struct DamagedCase {
    const char* name;
    QByteArray bytes;
    QStringList column1; // column 1 of each row as read
    // The 1-based row numbers the damage falls in; empty when none.
    QList<int> damagedRows;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedText : public ::testing::TestWithParam<DamagedCase> {};

// UTF-8 with the last byte of 建 lost.
QByteArray cutShort(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // 建 takes three bytes in UTF-8; removing the one at +2 leaves an incomplete character.
    bytes.remove(bytes.indexOf(QStringLiteral("建").toUtf8()) + 2, 1);
    return bytes;
}

} // namespace

// A file in UTF-8 or GBK but for a damaged byte or two stays in its encoding; the rows
// the damage is in are known, the others read as written.
TEST_P(DamagedText, KeepsTheEncodingAndNamesTheRows)
{
    // The .csv path is only shown; the bytes decide how they are read.
    const DamagedCase& c = GetParam();
    const Workbook read = Workbook::read(c.bytes, QStringLiteral("/tmp/list.csv"));
    const Worksheet& sheet = read.activeSheet();
    QStringList column1;
    for (int row = 1; row <= sheet.rowCount(); ++row)
        column1 << sheet.cellText(row, 1);
    EXPECT_EQ(column1, c.column1);
    EXPECT_EQ(sheet.damagedRows(), c.damagedRows);
}

INSTANTIATE_TEST_SUITE_P(
    Csv, DamagedText,
    ::testing::Values(
        DamagedCase{"Utf8CutShort", cutShort(QStringLiteral("户名,地址\n张三,文三路\n李四,建国路\n王五,天河路\n")),
                    {"户名", "张三", "李四", "王五"}, {3}},
        DamagedCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + cutShort(QStringLiteral("户名,地址\n李四,建国路\n")),
                    {"户名", "李四"}, {2}},
        DamagedCase{"Utf8InAQuotedLineEnd",
                    cutShort(QStringLiteral("户名,地址\n张三,文三路\n李四,\"北京\n建国路\"\n王五,天河路\n张六,天河路\n")),
                    {"户名", "张三", "李四", "王五", "张六"}, {3}},
        DamagedCase{"Utf8DamagedRowLast", cutShort(QStringLiteral("户名,地址\n张三,文三路\n王五,天河路\n李四,建国路")),
                    {"户名", "张三", "王五", "李四"}, {4}},
        DamagedCase{"GbkWithAStrayByte",
                    gbk::encode(QStringLiteral("户名,地址\n张三,文三路\n")) + "\x81,x\n" + gbk::encode(QStringLiteral("王五,天河路\n")),
                    {"户名", "张三", QString(QChar::ReplacementCharacter), "王五"}, {3}},
        DamagedCase{"CleanGbk", gbk::encode(QStringLiteral("户名,地址\n张三,文三路\n")), {"户名", "张三"}, {}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });
