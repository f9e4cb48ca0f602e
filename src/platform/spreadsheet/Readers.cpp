/*
 * Turns a file's bytes into worksheets for the format readers, and gives them a shared way to
 * fail. formatOf picks a reader from how the bytes start. readCsv parses text and feeds each field
 * to a SheetBuilder. Each reader reports failure through damaged, passwordProtected or tooLarge,
 * which throw SpreadsheetError with a message naming the file. A SheetBuilder keeps one sheet's
 * cells sparsely, each row in column order, and charges every newly stored cell to the CellBudget
 * it was given, so one budget handed to each sheet's builder bounds the whole workbook.
 */
#include "platform/spreadsheet/Readers.h"

#include "platform/spreadsheet/Csv.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace slipcraft::readers {

namespace {

// Paths in messages use the platform's own separators, so a Windows user sees backslashes.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// 5000000 → "5,000,000".
QString grouped(qint64 number)
{
    QString digits = QString::number(number);
    // Inserting from the right keeps the positions still to come valid: for 5000000 the commas go
    // in at 4, then at 1, and the loop stops at -2.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

bool startsAfterSpace(QByteArrayView text, QByteArrayView with)
{
    // A particular three-byte mark at the very start is skipped, along with any white space after
    // it, so an indented or marked document still counts as starting with the given text.
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size() && QChar::isSpace(uchar(text[at])))
        ++at;
    return text.sliced(at).startsWith(with);
}

} // namespace

void damaged(const QString& shownPath)
{
    throw SpreadsheetError(QString::fromUtf8("文件“%1”已损坏、不完整，或不是它的扩展名所说的电子表格文件，无法读取。"
                                             "请在电子表格软件中打开它并另存为 xlsx 文件后再选择。")
                               .arg(shown(shownPath)));
}

void passwordProtected(const QString& shownPath)
{
    throw SpreadsheetError(QString::fromUtf8("文件“%1”设有打开密码，无法读取。请在电子表格软件中取消密码并另存后再选择。")
                               .arg(shown(shownPath)));
}

void tooLarge(const QString& shownPath, const QString& limit)
{
    throw SpreadsheetError(QString::fromUtf8("文件“%1”超出了能读取的大小（%2），无法读取。请把数据分成几个较小的文件后再选择。")
                               .arg(shown(shownPath), limit));
}

QString sheetSizeLimit()
{
    return QString::fromUtf8("一个工作表最多 %1 行、%2 列")
        .arg(grouped(sheetlimits::kMaxRows), grouped(sheetlimits::kMaxColumns));
}

QString cellCharactersLimit()
{
    return QString::fromUtf8("一个单元格最多 %1 个字符").arg(grouped(sheetlimits::kMaxCellCharacters));
}

void CellBudget::take(qsizetype cells)
{
    // The count is raised first and compared after, so a take that lands exactly on kMaxCells is
    // allowed and the next one throws through tooLarge.
    taken_ += cells;
    if (taken_ > sheetlimits::kMaxCells)
        tooLarge(shownPath_, QString::fromUtf8("一个文件最多 %1 个有内容的单元格").arg(grouped(sheetlimits::kMaxCells)));
}

SheetBuilder::SheetBuilder(CellBudget& budget, const QString& shownPath, std::optional<int> rowLimit)
    : budget_(&budget)
    , shownPath_(shownPath)
    , rowLimit_(rowLimit)
{
}

void SheetBuilder::set(int row, int column, QString text)
{
    // Position and length are checked before the empty test, so even an empty text at an
    // impossible position or of too many characters refuses the file.
    if (row < 1 || row > sheetlimits::kMaxRows || column < 1 || column > sheetlimits::kMaxColumns)
        tooLarge(shownPath_, sheetSizeLimit());
    if (text.size() > sheetlimits::kMaxCellCharacters)
        tooLarge(shownPath_, cellCharactersLimit());
    if (text.isEmpty())
        return;
    // Used rows grow for every non-empty text, kept or not, so the built sheet's rowCount() covers
    // rows beyond rowLimit.
    usedRows_ = std::max(usedRows_, row);
    if (!keeps(row))
        return;
    // The row list grows only up to the row being set; rows skipped in between stay as empty
    // lists.
    if (rows_.size() < row)
        rows_.resize(row);
    SheetRow& cells = rows_[row - 1];
    // Cells come in column order but for a few writers.
    auto at = cells.end();
    // Appending is the fast path; only a column not past the last one stored needs a binary
    // search. Example: with columns 1, 3 and 5 stored, column 2 finds the 3 and is inserted before
    // it, while column 6 goes straight to the end.
    if (!cells.isEmpty() && cells.constLast().column >= column)
        at = std::lower_bound(cells.begin(), cells.end(), column, [](const SheetCell& c, int wanted) { return c.column < wanted; });
    // A repeated column replaces the text without drawing on the budget, so only distinct cells
    // are counted.
    if (at != cells.end() && at->column == column) {
        at->text = std::move(text);
        return;
    }
    budget_->take();
    cells.insert(at, SheetCell{column, std::move(text)});
}

