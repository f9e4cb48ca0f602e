/*
 * Checks the test page of a bill template. SetUp fills the fixture database with one template, its
 * items and their layouts. Each case then calls printTestPage with a RecordingPrinter and reads
 * back the recorded events. The cases check where each sample or caption lands and which items
 * print nothing. They also check the order of the page events, the messages returned when printing
 * cannot start, and how digit boxes and character cells split their text into single characters.
 */
#include "EntryFixture.h"

#include "entry/PrintRenderer.h"
#include "entry/TestPage.h"

#include <cmath>

using namespace slipcraft;

namespace {

// Template kTemplate mixes a text item with a sample, one without, a caption-only layout with two
// lines, a layout switched off, a checkbox and an image. This lets one page cover every way an
// item can print or be skipped.
class TestPageTest : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        addTemplate(kTemplate, QStringLiteral("进账单"), 5, 10, 1, 2000, 1000);
        addItem(QStringLiteral("进账单"), QStringLiteral("zdInComp"), QStringLiteral("TEXT"), 1, 1, QStringLiteral("收款人"),
                QStringLiteral("北京某某公司"));
        // zdJE has no sample here, so its caption 金额 is printed. The zdJE row under 支票 carries the
        // sample 9.99 but belongs to another template name, and the expected texts show it is
        // never used.
        addItem(QStringLiteral("进账单"), QStringLiteral("zdJE"), QString(), 2, 1, QStringLiteral("金额"));
        addItem(QStringLiteral("进账单"), QStringLiteral("defCheck0"), QStringLiteral("CHECKBOX"), 3, 1, QStringLiteral("现金"));
        // The image item has a layout with a caption, yet no text event appears for it in the
        // expected list.
        addItem(QStringLiteral("进账单"), QStringLiteral("imgLogo"), QStringLiteral("IMAGE"), 4, 1, QStringLiteral("标志"));
        addItem(QStringLiteral("支票"), QStringLiteral("zdJE"), QString(), 2, 1, QStringLiteral("支票金额"), QStringLiteral("9.99"));

        addLayout(kTemplate, {QStringLiteral("zdInComp"), 300, 200, 10});
        addLayout(kTemplate, {QStringLiteral("zdJE"), 1200, 300, 10});
        // The ## in the caption splits it into two printed lines. With lineHeight 40, the second
        // line sits at y 600 + 40 = 640.
        Layout captionOnly{QStringLiteral("zdNote"), 300, 600, 9};
        captionOnly.caption = QStringLiteral("附言##第二行");
        captionOnly.lineHeight = 40;
        addLayout(kTemplate, captionOnly);
        // needPrint 0 keeps this layout off the page, so neither its caption nor any text of it
        // appears.
        Layout off{QStringLiteral("zdOff"), 300, 700, 9};
        off.caption = QStringLiteral("不打印");
        off.needPrint = 0;
        addLayout(kTemplate, off);
        addLayout(kTemplate, {QStringLiteral("defCheck0"), 1800, 100, 9});
        Layout logo{QStringLiteral("imgLogo"), 100, 100, 9};
        logo.caption = QStringLiteral("图");
        addLayout(kTemplate, logo);
    }

    static constexpr int kTemplate = 8;
    RecordingPrinter printer;
};

} // namespace

TEST_F(TestPageTest, PrintsEachPrintableItemsSampleOnOnePage)
{
    EXPECT_EQ(printTestPage(context, kTemplate, printer), QString());

    // The +5 and +10 are the same 5 and 10 given to addTemplate in SetUp. The x offset is doubled
    // half-size pixels. At size 9, 9 × 600 / 144 = 37.5 rounds to 38, giving 76. At size 10, 41.67
    // rounds to 42, giving 84, which is the extra 2 × 4 added for the two size-10 layouts.
    const auto at = [](qint64 x, qint64 y) {
        return QPoint(int(printerPixels(x + 5, 600) + 2 * std::lround(9 * 600 / 144.0)), int(printerPixels(y + 10, 600)));
    };
    const QList<std::pair<QString, QPoint>> expected = {
        {QStringLiteral("北京某某公司"), at(300, 200) + QPoint(2 * 4, 0)}, // 10 pt: 42 pixels, not 38
        {QStringLiteral("金额"), at(1200, 300) + QPoint(2 * 4, 0)},
        {QStringLiteral("附言"), at(300, 600)},
        {QStringLiteral("第二行"), at(300, 640)},
        {QStringLiteral("√"), at(1800, 100)},
    };
    // The texts come in layout order, with the switched-off layout and the image layout missing,
    // so index i pairs with expected[i].
    const QList<PrintEvent> texts = printer.texts();
    ASSERT_EQ(texts.size(), expected.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, expected[i].first);
        EXPECT_EQ(texts[i].position, expected[i].second) << expected[i].first.toStdString();
    }

    // With font and text events removed, one page with one copy leaves exactly four events in this
    // order.
    QList<PrintEvent::Kind> kinds;
    for (const PrintEvent& e : printer.events)
        if (e.kind != PrintEvent::Kind::SelectFont && e.kind != PrintEvent::Kind::DrawText)
            kinds.append(e.kind);
    EXPECT_EQ(kinds, (QList<PrintEvent::Kind>{PrintEvent::Kind::PageSetup, PrintEvent::Kind::CopyCount,
                                              PrintEvent::Kind::Begin, PrintEvent::Kind::End}));
    EXPECT_EQ(printer.events[0].pageSetup, (PageSetup{QSizeF(100, 200), QPageLayout::Landscape}));
    EXPECT_EQ(printer.events[1].copies, 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TestPageTest, ReportsWhatStoppedIt)
{
    // An unknown template id returns the message before anything is sent to the printer, not even
    // the page setup.
    EXPECT_EQ(printTestPage(context, 99, printer), QStringLiteral("没有编号为 99 的模板。"));
    EXPECT_TRUE(printer.events.isEmpty());

    // When the printer refuses to begin, its own text becomes the returned message and no text is
    // drawn.
    printer.failBeginWith = QStringLiteral("打印机脱机");
    EXPECT_EQ(printTestPage(context, kTemplate, printer), QStringLiteral("打印机脱机"));
    EXPECT_TRUE(printer.texts().isEmpty());

    // Without the CKControl table the layouts cannot be read, and the message starts with the
    // read-failure prefix whatever the database error says.
    db().execute(QStringLiteral("drop table CKControl"));
    EXPECT_TRUE(printTestPage(context, kTemplate, printer).startsWith(QStringLiteral("无法读取模板：")));
}

