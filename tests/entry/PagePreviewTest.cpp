/*
 * Checks that the print preview agrees with what reaches paper, and that fit problems are
 * reported. PreviewMatchesPaper runs once for every bill kind: it fills a real bill form with that
 * kind's stored samples, captures the preview pages, prints the same form to a PDF, and matches
 * every drawn text against the words read back from the file. FitWarnings builds a bare widget
 * form on a 100 × 50 mm template, drives a PrintJob through its four calls in order, and checks
 * which items raise which warnings. It also checks how the preview window lists and marks those
 * warnings.
 */
#include "EntryFixture.h"
#include "PdfReader.h"

#include "entry/BillForm.h"
#include "entry/ControlValues.h"
#include "entry/PagePreview.h"
#include "entry/PrintJob.h"
#include "entry/bills/BillForms.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/PreviewPrinter.h"
#include "wording/Functions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>

using namespace slipcraft;

namespace slipcraft {

inline void PrintTo(const BillKind* kind, std::ostream* os)
{
    *os << kind->formName.toStdString();
}

} // namespace slipcraft

namespace {

// gtest accepts only letters, digits and underscores in parameter names, so each kind's formName
// must be such a name and must differ from the others.
std::string kindName(const ::testing::TestParamInfo<const BillKind*>& info)
{
    return info.param->formName.toStdString();
}

class PreviewMatchesPaper : public EntryFixture, public ::testing::WithParamInterface<const BillKind*> {
protected:
    // Seeds the product data so every bill kind has its templates and sample values.
    ProductData productData() const override { return ProductData::Include; }
};

// What the preview shows and what "PDF文件" prints come from one print pass: every text
// of the preview stands where the PDF has it, to 0.1 mm, on the template's paper.
TEST_P(PreviewMatchesPaper, EveryTextWhereThePdfHasIt)
{
    const BillKind& kind = *GetParam();
    std::unique_ptr<TfmBillForm> form(newBillForm(context, kind));
    // The form would otherwise delete itself when closed; turning that off leaves the unique_ptr
    // as its only owner, so it is never deleted twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(form->hasTemplate());
    // The sample values of the items the user types.
    SqlQuery samples = db().query(
        QStringLiteral("select n.CtlName, n.CtlData from NameDict n join CKControl c on c.CtlName = n.CtlName and "
                       "c.CheckTypeId = :id where n.CheckTypeName = :type and n.CtlType = 'TEXT' and n.CtlData <> ''"),
        {{QStringLiteral("id"), form->templateId()}, {QStringLiteral("type"), kind.billType}});
    while (samples.next()) {
        const QString name = samples.value(0).toString();
        // Items the kind reports as derived, and ZDJEXX and ZDJEDX, are left to the form; the
        // amount goes in once through setJEXX below.
        if (!kind.isDerived(name) && name != QLatin1String("ZDJEXX") && name != QLatin1String("ZDJEDX"))
            form->setBoxText(name, samples.value(1).toString());
    }
    // A fixed date keeps the printed text the same on every run.
    form->setDate(QDate(2026, 3, 15));
    ASSERT_TRUE(form->setJEXX(QStringLiteral("1234.5")));

    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    printer.setOutputFile(dir.filePath(QStringLiteral("bill.pdf")));
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    // The preview is taken with the same service installed as the print that follows, so both see
    // one printer name and resolution. The service is removed afterwards because it lives on this
    // stack frame.
    const PreviewPages preview = form->previewPages();
    ASSERT_TRUE(form->printBill(1)) << printer.errorText().toStdString();
    context.setPrintService(nullptr);

    ASSERT_EQ(preview.pages.size(), 1);
    EXPECT_EQ(preview.printerDpi, PdfPrinter::kResolution);
    EXPECT_EQ(preview.printerName, printer.name());
    // The sample values are the kind's own: each fits its box and the paper.
    for (const PrintWarning& warning : preview.warnings)
        ADD_FAILURE() << warning.message().toStdString();

    const QList<pdfreader::Word> words = pdfreader::words(printer.lastFile());
    int drawn = 0;
    for (const PrintStep& step : preview.pages.first()) {
        const auto* draw = std::get_if<TextDraw>(&step);
        if (!draw)
            continue;
        ++drawn;
        // Only the first space-separated word of each draw is compared, because the PDF reader
        // returns single words.
        const QString first = trimText(draw->text).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
        // Device units become millimetres through 25.4 / dpi: at 600 dpi, a position of 1200 is
        // 50.8 mm.
        const double xMm = draw->at.x() * 25.4 / preview.printerDpi;
        const double yMm = draw->at.y() * 25.4 / preview.printerDpi;
        const bool found = std::any_of(words.begin(), words.end(), [&](const pdfreader::Word& w) {
            // PDF word positions are in points; dividing by kPointsPerMm gives millimetres, and
            // both axes must match within 0.1 mm.
            return w.text == first && std::abs(w.xMin / pdfreader::kPointsPerMm - xMm) <= 0.1
                   && std::abs(w.yMin / pdfreader::kPointsPerMm - yMm) <= 0.1;
        });
        EXPECT_TRUE(found) << first.toStdString() << " at " << xMm << ", " << yMm;
    }
    // Requiring at least ten texts keeps the loop from passing when next to nothing was drawn.
    EXPECT_GE(drawn, 10);
    // The page is the template's face.
    SqlQuery face = db().query(QStringLiteral("select PWidth, PHeight from ckTypeTable where CheckTypeId=:id"),
                               {{QStringLiteral("id"), form->templateId()}});
    ASSERT_TRUE(face.next());
    // Sizes are stored in 0.1 mm, so 2300 × 1270 gives 230 × 127 mm. When either size is not
    // positive, the page is expected to be 230 × 127 mm anyway.
    const QSizeF faceMm = face.value(0).toInt() > 0 && face.value(1).toInt() > 0
        ? QSizeF(face.value(0).toInt() / 10.0, face.value(1).toInt() / 10.0)
        : QSizeF(230, 127);
    EXPECT_NEAR(preview.paperMm.width(), faceMm.width(), 0.01);
    EXPECT_NEAR(preview.paperMm.height(), faceMm.height(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreviewMatchesPaper, ::testing::ValuesIn(billKinds()), kindName);

// What will not read right on paper, found as the job prints: a text wider than its box,
// more lines than its box holds, ink beyond the paper, a digit whose box the template lacks.
class FitWarnings : public EntryFixture {
protected:
    // The template id under which every item of these tests is laid out.
    static constexpr int kTemplate = 300;

    void SetUp() override
    {
        EntryFixture::SetUp();
        // A face 100 × 50 mm.
        addTemplate(kTemplate, QStringLiteral("支票"), 0, 0, 0, 1000, 500);
        form.resize(400, 300);
    }
    // An item with a box of that size (0.1 mm), holding text on the form.
    void item(const char* name, int x, int y, int width, int height, const QString& text, const QString& breakNum = {})
    {
        addItem(QStringLiteral("支票"), QString::fromLatin1(name), QStringLiteral("TEXT"), ++order);
        Layout layout{QString::fromLatin1(name), x, y, 10};
        layout.width = width;
        layout.height = height;
        layout.breakNum = breakNum;
        addLayout(kTemplate, layout);
        auto* box = new QLineEdit(text, &form);
        box->setObjectName(QString::fromLatin1(name));
    }
    QList<PrintWarning> printWith(RecordingPrinter& printer)
    {
        // The first field of the options ties the source to the template seeded in SetUp.
        WidgetPrintSource source(context, &form, QStringLiteral("支票"), {kTemplate, true, 36, QStringLiteral("￥")});
        SinglePrinterService service(printer);
        context.setPrintService(&service);
        PrintJob job(context, source);
        // The four calls must run in this order; warnings are collected while the job prints, so
        // they are read only after PrinterTransEnd.
        EXPECT_TRUE(job.PrintPrepare());
        EXPECT_TRUE(job.PrinterTransBegin(1));
        EXPECT_TRUE(job.SendCheckToPrinter());
        EXPECT_TRUE(job.PrinterTransEnd());
        // Cleared because the service is a local that is destroyed on return.
        context.setPrintService(nullptr);
        return job.warnings();
    }

    QWidget form;
    int order = 0;
};

TEST_F(FitWarnings, FoundAsTheJobPrints)
{
    struct Case {
        const char* item;
        QString text;
        std::optional<PrintWarning::Kind> kind;
    };
    item("zdFits", 100, 50, 400, 50, QStringLiteral("甲公司"));
    // Ten characters at size 10 in a 20 mm box overflow it.
    item("zdWide", 100, 120, 200, 50, QStringLiteral("一二三四五六七八九十"));
    item("zdLines", 100, 200, 400, 50, QStringLiteral("一二三四五六"), QStringLiteral("4"));
    // Same text style as zdLines, but with a box twice as tall, so its lines fit where zdLines'
    // lines do not.
    item("zdTwoLines", 100, 260, 400, 100, QStringLiteral("一二三四"), QStringLiteral("4"));
    // At x = 95 mm on the 100 mm face, eight characters run past the edge.
    item("zdOffPaper", 950, 400, 0, 0, QStringLiteral("ABCDEFGH"));
    // The amount's row of digit boxes lacks its hundreds.
    item("zdSW", 500, 300, 30, 50, QStringLiteral("1"));
    item("zdY", 600, 300, 30, 50, QStringLiteral("3"));
    // zdBW has an item and a text box but no layout row, which is what the NoDigitBox warning
    // checks; zdSW and zdY do have their boxes.
    addItem(QStringLiteral("支票"), QStringLiteral("zdBW"), QStringLiteral("TEXT"), ++order);
    (new QLineEdit(QStringLiteral("2"), &form))->setObjectName(QStringLiteral("zdBW"));

    const Case cases[] = {
        {"ZDFITS", QStringLiteral("甲公司"), std::nullopt},
        {"ZDWIDE", QStringLiteral("一二三四五六七八九十"), PrintWarning::Kind::TooLong},
        {"ZDLINES", QStringLiteral("一二三四五六"), PrintWarning::Kind::TooLong},
        {"ZDTWOLINES", QStringLiteral("一二三四"), std::nullopt},
        {"ZDOFFPAPER", QStringLiteral("ABCDEFGH"), PrintWarning::Kind::OutsidePaper},
        {"ZDBW", QStringLiteral("2"), PrintWarning::Kind::NoDigitBox},
        {"ZDSW", QStringLiteral("1"), std::nullopt},
    };
    RecordingPrinter printer;
    const QList<PrintWarning> warnings = printWith(printer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QList<PrintWarning::Kind> found;
        for (const PrintWarning& warning : warnings)
            if (warning.item == QLatin1String(c.item)) {
                found << warning.kind;
                EXPECT_EQ(warning.text, c.text);
                EXPECT_EQ(warning.page, 0);
            }
        EXPECT_EQ(found, c.kind ? QList<PrintWarning::Kind>{*c.kind} : QList<PrintWarning::Kind>{});
    }
    // Four matches the four expected kinds above: too wide, too many lines, off the paper, and no
    // digit box.
    EXPECT_EQ(warnings.size(), 4);
    // The warning names the item as the user knows it, and where its ink lies.
    for (const PrintWarning& warning : warnings) {
        if (warning.item == QLatin1String("ZDWIDE")) {
            EXPECT_EQ(warning.message(), QStringLiteral("【ZDWIDE】超出了它的打印框：一二三四五六七八九十"));
            // The area covers the ink, not the box: at least 300, against the box width of 200.
            EXPECT_GE(warning.area.width(), 300);
        }
    }
}

// The preview lists every warning and marks each on its page; a page without any says so.
TEST_F(FitWarnings, ThePreviewMarksAndListsThem)
{
    item("zdWide", 100, 120, 200, 50, QStringLiteral("一二三四五六七八九十"));
    PreviewPages pages;
    {
        // The capture is scoped so that the pages are copied out of its printer while it still
        // exists, and the capture ends before the preview window is built.
        const PreviewCapture capture(context);
        WidgetPrintSource source(context, &form, QStringLiteral("支票"), {kTemplate, true, 36, QStringLiteral("￥")});
        PrintJob job(context, source);
        ASSERT_TRUE(job.PrintPrepare());
        ASSERT_TRUE(job.PrinterTransBegin(1));
        ASSERT_TRUE(job.SendCheckToPrinter());
        ASSERT_TRUE(job.PrinterTransEnd());
        pages = PreviewPages::from(capture.printer(), job.warnings());
    }
    ASSERT_EQ(pages.pages.size(), 1);
    // The paper size comes from the template's 1000 × 500 tenths of a millimetre.
    EXPECT_EQ(pages.paperMm, QSizeF(100, 50));
    ASSERT_EQ(pages.warnings.size(), 1);

    TfrmPagePreview preview(pages, QImage());
    EXPECT_EQ(preview.lstWarnings->count(), 1);
    EXPECT_EQ(preview.lstWarnings->item(0)->text(), pages.warnings.first().message());
    const QRect marked = preview.sheet()->areaOnSheet(pages.warnings.first());
    // The mark for the warning must land inside the drawn sheet.
    EXPECT_TRUE(preview.sheet()->rect().contains(marked.center()));
    // True scale at 100%: the 100 mm face is 100 mm of the screen.
    preview.setZoom(100);
    // At 96 dpi, 100 mm is 100 / 25.4 × 96 ≈ 378 pixels; 2 pixels of tolerance allow for rounding.
    EXPECT_NEAR(preview.sheet()->width(), 100 / 25.4 * 96, 2);

    // One character fits the box, so this second job raises no warnings.
    form.findChild<QLineEdit*>(QStringLiteral("zdWide"))->setText(QStringLiteral("甲"));
    PreviewPages clean;
    {
        const PreviewCapture capture(context);
        WidgetPrintSource source(context, &form, QStringLiteral("支票"), {kTemplate, true, 36, QStringLiteral("￥")});
        PrintJob job(context, source);
        ASSERT_TRUE(job.PrintPrepare() && job.PrinterTransBegin(1) && job.SendCheckToPrinter() && job.PrinterTransEnd());
        clean = PreviewPages::from(capture.printer(), job.warnings());
    }
    TfrmPagePreview fine(clean, QImage());
    // Even with no warnings the list keeps one row, which reports that nothing was found.
    ASSERT_EQ(fine.lstWarnings->count(), 1);
    EXPECT_TRUE(fine.lstWarnings->item(0)->text().startsWith(QStringLiteral("没有发现问题")));
}

} // namespace
