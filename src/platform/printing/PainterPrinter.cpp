/*
 * Collects each page's drawing calls as steps in page_ and hands the finished page to deliverPage.
 * By default, deliverPage paints the page on the device at once, or spools it to disk when the
 * device cannot take pages back. endDocument finishes the last page, and endDelivery paints the
 * spooled pages for any further copies and closes the device. The calls must come in the order
 * beginDocument, drawing with newPage between pages, then endDocument or abort. job_, page_,
 * jobFailure_ and delivery_ say where the job stands, and error_ holds the message of the last
 * call.
 */
#include "platform/printing/PainterPrinter.h"

#include "platform/printing/FontFaces.h"

#include <QDataStream>
#include <QDir>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTemporaryFile>

#include <functional>

namespace slipcraft {

namespace {

// One layout for the whole job: full page and no margins make device positions paper
// positions. Built in one piece because some drivers drop an orientation set after
// the paper size.
QPageLayout jobLayout(const PageSetup& setup, const QPagedPaintDevice& device)
{
    // An empty paper size in the setup means the paper the metrics device already has.
    const QPageSize size = setup.paperSizeMm.isEmpty()
        ? device.pageLayout().pageSize()
        : QPageSize(setup.paperSizeMm, QPageSize::Millimeter);
    // Empty margins together with full-page mode put (0, 0) at the paper's corner.
    QPageLayout layout(size, setup.orientation, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Pages kept on disk in the order they came, to be painted again (further copies) or
// later (on a device that cannot take pages back), however long the job.
class PageSpool {
public:
    // The template's XXXXXX gets unique characters, and the file lives in the system temporary
    // folder until this object goes.
    bool open()
    {
        if (!file_.open())
            return false;
        stream_.setDevice(&file_);
        return true;
    }

    bool append(const QList<PrintStep>& page)
    {
        // Each page is stored as its step count, then for every step a kind byte and its fields;
        // widths go out as qint32 so they take the same size on every platform.
        stream_ << quint32(page.size());
        for (const PrintStep& step : page) {
            if (const auto* font = std::get_if<PrintFont>(&step))
                stream_ << kFont << font->family << font->pointSize << font->bold << font->italic << font->underline
                        << font->color;
            else if (const auto* text = std::get_if<TextDraw>(&step))
                stream_ << kText << text->at << text->text;
            else if (const auto* line = std::get_if<LineDraw>(&step))
                stream_ << kLine << line->line << qint32(line->width) << line->color;
            else if (const auto* rect = std::get_if<RectDraw>(&step))
                stream_ << kRect << rect->rect << qint32(rect->width) << rect->color;
        }
        // The stream's status stays set once a write fails, so a failure on any earlier page also
        // makes this append return false.
        return stream_.status() == QDataStream::Ok;
    }

    // Hands every page to paint in order; false when one could not be read back or
    // paint said false.
    bool replay(const std::function<bool(const QList<PrintStep>&)>& paint)
    {
        // Each replay starts from the first page, so one spool serves every copy.
        if (!file_.seek(0))
            return false;
        // The status is sticky, so it is cleared here so that a state left from writing or from an
        // earlier replay does not fail the first read.
        stream_.resetStatus();
        QList<PrintStep> page;
        while (!stream_.atEnd()) {
            if (!readPage(page) || !paint(page))
                return false;
        }
        return true;
    }

    QString errorString() const { return file_.errorString(); }

private:
    // What kind of step follows in the file.
    static constexpr quint8 kFont = 0;
    static constexpr quint8 kText = 1;
    static constexpr quint8 kLine = 2;
    static constexpr quint8 kRect = 3;

    // Reads the fields in exactly the order append wrote them; a change to either side must be
    // made to both.
    bool readPage(QList<PrintStep>& page)
    {
        page.clear();
        quint32 count = 0;
        stream_ >> count;
        // A read past the end stops the loop, even when a damaged count promises more steps than
        // the file holds; the check at the end then returns false.
        for (quint32 i = 0; i < count && stream_.status() == QDataStream::Ok; ++i) {
            quint8 kind = 0;
            stream_ >> kind;
            qint32 width = 0;
            switch (kind) {
            case kFont: {
                PrintFont font;
                stream_ >> font.family >> font.pointSize >> font.bold >> font.italic >> font.underline >> font.color;
                page.append(font);
                break;
            }
            case kText: {
                TextDraw text;
                stream_ >> text.at >> text.text;
                page.append(text);
                break;
            }
            case kLine: {
                LineDraw line;
                stream_ >> line.line >> width >> line.color;
                line.width = width;
                page.append(line);
                break;
            }
            case kRect: {
                RectDraw rect;
                stream_ >> rect.rect >> width >> rect.color;
                rect.width = width;
                page.append(rect);
                break;
            }
            default:
                // An unknown kind byte means the bytes no longer line up with a step, so the rest
                // of the file cannot be read and the replay stops.
                return false;
            }
        }
        return stream_.status() == QDataStream::Ok;
    }

    QTemporaryFile file_{QDir(QDir::tempPath()).filePath(QStringLiteral("slipcraft-spool-XXXXXX"))};
    QDataStream stream_;
};

} // namespace

// The device a job is painted on, once opened, and the pages that must be painted again
// or later.
class PainterPrinter::Delivery {
public:
    // A copy of the job, kept for openPainter, which may run only when the job ends.
    Job job;
    OpenDevice opened;
    QPainter painter;
    // Counts pages across all copies, so a device page break comes before every page except the
    // very first.
    int paintedPages = 0;
    // Whether the pages are painted as they come, else only at the end.
    bool streamed = false;
    std::unique_ptr<PageSpool> spool;
};

PainterPrinter::PainterPrinter()
    : font_(initialPrintFont())
{
    installFontSubstitutions();
}

PainterPrinter::~PainterPrinter() = default;

void PainterPrinter::setPageSetup(const PageSetup& setup)
{
    setup_ = setup;
}

void PainterPrinter::setCopyCount(int copies)
{
    // Counts below one print once, so 0 and -3 both become 1.
    copies_ = qMax(1, copies);
}

// The layout and copy count are fixed here, so setPageSetup or setCopyCount during a job only
// affect the next one.
bool PainterPrinter::beginDocument(const QString& title)
{
    error_.clear();
    if (job_) {
        error_ = QStringLiteral("上一个打印任务还没有结束。");
        return false;
    }
    if (!prepareJob(title))
        return false;
    job_ = Job{title, jobLayout(setup_, metricsDevice()), copies_};
    // A failure left from the previous job must not block this one.
    jobFailure_.clear();
    if (!beginDelivery(*job_)) {
        job_.reset();
        return false;
    }
    // The font left on the canvas carries into the job.
    page_ = {font_};
    return true;
}

bool PainterPrinter::finishPage()
{
    // After the first failure, later pages are thrown away unsent, but the job stays open until
    // endDocument or abort; each later newPage returns the same failure.
    if (jobFailure_.isEmpty() && !deliverPage(page_))
        jobFailure_ = error_.isEmpty() ? QStringLiteral("打印机无法换页。") : error_;
    // Every page begins with the current font, so a page painted alone or replayed from the spool
    // gets the right font.
    page_ = {font_};
    error_ = jobFailure_;
    return jobFailure_.isEmpty();
}

bool PainterPrinter::newPage()
{
    error_.clear();
    if (!job_) {
        error_ = QStringLiteral("没有正在进行的打印任务。");
        return false;
    }
    return finishPage();
}

bool PainterPrinter::endDocument()
{
    error_.clear();
    if (!job_) {
        error_ = QStringLiteral("没有正在进行的打印任务。");
        return false;
    }
    // The && matters here: once a page has failed, endDelivery is never called, because the
    // delivery was already failed.
    const bool delivered = finishPage() && endDelivery();
    job_.reset();
    page_.clear();
    return delivered;
}

void PainterPrinter::abort()
{
    if (!job_)
        return;
    job_.reset();
    page_.clear();
    // A failed job's delivery has already been dropped or failed, so it is not abandoned a second
    // time.
    if (jobFailure_.isEmpty())
        abandonDelivery();
}

bool PainterPrinter::isPrinting() const
{
    return job_.has_value();
}

bool PainterPrinter::beginDelivery(const Job& job)
{
    delivery_ = std::make_unique<Delivery>();
    delivery_->job = job;
    // A device that takes pages back is opened now and painted page by page; any other device is
    // opened only in endDelivery.
    delivery_->streamed = takesPagesBack();
    if (delivery_->streamed && !openPainter()) {
        dropDelivery();
        return false;
    }
    // Pages are kept to be painted later, or again for the copies painted here.
    if (!delivery_->streamed || delivery_->opened.paintedCopies > 1) {
        auto spool = std::make_unique<PageSpool>();
        if (!spool->open()) {
            error_ = QStringLiteral("无法创建打印缓存文件：") + spool->errorString();
            dropDelivery();
            return false;
        }
        delivery_->spool = std::move(spool);
    }
    return true;
}

bool PainterPrinter::deliverPage(const QList<PrintStep>& page)
{
    Delivery& delivery = *delivery_;
    // The page is spooled before it is painted, so the spool holds every page the device got.
    if (delivery.spool && !delivery.spool->append(page)) {
        error_ = QStringLiteral("无法写入打印缓存文件：") + delivery.spool->errorString();
        dropDelivery();
        return false;
    }
    if (delivery.streamed && !paintPage(page)) {
        dropDelivery();
        return false;
    }
    return true;
}

bool PainterPrinter::endDelivery()
{
    Delivery& delivery = *delivery_;
    if (!delivery.streamed && !openPainter()) {
        dropDelivery();
        return false;
    }
    // Each copy is the whole job again, from its first page and the font it began with.
    bool ok = true;
    // Example: not streamed with paintedCopies 2 gives 2 replays; streamed with 2 gives 1, because
    // the first copy went out as the pages came.
    const int repeats = delivery.opened.paintedCopies - (delivery.streamed ? 1 : 0);
    for (int copy = 0; copy < repeats && ok; ++copy) {
        ok = delivery.spool->replay([this](const QList<PrintStep>& page) { return paintPage(page); });
        if (!ok && error_.isEmpty())
            error_ = QStringLiteral("无法读取打印缓存文件：") + delivery.spool->errorString();
    }
    // The painter is ended even after a failed replay, and closeDevice is told whether all the
    // painting worked.
    if (!delivery.painter.end() && ok) {
        ok = false;
        error_ = QStringLiteral("打印机无法完成打印。");
    }
    // The painter is released before closeDevice, so the subclass can close the device it painted
    // on.
    delivery_.reset();
    return closeDevice(ok);
}

void PainterPrinter::abandonDelivery()
{
    dropDelivery();
}

bool PainterPrinter::openPainter()
{
    Delivery& delivery = *delivery_;
    // On failure openDevice has already set the error text; no painter is begun.
    delivery.opened = openDevice(delivery.job.title, delivery.job.copies);
    if (!delivery.opened.device)
        return false;
    QPagedPaintDevice& device = *delivery.opened.device;
    const QPageLayout& layout = delivery.job.layout;
    // A refused layout is still accepted when the device ended up in full-page mode anyway; only
    // otherwise is the device's own paper used.
    if (!device.setPageLayout(layout) && device.pageLayout().mode() != QPageLayout::FullPageMode) {
        // The paper was refused: keep the device's own paper, but still measure from
        // its corner.
        QPageLayout own = device.pageLayout();
        own.setOrientation(layout.orientation());
        own.setMode(QPageLayout::FullPageMode);
        device.setPageLayout(own);
    }
    if (!delivery.painter.begin(&device)) {
        error_ = QStringLiteral("打印机无法开始打印。");
        return false;
    }
    return true;
}

bool PainterPrinter::paintPage(const QList<PrintStep>& page)
{
    Delivery& delivery = *delivery_;
    if (delivery.paintedPages > 0 && !delivery.opened.device->newPage()) {
        error_ = QStringLiteral("打印机无法换页。");
        return false;
    }
    ++delivery.paintedPages;
    // A font dpi of 0 keeps fonts at their point size on the device.
    paintSteps(delivery.painter, page, 0);
    return true;
}

// Nothing of the job is delivered: what the device got is discarded.
void PainterPrinter::dropDelivery()
{
    // Both deliverPage and endDelivery can drop a delivery, so the guard makes a second call do
    // nothing.
    if (!delivery_)
        return;
    if (delivery_->painter.isActive())
        delivery_->painter.end();
    delivery_.reset();
    discardJob();
}

void PainterPrinter::selectFont(const PrintFont& font)
{
    font_ = font;
    // Outside a job the font is only remembered, and it becomes the first step of the next job's
    // pages.
    if (job_)
        page_.append(font);
}

void PainterPrinter::drawText(int x, int y, const QString& text)
{
    if (job_)
        page_.append(TextDraw{QPoint(x, y), text});
}

void PainterPrinter::drawLine(int x1, int y1, int x2, int y2, int widthPx, const QColor& color)
{
    if (job_)
        page_.append(LineDraw{QLine(x1, y1, x2, y2), widthPx, color});
}

void PainterPrinter::drawRect(int x, int y, int width, int height, int widthPx, const QColor& color)
{
    if (job_)
        page_.append(RectDraw{QRect(x, y, width, height), widthPx, color});
}

int PainterPrinter::resolutionX() const
{
    return metricsDevice().logicalDpiX();
}

int PainterPrinter::resolutionY() const
{
    return metricsDevice().logicalDpiY();
}

int PainterPrinter::physicalOffsetTop() const
{
    // Full-page mode measures from the paper's corner, so there is no printer offset to report.
    return 0;
}

int PainterPrinter::averageCharWidth() const
{
    // Metrics use the same QFont that painting builds, on the metrics device, so widths match the
    // resolution reported.
    return QFontMetrics(paintedFont(font_), &metricsDevice()).averageCharWidth();
}

int PainterPrinter::textWidth(const QString& text) const
{
    return QFontMetrics(paintedFont(font_), &metricsDevice()).horizontalAdvance(text);
}

QString PainterPrinter::errorText() const
{
    return error_;
}

} // namespace slipcraft
