/*
 * A dialog for choosing the receipt printer: it lists the printers the context reports, preselects
 * the one stored as DefaultPrinter, and offers two actions on the selected name. The lock button
 * hands that name to lockBillPrinter. The adapt button opens the printer parameter window for it
 * and then closes this dialog. execute makes a self-deleting modal instance, and done hands the
 * focus back to the owner's window.
 */
#include "templates/LockPrinter.h"

#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "templates/PrinterParam.h"
#include "templates/PrinterParamLogic.h"
#include "wording/Functions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace slipcraft {

TfmLockPrinter::TfmLockPrinter(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , cbPrinters(new QComboBox(this))
    , btLock(new QPushButton(QStringLiteral("锁定该打印机为票据打印机"), this))
    , btAdapt(new QPushButton(QStringLiteral("适配打印机整体偏移参数"), this))
{
    setObjectName(QStringLiteral("fmLockPrinter"));
    setWindowTitle(QStringLiteral("固定票据打印机"));
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    btLock->setObjectName(QStringLiteral("btLock"));
    btAdapt->setObjectName(QStringLiteral("btAdapt"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btLock);
    buttons->addWidget(btAdapt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择用来打印票据的打印机："), this));
    layout->addWidget(cbPrinters);
    layout->addLayout(buttons);
    // With auto-default off, Enter in the combo box never presses the lock or adapt button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // With no printers the adapt button is disabled here; the lock button becomes disabled at the
    // index check below, because the empty combo has index -1.
    const QStringList printers = context_.printerList();
    if (printers.isEmpty()) {
        context_.messages().show(QStringLiteral("没有检测到打印机！请安装打印机并重启动本软件！"));
        btAdapt->setEnabled(false);
    }
    cbPrinters->addItems(printers);
    // Unlike selecting the printer, the preselection wants the stored name exactly.
    cbPrinters->setCurrentIndex(
        printers.indexOf(context_.settings().getConfigByname(QStringLiteral("DefaultPrinter"))));
    // indexOf gives -1 when the stored name is absent or differs in any character, and
    // setCurrentIndex(-1) leaves nothing selected, so locking stays off until the user picks a
    // printer.
    btLock->setEnabled(cbPrinters->currentIndex() >= 0);

    connect(cbPrinters, &QComboBox::currentIndexChanged, this, [this](int index) { btLock->setEnabled(index >= 0); });
    connect(btLock, &QPushButton::clicked, this, &TfmLockPrinter::lockClick);
    connect(btAdapt, &QPushButton::clicked, this, &TfmLockPrinter::adaptClick);
}

void TfmLockPrinter::execute(AppContext& context, QWidget* parent)
{
    // The window deletes itself once closed, so nothing here touches it after exec returns.
    auto* window = new TfmLockPrinter(context, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

void TfmLockPrinter::lockClick()
{
    lockBillPrinter(context_, cbPrinters->currentText());
}

void TfmLockPrinter::adaptClick()
{
    const QString printer = cbPrinters->currentText();
    // Blank or whitespace-only text, as with nothing selected, stops here before the parameter
    // window opens.
    if (trimText(printer).isEmpty()) {
        context_.messages().show(QStringLiteral("请选择要固定的票据打印机！"));
        return;
    }
    TfrmPrinterParam::execute(context_, printer, this);
    close();
}

void TfmLockPrinter::done(int result)
{
    // After the base class ends the dialog, the owner's top-level window is raised and activated
    // so it gets the focus back.
    QDialog::done(result);
    if (QWidget* owner = parentWidget()) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
}

} // namespace slipcraft
