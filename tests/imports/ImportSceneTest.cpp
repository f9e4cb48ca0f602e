#include "RecordingMessages.h"
#include "TempHome.h"

#include "platform/IniFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "imports/ImportMatch.h"
#include "imports/ImportScene.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace slipcraft;
using namespace slipcraft::importing;

namespace {

const QString kFixtures = QStringLiteral(IMPORT_FIXTURES);

struct SceneCase {
    const char* name;
    Scene scene;
    const char* table;
    // Three rows of the sheet under its headings; the second names "拒绝", which the
    // table refuses.
    QStringList headings;
    QList<QStringList> rows;
    const char* refusedColumn;
    const char* groupColumn;
    // The log of the refused row; the final text opens with finishWord under finishKey;
    // whether the log names the file and its rows.
    const char* refusedLog;
    const char* finishKey;
    const char* finishWord;
    bool namesSource;
    // The window: the fixture it opens, its status line when an import failed, whether its
    // log button then offers the log.
    const char* fixture;
    const char* failedStatus;
    bool logAfterFailure;
};

void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string sceneName(const ::testing::TestParamInfo<SceneCase>& info)
{
    return info.param.name;
}

const QList<QStringList> kUnits = {{QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("1")},
                                   {QStringLiteral("乙公司"), QStringLiteral("拒绝"), QStringLiteral("2")},
                                   {QStringLiteral("丙公司"), QStringLiteral("王五"), QStringLiteral("3")}};
const QStringList kUnitHeadings = {QStringLiteral("单位全称"), QStringLiteral("联系人"), QStringLiteral("电话")};

const SceneCase kScenes[] = {
    {"AddressBook", Scene::AddressBook, "CKPersonalInfoTable", kUnitHeadings, kUnits, "联系人", "分组",
     "错误，单位：乙公司,联系人：拒绝,电话：2", "Finish", "导入结束", true, "receivers.xlsx",
     "数据文件有效！共有数据行：4", true},
    {"BatchList", Scene::Batch, "ReceiverList", kUnitHeadings, kUnits, "联系人", "批打分组",
     "错误，单位：乙公司,联系人：拒绝,电话：2", "Finish", "导入结束", true, "receivers.xlsx",
     "数据文件有效！共有数据行：4", true},
    {"Drafts", Scene::Drafts, "MultiPrintCDHP",
     {QStringLiteral("票据编号"), QStringLiteral("收款人全称"), QStringLiteral("金额")},
     {{QStringLiteral("A1"), QStringLiteral("甲公司"), QStringLiteral("10")},
      {QStringLiteral("A2"), QStringLiteral("拒绝"), QStringLiteral("20")},
      {QStringLiteral("A3"), QStringLiteral("丙公司"), QStringLiteral("30")}},
     "收款人全称", "批打分组", "错误，票据编号：A2,收款人：拒绝,金额：20", "MessageInfo", "导入完成", false,
     "drafts.xlsx", "导入结束！", false},
};

class ImportScenes : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override { home.createDatabase(); }

    Database& db() { return context.db(); }
    int rows() { return db().scalar(QStringLiteral("select count(*) from ") + table()).toInt(); }
    QString table() const { return QString::fromUtf8(GetParam().table); }
    QString logValue(const QString& section, const QString& key)
    {
        return IniFile(home.path(kLogFileName)).readString(section, key);
    }

    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// Every scene goes through the one row loop into its own table: a row the table refuses
// is logged in the scene's words and the others stay, the group given fills the scene's
// group column, and the final text is the scene's, under its key.
TEST_P(ImportScenes, RowsGoIntoTheScenesTableInItsWords)
{
    const SceneCase& c = GetParam();
    db().execute(QStringLiteral("create trigger refuses before insert on %1 when new.%2 = '拒绝' "
                                "begin select raise(abort, 'refused'); end")
                     .arg(table(), QString::fromUtf8(c.refusedColumn)));
    const Worksheet sheet(QStringLiteral("S"), QList<QStringList>{c.headings} + c.rows);
    const QList<int> columns = importScene(c.scene).match(sheetColumns(sheet), db());
    Options options;
    options.scene = c.scene;
    options.group = QStringLiteral("展会");
    IniFile log(home.path(kLogFileName));
    ImportRun run(db(), sheet, columns, options, log, messages);
    run.startLog(QStringLiteral("/tmp/x.xlsx"));
    const Counts counts = run.run({});
    const QString text = run.finish(counts);

    EXPECT_EQ(counts.saved, 2);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.groups, QStringList{QStringLiteral("展会")});
    EXPECT_EQ(db().textColumn(QStringLiteral("select %1 from %2").arg(QString::fromUtf8(c.groupColumn), table())),
              QStringList(2, QStringLiteral("展会")));
    EXPECT_EQ(logValue(QStringLiteral("ERR"), QStringLiteral("N3")), QString::fromUtf8(c.refusedLog));
    EXPECT_EQ(text, QString::fromUtf8(c.finishWord)
                        + QStringLiteral("，共有 2 条导入成功！\r\n 其中跳过了1 条重复的或无效(单位、联系人、电话都为空)的记录！"));
    EXPECT_TRUE(logValue(QStringLiteral("INFO"), QString::fromUtf8(c.finishKey))
                    .startsWith(QString::fromUtf8(c.finishWord) + QStringLiteral("，共有 2 条")));
    EXPECT_EQ(logValue(QStringLiteral("INFO"), QStringLiteral("Total")).isEmpty(), !c.namesSource);
}

// An import the database gives up as a whole: the window of every scene says why and
// that nothing stayed, in the panel, in a message and in its status line; it may start
// again, and its log button offers the log as the scene says.
TEST_P(ImportScenes, WindowSaysWhyAnImportFailed)
{
    const SceneCase& c = GetParam();
    db().execute(QStringLiteral("create trigger fails before insert on %1 "
                                "begin select raise(rollback, 'database or disk is full'); end")
                     .arg(table()));
    TfrmImport window(context, c.scene);
    window.setLogOpener([](const QString&) { return true; });
    window.show();
    ASSERT_TRUE(window.openFile(kFixtures + QString::fromUtf8(c.fixture)));
    messages.answer = true; // the batch list allows duplicates
    messages.messages.clear();

    EXPECT_FALSE(window.startImport());
    EXPECT_EQ(rows(), 0);
    const auto* summary = window.findChild<QLabel*>(QStringLiteral("lbSummary"));
    ASSERT_TRUE(summary->isVisible());
    EXPECT_TRUE(summary->text().startsWith(QStringLiteral("导入失败："))) << summary->text().toStdString();
    EXPECT_TRUE(summary->text().endsWith(QStringLiteral("\n本次导入的行都没有保存。"))) << summary->text().toStdString();
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("意外导入错误,E=")));
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("database or disk is full")));
    EXPECT_EQ(window.statusText(), QString::fromUtf8(c.failedStatus));
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btStart"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btBrowse"))->isEnabled());
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("btLog"))->isEnabled(), c.logAfterFailure);
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Scenes, ImportScenes, ::testing::ValuesIn(kScenes), sceneName);
