/*
 * Drives the template manager window and the package import/export window through their widgets as
 * a user would, against a Home whose database some tests first change with plain SQL. The helpers
 * find a grid row by the id in column 0 and click it, and read list entries and selected ids back.
 * The manager tests check which buttons each filter tab enables, which templates stay selected
 * after each action, and the questions asked before a default is hidden or deleted. The
 * import/export fixture exports a two-template package from one home, then opens a second home
 * that loads, imports and exports it.
 */
#include "WindowProbe.h"
#include "PackageFixture.h"

#include "templates/BillImportExport.h"
#include "templates/Catalogue.h"
#include "templates/CheckTypeMng.h"
#include "templates/TemplatePackage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace slipcraft;

namespace {

// Collects the item texts in list order, so comparisons also check the order the window shows.
QStringList entries(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Clicks the row of the template as the user would; the window is shown.
void clickRow(TfrmCheckTypeMng& window, int id)
{
    // Column 0 holds the template id and column 1 is the cell clicked; the row is found by id, not
    // by position, so the helper works however the list is sorted.
    auto* grid = child<QTableView>(window, "DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, 1);
        if (grid->model()->index(row, 0).data().toInt() != id)
            continue;
        // Scrolling first brings the row into view; a row out of view has a visual rect outside
        // the viewport, and the click would miss it.
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The click must make this template the window's current row; these asserts stop the
        // helper when it does not.
        ASSERT_NE(window.currentRow(), nullptr);
        ASSERT_EQ(window.currentRow()->id, id);
        return;
    }
    // Reached only when no row of the model carries the id in column 0.
    FAIL() << "template " << id << " is not listed";
}

// Ids of the rows the window reports as selected, in the order selectedRows gives them, so several
// selected templates compare as one list.
QList<int> selectedIds(const TfrmCheckTypeMng& window)
{
    QList<int> ids;
    for (const ManagedTemplate& row : window.selectedRows())
        ids << row.id;
    return ids;
}

} // namespace

TEST(CheckTypeMngWindow, OpensOnTheTemplatesBillTypeAndFollowsTheTabs)
{
    Home home;
    // Template 200 is disabled and hidden ('停用隐藏') and is listed under the cheque's bill type, as
    // the click on it under tab 3 shows; the title's count of 1 leaves it out.
    home.db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, TypeDescribe, IsDefault,"
                                     " IsCommon, Visiable) values (200, '支票（隐藏的）', '支票', '隐藏的', '0', '否', '停用隐藏')"));
    // Opening on kChequeId names that bill type in the title and in the default button, and
    // preselects the cheque.
    TfrmCheckTypeMng window(home.context, kChequeId);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("支票模板管理(查询1个)"));
    EXPECT_EQ(child<QPushButton>(window, "btSetDefault")->text(), QStringLiteral("设置为【默认】支票"));
    ASSERT_NE(window.currentRow(), nullptr);
    EXPECT_EQ(window.currentRow()->id, kChequeId);

    // A filter tab index and the names of the buttons expected enabled there.
    struct Case {
        int tab;
        QStringList enabled;
    };
    // Tab 1 swaps btSetCommon for btRemoveCommon, tab 2 (the defaults, as the end of this test
    // shows) allows only rename, clone and import, and tab 3 offers btShow in place of btHide.
    const Case cases[] = {
        {0, {"btSetDefault", "btSetCommon", "btHide", "btRename", "btClone", "btDelete", "btImport"}},
        {1, {"btSetDefault", "btRemoveCommon", "btHide", "btRename", "btClone", "btDelete", "btImport"}},
        {2, {"btRename", "btClone", "btImport"}},
        {3, {"btSetDefault", "btSetCommon", "btShow", "btRename", "btClone", "btDelete", "btImport"}},
    };
    // Walks the buttons in one fixed order, so each expected list must name its buttons in that
    // same order for QStringList equality to hold.
    const auto enabledButtons = [&window] {
        QStringList enabled;
        for (const char* name : {"btSetDefault", "btSetCommon", "btRemoveCommon", "btHide", "btShow", "btRename", "btClone",
                                 "btDelete", "btImport"})
            if (child<QPushButton>(window, name)->isEnabled())
                enabled << QString::fromLatin1(name);
        return enabled;
    };
    // Shown before the loop, so tab changes and mouse clicks reach a visible window.
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Setting the index on the tab bar alone is expected to refilter the list, as a click on
        // the tab would.
        child<QTabBar>(window, "tabFilter")->setCurrentIndex(c.tab);
        // The cheque is not hidden: that list starts with nothing selected.
        if (c.tab == 3) {
            // With nothing selected only import stays enabled and the label asks for a choice;
            // clicking template 200 then gives the buttons listed for tab 3.
            EXPECT_EQ(enabledButtons(), QStringList{QStringLiteral("btImport")});
            EXPECT_EQ(child<QLabel>(window, "lbSelection")->text(), QStringLiteral("请先选择模板"));
            clickRow(window, 200);
        }
        EXPECT_EQ(enabledButtons(), c.enabled);
    }

    // The hidden cheque becomes the default: the list shows the defaults.
    ASSERT_EQ(window.currentRow()->id, 200);
    // Making a hidden template the default moves the filter to tab 2, reports success, and keeps
    // the same template selected there.
    QTest::mouseClick(child<QPushButton>(window, "btSetDefault"), Qt::LeftButton);
    EXPECT_EQ(child<QTabBar>(window, "tabFilter")->currentIndex(), 2);
    EXPECT_EQ(home.messages.texts(), QStringList{QStringLiteral("默认【支票票据】模板设置成功！")});
    ASSERT_NE(window.currentRow(), nullptr);
    EXPECT_EQ(window.currentRow()->typeName, QStringLiteral("支票（隐藏的）"));
    EXPECT_EQ(child<QLabel>(window, "lbSelection")->text(), QStringLiteral("已选中：支票（隐藏的）"));

    // All bill types again.
    QTest::mouseClick(child<QPushButton>(window, "btAll"), Qt::LeftButton);
    // btAll drops the bill-type filter: the title and the default button switch to the wording for
    // all kinds of templates.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("所有模板种类模板管理(查询9个)"));
    EXPECT_EQ(child<QPushButton>(window, "btSetDefault")->text(), QStringLiteral("设置为【默认】模板"));
}

