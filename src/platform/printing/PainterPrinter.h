#pragma once

#include "platform/printing/PrintedPage.h"
#include "platform/printing/Printer.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QPagedPaintDevice;

namespace slipcraft {

// A printer that paints with QPainter on a paged device in full-page mode, so that
// (0, 0) is the paper's corner. A job holds only the page being drawn: each page goes
// out when the next begins, so a job of any length takes the memory of one page, and
// abort leaves nothing behind (the subclass discards what its device got). A device
// that cannot take pages back gets none before the job ends: until then they wait in a
// spool file. Text drawn outside a job is dropped.
class PainterPrinter : public Printer {
public:
    ~PainterPrinter() override;

    void setPageSetup(const PageSetup& setup) override;
    void setCopyCount(int copies) override;

    bool beginDocument(const QString& title) override;
    bool newPage() override;
    bool endDocument() override;
    void abort() override;
    bool isPrinting() const override;

    void selectFont(const PrintFont& font) override;
    void drawText(int x, int y, const QString& text) override;
    void drawLine(int x1, int y1, int x2, int y2, int widthPx, const QColor& color) override;
    void drawRect(int x, int y, int width, int height, int widthPx, const QColor& color) override;

    int resolutionX() const override;
    int resolutionY() const override;
    int physicalOffsetTop() const override;
    int averageCharWidth() const override;
    int textWidth(const QString& text) const override;

    QString errorText() const override;

    PageSetup pageSetup() const { return setup_; }

protected:
    PainterPrinter();

    // Metrics (resolution, font sizes, the printer's own paper) come from here.
    virtual const QPagedPaintDevice& metricsDevice() const = 0;
    // When a job begins: false (with setErrorText) when it cannot go anywhere.
    virtual bool prepareJob(const QString& title) = 0;
    // Where a job is painted, and how many times its pages are painted on it: once when
    // the device makes the copies itself, else once for every copy.
    struct OpenDevice {
        QPagedPaintDevice* device = nullptr;
        int paintedCopies = 1;
    };
    // The device to paint the job on, told the job's title and copy count; no device
    // (with setErrorText) on failure. Asked when the job begins, or when it ends on a
    // device that cannot take pages back.
    virtual OpenDevice openDevice(const QString& title, int copies) = 0;
    // After painting; painted is false when painting failed. True when the output was
    // delivered; on false the subclass has set the error text.
    virtual bool closeDevice(bool painted) = 0;
    // The job ends without output, before or after openDevice.
    virtual void discardJob() = 0;
    // False for a device whose pages cannot be taken back once painted (a print queue
    // sends whatever it got): its jobs are painted only when they end.
    virtual bool takesPagesBack() const { return true; }

    void setErrorText(const QString& text) { error_ = text; }

    // A job as it begins: its title, its paper and its copies.
    struct Job {
        QString title;
        QPageLayout layout;
        int copies = 1;
    };
    // Where a job's pages go, each as soon as it is finished and each beginning with the
    // font in use: by default painted on the device of openDevice. The job begins,
    // its pages come in order, then it ends (true when delivered) or is abandoned; a
    // false from begin or a page (with setErrorText) fails the job, which is then
    // neither ended nor abandoned.
    virtual bool beginDelivery(const Job& job);
    virtual bool deliverPage(const QList<PrintStep>& page);
    virtual bool endDelivery();
    virtual void abandonDelivery();

private:
    class Delivery;

    bool openPainter();
    bool paintPage(const QList<PrintStep>& page);
    void dropDelivery();
    bool finishPage();

    PageSetup setup_;
    int copies_ = 1;
    PrintFont font_;
    std::optional<Job> job_;
    QList<PrintStep> page_;
    // Why the job failed on its way; the job then waits for its end or abort.
    QString jobFailure_;
    std::unique_ptr<Delivery> delivery_;
    QString error_;
};

} // namespace slipcraft
