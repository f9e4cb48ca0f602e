/*
 * Drives the bill search window through its widgets, actions and signals against a temporary
 * database. It checks what the window lists, counts and totals, how it filters, sorts and colours
 * rows, and what it writes back to the tables. The first fixture seeds rows straight into each
 * bill kind's table with add(), opens a TfmSearch on that kind, and reads results back through the
 * grid's QSqlQueryModel, the labels and the recorded messages. RecordingMessages gives canned
 * answers to questions, so a test sets messages.answer before any action that asks. The second
 * fixture builds the main window over a database with product data, to test opening stored bills
 * and the draft due reminder.
 */
#include "RecordingMessages.h"
#include "TempHome.h"
#include "WindowProbe.h"

#include "data/Database.h"
#include "entry/BillForm.h"
#include "entry/BillKind.h"
#include "entry/InputValue.h"
#include "platform/RegistryStore.h"
#include "history/Search.h"
#include "context/AppContext.h"
#include "frontends/MainMDI.h"
#include "templates/Catalogue.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace slipcraft;

namespace {

// Fixed day that both fixtures put into context.today, so date-tree nodes, due views and reminders
// are measured from it. For example, the due tests place yesterday at 2026-12-10 and seven days on
// at 2026-12-18.
const QDate kToday(2026, 12, 11);

// One row to seed through add(). Status and template have defaults, so most tests give only
// number, payee, date and amount. amount is a QVariant so that a null can be stored as well as
// text such as "￥1,234.50".
struct Bill {
    QString number;
    QString payee;
    QString date;
    QVariant amount;
    QString status = QStringLiteral("已用");
    QString templateName = QStringLiteral("工商银行");
};

// Fixture for windows opened straight on one bill kind; each test gets a fresh temporary home and
// database.
class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.createDatabase();
        // Set before any test opens a window, so ranges and due checks taken from the context
        // start from kToday.
        context.today = kToday;
    }

    // Dereferences searchKindOf's result without a check, so every bill kind passed here must have
    // a search kind.
    const SearchKind& kindOf(const BillKind& bill) { return *searchKindOf(bill); }

    // Inserts one row into the kind's table with named parameters and returns its serial. The
    // status column and its :s parameter are added together, only when bill.hasStatus is set, so
    // the column list and the value list keep the same length.
    int add(const BillKind& bill, const Bill& row)
    {
        const SearchKind& kind = kindOf(bill);
        // Only the first payee column is filled; a kind with several payee columns leaves the
        // others unset here.
        const QString payee = kind.payeeColumns.first();
        // Waybills have no status.
        const QString status = bill.hasStatus ? QStringLiteral(", 票据状态") : QString();
        context.db().execute(QStringLiteral("insert into %1 (%2, %3, %4, %5, 模板种类%6) values (:n, :p, :d, :m, :t%7)")
                                 .arg(kind.table, kind.numberColumn, payee, kind.dateColumn, kind.amountColumn, status,
                                      bill.hasStatus ? QStringLiteral(", :s") : QString()),
                             bill.hasStatus ? SqlParams{{QStringLiteral("n"), row.number},
                                                        {QStringLiteral("p"), row.payee},
                                                        {QStringLiteral("d"), row.date},
                                                        {QStringLiteral("m"), row.amount},
                                                        {QStringLiteral("s"), row.status},
                                                        {QStringLiteral("t"), row.templateName}}
                                            : SqlParams{{QStringLiteral("n"), row.number},
                                                        {QStringLiteral("p"), row.payee},
                                                        {QStringLiteral("d"), row.date},
                                                        {QStringLiteral("m"), row.amount},
                                                        {QStringLiteral("t"), row.templateName}});
        // Takes the largest serial as the new row's serial, which holds while serials grow with
        // each insert. Tests compare these values with listed() and columnOf().
        return context.db().scalar(QStringLiteral("select max(流水号) from ") + kind.table).toInt();
    }

    // Shows the window before returning, so visibility checks hold from the start; the caller owns
    // the window and destroys it with the pointer.
    std::unique_ptr<TfmSearch> open(const BillKind& bill)
    {
        auto window = std::make_unique<TfmSearch>(context, kindOf(bill));
        window->show();
        return window;
    }

    // Gives null if the grid's model is not a QSqlQueryModel, so every caller relies on the window
    // using one.
    static QSqlQueryModel* model(const TfmSearch& window)
    {
        return qobject_cast<QSqlQueryModel*>(child<QTableView>(window, "DBGrid1")->model());
    }

    // The listed serials, top to bottom.
    static QList<int> listed(const TfmSearch& window)
    {
        QSqlQueryModel* rows = model(window);
        // QSqlQueryModel fetches rows lazily, so rowCount covers only the fetched batches until
        // every remaining batch is pulled in here.
        while (rows->canFetchMore())
            rows->fetchMore();
        QList<int> serials;
        for (int row = 0; row < rows->rowCount(); ++row)
            serials << rows->record(row).value(QStringLiteral("流水号")).toInt();
        return serials;
    }

    // Replaces the grid's selection with the given view rows, as a Ctrl+click multi-select would.
    // The rows are positions in the listed order, not serials.
    static void select(const TfmSearch& window, const QList<int>& rows)
    {
        auto* grid = child<QTableView>(window, "DBGrid1");
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Makes the first given row current without changing the selection, so actions that read
        // the current row see it; {2, 1, 0} makes row 2 current.
        if (!rows.isEmpty())
            grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }

    static void trigger(const TfmSearch& window, const char* entry)
    {
        // Looks the action up by object name and triggers it; an unknown name gives null and a
        // crash, so the entry must exist on the window.
        window.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
    }

    // Reads one column of the row with that serial as text, straight from the database rather than
    // through the window's model.
    QString columnOf(const QString& table, const QString& column, int serial)
    {
        return context.db()
            .scalar(QStringLiteral("select %1 from %2 where 流水号=:s").arg(column, table), {{QStringLiteral("s"), serial}})
            .toString();
    }

    // Writes the draft reminder switch and its day count under index 0 of the catalogue config,
    // where the draft form and the due views read them.
    void setReminder(const QString& on, const QString& days)
    {
        context.catalogue().setCheckConfigByName(0, QStringLiteral("承兑是否提醒到期"), on);
        context.catalogue().setCheckConfigByName(0, QStringLiteral("承兑到期提醒天数"), days);
    }

    // Members are built in declaration order: home and messages come before context, which takes
    // home.runPath() and the message sink.
    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// The window opens on every stored bill, with the count and the total of amounts read as
