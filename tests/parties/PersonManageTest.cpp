/*
 * GoogleTest suite that drives the unit management window (Tfm_PersonManage) and the unit editor
 * (Tfrm_PersonInfo) with real mouse, key and focus events against a database created fresh for
 * each test. The fixture inserts rows straight into CKPersonalInfoTable with SQL and reads single
 * columns back, so each test can check what the windows stored rather than only what they show.
 * RecordingMessages keeps every prompt and supplies the scripted yes/no answer.
 * Anonymous-namespace helpers find widgets by object name, click grid rows and tree nodes, and
 * read the list model to its end. Windows that open during a click are checked from callbacks
 * handed to WhenShown before that click.
 */
#include "WindowProbe.h"
#include "RecordingMessages.h"
#include "TempHome.h"
#include "WhenShown.h"

#include "data/Database.h"
#include "parties/PersonInfo.h"
#include "parties/PersonManage.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace slipcraft;

namespace {

// Taken from TPerson so the tests compare against the same unit-type texts the code stores; the
// tree also uses them as node texts.
const QString kOwn = TPerson::kOwnUnit;
const QString kOther = TPerson::kCounterpartUnit;

// Row to insert, filled positionally in this order: name, type, group, province, contactor,
// account, bank. Fields left out keep these defaults, so {"name"} gives a counterpart unit with
// empty group and province.
struct Unit {
    const char* name;
    const char* type = "往来单位";
    const char* group = "";
    const char* province = "";
    const char* contactor = "";
    const char* account = "";
    const char* bank = "";
};

class PersonManageTest : public ::testing::Test {
protected:
    // Runs before every test, so IDs, counts and tree branches always start from an empty table.
    void SetUp() override { home.createDatabase(); }

    // Binds every field as a named parameter, so quotes or percent signs in a name go in
    // unchanged.
    int add(const Unit& unit)
    {
        context.db().execute(
            QStringLiteral("insert into CKPersonalInfoTable (全称, 单位类型, 分组, 省, 联系人, 开户行账号, 开户银行) "
                           "values (:name, :type, :group, :province, :contactor, :account, :bank)"),
            {{QStringLiteral("name"), QString::fromUtf8(unit.name)},
             {QStringLiteral("type"), QString::fromUtf8(unit.type)},
             {QStringLiteral("group"), QString::fromUtf8(unit.group)},
             {QStringLiteral("province"), QString::fromUtf8(unit.province)},
             {QStringLiteral("contactor"), QString::fromUtf8(unit.contactor)},
             {QStringLiteral("account"), QString::fromUtf8(unit.account)},
             {QStringLiteral("bank"), QString::fromUtf8(unit.bank)}});
        // Returns the largest ID after the insert and takes it as the new row's ID; the tests use
        // these IDs to read back exactly the row they added.
        return context.db().scalar(QStringLiteral("select max(ID) from CKPersonalInfoTable")).toInt();
    }

    // A unit of the four that most tests start from.
    void addFour()
    {
        // Together the four rows give two own units and two counterparts, 广东省 twice and 浙江省 once,
        // groups 客户 twice, 供应商 once and 默认出票人 once, with no province on the last. Expected counts
        // and tree children throughout are derived from this mix.
        add({"甲深圳", "我方单位", "客户", "广东省"});
        add({"乙深圳", "往来单位", "客户", "广东省"});
        add({"丙杭州", "往来单位", "供应商", "浙江省"});
        add({"丁默认", "我方单位", "默认出票人"});
    }

    // The column name is spliced into the SQL and only the ID is bound, so only literal column
    // names from the tests are passed. A NULL value comes back as an empty QString, which is what
    // checks against QString() rely on.
    QString column(int id, const char* name)
    {
        return context.db()
            .scalar(QStringLiteral("select ") + QString::fromUtf8(name) + QStringLiteral(" from CKPersonalInfoTable where ID=:id"),
                    {{QStringLiteral("id"), id}})
            .toString();
    }

    // Counts every stored row whatever the window is filtering, unlike listed(), which returns
    // only what the grid shows.
    int rows() { return context.db().scalar(QStringLiteral("select count(*) from CKPersonalInfoTable")).toInt(); }

    // Text of the newest recorded message, or an empty string when nothing has been shown yet.
    QString lastMessage() const { return messages.messages.isEmpty() ? QString() : messages.messages.last().text; }

