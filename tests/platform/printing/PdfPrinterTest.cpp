/*
 * Tests the PDF printer by printing real jobs into a temporary folder and reading each result back
 * with the PdfReader helpers: page count and size, each word's text and position, embedded font
 * names and per-page texts. A job goes beginDocument, then any mix of selectFont, drawText and
 * newPage, then endDocument or abort. The tests require that only a finished job leaves a file,
 * that dated names never overwrite an existing file, that an explicit output file is replaced only
 * on success, and that copies are written into the file itself. Two parameterised suites repeat
 * one job over many font faces and many copy counts.
 */
#include "PdfReader.h"
#include "TempHome.h"

#include "platform/printing/PdfPrinter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace slipcraft;

namespace {

// At the 1200 dpi the printer reports, 0.05 mm is about 2.4 device pixels.
constexpr double kToleranceMm = 0.05;

PrintFont font(const QString& family, qreal pointSize, bool bold = false)
{
    PrintFont f;
    f.family = family;
    f.pointSize = pointSize;
    f.bold = bold;
    return f;
}

// Everything in a folder, hidden files included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes in the files the process has open in the folder: a file written beside its
// target may have no name there until it is complete.
qint64 bytesBeingWritten(const QString& folder)
{
    // The trailing '/' stops a sibling folder whose name starts the same from matching.
    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    qint64 bytes = 0;
    // Each entry in /proc/self/fd is a link to a file this process has open (Linux only);
    // QFileInfo follows the link, so size() is the size of the open file, even one the folder does
    // not list by name.
    for (const QFileInfo& link : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (link.symLinkTarget().startsWith(prefix))
            bytes += link.size();
    return bytes;
}

// Returns false as soon as the job cannot start, so endDocument is never called for a job that did
// not begin.
bool printOneJob(PdfPrinter& printer, const QString& title)
{
    if (!printer.beginDocument(title))
        return false;
    printer.drawText(1200, 1200, QStringLiteral("X"));
    return printer.endDocument();
}

class PdfPrinterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The folder does not exist yet; the explicit-file test expects it still missing afterwards,
    // so only a dated file brings it into being.
    QString folder = dir.filePath(QStringLiteral("Output/"));
    // Declared after folder, so the printer is built with the path already set.
    PdfPrinter printer{folder};
};

} // namespace

