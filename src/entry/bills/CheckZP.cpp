/*
 * Fills in the cheque form and hands its contents to a deposit slip: the payee and drawer parties,
 * then the amount with its money name, this bill type, the bill number and the date. Two option
 * boxes decide whether the drawer's bank and account are printed. A drawer account not yet stored
 * can be added to the address book on the spot, after the user agrees.
 */
#include "entry/bills/CheckZP.h"

#include "entry/bills/CheckJZD.h"
#include "parties/DAOPerson.h"
#include "parties/PersonManage.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QCheckBox>

namespace slipcraft {

TfmCheckZP::TfmCheckZP(AppContext& context, QWidget* parent)
    : TfmBillForm(context, chequeKind(), parent)
{
    start();
}

// Every item prints except the drawer's bank and account, and each of those prints only while its
// option box is checked.
bool TfmCheckZP::printsItem(const QString& itemName) const
{
    if (itemName == QLatin1String("ZDOUTBANK"))
        return option(QStringLiteral("cfgPrintOutBank"))->isChecked();
    if (itemName == QLatin1String("ZDOUTBANKACCT"))
        return option(QStringLiteral("cfgPrintOutBankAcct"))->isChecked();
    return true;
}

void TfmCheckZP::copyIntoDepositSlip(TfmCheckJZD& slip)
{
    copyPayeeInto(slip);
    copyDrawerInto(slip);
    slip.receiveBill(moneyName(), amountEntryText(), kBillType, boxText(QStringLiteral("zdPJBH")), date());
}

void TfmCheckZP::copyPayeeInto(TfmCheckJZD& slip)
{
    const QString name = trimText(boxText(QStringLiteral("zdInComp")));
    // An empty payee box clears the slip's receiver rather than leaving an earlier one in place.
    if (name.isEmpty()) {
        slip.setReceiver(nullptr);
        return;
    }
    // With a payee name but no receiver on this form, the slip's receiver is left as it was.
    if (!receiver())
        return;
    // The form's receiver is reused only while its full name still matches the box. Otherwise a
    // stored party of that name is used, or failing that the bare name as text.
    if (receiver()->text(TPerson::FullName) == name) {
        slip.setReceiver(receiver());
    } else if (std::unique_ptr<TPerson> found = TPerson::findByName(context().db(), name)) {
        slip.setReceiver(found.get());
    } else {
        slip.setInComp(name);
    }
}

void TfmCheckZP::copyDrawerInto(TfmCheckJZD& slip)
{
    const QString bank = boxText(QStringLiteral("zdOutBank"));
    const QString account = boxText(QStringLiteral("zdOutBankAcct"));
    // Bank and account are copied together whenever either is filled, so a blank one overwrites
    // the slip's value.
    if (!account.isEmpty() || !bank.isEmpty()) {
        slip.setOutBank(bank);
        slip.setOutBankAcct(account);
    }
    // Only the account is used to look up the drawer, so without it there is nothing more to do.
    if (account.isEmpty())
        return;
    Database& db = context().db();
    UserMessages& messages = context().messages();
    std::unique_ptr<TPerson> found = TPerson::findByAccount(db, account);
    if (found) {
        slip.setSender(found.get());
        // A stored party whose bank differs is still set as sender; the message only asks the user
        // to check the records.
        if (!bank.isEmpty() && bank != found->text(TPerson::Bank))
            messages.show(QStringLiteral("账号(") + account
                          + QStringLiteral(")的银行信息与填写的不一致，请核对单位账户相应资料.\n")
                          + found->text(TPerson::Bank) + QLatin1Char('\n') + bank);
        return;
    }
    if (!messages.ask(QStringLiteral("账号(") + account + QStringLiteral(")没有单位账户的保存记录，是否要添加"),
                      QStringLiteral("提示")))
        return;
    TPerson drawer;
    // The new drawer is built from the form's boxes and marked as one's own unit before it is
    // saved.
    drawer.setID(-1);
    drawer.setText(TPerson::FullName, boxText(QStringLiteral("zdOutComp")));
    drawer.setText(TPerson::Bank, bank);
    drawer.setText(TPerson::BankAcct, account);
    drawer.setText(TPerson::UnitType, TPerson::kOwnUnit);
    savePersonToAddressBook(context(), this, &drawer);
    // The slip gets the saved record, found again by account; if saving stored nothing, no sender
    // is set.
    if ((found = TPerson::findByAccount(db, account)))
        slip.setSender(found.get());
}

} // namespace slipcraft