// After every action that reads the list again, the templates the user acted on are
// selected where they are still listed, and nothing else is: a click that follows never
// lands on a row that merely moved into their place.
struct SelectionCase {
    // Test name, printed by PrintTo and used by the suite's name generator.
    const char* name;
    // Id of the template clicked before the action.
    int clicked;
    // The action under test; it gets the Home so it can change the database behind the window's
    // back.
    std::function<void(TfrmCheckTypeMng&, Home&)> act;
    // Ids expected selected afterwards; empty also means no current row, the prompt in the label,
    // and rename and clone disabled.
    QList<int> selected;
    // Filter tab index expected afterwards.
    int tab;
};

// Prints only the case name, so a failing parameter is named instead of printed as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckTypeMngSelection : public ::testing::TestWithParam<SelectionCase> {};

// A plain template of the overseas remittance beside the shipped default.
constexpr int kPlainRemittance = 171;

TEST_P(CheckTypeMngSelection, StaysOnTheTemplateActedOn)
{
    Home home;
    // Copies TypeFirstName and ImgFile from template 160, so the plain template sits in 160's bill
    // type with its image; it is neither default nor common, and it is enabled.
    home.db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, TypeDescribe, IsDefault,"
                                     " IsCommon, Visiable, ImgFile) select :id, '境外汇款申请书（中行）', TypeFirstName, '中行',"
                                     " '0', '否', '启用', ImgFile from ckTypeTable where CheckTypeId = 160"),
                      {{QStringLiteral("id"), kPlainRemittance}});
    home.db().execute(QStringLiteral("insert into CKControl (CheckTypeId, CtlName, CtlX, CtlY) values (:id, 'zdA', 1, 2)"),
                      {{QStringLiteral("id"), kPlainRemittance}});
    // Opened with bill type 0; both 160 and kPlainRemittance must be listed there for clickRow to
    // find them.
    TfrmCheckTypeMng window(home.context, 0);
    window.show();
    clickRow(window, GetParam().clicked);
    // Every question the action raises is answered yes, so hide, delete and the like go through.
    home.messages.answer = true;

    GetParam().act(window, home);

    // On a mismatch, prints the messages the action showed, to explain why.
    EXPECT_EQ(selectedIds(window), GetParam().selected) << home.messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(child<QTabBar>(window, "tabFilter")->currentIndex(), GetParam().tab);
    // The remaining checks follow from the expected selection: a current row, a label other than
    // the prompt, and rename and clone enabled exactly when something is selected.
    const bool chosen = !GetParam().selected.isEmpty();
    EXPECT_EQ(window.currentRow() != nullptr, chosen);
    EXPECT_EQ(child<QLabel>(window, "lbSelection")->text() == QStringLiteral("请先选择模板"), !chosen);
    for (const char* button : {"btRename", "btClone"})
        EXPECT_EQ(child<QPushButton>(window, button)->isEnabled(), chosen) << button;
}