// Texts land where they were drawn, measured from the paper's corner, on a standard
// and on a custom landscape paper; Latin faces come through the Windows names.
TEST_F(PdfPrinterTest, TextsLandAtTheirPixelPositions)
{
    struct Text {
        PrintFont font;
        int page;
        int x;
        int y;
        QString text;
    };
    // expectedPagePt is the page in points, width by height after orientation; expectedFonts must
    // match the reader's list exactly, order included.
    struct Case {
        const char* label;
        PageSetup setup;
        QSizeF expectedPagePt;
        QList<Text> texts;
        QStringList expectedFonts;
    };
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
    // A4 at 210 × 297 mm is 595.276 × 841.89 pt (mm / 25.4 × 72). The custom paper turned
    // landscape is 180 mm wide. An empty size means the printer's own paper, here turned to 841.89
    // × 595.276; its text at (13000, 9000) px lands at about 275 × 190 mm, inside that page.
    const Case cases[] = {
        {"A4 portrait",
         {QSizeF(210, 297), QPageLayout::Portrait},
         QSizeF(595.276, 841.89),
         {{font(zenHei, 12), 1, 0, 0, QStringLiteral("角落")},
          {font(zenHei, 9), 1, 1417, 2362, QStringLiteral("收款人全称")},
          {font(QStringLiteral("Arial"), 10.5), 1, 4725, 5000, QStringLiteral("Amount")},
          {font(QStringLiteral("Times New Roman"), 14, true), 1, 8999, 12001, QStringLiteral("Payee")},
          {font(zenHei, 9), 2, 333, 777, QStringLiteral("第二页")}},
         {QStringLiteral("WenQuanYiZenHei"), QStringLiteral("LiberationSans"), QStringLiteral("LiberationSerif-Bold")}},
        {"custom landscape 100 x 180 mm",
         {QSizeF(100, 180), QPageLayout::Landscape},
         QSizeF(180 * pdfreader::kPointsPerMm, 100 * pdfreader::kPointsPerMm),
         {{font(zenHei, 9), 1, 7000, 300, QStringLiteral("远端")},
          {font(QStringLiteral("Courier New"), 9), 1, 11, 4000, QStringLiteral("6225880012345678")}},
         {QStringLiteral("WenQuanYiZenHei"), QStringLiteral("LiberationMono")}},
        {"the printer's own paper, turned",
         {QSizeF(), QPageLayout::Landscape},
         QSizeF(841.89, 595.276),
         {{font(zenHei, 9), 1, 13000, 9000, QStringLiteral("右下")}},
         {QStringLiteral("WenQuanYiZenHei")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        printer.setPageSetup(c.setup);
        // Every case reuses the fixture's printer, so each case also checks that a new page setup
        // takes effect between jobs.
        ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票"))) << printer.errorText().toStdString();
        int page = 1;
        for (const Text& t : c.texts) {
            // A change of page number calls newPage only once, so each case must list its texts in
            // page order, with pages rising by one.
            if (t.page != page) {
                ASSERT_TRUE(printer.newPage());
                page = t.page;
            }
            printer.selectFont(t.font);
            printer.drawText(t.x, t.y, t.text);
        }
        ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();

        const pdfreader::Info info = pdfreader::info(printer.lastFile());
        // After the loop, page holds the last text's page, which is the job's page count.
        EXPECT_EQ(info.pages, page);
        EXPECT_NEAR(info.pageSizePt.width(), c.expectedPagePt.width(), 0.5);
        EXPECT_NEAR(info.pageSizePt.height(), c.expectedPagePt.height(), 0.5);
        // Landscape must be in the page size itself, not in a rotation flag.
        EXPECT_EQ(info.rotation, 0);

        const QList<pdfreader::Word> words = pdfreader::words(printer.lastFile());
        // Words are matched to texts by index, so each text must read back as exactly one word, in
        // drawing order.
        ASSERT_EQ(words.size(), c.texts.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            const Text& t = c.texts[i];
            const pdfreader::Word& w = words[i];
            SCOPED_TRACE(t.text.toStdString());
            EXPECT_EQ(w.text, t.text);
            EXPECT_EQ(w.page, t.page);
            // Device pixels to millimetres: at 1200 dpi, x = 4725 gives 4725 × 25.4 / 1200 ≈
            // 100.01 mm.
            const double xMm = t.x * 25.4 / PdfPrinter::kResolution;
            EXPECT_NEAR(w.xMin / pdfreader::kPointsPerMm, xMm, kToleranceMm);
            // The top of the text's line, baseline minus the font's ascent.
            const double yMm = t.y * 25.4 / PdfPrinter::kResolution;
            EXPECT_NEAR(w.yMin / pdfreader::kPointsPerMm, yMm, kToleranceMm);
        }
        EXPECT_EQ(pdfreader::fonts(printer.lastFile()), c.expectedFonts);
    }
}

TEST_F(PdfPrinterTest, ReportsItsMetricsInFullPageMode)
{
    EXPECT_EQ(printer.name(), QStringLiteral("PDF文件"));
    EXPECT_EQ(printer.resolutionX(), 1200);
    EXPECT_EQ(printer.resolutionY(), 1200);
    // The PDF printer has no unprintable margin, so the page starts at the paper's top edge.
    EXPECT_EQ(printer.physicalOffsetTop(), 0);

    // The width follows the selected font, in or out of a job.
    printer.selectFont(font(QStringLiteral("宋体"), 9));
    const int nine = printer.averageCharWidth();
    printer.selectFont(font(QStringLiteral("宋体"), 18));
    const int eighteen = printer.averageCharWidth();
    EXPECT_GT(nine, 0);
    // Doubling the point size should double the average width, give or take 2 pixels of rounding.
    EXPECT_NEAR(eighteen, 2 * nine, 2);
}

// The font left on the canvas before a job is the one its first text uses.
TEST_F(PdfPrinterTest, CanvasFontCarriesIntoTheNextJob)
{
    printer.selectFont(font(QStringLiteral("Courier New"), 12));
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.drawText(600, 600, QStringLiteral("Carried"));
    ASSERT_TRUE(printer.endDocument());
    // Exactly one face is embedded, the mono one that the Courier New request maps to, so the font
    // chosen before the job was the one applied.
    EXPECT_EQ(pdfreader::fonts(printer.lastFile()), QStringList{QStringLiteral("LiberationMono")});
}

TEST_F(PdfPrinterTest, NamesFilesFromDateTimeAndTitle)
{
    // One second of slack on each side absorbs the stamp's truncation to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("支票"))) << printer.errorText().toStdString();
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("支票")));
    // '/' and ':' cannot be in a file name; the pattern below expects each to become '_'.
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("定制/单:1")));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QStringList files = entries(folder);
    // Three jobs must give three files, so a second 支票 job in the same second cannot replace the
    // first.
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(printer.lastFile()).absolutePath(), QFileInfo(folder).absolutePath());
    // The optional "-2" is allowed on any file, since the first two jobs may or may not fall in
    // the same second.
    const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})-(支票|定制_单_1)(-2)?\\.pdf$"));
    for (const QString& file : files) {
        const QRegularExpressionMatch match = pattern.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(pdfreader::info(QDir(folder).filePath(file)).pages, 1);
    }
}

