/*
 * Google Tests for the main MDI window Tfm_Main and for the window-size helpers FormFaceSave and
 * FormFaceLoad. Most tests build a temporary home with a database, an AppContext on its run path
 * and a RegistryStore file in a directory of its own. They then construct the window and check its
 * captions, status panes, commands, stored settings and the messages caught by RecordingMessages.
 * The MainWindowCommands fixture also routes printing to a FakePrintService, whose answer and
 * printer list each test sets. A second window opened on the same context stands for a restart,
 * because settings are read when a window is constructed.
 */
#include "FakePrintService.h"
#include "RecordingMessages.h"
#include "TempHome.h"
#include "WhenShown.h"

#include "data/Database.h"
#include "data/Up2NewVersion.h"
#include "entry/BillForm.h"
#include "parties/DAOPerson.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "platform/printing/PrintService.h"
#include "context/AppContext.h"
#include "frontends/MainMDI.h"
#include "frontends/StartUp.h"
#include "frontends/SystemCommands.h"
#include "context/WindowSettings.h"
#include "templates/Catalogue.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace slipcraft;

namespace {

// A main window on a fresh home, with its installation record in a file of its own.
struct MainWindowOnHome {
    // Members are built in declaration order: messages before context, which receives it, and
    // config before registry, whose file path lies inside config's directory.
    explicit MainWindowOnHome(const QString& runPath)
        : context(runPath, messages)
        , registry(config.filePath(QStringLiteral("record.conf")))
    {
    }

    // Collects every message and question the code raises; tests read its entries and set its
    // answers before a command asks.
    RecordingMessages messages;
    // Temporary directory that holds the registry file; it is removed when the struct is
    // destroyed.
    QTemporaryDir config;
    AppContext context;
    // Installation record; tests read its RunPath entry back after the window is constructed.
    RegistryStore registry;
};

// Grabs the MDI viewport as an image and samples its centre pixel; any colour other than that
// fixed RGB value counts as a picture, so a window needs a real size first.
bool showsPicture(Tfm_Main& window)
{
    // For a 400x300 window the sample lies at half the grabbed viewport's width and height, which
    // is smaller than the window because of menus, tool bar and status bar.
    const QImage shot = window.mdiArea()->viewport()->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2) != QColor(200, 226, 190);
}

} // namespace

TEST(MainWindow, StartsWithCaptionStatusAndInstallRecord)
{
    TempHome home;
    home.createDatabase();
    MainWindowOnHome on(home.runPath());
    Tfm_Main window(on.context, on.registry);

    EXPECT_EQ(window.objectName(), QStringLiteral("fm_Main"));
    EXPECT_EQ(window.windowTitle(), mainWindowCaption(on.context.versionText()));
    // Pane 1 holds a fixed resolution hint, pane 2 starts with a time prefix that the clock keeps
    // updating, and pane 4 only has to be non-empty.
    EXPECT_TRUE(window.statusText(1) == QStringLiteral("建议分辨率:1024x768以上"));
    EXPECT_TRUE(window.statusText(2).startsWith(QStringLiteral(" 当前时间：")));
    EXPECT_FALSE(window.statusText(4).isEmpty());
    // Constructing the window writes the run path into the installation record.
    EXPECT_EQ(on.registry.read(QStringLiteral("RunPath")), home.runPath());
    EXPECT_FALSE(window.terminateRequested());
    // A normal start raises no message at all.
    EXPECT_TRUE(on.messages.messages.isEmpty());
}

TEST(MainWindow, BackgroundFollowsItsSwitch)
{
    TempHome home;
    home.createDatabase();
    // The pictures must exist before construction; with the switch still off, no picture shows.
    ensureSystemPictures(home.runPath(), QStringLiteral("1.0"));
    MainWindowOnHome on(home.runPath());
    {
        // Built in its own block so it is destroyed before the switch changes; the next window
        // reads the stored value at construction.
        Tfm_Main window(on.context, on.registry);
        window.resize(400, 300);
        EXPECT_FALSE(showsPicture(window));
    }
    on.context.settings().setConfigByname(Settings::kSystemBackImage, QStringLiteral("yes"));
    Tfm_Main window(on.context, on.registry);
    window.resize(400, 300);
    EXPECT_TRUE(showsPicture(window));
    // Passing false clears the picture from a window that is already showing it.
    window.InitBackGround(false);
    EXPECT_FALSE(showsPicture(window));
}

