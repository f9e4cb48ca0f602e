/*
 * Exercises the grid helpers against a 300-row People table in a temporary home. Each fixture test
 * shows a lazily fetching query model in a QTableView named DBGrid1, calls one helper (width save
 * or load, column chooser, key fetch, delete or export), then checks the grid, the database,
 * Config.ini under the home and the messages RecordingMessages captured. Config.ini sections are
 * the window name in upper case, and keys are the grid's object name in upper case plus ".W" and
 * the column index, with -1 recorded for a hidden column. A parameterised suite checks how loading
 * sizes columns before any width is stored, and a plain test covers removing combo box entries by
 * text.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "platform/IniFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "widgets/GridTools.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace slipcraft;

namespace {

// Receives the file URLs the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // Registers this object for file URLs, so a request to open a local file lands in open()
    // instead of starting a program. The destructor removes the handler again, so tests without an
    // OpenedUrls get no handler from an earlier one.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the method name given to setUrlHandler, which is why it must
    // be a slot; URLs are kept in call order.
    void open(const QUrl& url) { urls << url; }
};

class GridToolsTest : public ::testing::Test {
protected:
    // The 300 rows go in one transaction. Each account is the fixed prefix plus the id padded to
    // five digits, e.g. id 1 gives 6222020200112200001, which the export test reads back.
    void SetUp() override
    {
        home.createDatabase();
        context.db().execute(QStringLiteral("create table People (ID integer primary key, Name text, Account text, Phone text)"));
        context.db().inTransaction([&] {
            for (int id = 1; id <= 300; ++id)
                context.db().execute(QStringLiteral("insert into People values (:id, :name, :account, :phone)"),
                                     {{QStringLiteral("id"), id},
                                      {QStringLiteral("name"), QStringLiteral("单位%1").arg(id)},
                                      {QStringLiteral("account"), QStringLiteral("62220202001122%1").arg(id, 5, 10, QLatin1Char('0'))},
                                      {QStringLiteral("phone"), QStringLiteral("0755")}});
        });
        // The object name becomes the DBGRID1 key prefix in Config.ini, so any grid that should
        // find these widths must carry the same name. Extended row selection lets select() add
        // several whole rows.
        grid.setObjectName(QStringLiteral("DBGrid1"));
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    // A lazy query model, as the list windows use: it holds 256 rows until asked for more.
    void showPeople()
    {
        // The ORDER BY makes row r hold ID r+1, which the fetch and delete tests depend on: rows
        // 4, 0 and 2 are IDs 5, 1 and 3. The aliases are the headings the chooser, fetch and
        // export tests look for.
        model.setQuery(QStringLiteral("select ID, Name as 单位名称, Account as 账号, Phone as 电话 from People order by ID"),
                       context.db().connection());
        grid.setModel(&model);
    }

    void select(std::initializer_list<int> rows)
    {
        // Select|Rows adds each row without clearing earlier ones, so the selection builds up in
        // the order the rows are given, and GridSelectedFetch reports that order.
        for (int row : rows)
            grid.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Counts in the database, not the model, because the model holds only the rows it has fetched.
    int peopleLeft() { return context.db().scalar(QStringLiteral("select count(*) from People")).toInt(); }

    QStringList texts() const { return messages.texts(); }

    // Declaration order matters. home and messages must exist before context, which takes the run
    // path and holds the messages. model is declared before grid, so the grid is destroyed first
    // while its model still exists.
    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
    QSqlQueryModel model;
    QTableView grid;
};

} // namespace

TEST_F(GridToolsTest, WidthsAndHiddenColumnsSurviveReopeningTheWindow)
{
    showPeople();
    grid.setColumnWidth(0, 33);
    grid.setColumnWidth(1, 140);
    grid.setColumnHidden(2, true);
    // Column 2 is hidden, so it is saved as -1 under the upper-cased window name.
    GridColsWidthSave(context, &grid, QStringLiteral("fm_PersonManage"));
    EXPECT_EQ(IniFile(home.path(QStringLiteral("Config.ini"))).readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W2")),
              "-1");

    // A second view with the same object name and model plays the window opened again; without the
    // name its keys would not match.
    QTableView reopened;
    reopened.setObjectName(QStringLiteral("DBGrid1"));
    reopened.setModel(&model);
    GridColsWidthLoad(context, &reopened, QStringLiteral("fm_PersonManage"));
    EXPECT_EQ(reopened.columnWidth(0), 33);
    EXPECT_EQ(reopened.columnWidth(1), 140);
    EXPECT_TRUE(reopened.isColumnHidden(2));
    // Column 3 was never changed, so loading must give it the same width the first grid shows.
    EXPECT_EQ(reopened.columnWidth(3), grid.columnWidth(3));
    EXPECT_TRUE(messages.messages.isEmpty());

    // An empty window name makes saving and loading both fail, each reporting the same error text
    // once.
    GridColsWidthSave(context, &grid, QString());
    GridColsWidthLoad(context, &grid, QString());
    EXPECT_EQ(texts(), QStringList({"保存表格列宽异常！", "保存表格列宽异常！"}));
}

TEST_F(GridToolsTest, ChooserHidesAndShowsColumnsAndRemembersThem)
{
    showPeople();
    grid.setColumnHidden(3, true);
    // The chooser is modal, so GridColsConfigration blocks in its own event loop. The zero-delay
    // timer runs this lambda inside that loop to drive the dialog. ASSERT_NE only returns from the
    // lambda, not from the test.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<TfrmGridConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "表格栏目配置");
        const auto items = [](QListWidget* list) {
            QStringList names;
            for (int row = 0; row < list->count(); ++row)
                names << list->item(row)->text();
            return names;
        };
        // Visible columns start in lbShow and hidden ones in lbHide, each list in column order.
        EXPECT_EQ(items(chooser->lbShow), QStringList({"ID", "单位名称", "账号"}));
        EXPECT_EQ(items(chooser->lbHide), QStringList({"电话"}));
        // ID and 账号 are picked for hiding and 电话 for showing. btHide then btShow move them across,
        // so lbShow ends as 单位名称, 电话 and lbHide as ID, 账号.
        chooser->lbShow->item(0)->setSelected(true);
        chooser->lbShow->item(2)->setSelected(true);
        chooser->lbHide->item(0)->setSelected(true);
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btHide")), Qt::LeftButton);
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btShow")), Qt::LeftButton);
        EXPECT_EQ(items(chooser->lbShow), QStringList({"单位名称", "电话"}));
        EXPECT_EQ(items(chooser->lbHide), QStringList({"ID", "账号"}));
        // Apply changes the grid, stores the widths and reports success. Close ends the modal
        // loop, so the call below returns.
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btApply")), Qt::LeftButton);
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btClose")), Qt::LeftButton);
    });
    GridColsConfigration(context, &grid, QStringLiteral("fm_PersonManage"));

    EXPECT_EQ(texts(), QStringList({"栏目显示设置成功~"}));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(3));
    // Column 3 was hidden before the chooser opened and had no width to bring back. Showing it
    // gives 50, which is stored as W3, while the newly hidden ID is stored as W0 = -1.
    EXPECT_EQ(grid.columnWidth(3), 50); // shown again after having no width
    const IniFile ini(home.path(QStringLiteral("Config.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W0")), "-1");
    EXPECT_EQ(ini.readString(QStringLiteral("FM_PERSONMANAGE"), QStringLiteral("DBGRID1.W3")), "50");
}

TEST_F(GridToolsTest, FetchesKeysOfTheSelectedRowsInTheOrderSelected)
{
    showPeople();
    select({4, 0, 2});
    struct Case {
        QString column;
        QString kind;
        QString list;
    };
    // The column is found by heading regardless of case, so "id" finds ID. Numeric joins bare
    // values and STR quotes each one. The list is overwritten rather than appended to, which the
    // "stale" start proves.
    for (const Case& c : QList<Case>{{"ID", "Numeric", "5,1,3"}, {"id", "STR", "'5','1','3'"}, {"单位名称", "STR", "'单位5','单位1','单位3'"}}) {
        QString list = QStringLiteral("stale");
        EXPECT_EQ(GridSelectedFetch(context, &grid, c.column, c.kind, list), 3) << c.column.toStdString();
        EXPECT_EQ(list, c.list);
    }
    EXPECT_TRUE(messages.messages.isEmpty());

    QString list = QStringLiteral("stale");
    // An empty column name returns 0, clears the list and reports the missing name. An unknown
    // column also returns 0, with a message that starts with the same failure prefix.
    EXPECT_EQ(GridSelectedFetch(context, &grid, QString(), QStringLiteral("STR"), list), 0);
    EXPECT_EQ(list, "");
    EXPECT_EQ(GridSelectedFetch(context, &grid, QStringLiteral("NoSuchColumn"), QStringLiteral("STR"), list), 0);
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0].text, "DBGrid记录选取失败~没有指定列名~");
    EXPECT_TRUE(messages.messages[1].text.startsWith(QStringLiteral("DBGrid记录选取失败~")));
}

TEST_F(GridToolsTest, DeletesTheSelectedRowsAfterAskingFirst)
{
    showPeople();
    select({1, 3});

    // answer is the reply RecordingMessages gives to the confirmation. With false nothing is
    // deleted and 0 is returned.
    messages.answer = false;
    EXPECT_EQ(GridSelectedDelete(context, &grid, QStringLiteral("People"), QStringLiteral("单位信息"),
                                 QStringLiteral("Numeric"), QStringLiteral("ID")),
              0);
    EXPECT_EQ(peopleLeft(), 300);

    messages.answer = true;
    // With an empty caption the question uses a generic wording in place of the given one. Rows 1
    // and 3 hold IDs 2 and 4.
    EXPECT_EQ(GridSelectedDelete(context, &grid, QStringLiteral("People"), QString(), QStringLiteral("Numeric"),
                                 QStringLiteral("ID")),
              2);
    EXPECT_EQ(peopleLeft(), 298);
    EXPECT_EQ(context.db().scalar(QStringLiteral("select count(*) from People where ID in (2, 4)")).toInt(), 0);

    ASSERT_EQ(messages.messages.size(), 3);
    EXPECT_EQ(messages.messages[0].text, "确认要删除所选中的2个单位信息吗?");
    EXPECT_EQ(messages.messages[0].caption, "删除确认");
    EXPECT_TRUE(messages.messages[0].question);
    EXPECT_EQ(messages.messages[1].text, "确认要删除所选中的2个数据记录吗?");
    EXPECT_EQ(messages.messages[2].text, "2个数据记录删除成功！");
    EXPECT_EQ(messages.messages[2].caption, "提示");

    // With no selection the function returns 0 before asking anything, so the message count stays
    // at 3.
    grid.clearSelection();
    EXPECT_EQ(GridSelectedDelete(context, &grid, QStringLiteral("People"), QString(), QStringLiteral("Numeric"),
                                 QStringLiteral("ID")),
              0);
    EXPECT_EQ(messages.messages.size(), 3); // nothing selected: no question
}

TEST_F(GridToolsTest, DeletesEveryListedRowNotOnlyTheFetchedOnes)
{
    // ID 900 falls outside the listed query and must survive. With it the table holds 301 rows, so
    // deleting the 300 listed leaves exactly one.
    context.db().execute(QStringLiteral("insert into People values (900, '不在列表', '', '')"));
    showPeople();
    // The model has fetched fewer than the 300 rows the query lists. The count of 300 below
    // therefore shows that deletion covers the whole query, not just the fetched rows.
    model.setQuery(QStringLiteral("select ID, Name from People where ID < 900 order by ID"), context.db().connection());
    ASSERT_LT(model.rowCount(), 300); // fetched lazily
    grid.setCurrentIndex(model.index(120, 0));

    messages.answer = true;
    EXPECT_EQ(GridDeleteCurrentList(context, &grid, QStringLiteral("People"), QStringLiteral("ID")), 300);
    EXPECT_EQ(peopleLeft(), 1);
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0].text, "此操作将删除当前查询到的所有记录，确定删除吗？");
    EXPECT_EQ(messages.messages[0].caption, "警告");
    EXPECT_EQ(messages.messages[1].text, "300条记录删除成功！");
}

TEST_F(GridToolsTest, ExportsTheShownColumnsWithTheirOwnHeadings)
{
    showPeople();
    // Hidden columns are left out and the header's visual order sets the sheet's column order, so
    // the headings come out as phone, name, account.
    grid.setColumnHidden(0, true);                // the key column is hidden
    grid.horizontalHeader()->moveSection(3, 1);   // 电话 shown before 单位名称
    // Catches the open request, so no program starts and the opened path can be compared with the
    // returned one.
    OpenedUrls opened;

    const QString file = ExportGrid2Excel(context, &grid, QStringLiteral("单位信息导出"));
    ASSERT_FALSE(file.isEmpty()) << texts().join(u'\n').toStdString();
    // Files go under Output in the home, named from the title followed by an underscore and a
    // suffix.
    EXPECT_TRUE(file.startsWith(home.path(QStringLiteral("Output/单位信息导出_"))));
    EXPECT_EQ(opened.urls, QList<QUrl>({QUrl::fromLocalFile(file)}));
    EXPECT_TRUE(messages.messages.isEmpty());

    const Workbook book = Workbook::open(file);
    const Worksheet& sheet = book.activeSheet();
    EXPECT_EQ(sheet.headings(file), QStringList({"电话", "单位名称", "账号"}));
    // Row 1 holds the headings, so 300 data rows end at row 301, and row 2 is ID 1. Since the
    // model had fetched only part of them, the export must read every row.
    ASSERT_EQ(sheet.rowCount(), 301); // every row, not only those fetched so far
    EXPECT_EQ(sheet.cellText(2, 1), "0755");
    EXPECT_EQ(sheet.cellText(2, 2), "单位1");
    EXPECT_EQ(sheet.cellText(2, 3), "6222020200112200001");
    EXPECT_EQ(sheet.cellText(301, 2), "单位300");
}

TEST_F(GridToolsTest, ExportWithoutAnOpenerGivesThePath)
{
    showPeople();
    const QString file = ExportGrid2Excel(context, &grid, QStringLiteral("导出"));
    ASSERT_EQ(messages.messages.size(), 1);
    // With no handler registered, the user is told the file's native path in a single message
    // instead.
    EXPECT_TRUE(messages.messages[0].text.contains(QDir::toNativeSeparators(file))) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(GridToolsTest, ExportOfNothingSaysSo)
{
    // "where 0" yields no rows but keeps the columns, so the grid has headings and nothing to
    // export.
    model.setQuery(QStringLiteral("select * from People where 0"), context.db().connection());
    grid.setModel(&model);
    EXPECT_EQ(ExportGrid2Excel(context, &grid, QStringLiteral("空")), "");
    EXPECT_EQ(texts(), QStringList({"没有可导出的数据~"}));
    // The Output folder may be created, but it must not hold any file.
    EXPECT_FALSE(QDir(home.path(QStringLiteral("Output"))).exists() && !QDir(home.path(QStringLiteral("Output"))).isEmpty());
}

TEST_F(GridToolsTest, ExportFailureIsReported)
{
    showPeople();
    // A plain file at the Output path stops the folder from being made, so writing fails. The
    // error is reported and an empty path returned.
    QFile blocker(home.path(QStringLiteral("Output")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    EXPECT_EQ(ExportGrid2Excel(context, &grid, QStringLiteral("导出")), "");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("数据导出Excel出错,错误提示:"))) << messages.messages[0].text.toStdString();
}

// A list whose reading presses the progress dialog's cancel button halfway through.
class CancellingModel : public QStandardItemModel {
public:
    // Reading any cell of the middle row (row 500 of 1000 here) looks up the progress dialog among
    // the grid's children and cancels it. The export is therefore cancelled after it has started
    // reading rows.
    CancellingModel(QTableView& grid, int rows)
        : QStandardItemModel(rows, 2)
        , grid_(grid)
    {
        setHorizontalHeaderLabels({"ID", "名称"});
        for (int row = 0; row < rows; ++row) {
            setItem(row, 0, new QStandardItem(QString::number(row)));
            setItem(row, 1, new QStandardItem(QStringLiteral("单位%1").arg(row)));
        }
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.row() == rowCount() / 2)
            if (auto* progress = grid_.findChild<QProgressDialog*>())
                progress->cancel();
        return QStandardItemModel::data(index, role);
    }

private:
    QTableView& grid_;
};

TEST_F(GridToolsTest, CancellingAnExportLeavesNoFile)
{
    // 1000 rows are enough for the export to show its progress dialog. Cancelling must return an
    // empty path, open nothing, report nothing, leave no file and end with the grid's updates
    // enabled.
    CancellingModel list(grid, 1000);
    grid.setModel(&list);
    OpenedUrls opened;
    EXPECT_EQ(ExportGrid2Excel(context, &grid, QStringLiteral("导出")), "");
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(QDir(home.path(QStringLiteral("Output"))).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(grid.updatesEnabled());
}

TEST(ComboBoxDeleteByTextTest, RemovesEveryEqualEntryAndKeepsWhatWasTyped)
{
    QComboBox box;
    box.setEditable(true);
    // Only entries exactly equal to the text go. "甲 " with a trailing space differs and stays, and
    // the editable box keeps the typed text even though its entry was removed.
    box.addItems({"甲", "乙", "甲", "甲 ", "丙"});
    box.setCurrentIndex(0);
    ComboBoxDeleteByText(&box, QStringLiteral("甲"));
    QStringList left;
    for (int index = 0; index < box.count(); ++index)
        left << box.itemText(index);
    EXPECT_EQ(left, QStringList({"乙", "甲 ", "丙"}));
    EXPECT_EQ(box.currentText(), "甲");
}

namespace {

// What a column's width must do once the grid has been loaded.
enum class Width { FitsHeading, FitsValue, Capped, Stored, Hidden };

struct WidthCase {
    const char* name;
    const char* heading;
    const char* value;  // in each of three rows; empty: no rows
    // When set, the value is written as W1 under FMSEARCH_ZP before loading, as the user's own
    // stored width.
    const char* stored; // the key in Config.ini; null: none
    bool hiddenByWindow = false;
    Width width = Width::FitsValue;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridWidthRule : public ::testing::TestWithParam<WidthCase> {
protected:
    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// Until the user stores widths, a column shows its heading and its values whole (a name
// of about ten Chinese characters, an amount, a date with its time), a long text up to a
// cap; a stored width or a hidden column stays as it is.
TEST_P(GridWidthRule, ColumnsFitHeadingAndValuesUntilWidthsAreStored)
{
    const WidthCase& c = GetParam();
    const QString heading = QString::fromUtf8(c.heading);
    const QString value = QString::fromUtf8(c.value);
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("序号"), heading});
    // An empty value leaves the model without rows, so only the heading can set the width.
    for (int row = 0; !value.isEmpty() && row < 3; ++row)
        model.appendRow({new QStandardItem(QString::number(row + 1)), new QStandardItem(value)});
    QTableView grid;
    grid.setObjectName(QStringLiteral("DBGrid1"));
    grid.setModel(&model);
    grid.setColumnHidden(1, c.hiddenByWindow);
    // The section and key are derived from fmSearch_ZP and DBGrid1 in upper case, as loading looks
    // them up.
    if (c.stored)
        context.userIniFile().writeString(QStringLiteral("FMSEARCH_ZP"), QStringLiteral("DBGRID1.W1"), QString::fromUtf8(c.stored));

    GridColsWidthLoad(context, &grid, QStringLiteral("fmSearch_ZP"));

    const QFontMetrics metrics = grid.fontMetrics();
    const int width = grid.columnWidth(1);
    // Slack is three wide characters in the grid's font. A fitted column must be at least as wide
    // as its text and less than that plus slack. A capped one must be at least ten characters wide
    // yet more than slack short of its full value.
    const int slack = metrics.horizontalAdvance(QStringLiteral("国国国"));
    EXPECT_EQ(grid.isColumnHidden(1), c.width == Width::Hidden);
    switch (c.width) {
    case Width::FitsHeading:
        EXPECT_GE(width, metrics.horizontalAdvance(heading));
        EXPECT_LT(width, metrics.horizontalAdvance(heading) + slack);
        break;
    case Width::FitsValue:
        EXPECT_GE(width, metrics.horizontalAdvance(value));
        EXPECT_LT(width, metrics.horizontalAdvance(value) + slack);
        break;
    case Width::Capped:
        EXPECT_GE(width, metrics.horizontalAdvance(QString(10, QChar(u'国'))));
        EXPECT_LT(width, metrics.horizontalAdvance(value) - slack);
        break;
    case Width::Stored:
        EXPECT_EQ(width, QString::fromUtf8(c.stored).toInt());
        break;
    case Width::Hidden:
        break;
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Each case's name field becomes its test name through the lambda below.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridWidthRule,
    ::testing::Values(WidthCase{"HeadingOnly", "收款人开户行", "", nullptr, false, Width::FitsHeading},
                      WidthCase{"ShortValuesUnderALongHeading", "收款人开户行", "甲", nullptr, false, Width::FitsHeading},
                      WidthCase{"NameOfElevenCharacters", "全称", "深圳市南山区甲科技公司", nullptr, false, Width::FitsValue},
                      WidthCase{"WholeAmount", "金额", "￥12,345,678.90", nullptr, false, Width::FitsValue},
                      WidthCase{"WholeDateAndTime", "出票日期", "2026-12-11 09:30:00", nullptr, false, Width::FitsValue},
                      WidthCase{"LongAddressIsCapped", "地址",
                                "广东省深圳市南山区粤海街道科技园南区高新南七道数字技术园B座十二楼一二零三室", nullptr,
                                false, Width::Capped},
                      WidthCase{"DateColumnsAreNeverCut", "汇票到期日", "贰零贰柒年壹拾壹月贰拾柒日贰零贰柒年", nullptr, false,
                                Width::FitsValue},
                      WidthCase{"StoredWidthWins", "地址", "广东省深圳市南山区粤海街道科技园南区高新南七道", "77",
                                false, Width::Stored},
                      WidthCase{"StoredHiddenHides", "地址", "甲", "-1", false, Width::Hidden},
                      WidthCase{"HiddenByTheWindowStaysHidden", "ID", "12", nullptr, true, Width::Hidden}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// Closing a window stores the widths only when the user changed them: fitted widths
// stored on closing would keep fitting the list of that day for ever.
TEST_F(GridToolsTest, ClosingStoresOnlyWidthsTheUserChanged)
{
    showPeople();
    const QString section = QStringLiteral("FM_PERSONMANAGE");
    // Loading only fits widths, so closing straight after must write nothing, not even the
    // section.
    GridColsWidthLoad(context, &grid, QStringLiteral("fm_PersonManage"));
    GridColsWidthSaveOnClose(context, &grid, QStringLiteral("fm_PersonManage"));
    EXPECT_FALSE(IniFile(home.path(QStringLiteral("Config.ini"))).sectionExists(section));

    // Widening column 1 by 30 counts as a user change. Closing then stores the widths, including
    // column 2, which was left as fitted.
    grid.setColumnWidth(1, grid.columnWidth(1) + 30);
    GridColsWidthSaveOnClose(context, &grid, QStringLiteral("fm_PersonManage"));
    const IniFile stored(home.path(QStringLiteral("Config.ini")));
    EXPECT_EQ(stored.readInteger(section, QStringLiteral("DBGRID1.W1"), 0), grid.columnWidth(1));
    EXPECT_EQ(stored.readInteger(section, QStringLiteral("DBGRID1.W2"), 0), grid.columnWidth(2));
}

#include "GridToolsTest.moc"
