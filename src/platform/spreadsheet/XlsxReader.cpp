#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Readers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace slipcraft::readers {

namespace {

using sheetlimits::kMaxColumns;
using sheetlimits::kMaxRows;

// XML puts a tag at least every few hundred kilobytes even around a cell of the longest
// text; a longer run without one is not a spreadsheet, and would be held whole.
constexpr qint64 kMaxRunWithoutTag = 1 << 20;

QString partSizeLimit()
{
    return QString::fromUtf8("xlsx 文件的每一部分解压后最大 %1 MB").arg(sheetlimits::kMaxFileBytes >> 20);
}

// One member of the archive, read as it is inflated, up to the limits above.
class ZipEntryDevice final : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file)
        : file_(file)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }
    // The limit that stopped the reading; empty when none did.
    const QString& overLimit() const { return overLimit_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (failed_ || !overLimit_.isEmpty())
            return -1;
        // No more at once than the longest run allowed, so that a run inside one read
        // is never too long.
        const zip_int64_t count = zip_fread(file_, data, zip_uint64_t(std::min(maxSize, kMaxRunWithoutTag)));
        if (count < 0) {
            failed_ = true;
            return -1;
        }
        inflated_ += count;
        if (inflated_ > sheetlimits::kMaxFileBytes)
            overLimit_ = partSizeLimit();
        const auto* first = static_cast<const char*>(std::memchr(data, '<', size_t(count)));
        if (!first) {
            run_ += count;
        } else {
            run_ += first - data;
            if (run_ <= kMaxRunWithoutTag)
                run_ = data + count - 1 - static_cast<const char*>(memrchr(data, '<', size_t(count)));
        }
        if (run_ > kMaxRunWithoutTag)
            overLimit_ = cellCharactersLimit();
        return overLimit_.isEmpty() ? count : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    bool failed_ = false;
    qint64 inflated_ = 0;
    qint64 run_ = 0;
    QString overLimit_;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

class Package {
public:
    Package(const QByteArray& bytes, const QString& shownPath)
        : shownPath_(shownPath)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        zip_error_fini(&error);
        if (!archive_) {
            if (source)
                zip_source_free(source);
            damaged(shownPath);
        }
    }

    bool has(const QString& name) const
    {
        return zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Runs read over the member's XML; a missing member, a damaged one or bad XML is
    // damage, a member beyond the limits is refused as too large.
    template <class Read>
    void parse(const QString& name, Read&& read) const
    {
        const QByteArray member = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive_.get(), member.constData(), ZIP_FL_NOCASE, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(sheetlimits::kMaxFileBytes))
            tooLarge(shownPath_, partSizeLimit());
        zip_file_t* file = zip_fopen(archive_.get(), member.constData(), ZIP_FL_NOCASE);
        if (!file)
            damaged(shownPath_);
        ZipEntryDevice device(file);
        QXmlStreamReader xml(&device);
        read(xml);
        if (!device.overLimit().isEmpty())
            tooLarge(shownPath_, device.overLimit());
        if (xml.hasError() || device.failed())
            damaged(shownPath_);
    }

    const QString& shownPath() const { return shownPath_; }

private:
    QString shownPath_;
    std::unique_ptr<zip_t, ArchiveCloser> archive_;
};

struct Relationship {
    QString type;
    QString target; // a member name
};

// Member names of the relationships of part, by id.
QHash<QString, Relationship> relationships(const Package& package, const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = part.left(slash + 1);
    const QString relsName = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> found;
    if (!package.has(relsName))
        return found;
    package.parse(relsName, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.value(QLatin1String("TargetMode")) == u"External")
                continue;
            const QString target = attributes.value(QLatin1String("Target")).toString();
            const QString member = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(folder + target);
            found.insert(attributes.value(QLatin1String("Id")).toString(), {attributes.value(QLatin1String("Type")).toString(), member});
        }
    });
    return found;
}

QString firstOfType(const QHash<QString, Relationship>& relations, QStringView typeEnd)
{
    for (const Relationship& relation : relations) {
        if (relation.type.endsWith(typeEnd))
            return relation.target;
    }
    return {};
}

// Characters that XML cannot carry are stored as _xHHHH_.
QString unescaped(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : escape.globalMatch(text)) {
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += QChar(char16_t(match.capturedView(1).toUInt(nullptr, 16)));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// The text of a string item (<si> or <is>, the reader on its start): its <t> pieces,
// also inside runs; phonetic guides left out. Refuses a text beyond a cell's length.
QString stringItem(QXmlStreamReader& xml, const QString& shownPath)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t") {
                text += xml.readElementText();
                // Escapes (_xHHHH_) shorten the text by up to 7 characters in 8.
                if (text.size() > qsizetype(sheetlimits::kMaxCellCharacters) * 8)
                    tooLarge(shownPath, cellCharactersLimit());
            }
            else if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return unescaped(text);
}