TEST(MainWindow, ARunPathInsideAnArchiveIsRefusedAfterRecordingTheInstallation)
{
    QTemporaryDir dir;
    // The run path keeps its trailing slash, which is the exact form the record must hold.
    const QString runPath = dir.filePath(QStringLiteral("Rar$EXa1.234")) + QLatin1Char('/');
    QDir().mkpath(runPath);
    MainWindowOnHome on(runPath);
    Tfm_Main window(on.context, on.registry);
    // The window asks to terminate and raises exactly one warning about running from an archive.
    EXPECT_TRUE(window.terminateRequested());
    ASSERT_EQ(on.messages.messages.size(), 1);
    EXPECT_TRUE(on.messages.messages[0].text.startsWith(QStringLiteral("请不要从压缩包中直接运行软件")));
    // The record is still written, so recording comes before the refusal.
    EXPECT_EQ(on.registry.read(QStringLiteral("RunPath")), runPath);
}

// A file of an older release lacks the common-template column: the first look at the
// common templates runs the upgrade and asks for a restart.
TEST(MainWindow, AMissingCommonColumnRunsTheUpgrade)
{
    TempHome home;
    home.createDatabase();
    MainWindowOnHome on(home.runPath());
    // Removes the column so the catalogue's look-up meets an older schema.
    on.context.db().execute(QStringLiteral("alter table ckTypeTable drop column IsCommon"));
    {
        Tfm_Main window(on.context, on.registry);
        // Catches the upgrade dialog when it is shown and does nothing with it, so the test needs
        // no user.
        WhenShown<TfrmUp2NewVersion> upgrade([](TfrmUp2NewVersion&) {});
        EXPECT_TRUE(on.context.catalogue().loadCommonTypeLastNameList(QStringLiteral("支票")).isEmpty());
        EXPECT_TRUE(upgrade.shown);
        // The last recorded message is the restart request.
        EXPECT_EQ(on.messages.texts().value(on.messages.texts().size() - 1), QStringLiteral("请尝试重新启动软件！"));
    }
    // Without a window to run it, the look-up just finds nothing.
    on.messages.messages.clear();
    // Once the window is destroyed the same look-up returns empty without a dialog or message.
    EXPECT_TRUE(on.context.catalogue().loadCommonTypeLastNameList(QStringLiteral("支票")).isEmpty());
    EXPECT_TRUE(on.messages.messages.isEmpty());
}

TEST(MainWindow, ClosingReleasesTheConnection)
{
    TempHome home;
    home.createDatabase();
    MainWindowOnHome on(home.runPath());
    Tfm_Main window(on.context, on.registry);
    EXPECT_TRUE(on.context.db().isOpen());
    // Closing the main window closes the database connection the context holds.
    window.close();
    EXPECT_FALSE(on.context.db().isOpen());
}

TEST(WindowSizes, KeptOnlyForANormalWindow)
{
    TempHome home;
    // The INI section is the object name in upper case, so fmCheckZP is stored under FMCHECKZP.
    IniFile ini(home.path(QStringLiteral("Config.ini")));
    QWidget window;
    window.setObjectName(QStringLiteral("fmCheckZP"));
    window.resize(640, 480);
    FormFaceSave(&window, ini);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FMCHECKZP"), QStringLiteral("FormWidth"), 0), 640);

    window.resize(700, 500);
    window.setWindowState(Qt::WindowMaximized);
    // A maximized window's size is not saved, so the stored width stays 640.
    FormFaceSave(&window, ini);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FMCHECKZP"), QStringLiteral("FormWidth"), 0), 640);
    // Loading while maximized leaves the size untouched at 700x500.
    FormFaceLoad(&window, ini);
    EXPECT_EQ(window.size(), QSize(700, 500));

    window.setWindowState(Qt::WindowNoState);
    // Back in the normal state, loading restores the saved 640x480.
    FormFaceLoad(&window, ini);
    EXPECT_EQ(window.size(), QSize(640, 480));
}

