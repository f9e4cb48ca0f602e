/*
 * Shows, page by page, what a print job captured, drawn over the form picture. PreviewPages holds
 * the captured steps, paper size, resolution, printer name and warnings. TfrmPagePreview keeps the
 * current page_ and zoom_. A page change, a zoom choice, or a viewport resize in fit mode goes
 * through applyZoom. applyZoom works out screen pixels per millimetre, picks the current page's
 * warnings and passes everything to PreviewSheet::show. The sheet sizes itself to the paper, then
 * paints the picture, the steps and red warning boxes, which also give tooltips. Printing is left
 * to the printPage callback.
 */
#include "entry/PagePreview.h"

#include "entry/PrintPreviewLogic.h"
#include "platform/printing/PreviewPrinter.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace slipcraft {

namespace {

// 0 fits the page into the window.
constexpr int kZoomChoices[] = {0, 50, 75, 100, 125, 150, 200};
// This one colour is shared by the warning boxes on the sheet and the entries in the warning list.
const QColor kWarningColour(220, 0, 0);

} // namespace

PreviewPages PreviewPages::from(const PreviewPrinter& printer, const QList<PrintWarning>& warnings)
{
    // Only the horizontal resolution is taken, and it serves as the single DPI for both axes.
    return {printer.pages(), printer.paperSizeMm(), printer.resolutionX(), printer.name(), warnings};
}

PreviewSheet::PreviewSheet(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sheet"));
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    setPalette(paper);
}

void PreviewSheet::show(const QImage& picture, const QList<PrintStep>& steps, const QList<PrintWarning>& warnings,
                        QSizeF paperMm, int printerDpi, double screenPixelsPerMm)
{
    picture_ = picture;
    steps_ = steps;
    warnings_ = warnings;
    printerDpi_ = printerDpi;
    pixelsPerMm_ = screenPixelsPerMm;
    // For example, A4 paper of 210×297 mm at 96 dpi (about 3.78 pixels a millimetre) gives a sheet
    // of 794×1123 pixels.
    setFixedSize(int(std::lround(paperMm.width() * pixelsPerMm_)), int(std::lround(paperMm.height() * pixelsPerMm_)));
    update();
}

QRect PreviewSheet::areaOnSheet(const PrintWarning& warning) const
{
    // Warning areas are in tenths of a millimetre. The origin is floored and the size is ceiled,
    // so the box covers the whole area: an x of 105 at 3.78 pixels a millimetre lands at 39.
    const double perTenth = pixelsPerMm_ / 10;
    const QRect& area = warning.area;
    return QRect(int(std::floor(area.x() * perTenth)), int(std::floor(area.y() * perTenth)),
                 int(std::ceil(area.width() * perTenth)), int(std::ceil(area.height() * perTenth)));
}

void PreviewSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The picture is stretched over the whole sheet, whatever its own size.
    if (!picture_.isNull())
        painter.drawImage(rect(), picture_);
    if (printerDpi_ > 0) {
        painter.save();
        // Device pixels of the printer onto the screen, millimetre for millimetre.
        const double scale = pixelsPerMm_ * 25.4 / printerDpi_;
        painter.scale(scale, scale);
        paintSteps(painter, steps_, printerDpi_);
        // The painter is restored, so the warning boxes below are drawn in sheet pixels and not in
        // printer pixels.
        painter.restore();
    }
    painter.setPen(QPen(kWarningColour, 2, Qt::DashLine));
    painter.setBrush(QColor(255, 0, 0, 40));
    for (const PrintWarning& warning : std::as_const(warnings_))
        if (warning.area.isValid())
            painter.drawRect(areaOnSheet(warning).adjusted(-2, -2, 2, 2));
}

bool PreviewSheet::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        QStringList told;
        for (const PrintWarning& warning : std::as_const(warnings_))
            if (warning.area.isValid() && areaOnSheet(warning).adjusted(-2, -2, 2, 2).contains(at))
                told << warning.message();
        if (told.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), told.join(QLatin1Char('\n')), this);
        // Every tooltip event is consumed, including one with nothing to show.
        return true;
    }
    return QWidget::event(event);
}

