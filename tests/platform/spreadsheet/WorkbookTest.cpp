#include "XlsxFixture.h"

#include "platform/Gbk.h"
#include "platform/spreadsheet/Workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace slipcraft;

namespace {

// File names are joined to this folder with plain +, so the macro's value has to end with a path
// separator.
const QString kFixtures = QStringLiteral(SPREADSHEET_FIXTURES);

// One expected cell, numbered from 1 as cellText takes it, with the exact text wanted.
struct Cell {
    int row;
    int column;
    QString text;
};

// Uses EXPECT rather than ASSERT, so every mismatched cell in the list is reported, each tagged
// with where and its coordinates.
void expectCells(const Worksheet& sheet, const QList<Cell>& cells, const char* where)
{
    for (const Cell& cell : cells)
        EXPECT_EQ(sheet.cellText(cell.row, cell.column), cell.text) << where << " row " << cell.row << " column " << cell.column;
}

// The message of the SpreadsheetError that open() throws; empty when it throws none.
QString openError(const QString& path)
{
    // Only SpreadsheetError is caught, so any other exception reaches the test. A file that opens
    // yields an empty message, which fails each later contains() check on a phrase.
    try {
        Workbook::open(path);
    } catch (const SpreadsheetError& error) {
        return error.text();
    }
    return {};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT here ends only this helper, not the calling test, which goes on with the
    // file missing or unchanged.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class WorkbookTest : public ::testing::Test {
protected:
    // Files live in the QTemporaryDir, so each test gets a fresh folder that is removed with the
    // fixture.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Headings in row 1 over three columns, one value below each.
    QString simpleXlsx(const QString& name)
    {
        // libxlsxwriter numbers cells from 0, so the account written at (1,1) reads back at
        // cellText(2, 2), as ReadsWhatTheConversionWrites expects.
        const QString file = path(name);
        XlsxFixture book(file);
        lxw_worksheet* sheet = book.sheet("名单");
        worksheet_write_string(sheet, 0, 0, "户名", nullptr);
        worksheet_write_string(sheet, 0, 1, "账号", nullptr);
        worksheet_write_string(sheet, 0, 2, "金额", nullptr);
        worksheet_write_string(sheet, 1, 0, "张三", nullptr);
        worksheet_write_string(sheet, 1, 1, "6222020200112233445", nullptr);
        worksheet_write_number(sheet, 1, 2, 12.5, nullptr);
        // libxlsxwriter writes the file only at close, so this must run before anything opens it.
        book.close();
        return file;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkbookTest, ReadsXlsxCellsAsAPersonSeesThem)
{
    const QString file = path(QStringLiteral("values.xlsx"));
    XlsxFixture book(file);
    lxw_worksheet* sheet = book.sheet("数据");
    // Each number format is its own lxw_format, and the reader must apply its code. For example,
    // "0.00" turns 12.5 into "12.50" and "0%" turns 0.256 into "26%".
    lxw_format* isoDate = book.numberFormat("yyyy-mm-dd");
    lxw_format* chineseDate = book.numberFormat("yyyy\"年\"m\"月\"d\"日\"");
    // This date format is chosen by built-in index rather than by code, yet it must read as the
    // same "2024-03-05" as the coded ones.
    lxw_format* builtInDate = workbook_add_format(book.book);
    format_set_num_format_index(builtInDate, 14);
    lxw_format* moment = book.numberFormat("yyyy-mm-dd hh:mm");
    lxw_format* clock = book.numberFormat("hh:mm:ss");
    lxw_format* twoDecimals = book.numberFormat("0.00");
    lxw_format* thousands = book.numberFormat("#,##0.00");
    lxw_format* percent = book.numberFormat("0%");
    lxw_format* scientific = book.numberFormat("0.00E+00");
    lxw_format* text = book.numberFormat("@");
    // The red font gives the rich string in E4 two differently formatted runs, whose texts must
    // read back joined.
    lxw_format* red = workbook_add_format(book.book);
    format_set_font_color(red, LXW_COLOR_RED);

    lxw_datetime day{2024, 3, 5, 0, 0, 0};
    lxw_datetime afternoon{2024, 3, 5, 13, 30, 0};
    // These numbers have no format. 13800138000 must not turn into exponent form.
    // 6222020200112233445 is beyond a double's precision, so it reads back as the stored
    // 6222020200112230000.
    worksheet_write_number(sheet, 0, 0, 13800138000.0, nullptr);
    worksheet_write_number(sheet, 0, 1, 6222020200112233445.0, nullptr);
    worksheet_write_number(sheet, 0, 2, 1.0, nullptr);
    worksheet_write_number(sheet, 0, 3, 12.5, nullptr);
    // -0.000001 and 1e20 must read back as plain decimals. 0.1 + 0.2 is stored as
    // 0.30000000000000004 and must read as "0.3".
    worksheet_write_number(sheet, 0, 4, -0.000001, nullptr);
    worksheet_write_number(sheet, 0, 5, 1e20, nullptr);
    worksheet_write_number(sheet, 0, 6, 0.1 + 0.2, nullptr);
    worksheet_write_datetime(sheet, 1, 0, &day, isoDate);
    worksheet_write_datetime(sheet, 1, 1, &day, chineseDate);
    worksheet_write_datetime(sheet, 1, 2, &day, builtInDate);
    worksheet_write_datetime(sheet, 1, 3, &afternoon, moment);
    worksheet_write_datetime(sheet, 1, 4, &afternoon, clock);
    // With "0.00", -0.001 rounds to zero and must read "0.00" with no minus sign. The scientific
    // format on 12345 must still read "12345".
    worksheet_write_number(sheet, 2, 0, 12.5, twoDecimals);
    worksheet_write_number(sheet, 2, 1, 1234567.891, thousands);
    worksheet_write_number(sheet, 2, 2, 0.256, percent);
    worksheet_write_number(sheet, 2, 3, 12345, scientific);
    worksheet_write_number(sheet, 2, 4, -0.001, twoDecimals);
    // "0755" is a string under the text format, so its leading zero must survive.
    worksheet_write_string(sheet, 3, 0, "0755", text);
    worksheet_write_string(sheet, 3, 1, "  两个  空格 ", nullptr);
    worksheet_write_boolean(sheet, 3, 2, 1, nullptr);
    // The formula is stored with its cached result "ab", and that result is what the reader must
    // show.
    worksheet_write_formula_str(sheet, 3, 3, "=\"a\"&\"b\"", nullptr, "ab");
    lxw_rich_string_tuple first{red, const_cast<char*>("红色")};
    lxw_rich_string_tuple second{nullptr, const_cast<char*>("黑色")};
    // The run array ends with a null pointer, which worksheet_write_rich_string needs in order to
    // find the end.
    lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
    worksheet_write_rich_string(sheet, 3, 4, runs, nullptr);
    book.close();

    const Workbook read = Workbook::open(file);
    // Besides the written cells, row 5 was never written and row 0 lies before the first row, so
    // both must read as empty text.
    expectCells(read.activeSheet(),
                {
                    {1, 1, "13800138000"},
                    {1, 2, "6222020200112230000"},
                    {1, 3, "1"},
                    {1, 4, "12.5"},
                    {1, 5, "-0.000001"},
                    {1, 6, "100000000000000000000"},
                    {1, 7, "0.3"},
                    {2, 1, "2024-03-05"},
                    {2, 2, "2024-03-05"},
                    {2, 3, "2024-03-05"},
                    {2, 4, "2024-03-05 13:30:00"},
                    {2, 5, "13:30:00"},
                    {3, 1, "12.50"},
                    {3, 2, "1,234,567.89"},
                    {3, 3, "26%"},
                    {3, 4, "12345"},
                    {3, 5, "0.00"},
                    {4, 1, "0755"},
                    {4, 2, "  两个  空格 "},
                    {4, 3, "TRUE"},
                    {4, 4, "ab"},
                    {4, 5, "红色黑色"},
                    {5, 1, ""},
                    {0, 1, ""},
                },
                "values.xlsx");
}

TEST_F(WorkbookTest, ReadsInlineStringsLikeSharedOnes)
{
    // Written row by row, the strings stand inline in the cells.
    const QString file = path(QStringLiteral("inline.xlsx"));
    // true selects libxlsxwriter's constant-memory mode, which writes strings inline.
    // sheet(nullptr) takes the default sheet name.
    XlsxFixture book(file, true);
    lxw_worksheet* sheet = book.sheet(nullptr);
    worksheet_write_string(sheet, 0, 0, "户名", nullptr);
    worksheet_write_string(sheet, 1, 0, "6222020200112233445", nullptr);
    worksheet_write_number(sheet, 1, 1, 42, nullptr);
    book.close();
    // Proves the file really holds inline strings, so the reads below do not quietly test shared
    // strings again.
    ASSERT_TRUE(zipMember(file, "xl/worksheets/sheet1.xml").contains("inlineStr"));

    const Workbook read = Workbook::open(file);
    expectCells(read.activeSheet(), {{1, 1, "户名"}, {2, 1, "6222020200112233445"}, {2, 2, "42"}},
                "inline.xlsx");
}

TEST_F(WorkbookTest, KnowsSheetsTheActiveOneAndTheUsedRange)
{
    const QString file = path(QStringLiteral("sheets.xlsx"));
    XlsxFixture book(file);
    lxw_worksheet* first = book.sheet("第一页");
    lxw_worksheet* second = book.sheet("Sheet 2");
    lxw_worksheet* hidden = book.sheet("隐藏");
    lxw_format* bold = workbook_add_format(book.book);
    format_set_bold(bold);
    worksheet_write_string(first, 0, 0, "a", nullptr);
    worksheet_write_string(second, 0, 0, "h1", nullptr);
    worksheet_write_string(second, 0, 2, "h3", nullptr);
    worksheet_write_string(second, 3, 1, "x", nullptr);
    worksheet_write_blank(second, 9, 7, bold); // formatted but empty: outside the used range
    worksheet_write_string(hidden, 0, 0, "h", nullptr);
    worksheet_hide(hidden);
    // "Sheet 2" becomes active, so activeSheetIndex must be 1. The hidden sheet still counts in
    // sheetNames.
    worksheet_activate(second);
    book.close();

    Workbook read = Workbook::open(file);
    EXPECT_EQ(read.sheetNames(), QStringList({"第一页", "Sheet 2", "隐藏"}));
    EXPECT_EQ(read.activeSheetIndex(), 1);
    // In Sheet 2, values sit in rows 0–3 and columns 0–2, which gives 4 rows and 3 columns.
    EXPECT_EQ(read.activeSheet().rowCount(), 4);
    EXPECT_EQ(read.activeSheet().columnCount(), 3);
    EXPECT_EQ(read.activeSheet().cellText(4, 2), "x");
    read.setActiveSheet(0);
    EXPECT_EQ(read.activeSheet().cellText(1, 1), "a");
    // There are only three sheets. After asking for index 7, the active index must still be 0, the
    // value set just before.
    read.setActiveSheet(7);
    EXPECT_EQ(read.activeSheetIndex(), 0);
}

TEST_F(WorkbookTest, HeadingsRefuseMergedAndEmptyCells)
{
    const QString file = path(QStringLiteral("headings.xlsx"));
    XlsxFixture book(file);
    lxw_worksheet* good = book.sheet("good");
    lxw_worksheet* merged = book.sheet("merged");
    lxw_worksheet* gap = book.sheet("gap");
    // The fourth sheet gets no cells at all, for the empty-sheet case.
    book.sheet("empty");
    // Writes "h1" to "h3" into A1:C1, numbering them from the column index plus one.
    for (lxw_col_t column = 0; column < 3; ++column)
        worksheet_write_string(good, 0, column, QByteArray::number(column + 1).prepend("h").constData(), nullptr);
    // A1:B1 is merged into one heading and C1 is filled, so only the merge can be at fault.
    worksheet_merge_range(merged, 0, 0, 0, 1, "合并标题", nullptr);
    worksheet_write_string(merged, 0, 2, "h3", nullptr);
    worksheet_write_string(gap, 0, 0, "h1", nullptr);
    worksheet_write_string(gap, 0, 1, "h2", nullptr);
    // Column index 2 is skipped, leaving C1 empty between B1 and D1, so the message must name the
    // 3rd column, C.
    worksheet_write_string(gap, 0, 3, "h4", nullptr);
    book.close();

    const Workbook read = Workbook::open(file);
    EXPECT_EQ(read.sheet(0).headings(file), QStringList({"h1", "h2", "h3"}));
    struct Case {
        int sheet;
        const char* says;
    };
    // Each bad sheet must throw. Its message must hold the phrase, the native form of the path
    // passed to headings, and the sheet's own name.
    for (const Case& c : QList<Case>{{1, "合并"}, {2, "第3列（C列）没有标题"}, {3, "是空的"}}) {
        try {
            read.sheet(c.sheet).headings(file);
            ADD_FAILURE() << "no error for sheet " << c.sheet;
        } catch (const SpreadsheetError& error) {
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.says))) << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(QDir::toNativeSeparators(file))) << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(read.sheet(c.sheet).name())) << error.text().toStdString();
        }
    }
}

