/*
 * Exercises the cheque entry form TfmCheckZP against the fixture's seeded database. It covers
 * opening on the default cheque template, typing an amount that spreads into words, figures and
 * per-digit boxes, saving, print-and-save with working and failing printers, reloading a history
 * row, and printing from a key/value object. Every form is built on the fixture's shared context;
 * SetUp pins its today date, and tests that swap in a print service set it back to null before
 * returning. Messages shown to the clerk are captured by the fixture's messages recorder and
 * checked by text and caption. ChequePrintTest renders to PDF, reads the words back with pdfreader
 * and compares their positions with the template's CKControl coordinates.
 */
#include "EntryFixture.h"
#include "PdfReader.h"

#include "entry/bills/CheckZP.h"
#include "entry/FormControls.h"
#include "entry/PrintFromValues.h"
#include "entry/PrintRenderer.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/RecordingPrinter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

using namespace slipcraft;

namespace {

// Applied separately to x and y when matching a printed word's top-left corner against the
// position computed from the template.
constexpr double kToleranceMm = 0.1;

} // namespace

// Shared setup for the cheque form tests: the fixture's context with a fixed date, the cheque
// template id, and helpers that read controls by object name.
class ChequeFormTest : public EntryFixture {
protected:
    slipcraft::ProductData productData() const override { return slipcraft::ProductData::Include; }

    void SetUp() override
    {
        EntryFixture::SetUp();
        // Fixes the form's idea of today so the date boxes are predictable: the day box reads 10
        // and the year box shows the year in words.
        context.today = QDate(2026, 3, 10);
        // Id of the template whose first type name is 支票; tests compare it with the form's choice
        // and use it for CKControl lookups. With no such row toInt gives 0.
        templateId = db().scalar(QStringLiteral("select CheckTypeId from ckTypeTable where TypeFirstName='支票'")).toInt();
    }
    // Reads a named control whether it is a line edit or a combo box. Any other kind, or no
    // control at all (qobject_cast of null is null), gives "<missing>", so a failed lookup shows
    // up in the assertion text instead of crashing.
    QString text(QWidget* form, const QString& name)
    {
        QWidget* control = findNamedControl(form, name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* box = qobject_cast<QComboBox*>(control))
            return box->currentText();
        return QStringLiteral("<missing>");
    }
    // Null when the control is absent or not a QLineEdit; callers dereference it directly.
    QLineEdit* edit(QWidget* form, const QString& name) { return qobject_cast<QLineEdit*>(findNamedControl(form, name)); }
    // Counts every cheque row whatever its status, so a test can see whether a save added a row or
    // was taken back.
    int rows() { return db().scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(); }

    int templateId = 0;
};

TEST_F(ChequeFormTest, OpensOnTheDefaultTemplateWithItsBoxesPlaced)
{
    // Created on the heap so the final delete can show that destroying the form clears the current
    // template id it set on the shared context.
    auto* form = new TfmCheckZP(context);
    QPointer<TfmCheckZP> guard(form);
    ASSERT_TRUE(form->hasTemplate());
    EXPECT_EQ(form->templateId(), templateId);
    EXPECT_EQ(context.currentTemplateId, templateId);
    // The title joins the template's type names with "-ID=-1" while nothing is saved; after
    // saveBill the same title carries the record number.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("支票(转账支票)-ID=-1"));
    // isVisibleTo(form) measures visibility relative to the form, so the template's layout can be
    // checked before the form is ever shown.
    EXPECT_TRUE(findNamedControl(form, QStringLiteral("zdInComp"))->isVisibleTo(form));
    EXPECT_FALSE(findNamedControl(form, QStringLiteral("zdJEXX"))->isVisibleTo(form));
    EXPECT_EQ(text(form, QStringLiteral("zdInComp")), TfmCheckZP::kPayeePrompt);
    // The seeded options put the face date in words.
    EXPECT_EQ(text(form, QStringLiteral("zdNian")), QStringLiteral("贰零贰陆"));
    // The counterfoil day box shows figures, while the face boxes carry words.
    EXPECT_EQ(text(form, QStringLiteral("cgRi")), QStringLiteral("10"));
    // The button is disabled and carries a "not yet available" tooltip.
    EXPECT_FALSE(findNamedControl(form, QStringLiteral("bt2CheckJZD"))->isEnabled());
    EXPECT_EQ(findNamedControl(form, QStringLiteral("bt2CheckJZD"))->toolTip(), QStringLiteral("此功能尚未开放"));
    EXPECT_TRUE(messages.messages.isEmpty());
    delete form;
    EXPECT_EQ(context.currentTemplateId, -1);
}