Worksheet SheetBuilder::build(QString name, bool headingMerged, int usedRows, QList<int> damagedRows)
{
    // The sheet's used row count is the larger of the rows seen here and the rows the caller knows
    // to be used.
    return Worksheet(std::move(name), std::move(rows_), headingMerged, std::max(usedRows_, usedRows),
                     std::move(damagedRows));
}

Format formatOf(QByteArrayView bytes)
{
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return Format::Xlsx;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Compound;
    // Past the container signatures, only the first 65536 bytes are judged, so a large text file
    // costs no more to recognise than a small one.
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 65536));
    // Text has no control characters but for white space (and the old end-of-file mark).
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        // Any other control byte, such as a zero byte, means the bytes are neither text nor a
        // format read here.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1A)
            return Format::Unknown;
    }
    // Text that does not open with a tag is taken as comma-separated values.
    if (!startsAfterSpace(head, "<"))
        return Format::Text;
    // Markup is matched regardless of letter case.
    const QByteArray lower = head.toByteArray().toLower();
    if (lower.contains("urn:schemas-microsoft-com:office:spreadsheet")
        && (lower.contains("<workbook") || lower.contains(":workbook")))
        return Format::XmlSpreadsheet;
    if (lower.contains("<html") || lower.contains("<table") || lower.contains("<!doctype html"))
        return Format::Html;
    // Other XML is not read; markup that neither is XML nor holds recognised HTML still falls back
    // to text.
    return startsAfterSpace(head, "<?xml") ? Format::Unknown : Format::Text;
}

// Works in two passes: the bytes are decoded and parsed into records, then the records are checked
// against the sheet limits and moved into one sheet.
Workbook readCsv(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    const csv::Encoding encoding = csv::encodingOf(bytes);
    // Decoded a piece at a time, so that only the rows kept are ever held as text. A
    // piece with damaged bytes is read a line at a time to find the rows they are in.
    constexpr qsizetype kPiece = 1 << 20;
    // Without rowLimit the reader is given the largest int as its row cap.
    csv::Reader reader(rowLimit.value_or(std::numeric_limits<int>::max()), sheetlimits::kMaxCells);
    const QByteArrayView all(bytes);
    for (qsizetype start = encoding.textStart; start < bytes.size();) {
        // Each piece runs from start to the first newline at or after about one MiB on, so a line
        // is never split between pieces; with no newline left the piece runs to the end. Example:
        // in a 3 MiB file with a newline at byte 1048600, the search starts at 1048575 and the
        // first piece ends at 1048601.
        const qsizetype lineEnd = bytes.indexOf('\n', std::min(start + kPiece, bytes.size()) - 1);
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        const QByteArrayView piece = all.sliced(start, end - start);
        start = end;
        if (!csv::isDamaged(piece, encoding)) {
            reader.read(csv::decodePiece(piece, encoding));
            continue;
        }
        // Line by line, so that only the lines that actually hold damaged bytes are flagged to the
        // reader.
        for (qsizetype at = 0; at < piece.size();) {
            const qsizetype next = piece.indexOf('\n', at);
            const QByteArrayView line = piece.sliced(at, (next < 0 ? piece.size() : next + 1) - at);
            reader.read(csv::decodePiece(line, encoding), csv::isDamaged(line, encoding));
            at += line.size();
        }
    }
    csv::Parsed parsed = reader.finish();
    if (parsed.unclosedQuoteLine)
        throw SpreadsheetError(QString::fromUtf8("文件“%1”不完整或格式有误：第%2行开始的引号没有结束。")
                                   .arg(shown(shownPath))
                                   .arg(*parsed.unclosedQuoteLine));
    if (parsed.fieldLimitReached)
        tooLarge(shownPath, QString::fromUtf8("一个文件最多 %1 个单元格").arg(grouped(sheetlimits::kMaxCells)));
    CellBudget budget(shownPath);
    SheetBuilder sheet(budget, shownPath, rowLimit);
    // Records beyond rowLimit were counted but not kept, so the row limit is checked against that
    // count rather than against the records held.
    if (parsed.usedRecords > sheetlimits::kMaxRows)
        tooLarge(shownPath, sheetSizeLimit());
    for (qsizetype row = 0; row < parsed.records.size(); ++row) {
        QStringList& fields = parsed.records[row];
        for (qsizetype column = 0; column < fields.size(); ++column)
            sheet.set(int(row + 1), int(column + 1), std::move(fields[column]));
        // Each record's fields are moved out and the list cleared as the loop goes, so the text is
        // not held twice at once.
        fields.clear();
    }
    QList<Worksheet> sheets{
        sheet.build(QFileInfo(shownPath).completeBaseName(), false, parsed.usedRecords, parsed.damagedRecords)};
    return Workbook(shownPath, std::move(sheets), 0);
}

} // namespace slipcraft::readers
