#pragma once

#include "platform/spreadsheet/Workbook.h"

#include <QByteArrayView>

#include <algorithm>

// The file formats behind Workbook::read. Each reads a file's bytes, of each sheet the
// cells of at most rowLimit rows when given, or throws SpreadsheetError; messages name
// shownPath, the file the user chose.
namespace slipcraft::readers {

enum class Format { Xlsx, Compound, Html, XmlSpreadsheet, Text, Unknown };
// What a file's bytes are, from how they start.
Format formatOf(QByteArrayView bytes);
// Whether a compound file holds an Excel workbook stream.
bool hasWorkbookStream(const QByteArray& bytes);

Workbook readXlsx(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit);
// A compound file: BIFF5 or BIFF8 in its workbook stream.
Workbook readXls(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit);
Workbook readHtml(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit);
Workbook readXmlSpreadsheet(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit);
Workbook readCsv(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit);

// The message for a file that is not what its extension says, or is damaged.
[[noreturn]] void damaged(const QString& shownPath);
// The message for a file protected by a password.
[[noreturn]] void passwordProtected(const QString& shownPath);
// The message for a file beyond what a sheet may hold; limit says how much that is.
[[noreturn]] void tooLarge(const QString& shownPath, const QString& limit);
// The limit of rows and columns, as tooLarge() says it.
QString sheetSizeLimit();
QString cellCharactersLimit();

// The cells with a value that one workbook keeps, counted against sheetlimits::kMaxCells.
class CellBudget {
public:
    explicit CellBudget(const QString& shownPath)
        : shownPath_(shownPath)
    {
    }
    // One more cell kept; refuses the file past the limit.
    void take(qsizetype cells = 1);
    // Cells taken ahead of their keeping, given back before they are kept.
    void give(qsizetype cells) { taken_ -= cells; }

private:
    QString shownPath_;
    qsizetype taken_ = 0;
};

// A sheet's cells as a reader finds them, in any order, kept sparsely: cells of rows
// beyond rowLimit only count towards the used rows. A row or column outside the
// sheet's limits refuses the file.
class SheetBuilder {
public:
    SheetBuilder(CellBudget& budget, const QString& shownPath, std::optional<int> rowLimit);
    // Row and column from 1. An empty text keeps nothing; a later text for the same
    // cell replaces the earlier one.
    void set(int row, int column, QString text);
    // A row beyond those kept that holds a value.
    void countUsed(int row) { usedRows_ = std::max(usedRows_, row); }
    // No cell holds a value.
    bool isEmpty() const { return usedRows_ == 0; }
    // Whether the cells of this row are kept.
    bool keeps(int row) const { return !rowLimit_ || row <= *rowLimit_; }
    // usedRows: rows known to be used beyond those set.
    Worksheet build(QString name, bool headingMerged = false, int usedRows = 0, QList<int> damagedRows = {});

private:
    CellBudget* budget_;
    QString shownPath_;
    std::optional<int> rowLimit_;
    QList<SheetRow> rows_;
    int usedRows_ = 0;
};

} // namespace slipcraft::readers