// Hide and delete take the template off tab 0, so nothing may stay selected; set default and make
// common move the filter to the tab that now lists it; a tab change keeps the selection only where
// the template is listed there.
INSTANTIATE_TEST_SUITE_P(
    Actions, CheckTypeMngSelection,
    ::testing::Values(
        SelectionCase{"CloneSelectsTheClone", 160,
                      [](TfrmCheckTypeMng& window, Home&) {
                          // The clone's name is answered in advance; the clone is expected under
                          // id 172, one more than kPlainRemittance.
                          answerNextInput(QStringLiteral("工行"));
                          click(window, "btClone");
                      },
                      {172}, 0},
        SelectionCase{"RenameKeepsTheRenamed", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) {
                          // The renamed template keeps its id and must stay selected under its new
                          // name.
                          answerNextInput(QStringLiteral("建行"));
                          click(window, "btRename");
                      },
                      {kPlainRemittance}, 0},
        SelectionCase{"HideSelectsNothing", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) { click(window, "btHide"); }, {}, 0},
        SelectionCase{"DeleteSelectsNothing", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) { click(window, "btDelete"); }, {}, 0},
        SelectionCase{"SetDefaultShowsItAmongTheDefaults", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) { click(window, "btSetDefault"); }, {kPlainRemittance}, 2},
        SelectionCase{"MakeCommonShowsItAmongTheCommon", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) { click(window, "btSetCommon"); }, {kPlainRemittance}, 1},
        SelectionCase{"TabWhereItIsListed", 160,
                      [](TfrmCheckTypeMng& window, Home&) { child<QTabBar>(window, "tabFilter")->setCurrentIndex(2); },
                      {160}, 2},
        SelectionCase{"TabWhereItIsNotListed", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home&) { child<QTabBar>(window, "tabFilter")->setCurrentIndex(2); }, {}, 2},
        SelectionCase{"Search", 160,
                      [](TfrmCheckTypeMng& window, Home&) {
                          // The key occurs in template 160's name, so the search still lists it
                          // and it stays selected.
                          child<QLineEdit>(window, "edtKey")->setText(QStringLiteral("汇款"));
                          click(window, "btSearch");
                      },
                      {160}, 0},
        SelectionCase{"RefreshAfterAChangeElsewhere", kPlainRemittance,
                      [](TfrmCheckTypeMng& window, Home& home) {
                          // Now listed first: the selection must not stay on the first row.
                          home.db().execute(QStringLiteral("update ckTypeTable set TypeName = '一（中行）' where CheckTypeId = 171"));
                          // The window is not told of the update; btRefresh rereads the list and
                          // has to find the template by id again.
                          click(window, "btRefresh");
                      },
                      {kPlainRemittance}, 0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// Hiding or deleting the default template of a bill type leaves the bill type without
// one: the user is asked first, and No changes nothing.
TEST(CheckTypeMngWindow, AsksBeforeHidingOrDeletingADefaultTemplate)
{
    struct Case {
        // Object name of the button clicked.
        const char* button;
        // Answers given in order, one per question; delete asks twice, so its cases give two.
        QList<bool> answers;
        // The question expected last, the one that names the default.
        QString question;
        QString visible; // empty: deleted
    };
    const QString hideQuestion = QStringLiteral("【境外汇款申请书（境外汇款申请书）】是境外汇款申请书的默认模板，确定要隐藏吗？");
    const QString deleteQuestion = QStringLiteral("【境外汇款申请书（境外汇款申请书）】是境外汇款申请书的默认模板，确定要删除吗？");
    const Case cases[] = {
        {"btHide", {false}, hideQuestion, QStringLiteral("启用")},
        {"btHide", {true}, hideQuestion, QStringLiteral("停用隐藏")},
        // The first question is about the whole selection.
        {"btDelete", {true, false}, deleteQuestion, QStringLiteral("启用")},
        {"btDelete", {true, true}, deleteQuestion, QString()},
    };
    // Each case builds a fresh Home, so a hide or delete from an earlier case does not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answers.last() ? " yes" : " no"));
        Home home;
        TfrmCheckTypeMng window(home.context, 0);
        window.show();
        clickRow(window, 160);
        home.messages.answers = c.answers;
        click(window, c.button);
        // Keeps only the questions; information messages are left out.
        QStringList questions;
        for (const RecordingMessages::Message& message : home.messages.messages)
            if (message.question)
                questions << message.text;
        // For delete, yes to the first question and no to this one still leaves the template
        // enabled.
        EXPECT_EQ(questions.last(), c.question);
        // A deleted row gives a null scalar, whose string is the empty QString the deleting case
        // expects.
        EXPECT_EQ(home.db().scalar(QStringLiteral("select Visiable from ckTypeTable where CheckTypeId = 160")).toString(), c.visible);
        // Kept: still the one the buttons act on.
        EXPECT_EQ(selectedIds(window), c.visible == QStringLiteral("启用") ? QList<int>{160} : QList<int>());
    }
    // A template that is no default is hidden without a question.
    Home home;
    // The window is built before the update, so refresh() rereads the list to see the cleared
    // default.
    TfrmCheckTypeMng window(home.context, 0);
    home.db().execute(QStringLiteral("update ckTypeTable set IsDefault = '0' where CheckTypeId = 160"));
    window.refresh();
    window.show();
    clickRow(window, 160);
    click(window, "btHide");
    // Only an information message appears, with no question before it.
    EXPECT_EQ(home.messages.texts(), QStringList{QStringLiteral("隐藏的模板，可在【隐藏的模板】中重新启用。")});
}

