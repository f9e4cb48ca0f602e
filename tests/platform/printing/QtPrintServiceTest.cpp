/*
 * Tests the print service, which lists the system printer queues with the PDF printer last and
 * hands out the selected Printer. PDF jobs go through service.printer() and report their file
 * through onPdfWritten only when they succeed. Setup dialogs are answered by a zero-delay timer
 * that fires once the dialog's event loop runs. The last two tests drive a QtPrinter on the
 * default queue with its output sent to a PDF file, so copies and stopped jobs can be checked by
 * reading that file.
 */
#include "PdfReader.h"
#include "TempHome.h"

#include "platform/printing/QtPrintService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace slipcraft;

namespace {

// Answers the next modal dialog as soon as it shows.
void answerNextDialog(bool accept)
{
    // A zero-delay single shot runs from the event loop, which only turns once the caller opens
    // the modal dialog, so by then the dialog is the active modal widget.
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // An ASSERT failure here leaves only the lambda.
        ASSERT_NE(dialog, nullptr);
        accept ? dialog->accept() : dialog->reject();
    });
}

class QtPrintServiceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Output/"));
    // Built after folder by declaration order.
    QtPrintService service{folder};
};

} // namespace

TEST_F(QtPrintServiceTest, ListsTheQueuesThenThePdfPrinter)
{
    // The expected list depends on the machine's queues: with none, the PDF printer is current;
    // otherwise a real queue is.
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    EXPECT_EQ(service.printerNames(), QStringList(queues) << QStringLiteral("PDF文件"));
    if (queues.isEmpty())
        EXPECT_EQ(service.currentPrinter(), QStringLiteral("PDF文件"));
    else
        EXPECT_TRUE(queues.contains(service.currentPrinter()));
}

TEST_F(QtPrintServiceTest, SelectsOnlyListedPrinters)
{
    ASSERT_TRUE(service.selectPrinter(QStringLiteral("PDF文件")));
    EXPECT_FALSE(service.selectPrinter(QStringLiteral("No Such Queue")));
    // Differs from the listed name only in case, and must still be refused.
    EXPECT_FALSE(service.selectPrinter(QStringLiteral("pdf文件"))); // exact names only
    EXPECT_EQ(service.currentPrinter(), QStringLiteral("PDF文件"));
    EXPECT_EQ(service.printer().name(), QStringLiteral("PDF文件"));
}

TEST_F(QtPrintServiceTest, PdfJobWritesAFileAndTellsIt)
{
    QStringList reported;
    service.onPdfWritten = [&](const QString& path) { reported << path; };
    ASSERT_TRUE(service.selectPrinter(QStringLiteral("PDF文件")));
    Printer& printer = service.printer();
    printer.setPageSetup({QSizeF(210, 297), QPageLayout::Portrait});
    printer.setCopyCount(1);
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("进账单"))) << printer.errorText().toStdString();
    PrintFont font;
    // Only the family is set; the other PrintFont fields keep their defaults.
    font.family = QStringLiteral("WenQuanYi Zen Hei");
    printer.selectFont(font);
    printer.drawText(2400, 2400, QStringLiteral("进账"));
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();

    ASSERT_EQ(reported.size(), 1);
    // The reported file lies in the output folder, so a dated name was used.
    EXPECT_EQ(QFileInfo(reported[0]).absolutePath(), QFileInfo(folder).absolutePath());
    const QList<pdfreader::Word> words = pdfreader::words(reported[0]);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].text, QStringLiteral("进账"));
}

TEST_F(QtPrintServiceTest, FailedPdfJobIsNeverReported)
{
    QTemporaryDir blocked;
    QtPrintService nowhere(unwritablePath(blocked, QStringLiteral("Output/")));
    int reported = 0;
    nowhere.onPdfWritten = [&](const QString&) { ++reported; };
    ASSERT_TRUE(nowhere.selectPrinter(QStringLiteral("PDF文件")));
    EXPECT_FALSE(nowhere.printer().beginDocument(QStringLiteral("支票")));
    EXPECT_FALSE(nowhere.printer().errorText().isEmpty());
    // endDocument after a failed begin fails too, and neither call reports a file.
    EXPECT_FALSE(nowhere.printer().endDocument());
    EXPECT_EQ(reported, 0);
}

