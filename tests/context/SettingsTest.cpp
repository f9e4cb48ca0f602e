/*
 * Exercises the settings layer over a scratch database and a Config.ini file: switch parameters
 * and named values kept in configtable, user values in the Config section of the ini file, and
 * form sizes saved per form. A switch counts as on only for the exact stored text 1 or yes. Names
 * are matched after trimming and without regard to letter case, and values round-trip unchanged.
 * Without a database file, reads fall back to empty and writes throw.
 */
#include "TempHome.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "context/Settings.h"

#include <gtest/gtest.h>

using namespace slipcraft;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { home.createDatabase(); }

    TempHome home;
    Database db{home.databasePath(), QStringLiteral("settings-test")};
    IniFile ini{home.path(QStringLiteral("Config.ini"))};
    // Declared last because it is given the database and ini members above, and members are built
    // in declaration order.
    Settings settings{db, ini};
};

} // namespace

TEST_F(SettingsTest, AFreshDatabaseHasEverySwitchOff)
{
    EXPECT_EQ(settings.readSwitches(), SystemSwitches{});
}

TEST_F(SettingsTest, OnlyOneAndYesSwitchOn)
{
    struct Case {
        const char* stored;
        bool on;
    };
    // Only the exact lower-case yes and 1 count as on; letter case, surrounding blanks and other
    // words such as true all read as off.
    const Case cases[] = {
        {"1", true}, {"yes", true}, {"YES", false}, {"Yes", false}, {" yes", false},
        {"yes ", false}, {"no", false}, {"0", false}, {"", false}, {"true", false},
    };
    for (const Case& c : cases) {
        settings.setConfigByname(Settings::kSystemBackImage, QString::fromUtf8(c.stored));
        EXPECT_EQ(settings.readSwitches().systemBackImage, c.on) << "stored '" << c.stored << "'";
        // The free isSwitchOn gives the same verdict as the stored-switch path for every case.
        EXPECT_EQ(isSwitchOn(QString::fromUtf8(c.stored)), c.on);
    }
}

TEST_F(SettingsTest, EachSwitchReadsItsOwnParameter)
{
    settings.setConfigByname(Settings::kNeedLogin, QStringLiteral("yes"));
    settings.setConfigByname(Settings::kUseDefaultDrawer, QStringLiteral("1"));
    SystemSwitches expected;
    expected.needLogin = true;
    expected.useDefaultDrawer = true;
    // Setting two parameters leaves every other switch at its default off, so the whole struct
    // compares equal.
    EXPECT_EQ(settings.readSwitches(), expected);
}

TEST_F(SettingsTest, SetUpdatesElseInsertsOneRow)
{
    settings.setConfigByname(QStringLiteral("DefaultPrinter"), QStringLiteral("A"));
    settings.setConfigByname(QStringLiteral("DefaultPrinter"), QStringLiteral("B"));
    EXPECT_EQ(settings.getConfigByname(QStringLiteral("DefaultPrinter")), QStringLiteral("B"));
    // Two writes to one name leave a single row holding the second value, so a set updates an
    // existing row rather than adding one.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from configtable")).toInt(), 1);
}

TEST_F(SettingsTest, ValuesReachTheDatabaseUnchanged)
{
    // Quotes, backslashes, percent and underscore would matter if the text were spliced into a
    // statement or used as a pattern; here they come back unchanged.
    const QString value = QStringLiteral("HP LaserJet 'Office' \\\\srv\\q 100% _x_");
    settings.setConfigByname(QStringLiteral("DefaultPrinter"), value);
    EXPECT_EQ(settings.getConfigByname(QStringLiteral("DefaultPrinter")), value);
    settings.setConfigByname(QStringLiteral("DefaultPrinter"), value + QLatin1Char('\''));
    EXPECT_EQ(settings.getConfigByname(QStringLiteral("DefaultPrinter")), value + QLatin1Char('\''));
    // A name with a wildcard character finds only itself.
    EXPECT_EQ(settings.getConfigByname(QStringLiteral("Default%")), QString());
}