// A package of the shipped cheque and deposit slip; the home has the cheque only.
class ImportExportWindow : public ::testing::Test {
protected:
    // Builds the package once per test from a fresh home, then the home the tests import into.
    void SetUp() override
    {
        {
            // One home at a time: a process has one shared connection.
            Home from;
            // Exports the cheque and the deposit slip from the source home into package(); both
            // must come out.
            const ExportResult result = exportTemplates(from.context, {kCheque, QStringLiteral("进账单（银行进账单）")}, package());
            ASSERT_EQ(result.exported.size(), 2);
        }
        // Created only after `from` has gone out of scope, as the comment above requires.
        to = std::make_unique<Home>();
        // Removing row 110 leaves this home with the cheque only, as the fixture comment says, so
        // the slip in the package is new here.
        to->db().execute(QStringLiteral("delete from ckTypeTable where CheckTypeId = 110"));
    }
    // Package path inside the temporary directory, shared by SetUp and the tests.
    QString package() const { return dir.filePath(QStringLiteral("两个模板.bpk")); }

    // Declared before `to`, so it is destroyed after the home; the package and its directory
    // outlive every use.
    QTemporaryDir dir;
    std::unique_ptr<Home> to;
};

TEST_F(ImportExportWindow, ImportsTheChosenTemplatesReplacingWhenAgreed)
{
    // The second argument true builds the window with its export page too.
    TfrmBillImportExport window(to->context, true);
    // Loading fills the path field and lists the package entries.
    window.loadPackage(package());
    EXPECT_EQ(child<QLineEdit>(window, "edtPackage")->text(), package());
    // The first entry already stands in the selection.
    EXPECT_EQ(entries(child<QListWidget>(window, "lstImport")), QStringList{kCheque});
    EXPECT_TRUE(child<QPushButton>(window, "btImport")->isEnabled());
    // Add all moves every package entry into the selection and empties the package list.
    QTest::mouseClick(child<QPushButton>(window, "btAddAll"), Qt::LeftButton);
    EXPECT_EQ(entries(child<QListWidget>(window, "lstImport")), (QStringList{kCheque, QStringLiteral("进账单（银行进账单）")}));
    EXPECT_TRUE(entries(child<QListWidget>(window, "lstPackage")).isEmpty());

    to->messages.answer = false; // keep the installed cheque
    // The one name clash is asked about; with No the installed cheque stays and only the slip
    // counts as imported.
    QTest::mouseClick(child<QPushButton>(window, "btImport"), Qt::LeftButton);
    EXPECT_EQ(to->messages.texts(), (QStringList{QStringLiteral("已有同名模板【支票（转账支票）】，用票据包中的模板替换它吗？"),
                                                QStringLiteral("导入结束，成功导入单据1个!（保留已有的同名模板1个）")}));
    // The imported slip is stored under id 171.
    EXPECT_EQ(to->context.catalogue().loadCheckTypeIDByTypeFullName(QStringLiteral("进账单（银行进账单）")), 171);
    // The progress label is hidden again once the import ends.
    EXPECT_FALSE(child<QLabel>(window, "lbImportProgress")->isVisibleTo(&window));

    // X empties the selection and lists the package again.
    QTest::mouseClick(child<QPushButton>(window, "btClear"), Qt::LeftButton);
    // Clear returns both entries to the package list and disables import.
    EXPECT_TRUE(entries(child<QListWidget>(window, "lstImport")).isEmpty());
    EXPECT_EQ(entries(child<QListWidget>(window, "lstPackage")).size(), 2);
    EXPECT_FALSE(child<QPushButton>(window, "btImport")->isEnabled());
}

