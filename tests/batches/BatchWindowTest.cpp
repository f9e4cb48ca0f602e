/*
 * Runs one set of batch-window tests on two bill kinds through a value-parameterised gtest suite:
 * a waybill batch over ReceiverList and an acceptance-draft batch over MultiPrintCDHP. Each
 * KindCase gives the table, the column used to tell rows apart, the expected status text, whether
 * the grid writes typed values back, and two factories. SetUp opens the form first and then the
 * batch window on that form. Helpers insert rows with bound names, read the name column in ID
 * order and add grid rows to the selection. Printing goes to a RecordingPrinter whose events the
 * test splits into pages.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "batches/MutiPrint.h"
#include "batches/MutiPrintCDHP.h"
#include "context/AppContext.h"
#include "entry/bills/CheckCDHP.h"
#include "entry/bills/CheckKDD.h"
#include "platform/printing/PrintService.h"
#include "platform/printing/RecordingPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace slipcraft;

namespace {

// One batch window kind: its table, the column its rows are told apart by, the status a
// job of two pages leaves, whether the grid takes typed values, and how its form and its
// window are opened.
struct KindCase {
    // Suffix of each test name, passed to gtest through kindName.
    const char* name;
    // Table the batch window lists, inserted into and read back by the helpers.
    const char* table;
    // Column that receives each inserted name and is read back by names().
    const char* nameColumn;
    // Status-label text expected once the job has printed two pages.
    const char* printedTwo;
    // Whether setData on the grid's name column stores the value; the expected return value and
    // the stored value both follow it.
    bool typedInGrid;
    // Builds this kind's bill form; the fixture owns the result.
    std::unique_ptr<TfmBillForm> (*openForm)(AppContext& context);
    // Builds the batch window for a form that openForm of the same case produced.
    std::unique_ptr<TfrmBatch> (*openWindow)(AppContext& context, TfmBillForm& form);
};

// Lets gtest print the parameter by its name in failure output rather than as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives instantiated tests readable names, e.g.
// Kinds/BatchWindows.DeletesOnlyTheListedRows/Waybill.
std::string kindName(const ::testing::TestParamInfo<KindCase>& info)
{
    return info.param.name;
}

class BatchWindows : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        home.createDatabase(ProductData::Include);
        context.today = QDate(2026, 3, 10);
        form = GetParam().openForm(context);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // Stops the test before a batch window is opened on a form that has no template.
        ASSERT_TRUE(form->hasTemplate());
        window = GetParam().openWindow(context, *form);
    }
    // The print service is a local in the test body and is destroyed before TearDown runs, so the
    // context must not keep pointing at it.
    void TearDown() override { context.setPrintService(nullptr); }

    Database& db() { return context.db(); }
    QString table() const { return QString::fromUtf8(GetParam().table); }
    QString nameColumn() const { return QString::fromUtf8(GetParam().nameColumn); }
    // The table and column names are formatted into the statement; each name goes in as the bound
    // value :name.
    void add(const QStringList& names)
    {
        for (const QString& name : names)
            db().execute(QStringLiteral("insert into %1 (%2) values (:name)").arg(table(), nameColumn()),
                         {{QStringLiteral("name"), name}});
    }
    QStringList names()
    {
        // Ordering by ID gives insertion order, which the delete and grid tests compare against.
        return db().textColumn(QStringLiteral("select %1 from %2 order by ID").arg(nameColumn(), table()));
    }
    // Select without Clear adds to the selection, so successive calls record the order that
    // printing follows.
    void select(int row)
    {
        window->grid()->selectionModel()->select(window->grid()->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
    std::unique_ptr<TfmBillForm> form;
    std::unique_ptr<TfrmBatch> window;
};

} // namespace

// The selected rows print one a page in the order they were selected, and the status
// says how many pages of the kind's bill were printed.
TEST_P(BatchWindows, PrintsTheSelectionInTheOrderItWasSelected)
{
    // Three rows; the test selects the third and then the first, and leaves the middle one out.
    add({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙公司")});
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    window->show();
    ASSERT_EQ(window->listedRows(), 3);
    select(2);
    select(0);

    const BatchPrintResult printed = window->printSelected();
    ASSERT_EQ(printed.outcome, BatchPrintResult::Outcome::Printed);
    EXPECT_EQ(printed.pages, 2);
    // The list starts with one page for the first page's text; each NewPage event opens another,
    // so two pages mean exactly one NewPage event.
    QList<QStringList> pages(1);
    for (const PrintEvent& e : printer.events) {
        if (e.kind == PrintEvent::Kind::NewPage)
            pages.append(QStringList());
        else if (e.kind == PrintEvent::Kind::DrawText)
            pages.last() << e.text;
    }
    ASSERT_EQ(pages.size(), 2);
    // Row 2 was selected first, so its text belongs on the first page.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("丙公司"))) << pages[0].join(u'|').toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("甲公司"))) << pages[1].join(u'|').toStdString();
    // The unselected middle row appears on no page.
    for (const QStringList& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("乙公司")));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbStatus"))->text(), QString::fromUtf8(GetParam().printedTwo));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// Deleting the listed rows leaves the rows the keyword kept out of the list.
TEST_P(BatchWindows, DeletesOnlyTheListedRows)
{
    // The keyword 甲 matches 甲公司 and 甲分公司 but not 乙公司.
    add({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("甲分公司")});
    window->show();
    window->findChild<QLineEdit*>(QStringLiteral("edtKey"))->setText(QStringLiteral("甲"));
    window->query();
    ASSERT_EQ(window->listedRows(), 2);
    // Confirms the delete question the button raises.
    messages.answer = true;
    window->findChild<QPushButton*>(QStringLiteral("btDeleteListed"))->click();
    EXPECT_EQ(names(), QStringList{QStringLiteral("乙公司")});
    // Once the deletion is done the grid lists nothing, even though 乙公司 is still in the table.
    EXPECT_EQ(window->listedRows(), 0);
}

// Only the acceptance draft's grid stores what is typed into it; the key never changes.
TEST_P(BatchWindows, GridTakesTypedValuesOnlyWhereTheKindSaysSo)
{
    add({QStringLiteral("甲公司")});
    window->show();
    QAbstractItemModel* model = window->grid()->model();
    int column = 0;
    // Finds the grid column whose header is the kind's name column, because column positions
    // differ by kind.
    while (column < model->columnCount() && model->headerData(column, Qt::Horizontal).toString() != nameColumn())
        ++column;
    ASSERT_LT(column, model->columnCount());
    // setData reports success only for kinds that store typed values; the quote-laden text checks
    // that it is stored as a value.
    EXPECT_EQ(model->setData(model->index(0, column), QStringLiteral("丁'); --")), GetParam().typedInGrid);
    EXPECT_EQ(names(), QStringList{GetParam().typedInGrid ? QStringLiteral("丁'); --") : QStringLiteral("甲公司")});
    // The first column stays read-only for both kinds.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

// A list that cannot be read says why and keeps showing what it showed.
TEST_P(BatchWindows, AListThatCannotBeReadSaysWhy)
{
    add({QStringLiteral("甲公司"), QStringLiteral("乙公司")});
    window->show();
    ASSERT_EQ(window->listedRows(), 2);
    // Dropping the table makes the next query fail.
    db().execute(QStringLiteral("drop table %1").arg(table()));
    window->query();
    // The failure is reported once, and the grid keeps the two rows it showed before.
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(window->listedRows(), 2);
    EXPECT_EQ(window->grid()->model()->rowCount(), 2);
}

// One instantiation per kind; each KindCase's factories build the matching form and window
// classes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BatchWindows,
    ::testing::Values(
        KindCase{"Waybill", "ReceiverList", "全称", "已打印 2 张快递单。", false,
                 [](AppContext& context) -> std::unique_ptr<TfmBillForm> { return std::make_unique<TfmCheckKDD>(context); },
                 [](AppContext& context, TfmBillForm& form) -> std::unique_ptr<TfrmBatch> {
                     // The form came from this case's openForm as a TfmCheckKDD, so the downcast
                     // matches its real type.
                     return std::make_unique<TfrmMutiPrint>(context, static_cast<TfmCheckKDD*>(&form));
                 }},
        KindCase{"AcceptanceDraft", "MultiPrintCDHP", "收款人全称", "已打印 2 张承兑汇票。", true,
                 [](AppContext& context) -> std::unique_ptr<TfmBillForm> { return std::make_unique<TfmCheckCDHP>(context); },
                 [](AppContext& context, TfmBillForm& form) -> std::unique_ptr<TfrmBatch> {
                     // As above, the form is a TfmCheckCDHP from this case's own factory.
                     return std::make_unique<TfrmMutiPrintCDHP>(context, static_cast<TfmCheckCDHP*>(&form));
                 }}),
    kindName);
