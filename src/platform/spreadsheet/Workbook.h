#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace slipcraft {

// A spreadsheet that cannot be read or written. text() is a Chinese message for the
// user that names the file.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// What a sheet may hold. Cells are kept sparsely, so a row with one value far to the
// right costs one cell; what bounds memory is the count of cells that hold a value.
namespace sheetlimits {
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Cells with a value kept of one workbook.
constexpr qsizetype kMaxCells = 5000000;
// Characters of one cell.
constexpr int kMaxCellCharacters = 32767;
// A file, and a part of an .xlsx as it inflates.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
} // namespace sheetlimits

// A cell that holds a value: its column from 1 and its text.
struct SheetCell {
    int column = 0;
    QString text;
    bool operator==(const SheetCell&) const = default;
};
// The cells of one row that hold a value, in column order.
using SheetRow = QList<SheetCell>;

// One worksheet, read whole or its first rows: every cell as the text a person sees in
// it. Numbers never appear in exponent form or with a needless ".0" (long account numbers
// stay digits), dates read yyyy-MM-dd.
class Worksheet {
public:
    // headingMerged: a merged range of cells reaches into row 1. usedRows: the row count
    // of the whole sheet when rows holds only its first rows. damagedRows: rows (from 1)
    // whose bytes did not decode as the file's text encoding.
    Worksheet(QString name, QList<SheetRow> rows, bool headingMerged = false, int usedRows = 0,
              QList<int> damagedRows = {});
    // Rows given cell by cell, empty cells included.
    Worksheet(QString name, const QList<QStringList>& rows, bool headingMerged = false, int usedRows = 0);

    const QString& name() const { return name_; }
    // The used range starts at A1 and ends at the last row and the last column that
    // hold a value. Of a sheet read in part, the rows are those the file records as used
    // (formatted empty rows at the end may count), the columns those of the rows read.
    int rowCount() const { return std::max(int(rows_.size()), usedRows_); }
    int columnCount() const { return columnCount_; }
    // The rows whose cells were read: all of rowCount() unless the sheet was read in part.
    int readRowCount() const { return int(rows_.size()); }
    // Row and column from 1; empty for an empty cell, one outside the used range, or one
    // of a row that was not read.
    QString cellText(int row, int column) const;
    // Row 1 across the used range. Throws SpreadsheetError, naming file, when the sheet
    // has no rows or a heading cell is empty (a merged heading leaves the cells it covers
    // empty). A .xlsx sheet lists its merged cells after its rows: read in part, it may
    // not know of them.
    QStringList headings(const QString& file) const;
    // Rows (from 1, ascending) that hold characters the file's encoding could not give:
    // their text is not what the sender wrote.
    const QList<int>& damagedRows() const { return damagedRows_; }

private:
    QString name_;
    QList<SheetRow> rows_;
    QList<int> damagedRows_;
    bool headingMerged_ = false;
    int usedRows_ = 0;
    int columnCount_ = 0;
};

// A workbook read into memory at once, so that a damaged file is refused before any of
// it is used; read in part, only damage in the part read is found.
class Workbook {
public:
    // Reads a file named .xlsx, .xlsm, .xls, .csv, .et or .xlw as what its bytes are,
    // whatever its name says: see read(). An .et or .xlw file of any other kind goes
    // through a headless LibreOffice conversion when LibreOffice is installed. With
    // rowLimit, reads the cells of at most that many rows of each sheet, and reads no
    // further than it must to count the rest. Throws SpreadsheetError.
    static Workbook open(const QString& path, std::optional<int> rowLimit = std::nullopt);
    // A workbook from a file's bytes, by what they hold: .xlsx or .xlsm; a compound file
    // of Excel 5 to 2003 (BIFF5 or BIFF8); an HTML table or an XML spreadsheet of 2003,
    // which many web shops send as "xls"; else comma-separated text. Text is UTF-8 or
    // GBK, whatever a document declares. Messages name shownPath. Starts no program and
    // touches no file. Throws SpreadsheetError.
    static Workbook read(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit = std::nullopt);

    Workbook(QString path, QList<Worksheet> sheets, int activeSheet);

    const QString& path() const { return path_; }
    int sheetCount() const { return int(sheets_.size()); }
    QStringList sheetNames() const;
    // From 0. Not on a temporary workbook: the sheet would not outlive it.
    const Worksheet& sheet(int index) const& { return sheets_.at(index); }
    const Worksheet& sheet(int index) && = delete;
    int activeSheetIndex() const { return active_; }
    // Ignored outside 0 … sheetCount() - 1.
    void setActiveSheet(int index);
    const Worksheet& activeSheet() const& { return sheets_.at(active_); }
    const Worksheet& activeSheet() && = delete;

private:
    QString path_;
    QList<Worksheet> sheets_;
    int active_ = 0;
};

} // namespace slipcraft