// the decimal numbers they show, summed in fen.
TEST_F(SearchWindowTest, OpensOnEveryBillWithItsCountAndExactTotal)
{
    // The amounts mix grouped yuan text, a plain decimal, an empty string and a null. The total
    // 1,234.50 + 0.10 = 1,234.60 shows that the empty and null amounts add nothing.
    add(chequeKind(), {QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("￥1,234.50")});
    add(chequeKind(), {QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("2026-12-02"), QStringLiteral("0.10")});
    add(chequeKind(), {QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("2026-12-03"), QStringLiteral("")});
    add(chequeKind(), {QStringLiteral("A4"), QStringLiteral("丁"), QStringLiteral("2026-12-04"), QVariant()});
    auto window = open(chequeKind());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("支票查询"));
    EXPECT_EQ(window->objectName(), QStringLiteral("fmSearch_ZP"));
    EXPECT_EQ(window->listedRows(), 4);
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥1,234.60"));
    EXPECT_TRUE(child<QPushButton>(*window, "btExport")->isEnabled());

    // The cheque lists in stored order; the others newest first.
    EXPECT_EQ(listed(*window), (QList<int>{1, 2, 3, 4}));
    // Three deposit slips of 5 each make 15.00, with serials 1 to 3 that list as 3, 2, 1.
    for (int i = 1; i <= 3; ++i)
        add(depositSlipKind(), {QString::number(i), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("5")});
    auto slips = open(depositSlipKind());
    EXPECT_EQ(listed(*slips), (QList<int>{3, 2, 1}));
    EXPECT_EQ(child<QLabel>(*slips, "lbTotal")->text(), QStringLiteral("金额汇总:￥15.00"));

    // No payment slips were added, so delete and export stay disabled and nothing is reported.
    auto empty = open(paymentSlipKind());
    EXPECT_EQ(empty->listedRows(), 0);
    EXPECT_FALSE(child<QPushButton>(*empty, "btDeleteSelected")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*empty, "btExport")->isEnabled());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A long history shows its first rows at once and its count and total once they are
// added up beside the list; a count overtaken by another query, or by closing the
// window, never shows.
TEST_F(SearchWindowTest, ALongHistoryIsCountedBesideItsList)
{
    // Seeded in one statement with a recursive CTE. Numbers are zero-padded to eight digits, each
    // amount is 1.01, and every thousandth row is voided, so 30 are voided and 29,970 are used.
    constexpr int kCheques = 30000;
    context.db().execute(QStringLiteral("insert into DataZPTable (票据编号, 出票日期, 金额, 票据状态) "
                                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                                        "select printf('%08d', i), '2026-12-01', '1.01', "
                                        "case when i % 1000 = 0 then '作废' else '已用' end from n"),
                         {{QStringLiteral("count"), kCheques}});
    auto window = open(chequeKind());
    QSignalSpy counted(window.get(), &TfmSearch::counted);
    // -1 means the count is still running, yet the grid already has rows and export is enabled
    // before the count ends.
    EXPECT_EQ(window->listedRows(), -1);
    EXPECT_EQ(child<QLabel>(*window, "lbCount")->text(), QStringLiteral("正在统计…"));
    EXPECT_GT(model(*window)->rowCount(), 0);
    EXPECT_TRUE(child<QPushButton>(*window, "btExport")->isEnabled());
    // Waits up to 20 seconds for the background count to signal.
    ASSERT_TRUE(counted.wait(20000));
    EXPECT_EQ(window->listedRows(), kCheques);
    EXPECT_EQ(child<QLabel>(*window, "lbCount")->text(), QStringLiteral("共 30000 条记录"));
    // Used cheques give 29,970 × 1.01 = 30,269.70; the 30 voided ones are shown apart as 30 × 1.01
    // = 30.30.
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥30,269.70（另有作废30张：￥30.30）"));

    // A count of every cheque overtaken by the search for one.
    trigger(*window, "mnRefresh");
    // The refresh starts a new count of all 30,000 rows, which the exact search below overtakes
    // before it ends.
    EXPECT_EQ(window->listedRows(), -1);
    child<QComboBox>(*window, "edtNumber")->setEditText(QStringLiteral("00000007"));
    // Setting the match mode to exact runs the query for number 00000007 at once.
    child<QComboBox>(*window, "cbMatchMode")->setCurrentText(QStringLiteral("精确查询")); // queries
    ASSERT_TRUE(counted.wait(20000));
    // Leaves time for the overtaken count to signal late, so the check below would see a third
    // signal if it did; the two counted are the first count and the exact search.
    QTest::qWait(100);
    EXPECT_EQ(counted.count(), 2);
    EXPECT_EQ(window->listedRows(), 1);
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥1.01"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Closed while counting, the window stops its count and goes.
    auto closed = open(chequeKind());
    EXPECT_EQ(closed->listedRows(), -1);
    // Destroying the window in the middle of its count must end the test without waiting for the
    // count or crashing.
    closed.reset();
}