// A name already taken within the same second moves on to "-2", and the file that
// holds it is left alone.
TEST_F(PdfPrinterTest, NeverReplacesAnEarlierFile)
{
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the name for this second and the next four, so whatever second the job falls in, the
    // plain name is already used and the job must move on to "-2".
    for (int s = 0; s < 5; ++s) {
        QFile taken(QDir(folder).filePath(now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-电汇单.pdf")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("earlier");
    }
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("电汇单")));
    EXPECT_TRUE(printer.lastFile().endsWith(QStringLiteral("-电汇单-2.pdf"))) << printer.lastFile().toStdString();
    // Every file without the suffix must still hold the bytes written before the job.
    for (const QString& file : entries(folder))
        if (!file.endsWith(QStringLiteral("-2.pdf")))
            EXPECT_EQ(contents(QDir(folder).filePath(file)), QByteArray("earlier"));
}

TEST_F(PdfPrinterTest, AbortLeavesNoFile)
{
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.drawText(100, 100, QStringLiteral("作废"));
    printer.newPage();
    // abort comes after newPage, so it must throw away pages already finished, not just the
    // current one.
    printer.abort();
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_TRUE(entries(folder).isEmpty()) << entries(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(printer.lastFile().isEmpty());
    // With no job open, endDocument fails.
    EXPECT_FALSE(printer.endDocument());

    // The printer is ready for the next job.
    EXPECT_TRUE(printOneJob(printer, QStringLiteral("支票")));
    EXPECT_EQ(entries(folder).size(), 1);
}

// A long job's pages go into the file as they come, not all at its end; stopped
// halfway, the job leaves nothing, and a finished one holds every page in order.
TEST_F(PdfPrinterTest, PagesGoOutAsTheyComeAndOnlyAWholeJobStays)
{
    // Enough pages that output should reach the disk before the job ends.
    constexpr int kPages = 300;
    const QString explicitFile = dir.filePath(QStringLiteral("out/batch.pdf"));
    // The same run goes once to an explicit file and once to a dated file; an empty name returns
    // the printer to dated naming.
    for (const QString& target : {explicitFile, QString()}) {
        SCOPED_TRACE(target.isEmpty() ? "dated file in the output folder" : "explicit file");
        printer.setOutputFile(target);
        // Where the bytes go: the output folder for dated files, otherwise the explicit file's
        // folder.
        const QString where = target.isEmpty() ? folder : QFileInfo(target).absolutePath();
        QStringList texts;
        // An ASSERT inside the lambda leaves only the lambda, so a failed newPage lets the test
        // body go on.
        const auto drawPages = [&] {
            for (int page = 1; page <= kPages; ++page) {
                if (page > 1)
                    ASSERT_TRUE(printer.newPage());
                texts << QStringLiteral("第%1页").arg(page);
                printer.drawText(600, 600, texts.last());
            }
        };

        ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单"))) << printer.errorText().toStdString();
        drawPages();
        // Bytes in files held open under the folder show that pages reached the disk before the
        // job ended.
        EXPECT_GT(bytesBeingWritten(where), 0);
        printer.abort();
        // After abort, nothing stays open and nothing is listed, so the partial output was
        // removed, not merely left without a name.
        EXPECT_EQ(bytesBeingWritten(where), 0);
        EXPECT_TRUE(entries(where).isEmpty()) << entries(where).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(printer.lastFile().isEmpty());

        texts.clear();
        ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单")));
        drawPages();
        ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();
        // Exactly the one finished file, with no partial file left beside it.
        EXPECT_EQ(entries(where), QStringList{QFileInfo(printer.lastFile()).fileName()});
        EXPECT_EQ(pdfreader::info(printer.lastFile()).pages, kPages);
        EXPECT_EQ(pdfreader::pageTexts(printer.lastFile()), texts);
        // A finished job holds no file open.
        EXPECT_EQ(bytesBeingWritten(where), 0);
    }
}

// The printer goes away in the middle of a job: the job leaves nothing behind.
TEST_F(PdfPrinterTest, APrinterGoneMidJobLeavesNoFile)
{
    const QString target = dir.filePath(QStringLiteral("out/bill.pdf"));
    {
        PdfPrinter leaving(folder);
        leaving.setOutputFile(target);
        ASSERT_TRUE(leaving.beginDocument(QStringLiteral("支票")));
        leaving.drawText(100, 100, QStringLiteral("X"));
        ASSERT_TRUE(leaving.newPage());
    }
    EXPECT_TRUE(entries(dir.filePath(QStringLiteral("out"))).isEmpty());
}

TEST_F(PdfPrinterTest, UnwritableFolderFailsAndWritesNothing)
{
    QTemporaryDir blocked;
    PdfPrinter nowhere(unwritablePath(blocked, QStringLiteral("Output/")));
    int reported = 0;
    // Counts success notices; a failed job must send none.
    nowhere.onWritten = [&](const QString&) { ++reported; };

    EXPECT_FALSE(nowhere.beginDocument(QStringLiteral("支票")));
    EXPECT_FALSE(nowhere.errorText().isEmpty());
    EXPECT_FALSE(nowhere.isPrinting());
    // endDocument after a failed begin also fails and sets an error text.
    EXPECT_FALSE(nowhere.endDocument());
    EXPECT_FALSE(nowhere.errorText().isEmpty());
    EXPECT_TRUE(nowhere.lastFile().isEmpty());
    // The blocked folder holds only what unwritablePath put there, so the failed job created
    // nothing.
    EXPECT_EQ(entries(blocked.path()), QStringList{QStringLiteral("blocker")});
    EXPECT_EQ(reported, 0);
}

// The folder vanishes while the job is open: the end reports it, and nothing is
// taken as printed.
TEST_F(PdfPrinterTest, FailureAtTheEndIsReported)
{
    int reported = 0;
    printer.onWritten = [&](const QString&) { ++reported; };
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.drawText(100, 100, QStringLiteral("X"));
    // Removing the folder mid-job leaves the finished file nowhere to go.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(printer.endDocument());
    EXPECT_FALSE(printer.errorText().isEmpty());
    EXPECT_TRUE(printer.lastFile().isEmpty());
    // endDocument must not recreate the folder it found gone.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(reported, 0);
}

// An explicit file is replaced by each job, and only by one that ends well.
TEST_F(PdfPrinterTest, ExplicitFileIsReplacedOnlyByAFinishedJob)
{
    const QString target = dir.filePath(QStringLiteral("out/bill.pdf"));
    // Creates an existing target for the jobs to replace.
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    printer.setOutputFile(target);
    QString reported;
    printer.onWritten = [&](const QString& path) { reported = path; };

    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.drawText(100, 100, QStringLiteral("X"));
    printer.abort();
    // The aborted job leaves the old bytes as they were and no side file beside them.
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("bill.pdf")});

    ASSERT_TRUE(printOneJob(printer, QStringLiteral("支票"))) << printer.errorText().toStdString();
    EXPECT_EQ(printer.lastFile(), target);
    EXPECT_EQ(reported, target);
    // The replacement is a PDF, judging by its header.
    EXPECT_TRUE(contents(target).startsWith("%PDF"));
    // With an explicit file, the dated-output folder is never created.
    EXPECT_FALSE(QFileInfo::exists(folder));

    // An empty name returns to dated files in the output folder.
    printer.setOutputFile(QString());
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("支票")));
    EXPECT_EQ(entries(folder).size(), 1);
}

