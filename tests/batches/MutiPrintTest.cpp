/*
 * Tests the batch receiver list and its window: listing ReceiverList rows by group and keyword,
 * rewriting a column from joined parts, adding and clearing receivers, and the window's import,
 * paste, send, print, preview and selection behaviour. BatchListTest gives each test a fresh
 * temporary database and an AppContext built on it. BatchWindowTest adds product data, fixes
 * today's date and opens a waybill form with a template, which the batch functions fill once per
 * receiver. Printing goes through a print service set on the context and cleared in TearDown;
 * output is checked as words in a PDF file or as recorded print events.
 */
#include "PdfReader.h"
#include "RecordingMessages.h"
#include "TempHome.h"
#include "WhenShown.h"

#include "entry/FormControls.h"
#include "entry/PagePreview.h"
#include "entry/PrintRenderer.h"
#include "entry/bills/CheckKDD.h"
#include "entry/bills/CheckKDDLogic.h"
#include "parties/DAOPerson.h"
#include "platform/IniFile.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/PrintService.h"
#include "platform/printing/RecordingPrinter.h"
#include "platform/spreadsheet/Workbook.h"
#include "imports/ImportMatchLogic.h"
#include "address/MatchAddr.h"
#include "batches/MutiPrint.h"
#include "batches/MutiPrintLogic.h"
#include "context/AppContext.h"
#include "wording/Functions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace slipcraft;

namespace {

// Largest gap, in millimetres, allowed between a word's position read back from the PDF and the
// position worked out from the template.
constexpr double kToleranceMm = 0.1;

// One ReceiverList row; province and city are QVariant so that an empty QVariant() inserts SQL
// NULL rather than empty text, and group defaults to empty text.
struct Receiver {
    QString name;
    QString contact;
    QString address;
    QVariant province;
    QVariant city;
    QString group;
};

class BatchListTest : public ::testing::Test {
protected:
    // Runs before every test, so each test starts from an empty ReceiverList; the virtual
    // productData() lets BatchWindowTest ask for product data.
    void SetUp() override { home.createDatabase(productData()); }
    virtual ProductData productData() const { return ProductData::Omit; }

    Database& db() { return context.db(); }
    // Derives the phone numbers from the contact's length, padded to four digits: "张三" has length
    // 2, giving mobile "13900000002" and phone "0571-88880002", which the send test expects;
    // weight is always "2.5".
    void add(const Receiver& r)
    {
        db().execute(QStringLiteral("insert into ReceiverList (全称, 联系人, 地址, 省, 市, 批打分组, 手机, 电话, 重量) "
                                    "values (:name, :contact, :address, :province, :city, :group, :mobile, :phone, :weight)"),
                     {{QStringLiteral("name"), r.name},
                      {QStringLiteral("contact"), r.contact},
                      {QStringLiteral("address"), r.address},
                      {QStringLiteral("province"), r.province},
                      {QStringLiteral("city"), r.city},
                      {QStringLiteral("group"), r.group},
                      {QStringLiteral("mobile"), QStringLiteral("1390000%1").arg(r.contact.size(), 4, 10, QLatin1Char('0'))},
                      {QStringLiteral("phone"), QStringLiteral("0571-8888%1").arg(r.contact.size(), 4, 10, QLatin1Char('0'))},
                      {QStringLiteral("weight"), QStringLiteral("2.5")}});
    }
    // NULL reads as "<null>" so a NULL cell can be told from empty text; rows come in ID order.
    // The name is formatted into the SQL text, so only column names should be passed.
    QStringList column(const QString& name)
    {
        return db().textColumn(QStringLiteral("select coalesce(%1, '<null>') from ReceiverList order by ID").arg(name));
    }

