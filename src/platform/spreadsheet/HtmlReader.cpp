// Web pages of tables that web shops and back offices send as "xls": each top-level
// table a sheet, its rows and cells as a spreadsheet program takes them in. Nothing of
// the page but its tables is read; no script runs and nothing is fetched.

#include "platform/spreadsheet/Csv.h"
#include "platform/spreadsheet/Readers.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace slipcraft::readers {

namespace {

// HTML caps how far one cell may span.
constexpr int kMaxColumnSpan = 1000;
// startCell clamps the span attributes between 1 and these bounds.
constexpr int kMaxRowSpan = 65534;

// attributes views the page text, so a Tag must not outlive it.
struct Tag {
    QString name; // in lower case
    bool closing = false;
    QStringView attributes;
};

// Numeric references are decimal or hex: for example #65 and #x41 give the same character. A code
// of zero, one above the Unicode range or a surrogate gives the replacement character. An unknown
// name gives an empty string, which the caller takes as "not a reference".
QString entity(QStringView name)
{
    static const QHash<QString, QChar> named{
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), u' '},
        {QStringLiteral("yen"), u'¥'},     {QStringLiteral("times"), u'×'},   {QStringLiteral("middot"), u'·'},
        {QStringLiteral("ldquo"), u'“'},   {QStringLiteral("rdquo"), u'”'},   {QStringLiteral("lsquo"), u'‘'},
        {QStringLiteral("rsquo"), u'’'},   {QStringLiteral("mdash"), u'—'},   {QStringLiteral("ndash"), u'–'},
        {QStringLiteral("hellip"), u'…'},  {QStringLiteral("emsp"), u' '},    {QStringLiteral("ensp"), u' '},
        {QStringLiteral("copy"), u'©'},    {QStringLiteral("reg"), u'®'},
    };
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                  : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    const auto found = named.constFind(name.toString());
    return found == named.cend() ? QString() : QString(*found);
}

// Text between tags: character references resolved, runs of white space one space.
void appendText(QString& to, QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'&') {
            const qsizetype end = text.indexOf(u';', at);
            // A reference needs a non-empty name and its ";" within ten characters of the "&". In
            // "&amp;" end − at is 4. Otherwise the "&" is kept as text.
            if (end > at + 1 && end - at <= 10) {
                const QString resolved = entity(text.sliced(at + 1, end - at - 1));
                if (!resolved.isEmpty()) {
                    to += resolved;
                    at = end;
                    continue;
                }
            }
        }
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            // Adds one space only after some text that does not already end in a space or a line
            // break. Leading white space therefore vanishes, and no space follows a lineBreak().
            if (!to.isEmpty() && !to.endsWith(u' ') && !to.endsWith(u'\n'))
                to += u' ';
        } else {
            to += c;
        }
    }
}

