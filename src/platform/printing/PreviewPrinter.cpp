#include "platform/printing/PreviewPrinter.h"

namespace slipcraft {

PreviewPrinter::PreviewPrinter(const Printer& target)
    : name_(target.name())
    , offsetTop_(target.physicalOffsetTop())
    , metrics_(&sink_)
{
    metrics_.setResolution(target.resolutionX());
}

PreviewPrinter::PreviewPrinter(const QString& name, int resolution)
    : name_(name)
    , metrics_(&sink_)
{
    metrics_.setResolution(resolution);
}

bool PreviewPrinter::deliver(const Job& job)
{
    pages_.clear();
    paperMm_ = job.layout.fullRect(QPageLayout::Millimeter).size();
    PrintFont font = initialPrintFont();
    QList<PrintStep> page{font};
    for (const PrintStep& step : job.steps) {
        if (std::holds_alternative<PageBreak>(step)) {
            pages_.append(page);
            page = {font};
            continue;
        }
        if (const auto* selected = std::get_if<PrintFont>(&step))
            font = *selected;
        page.append(step);
    }
    pages_.append(page);
    return true;
}

} // namespace slipcraft
