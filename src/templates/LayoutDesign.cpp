/*
 * Reads and writes a template's layout across three tables: ckTypeTable holds one header row per
 * template, CKControl holds one layout row per item per template, and NameDict holds each bill
 * type's item dictionary. The print designer section turns positions stored in tenths of a
 * millimetre into pixels through DesignScale, builds the labels drawn for each item, and moves,
 * sizes, aligns and spaces chosen items. The fill-form section loads the form's controls and loads
 * or saves one item's settings. Column names are checked against kLayoutColumns before they are
 * spliced into SQL text, while values go in as bound parameters.
 */
#include "templates/LayoutDesign.h"

#include "wording/Functions.h"

#include <QHash>

#include <cmath>
#include <stdexcept>

namespace slipcraft {

namespace {

// The CKControl columns whose names may be pasted into SQL text. CtlName and CheckTypeId are not
// in this list, so no function that takes a column name can rewrite which item or template a row
// belongs to.
const QStringList kLayoutColumns{
    QStringLiteral("CtlX"),        QStringLiteral("CtlY"),        QStringLiteral("CtlW"),
    QStringLiteral("CtlH"),        QStringLiteral("CtlLH"),       QStringLiteral("SrcX"),
    QStringLiteral("SrcY"),        QStringLiteral("SrcW"),        QStringLiteral("SrcH"),
    QStringLiteral("NeedPrint"),   QStringLiteral("NeedShow"),    QStringLiteral("InitValue"),
    QStringLiteral("CtlFontName"), QStringLiteral("CtlFontSize"), QStringLiteral("CtlFontColor"),
    QStringLiteral("Bold"),        QStringLiteral("Italic"),      QStringLiteral("UnderLine"),
    QStringLiteral("BreakNum"),    QStringLiteral("BreakFontSize"), QStringLiteral("FitParam"),
};

// The column as the table spells it; throws for anything else, before a statement exists.
QString layoutColumn(const QString& column)
{
    // The match ignores case, and the table's own spelling is returned, so "ctlx" becomes "CtlX".
    for (const QString& known : kLayoutColumns)
        if (known.compare(column, Qt::CaseInsensitive) == 0)
            return known;
    // This throws std::invalid_argument before any query text is built, so a name outside the list
    // never reaches the database.
    throw std::invalid_argument("not a layout column");
}

// "CtlName in (:i0, :i1, …)" with the names bound.
QString itemList(const QStringList& items, SqlParams& params)
{
    // For {"A", "B"} this returns "CtlName in (:i0, :i1)" and inserts i0=A and i1=B into the
    // caller's params. The keys i0, i1, … must not clash with the caller's other parameter names,
    // such as id, tid and value.
    QStringList keys;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString key = QStringLiteral("i%1").arg(i);
        keys << QLatin1Char(':') + key;
        params.insert(key, items[i]);
    }
    return QStringLiteral("CtlName in (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Blank or non-numeric text gives 0, because QString::toInt returns 0 on failure.
int wholeNumber(const QString& text)
{
    return trimText(text).toInt();
}

} // namespace

// Returns nullopt when the template has no header row. A paper width or height below 1, including
// a null one, falls back to the default size, while the screen size is taken as stored.
std::optional<TemplateSheet> loadTemplateSheet(Database& db, int templateId)
{
    SqlQuery row = db.query(QStringLiteral("select TypeName, TypeFirstName, PWidth, PHeight, PreImgURL, ImgFile, TWidth, "
                                           "THeight, CheckBoxs from ckTypeTable where CheckTypeId=:id"),
                            {{QStringLiteral("id"), templateId}});
    if (!row.next())
        return std::nullopt;
    TemplateSheet sheet;
    sheet.id = templateId;
    sheet.name = row.value(0).toString();
    sheet.billType = row.value(1).toString();
    const int width = row.value(2).toInt();
    const int height = row.value(3).toInt();
    sheet.paperWidth = width < 1 ? kDefaultPaperWidth : width;
    sheet.paperHeight = height < 1 ? kDefaultPaperHeight : height;
    sheet.pictureUrl = row.value(4).toString();
    sheet.imageFile = row.value(5).toString();
    sheet.screenWidth = row.value(6).toInt();
    sheet.screenHeight = row.value(7).toInt();
    sheet.tickTitles = row.value(8).toString();
    return sheet;
}

RowSelection templateItemRows(int templateId, const QStringList& items)
{
    // With an empty item list, this selects every CKControl row of the template, keyed by ID.
    RowSelection selection{QStringLiteral("CKControl"), QStringLiteral("ID"), QStringLiteral("CheckTypeId=:tid"),
                           {{QStringLiteral("tid"), templateId}}};
    if (!items.isEmpty())
        selection.where += QStringLiteral(" and ") + itemList(items, selection.params);
    return selection;
}

// Selects the template's single header row, keyed by CheckTypeId.
RowSelection templateRow(int templateId)
{
    return {QStringLiteral("ckTypeTable"), QStringLiteral("CheckTypeId"), QStringLiteral("CheckTypeId=:tid"),
            {{QStringLiteral("tid"), templateId}}};
}

namespace {

// Empty and null values both read as "空", so a change line never has a blank side.
QString shownValue(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("空") : text;
}

// Changes are grouped under the row's CtlName if it has one, else under its TypeName (keys matched
// without regard to case, empty values skipped), else under the table name.
QString rowName(const RowChange& change)
{
    for (const QString& column : {QStringLiteral("CtlName"), QStringLiteral("TypeName")})
        for (auto it = change.row.cbegin(); it != change.row.cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0 && !it.value().toString().isEmpty())
                return it.value().toString();
    return change.table;
}

// Looks up the caption by column name without regard to case, and uses the raw column name when no
// caption matches.
QString columnCaption(const QString& column, const QHash<QString, QString>& captions)
{
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return column;
}

} // namespace

// Example with no captions: A CtlX 10→20, A CtlY 5→5 and B added give "A CtlX 10 → 20；B 添加设置". The
// unchanged CtlY adds nothing.
QString describeChanges(const QList<RowChange>& changes, const QHash<QString, QString>& captions)
{
    constexpr qsizetype kShownRows = 3;
    // Rows in the order they change, each with what changes in it.
    QStringList names;
    QList<QStringList> parts;
    for (const RowChange& change : changes) {
        const QString name = rowName(change);
        // indexOf is case-sensitive here, so names differing only in case form separate rows.
        qsizetype at = names.indexOf(name);
        if (at < 0) {
            names << name;
            parts << QStringList();
            at = names.size() - 1;
        }
        switch (change.kind) {
        case RowChange::Kind::Added:
            parts[at] << QStringLiteral("添加设置");
            break;
        case RowChange::Kind::Removed:
            parts[at] << QStringLiteral("删除设置");
            break;
        case RowChange::Kind::Changed:
            // No value and an empty one, or 5 and "5", read the same: nothing to tell.
            if (shownValue(change.from) != shownValue(change.to))
                parts[at] << columnCaption(change.column, captions) + QLatin1Char(' ') + shownValue(change.from)
                                 + QStringLiteral(" → ") + shownValue(change.to);
            break;
        }
    }
    // The loop runs backwards so that removeAt does not shift the indices still to be visited. A
    // row whose every change read the same is dropped before the count below.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        if (parts[i].isEmpty()) {
            names.removeAt(i);
            parts.removeAt(i);
        }
    QStringList rows;
    for (qsizetype i = 0; i < names.size() && i < kShownRows; ++i)
        rows << names[i] + QLatin1Char(' ') + parts[i].join(QStringLiteral("，"));
    QString text = rows.join(QStringLiteral("；"));
    // With five rows that have something to tell, the first three are listed and then " 等5项" is
    // added, counting all of them.
    if (names.size() > kShownRows)
        text += QStringLiteral(" 等%1项").arg(names.size());
    return text;
}

// Takes the smaller ratio so the whole picture fits. A 1000×500 picture in an 800×600 view gives
// min(0.8, 1.2) = 0.8. Any size below 1 gives 1.0.
double fittedZoom(QSize picture, QSize view)
{
    if (picture.width() < 1 || picture.height() < 1 || view.width() < 1 || view.height() < 1)
        return 1.0;
    return std::min(double(view.width()) / picture.width(), double(view.height()) / picture.height());
}

// ---- Print layout designer --------------------------------------------------------

int DesignScale::GetPixByMMCent(int tenthMm) const
{
    // Converts tenths of a millimetre to pixels. With mmPerPixel 0.25, 125 tenths (12.5 mm) become
    // 50 px, rounded half away from zero.
    return int(std::lround(tenthMm / 10.0 / mmPerPixel));
}

int DesignScale::GetMMCentByPix(int pixels) const
{
    // This is the inverse of GetPixByMMCent: 50 px × 10 × 0.25 = 125. Converting there and back
    // can drift by one unit through rounding.
    return int(std::lround(pixels * 10.0 * mmPerPixel));
}

int pageAreaWidth(int paperWidth, double dpi, int zoomPercent)
{
    // Converts tenths of a millimetre to inches and then to pixels at the given dpi, scaled by the
    // zoom percent. A width of 2100 (210 mm) at 96 dpi and 100% gives 793.7, which rounds to 794.
    // The result is never below 1.
    return std::max(1, int(std::lround(paperWidth / 10.0 / 25.4 * dpi * zoomPercent / 100.0)));
}

int fittedPageWidth(int paperWidth, int paperHeight, QSize view)
{
    // The width is limited both by the view's width and by the width that keeps the paper's
    // proportions within the view's height. Paper 2100×2970 in an 800×600 view gives 600×2100/2970
    // = 424.2.
    const double width = std::min<double>(view.width(), double(view.height()) * paperWidth / std::max(1, paperHeight));
    // Rounding down keeps the page inside the view, and the result is at least 1.
    return std::max(1, int(std::floor(width)));
}

DesignScale designScale(int paperWidth, int pageWidthPixels)
{
    // Millimetres per pixel, for example 2100 tenths over 794 px = 0.2645. Zero or negative pixel
    // counts are treated as 1.
    return {paperWidth / 10.0 / std::max(1, pageWidthPixels)};
}

// The inner join drops layout rows that have no dictionary entry for the bill type. Only items
// marked NeedPrint=1 in the layout and PrintItem=1 in the dictionary are returned, ordered by
// ShowOrd descending and then ID. A non-empty item name narrows the result to that one item.
QList<PrintLayoutItem> loadPrintLayoutItems(Database& db, int templateId, const QString& billType, const QString& item)
{
    SqlParams params{{QStringLiteral("id"), templateId}, {QStringLiteral("billType"), billType}};
    QString only;
    if (!item.isEmpty()) {
        only = QStringLiteral(" and a.CtlName=:item");
        params.insert(QStringLiteral("item"), item);
    }
    SqlQuery rows = db.query(
        QStringLiteral("select a.CtlName, b.CtlLabel, a.CtlCName, b.CtlData, a.InitValue, b.Groups, a.CtlX, a.CtlY, "
                       "a.CtlW, a.CtlH, a.SrcW, a.SrcH, a.CtlLH, a.CtlFontName, a.CtlFontSize, a.Bold, a.Italic, "
                       "a.UnderLine, a.BreakNum, a.BreakFontSize, a.FitParam from CKControl as a join NameDict as b "
                       "on a.CtlName=b.CtlName and b.CheckTypeName=:billType where a.CheckTypeId=:id and "
                       "a.NeedPrint=1 and b.PrintItem=1")
            + only + QStringLiteral(" order by b.ShowOrd desc, a.ID"),
        params);
    QList<PrintLayoutItem> items;
    while (rows.next()) {
        PrintLayoutItem row;
        row.name = rows.value(0).toString();
        row.label = rows.value(1).toString();
        row.caption = rows.value(2).toString();
        row.sample = rows.value(3).toString();
        row.initValue = rows.value(4).toString();
        row.groups = rows.value(5).toString();
        row.x = rows.value(6).toInt();
        row.y = rows.value(7).toInt();
        row.w = rows.value(8).toInt();
        row.h = rows.value(9).toInt();
        row.screenWidth = rows.value(10).toInt();
        row.screenHeight = rows.value(11).toInt();
        row.lineHeight = rows.value(12).toInt();
        row.fontName = rows.value(13).toString();
        row.fontSize = rows.value(14).toInt();
        row.bold = rows.value(15).toInt();
        row.italic = rows.value(16).toInt();
        row.underline = rows.value(17).toInt();
        row.breakNum = rows.value(18).toString();
        row.breakFontSize = rows.value(19).toInt();
        row.fitParam = rows.value(20).toString();
        items << row;
    }
    return items;
}

QString designText(const PrintLayoutItem& item)
{
    // Uses the first non-blank text, after trimming, in this order: initial value, sample data,
    // label.
    for (const QString& text : {item.initValue, item.sample, item.label}) {
        const QString trimmed = trimText(text);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

namespace {

QSize drawnSize(const PrintLayoutItem& item, const DesignScale& scale)
{
    // Each side is worked out on its own: the print size in tenths of a millimetre when it is
    // positive, otherwise the stored screen size, used as pixels without conversion.
    return {item.w > 0 ? scale.GetPixByMMCent(item.w) : item.screenWidth,
            item.h > 0 ? scale.GetPixByMMCent(item.h) : item.screenHeight};
}

} // namespace

QList<DesignLabel> designLabels(const PrintLayoutItem& item, const DesignScale& scale)
{
    const QString text = designText(item);
    if (text.isEmpty())
        return {};
    const QSize box = drawnSize(item, scale);
    const int x = scale.GetPixByMMCent(item.x);
    const int y = scale.GetPixByMMCent(item.y);
    // A line height below 1 falls back to 50 tenths, that is 5 mm.
    const int lineHeight = item.lineHeight < 1 ? 50 : item.lineHeight;
    const int breakCount = wholeNumber(item.breakNum);
    // Lines are broken only when BreakNum reads as a positive number. The item counts as broken
    // only when more than one line results.
    const QStringList lines = breakCount > 0 ? breakLines(text, breakCount) : QStringList{text};
    const bool broken = lines.size() > 1;
    const int cell = wholeNumber(item.fitParam);
    // A FitParam above 25 puts each character in a cell that many tenths of a millimetre wide.
    // Values of 25 or less, and blank ones, leave the text whole.
    const bool cells = cell > 25;

    QList<DesignLabel> labels;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Broken lines are named item + "L0", "L1", and so on. Cells add "R1", "R2", and so on, so
        // item A's second cell on its first line is "AL0R2".
        const QString lineName = broken ? item.name + QStringLiteral("L%1").arg(i) : item.name;
        const int top = y + scale.GetPixByMMCent(int(i) * lineHeight);
        const int height = broken ? scale.GetPixByMMCent(lineHeight) : box.height();
        DesignLabel base;
        base.item = item.name;
        base.fontName = item.fontName;
        // The break font size is used only for broken text, and only when it is positive.
        base.fontSize = broken && item.breakFontSize > 0 ? item.breakFontSize : item.fontSize;
        // Only the stored value 1 turns on bold, italic or underline.
        base.bold = item.bold == 1;
        base.italic = item.italic == 1;
        base.underline = item.underline == 1;
        if (!cells) {
            base.name = lineName;
            base.text = lines[i];
            base.rect = QRect(x, top, box.width(), height);
            labels << base;
            continue;
        }
        const QStringList characters = splitCharacters(lines[i]);
        for (qsizetype c = 0; c < characters.size(); ++c) {
            DesignLabel label = base;
            label.name = lineName + QStringLiteral("R%1").arg(c + 1);
            label.text = characters[c];
            // Each cell's left edge comes from converting cell×c as one number rather than adding
            // c rounded cell widths, so rounding does not build up along the line.
            label.rect = QRect(x + scale.GetPixByMMCent(cell * int(c)), top, scale.GetPixByMMCent(cell), height);
            labels << label;
        }
    }
    return labels;
}

std::optional<QSize> missingPrintSize(const PrintLayoutItem& item, const DesignScale& scale)
{
    // Returns nullopt when both print sizes are set. Otherwise the drawn size, which may mix
    // converted print sizes and raw screen pixels, is converted back to tenths of a millimetre.
    if (item.w > 0 && item.h > 0)
        return std::nullopt;
    const QSize box = drawnSize(item, scale);
    return QSize(scale.GetMMCentByPix(box.width()), scale.GetMMCentByPix(box.height()));
}

bool isLayoutColumn(const QString& column)
{
    // Uses the same test as layoutColumn, but returns false instead of throwing.
    for (const QString& known : kLayoutColumns)
        if (known.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The rows are read first. Missing means no row matched and Duplicate means more than one did, and
// in both cases nothing is written.
ColumnSave saveItemColumn(Database& db, int templateId, const QString& item, const QString& column, const QString& value)
{
    const QString name = layoutColumn(column);
    SqlQuery rows = db.query(QStringLiteral("select ID, %1 from CKControl where CheckTypeId=:id and CtlName=:item").arg(name),
                             {{QStringLiteral("id"), templateId}, {QStringLiteral("item"), item}});
    QList<std::pair<qint64, QString>> found;
    while (rows.next())
        found.append({rows.value(0).toLongLong(), rows.value(1).toString()});
    if (found.isEmpty())
        return ColumnSave::Missing;
    if (found.size() > 1)
        return ColumnSave::Duplicate;
    // The stored and new values are compared as text, so a stored 5 equals "5" but not "05".
    if (found[0].second == value)
        return ColumnSave::Unchanged;
    db.execute(QStringLiteral("update CKControl set %1=:value where ID=:row").arg(name),
               {{QStringLiteral("value"), value}, {QStringLiteral("row"), found[0].first}});
    return ColumnSave::Saved;
}

QStringList moveItems(Database& db, int templateId, const QStringList& items, const QString& column, int delta)
{
    const QString name = layoutColumn(column);
    QStringList failed;
    for (const QString& item : items) {
        // A null column counts as 0 before the delta is added.
        const int changed = db.execute(
            QStringLiteral("update CKControl set %1=coalesce(%1, 0)+:delta where CheckTypeId=:id and CtlName=:item").arg(name),
            {{QStringLiteral("delta"), delta}, {QStringLiteral("id"), templateId}, {QStringLiteral("item"), item}});
        // The item is reported as failed unless exactly one row changed, which covers both a
        // missing row and a duplicated one.
        if (changed != 1)
            failed << item;
    }
    return failed;
}

int storeItemSample(Database& db, const QString& billType, const QString& item, const QString& text)
{
    // The sample text lives in the bill type's dictionary, so every template of that bill type
    // shares it. Returns the number of rows changed.
    return db.execute(QStringLiteral("update NameDict set CtlData=:text where CheckTypeName=:billType and CtlName=:item"),
                      {{QStringLiteral("text"), text}, {QStringLiteral("billType"), billType}, {QStringLiteral("item"), item}});
}

std::optional<int> itemsExtreme(Database& db, int templateId, const QStringList& items, const QString& column, bool max)
{
    const QString name = layoutColumn(column);
    SqlParams params{{QStringLiteral("id"), templateId}};
    // The SQL aggregate yields null when no row matches or every value is null, and that becomes
    // nullopt below.
    const QVariant value =
        db.scalar(QStringLiteral("select %1(%2) from CKControl where CheckTypeId=:id and ")
                          .arg(max ? QStringLiteral("max") : QStringLiteral("min"), name)
                      + itemList(items, params),
                  params);
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

int setItemsColumn(Database& db, int templateId, const QStringList& items, const QString& column, const QVariant& value)
{
    // An empty list returns 0 without running a query.
    if (items.isEmpty())
        return 0;
    const QString name = layoutColumn(column);
    SqlParams params{{QStringLiteral("id"), templateId}, {QStringLiteral("value"), value}};
    return db.execute(QStringLiteral("update CKControl set %1=:value where CheckTypeId=:id and ").arg(name)
                          + itemList(items, params),
                      params);
}

BatchChange growItems(Database& db, int templateId, const QStringList& items, const QString& column, int delta)
{
    const QString name = layoutColumn(column);
    BatchChange result;
    for (const QString& item : items) {
        SqlParams params{{QStringLiteral("delta"), delta}, {QStringLiteral("id"), templateId}, {QStringLiteral("item"), item}};
        QString sql = QStringLiteral("update CKControl set %1=coalesce(%1, 0)+:delta where CheckTypeId=:id and CtlName=:item")
                          .arg(name);
        if (delta < 0) {
            // When shrinking, the update applies only if the value stays above zero. A width of 30
            // with a delta of -30 is left alone, while 31 becomes 1. A null column also fails this
            // test.
            sql += QStringLiteral(" and %1>:size").arg(name);
            params.insert(QStringLiteral("size"), -delta);
        }
        const int changed = db.execute(sql, params);
        // Items whose update touched no row, whether missing or refused by the size test, are
        // listed as unchanged.
        if (changed > 0)
            result.changed += changed;
        else
            result.unchanged << item;
    }
    return result;
}

std::optional<int> distributeItems(Database& db, int templateId, const QStringList& items, const QString& column,
                                   int increment)
{
    // Returns nullopt when the list is empty, or when the first item has no row or a null value.
    if (items.isEmpty())
        return std::nullopt;
    const QString name = layoutColumn(column);
    const QVariant first =
        db.scalar(QStringLiteral("select %1 from CKControl where CheckTypeId=:id and CtlName=:item").arg(name),
                  {{QStringLiteral("id"), templateId}, {QStringLiteral("item"), items.first()}});
    if (first.isNull())
        return std::nullopt;
    int changed = 0;
    // The first item stays where it is and anchors the others. If its CtlY is 100 and the
    // increment is 60, the second item gets 160 and the third 220. The count returned excludes the
    // first item.
    for (qsizetype i = 1; i < items.size(); ++i)
        changed += db.execute(QStringLiteral("update CKControl set %1=:value where CheckTypeId=:id and CtlName=:item").arg(name),
                              {{QStringLiteral("value"), first.toInt() + int(i) * increment},
                               {QStringLiteral("id"), templateId},
                               {QStringLiteral("item"), items[i]}});
    return changed;
}

QStringList itemGroups(Database& db, const QString& billType)
{
    // Returns each distinct group that is not blank after trimming, in name order.
    return db.textColumn(QStringLiteral("select distinct Groups from NameDict where CheckTypeName=:billType and "
                                        "trim(coalesce(Groups, ''))<>'' order by Groups"),
                         {{QStringLiteral("billType"), billType}});
}

QStringList groupItems(Database& db, const QString& billType, const QString& text)
{
    // Text containing '*' is matched against item labels as a wildcard, while any other text must
    // equal a group name exactly. Either way, only printable items are returned, in ShowOrd and
    // then Id order.
    if (text.contains(QLatin1Char('*'))) {
        QString pattern = text;
        // Backslashes are escaped first, so the escapes then added for % and _ are not doubled.
        // "金额*" becomes the pattern "金额%".
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"))
            .replace(QLatin1Char('*'), QLatin1Char('%'));
        return db.textColumn(QStringLiteral("select CtlName from NameDict where CheckTypeName=:billType and PrintItem=1 "
                                            "and CtlLabel like :pattern escape '\\' order by ShowOrd, Id"),
                             {{QStringLiteral("billType"), billType}, {QStringLiteral("pattern"), pattern}});
    }
    return db.textColumn(QStringLiteral("select CtlName from NameDict where CheckTypeName=:billType and PrintItem=1 "
                                        "and Groups=:group order by ShowOrd, Id"),
                         {{QStringLiteral("billType"), billType}, {QStringLiteral("group"), text}});
}

PaperSave savePaperSize(Database& db, int templateId, double widthCm, double heightCm)
{
    // The limits are checked at millimetre precision: 32.04 cm rounds to 320 and passes, while
    // 32.05 rounds to 321 and is refused.
    if (std::lround(heightCm * 10) > 320)
        return {QStringLiteral("失败，票据最高不能大于32厘米。"), false};
    if (std::lround(widthCm * 10) > 300)
        return {QStringLiteral("失败，票据最宽不能大于30厘米。"), false};
    // Centimetres are stored as tenths of a millimetre: 21.0 × 29.7 becomes 2100 × 2970.
    const int changed = db.execute(QStringLiteral("update ckTypeTable set PWidth=:width, PHeight=:height where CheckTypeId=:id"),
                                   {{QStringLiteral("width"), qlonglong(std::lround(widthCm * 100))},
                                    {QStringLiteral("height"), qlonglong(std::lround(heightCm * 100))},
                                    {QStringLiteral("id"), templateId}});
    // The message is empty on success. The flag is false with an empty message when no header row
    // changed.
    return {QString(), changed > 0};
}

// ---- Fill-form layout adjustment ---------------------------------------------------

QList<DesignControl> loadDesignControls(Database& db, int templateId, const QString& billType)
{
    // The left join from the dictionary lists every item of the bill type, even one that has no
    // layout row in this template.
    SqlQuery rows = db.query(
        QStringLiteral("select b.CtlName, b.CtlLabel, b.CtlType, a.ID, a.SrcX, a.SrcY, a.SrcW, a.SrcH, a.NeedShow, "
                       "a.InitValue from NameDict as b left join CKControl as a on a.CtlName=b.CtlName and "
                       "a.CheckTypeId=:id where b.CheckTypeName=:billType order by b.Id, a.ID"),
        {{QStringLiteral("id"), templateId}, {QStringLiteral("billType"), billType}});
    QList<DesignControl> controls;
    QHash<QString, bool> seen;
    while (rows.next()) {
        DesignControl control;
        control.name = rows.value(0).toString();
        // A second layout row of the same item adds no control.
        if (seen.contains(control.name.toUpper()))
            continue;
        // Names are compared in upper case, so a repeat differing only in case is also skipped.
        // The row kept is the one with the lowest dictionary Id and then the lowest layout ID.
        seen.insert(control.name.toUpper(), true);
        control.label = rows.value(1).toString();
        control.type = trimText(rows.value(2).toString()).toUpper();
        if (control.type.isEmpty())
            control.type = QStringLiteral("TEXT");
        // Without a layout row, the box, shown flag and initial value keep DesignControl's
        // defaults.
        control.hasLayout = !rows.value(3).isNull();
        if (control.hasLayout) {
            control.box = QRect(rows.value(4).toInt(), rows.value(5).toInt(), rows.value(6).toInt(), rows.value(7).toInt());
            control.shown = rows.value(8).toInt() > 0;
            control.initValue = rows.value(9).toString();
        }
        controls << control;
    }
    return controls;
}

QStringList designItemLabels(Database& db, const QString& billType)
{
    // Labels are ordered by ShowOrd descending, the same order used by loadPrintLayoutItems.
    return db.textColumn(QStringLiteral("select CtlLabel from NameDict where CheckTypeName=:billType order by ShowOrd desc, Id"),
                         {{QStringLiteral("billType"), billType}});
}

QString itemNameByLabel(Database& db, const QString& billType, const QString& label)
{
    // When labels repeat, the lowest Id wins. No match gives an empty string.
    return db.scalar(QStringLiteral("select CtlName from NameDict where CheckTypeName=:billType and CtlLabel=:label "
                                    "order by Id limit 1"),
                     {{QStringLiteral("billType"), billType}, {QStringLiteral("label"), label}})
        .toString();
}

namespace {

// The row's values as the adjustment writes them.
SqlParams settingsValues(const ItemSettings& settings)
{
    // A blank font name is written as "宋体". Hiding clears both NeedPrint and NeedShow. A feature
    // that is off writes an empty FitParam or BreakNum and a BreakFontSize of 0. The keys serve
    // both as column names and as parameter names in saveItemSettings.
    const QString font = trimText(settings.fontName).isEmpty() ? QStringLiteral("宋体") : settings.fontName;
    return {{QStringLiteral("CtlX"), settings.x},
            {QStringLiteral("CtlY"), settings.y},
            {QStringLiteral("CtlLH"), settings.lineHeight},
            {QStringLiteral("SrcX"), settings.srcX},
            {QStringLiteral("SrcY"), settings.srcY},
            {QStringLiteral("SrcW"), settings.srcW},
            {QStringLiteral("SrcH"), settings.srcH},
            {QStringLiteral("NeedPrint"), settings.hidden ? 0 : 1},
            {QStringLiteral("NeedShow"), settings.hidden ? 0 : 1},
            {QStringLiteral("CtlFontName"), font},
            {QStringLiteral("CtlFontSize"), settings.fontSize},
            {QStringLiteral("InitValue"), trimText(settings.initValue)},
            {QStringLiteral("Bold"), settings.bold ? 1 : 0},
            {QStringLiteral("Italic"), settings.italic ? 1 : 0},
            {QStringLiteral("UnderLine"), settings.underline ? 1 : 0},
            {QStringLiteral("FitParam"), settings.cells ? QString::number(settings.cellWidth) : QString()},
            {QStringLiteral("BreakFontSize"), settings.breaking ? settings.breakFontSize : 0},
            {QStringLiteral("BreakNum"), settings.breaking ? QString::number(settings.breakCount) : QString()}};
}

} // namespace

std::optional<ItemSettings> loadItemSettings(Database& db, int templateId, const QString& item)
{
    // Only the first row by ID is read.
    SqlQuery row = db.query(QStringLiteral("select CtlX, CtlY, SrcX, SrcY, SrcW, SrcH, InitValue, CtlFontSize, CtlFontName, "
                                           "NeedShow, Bold, Italic, UnderLine, BreakFontSize, CtlLH, BreakNum, FitParam "
                                           "from CKControl where CheckTypeId=:id and CtlName=:item order by ID limit 1"),
                            {{QStringLiteral("id"), templateId}, {QStringLiteral("item"), item}});
    if (!row.next())
        return std::nullopt;
    ItemSettings settings;
    settings.x = row.value(0).toInt();
    settings.y = row.value(1).toInt();
    settings.srcX = row.value(2).toInt();
    settings.srcY = row.value(3).toInt();
    settings.srcW = row.value(4).toInt();
    settings.srcH = row.value(5).toInt();
    settings.initValue = row.value(6).toString();
    settings.fontSize = row.value(7).toInt();
    settings.fontName = row.value(8).toString();
    // Hidden follows NeedShow alone; NeedPrint is not read.
    settings.hidden = row.value(9).toInt() <= 0;
    settings.bold = row.value(10).toInt() > 0;
    settings.italic = row.value(11).toInt() > 0;
    settings.underline = row.value(12).toInt() > 0;
    const int breakFont = row.value(13).toInt();
    // Break font sizes below 6 read as 10, and line heights of 0 or less read as 50.
    settings.breakFontSize = breakFont < 6 ? 10 : breakFont;
    const int lineHeight = row.value(14).toInt();
    settings.lineHeight = lineHeight <= 0 ? 50 : lineHeight;
    const QString breakNum = trimText(row.value(15).toString());
    settings.breaking = !breakNum.isEmpty();
    // A blank BreakNum or FitParam means the feature is off. The count or width then shows 60 or
    // 20.
    settings.breakCount = settings.breaking ? breakNum.toInt() : 60;
    const QString fit = trimText(row.value(16).toString());
    settings.cells = !fit.isEmpty();
    settings.cellWidth = settings.cells ? fit.toInt() : 20;
    return settings;
}

SettingsSave saveItemSettings(Database& db, int templateId, const QString& item, const QString& caption,
                              const ItemSettings& settings, const ItemSettings* shown)
{
    const SqlParams values = settingsValues(settings);
    const QStringList columns = values.keys();
    // The column list comes from settingsValues, so the select order matches columns[i] below.
    SqlQuery row = db.query(QStringLiteral("select %1 from CKControl where CheckTypeId=:id and CtlName=:item order by ID limit 1")
                                .arg(columns.join(QStringLiteral(", "))),
                            {{QStringLiteral("id"), templateId}, {QStringLiteral("item"), item}});
    SqlParams params = values;
    params.insert(QStringLiteral("id"), templateId);
    params.insert(QStringLiteral("item"), item.toUpper());
    if (row.next()) {
        // The shown settings go through the same normalisation as the new ones, such as the font
        // default and trimming, so the two compare like with like.
        const SqlParams before = shown ? settingsValues(*shown) : SqlParams();
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString value = values.value(columns[i]).toString();
            // A field the user left as it was shown is skipped, even if the stored value differs.
            // For example, a font size shown as 12 and still 12 is not written over a stored 11.
            if (shown && before.value(columns[i]).toString() == value)
                continue;
            // A field that now matches the stored text is not written either. If nothing remains,
            // the result is Unchanged.
            if (row.value(int(i)).toString() != value)
                assignments << columns[i] + QStringLiteral("=:") + columns[i];
        }
        if (assignments.isEmpty())
            return SettingsSave::Unchanged;
        db.execute(QStringLiteral("update CKControl set %1 where CheckTypeId=:id and CtlName=:item")
                       .arg(assignments.join(QStringLiteral(", "))),
                   params);
        return SettingsSave::Updated;
    }
    // A new row gets a screen size of 100×20 whatever the settings hold, and it keeps the
    // settings' break font size even when breaking is off.
    params.insert(QStringLiteral("SrcW"), 100);
    params.insert(QStringLiteral("SrcH"), 20);
    params.insert(QStringLiteral("BreakFontSize"), settings.breakFontSize);
    params.insert(QStringLiteral("caption"), caption);
    QStringList names;
    for (const QString& column : columns)
        names << QLatin1Char(':') + column;
    // The item's kind comes from its dictionary row, so that it prints as what it is.
    db.execute(QStringLiteral("insert into CKControl (CheckTypeId, CtlName, CtlCName, CtlType, %1) select :id, :item, "
                              ":caption, (select CtlType from NameDict where CtlName=:item order by Id limit 1), %2")
                   .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
               params);
    return SettingsSave::Inserted;
}

QString cleanTickTitles(const QString& typed)
{
    // Removes brackets, quotes, wildcard marks and ASCII and full-width spaces, and turns
    // full-width commas into ASCII ones. "（是）， 否" becomes "是,否".
    QString text = trimText(typed);
    for (const QString& dropped : {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("（"), QStringLiteral("）"),
                                   QStringLiteral("'"), QStringLiteral("%"), QStringLiteral("*"), QStringLiteral("?"),
                                   QStringLiteral(" "), QStringLiteral("　")})
        text.remove(dropped);
    text.replace(QStringLiteral("，"), QStringLiteral(","));
    return text;
}

void storeTickTitles(Database& db, int templateId, const QString& titles)
{
    // The titles are stored in the template's header row.
    db.execute(QStringLiteral("update ckTypeTable set CheckBoxs=:titles where CheckTypeId=:id"),
               {{QStringLiteral("titles"), titles}, {QStringLiteral("id"), templateId}});
}

QPoint keptOnPicture(QPoint topLeft, QPoint delta, QSize picture)
{
    // The point is clamped to a 10-pixel inset. For a 400×300 picture, (395, 5) becomes (390, 10).
    const QPoint moved = topLeft + delta;
    // The max keeps the upper bound at least 10, because std::clamp needs its low bound not above
    // its high one. On pictures 20 px or smaller, the point is held at 10.
    return {std::clamp(moved.x(), 10, std::max(10, picture.width() - 10)),
            std::clamp(moved.y(), 10, std::max(10, picture.height() - 10))};
}

std::optional<int> nudgedPrintPosition(int value, int delta)
{
    // Only the sign of delta counts, and zero moves up. Each step is 10 tenths (1 mm). A step down
    // is refused below 10, so 9 stays, and a step up is refused above 3500, so 3500 becomes 3510
    // but 3501 stays.
    if (delta < 0)
        return value > 9 ? std::optional<int>(value - 10) : std::nullopt;
    return value <= 3500 ? std::optional<int>(value + 10) : std::nullopt;
}

} // namespace slipcraft
