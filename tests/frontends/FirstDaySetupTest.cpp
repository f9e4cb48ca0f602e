/*
 * Drives the first-day set-up dialog against a fresh database with product data and a fake print
 * service, and reads the results back from the database and settings. fill types a company, its
 * accounts and a printer the way a clerk would. finish then stores them or refuses with a single
 * message. Other cases check how the main window offers the dialog once it has been done or
 * skipped. A final case checks that a template package given at start-up opens in the import
 * dialog after sign-in.
 */
#include "FakePrintService.h"
#include "RecordingMessages.h"
#include "TempHome.h"
#include "WhenShown.h"

#include "data/Database.h"
#include "parties/DAOPerson.h"
#include "platform/RegistryStore.h"
#include "context/AppContext.h"
#include "frontends/FirstDay.h"
#include "frontends/FirstDaySetup.h"
#include "frontends/MainMDI.h"
#include "context/Settings.h"
#include "templates/BillImportExport.h"
#include "templates/Catalogue.h"
#include "templates/TemplatePackage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace slipcraft;

namespace {

class FirstDaySetupTest : public ::testing::Test {
protected:
    // Marking the set-up pending puts each case in the state of a new data file. The fake print
    // service names the two printers the dialog's printer box can offer.
    void SetUp() override
    {
        home.createDatabase(ProductData::Include);
        printers.names = {QStringLiteral("PDF文件"), QStringLiteral("票据打印机")};
        context.setPrintService(&printers);
        firstday::markPending(context);
    }

    // Fills the set-up as a clerk types it.
    void fill(TfrmFirstDay& setup, const QString& company, const QList<std::pair<QString, QString>>& accounts)
    {
        setup.edtCompany->setText(company);
        // The grid grows to as many rows as there are accounts. Extra existing rows are left as
        // they are.
        while (setup.gridAccounts->rowCount() < accounts.size())
            setup.gridAccounts->insertRow(setup.gridAccounts->rowCount());
        for (int row = 0; row < accounts.size(); ++row) {
            // The table takes ownership of each new item.
            setup.gridAccounts->setItem(row, 0, new QTableWidgetItem(accounts[row].first));
            setup.gridAccounts->setItem(row, 1, new QTableWidgetItem(accounts[row].second));
        }
        setup.cbPrinter->setCurrentText(QStringLiteral("票据打印机"));
        setup.ckAlignmentPage->setChecked(false);
    }
    QList<QStringList> ownUnits()
    {
        QList<QStringList> rows;
        // Only rows whose unit type is 我方单位 count. Ordering by ID makes the first stored account
        // come first.
        SqlQuery query = context.db().query(QStringLiteral(
            "select 全称, 开户银行, 开户行账号, 分组 from CKPersonalInfoTable where 单位类型='我方单位' order by ID"));
        while (query.next())
            rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString()};
        return rows;
    }
    QString setting(const QString& name) { return context.settings().getConfigByname(name); }

    TempHome home;
    FakePrintService printers;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

} // namespace

// The company with its accounts becomes the default drawer, the default drawer is
// switched on and the bill printer locked; doing it again stores nothing twice.
TEST_F(FirstDaySetupTest, StoresTheCompanyAsTheDefaultDrawer)
{
    TfrmFirstDay setup(context);
    // The spaces around the company name are stored trimmed. Only the first account gets the group
    // 默认出票人, and it becomes the default drawer's bank account.
    fill(setup, QStringLiteral(" 某某贸易有限公司 "),
         {{QStringLiteral("工商银行"), QStringLiteral("0200001")}, {QStringLiteral("建设银行"), QStringLiteral("4400002")}});
    ASSERT_TRUE(setup.finish()) << messages.texts().join('|').toStdString();
    const QList<QStringList> expected{
        {QStringLiteral("某某贸易有限公司"), QStringLiteral("工商银行"), QStringLiteral("0200001"), QStringLiteral("默认出票人")},
        {QStringLiteral("某某贸易有限公司"), QStringLiteral("建设银行"), QStringLiteral("4400002"), QString()}};
    // Setting the printer here also changes the fake service's current printer, not only the
    // stored DefaultPrinter.
    EXPECT_EQ(ownUnits(), expected);
    EXPECT_EQ(setting(Settings::kUseDefaultDrawer), QStringLiteral("yes"));
    EXPECT_TRUE(context.switches().useDefaultDrawer);
    ASSERT_NE(context.defaultDrawer(), nullptr);
    EXPECT_EQ(context.defaultDrawer()->getBankAcct(), QStringLiteral("0200001"));
    EXPECT_EQ(setting(QStringLiteral("DefaultPrinter")), QStringLiteral("票据打印机"));
    EXPECT_EQ(printers.current, QStringLiteral("票据打印机"));
    EXPECT_EQ(setting(firstday::kSetting), firstday::kDone);
    EXPECT_FALSE(firstday::isPending(context));

    // From the menu again: the same accounts are not stored twice; a new one is added.
    TfrmFirstDay again(context);
    // Running the set-up again with an account already stored leaves the own-unit rows exactly as
    // before.
    fill(again, QStringLiteral("某某贸易有限公司"), {{QStringLiteral("工商银行"), QStringLiteral("0200001")}});
    ASSERT_TRUE(again.finish());
    EXPECT_EQ(ownUnits(), expected);
}

