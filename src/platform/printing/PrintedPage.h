#pragma once

#include "platform/printing/Printer.h"

#include <QColor>
#include <QFont>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <variant>

class QPainter;

namespace slipcraft {

// What a print job draws, step by step, in device pixels: the job keeps its steps until
// they are painted on paper, in a PDF or, for the preview, on the screen.
struct TextDraw {
    QPoint at; // the text's top-left corner
    QString text;
};
struct LineDraw {
    QLine line;
    int width;
    QColor color;
};
struct RectDraw {
    QRect rect;
    int width;
    QColor color;
};
struct PageBreak {};
using PrintStep = std::variant<PrintFont, TextDraw, LineDraw, RectDraw, PageBreak>;

// The face, size and styles of a template font, for painting.
QFont paintedFont(const PrintFont& font);

// Paints the steps with the painter; a page break asks newPage, and false from it stops.
// With fontDpi above 0 every font gets the pixel size its points have at that resolution,
// for a painter scaled onto another device (the screen); else fonts keep their points.
// False when newPage refused.
bool paintSteps(QPainter& painter, const QList<PrintStep>& steps, int fontDpi, const std::function<bool()>& newPage);

} // namespace slipcraft
