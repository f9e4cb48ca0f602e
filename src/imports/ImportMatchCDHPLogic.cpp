/*
 * Matches the worksheet's row-1 headings to the draft items through the fixed heading lists in
 * kItems, then copies each data row into MultiPrintCDHP. kItems is indexed by Item and gives each
 * item its box label, its stored column and its accepted headings. autoMatch turns the sheet's
 * columns into a Columns array, and DraftImportRun reads every row through that array. run
 * normalises the amount and both dates with the draftbatch checks and inserts one draft per
 * accepted row; importing::importRows handles the loop, the transaction and the counting. finish
 * turns the counts into the closing text and writes it to the log's INFO section.
 */
#include "imports/ImportMatchCDHPLogic.h"

#include "data/DBTable.h"
#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "batches/MutiPrintCDHPLogic.h"
#include "wording/Functions.h"

#include <algorithm>

namespace slipcraft::draftimport {

namespace {

// One entry per item: label is the box caption, column is the target column in MultiPrintCDHP, and
// headings are the names that itemOfHeading accepts for that item.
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

// Written to 票据状态 of every draft inserted by run.
const QString kStatusImported = QStringLiteral("0");

} // namespace

// Indexes kItems directly, so item must lie in 0..kItemCount-1; kItems has exactly kItemCount
// entries in Item order.
QString boxLabel(Item item)
{
    return QString::fromUtf8(kItems[item].label);
}

QStringList headings(Item item)
{
    QStringList list;
    // Stops at no fixed count but skips the null slots, so each list holds only the headings
    // written in that item's initialiser.
    for (const char* heading : kItems[item].headings)
        if (heading)
            list << QString::fromUtf8(heading);
    return list;
}

QString storedColumn(Item item)
{
    return QString::fromUtf8(kItems[item].column);
}

// replace makes one left-to-right pass over non-overlapping pairs, so three spaces become two and
// four spaces become two; only a single run of two spaces is fully collapsed.
QString headingKey(const QString& heading)
{
    QString key = trimText(heading.toLower());
    key.replace(QStringLiteral("  "), QStringLiteral(" "));
    return key;
}

// The listed headings are not passed through headingKey, only compared without letter case; e.g. "
// OutBankAddr " gives key "outbankaddr", which equals the listed "OutBankAddr" and returns
// BankAddress.
std::optional<Item> itemOfHeading(const QString& heading)
{
    const QString key = headingKey(heading);
    // A blank or all-space heading matches no item.
    if (key.isEmpty())
        return std::nullopt;
    // Items are tried in Item order, so if a heading were listed under two items, the earlier item
    // would win.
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
    // Value-initialisation sets every entry to 0, the "no column" value that readRow tests.
    Columns matched{};
    for (const importing::SheetColumn& column : columns) {
        // column.number is the 1-based sheet column found by sheetColumns.
        if (const std::optional<Item> item = itemOfHeading(column.heading))
            matched[*item] = column.number;
    }
    return matched;
}

// db, sheet and log are held by reference and must outlive the run; columns and options are stored
// as values.
DraftImportRun::DraftImportRun(Database& db, const Worksheet& sheet, const Columns& columns, const Options& options,
                               IniFile& log)
    : db_(db)
    , sheet_(sheet)
    , columns_(columns)
    , options_(options)
    , log_(log)
{
}

// Only clears the three sections; unlike ImportRun::startLog, it writes no source file or row
// total.
void DraftImportRun::startLog()
{
    for (const char* section : {"LOG", "ERR", "INFO"})
        log_.eraseSection(QString::fromLatin1(section));
}

// Items whose column is 0 stay empty; every read cell is trimmed.
DraftImportRun::Row DraftImportRun::readRow(int row) const
{
    Row read;
    for (int item = 0; item < kItemCount; ++item) {
        if (columns_[item] > 0)
            read[item] = trimText(sheet_.cellText(row, columns_[item]));
    }
    return read;
}

importing::Counts DraftImportRun::run(const std::function<bool(int)>& keepGoing)
{
    const auto save = [&](int r) {
        Row row = readRow(r);
        // Unmatched items are empty as well, so a row counts as empty only when every matched cell
        // is blank.
        if (std::all_of(row.begin(), row.end(), [](const QString& value) { return value.isEmpty(); })) {
            log_.writeString(QStringLiteral("LOG"), importing::logRowKey(r), QStringLiteral("无效行，所有数据列均为空！"));
            return importing::RowOutcome::Invalid;
        }
        // The batch keeps what the form can print: figures, a date, a due date in words.
        const draftbatch::Checked amount = draftbatch::checkAmount(row[Amount]);
        const draftbatch::Checked issued = draftbatch::checkIssueDate(row[IssueDate]);
        // The due date is checked against the issue date only when that date was present and read
        // without a problem; otherwise nullopt is passed.
        const draftbatch::Checked due = draftbatch::checkDueDate(
            row[DueDate], issued.value.isEmpty() || !issued.problem.isEmpty() ? std::nullopt
                                                                               : draftbatch::readDraftDate(issued.value));
        // Only the first problem is logged, in the order amount, issue date, due date.
        for (const draftbatch::Checked* checked : {&amount, &issued, &due}) {
            if (!checked->problem.isEmpty()) {
                log_.writeString(QStringLiteral("LOG"), importing::logRowKey(r), QStringLiteral("无效行，") + checked->problem);
                return importing::RowOutcome::Invalid;
            }
        }
        // The stored values are the normalised forms the checks return, not the raw cell text.
        row[Amount] = amount.value;
        row[IssueDate] = issued.value;
        row[DueDate] = due.value;
        // A group chosen in the options overrides whatever the group column held.
        if (options_.group)
            row[Group] = *options_.group;

        QStringList names;
        QStringList placeholders;
        SqlParams params;
        for (int item = 0; item < kItemCount; ++item) {
            // Keys p0…p17 follow the item index, so each value meets its column by position.
            const QString key = QStringLiteral("p%1").arg(item);
            names << TDBTable::quoted(storedColumn(Item(item)));
            placeholders << QLatin1Char(':') + key;
            // A date of issue that is not there is none, not an empty text.
            params.insert(key, item == IssueDate && row[item].isEmpty() ? QVariant() : QVariant(row[item]));
        }
        names << QStringLiteral("票据状态");
        placeholders << QStringLiteral(":status");
        params.insert(QStringLiteral("status"), kStatusImported);
        // Table and column names are fixed in code; only the cell values go through bound
        // parameters.
        db_.execute(QStringLiteral("insert into MultiPrintCDHP (%1) values (%2)")
                        .arg(names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
                    params);
        return importing::RowOutcome::Saved;
    };
    // Called by importRows when save threw a DatabaseError but the transaction stayed open; it
    // re-reads the raw row, so the amount is logged unnormalised.
    const auto refused = [&](int r) {
        const Row row = readRow(r);
        log_.writeString(QStringLiteral("ERR"), importing::logRowKey(r),
                         QStringLiteral("错误，票据编号：") + row[Number] + QStringLiteral(",收款人：") + row[PayeeName]
                             + QStringLiteral(",金额：") + row[Amount]);
    };
    // The row loop, row limit, damaged-row skipping, transaction and keepGoing handling all belong
    // to importRows.
    return importing::importRows(db_, sheet_, log_, save, refused, keepGoing);
}

// A count of zero rows means the sheet had nothing below its heading row.
QString finishText(const importing::Counts& counts)
{
    if (counts.rows == 0)
        return QStringLiteral("导入完成，所选数据文件不存在有效数据！");
    QString text = QStringLiteral("导入完成，共有 %1 条导入成功！\r\n").arg(counts.saved);
    if (counts.skipped() > 0)
        text += QStringLiteral(" 其中跳过了%1 条重复的或无效(单位、联系人、电话都为空)的记录！").arg(counts.skipped());
    return text;
}

// Stored in the log under INFO/MessageInfo, then returned for display.
QString DraftImportRun::finish(const importing::Counts& counts)
{
    const QString text = draftimport::finishText(counts);
    log_.writeString(QStringLiteral("INFO"), QStringLiteral("MessageInfo"), text);
    return text;
}

} // namespace slipcraft::draftimport
