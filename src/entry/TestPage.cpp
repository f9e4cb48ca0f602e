/*
 * Prints a template's sample page, either plain or as an alignment page, and returns the text of
 * the problem, or empty text on success. readSamplePage loads the template's offsets, paper and
 * printable items, and gives each item a sample value through sampleValue and the digit-box
 * samples. printPage then sets up the printer and opens the document. Only for an alignment page
 * does it draw the millimetre grid, the item boxes and the caption. It then prints the items
 * through ItemPrinter with the template's offsets and closes the document. The grid and the boxes
 * are drawn before the items, so the items' text comes after them.
 */
#include "entry/TestPage.h"

#include "data/Database.h"
#include "entry/PrintRenderer.h"
#include "platform/printing/Printer.h"
#include "context/AppContext.h"
#include "wording/Functions.h"

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace slipcraft {

namespace {

struct SampleItem {
    QString name;
    QString kind;
    QString value;
    // The layout's print position and printed box, 0.1 mm.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One amount fills every digit box with a digit of its own, so that each box shows
// where its digit lands.
const QString kSampleAmount = QStringLiteral("123456789.12");

// The sample value of a digit box ("zdYY" … "zdF", "cgYY" … "cgF", and the upper-case
// "zdDXYY" … "zdDXF"), by upper-case name.
const QHash<QString, QString>& digitBoxSamples()
{
    // Built once on first use from digitBoxValues and amountToUpperDigits, so the samples follow
    // the same rules as real amounts.
    static const QHash<QString, QString> samples = [] {
        QHash<QString, QString> found;
        // With no currency sign and both rows, the nine integer digits fill YY down to Y, and J
        // and F get 1 and 2, under upper-case names such as "ZDYY" and "CGF".
        const DigitBoxes boxes = digitBoxValues(QString(), kSampleAmount, QString(), true, true);
        for (auto it = boxes.values.cbegin(); it != boxes.values.cend(); ++it)
            found.insert(it.key().toUpper(), it.value());
        // Nine integer positions and two decimals give eleven numerals, matched below from the
        // highest position to F: ZDDXYY gets the numeral of 1, and ZDDXF that of 2.
        const QString upper = amountToUpperDigits(kSampleAmount, 9, QStringLiteral(".00"));
        const QStringList positions = {QStringLiteral("YY"), QStringLiteral("QW"), QStringLiteral("BW"), QStringLiteral("SW"),
                                       QStringLiteral("WY"), QStringLiteral("QY"), QStringLiteral("BY"), QStringLiteral("SY"),
                                       QStringLiteral("Y"),  QStringLiteral("J"),  QStringLiteral("F")};
        for (qsizetype i = 0; i < positions.size(); ++i)
            found.insert(QStringLiteral("ZDDX") + positions[i], upper.mid(i, 1));
        return found;
    }();
    return samples;
}

// What the page prints for an item: a digit box one digit; an item printed in
// character cells one character per cell, as many as its box holds (its sample data,
// else digits); any other item its sample data, else its label, else its caption.
QString sampleValue(const QString& name, const QString& sample, const QString& label, const QString& caption,
                    const QString& cellPitch, int boxWidth)
{
    // A digit box takes precedence over any sample data under that name.
    if (const auto digit = digitBoxSamples().constFind(name.toUpper()); digit != digitBoxSamples().cend())
        return *digit;
    bool numeric = false;
    const int pitch = trimText(cellPitch).toInt(&numeric);
    if (numeric && pitch > 0) {
        // Example: a box 240 wide with pitch 40 holds 6 cells. A box without width gives a room of
        // 0, and a box narrower than one pitch still holds 1.
        const int room = boxWidth > 0 ? std::max(1, boxWidth / pitch) : 0;
        QStringList cells = splitCharacters(sample);
        if (cells.isEmpty()) {
            // Six cells where the box does not say how many.
            for (int i = 0; i < (room > 0 ? room : 6); ++i)
                cells << QString::number((i + 1) % 10);
        } else if (room > 0) {
            // Longer sample data is cut to fit the box, and shorter data stays as it is.
            cells = cells.mid(0, room);
        }
        return cells.join(QString());
    }
    for (const QString& text : {sample, label, caption})
        if (!text.isEmpty())
            return text;
    return {};
}

struct SamplePage {
    QString fullName;
    int xMove = 0;
    int yMove = 0;
    PageSetup setup;
    QList<SampleItem> items;
};

// Never empty: an empty text would read as success.
QString failureText(const Printer& printer)
{
    return printer.errorText().isEmpty() ? QStringLiteral("打印出错，请检查打印机是否可用！") : printer.errorText();
}

// Empty on success.
QString readSamplePage(AppContext& context, int templateId, SamplePage& page)
{
    try {
        SqlQuery row = context.db().query(
            QStringLiteral("select TypeFirstName, XMove, YMove, PWidth, PHeight, HVPrint, TypeName from CKTypeTable "
                           "where CheckTypeID=:id"),
            {{QStringLiteral("id"), templateId}});
        // An unknown template is reported as text, not thrown.
        if (!row.next())
            return QStringLiteral("没有编号为 %1 的模板。").arg(templateId);
        page.xMove = row.value(1).toInt();
        page.yMove = row.value(2).toInt();
        // An HVPrint of "1" means landscape; any other value means portrait.
        page.setup =
            templatePageSetup(row.value(3).toInt(), row.value(4).toInt(), row.value(5).toString() == QLatin1String("1"));
        page.fullName = row.value(6).toString();

        // The left join keeps controls that have no dictionary entry; for those the control's own
        // CtlType is used, and their data and label come back empty. Only controls marked for
        // printing are read, in their display order.
        SqlQuery rows = context.db().query(
            QStringLiteral("select c.CtlName, coalesce(n.CtlType, c.CtlType), n.CtlData, n.CtlLabel, c.CtlCName, "
                           "c.CtlX, c.CtlY, c.CtlW, c.CtlH, c.FitParam "
                           "from CKControl c left join NameDict n on n.CtlName = c.CtlName and n.CheckTypeName = :billType "
                           "where c.CheckTypeId = :id and c.NeedPrint = 1 order by c.ShowOrd, c.ID"),
            {{QStringLiteral("billType"), row.value(0).toString()}, {QStringLiteral("id"), templateId}});
        while (rows.next()) {
            SampleItem item;
            item.name = rows.value(0).toString();
            // Trimmed and upper-cased so that printsOnPaper and printItems can compare it with
            // fixed names.
            item.kind = trimText(rows.value(1).toString()).toUpper();
            item.x = rows.value(5).toInt();
            item.y = rows.value(6).toInt();
            item.width = rows.value(7).toInt();
            item.height = rows.value(8).toInt();
            item.value = sampleValue(item.name, trimText(rows.value(2).toString()), trimText(rows.value(3).toString()),
                                     trimText(rows.value(4).toString()), rows.value(9).toString(), item.width);
            page.items.append(item);
        }
    } catch (const DatabaseError& error) {
        return QStringLiteral("无法读取模板：") + error.text();
    }
    return {};
}

bool printsOnPaper(const SampleItem& item)
{
    // Items of other kinds are read but neither printed nor boxed.
    return item.kind.isEmpty() || item.kind == QLatin1String("TEXT") || item.kind == QLatin1String("CHECKBOX");
}

void printItems(AppContext& context, int templateId, const SamplePage& page, Printer& printer)
{
    // There is no checkInto call, so no warnings are collected.
    ItemPrinter itemPrinter(context, printer);
    // A copy, so the newline rewrite below leaves the page's items unchanged.
    for (SampleItem item : page.items) {
        if (item.kind == QLatin1String("CHECKBOX")) {
            // A check box prints a tick at its layout, whatever its sample.
            itemPrinter.printItem(templateId, page.xMove, QString(), QStringLiteral("√"), item.name, page.yMove);
        } else if (printsOnPaper(item)) {
            // Line breaks in the sample become the "##" separator that printItem splits on;
            // carriage returns are dropped, so "\r\n" gives a single break.
            item.value.replace(QLatin1Char('\n'), QStringLiteral("##")).remove(QLatin1Char('\r'));
            itemPrinter.printItem(templateId, page.xMove, QStringLiteral("##"), item.value, item.name, page.yMove);
        }
    }
}

// Paper positions (0.1 mm) in device pixels, the way items are placed.
class PaperPixels {
public:
    explicit PaperPixels(const Printer& printer)
        : dpiX_(printer.resolutionX())
        , dpiY_(printer.resolutionY())
        , top_(printer.physicalOffsetTop())
    {
    }

    int x(qint64 tenthMm) const { return int(printerPixels(tenthMm, dpiX_)); }
    // Less the top physical offset, like printed text, but without printText's x shift of two
    // average character widths.
    int y(qint64 tenthMm) const { return int(printerPixels(tenthMm, dpiY_) - top_); }
    // Millimetres to pixels, at least 1 so that fine lines still print: 0.1 mm at 600 dpi rounds
    // 2.36 down to 2.
    int width(double mm) const { return std::max(1, int(std::lround(mm * dpiX_ / 25.4))); }

private:
    int dpiX_;
    int dpiY_;
    int top_;
};

const LineStyle& gridLine(int mm)
{
    // A centimetre line every 10 mm, a half-centimetre line at each other multiple of 5 mm, and a
    // millimetre line elsewhere.
    if (mm % 10 == 0)
        return kGridCmLine;
    return mm % 5 == 0 ? kGridHalfCmLine : kGridMmLine;
}

// The paper as the job lays it out, turned when landscape, in whole millimetres.
QSize paperMm(const PageSetup& setup)
{
    // A landscape setup holds the sheet's sides swapped, and the Landscape orientation swaps them
    // back, so the size is that of the face as designed; fractions of a millimetre are dropped.
    const QPageLayout layout(QPageSize(setup.paperSizeMm, QPageSize::Millimeter), setup.orientation, QMarginsF(),
                             QPageLayout::Millimeter);
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    return QSize(int(paper.width()), int(paper.height()));
}

void printGrid(const SamplePage& page, Printer& printer)
{
    const int widthMm = paperMm(page.setup).width();
    const int heightMm = paperMm(page.setup).height();
    const PaperPixels at(printer);

    // Lines run from 0 up to and including the far edge, each one across the full paper.
    for (int mm = 0; mm <= widthMm; ++mm) {
        const LineStyle& line = gridLine(mm);
        printer.drawLine(at.x(mm * 10), at.y(0), at.x(mm * 10), at.y(heightMm * 10), at.width(line.widthMm), line.color);
    }
    for (int mm = 0; mm <= heightMm; ++mm) {
        const LineStyle& line = gridLine(mm);
        printer.drawLine(at.x(0), at.y(mm * 10), at.x(widthMm * 10), at.y(mm * 10), at.width(line.widthMm), line.color);
    }

    PrintFont small;
    small.family = QStringLiteral("Arial");
    small.pointSize = 6;
    // The ruler numbers use 6-point Arial.
    printer.selectFont(small);
    // Just right of and below each centimetre line, along the top and the left edge.
    for (int cm = 1; cm * 10 < widthMm; ++cm)
        printer.drawText(at.x(cm * 100 + 5), at.y(5), QString::number(cm));
    for (int cm = 1; cm * 10 < heightMm; ++cm)
        printer.drawText(at.x(5), at.y(cm * 100 + 5), QString::number(cm));
}

void printItemBoxes(const SamplePage& page, Printer& printer)
{
    const PaperPixels at(printer);
    const int lineWidth = at.width(kItemBoxLine.widthMm);
    const QColor& color = kItemBoxLine.color;
    for (const SampleItem& item : page.items) {
        if (!printsOnPaper(item))
            continue;
        // The same position that printItem gives the item: its layout plus the whole-form offset.
        const qint64 left = qint64(item.x) + page.xMove;
        const qint64 top = qint64(item.y) + page.yMove;
        if (item.width > 0 && item.height > 0) {
            // The width and height come from the converted edges, so the box lines up with items
            // placed by the same rounding.
            printer.drawRect(at.x(left), at.y(top), at.x(left + item.width) - at.x(left),
                             at.y(top + item.height) - at.y(top), lineWidth, color);
        } else {
            // An item without a size is marked by a 2 mm cross at its position.
            printer.drawLine(at.x(left - 10), at.y(top), at.x(left + 10), at.y(top), lineWidth, color);
            printer.drawLine(at.x(left), at.y(top - 10), at.x(left), at.y(top + 10), lineWidth, color);
        }
    }
}

void printCaption(const SamplePage& page, Printer& printer)
{
    const PaperPixels at(printer);
    printer.selectFont(initialPrintFont());
    // The caption goes 15 mm from the left and 8 mm above the bottom edge.
    const QString caption = QStringLiteral("对位页：%1  整体右移 %2  整体下移 %3（0.1毫米）")
                                .arg(page.fullName)
                                .arg(page.xMove)
                                .arg(page.yMove);
    // Bottom left, where forms seldom carry a field.
    printer.drawText(at.x(150), at.y(paperMm(page.setup).height() * 10 - 80), caption);
}

QString printPage(AppContext& context, int templateId, Printer& printer, bool alignment)
{
    SamplePage page;
    if (const QString problem = readSamplePage(context, templateId, page); !problem.isEmpty())
        return problem;

    // The page setup and the copy count reach the printer before the document begins.
    printer.setPageSetup(page.setup);
    printer.setCopyCount(1);
    if (!printer.beginDocument(alignment ? QStringLiteral("对位页") : QStringLiteral("测试页")))
        return failureText(printer);
    if (alignment) {
        printGrid(page, printer);
        printItemBoxes(page, printer);
        printCaption(page, printer);
    }
    // The items' results are not checked; only beginDocument and endDocument decide whether the
    // page fails.
    printItems(context, templateId, page, printer);
    if (!printer.endDocument())
        return failureText(printer);
    return {};
}

} // namespace

// The same page without the grid, boxes or caption.
QString printTestPage(AppContext& context, int templateId, Printer& printer)
{
    return printPage(context, templateId, printer, false);
}

QString printAlignmentPage(AppContext& context, int templateId, Printer& printer)
{
    return printPage(context, templateId, printer, true);
}

} // namespace slipcraft
