/*
 * Builds the first-day set-up dialog and turns its fields into a firstday::Office. Finishing
 * gathers the company, every account row holding any text and the chosen printer, lets
 * firstday::refusal veto them, and stores them through firstday::store. When the box is ticked it
 * then prints an alignment page for the bill type chosen, and the dialog is accepted only after a
 * successful store. Skipping marks the set-up skipped only while it is still pending, then rejects
 * the dialog.
 */
#include "frontends/FirstDaySetup.h"

#include "data/Database.h"
#include "entry/BillKind.h"
#include "entry/TestPage.h"
#include "platform/printing/PrintService.h"
#include "context/AppContext.h"
#include "frontends/FirstDay.h"
#include "context/UserMessages.h"
#include "widgets/WindowParts.h"
#include "templates/Catalogue.h"
#include "wording/Functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// Empty account rows the grid starts with; the add button appends more, one at a time.
constexpr int kFirstAccountRows = 3;

} // namespace

TfrmFirstDay::TfrmFirstDay(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("frmFirstDay"));
    setWindowTitle(QStringLiteral("首次使用设置"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("请填写本单位的名称、银行账户和票据打印机：开票时本单位自动作为出票人，"
                                            "票据总是打印到这台打印机。\n可以先跳过，以后在【系统管理】-【首次使用设置】中再填写。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    edtCompany = named(new QLineEdit(this), "edtCompany");
    edtCompany->setMaxLength(200);
    edtCompany->setPlaceholderText(QStringLiteral("例如：某某贸易有限公司"));
    form->addRow(QStringLiteral("本单位全称："), edtCompany);

    gridAccounts = named(new QTableWidget(kFirstAccountRows, 2, this), "gridAccounts");
    gridAccounts->setHorizontalHeaderLabels({QStringLiteral("开户银行"), QStringLiteral("账号")});
    gridAccounts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows are the font height plus 10 pixels, and the minimum height fits kFirstAccountRows + 1
    // rows of that height (the extra one for the header) plus 6: with a 14-pixel font, 24 × 4 + 6
    // = 102 pixels.
    gridAccounts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    gridAccounts->setMinimumHeight(gridAccounts->verticalHeader()->defaultSectionSize() * (kFirstAccountRows + 1) + 6);
    auto* accounts = new QVBoxLayout;
    accounts->addWidget(gridAccounts);
    QPushButton* add = commandButton(this, QStringLiteral("再加一个账户"), "btAddAccount");
    accounts->addWidget(add, 0, Qt::AlignLeft);
    form->addRow(QStringLiteral("银行账户："), accounts);

    cbPrinter = named(new QComboBox(this), "cbPrinter");
    // Without a print service the list stays empty, finishing passes an empty printer name, and
    // store then leaves the printer unchanged.
    if (PrintService* printers = context_.printService()) {
        cbPrinter->addItems(printers->printerNames());
        cbPrinter->setCurrentText(printers->currentPrinter());
    }
    form->addRow(QStringLiteral("票据打印机："), cbPrinter);

    auto* page = new QHBoxLayout;
    ckAlignmentPage = named(new QCheckBox(QStringLiteral("完成后打印对位页，以校准打印位置："), this), "ckAlignmentPage");
    ckAlignmentPage->setChecked(true);
    cbBillType = named(new QComboBox(this), "cbBillType");
    for (const BillKind* kind : billKinds())
        cbBillType->addItem(kind->billType);
    page->addWidget(ckAlignmentPage);
    page->addWidget(cbBillType);
    page->addStretch();
    form->addRow(QString(), page);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* done = commandButton(this, QStringLiteral("完成"), "btFinish");
    QPushButton* later = commandButton(this, QStringLiteral("跳过"), "btSkip");
    buttons->addWidget(done);
    buttons->addWidget(later);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &TfrmFirstDay::addAccountRow);
    connect(done, &QPushButton::clicked, this, &TfrmFirstDay::finish);
    connect(later, &QPushButton::clicked, this, &TfrmFirstDay::skip);
    resize(620, sizeHint().height());
}

void TfrmFirstDay::addAccountRow()
{
    // The new row goes at the end and its bank cell gets the focus, so typing can start at once.
    gridAccounts->insertRow(gridAccounts->rowCount());
    gridAccounts->setCurrentCell(gridAccounts->rowCount() - 1, 0);
    gridAccounts->setFocus();
}

bool TfrmFirstDay::finish()
{
    firstday::Office office;
    office.company = edtCompany->text();
    for (int row = 0; row < gridAccounts->rowCount(); ++row) {
        // A cell never edited has no item and reads as empty text.
        const auto cell = [this, row](int column) {
            const QTableWidgetItem* item = gridAccounts->item(row, column);
            return item ? item->text() : QString();
        };
        // A row counts when either cell has text; rows blank in both are left out, so unused
        // starting rows never trip the refusal.
        if (!trimText(cell(0)).isEmpty() || !trimText(cell(1)).isEmpty())
            office.accounts.append({cell(0), cell(1)});
    }
    office.printer = cbPrinter->currentText();
    // A refusal is shown and false returned; the dialog stays open with everything typed.
    if (const QString refused = firstday::refusal(office); !refused.isEmpty()) {
        context_.messages().show(refused);
        return false;
    }
    // A database error is shown with its text and false returned without accepting, so the user
    // can try again from the same input.
    try {
        firstday::store(context_, office);
    } catch (const DatabaseError& error) {
        context_.messages().show(QStringLiteral("保存失败：") + error.text(), QString(), UserMessages::Icon::Error);
        return false;
    }
    // The page prints only after a successful store, and its own problems are reported without
    // undoing the stored set-up.
    if (ckAlignmentPage->isChecked())
        printAlignmentPage();
    accept();
    return true;
}

void TfrmFirstDay::skip()
{
    try {
        // Asked from the menu after it was done, skipping leaves it done.
        if (firstday::isPending(context_))
            firstday::markSkipped(context_);
    } catch (const DatabaseError&) {
        // Offered again at the next start: nothing is lost.
    }
    // The dialog is rejected whether or not the skipped mark could be written.
    reject();
}

void TfrmFirstDay::printAlignmentPage()
{
    PrintService* printers = context_.printService();
    int templateId = 0;
    try {
        // A database error leaves templateId at 0, handled below the same as a bill type without a
        // default template.
        templateId = context_.catalogue().loadDefaultCheckTypeId(cbBillType->currentText());
    } catch (const DatabaseError&) {
    }
    if (!printers || templateId <= 0) {
        context_.messages().show(QStringLiteral("没有可用的打印机或模板，对位页没有打印。"));
        return;
    }
    // The page goes to the print service's current printer, which store has just switched to the
    // chosen one when a name was given; the success message names that printer.
    const QString problem = slipcraft::printAlignmentPage(context_, templateId, printers->printer());
    if (!problem.isEmpty())
        context_.messages().show(problem, QString(), UserMessages::Icon::Warning);
    else
        context_.messages().show(QStringLiteral("对位页已打印到【%1】：把它放在票据上对光查看，"
                                                "再到【打印设置】-【打印整体偏移调整】中调整偏移。")
                                     .arg(printers->currentPrinter()));
}

} // namespace slipcraft
