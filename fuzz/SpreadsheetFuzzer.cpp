// The spreadsheet reading the import uses, on one kind of file (FUZZ_SUFFIX names it).

#include "FuzzFile.h"

#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <optional>

using namespace slipcraft;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(QStringLiteral("input." FUZZ_SUFFIX));
    const QString& path = file.write(data, size);
    // Whole, and its first rows only as an import reads it.
    for (const std::optional<int> rowLimit : {std::optional<int>(), std::optional<int>(3)}) {
        try {
            const Workbook book = Workbook::open(path, rowLimit);
            for (int s = 0; s < book.sheetCount(); ++s) {
                const Worksheet& sheet = book.sheet(s);
                try {
                    sheet.headings(path);
                } catch (const SpreadsheetError&) {
                }
                for (int row = 1; row <= std::min(sheet.readRowCount(), 100); ++row)
                    for (int column = 1; column <= std::min(sheet.columnCount(), 100); ++column)
                        sheet.cellText(row, column);
                sheet.rowCount();
            }
            book.sheetNames();
        } catch (const SpreadsheetError&) {
        }
    }
    return 0;
}