// Pressing the query button again with the same filters does nothing; a refresh reads again.
TEST_F(SearchWindowTest, QueriesAgainOnlyWhenTheFiltersChangeOrOnRefresh)
{
    add(depositSlipKind(), {QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("5")});
    auto window = open(depositSlipKind());
    // Added after the window opened, so the list holds one row until the window reads again.
    add(depositSlipKind(), {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2026-12-01"), QStringLiteral("5")});
    // The filters match the last query, so the button leaves the list at one row; the refresh then
    // reads both rows.
    click(*window, "btQuery");
    EXPECT_EQ(window->listedRows(), 1);
    trigger(*window, "mnRefresh");
    EXPECT_EQ(window->listedRows(), 2);

    child<QLineEdit>(*window, "edtPayee")->setText(QStringLiteral("乙"));
    click(*window, "btQuery");
    EXPECT_EQ(listed(*window), QList<int>{2});
    // A payee filter in use is marked with a yellow base.
    EXPECT_EQ(child<QLineEdit>(*window, "edtPayee")->palette().color(QPalette::Base), QColor(Qt::yellow));
    // btAll empties the payee box and lists both rows again.
    click(*window, "btAll");
    EXPECT_EQ(window->listedRows(), 2);
    EXPECT_TRUE(child<QLineEdit>(*window, "edtPayee")->text().isEmpty());
}

// A cheque list keeps its direction through re-queries; only a second click on the same
// title turns it round.
TEST_F(SearchWindowTest, ChequeSortTurnsOnlyOnTheSameTitle)
{
    // Three cheques with serials 1, 2 and 3; only the serial column is sorted here, so the amounts
    // do not decide the order.
    for (const char* amount : {"20", "30", "10"})
        add(chequeKind(), {QStringLiteral("N"), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QString::fromLatin1(amount)});
    auto window = open(chequeKind());
    auto* header = child<QTableView>(*window, "DBGrid1")->horizontalHeader();
    const int numberColumn = model(*window)->record().indexOf(QStringLiteral("流水号"));
    const int payeeColumn = model(*window)->record().indexOf(QStringLiteral("收款人全称"));

    // The first click on the serial title sorts descending.
    emit header->sectionClicked(numberColumn);
    EXPECT_EQ(listed(*window), (QList<int>{3, 2, 1}));
    // Changing the match mode queries again and the refresh reads again; neither turns the
    // direction.
    child<QComboBox>(*window, "cbMatchMode")->setCurrentIndex(1); // a re-query
    EXPECT_EQ(listed(*window), (QList<int>{3, 2, 1}));
    trigger(*window, "mnRefresh");
    EXPECT_EQ(listed(*window), (QList<int>{3, 2, 1}));
    // A second click on the same title turns the direction to ascending.
    emit header->sectionClicked(numberColumn);
    EXPECT_EQ(listed(*window), (QList<int>{1, 2, 3}));
    // Clicking the payee title in between makes the next serial click count as a first click.
    emit header->sectionClicked(payeeColumn);
    emit header->sectionClicked(numberColumn); // another title first: descending again
    EXPECT_EQ(listed(*window), (QList<int>{3, 2, 1}));
}

// A title click sorts amounts by the number they show and dates by the date, in the
// cheque's alternating directions; the total keeps each currency apart and the columns
// open wide enough for what they list.
TEST_F(SearchWindowTest, SortsAmountsByValueTotalsPerCurrencyAndFitsColumns)
{
    // small at 9,996.28 and grouped at ￥1,234.50 are yuan; large is set to US dollars below, and
    // none has no date and no amount.
    const int small = add(chequeKind(), {QStringLiteral("A1"), QStringLiteral("深圳市南山区甲科技公司"), QStringLiteral("2026-02-15 08:00:00"),
                                         QStringLiteral("9996.28")});
    const int large = add(chequeKind(), {QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("2025-12-31"),
                                         QStringLiteral("35000.00")});
    const int grouped = add(chequeKind(), {QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("2026-12-01"),
                                           QStringLiteral("￥1,234.50")});
    const int none = add(chequeKind(), {QStringLiteral("A4"), QStringLiteral("丁"), QString(), QString()});
    context.db().execute(QStringLiteral("update DataZPTable set 币种=:c where 流水号=:s"),
                         {{QStringLiteral("c"), QStringLiteral("美元")}, {QStringLiteral("s"), large}});
    auto window = open(chequeKind());
    // The yuan total is 9,996.28 + 1,234.50 = 11,230.78, and the dollar amount is totalled on its
    // own as USD 35,000.00.
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥11,230.78  USD 35,000.00"));
    EXPECT_EQ(window->listedRows(), 4);

    auto* grid = child<QTableView>(*window, "DBGrid1");
    const QFontMetrics metrics = grid->fontMetrics();
    const auto columnOf = [&](const char* name) { return model(*window)->record().indexOf(QString::fromUtf8(name)); };
    // Each column must be at least as wide as its widest text, measured with the grid's own font.
    EXPECT_GE(grid->columnWidth(columnOf("收款人全称")), metrics.horizontalAdvance(QStringLiteral("深圳市南山区甲科技公司")));
    EXPECT_GE(grid->columnWidth(columnOf("金额")), metrics.horizontalAdvance(QStringLiteral("￥1,234.50")));
    EXPECT_GE(grid->columnWidth(columnOf("出票日期")), metrics.horizontalAdvance(QStringLiteral("2026-02-15 08:00:00")));

    auto* header = grid->horizontalHeader();
    // Amounts sort by value, descending on the first click: 35,000 before 9,996.28 before
    // 1,234.50, with the empty amount last.
    emit header->sectionClicked(columnOf("金额"));
    EXPECT_EQ(listed(*window), (QList<int>{large, small, grouped, none}));
    // The second click on the amount title reverses the order, so the empty amount comes first.
    emit header->sectionClicked(columnOf("金额"));
    EXPECT_EQ(listed(*window), (QList<int>{none, grouped, small, large}));
    // A new title starts descending again: 2026-12-01, 2026-02-15, 2025-12-31, then the row with
    // no date.
    emit header->sectionClicked(columnOf("出票日期"));
    EXPECT_EQ(listed(*window), (QList<int>{grouped, small, large, none}));
    // The list and its total are read again, unchanged.
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥11,230.78  USD 35,000.00"));

    // The columns in view stay in view when a title click reads the list again.
    QCoreApplication::processEvents();
    // Scrolls to the far right once layout has settled; the position must survive the re-read that
    // a title click causes.
    QScrollBar* across = grid->horizontalScrollBar();
    across->setValue(across->maximum());
    const int end = across->value();
    ASSERT_GT(end, 0);
    emit header->sectionClicked(columnOf("金额"));
    QCoreApplication::processEvents();
    EXPECT_EQ(across->value(), end);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Bad filter input: a reversed date range stops the query with a message, and a malformed amount
// is replaced in its box and ignored while the other filters still apply.
TEST_F(SearchWindowTest, DatesAndAmountsThatCannotFilterAreShownAndLeftOut)
{
    add(depositSlipKind(), {QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("12.5")});
    add(depositSlipKind(), {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2026-12-05"), QStringLiteral("￥1,000.00")});
    add(depositSlipKind(), {QStringLiteral("3"), QStringLiteral("乙"), QStringLiteral("2026-12-10"), QStringLiteral("3")});
    auto window = open(depositSlipKind());

    // A reversed range is reported and the list stays as it was.
    child<QDateEdit>(*window, "dtFrom")->setDate(QDate(2026, 12, 9));
    // From the 9th to the 2nd is a reversed range, which the message shows as from>to.
    child<QDateEdit>(*window, "dtTo")->setDate(QDate(2026, 12, 2));
    // The date filter is in force only while ckAnyDate is unticked.
    EXPECT_FALSE(child<QCheckBox>(*window, "ckAnyDate")->isChecked());
    click(*window, "btQuery");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("日期选择有误:\"2026-12-09>2026-12-02\"")});
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("日期输入"));
    // The list keeps all three rows it had on opening.
    EXPECT_EQ(window->listedRows(), 3);

    // 2026-12-01 to 2026-12-02 leaves only slip 1; slips 2 and 3 fall on the 5th and the 10th.
    child<QDateEdit>(*window, "dtFrom")->setDate(QDate(2026, 12, 1));
    click(*window, "btQuery");
    EXPECT_EQ(listed(*window), (QList<int>{1}));

    // "1.2.3" is no number: marked, and the other filters still apply.
    child<QCheckBox>(*window, "ckAnyDate")->setChecked(true);
    // With the dates off, payee 乙 keeps slips 2 and 3 for the amount bounds to narrow.
    child<QLineEdit>(*window, "edtPayee")->setText(QStringLiteral("乙"));
    child<QLineEdit>(*window, "edtAmountFrom")->setText(QStringLiteral("1.2.3"));
    child<QLineEdit>(*window, "edtAmountTo")->setText(QStringLiteral("999.99"));
    // The upper bound 999.99 drops slip 2 at ￥1,000.00 and leaves slip 3, while the malformed
    // lower bound is set aside.
    click(*window, "btQuery");
    EXPECT_EQ(child<QLineEdit>(*window, "edtAmountFrom")->text(), QStringLiteral("非法数字"));
    EXPECT_EQ(child<QLineEdit>(*window, "edtAmountFrom")->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(listed(*window), (QList<int>{3}));
    child<QLineEdit>(*window, "edtAmountFrom")->setText(QStringLiteral("12.5"));
    child<QLineEdit>(*window, "edtAmountTo")->clear();
    child<QLineEdit>(*window, "edtPayee")->clear();
    // The lower bound 12.5 alone keeps slip 1 at 12.5, since the bound is included, and slip 2 at
    // 1,000.00, newest first, with total 1,012.50; slip 3 at 3 is left out.
    click(*window, "btQuery");
    EXPECT_EQ(listed(*window), (QList<int>{2, 1}));
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("金额汇总:￥1,012.50"));
}

// Each date-tree node filters by a range ending at kToday, 2026-12-11.
TEST_F(SearchWindowTest, DateTreeNodesSetTheRange)
{
    // Each date lands in one more node than the last: today, within the week, within the month,
    // within the year, within the last year. The 2025-12-10 slip falls outside every node tested.
    const int today = add(depositSlipKind(), {QStringLiteral("1"), {}, QStringLiteral("2026-12-11"), QStringLiteral("1")});
    const int week = add(depositSlipKind(), {QStringLiteral("2"), {}, QStringLiteral("2026-12-05"), QStringLiteral("1")});
    const int month = add(depositSlipKind(), {QStringLiteral("3"), {}, QStringLiteral("2026-12-01"), QStringLiteral("1")});
    const int year = add(depositSlipKind(), {QStringLiteral("4"), {}, QStringLiteral("2026-02-01"), QStringLiteral("1")});
    const int older = add(depositSlipKind(), {QStringLiteral("5"), {}, QStringLiteral("2025-12-15"), QStringLiteral("1")});
    add(depositSlipKind(), {QStringLiteral("6"), {}, QStringLiteral("2025-12-10"), QStringLiteral("1")});
    auto window = open(depositSlipKind());
    auto* tree = child<QTreeWidget>(*window, "TreeView1");
    const auto node = [&](const QString& text) {
        // value(0) gives null when no node matches, which the loop asserts against.
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    struct Case {
        const char* node;
        QList<int> rows;
    };
    const Case cases[] = {
        {"今天", {today}},
        {"最近一周", {today, week}},
        {"本月内", {today, week, month}},
        {"本年度内", {today, week, month, year}},
        {"最近一年", {today, week, month, year, older}},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* item = node(QString::fromUtf8(c.node));
        ASSERT_NE(item, nullptr) << c.node;
        emit tree->itemClicked(item, 0);
        QList<int> expected = c.rows;
        // Deposit slips list newest first, so the expected serials are sorted descending.
        std::sort(expected.rbegin(), expected.rend());
        EXPECT_EQ(listed(*window), expected) << c.node;
    }
    // "其他日期" asks for a range and leaves the list.
    emit tree->itemClicked(node(QStringLiteral("其他日期")), 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择右侧限定的起始年月日~再点击【查询】按钮")});
    EXPECT_EQ(child<QDateEdit>(*window, "dtFrom")->date(), kToday.addDays(-548));
    EXPECT_FALSE(child<QCheckBox>(*window, "ckAnyDate")->isChecked());
    // The range is prepared but not queried, so the list keeps the five rows of the last node
    // clicked.
    EXPECT_EQ(window->listedRows(), 5);
    // Deposit slips have no due-soon node.
    EXPECT_EQ(node(QStringLiteral("快到期的")), nullptr);
}

// Each action works on the selected rows; the results are read back from the table with columnOf.
TEST_F(SearchWindowTest, VoidingChangingNumbersAndDeletingWorkOnTheDatabase)
{
    const int first = add(chequeKind(), {QStringLiteral("0001"), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("1")});
    const int second = add(chequeKind(), {QStringLiteral("0002"), QStringLiteral("乙"), QStringLiteral("2026-12-01"), QStringLiteral("1")});
    const int third = add(chequeKind(), {QStringLiteral("0003"), QStringLiteral("丙"), QStringLiteral("2026-12-01"), QStringLiteral("1")});
    auto window = open(chequeKind());

    // With nothing selected, voiding only reports.
    click(*window, "btVoid");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("没有点中要作废的票据!（按住ctrl+点击，可多选哦）"));
    // Cheques list in stored order, so view rows 0 and 2 are the first and third cheques.
    select(*window, {0, 2});
    // Voiding asks first; No leaves every bill as it was.
    messages.answer = false;
    // No is the recorded answer, so the question is asked and the first cheque stays used.
    click(*window, "btVoid");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("确定要作废选中的2张支票吗？"));
    EXPECT_TRUE(messages.messages.last().question);
    EXPECT_EQ(columnOf(QStringLiteral("DataZPTable"), QStringLiteral("票据状态"), first), QStringLiteral("已用"));
    messages.answer = true;
    // Two voided cheques of 1 each make the voided part of the total ￥2.00.
    click(*window, "btVoid");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("成功作废2条记录！"));
    EXPECT_TRUE(child<QLabel>(*window, "lbTotal")->text().endsWith(QStringLiteral("（另有作废2张：￥2.00）")))
        << child<QLabel>(*window, "lbTotal")->text().toStdString();
    EXPECT_EQ(columnOf(QStringLiteral("DataZPTable"), QStringLiteral("票据状态"), first), QStringLiteral("作废"));
    EXPECT_EQ(columnOf(QStringLiteral("DataZPTable"), QStringLiteral("票据状态"), second), QStringLiteral("已用"));
    EXPECT_EQ(columnOf(QStringLiteral("DataZPTable"), QStringLiteral("票据状态"), third), QStringLiteral("作废"));
    // Voided rows white on red, used ones black on yellow.
    EXPECT_EQ(model(*window)->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // Row 0 is the voided first cheque, coloured white on red.
    EXPECT_EQ(model(*window)->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // Row 1 is the used second cheque, on yellow.
    EXPECT_EQ(model(*window)->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    // Row 1 is the second cheque; the answer is queued for the input box before the action asks
    // for it.
    select(*window, {1});
    answerNextInput(QStringLiteral("X-77"));
    trigger(*window, "mnChangeNumber");
    EXPECT_EQ(columnOf(QStringLiteral("DataZPTable"), QStringLiteral("票据编号"), second), QStringLiteral("X-77"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("成功修改票据编号."));

    // Deleting asks and is accepted, and the list then holds the first and third cheques.
    messages.answer = true;
    select(*window, {1});
    click(*window, "btDeleteSelected");
    EXPECT_EQ(listed(*window), (QList<int>{first, third}));

    // Clearing removes the two remaining rows and leaves nothing to clear, so its button is
    // disabled.
    click(*window, "btClearAll");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("清空成功！共删除2条记录"));
    EXPECT_EQ(window->listedRows(), 0);
    EXPECT_FALSE(child<QPushButton>(*window, "btClearAll")->isEnabled());
}

// Numbers entered in advance for the cheque and the wire transfer.
TEST_F(SearchWindowTest, RecordsARangeOfBlankNumbers)
{
    // The record panel stores blank numbers ahead of their use.
    auto window = open(wireTransferKind());
    click(*window, "btRecord");
    EXPECT_TRUE(child<QFrame>(*window, "panelRecord")->isVisible());
    child<QLineEdit>(*window, "edtFirst")->setText(QStringLiteral("1"));
    // 1 to 101 is 101 numbers, over the limit of 100, so nothing is stored.
    child<QLineEdit>(*window, "edtLast")->setText(QStringLiteral("101"));
    click(*window, "btRecordStart");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("一次不能导入超过100张！"));
    EXPECT_EQ(window->listedRows(), 0);

    // 11 to 13 with prefix A stores three numbers, padded to eight digits after the prefix, each
    // unused with amount 0; the panel then hides.
    child<QLineEdit>(*window, "edtFirst")->setText(QStringLiteral("11"));
    child<QLineEdit>(*window, "edtLast")->setText(QStringLiteral("13"));
    child<QLineEdit>(*window, "edtPrefix")->setText(QStringLiteral("A"));
    click(*window, "btRecordStart");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("登记结束！"));
    EXPECT_FALSE(child<QFrame>(*window, "panelRecord")->isVisible());
    EXPECT_EQ(context.db().textColumn(QStringLiteral("select 票据编号 || '/' || 票据状态 || '/' || 金额 from DataDHDTable "
                                                     "order by 流水号")),
              (QStringList{QStringLiteral("A00000011/未用/0"), QStringLiteral("A00000012/未用/0"),
                           QStringLiteral("A00000013/未用/0")}));
    EXPECT_EQ(window->listedRows(), 3);
}

// Numbering a selection of drafts counts up from the answer given.
TEST_F(SearchWindowTest, DraftNumberingCountsUpTheLastRunOfDigits)
{
    // Three drafts without numbers; drafts list newest first, so view rows 2, 1 and 0 are serials
    // 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        add(acceptanceDraftKind(), {QString(), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("1")});
    auto window = open(acceptanceDraftKind());
    select(*window, {2, 1, 0}); // oldest first
    // The last run of digits, 0099, counts up in place and keeps its width, 0099, 0100, 0101, with
    // A1B kept before it.
    answerNextInput(QStringLiteral("A1B0099"));
    trigger(*window, "mnDraftNumbers");
    EXPECT_EQ(context.db().textColumn(QStringLiteral("select 票据编号 from DataCDHPTable order by 流水号")),
              (QStringList{QStringLiteral("A1B0099"), QStringLiteral("A1B0100"), QStringLiteral("A1B0101")}));

    // One draft takes the answer as it is.
    select(*window, {0});
    // With one draft the answer is stored as given, with no counting; row 0 is serial 3.
    answerNextInput(QStringLiteral("Z-9"));
    trigger(*window, "mnDraftNumbers");
    EXPECT_EQ(columnOf(QStringLiteral("DataCDHPTable"), QStringLiteral("票据编号"), 3), QStringLiteral("Z-9"));
}

// Drafts have overdue and due-soon views in the date tree, and due cells are coloured within the
// reminder days.
TEST_F(SearchWindowTest, DraftDueViewsAndColours)
{
    // Adds a draft dated 2026-11-01 and then sets its due date, since add() fills only the common
    // columns.
    const auto due = [&](const QDate& date, const QString& status) {
        const int serial = add(acceptanceDraftKind(), {QStringLiteral("D"), QStringLiteral("甲"), QStringLiteral("2026-11-01"),
                                                       QStringLiteral("100"), status});
        context.db().execute(QStringLiteral("update DataCDHPTable set 到期日期=:d where 流水号=:s"),
                             {{QStringLiteral("d"), date.toString(QStringLiteral("yyyy-MM-dd"))}, {QStringLiteral("s"), serial}});
        return serial;
    };
    // Against kToday the drafts fall due on 12-10 (past), 12-18 (seven days on) and 12-19 (eight
    // days on), plus a voided one due today.
    const int yesterday = due(kToday.addDays(-1), QStringLiteral("已用"));
    const int inWindow = due(kToday.addDays(7), QStringLiteral("已用"));
    due(kToday.addDays(8), QStringLiteral("已用"));
    due(kToday, QStringLiteral("作废"));

    {
        auto window = open(acceptanceDraftKind());
        auto* tree = child<QTreeWidget>(*window, "TreeView1");
        // The reminder is still off, so the due-soon node only reports.
        emit tree->itemClicked(tree->findItems(QStringLiteral("快到期的"), Qt::MatchExactly | Qt::MatchRecursive).value(0), 0);
        EXPECT_EQ(messages.texts().last(), QStringLiteral("系统未开启重复提醒功能~"));
        // Only the draft due yesterday lists.
        emit tree->itemClicked(tree->findItems(QStringLiteral("已经到期的"), Qt::MatchExactly | Qt::MatchRecursive).value(0), 0);
        EXPECT_EQ(listed(*window), QList<int>{yesterday});
        // The query button brings the filters' list back.
        click(*window, "btQuery");
        // The query button lists all four drafts from the filters again.
        EXPECT_EQ(window->listedRows(), 4);
    }

    // With reminders on for seven days, due-soon lists only the draft due on day 7; neither the
    // day-8 draft nor the voided one lists.
    setReminder(QStringLiteral("是"), QStringLiteral("7"));
    auto window = open(acceptanceDraftKind());
    window->showDueSoon();
    EXPECT_EQ(listed(*window), QList<int>{inWindow});
    // A used draft falling due within the reminder days has its due cell yellow, selected or not.
    const int dueColumn = model(*window)->record().indexOf(QStringLiteral("到期日期"));
    EXPECT_EQ(model(*window)->index(0, dueColumn).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // The row's other cells carry their own background, distinct from the due cell's yellow.
    EXPECT_EQ(model(*window)->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(251, 247, 174));
}

// In batch mode the window adds drafts to a named print group, and its open button and
// double-click box are hidden.
TEST_F(SearchWindowTest, BatchModeAddsDraftsToTheBatchGroup)
{
    for (int i = 0; i < 3; ++i)
        add(acceptanceDraftKind(), {QStringLiteral("D%1").arg(i), QStringLiteral("甲"), QStringLiteral("2026-12-01"), QStringLiteral("1")});
    // Built on the stack so that batch mode is set before the window shows.
    TfmSearch window(context, kindOf(acceptanceDraftKind()));
    window.setBatchMode(true, QStringLiteral("分组1"));
    window.show();
    EXPECT_FALSE(child<QPushButton>(window, "btOpen")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(window, "ckDblOpen")->isVisible());
    EXPECT_TRUE(child<QPushButton>(window, "btAddSelected")->isVisible());

    // Nothing selected: the window reports and stays open.
    click(window, "btAddSelected");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("未选中任何有效的列表记录！"));
    EXPECT_TRUE(window.isVisible());
    // Adding all keeps the window open, whereas adding a selection closes it.
    click(window, "btAddAll");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("本次共添加3个批打记录！"));
    EXPECT_TRUE(window.isVisible());
    select(window, {1});
    click(window, "btAddSelected");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("本次共成功添加 1 个批打记录!"));
    EXPECT_FALSE(window.isVisible());
    // Three from adding all plus the selected draft again make 4 rows in 分组1, so the same draft
    // can be added twice.
    EXPECT_EQ(context.db().scalar(QStringLiteral("select count(*) from MultiPrintCDHP where 批打分组='分组1'")).toInt(), 4);
}

