/*
 * Runs the entry form's print job and redirects where the context sends its print jobs. A PrintJob
 * is driven in order: PrintPrepare reads the template's whole-form offset and paper and raises the
 * print-ready flag held in the context. PrinterTransBegin then starts the document with its copy
 * count and holds the debug log. SendCheckToPrinter draws one pass of the form's printable items
 * and gathers warnings, NewCheckPage goes between bills, and PrinterTransEnd closes the document.
 * Begin, pass, page and end return false while the flag is down, and failJob lowers it, tells the
 * user, aborts the printer and releases the log. PrintServiceSwap and PreviewCapture replace the
 * context's print service for their lifetime and put the previous one back when destroyed.
 */
#include "entry/PrintJob.h"

#include "data/Database.h"
#include "entry/PrintRenderer.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/PrintService.h"
#include "platform/printing/Printer.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace slipcraft {

namespace {

const QString kHint = QStringLiteral("提示");
// Shown by failJob for every printer failure of a job.
const QString kPrinterUnusable = QStringLiteral("打印出错，请检查打印机是否可用！");

} // namespace

// With billType() "支票" the text is "请选择支票模板的类型!".
QString PrintSource::noTemplateMessage() const
{
    return QStringLiteral("请选择") + billType() + QStringLiteral("模板的类型!");
}

// The previous service, possibly null, is kept so the destructor can restore it; nested swaps
// restore correctly only when destroyed in reverse order.
PrintServiceSwap::PrintServiceSwap(AppContext& context, PrintService* service)
    : context_(context)
    , previous_(context.printService())
{
    context.setPrintService(service);
}

PrintServiceSwap::~PrintServiceSwap()
{
    context_.setPrintService(previous_);
}

// Member order matters: printer_ exists before service_, which refers to it, and swap_ comes last.
// Members are destroyed in reverse, so the context gets its old service back before the preview
// printer goes away.
PreviewCapture::PreviewCapture(AppContext& context)
{
    if (PrintService* current = context.printService())
        printer_ = std::make_unique<PreviewPrinter>(current->printer());
    else
        printer_ = std::make_unique<PreviewPrinter>(PrintService::kPdfPrinterName, PdfPrinter::kResolution);
    service_ = std::make_unique<SinglePrinterService>(*printer_);
    swap_ = std::make_unique<PrintServiceSwap>(context, service_.get());
}

// Defined here, where the three owned types are complete, so the unique_ptr members can delete
// them.
PreviewCapture::~PreviewCapture() = default;

PrintJob::PrintJob(AppContext& context, PrintSource& source)
    : context_(context)
    , source_(source)
{
}

// A job destroyed midway still closes the context's debug batch.
PrintJob::~PrintJob()
{
    releaseDebugLog();
}

// The flag keeps beginDebugBatch and endDebugBatch paired however often begin or failure paths
// run.
void PrintJob::holdDebugLog()
{
    if (holdingDebugLog_)
        return;
    context_.beginDebugBatch();
    holdingDebugLog_ = true;
}

void PrintJob::releaseDebugLog()
{
    if (!holdingDebugLog_)
        return;
    holdingDebugLog_ = false;
    context_.endDebugBatch();
}

// Goes through the context's current service on each call, so a PrintServiceSwap in force
// redirects the job.
Printer& PrintJob::printer()
{
    return context_.printService()->printer();
}

void PrintJob::failJob()
{
    context_.printReady = false;
    context_.messages().show(kPrinterUnusable, kHint);
    printer().abort();
    releaseDebugLog();
}

bool PrintJob::PrintPrepare()
{
    // The flag, warnings and page count are reset first, so any early return leaves the job not
    // ready and with no warnings from an earlier run.
    context_.printReady = false;
    warnings_.clear();
    page_ = 0;
    UserMessages& messages = context_.messages();
    const int templateId = source_.templateId();
    if (templateId <= 0) {
        source_.showTemplateChooser();
        messages.show(source_.noTemplateMessage());
        return false;
    }
    if (context_.printerList().isEmpty()) {
        messages.show(QStringLiteral("你需要安装打印机才能打印！"), QStringLiteral("错误"), UserMessages::Icon::Error);
        return false;
    }

    int paperWidth = 0;
    int paperHeight = 0;
    try {
        SqlQuery row = context_.db().query(QStringLiteral("select * from CKTypeTable where CheckTypeID=:id"),
                                           {{QStringLiteral("id"), templateId}});
        if (!row.next()) {
            // The name between the quotes is the missing row's: always empty.
            messages.show(QStringLiteral("Err:\"\"没有进行初始化，无法取得整体打印偏移量！"), kHint);
            return false;
        }
        // Offsets are in 0.1 mm and are kept for xMove()/yMove() and for every item of each pass.
        xMove_ = row.value(QStringLiteral("Xmove")).toInt();
        yMove_ = row.value(QStringLiteral("Ymove")).toInt();
        paperWidth = row.value(QStringLiteral("PWidth")).toInt();
        paperHeight = row.value(QStringLiteral("PHeight")).toInt();
    } catch (const DatabaseError&) {
        messages.show(QStringLiteral("Err:数据库连接错误，无法取得整体打印偏移量！"), kHint);
        return false;
    }

    try {
        // Only the stored text "1" means landscape.
        const bool landscape = getHXPaperIn(context_.db(), templateId) == QLatin1String("1");
        const PageSetup page = templatePageSetup(paperWidth, paperHeight, landscape);
        printer().setPageSetup(page);
        // paper_ is the face as printed, in 0.1 mm: 210 × 297 mm landscape becomes 297 × 210, so
        // paper_ is 2970 × 2100.
        const QSizeF face = landscape ? page.paperSizeMm.transposed() : page.paperSizeMm;
        paper_ = QSize(int(std::lround(face.width() * 10)), int(std::lround(face.height() * 10)));
    } catch (const DatabaseError&) {
        failJob();
        return false;
    }
    // Raised before the setup dialog so that cancelling can drop it again; a failed dialog is
    // reported but leaves the job ready.
    context_.printReady = true;

    if (context_.switches().popPrinterSetup) {
        switch (context_.printService()->showSetupDialog(nullptr)) {
        case PrintService::SetupResult::Confirmed:
            break;
        case PrintService::SetupResult::Cancelled:
            context_.printReady = false;
            break;
        case PrintService::SetupResult::Failed:
            messages.show(QStringLiteral("打开打印机设置对话框出错，请确认打印机是否可用！"), kHint);
            break;
        }
    }
    return context_.printReady;
}