TEST_F(PdfPrinterTest, JobOperationsNeedAnOpenJob)
{
    // Without a job, newPage fails and sets an error text.
    EXPECT_FALSE(printer.newPage());
    EXPECT_FALSE(printer.errorText().isEmpty());
    EXPECT_FALSE(printer.endDocument());
    printer.abort(); // harmless

    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    // A successful begin clears the error text left by the failed calls above.
    EXPECT_TRUE(printer.errorText().isEmpty());
    // A second begin during a job fails but leaves the open job running, which still ends and
    // writes one file.
    EXPECT_FALSE(printer.beginDocument(QStringLiteral("支票")));
    EXPECT_TRUE(printer.isPrinting());
    EXPECT_TRUE(printer.endDocument());
    EXPECT_EQ(entries(folder).size(), 1);
}

namespace {

// label names the test instance; face is the family the template asks for.
struct FaceCase {
    const char* label;
    const char* face;
    bool bold;
};

// gtest calls this to print a parameter in failure messages, so the label is shown instead of raw
// bytes.
void PrintTo(const FaceCase& c, std::ostream* os)
{
    *os << c.label;
}

class PdfTextRoundTrip : public ::testing::TestWithParam<FaceCase> {};

} // namespace

// A PDF is the user's record of what was printed: a reader must extract every text
// exactly as it was given, whatever face the template names.
TEST_P(PdfTextRoundTrip, EveryTextReadsBackAsGiven)
{
    const QStringList texts = {
        // Ideographs whose glyphs some faces share with the radicals.
        QStringLiteral("人民子文角言金"),
        QStringLiteral("AB123X7人民子文"),
        QStringLiteral("￥1,005.05"),
        QStringLiteral("人民币壹仟零伍元零伍分"),
        QStringLiteral("贰零贰陆年零叁月壹拾伍日"),
        QStringLiteral("１２３４．５０（全角）"),
        QStringLiteral("，。：；！？《》【】、"),
        QStringLiteral("USD$1,234.50¥€£"),
        QStringLiteral("6225880012345678"),
        QStringLiteral("收款人全称：北京某某有限公司"),
    };
    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    PrintFont font;
    // fromUtf8 because face is a UTF-8 literal; NoFace's empty string gives an empty family.
    font.family = QString::fromUtf8(GetParam().face);
    font.pointSize = 11;
    font.bold = GetParam().bold;
    printer.setPageSetup({QSizeF(230, 127), QPageLayout::Portrait});
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.selectFont(font);
    // One text per page, so pageTexts compares each text on its own.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            ASSERT_TRUE(printer.newPage());
        printer.drawText(600, 600, texts[i]);
    }
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();

    // Order and content must match exactly, so a text that is split, reordered or read as other
    // characters fails.
    EXPECT_EQ(pdfreader::pageTexts(printer.lastFile()), texts);
    // None of the faces whose text does not read back.
    for (const QString& used : pdfreader::fonts(printer.lastFile()))
        EXPECT_FALSE(used.startsWith(QStringLiteral("Noto"))) << used.toStdString();
}

