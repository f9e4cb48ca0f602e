/*
 * Drives the cheque form's repeat-print button end to end onto a PDF printer: a WhenShown hook
 * answers the count dialog, and the PDF is then read back page by page. Each parameter gives the
 * typed answer and the expected page count, where a cancelled dialog must leave no file at all.
 */
#include "EntryFixture.h"
#include "PdfReader.h"
#include "WhenShown.h"

#include "entry/FormControls.h"
#include "entry/InputValue.h"
#include "entry/bills/CheckZP.h"
#include "platform/printing/PdfPrinter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace slipcraft;

namespace {

struct RepeatCase {
    const char* label;
    const char* answer; // typed into the count question; nullptr: cancelled
    int pages;          // 0: nothing printed
};

// Lets GoogleTest show a failing parameter by its label.
void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.label;
}

// A cheque on the form, printed by its repeat button onto the PDF printer.
class RepeatPrint : public EntryFixture, public ::testing::WithParamInterface<RepeatCase> {
protected:
    slipcraft::ProductData productData() const override { return slipcraft::ProductData::Include; }

    void SetUp() override
    {
        EntryFixture::SetUp();
        // Chinese text reads back reliably only in this face.
        db().execute(QStringLiteral("update CKControl set CtlFontName='WenQuanYi Zen Hei'"));
        printer.setOutputFile(file);
        context.setPrintService(&service);
    }
    // Clears the pointer before this fixture's printer and service are destroyed, while the
    // context of the base fixture still exists.
    void TearDown() override { context.setPrintService(nullptr); }

    QToolButton* button(QWidget* form, const char* name)
    {
        return qobject_cast<QToolButton*>(findNamedControl(form, QString::fromUtf8(name)));
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("repeat.pdf"));
    PdfPrinter printer{dir.filePath(QStringLiteral("Output"))};
    OnePrinterService service{printer};
};

} // namespace

// The count answered is the number of copies in the one job; cancelling prints nothing.
// The bill is not saved, and the print buttons are usable again afterwards.
TEST_P(RepeatPrint, PrintsTheAnsweredNumberOfCopies)
{
    const RepeatCase& c = GetParam();
    TfmCheckZP form(context);
    // Kept off so that closing the stack-allocated form never deletes it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.setInComp(QStringLiteral("北京某某贸易有限公司"));
    ASSERT_TRUE(form.setJEXX(QStringLiteral("100")));

    // Types the answer and confirms; with no answer the hook does nothing, and the case expects no
    // output.
    WhenShown<TfrmInputValue> answer([&c](TfrmInputValue& dialog) {
        if (!c.answer)
            return;
        QTest::keyClicks(dialog.findChild<QComboBox*>(QStringLiteral("edtValue")), QString::fromUtf8(c.answer));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    });
    button(&form, "btMultiPrintF")->click();
    EXPECT_TRUE(answer.shown);

    // Only the cancelled case expects no file; an answer of 0 still prints one page.
    if (c.pages == 0) {
        EXPECT_FALSE(QFileInfo::exists(file));
    } else {
        const QStringList pages = pdfreader::pageTexts(file);
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("北京某某贸易有限公司"))) << pages[0].toStdString();
        // Every copy must carry the same bill.
        for (const QString& page : pages)
            EXPECT_EQ(page, pages[0]);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
    // Printing alone stores no bill row.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(), 0);
    for (const char* name : {"btPrint1", "btPrintAndSave", "btMultiPrintF"})
        EXPECT_TRUE(button(&form, name)->isEnabled()) << name;
}

// Each test is named after its case label.
INSTANTIATE_TEST_SUITE_P(Answers, RepeatPrint,
                         ::testing::Values(RepeatCase{"Three", "3", 3}, RepeatCase{"One", "1", 1},
                                           RepeatCase{"Zero", "0", 1}, RepeatCase{"Cancelled", nullptr, 0}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.label); });