// Each amount digit box prints one digit of its own and an item in character cells one
// character per cell, as many as its box holds: nothing on the page is an item's name
// run together over its neighbours.
TEST_F(TestPageTest, DigitBoxesAndCellsPrintOneCharacterEach)
{
    constexpr int kCells = 9;
    addTemplate(kCells, QStringLiteral("定制单"), 0, 0, 0, 2400, 1400);
    const QStringList positions{QStringLiteral("YY"), QStringLiteral("QW"), QStringLiteral("BW"), QStringLiteral("SW"),
                                QStringLiteral("WY"), QStringLiteral("QY"), QStringLiteral("BY"), QStringLiteral("SY"),
                                QStringLiteral("Y"),  QStringLiteral("J"),  QStringLiteral("F")};
    struct Expected {
        QString item;
        QStringList texts;
    };
    QList<Expected> expected;
    const auto box = [&](const QString& name, int x, int y, const QString& sample, const QString& text) {
        addItem(QStringLiteral("定制单"), name, QStringLiteral("TEXT"), 1, 1, QStringLiteral("金额") + name, sample);
        addLayout(kCells, {name, x, y, 11});
        expected.append({name, {text}});
    };
    // Index i picks one character from the 11-character strings, so each of the 11 position
    // suffixes gets a single character. The zd box at index 4 has the sample ￥ and still prints
    // its digit 5.
    for (qsizetype i = 0; i < positions.size(); ++i) {
        // The figures of 123456789.12, whatever sample a box carries.
        box(QStringLiteral("zd") + positions[i], 1400 + int(i) * 50, 300, i == 4 ? QStringLiteral("￥") : QString(),
            QString(QStringLiteral("12345678912")[i]));
        box(QStringLiteral("cg") + positions[i], 100 + int(i) * 50, 500, {}, QString(QStringLiteral("12345678912")[i]));
        box(QStringLiteral("zdDX") + positions[i], 1400 + int(i) * 50, 700, {}, QString(QStringLiteral("壹贰叁肆伍陆柒捌玖壹贰")[i]));
    }
    // fitParam 40 sets the cell pitch. CtlW, matched by the upper-cased name, bounds how many
    // cells fit. Width 240 / 40 gives 6 cells, filled with 123456 when there is no sample. Width
    // 130 / 40 = 3.25 gives 3 characters of the sample 518000. Width 0 prints the whole sample.
    const auto cells = [&](const QString& name, int width, const QString& sample, const QStringList& texts) {
        addItem(QStringLiteral("定制单"), name, QStringLiteral("TEXT"), 1, 1, QStringLiteral("邮政编码"), sample);
        Layout layout{name, 100, 900, 10};
        layout.fitParam = QStringLiteral("40");
        addLayout(kCells, layout);
        db().execute(QStringLiteral("update CKControl set CtlW=:w where CheckTypeId=:id and CtlName=:n"),
                     {{QStringLiteral("w"), width}, {QStringLiteral("id"), kCells}, {QStringLiteral("n"), name.toUpper()}});
        expected.append({name, texts});
    };
    cells(QStringLiteral("zdPostA"), 240, {}, {"1", "2", "3", "4", "5", "6"});
    cells(QStringLiteral("zdPostB"), 130, QStringLiteral("518000"), {"5", "1", "8"});
    cells(QStringLiteral("zdPostC"), 0, QStringLiteral("518000"), {"5", "1", "8", "0", "0", "0"});

    ASSERT_EQ(printTestPage(context, kCells, printer), QString());
    const QList<PrintEvent> texts = printer.texts();
    // at walks through the flat list of texts while the loops walk each item's expected
    // characters. The check after the loops proves nothing extra was printed.
    qsizetype at = 0;
    for (const Expected& item : expected) {
        SCOPED_TRACE(item.item.toStdString());
        for (qsizetype i = 0; i < item.texts.size(); ++i, ++at) {
            ASSERT_LT(at, texts.size());
            EXPECT_EQ(texts[at].text, item.texts[i]);
            // Cells 4 mm apart.
            if (i > 0)
                EXPECT_EQ(texts[at].position.x() - texts[at - 1].position.x(),
                          printerPixels(100 + 40 * i, 600) - printerPixels(100 + 40 * (i - 1), 600));
        }
    }
    EXPECT_EQ(at, texts.size());
    EXPECT_TRUE(messages.messages.isEmpty());
}