TEST_F(WorkbookTest, ReadsXlsFiles)
{
    // A prepared xls file. headings gets read.path(), the path given to open, for its messages.
    const Workbook read = Workbook::open(kFixtures + QStringLiteral("sample.xls"));
    EXPECT_EQ(read.sheetNames(), QStringList({"收款人", "第二页"}));
    const Worksheet& sheet = read.sheet(0);
    EXPECT_EQ(sheet.headings(read.path()), QStringList({"户名", "账号", "金额", "日期", "电话"}));
    // The heading row and two data rows.
    EXPECT_EQ(sheet.rowCount(), 3);
    // "0755" and the long account number must come back exactly as written, and the missing date
    // at (3,4) as empty text.
    expectCells(sheet,
                {{2, 1, "张三"},
                 {2, 2, "6222020200112233445"},
                 {2, 3, "1234.5"},
                 {2, 4, "2024-03-05"},
                 {2, 5, "13800138000"},
                 {3, 2, "0755"},
                 {3, 3, "100"},
                 {3, 4, ""}},
                "sample.xls");
    EXPECT_EQ(read.sheet(1).cellText(1, 1), "x");
}

TEST_F(WorkbookTest, ReadsCsvInUtf8AndGbk)
{
    // The three files hold the same table in UTF-8, UTF-8 with a byte order mark, and GBK, and all
    // three must read alike.
    for (const char* name : {"utf8.csv", "utf8-bom.csv", "gbk.csv"}) {
        const Workbook read = Workbook::open(kFixtures + QString::fromUtf8(name));
        ASSERT_EQ(read.sheetCount(), 1) << name;
        const Worksheet& sheet = read.activeSheet();
        // The single sheet is named after the file without its last extension, e.g. "utf8-bom" for
        // utf8-bom.csv.
        EXPECT_EQ(sheet.name(), QFileInfo(QString::fromUtf8(name)).completeBaseName()) << name;
        EXPECT_EQ(sheet.rowCount(), 4) << name;
        EXPECT_EQ(sheet.columnCount(), 3) << name;
        // Quoted fields keep their commas and CRLF, a doubled quote becomes one, and "1e5" and
        // "0755" stay as the text written.
        expectCells(sheet,
                    {{1, 1, "户名"},
                     {2, 2, "6222020200112233445"},
                     {2, 3, "北京市,海淀区"},
                     {3, 2, "0755"},
                     {3, 3, "第一行\r\n第二行"},
                     {4, 1, "王\"五"},
                     {4, 2, "1e5"},
                     {4, 3, ""}},
                    name);
    }
}

