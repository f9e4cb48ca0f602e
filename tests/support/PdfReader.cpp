/*
 * Runs the poppler command-line tools pdftotext, pdfinfo, pdffonts and pdftoppm on a PDF and
 * parses their output for tests. It gives positioned words, text per page, page count, size and
 * rotation, font names, and boxes of printed marks in millimetres. Every tool goes through run,
 * which reports a timeout or nonzero exit as a non-fatal gtest failure and returns stdout, so
 * callers get empty or zero results instead of stopping. inkItems renders page 1 to a grey image,
 * inkBlobs finds connected dark pixels, and joinNear merges blobs lying within a gap of one
 * another.
 */
#include "PdfReader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace pdfreader {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. Standard error goes into the failure message.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The bounding boxes of the 8-connected dark pixels of a grey page.
QList<QRect> inkBlobs(const QImage& page)
{
    const int width = page.width();
    const int height = page.height();
    // One byte per pixel, 1 for ink not yet visited. Ink means a grey level below 128, which needs
    // a Grayscale8 page; inkItems converts to that first.
    std::vector<std::uint8_t> unvisitedInk(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < width; ++x)
            unvisitedInk[static_cast<size_t>(y) * width + x] = line[x] < 128;
    }
    QList<QRect> blobs;
    std::vector<size_t> pending;
    // Each ink pixel not yet visited starts a depth-first fill over its eight neighbours, with an
    // explicit stack instead of recursion.
    for (size_t start = 0; start < unvisitedInk.size(); ++start) {
        if (!unvisitedInk[start])
            continue;
        // A pixel is cleared when pushed, not when popped, so it enters the stack only once.
        unvisitedInk[start] = 0;
        pending.push_back(start);
        QRect box;
        while (!pending.empty()) {
            const size_t at = pending.back();
            pending.pop_back();
            const int x = static_cast<int>(at % width);
            const int y = static_cast<int>(at / width);
            // Grows from a null box. For example, ink at (3,4) and (4,5) touch diagonally and give
            // one blob at (3,4) sized 2×2.
            box |= QRect(x, y, 1, 1);
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    const size_t next = static_cast<size_t>(ny) * width + nx;
                    if (unvisitedInk[next]) {
                        unvisitedInk[next] = 0;
                        pending.push_back(next);
                    }
                }
        }
        blobs.append(box);
    }
    return blobs;
}

// Blobs closer than gap pixels, directly or through others, joined into one box.
QList<QRect> joinNear(const QList<QRect>& blobs, int gap)
{
    // Union-find: group[i] is blob i's parent, and each blob starts as its own group.
    std::vector<qsizetype> group(blobs.size());
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&group](qsizetype i) {
        // Path halving: each step points i at its grandparent, which keeps chains short.
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (qsizetype i = 0; i < blobs.size(); ++i) {
        // Growing the box by gap on each side joins blobs whose horizontal and vertical distances
        // are both within gap. For example, with gap 3 a box ending at x=9 reaches x=12 and joins
        // a blob starting there.
        const QRect reach = blobs[i].adjusted(-gap, -gap, gap, gap);
        for (qsizetype j = i + 1; j < blobs.size(); ++j)
            if (reach.intersects(blobs[j]))
                group[root(j)] = root(i);
    }
    // Boxes gather at each group's root index. Every other slot stays null and is dropped below.
    std::vector<QRect> joined(blobs.size());
    for (qsizetype i = 0; i < blobs.size(); ++i)
        joined[root(i)] |= blobs[i];
    QList<QRect> items;
    for (const QRect& box : joined)
        if (!box.isNull())
            items.append(box);
    return items;
}

} // namespace

QList<Word> words(const QString& pdfPath)
{
    QList<Word> found;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    // Counts page elements, so each word gets the 1-based page it lies on.
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            Word word;
            word.page = page;
            word.xMin = a.value(QLatin1String("xMin")).toDouble();
            word.yMin = a.value(QLatin1String("yMin")).toDouble();
            word.xMax = a.value(QLatin1String("xMax")).toDouble();
            word.yMax = a.value(QLatin1String("yMax")).toDouble();
            // Reads the word's text and moves past its end tag.
            word.text = xml.readElementText();
            found.append(word);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return found;
}

QStringList pageTexts(const QString& pdfPath)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                          pdfPath, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // A form feed ends every page, so the last piece is empty.
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        while (page.endsWith(QLatin1Char('\n')))
            page.chop(1);
    return pages;
}

Info info(const QString& pdfPath)
{
    const QString text = run(QStringLiteral("pdfinfo"), {pdfPath});
    Info result;
    // MultilineOption makes ^ match at each line start. If a line is missing, its capture is empty
    // and the value becomes 0.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    result.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption).match(text);
    result.pageSizePt = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QRegularExpressionMatch rotation = QRegularExpression(QStringLiteral("^Page rot:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    result.rotation = rotation.captured(1).toInt();
    return result;
}

QStringList fonts(const QString& pdfPath)
{
    QStringList names;
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two heading lines, then one font per line, its name first.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The font name is the first field that spaces separate.
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        // Removes the six-capital-letter subset tag and '+' that PDF puts before the names of
        // subset fonts.
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        names.append(name);
    }
    return names;
}

QList<QRectF> inkItems(const QString& pdfPath, int dpi, double gapMm, int quarterTurns)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // Anti-aliasing is off for text and vector art, so pixels come out near black or white.
    // -singlefile writes base.pgm for page 1 alone.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
                                     QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), pdfPath, base});
    QImage page(base + QStringLiteral(".pgm"));
    EXPECT_FALSE(page.isNull()) << "pdftoppm drew nothing of " << pdfPath.toStdString();
    // Turns the page by quarterTurns × 90°, so the boxes are measured in the turned page's frame.
    page = page.convertToFormat(QImage::Format_Grayscale8).transformed(QTransform().rotate(90.0 * quarterTurns));

    // For example, at 300 dpi a pixel is 25.4/300 ≈ 0.0847 mm, so a gapMm of 1 becomes
    // qRound(11.8) = 12 pixels.
    const double mmPerPixel = 25.4 / dpi;
    QList<QRectF> items;
    for (const QRect& box : joinNear(inkBlobs(page), qRound(gapMm / mmPerPixel)))
        items.append(QRectF(box.x() * mmPerPixel, box.y() * mmPerPixel, box.width() * mmPerPixel, box.height() * mmPerPixel));
    // Sorts top first, then left, so items come in reading order.
    std::sort(items.begin(), items.end(), [](const QRectF& a, const QRectF& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return items;
}

} // namespace pdfreader