    // Members initialise in declaration order, so home and messages exist before context is built
    // from home.runPath() and messages.
    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// The rewrite joins its parts for the listed rows only; an empty value counts as empty
// text, never emptying the whole; texts are values, column names must exist.
TEST_F(BatchListTest, RewriteChangesTheListedRowsOnly)
{
    // 甲 has a NULL province; the rewrite treats it as empty text, so the address becomes
    // "杭州市文三路1号" and is not nulled.
    add({QStringLiteral("甲"), QStringLiteral("张三"), QStringLiteral("文三路1号"), QVariant(), QStringLiteral("杭州市")});
    add({QStringLiteral("乙"), QStringLiteral("李四"), QStringLiteral("建国路2号"), QStringLiteral("北京市"), QVariant()});
    // 丙 belongs to group 老客户, so the ungrouped list leaves it out: its address stays "南京路3号" and
    // only 3 rows change.
    add({QStringLiteral("丙"), QStringLiteral("王五"), QStringLiteral("南京路3号"), QStringLiteral("上海市"),
         QStringLiteral("上海市"), QStringLiteral("老客户")});
    add({QStringLiteral("丁"), QStringLiteral("赵六"), QStringLiteral("人民路4号"), QStringLiteral("广东省"),
         QStringLiteral("深圳市")});
    const QStringList columns = batchlist::tableColumns(db());
    // A default Filter lists only the rows without a group.
    batchlist::Filter ungrouped;
    const batchlist::Query listed = batchlist::build(ungrouped, columns);

    EXPECT_EQ(rewriteColumn(db(), listed, QStringLiteral("地址"),
                            {QStringLiteral("@省"), QStringLiteral("@市"), QStringLiteral("@地址")}),
              3);
    EXPECT_EQ(column(QStringLiteral("地址")),
              QStringList({QStringLiteral("杭州市文三路1号"), QStringLiteral("北京市建国路2号"), QStringLiteral("南京路3号"),
                           QStringLiteral("广东省深圳市人民路4号")}));

    // Default mode matches the keyword as a substring; combined with the ungrouped default, only 甲
    // qualifies, so one row changes.
    batchlist::Filter byKeyword;
    byKeyword.keyword = QStringLiteral("张三");
    // Parts without "@" are literal text: the quote and dash characters appear verbatim in the
    // stored value, and "@重量" supplies "2.5".
    EXPECT_EQ(rewriteColumn(db(), batchlist::build(byKeyword, columns), QStringLiteral("内件说明"),
                            {QStringLiteral("光盘数:"), QStringLiteral("@重量"), QStringLiteral("个'); --")}),
              1);
    EXPECT_EQ(column(QStringLiteral("内件说明")),
              QStringList({QStringLiteral("光盘数:2.5个'); --"), QStringLiteral("<null>"), QStringLiteral("<null>"),
                           QStringLiteral("<null>")}));

    EXPECT_THROW(rewriteColumn(db(), listed, QStringLiteral("备注"), {QStringLiteral("@没有这列")}), DatabaseError);
    EXPECT_THROW(rewriteColumn(db(), listed, QStringLiteral("ID"), {QString()}), DatabaseError);
    EXPECT_EQ(column(QStringLiteral("备注")), QStringList(4, QStringLiteral("<null>")));
}

// The list of a group, of every row, or of the rows without one; the keyword in any of
// the chosen columns, or equal to one; names that are not columns play no part.
TEST_F(BatchListTest, ListsByGroupAndKeyword)
{
    add({QStringLiteral("甲"), QStringLiteral("张三"), QString(), {}, {}});
    add({QStringLiteral("乙"), QStringLiteral("张三丰"), QString(), {}, {}, QStringLiteral("老客户")});
    add({QStringLiteral("丙"), QStringLiteral("李四"), QString(), {}, {}, QStringLiteral("  ")});
    const QStringList columns = batchlist::tableColumns(db());
    // Loads the filtered rows into a model, checks that load() returned the same count, and gives
    // back the 全称 values in model order.
    const auto listed = [&](const batchlist::Filter& filter) {
        QSqlQueryModel model;
        const int count = batchlist::load(db(), model, batchlist::build(filter, columns));
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.record(row).value(QStringLiteral("全称")).toString();
        EXPECT_EQ(count, names.size());
        return names;
    };
    batchlist::Filter filter;
    // 丙's group is only spaces and still counts as no group, so it is listed with 甲.
    EXPECT_EQ(listed(filter), QStringList({QStringLiteral("甲"), QStringLiteral("丙")}));
    // All lists, keyword as substring, reversed order: 张三丰 (乙) matches too and comes before 甲.
    filter.group = batchlist::kAllLists;
    filter.keyword = QStringLiteral("张三");
    filter.descending = true;
    EXPECT_EQ(listed(filter), QStringList({QStringLiteral("乙"), QStringLiteral("甲")}));
    // kEquals requires the whole value to equal the keyword, so 张三丰 drops out.
    filter.mode = batchlist::kEquals;
    EXPECT_EQ(listed(filter), QStringList{QStringLiteral("甲")});
    filter.group = QStringLiteral("老客户");
    filter.mode = batchlist::kContains;
    EXPECT_EQ(listed(filter), QStringList{QStringLiteral("乙")});
    // A fields string that is not a column name matches nothing; the result is an empty list, not
    // every row.
    filter.fields = QStringLiteral("全称) or (1=1");
    EXPECT_EQ(listed(filter), QStringList());
    // Only the non-blank group name is offered; the blank group of spaces is not.
    EXPECT_EQ(batchlist::groups(db()), QStringList{QStringLiteral("老客户")});
    // Each field choice is a "|"-joined set of columns searched together.
    EXPECT_EQ(batchlist::filterFieldChoices(columns).mid(0, 4),
              QStringList({QStringLiteral("联系人|全称|电话"), QStringLiteral("电话|手机"), QStringLiteral("省|市|镇区"),
                           QStringLiteral("全称")}));
}

// A receiver without contact, name and address is not added; the others go in without a
// group. Clearing the list starts the numbers at 1 again.
TEST_F(BatchListTest, AddsReceiversAndClearsTheList)
{
    // A receiver with only a phone, lacking contact, name and address, is refused, as is a null
    // pointer.
    TPersonKDD empty;
    empty.setPhone(QStringLiteral("0571-1"));
    EXPECT_FALSE(addReceiverAndGoods(db(), &empty));
    EXPECT_FALSE(addReceiverAndGoods(db(), nullptr));
    TPersonKDD person;
    person.setContactor(QStringLiteral("张三"));
    person.setContents(QStringLiteral("羊毛衫"));
    person.setDestStation(QStringLiteral("杭州"));
    // Adding the same person twice gives two rows, with contents stored in 内件说明 and the group as
    // empty text, not NULL.
    EXPECT_TRUE(addReceiverAndGoods(db(), &person));
    EXPECT_TRUE(addReceiverAndGoods(db(), &person));
    EXPECT_EQ(column(QStringLiteral("内件说明")), QStringList(2, QStringLiteral("羊毛衫")));
    EXPECT_EQ(column(QStringLiteral("批打分组")), QStringList(2, QString()));
    // After clearing, the next row gets ID 1 again.
    clearReceivers(db());
    EXPECT_TRUE(addReceiverAndGoods(db(), &person));
    EXPECT_EQ(column(QStringLiteral("ID")), QStringList{QStringLiteral("1")});
}

namespace {

class BatchWindowTest : public BatchListTest {
protected:
    // Window tests need product data.
    ProductData productData() const override { return ProductData::Include; }
    void SetUp() override
    {
        BatchListTest::SetUp();
        // A fixed date keeps any date-dependent output the same on every run.
        context.today = QDate(2026, 3, 10);
        waybill = std::make_unique<TfmCheckKDD>(context);
        // The unique_ptr owns the form; with delete-on-close it would be deleted twice if it were
        // closed.
        waybill->setAttribute(Qt::WA_DeleteOnClose, false);
        // The later tests print through the form's template, so without one they cannot run.
        ASSERT_TRUE(waybill->hasTemplate());
    }
    // The services are locals of the test bodies, so the context must not keep a pointer to them
    // after the test.
    void TearDown() override { context.setPrintService(nullptr); }