TEST_F(ImportExportWindow, RefusesWhatIsNotAPackageByName)
{
    const QString random = dir.filePath(QStringLiteral("随机.bpk"));
    // A .bpk name with 3000 'x' bytes: the right extension but no package content.
    writeFile(random, QByteArray(3000, 'x'));
    // Template count before, to prove the failed load changed nothing.
    const int templates = to->snapshot(kChequeId).templates;
    TfrmBillImportExport window(to->context, false);
    // The good package loads first, so the checks below show that the failed load clears its
    // entries instead of leaving them.
    window.loadPackage(package());
    window.loadPackage(random);
    // Exactly one message, and it names the file in native separators.
    ASSERT_EQ(to->messages.texts().size(), 1);
    EXPECT_TRUE(to->messages.texts()[0].contains(QDir::toNativeSeparators(random))) << to->messages.texts()[0].toStdString();
    EXPECT_TRUE(entries(child<QListWidget>(window, "lstPackage")).isEmpty());
    EXPECT_TRUE(entries(child<QListWidget>(window, "lstImport")).isEmpty());
    EXPECT_FALSE(child<QPushButton>(window, "btImport")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "btAdd")->isEnabled());
    EXPECT_EQ(to->snapshot(kChequeId).templates, templates);

    // Cleared so the next comparison sees only the message about the file name.
    to->messages.messages.clear();
    // notes.txt is never created: the name is refused by its extension without reading any file.
    window.loadPackage(dir.filePath(QStringLiteral("notes.txt")));
    EXPECT_EQ(to->messages.texts(), QStringList{QStringLiteral("请选择标准的Marrowind票据包，例如：中国银行进账单.bpk")});
    EXPECT_TRUE(child<QLineEdit>(window, "edtPackage")->text().isEmpty());
    // Without export, the window has the import page only.
    EXPECT_EQ(child<QTabWidget>(window, "pcMain")->count(), 1);
}

TEST_F(ImportExportWindow, ExportIsOneClickAwayAndWritesAPackage)
{
    TfrmBillImportExport window(to->context, true);
    window.show();
    auto* pages = child<QTabWidget>(window, "pcMain");
    QTabBar* tabs = pages->tabBar();
    ASSERT_EQ(tabs->tabText(1), QStringLiteral("导出Marrowind票据模板"));
    // Clicks the export tab at its place on the tab bar, as the user would.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(child<QWidget>(window, "pnlExport")->isVisible());
    EXPECT_TRUE(child<QPushButton>(window, "btExpAdd")->isVisible());
    auto* installed = child<QListWidget>(window, "lstInstalled");
    // Seven installed templates are listed in this home.
    EXPECT_EQ(installed->count(), 7);
    installed->setCurrentRow(installed->count() - 1); // sorted: the waybill last
    // The name is read back from the list, since its sorting decides which template is last.
    const QString last = installed->currentItem()->text();
    QTest::mouseClick(child<QPushButton>(window, "btExpAdd"), Qt::LeftButton);
    EXPECT_EQ(entries(child<QListWidget>(window, "lstExport")), QStringList{last});

    // A .txt target leaves Export disabled; the .bpk target below enables it.
    window.setExportTarget(dir.filePath(QStringLiteral("out.txt")));
    EXPECT_FALSE(child<QPushButton>(window, "btExport")->isEnabled());
    const QString target = dir.filePath(QStringLiteral("one.bpk"));
    window.setExportTarget(target);
    ASSERT_TRUE(child<QPushButton>(window, "btExport")->isEnabled());
    // Cleared so only the export's own message is compared.
    to->messages.messages.clear();
    QTest::mouseClick(child<QPushButton>(window, "btExport"), Qt::LeftButton);
    EXPECT_EQ(to->messages.texts(), QStringList{QStringLiteral("导出完成,成功导出1个单据！")});
    // Reopening the written package shows exactly the one chosen entry.
    EXPECT_EQ(TemplatePackage(target).entryNames(), QStringList{last});
}
