/*
 * Checks a newly created main database against a fixed description of its schema and seed data.
 * kTables lists each table's columns in order, with "#" marking integer columns. columnsOf turns
 * one entry into Column values, which the first two tests use to compare column names and to store
 * and read back one row per type. The SchemaTest fixture builds a fresh file in a TempHome before
 * each test and opens it through Database. The remaining tests check the header marks, defaults
 * and seeded rows, and a parameterised test checks each built-in form's pick rectangles against
 * its captions.
 */
#include "data/Database.h"
#include "platform/spreadsheet/Csv.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QSet>

#include <memory>

using slipcraft::Database;
using slipcraft::SqlParams;

namespace {

// Every table of a new main database with every column; "#" marks an integer column.
struct ExpectedTable {
    const char* name;
    // Column names separated by spaces, in table order; the first test compares the order too, so
    // this string must follow the schema's order exactly.
    const char* columns;
};

// Must list every table a new file has; the first test fails on any unlisted table except
// sqlite_sequence.
const ExpectedTable kTables[] = {
    {"configtable", "cname cvalue"},
    {"UserTable", "ID# UserName Passwd RoleName lastlogin Remark"},
    {"ckTypeTable",
     "CheckTypeId# TypeName TypeFirstName TypeDescribe IsDefault IsCommon Visiable IniFile ImgFile "
     "TWidth# THeight# PWidth# PHeight# XMove# YMove# HVPrint# CheckBoxs ShowOrd# PreImgURL "
     "InputBgColor# InputFtColor#"},
    {"NameDict", "Id# CheckTypeName CtlName CtlLabel CtlType PrintItem# ShowOrd# Groups CtlData"},
    {"CKControl",
     "ID# CheckTypeId# CtlName CtlCName CtlType CtlX# CtlY# CtlW# CtlH# CtlLH# SrcX# SrcY# SrcW# "
     "SrcH# NeedPrint# NeedShow# InitValue CtlFontName CtlFontSize# CtlFontColor Bold# Italic# "
     "UnderLine# BreakNum BreakFontSize# FitParam ShowOrd#"},
    {"DMTable", "ID# CheckTypeId# DMName DMValue"},
    {"DMTable2", "类型 一级代码 二级代码"},
    {"coins", "币种 缩写 顺序#"},
    {"CKPersonalInfoTable",
     "ID# 全称 识别号 助记码 联系人 开户银行 开户行账号 开户行地址 开户行行号 电话 手机 邮编 国家 "
     "地址 省 市 镇区 分组 单位类型 扩展信息 自定义1 自定义2 自定义3 排序#"},
    {"ClassPerson", "Id# FullPathName"},
    {"DataZPTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 收款人全称 出票人全称 出票人账号 付款行名称 支付密码 用途"},
    {"DataJZDTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 收款人全称 收款人账号 收款人开户行 出票人全称 出票人账号 付款行名称 票据种类 "
     "票据张数 票据号码"},
    {"DataDHDTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 收款人全称 收款人账号 收款人开户行 收款人省 收款人市县 出票人全称 出票人账号 "
     "出票人开户行 出票人省 出票人市县 用途"},
    {"DataJKDTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 收款人全称 收款人账号 收款人开户行 收款人联系人 用途"},
    {"DataCDHPTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 承兑协议号 汇票到期日 到期日期 收款人全称 收款人账号 收款人开户行 出票人全称 "
     "出票人账号 付款行名称 付款行行号 付款行地址"},
    {"DataJWHTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 币种 金额 "
     "出票日期 汇款人名称 汇款人地址 汇款人类型 汇款人身份编号 申请人姓名 申请人电话 收款人名称 "
     "收款人地址 收款人账号 收款人开户行 收款人开户行地址 收款人代理行 收款人代理行地址 "
     "收款人代理行账号 收款人国家或地区 收款人区域编码 收款类型 现汇金额 现汇账号 购汇金额 购汇账号 "
     "其他金额 其他账号 费用承担 交易编码1 交易金额1 交易附言1 交易编码2 交易金额2 交易附言2 汇款附言 "
     "合同号 发票号 外汇局批备号 报关单号 报关单币种金额 报关单经营单位代码 报关核注金额 最迟装运日期 "
     "进口核销项下付款"},
    {"DataKDDTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 快递单号 快递帐号 寄件单位 "
     "寄件联系人 寄件省 寄件市县 寄件镇区 寄件地址 寄件电话 寄方手机 寄方邮编 寄件国家 寄件日期 "
     "寄件时间 收件单位 收件联系人 收件省 收件市县 收件镇区 收件地址 收件电话 收方手机 收方邮编 "
     "收件国家 始发站 目的站 物品内容 件数 重量 体积 总费用 运费 保价金额 保价费 代收金额 手续费 "
     "加急费 包装费 送货费 其他费 金额大写1 备注"},
    {"DataDEFTable",
     "流水号# 模板种类 其他选项 自定义1 自定义2 自定义3 自定义4 自定义5 票据编号 票据状态 备注 币种 "
     "金额 出票日期 收款人全称 收款人账号 收款人开户行 收款人省 收款人市县 出票人全称 出票人账号 "
     "出票人开户行 出票人省 出票人市县 用途"},
    {"ReceiverList",
     "ID# 全称 联系人 电话 手机 国家 省 市 镇区 地址 邮编 内件说明 备注 目的站 批打分组 件数 重量 费用 "
     "体积 代收金额 手续费 保价金额 保价费 运费 加急费 包装费 送货费 其他费 金额大写1 自定义3 自定义4 "
     "自定义5"},
    {"MultiPrintCDHP",
     "ID# 模板种类 票据编号 出票日期 承兑协议号 币种 金额 汇票到期日 收款人全称 收款人账号 收款人开户行 "
     "出票人全称 出票人账号 付款行名称 付款行地址 付款行行号 自定义1 自定义2 自定义3 其他选项 批打分组 "
     "票据状态 备注"},
    {"MatchColumn", "Id# MatchType ItemName SourceName ShowOrd#"},
};

struct Column {
    // Name with any trailing "#" removed; it is always quoted when placed into generated SQL.
    QString name;
    // True when the word ended in "#"; the insert test then writes an integer and expects SQLite
    // to store it as one.
    bool integer;
};

// Splits on spaces, skipping empty words, and strips a trailing "#" as the integer marker; e.g.
// "ID# UserName" gives {ID, true} and {UserName, false}.
QList<Column> columnsOf(const ExpectedTable& table)
{
    QList<Column> columns;
    const QStringList words = QString::fromUtf8(table.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const bool integer = word.endsWith(QLatin1Char('#'));
        // chopped(1) removes only the final character, so a name carries at most one marker.
        columns.append({integer ? word.chopped(1) : word, integer});
    }
    return columns;
}

QString quoted(const QString& name)
{
    // Double quotes make SQLite read the name as an identifier, so generated statements can use
    // any listed name, Chinese or mixed case, as a column.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Gives each test its own new database; TempHome provides the folder and the file.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.createDatabase();
        db = std::make_unique<Database>(home.databasePath(), QStringLiteral("schema-test"));
    }