    std::unique_ptr<TfmCheckKDD> waybill;
};

} // namespace

// Rows imported into a group are shown by the list the import reports them to.
TEST_F(BatchWindowTest, ImportedRowsAreListed)
{
    // One ungrouped row, so the window opens on a list of 1.
    add({QStringLiteral("甲"), QStringLiteral("张三"), QStringLiteral("文三路1号"), {}, {}});
    TfrmMutiPrint window(context, waybill.get());
    window.show();
    EXPECT_EQ(window.listedRows(), 1);

    // A header row and two receivers, both in group 展会客户.
    const Worksheet sheet(QStringLiteral("Sheet1"), {{QStringLiteral("收件人"), QStringLiteral("分组")},
                                                     {QStringLiteral("王五"), QStringLiteral("展会客户")},
                                                     {QStringLiteral("赵六"), QStringLiteral("展会客户")}});
    importing::Options options;
    options.scene = importing::Scene::Batch;
    // The sheet's columns are matched to table columns by the stored rules for the batch scene.
    const importing::Columns columns =
        importing::autoMatch(importing::sheetColumns(sheet), importing::loadRules(db()), options.scene);
    IniFile log(home.path(importing::kLogFileName));
    importing::ImportRun run(db(), sheet, columns, options, log, messages);
    const importing::Counts counts = run.run({});
    ASSERT_EQ(counts.saved, 2);
    // showImported switches the window to the imported group, so it lists the 2 new rows and not
    // the earlier ungrouped one.
    window.showImported(counts);
    EXPECT_EQ(window.listedRows(), 2);
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("cbGroup"))->currentText(), QStringLiteral("展会客户"));
}