TEST_F(WorkbookTest, RefusesBadFilesWithAMessageThatNamesThem)
{
    // good.xlsx supplies complete bytes for the truncated case and a valid workbook to copy under
    // a .txt name.
    const QString good = simpleXlsx(QStringLiteral("good.xlsx"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    // An Office file saved with a password: a compound file holding an encrypted package.
    QByteArray encrypted("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    encrypted.append(QByteArray(1024, '\0'));
    // Each letter of the stream name is written followed by a zero byte, between two blocks of
    // zeros.
    for (const char c : QByteArrayView("EncryptedPackage"))
        encrypted.append(c).append('\0');
    encrypted.append(QByteArray(1024, '\0'));

    QByteArray noise;
    // 4096 bytes from a fixed formula, each in the range 0..250, the same on every run.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 251);

    struct Case {
        const char* name;
        std::function<QString()> make; // returns the path to open
        const char* says;
    };
    // Each file is made only when make() runs in the loop below. "truncated xlsx" keeps the first
    // half of good.xlsx, and "a folder" makes a directory named like a workbook. "unknown
    // extension" copies a complete workbook to good.txt, which must still be refused.
    const QList<Case> cases{
        {"missing file", [&] { return path(QStringLiteral("nowhere.xlsx")); }, "不存在"},
        {"a folder", [&] { QDir().mkpath(path(QStringLiteral("folder.xlsx"))); return path(QStringLiteral("folder.xlsx")); }, "文件夹"},
        {"empty file", [&] { writeFile(path(QStringLiteral("empty.xlsx")), {}); return path(QStringLiteral("empty.xlsx")); }, "空文件"},
        {"truncated xlsx", [&] { writeFile(path(QStringLiteral("cut.xlsx")), goodBytes.left(goodBytes.size() / 2)); return path(QStringLiteral("cut.xlsx")); }, "不完整"},
        // Text is read as comma-separated whatever the name (see ContentDecides); bytes that
        // are no text and no workbook are damage.
        {"binary noise named xlsx", [&] { writeFile(path(QStringLiteral("noise.xlsx")), noise); return path(QStringLiteral("noise.xlsx")); }, "已损坏"},
        {"zip without a workbook", [&] {
             const QString file = path(QStringLiteral("other.xlsx"));
             zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
             zip_file_add(archive, "readme.txt", zip_source_buffer(archive, "hi", 2, 0), 0);
             zip_close(archive);
             return file; }, "已损坏"},
        {"random bytes named xls", [&] { writeFile(path(QStringLiteral("noise.xls")), noise); return path(QStringLiteral("noise.xls")); }, "已损坏"},
        {"xls with a password", [&] { return kFixtures + QStringLiteral("locked.xls"); }, "密码"},
        {"xlsx with a password", [&] { writeFile(path(QStringLiteral("locked.xlsx")), encrypted); return path(QStringLiteral("locked.xlsx")); }, "密码"},
        {"unknown extension", [&] { QFile::copy(good, path(QStringLiteral("good.txt"))); return path(QStringLiteral("good.txt")); }, "扩展名"},
        {"csv with an open quote", [&] { writeFile(path(QStringLiteral("open.csv")), "a,b\n\"c,d\n"); return path(QStringLiteral("open.csv")); }, "第2行开始的引号"},
    };
    // Even for the missing file, whose path is built but never created, the message must hold the
    // absolute path with native separators.
    for (const Case& c : cases) {
        const QString file = c.make();
        const QString message = openError(file);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))) << c.name << ": " << message.toStdString();
    }
}