namespace {

// Each test gets a fresh home and context; printers is declared before on, so the context is
// destroyed first while the print service pointer it holds is still valid.
class MainWindowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.createDatabase();
        on = std::make_unique<MainWindowOnHome>(home.runPath());
        // The context keeps a pointer to printers, so the fake's answer and names reach every
        // window opened later.
        on->context.setPrintService(&printers);
    }

    // Each call builds a new window on the same context, which reads the stored settings again;
    // the resize gives background grabs a real size.
    std::unique_ptr<Tfm_Main> open()
    {
        auto window = std::make_unique<Tfm_Main>(on->context, on->registry);
        window->resize(600, 400);
        return window;
    }
    QStringList texts() const { return on->messages.texts(); }
    // Reads a setting by its UTF-8 name, as written by the commands under test.
    QString stored(const char* name) { return on->context.settings().getConfigByname(QString::fromUtf8(name)); }

    TempHome home;
    FakePrintService printers;
    std::unique_ptr<MainWindowOnHome> on;
};

// Factory for openEntryWindow; WA_DeleteOnClose frees the widget when its subwindow closes.
QWidget* plainEntryWindow()
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

} // namespace

TEST_F(MainWindowCommands, EveryCommandIsPresentAndThoseWithoutTheirWindowAreDisabled)
{
    auto window = open();
    // Each name must exist and be enabled; N9281 is among them although it is kept out of the
    // menus.
    const QStringList working{"m_new_zp", "m_new_jzd", "m_new_dhd", "m_new_JKD", "m_new_cdhp", "m_new_JWH", "m_new_Def", "m_new_kdd", "m_CloseALL", "PersonalInfoManage", "mTemplateProperty", "mLockPrinter", "BaseSet", "N21", "MenuSsSet", "PrinterConfig", "N8", "mPopPrint", "mNeedLogin", "mSystemBackImage",
                              "mUseDefaultCPR", "updates", "mResetTemps", "N1", "mLockDeskTop", "N10", "N7",
                              "CallCounter", "nHiddenOrShowBar", "AboutSystem", "SystemHelp", "nEnterFolder",
                              "mRestartMe", "ExitSystem", "mZPSearch", "mJZDSearch", "mDHDSearch", "mCDHPSearch",
                              "mJWHSearch", "mJKDSearch", "mKDDSearch", "N9281", "nImpExp", "nTempManage",
                              "N23", "nDesign"};
    const QStringList waiting{};
    for (const QString& name : working) {
        ASSERT_NE(window->command(name), nullptr) << name.toStdString();
        EXPECT_TRUE(window->command(name)->isEnabled()) << name.toStdString();
    }
    // Disabled commands must also carry the kNotYetAvailable tooltip.
    for (const QString& name : waiting) {
        ASSERT_NE(window->command(name), nullptr) << name.toStdString();
        EXPECT_FALSE(window->command(name)->isEnabled()) << name.toStdString();
        EXPECT_EQ(window->command(name)->toolTip(), Tfm_Main::kNotYetAvailable) << name.toStdString();
    }
    // Shortcuts stay F1 for help and Ctrl+D for the wire-transfer bill.
    EXPECT_EQ(window->command(QStringLiteral("SystemHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(window->command(QStringLiteral("m_new_dhd"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    // Every bill is in the menu, the tool bar's drop-down and the background menu; other
    // hidden items stay out of the menus.
    QStringList inMenus;
    // findChildren searches recursively, so submenus' actions are gathered as well as the
    // top-level menus'.
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            inMenus << action->objectName();
    for (const char* bill : {"m_new_zp", "m_new_jzd", "m_new_dhd", "m_new_JKD", "m_new_cdhp", "m_new_JWH", "m_new_Def", "m_new_kdd"})
        EXPECT_TRUE(inMenus.contains(QString::fromLatin1(bill))) << bill;
    EXPECT_FALSE(inMenus.contains(QStringLiteral("N9281")));
    auto* popup = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    QStringList enabledInPopup;
    for (QAction* action : popup->actions())
        if (action->isEnabled() && !action->isSeparator())
            enabledInPopup << action->text();
    // Order matters: the enabled, non-separator popup items must be exactly these ten.
    EXPECT_EQ(enabledInPopup, (QStringList{QStringLiteral("支票"), QStringLiteral("进账单"), QStringLiteral("电汇单-业务委托书"),
                                           QStringLiteral("缴款单"), QStringLiteral("境外汇款申请书"), QStringLiteral("定制单"),
                                           QStringLiteral("承兑汇票"), QStringLiteral("快递单"), QStringLiteral("刷新"),
                                           QStringLiteral("帮助")}));

    // A tool bar button follows the command it runs.
    auto* importButton = window->findChild<QToolButton*>(QStringLiteral("ToolButton15"));
    ASSERT_NE(importButton, nullptr);
    EXPECT_TRUE(importButton->defaultAction()->isEnabled());
    // Disabling the command changes the button's tooltip to kNotYetAvailable, and enabling it
    // again restores the import tooltip.
    window->command(QStringLiteral("nImpExp"))->setEnabled(false);
    EXPECT_FALSE(importButton->defaultAction()->isEnabled());
    EXPECT_EQ(importButton->defaultAction()->toolTip(), Tfm_Main::kNotYetAvailable);
    window->command(QStringLiteral("nImpExp"))->setEnabled(true);
    EXPECT_TRUE(importButton->defaultAction()->isEnabled());
    EXPECT_EQ(importButton->defaultAction()->toolTip(), QStringLiteral("新模板导入"));
}

TEST_F(MainWindowCommands, SwitchCommandsStoreAndFollowTheStoredValue)
{
    auto window = open();
    // A switch command starts unchecked on a fresh settings file; each trigger flips it, stores
    // yes or no, and updates context.switches().
    QAction* popPrint = window->command(QStringLiteral("mPopPrint"));
    EXPECT_FALSE(popPrint->isChecked());
    popPrint->trigger();
    EXPECT_EQ(stored("打印前弹出打印机设置"), QStringLiteral("yes"));
    EXPECT_TRUE(popPrint->isChecked());
    EXPECT_TRUE(on->context.switches().popPrinterSetup);
    popPrint->trigger();
    EXPECT_EQ(stored("打印前弹出打印机设置"), QStringLiteral("no"));
    EXPECT_FALSE(popPrint->isChecked());

    // Sign-in can be required once somebody is able to sign in.
    on->context.db().execute(QStringLiteral("insert into UserTable (UserName, RoleName) values ('张三', '管理员')"));
    // Both switches are turned on, and a second window constructed afterwards shows them checked.
    window->command(QStringLiteral("mNeedLogin"))->trigger();
    window->command(QStringLiteral("mUseDefaultCPR"))->trigger();
    EXPECT_EQ(stored("进入系统需验证"), QStringLiteral("yes"));
    EXPECT_EQ(stored("启用默认出票人"), QStringLiteral("yes"));
    auto again = open();
    EXPECT_TRUE(again->command(QStringLiteral("mNeedLogin"))->isChecked());
    EXPECT_TRUE(again->command(QStringLiteral("mUseDefaultCPR"))->isChecked());
}

TEST_F(MainWindowCommands, BackgroundSwitchShowsAtOnceButHidesOnlyAfterRestart)
{
    ensureSystemPictures(home.runPath(), QStringLiteral("1.0"));
    auto window = open();
    EXPECT_FALSE(showsPicture(*window));
    // Turning the background on shows the picture at once and raises no message.
    window->command(QStringLiteral("mSystemBackImage"))->trigger();
    EXPECT_TRUE(showsPicture(*window));
    EXPECT_TRUE(on->messages.messages.isEmpty());

    // Turning it off stores no and says a restart is needed, yet the picture stays until a new
    // window is constructed.
    window->command(QStringLiteral("mSystemBackImage"))->trigger();
    EXPECT_EQ(stored("启用系统背景"), QStringLiteral("no"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("需要重启软件才生效哦！")});
    EXPECT_TRUE(showsPicture(*window));
    auto restarted = open();
    EXPECT_FALSE(showsPicture(*restarted));
}

TEST_F(MainWindowCommands, HiddenToolBarSurvivesARestart)
{
    auto window = open();
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("ToolBarMain"));
    EXPECT_TRUE(toolBar->isVisibleTo(window.get()));
    window->command(QStringLiteral("nHiddenOrShowBar"))->trigger();
    EXPECT_FALSE(toolBar->isVisibleTo(window.get()));
    // The window is destroyed before the user INI file is reopened, so the next window reads what
    // the toggle stored.
    window.reset();
    on->context.OpenUserIniFile();
    auto restarted = open();
    EXPECT_FALSE(restarted->findChild<QToolBar*>(QStringLiteral("ToolBarMain"))->isVisibleTo(restarted.get()));
}

TEST_F(MainWindowCommands, OnlinePanelHiddenForTheDay)
{
    auto window = open();
    EXPECT_TRUE(window->onlinePanelVisible());
    auto* hide = window->findChild<QLabel*>(QStringLiteral("lbHide"));
    ASSERT_NE(hide, nullptr);
    // The label's link signal is emitted directly instead of clicking, and the hiding date stored
    // is today's dayStamp.
    emit hide->linkActivated(QStringLiteral("hide"));
    EXPECT_FALSE(window->onlinePanelVisible());
    EXPECT_EQ(stored("HideADPanelDate"), dayStamp(QDate::currentDate()));
    // A window built later the same day starts with the panel hidden.
    EXPECT_FALSE(open()->onlinePanelVisible());

    // The toggle twice on one day leaves it hidden at the next start.
    auto toggled = open();
    // After one toggle a new window shows the panel; after the second toggle a new window hides it
    // again.
    toggled->command(QStringLiteral("N10"))->trigger();
    EXPECT_TRUE(toggled->onlinePanelVisible());
    EXPECT_TRUE(open()->onlinePanelVisible());
    toggled->command(QStringLiteral("N10"))->trigger();
    EXPECT_FALSE(open()->onlinePanelVisible());
}

// Under the single-window rule the open entry windows make room for the new one; a
// window that will not close (its bill's question answered Cancel) keeps it from opening.
TEST_F(MainWindowCommands, SingleWindowRuleAndCloseAll)
{
    auto window = open();
    // With the rule on, the second open closes the first, so only one subwindow remains, and no
    // message is raised.
    EXPECT_NE(window->openEntryWindow(plainEntryWindow, true), nullptr);
    EXPECT_NE(window->openEntryWindow(plainEntryWindow, true), nullptr);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(texts().isEmpty());
    // Passing false skips the rule, so the new window opens beside the existing one.
    EXPECT_NE(window->openEntryWindow(plainEntryWindow, false), nullptr);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);

    window->command(QStringLiteral("m_CloseALL"))->trigger();
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());

    // Ignores every close, standing in for a bill whose save question was answered Cancel.
    struct StaysOpen : QWidget {
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    EXPECT_NE(window->openEntryWindow([] { return new StaysOpen; }, true), nullptr);
    // The refused close blocks the new window: nullptr is returned and the stubborn window stays
    // alone.
    EXPECT_EQ(window->openEntryWindow(plainEntryWindow, true), nullptr);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(MainWindowCommands, CacheResetReportsAndClosesEntryWindows)
{
    auto window = open();
    // With nothing open, the reset reports success only.
    window->command(QStringLiteral("mResetTemps"))->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("缓存清除成功！")});

    on->messages.messages.clear();
    window->openEntryWindow(plainEntryWindow, true);
    // Dropping a table makes the reset fail; the failure message comes first, then the note about
    // entry windows, and the entry windows are closed anyway.
    on->context.db().execute(QStringLiteral("drop table DMTable"));
    window->command(QStringLiteral("mResetTemps"))->trigger();
    ASSERT_EQ(on->messages.messages.size(), 2);
    EXPECT_TRUE(on->messages.messages[0].text.startsWith(QStringLiteral("清除软件缓存失败！")));
    EXPECT_EQ(on->messages.messages[1].text, QStringLiteral("缓存清除需要关闭开单界面重新打开！"));
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowCommands, PrinterSetupSetsTheReadyFlag)
{
    auto window = open();
    // Confirmed sets printReady; Cancelled and Failed clear it, and only Failed adds an error
    // message.
    printers.answer = PrintService::SetupResult::Confirmed;
    window->command(QStringLiteral("PrinterConfig"))->trigger();
    EXPECT_TRUE(on->context.printReady);
    printers.answer = PrintService::SetupResult::Cancelled;
    window->command(QStringLiteral("PrinterConfig"))->trigger();
    EXPECT_FALSE(on->context.printReady);
    printers.answer = PrintService::SetupResult::Failed;
    window->command(QStringLiteral("PrinterConfig"))->trigger();
    EXPECT_FALSE(on->context.printReady);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("打开打印机设置对话框出错，请确认打印机是否可用！")});

    on->messages.messages.clear();
    // With no printer names the command reports that no driver was found.
    printers.names.clear();
    window->command(QStringLiteral("PrinterConfig"))->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有检测到任何打印机驱动，无法设置,如果是新添加的打印机，请重新打开软件！")});
}

