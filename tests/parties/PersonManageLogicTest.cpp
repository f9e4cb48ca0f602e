/*
 * Tests the person-management logic that sits between the unit list screen and
 * CKPersonalInfoTable. A personlist::Filter is either changed by chooseNode from a tree path or
 * filled in directly; personlist::build then turns it into a Query, may rewrite the filter itself,
 * and personlist::load runs the query into a QSqlQueryModel. The fixture inserts rows with raw SQL
 * so that columns TPerson setters do not reach, such as 排序, can be set. Other tests cover bulk
 * deletion by unit type, moving the default drawer inside one transaction, saving from the editor
 * with its user messages, building address-book entries, and the per-context PartyEvents object.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "parties/PersonManageLogic.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <functional>

using namespace slipcraft;

namespace {

// Fields follow the column order of add()'s insert statement. order goes into 排序 and defaults to
// 0.
struct Unit {
    const char* name;
    const char* type = "";
    const char* group = "";
    const char* province = "";
    const char* contactor = "";
    const char* phone = "";
    const char* code = "";
    const char* account = "";
    int order = 0;
};

class PersonManageLogicTest : public ::testing::Test {
protected:
    void SetUp() override { home.createDatabase(); }

    // Each row is written with raw SQL instead of TPerson::save. max(ID) afterwards returns the
    // row just inserted, because it is the newest row.
    int add(const Unit& unit)
    {
        db.execute(QStringLiteral("insert into CKPersonalInfoTable (全称, 单位类型, 分组, 省, 联系人, 电话, 助记码, 开户行账号, 排序) "
                                  "values (:name, :type, :group, :province, :contactor, :phone, :code, :account, :order)"),
                   {{QStringLiteral("name"), QString::fromUtf8(unit.name)},
                    {QStringLiteral("type"), QString::fromUtf8(unit.type)},
                    {QStringLiteral("group"), QString::fromUtf8(unit.group)},
                    {QStringLiteral("province"), QString::fromUtf8(unit.province)},
                    {QStringLiteral("contactor"), QString::fromUtf8(unit.contactor)},
                    {QStringLiteral("phone"), QString::fromUtf8(unit.phone)},
                    {QStringLiteral("code"), QString::fromUtf8(unit.code)},
                    {QStringLiteral("account"), QString::fromUtf8(unit.account)},
                    {QStringLiteral("order"), unit.order}});
        return db.scalar(QStringLiteral("select max(ID) from CKPersonalInfoTable")).toInt();
    }

    // The full names the list shows, in its order, fetched to the end.
    QStringList listed(const personlist::Query& query, int* rows = nullptr)
    {
        // load returns the row count it reports for the query, and listed hands that count back
        // through rows so the caller can compare it with the names.
        QSqlQueryModel model;
        const int count = personlist::load(db, model, query);
        if (rows)
            *rows = count;
        // QSqlQueryModel fetches rows in batches. This loop pulls the rest, so that rowCount
        // covers the whole result.
        while (model.canFetchMore())
            model.fetchMore();
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.record(row).value(QStringLiteral("全称")).toString();
        return names;
    }

    QString text(const QString& sql, const SqlParams& params = {}) { return db.scalar(sql, params).toString(); }
    // condition is joined straight into the SQL. Values go through params, as every caller here
    // does.
    int count(const QString& condition = QStringLiteral("1=1"), const SqlParams& params = {})
    {
        return db.scalar(QStringLiteral("select count(*) from CKPersonalInfoTable where ") + condition, params).toInt();
    }

    TempHome home;
    Database db{home.databasePath(), QStringLiteral("person-manage-logic")};
};

// These unit-type constants are also the labels of the top-level tree nodes in
// TreeNodesSetTheFilters.
const QString kOwn = TPerson::kOwnUnit;
const QString kOther = TPerson::kCounterpartUnit;

// Converts UTF-8 literals into the QStringList form that listed() returns.
QStringList names(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

} // namespace

// With no sort column chosen, rows come out by 全称 descending. The keyword is trimmed and matched
// literally, and without regard to ASCII case, against the name, province and phone. Advanced
// search replaces the keyword. build also rewrites the filter: a keyword clears the unit type,
// while a unit type kept by the filter stays.
TEST_F(PersonManageLogicTest, ListFollowsKeywordTypeGroupAndAdvancedSearch)
{
    add({"A深圳甲", "我方单位", "客户", "广东省", "张三"});
    add({"B深圳乙", "往来单位", "客户", "广东省", "", "", "b1"});
    add({"C杭州丙", "往来单位", "供应商", "浙江省", "", "0571-8888", "c1"});
    add({"D百分之100%", "往来单位", "", "", "", "", "a_b"});
    add({"E奥尼尔", "往来单位", "", "", "O'Neil", "", "e1"});
    add({"F默认", "我方单位", "默认出票人", "", "", "", "axb"});

    struct Case {
        const char* label;
        std::function<void(personlist::Filter&)> setUp;
        QStringList expected;
        QString unitTypeAfter;
    };
    const Case cases[] = {
        {"nothing chosen lists all by name descending", [](personlist::Filter&) {},
         names({"F默认", "E奥尼尔", "D百分之100%", "C杭州丙", "B深圳乙", "A深圳甲"}), {}},
        {"keyword in the name, trimmed", [](personlist::Filter& f) { f.keyword = QStringLiteral("  深圳 "); },
         names({"B深圳乙", "A深圳甲"}), {}},
        {"keyword search empties the unit type",
         [](personlist::Filter& f) {
             // build clears unitType because a keyword is set, so units of both types that contain
             // 深圳 are listed.
             f.keyword = QStringLiteral("深圳");
             f.unitType = kOther;
         },
         names({"B深圳乙", "A深圳甲"}), {}},
        {"keyword search keeps the group",
         [](personlist::Filter& f) {
             // The group survives the keyword, and both 深圳 rows are in 客户, not 供应商, so nothing is
             // listed.
             f.keyword = QStringLiteral("深圳");
             f.group = QStringLiteral("供应商");
         },
         {}, {}},
        {"keyword in the province", [](personlist::Filter& f) { f.keyword = QStringLiteral("浙江"); },
         names({"C杭州丙"}), {}},
        {"keyword in the telephone", [](personlist::Filter& f) { f.keyword = QStringLiteral("0571"); },
         names({"C杭州丙"}), {}},
        {"percent sign is literal", [](personlist::Filter& f) { f.keyword = QStringLiteral("%"); },
         names({"D百分之100%"}), {}},
        {"underscore is literal", [](personlist::Filter& f) { f.keyword = QStringLiteral("_"); },
         names({"D百分之100%"}), {}},
        {"single quote is literal", [](personlist::Filter& f) { f.keyword = QStringLiteral("o'n"); },
         names({"E奥尼尔"}), {}},
        {"unit type alone", [](personlist::Filter& f) { f.unitType = kOwn; }, names({"F默认", "A深圳甲"}), kOwn},
        {"unit type and group",
         [](personlist::Filter& f) {
             f.unitType = kOther;
             f.group = QStringLiteral("客户");
         },
         names({"B深圳乙"}), kOther},
        {"default drawer group", [](personlist::Filter& f) { f.group = TPerson::kDefaultDrawerGroup; },
         names({"F默认"}), {}},
        {"advanced contains",
         [](personlist::Filter& f) {
             f.advanced = true;
             f.advancedColumn = QStringLiteral("电话");
             f.advancedKey = QStringLiteral("8888");
         },
         names({"C杭州丙"}), {}},
        {"advanced equals needs the whole value",
         [](personlist::Filter& f) {
             // Equals mode compares the whole value, and the stored phone is "0571-8888", not
             // "8888".
             f.advanced = true;
             f.advancedColumn = QStringLiteral("电话");
             f.advancedMode = personlist::kEquals;
             f.advancedKey = QStringLiteral("8888");
         },
         {}, {}},
        {"advanced equals",
         [](personlist::Filter& f) {
             f.advanced = true;
             f.advancedColumn = QStringLiteral("助记码");
             f.advancedMode = personlist::kEquals;
             // "A_B" finds the stored "a_b", so equals mode ignores ASCII case. The row with "axb"
             // stays out, which shows that '_' is not a wildcard.
             f.advancedKey = QStringLiteral("A_B");
         },
         names({"D百分之100%"}), {}},
        {"advanced ignores the keyword, keeps the unit type",
         [](personlist::Filter& f) {
             // On its own, the keyword would select the 深圳 rows. Advanced mode drops it but keeps
             // the unit type, and among our own units only "axb" contains "x".
             f.advanced = true;
             f.keyword = QStringLiteral("深圳");
             f.unitType = kOwn;
             f.advancedColumn = QStringLiteral("助记码");
             f.advancedKey = QStringLiteral("x");
         },
         names({"F默认"}), kOwn},
        {"sorted by another column ascending",
         [](personlist::Filter& f) {
             // Counterpart codes sort as "a_b" < "b1" < "c1" < "e1", which gives D, B, C, E.
             f.unitType = kOther;
             f.sortColumn = QStringLiteral("助记码");
             f.sortDirection = personlist::kAscending;
         },
         names({"D百分之100%", "B深圳乙", "C杭州丙", "E奥尼尔"}), kOther},
        {"an unknown sort column falls back to the name",
         [](personlist::Filter& f) {
             // A sort column and a direction outside the accepted values both fall back to the
             // defaults, which is 全称 descending: E, D, C, B.
             f.unitType = kOther;
             f.sortColumn = QStringLiteral("全称; drop table CKPersonalInfoTable");
             f.sortDirection = QStringLiteral("asc; --");
         },
         names({"E奥尼尔", "D百分之100%", "C杭州丙", "B深圳乙"}), kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        personlist::Filter filter;
        c.setUp(filter);
        // build may change filter, so the unit type and group are checked against the filter
        // afterwards.
        const personlist::Query query = personlist::build(filter);
        ASSERT_EQ(query.outcome, personlist::Query::List);
        int rows = -1;
        EXPECT_EQ(listed(query, &rows), c.expected);
        // The count that load returns must equal the number of rows actually listed.
        EXPECT_EQ(rows, c.expected.size());
        EXPECT_EQ(filter.unitType, c.unitTypeAfter);
        EXPECT_FALSE(filter.group.isEmpty()); // "全部分组" stands for none
    }
    // Listing never changes the table: all six rows remain after every case.
    EXPECT_EQ(count(), 6);
}

TEST_F(PersonManageLogicTest, EmptyFiltersShowAllAndABlankSortFallsBackToTheSortKey)
{
    add({"甲", "", "", "", "", "", "", "", 2});
    add({"乙", "", "", "", "", "", "", "", 1});
    add({"丙", "", "", "", "", "", "", "", 1});

    personlist::Filter filter;
    filter.group.clear();
    // An empty group makes build set it to kAllGroups and mark the query showAll.
    personlist::Query query = personlist::build(filter);
    EXPECT_TRUE(query.showAll);
    EXPECT_EQ(filter.group, personlist::kAllGroups);

    filter.sortColumn.clear();
    // With a blank sort column, showAll orders by 排序 and then 全称. 乙 and 丙 both have 1, and name
    // descending puts 乙 first; 甲, with 2, comes last.
    query = personlist::showAll(filter);
    // 排序 ascending first, then 全称 descending.
    EXPECT_EQ(listed(query), names({"乙", "丙", "甲"}));
    filter.sortColumn = QStringLiteral("排序");
    filter.sortDirection = personlist::kDescending;
    // An explicit 排序 descending brings 甲, with the highest value 2, to the top.
    EXPECT_EQ(listed(personlist::showAll(filter)).first(), QStringLiteral("甲"));
}

// In advanced mode, build refuses with a message and names the box to focus. A column that is not
// one of the known names, such as "电话 or 1=1", counts as no column at all.
TEST_F(PersonManageLogicTest, AdvancedSearchRefusesWithoutColumnOrKey)
{
    struct Case {
        const char* column;
        const char* key;
        QString refusal;
        personlist::Query::Focus focus;
    };
    const Case cases[] = {
        {"", "x", QStringLiteral("请选择查询的数据列！"), personlist::Query::ColumnBox},
        {"电话 or 1=1", "x", QStringLiteral("请选择查询的数据列！"), personlist::Query::ColumnBox},
        {"电话", "", QStringLiteral("请选择查询的关键词！"), personlist::Query::KeyBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        personlist::Filter filter;
        filter.advanced = true;
        filter.unitType = kOwn; // so that an empty key does not mean "show all"
        filter.advancedColumn = QString::fromUtf8(c.column);
        filter.advancedKey = QString::fromUtf8(c.key);
        const personlist::Query query = personlist::build(filter);
        EXPECT_EQ(query.outcome, personlist::Query::Refused);
        EXPECT_EQ(query.refusal, c.refusal);
        EXPECT_EQ(query.focus, c.focus);
    }
}

// chooseNode resets the keyword, unit type, group and advanced key on every choice, and then sets
// only what the node implies. The two parent nodes, region and other group, trigger no query. A
// region child becomes the keyword, and an other-group child becomes the group. The tab line is
// the path joined with '\' inside 【】.
TEST_F(PersonManageLogicTest, TreeNodesSetTheFilters)
{
    struct Case {
        QStringList path;
        bool query;
        QString tabLine;
        QString keyword;
        QString unitType;
        QString group;
    };
    const Case cases[] = {
        {{QStringLiteral("全部分组")}, true, QStringLiteral("【全部分组】"), {}, {}, {}},
        {{kOwn}, true, QStringLiteral("【我方单位】"), {}, kOwn, {}},
        {{kOther}, true, QStringLiteral("【往来单位】"), {}, kOther, {}},
        {{TPerson::kDefaultDrawerGroup}, true, QStringLiteral("【默认出票人】"), {}, {}, TPerson::kDefaultDrawerGroup},
        {{personlist::kByRegion}, false, {}, {}, {}, {}},
        {{personlist::kByOtherGroup}, false, {}, {}, {}, {}},
        {{personlist::kByRegion, QStringLiteral("广东省")}, true, QStringLiteral("【[按地区分组]\\广东省】"),
         QStringLiteral("广东省"), {}, {}},
        {{personlist::kByOtherGroup, QStringLiteral("客户")}, true, QStringLiteral("【[按其他分组]\\客户】"), {}, {},
         QStringLiteral("客户")},
        // A group that happens to be called like a unit type is still a group.
        {{personlist::kByOtherGroup, kOwn}, true, QStringLiteral("【[按其他分组]\\我方单位】"), {}, {}, kOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        personlist::Filter filter;
        // These leftover values show that each choice clears them rather than mixing old and new
        // filters.
        filter.keyword = QStringLiteral("旧");
        filter.unitType = kOther;
        filter.group = QStringLiteral("旧组");
        filter.advancedKey = QStringLiteral("旧键");
        const personlist::NodeChoice choice = personlist::chooseNode(filter, c.path);
        EXPECT_EQ(choice.query, c.query);
        EXPECT_EQ(choice.tabLine, c.tabLine);
        EXPECT_EQ(filter.keyword, c.keyword);
        EXPECT_EQ(filter.unitType, c.unitType);
        EXPECT_EQ(filter.group, c.group);
        EXPECT_TRUE(filter.advancedKey.isEmpty());
    }
}

// A region node filters through the keyword, and the keyword is matched against several columns.
// So a unit whose address, rather than its province, names the region is listed as well.
TEST_F(PersonManageLogicTest, ProvinceNodeListsUnitsMentioningTheProvinceAnywhere)
{
    add({"甲", "", "", "广东省"});
    add({"乙", "", "", "", "", "", "", ""});
    // Unit has no address field, so this row's 地址 is set with raw SQL.
    db.execute(QStringLiteral("update CKPersonalInfoTable set 地址='广东省深圳市' where 全称='乙'"));
    add({"丙", "", "", "浙江省"});
    personlist::Filter filter;
    personlist::chooseNode(filter, {personlist::kByRegion, QStringLiteral("广东省")});
    EXPECT_EQ(listed(personlist::build(filter)), names({"甲", "乙"}));
}

// deleteAllPersons trims the unit type, deletes only rows of that type, or every row when the type
// is empty, and returns how many rows it removed. Rows in the default drawer group are not spared.
TEST_F(PersonManageLogicTest, DeleteAllNarrowsOnlyByTheTrimmedUnitType)
{
    struct Case {
        const char* type;
        int deleted;
        int ownLeft;
        int otherLeft;
    };
    const Case cases[] = {
        {"往来单位", 2, 1, 0},
        {" 往来单位 ", 2, 1, 0},
        {"我方单位", 1, 0, 2},
        {"", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The table is emptied and refilled in each case, so the counts of one case do not depend
        // on the one before.
        db.execute(QStringLiteral("delete from CKPersonalInfoTable"));
        add({"甲", "我方单位", "客户"});
        add({"乙", "往来单位", "客户"});
        add({"丙", "往来单位", "默认出票人"});
        EXPECT_EQ(deleteAllPersons(db, QString::fromUtf8(c.type)), c.deleted);
        EXPECT_EQ(count(QStringLiteral("单位类型=:t"), {{QStringLiteral("t"), kOwn}}), c.ownLeft);
        EXPECT_EQ(count(QStringLiteral("单位类型=:t"), {{QStringLiteral("t"), kOther}}), c.otherLeft);
    }
    // The confirmation text names the unit type being cleared.
    EXPECT_EQ(deleteAllQuestion(kOther),
              QStringLiteral("警告:此操作将删除所有往来单位的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"));
}

// setDefaultDrawer clears the group of every current drawer, then puts the chosen unit into the
// drawer group and makes it an own unit. Both steps commit together or not at all.
TEST_F(PersonManageLogicTest, DefaultDrawerMovesToOneOwnUnitAllOrNothing)
{
    const int before = add({"旧出票人", "往来单位", "默认出票人"});
    const int alsoBefore = add({"也是出票人", "我方单位", "默认出票人"});
    const int chosen = add({"新出票人", "往来单位", "客户"});

    setDefaultDrawer(db, chosen);
    EXPECT_EQ(count(QStringLiteral("分组=:g"), {{QStringLiteral("g"), TPerson::kDefaultDrawerGroup}}), 1);
    // The chosen row started as a counterpart unit and must now be an own unit.
    EXPECT_EQ(text(QStringLiteral("select 单位类型 from CKPersonalInfoTable where ID=:id"), {{QStringLiteral("id"), chosen}}), kOwn);
    EXPECT_EQ(text(QStringLiteral("select 分组 from CKPersonalInfoTable where ID=:id"), {{QStringLiteral("id"), before}}), QString());
    EXPECT_EQ(text(QStringLiteral("select 分组 from CKPersonalInfoTable where ID=:id"), {{QStringLiteral("id"), alsoBefore}}), QString());
    ASSERT_NE(TPerson::findDefaultDrawer(db), nullptr);
    EXPECT_EQ(TPerson::findDefaultDrawer(db)->getID(), chosen);

    // When the second step fails the first is undone: the drawer is not lost.
    db.executeScript(QStringLiteral("CREATE TRIGGER refuse_drawer BEFORE UPDATE OF 单位类型 ON CKPersonalInfoTable "
                                    "BEGIN SELECT RAISE(ABORT, 'drawer refused'); END;"));
    EXPECT_THROW(setDefaultDrawer(db, before), DatabaseError);
    ASSERT_NE(TPerson::findDefaultDrawer(db), nullptr);
    EXPECT_EQ(TPerson::findDefaultDrawer(db)->getID(), chosen);
}

// The third argument selects update (true) or insert (false), and the reply carries the outcome,
// the message and the title. A database error becomes a Failed reply, with the error text appended
// after "Error=". A name that is empty after trimming is refused before any write.
TEST_F(PersonManageLogicTest, SaveRecordInsertsThenUpdatesAndReportsErrors)
{
    TPerson unit;
    unit.setFullName(QStringLiteral("O'Brien & 100%_公司"));
    EditorReply reply = savePersonRecord(db, unit, false);
    EXPECT_EQ(reply, (EditorReply{EditorReply::Done, QStringLiteral("新增单位资料添加成功！"), QStringLiteral("提示")}));
    ASSERT_GT(unit.getID(), 0);

    unit.setPhone(QStringLiteral("123"));
    reply = savePersonRecord(db, unit, true);
    EXPECT_EQ(reply.text, QStringLiteral("历史单位资料资料更新成功！"));
    EXPECT_EQ(count(), 1);
    // Reading the name and phone back as one string shows that the quote, '&', '%' and '_' were
    // stored as typed, and that the update changed the phone in place.
    EXPECT_EQ(text(QStringLiteral("select 全称 || '|' || 电话 from CKPersonalInfoTable")), QStringLiteral("O'Brien & 100%_公司|123"));

    db.executeScript(QStringLiteral("CREATE TRIGGER refuse_units BEFORE INSERT ON CKPersonalInfoTable "
                                    "BEGIN SELECT RAISE(ABORT, 'no more units'); END;"));
    TPerson refused;
    refused.setFullName(QStringLiteral("乙公司"));
    reply = savePersonRecord(db, refused, false);
    EXPECT_EQ(reply.outcome, EditorReply::Failed);
    // The text of the trigger's RAISE reaches the user message after "Error=".
    EXPECT_EQ(reply.text, QStringLiteral("添加更新失败，Error=no more units"));
    EXPECT_EQ(count(), 1);

    // A unit without a name is refused before anything is written, new or stored.
    db.executeScript(QStringLiteral("DROP TRIGGER refuse_units;"));
    for (const QString& blank : {QString(), QStringLiteral(" \t ")}) {
        TPerson nameless;
        nameless.setFullName(blank);
        nameless.setContactor(QStringLiteral("张三"));
        EXPECT_EQ(savePersonRecord(db, nameless, false),
                  (EditorReply{EditorReply::Refused, QStringLiteral("单位全称不能为空！"), QStringLiteral("提示")}));
        // The stored unit is reused with a blank name, so the update path is also refused, and the
        // check below shows that the stored name is unchanged.
        unit.setFullName(blank);
        EXPECT_EQ(savePersonRecord(db, unit, true).outcome, EditorReply::Refused);
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(text(QStringLiteral("select 全称 from CKPersonalInfoTable")), QStringLiteral("O'Brien & 100%_公司"));
}

// addressBookEntry finds the stored unit using the same rule order as findAddressBookMatch. It
// copies the stored row and then lays over the party's filled-in values, such as the phone. The
// party's identity, input code, group and remark are never copied. When nothing matches, the entry
// has ID -1 and only the party's values.
TEST_F(PersonManageLogicTest, AddressBookEntryFindsTheUnitAndOverlaysFilledFields)
{
    const int byAccount = add({"甲公司", "我方单位", "组", "", "张三", "", "", "622"});
    const int byContact = add({"甲公司", "往来单位", "", "", "李四"});
    const int byName = add({"乙公司", "往来单位", "", "", ""});
    const int contactOnly = add({"丙公司", "往来单位", "", "", "王五"});
    db.execute(QStringLiteral("update CKPersonalInfoTable set 识别号='ID-1', 助记码='code', 扩展信息='note', 开户银行='老银行'"));

    struct Case {
        const char* label;
        const char* name;
        const char* account;
        const char* contactor;
        int expectedId; // -1: no unit, an empty editor
    };
    // "乙公司" with an unknown contact finds no unit, even though the name alone would match, so a
    // given contact blocks the fallback to name alone.
    const Case cases[] = {
        {"name and account", "甲公司", "622", "", byAccount},
        {"name and contact, no account", "甲公司", "", "李四", byContact},
        {"name alone", "乙公司", "", "", byName},
        {"contact alone, any name", "", "", "王五", contactOnly},
        {"name and unknown contact", "乙公司", "", "赵六", -1},
        {"nothing filled in", "", "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TPerson party;
        party.setFullName(QString::fromUtf8(c.name));
        party.setBankAcct(QString::fromUtf8(c.account));
        party.setContactor(QString::fromUtf8(c.contactor));
        party.setPhone(QStringLiteral("0755-1"));
        party.setIdentity(QStringLiteral("never copied"));
        party.setInputCode(QStringLiteral("never copied"));
        party.setGroup(QStringLiteral("never copied"));
        party.setRemark(QStringLiteral("never copied"));
        const TPerson entry = addressBookEntry(db, party);
        EXPECT_EQ(entry.getID(), c.expectedId);
        EXPECT_EQ(entry.getPhone(), QStringLiteral("0755-1"));
        // Only a positive ID means a stored unit was found.
        const bool found = c.expectedId > 0;
        // Empty fields of the party leave the stored values alone.
        EXPECT_EQ(entry.getBank(), found ? QStringLiteral("老银行") : QString());
        EXPECT_EQ(entry.getIdentity(), found ? QStringLiteral("ID-1") : QString());
        EXPECT_EQ(entry.getInputCode(), found ? QStringLiteral("code") : QString());
        EXPECT_EQ(entry.getRemark(), found ? QStringLiteral("note") : QString());
        // The group is either the stored one or empty, never the party's.
        EXPECT_NE(entry.getGroup(), QStringLiteral("never copied"));
        // With no name in the party, the entry keeps the stored name, so the name is checked only
        // when one was given.
        if (*c.name)
            EXPECT_EQ(entry.getFullName(), QString::fromUtf8(c.name));
    }

    struct TypeCase {
        QString partyType;
        QString entryType;
    };
    // The party's unit type is used only when it is one of the two known types. An empty type or
    // "其他" becomes an own unit.
    const TypeCase types[] = {{kOther, kOther}, {kOwn, kOwn}, {QString(), kOwn}, {QStringLiteral("其他"), kOwn}};
    for (const TypeCase& t : types) {
        TPerson party;
        party.setFullName(QStringLiteral("甲公司"));
        party.setBankAcct(QStringLiteral("622"));
        party.setUnitType(t.partyType);
        EXPECT_EQ(addressBookEntry(db, party).getUnitType(), t.entryType) << t.partyType.toStdString();
    }
}

// partyEvents returns the same object for each call with one context and makes the context its
// QObject parent, so the object is destroyed with the context.
TEST_F(PersonManageLogicTest, PartyEventsAreOnePerContext)
{
    RecordingMessages messages;
    AppContext context(home.runPath(), messages);
    PartyEvents& events = partyEvents(context);
    EXPECT_EQ(&partyEvents(context), &events);
    EXPECT_EQ(events.parent(), &context);
}
