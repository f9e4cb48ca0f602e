/*
 * Records every call as an event and then mimics a real printer's answers. Each override first
 * appends a PrintEvent through record() and then fills its fields. Only the job calls look at and
 * change printing_ and error_, so they can refuse a second begin or a page outside a job. Drawing
 * calls never fail. selectFont keeps the font, which later DrawText events copy and which
 * averageCharWidth and textWidth measure against dpiX.
 */
#include "platform/printing/RecordingPrinter.h"

#include "platform/Gbk.h"

#include <cmath>

namespace slipcraft {

namespace {

// The error that newPage and endDocument leave when no job is open.
const QString kNoJob = QStringLiteral("没有正在进行的打印任务。");

} // namespace

// Returns a reference into events that callers fill in at once; it stays valid only until events
// changes again.
PrintEvent& RecordingPrinter::record(PrintEvent::Kind kind)
{
    PrintEvent event;
    event.kind = kind;
    events.append(event);
    return events.last();
}

QList<PrintEvent> RecordingPrinter::texts() const
{
    QList<PrintEvent> drawn;
    for (const PrintEvent& event : events)
        if (event.kind == PrintEvent::Kind::DrawText)
            drawn.append(event);
    return drawn;
}

QList<PrintEvent> RecordingPrinter::shapes() const
{
    QList<PrintEvent> drawn;
    for (const PrintEvent& event : events)
        if (event.kind == PrintEvent::Kind::DrawLine || event.kind == PrintEvent::Kind::DrawRect)
            drawn.append(event);
    return drawn;
}

void RecordingPrinter::setPageSetup(const PageSetup& setup)
{
    PrintEvent& event = record(PrintEvent::Kind::PageSetup);
    event.pageSetup = setup;
}

void RecordingPrinter::setCopyCount(int copies)
{
    PrintEvent& event = record(PrintEvent::Kind::CopyCount);
    event.copies = copies;
}

bool RecordingPrinter::beginDocument(const QString& title)
{
    // The Begin event is recorded before the checks, so refused begins appear in events too.
    PrintEvent& event = record(PrintEvent::Kind::Begin);
    event.text = title;
    error_.clear();
    // An open job outranks failBeginWith, and a refused begin leaves printing_ as it was.
    if (printing_)
        error_ = QStringLiteral("上一个打印任务还没有结束。");
    else if (!failBeginWith.isEmpty())
        error_ = failBeginWith;
    else
        printing_ = true;
    return error_.isEmpty();
}

bool RecordingPrinter::newPage()
{
    record(PrintEvent::Kind::NewPage);
    // Outside a job the NewPage event is still recorded, but the call fails and sets the error.
    error_ = printing_ ? QString() : kNoJob;
    return printing_;
}

bool RecordingPrinter::endDocument()
{
    record(PrintEvent::Kind::End);
    error_ = printing_ ? QString() : kNoJob;
    // Returns whether a job was open, and leaves none open either way.
    const bool ended = printing_;
    printing_ = false;
    return ended;
}

void RecordingPrinter::abort()
{
    record(PrintEvent::Kind::Abort);
    // error_ is left untouched, so errorText() still shows what the previous call left.
    printing_ = false;
}

void RecordingPrinter::selectFont(const PrintFont& font)
{
    // Stored before recording so that every later DrawText event carries this font.
    font_ = font;
    PrintEvent& event = record(PrintEvent::Kind::SelectFont);
    event.font = font;
}

void RecordingPrinter::drawText(int x, int y, const QString& text)
{
    PrintEvent& event = record(PrintEvent::Kind::DrawText);
    event.text = text;
    event.font = font_;
    event.position = QPoint(x, y);
}

void RecordingPrinter::drawLine(int x1, int y1, int x2, int y2, int widthPx, const QColor& color)
{
    PrintEvent& event = record(PrintEvent::Kind::DrawLine);
    event.position = QPoint(x1, y1);
    event.end = QPoint(x2, y2);
    event.lineWidth = widthPx;
    event.lineColor = color;
}

void RecordingPrinter::drawRect(int x, int y, int width, int height, int widthPx, const QColor& color)
{
    PrintEvent& event = record(PrintEvent::Kind::DrawRect);
    event.position = QPoint(x, y);
    event.size = QSize(width, height);
    event.lineWidth = widthPx;
    event.lineColor = color;
}

int RecordingPrinter::textWidth(const QString& text) const
{
    // For 9 points at 600 dpi (38 pixels) and a text whose GBK width is 3, such as one ASCII and
    // one other character, this is 114.
    return averageCharWidth() * gbk::width(text);
}

int RecordingPrinter::averageCharWidth() const
{
    // 9 × 600 / 144 = 37.5, which lround takes away from zero to 38.
    return int(std::lround(font_.pointSize * dpiX / 144.0));
}

} // namespace slipcraft