TEST_F(MainWindowCommands, TheLockedPrinterIsCurrentFromTheStart)
{
    // The stored name is lower-case bills, while the printer expected as current is spelled Bills.
    on->context.settings().setConfigByname(QStringLiteral("DefaultPrinter"), QStringLiteral("bills"));
    auto window = open();
    EXPECT_EQ(printers.current, QStringLiteral("Bills"));
}

TEST_F(MainWindowCommands, TheDefaultDrawerIsReadAtStartOnlyWhenSwitchedOn)
{
    // Only the second row is grouped as the default drawer and marked as an own unit.
    on->context.db().execute(QStringLiteral("insert into CKPersonalInfoTable (全称,分组,单位类型) values ('甲公司','',''),"
                                            "('乙公司','默认出票人','我方单位')"));
    // The temporary window is destroyed at once; the drawer is read during construction, and only
    // when the switch is on.
    open();
    EXPECT_EQ(on->context.defaultDrawer(), nullptr);
    on->context.settings().setConfigByname(Settings::kUseDefaultDrawer, QStringLiteral("yes"));
    open();
    ASSERT_NE(on->context.defaultDrawer(), nullptr);
    EXPECT_EQ(on->context.defaultDrawer()->getFullName(), QStringLiteral("乙公司"));
}

