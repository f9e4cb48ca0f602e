/*
 * Runs batch print jobs on a bill form, either plain, under a progress dialog, or as a preview.
 * printBatch drives the form's print transaction one bill per page. printWithProgress hands the
 * print callback a keepGoing that moves the dialog forward, processes events and reports the stop
 * button. previewBatch runs that same print while a PreviewCapture is alive, then shows the pages
 * it caught.
 */
#include "batches/BatchPrint.h"

#include "entry/BillForm.h"
#include "entry/PrintJob.h"
#include "platform/printing/PreviewPrinter.h"
#include "context/AppContext.h"
#include "context/Product.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProgressDialog>
#include <QUrl>
#include <QUrlQuery>

namespace slipcraft {

BatchPrintResult printBatch(TfmBillForm& form, int count, int copies, const std::function<void(int)>& fill,
                            const std::function<bool(int)>& keepGoing)
{
    BatchPrintResult result;
    // When count is zero or negative, or the form cannot prepare or begin its transaction, nothing
    // starts, and the result stays NotStarted with 0 pages.
    if (count <= 0 || !form.PrintPrepare() || !form.PrinterTransBegin(copies))
        return result;
    // Aborts the transaction and zeroes pages, so a withdrawn job never reports any pages printed.
    const auto withdraw = [&](BatchPrintResult::Outcome outcome) {
        form.AbortPrint();
        result.outcome = outcome;
        result.pages = 0;
        return result;
    };
    for (int i = 0; i < count; ++i) {
        // keepGoing receives i, the number of bills printed so far. For count 3 it is asked with
        // 0, 1 and 2.
        if (keepGoing && !keepGoing(i))
            return withdraw(BatchPrintResult::Outcome::Stopped);
        form.session().loading = true;
        fill(i);
        const bool sent = form.SendCheckToPrinter();
        form.session().loading = false;
        // A new page is opened only between bills, so the last bill leaves no blank page behind
        // it.
        if (!sent || (i + 1 < count && !form.NewCheckPage()))
            return withdraw(BatchPrintResult::Outcome::Failed);
        ++result.pages;
    }
    // Even after every page was sent, a failed end counts as Failed with 0 pages.
    if (!form.PrinterTransEnd()) {
        result.outcome = BatchPrintResult::Outcome::Failed;
        result.pages = 0;
        return result;
    }
    result.outcome = BatchPrintResult::Outcome::Printed;
    return result;
}

BatchPrintResult printWithProgress(AppContext& context, QWidget* parent, const QString& title, const QString& label,
                                   int count,
                                   const std::function<BatchPrintResult(const std::function<bool(int)>&)>& print)
{
    QProgressDialog progress(label, QStringLiteral("停止打印"), 0, count, parent);
    progress.setWindowTitle(title);
    // Nothing else may close the form printing meanwhile.
    progress.setWindowModality(Qt::ApplicationModal);
    // The dialog appears only if the job runs longer than 300 ms.
    progress.setMinimumDuration(300);
    const BatchPrintResult result = print([&](int printed) {
        progress.setValue(printed);
        // Events are processed so that a click on the stop button is seen before the next bill.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    if (result.outcome == BatchPrintResult::Outcome::Stopped || result.outcome == BatchPrintResult::Outcome::Failed)
        context.printReady = false;
    return result;
}

bool previewBatch(AppContext& context, QWidget* parent, TfmBillForm& form, const QString& title, int count,
                  const std::function<BatchPrintResult(const std::function<bool(int)>&)>& print,
                  const std::function<bool(int)>& printOne)
{
    PreviewPages pages;
    {
        // The capture exists only inside this block: the pages are taken while it is alive, and it
        // is gone before the preview dialog opens.
        const PreviewCapture capture(context);
        const BatchPrintResult caught =
            printWithProgress(context, parent, title, QStringLiteral("正在准备预览……"), count, print);
        if (caught.outcome != BatchPrintResult::Outcome::Printed)
            return false;
        pages = PreviewPages::from(capture.printer(), form.printWarnings());
    }
    TfrmPagePreview preview(pages, form.formPicture(), parent);
    preview.printPage = printOne;
    preview.exec();
    return true;
}

void openPaperHelp(AppContext& context)
{
    QUrl page(QStringLiteral("https://") + kMakerSite + QStringLiteral("/kdd/help/paperset.htm"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), context.versionText());
    query.addQueryItem(QStringLiteral("productid"), QStringLiteral("slipcraft"));
    page.setQuery(query);
    QDesktopServices::openUrl(page);
}

} // namespace slipcraft