// The items of the shared-string table at the indexes wanted (sorted, each once), in
// their order. A table too short for them is damage. Read in part, the table is read no
// further than its last item wanted.
QStringList sharedStrings(const Package& package, const QString& member, const QList<int>& wanted, bool wholeTable)
{
    QStringList strings;
    if (wanted.isEmpty())
        return strings;
    if (member.isEmpty())
        damaged(package.shownPath());
    strings.reserve(wanted.size());
    package.parse(member, [&](QXmlStreamReader& xml) {
        int index = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
                continue;
            if (strings.size() < wanted.size() && wanted[strings.size()] == index) {
                strings << stringItem(xml, package.shownPath());
                if (strings.size() == wanted.size() && !wholeTable)
                    return;
            } else {
                xml.skipCurrentElement();
            }
            ++index;
        }
    });
    if (strings.size() < wanted.size())
        damaged(package.shownPath());
    return strings;
}

QList<celltext::NumberStyle> cellStyles(const Package& package, const QString& member)
{
    QList<celltext::NumberStyle> styles;
    if (member.isEmpty())
        return styles;
    QHash<int, QString> codes;
    QList<int> formatIds;
    package.parse(member, [&](QXmlStreamReader& xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"numFmt")
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(), xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            // Excel itself keeps at most 64,000 cell formats.
            else if (inCellXfs && xml.name() == u"xf" && formatIds.size() < 65536)
                formatIds << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    });
    for (int id : std::as_const(formatIds))
        styles << celltext::styleOfFormat(id, codes.value(id));
    return styles;
}

// "AB12" → row 12, column 28. False for anything else or beyond the sheet's limits.
bool parseCellReference(QStringView reference, int& row, int& column)
{
    qsizetype at = 0;
    int letters = 0;
    int digits = 0;
    column = 0;
    row = 0;
    for (; at < reference.size() && reference[at].isLetter(); ++at, ++letters) {
        const char16_t c = reference[at].toUpper().unicode();
        if (c < u'A' || c > u'Z' || letters == 3)
            return false;
        column = column * 26 + (c - u'A' + 1);
    }
    for (; at < reference.size() && reference[at] >= u'0' && reference[at] <= u'9' && digits < 8; ++at, ++digits)
        row = row * 10 + (reference[at].unicode() - u'0');
    return at == reference.size() && letters > 0 && digits > 0 && row >= 1 && row <= kMaxRows
           && column <= kMaxColumns;
}

struct SheetContext {
    const QList<celltext::NumberStyle>& styles;
    bool date1904;
    QString shownPath;
};

// A cell's text, or the index of its text in the shared-string table.
struct CellValue {
    QString text;
    int shared = -1;
    bool isEmpty() const { return shared < 0 && text.isEmpty(); }
};

// The cell the reader stands on (<c>).
CellValue cellValue(QXmlStreamReader& xml, const QXmlStreamAttributes& attributes, const SheetContext& context)
{
    const QStringView type = attributes.value(QLatin1String("t"));
    const int styleIndex = attributes.value(QLatin1String("s")).toInt();
    QString raw;
    QString inlineText;
    bool hasInline = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            raw = xml.readElementText();
        } else if (xml.name() == u"is") {
            inlineText = stringItem(xml, context.shownPath);
            hasInline = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (type == u"inlineStr")
        return {hasInline ? inlineText : unescaped(raw)};
    if (raw.isEmpty())
        return {};
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0)
            damaged(context.shownPath);
        return {{}, index};
    }
    if (type == u"str" || type == u"e")
        return {unescaped(raw)};
    if (type == u"b")
        return {raw == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
    if (type == u"d")
        return {celltext::isoDateText(raw)};
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return {raw};
    const celltext::NumberStyle style =
        styleIndex >= 0 && styleIndex < context.styles.size() ? context.styles[styleIndex] : celltext::NumberStyle{};
    return {celltext::numberText(number, style, context.date1904)};
}

// The last row of a range such as "A1:AN6001" or "B3"; 0 when it names none.
int lastRowOfRange(QStringView range)
{
    int row = 0;
    int column = 0;
    return parseCellReference(range.mid(range.indexOf(u':') + 1), row, column) ? row : 0;
}

// A cell whose text is in the shared-string table.
struct SharedCell {
    int row;
    int column;
    int index;
};

// A sheet's cells as read, those of shared strings still to be looked up.
struct SheetCells {
    QString name;
    SheetBuilder cells;
    QList<SharedCell> shared;
    bool headingMerged = false;
};

