#include "platform/spreadsheet/Readers.h"

#include "platform/spreadsheet/Csv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace slipcraft::readers {

void damaged(const QString& shownPath)
{
    throw SpreadsheetError(QString::fromUtf8("文件“%1”已损坏、不完整，或不是它的扩展名所说的电子表格文件，无法读取。"
                                             "请在电子表格软件中打开它并另存为 xlsx 文件后再选择。")
                               .arg(QDir::toNativeSeparators(shownPath)));
}

void passwordProtected(const QString& shownPath)
{
    throw SpreadsheetError(QString::fromUtf8("文件“%1”设有打开密码，无法读取。请在电子表格软件中取消密码并另存后再选择。")
                               .arg(QDir::toNativeSeparators(shownPath)));
}

QList<QStringList> trimmedRows(QList<QStringList> rows)
{
    for (QStringList& row : rows) {
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
    }
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

Workbook readCsv(const QString& path, const QString& shownPath, std::optional<int> rowLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(QString::fromUtf8("无法读取文件“%1”，请检查文件权限。").arg(QDir::toNativeSeparators(shownPath)));
    const QByteArray bytes = file.readAll();
    const csv::Encoding encoding = csv::encodingOf(bytes);
    // Decoded a piece at a time, so that only the rows kept are ever held as text.
    constexpr qsizetype kPiece = 1 << 20;
    csv::Reader reader(rowLimit.value_or(std::numeric_limits<int>::max()));
    for (qsizetype start = encoding.textStart; start < bytes.size();) {
        const qsizetype lineEnd = bytes.indexOf('\n', std::min(start + kPiece, bytes.size()) - 1);
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        reader.read(csv::decodePiece(QByteArrayView(bytes).sliced(start, end - start), encoding));
        start = end;
    }
    csv::Parsed parsed = reader.finish();
    if (parsed.unclosedQuoteLine)
        throw SpreadsheetError(QString::fromUtf8("文件“%1”不完整或格式有误：第%2行开始的引号没有结束。")
                                   .arg(QDir::toNativeSeparators(shownPath))
                                   .arg(*parsed.unclosedQuoteLine));
    QList<Worksheet> sheets{
        Worksheet(QFileInfo(shownPath).completeBaseName(), std::move(parsed.records), false, parsed.usedRecords)};
    return Workbook(shownPath, std::move(sheets), 0);
}

} // namespace slipcraft::readers
