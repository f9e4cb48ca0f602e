/*
 * Gives a search's bills to other programs. writeHistory runs the statement's list query and
 * streams each row straight to the device without holding the whole result: as a CSV record under
 * a heading of column names, or as a JSON object built by hand, one per line. historySummary
 * builds a QJsonObject from a SearchTotal, turning each currency part into an entry through
 * summaryEntries.
 */
#include "history/HistoryExport.h"

#include "platform/spreadsheet/Csv.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>

namespace slipcraft {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the rest as it is.
void appendJsonString(QByteArray& line, const QString& text)
{
    line += '"';
    // The escaping works on UTF-8 bytes. Bytes of multi-byte characters are 0x80 or higher, so
    // they pass the checks below unchanged and the text stays intact.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            line += "\\\"";
            break;
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                line += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                line += c;
        }
    }
    line += '"';
}

// Text columns keep numbers as text: only the serial comes as a number.
bool isWholeNumber(const QVariant& value)
{
    // Only integer values are written as bare JSON numbers; text and floating values are written
    // as strings.
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

QJsonArray summaryEntries(const QList<CurrencyTotal>& totals)
{
    QJsonArray entries;
    for (const CurrencyTotal& part : totals)
        entries.append(QJsonObject{{QStringLiteral("currency"), part.currency},
                                   {QStringLiteral("sign"), part.sign},
                                   {QStringLiteral("count"), part.rows},
                                   {QStringLiteral("total"), groupedYuan(part.fen).remove(QLatin1Char(','))}});
    return entries;
}

} // namespace

qint64 writeHistory(Database& db, const SearchStatement& statement, HistoryFormat format, QIODevice& out)
{
    SqlQuery rows = db.query(statement.listSql, statement.params);
    const QSqlRecord columns = rows.record();
    QStringList names;
    for (int column = 0; column < columns.count(); ++column)
        names << columns.fieldName(column);
    // CSV alone gets a heading of column names; JSON lines carry the names in every object.
    if (format == HistoryFormat::Csv)
        out.write(csv::record(names).toUtf8() + "\r\n");
    qint64 written = 0;
    QByteArray line;
    QStringList fields;
    while (rows.next()) {
        line.clear();
        if (format == HistoryFormat::Csv) {
            fields.clear();
            for (int column = 0; column < names.size(); ++column)
                fields << rows.value(column).toString();
            line = csv::record(fields).toUtf8() + "\r\n";
        } else {
            line += '{';
            for (int column = 0; column < names.size(); ++column) {
                if (column > 0)
                    line += ',';
                appendJsonString(line, names[column]);
                line += ':';
                const QVariant value = rows.value(column);
                // A NULL value is written as JSON null; in CSV its toString is empty, so the field
                // is empty.
                if (value.isNull())
                    line += "null";
                else if (isWholeNumber(value))
                    line += value.toString().toUtf8();
                else
                    appendJsonString(line, value.toString());
            }
            line += "}\n";
        }
        out.write(line);
        // The count is of rows, not of bytes written.
        ++written;
    }
    return written;
}

QByteArray historySummary(const SearchTotal& total)
{
    // "count" comes from total.rows, and the voided bills get their own entry list beside the
    // totals.
    const QJsonObject summary{{QStringLiteral("count"), total.rows},
                              {QStringLiteral("totals"), summaryEntries(total.currencies)},
                              {QStringLiteral("voided"), summaryEntries(total.voided)}};
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

} // namespace slipcraft