SheetCells readSheet(const Package& package, const QString& member, const QString& name, const SheetContext& context,
                     CellBudget& budget, std::optional<int> rowLimit)
{
    SheetCells sheet{name, SheetBuilder(budget, context.shownPath, rowLimit), {}, false};
    // The used range as the sheet records it, ahead of its rows.
    int recordedLastRow = 0;
    package.parse(member, [&](QXmlStreamReader& xml) {
        int row = 0;
        int column = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView element = xml.name();
            if (element == u"dimension") {
                recordedLastRow = lastRowOfRange(xml.attributes().value(QLatin1String("ref")));
            } else if (element == u"row") {
                const QStringView number = xml.attributes().value(QLatin1String("r"));
                row = number.isEmpty() ? row + 1 : number.toInt();
                if (row < 1)
                    damaged(context.shownPath);
                if (row > kMaxRows)
                    tooLarge(context.shownPath, sheetSizeLimit());
                column = 0;
                // Past the rows wanted, the recorded range tells how many there are. A
                // range that does not reach this far is not to be trusted: then the rest
                // is read for its last row with a value.
                if (!sheet.cells.keeps(row) && recordedLastRow >= row) {
                    sheet.cells.countUsed(recordedLastRow);
                    return;
                }
            } else if (element == u"c") {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView reference = attributes.value(QLatin1String("r"));
                if (reference.isEmpty()) {
                    if (row < 1)
                        damaged(context.shownPath);
                    if (++column > kMaxColumns)
                        tooLarge(context.shownPath, sheetSizeLimit());
                } else {
                    int cellRow = 0;
                    if (!parseCellReference(reference, cellRow, column))
                        damaged(context.shownPath);
                    row = cellRow;
                }
                CellValue value = cellValue(xml, attributes, context);
                if (value.isEmpty())
                    continue;
                // Beyond the rows wanted, a shared string is taken to be some text:
                // programs do not share the empty one.
                if (!sheet.cells.keeps(row)) {
                    sheet.cells.countUsed(row);
                } else if (value.shared >= 0) {
                    budget.take();
                    sheet.shared << SharedCell{row, column, value.shared};
                } else {
                    sheet.cells.set(row, column, std::move(value.text));
                }
            } else if (element == u"mergeCell") {
                const QStringView range = xml.attributes().value(QLatin1String("ref"));
                int top = 0;
                int left = 0;
                if (parseCellReference(range.left(range.indexOf(u':')), top, left) && top == 1)
                    sheet.headingMerged = true;
            }
        }
    });
    return sheet;
}

} // namespace

Workbook readXlsx(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    const Package package(bytes, shownPath);

    QString workbookPart = firstOfType(relationships(package, QString()), u"/officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart))
        damaged(shownPath);

    struct SheetEntry {
        QString name;
        QString relationId;
    };
    QList<SheetEntry> entries;
    bool date1904 = false;
    int activeTab = 0;
    package.parse(workbookPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"workbookPr") {
                const QStringView value = attributes.value(QLatin1String("date1904"));
                date1904 = value == u"1" || value == u"true";
            } else if (xml.name() == u"workbookView") {
                activeTab = attributes.value(QLatin1String("activeTab")).toInt();
            } else if (xml.name() == u"sheet") {
                SheetEntry entry{attributes.value(QLatin1String("name")).toString(), {}};
                for (const QXmlStreamAttribute& attribute : attributes) {
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        entry.relationId = attribute.value().toString();
                }
                entries << entry;
            }
        }
    });

    const QHash<QString, Relationship> relations = relationships(package, workbookPart);
    const QList<celltext::NumberStyle> styles = cellStyles(package, firstOfType(relations, u"/styles"));
    const SheetContext context{styles, date1904, shownPath};

    CellBudget budget(shownPath);
    std::vector<SheetCells> read;
    int active = 0;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const auto relation = relations.constFind(entries[index].relationId);
        if (relation == relations.cend())
            damaged(shownPath);
        if (!relation->type.endsWith(u"/worksheet"))
            continue; // chart sheets hold no cells
        if (index == activeTab)
            active = int(read.size());
        read.push_back(readSheet(package, relation->target, entries[index].name, context, budget, rowLimit));
    }

    // Only the shared strings of the cells read are kept: the table of a long file is
    // mostly the text of rows left unread.
    QList<int> wanted;
    for (const SheetCells& sheet : read) {
        for (const SharedCell& cell : sheet.shared)
            wanted << cell.index;
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const QStringList strings = sharedStrings(package, firstOfType(relations, u"/sharedStrings"), wanted, !rowLimit);

    QList<Worksheet> sheets;
    for (SheetCells& sheet : read) {
        // Counted already when they were found.
        budget.give(sheet.shared.size());
        for (const SharedCell& cell : std::as_const(sheet.shared)) {
            const QString& text = strings[std::lower_bound(wanted.cbegin(), wanted.cend(), cell.index) - wanted.cbegin()];
            sheet.cells.set(cell.row, cell.column, text);
        }
        sheets << sheet.cells.build(sheet.name, sheet.headingMerged);
    }
    return Workbook(shownPath, std::move(sheets), active);
}

} // namespace slipcraft::readers