    // Declared before db, so db is destroyed first and its connection is gone before the temporary
    // home is removed.
    TempHome home;
    std::unique_ptr<Database> db;
};

// Compares each table's reported column names, in order, with the expected list, then compares the
// sorted names of all tables, so an extra or missing table also fails.
TEST_F(SchemaTest, HoldsEveryTableWithExactlyItsColumnsAndNoPackageTables)
{
    QStringList expectedTables;
    for (const ExpectedTable& table : kTables) {
        expectedTables << QString::fromUtf8(table.name);
        QStringList expected;
        for (const Column& column : columnsOf(table))
            expected << column.name;
        const QStringList actual = db->textColumn(QStringLiteral("SELECT name FROM pragma_table_info(:t)"),
                                                  {{QStringLiteral("t"), expectedTables.last()}});
        EXPECT_EQ(actual, expected) << table.name;
    }
    QStringList actualTables = db->textColumn(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"));
    // Both lists are sorted because sqlite_master order need not follow kTables order.
    actualTables.sort();
    expectedTables.sort();
    EXPECT_EQ(actualTables, expectedTables);
}

// Text columns keep what was typed ("007" stays "007", an amount stays as entered) and
// compare without regard to case; integer columns hold numbers.
TEST_F(SchemaTest, TextColumnsKeepTextAndIgnoreCaseIntegerColumnsHoldNumbers)
{
    for (const ExpectedTable& table : kTables) {
        const QString name = QString::fromUtf8(table.name);
        const QList<Column> columns = columnsOf(table);
        // Two rows per table: "007" shows leading zeros survive, and "Ab" provides mixed case for
        // the case-insensitive lookup below.
        for (const QString& text : {QStringLiteral("007"), QStringLiteral("Ab")}) {
            QStringList names, placeholders;
            SqlParams params;
            // Integer columns get 900000 plus the text length: 900003 in the "007" row and 900002
            // in the "Ab" row. The integer lookup below therefore reaches the "007" row.
            for (qsizetype i = 0; i < columns.size(); ++i) {
                names << quoted(columns[i].name);
                // Placeholders :v0, :v1, ... and the params keys share the column index, so names,
                // placeholders and values stay aligned.
                placeholders << QStringLiteral(":v%1").arg(i);
                // integers differ per row and from seeded keys
                params.insert(QStringLiteral("v%1").arg(i),
                              columns[i].integer ? QVariant(900000 + text.size()) : QVariant(text));
            }
            // Every listed column is named, so a column the table lacks makes the statement
            // invalid; integer key columns receive 900003 or 900002 instead of an automatic value.
            db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(name, names.join(u','), placeholders.join(u',')),
                        params);
        }
        for (const Column& column : columns) {
            // Common tail of the lookups below; :v is bound separately in each query.
            const QString where = QStringLiteral(" FROM %1 WHERE %2 = :v").arg(name, quoted(column.name));
            if (column.integer) {
                // Finds the "007" row by 900003 and requires SQLite's storage class to be integer,
                // not text.
                EXPECT_EQ(db->scalar(QStringLiteral("SELECT typeof(%1)").arg(quoted(column.name)) + where,
                                     {{QStringLiteral("v"), 900003}}).toString(),
                          QStringLiteral("integer"))
                    << table.name << '.' << column.name.toStdString();
                continue;
            }
            // Joining typeof with the value reports both; "text:007" shows the column kept the
            // leading zeros as text.
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT typeof(%1) || ':' || %1").arg(quoted(column.name)) + where,
                                 {{QStringLiteral("v"), QStringLiteral("007")}}).toString(),
                      QStringLiteral("text:007"))
                << table.name << '.' << column.name.toStdString();
            // "aB" matches the stored "Ab" only if the column compares without case; a count of
            // exactly 1 also shows the "007" row is not matched.
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*)") + where, {{QStringLiteral("v"), QStringLiteral("aB")}}).toInt(), 1)
                << table.name << '.' << column.name.toStdString();
        }
    }
}

