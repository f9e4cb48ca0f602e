/*
 * Holds the shared import machinery and the two receiver scenes, address book and batch list.
 * Heading rules come from MatchColumn per item, or fall back to the item's own name, and autoMatch
 * gives sheet columns to items in an order that depends on the scene. importScene builds each
 * ImportScene once and caches it. ImportRun reads rows through its column list, shapes and checks
 * them with the scene's callbacks, and inserts them into the scene's table. importRows is the
 * common row loop used by ImportRun and by draftimport::DraftImportRun: one transaction, batched
 * log writes, a row limit, damaged rows skipped and per-row failures counted; finishText and
 * summaryText turn the resulting Counts into messages.
 */
#include "imports/ImportMatchLogic.h"

#include "imports/ImportMatchCDHPLogic.h"
#include "imports/ImportScene.h"
#include "data/DBTable.h"
#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QDir>

#include <algorithm>

namespace slipcraft::importing {

namespace {

// rule is the ItemName looked up in MatchColumn and also the fallback pattern; an empty column
// string means the item is not stored in that scene, and insert skips it. A null batchLabel reuses
// label, while an empty one gives the batch no box label.
struct ItemSpec {
    const char* rule;
    const char* label;         // the box in the address book scene, or in both
    const char* batchLabel;    // the box in the batch scene when it differs
    const char* addressColumn; // CKPersonalInfoTable
    const char* batchColumn;   // ReceiverList
};

// In the order of Item.
constexpr ItemSpec kItems[kItemCount] = {
    {"单位全称", "*单位全称->", nullptr, "全称", "全称"},
    {"联系人", "*联系人->", nullptr, "联系人", "联系人"},
    {"电话", "*联系电话->", nullptr, "电话", "电话"},
    {"手机", "手机->", nullptr, "手机", "手机"},
    {"省", "省->", nullptr, "省", "省"},
    {"开户银行", "开户银行->", nullptr, "开户银行", ""},
    {"银行账号", "银行账号->", nullptr, "开户行账号", ""},
    {"银行地址", "银行地址->", nullptr, "开户行地址", ""},
    {"银行行号", "银行行号->", nullptr, "开户行行号", ""},
    {"市", "市/县->", nullptr, "市", "市"},
    {"镇区", "镇/区->", nullptr, "镇区", "镇区"},
    {"地址", "*详细地址->", nullptr, "地址", "地址"},
    {"邮政编码", "邮政编码->", nullptr, "邮编", "邮编"},
    {"国家", "国家->", nullptr, "国家", "国家"},
    {"备注", "备注->", nullptr, "扩展信息", "备注"},
    {"批打分组", "地址薄分组->", "批打分组->", "分组", "批打分组"},
    {"单位类型", "单位类型->", "", "单位类型", ""},
    {"助记码", "输入助记码->", "", "助记码", ""},
    {"物品内容", "", "物品内容->", "", "内件说明"},
    {"目的站", "", "目的站->", "", "目的站"},
    {"件数", "", "件数->", "", "件数"},
    {"重量", "", "重量->", "", "重量"},
    {"费用", "", "总费用->", "", "费用"},
    {"保价费", "", "保价费->", "", "保价费"},
    {"保价金额", "", "保价金额->", "", "保价金额"},
    {"加急费", "", "加急费->", "", "加急费"},
    {"运费", "", "运费->", "", "运费"},
    {"送货费", "", "送货费->", "", "送货费"},
    {"体积", "", "体积->", "", "体积"},
    {"包装费", "", "包装费->", "", "包装费"},
    {"代收金额", "", "代收金额->", "", "代收金额"},
    {"手续费", "", "手续费->", "", "手续费"},
    {"其他费", "", "其他费->", "", "其他费"},
    {"自定义3", "", "自定义3->", "", "自定义3"},
    {"自定义4", "", "自定义4->", "", "自定义4"},
    {"自定义5", "", "自定义5->", "", "自定义5"},
    {"金额大写1", "", "金额大写1->", "", "金额大写1"},
    {"订单号", "", "", "", ""},
    {"会员Id", "", "", "", ""},
};

const QString kOwnUnit = QStringLiteral("我方单位");
const QString kCounterpartUnit = QStringLiteral("往来单位");
// The leading space is removed by trimText when the prefix starts the full name.
const QString kMemberPrefix = QStringLiteral(" 会员ID:");

// Latin letters in upper case, everything else as it is.
QString latinUpper(const QString& text)
{
    // Only ASCII a–z is raised, so letters of other scripts and full-width forms stay as they are;
    // e.g. "Tel" becomes "TEL".
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return folded;
}

QString boxLabel(Item item, Scene scene)
{
    const ItemSpec& described = kItems[item];
    // The batch scene falls back to the shared label only when batchLabel is null.
    return QString::fromUtf8(scene == Scene::Batch && described.batchLabel ? described.batchLabel : described.label);
}

QString storedColumn(Item item, Scene scene)
{
    // Scenes other than AddressBook, drafts included, read batchColumn.
    return QString::fromUtf8(scene == Scene::AddressBook ? kItems[item].addressColumn : kItems[item].batchColumn);
}

// Walks the item index ranges: FullName through Remark, then Group, then the scene's own items.
// The address book adds only UnitType and InputCode, so autoMatch never gives a column to
// OrderNumber or MemberId in that scene.
QList<Item> matchOrder(Scene scene)
{
    QList<Item> order;
    for (int item = FullName; item <= Remark; ++item)
        order << Item(item);
    order << Group;
    if (scene == Scene::AddressBook) {
        order << UnitType << InputCode;
    } else {
        for (int item = Goods; item <= MemberId; ++item)
            order << Item(item);
    }
    return order;
}

// The log reaches the disk once, at the end, rather than once a line.
class LogBatch {
public:
    explicit LogBatch(IniFile& log)
        : log_(log)
    {
        log_.beginBatch();
    }
    ~LogBatch() { log_.endBatch(); }

private:
    IniFile& log_;
};

} // namespace

Workbook openWorkbook(const QString& path)
{
    // One row more than the limit, to make room for the heading row.
    return Workbook::open(path, kRowLimit + 1);
}

QString logRowKey(int row)
{
    // Keys the log by sheet row number, e.g. row 5 gives "N5".
    return QStringLiteral("N%1").arg(row);
}

QString ruleName(Item item)
{
    return QString::fromUtf8(kItems[item].rule);
}

QStringList headingPatterns(const QString& sourceName)
{
    // Entries are separated by commas and trimmed, and empty ones are dropped, e.g. "电话, ,手机"
    // gives two patterns.
    QStringList patterns;
    for (const QString& entry : sourceName.split(QLatin1Char(','))) {
        // The default rule of 订单号 starts with a tab: it must still name its headings.
        const QString pattern = trimText(entry);
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

bool headingMatches(const QString& pattern, const QString& heading)
{
    // Both sides are trimmed and Latin-uppercased, so letter case matters only outside ASCII.
    const QString wanted = latinUpper(trimText(pattern));
    const QString seen = latinUpper(trimText(heading));
    if (wanted.isEmpty() || seen.isEmpty())
        return false;
    // A pattern without '*' must equal the whole heading.
    if (!wanted.contains(QLatin1Char('*')))
        return seen == wanted;
    // Every '*' is removed wherever it stands, and the rest must occur anywhere in the heading;
    // e.g. "*电话*" matches "联系电话(手机)", while "*" alone matches nothing.
    const QString core = trimText(QString(wanted).remove(QLatin1Char('*')));
    return !core.isEmpty() && seen.contains(core);
}

QString firstMatchingPattern(const QStringList& patterns, const QString& heading)
{
    for (const QString& pattern : patterns) {
        if (headingMatches(pattern, heading))
            return pattern;
    }
    // An empty string signals no match; callers test isEmpty, and headingPatterns never yields an
    // empty pattern.
    return {};
}

Rules loadRules(Database& db)
{
    Rules rules;
    for (int item = 0; item < kItemCount; ++item) {
        const QString name = ruleName(Item(item));
        // Runs one query per item; a DatabaseError is not caught here.
        rules[item] = headingPatterns(
            db.scalar(QStringLiteral("select SourceName from MatchColumn where ItemName=:item and MatchType=:type"),
                      {{QStringLiteral("item"), name}, {QStringLiteral("type"), kMatchType}})
                .toString());
        // An item with no stored rule, or only blank entries, is matched by its own name.
        if (rules[item].isEmpty())
            rules[item] = QStringList{name};
    }
    return rules;
}

QString SheetColumn::entry() const
{
    // Gives e.g. "列3:电话"; columnOfEntry parses this form back.
    return QStringLiteral("列%1:").arg(number) + heading;
}

QList<SheetColumn> sheetColumns(const Worksheet& sheet)
{
    QList<SheetColumn> columns;
    // Scanning stops at kLastHeadingColumn even when the sheet is wider; blank headings are
    // skipped, but the scan goes on past them.
    const int last = std::min(kLastHeadingColumn, sheet.columnCount());
    for (int column = 1; column <= last; ++column) {
        const QString heading = trimText(sheet.cellText(1, column));
        if (!heading.isEmpty())
            columns << SheetColumn{column, heading};
    }
    return columns;
}

// Parses "列12:x": the colon is at index 3, so mid(1, 2) gives "12" and 12 is returned. Anything
// without the 列 prefix or a colon, or with a number ≤ 0, gives 0.
int columnOfEntry(const QString& entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (!entry.startsWith(QStringLiteral("列")) || colon < 0)
        return 0;
    bool ok = false;
    const int number = entry.mid(1, colon - 1).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// For each column, the first item in scene order that is still free and whose rule matches takes
// it. A column fills at most one item, and an earlier column wins over a later one, the reverse of
// draftimport::autoMatch.
Columns autoMatch(const QList<SheetColumn>& columns, const Rules& rules, Scene scene)
{
    Columns matched{};
    const QList<Item> order = matchOrder(scene);
    for (const SheetColumn& column : columns) {
        for (Item item : order) {
            if (matched[item] == 0 && !firstMatchingPattern(rules[item], column.heading).isEmpty()) {
                matched[item] = column.number;
                break;
            }
        }
    }
    return matched;
}

namespace {

// The receiver's or unit's values as meant: the member as such, the telephone as typed,
// the order number and member ID in the remark where asked, the unit type.
void shapeReceiver(QStringList& v, const RowContext& context)
{
    const QList<int>& columns = context.columns;
    const Options& options = context.options;
    // The member ID column chosen as the full name names the member as such.
    if (columns[MemberId] > 0 && columns[FullName] == columns[MemberId] && !v[FullName].isEmpty())
        v[FullName] = trimText(kMemberPrefix + v[FullName]);
    // A number kept as text in a spreadsheet starts with "'".
    for (Item item : {Phone, Mobile}) {
        // Only the first apostrophe is removed, wherever it stands.
        const qsizetype quote = v[item].indexOf(QLatin1Char('\''));
        if (quote >= 0)
            v[item].remove(quote, 1);
    }
    // E.g. remark "急" with order 123 becomes "急 订单号:123;"; with an empty remark, trimming leaves
    // "订单号:123;".
    if (options.orderNumberToRemark && !v[OrderNumber].isEmpty())
        v[Remark] = trimText(v[Remark] + QStringLiteral(" 订单号:") + v[OrderNumber] + QLatin1Char(';'));
    // Appended with no separator, e.g. "急 订单号:123;会员ID:77".
    if (options.memberIdToRemark && !v[MemberId].isEmpty())
        v[Remark] = trimText(v[Remark] + QStringLiteral("会员ID:") + v[MemberId]);
    if (options.fixedUnitType)
        v[UnitType] = options.unitType;
    else
        v[UnitType] = v[UnitType] == kOwnUnit ? kOwnUnit : kCounterpartUnit;
}

bool isDuplicate(const QStringList& v, const RowContext& context)
{
    const Options& options = context.options;
    if (!options.checkDuplicates)
        return false;
    // The query is empty when no criterion is ticked, so nothing counts as a duplicate.
    const QString sql = duplicateQuery(options);
    if (sql.isEmpty())
        return false;
    SqlParams params;
    if (options.byName)
        params.insert(QStringLiteral("name"), v[FullName]);
    if (options.byContact)
        params.insert(QStringLiteral("contact"), v[Contact]);
    if (options.byPhone)
        params.insert(QStringLiteral("phone"), v[Phone]);
    // Any one matching row is enough; the query itself ends with limit 1.
    if (!context.db.query(sql, params).next())
        return false;
    // When asking is on, the answer of messages.ask decides whether the row is treated as a
    // duplicate.
    if (!options.askOnDuplicate)
        return true;
    const QString quote = QStringLiteral("\"");
    QString unit = v[FullName];
    if (options.byContact)
        unit += QStringLiteral("(联系人:") + v[Contact] + QLatin1Char(')');
    return context.messages.ask(QStringLiteral("单位") + quote + unit + quote + QStringLiteral("已经存在,是否跳过？点击") + quote
                                    + QStringLiteral("是") + quote + QStringLiteral("跳过,点击") + quote
                                    + QStringLiteral("否") + quote + QStringLiteral("继续添加！"),
                                QStringLiteral("记录已经存在"));
}

RowVerdict checkReceiver(QStringList& v, const RowContext& context)
{
    // A row is kept if any one of full name, contact or phone is present.
    if (v[FullName].isEmpty() && v[Contact].isEmpty() && v[Phone].isEmpty())
        return {RowOutcome::Invalid, QStringLiteral("无效行，联系人、电话、全称均为空！")};
    if (isDuplicate(v, context))
        return {RowOutcome::Duplicate, v[Contact].isEmpty() ? QStringLiteral("无效行，地址：") + v[Address]
                                                            : QStringLiteral("重复，单位：") + v[FullName]
                                                                  + QStringLiteral(",联系人：") + v[Contact]
                                                                  + QStringLiteral(",电话：") + v[Phone]};
    return {};
}

QString refusedReceiver(const QStringList& v)
{
    return QStringLiteral("错误，单位：") + v[FullName] + QStringLiteral(",联系人：") + v[Contact] + QStringLiteral(",电话：")
         + v[Phone];
}

// The rules as stored; where they cannot be read, each item's own name.
QList<int> matchReceivers(const QList<SheetColumn>& columns, Database& db, Scene scene)
{
    Rules rules;
    for (int item = 0; item < kItemCount; ++item)
        rules[item] = QStringList{ruleName(Item(item))};
    // loadRules returns a complete Rules, so a DatabaseError leaves the fallback names assigned
    // above fully in place.
    try {
        rules = loadRules(db);
    } catch (const DatabaseError&) {
    }
    const Columns matched = autoMatch(columns, rules, scene);
    // One entry per item, indexed by item, with 0 where no column matched.
    return QList<int>(matched.begin(), matched.end());
}

// The address book's or the batch list's description.
ImportScene receiverScene(Scene scene)
{
    const bool book = scene == Scene::AddressBook;
    ImportScene s;
    s.scene = scene;
    s.name = book ? kAddressBookScene : kBatchScene;

    s.table = book ? QStringLiteral("CKPersonalInfoTable") : QStringLiteral("ReceiverList");
    // Sized to kItemCount, so each item's position in items equals its index.
    s.items.resize(kItemCount);
    for (int item = 0; item < kItemCount; ++item) {
        s.items[item].column = storedColumn(Item(item), scene);
        s.items[item].label = boxLabel(Item(item), scene);
    }
    // Only these boxes get fixed names; the rest fall back to cbItemN in ImportScene::boxName.
    s.items[Group].boxName = book ? QStringLiteral("cbAddressGroup") : QStringLiteral("cbBatchGroup");
    s.items[UnitType].boxName = QStringLiteral("cbUnitType");
    s.items[UnitType].fixedValues = {kCounterpartUnit, kOwnUnit};
    s.items[UnitType].fixedTick = QStringLiteral("ckFixedType");
    s.groupItem = Group;
    if (book)
        s.fixedColumns = {{QStringLiteral("排序"), 0}};
    s.shape = shapeReceiver;
    s.check = checkReceiver;
    s.refusedText = refusedReceiver;
    // scene is captured by value, so the lambda does not depend on this function's frame.
    s.match = [scene](const QList<SheetColumn>& columns, Database& db) { return matchReceivers(columns, db, scene); };
    s.editableRules = true;
    s.checksDuplicates = true;
    s.requiredItems = {FullName, Contact, Address};
    s.requiredMessage = QStringLiteral("收、发件单位名称、联系人、地址不能同时为空，请选择有效的Excel数据文件并匹配项目！");

    s.finishWord = QStringLiteral("导入结束");
    s.finishKey = QStringLiteral("Finish");
    s.logsSource = true;

    s.formName = QStringLiteral("frmImport");
    s.caption = QStringLiteral("Marrowind软件-收、发件人资料导入");
    s.size = QSize(900, 640);
    s.browseCaption = QStringLiteral("【浏览Excel】");
    s.fileDialogCaption = QStringLiteral("选择Excel文件");
    s.fileTypes =
        QStringLiteral("Excel(*.xls *.xlsx *.csv *.xlw *.et);;Excel(*.xlsx);;Excel(*.xls);;Excel(*.csv);;WPS Excel(*.et)");
    s.choosesSheet = true;
    s.sceneCaption = QStringLiteral("1、导入场景");
    s.sheetCaption = QStringLiteral("工作表:");
    s.rulesCaption = QStringLiteral("【列匹配规则】");
    s.autoMatchCaption = QStringLiteral("自动匹配");
    s.formatLink = QStringLiteral("<a href=\"#\">对Excel、CSV的格式要求?</a>");
    s.formatHelp = QStringLiteral(
        "Excel/csv格式要求:\r\r  1、Excel的第一行必须是标题（例如:姓名,电话什么的）;\r\r  "
        "2、Excel的第一行的标题不能含有空单元格，软件遇到空单元格就认为标题列结束;\r\r  3、Excel不能含有合并单元格。");
    s.openFailure = QStringLiteral("EXCEL导入错误,%1");
    s.noColumnsMessage =
        QStringLiteral("Excel的[%1]没有可识别的列(表格第一行必须为非空的列标题，比如：联系人,电话..)!");
    s.itemsCaption = QStringLiteral("2、匹配Excel列");
    s.sharedBoxes = {FullName, Contact, Phone, Mobile, Province, City, Town, Address, Postcode, Country, Remark};
    if (book) {
        s.ownPanel = QStringLiteral("gbAddressBook");
        s.ownPanelCaption = QStringLiteral("地址薄-专有项目");
        s.ownBoxes = {Bank, BankAccount, BankAddress, BankNumber, InputCode, Group, UnitType};
    } else {
        s.ownPanel = QStringLiteral("gbBatch");
        s.ownPanelCaption = QStringLiteral("批量打印-专有项目");
        s.ownBoxes = {Group,        Goods,       Destination, Pieces,      Weight,      Charge,   InsuranceFee,
                      InsuredValue, UrgentFee,   Freight,     DeliveryFee, Volume,      PackingFee, CollectAmount,
                      HandlingFee,  OtherFee,    Custom3,     Custom4,     Custom5,     AmountWords};
    }
    s.optionsCaption = QStringLiteral("3、导入选项");
    // The batch list starts without the duplicate check.
    s.options = {
        {QStringLiteral("ckRepeat"), QStringLiteral("判断重复"), book},
        {QStringLiteral("ckByName"), QStringLiteral("单位全称"), book},
        {QStringLiteral("ckByContact"), QStringLiteral("联系人"), book},
        {QStringLiteral("ckByPhone"), QStringLiteral("联系电话"), book},
        {QStringLiteral("ckAskRepeat"), QStringLiteral("发现重复记录弹出提示确认"), false},
        {QStringLiteral("ckOpenLog"), QStringLiteral("完成后自动弹出查看导入日志"), true, false, 1},
        {QStringLiteral("ckOrderIDOn"), QStringLiteral("订单号"), false, true, 1},
        {QStringLiteral("ckMemeberIDOn"), QStringLiteral("会员名"), false, true, 1},
    };
    s.startCaption = QStringLiteral("4、【开始导入】(&M)");
    s.logCaption = QStringLiteral("查看日志(&L)");
    s.startStatus = QStringLiteral("数据文件有效！共有数据行：%1");
    s.logAlwaysAtHand = true;
    return s;
}

} // namespace

QString ImportScene::boxName(int item) const
{
    const QString& named = items.value(item).boxName;
    // items.value returns an empty SceneItem for an index out of range, which then also gets the
    // cbItemN name.
    return named.isEmpty() ? QStringLiteral("cbItem%1").arg(item) : named;
}

const ImportScene& importScene(Scene scene)
{
    // All three scenes are built on the first call, whichever scene is asked for; function-local
    // statics are initialised once and thread-safely.
    static const ImportScene addressBook = receiverScene(Scene::AddressBook);
    static const ImportScene batch = receiverScene(Scene::Batch);
    static const ImportScene drafts = draftimport::draftScene();
    switch (scene) {
    case Scene::AddressBook:
        break;
    case Scene::Batch:
        return batch;
    case Scene::Drafts:
        return drafts;
    }
    // AddressBook, and any value outside the switch, fall through to the address book scene.
    return addressBook;
}

QList<const ImportScene*> windowScenes(Scene scene)
{
    const ImportScene& opened = importScene(scene);
    // A scene with no name opens alone; otherwise every named scene shares the window. The
    // pointers refer to the cached statics, so they stay valid.
    if (opened.name.isEmpty())
        return {&opened};
    QList<const ImportScene*> shared;
    for (Scene other : {Scene::AddressBook, Scene::Batch, Scene::Drafts}) {
        if (!importScene(other).name.isEmpty())
            shared << &importScene(other);
    }
    return shared;
}

ImportRun::ImportRun(Database& db, const Worksheet& sheet, std::span<const int> columns, const Options& options,
                     IniFile& log, UserMessages& messages)
    : db_(db)
    , sheet_(sheet)
    , scene_(importScene(options.scene))
    , columns_(columns.begin(), columns.end())
    , options_(options)
    , log_(log)
    , messages_(messages)
{
    // Pads with zeros or truncates, so columns_ always has one entry per scene item and readRow
    // can index it freely.
    columns_.resize(scene_.items.size());
}

void ImportRun::startLog(const QString& file)
{
    for (const char* section : {"LOG", "ERR", "INFO"})
        log_.eraseSection(QString::fromLatin1(section));
    if (!scene_.logsSource)
        return;
    log_.writeString(QStringLiteral("INFO"), QStringLiteral("File"),
                     QStringLiteral("数据文件来源:") + QDir::toNativeSeparators(file));
    log_.writeString(QStringLiteral("INFO"), QStringLiteral("Total"),
                     QStringLiteral("本次任务数据共有：%1行").arg(std::max(0, sheet_.rowCount() - 1)));
}

QStringList ImportRun::readRow(int row) const
{
    // columns_ was sized to the same count in the constructor.
    QStringList values(scene_.items.size());
    for (int item = 0; item < values.size(); ++item) {
        if (columns_[item] > 0)
            values[item] = trimText(sheet_.cellText(row, columns_[item]));
    }
    if (scene_.shape)
        scene_.shape(values, RowContext{db_, options_, messages_, columns_});
    return values;
}

QString duplicateQuery(const Options& options)
{
    QStringList bases;
    if (options.byName)
        bases << QStringLiteral("全称=:name");
    if (options.byContact)
        bases << QStringLiteral("联系人=:contact");
    if (options.byPhone)
        bases << QStringLiteral("电话=:phone");
    if (bases.isEmpty())
        return {};
    // E.g. with name and phone ticked: "select 全称 from CKPersonalInfoTable where 全称=:name and
    // 电话=:phone limit 1"; the parameter names must match those bound in isDuplicate.
    return QStringLiteral("select 全称 from ") + importScene(options.scene).table + QStringLiteral(" where ")
         + bases.join(QStringLiteral(" and ")) + QStringLiteral(" limit 1");
}

void ImportRun::insert(const QStringList& values)
{
    QStringList names;
    QStringList placeholders;
    SqlParams params;
    const auto add = [&](const QString& column, const QVariant& value) {
        // Keys follow the position in names, not the item index, because skipped items leave no
        // gap; fixed columns are numbered after them.
        const QString key = QStringLiteral("p%1").arg(names.size());
        names << TDBTable::quoted(column);
        placeholders << QLatin1Char(':') + key;
        params.insert(key, value);
    };
    for (int item = 0; item < values.size(); ++item) {
        const SceneItem& described = scene_.items[item];
        if (described.column.isEmpty())
            continue;
        add(described.column, described.nullWhenEmpty && values[item].isEmpty() ? QVariant() : QVariant(values[item]));
    }
    for (const auto& [column, value] : scene_.fixedColumns)
        add(column, value);
    db_.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(scene_.table, names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
                params);
}

Counts importRows(Database& db, const Worksheet& sheet, IniFile& log, const std::function<RowOutcome(int)>& save,
                  const std::function<void(int)>& refused, const std::function<bool(int)>& keepGoing)
{
    Counts counts;
    // Counts only data rows, excluding the heading row.
    counts.rows = std::max(0, sheet.rowCount() - 1);
    // std::binary_search below needs this list sorted in ascending order.
    const QList<int>& damaged = sheet.damagedRows();
    // Built outside the transaction, so the log is flushed after the transaction ends, whether it
    // commits or throws.
    const LogBatch batch(log);
    db.inTransaction([&] {
        for (int r = 2; r <= sheet.rowCount(); ++r) {
            // Checked before reading, so exactly kRowLimit rows are read; with a limit of N, rows
            // 2 to N+1 are read and row N+2 sets limitReached.
            if (counts.read >= kRowLimit) {
                counts.limitReached = true;
                break;
            }
            ++counts.read;
            // Text that did not decode is not what the sender wrote: such a row is not
            // saved, so that it can be mended and imported again.
            if (std::binary_search(damaged.cbegin(), damaged.cend(), r)) {
                log.writeString(QStringLiteral("LOG"), logRowKey(r), kDamagedRowText);
                ++counts.invalid;
            } else {
                try {
                    switch (save(r)) {
                    case RowOutcome::Saved:
                        ++counts.saved;
                        break;
                    case RowOutcome::Invalid:
                        ++counts.invalid;
                        break;
                    case RowOutcome::Duplicate:
                        ++counts.duplicates;
                        break;
                    }
                } catch (const DatabaseError&) {
                    // The engine may have ended the whole transaction: then nothing of this import stays.
                    if (!transactionOpen(db))
                        throw;
                    refused(r);
                    ++counts.failed;
                }
            }
            // keepGoing sees every row read, damaged ones included; breaking here leaves the rows
            // saved so far inside the transaction.
            if (keepGoing && !keepGoing(counts.read)) {
                counts.stopped = true;
                break;
            }
        }
    });
    return counts;
}

Counts ImportRun::run(const std::function<bool(int)>& keepGoing)
{
    const RowContext context{db_, options_, messages_, columns_};
    // Distinct group values of saved rows, in first-seen order; an empty group is listed too.
    QStringList groups;
    const auto save = [&](int r) {
        QStringList values = readRow(r);
        const RowVerdict verdict = scene_.check(values, context);
        if (verdict.outcome != RowOutcome::Saved) {
            log_.writeString(QStringLiteral("LOG"), logRowKey(r), verdict.log);
            return verdict.outcome;
        }
        // A reference, so the option's group is written into values before insert sees them.
        QString& group = values[scene_.groupItem];
        if (options_.group)
            group = *options_.group;
        insert(values);
        if (!groups.contains(group))
            groups << group;
        return RowOutcome::Saved;
    };
    const auto refused = [&](int r) {
        // Re-reads and reshapes the row, since the values from the failed save are gone.
        log_.writeString(QStringLiteral("ERR"), logRowKey(r), scene_.refusedText(readRow(r)));
    };
    Counts counts = importRows(db_, sheet_, log_, save, refused, keepGoing);
    counts.groups = groups;
    return counts;
}

QString finishText(const Counts& counts, Scene scene)
{
    if (counts.rows == 0)
        return QStringLiteral("导入完成，所选数据文件不存在有效数据！");
    // The opening word comes from the scene, e.g. 导入结束 for both receiver scenes.
    QString text = importScene(scene).finishWord + QStringLiteral("，共有 %1 条导入成功！\r\n").arg(counts.saved);
    if (counts.skipped() > 0)
        text += QStringLiteral(" 其中跳过了%1 条重复的或无效(单位、联系人、电话都为空)的记录！").arg(counts.skipped());
    return text;
}

QString summaryText(const Counts& counts)
{
    if (counts.rows == 0)
        return QStringLiteral("导入完成，所选数据文件不存在有效数据！");
    QString headline;
    // A stop by keepGoing is reported ahead of reaching the row limit.
    if (counts.stopped)
        headline = QStringLiteral("导入已中止，中止前导入的行已保存。");
    else if (counts.limitReached)
        headline = QStringLiteral("导入中止，一次最大行数为%1，之前的行已导入。").arg(kRowLimit);
    else
        headline = QStringLiteral("导入完成。");
    QString read = QStringLiteral("读取 %1 行").arg(counts.read);
    // E.g. 120 of 300 rows read gives "读取 120 行（共 300 行）".
    if (counts.read < counts.rows)
        read += QStringLiteral("（共 %1 行）").arg(counts.rows);
    return headline + QLatin1Char('\n')
         + QStringLiteral("%1，导入 %2，重复 %3，无效 %4，失败 %5。")
               .arg(read)
               .arg(counts.saved)
               .arg(counts.duplicates)
               .arg(counts.invalid)
               .arg(counts.failed);
}

QString failureSummary(const QString& reason)
{
    return QStringLiteral("导入失败：") + reason + QLatin1Char('\n') + QStringLiteral("本次导入的行都没有保存。");
}

QString ImportRun::finish(const Counts& counts)
{
    const QString text = finishText(counts, scene_.scene);
    // Written under the scene's own key, Finish for the receiver scenes.
    log_.writeString(QStringLiteral("INFO"), scene_.finishKey, text);
    return text;
}

} // namespace slipcraft::importing