namespace {

// Rows of names (each its own), places (shared by many), amounts, dates and account
// numbers, with empty cells and now and then an empty row.
void writeLongSheet(XlsxFixture& book, lxw_worksheet* sheet, int rows)
{
    // Dates go in every row whose number is not a multiple of 5, so that column has regular gaps.
    lxw_format* date = book.numberFormat("yyyy-mm-dd");
    lxw_datetime day{2024, 3, 5, 0, 0, 0};
    const char* headings[] = {"户名", "城市", "金额", "日期", "账号"};
    for (lxw_col_t column = 0; column < 5; ++column)
        worksheet_write_string(sheet, 0, column, headings[column], nullptr);
    // Row 0 holds the headings, so rows = 2500 means the headings plus rows 1..2499. Rows leaving
    // 50 when divided by 97 (50, 147, 244, …) stay empty.
    for (lxw_row_t row = 1; row < lxw_row_t(rows); ++row) {
        if (row % 97 == 50)
            continue;
        // Each name is unique, while the city repeats (北京 unless the row is a multiple of 3), so
        // the shared strings hold both unique and repeated entries.
        worksheet_write_string(sheet, row, 0, QStringLiteral("户名%1").arg(row).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 1, row % 3 ? "北京" : "上海", nullptr);
        worksheet_write_number(sheet, row, 2, row * 1.5, nullptr);
        if (row % 5 != 0)
            worksheet_write_datetime(sheet, row, 3, &day, date);
        // The account number is the prefix plus the row padded to nine digits, e.g. row 299 gives
        // "6222020200000000299", the value ReadsNoFurtherThanTheRowsWanted checks.
        worksheet_write_string(sheet, row, 4, QStringLiteral("6222020200%1").arg(row, 9, 10, QLatin1Char('0')).toUtf8().constData(),
                               nullptr);
    }
}

// A long sheet and a short one.
QString longXlsx(const QString& folder, bool inlineStrings)
{
    // "长" is added first, so it is xl/worksheets/sheet1.xml, the member other tests edit. "短" has
    // 300 rows.
    const QString file = folder + QStringLiteral("/long.xlsx");
    XlsxFixture book(file, inlineStrings);
    writeLongSheet(book, book.sheet("长"), 2500);
    writeLongSheet(book, book.sheet("短"), 300);
    book.close();
    return file;
}

// Comma-separated lines over more than one piece of decoding, with quoted commas, quotes
// and line ends, empty fields, blank lines, and blank lines at the end.
QString longCsv(const QString& folder, bool gbkBytes)
{
    // Four columns. Every row ends with a comma, so the fourth field is always empty.
    QString text = QStringLiteral("户名,备注,金额,空\r\n");
    for (int row = 1; row < 40000; ++row) {
        // Rows with row % 101 == 7 (7, 108, 209, …) become blank lines.
        if (row % 101 == 7) {
            text += QStringLiteral("\r\n");
            continue;
        }
        text += QStringLiteral("户名%1,").arg(row);
        // Every seventh row's second field spans two lines and holds doubled quotes. The other
        // rows hold a quoted comma.
        text += row % 7 == 0 ? QStringLiteral("\"第一行\r\n第二行,\"\"引号\"\"\"") : QStringLiteral("\"北京,海淀\"");
        text += QStringLiteral(",%1,\r\n").arg(row * 1.5);
    }
    // Two blank lines end the file.
    text += QStringLiteral("\r\n\r\n");
    const QString file = folder + (gbkBytes ? QStringLiteral("/long-gbk.csv") : QStringLiteral("/long.csv"));
    // GBK bytes come from gbk::encode. Otherwise the text is UTF-8 without a byte order mark.
    writeFile(file, gbkBytes ? gbk::encode(text) : text.toUtf8());
    return file;
}

struct PartCase {
    const char* name;
    std::function<QString(const QString& folder)> make;
    // Rows per sheet for the partial read.
    int limit;
};

// googletest calls this to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the temporary folder from WorkbookTest and one PartCase per instance.
class ReadInPart : public WorkbookTest, public ::testing::WithParamInterface<PartCase> {};

} // namespace