TEST_F(ChequeFormTest, ClosesItselfWithoutAnEnabledTemplate)
{
    // With every template removed, the constructor has nothing to enable.
    db().execute(QStringLiteral("delete from ckTypeTable"));
    QPointer<TfmCheckZP> form = new TfmCheckZP(context);
    EXPECT_FALSE(form->hasTemplate());
    // The first call runs any posted close; the second delivers the DeferredDelete, which the
    // general call does not deliver. The QPointer reads null once the form has really been
    // destroyed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(ChequeFormTest, AmountBoxesWordsAndFiguresAgree)
{
    TfmCheckZP form(context);
    // The form lives on the stack, so deleting itself on close would free it twice.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    // The cheque's paper prints "人民币" before the words: its template leaves it out.
    ASSERT_TRUE(form.setJEXX(QStringLiteral("5")));
    EXPECT_EQ(text(&form, QStringLiteral("zdJEDX")), QStringLiteral("伍元整"));
    // Ticking this option puts 人民币 in front of the words, as every case below expects.
    qobject_cast<QCheckBox*>(findNamedControl(&form, QStringLiteral("cfgJEDXRMBChecked")))->setChecked(true);
    // One typed amount. The figures are expected in both zdJEXX and its counterfoil cgJEXX, the
    // words in zdJEDX, and the eleven digit boxes from the highest place down to fen.
    struct Case {
        QString typed;
        QString figures;
        QString words;
        QStringList boxes; // zdYY … zdF
    };
    const QString e;
    // "1,234.50" fills the last seven boxes with ￥,1,2,3,4,5,0, so the mark sits just left of the
    // highest digit. "0.125" rounds to 0.13; the zero yuan is left blank and ￥ moves into the yuan
    // box. An empty entry is accepted and clears every box.
    const Case cases[] = {
        {QStringLiteral("1,234.50"), QStringLiteral("￥1,234.50"), QStringLiteral("人民币壹仟贰佰叁拾肆元伍角整"),
         {e, e, e, e, QStringLiteral("￥"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
          QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0")}},
        {QStringLiteral("0.125"), QStringLiteral("￥0.13"), QStringLiteral("人民币壹角叁分"),
         {e, e, e, e, e, e, e, e, QStringLiteral("￥"), QStringLiteral("1"), QStringLiteral("3")}},
        {QString(), e, e, {e, e, e, e, e, e, e, e, e, e, e}},
    };
    // Box names from the highest place to the lowest, in the same order as Case::boxes.
    const QStringList names = {QStringLiteral("zdYY"), QStringLiteral("zdQW"), QStringLiteral("zdBW"), QStringLiteral("zdSW"),
                               QStringLiteral("zdWY"), QStringLiteral("zdQY"), QStringLiteral("zdBY"), QStringLiteral("zdSY"),
                               QStringLiteral("zdY"),  QStringLiteral("zdJ"),  QStringLiteral("zdF")};
    for (const Case& c : cases) {
        // Tags failures with the typed text, since all three cases share the same assertions.
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(form.setJEXX(c.typed));
        EXPECT_EQ(text(&form, QStringLiteral("zdJEXX")), c.figures);
        EXPECT_EQ(text(&form, QStringLiteral("cgJEXX")), c.figures);
        EXPECT_EQ(text(&form, QStringLiteral("zdJEDX")), c.words);
        QStringList boxes;
        for (const QString& name : names)
            boxes << text(&form, name);
        EXPECT_EQ(boxes, c.boxes);
    }
    // A refused amount leaves the boxes as they were.
    ASSERT_TRUE(form.setJEXX(QStringLiteral("8")));
    // One billion is outside the accepted range, so setJEXX returns false and reports the range
    // under the amount-entry caption.
    EXPECT_FALSE(form.setJEXX(QStringLiteral("1000000000")));
    EXPECT_EQ(messages.messages.last().text, QStringLiteral("金额值必须介于0~1,000,000,000之间！"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("金额输入"));
    // The refused value did not overwrite the previous ￥8.00.
    EXPECT_EQ(text(&form, QStringLiteral("zdJEXX")), QStringLiteral("￥8.00"));
}

TEST_F(ChequeFormTest, SaveThenPrintAndSaveLeavesANewCopy)
{
    TfmCheckZP form(context);
    // Kept alive by its stack scope rather than by close.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.setInComp(QStringLiteral("收款单位甲"));
    // The payee is also typed into the combo, as the clerk would; the counterfoil payee cgInComp
    // then follows it.
    qobject_cast<QComboBox*>(findNamedControl(&form, QStringLiteral("zdInComp")))->setEditText(QStringLiteral("收款单位甲"));
    ASSERT_TRUE(form.setJEXX(QStringLiteral("100")));
    EXPECT_EQ(text(&form, QStringLiteral("cgInComp")), QStringLiteral("收款单位甲"));

    // The first save assigns a record number, which the title then shows, and enables "save as".
    ASSERT_TRUE(form.saveBill());
    const int first = form.session().recordNumber;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("支票(转账支票)-ID=%1").arg(first));
    EXPECT_TRUE(findNamedControl(&form, QStringLiteral("btSaveAs"))->isEnabled());
    // Saving again with no edits is refused with a "nothing changed" message.
    EXPECT_FALSE(form.saveBill());
    EXPECT_EQ(messages.messages.last().text, QStringLiteral("没有改动,无需保存~"));

    // Print and save with a recording printer: no message box after the save, the form
    // becomes an unsaved copy.
    RecordingPrinter printer;
    OnePrinterService service(printer);
    // Routes the form's printing to the recording printer; it is set back to null at the end so
    // the context keeps no pointer to these stack objects.
    context.setPrintService(&service);
    edit(&form, QStringLiteral("zdZFMM"))->setText(QStringLiteral("8888"));
    // Cleared so the emptiness check below covers only the click.
    messages.messages.clear();
    qobject_cast<QToolButton*>(findNamedControl(&form, QStringLiteral("btPrintAndSave")))->click();
    EXPECT_TRUE(messages.messages.isEmpty());
    // Still one row, now holding the new password: the click updated the saved record instead of
    // adding one. The form then drops its record number and saved flag, becoming an unsaved copy.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select 支付密码 from DataZPTable")).toString(), QStringLiteral("8888"));
    EXPECT_EQ(form.session().recordNumber, -1);
    EXPECT_FALSE(form.session().saved);
    EXPECT_FALSE(printer.texts().isEmpty());
    context.setPrintService(nullptr);
}

// "打印并保存" stores the bill before its page goes out; a page that never reaches the
// paper takes the save back: no new row, a pre-entered number unused again.
TEST_F(ChequeFormTest, PrintAndSaveStoresFirstAndTakesItBackWhenPrintingFails)
{
    // Records like RecordingPrinter but reports endDocument as failed, which the form treats as a
    // page that never reached the paper.
    struct FailingPrinter : RecordingPrinter {
        bool endDocument() override
        {
            RecordingPrinter::endDocument();
            return false;
        }
    };
    // A cheque number entered in advance, still unused and with no amount.
    db().execute(QStringLiteral("insert into DataZPTable (票据编号, 票据状态, 付款行名称, 出票人账号) "
                                "values ('1001', '未用', '工商银行', '0200')"));
    TfmCheckZP form(context);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* button = qobject_cast<QToolButton*>(findNamedControl(&form, QStringLiteral("btPrintAndSave")));
    // Reads one number's status through a bound parameter.
    const auto statusOf = [this](const char* number) {
        return db().scalar(QStringLiteral("select 票据状态 from DataZPTable where 票据编号=:n"),
                           {{QStringLiteral("n"), QString::fromLatin1(number)}})
            .toString();
    };

    // A new cheque: the printer fails, nothing is stored and the clerk is told.
    FailingPrinter failing;
    OnePrinterService broken(failing);
    context.setPrintService(&broken);
    form.setInComp(QStringLiteral("收款单位甲"));
    ASSERT_TRUE(form.setJEXX(QStringLiteral("100")));
    button->click();
    // Only the pre-entered row remains: the new cheque's row was taken back, and the form is left
    // unsaved.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(form.session().recordNumber, -1);
    EXPECT_FALSE(form.session().saved);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("打印没有完成，这张票据没有保存，请检查打印机后重新打印。"));

    // On a number entered in advance: the failed print leaves it unused, as it was.
    auto* number = qobject_cast<QComboBox*>(findNamedControl(&form, QStringLiteral("zdPJBH")));
    number->setCurrentText(QStringLiteral("1001"));
    // Setting the text alone does not bind the form; emitting textActivated acts as the clerk
    // choosing the number from the list.
    emit number->textActivated(QStringLiteral("1001"));
    button->click();
    EXPECT_EQ(statusOf("1001"), QStringLiteral("未用"));
    // coalesce turns a NULL amount into an empty string, showing the amount was never written.
    EXPECT_EQ(db().scalar(QStringLiteral("select coalesce(金额, '') from DataZPTable where 票据编号='1001'")).toString(),
              QString());

    // With a printer that works the same click stores the row first and prints it.
    RecordingPrinter printer;
    OnePrinterService working(printer);
    context.setPrintService(&working);
    // The number is chosen again before the retry, as the clerk would after the failure.
    emit number->textActivated(QStringLiteral("1001"));
    button->click();
    // With a working printer the same row is filled, marked used and printed.
    EXPECT_EQ(statusOf("1001"), QStringLiteral("已用"));
    EXPECT_FALSE(printer.texts().isEmpty());
    context.setPrintService(nullptr);
}

TEST_F(ChequeFormTest, HistoryChequeIsReloadedWithItsTickItems)
{
    // The template's tick items become checkboxes named DEFCHECK0 and DEFCHECK1, labelled A and B.
    db().execute(QStringLiteral("update ckTypeTable set CheckBoxs='A,B' where CheckTypeId=:id"), {{QStringLiteral("id"), templateId}});
    // A used history cheque whose stored tick items are only "B", with amount 66 and payee 乙.
    db().execute(QStringLiteral("insert into DataZPTable (模板种类, 其他选项, 票据状态, 金额, 收款人全称, 出票日期) values "
                                "('转账支票', 'B', '已用', '66', '乙', '2025-12-31')"));
    TfmCheckZP form(context);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* a = qobject_cast<QCheckBox*>(findNamedControl(&form, QStringLiteral("DEFCHECK0")));
    auto* b = qobject_cast<QCheckBox*>(findNamedControl(&form, QStringLiteral("DEFCHECK1")));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text(), QStringLiteral("A"));
    // Both are ticked first, so the reload has to untick A and cannot just leave the boxes as they
    // were.
    a->setChecked(true);
    b->setChecked(true);
    // Loads record 1 of this template type into the form.
    form.BrowseOldCheck(QStringLiteral("转账支票"), QStringLiteral("1"));
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    // The stored amount 66 is turned back into words and the date back into the counterfoil year.
    EXPECT_EQ(text(&form, QStringLiteral("zdJEDX")), QStringLiteral("陆拾陆元整"));
    EXPECT_EQ(text(&form, QStringLiteral("cgInComp")), QStringLiteral("乙"));
    EXPECT_EQ(text(&form, QStringLiteral("cgNian")), QStringLiteral("2025"));
    EXPECT_TRUE(form.session().history);
    // The title marks the loaded record as history.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("支票(转账支票)-ID=1[历史]"));
    EXPECT_TRUE(findNamedControl(&form, QStringLiteral("btSaveAs"))->isEnabled());
}

// Prints the cheque template with a fixed set of values, given both by table column name and by
// control name.
class ChequePrintTest : public ChequeFormTest {
protected:
    void SetUp() override
    {
        ChequeFormTest::SetUp();
        // Chinese text reads back reliably only in this face.
        db().execute(QStringLiteral("update CKControl set CtlFontName=:f"), {{QStringLiteral("f"), zenHei}});
    }
    QJsonObject values() const
    {
        return {{QStringLiteral("收款人全称"), QStringLiteral("北京某某贸易有限公司")},
                {QStringLiteral("金额"), QStringLiteral("1234.5")},
                {QStringLiteral("zdOutBank"), QStringLiteral("工商银行")},
                {QStringLiteral("zdOutBankAcct"), QStringLiteral("0200123")},
                {QStringLiteral("zdOutComp"), QStringLiteral("某某科技")},
                {QStringLiteral("用途"), QStringLiteral("货款")},
                {QStringLiteral("zdZFMM"), QStringLiteral("9876")},
                {QStringLiteral("出票日期"), QStringLiteral("2026-03-15")}};
    }

    // Font applied to every template item in SetUp and used again when measuring expected
    // positions.
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
};

// End to end: every printed item lands where the template puts it, to 0.1 mm.
TEST_F(ChequePrintTest, EveryItemLandsAtItsTemplatePosition)
{
    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    const QString file = dir.filePath(QStringLiteral("cheque.pdf"));
    printer.setOutputFile(file);
    // An empty template name takes the default template, and the false flag prints without saving,
    // hence no rows.
    const PrintFromValuesResult result =
        printBillFromValues(context, QStringLiteral("支票"), QString(), values(), printer, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(rows(), 0);

    // Template item names in upper case with the text each should print: the face date in words
    // (day 15 as 壹拾伍), the counterfoil in figures, and the amount spread into boxes.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("ZDNIAN"), QStringLiteral("贰零贰陆")}, {QStringLiteral("ZDYUE"), QStringLiteral("零叁")},
        {QStringLiteral("ZDRI"), QStringLiteral("壹拾伍")},     {QStringLiteral("ZDOUTBANK"), QStringLiteral("工商银行")},
        {QStringLiteral("ZDOUTBANKACCT"), QStringLiteral("0200123")},
        {QStringLiteral("ZDINCOMP"), QStringLiteral("北京某某贸易有限公司")},
        {QStringLiteral("ZDJEDX"), QStringLiteral("壹仟贰佰叁拾肆元伍角整")},
        {QStringLiteral("ZDWY"), QStringLiteral("￥")},         {QStringLiteral("ZDQY"), QStringLiteral("1")},
        {QStringLiteral("ZDBY"), QStringLiteral("2")},          {QStringLiteral("ZDSY"), QStringLiteral("3")},
        {QStringLiteral("ZDY"), QStringLiteral("4")},           {QStringLiteral("ZDJ"), QStringLiteral("5")},
        {QStringLiteral("ZDF"), QStringLiteral("0")},           {QStringLiteral("ZDYT"), QStringLiteral("货款")},
        {QStringLiteral("ZDZFMM"), QStringLiteral("9876")},     {QStringLiteral("ZDOUTCOMP"), QStringLiteral("某某科技")},
        {QStringLiteral("CGNIAN"), QStringLiteral("2026")},     {QStringLiteral("CGYUE"), QStringLiteral("03")},
        {QStringLiteral("CGRI"), QStringLiteral("15")},
        {QStringLiteral("CGINCOMP"), QStringLiteral("北京某某贸易有限公司")},
        {QStringLiteral("CGJEXX"), QStringLiteral("￥1,234.50")}, {QStringLiteral("CGYT"), QStringLiteral("货款")},
    };
    const QList<pdfreader::Word> words = pdfreader::words(file);
    // Equal counts mean nothing else reached the page, such as a 人民币 prefix on the words.
    EXPECT_EQ(words.size(), expected.size());
    const int pitch = getCellsWidth(db(), templateId, QStringLiteral("zdQY"), 35, QStringLiteral("zdBY"));
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name.toStdString());
        // The item's template position and font size.
        SqlQuery row = db().query(QStringLiteral("select CtlX, CtlY, CtlFontSize from CKControl where CheckTypeId=:id and CtlName=:n"),
                                  {{QStringLiteral("id"), templateId}, {QStringLiteral("n"), name}});
        ASSERT_TRUE(row.next());
        // The double-width currency mark sits 1 mm left of its box.
        const int x = row.value(0).toInt() - (value == QStringLiteral("￥") ? 10 : 0);
        // Selecting the item's font makes averageCharWidth match the text actually printed.
        printer.selectFont(itemFont(zenHei, row.value(2).toInt(), 0, 0, 0, QString()));
        // Expected left edge in printer pixels is the template x converted at kResolution plus two
        // average character widths; dividing by kResolution gives inches, and 25.4 turns those
        // into millimetres.
        const double xMm = (printerPixels(x, PdfPrinter::kResolution) + 2 * printer.averageCharWidth()) * 25.4
                           / PdfPrinter::kResolution;
        const double yMm = printerPixels(row.value(1).toInt(), PdfPrinter::kResolution) * 25.4 / PdfPrinter::kResolution;
        // A word matches only if its text is equal and both its x and y lie within tolerance; the
        // reader's points are turned into millimetres with kPointsPerMm.
        const bool found = std::any_of(words.begin(), words.end(), [&](const pdfreader::Word& w) {
            return w.text == value && std::abs(w.xMin / pdfreader::kPointsPerMm - xMm) <= kToleranceMm
                   && std::abs(w.yMin / pdfreader::kPointsPerMm - yMm) <= kToleranceMm;
        });
        EXPECT_TRUE(found) << value.toStdString() << " at " << xMm << ", " << yMm;
    }
    Q_UNUSED(pitch);
    const pdfreader::Info info = pdfreader::info(file);
    // The page must come out at the template's paper size, 240 by 80 mm, within half a millimetre.
    EXPECT_NEAR(info.pageSizePt.width() / pdfreader::kPointsPerMm, 240, 0.5);
    EXPECT_NEAR(info.pageSizePt.height() / pdfreader::kPointsPerMm, 80, 0.5);
}

