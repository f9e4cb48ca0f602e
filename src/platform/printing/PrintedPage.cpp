#include "platform/printing/PrintedPage.h"

#include "platform/printing/FontFaces.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace slipcraft {

namespace {

// Flat ends and mitred corners keep a line exactly within the geometry asked for.
QPen linePen(int width, const QColor& color)
{
    return QPen(color, qMax(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

QFont paintedFont(const PrintFont& font)
{
    QFont qfont(printableFace(font.family));
    if (font.pointSize > 0)
        qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

void paintSteps(QPainter& painter, const QList<PrintStep>& steps, int fontDpi)
{
    for (const PrintStep& step : steps) {
        if (const auto* font = std::get_if<PrintFont>(&step)) {
            QFont qfont = paintedFont(*font);
            if (fontDpi > 0 && font->pointSize > 0)
                qfont.setPixelSize(std::max(1, int(std::lround(font->pointSize * fontDpi / 72.0))));
            painter.setFont(qfont);
            painter.setPen(font->color);
        } else if (const auto* draw = std::get_if<TextDraw>(&step)) {
            // The point is the text's top-left corner, as on the screen forms.
            painter.drawText(QPoint(draw->at.x(), draw->at.y() + painter.fontMetrics().ascent()), draw->text);
        } else if (const auto* line = std::get_if<LineDraw>(&step)) {
            const QPen textPen = painter.pen();
            painter.setPen(linePen(line->width, line->color));
            painter.drawLine(line->line);
            painter.setPen(textPen);
        } else if (const auto* rect = std::get_if<RectDraw>(&step)) {
            const QPen textPen = painter.pen();
            painter.setPen(linePen(rect->width, rect->color));
            painter.setBrush(Qt::NoBrush);
            // Edges at x and x + width, y and y + height.
            painter.drawRect(QRectF(rect->rect));
            painter.setPen(textPen);
        }
    }
}

} // namespace slipcraft