// The first rows read alone are the rows a whole read gives, cell for cell; the rows
// after them are counted as a whole read counts them, and not read.
TEST_P(ReadInPart, GivesTheFirstRowsOfAWholeRead)
{
    const PartCase& c = GetParam();
    // make writes its file into the fixture's temporary folder.
    const QString file = c.make(dir.path());
    const Workbook whole = Workbook::open(file);
    // The second argument is the number of rows to read from each sheet.
    const Workbook part = Workbook::open(file, c.limit);
    ASSERT_EQ(part.sheetNames(), whole.sheetNames());
    EXPECT_EQ(part.activeSheetIndex(), whole.activeSheetIndex());
    for (int index = 0; index < whole.sheetCount(); ++index) {
        const Worksheet& all = whole.sheet(index);
        const Worksheet& first = part.sheet(index);
        EXPECT_EQ(first.rowCount(), all.rowCount()) << index;
        // readRowCount is capped by the real row count. With limit 4000 the 2500-row sheet gives
        // 2500, and with limit 1000 the 300-row sheet gives 300.
        EXPECT_EQ(first.readRowCount(), std::min(c.limit, all.rowCount())) << index;
        EXPECT_EQ(first.columnCount(), all.columnCount()) << index;
        // Goes one row past the limit, so row limit+1 must read empty in the partial read even
        // where the whole read has it.
        for (int row = 1; row <= c.limit + 1; ++row) {
            for (int column = 1; column <= all.columnCount(); ++column) {
                // ASSERT stops at the first mismatch, so thousands of cells cannot flood the log.
                ASSERT_EQ(first.cellText(row, column), row <= c.limit ? all.cellText(row, column) : QString())
                    << index << " row " << row << " column " << column;
            }
        }
    }
}