TEST_F(MainWindowCommands, ExitAsksWithTheBrand)
{
    // The brand name comes from the Info section's nm key in the user INI file and appears inside
    // the exit question.
    on->context.userIniFile().writeString(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("某某"));
    auto window = open();
    window->show();
    // Answering no to the exit question keeps the window visible and the database open.
    on->messages.answer = false;
    window->command(QStringLiteral("ExitSystem"))->trigger();
    ASSERT_EQ(on->messages.messages.size(), 1);
    EXPECT_TRUE(on->messages.messages[0].question);
    EXPECT_EQ(on->messages.messages[0].caption, QStringLiteral("确认"));
    EXPECT_EQ(on->messages.messages[0].text, QStringLiteral("真的要退出【某某票据打印】系统吗？"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(on->context.db().isOpen());
}

TEST_F(MainWindowCommands, FirstUseNotesCoverTheBackgroundUntilDoubleClicked)
{
    on->context.settings().setConfigByname(Settings::kSystemBackImage, QStringLiteral("yes"));
    ensureSystemPictures(home.runPath(), QStringLiteral("1.0"));
    auto window = open();
    auto* notes = window->findChild<QPlainTextEdit*>(QStringLiteral("MemoFirstRead"));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->toPlainText().startsWith(QStringLiteral("  第一次使用软件【3步走】：")));
    EXPECT_TRUE(notes->toPlainText().endsWith(QStringLiteral("【双击我关闭本提示】")));

    // The first-use button's action shows the notes over the background; a double-click on their
    // viewport hides them again and leaves the online panel visible.
    window->findChild<QToolButton*>(QStringLiteral("btFirstUser"))->defaultAction()->trigger();
    EXPECT_TRUE(window->firstUseNotesVisible());
    QTest::mouseDClick(notes->viewport(), Qt::LeftButton);
    EXPECT_FALSE(window->firstUseNotesVisible());
    EXPECT_TRUE(window->onlinePanelVisible());
}

TEST_F(MainWindowCommands, RepairCommandSaysItIsNotBuilt)
{
    auto window = open();
    // This command only reports that it is not built yet.
    window->command(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("正在建设!")});
}

