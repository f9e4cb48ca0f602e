// The XML spreadsheet of Excel 2002 and 2003, which many back offices still write and
// name "xls": <Workbook> of <Worksheet>s of <Row>s of <Cell>s, each with its <Data>.

#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Csv.h"
#include "platform/spreadsheet/Readers.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

#include <vector>

namespace slipcraft::readers {

namespace {

// An attribute by its name in any namespace (files write ss:Index and Index alike).
QStringView attribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    // The match is on the local name only, so the first attribute with that name wins whatever its
    // prefix, and an absent attribute gives an empty view, which callers read as "not given"
    // (Index) or as 0 through toInt (MergeAcross, ActiveSheet).
    for (const QXmlStreamAttribute& found : attributes) {
        if (found.name() == name)
            return found.value();
    }
    return {};
}

// Named formats become a pattern from the table and any other text passes through as its own
// pattern, e.g. "Percent" gives "0.00%" while "0.000" stays "0.000"; empty or general-like names
// give a default-constructed style.
celltext::NumberStyle styleOfNamedFormat(const QString& format)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("Fixed"), QStringLiteral("0.00")},
        {QStringLiteral("Standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("Currency"), QStringLiteral("#,##0.00")},
        {QStringLiteral("Euro Currency"), QStringLiteral("#,##0.00")},
        {QStringLiteral("Percent"), QStringLiteral("0.00%")},
        {QStringLiteral("General Date"), QStringLiteral("yyyy-mm-dd hh:mm:ss")},
        {QStringLiteral("Short Date"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("Medium Date"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("Long Date"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("Short Time"), QStringLiteral("hh:mm:ss")},
        {QStringLiteral("Medium Time"), QStringLiteral("hh:mm:ss")},
        {QStringLiteral("Long Time"), QStringLiteral("hh:mm:ss")},
    };
    static const QStringList general{QStringLiteral("General"),   QStringLiteral("General Number"),
                                     QStringLiteral("Scientific"), QStringLiteral("Yes/No"),
                                     QStringLiteral("True/False"), QStringLiteral("On/Off"), QStringLiteral("@")};
    if (format.isEmpty() || general.contains(format))
        return {};
    return celltext::styleOfFormat(0, named.value(format, format));
}

// Number text that fails to parse as a double is kept as written; a DateTime under a time style
// shows only its clock part, and every other DateTime goes through isoDateText; Boolean is "TRUE"
// only for exactly "1" after trimming; any other type, such as String, is returned unchanged.
QString cellText(QStringView type, const QString& value, const celltext::NumberStyle& style)
{
    if (type == u"Number") {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? celltext::numberText(number, style, false) : value;
    }
    if (type == u"DateTime") {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        if (moment.isValid() && style.kind == celltext::NumberStyle::Kind::Time)
            return moment.time().toString(QStringLiteral("HH:mm:ss"));
        return celltext::isoDateText(value);
    }
    if (type == u"Boolean")
        return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value;
}

// One per Worksheet, in document order; headingMerged records whether any cell in row 1 merges
// across or down.
struct SheetState {
    QString name;
    SheetBuilder cells;
    bool headingMerged = false;
};

} // namespace

// Everything happens in one forward pass, so a style is found only if its Style element came
// before the cell that names it; an unknown or missing StyleID gives the default style.
Workbook readXmlSpreadsheet(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    // Decoded here, whatever the declaration says: such files are UTF-8 or GBK.
    QXmlStreamReader xml(csv::decode(bytes));
    CellBudget budget(shownPath);
    QHash<QString, celltext::NumberStyle> styles;
    // Holds the ID of the most recent Style, so a NumberFormat nested in it is stored under that
    // ID.
    QString styleId;
    std::vector<SheetState> sheets;
    int active = 0;
    int row = 0;
    int column = 0;

    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (element == u"Style") {
            styleId = attribute(attributes, u"ID").toString();
        } else if (element == u"NumberFormat") {
            styles.insert(styleId, styleOfNamedFormat(attribute(attributes, u"Format").toString()));
        } else if (element == u"ActiveSheet") {
            // Text that is not a number gives 0.
            active = xml.readElementText().toInt();
        } else if (element == u"Worksheet") {
            sheets.push_back({attribute(attributes, u"Name").toString(), SheetBuilder(budget, shownPath, rowLimit), false});
            // Rows count from 0 again in each sheet; a Row or Cell before the first Worksheet is
            // ignored.
            row = 0;
        } else if (element == u"Row" && !sheets.empty()) {
            const QStringView index = attribute(attributes, u"Index");
            // Index jumps to a given row and later rows without Index follow it: Index="5" and
            // then two plain rows give 5, 6, 7.
            row = index.isEmpty() ? row + 1 : index.toInt();
            if (row < 1)
                damaged(shownPath);
            if (row > sheetlimits::kMaxRows)
                tooLarge(shownPath, sheetSizeLimit());
            column = 0;
        } else if (element == u"Cell" && !sheets.empty() && row > 0) {
            SheetState& sheet = sheets.back();
            const QStringView index = attribute(attributes, u"Index");
            column = index.isEmpty() ? column + 1 : index.toInt();
            if (column < 1)
                damaged(shownPath);
            const int across = attribute(attributes, u"MergeAcross").toInt();
            const int down = attribute(attributes, u"MergeDown").toInt();
            if (row == 1 && (across > 0 || down > 0))
                sheet.headingMerged = true;
            const celltext::NumberStyle style = styles.value(attribute(attributes, u"StyleID").toString());
            // The cell keeps its own column, while the counter moves past the merged span, clamped
            // to 0..kMaxColumns: at column 2 with MergeAcross="3" the data goes to column 2 and
            // the next plain cell lands in 6.
            const int cellColumn = column;
            column += std::max(0, std::min(across, sheetlimits::kMaxColumns));
            // The cell's <Data>: its text, inner formatting tags left out.
            while (xml.readNextStartElement()) {
                if (xml.name() != u"Data") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString type = attribute(xml.attributes(), u"Type").toString();
                // IncludeChildElements joins the text of nested formatting tags instead of failing
                // on them.
                const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (value.size() > sheetlimits::kMaxCellCharacters)
                    tooLarge(shownPath, cellCharactersLimit());
                sheet.cells.set(row, cellColumn, cellText(type, value, style));
            }
        }
    }
    // Checked once after the loop, so a malformed file fails as a whole rather than yielding the
    // sheets read so far.
    if (xml.hasError())
        damaged(shownPath);

    // Sheets are built in the order they appeared, which is the order that active indexes.
    QList<Worksheet> read;
    for (SheetState& sheet : sheets)
        read << sheet.cells.build(sheet.name, sheet.headingMerged);
    return Workbook(shownPath, std::move(read), active);
}

} // namespace slipcraft::readers