// Chinese and Latin faces, two bold variants, a face the label calls unknown and an empty family;
// the lambda names each instance by its label.
INSTANTIATE_TEST_SUITE_P(Faces, PdfTextRoundTrip,
                         ::testing::Values(FaceCase{"SongTi", "宋体", false}, FaceCase{"SongTiBold", "宋体", true},
                                           FaceCase{"HeiTi", "黑体", false}, FaceCase{"YaHei", "微软雅黑", false},
                                           FaceCase{"KaiTi", "楷体", false}, FaceCase{"FangSong", "仿宋", false},
                                           FaceCase{"Arial", "Arial", false}, FaceCase{"ArialBold", "Arial", true},
                                           FaceCase{"TimesNewRoman", "Times New Roman", false},
                                           FaceCase{"CourierNew", "Courier New", false},
                                           FaceCase{"UnknownFace", "华文行楷", false}, FaceCase{"NoFace", "", false}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.label); });

namespace {

// pagesPerCopy pages are drawn once, and copies says how many times the file must hold them.
struct CopiesCase {
    const char* label;
    int copies;
    int pagesPerCopy;
};

void PrintTo(const CopiesCase& c, std::ostream* os)
{
    *os << c.label;
}

class PdfCopies : public ::testing::TestWithParam<CopiesCase> {};

} // namespace