// Waybills have no status and total their fees; the template box filters, and tracking sends the
// carrier and the number.
TEST_F(SearchWindowTest, WaybillTemplateFilterEntriesAndTracking)
{
    // sf and ems are the two serials; the EMS waybill starts with an empty number.
    const int sf = add(waybillKind(), {QStringLiteral("SF1"), QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                                       QStringLiteral("12"), QStringLiteral("已用"), QStringLiteral("顺丰")});
    const int ems = add(waybillKind(), {QStringLiteral(""), QStringLiteral("李四"), QStringLiteral("2026-12-01"),
                                        QStringLiteral("8.5"), QStringLiteral("已用"), QStringLiteral("EMS")});
    // Empties the receiving unit and sets the contact, so the later payee search can match sf only
    // through the contact.
    context.db().execute(QStringLiteral("update DataKDDTable set 收件单位='', 收件联系人='张三' where 流水号=:s"),
                         {{QStringLiteral("s"), sf}});
    auto window = open(waybillKind());
    // 12 + 8.5 = 20.50 under a fee label, and waybills have no amount range box.
    EXPECT_EQ(child<QLabel>(*window, "lbTotal")->text(), QStringLiteral("总费用汇总:￥20.50"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("edtAmountFrom")), nullptr);
    auto* templates = child<QComboBox>(*window, "cbTemplate");
    // Three entries, with two templates stored.
    EXPECT_EQ(templates->count(), 3);
    templates->setCurrentText(QStringLiteral("EMS"));
    EXPECT_EQ(listed(*window), QList<int>{ems});

    // Sets the EMS waybill's number, which tracking then sends.
    answerNextInput(QStringLiteral("EM123"));
    trigger(*window, "mnWaybillNumber");
    EXPECT_EQ(columnOf(QStringLiteral("DataKDDTable"), QStringLiteral("快递单号"), ems), QStringLiteral("EM123"));

    QString path;
    QUrlQuery keys;
    // The second command receives the page and query instead of opening them; the first is left
    // empty.
    window->setCommands({{}, [&](const QString& page, const QUrlQuery& query) {
                             path = page;
                             keys = query;
                         }});
    trigger(*window, "mnTrack");
    EXPECT_EQ(path, QStringLiteral("/help/kddsearch"));
    EXPECT_EQ(keys.queryItemValue(QStringLiteral("typekey")), QStringLiteral("EMS"));
    EXPECT_EQ(keys.queryItemValue(QStringLiteral("kddno")), QStringLiteral("EM123"));

    // The receiver box finds the contact person too.
    click(*window, "btAll");
    // sf's unit was emptied, so "张" matches it only through its contact 张三.
    child<QLineEdit>(*window, "edtPayee")->setText(QStringLiteral("张"));
    click(*window, "btQuery");
    EXPECT_EQ(listed(*window), QList<int>{sf});
}