    TempHome home;
    RecordingMessages messages;
    // Member order matters: context is built from home.runPath() and messages, so both must be
    // declared above it.
    AppContext context{home.runPath(), messages};
};

// The grid's model is read as a QSqlQueryModel so rows can be looked up by column name rather than
// by position.
QSqlQueryModel* listModel(const QWidget& manager)
{
    return qobject_cast<QSqlQueryModel*>(child<QTableView>(manager, "DBGrid1")->model());
}

// The full names of the list, fetched to the end.
QStringList listed(const QWidget& manager)
{
    QSqlQueryModel* model = listModel(manager);
    // QSqlQueryModel fetches rows in batches; without this loop rowCount() could stop short of the
    // full result.
    while (model->canFetchMore())
        model->fetchMore();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->record(row).value(QStringLiteral("全称")).toString();
    return names;
}

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Clicks the centre of the row's cell in column 1. Passing Qt::ControlModifier adds the row to the
// current selection instead of replacing it.
void clickRow(const QWidget& manager, int row, Qt::KeyboardModifiers modifiers = {})
{
    auto* grid = child<QTableView>(manager, "DBGrid1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(grid->model()->index(row, 1)).center());
}

// Walks every item of the tree in display order and returns the first whose text matches. A
// missing node is recorded as a non-fatal failure and yields null, so the test goes on and fails
// at its own checks.
QTreeWidgetItem* node(const QWidget& manager, const QString& text)
{
    auto* tree = child<QTreeWidget>(manager, "TreeView1");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    ADD_FAILURE() << "no node " << text.toStdString();
    return nullptr;
}

void clickNode(const QWidget& manager, const QString& text)
{
    auto* tree = child<QTreeWidget>(manager, "TreeView1");
    QTreeWidgetItem* item = node(manager, text);
    // Scrolled into view first so the item's rectangle lies inside the viewport and the click
    // lands on it.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Direct children only; a missing branch gives null, so the loop is skipped and the list comes
// back empty.
QStringList childTexts(const QWidget& manager, const QString& branch)
{
    QStringList texts;
    QTreeWidgetItem* item = node(manager, branch);
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

TEST_F(PersonManageTest, ManagerListsSearchesAndSorts)
{
    addFour();
    Tfm_PersonManage manager(context);
    manager.show();
    // Four rows were added, so both the title and the total in the status bar show 4.
    EXPECT_EQ(child<QLabel>(manager, "lbTitle")->text(), QStringLiteral("单位及客户资料管理(4)"));
    EXPECT_EQ(child<QLabel>(manager, "StatusPanel1")->text(), QStringLiteral("系统共有[4]条."));
    EXPECT_EQ(listed(manager), names({"甲深圳", "乙深圳", "丙杭州", "丁默认"})); // 全称 descending
    // Provinces appear once each, and 丁默认's empty province adds no node. 默认出票人 is left out of the
    // other groups because it has a node of its own, checked below.
    EXPECT_EQ(childTexts(manager, QStringLiteral("[按地区分组]")), names({"广东省", "浙江省"}));
    EXPECT_EQ(childTexts(manager, QStringLiteral("[按其他分组]")), names({"供应商", "客户"}));
    EXPECT_TRUE(child<QPushButton>(manager, "btImport")->isEnabled());

    auto* keyword = child<QLineEdit>(manager, "KeyEdit");
    keyword->setText(QStringLiteral("深圳"));
    // Return in the keyword box runs the search; 深圳 appears in two of the four names.
    QTest::keyClick(keyword, Qt::Key_Return);
    EXPECT_EQ(listed(manager), names({"甲深圳", "乙深圳"}));
    // The panel shows selected over listed: nothing is selected yet out of the two found.
    EXPECT_EQ(child<QLabel>(manager, "StatusPanel0")->text(), QStringLiteral("选中[0/2]条"));
    // Row 1 of the filtered list is 乙深圳, which the title and the count then reflect.
    clickRow(manager, 1);
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("单位、客户管理-当前选中:乙深圳"));
    EXPECT_EQ(child<QLabel>(manager, "StatusPanel0")->text(), QStringLiteral("选中[1/2]条"));

    struct NodeCase {
        QString node;
        QStringList expected;
        QString tabLine;
    };
    // Each node click replaces the keyword filter: after 深圳, 往来单位 still lists 丙杭州. Grouped nodes
    // show their branch and node in the tab line, and 全部分组 brings all four back.
    const NodeCase nodes[] = {
        {kOther, names({"乙深圳", "丙杭州"}), QStringLiteral("【往来单位】")},
        {QStringLiteral("默认出票人"), names({"丁默认"}), QStringLiteral("【默认出票人】")},
        {QStringLiteral("浙江省"), names({"丙杭州"}), QStringLiteral("【[按地区分组]\\浙江省】")},
        {QStringLiteral("客户"), names({"甲深圳", "乙深圳"}), QStringLiteral("【[按其他分组]\\客户】")},
        {QStringLiteral("全部分组"), names({"甲深圳", "乙深圳", "丙杭州", "丁默认"}), QStringLiteral("【全部分组】")},
    };
    for (const NodeCase& c : nodes) {
        SCOPED_TRACE(c.node.toStdString());
        clickNode(manager, c.node);
        EXPECT_EQ(listed(manager), c.expected);
        EXPECT_EQ(child<QLabel>(manager, "lbTab")->text(), c.tabLine);
    }

    // A title click sorts by that column, ascending first, and keeps the filter.
    clickNode(manager, kOther);
    auto* header = child<QTableView>(manager, "DBGrid1")->horizontalHeader();
    // The section index is taken from the model column, so the click hits the 全称 title wherever
    // that column sits.
    const int nameSection = listModel(manager)->record().indexOf(QStringLiteral("全称"));
    const QPoint title(header->sectionViewportPosition(nameSection) + header->sectionSize(nameSection) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // First click sorts ascending, 丙杭州 before 乙深圳; only the two counterpart units stay listed, so
    // the node filter survives the sort.
    EXPECT_EQ(listed(manager), names({"丙杭州", "乙深圳"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(listed(manager), names({"乙深圳", "丙杭州"}));
}

TEST_F(PersonManageTest, AdvancedPanelSearchesOneColumn)
{
    addFour();
    // 戊 is the only unit with an account, and "_0" occurs inside 6222_01.
    add({"戊", "往来单位", "", "", "", "6222_01"});
    Tfm_PersonManage manager(context);
    manager.show();
    auto* panel = child<QFrame>(manager, "panelAdv");
    EXPECT_TRUE(panel->isHidden());
    click(manager, "btAdv");
    EXPECT_FALSE(panel->isHidden());

    auto* key = child<QLineEdit>(manager, "key1");
    QTest::keyClicks(key, QStringLiteral("_0"));
    QTest::keyClick(key, Qt::Key_Return);
    // A key with no column chosen is refused with a message and nothing is searched.
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择查询的数据列！"));

    child<QComboBox>(manager, "Column1")->setCurrentText(QStringLiteral("开户行账号"));
    QTest::keyClick(key, Qt::Key_Return);
    // The default mode matches a key contained in the column, so 戊 is found.
    EXPECT_EQ(listed(manager), names({"戊"}));
    child<QComboBox>(manager, "EqualOrContain1")->setCurrentText(QStringLiteral("等于"));
    click(manager, "btAdvQuery");
    // In 等于 mode the key must match the whole account, and "_0" does not.
    EXPECT_TRUE(listed(manager).isEmpty());

    // The query button puts the panel away and lists by the keyword box again.
    click(manager, "btQuery");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(key->text().isEmpty());
    // The keyword box is empty, so all five units come back.
    EXPECT_EQ(listed(manager).size(), 5);
}

TEST_F(PersonManageTest, DefaultDrawerChangeLeavesOneOwnDrawerAndTellsTheProgram)
{
    // The old drawer is a counterpart in group 默认出票人; the chosen unit is a counterpart customer.
    const int oldDrawer = add({"旧出票人", "往来单位", "默认出票人"});
    const int chosen = add({"新出票人", "往来单位", "客户"});
    Tfm_PersonManage manager(context);
    manager.show();
    // The spy watches the program-wide event object, not the window, so the signal reaches parts
    // of the program outside this dialog.
    QSignalSpy changed(&partyEvents(context), &PartyEvents::defaultDrawerChanged);

    // Fails fatally so clickRow(1) cannot pick the wrong unit if the order differs.
    ASSERT_EQ(listed(manager), names({"旧出票人", "新出票人"}));
    clickRow(manager, 1);
    click(manager, "btDefaultDrawer");
    EXPECT_EQ(lastMessage(), QStringLiteral("默认出票人设置成功！"));
    EXPECT_EQ(changed.count(), 1);
    // Becoming the default drawer moves the unit to the 默认出票人 group and makes it an own unit; the
    // previous drawer's group is emptied, so only one unit keeps that group.
    EXPECT_EQ(column(chosen, "分组"), QStringLiteral("默认出票人"));
    EXPECT_EQ(column(chosen, "单位类型"), kOwn);
    EXPECT_EQ(column(oldDrawer, "分组"), QString());
    EXPECT_TRUE(child<QPushButton>(manager, "btRefresh")->isEnabled());

    auto* keyword = child<QLineEdit>(manager, "KeyEdit");
    // A keyword matching nothing leaves the grid empty, so both actions below have no unit to act
    // on and only show their refusals; the signal count stays at one.
    keyword->setText(QStringLiteral("没有这个单位"));
    QTest::keyClick(keyword, Qt::Key_Return);
    click(manager, "btDefaultDrawer");
    EXPECT_EQ(lastMessage(), QStringLiteral("没有单位资料可设置，请先选中一个要设置的单位资料！"));
    click(manager, "btEdit");
    EXPECT_EQ(lastMessage(), QStringLiteral("没有单位可修改，请先选中一个要修改的单位！"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PersonManageTest, DeleteAllAsksAndDeletesOnlyTheChosenUnitType)
{
    addFour();
    Tfm_PersonManage manager(context);
    manager.show();
    auto* deleteAll = child<QPushButton>(manager, "btDeleteAll");
    EXPECT_TRUE(deleteAll->isHidden());
    // A fixed starting width makes the 120-pixel widening caused by revealing the button
    // checkable.
    manager.resize(1300, 600);
    const int width = manager.width();
    click(manager, "btShowDeleteAll");
    EXPECT_FALSE(deleteAll->isHidden());
    EXPECT_EQ(manager.width(), width + 120);

    clickNode(manager, kOther);
    // Answering no after the warning leaves all four rows in place.
    messages.answer = false;
    click(manager, "btDeleteAll");
    EXPECT_EQ(lastMessage(),
              QStringLiteral("警告:此操作将删除所有往来单位的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"));
    EXPECT_EQ(rows(), 4);

    messages.answer = true;
    click(manager, "btDeleteAll");
    // Only the two counterpart units go; the two own units stay, as the count by type confirms.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(context.db().scalar(QStringLiteral("select count(*) from CKPersonalInfoTable where 单位类型=:t"),
                                  {{QStringLiteral("t"), kOwn}}).toInt(),
              2);
    EXPECT_TRUE(listed(manager).isEmpty());
    // Under the 往来单位 filter nothing is left to list, while the status bar still counts the two
    // stored rows.
    EXPECT_EQ(child<QLabel>(manager, "lbTitle")->text(), QStringLiteral("单位、客户管理(0)"));
    EXPECT_EQ(child<QLabel>(manager, "StatusPanel1")->text(), QStringLiteral("系统共有[2]条."));
    // 浙江省 disappears because its only unit was a counterpart; 甲深圳 keeps 广东省.
    EXPECT_EQ(childTexts(manager, QStringLiteral("[按地区分组]")), names({"广东省"}));
}

TEST_F(PersonManageTest, DeleteSelectedRemovesTheSelectedUnits)
{
    addFour();
    Tfm_PersonManage manager(context);
    manager.show();
    // In the descending list rows 0 and 2 are 甲深圳 and 丙杭州; Ctrl adds the second to the selection.
    clickRow(manager, 0);
    clickRow(manager, 2, Qt::ControlModifier);
    messages.answer = true;
    click(manager, "btDeleteSelected");
    EXPECT_EQ(listed(manager), names({"乙深圳", "丁默认"}));
    EXPECT_EQ(rows(), 2);
}

TEST_F(PersonManageTest, AddOpensTheEditorPresetFromTheFilters)
{
    addFour();
    Tfm_PersonManage manager(context);
    manager.show();

    struct Case {
        QString node;
        QString type;
        QString group;
    };
    // The clicked node presets the editor's type and group. Under the 默认出票人 node no group is
    // preset.
    const Case cases[] = {
        {kOwn, kOwn, QString()},
        {QStringLiteral("客户"), kOwn, QStringLiteral("客户")}, // the type stays from the last time
        {QStringLiteral("默认出票人"), kOwn, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        clickNode(manager, c.node);
        // Registered before the click that opens the editor; the lambda checks the boxes while the
        // editor is open.
        WhenShown<Tfrm_PersonInfo> editor([&](Tfrm_PersonInfo& dialog) {
            EXPECT_EQ(child<QComboBox>(dialog, "cbAcountType")->currentText(), c.type);
            EXPECT_EQ(child<QComboBox>(dialog, "edtGroup")->currentText(), c.group);
            EXPECT_TRUE(child<QLineEdit>(dialog, "edtName")->text().isEmpty());
        });
        click(manager, "btAdd");
        EXPECT_TRUE(editor.shown);
    }

    // A saved unit shows in the list at once and its group in the tree afterwards.
    clickNode(manager, kOwn);
    WhenShown<Tfrm_PersonInfo> editor([&](Tfrm_PersonInfo& dialog) {
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("新单位"));
        child<QComboBox>(dialog, "edtGroup")->setEditText(QStringLiteral("新组"));
        // Save-and-close stores the unit and shuts the editor, which returns control to the click
        // below.
        click(dialog, "btSaveClose");
    });
    click(manager, "btAdd");
    EXPECT_EQ(lastMessage(), QStringLiteral("新增单位资料添加成功！"));
    EXPECT_TRUE(listed(manager).contains(QStringLiteral("新单位")));
    // The tree is rebuilt after the save, so the new group is listed under the other groups.
    EXPECT_TRUE(childTexts(manager, QStringLiteral("[按其他分组]")).contains(QStringLiteral("新组")));
    EXPECT_TRUE(child<QPushButton>(manager, "btRefresh")->isEnabled());
}

TEST_F(PersonManageTest, EditLoadsTheCurrentUnitAndSavesItInPlace)
{
    addFour();
    // A name with a quote and a percent sign checks that finding, loading and saving this unit
    // keep such text intact.
    const int unit = add({"O'Neil 100%", "往来单位", "", "", "张三", "622", "工行"});
    Tfm_PersonManage manager(context);
    manager.show();
    const int row = int(listed(manager).indexOf(QStringLiteral("O'Neil 100%")));
    clickRow(manager, row);
    WhenShown<Tfrm_PersonInfo> editor([&](Tfrm_PersonInfo& dialog) {
        EXPECT_EQ(child<QLabel>(dialog, "edtID")->text(), QString::number(unit));
        EXPECT_EQ(child<QLineEdit>(dialog, "edtName")->text(), QStringLiteral("O'Neil 100%"));
        EXPECT_EQ(child<QLineEdit>(dialog, "edtBank")->text(), QStringLiteral("工行"));
        EXPECT_EQ(child<QComboBox>(dialog, "cbAcountType")->currentText(), kOther);
        child<QLineEdit>(dialog, "edtPhone")->setText(QStringLiteral("0755-1"));
        click(dialog, "btSave");
    });
    // Outside picking mode a double click edits.
    QTest::mouseDClick(child<QTableView>(manager, "DBGrid1")->viewport(), Qt::LeftButton, {},
                       child<QTableView>(manager, "DBGrid1")->visualRect(listModel(manager)->index(row, 1)).center());
    EXPECT_TRUE(editor.shown);
    // The unit had an ID, so the save updates it, and the row count stays at five.
    EXPECT_EQ(lastMessage(), QStringLiteral("历史单位资料资料更新成功！"));
    EXPECT_EQ(column(unit, "电话"), QStringLiteral("0755-1"));
    EXPECT_EQ(rows(), 5);
}

TEST_F(PersonManageTest, EditorSavesInsertThenUpdateAndKeepsBoxesOnError)
{
    Tfrm_PersonInfo editor(context);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("单位详细资料"));
    // A new editor starts as a counterpart unit in 中国.
    EXPECT_EQ(child<QComboBox>(editor, "cbAcountType")->currentText(), kOther);
    EXPECT_EQ(child<QComboBox>(editor, "edtCountry")->currentText(), QStringLiteral("中国"));
    child<QLineEdit>(editor, "edtName")->setText(QStringLiteral(" 甲公司 "));
    child<QLineEdit>(editor, "edtInputCode")->setText(QStringLiteral(" jgs "));
    child<QLineEdit>(editor, "edtBank")->setText(QStringLiteral(" 工行 "));
    child<QLineEdit>(editor, "edtBankAcct")->setText(QStringLiteral(" 622 "));
    child<QComboBox>(editor, "cbAcountType")->setCurrentText(kOwn);

    click(editor, "btSave");
    EXPECT_EQ(lastMessage(), QStringLiteral("新增单位资料添加成功！"));
    ASSERT_EQ(rows(), 1);
    const int id = context.db().scalar(QStringLiteral("select ID from CKPersonalInfoTable")).toInt();
    // After the insert the editor holds the new ID, which turns the next save into an update.
    EXPECT_EQ(editor.identifier(), QString::number(id));
    // The full name is stored with its spaces, while input code, bank and account below come back
    // trimmed.
    EXPECT_EQ(column(id, "全称"), QStringLiteral(" 甲公司 "));
    EXPECT_EQ(column(id, "助记码") + column(id, "开户银行") + column(id, "开户行账号"), QStringLiteral("jgs工行622"));
    EXPECT_EQ(column(id, "单位类型"), kOwn);
    EXPECT_EQ(column(id, "国家"), QStringLiteral("中国"));

    // Saving again updates the same unit.
    child<QLineEdit>(editor, "edtPhone")->setText(QStringLiteral("123"));
    click(editor, "btSave");
    EXPECT_EQ(lastMessage(), QStringLiteral("历史单位资料资料更新成功！"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column(id, "电话"), QStringLiteral("123"));

    // "多头单位" stores a copy and leaves the first unit as it was.
    click(editor, "btCopy");
    // The copy drops the ID, so the next save inserts a second row instead of changing the first.
    EXPECT_TRUE(editor.identifier().isEmpty());
    child<QLineEdit>(editor, "edtContactor")->setText(QStringLiteral("李四"));
    click(editor, "btSave");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column(id, "联系人"), QString());

    // A refused save says why and keeps what was typed; nothing is reset.
    context.db().executeScript(QStringLiteral("CREATE TRIGGER refuse_units BEFORE INSERT ON CKPersonalInfoTable "
                                              "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    child<QCheckBox>(editor, "ckAddNext")->setChecked(true);
    // Reset empties the boxes but keeps the chosen unit type.
    click(editor, "btReset");
    EXPECT_EQ(child<QComboBox>(editor, "cbAcountType")->currentText(), kOwn); // the type stays
    child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("乙公司"));
    // A failed save-and-close keeps the window open and the typed name, and adds no row.
    click(editor, "btSaveClose");
    EXPECT_EQ(lastMessage(), QStringLiteral("添加更新失败，Error=disk says no"));
    EXPECT_EQ(child<QLineEdit>(editor, "edtName")->text(), QStringLiteral("乙公司"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(rows(), 2);

    // "单位保存后立即添加下一条" empties the editor after a save.
    context.db().executeScript(QStringLiteral("DROP TRIGGER refuse_units;"));
    // With the trigger gone the insert succeeds; with ckAddNext checked the editor is emptied and
    // loses the ID, ready for a new unit.
    click(editor, "btSave");
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(child<QLineEdit>(editor, "edtName")->text().isEmpty());
    EXPECT_TRUE(editor.identifier().isEmpty());
}

TEST_F(PersonManageTest, LeavingTheTownPutsItBeforeTheAddress)
{
    Tfrm_PersonInfo editor(context);
    auto* town = child<QComboBox>(editor, "edtTown");
    auto* address = child<QPlainTextEdit>(editor, "edtAddress");
    // The town box starts on its placeholder text.
    EXPECT_EQ(town->currentText(), QStringLiteral("请直接输入"));

    struct Case {
        const char* town;
        const char* address;
        const char* townAfter;
        const char* addressAfter;
    };
    // Leaving the town puts it in front of the address. An address already starting with the town
    // is left alone, and an empty town or the placeholder leaves the address unchanged, clearing
    // the placeholder.
    const Case cases[] = {
        {"南山区", "科技园", "南山区", "南山区科技园"},
        {"南山区", "南山区科技园", "南山区", "南山区科技园"},
        {"", "科技园", "", "科技园"},
        {"请直接输入", "科技园", "", "科技园"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.town);
        town->setEditText(QString::fromUtf8(c.town));
        address->setPlainText(QString::fromUtf8(c.address));
        // The focus-out event is sent straight to the box, so no window has to be shown or active.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(town, &leave);
        EXPECT_EQ(town->currentText(), QString::fromUtf8(c.townAfter));
        EXPECT_EQ(address->toPlainText(), QString::fromUtf8(c.addressAfter));
    }
}

TEST_F(PersonManageTest, EnterMovesThroughTheEditorBoxes)
{
    Tfrm_PersonInfo editor(context);
    editor.show();
    // The editor must be the active window before setFocus() and focusWidget() report focus.
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    struct Case {
        const char* from;
        const char* to;
    };
    // Return moves focus in a fixed order that skips some boxes: from the account and from the
    // country it goes to the province. In edtHandset it stays put, and from the group it reaches
    // the save button.
    const Case cases[] = {
        {"edtName", "edtInputCode"},   {"edtInputCode", "edtBank"},     {"edtBankAcct", "edtProvince"},
        {"edtCountry", "edtProvince"}, {"edtProvince", "edtCity"},      {"edtTown", "edtAddress"},
        {"edtAddress", "edtZipcode"},  {"edtContactor", "edtPhone"},    {"edtHandset", "edtHandset"},
        {"edtGroup", "btSave"},        {"cbAcountType", "edtGroup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        auto* from = child<QWidget>(editor, c.from);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(editor, c.to));
    }
    // Return in the multi-line address moved focus on instead of adding a line break.
    EXPECT_TRUE(child<QPlainTextEdit>(editor, "edtAddress")->toPlainText().isEmpty());
}

TEST_F(PersonManageTest, PickerReturnsTheDoubleClickedUnitOrNothing)
{
    addFour();
    // The only counterpart with a contactor and an account, so the returned party can be told
    // apart by these fields.
    const int payee = add({"收款单位", "往来单位", "", "", "王五", "9555"});

    WhenShown<Tfm_PersonManage> pick([&](Tfm_PersonManage& manager) {
        EXPECT_EQ(manager.windowTitle(), QStringLiteral("选取收款人"));
        EXPECT_EQ(child<QLabel>(manager, "lbTab")->text(), QStringLiteral("【往来单位】"));
        // Opened for counterparts, the list counts 乙深圳, 丙杭州 and 收款单位.
        EXPECT_EQ(child<QLabel>(manager, "lbTitle")->text(), QStringLiteral("单位及客户资料管理(3)"));
        EXPECT_EQ(child<QTableView>(manager, "DBGrid1")->toolTip(), QStringLiteral("鼠标双击选择指定的单位！"));
        const int row = int(listed(manager).indexOf(QStringLiteral("收款单位")));
        ASSERT_GE(row, 0);
        clickRow(manager, row);
        EXPECT_EQ(manager.windowTitle(), QStringLiteral("选择单位-当前选中:收款单位"));
        auto* grid = child<QTableView>(manager, "DBGrid1");
        // In picking mode a double click chooses the unit and ends the dialog; fetchOnePerson then
        // returns it with its stored fields.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    });
    std::unique_ptr<TPerson> chosen = fetchOnePerson(context, nullptr, kOther, QStringLiteral("选取收款人"));
    EXPECT_TRUE(pick.shown);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->getID(), payee);
    EXPECT_EQ(chosen->getContactor(), QStringLiteral("王五"));
    EXPECT_EQ(chosen->getBankAcct(), QStringLiteral("9555"));

    struct Case {
        QString kind;
        int listedRows;
    };
    // An own-unit kind lists the two own units; the sender kind and an empty kind apply no type
    // filter and list all five.
    const Case kinds[] = {{kOwn, 2}, {QStringLiteral("选择发件人资料"), 5}, {QString(), 5}};
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.kind.toStdString());
        WhenShown<Tfm_PersonManage> close([&](Tfm_PersonManage& manager) {
            EXPECT_EQ(manager.listedRows(), c.listedRows);
            EXPECT_EQ(manager.windowTitle(), QStringLiteral("单位及客户资料管理")); // no caption given
        });
        // The callback picks nothing, so fetchOnePerson returns null for every kind.
        EXPECT_EQ(fetchOnePerson(context, nullptr, c.kind, QString()), nullptr);
        EXPECT_TRUE(close.shown);
    }
}

TEST_F(PersonManageTest, AddressBookSavingOverlaysTheFilledFields)
{
    // Stored unit that the party below is matched to by name and account.
    const int stored = add({"甲公司", "我方单位", "客户", "广东省", "张三", "622", "老银行"});

    TPerson party;
    party.setFullName(QStringLiteral("甲公司"));
    party.setBankAcct(QStringLiteral("622"));
    party.setPhone(QStringLiteral("0755-9"));
    party.setRemark(QStringLiteral("不抄"));
    party.setUnitType(kOther);
    // The editor opens on the stored unit. Fields the party filled replace stored ones (phone,
    // type), while empty party fields keep the stored values (bank, contactor, province, group).
    // The remark is not carried over.
    WhenShown<Tfrm_PersonInfo> found([&](Tfrm_PersonInfo& editor) {
        EXPECT_EQ(editor.identifier(), QString::number(stored));
        EXPECT_EQ(child<QLineEdit>(editor, "edtPhone")->text(), QStringLiteral("0755-9"));
        EXPECT_EQ(child<QLineEdit>(editor, "edtBank")->text(), QStringLiteral("老银行"));
        EXPECT_EQ(child<QLineEdit>(editor, "edtContactor")->text(), QStringLiteral("张三"));
        EXPECT_EQ(child<QComboBox>(editor, "edtProvince")->currentText(), QStringLiteral("广东省"));
        EXPECT_EQ(child<QComboBox>(editor, "edtGroup")->currentText(), QStringLiteral("客户"));
        EXPECT_TRUE(child<QLineEdit>(editor, "edtRemark")->text().isEmpty());
        EXPECT_EQ(child<QComboBox>(editor, "cbAcountType")->currentText(), kOther);
        click(editor, "btSaveClose");
    });
    savePersonToAddressBook(context, nullptr, &party);
    EXPECT_TRUE(found.shown);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column(stored, "电话"), QStringLiteral("0755-9"));
    // Save-and-close wrote the overlaid values into the same row, so no row was added.
    EXPECT_EQ(column(stored, "单位类型"), kOther);

    TPerson stranger;
    stranger.setContactor(QStringLiteral("无名"));
    // A party without a name matches nothing: the editor opens empty apart from the contactor,
    // with no ID, and shows the own-unit type. The callback does not save, so no row is added.
    WhenShown<Tfrm_PersonInfo> empty([&](Tfrm_PersonInfo& editor) {
        EXPECT_TRUE(editor.identifier().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(editor, "edtName")->text().isEmpty());
        EXPECT_EQ(child<QLineEdit>(editor, "edtContactor")->text(), QStringLiteral("无名"));
        EXPECT_EQ(child<QComboBox>(editor, "cbAcountType")->currentText(), kOwn);
    });
    savePersonToAddressBook(context, nullptr, &stranger);
    EXPECT_TRUE(empty.shown);
    EXPECT_EQ(rows(), 1);

    // A stored unit is saved at once, all its fields, without a window.
    TPerson known;
    known.setID(stored);
    // loadByID returns 1 when it finds the row, so the party now carries the stored ID and fields.
    ASSERT_EQ(known.loadByID(context.db()), 1);
    known.setHandset(QStringLiteral("139"));
    known.setBank(QString());
    WhenShown<Tfrm_PersonInfo> none([](Tfrm_PersonInfo&) {});
    // A party with an ID is written at once. The emptied bank is stored empty too, unlike the
    // overlay above. A null party opens nothing.
    savePersonToAddressBook(context, nullptr, &known);
    savePersonToAddressBook(context, nullptr, nullptr);
    // Gives any queued window a chance to appear before checking that none did.
    QTest::qWait(20);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(column(stored, "手机"), QStringLiteral("139"));
    EXPECT_EQ(column(stored, "开户银行"), QString());
}

TEST_F(PersonManageTest, WindowsRememberTheirSizeAndColumnWidths)
{
    addFour();
    {
        Tfm_PersonManage manager(context);
        manager.show();
        manager.resize(780, 690);
        child<QTableView>(manager, "DBGrid1")->setColumnWidth(1, 123);
        // Closing the dialog stores its size and column widths for the next instance.
        manager.reject();
    }
    {
        Tfm_PersonManage manager(context);
        // The size is restored at construction, before show; the column width is checked only
        // after show.
        EXPECT_EQ(manager.size(), QSize(780, 690));
        manager.show();
        EXPECT_EQ(child<QTableView>(manager, "DBGrid1")->columnWidth(1), 123);
        manager.reject();
    }
    {
        Tfrm_PersonInfo editor(context);
        editor.show();
        editor.resize(760, 570);
        editor.reject();
    }
    Tfrm_PersonInfo editor(context);
    EXPECT_EQ(editor.size(), QSize(760, 570));
}

namespace {

// A list box of the unit editor and the item picked from it, by mouse or by keyboard.
struct PickCase {
    const char* label;
    const char* box;
    const char* column;
    const char* item;
    bool mouse;
};

// Lets GoogleTest print the case by its label.
void PrintTo(const PickCase& c, std::ostream* out)
{
    *out << c.label;
}

// The label becomes the suffix of each generated test name.
std::string pickCaseName(const ::testing::TestParamInfo<PickCase>& info)
{
    return info.param.label;
}

class PickFromEditorList : public PersonManageTest, public ::testing::WithParamInterface<PickCase> {};

} // namespace

TEST_P(PickFromEditorList, FillsTheBoxAndIsSaved)
{
    const PickCase& c = GetParam();
    const QString item = QString::fromUtf8(c.item);
    Tfrm_PersonInfo editor(context);
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("甲公司"));
    // A province is set so the city list holds that province's cities, such as 深圳市 and 珠海市.
    child<QComboBox>(editor, "edtProvince")->setEditText(QStringLiteral("广东省"));

    // Entering the box fills its list; picking closes the drop-down and gives the box
    // its focus back.
    auto* box = child<QComboBox>(editor, c.box);
    box->setFocus();
    // Fails at once if the box has no such item after gaining focus.
    const int row = box->findText(item);
    ASSERT_GE(row, 0);
    QAbstractItemView* list = box->view();
    if (c.mouse) {
        box->showPopup();
        ASSERT_TRUE(list->isVisible());
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    } else {
        // Alt+Down opens the drop-down from the keyboard.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(list->isVisible());
        // Steps toward the wanted row and stops after count()+1 presses at most, so a list that
        // never reaches it cannot loop forever.
        for (int step = 0; step <= box->count() && list->currentIndex().row() != row; ++step)
            QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
    }
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText(), item);

    click(editor, "btSave");
    EXPECT_EQ(lastMessage(), QStringLiteral("新增单位资料添加成功！"));
    // The saved column holds the picked text, so the pick counted as the box's value and not just
    // what was shown.
    EXPECT_EQ(column(editor.identifier().toInt(), c.column), item);
}

INSTANTIATE_TEST_SUITE_P(Boxes, PickFromEditorList,
                         ::testing::Values(PickCase{"CityByMouse", "edtCity", "市", "深圳市", true},
                                           PickCase{"CityByKeyboard", "edtCity", "市", "珠海市", false},
                                           PickCase{"CountryByMouse", "edtCountry", "国家", "日本", true},
                                           PickCase{"CountryByKeyboard", "edtCountry", "国家", "新加坡", false}),
                         pickCaseName);

TEST_F(PersonManageTest, NewUnitsStartInChinaStoredOnesShowTheirCountry)
{
    // Both units start with no country; only the first then gets 美国.
    const int abroad = add({"海外公司"});
    const int none = add({"无国家公司"});
    context.db().execute(QStringLiteral("update CKPersonalInfoTable set 国家='美国' where ID=:id"), {{QStringLiteral("id"), abroad}});
    Tfm_PersonManage manager(context);
    manager.show();

    WhenShown<Tfrm_PersonInfo> added([&](Tfrm_PersonInfo& editor) {
        auto* country = child<QComboBox>(editor, "edtCountry");
        EXPECT_EQ(country->currentText(), QStringLiteral("中国"));
        // Entering the box offers the shared country dictionary and keeps the text.
        country->setFocus();
        QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(country, &enter);
        EXPECT_EQ(country->currentText(), QStringLiteral("中国"));
        EXPECT_GE(country->findText(QStringLiteral("中国")), 0);
        EXPECT_GE(country->findText(QStringLiteral("美国")), 0);
        // Emptied for the next unit: the country is back, not blank.
        country->setEditText(QStringLiteral("日本"));
        click(editor, "btReset");
        EXPECT_EQ(country->currentText(), QStringLiteral("中国"));
    });
    click(manager, "btAdd");
    ASSERT_TRUE(added.shown);

    const QStringList units = listed(manager);
    // The unit with no stored country must show an empty box, not the 中国 default that new units
    // get.
    for (const auto& [id, shown] : {std::pair{abroad, QStringLiteral("美国")}, std::pair{none, QString()}}) {
        SCOPED_TRACE(id);
        clickRow(manager, int(units.indexOf(column(id, "全称"))));
        // The init-capture copies the structured binding into the lambda, which cannot name the
        // binding itself.
        WhenShown<Tfrm_PersonInfo> edited([&, shown = shown](Tfrm_PersonInfo& editor) {
            EXPECT_EQ(child<QComboBox>(editor, "edtCountry")->currentText(), shown);
        });
        click(manager, "btEdit");
        EXPECT_TRUE(edited.shown);
    }
    // Neither editor saved, so still two rows.
    EXPECT_EQ(rows(), 2);
}

TEST_F(PersonManageTest, AUnitWithoutANameIsRefusedHoweverSaved)
{
    Tfrm_PersonInfo editor(context);
    editor.show();
    child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("  "));
    child<QLineEdit>(editor, "edtContactor")->setText(QStringLiteral("张三"));

    const QString refusal = QStringLiteral("单位全称不能为空！");
    // A name of spaces only counts as empty; both save buttons refuse it and the window stays
    // open.
    click(editor, "btSave");
    EXPECT_EQ(lastMessage(), refusal);
    click(editor, "btSaveClose");
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_TRUE(editor.isVisible());

    // Yes to the question on leaving meets the same refusal and keeps the window.
    messages.choice = UserMessages::Answer::Yes;
    QTest::keyClick(child<QLineEdit>(editor, "edtContactor"), Qt::Key_Escape);
    // Escape asks whether to save the changes; with the answer yes, the same refusal follows and
    // the window keeps what was typed.
    EXPECT_EQ(messages.texts().mid(messages.texts().size() - 2),
              (QStringList{QStringLiteral("资料已修改，是否保存？"), refusal}));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(child<QLineEdit>(editor, "edtContactor")->text(), QStringLiteral("张三"));
    EXPECT_EQ(rows(), 0);
}
