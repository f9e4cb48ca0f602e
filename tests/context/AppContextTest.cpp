/*
 * Checks the application context against a scratch home directory with a created database and a
 * message sink that records each dialog instead of showing it. Each test gets a fresh fixture, so
 * dialogs, the debug file and the stored switches start empty. The tests cover dialogs, row
 * counting and its failure report, numbered debug entries, reloading switches and the user file,
 * and the starting state.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "platform/IniFile.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slipcraft;

namespace {

class AppContextTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so the database file appears only after the context
    // exists. That works because the context opens its database on the first statement.
    void SetUp() override { home.createDatabase(); }

    TempHome home;
    RecordingMessages messages;
    // Declared after home and messages because members are built in declaration order and the
    // context is given both.
    AppContext context{home.runPath(), messages};
};

} // namespace

TEST_F(AppContextTest, AlertWithoutCaptionShowsNothing)
{
    // The recorded answer is yes, so a false result below shows the call did not use that answer.
    messages.answer = true;
    EXPECT_FALSE(context.alert(QStringLiteral("text"), QString(), true));
    EXPECT_TRUE(messages.messages.isEmpty());

    EXPECT_TRUE(context.alert(QStringLiteral("确定要重开软件吗?"), QStringLiteral("重启软件"), true));
    // A plain notice returns false even though the recorded answer is yes, while the question with
    // a caption above passed the answer on.
    EXPECT_FALSE(context.alert(QStringLiteral("完成"), QStringLiteral("提示"), false));
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(messages.messages[0].question);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("重启软件"));
    EXPECT_FALSE(messages.messages[1].question);
}

TEST_F(AppContextTest, CountTableAllRowsCountsOrReportsTheFailure)
{
    // The created database holds 36 rows in this table and none in configtable, and neither count
    // raises a dialog.
    EXPECT_EQ(context.CountTableAllRows(QStringLiteral("MatchColumn")), 36);
    EXPECT_EQ(context.CountTableAllRows(QStringLiteral("configtable")), 0);
    EXPECT_TRUE(messages.messages.isEmpty());

    // A table that cannot be counted gives 0 and one notice. The notice begins with the fixed
    // prefix and the table name, and its later text names the table again in some letter case.
    EXPECT_EQ(context.CountTableAllRows(QStringLiteral("NoSuchTable")), 0);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("计算表格总数失败:NoSuchTable-")))
        << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive));
}

TEST_F(AppContextTest, DebugOutNNumbersItsEntries)
{
    // Calls under one name are numbered from 1, so these land in Debug.ini, section debug, as
    // getControlValue-1 and getControlValue-2.
    context.DebugOutN(QStringLiteral("getControlValue"), QStringLiteral("zdJE=nil  not found."));
    context.DebugOutN(QStringLiteral("getControlValue"), QStringLiteral("zdRQ=nil  not found."));
    IniFile debug(home.path(QStringLiteral("Debug.ini")));
    EXPECT_EQ(debug.readString(QStringLiteral("debug"), QStringLiteral("getControlValue-1")), QStringLiteral("zdJE=nil  not found."));
    EXPECT_EQ(debug.readString(QStringLiteral("debug"), QStringLiteral("getControlValue-2")), QStringLiteral("zdRQ=nil  not found."));
}

TEST_F(AppContextTest, LoadSysParamFollowsTheStoredSwitches)
{
    QSignalSpy changed(&context, &AppContext::switchesChanged);
    // Each load emits switchesChanged once, so two loads give a count of 2.
    context.LoadSysParam();
    EXPECT_FALSE(context.switches().systemBackImage);
    // Toggling from an unchecked mark stores the switch as on, which the next load picks up.
    context.settings().toggleSwitch(Settings::kSystemBackImage, false);
    context.LoadSysParam();
    EXPECT_TRUE(context.switches().systemBackImage);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppContextTest, ReopeningTheUserFileReadsWhatOthersWrote)
{
    EXPECT_EQ(context.settings().getINIConfigByname(QStringLiteral("k")), QString());
    IniFile other(home.path(QStringLiteral("Config.ini")));
    other.writeString(QStringLiteral("Config"), QStringLiteral("k"), QStringLiteral("v"));
    // Reloads the user file so the value another writer put in section Config becomes visible
    // through settings.
    context.OpenUserIniFile();
    EXPECT_EQ(context.settings().getINIConfigByname(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(AppContextTest, StartsWithItsDocumentedState)
{
    EXPECT_EQ(context.getRunPath(), home.runPath());
    EXPECT_EQ(context.currentTemplateId, 0);
    EXPECT_TRUE(context.currentRoleName.isEmpty());
    EXPECT_EQ(context.today, QDate::currentDate());
    EXPECT_FALSE(context.db().isOpen()); // opens on the first statement
}