// "2.0 粘贴不关闭" adds the receiver and keeps the window open; "2.1 粘贴为发件人" is
// not offered while pasting into the batch.
TEST_F(BatchWindowTest, AddressWindowAddsReceiversInBatchMode)
{
    TfrmMutiPrint window(context, waybill.get());
    window.show();
    TfrmMatchAddr paste(context, &window);
    // Batch mode shows the paste-without-close button and disables pasting as sender.
    paste.setBatch(&window);
    EXPECT_FALSE(paste.findChild<QPushButton*>(QStringLiteral("btPasteNoClose"))->isHidden());
    EXPECT_FALSE(paste.findChild<QPushButton*>(QStringLiteral("btSender"))->isEnabled());
    paste.show();
    paste.setInput(QStringLiteral("收货人:王小明，13912345678，浙江省 杭州市 西湖区 文三路100号（310012）"));
    paste.recognise();
    // pasteAndStay adds the recognised receiver and leaves the window open; pasteAsReceiver then
    // adds a second row and closes it.
    ASSERT_TRUE(paste.pasteAndStay());
    EXPECT_TRUE(paste.isVisible());
    EXPECT_EQ(window.listedRows(), 1);
    EXPECT_EQ(column(QStringLiteral("联系人")), QStringList{QStringLiteral("王小明")});
    EXPECT_EQ(column(QStringLiteral("手机")), QStringList{QStringLiteral("13912345678")});
    ASSERT_TRUE(paste.pasteAsReceiver());
    EXPECT_FALSE(paste.isVisible());
    EXPECT_EQ(window.listedRows(), 2);
}

