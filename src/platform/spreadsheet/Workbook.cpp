/*
 * Opens a spreadsheet file, hands its bytes to the reader that matches their content, and holds
 * the result as worksheets of sparse rows. open checks the path, extension and size, and reads at
 * most one byte past the size limit. It sends .et and .xlw files that read() could not handle to a
 * headless LibreOffice conversion, whose .xlsx output is then read. read picks a reader from
 * formatOf and refuses a file with no sheets. A Worksheet answers cell lookups by binary search
 * over rows kept in column order and checks the heading row; a Workbook holds its sheets and an
 * active index kept within range.
 */
#include "platform/spreadsheet/Workbook.h"

#include "platform/spreadsheet/Readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace slipcraft {

namespace {

QString fileText(const char* text, const QString& path)
{
    return QString::fromUtf8(text).arg(QDir::toNativeSeparators(path));
}

// At most limit bytes of file, in pieces: QIODevice::read(limit) would take a buffer of
// the whole limit (hundreds of megabytes) for a file of a few hundred bytes.
QByteArray readAtMost(QIODevice& file, qint64 limit)
{
    // Pieces of one MiB bound each buffer the device is asked for; reading stops at limit or at
    // the first empty read, whether from end of file or from an error.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray bytes;
    while (bytes.size() < limit) {
        const QByteArray piece = file.read(std::min(kPiece, limit - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// Spreadsheet column name: 1 → A, 27 → AA.
QString columnName(int column)
{
    QString name;
    // Subtracting one before each step makes 26 map to Z rather than carry into a second letter.
    // Example: 28 gives 27 % 26 = 1, so B, then (27) / 26 = 1 gives A, so AB.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// Two minutes for the conversion before the process is killed.
constexpr int kConversionTimeoutMs = 120000;

// Formats only LibreOffice reads here: converted to .xlsx in a private folder, then read.
Workbook convertAndRead(const QString& path, std::optional<int> rowLimit)
{
    // soffice is looked for on the search path before libreoffice.
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (program.isEmpty())
        throw SpreadsheetError(fileText("读取文件“%1”需要 LibreOffice：请先安装软件包 libreoffice-calc"
                                        "（sudo apt install libreoffice-calc），或在电子表格软件中把它另存为 xlsx 文件后再选择。",
                                        path));
    // The folder, with the profile and the converted file in it, is removed when work goes out of
    // scope, which is after the converted bytes have been read.
    QTemporaryDir work;
    if (!work.isValid())
        throw SpreadsheetError(fileText("无法转换文件“%1”：无法建立临时文件夹。", path));
    const QString outDir = work.filePath(QStringLiteral("out"));
    // A profile of its own, so that a LibreOffice the user has open does not take the job over.
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral("xlsx"),
        QStringLiteral("--outdir"),
        outDir,
        path};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On timeout the process is killed and then waited for, so no conversion keeps running once
    // the error is thrown.
    if (!process.waitForFinished(kConversionTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw SpreadsheetError(fileText("LibreOffice 未能在规定时间内转换文件“%1”。", path));
    }
    // The output is expected in outDir under the input's base name with .xlsx; success is judged
    // by that file existing after a normal exit, not by the exit code.
    const QString converted = QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx"));
    if (process.exitStatus() != QProcess::NormalExit || !QFileInfo::exists(converted))
        throw SpreadsheetError(fileText("LibreOffice 未能转换文件“%1”，文件可能已损坏或设有密码。", path));
    QFile file(converted);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(fileText("LibreOffice 未能转换文件“%1”，文件可能已损坏或设有密码。", path));
    // The converted file is read under the same size cap as an original, and with the original
    // path, so messages name the file the user chose.
    return readers::readXlsx(readAtMost(file, sheetlimits::kMaxFileBytes), path, rowLimit);
}

} // namespace

SpreadsheetError::SpreadsheetError(const QString& text)
    : std::runtime_error(text.toStdString())
    , text_(text)
{
}

Worksheet::Worksheet(QString name, QList<SheetRow> rows, bool headingMerged, int usedRows, QList<int> damagedRows)
    : name_(std::move(name))
    , rows_(std::move(rows))
    , damagedRows_(std::move(damagedRows))
    , headingMerged_(headingMerged)
    , usedRows_(usedRows)
{
    // Trailing rows with no cells are dropped, so readRowCount() ends at the last row holding a
    // value; empty rows in between stay.
    while (!rows_.isEmpty() && rows_.constLast().isEmpty())
        rows_.removeLast();
    // Because each row is in column order, its last cell has its largest column, and columnCount_
    // is the widest of these.
    for (const SheetRow& row : std::as_const(rows_)) {
        if (!row.isEmpty())
            columnCount_ = std::max(columnCount_, row.constLast().column);
    }
}

namespace {

// Turns full rows into sparse ones: empty strings are dropped and each kept cell gets its column
// from 1, so ["a", "", "c"] becomes cells at columns 1 and 3, while an all-empty row stays as an
// empty row.
QList<SheetRow> sparseRows(const QList<QStringList>& rows)
{
    QList<SheetRow> sparse;
    sparse.reserve(rows.size());
    for (const QStringList& row : rows) {
        SheetRow& cells = sparse.emplace_back();
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (!row[column].isEmpty())
                cells.append({int(column + 1), row[column]});
        }
    }
    return sparse;
}

} // namespace

Worksheet::Worksheet(QString name, const QList<QStringList>& rows, bool headingMerged, int usedRows)
    : Worksheet(std::move(name), sparseRows(rows), headingMerged, usedRows)
{
}

QString Worksheet::cellText(int row, int column) const
{
    // A row outside the kept rows, including rows counted but not read, yields an empty text.
    if (row < 1 || row > rows_.size() || column < 1)
        return {};
    const SheetRow& cells = rows_[row - 1];
    // The binary search relies on each row being in ascending column order.
    const auto cell = std::lower_bound(cells.cbegin(), cells.cend(), column,
                                       [](const SheetCell& c, int wanted) { return c.column < wanted; });
    return cell != cells.cend() && cell->column == column ? cell->text : QString();
}

QStringList Worksheet::headings(const QString& file) const
{
    // rowCount() includes usedRows, so this test only catches a sheet with neither kept rows nor
    // recorded used rows.
    if (rowCount() == 0)
        throw SpreadsheetError(QString::fromUtf8("文件“%1”的工作表“%2”是空的，没有可读取的数据。")
                                   .arg(QDir::toNativeSeparators(file), name_));
    if (headingMerged_)
        throw SpreadsheetError(QString::fromUtf8("文件“%1”的工作表“%2”第1行（标题行）有合并的单元格，"
                                                 "请取消合并，让每一列都有自己的标题后再导入。")
                                   .arg(QDir::toNativeSeparators(file), name_));
    QStringList headings;
    // Every column up to the widest row must have a heading, so a blank in row 1 before the last
    // used column refuses the sheet; the message gives both the number and the letter name, as 3
    // and C.
    for (int column = 1; column <= columnCount_; ++column) {
        const QString heading = cellText(1, column);
        if (heading.trimmed().isEmpty())
            throw SpreadsheetError(QString::fromUtf8("文件“%1”的工作表“%2”第1行（标题行）的第%3列（%4列）没有标题，"
                                                     "请为每一列填写标题后再导入。")
                                       .arg(QDir::toNativeSeparators(file), name_)
                                       .arg(column)
                                       .arg(columnName(column)));
        headings << heading;
    }
    return headings;
}

Workbook::Workbook(QString path, QList<Worksheet> sheets, int activeSheet)
    : path_(std::move(path))
    , sheets_(std::move(sheets))
    , active_(activeSheet >= 0 && activeSheet < sheets_.size() ? activeSheet : 0)
{
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const Worksheet& sheet : sheets_)
        names << sheet.name();
    return names;
}

void Workbook::setActiveSheet(int index)
{
    if (index >= 0 && index < sheets_.size())
        active_ = index;
}

Workbook Workbook::open(const QString& path, std::optional<int> rowLimit)
{
    const QFileInfo info(path);
    // The path is made absolute so that every message names the full file.
    const QString file = info.absoluteFilePath();
    if (!info.exists())
        throw SpreadsheetError(fileText("文件“%1”不存在。", file));
    if (info.isDir())
        throw SpreadsheetError(fileText("“%1”是一个文件夹，不是电子表格文件。", file));
    // The extension only decides whether the file is accepted; the bytes, not the name, choose the
    // reader below.
    const QString extension = info.suffix().toLower();
    const QStringList known{QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xls"),
                            QStringLiteral("csv"), QStringLiteral("et"), QStringLiteral("xlw")};
    if (!known.contains(extension))
        throw SpreadsheetError(fileText("不能读取文件“%1”：只能读取扩展名为 xlsx、xls、csv、et、xlw 的电子表格文件。", file));
    // The size is checked before opening, so an oversize file is refused without reading it; the
    // figure shown is kMaxFileBytes shifted down by 20, that is 256.
    if (info.size() > sheetlimits::kMaxFileBytes)
        readers::tooLarge(file, QString::fromUtf8("文件最大 %1 MB").arg(sheetlimits::kMaxFileBytes >> 20));

    QFile reader(file);
    if (!reader.open(QIODevice::ReadOnly))
        throw SpreadsheetError(fileText("无法读取文件“%1”，请检查文件权限。", file));
    // One byte past the limit is asked for so that a file longer than the limit is told apart from
    // one exactly at it, even when it grew after the size check.
    const QByteArray bytes = readAtMost(reader, sheetlimits::kMaxFileBytes + 1);
    if (bytes.isEmpty())
        throw SpreadsheetError(fileText("文件“%1”是空文件，没有可读取的数据。", file));
    if (bytes.size() > sheetlimits::kMaxFileBytes)
        readers::tooLarge(file, QString::fromUtf8("文件最大 %1 MB").arg(sheetlimits::kMaxFileBytes >> 20));
    reader.close();

    // WPS and old Excel workbooks that are none of the formats read here go to LibreOffice.
    if (extension == u"et" || extension == u"xlw") {
        // Only bytes read() would take as text or could not read, or a compound file without a
        // workbook stream, go to LibreOffice; an .et or .xlw that really holds xlsx, HTML or an
        // XML spreadsheet is read directly.
        const readers::Format format = readers::formatOf(bytes);
        if (format == readers::Format::Text || format == readers::Format::Unknown
            || (format == readers::Format::Compound && !readers::hasWorkbookStream(bytes)))
            return convertAndRead(file, rowLimit);
    }
    return read(bytes, file, rowLimit);
}

Workbook Workbook::read(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    // read() checks for empty bytes itself, as it can be called without open().
    if (bytes.isEmpty())
        throw SpreadsheetError(fileText("文件“%1”是空文件，没有可读取的数据。", shownPath));
    // Each case returns its reader's workbook; damaged() never returns, so control cannot leave
    // the lambda without a workbook.
    Workbook book = [&] {
        switch (readers::formatOf(bytes)) {
        case readers::Format::Xlsx:
            return readers::readXlsx(bytes, shownPath, rowLimit);
        case readers::Format::Compound:
            return readers::readXls(bytes, shownPath, rowLimit);
        case readers::Format::Html:
            return readers::readHtml(bytes, shownPath, rowLimit);
        case readers::Format::XmlSpreadsheet:
            return readers::readXmlSpreadsheet(bytes, shownPath, rowLimit);
        case readers::Format::Text:
            return readers::readCsv(bytes, shownPath, rowLimit);
        case readers::Format::Unknown:
            break;
        }
        readers::damaged(shownPath);
    }();
    // A reader may return a workbook with no sheets, such as an .xls whose sheets all hold no
    // cells because they are charts or macro sheets; that is refused here.
    if (book.sheetCount() == 0)
        throw SpreadsheetError(fileText("文件“%1”中没有工作表。", shownPath));
    return book;
}

} // namespace slipcraft
