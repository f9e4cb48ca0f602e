/*
 * Edits one print-layout template's items in the database and keeps track of which items are
 * selected. DesignSelection holds the selection as "label=CtlName" entries, looking each label up
 * in NameDict for its bill type, and TemplateDesign reads that selection for its batch edits.
 * Every edit that writes goes through record(), which gives LayoutHistory the rows about to change
 * and a closure doing the writes, so the change becomes one undoable step. record() then turns the
 * outcome into a DesignEdit for the window. setTemplate sets the template id and bill type that
 * every query uses and starts an empty history, so it comes before any edit.
 */
#include "templates/TemplateDesignerLogic.h"

#include "wording/Functions.h"

namespace slipcraft {

namespace {

// Column names that the moves, alignments and size tools write; kW and kH also receive the sizes
// that layoutItems fills in.
const QString kX = QStringLiteral("CtlX");
const QString kY = QStringLiteral("CtlY");
const QString kW = QStringLiteral("CtlW");
const QString kH = QStringLiteral("CtlH");
// Status shown when an edit touched no item, or when no value was found to copy.
const QString kNoItem = QStringLiteral("影响了0个项目！");

// The part after "=" of a list entry: the item's name.
QString entryItem(const QString& entry)
{
    // section(sep, 1) keeps everything after the first '=', so an item name that itself holds '='
    // comes back whole; "Amount=Total" gives "Total".
    return entry.section(QLatin1Char('='), 1);
}

bool sameItem(const QString& a, const QString& b)
{
    // Every membership test and removal goes through this, so "Total" and "TOTAL" are one item.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QHash<QString, QString>& printLayoutCaptions()
{
    // Built once, on the first call, and returned by reference for the program's life; a column
    // without a key here has no caption.
    static const QHash<QString, QString> captions{
        {QStringLiteral("CtlX"), QStringLiteral("距左")},          {QStringLiteral("CtlY"), QStringLiteral("距顶")},
        {QStringLiteral("CtlW"), QStringLiteral("区域宽")},        {QStringLiteral("CtlH"), QStringLiteral("区域高")},
        {QStringLiteral("CtlFontName"), QStringLiteral("打印字体")}, {QStringLiteral("CtlFontSize"), QStringLiteral("字号")},
        {QStringLiteral("Bold"), QStringLiteral("粗体")},          {QStringLiteral("Italic"), QStringLiteral("斜体")},
        {QStringLiteral("UnderLine"), QStringLiteral("下划线")},   {QStringLiteral("BreakNum"), QStringLiteral("每行汉字")},
        {QStringLiteral("CtlLH"), QStringLiteral("行高")},         {QStringLiteral("BreakFontSize"), QStringLiteral("换行字号")},
        {QStringLiteral("FitParam"), QStringLiteral("字宽")},      {QStringLiteral("InitValue"), QStringLiteral("默认值")},
        {QStringLiteral("CtlData"), QStringLiteral("测试数据")},   {QStringLiteral("PWidth"), QStringLiteral("原始单据宽度")},
        {QStringLiteral("PHeight"), QStringLiteral("高度")},
    };
    return captions;
}

// ---- Selection ----------------------------------------------------------------------

DesignSelection::DesignSelection(Database& db)
    : db_(db)
{
}

QStringList DesignSelection::items() const
{
    // Names only, without labels, in order of selection.
    QStringList items;
    for (const QString& entry : entries_)
        items << entryItem(entry);
    return items;
}

bool DesignSelection::contains(const QString& item) const
{
    // A linear scan comparing the name part of each entry.
    for (const QString& entry : entries_)
        if (sameItem(entryItem(entry), item))
            return true;
    return false;
}

QString DesignSelection::only() const
{
    // Empty both when nothing is selected and when several items are.
    return entries_.size() == 1 ? entryItem(entries_.first()) : QString();
}

void DesignSelection::add(const QString& item)
{
    // An item already selected is not listed twice.
    if (contains(item))
        return;
    // Kept when the lookup finds no label or the database fails, so the item is still selected,
    // only without its caption.
    QString entry = QStringLiteral("错误=") + item;
    try {
        // The label under the current bill type; when several NameDict rows match, the one with
        // the lowest Id wins.
        const QString label = db_.scalar(QStringLiteral("select CtlLabel from NameDict where CheckTypeName=:billType and "
                                                        "CtlName=:item order by Id limit 1"),
                                         {{QStringLiteral("billType"), billType_}, {QStringLiteral("item"), item}})
                                  .toString();
        if (!label.isEmpty())
            entry = label + QLatin1Char('=') + item;
    } catch (const DatabaseError&) {
    }
    // Appended in every case that gets past the duplicate check, which keeps the order of
    // selection.
    entries_ << entry;
}

void DesignSelection::remove(const QString& item)
{
    // Drops every entry whose name matches without regard to case; a name that is not selected
    // changes nothing.
    entries_.removeIf([&](const QString& entry) { return sameItem(entryItem(entry), item); });
}

QString DesignSelection::press(const QString& item, bool multi)
{
    // In single mode the selection is emptied first, so the contains test below is false and the
    // pressed item is always selected alone; only in multi mode does pressing a selected item
    // deselect it.
    if (!multi)
        clear();
    if (contains(item)) {
        remove(item);
        return {};
    }
    add(item);
    // A single press on A clears, adds A, finds size 1 and returns "A". A multi press on B with A
    // selected finds size 2 and returns empty, so no single item's fields are shown.
    return entries_.size() == 1 ? item : QString();
}

QStringList DesignSelection::invert(const QStringList& all)
{
    // With all = [A, B, C] and B selected, others is [A, C], and the selection becomes A then C in
    // the order of all, with labels looked up again.
    QStringList others;
    for (const QString& item : all)
        if (!contains(item))
            others << item;
    clear();
    for (const QString& item : std::as_const(others))
        add(item);
    return others;
}

QString DesignSelection::selectGroup(const QString& text)
{
    // groupItems runs before any add, so the only failure caught here happens with nothing added
    // yet; each add still skips duplicates.
    clear();
    try {
        for (const QString& item : groupItems(db_, billType_, trimText(text)))
            add(item);
    } catch (const DatabaseError& error) {
        return QStringLiteral("Error:") + error.text();
    }
    // An empty string means success.
    return {};
}

// ---- Edits --------------------------------------------------------------------------

TemplateDesign::TemplateDesign(Database& db)
    : db_(db)
    , history_(db)
    , selection_(db)
{
}

void TemplateDesign::setTemplate(int templateId, const QString& billType)
{
    // Sets the id and bill type that every query and the selection's label lookups use; the
    // selected entries themselves stay.
    id_ = templateId;
    billType_ = billType;
    selection_.setBillType(billType);
    // History steps name rows of the previous template, so they are dropped rather than carried
    // over.
    history_.clear();
}

QList<PrintLayoutItem> TemplateDesign::layoutItems(const DesignScale& natural)
{
    // Read fresh on each call; sizes are filled in below only for the items that missingPrintSize
    // reports.
    QList<PrintLayoutItem> items = loadPrintLayoutItems(db_, id_, billType_);
    for (PrintLayoutItem& item : items) {
        if (const std::optional<QSize> size = missingPrintSize(item, natural)) {
            // Written straight through saveItemColumn, outside record(), so undo never takes these
            // sizes back.
            saveItemColumn(db_, id_, item.name, kW, QString::number(size->width()));
            saveItemColumn(db_, id_, item.name, kH, QString::number(size->height()));
            // The returned copy gets the same numbers, so the caller needs no second read.
            item.w = size->width();
            item.h = size->height();
        }
    }
    return items;
}

bool TemplateDesign::record(DesignEdit& edit, const QString& text, const QList<RowSelection>& rows,
                            const std::function<void()>& change, const QString& failurePrefix)
{
    try {
        // history_.record runs change. The callers' closures write into their own locals by
        // reference, which is how save results reach them after this returns.
        history_.record(text, rows, change);
    } catch (const DatabaseError& error) {
        // On a database error kept stays false, and the message carries the caller's prefix.
        edit.message = failurePrefix + error.text();
        return false;
    }
    edit.kept = true;
    return true;
}

QString TemplateDesign::duplicateStatus(const QString& item) const
{
    // Names both the item and the template id, so the duplicated rows can be found.
    return QStringLiteral("保存出错,同一个项目多条记录=！") + item + QLatin1Char(',') + QString::number(id_);
}

DesignEdit TemplateDesign::storeColumn(const QString& item, const QString& column, const QString& value)
{
    DesignEdit edit;
    // A blank item or column returns an empty edit: nothing is written and nothing is shown.
    if (trimText(item).isEmpty() || trimText(column).isEmpty())
        return edit;
    // Stays Missing if the save finds no row; no status is set then.
    ColumnSave result = ColumnSave::Missing;
    if (!record(edit, item + QLatin1Char(':') + column, {templateItemRows(id_, {item})},
                [&] { result = saveItemColumn(db_, id_, item, column, value); }, QStringLiteral("保存错误"))) {
        // The write failed, so the fields show what is stored instead of what was typed.
        edit.showStored = true;
        return edit;
    }
    if (result == ColumnSave::Saved) {
        edit.status = item + QLatin1Char(':') + column + QLatin1Char('=') + value + QStringLiteral("属性保存成功~");
    } else if (result == ColumnSave::Duplicate) {
        edit.status = duplicateStatus(item);
        edit.showStored = true;
    }
    return edit;
}

DesignEdit TemplateDesign::storeColumns(const QString& item, const QList<std::pair<QString, QString>>& columns)
{
    DesignEdit edit;
    QList<ColumnSave> results;
    // All the columns form one step, named by the item and undone together.
    const bool written = record(edit, item, {templateItemRows(id_, {item})},
                                [&] {
                                    for (const auto& [column, value] : columns)
                                        results << saveItemColumn(db_, id_, item, column, value);
                                },
                                QStringLiteral("保存错误"));
    // A failed step or any duplicate makes the fields show the stored values; the duplicate status
    // is set only when the save got that far.
    if (!written || results.contains(ColumnSave::Duplicate)) {
        if (results.contains(ColumnSave::Duplicate))
            edit.status = duplicateStatus(item);
        edit.showStored = true;
    } else if (results.contains(ColumnSave::Saved)) {
        QStringList saved;
        for (const auto& [column, value] : columns)
            saved << column + QLatin1Char('=') + value;
        edit.status = item + QLatin1Char(':') + saved.join(QLatin1Char(',')) + QStringLiteral("属性保存成功~");
    }
    return edit;
}

DesignEdit TemplateDesign::move(const QString& text, const QStringList& items, const QString& column, int delta,
                                bool tellFailures)
{
    DesignEdit edit;
    // With no items there is nothing to move, and no step is recorded.
    if (items.isEmpty())
        return edit;
    QStringList failed;
    // moveItems returns the items it could not move; they are reported only when the step itself
    // succeeded and tellFailures asks for it.
    if (record(edit, text, {templateItemRows(id_, items)}, [&] { failed = moveItems(db_, id_, items, column, delta); },
               QStringLiteral("移动项目,修改错误！"))
        && tellFailures && !failed.isEmpty())
        edit.message = QStringLiteral("修改错误！") + failed.join(QLatin1Char(','));
    // Redraw exactly when the step ran through.
    edit.redraw = edit.kept;
    return edit;
}

DesignEdit TemplateDesign::moveItem(const QString& item, const QString& column, int delta)
{
    // The step text "item:column" names the item in the history.
    return move(item + QLatin1Char(':') + column, {item}, column, delta, true);
}

DesignEdit TemplateDesign::moveSelected(const QString& column, int delta)
{
    return move(QStringLiteral("移动"), selection_.items(), column, delta, true);
}

DesignEdit TemplateDesign::nudgeSelected(int dx, int dy, bool large)
{
    // The unit is 0.1 mm, so a large step of 10 is 1 mm.
    const int amount = large ? 10 : 1;
    // A horizontal key wins over a vertical one: dx = -1 with large gives CtlX and -10, while dx =
    // 0 uses CtlY and dy. Items that fail are passed over without a message.
    return move(QStringLiteral("移动"), selection_.items(), dx != 0 ? kX : kY, (dx != 0 ? dx : dy) * amount, false);
}

DesignEdit TemplateDesign::storeSample(const QString& text)
{
    DesignEdit edit;
    if (selection_.isEmpty())
        return edit;
    // Only the first selected item's sample is stored, even when several items are selected.
    const QString item = selection_.items().first();
    int changed = 0;
    // Selects the NameDict rows of this bill type and item, so undo restores the sample for every
    // template of the bill type.
    const RowSelection sampleRow{QStringLiteral("NameDict"), QStringLiteral("Id"),
                                 QStringLiteral("CheckTypeName=:billType and CtlName=:item"),
                                 {{QStringLiteral("billType"), billType_}, {QStringLiteral("item"), item}}};
    if (!record(edit, QStringLiteral("测试数据"), {sampleRow},
                [&] { changed = storeItemSample(db_, billType_, item, trimText(text)); }, QStringLiteral("更新失败！")))
        return edit;
    // Success only when exactly one row changed; none or several give the failure status.
    if (changed == 1) {
        edit.message = QStringLiteral("更新成功！");
        edit.redraw = true;
    } else {
        edit.status = QStringLiteral("测试值更新失败.没有有效的行！");
    }
    return edit;
}

DesignEdit TemplateDesign::setColumn(const QString& column, const QVariant& value, const QString& report)
{
    DesignEdit edit;
    // Every selected item gets the same value; an empty selection still records a step and reports
    // kNoItem.
    const QStringList items = selection_.items();
    int changed = 0;
    if (!record(edit, report, {templateItemRows(id_, items)},
                [&] { changed = setItemsColumn(db_, id_, items, column, value); }, QStringLiteral("Error:")))
        return edit;
    // The count is put before the report text, e.g. 3 followed by the report; zero changed gives
    // kNoItem.
    edit.status = changed > 0 ? QString::number(changed) + report : kNoItem;
    edit.redraw = true;
    return edit;
}

DesignEdit TemplateDesign::extreme(const QString& column, bool max, int fallback, const QString& report)
{
    std::optional<int> value;
    try {
        // The extreme value is read outside any history step; only the later write is recorded.
        value = itemsExtreme(db_, id_, selection_.items(), column, max);
    } catch (const DatabaseError& error) {
        DesignEdit edit;
        edit.message = QStringLiteral("Error:") + error.text();
        return edit;
    }
    // A size needs a width or height to copy; the positions copy what there is.
    if (fallback > 0 && (!value || *value <= 0))
        value = fallback;
    // With nothing to copy and no fallback the status is kNoItem, and no step is recorded.
    if (!value) {
        DesignEdit edit;
        edit.status = kNoItem;
        return edit;
    }
    return setColumn(column, *value, report);
}

DesignEdit TemplateDesign::grow(const QString& column, int delta, const QString& report)
{
    DesignEdit edit;
    const QStringList items = selection_.items();
    BatchChange result;
    if (!record(edit, report, {templateItemRows(id_, items)},
                [&] { result = growItems(db_, id_, items, column, delta); }, QStringLiteral("Error:")))
        return edit;
    // Each item that growItems could not change gets its own line before the count: with A
    // unchanged and 2 changed on CtlW, the status is "A的CtlW更新失败！ 2" followed by the report.
    QStringList lines;
    for (const QString& item : std::as_const(result.unchanged))
        lines << item + QStringLiteral("的") + column + QStringLiteral("更新失败！");
    lines << (result.changed > 0 ? QString::number(result.changed) + report : kNoItem);
    edit.status = lines.join(QLatin1Char(' '));
    edit.redraw = true;
    return edit;
}

DesignEdit TemplateDesign::apply(BatchTool tool, int step)
{
    // Alignments copy the extreme X or Y with no fallback. The equal-size tools copy the largest
    // or smallest width or height, with fallbacks of 120, 40, 35 and 40. The grow tools add step
    // or its negative, so step matters only to them.
    switch (tool) {
    case BatchTool::AlignLeft:
        return extreme(kX, false, -1, QStringLiteral("批量修改最左对齐成功！"));
    case BatchTool::AlignRight:
        return extreme(kX, true, -1, QStringLiteral("批量修改最右对齐成功！"));
    case BatchTool::AlignTop:
        return extreme(kY, false, -1, QStringLiteral("批量修改距最顶对齐成功！"));
    case BatchTool::AlignBottom:
        return extreme(kY, true, -1, QStringLiteral("批量修改距最底对齐成功！"));
    case BatchTool::Widest:
        return extreme(kW, true, 120, QStringLiteral("批量修改等量宽度（最宽）成功！"));
    case BatchTool::Tallest:
        return extreme(kH, true, 40, QStringLiteral("批量修改等量高度（最高）成功！"));
    case BatchTool::Narrowest:
        return extreme(kW, false, 35, QStringLiteral("个批量修改等量宽度(最窄)成功！"));
    case BatchTool::Shortest:
        return extreme(kH, false, 40, QStringLiteral("个批量修改等量高度(最矮)成功！"));
    case BatchTool::Wider:
        return grow(kW, step, QStringLiteral("个批量加宽成功！"));
    case BatchTool::Narrower:
        return grow(kW, -step, QStringLiteral("个批量减宽成功！"));
    case BatchTool::Taller:
        return grow(kH, step, QStringLiteral("个批量加高成功！"));
    case BatchTool::Shorter:
        return grow(kH, -step, QStringLiteral("个批量减高成功！"));
    }
    // Reached only for a value outside the listed tools; the empty edit changes nothing.
    return {};
}

DesignEdit TemplateDesign::setFontSize(int size)
{
    // The size is passed on as given, with no range check here.
    return setColumn(QStringLiteral("CtlFontSize"), size, QStringLiteral("修改字号（字体大小）成功！"));
}

DesignEdit TemplateDesign::setFontName(const QString& font)
{
    const QString name = trimText(font);
    // A blank font is refused before any step is recorded.
    if (name.isEmpty()) {
        DesignEdit edit;
        edit.message = QStringLiteral("字体必须选择");
        return edit;
    }
    return setColumn(QStringLiteral("CtlFontName"), name, QStringLiteral("修改字体成功！！"));
}

DesignEdit TemplateDesign::spread(const QString& column, int spacing)
{
    DesignEdit edit;
    const QStringList items = selection_.items();
    std::optional<int> changed;
    // distributeItems returns no count when the first item lacks its starting coordinate.
    if (!record(edit, QStringLiteral("分布"), {templateItemRows(id_, items)},
                [&] { changed = distributeItems(db_, id_, items, column, spacing); }, QStringLiteral("Error:")))
        return edit;
    if (!changed) {
        // Any column other than CtlX gets the wording for the distance from the top.
        edit.message = column == kX ? QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！")
                                    : QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！");
        return edit;
    }
    // The count of items moved, or kNoItem when there are none.
    edit.status = *changed > 0 ? QString::number(*changed) + QStringLiteral("个等宽分布修改成功！") : kNoItem;
    edit.redraw = true;
    return edit;
}

DesignEdit TemplateDesign::savePaper(double widthCm, double heightCm)
{
    DesignEdit edit;
    PaperSave saved;
    // One step over the template's own row, since the paper size is stored there.
    if (!record(edit, QStringLiteral("票据尺寸"), {templateRow(id_)},
                [&] { saved = savePaperSize(db_, id_, widthCm, heightCm); }, QStringLiteral("Error:")))
        return edit;
    // A refusal from savePaperSize is shown as it is, with no redraw.
    if (!saved.refusal.isEmpty()) {
        edit.message = saved.refusal;
        return edit;
    }
    // If the size was neither stored nor refused, the edit stays empty.
    if (saved.stored) {
        edit.message = QStringLiteral("底图实际长和宽保存成功！");
        edit.redraw = true;
    }
    return edit;
}

} // namespace slipcraft