// A hidden column leaves the form's box as the user typed it; a shown one prints each
// receiver's own value. A template without the mobile box carries it in the telephone.
TEST_F(BatchWindowTest, SendsAddressAlwaysAndParcelColumnsWhenShown)
{
    add({QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("文三路1号"), QStringLiteral("浙江省"),
         QStringLiteral("杭州市")});
    const qint64 id = db().scalar(QStringLiteral("select ID from ReceiverList")).toLongLong();
    db().execute(QStringLiteral("update ReceiverList set 金额大写1='12.5', 件数='3'"));
    waybill->setBoxText(QStringLiteral("edtWeight"), QStringLiteral("9"));
    waybill->setBoxText(QStringLiteral("zdJEDX1"), QStringLiteral("88"));
    // Only 件数 and 全称 are shown columns, so the typed weight "9" stays while 件数 "3" fills
    // edtAmount; the city goes to zdSKRXS and the phone derived from "张三" to zdskrDH.
    sendReceiver(*waybill, context, id, {QStringLiteral("件数"), QStringLiteral("全称")});
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdSKR")), QStringLiteral("甲公司"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdSKRXS")), QStringLiteral("杭州市"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("edtWeight")), QStringLiteral("9"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("edtAmount")), QStringLiteral("3"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdskrDH")), QStringLiteral("0571-88880002"));

    // With the mobile box hidden, the mobile is joined to the telephone with "/".
    findNamedControl(waybill.get(), QStringLiteral("skrHandset"))->hide();
    sendReceiver(*waybill, context, id, {QStringLiteral("重量"), QStringLiteral("金额大写1")});
    EXPECT_EQ(waybill->boxText(QStringLiteral("edtWeight")), QStringLiteral("2.5"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdskrDH")), QStringLiteral("0571-88880002/13900000002"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdJEDX1")), QString()); // figures only

    // An unknown ID reports a message carrying that ID instead of filling the form.
    sendReceiver(*waybill, context, id + 100, {});
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("调用错误，找不到记录，编号=%1").arg(id + 100)});
}