// Only XlsxLimitBeyondTheRows asks for more rows than the long sheet has. The 300-row sheet is
// read whole under limit 1000, and the Xls case reads 2 of 3 rows.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadInPart,
    ::testing::Values(PartCase{"XlsxSharedStrings", [](const QString& folder) { return longXlsx(folder, false); }, 1000},
                      PartCase{"XlsxInlineStrings", [](const QString& folder) { return longXlsx(folder, true); }, 1000},
                      PartCase{"XlsxWithoutRecordedRange",
                               [](const QString& folder) {
                                   // Removing the <dimension .../> element takes the recorded
                                   // range out of sheet1, yet row and column counts must still
                                   // match a whole read.
                                   const QString file = longXlsx(folder, false);
                                   QByteArray sheet = zipMember(file, "xl/worksheets/sheet1.xml");
                                   static const QRegularExpression dimension(QStringLiteral("<dimension [^>]*/>"));
                                   replaceZipMember(file, "xl/worksheets/sheet1.xml",
                                                    QString::fromUtf8(sheet).remove(dimension).toUtf8());
                                   return file;
                               },
                               1000},
                      PartCase{"XlsxLimitBeyondTheRows", [](const QString& folder) { return longXlsx(folder, false); }, 4000},
                      PartCase{"CsvUtf8", [](const QString& folder) { return longCsv(folder, false); }, 35000},
                      PartCase{"CsvGbk", [](const QString& folder) { return longCsv(folder, true); }, 35000},
                      PartCase{"Xls", [](const QString&) { return kFixtures + QStringLiteral("sample.xls"); }, 2}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// Rows after those wanted are not read: damage there does not stop a read in part, and
// the shared strings of those rows are not read either.
TEST_F(WorkbookTest, ReadsNoFurtherThanTheRowsWanted)
{
    const QString file = longXlsx(dir.path(), false);
    const QByteArray sheet = zipMember(file, "xl/worksheets/sheet1.xml");
    const QByteArray strings = zipMember(file, "xl/sharedStrings.xml");
    // Finds the start of row 1500's element. The cut keeps 40 bytes past it and then appends text
    // that is not XML.
    const qsizetype row1500 = sheet.indexOf("<row r=\"1500\"");
    ASSERT_GT(row1500, 0);
    replaceZipMember(file, "xl/worksheets/sheet1.xml", sheet.left(row1500 + 40) + "<<damage");
    // The shared strings lose their last tenth and also end in broken markup.
    replaceZipMember(file, "xl/sharedStrings.xml", strings.left(strings.size() * 9 / 10) + "<<damage");

    // A whole read reaches the damage and must fail.
    EXPECT_TRUE(openError(file).contains(QStringLiteral("已损坏")));
    const Workbook part = Workbook::open(file, 1000);
    // The count must still be 2500 although rows past 1500 are cut from the file.
    EXPECT_EQ(part.sheet(0).rowCount(), 2500);
    EXPECT_EQ(part.sheet(0).readRowCount(), 1000);
    // Row 1000 read from 1 is libxlsxwriter row 999, hence "户名999".
    EXPECT_EQ(part.sheet(0).cellText(1000, 1), QStringLiteral("户名999"));
    // The second sheet, untouched, is still read to its last row, 300, which was written as row
    // 299.
    EXPECT_EQ(part.sheet(1).cellText(300, 5), QStringLiteral("6222020200000000299"));
}

// .et and .xlw go through LibreOffice; a stand-in program on PATH plays its part.
class ConversionTest : public WorkbookTest {
protected:
    // Every test here changes PATH. TearDown restores the saved value so later tests see the real
    // one.
    void SetUp() override { savedPath = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", savedPath); }

    void installStandIn(const QByteArray& script)
    {
        // The script goes to bin/soffice in the temporary folder with a /bin/sh line and owner
        // read, write and execute bits, so it can be run.
        QDir().mkpath(path(QStringLiteral("bin")));
        const QString program = path(QStringLiteral("bin/soffice"));
        writeFile(program, "#!/bin/sh\n" + script);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepending the folder with ':' makes this soffice found before any installed one.
        qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ':' + savedPath);
    }

    QByteArray savedPath;
};

TEST_F(ConversionTest, NamesThePackageToInstallWhenLibreOfficeIsMissing)
{
    // PATH names only a folder that does not exist, so no soffice can be found.
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("nothing-here"))));
    const QString file = path(QStringLiteral("账本.et"));
    writeFile(file, "anything");
    const QString message = openError(file);
    EXPECT_TRUE(message.contains(QStringLiteral("libreoffice-calc"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
}

TEST_F(ConversionTest, ReadsWhatTheConversionWrites)
{
    const QString converted = simpleXlsx(QStringLiteral("converted.xlsx"));
    // Copies the prepared workbook to --outdir under the input's base name.
    installStandIn("while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                   "name=$(basename \"$1\"); mkdir -p \"$out\"; cp '" + QFile::encodeName(converted)
                   + "' \"$out/${name%.*}.xlsx\"\n");
    for (const char* name : {"账本.et", "old.xlw"}) {
        const QString file = path(QString::fromUtf8(name));
        writeFile(file, "anything");
        const Workbook read = Workbook::open(file);
        EXPECT_EQ(read.path(), file) << name;
        EXPECT_EQ(read.activeSheet().cellText(2, 2), "6222020200112233445") << name;
    }
}

TEST_F(ConversionTest, ReportsAConversionThatWritesNothing)
{
    installStandIn("exit 1\n");
    const QString file = path(QStringLiteral("账本.et"));
    writeFile(file, "anything");
    const QString message = openError(file);
    EXPECT_TRUE(message.contains(QStringLiteral("未能转换"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
}

TEST_F(WorkbookTest, ConvertsWithTheInstalledLibreOffice)
{
    // Skips only when no soffice is on PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // A spreadsheet program reads the file by its contents; .et files are often of this kind.
    const QString file = path(QStringLiteral("收款人.et"));
    // The bytes of a real xls file under an .et name.
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("sample.xls"), file));
    const Workbook read = Workbook::open(file);
    EXPECT_EQ(read.sheetNames(), QStringList({"收款人", "第二页"}));
    EXPECT_EQ(read.sheet(0).cellText(2, 2), "6222020200112233445");
    EXPECT_EQ(read.sheet(0).cellText(2, 4), "2024-03-05");
}
