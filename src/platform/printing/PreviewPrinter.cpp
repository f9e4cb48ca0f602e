/*
 * Catches each job's pages in caught_ through the delivery hooks and moves them to pages_ only
 * when the job ends, so a job that fails or is aborted leaves the last finished job's pages in
 * place.
 */
#include "platform/printing/PreviewPrinter.h"

#include <utility>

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

bool PreviewPrinter::beginDelivery(const Job& job)
{
    caught_.clear();
    caughtPaperMm_ = job.layout.fullRect(QPageLayout::Millimeter).size();
    return true;
}

bool PreviewPrinter::deliverPage(const QList<PrintStep>& page)
{
    caught_.append(page);
    return true;
}

bool PreviewPrinter::endDelivery()
{
    // The exchange also leaves caught_ empty for the next job.
    pages_ = std::exchange(caught_, {});
    paperMm_ = caughtPaperMm_;
    return true;
}

void PreviewPrinter::abandonDelivery()
{
    caught_.clear();
}

} // namespace slipcraft