// A PDF file has no copy count: a job of n copies holds its pages n times over, each
// copy whole and in order, so that printing the file gives what was asked.
TEST_P(PdfCopies, EveryCopyIsInTheFile)
{
    const CopiesCase& c = GetParam();
    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    // An explicit file, so both jobs in this test write to the same path.
    printer.setOutputFile(dir.filePath(QStringLiteral("copies.pdf")));
    printer.setPageSetup({QSizeF(230, 127), QPageLayout::Portrait});
    // Set before beginDocument, so this job writes its pages copies times.
    printer.setCopyCount(c.copies);
    printer.selectFont(font(QStringLiteral("Courier New"), 12));
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    QStringList pages;
    for (int page = 1; page <= c.pagesPerCopy; ++page) {
        if (page > 1)
            ASSERT_TRUE(printer.newPage());
        pages << QStringLiteral("Page%1").arg(page);
        printer.drawText(600, 600, pages.last());
        // The font chosen after a page does not carry into the next copy's first page.
        printer.selectFont(font(QStringLiteral("Arial"), 12));
    }
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();

    QStringList expected;
    for (int copy = 0; copy < c.copies; ++copy)
        expected << pages;
    // ThreeCopiesOfTwoPages, for example, needs 3 × 2 = 6 pages reading Page1, Page2, Page1,
    // Page2, Page1, Page2.
    EXPECT_EQ(pdfreader::info(printer.lastFile()).pages, c.copies * c.pagesPerCopy);
    EXPECT_EQ(pdfreader::pageTexts(printer.lastFile()), expected);
    // Every copy's first page uses the mono face. With two pages per copy, page two uses the font
    // chosen after page one, so a sans face appears as well; with one page, that later choice
    // never draws anything.
    QStringList fonts{QStringLiteral("LiberationMono")};
    if (c.pagesPerCopy > 1)
        fonts << QStringLiteral("LiberationSans");
    EXPECT_EQ(pdfreader::fonts(printer.lastFile()), fonts);

    // The next job asks for its own count.
    printer.setCopyCount(1);
    ASSERT_TRUE(printOneJob(printer, QStringLiteral("支票")));
    // The explicit file is replaced by a job of one page.
    EXPECT_EQ(pdfreader::info(printer.lastFile()).pages, 1);
}

INSTANTIATE_TEST_SUITE_P(Copies, PdfCopies,
                         ::testing::Values(CopiesCase{"OneCopy", 1, 1}, CopiesCase{"ThreeCopies", 3, 1},
                                           CopiesCase{"ThreeCopiesOfTwoPages", 3, 2}),
                         [](const ::testing::TestParamInfo<CopiesCase>& info) { return std::string(info.param.label); });
