/*
 * Stateless helpers behind the grid services: column widths to and from ini keys, the column
 * chooser's choice, how a column sorts and its order-by terms, joining and deleting rows by key,
 * and the shape of exported values and file names. Layouts travel as QList<GridColumnLayout>
 * indexed by column. A hidden column is written as -1, and any stored value below 1 reads back as
 * hidden. Ini writes are grouped between beginBatch and endBatch. All chunked deletes run inside
 * one db.inTransaction call.
 */
#include "widgets/GridConfig.h"

#include "data/DBTable.h"
#include "data/Database.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace slipcraft {

namespace {
constexpr int kShownAgainWidth = 50;
// Bound values per statement, well below the engine's limit.
constexpr qsizetype kKeysPerStatement = 500;
} // namespace

QString gridWidthKey(const QString& gridName, int column)
{
    // E.g. grid "DBGrid1", column 3 gives DBGRID1.W3; the window picks the section, not the key.
    return gridName.toUpper() + QStringLiteral(".W") + QString::number(column);
}

bool saveGridLayout(IniFile& ini, const QString& windowName, const QString& gridName,
                    const QList<GridColumnLayout>& columns)
{
    const QString section = windowName.toUpper();
    ini.beginBatch();
    for (qsizetype column = 0; column < columns.size(); ++column)
        ini.writeInteger(section, gridWidthKey(gridName, int(column)), columns[column].hidden ? -1 : columns[column].width);
    return ini.endBatch();
}

QList<GridColumnLayout> loadGridLayout(const IniFile& ini, const QString& windowName, const QString& gridName,
                                       QList<GridColumnLayout> columns, const std::function<int(int column)>& fittedWidth)
{
    const QString section = windowName.toUpper();
    for (qsizetype column = 0; column < columns.size(); ++column) {
        bool isNumber = false;
        // Empty or non-numeric text fails toInt and leaves isNumber false.
        const int stored = ini.readString(section, gridWidthKey(gridName, int(column))).trimmed().toInt(&isNumber);
        if (!isNumber) {
            // Only shown columns ask fittedWidth; a hidden one keeps its width and stays hidden.
            if (!columns[column].hidden)
                columns[column].width = fittedWidth(int(column));
        } else if (stored > 0) {
            columns[column].width = stored;
        } else {
            // Zero or negative, such as the -1 saveGridLayout writes, hides the column and keeps
            // its current width.
            columns[column].hidden = true;
        }
    }
    return columns;
}

QList<GridColumnLayout> applyColumnChoice(QList<GridColumnLayout> columns, const QList<bool>& shown)
{
    for (qsizetype column = 0; column < columns.size(); ++column) {
        GridColumnLayout& layout = columns[column];
        // value() gives false past the end of shown, so a shorter list hides the remaining
        // columns.
        layout.hidden = !shown.value(column);
        // A column shown again with width 0 would stay invisible, so it gets kShownAgainWidth.
        if (!layout.hidden && layout.width < 1)
            layout.width = kShownAgainWidth;
    }
    return columns;
}

ColumnOrder columnOrder(const QString& column)
{
    // 费用承担 says who bears the charges: a text, though it names them.
    static const QStringList counts{QStringLiteral("件数"), QStringLiteral("重量"), QStringLiteral("体积")};
    // Value names are tested first, so a name that matches both a value and a date pattern sorts
    // as a value.
    if (column.contains(QStringLiteral("金额")) || column.endsWith(u'费') || column.endsWith(QStringLiteral("费用"))
        || counts.contains(column))
        return ColumnOrder::Value;
    if (column.contains(QStringLiteral("日期")) || column.endsWith(u'日'))
        return ColumnOrder::Date;
    return ColumnOrder::Text;
}

QString orderTerms(const QString& column, bool descending)
{
    const QString quoted = TDBTable::quoted(column);
    const QString direction = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    switch (columnOrder(column)) {
    case ColumnOrder::Value:
        // Sorts on amount_fen of the column, then on the column itself to break ties, both in the
        // given direction.
        return QStringLiteral("amount_fen(%1)%2, %1%2").arg(quoted, direction);
    case ColumnOrder::Date:
        return QStringLiteral("date_key(%1)%2").arg(quoted, direction);
    case ColumnOrder::Text:
        break;
    }
    return quoted + direction;
}

QString gridKeyList(const QStringList& values, const QString& kind)
{
    // Any kind other than STR, in any case, joins values as they are, e.g. 1,2,3; STR gives
    // '1','2','3'.
    if (kind.toUpper() != QLatin1String("STR"))
        return values.join(u',');
    QStringList quoted;
    for (const QString& value : values)
        quoted << u'\'' + value + u'\'';
    return quoted.join(u',');
}

int deleteRowsByKey(Database& db, const QString& table, const QString& keyColumn, const QVariantList& keys)
{
    int deleted = 0;
    db.inTransaction([&] {
        // E.g. 1200 keys run three statements of 500, 500 and 200 keys, and their counts are
        // summed.
        for (qsizetype first = 0; first < keys.size(); first += kKeysPerStatement) {
            const QVariantList chunk = keys.mid(first, kKeysPerStatement);
            QStringList placeholders;
            SqlParams params;
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                // Names restart at k0 in each chunk, since each statement binds its own params.
                const QString name = QStringLiteral("k%1").arg(i);
                placeholders << u':' + name;
                params.insert(name, chunk[i]);
            }
            deleted += db.execute(QStringLiteral("delete from \"%1\" where \"%2\" in (%3)")
                                      .arg(table, keyColumn, placeholders.join(u',')),
                                  params);
        }
    });
    return deleted;
}

QList<int> exportColumns(const QList<int>& visualOrder, const QList<bool>& hidden)
{
    QList<int> columns;
    for (int logical : visualOrder) {
        // hidden.value gives false past its end, so such a column is kept.
        if (!hidden.value(logical))
            columns << logical;
    }
    return columns;
}

QString exportText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale keeps out group separators and decimal commas; 'f' with
        // FloatingPointShortest gives the fewest round-tripping digits, e.g. 0.1 stays 0.1, never
        // 1e-1.
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString exportFilePath(const QString& runPath, const QString& title, const QDateTime& when)
{
    QString name = title.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    // The prefix keeps the name from being blank or starting with a dot, which would make it a
    // hidden file.
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("导出"));
    const QString folder = QDir(runPath).filePath(QStringLiteral("Output"));
    const QString stem = name + u'_' + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".xlsx"));
    // The counter rises until no file has the name, e.g. stem.xlsx, then stem (2).xlsx, stem
    // (3).xlsx.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = QDir(folder).filePath(stem + QStringLiteral(" (%1).xlsx").arg(copy));
    return path;
}

} // namespace slipcraft
