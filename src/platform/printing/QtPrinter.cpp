#include "platform/printing/QtPrinter.h"

namespace slipcraft {

QtPrinter::QtPrinter(const QString& queueName)
    : printer_(QPrinter::HighResolution)
{
    printer_.setPrinterName(queueName);
}

QString QtPrinter::name() const
{
    return printer_.printerName();
}

const QPagedPaintDevice& QtPrinter::metricsDevice() const
{
    return printer_;
}

bool QtPrinter::prepareJob(const QString&)
{
    if (printer_.isValid())
        return true;
    setErrorText(QStringLiteral("打印机 %1 不可用。").arg(name()));
    return false;
}

PainterPrinter::OpenDevice QtPrinter::openDevice(const QString& title, int copies)
{
    printer_.setDocName(title);
    // A print queue gets the pages once with the copy count, so the driver makes the
    // copies (and collates them) as one job. Printing into a file, as the dialog
    // allows, keeps no copy count, so there every copy is painted.
    if (printer_.supportsMultipleCopies() && printer_.outputFileName().isEmpty()) {
        printer_.setCopyCount(copies);
        return {&printer_, 1};
    }
    printer_.setCopyCount(1);
    return {&printer_, copies};
}

bool QtPrinter::closeDevice(bool painted)
{
    if (painted && printer_.printerState() != QPrinter::Error)
        return true;
    if (painted)
        setErrorText(QStringLiteral("打印机 %1 打印失败。").arg(name()));
    return false;
}

void QtPrinter::discardJob()
{
    // Nothing reaches the queue before the job ends.
}

bool QtPrinter::takesPagesBack() const
{
    // Qt hands a queue the whole job when painting ends and cannot withdraw it
    // (QPrinter::abort() does nothing here), and printing into a file writes the
    // file itself: pages wait in the spool until the job is known to be wanted.
    return false;
}

} // namespace slipcraft
