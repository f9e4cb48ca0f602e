#pragma once

#include "platform/printing/PainterPrinter.h"

#include <QBuffer>
#include <QList>
#include <QPdfWriter>
#include <QSizeF>

namespace slipcraft {

// Catches a job's pages instead of printing them. It measures as the printer the job
// would go to (its resolution, its offset and font metrics at that resolution), so that
// every text lands where that printer would put it; the pages are then painted on the
// screen with the steps the printer would have painted.
class PreviewPrinter : public PainterPrinter {
public:
    explicit PreviewPrinter(const Printer& target);
    // Without a printer to measure as: a printer of that name and resolution, no offset.
    PreviewPrinter(const QString& name, int resolution);

    QString name() const override { return name_; }
    int physicalOffsetTop() const override { return offsetTop_; }

    // The pages of the last job that ended, each beginning with the font in use.
    const QList<QList<PrintStep>>& pages() const { return pages_; }
    // The paper of the last job as the page stands, millimetres.
    QSizeF paperSizeMm() const { return paperMm_; }

protected:
    const QPagedPaintDevice& metricsDevice() const override { return metrics_; }
    bool prepareJob(const QString&) override { return true; }
    // Pages are caught, never painted.
    OpenDevice openDevice(const QString&, int) override { return {}; }
    bool closeDevice(bool) override { return true; }
    void discardJob() override {}
    bool beginDelivery(const Job& job) override;
    bool deliverPage(const QList<PrintStep>& page) override;
    bool endDelivery() override;
    void abandonDelivery() override;

private:
    QString name_;
    int offsetTop_ = 0;
    QBuffer sink_;
    QPdfWriter metrics_;
    QList<QList<PrintStep>> pages_;
    QSizeF paperMm_;
    // Of the job under way.
    QList<QList<PrintStep>> caught_;
    QSizeF caughtPaperMm_;
};

} // namespace slipcraft
