/*
 * Drives the three dictionary editor windows, Tfm_DMConfig, TfrmCom and TfrmSsSet, against a fresh
 * temporary database, finding their child widgets by object name and clicking their buttons as a
 * user would. The fixture seeds bill templates with direct SQL. RecordingMessages keeps the texts
 * of the messages the windows show, and its answer and choice fields script the replies to their
 * questions. Each test builds a window from the shared AppContext, acts on it, then checks widget
 * contents, the recorded texts and the rows left in the database.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "dictionaries/Com.h"
#include "dictionaries/DMConfig.h"
#include "dictionaries/SsSet.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace slipcraft;

namespace {

class DictionaryWindowsTest : public ::testing::Test {
protected:
    // Runs before each test, so every window opens on tables that already exist and hold only what
    // the test adds.
    void SetUp() override { home.createDatabase(); }

    void addTemplate(int id, const QString& name, const QString& state)
    {
        // Values are bound as named parameters. The state string lands in the Visiable column; the
        // tests use one value for an enabled template and another for one the editor leaves out of
        // its chooser.
        context.db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, Visiable) values (:id, :name, :state)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("state"), state}});
    }

    // A null or non-numeric scalar converts to 0 through toInt.
    int count(const QString& sql, const SqlParams& params) { return context.db().scalar(sql, params).toInt(); }

    template <class T>
    static T* child(const QWidget& window, const char* name)
    {
        // findChild searches all descendants by object name. EXPECT is used rather than ASSERT
        // because gtest's ASSERT macros only work in functions returning void, so a missing widget
        // is reported by name and nullptr comes back.
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void click(const QWidget& window, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }

    QStringList lastTexts(int n) const
    {
        QStringList texts;
        // The start index is clamped at zero, so asking for more texts than were recorded returns
        // all of them, oldest first; with three recorded and n = 1 the loop starts at index 2.
        for (qsizetype i = std::max<qsizetype>(0, messages.messages.size() - n); i < messages.messages.size(); ++i)
            texts << messages.messages[i].text;
        return texts;
    }

    // Declared before context, which is built from the run path and the recorder, so members
    // initialise in the order context needs.
    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Column 2 is the value and column 3 the template number the row belongs to, joined by '@'; a row
// just added under template 5 with its default value reads " @5".
QStringList gridValues(const QTableView* grid)
{
    QStringList texts;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 2).data().toString() + QLatin1Char('@') + model->index(row, 3).data().toString();
    return texts;
}

} // namespace

TEST_F(DictionaryWindowsTest, DictionaryEditorOpensOnTheCurrentEnabledTemplate)
{
    addTemplate(5, QStringLiteral("支票（工行）"), QStringLiteral("启用"));
    addTemplate(6, QStringLiteral("支票（停用）"), QStringLiteral("停用"));

    struct Case {
        int currentTemplate;
        QString caption;
    };
    // Template 5 is enabled and titles the window. Template 6 is disabled and 0 names none, so
    // both fall back to the entry shared by all bills, numbered 0.
    const Case cases[] = {
        {5, QStringLiteral("字典设置-支票（工行）(单据号=5)")},
        {6, QStringLiteral("字典设置-<适用所有单据>(单据号=0)")},
        {0, QStringLiteral("字典设置-<适用所有单据>(单据号=0)")},
    };
    for (const Case& c : cases) {
        // Set before the window is built, since the caption and chooser are checked straight after
        // construction.
        context.currentTemplateId = c.currentTemplate;
        Tfm_DMConfig window(context);
        EXPECT_EQ(window.windowTitle(), c.caption);
        auto* chooser = child<QComboBox>(window, "cbCheckType");
        EXPECT_EQ(chooser->itemText(0), QStringLiteral("<适用所有单据>"));
        // The shared entry plus template 5.
        EXPECT_EQ(chooser->count(), 2); // the disabled template is not offered
        // No names of its own: the shared ones, the first selected.
        const QStringList names = listTexts(child<QListWidget>(window, "lbNames"));
        EXPECT_TRUE(names.contains(QStringLiteral("用途")));
        // value(0) yields an empty string on an empty list instead of reading out of range.
        EXPECT_EQ(child<QComboBox>(window, "edtDMName")->currentText(), names.value(0));
        EXPECT_EQ(child<QLabel>(window, "lbTitle")->text(),
                  QStringLiteral("3、[") + names.value(0) + QStringLiteral("]已有字典内容：(\"单据号=0\"表示公用内容)"));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(DictionaryWindowsTest, DictionaryEditorAddsEditsAndDeletesValues)
{
    addTemplate(5, QStringLiteral("支票（工行）"), QStringLiteral("启用"));
    context.currentTemplateId = 5;
    Tfm_DMConfig window(context);
    auto* names = child<QListWidget>(window, "lbNames");
    auto* grid = child<QTableView>(window, "DBGrid1");
    // indexOf returns -1 for a missing name, which clears the selection and makes the row count
    // check fail.
    names->setCurrentRow(int(listTexts(names).indexOf(QStringLiteral("物品内容"))));
    ASSERT_EQ(gridValues(grid).size(), 6);

    // The new row is appended last, holding a single space and the current template's number; only
    // its value column is editable.
    click(window, "btAdd");
    ASSERT_EQ(gridValues(grid).size(), 7);
    EXPECT_EQ(gridValues(grid).last(), QStringLiteral(" @5"));
    const QModelIndex added = grid->model()->index(6, 2);
    EXPECT_TRUE(grid->model()->flags(added) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(6, 3)) & Qt::ItemIsEditable);
    // Typed into the open editor: saving takes it without leaving the cell.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The trailing apostrophe checks that the value is stored verbatim; the count query binds it
    // as a parameter so it matches exactly.
    QTest::keyClicks(editor, QStringLiteral("Invoice'"));
    click(window, "btSave");
    EXPECT_EQ(count(QStringLiteral("select count(*) from DMTable where CheckTypeId=:id and DMName=:n and DMValue=:v"),
                    {{QStringLiteral("id"), 5}, {QStringLiteral("n"), QStringLiteral("物品内容")}, {QStringLiteral("v"), QStringLiteral("Invoice'")}}),
              1);

    // Without the shared values only the template's own row is left; deleting it
    // empties the grid and the template falls back to the shared names again.
    child<QCheckBox>(window, "ckShowPublic")->setChecked(false);
    EXPECT_EQ(gridValues(grid), QStringList{QStringLiteral("Invoice'@5")});
    // Declining the confirmation leaves the row in place.
    messages.answer = false;
    click(window, "btDelete");
    EXPECT_EQ(gridValues(grid).size(), 1);
    messages.answer = true;
    click(window, "btDelete");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("确认删除字典项目吗？")});
    // No row is left under template 5 for any name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DMTable where CheckTypeId=:id"), {{QStringLiteral("id"), 5}}), 0);
    // Emptying the grid moves the selection to the first name.
    EXPECT_EQ(names->currentItem()->text(), listTexts(names).value(0));

    // Nothing left to delete under the template for the shown name.
    names->setCurrentRow(int(listTexts(names).indexOf(QStringLiteral("物品内容"))));
    click(window, "btDelete");
    // The last two texts are the confirmation prompt followed by the notice that nothing can be
    // deleted.
    EXPECT_EQ(lastTexts(2), (QStringList{QStringLiteral("确认删除字典项目吗？"), QStringLiteral("对不起，没有内容可删除！")}));
}

TEST_F(DictionaryWindowsTest, DictionaryEditorKeepsEditsMadeBeforeClosingWhenTold)
{
    Tfm_DMConfig window(context);
    window.show();
    auto* grid = child<QTableView>(window, "DBGrid1");
    ASSERT_GT(grid->model()->rowCount(), 0);
    const QModelIndex first = grid->model()->index(0, 2);
    // The row's ID in column 0 locates the edited value in the database after the window closes.
    const int id = grid->model()->index(0, 0).data().toInt();
    // setData edits the model directly, with no editor open, so the window learns of the change
    // only through its model.
    grid->model()->setData(first, QStringLiteral("改过的值"));
    // Answers Yes to the save question that closing raises.
    messages.choice = UserMessages::Answer::Yes;
    window.close();
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("资料已修改，是否保存？")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(context.db().scalar(QStringLiteral("select DMValue from DMTable where ID=:id"), {{QStringLiteral("id"), id}}).toString(),
              QStringLiteral("改过的值"));
}

TEST_F(DictionaryWindowsTest, CurrencyEditorFillsFieldsAndRestoresTheName)
{
    TfrmCom window(context);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("币种设置"));
    auto* list = child<QTableWidget>(window, "lvCoins");
    auto* name = child<QLineEdit>(window, "edtName");
    auto* sign = child<QLineEdit>(window, "edtAbbr");
    // Row 0 is checked and row 1 selected, so at least two currencies must be listed.
    ASSERT_GT(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("人民币"));

    // Selecting a row copies its name and abbreviation into the two edits.
    list->selectRow(1);
    EXPECT_EQ(name->text(), QStringLiteral("美元"));
    EXPECT_EQ(sign->text(), QStringLiteral("USD"));
    EXPECT_EQ(sign->maxLength(), 3);
    EXPECT_EQ(name->maxLength(), 8);

    // Modify may change only the abbreviation. A changed name is refused and the edit is put back
    // to the selected row's name.
    name->setText(QStringLiteral("美金"));
    click(window, "btModify");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("修改不能改变币种名称！")});
    EXPECT_EQ(name->text(), QStringLiteral("美元"));

    sign->setText(QStringLiteral("US$"));
    click(window, "btModify");
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("US$"));

    // Deletes the selected currency, clears the name edit and lets the next row move up into row
    // 1.
    click(window, "btDelete");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("币种\"美元\"删除成功！")});
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_NE(list->item(1, 0)->text(), QStringLiteral("美元"));
}

TEST_F(DictionaryWindowsTest, ProvinceEditorPanel)
{
    TfrmSsSet window(context);
    window.show();
    auto* chooser = child<QComboBox>(window, "cbProvince");
    auto* cities = child<QListWidget>(window, "lbCitys");
    auto* panel = child<QFrame>(window, "pnInput");
    ASSERT_GT(chooser->count(), 1);
    // The chooser starts on its first province.
    EXPECT_EQ(chooser->currentIndex(), 0);
    chooser->setCurrentIndex(chooser->findText(QStringLiteral("北京市")));
    // City items carry a leading space before the name.
    EXPECT_TRUE(listTexts(cities).contains(QStringLiteral(" 东城区")));

    // With no city selected, Modify and Delete only warn, and the input panel stays hidden.
    click(window, "btModify");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("请先选中要修改的市(县)！")});
    EXPECT_TRUE(panel->isHidden());
    click(window, "btDelete");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("请先选中要删除的市(县)！")});

    // Adding a city to another province: the panel stays open on a refusal and, after
    // the add, the chooser is back on the province it showed.
    click(window, "btAdd");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(chooser->isEnabled());
    EXPECT_FALSE(cities->isEnabled());
    EXPECT_EQ(child<QLineEdit>(window, "edtProvince")->text(), QStringLiteral("北京市"));
    child<QLineEdit>(window, "edtCity")->setText(QStringLiteral("东城区"));
    // A city already listed under the province is refused, and the panel stays open for
    // correction.
    click(window, "btOK");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("\"北京市--东城区\" 已经存在，不需要添加！")});
    EXPECT_FALSE(panel->isHidden());
    child<QLineEdit>(window, "edtProvince")->setText(QStringLiteral("新省"));
    child<QLineEdit>(window, "edtCity")->setText(QStringLiteral("新市"));
    click(window, "btOK");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("\"新省--新市\"代码添加成功！")});
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(chooser->isEnabled());
    EXPECT_EQ(chooser->currentText(), QStringLiteral("北京市"));
    EXPECT_NE(chooser->findText(QStringLiteral("新省")), -1);

    // Renaming the selected city.
    cities->setCurrentRow(int(listTexts(cities).indexOf(QStringLiteral(" 东城区"))));
    // The label shows the name without the list's leading space.
    EXPECT_EQ(child<QLabel>(window, "lbSelected")->text(), QStringLiteral("当前选中：东城区"));
    // Modify prefills the city edit with the selected name, which the OK click then replaces.
    click(window, "btModify");
    EXPECT_EQ(child<QLineEdit>(window, "edtCity")->text(), QStringLiteral("东城区"));
    child<QLineEdit>(window, "edtCity")->setText(QStringLiteral("东城新区"));
    click(window, "btOK");
    EXPECT_EQ(lastTexts(1), QStringList{QStringLiteral("修改成功！")});
    EXPECT_TRUE(listTexts(cities).contains(QStringLiteral(" 东城新区")));
    EXPECT_FALSE(listTexts(cities).contains(QStringLiteral(" 东城区")));
}