TEST_F(SchemaTest, FileIsMarkedAsOurs)
{
    // application_id and user_version are header fields SQLite keeps in the file; the expected
    // values are the ones the schema sets.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), 0x534C4346);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    // Closes the connection before the raw file is read.
    db->close();
    QFile file(home.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Bytes 68 to 71 of an SQLite header hold the application id, so this checks that the mark
    // reached the file itself.
    EXPECT_EQ(file.read(72).mid(68), QByteArray("SLCF"));
}

TEST_F(SchemaTest, CountersStartAtOneAndRowsGetTheirDefaults)
{
    // Id is omitted, so the value read back is the first one the counter hands out.
    db->execute(QStringLiteral("INSERT INTO ClassPerson (FullPathName) VALUES (:p)"), {{QStringLiteral("p"), QStringLiteral("客户")}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Id FROM ClassPerson")).toInt(), 1);
    db->execute(QStringLiteral("INSERT INTO MatchColumn (MatchType, ItemName, SourceName) VALUES ('x', 'y', 'z')"));
    // ShowOrd is omitted; comparing as a string lets either integer 0 or text "0" pass.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ShowOrd FROM MatchColumn WHERE MatchType = 'x'")).toString(), QStringLiteral("0"));
    // the user manager inserts names only; sign-in then compares an empty password box with ''
    db->execute(QStringLiteral("INSERT INTO UserTable (UserName, RoleName) VALUES ('新用户', '操作员')"));
    // Passwd is omitted and must default to the empty string; a NULL would not equal '' and the
    // count would be 0.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM UserTable WHERE UserName = '新用户' AND Passwd = ''")).toInt(), 1);
}

TEST_F(SchemaTest, SeedsProvincesAndCitiesOncePerPairInFileOrder)
{
    // Ordering by rowid follows insertion order in a freshly seeded table, which is the seeding
    // order.
    const QString pairs = QStringLiteral("SELECT 一级代码 || '/' || 二级代码 FROM DMTable2 WHERE 类型 = '省市' ORDER BY rowid");
    const QStringList rows = db->textColumn(pairs);
    EXPECT_EQ(rows.size(), 465);
    // 465 rows and 465 distinct pairs together mean no province/city pair is seeded twice.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 465);
    // Guards first() and last() against an empty list.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.first(), QStringLiteral("北京市/东城区"));
    EXPECT_EQ(rows.last(), QStringLiteral("台湾省/澎湖县"));
    EXPECT_TRUE(rows.contains(QStringLiteral("广东省/深圳市")));
    // Counts distinct first-level codes over the whole table; the next check confirms that every
    // row has type 省市.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(DISTINCT 一级代码) FROM DMTable2")).toInt(), 34);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM DMTable2 WHERE 类型 <> '省市'")).toInt(), 0);
}

TEST_F(SchemaTest, SeedsTheDefaultColumnMatchingRulesInOrder)
{
    // Seed rules in Id order; the 订单号 entry keeps its leading tab character.
    const std::pair<const char*, const char*> expected[] = {
        {"联系人", "联系人,收件人,收件人姓名,收货人,收件联系人,*姓名*,name,fullname"},
        {"单位全称", "会员ID,买家会员名,全称,单位全称,收件单位,收件公司,*公司*,企业名称"},
        {"电话", "收件电话,固定电话,联系方式,联系电话,*电话*"},
        {"手机", "收件手机,Mobile,移动电话,*手机*"},
        {"地址", "收件地址,*地址*,address"},
        {"省", "*省*,州,Province"},
        {"市", "市,县市,城市,二级区划,city"},
        {"镇区", "镇区,区县,三级区划,区镇"},
        {"邮政编码", "邮政编码,邮编,PostCode"},
        {"银行账号", "账号,银行账号,开户行账号,帐号"},
        {"银行行号", "银行行号,开户行行号,*行号"},
        {"银行地址", "银行地址,*行地址"},
        {"开户银行", "开户行,开户银行,银行名称,银行"},
        {"物品内容", "物品内容,内件说明,商品名称,宝贝名称,宝贝标题"},
        {"重量", "重量,计费重量,weight"},
        {"国家", "国家,country"},
        {"备注", "备注,买家留言,扩展信息"},
        {"目的站", "目的地,目的站,城市"},
        {"件数", "件数,数量"},
        {"费用", "费用,总费用,费用合计"},
        {"订单号", "\t订单编号,订单ID,订单号"},
        {"会员ID", "QQ,旺旺,会员ID,客户编号"},
        {"保价金额", "保价金额,声明价值,保险金额"},
        {"保价费", "保价费,保险费"},
        {"运费", "运费,运输费"},
        {"加急费", "加急费"},
        {"包装费", "包装费"},
        {"体积", "体积"},
        {"代收金额", "代收金额,代收金额小写,代收款"},
        {"手续费", "手续费,代收费"},
        {"金额大写1", "金额大写1,金额"},
        {"自定义3", "自定义3"},
        {"自定义4", "自定义4"},
        {"自定义5", "自定义5"},
        {"助记码", "助记码"},
        {"批打分组", "分组,批打分组,导入分组"},
    };
    auto rows = db->query(QStringLiteral("SELECT MatchType, ItemName, SourceName, ShowOrd FROM MatchColumn ORDER BY Id"));
    int count = 0;
    while (rows.next()) {
        // Stops before reading past the expected array if the table holds extra rows.
        ASSERT_LT(count, int(std::size(expected)));
        // Every seeded rule has the same match type and ShowOrd 0, so order comes from Id alone.
        EXPECT_EQ(rows.value(0).toString(), QStringLiteral("收件信息导入"));
        EXPECT_EQ(rows.value(1).toString(), QString::fromUtf8(expected[count].first));
        EXPECT_EQ(rows.value(2).toString(), QString::fromUtf8(expected[count].second)) << expected[count].first;
        EXPECT_EQ(rows.value(3).toInt(), 0);
        ++count;
    }
    // Catches too few rows; extra rows are already stopped by the ASSERT in the loop.
    EXPECT_EQ(count, 36);
}

TEST_F(SchemaTest, SeedsCurrenciesWithRenminbiFirst)
{
    // Highest 顺序 first, so 人民币 must carry the largest order value.
    auto rows = db->query(QStringLiteral("SELECT 币种, 缩写 FROM coins ORDER BY 顺序 DESC"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("人民币"));
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("￥"));
    // The set starts with the first row's sign, so the uniqueness check covers every row.
    QSet<QString> signs{rows.value(1).toString()};
    int count = 1;
    while (rows.next()) {
        ++count;
        // the currency editor allows 8 characters for a name and 3 for a sign
        EXPECT_LE(rows.value(0).toString().size(), 8);
        EXPECT_LE(rows.value(1).toString().size(), 3);
        signs.insert(rows.value(1).toString());
    }
    EXPECT_GE(count, 10);
    // A set as large as the row count means no two currencies share a sign.
    EXPECT_EQ(signs.size(), count);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 缩写 FROM coins WHERE 币种 = '美元'")).toString(), QStringLiteral("USD"));
}

TEST_F(SchemaTest, SeedsSharedDictionariesAndNothingTemplateBound)
{
    // CheckTypeId 0 selects entries not bound to any template.
    auto value = [&](const char* name) {
        return db->scalar(QStringLiteral("SELECT DMValue FROM DMTable WHERE CheckTypeId = 0 AND DMName = :n"),
                          {{QStringLiteral("n"), QString::fromUtf8(name)}}).toString();
    };
    EXPECT_EQ(value("承兑是否提醒到期"), QStringLiteral("否"));
    EXPECT_EQ(value("承兑到期提醒天数"), QStringLiteral("7"));
    EXPECT_TRUE(db->textColumn(QStringLiteral("SELECT DMValue FROM DMTable WHERE DMName = '用途'")).contains(QStringLiteral("货款")));
    EXPECT_TRUE(db->textColumn(QStringLiteral("SELECT DMValue FROM DMTable WHERE DMName = '物品内容'")).contains(QStringLiteral("文件")));
    // Nothing template-bound is seeded, and no name starts with "cfg".
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM DMTable WHERE CheckTypeId <> 0 OR DMName LIKE 'cfg%'")).toInt(), 0);
    // Groups by name and value; any group with more than one row would be a duplicate seed entry.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM (SELECT DMName, DMValue FROM DMTable GROUP BY DMName, DMValue HAVING count(*) > 1)")).toInt(), 0);
    // These tables start empty in a new file.
    for (const char* table : {"configtable", "ckTypeTable", "NameDict", "CKControl", "UserTable"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt(), 0) << table;
}

// The dotted pick rectangles of the built-in forms frame the printed captions they meet
// (the party's label beside its boxes) and cross none of them.
class BuiltInPickRectangles : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltInPickRectangles, FrameTheCaptionsTheyMeet)
{
    // The parameter is the form code in the resource names; e.g. "zp" opens :/data/zp-picture.json
    // and :/data/zp-layout.csv.
    const QString code = QString::fromLatin1(GetParam());
    QFile picture(QStringLiteral(":/data/%1-picture.json").arg(code));
    QFile layout(QStringLiteral(":/data/%1-layout.csv").arg(code));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly) && layout.open(QIODevice::ReadOnly));
    // Captions are the "texts" array of the picture's JSON object; if the key is missing the array
    // is empty, and no caption is checked.
    const QJsonArray captions = QJsonDocument::fromJson(picture.readAll()).object().value(QStringLiteral("texts")).toArray();
    // Where a caption is drawn, in millimetres: a Chinese character as wide as the size,
    // any other half as wide; a vertical caption one character under the other.
    const auto extent = [](const QJsonObject& caption) {
        const QString text = caption.value(QStringLiteral("text")).toString();
        // A caption with no size is taken as 3.
        const double size = caption.value(QStringLiteral("size")).toDouble(3);
        const QJsonArray at = caption.value(QStringLiteral("at")).toArray();
        if (caption.value(QStringLiteral("vertical")).toBool())
            return QRectF(at[0].toDouble(), at[1].toDouble(), size * 1.2, text.size() * size * 1.1);
        double width = 0;
        for (const QChar c : text)
            width += c.unicode() > 0xFF ? size : size / 2;
        return QRectF(at[0].toDouble(), at[1].toDouble(), width, size * 1.2);
    };
    int rectangles = 0;
    for (const QStringList& row : slipcraft::csv::parse(QString::fromUtf8(layout.readAll())).records) {
        // Only rows whose first field starts with SHP are pick rectangles.
        if (!row.value(0).startsWith(QStringLiteral("SHP")))
            continue;
        ++rectangles;
        // Layout values are divided by 10 to match the captions' millimetres; e.g. 250 becomes 25.
        const QRectF shape(row[1].toDouble() / 10, row[2].toDouble() / 10, row[3].toDouble() / 10, row[4].toDouble() / 10);
        for (const QJsonValue& caption : captions) {
            const QRectF drawn = extent(caption.toObject());
            // A caption that touches a rectangle must lie wholly inside it; captions it does not
            // touch are ignored.
            if (shape.intersects(drawn))
                EXPECT_TRUE(shape.contains(drawn)) << row[0].toStdString() << " crosses "
                                                   << caption.toObject().value(QStringLiteral("text")).toString().toStdString();
        }
    }
    // Keeps a layout with no SHP rows from passing with nothing checked.
    EXPECT_GT(rectangles, 0);
}

// The name generator uses the code itself, so each instance is reported under its form code, e.g.
// .../zp.
INSTANTIATE_TEST_SUITE_P(Forms, BuiltInPickRectangles, ::testing::Values("zp", "jzd", "dhd", "def", "jkd", "cdhp", "kdd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
