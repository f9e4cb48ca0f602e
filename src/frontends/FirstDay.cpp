/*
 * Reads and writes the set-up state in the system parameters, checks the office answers, and
 * stores them. refusal is meant to run before store: store trims every text itself but does not
 * check the company name again. store writes the own-unit persons, the default drawer switch, the
 * locked printer and the done mark inside one database transaction. Afterwards it reloads the
 * system parameters and the default drawer in the context so the running program sees them, and
 * points the print service at the named printer.
 */
#include "frontends/FirstDay.h"

#include "data/Database.h"
#include "parties/DAOPerson.h"
#include "platform/printing/PrintService.h"
#include "context/AppContext.h"
#include "context/Settings.h"
#include "wording/Functions.h"

namespace slipcraft::firstday {

bool isPending(AppContext& context)
{
    return context.settings().getConfigByname(kSetting) == kPending;
}

void markPending(AppContext& context)
{
    context.settings().setConfigByname(kSetting, kPending);
}

void markSkipped(AppContext& context)
{
    context.settings().setConfigByname(kSetting, kSkipped);
}

QString refusal(const Office& office)
{
    // The name is trimmed first, so a name of spaces alone is refused as missing.
    if (trimText(office.company).isEmpty())
        return QStringLiteral("请填写本单位的全称~");
    // Only a bank without its number is refused; a number without a bank passes. The message
    // counts from 1: a bank alone in the second entry gives "第2个账户…".
    for (qsizetype i = 0; i < office.accounts.size(); ++i) {
        const auto& [bank, account] = office.accounts[i];
        if (!trimText(bank).isEmpty() && trimText(account).isEmpty())
            return QStringLiteral("第%1个账户只填了开户银行，请填写它的账号~").arg(i + 1);
    }
    return {};
}

void store(AppContext& context, const Office& office)
{
    Database& db = context.db();
    const QString company = trimText(office.company);
    // Entries without a number are dropped here (refusal has already rejected those with a bank).
    // One empty pair is added when none is left, so the company is still stored once, without an
    // account.
    QList<std::pair<QString, QString>> accounts;
    for (const auto& [bank, account] : office.accounts)
        if (!trimText(account).isEmpty())
            accounts.append({trimText(bank), trimText(account)});
    if (accounts.isEmpty())
        accounts.append({QString(), QString()});

    // All writes share one transaction, with the done mark last, so the mark is written only after
    // every person and setting before it.
    db.inTransaction([&] {
        // One default drawer: the company set up now.
        db.execute(QStringLiteral("update CKPersonalInfoTable set 分组='' where 分组=:group"),
                   {{QStringLiteral("group"), TPerson::kDefaultDrawerGroup}});
        // Only index 0 gets the default drawer group; the other accounts are saved with an empty
        // group, which also clears the group of an earlier row found again.
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const auto& [bank, account] = accounts[i];
            // A company and account already stored are reused and only their group changes;
            // otherwise a new own-unit person is built with ID -1 before save.
            std::unique_ptr<TPerson> stored = TPerson::findByNameAndAccount(db, company, account);
            TPerson person = stored ? *stored : TPerson();
            if (!stored) {
                person.setID(-1);
                person.setText(TPerson::FullName, company);
                person.setText(TPerson::Bank, bank);
                person.setText(TPerson::BankAcct, account);
                person.setText(TPerson::UnitType, TPerson::kOwnUnit);
            }
            person.setText(TPerson::Group, i == 0 ? TPerson::kDefaultDrawerGroup : QString());
            person.save(db);
        }
        context.settings().setConfigByname(Settings::kUseDefaultDrawer, QStringLiteral("yes"));
        if (!office.printer.isEmpty())
            context.settings().setConfigByname(QStringLiteral("DefaultPrinter"), office.printer);
        context.settings().setConfigByname(kSetting, kDone);
    });
    // Reloaded after the transaction, so the context sees the switch just turned on and the new
    // drawer.
    context.LoadSysParam();
    context.reloadDefaultDrawer();
    // The printer goes to the print service only when one exists and a name was given; an empty
    // name leaves the current printer as it is.
    if (PrintService* printers = context.printService(); printers && !office.printer.isEmpty())
        setDefaultPrinter(*printers, office.printer, office.printer);
}

} // namespace slipcraft::firstday