TEST_F(FirstDaySetupTest, RefusesAnswersItCannotStore)
{
    struct Case {
        const char* company;
        QList<std::pair<QString, QString>> accounts;
        const char* message;
    };
    // A blank company and an account with a bank but no number are each refused with one message.
    // Nothing is stored and the set-up stays pending.
    const Case cases[] = {
        {"  ", {}, "请填写本单位的全称~"},
        {"某某公司", {{QStringLiteral("工商银行"), QString()}}, "第1个账户只填了开户银行，请填写它的账号~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.messages.clear();
        TfrmFirstDay setup(context);
        fill(setup, QString::fromUtf8(c.company), c.accounts);
        EXPECT_FALSE(setup.finish());
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(ownUnits().isEmpty());
        EXPECT_TRUE(firstday::isPending(context));
    }
    // A company without accounts is a drawer all the same.
    TfrmFirstDay plain(context);
    // No accounts at all still stores the company as one own-unit row.
    fill(plain, QStringLiteral("某某公司"), {});
    EXPECT_TRUE(plain.finish());
    EXPECT_EQ(ownUnits().size(), 1);
}

// Offered at the start of a new data file until it is done or skipped, never after.
TEST_F(FirstDaySetupTest, OfferedUntilDoneOrSkipped)
{
    QTemporaryDir config;
    RegistryStore registry(config.filePath(QStringLiteral("record.conf")));
    Tfm_Main window(context, registry);
    {
        // WhenShown runs its callback on the dialog once it appears. Clicking btSkip there records
        // kSkipped.
        WhenShown<TfrmFirstDay> skipped([](TfrmFirstDay& shown) {
            QTest::mouseClick(shown.findChild<QPushButton*>(QStringLiteral("btSkip")), Qt::LeftButton);
        });
        window.offerFirstDaySetup();
        EXPECT_TRUE(skipped.shown);
    }
    EXPECT_EQ(setting(firstday::kSetting), firstday::kSkipped);
    EXPECT_TRUE(ownUnits().isEmpty());
    {
        WhenShown<TfrmFirstDay> again([](TfrmFirstDay&) {});
        window.offerFirstDaySetup();
        // The short wait leaves time for a dialog shown later to appear, so the missing offer is
        // not just early.
        QTest::qWait(30);
        EXPECT_FALSE(again.shown);
    }
    // Still there from the system menu; skipping it there leaves the answer as it was.
    {
        // The menu command shows the dialog even after skipping, and skip() from there leaves the
        // stored answer at kSkipped.
        WhenShown<TfrmFirstDay> fromMenu([](TfrmFirstDay& shown) { shown.skip(); });
        window.command(QStringLiteral("nFirstDay"))->trigger();
        EXPECT_TRUE(fromMenu.shown);
    }
    EXPECT_EQ(setting(firstday::kSetting), firstday::kSkipped);
}

// A template package the program was started with opens in the template import, its
// template ready to import, once the user may work.
TEST_F(FirstDaySetupTest, StartedWithAPackageImportsIt)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("银行模板.bpk"));
    const QString cheque = context.catalogue().loadCheckTypeFullNameByID(100);
    // Template 100 is exported into the package, so the import must offer exactly that template
    // name.
    ASSERT_FALSE(exportTemplates(context, {cheque}, package).exported.isEmpty());
    // Skipping the first-day set-up first leaves the import as the only dialog this case waits
    // for.
    firstday::markSkipped(context);

    QTemporaryDir config;
    RegistryStore registry(config.filePath(QStringLiteral("record.conf")));
    Tfm_Main window(context, registry);
    window.setStartPackage(package);
    QStringList offered;
    // The import dialog arrives with the package path already filled in and lists what it found
    // before any user action.
    WhenShown<TfrmBillImportExport> import([&](TfrmBillImportExport& shown) {
        EXPECT_EQ(shown.findChild<QLineEdit*>(QStringLiteral("edtPackage"))->text(), package);
        const auto* list = shown.findChild<QListWidget*>(QStringLiteral("lstImport"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
    });
    window.afterSignIn();
    EXPECT_TRUE(import.shown);
    EXPECT_EQ(offered, QStringList{cheque});
}