TEST_F(SettingsTest, ReadingTrimsTheStoredName)
{
    // Inserts straight into the table, bypassing Settings, so the stored name keeps its
    // surrounding blanks.
    db.execute(QStringLiteral("insert into configtable (cname,cvalue) values(:n,:v)"),
               {{QStringLiteral("n"), QStringLiteral("  启用系统背景 ")}, {QStringLiteral("v"), QStringLiteral("yes")}});
    EXPECT_TRUE(settings.readSwitches().systemBackImage);
    // Names compare without regard to case, as they always have.
    settings.setConfigByname(QStringLiteral("DefaultPrinter"), QStringLiteral("P1"));
    EXPECT_EQ(settings.getConfigByname(QStringLiteral("defaultprinter")), QStringLiteral("P1"));
}

TEST_F(SettingsTest, ToggleStoresTheOppositeOfTheCheckMark)
{
    // The argument is the check mark before the click: false stores yes and true stores no.
    settings.toggleSwitch(Settings::kPopPrinterSetup, false);
    EXPECT_EQ(settings.getConfigByname(Settings::kPopPrinterSetup), QStringLiteral("yes"));
    EXPECT_TRUE(settings.readSwitches().popPrinterSetup);
    settings.toggleSwitch(Settings::kPopPrinterSetup, true);
    EXPECT_EQ(settings.getConfigByname(Settings::kPopPrinterSetup), QStringLiteral("no"));
    EXPECT_FALSE(settings.readSwitches().popPrinterSetup);
}

TEST(SettingsWithoutDatabase, ReadsEmptyAndWritesFail)
{
    TempHome home; // no database file at all
    Database db(home.databasePath(), QStringLiteral("settings-missing"));
    IniFile ini(home.path(QStringLiteral("Config.ini")));
    Settings settings(db, ini);
    EXPECT_EQ(settings.getConfigByname(Settings::kNeedLogin), QString());
    EXPECT_EQ(settings.readSwitches(), SystemSwitches{});
    // Reads answer empty and all-off, but a write has no file to go to and throws DatabaseError.
    EXPECT_THROW(settings.setConfigByname(Settings::kNeedLogin, QStringLiteral("yes")), DatabaseError);
}

TEST_F(SettingsTest, UserSettingsGoToTheConfigSection)
{
    EXPECT_EQ(settings.getINIConfigByname(QStringLiteral("ZPView_DBLOPEN")), QString());
    // The value is written to section Config of Config.ini, and a second IniFile opened afterwards
    // sees it at once.
    settings.setINIConfigByname(QStringLiteral("ZPView_DBLOPEN"), QStringLiteral("0"));
    IniFile reread(home.path(QStringLiteral("Config.ini")));
    EXPECT_EQ(reread.readString(QStringLiteral("Config"), QStringLiteral("ZPView_DBLOPEN")), QStringLiteral("0"));
}

TEST(FormFace, StoredSizeIsLimitedToTheScreen)
{
    TempHome home;
    IniFile ini(home.path(QStringLiteral("Config.ini")));
    const QSize screen(1024, 768);
    // With nothing stored, the default size comes back.
    EXPECT_EQ(loadFormFace(ini, QStringLiteral("fmCheckZP"), QSize(800, 600), screen), QSize(800, 600));

    saveFormFace(ini, QStringLiteral("fmCheckZP"), QSize(1200, 900));
    // The saved width is readable under section FMCHECKZP, and loading finds the size under either
    // spelling of the form name.
    EXPECT_EQ(ini.readInteger(QStringLiteral("FMCHECKZP"), QStringLiteral("FormWidth"), 0), 1200);
    // Each side is capped by the screen, so 1200x900 against 1024x768 loads as 1024x768.
    EXPECT_EQ(loadFormFace(ini, QStringLiteral("FMCHECKZP"), QSize(800, 600), screen), QSize(1024, 768));

    saveFormFace(ini, QStringLiteral("fmCheckZP"), QSize(640, 480));
    // 640x480 fits the screen, so it loads as stored and not as the default.
    EXPECT_EQ(loadFormFace(ini, QStringLiteral("fmCheckZP"), QSize(800, 600), screen), QSize(640, 480));
}