// The value of an attribute as a whole number; fallback when it has none.
int numberAttribute(QStringView attributes, QStringView name, int fallback)
{
    // A match counts only at the start or after white space, so "data-colspan" is passed over. It
    // also needs an "=" after it.
    for (qsizetype at = 0; (at = attributes.indexOf(name, at, Qt::CaseInsensitive)) >= 0; at += name.size()) {
        if (at > 0 && !attributes[at - 1].isSpace())
            continue;
        qsizetype value = at + name.size();
        while (value < attributes.size() && attributes[value].isSpace())
            ++value;
        if (value >= attributes.size() || attributes[value] != u'=')
            continue;
        ++value;
        // Opening quotes are skipped, and only the digits that follow are read. A sign or an empty
        // value fails toInt and gives the fallback.
        while (value < attributes.size() && (attributes[value].isSpace() || attributes[value] == u'"' || attributes[value] == u'\''))
            ++value;
        qsizetype end = value;
        while (end < attributes.size() && attributes[end].isDigit())
            ++end;
        bool ok = false;
        const int number = attributes.sliced(value, end - value).toInt(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

// One top-level table as it is read.
class TableReader {
public:
    // The row limit and the cell budget go to the SheetBuilder that collects the cells.
    TableReader(CellBudget& budget, const QString& shownPath, std::optional<int> rowLimit)
        : sheet_(budget, shownPath, rowLimit)
        , shownPath_(shownPath)
    {
    }

    void startRow()
    {
        // Closes any open row and cell first, so a "<tr>" with no "</tr>" before it still works.
        endRow();
        ++row_;
        column_ = 0;
        inRow_ = true;
    }
    void endRow()
    {
        endCell();
        inRow_ = false;
    }
    void startCell(QStringView attributes)
    {
        endCell();
        // A cell with no "<tr>" before it opens a row of its own.
        if (!inRow_)
            startRow();
        // Past the cells that spans from rows above cover.
        do
            ++column_;
        while (column_ <= int(coveredUntil_.size()) && coveredUntil_[column_ - 1] >= row_);
        // For example, a first-row cell at column 1 with rowspan 2 sets coveredUntil_[0] to 2. The
        // first cell of row 2 then skips column 1 and lands in column 2.
        const int columns = std::clamp(numberAttribute(attributes, u"colspan", 1), 1, kMaxColumnSpan);
        int rows = std::clamp(numberAttribute(attributes, u"rowspan", 1), 1, kMaxRowSpan);
        // Checked before anything is stored: the row, and the last column the span reaches,
        // against the sheet limits.
        if (row_ > sheetlimits::kMaxRows || column_ + columns - 1 > sheetlimits::kMaxColumns)
            tooLarge(shownPath_, sheetSizeLimit());
        cellColumn_ = column_;
        // Any span in the first row is passed to build() as a merged heading.
        if ((columns > 1 || rows > 1) && row_ == 1)
            headingMerged_ = true;
        if (rows > 1) {
            // The vector grows to the span's last column. Zeros cover nothing, since rows start at
            // 1.
            if (int(coveredUntil_.size()) < column_ + columns - 1)
                coveredUntil_.resize(column_ + columns - 1, 0);
            for (int column = column_; column < column_ + columns; ++column)
                coveredUntil_[column - 1] = std::max(coveredUntil_[column - 1], row_ + rows - 1);
        }
        // column_ is left on the span's last column, so a colspan of 3 at column 2 makes the next
        // cell column 5.
        column_ += columns - 1;
        inCell_ = true;
        text_.clear();
    }
    void endCell()
    {
        if (!inCell_)
            return;
        inCell_ = false;
        // Non-breaking spaces become spaces first, so that trimmed() can remove them at the ends.
        text_.replace(QChar(0xA0), u' ');
        // The text goes to the span's first column.
        sheet_.set(row_, cellColumn_, text_.trimmed());
        text_.clear();
    }
    bool inCell() const { return inCell_; }
    QString& text() { return text_; }
    void lineBreak()
    {
        // Drops the space before a break, so "a <br>b" gives "a\nb".
        if (text_.endsWith(u' '))
            text_.chop(1);
        text_ += u'\n';
    }
    bool isEmpty() const { return sheet_.isEmpty(); }
    Worksheet build(const QString& name) { return sheet_.build(name, headingMerged_); }

private:
    SheetBuilder sheet_;
    QString shownPath_;
    int row_ = 0;
    int column_ = 0;
    int cellColumn_ = 0;
    bool inRow_ = false;
    bool inCell_ = false;
    bool headingMerged_ = false;
    QString text_;
    // For each column from 1, the last row a span from above covers.
    std::vector<int> coveredUntil_;
};

} // namespace

Workbook readHtml(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    // The bytes decide the encoding: pages often declare one they are not written in.
    const QString page = csv::decode(bytes);
    // The one budget is shared by every table of the page.
    CellBudget budget(shownPath);
    std::vector<TableReader> tables;
    int depth = 0; // of tables
    // Only at depth 1 is there a table whose rows and cells are taken. Deeper tags fall through to
    // the in-cell handling below.
    const auto table = [&]() -> TableReader* { return depth == 1 ? &tables.back() : nullptr; };

    for (qsizetype at = 0; at < page.size();) {
        if (page[at] != u'<') {
            qsizetype end = page.indexOf(u'<', at);
            if (end < 0)
                end = page.size();
            // Text outside cells, and outside tables, is skipped.
            if (depth >= 1 && tables.back().inCell())
                appendText(tables.back().text(), QStringView(page).sliced(at, end - at));
            at = end;
            continue;
        }
        const QStringView rest = QStringView(page).sliced(at);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = page.indexOf(QLatin1String("-->"), at + 4);
            // An unclosed comment runs to the end of the page.
            at = end < 0 ? page.size() : end + 3;
            continue;
        }
        // A tag: its name, then attributes up to a ">" outside quotes.
        qsizetype nameStart = at + 1;
        const bool closing = nameStart < page.size() && page[nameStart] == u'/';
        if (closing)
            ++nameStart;
        qsizetype nameEnd = nameStart;
        while (nameEnd < page.size() && (page[nameEnd].isLetterOrNumber() || page[nameEnd] == u':'))
            ++nameEnd;
        // A "<" with no name that starts neither "<!" nor "<?" is text. "<!DOCTYPE" and "<?xml"
        // parse as tags with an empty name, which nothing below uses.
        if (nameEnd == nameStart && !rest.startsWith(u"<!") && !rest.startsWith(u"<?")) {
            // A "<" that starts no tag is text.
            if (depth >= 1 && tables.back().inCell())
                appendText(tables.back().text(), u"<");
            ++at;
            continue;
        }
        qsizetype end = nameEnd;
        QChar quote;
        // Quotes are tracked so that a ">" inside an attribute value does not end the tag. An
        // unclosed tag runs to the page's end.
        for (; end < page.size(); ++end) {
            const QChar c = page[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        const Tag tag{page.sliced(nameStart, nameEnd - nameStart).toLower(), closing,
                      QStringView(page).sliced(nameEnd, std::min(end, page.size()) - nameEnd)};
        at = std::min(end + 1, page.size());

        if (!tag.closing && (tag.name == u"script" || tag.name == u"style" || tag.name == u"title")) {
            // The bodies of script, style and title are skipped up to their closing tag, which is
            // then parsed and ignored like any other.
            const qsizetype close = page.indexOf(QStringLiteral("</") + tag.name, at, Qt::CaseInsensitive);
            at = close < 0 ? page.size() : close;
            continue;
        }
        if (tag.name == u"table") {
            if (!tag.closing) {
                // Only an outermost table is pushed. A nested table adds no sheet, and
                // tables.back() stays the outer table.
                if (depth == 0)
                    tables.emplace_back(budget, shownPath, rowLimit);
                else if (tables.back().inCell())
                    tables.back().lineBreak();
                ++depth;
            } else if (depth > 0) {
                // Closing the outermost table closes its open row and cell.
                if (depth == 1)
                    tables.back().endRow();
                --depth;
            }
            continue;
        }
        if (depth == 0)
            continue;
        TableReader* top = table();
        if (tag.name == u"tr" && top) {
            if (tag.closing)
                top->endRow();
            else
                top->startRow();
        } else if ((tag.name == u"td" || tag.name == u"th") && top) {
            if (tag.closing)
                top->endCell();
            else
                top->startCell(tag.attributes);
        } else if (tables.back().inCell()) {
            // Within a cell: line breaks, and the ends of blocks and inner cells, part the text.
            TableReader& cell = tables.back();
            // An inner table's cells part with a space and its rows with a break. Its row "a","b"
            // adds "a b\n", and endCell trims the final break.
            if ((tag.name == u"br" && !tag.closing)
                || (tag.closing && (tag.name == u"p" || tag.name == u"div" || tag.name == u"li" || tag.name == u"tr")))
                cell.lineBreak();
            else if (tag.closing && (tag.name == u"td" || tag.name == u"th"))
                appendText(cell.text(), u" ");
        }
    }
    // A table still open when the page ends keeps its last row and cell.
    if (depth > 0)
        tables.back().endRow();

    // Tables without a value (frames of the page's layout) are no sheets. One table
    // takes the file's name, as a comma-separated file does; several are numbered.
    const QString base = QFileInfo(shownPath).completeBaseName();
    // Empty tables go before numbering. With three tables whose first is empty, the sheets are
    // "base (1)" and "base (2)".
    std::erase_if(tables, [](const TableReader& reader) { return reader.isEmpty(); });
    QList<Worksheet> sheets;
    for (qsizetype index = 0; index < qsizetype(tables.size()); ++index)
        sheets << tables[index].build(tables.size() == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(index + 1));
    // A page with no table holding a value still gives one empty sheet named after the file.
    if (sheets.isEmpty())
        sheets << Worksheet(base, QList<SheetRow>());
    return Workbook(shownPath, std::move(sheets), 0);
}

} // namespace slipcraft::readers