// Three listed receivers print as three pages of one PDF file, each receiver's name and
// contact where the template places them; a stopped job leaves no file.
TEST_F(BatchWindowTest, PrintsEveryListedReceiverOnAPageOfOneJob)
{
    const QStringList names = {QStringLiteral("收件甲公司"), QStringLiteral("收件乙公司"), QStringLiteral("收件丙公司")};
    const QStringList contacts = {QStringLiteral("张三"), QStringLiteral("李四四"), QStringLiteral("王五五五")};
    for (qsizetype i = 0; i < names.size(); ++i)
        add({names[i], contacts[i], QStringLiteral("文三路%1号").arg(i + 1), QStringLiteral("浙江省"), QStringLiteral("杭州市")});
    // A row in another group, which the default list leaves out, so only 3 rows are listed.
    add({QStringLiteral("别组公司"), QStringLiteral("赵六"), QString(), {}, {}, QStringLiteral("另一组")});

    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    printer.setOutputFile(dir.filePath(QStringLiteral("batch.pdf")));
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    TfrmMutiPrint window(context, waybill.get());
    window.show();
    ASSERT_EQ(window.listedRows(), 3);

    const BatchPrintResult printed = window.printListed();
    // On failure the printer's error text is shown with the assertion.
    ASSERT_EQ(printed.outcome, BatchPrintResult::Outcome::Printed) << printer.errorText().toStdString();
    EXPECT_EQ(printed.pages, 3);
    const QString file = printer.lastFile();
    EXPECT_EQ(pdfreader::info(file).pages, 3);

    // Where the template puts the receiver's name and contact, in millimetres.
    const int templateId = waybill->templateId();
    // Converts a template control's stored X and Y to printer pixels, adds two average character
    // widths of the control's font to X, and turns pixels into millimetres by 25.4 / resolution;
    // at 300 pixels per inch, 300 pixels are 25.4 mm.
    const auto at = [&](const QString& item) {
        SqlQuery layout = db().query(QStringLiteral("select CtlX, CtlY, CtlFontName, CtlFontSize from CKControl "
                                                    "where CheckTypeId=:id and CtlName=:name"),
                                     {{QStringLiteral("id"), templateId}, {QStringLiteral("name"), item}});
        EXPECT_TRUE(layout.next()) << item.toStdString();
        // The font must be selected first, since averageCharWidth depends on it.
        printer.selectFont(itemFont(layout.value(2).toString(), layout.value(3).toInt(), 0, 0, 0, QString()));
        return QPointF((printerPixels(layout.value(0).toInt(), PdfPrinter::kResolution) + 2 * printer.averageCharWidth())
                           * 25.4 / PdfPrinter::kResolution,
                       printerPixels(layout.value(1).toInt(), PdfPrinter::kResolution) * 25.4 / PdfPrinter::kResolution);
    };
    const QPointF nameAt = at(QStringLiteral("ZDSKR"));
    const QPointF contactAt = at(QStringLiteral("ZDSKRLXR"));
    const QList<pdfreader::Word> words = pdfreader::words(file);
    for (int page = 1; page <= 3; ++page) {
        // Each page must carry its own receiver's name and contact within the tolerance of their
        // template positions; PDF points are divided by points per millimetre to compare.
        for (const auto& [text, point] : {std::pair{names[page - 1], nameAt}, std::pair{contacts[page - 1], contactAt}}) {
            const bool found = std::any_of(words.begin(), words.end(), [&](const pdfreader::Word& w) {
                return w.page == page && w.text == text && std::abs(w.xMin / pdfreader::kPointsPerMm - point.x()) <= kToleranceMm
                       && std::abs(w.yMin / pdfreader::kPointsPerMm - point.y()) <= kToleranceMm;
            });
            EXPECT_TRUE(found) << "page " << page << ": " << text.toStdString() << " at " << point.x() << ", " << point.y();
        }
    }

    // Stopped before the second receiver: the job is withdrawn and reported as such.
    printer.setOutputFile(dir.filePath(QStringLiteral("stopped.pdf")));
    // The callback returns true before any receiver is done and false after one, so the job stops
    // before the second; it reports Stopped with 0 pages and writes no file.
    const BatchPrintResult stopped = printReceivers(*waybill, context, {1, 2, 3}, {}, [](int done) { return done < 1; });
    EXPECT_EQ(stopped.outcome, BatchPrintResult::Outcome::Stopped);
    EXPECT_EQ(stopped.pages, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stopped.pdf"))));
}

// The preview pages through the listed receivers, each page the job's own, and prints
// the page shown alone; nothing reaches the printer until then.
TEST_F(BatchWindowTest, PreviewPagesThroughTheListAndPrintsThePageShown)
{
    const QStringList contacts = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    for (const QString& contact : contacts)
        add({QStringLiteral("收件公司"), contact, QStringLiteral("文三路1号"), QStringLiteral("浙江省"), QStringLiteral("杭州市")});
    // Records drawing events instead of producing output.
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    TfrmMutiPrint window(context, waybill.get());
    window.show();
    ASSERT_EQ(window.listedRows(), 3);

    QStringList onPages;
    // Runs when the preview window is shown: the label counts 3 pages, Next moves to index 1,
    // nothing has been printed yet, and Print Page prints only that page.
    WhenShown<TfrmPagePreview> preview([&](TfrmPagePreview& shown) {
        EXPECT_EQ(shown.lbPage->text(), QStringLiteral("第 1 / 3 张"));
        QTest::mouseClick(shown.btNext, Qt::LeftButton);
        EXPECT_EQ(shown.currentPage(), 1);
        EXPECT_TRUE(printer.events.isEmpty());
        QTest::mouseClick(shown.btPrintPage, Qt::LeftButton);
        for (const PrintEvent& e : printer.texts())
            onPages << e.text;
    });
    EXPECT_TRUE(window.previewPages());
    EXPECT_TRUE(preview.shown);
    // Only the second receiver was printed, on a job of one page.
    EXPECT_TRUE(onPages.contains(contacts[1])) << onPages.join('|').toStdString();
    EXPECT_FALSE(onPages.contains(contacts[0]));
    EXPECT_FALSE(onPages.contains(contacts[2]));
    // No NewPage event means the printed job held a single page.
    EXPECT_EQ(std::count_if(printer.events.begin(), printer.events.end(),
                            [](const PrintEvent& e) { return e.kind == PrintEvent::Kind::NewPage; }),
              0);
}

// Where a receiver's row leaves a parcel value empty, the value typed on the form is
// printed; the row's own value wins where it has one. After the job, finished or
// stopped, every box of the form reads as before.
TEST_F(BatchWindowTest, KeepsTheTypedParcelValuesWhereARowHasNone)
{
    for (const char* contact : {"张三", "李四", "王五"})
        add({QStringLiteral("收件公司"), QString::fromUtf8(contact), QStringLiteral("文三路1号"), QStringLiteral("浙江省"),
             QStringLiteral("杭州市")});
    // Every row loses its weight, so the typed weight is used except where 张三's own 3.25 is set.
    db().execute(QStringLiteral("update ReceiverList set 重量=null"));
    db().execute(QStringLiteral("update ReceiverList set 重量='3.25', 金额大写1='120', 内件说明='羊毛衫' where 联系人='张三'"));
    // Empty text and spaces count as having no value.
    db().execute(QStringLiteral("update ReceiverList set 件数='', 费用='  ' where 联系人='李四'"));
    db().execute(QStringLiteral("update ReceiverList set 件数='5', 运费='6.6' where 联系人='王五'"));
    const QList<qint64> ids = [&] {
        QList<qint64> list;
        for (const QString& id : column(QStringLiteral("ID")))
            list << id.toLongLong();
        return list;
    }();
    // Every parcel column is shown, so each one is taken from the row wherever the row has a
    // value.
    QSet<QString> shown;
    for (const auto& [column, box] : batchlist::parcelColumns())
        shown << column;

    const QString format = QStringLiteral("打印中国传统大写金额");
    waybill->findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"))->setCurrentText(format);
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("edtAmount"), QStringLiteral("17")}, {QStringLiteral("edtWeight"), QStringLiteral("1.55")},
        {QStringLiteral("edtMoney"), QStringLiteral("30.5")}, {QStringLiteral("zdYunFee"), QStringLiteral("8.8")},
        {QStringLiteral("zdWPNR"), QStringLiteral("样品")},    {QStringLiteral("zdSKRLXR"), QStringLiteral("自填联系人")}};
    for (const auto& [box, text] : typed)
        waybill->setBoxText(box, text);
    waybill->setBoxText(QStringLiteral("zdJEDX1"), QStringLiteral("50"));
    // Leaving the amount box turns "50" into words in the chosen format, while amountFigures still
    // holds "50".
    waybill->zdJEDX1Exit();
    const QString words50 = waybillAmountText(QStringLiteral("50"), format).text;
    const QString words120 = waybillAmountText(QStringLiteral("120"), format).text;
    ASSERT_EQ(waybill->boxText(QStringLiteral("zdJEDX1")), words50);

    // Snapshot of every box of the form, compared before and after the job; the payee combo's text
    // is checked on its own.
    const auto boxTexts = [&] {
        QStringList texts;
        for (const BoxSpec& box : waybill->kind().boxes)
            texts << box.name + QLatin1Char('=') + waybill->boxText(box.name);
        return texts;
    };
    const auto* payee = waybill->findChild<QComboBox*>(QStringLiteral("zdSKR"));
    const QString payeeShown = payee->currentText();
    const QStringList before = boxTexts();

    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    const BatchPrintResult printed = printReceivers(*waybill, context, ids, shown, {});
    ASSERT_EQ(printed.outcome, BatchPrintResult::Outcome::Printed);
    // Splits recorded DrawText events into pages at each NewPage; starting from one list, 3 pages
    // means two NewPage events.
    QList<QStringList> pages(1);
    for (const PrintEvent& e : printer.events) {
        if (e.kind == PrintEvent::Kind::NewPage)
            pages.append(QStringList());
        else if (e.kind == PrintEvent::Kind::DrawText)
            pages.last() << e.text;
    }
    ASSERT_EQ(pages.size(), 3);
    // Page 1 uses 张三's own 3.25, 羊毛衫 and 120 in words; 李四's empty and blank values fall back to
    // the typed ones and 50 in words; 王五 keeps its own 5 and 6.6.
    const QList<QStringList> wanted = {
        {QStringLiteral("张三"), QStringLiteral("17"), QStringLiteral("3.25"), QStringLiteral("30.5"),
         QStringLiteral("8.8"), QStringLiteral("羊毛衫"), words120},
        {QStringLiteral("李四"), QStringLiteral("17"), QStringLiteral("1.55"), QStringLiteral("30.5"),
         QStringLiteral("8.8"), QStringLiteral("样品"), words50},
        {QStringLiteral("王五"), QStringLiteral("5"), QStringLiteral("1.55"), QStringLiteral("30.5"),
         QStringLiteral("6.6"), QStringLiteral("样品"), words50},
    };
    for (qsizetype page = 0; page < pages.size(); ++page) {
        for (const QString& text : wanted[page])
            EXPECT_TRUE(pages[page].contains(text)) << "page " << page + 1 << ": " << text.toStdString() << " in "
                                                    << pages[page].join(u'|').toStdString();
    }
    // The typed contact is not printed; the row's own contact 张三 is.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("自填联系人")));

    EXPECT_EQ(boxTexts(), before);
    EXPECT_EQ(payee->currentText(), payeeShown);
    EXPECT_EQ(waybill->amountFigures(), QStringLiteral("50"));

    // Stopped after the first receiver: the form is put back all the same.
    const BatchPrintResult stopped = printReceivers(*waybill, context, ids, shown, [](int done) { return done < 1; });
    EXPECT_EQ(stopped.outcome, BatchPrintResult::Outcome::Stopped);
    EXPECT_EQ(boxTexts(), before);
    EXPECT_EQ(waybill->amountFigures(), QStringLiteral("50"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The selection of the first N rows, and the rewrite panel's question before blanking.
TEST_F(BatchWindowTest, SelectsFirstRowsAndAsksBeforeBlankingAColumn)
{
    for (int i = 0; i < 5; ++i)
        add({QStringLiteral("单位%1").arg(i), QStringLiteral("联系人%1").arg(i), QStringLiteral("地址%1").arg(i), {}, {}});
    TfrmMutiPrint window(context, waybill.get());
    window.show();
    // Asking for more rows than are listed selects all 5.
    window.selectFirstRows(3);
    EXPECT_EQ(window.grid()->selectionModel()->selectedRows().size(), 3);
    window.selectFirstRows(50);
    EXPECT_EQ(window.grid()->selectionModel()->selectedRows().size(), 5);

    window.openRewritePanel();
    messages.answer = false;
    // All parts empty would blank the column, so the window asks first; answering no leaves the
    // addresses as they were.
    window.applyRewrite(QStringLiteral("@地址"), {QString(), QString(), QString()});
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("你确信要置空所有的[地址]列吗？")});
    EXPECT_EQ(column(QStringLiteral("地址")).first(), QStringLiteral("地址0"));
    messages.messages.clear();
    // Literal text joined with each row's own address; the success message counts all 5 rows.
    window.applyRewrite(QStringLiteral("@地址"), {QStringLiteral("收货地址:"), QStringLiteral("@地址"), QString()});
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("5条收件人的【地址】修改成功！")});
    EXPECT_EQ(column(QStringLiteral("地址")).first(), QStringLiteral("收货地址:地址0"));
}