// A double click opens the bill through the main window when "双击打开" is ticked, and the
// window closes; the tick is kept in the user settings.
TEST_F(SearchWindowTest, DoubleClickOpensTheBillWhenTicked)
{
    // Stored with template 农业银行, which the open command receives along with the serial.
    const int serial = add(depositSlipKind(), {QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("2026-12-01"),
                                               QStringLiteral("1"), QStringLiteral("已用"), QStringLiteral("农业银行")});
    QList<std::pair<QString, int>> opened;
    // The first command records each open request and reports success; the second is left empty.
    const SearchCommands commands{[&](const QString& name, int number) {
                                      opened.append({name, number});
                                      return true;
                                  },
                                  {}};
    // Starts the setting at 0 so the box opens unticked.
    context.userIniFile().writeString(QStringLiteral("Config"), QStringLiteral("JZDView_DBLOPEN"), QStringLiteral("0"));
    {
        auto window = open(depositSlipKind());
        window->setCommands(commands);
        auto* grid = child<QTableView>(*window, "DBGrid1");
        EXPECT_FALSE(child<QCheckBox>(*window, "ckDblOpen")->isChecked());
        // Unticked, a double click opens nothing.
        emit grid->doubleClicked(grid->model()->index(0, 0));
        EXPECT_TRUE(opened.isEmpty());
        // A real mouse click ticks the box and writes 1 at once.
        QTest::mouseClick(child<QCheckBox>(*window, "ckDblOpen"), Qt::LeftButton);
        EXPECT_EQ(context.userIniFile().readString(QStringLiteral("Config"), QStringLiteral("JZDView_DBLOPEN")),
                  QStringLiteral("1"));
    }
    // A new window reads the stored tick, so a double click opens the bill and the window is
    // accepted.
    auto window = open(depositSlipKind());
    window->setCommands(commands);
    auto* grid = child<QTableView>(*window, "DBGrid1");
    emit grid->doubleClicked(grid->model()->index(0, 0));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("农业银行"), serial));
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