// Each bill form opens from its command at most once; the deposit slip and the custom
// form keep the single-window rule (a typed cheque asks before it makes room), the wire
// transfer does not; the cheque converts into the deposit slip, which it opens beside itself.
TEST(MainWindowBillForms, OpenOncePerKindAndConvertIntoTheSlip)
{
    TempHome home;
    // The product data is included so the bill forms have what they need to open.
    home.createDatabase(slipcraft::ProductData::Include);
    MainWindowOnHome on(home.runPath());
    Tfm_Main window(on.context, on.registry);
    QMdiArea* area = window.mdiArea();

    window.command(QStringLiteral("m_new_zp"))->trigger();
    ASSERT_EQ(area->subWindowList().size(), 1);
    TfmBillForm* cheque = window.billForm(chequeKind());
    ASSERT_NE(cheque, nullptr);
    // A typed payee makes the cheque ask whether to save it before it can make room.
    cheque->setInComp(QStringLiteral("收款单位乙"));
    // Cancel keeps the cheque open, so the deposit slip does not open.
    on.messages.choice = UserMessages::Answer::Cancel;
    window.command(QStringLiteral("m_new_jzd"))->trigger();
    EXPECT_EQ(on.messages.texts(), QStringList{QStringLiteral("是否保存该支票？")});
    EXPECT_EQ(window.billForm(depositSlipKind()), nullptr);
    EXPECT_EQ(window.billForm(chequeKind()), cheque);

    // The wire transfer skips the single-window rule and opens once, so two triggers give two
    // subwindows in all.
    window.command(QStringLiteral("m_new_dhd"))->trigger();
    window.command(QStringLiteral("m_new_dhd"))->trigger();
    EXPECT_EQ(area->subWindowList().size(), 2);

    auto* convert = cheque->findChild<QToolButton*>(QStringLiteral("bt2CheckJZD"));
    ASSERT_TRUE(convert->isEnabled());
    // The payee is set again before conversion; the slip opens beside the cheque and carries the
    // payee into its zdInComp box.
    cheque->setInComp(QStringLiteral("收款单位乙"));
    convert->click();
    EXPECT_EQ(area->subWindowList().size(), 3);
    TfmBillForm* slip = window.billForm(depositSlipKind());
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdInComp")), QStringLiteral("收款单位乙"));

    // A closed form is gone with its window; the command opens a fresh one.
    on.messages.choice = UserMessages::Answer::No;
    window.command(QStringLiteral("m_CloseALL"))->trigger();
    // Runs pending deferred deletes so closed forms are destroyed before billForm is asked for
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(window.billForm(chequeKind()), nullptr);
    // After every form has closed, the custom-form command opens a fresh form in the empty area.
    window.command(QStringLiteral("m_new_Def"))->trigger();
    ASSERT_NE(window.billForm(customFormKind()), nullptr);
    EXPECT_EQ(area->subWindowList().size(), 1);
}
