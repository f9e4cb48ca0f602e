#pragma once

#include "platform/printing/Printer.h"

#include <QColor>
#include <QFont>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <variant>

class QPainter;

namespace slipcraft {

// What a print job draws on a page, step by step, in device pixels: a page keeps its
// steps until they are painted on paper, in a PDF or, for the preview, on the screen.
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
using PrintStep = std::variant<PrintFont, TextDraw, LineDraw, RectDraw>;

// The face, size and styles of a template font, for painting.
QFont paintedFont(const PrintFont& font);

// Paints one page's steps with the painter. With fontDpi above 0 every font gets the
// pixel size its points have at that resolution, for a painter scaled onto another
// device (the screen); else fonts keep their points.
void paintSteps(QPainter& painter, const QList<PrintStep>& steps, int fontDpi);

} // namespace slipcraft
