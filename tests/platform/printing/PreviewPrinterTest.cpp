/*
 * Tests the preview printer, which records a job's drawing as steps on each page instead of
 * producing output. Each captured page is a list of PrintStep variants, and textsOf keeps only the
 * TextDraw steps. The one test runs a three-page job, checks each page's steps and the paper, then
 * aborts a second job to show that the earlier capture survives.
 */
#include "platform/printing/PreviewPrinter.h"

#include <gtest/gtest.h>

using namespace slipcraft;

namespace {

PrintFont font(const QString& family, qreal pointSize)
{
    PrintFont f;
    f.family = family;
    f.pointSize = pointSize;
    return f;
}

// std::get_if gives null for other alternatives, so font and line steps are skipped.
QStringList textsOf(const QList<PrintStep>& page)
{
    QStringList texts;
    for (const PrintStep& step : page)
        if (const auto* text = std::get_if<TextDraw>(&step))
            texts << text->text;
    return texts;
}

} // namespace

// The preview catches every page of a job, each beginning with the font in use there,
// and the job's paper; a withdrawn job leaves the pages of the last one that ended.
TEST(PreviewPrinter, CatchesEveryPageOfTheLastJob)
{
    PreviewPrinter printer(QStringLiteral("PDF文件"), 1200);
    // 127 × 230 mm turned landscape, so paperSizeMm should report 230 wide by 127 high.
    printer.setPageSetup({QSizeF(127, 230), QPageLayout::Landscape});
    const PrintFont arial = font(QStringLiteral("Arial"), 12);
    printer.selectFont(arial);
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单")));
    printer.drawText(100, 200, QStringLiteral("收件甲"));
    const PrintFont song = font(QStringLiteral("宋体"), 9);
    printer.selectFont(song);
    ASSERT_TRUE(printer.newPage());
    printer.drawText(100, 200, QStringLiteral("收件乙"));
    ASSERT_TRUE(printer.newPage());
    printer.drawLine(0, 0, 10, 10, 2, Qt::black);
    ASSERT_TRUE(printer.endDocument());

    const QList<QList<PrintStep>> pages = printer.pages();
    ASSERT_EQ(pages.size(), 3);
    // Each page begins with a font step, even a page with no selectFont since the last newPage.
    EXPECT_EQ(std::get<PrintFont>(pages[0].first()), arial);
    EXPECT_EQ(textsOf(pages[0]), QStringList{QStringLiteral("收件甲")});
    EXPECT_EQ(std::get<PrintFont>(pages[1].first()), song);
    EXPECT_EQ(textsOf(pages[1]), QStringList{QStringLiteral("收件乙")});
    // Page three repeats the song font carried over from page two.
    EXPECT_EQ(std::get<PrintFont>(pages[2].first()), song);
    // Two steps: the font, then the line.
    ASSERT_EQ(pages[2].size(), 2);
    EXPECT_TRUE(std::holds_alternative<LineDraw>(pages[2][1]));
    EXPECT_NEAR(printer.paperSizeMm().width(), 230, 0.01);
    EXPECT_NEAR(printer.paperSizeMm().height(), 127, 0.01);

    // The aborted job's 100 × 100 mm setup must not replace the paper of the job that ended.
    printer.setPageSetup({QSizeF(100, 100), QPageLayout::Portrait});
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单")));
    printer.drawText(100, 200, QStringLiteral("作废"));
    printer.abort();
    ASSERT_EQ(printer.pages().size(), 3);
    EXPECT_EQ(textsOf(printer.pages()[1]), QStringList{QStringLiteral("收件乙")});
    EXPECT_NEAR(printer.paperSizeMm().width(), 230, 0.01);
}
