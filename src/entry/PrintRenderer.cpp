/*
 * Turns template layouts, stored in 0.1 mm, into text on a printer and checks where that text
 * lands. printerPixels and divideHalfEven do the exact unit conversion that printText and
 * printTextInCells use to place each line or cell, after selecting the text's own font.
 * ItemPrinter::printItem reads one item's layout row, breaks the value into lines and prints them
 * through an InkedArea wrapper, which records the rectangle the text covers. When checkInto has
 * given it a warning list, that rectangle is turned back into 0.1 mm and compared with the item's
 * box and the paper. The remaining functions read template and currency rows and build the
 * upper-case numerals and digit-box contents of an amount.
 */
#include "entry/PrintRenderer.h"

#include "data/Database.h"
#include "platform/Gbk.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace slipcraft {

namespace {

using Wide = __int128;

// n / d rounded to the nearest integer, halves to even; d > 0.
Wide divideHalfEven(Wide n, Wide d)
{
    // C++ division truncates toward zero, so for a negative n the remainder is negative; the step
    // below turns this into floor division with a remainder in [0, d) before rounding.
    Wide quotient = n / d;
    Wide remainder = n % d;
    if (remainder < 0) {
        --quotient;
        remainder += d;
    }
    // Example: 7 / 2 gives 3 r 1, a tie on an odd quotient, so 4; 5 / 2 gives 2 r 1, a tie on an
    // even one, so 2; −7 / 2 floors to −4 r 1 and stays −4.
    if (2 * remainder > d || (2 * remainder == d && (quotient & 1)))
        ++quotient;
    return quotient;
}

int toDevice(qint64 pixels)
{
    // Saturates instead of wrapping when a pixel position does not fit an int.
    return int(std::clamp<qint64>(pixels, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Empty when the text is not an integer; zero and negative pitches count as values here.
std::optional<int> cellPitchValue(const QString& text)
{
    bool ok = false;
    const int pitch = text.toInt(&ok);
    return ok ? std::optional<int>(pitch) : std::nullopt;
}

struct Decimal {
    bool negative = false;
    QString whole;    // digits as written, possibly empty or with leading zeros
    QString fraction; // digits after the point, possibly empty
};

std::optional<Decimal> parseDecimal(const QString& text)
{
    // An optional sign, digits, then an optional point and digits, matched against the trimmed
    // text.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = pattern.match(trimText(text));
    // At least one digit is needed on either side of the point: "5." and ".5" parse, while "." and
    // "-" do not.
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    return Decimal{match.captured(1) == QLatin1String("-"), match.captured(2), match.captured(3)};
}

// Empty digit strings count as zero, so "+.0" and "0." are both zero.
bool isZero(const Decimal& d)
{
    const auto zero = [](QChar c) { return c == QLatin1Char('0'); };
    return std::all_of(d.whole.begin(), d.whole.end(), zero) && std::all_of(d.fraction.begin(), d.fraction.end(), zero);
}

// Keeps at least one digit: "007" → "7", "000" → "0", and an empty text → "0".
QString withoutLeadingZeros(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.isEmpty() ? QStringLiteral("0") : digits.mid(first);
}

// Adds one to a text of decimal digits.
QString incremented(QString digits)
{
    // Carries from the last digit: "129" → "130"; a text of all nines grows a digit, so "99" →
    // "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// Forwards to a printer and keeps the rectangle its texts cover, in device pixels: where
// an item's ink lands, whatever shifts and cells put it there.
class InkedArea final : public Printer {
public:
    explicit InkedArea(Printer& printer)
        : printer_(printer)
    {
    }

    // Starts as a null rectangle; each drawText unites the text's box into it, while lines and
    // rectangles add nothing.
    QRect inked;

    QString name() const override { return printer_.name(); }
    void setPageSetup(const PageSetup& setup) override { printer_.setPageSetup(setup); }
    void setCopyCount(int copies) override { printer_.setCopyCount(copies); }
    bool beginDocument(const QString& title) override { return printer_.beginDocument(title); }
    bool newPage() override { return printer_.newPage(); }
    bool endDocument() override { return printer_.endDocument(); }
    void abort() override { printer_.abort(); }
    bool isPrinting() const override { return printer_.isPrinting(); }
    void selectFont(const PrintFont& font) override
    {
        // Kept so that drawText can derive the text height from the point size.
        font_ = font;
        printer_.selectFont(font);
    }
    void drawText(int x, int y, const QString& text) override
    {
        printer_.drawText(x, y, text);
        // The height is the point size in device pixels: 12 pt at 600 dpi gives 12 × 600 / 72 =
        // 100. Both sides are at least 1 so that every drawn text makes a non-empty rectangle.
        const int height = int(std::lround(font_.pointSize * printer_.resolutionY() / 72.0));
        inked |= QRect(x, y, std::max(1, printer_.textWidth(text)), std::max(1, height));
    }
    void drawLine(int x1, int y1, int x2, int y2, int widthPx, const QColor& color) override
    {
        printer_.drawLine(x1, y1, x2, y2, widthPx, color);
    }
    void drawRect(int x, int y, int width, int height, int widthPx, const QColor& color) override
    {
        printer_.drawRect(x, y, width, height, widthPx, color);
    }
    int resolutionX() const override { return printer_.resolutionX(); }
    int resolutionY() const override { return printer_.resolutionY(); }
    int physicalOffsetTop() const override { return printer_.physicalOffsetTop(); }
    int averageCharWidth() const override { return printer_.averageCharWidth(); }
    int textWidth(const QString& text) const override { return printer_.textWidth(text); }
    QString errorText() const override { return printer_.errorText(); }

private:
    Printer& printer_;
    // Used for the height of text drawn before any selectFont.
    PrintFont font_ = initialPrintFont();
};

// Device pixels as 0.1 mm, the other way round from printerPixels.
int tenthMm(qint64 pixels, int dpi)
{
    // pixels / dpi inches × 254 tenths of a millimetre: 236 pixels at 600 dpi give round(99.91) =
    // 100. A dpi of 0 or less gives 0.
    return dpi > 0 ? int(std::lround(pixels * 254.0 / dpi)) : 0;
}

} // namespace

QString PrintWarning::message() const
{
    // The label names the item when it has one, else the item's name, in the same brackets for
    // every kind.
    const QString name = QStringLiteral("【") + (label.isEmpty() ? item : label) + QStringLiteral("】");
    switch (kind) {
    case Kind::TooLong:
        return name + QStringLiteral("超出了它的打印框：") + text;
    case Kind::OutsidePaper:
        return name + QStringLiteral("有一部分在纸张之外：") + text;
    case Kind::NoDigitBox:
        return name + QStringLiteral("的“") + text + QStringLiteral("”在模板上没有数字格，打印不出来");
    }
    // Reached only for a kind value outside the three enumerators.
    return name + text;
}

// Example: 100 (10 mm) at 600 dpi: a = round(300000000 / 127) = 2362205, b = round(2362.205) =
// 2362, p = round(236.2) = 236.
qint64 printerPixels(qint64 tenthMm, int dpi)
{
    // v × dpi × 1000 / 25.4 = v × dpi × 5000 / 127, exact in 128 bits.
    const Wide a = divideHalfEven(Wide(tenthMm) * dpi * 5000, 127);
    const Wide b = divideHalfEven(a, 1000);
    const Wide p = divideHalfEven(b, 10);
    return qint64(std::clamp<Wide>(p, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

QColor printColor(const QString& colorText)
{
    bool ok = false;
    const int value = colorText.toInt(&ok);
    if (!ok || value < 0)
        return Qt::black;
    // Example: 16711680 (0xFF0000) gives blue 255 with red and green 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

PrintFont itemFont(const QString& fontName, int size, int bold, int italic, int underline, const QString& colorText)
{
    PrintFont font;
    font.family = fontName.isEmpty() ? QStringLiteral("宋体") : fontName;
    font.pointSize = size;
    font.bold = bold > 0;
    font.italic = italic > 0;
    font.underline = underline > 0;
    font.color = printColor(colorText);
    return font;
}

void printText(Printer& printer, qint64 x, qint64 y, const QString& text, int underline, int italic, int bold,
               int size, const QString& color, const QString& fontName)
{
    // Whitespace-only text prints nothing and leaves the selected font unchanged.
    if (trimText(text).isEmpty())
        return;
    // The shift belongs to this text's font, not to whatever the previous text left selected.
    printer.selectFont(itemFont(fontName, size, bold, italic, underline, color));
    const qint64 px = printerPixels(x, printer.resolutionX()) + 2 * qint64(printer.averageCharWidth());
    // The printer's top physical offset is taken off the converted paper position; printItem adds
    // it back when it measures ink from the paper's corner.
    qint64 py = printerPixels(y, printer.resolutionY()) - printer.physicalOffsetTop();
    if (py < -2)
        py = -3;
    printer.drawText(toDevice(px), toDevice(py), text);
}

bool printTextInCells(Printer& printer, qint64 x, qint64 y, const QString& text, int underline, int italic,
                      int bold, const QString& cellPitch, int size, const QString& color, const QString& fontName)
{
    if (cellPitch.isEmpty()) {
        printText(printer, x, y, text, underline, italic, bold, size, color, fontName);
        return true;
    }
    const std::optional<int> pitch = cellPitchValue(cellPitch);
    // The pitch is checked before the text, so a bad pitch fails even for empty text.
    if (!pitch)
        return false;
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return true;
    printer.selectFont(itemFont(fontName, size, bold, italic, underline, color));
    // One shift for the whole run, from the font just selected.
    const qint64 shift = 2 * qint64(printer.averageCharWidth());
    const int py = toDevice(printerPixels(y, printer.resolutionY()) - printer.physicalOffsetTop());
    const QStringList cells = splitCharacters(trimmed);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Each cell's position is converted from 0.1 mm separately, so rounding does not build up
        // along the row: with pitch 40, cell 3 sits at x + 120 before conversion.
        const qint64 px = printerPixels(x + i * qint64(*pitch), printer.resolutionX()) + shift;
        printer.drawText(toDevice(px), py, cells[i]);
    }
    return true;
}

ItemPrinter::ItemPrinter(AppContext& context, Printer& printer)
    : context_(context)
    , printer_(printer)
{
}

void ItemPrinter::checkInto(QList<PrintWarning>* warnings, QSize paperTenthMm, int page)
{
    // A null list turns the checks off; the paper size and page apply to every warning recorded
    // until the next call.
    warnings_ = warnings;
    paper_ = paperTenthMm;
    page_ = page;
}

bool ItemPrinter::printItem(int templateId, int xOffset, const QString& separator, const QString& value,
                            const QString& itemName, int yOffset, const QString& label)
{
    // Reset on each call, so an empty value reports a layout even though none is looked up.
    hadLayout_ = true;
    const QString text = trimText(value);
    // An empty value returns before any query, so it needs no layout row.
    if (text.isEmpty())
        return true;
    const auto fail = [&] {
        context_.messages().show(QStringLiteral("打印") + itemName + QStringLiteral("出现错误！"), QStringLiteral("错误"),
                                 UserMessages::Icon::Error);
        return false;
    };
    try {
        SqlQuery layout = context_.db().query(
            QStringLiteral("select * from CkControl where CheckTypeId=:typeid and CtlName=:cname"),
            {{QStringLiteral("typeid"), templateId}, {QStringLiteral("cname"), itemName}});
        if (!layout.next()) {
            // An item that the template does not place is skipped quietly: the result is true,
            // with lastHadLayout false.
            hadLayout_ = false;
            return true;
        }
        const QString fontName = layout.value(QStringLiteral("ctlFontName")).toString();
        const QString color = layout.value(QStringLiteral("ctlFontColor")).toString();
        const int size = layout.value(QStringLiteral("ctlFontSize")).toInt();
        const int bold = layout.value(QStringLiteral("Bold")).toInt();
        const int italic = layout.value(QStringLiteral("Italic")).toInt();
        const int underline = layout.value(QStringLiteral("Underline")).toInt();
        // Lines of a broken text use BreakFontSize, never below 6 points.
        const int breakFontSize = std::max(6, layout.value(QStringLiteral("BreakFontSize")).toInt());
        int linePitch = layout.value(QStringLiteral("CtlLH")).toInt();
        // A missing or non-positive line pitch becomes 50, that is 5 mm.
        if (linePitch < 1)
            linePitch = 50;
        const QString cellPitch = layout.value(QStringLiteral("FitParam")).toString();
        // A pitch that is no number fails before any line reaches the paper.
        if (!cellPitch.isEmpty() && !cellPitchValue(cellPitch))
            return fail();
        // x may be moved below for a currency sign, which is why the box check re-reads ctlx.
        qint64 x = layout.value(QStringLiteral("ctlx")).toLongLong() + xOffset;
        const qint64 y = layout.value(QStringLiteral("ctly")).toLongLong() + yOffset;

        const QString breakNum = layout.value(QStringLiteral("breaknum")).toString();
        int perLine = -1;
        // A breaknum written in digits gives the characters per line, and one too large for an int
        // sets no practical limit; other text, or 0, means no breaking.
        if (isDigitText(breakNum)) {
            bool fits = false;
            perLine = breakNum.toInt(&fits);
            if (!fits)
                perLine = std::numeric_limits<int>::max();
        }

        QStringList lines;
        // Empty pieces, such as those between two separators in a row, are dropped and take no
        // line.
        for (const QString& piece : splitText(text, separator)) {
            if (!piece.isEmpty())
                lines += perLine >= 1 ? breakLines(piece, perLine) : QStringList{piece};
        }

        InkedArea ink(printer_);
        if (lines.size() == 1) {
            // A lone currency abbreviation is shifted. One whose gbk::width exceeds its character
            // count moves 1 mm left. Otherwise, when it has more than one character and the box
            // pitch is known, it moves left by (length − 2) pitches and right by 0.4 mm. A
            // three-character one with pitch 40 therefore moves 36 left.
            if (text == context_.currentCurrencyAbbreviation) {
                const qsizetype length = splitCharacters(text).size();
                if (gbk::width(text) > length)
                    x -= 10;
                else if (length > 1 && context_.currentDigitBoxPitch > 0)
                    x = x - (length - 2) * qint64(context_.currentDigitBoxPitch) + 4;
            }
            // The result is ignored: the pitch was validated above, so the cells cannot fail.
            printTextInCells(ink, x, y, lines.first(), underline, italic, bold, cellPitch, size, color, fontName);
        } else {
            // Each further line steps down by linePitch from y: with a pitch of 50, the third line
            // prints at y + 100.
            for (qsizetype i = 0; i < lines.size(); ++i)
                printTextInCells(ink, x, y + i * qint64(linePitch), lines[i], underline, italic, bold, cellPitch,
                                 breakFontSize, color, fontName);
        }

        // Checks run only when checkInto gave a list and some text was actually drawn.
        if (warnings_ && !ink.inked.isNull()) {
            const int dpiX = printer_.resolutionX();
            const int dpiY = printer_.resolutionY();
            // Back to 0.1 mm from the paper's corner: the top offset subtracted while printing is
            // added back before converting.
            const QRect inked(tenthMm(ink.inked.x(), dpiX), tenthMm(ink.inked.y() + printer_.physicalOffsetTop(), dpiY),
                              tenthMm(ink.inked.width(), dpiX), tenthMm(ink.inked.height(), dpiY));
            const int boxWidth = layout.value(QStringLiteral("CtlW")).toInt();
            const int boxHeight = layout.value(QStringLiteral("CtlH")).toInt();
            // The designed box, at the stored ctlx plus the offset, so any currency shift counts
            // as ink outside it.
            const QRect box(int(layout.value(QStringLiteral("ctlx")).toLongLong() + xOffset), int(y), boxWidth, boxHeight);
            const auto warn = [&](PrintWarning::Kind kind) {
                warnings_->append({kind, itemName.toUpper(), label, text, box.isValid() ? box | inked : inked, page_});
            };
            // A box as designed holds its lines and, but for a stroke, their width.
            const int boxLines = boxHeight > 0 ? std::max(1, boxHeight / linePitch) : 0;
            // Example: CtlH 120 with pitch 50 holds 2 lines, so a third line warns. Ink up to 5
            // (0.5 mm) wider than CtlW passes. A box without a positive size skips this check.
            if (box.isValid() && (lines.size() > boxLines || inked.width() > boxWidth + 5))
                warn(PrintWarning::Kind::TooLong);
            // Both warnings can be recorded for the same item.
            if (paper_.isValid() && !QRect(QPoint(0, 0), paper_).contains(inked))
                warn(PrintWarning::Kind::OutsidePaper);
        }
        return true;
    } catch (const DatabaseError&) {
        // Any database error while reading the layout shows the error message and makes the item
        // fail.
        return fail();
    }
}

int getCellsWidth(Database& db, int templateId, const QString& firstItem, int defaultWidth, const QString& secondItem)
{
    try {
        const QString sql = QStringLiteral("select ctlx from CkControl where CheckTypeId=:typeid and CtlName=:cname");
        const QVariant first = db.scalar(sql, {{QStringLiteral("typeid"), templateId}, {QStringLiteral("cname"), firstItem}});
        const QVariant second = db.scalar(sql, {{QStringLiteral("typeid"), templateId}, {QStringLiteral("cname"), secondItem}});
        if (!first.isValid() || !second.isValid())
            return defaultWidth;
        return std::abs(first.toInt() - second.toInt());
    } catch (const DatabaseError&) {
        return 0;
    }
}

QString getHXPaperIn(Database& db, int templateId)
{
    SqlQuery query = db.query(QStringLiteral("select HVPrint from CKTypeTable where CheckTypeID=:id"),
                              {{QStringLiteral("id"), templateId}});
    return query.next() ? query.value(0).toString() : QString();
}

QString getMoneyCodeByName(Database& db, const QString& currencyName)
{
    try {
        return db.scalar(QStringLiteral("select 缩写 from coins where 币种=:name"), {{QStringLiteral("name"), currencyName}})
            .toString();
    } catch (const DatabaseError&) {
        return {};
    }
}

QString getMoneyNameByCode(Database& db, const QString& abbreviation)
{
    return db.scalar(QStringLiteral("select 币种 from coins where 缩写=:code"), {{QStringLiteral("code"), abbreviation}})
        .toString();
}

QStringList loadMoneyTypeList(Database& db)
{
    return db.textColumn(QStringLiteral("select distinct 币种 from coins"));
}

PageSetup templatePageSetup(int paperWidth, int paperHeight, bool landscape)
{
    // A missing side replaces both sides, so a half-known size is never mixed with the default.
    if (paperWidth <= 0 || paperHeight <= 0) {
        paperWidth = 2300;
        paperHeight = 1270;
    }
    // 0.1 mm to mm: 2300 × 1270 becomes 230 × 127 mm, and landscape hands the printer 127 × 230.
    const QSizeF face(paperWidth / 10.0, paperHeight / 10.0);
    if (landscape)
        return PageSetup{face.transposed(), QPageLayout::Landscape};
    return PageSetup{face, QPageLayout::Portrait};
}

QString amountToUpperDigits(const QString& amount, int m, const QString& format)
{
    const std::optional<Decimal> number = parseDecimal(amount);
    if (!number)
        throw std::invalid_argument("not a decimal number: " + amount.toStdString());
    // Zero is checked before the sign, so "-0" gives "零", not empty text.
    if (isZero(*number))
        return QStringLiteral("零");
    if (number->negative)
        return {};

    // Any format other than the three listed keeps two decimals.
    int decimals = 2;
    if (format == QLatin1String("0"))
        decimals = 0;
    else if (format == QLatin1String(".0") || format == QLatin1String("0.0"))
        decimals = 1;

    // Example with two decimals: "1234.567" gives the digits "123456", and the third decimal, 7,
    // rounds them up to "123457".
    QString digits = number->whole + number->fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (number->fraction.size() > decimals && number->fraction[decimals] >= QLatin1Char('5'))
        digits = incremented(digits);
    // Rounding can carry into the integer part: "999.995" becomes "100000", with the whole part
    // "1000", which is over m = 3.
    const QString whole = withoutLeadingZeros(digits.left(digits.size() - decimals));
    if (whole.size() > m)
        return QStringLiteral("超出位数限制");

    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    QString result;
    // "123457" with m = 9 gives the integer part padded to "000001234", so five 零 come before the
    // numerals of 1234, and then those of 5 and 7.
    for (QChar digit : whole.rightJustified(m, QLatin1Char('0')) + digits.right(decimals))
        result += numerals[digit.digitValue()];
    return result;
}

DigitBoxes digitBoxValues(const QString& abbreviation, const QString& amount, const QString& formAbbreviation,
                          bool noSheep, bool counterfoil)
{
    // Integer positions from the units up.
    static const QStringList integerBoxes = {
        QStringLiteral("Y"),  QStringLiteral("SY"), QStringLiteral("BY"), QStringLiteral("QY"), QStringLiteral("WY"),
        QStringLiteral("SW"), QStringLiteral("BW"), QStringLiteral("QW"), QStringLiteral("YY")};
    QStringList rows = {QStringLiteral("zd")};
    if (counterfoil)
        rows += QStringLiteral("cg");

    DigitBoxes boxes;
    // Every position starts present and empty, so boxes that the amount does not reach are still
    // listed, as cleared.
    QMap<QString, QString> row; // by position
    for (const QString& position : integerBoxes)
        row[position];
    row[QStringLiteral("J")];
    row[QStringLiteral("F")];

    const std::optional<Decimal> number = parseDecimal(amount);
    // Text that does not parse, a negative amount and zero all leave every box empty.
    boxes.positive = number && !number->negative && !isZero(*number);
    if (boxes.positive) {
        const QString whole = withoutLeadingZeros(number->whole);
        // A whole part of 0 fills no integer box: "0.50" shows only J and F.
        if (whole != QLatin1String("0")) {
            for (qsizetype i = 0; i < whole.size(); ++i) {
                const QChar digit = whole[whole.size() - 1 - i];
                // Example: "123.4" puts 3 in Y, 2 in SY and 1 in BY. A tenth or later integer
                // digit is only counted in overflowDigits.
                if (i < integerBoxes.size())
                    row[integerBoxes[i]] = digit;
                else
                    ++boxes.overflowDigits;
            }
        }
        // Decimals are cut, not rounded, and padded with 0: "123.4" gives J 4 and F 0.
        const QString fraction = number->fraction.left(2).leftJustified(2, QLatin1Char('0'));
        row[QStringLiteral("J")] = fraction.at(0);
        row[QStringLiteral("F")] = fraction.at(1);

        if (!noSheep) {
            const QString sign = abbreviation.isEmpty() ? formAbbreviation : abbreviation;
            // The sign takes the first empty position from the units up, so "123.4" puts it in QY.
            // A nine-digit amount leaves no room, and no sign appears.
            for (const QString& position : QStringList{QStringLiteral("J")} + integerBoxes) {
                if (row[position].isEmpty()) {
                    row[position] = sign;
                    break;
                }
            }
        }
    }
    // Every position is written once per row, as in "zdY" and "cgY".
    for (const QString& prefix : rows)
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            boxes.values.insert(prefix + it.key(), it.value());
    return boxes;
}

} // namespace slipcraft