TfrmPagePreview::TfrmPagePreview(const PreviewPages& pages, const QImage& formPicture, QWidget* parent)
    : QDialog(parent)
    , pages_(pages)
    , picture_(formPicture)
{
    setObjectName(QStringLiteral("frmPagePreview"));
    setWindowTitle(QStringLiteral("预览 - 打印到【%1】").arg(pages_.printerName));
    // Without a parent, screenDpi_ stays at 96.
    if (const QScreen* screen = parent ? parent->screen() : nullptr)
        screenDpi_ = previewDpi(screen->physicalSize(), screen->geometry().size());

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btPrevious = commandButton(this, QStringLiteral("上一张(&B)"), "btPrevious");
    btNext = commandButton(this, QStringLiteral("下一张(&N)"), "btNext");
    lbPage = named(new QLabel(this), "lbPage");
    cbZoom = named(new QComboBox(this), "cbZoom");
    for (const int zoom : kZoomChoices)
        cbZoom->addItem(zoom == 0 ? QStringLiteral("适合窗口") : QStringLiteral("%1%").arg(zoom), zoom);
    btPrintPage = commandButton(this, QStringLiteral("打印本页(&P)"), "btPrintPage", QStringLiteral("按预览的样子打印这一张"));
    QPushButton* close = commandButton(this, QStringLiteral("关闭"), "btClose");
    bar->addWidget(btPrevious);
    bar->addWidget(btNext);
    bar->addWidget(lbPage);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("显示比例："), this));
    bar->addWidget(cbZoom);
    bar->addWidget(btPrintPage);
    bar->addWidget(close);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sheetScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    sheet_ = new PreviewSheet(scroll_);
    scroll_->setWidget(sheet_);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);

    lstWarnings = named(new QListWidget(this), "lstWarnings");
    lstWarnings->setMaximumHeight(fontMetrics().height() * 5);
    layout->addWidget(lstWarnings);

    // Each warning at most once, in page order; a click turns to its page.
    for (const PrintWarning& warning : std::as_const(pages_.warnings)) {
        auto* entry = new QListWidgetItem(
            (pages_.pages.size() > 1 ? QStringLiteral("第%1张：").arg(warning.page + 1) : QString()) + warning.message(),
            lstWarnings);
        entry->setForeground(kWarningColour);
        entry->setData(Qt::UserRole, warning.page);
    }
    if (pages_.warnings.isEmpty())
        new QListWidgetItem(QStringLiteral("没有发现问题：每一项都在它的打印框和纸张之内。"), lstWarnings);

    // showPage clamps its index, so Previous on the first page or Next on the last does nothing
    // harmful.
    connect(btPrevious, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(btNext, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(cbZoom, &QComboBox::activated, this, [this] { setZoom(cbZoom->currentData().toInt()); });
    connect(lstWarnings, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid())
            showPage(item->data(Qt::UserRole).toInt());
    });
    connect(btPrintPage, &QPushButton::clicked, this, [this] {
        if (printPage)
            printPage(page_);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Most of a 1366×768 screen; the page fits into it until the user zooms.
    resize(1100, 660);
    // The viewport has no final size yet; in fit mode, eventFilter fits the sheet again once the
    // view is resized.
    showPage(0);
}

void TfrmPagePreview::showPage(int index)
{
    // With no pages, nothing is shown and page_ stays 0.
    if (pages_.pages.isEmpty())
        return;
    // With 3 pages, an index of 5 becomes 2 and an index of -1 becomes 0.
    page_ = std::clamp(index, 0, int(pages_.pages.size()) - 1);
    lbPage->setText(QStringLiteral("第 %1 / %2 张").arg(page_ + 1).arg(pages_.pages.size()));
    btPrevious->setEnabled(page_ > 0);
    btNext->setEnabled(page_ + 1 < pages_.pages.size());
    applyZoom();
}

void TfrmPagePreview::setZoom(int percent)
{
    zoom_ = percent;
    const int index = cbZoom->findData(percent);
    // A percentage that is not in the list leaves the combo box as it was, but the zoom is still
    // applied.
    if (index >= 0)
        cbZoom->setCurrentIndex(index);
    applyZoom();
}

double TfrmPagePreview::scale() const
{
    // The sheet's width is divided by the paper's width in printer pixels. For example, 210 mm at
    // 300 dpi is 2480 pixels, so a 794-pixel sheet gives 0.32; the result is 0 when the printer
    // DPI is unknown.
    return pages_.printerDpi > 0 ? sheet_->width() / (pages_.paperMm.width() * pages_.printerDpi / 25.4) : 0;
}

bool TfrmPagePreview::eventFilter(QObject* watched, QEvent* event)
{
    // Fitting follows the room the view has, once the layout has given it.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoom_ == 0)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

void TfrmPagePreview::applyZoom()
{
    if (pages_.pages.isEmpty() || pages_.paperMm.isEmpty())
        return;
    // At 100%, 96 dpi gives about 3.78 pixels a millimetre, which is the paper's true size on the
    // screen.
    double pixelsPerMm = screenDpi_ / 25.4 * (zoom_ > 0 ? zoom_ / 100.0 : 1.0);
    if (zoom_ == 0) {
        const QSize room = scroll_->viewport()->size() - QSize(8, 8);
        // Fitting ignores the screen DPI. For example, a 1000×600 viewport with A4 paper gives
        // min(992/210, 592/297) ≈ 1.99 pixels a millimetre, so the height decides.
        pixelsPerMm = std::min(room.width() / pages_.paperMm.width(), room.height() / pages_.paperMm.height());
    }
    QList<PrintWarning> onPage;
    // Only the current page's warnings reach the sheet, for both its boxes and its tooltips.
    for (const PrintWarning& warning : std::as_const(pages_.warnings))
        if (warning.page == page_)
            onPage << warning;
    sheet_->show(picture_, pages_.pages[page_], onPage, pages_.paperMm, pages_.printerDpi, pixelsPerMm);
}

} // namespace slipcraft