TEST_F(QtPrintServiceTest, PdfSetupDialogAnswersConfirmedOrCancelled)
{
    ASSERT_TRUE(service.selectPrinter(QStringLiteral("PDF文件")));
    // An empty size with landscape means the printer's own paper, turned.
    service.printer().setPageSetup({QSizeF(), QPageLayout::Landscape});

    // Each answer is queued before its dialog opens, because showSetupDialog blocks until the
    // dialog is answered.
    answerNextDialog(false);
    EXPECT_EQ(service.showSetupDialog(nullptr), PrintService::SetupResult::Cancelled);
    answerNextDialog(true);
    EXPECT_EQ(service.showSetupDialog(nullptr), PrintService::SetupResult::Confirmed);

    // What the dialog showed is what later jobs get.
    Printer& printer = service.printer();
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("支票")));
    printer.drawText(0, 0, QStringLiteral("X"));
    ASSERT_TRUE(printer.endDocument());
    const pdfreader::Info info = pdfreader::info(service.pdfPrinter().lastFile());
    // 841.89 × 595.276 pt is the turned paper the dialog was shown with.
    EXPECT_NEAR(info.pageSizePt.width(), 841.89, 0.5);
    EXPECT_NEAR(info.pageSizePt.height(), 595.276, 0.5);
}

// A system printer told to print into a file (as its dialog allows) keeps no copy
// count there, so every copy goes into the file.
TEST_F(QtPrintServiceTest, AQueuePrintingIntoAFilePutsEveryCopyInIt)
{
    QtPrinter printer(QPrinterInfo::defaultPrinterName());
    const QString file = dir.filePath(QStringLiteral("queue.pdf"));
    // Output goes to a file, so nothing reaches a real device and the pages can be read back.
    printer.qprinter().setOutputFileName(file);
    printer.setPageSetup({QSizeF(210, 297), QPageLayout::Portrait});
    // Three copies should read back as three pages, each holding "Copy".
    printer.setCopyCount(3);
    ASSERT_TRUE(printer.beginDocument(QStringLiteral("电汇单"))) << printer.errorText().toStdString();
    printer.drawText(2400, 2400, QStringLiteral("Copy"));
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();
    EXPECT_EQ(pdfreader::pageTexts(file), QStringList(3, QStringLiteral("Copy")));
}

// A system printer cannot take pages back, so it gets nothing of a job until the job
// ends: one stopped after some pages leaves no file, and a whole one has every page.
TEST_F(QtPrintServiceTest, AQueueGetsNothingOfAStoppedJob)
{
    QtPrinter printer(QPrinterInfo::defaultPrinterName());
    const QString file = dir.filePath(QStringLiteral("queue.pdf"));
    printer.qprinter().setOutputFileName(file);
    printer.setPageSetup({QSizeF(210, 297), QPageLayout::Portrait});
    const QStringList texts = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    const auto drawPages = [&] {
        for (qsizetype page = 0; page < texts.size(); ++page) {
            if (page > 0)
                ASSERT_TRUE(printer.newPage());
            printer.drawText(2400, 2400, texts[page]);
        }
    };

    ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单"))) << printer.errorText().toStdString();
    drawPages();
    // Nothing reaches the file while pages are being drawn.
    EXPECT_FALSE(QFileInfo::exists(file));
    printer.abort();
    // After abort, the file must still not exist.
    EXPECT_FALSE(QFileInfo::exists(file));

    ASSERT_TRUE(printer.beginDocument(QStringLiteral("快递单")));
    drawPages();
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();
    // The finished job holds all three pages, in order.
    EXPECT_EQ(pdfreader::pageTexts(file), texts);
}
