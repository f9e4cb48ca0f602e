#pragma once

#include "entry/PrintRenderer.h"
#include "platform/printing/PrintedPage.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace slipcraft {

class PreviewPrinter;
class PreviewSheet;

// What a print job would put on paper, page by page, caught by a PreviewCapture.
struct PreviewPages {
    QList<QList<PrintStep>> pages;
    QSizeF paperMm;
    int printerDpi = 0;
    QString printerName;
    QList<PrintWarning> warnings;

    static PreviewPages from(const PreviewPrinter& printer, const QList<PrintWarning>& warnings);
};

// "预览": the pages of a bill (or of a batch, one a row) exactly as the print job makes
// them, over the form picture at true scale, with what will not read right marked in red
// and listed below. "打印本页" prints the page shown; closing changes nothing.
class TfrmPagePreview : public QDialog {
    Q_OBJECT

public:
    TfrmPagePreview(const PreviewPages& pages, const QImage& formPicture, QWidget* parent = nullptr);

    // Prints the page of that index; false when it did not reach the printer.
    std::function<bool(int page)> printPage;

    int currentPage() const { return page_; }
    void showPage(int index);
    // Percent of true size; 0 fits the page into the window.
    void setZoom(int percent);
    double scale() const; // screen pixels a device pixel
    PreviewSheet* sheet() const { return sheet_; }

    QComboBox* cbZoom = nullptr;
    QLabel* lbPage = nullptr;
    QListWidget* lstWarnings = nullptr;
    QPushButton *btPrevious = nullptr, *btNext = nullptr, *btPrintPage = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();

    PreviewPages pages_;
    QImage picture_;
    PreviewSheet* sheet_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    int page_ = 0;
    int zoom_ = 0;
    int screenDpi_ = 96;
};

// The sheet the preview draws: the form picture stretched over the paper, the page's
// steps painted with the printer's steps, and the warnings' areas in red.
class PreviewSheet : public QWidget {
public:
    PreviewSheet(QWidget* parent);

    void show(const QImage& picture, const QList<PrintStep>& steps, const QList<PrintWarning>& warnings, QSizeF paperMm,
              int printerDpi, double screenPixelsPerMm);
    // Where a warning's area lies on the sheet, screen pixels.
    QRect areaOnSheet(const PrintWarning& warning) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage picture_;
    QList<PrintStep> steps_;
    QList<PrintWarning> warnings_;
    int printerDpi_ = 0;
    double pixelsPerMm_ = 1;
};

} // namespace slipcraft