bool PrintJob::PrinterTransBegin(int copies)
{
    if (!context_.printReady)
        return false;
    // Below 2 means one copy; with copies 5 and copyLimit 3 the driver is asked for 3.
    int count = copies < 2 ? 1 : copies;
    if (source_.copyLimit() > 0)
        count = std::min(count, source_.copyLimit());
    printer().setCopyCount(count);
    // Held before beginDocument, so failJob's release has something to close.
    holdDebugLog();
    // A job that never started must not go on to print nothing and report success.
    if (!printer().beginDocument(source_.billType())) {
        failJob();
        return false;
    }
    return true;
}

bool PrintJob::SendCheckToPrinter()
{
    source_.beforePrintPass();
    if (!context_.printReady)
        return false;
    const int templateId = source_.templateId();
    // Stored in the context before any item is drawn.
    if (source_.isBankBill()) {
        context_.currentCurrencyAbbreviation = source_.currencyAbbreviation();
        context_.currentDigitBoxPitch = getCellsWidth(context_.db(), templateId, QStringLiteral("zdQY"),
                                                      source_.defaultDigitBoxPitch(), QStringLiteral("zdBY"));
    }

    struct Item {
        QString name;
        QString kind;
        QString label;
    };
    QList<Item> items;
    try {
        SqlQuery rows = context_.db().query(QStringLiteral("select CtlName, CtlType, CtlLabel from namedict where "
                                                           "CheckTypeName=:type and PrintItem=1 order by showord"),
                                            {{QStringLiteral("type"), source_.billType()}});
        while (rows.next()) {
            // Kinds are trimmed and upper-cased, an empty kind counts as TEXT, and items come in
            // showord order.
            const QString kind = trimText(rows.value(1).toString()).toUpper();
            items.append({rows.value(0).toString(), kind.isEmpty() ? QStringLiteral("TEXT") : kind,
                          trimText(rows.value(2).toString())});
        }
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text(), QStringLiteral("错误"), UserMessages::Icon::Error);
        return false;
    }

    ItemPrinter itemPrinter(context_, printer());
    // Warnings build up across passes and are tagged with the current page.
    itemPrinter.checkInto(&warnings_, paper_, page_);
    // A digit of the amount whose box the template lacks is lost, where the template
    // has that row of boxes at all.
    static const QRegularExpression digitBox(QStringLiteral("^(zd|cg)(YY|QW|BW|SW|WY|QY|BY|SY|Y|J|F)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<QString> rowsWithBoxes;
    QList<PrintWarning> lostDigits;
    for (const Item& item : std::as_const(items)) {
        if (!source_.includeItem(item.name))
            continue;
        QString value = source_.controlValue(item.name);
        if (item.kind == QLatin1String("TEXT")) {
            // "a\r\nb" becomes "a##b", and "##" is passed as the line separator. Kinds other than
            // TEXT and CHECKBOX are neither printed nor checked for digit boxes.
            value.replace(QLatin1Char('\n'), QStringLiteral("##")).remove(QLatin1Char('\r'));
            itemPrinter.printItem(templateId, xMove_, QStringLiteral("##"), value, item.name, yMove_, item.label);
        } else if (item.kind == QLatin1String("CHECKBOX")) {
            itemPrinter.printItem(templateId, xMove_, QString(), value, item.name, yMove_, item.label);
        } else {
            continue;
        }
        const QRegularExpressionMatch box = digitBox.match(item.name);
        if (!box.hasMatch())
            continue;
        // A drawn box marks its whole row prefix as present; a digit without a box is only a
        // candidate until every item is seen.
        if (itemPrinter.lastHadLayout())
            rowsWithBoxes.insert(box.captured(1).toLower());
        else if (isDigitText(trimText(value)))
            lostDigits.append({PrintWarning::Kind::NoDigitBox, item.name.toUpper(), item.label, trimText(value), {}, page_});
    }
    // Decided after the loop because a row's boxes may come later in showord order. "ZDQW" lost
    // while "zd" has a box gives a warning; if the row has no boxes at all, it is dropped.
    for (const PrintWarning& lost : std::as_const(lostDigits))
        if (rowsWithBoxes.contains(lost.item.left(2).toLower()))
            warnings_.append(lost);
    return true;
}

bool PrintJob::NewCheckPage()
{
    if (!context_.printReady || !printer().newPage())
        return false;
    // Counted only on success, so the next pass's warnings carry the new page.
    ++page_;
    return true;
}

bool PrintJob::PrinterTransEnd()
{
    if (!context_.printReady)
        return false;
    if (!printer().endDocument()) {
        failJob();
        return false;
    }
    // Lowered on success, so the same job prints no more until prepared again.
    context_.printReady = false;
    releaseDebugLog();
    return true;
}

void PrintJob::AbortPrint()
{
    // Checks for a missing service and leaves printReady untouched.
    if (PrintService* service = context_.printService())
        service->printer().abort();
    releaseDebugLog();
}

} // namespace slipcraft
