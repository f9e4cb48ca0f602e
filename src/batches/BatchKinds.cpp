/*
 * Builds the two batch window descriptions, the waybill receivers and the acceptance drafts, as
 * BatchKind values that the batch window reads to lay out its buttons, links, menu and texts. Each
 * make function fills one kind field by field. Each public accessor keeps its kind in a
 * function-local static, so it is built on the first call and the same const object is handed back
 * after that. The waybill kind lists through batchlist and groups its rows. The draft kind adapts
 * the shared filter to draftbatch through listDrafts and stores values typed into its grid.
 */
#include "batches/BatchKind.h"

#include "batches/MutiPrintCDHPLogic.h"

namespace slipcraft {

namespace {

// Caption of the message boxes that the waybill's foot help links show.
const QString kHelpCaption = QStringLiteral("Marrowind提示");

BatchKind makeWaybillBatchKind()
{
    BatchKind kind;
    kind.windowName = QStringLiteral("frmMutiPrint");
    kind.caption = QStringLiteral("Marrowind软件-批量打印快递单-收件人");
    kind.size = {1100, 680};
    kind.table = batchlist::kTable;
    kind.rowNoun = QStringLiteral("收件条目");
    // With grouped set, the window puts a group box before the filter column, and every query
    // refills that box from the table.
    kind.grouped = true;
    kind.build = batchlist::build;
    kind.fieldChoices = batchlist::filterFieldChoices;
    // The window calls this only after every entry of clearQuestions has been answered yes.
    kind.clear = clearReceivers;

    kind.sourcesCaption = QStringLiteral("1.添加收件人:");
    // The window's run does not handle Paste or AddressBook, so they go to runOwn. Import goes
    // there too, since each kind imports in its own way.
    kind.sources = {
        {BatchCommand::Paste, QStringLiteral("识别复制串或输入"), "btPaste", {}},
        {BatchCommand::Import, QStringLiteral("导入Excel "), "btImport", {}},
        {BatchCommand::AddressBook, QStringLiteral("选取地址本"), "btAddressBook", QStringLiteral("从地址薄选取一些地址")},
    };
    // The first link has no message, so clicking it opens the paper setup page. The second shows
    // its message under the caption given with it.
    kind.sourceLinks = {
        {QStringLiteral("【怎样设置批打纸张?】"), "lbPaperHelp", {}, {}},
        {QStringLiteral("【批量打印其他注意】"), "lbPrintHelp",
         QStringLiteral("1.如果是从打印机后面链条自动走纸，打印前要添加和快递单一样大小的纸张规格，否则走纸会跳页。\r"
                        "  添加纸张规格说明请参见手册或软件右侧在线服务中心【纸张设置】的网页链接；\r\r"
                        "2.如果是从打印机前方平推进纸，请撕下快递单一张张放，打印一张退一张。"),
         QStringLiteral("提示")},
    };

    kind.filterCaption = QStringLiteral("2.查找:批打分组");
    // One entry naming three columns joined by |. Because fieldChoices is set, the box's entries
    // are replaced on the first query that finds the table's columns.
    kind.fieldItems = {QStringLiteral("全称|联系人|电话")};
    kind.query = {BatchCommand::Query, QStringLiteral("查 询"), "_btRefreash", {}};
    kind.all = {BatchCommand::All, QStringLiteral("全 部"), "btAll", {}};

    // Two labels in the foot: one counts the listed rows, the other the selected rows, and both
    // are refreshed on every selection change.
    kind.counts = BatchCounts::ListedAndSelected;
    kind.footButtons = {
        {BatchCommand::First, QStringLiteral("|<"), "btFirst", {}},
        {BatchCommand::Last, QStringLiteral(">|"), "btLast", {}},
    };
    kind.footLinks = {
        {QStringLiteral("【怎样点击多选?】"), "lbMultiHelp",
         QStringLiteral("按住Ctrl或Shift键不放开，然后鼠标左键点击表格中的条目可选中多个条目！"), kHelpCaption},
        {QStringLiteral("【怎样仅打印选中条目?】"), "lbSelectedHelp",
         QStringLiteral("选中要打印的条目后，鼠标右击它们，在弹出的菜单中点击“【批量打印选中】条目”"), kHelpCaption},
        {QStringLiteral("【怎样隐藏不用的数据列?】"), "lbColumnsHelp",
         QStringLiteral("鼠标右击表格，在弹出的菜单中点击“【隐藏/显示】表格列”,把不需要的列加入到不需要的列表。"),
         kHelpCaption},
    };
    // This kind has no footCommands, so delete, clear, rewrite and export sit in the row under the
    // foot, ahead of the print commands.
    kind.commands = {
        {BatchCommand::DeleteSelected, QStringLiteral("删除选中条目"), "btDeleteSelected", {}},
        {BatchCommand::DeleteListed, QStringLiteral("删除当前列出条目"), "btDeleteListed", {}},
        {BatchCommand::ClearAll, QStringLiteral("清空系统所有条目"), "btClearAll", {}},
        {BatchCommand::SelectFirst, QStringLiteral("选中前 N 条"), "btSelectFirst", {}},
        {BatchCommand::Rewrite, QStringLiteral("批量填充列"), "btRewrite", {}},
        {BatchCommand::Export, QStringLiteral("导出到Excel(列出)"), "btExport", {}},
    };
    // The window makes PrintListed bold and starts both buttons disabled until a query lists rows.
    kind.printCommands = {
        {BatchCommand::PagePreview, QStringLiteral("预览打印效果(&V)"), "btPagePreview",
         QStringLiteral("一张一张看列出的快递单打印出来的样子")},
        {BatchCommand::PrintListed, QStringLiteral("3.【开始】批量打印列出条目"), "btPrint", {}},
    };
    // Only the two entries on the selection carry a counted caption, so only they show how many
    // rows are selected. PreviewFirst is not handled by run and falls to the waybill window's own
    // commands.
    kind.menu = {
        {BatchCommand::PrintListed, QStringLiteral("【批量打印所有】列出条目"), "mnPrintAll", {}},
        {BatchCommand::PrintSelected, QStringLiteral("【批量打印选中】条目"), "mnPrintSelected",
         QStringLiteral("【批量打印选中】条目(%1条)")},
        {BatchCommand::PreviewFirst, QStringLiteral("【预览】第1个"), "mnPreview", {}},
        {BatchCommand::Separator, {}, nullptr, {}},
        {BatchCommand::DeleteSelected, QStringLiteral("【删除】选中条目"), "mnDeleteSelected",
         QStringLiteral("【删除】选中条目(%1条)")},
        {BatchCommand::DeleteListed, QStringLiteral("【删除】所有列出条目"), "mnDeleteListed", {}},
        {BatchCommand::ClearAll, QStringLiteral("【清空】系统所有条目"), "mnClearAll", {}},
        {BatchCommand::Separator, {}, nullptr, {}},
        {BatchCommand::SaveWidths, QStringLiteral("【记住】当前表格列宽"), "mnSaveWidths", {}},
        {BatchCommand::Columns, QStringLiteral("【隐藏/显示】表格列"), "mnColumns", {}},
    };

    // Fields in declaration order: the clear caption, the close caption, the failure text, the
    // examples, the tip, and closeAfterApply set true.
    kind.rewrite = {QStringLiteral("置空"),
                    QStringLiteral("关闭"),
                    QStringLiteral("没有修改任何记录或修改失败~"),
                    {QStringLiteral("例如（多列拼加）：       @地址 = @省 + @市 + @地址"),
                     QStringLiteral("例如（前置特定句子）：   @地址 = 收货地址: + @地址 "),
                     QStringLiteral("例如（后置特定句子）：   @地址 = @地址 + 【务必本人签收】"),
                     QStringLiteral("例如（前后置特定句子）： @内件说明 = 光盘数: +  @数量  + 张."),
                     QStringLiteral("例如（置为特定句子）：   @内件说明 =  文件或发票")},
                    QStringLiteral("【技巧】：可进行多次拼合达到多列合并的目的！也可用于批量修改某列为固定文字或置空。"),
                    true};
    kind.exportTitle = QStringLiteral("批量打印导出Excel");

    kind.printingLabel = QStringLiteral("正在批量打印快递单……");
    // %1 is filled with BatchPrintResult::pages, and only when the job's outcome is Printed.
    kind.printedStatus = QStringLiteral("已打印 %1 张快递单。");
    // nothingSelected and selectionUnavailable are left empty here, so printing the selection with
    // nothing selected says nothing.
    kind.clearQuestions = {
        QStringLiteral("提示：确认要【清空系统所有列表】的收件人吗？清除后流水ID后会重置，清除操作将无法恢复！")};
    return kind;
}

// Copies the shared filter's columns, mode, keyword and sort into draftbatch's filter. The group
// is not copied, and this kind has no group box.
batchlist::Query listDrafts(const batchlist::Filter& filter, const QStringList& columns)
{
    draftbatch::Filter drafts;
    drafts.fields = filter.fields;
    drafts.mode = filter.mode;
    drafts.keyword = filter.keyword;
    drafts.sortColumn = filter.sortColumn;
    drafts.descending = filter.descending;
    return draftbatch::build(drafts, columns);
}

BatchKind makeAcceptanceDraftBatchKind()
{
    BatchKind kind;
    kind.windowName = QStringLiteral("frmMutiPrintCDHP");
    kind.caption = QStringLiteral("Marrowind软件-批量打印承兑汇票");
    kind.size = {1100, 640};
    kind.table = draftbatch::kTable;
    kind.rowNoun = QStringLiteral("批打条目");
    // With no fieldChoices, the filter-column box keeps the entries that filterColumns gave when
    // it was built.
    kind.build = listDrafts;
    kind.clear = draftbatch::clearDrafts;
    // The grid becomes editable by double click or the edit key, and the model stores each typed
    // value. A refused save appears in the status label.
    kind.typedInGrid = true;

    kind.sourcesCaption = QStringLiteral("1、添加:");
    kind.sources = {
        {BatchCommand::FromHistory, QStringLiteral("来自保存票据.."), "btFromSaved",
         QStringLiteral("从历史票据中选择要打印的票据")},
        {BatchCommand::Import, QStringLiteral("导入Excel.."), "btImport", QStringLiteral("从Excel批量导入收件人信息")},
        {BatchCommand::AddTyped, QStringLiteral("输入一条.."), "btAddOne", QStringLiteral("手工输入添加一条")},
    };
    kind.sourceLinks = {
        {QStringLiteral("2、若打印机为链条连续进纸,必须选用匹配的纸型.怎样设置批打纸张[有图]?"), "lbPaperHelp", {}, {}},
    };

    kind.filterCaption = QStringLiteral("查找列:");
    kind.fieldItems = draftbatch::filterColumns();
    // The box is editable with NoInsert and starts with no current entry, so its text is empty
    // until the user picks or types a column.
    kind.fieldsTyped = true;
    kind.fieldsHint = QStringLiteral("不选时在所有列中查找；多列以|分隔");
    kind.query = {BatchCommand::Query, QStringLiteral("查询(&Q)"), "btQuery", {}};
    kind.all = {BatchCommand::All, QStringLiteral("全部(&A)"), "btAll", {}};
    kind.sortWidth = 90;
    // At most 25 sort columns are visible at once in the open list, and choosing one lists again
    // at once.
    kind.sortVisibleItems = 25;
    kind.sortLists = true;
    // The keyword box turns yellow while its trimmed keyword is not empty.
    kind.marksKeyword = true;

    // A read-only box shows the listed count. This layout keeps no selected count.
    kind.counts = BatchCounts::ListedBox;
    kind.footButtons = {
        {BatchCommand::First, QStringLiteral("|<"), "btFirst", QStringLiteral("第一条")},
        {BatchCommand::Last, QStringLiteral(">|"), "btLast", QStringLiteral("最后一条")},
    };
    // These go at the right end of the foot after its stretch, and commands stays empty.
    kind.footCommands = {
        {BatchCommand::DeleteSelected, QStringLiteral("删除选中"), "btDeleteSelected", {}},
        {BatchCommand::DeleteListed, QStringLiteral("删除列出所有"), "btDeleteListed", {}},
        {BatchCommand::ClearAll, QStringLiteral("清空系统所有"), "btClearAll", {}},
        {BatchCommand::Rewrite, QStringLiteral("批填列"), "btRewrite", QStringLiteral("将一下列表收件人的某项填入同一值")},
        {BatchCommand::Export, QStringLiteral("导出到Excel.."), "btExport", QStringLiteral("导出为Excel备份")},
    };
    kind.printCommands = {
        {BatchCommand::PagePreview, QStringLiteral("预览打印效果(&V)"), "btPagePreview",
         QStringLiteral("一张一张看列出的承兑汇票打印出来的样子")},
        {BatchCommand::PrintSelected, QStringLiteral("打印打选中记录"), "btPrintSelected", QStringLiteral("仅打印选中的记录")},
        {BatchCommand::PrintListed, QStringLiteral("批量打印所有记录"), "btPrintAll", QStringLiteral("通常是从打印机后面放入")},
    };
    // These entries have no counted captions, so their text does not change with the selection.
    // Numbers goes to the draft window's runOwn and is enabled only while rows are listed.
    kind.menu = {
        {BatchCommand::Query, QStringLiteral("刷新"), "mnRefresh", {}},
        {BatchCommand::Separator, {}, nullptr, {}},
        {BatchCommand::PrintListed, QStringLiteral("批量打印列表所有"), "mnPrintAll", {}},
        {BatchCommand::PrintSelected, QStringLiteral("批量打印选中"), "mnPrintSelected", {}},
        {BatchCommand::Numbers, QStringLiteral("登记票据编号"), "mnNumbers", {}},
        {BatchCommand::Separator, {}, nullptr, {}},
        {BatchCommand::Columns, QStringLiteral("【显隐】数据列"), "mnColumns", {}},
        {BatchCommand::SaveWidths, QStringLiteral("记住当前表格列宽"), "mnSaveWidths", {}},
    };

    // No examples and no tip. closeAfterApply false keeps the panel open after a rewrite.
    kind.rewrite = {QStringLiteral("清空"), QStringLiteral("完成关闭"), QStringLiteral("没有修改或修改失败~"), {}, {}, false};
    kind.exportTitle = QStringLiteral("批量打印导出");

    kind.printingLabel = QStringLiteral("正在批量打印承兑汇票……");
    kind.printedStatus = QStringLiteral("已打印 %1 张承兑汇票。");
    kind.nothingSelected = QStringLiteral("没有选中要打印的列表项目！");
    kind.selectionUnavailable = QStringLiteral("选中打印不可用，请确认点选了列表项目。");
    // Two questions asked in turn, and a no to either leaves the batch untouched. After clearing,
    // the keyword box is emptied and then the list is queried again.
    kind.clearQuestions = {QStringLiteral("提示：确认要删除系统所有条目吗（包括未列出的）？"),
                           QStringLiteral("再次警告：确认要清空系统所有批打条目吗（无法找回）？")};
    kind.clearEmptiesKeyword = true;
    return kind;
}

} // namespace

// The function-local static is initialised once, on the first call, and the returned reference
// stays valid until the program ends.
const BatchKind& waybillBatchKind()
{
    static const BatchKind kind = makeWaybillBatchKind();
    return kind;
}

const BatchKind& acceptanceDraftBatchKind()
{
    static const BatchKind kind = makeAcceptanceDraftBatchKind();
    return kind;
}

} // namespace slipcraft