TEST_F(ChequePrintTest, PrintFromValuesSavesOnlyValidBills)
{
    RecordingPrinter printer;
    // The true flag saves the bill; the result's serial is the new row's 流水号.
    const PrintFromValuesResult saved = printBillFromValues(context, QStringLiteral("支票"), QStringLiteral("转账支票"),
                                                            values(), printer, true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    ASSERT_GT(saved.serial, 0);
    SqlQuery row = db().query(QStringLiteral("select 收款人全称, 金额, 票据状态, 出票日期, 付款行名称 from DataZPTable where 流水号=:id"),
                              {{QStringLiteral("id"), saved.serial}});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("北京某某贸易有限公司"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("1234.5"));
    // A printed and saved cheque is stored as used, with the amount kept as given.
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("已用"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("工商银行"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // One invalid entry added to the good values, the template to use, and the error expected
    // back.
    struct Bad {
        QString key;
        QString value;
        QString templateName;
        QString error;
    };
    // Covers an unknown key, a non-numeric amount, an out-of-range amount given by control name,
    // an item the form derives from others, and a missing template.
    const Bad cases[] = {
        {QStringLiteral("没有这项"), QStringLiteral("x"), {}, QStringLiteral("未知的项目：没有这项")},
        {QStringLiteral("金额"), QStringLiteral("12a"), {}, QStringLiteral("金额只能为数值，例如：123.50")},
        {QStringLiteral("zdJEXX"), QStringLiteral("1000000000"), {}, QStringLiteral("金额值必须介于0~1,000,000,000之间！")},
        {QStringLiteral("zdYuE"), QStringLiteral("03"), {}, QStringLiteral("项目“zdYuE”由其他项目生成，不能直接填写")},
        {QStringLiteral("用途"), QStringLiteral("x"), QStringLiteral("没有的模板"), QStringLiteral("模板(没有的模板)不存在！")},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        QJsonObject bad = values();
        bad.insert(c.key, c.value);
        // Taking the event count before each call shows that a rejected bill sends nothing to the
        // printer.
        const int before = printer.events.size();
        const PrintFromValuesResult result =
            printBillFromValues(context, QStringLiteral("支票"), c.templateName, bad, printer, true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(printer.events.size(), before);
    }
    // Only the first, valid bill was saved.
    EXPECT_EQ(rows(), 1);
}
