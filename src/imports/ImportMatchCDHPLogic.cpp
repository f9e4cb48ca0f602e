#include "imports/ImportMatchCDHPLogic.h"

#include "imports/DraftValues.h"
#include "wording/Functions.h"

#include <algorithm>

namespace slipcraft::draftimport {

namespace {

struct ItemSpec {
    const char* label;
    const char* column;
    const char* headings[4]; // unused entries are null
};

// In the order of Item.
const ItemSpec kItems[kItemCount] = {
    {"票据编号:", "票据编号", {"票据编号", "编号"}},
    {"出票日期:", "出票日期", {"出票日期", "开票日期"}},
    {"汇票到期日:", "汇票到期日", {"汇票到期日", "汇票到期日期", "到期日期"}},
    {"币种:", "币种", {"币种", "货币名称", "货币"}},
    {"金额:", "金额", {"金额", "总金额", "承兑金额"}},
    {"收款人全称:", "收款人全称", {"收款人全称", "收款单位", "收款公司", "收款单位全称"}},
    {"收款人账号:", "收款人账号", {"收款人账号", "收款人帐号", "收款账号", "收款帐号"}},
    {"收款人开户行:", "收款人开户行", {"收款人开户行", "收款银行", "收款人银行", "收款人开户银行"}},
    {"自定义3:", "自定义3", {"自定义3", "自定义三"}},
    {"自定义2:", "自定义2", {"自定义2", "自定义二"}},
    {"自定义1:", "自定义1", {"自定义1", "自定义一"}},
    {"出票人全称:", "出票人全称", {"出票人全称", "出票公司全称", "出票公司"}},
    {"付款行行号:", "付款行行号", {"出票银行行号", "付款行行号"}},
    {"付款行全称:", "付款行名称", {"付款行全称", "付款行名称", "付款银行", "出票人银行"}},
    {"付款行地址:", "付款行地址", {"付款行地址", "出票人银行地址", "OutBankAddr"}},
    {"出票人账号:", "出票人账号", {"出票人账号", "出票人帐号", "出票账号", "付款账号"}},
    {"承兑协议号:", "承兑协议号", {"承兑协议编号", "承兑协议号"}},
    {"分组:", "批打分组", {"分组", "批打分组"}},
};

const QString kStatusImported = QStringLiteral("0");

QStringList headings(Item item)
{
    QStringList list;
    for (const char* heading : kItems[item].headings)
        if (heading)
            list << QString::fromUtf8(heading);
    return list;
}

using importing::RowContext;
using importing::RowOutcome;
using importing::RowVerdict;

// The batch keeps what the form can print: figures, a date, a due date in words.
RowVerdict checkDraft(QStringList& row, const RowContext&)
{
    if (std::all_of(row.begin(), row.end(), [](const QString& value) { return value.isEmpty(); }))
        return {RowOutcome::Invalid, QStringLiteral("无效行，所有数据列均为空！")};
    const draftbatch::Checked amount = draftbatch::checkAmount(row[Amount]);
    const draftbatch::Checked issued = draftbatch::checkIssueDate(row[IssueDate]);
    const draftbatch::Checked due = draftbatch::checkDueDate(
        row[DueDate], issued.value.isEmpty() || !issued.problem.isEmpty() ? std::nullopt
                                                                           : draftbatch::readDraftDate(issued.value));
    for (const draftbatch::Checked* checked : {&amount, &issued, &due}) {
        if (!checked->problem.isEmpty())
            return {RowOutcome::Invalid, QStringLiteral("无效行，") + checked->problem};
    }
    row[Amount] = amount.value;
    row[IssueDate] = issued.value;
    row[DueDate] = due.value;
    return {};
}

QString refusedDraft(const QStringList& row)
{
    return QStringLiteral("错误，票据编号：") + row[Number] + QStringLiteral(",收款人：") + row[PayeeName]
         + QStringLiteral(",金额：") + row[Amount];
}

} // namespace

QString headingKey(const QString& heading)
{
    QString key = trimText(heading.toLower());
    key.replace(QStringLiteral("  "), QStringLiteral(" "));
    return key;
}

std::optional<Item> itemOfHeading(const QString& heading)
{
    const QString key = headingKey(heading);
    if (key.isEmpty())
        return std::nullopt;
    for (int item = 0; item < kItemCount; ++item) {
        for (const QString& listed : headings(Item(item))) {
            if (listed.compare(key, Qt::CaseInsensitive) == 0)
                return Item(item);
        }
    }
    return std::nullopt;
}

Columns autoMatch(const QList<importing::SheetColumn>& columns)
{
    Columns matched{};
    for (const importing::SheetColumn& column : columns) {
        if (const std::optional<Item> item = itemOfHeading(column.heading))
            matched[*item] = column.number;
    }
    return matched;
}

importing::ImportScene draftScene()
{
    importing::ImportScene s;
    s.scene = importing::Scene::Drafts;

    s.table = QStringLiteral("MultiPrintCDHP");
    s.items.resize(kItemCount);
    for (int item = 0; item < kItemCount; ++item) {
        s.items[item].column = QString::fromUtf8(kItems[item].column);
        s.items[item].label = QString::fromUtf8(kItems[item].label);
    }
    // A date of issue that is not there is none, not an empty text.
    s.items[IssueDate].nullWhenEmpty = true;
    s.groupItem = Group;
    s.fixedColumns = {{QStringLiteral("票据状态"), kStatusImported}};
    s.check = checkDraft;
    s.refusedText = refusedDraft;
    s.match = [](const QList<importing::SheetColumn>& columns, Database&) {
        const Columns matched = autoMatch(columns);
        return QList<int>(matched.begin(), matched.end());
    };

    s.finishWord = QStringLiteral("导入完成");
    s.finishKey = QStringLiteral("MessageInfo");

    s.formName = QStringLiteral("frmImportMatchCDHP");
    s.caption = QStringLiteral("Marrowind软件-承兑汇票数据导入");
    s.size = QSize(860, 520);
    s.browseCaption = QStringLiteral("第1步: 选Excel/CSV文件..");
    s.fileDialogCaption = QStringLiteral("选择Excel/CSV文件");
    s.fileTypes = QStringLiteral("Excel(*.xls *.xlsx *.csv);;Excel(*.xls);;Excel(*.xlsx);;CSV(*.csv)");
    s.typedFile = true;
    s.formatLink = QStringLiteral("<a href=\"#\"> CSV、Excel 格式要求?  </a>");
    s.formatHelp =
        QStringLiteral("The excel file should be:\r  1、the first row must be the column title(for example: InBankAcct...)");
    s.openFailure = QStringLiteral("不能打开Excel文件，确认Excel软件已经安装并可用！");
    s.itemsCaption = QStringLiteral("第2步: 匹配数据列");
    s.boxWidth = 140;
    for (int item = 0; item < kItemCount; ++item)
        s.sharedBoxes << item;
    s.startCaption = QStringLiteral("第3步: 开始导入(&S)   ");
    s.logCaption = QStringLiteral("查看导出日志(&V)");
    s.narrates = true;
    s.openedStatus = QStringLiteral("请检查匹配数据列,全称和联系人为必选项！");
    s.startStatus = QStringLiteral("数据文件有效！");
    s.failedStatus = QStringLiteral("导入结束！");
    s.startsAgain = true;
    return s;
}

} // namespace slipcraft::draftimport