namespace {

// The main window with the product's bill types and templates.
class SearchFromMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ProductData::Include gives the main window its bill types and templates, which the bill
        // forms need.
        home.createDatabase(ProductData::Include);
        context.today = kToday;
    }

    TempHome home;
    RecordingMessages messages;
    // config must come before registry, whose file lives in that temporary directory.
    QTemporaryDir config;
    AppContext context{home.runPath(), messages};
    RegistryStore registry{config.filePath(QStringLiteral("record.conf"))};
};

} // namespace

// A stored bill opens only after the open form is closed; refusing the question leaves the forms
// as they were.
TEST_F(SearchFromMainWindowTest, OpeningAStoredBillOffersToCloseOtherForms)
{
    Tfm_Main window(context, registry);
    // The open cheque form is what openStoredBill must close first.
    TfmBillForm* cheque = window.openBillForm(chequeKind(), true);
    ASSERT_NE(cheque, nullptr);
    const QString templateName = cheque->templateName();
    context.db().execute(QStringLiteral("insert into DataJZDTable (票据编号, 收款人全称, 金额, 票据状态, 模板种类, 出票日期) "
                                        "values ('9', '丁公司', '88', '已用', :t, '2026-12-01')"),
                         {{QStringLiteral("t"), QString()}});
    const int serial = context.db().scalar(QStringLiteral("select max(流水号) from DataJZDTable")).toInt();

    // Refused: the question is second to last, followed by the refusal, and the cheque form stays
    // open.
    messages.answer = false;
    EXPECT_FALSE(window.openStoredBill(depositSlipKind(), QString(), serial));
    EXPECT_EQ(messages.messages.at(messages.messages.size() - 2).text, QStringLiteral("自动关闭已打开的单据吗？"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("请先关闭正在编辑的单据模块！"));
    EXPECT_EQ(window.billForm(chequeKind()), cheque);
    EXPECT_EQ(window.billForm(depositSlipKind()), nullptr);

    // Accepted: the cheque form closes, leaving the slip as the only sub-window, loaded on the
    // stored serial.
    messages.answer = true;
    EXPECT_TRUE(window.openStoredBill(depositSlipKind(), QString(), serial));
    // Lets pending window changes settle before the sub-windows are counted.
    QApplication::processEvents();
    TfmBillForm* slip = window.billForm(depositSlipKind());
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(slip->session().recordNumber, serial);
    EXPECT_TRUE(slip->windowTitle().contains(QString::number(serial))) << slip->windowTitle().toStdString();
    EXPECT_FALSE(templateName.isEmpty());
}

TEST_F(SearchFromMainWindowTest, TheDraftFormAsksAboutDraftsFallingDue)
{
    // A new database: the first draft form writes the defaults and asks nothing.
    {
        // On a new database, opening the draft form writes 否 and 7 as defaults and asks no
        // question.
        Tfm_Main window(context, registry);
        ASSERT_NE(window.openBillForm(acceptanceDraftKind(), true), nullptr);
        EXPECT_EQ(context.catalogue().getDMValueByName(QStringLiteral("承兑是否提醒到期"), 0), QStringLiteral("否"));
        EXPECT_EQ(context.catalogue().getDMValueByName(QStringLiteral("承兑到期提醒天数"), 0), QStringLiteral("7"));
        for (const auto& message : messages.messages)
            EXPECT_FALSE(message.question) << message.text.toStdString();
    }
    // With the reminder on and a used draft due in three days, inside the seven days, opening the
    // form asks once with the count 1.
    context.catalogue().setCheckConfigByName(0, QStringLiteral("承兑是否提醒到期"), QStringLiteral("是"));
    context.db().execute(QStringLiteral("insert into DataCDHPTable (票据编号, 票据状态, 到期日期, 金额) values "
                                        "('1', '已用', :d, '5')"),
                         {{QStringLiteral("d"), kToday.addDays(3).toString(QStringLiteral("yyyy-MM-dd"))}});
    messages.messages.clear();
    // No is answered and earlier messages are cleared, so the last message is the reminder
    // question itself.
    messages.answer = false;
    Tfm_Main window(context, registry);
    ASSERT_NE(window.openBillForm(acceptanceDraftKind(), true), nullptr);
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last().text, QStringLiteral("系统有 1 张承兑汇票即将到期，是否现在查看？"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("到期提醒"));
}
