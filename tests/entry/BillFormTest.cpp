/*
 * Exercises the bill entry forms end to end. BillFormTest is parameterised over every kind from
 * billKinds(): each test opens that kind's form through newBillForm, drives it by box name with
 * setBoxText, setJEXX and button clicks, then checks what RecordingPrinter or PdfPrinter received,
 * which rows landed in the kind's history table and which texts RecordingMessages kept.
 * BankFormRulesTest and WaybillTest cover rules of single kinds. Printing reaches a printer only
 * while a SinglePrinterService is installed on the context, so each test sets one before printing
 * and removes it after. printBillFromValues is tested as the path that prints from a JSON object
 * and stores only when asked.
 */
#include "EntryFixture.h"
#include "FileWrites.h"
#include "PdfReader.h"

#include "entry/BillForm.h"
#include "entry/ControlValues.h"
#include "entry/FormControls.h"
#include "entry/PrintFromValues.h"
#include "entry/PrintRenderer.h"
#include "entry/bills/BillForms.h"
#include "entry/bills/CheckJZD.h"
#include "entry/bills/CheckZP.h"
#include "parties/DAOPerson.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/RecordingPrinter.h"
#include "templates/Catalogue.h"
#include "wording/Functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QFocusEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QApplication>

using namespace slipcraft;

namespace slipcraft {

// gtest prints a parameter through a PrintTo found by argument-dependent lookup in the pointer's
// namespace. This one shows the kind's formName in failure output instead of an address.
inline void PrintTo(const BillKind* kind, std::ostream* os)
{
    *os << kind->formName.toStdString();
}

} // namespace slipcraft

namespace {

// The allowed difference, in both x and y, between an item's expected and printed position.
constexpr double kToleranceMm = 0.1;

std::string kindName(const ::testing::TestParamInfo<const BillKind*>& info)
{
    // Names each instantiated test after the kind's formName.
    return info.param->formName.toStdString();
}

} // namespace

class BillFormFixture : public EntryFixture {
protected:
    // Has EntryFixture build its database with product data included; the tests open kinds on
    // their default templates and expect them to be there.
    slipcraft::ProductData productData() const override { return slipcraft::ProductData::Include; }
    void SetUp() override
    {
        EntryFixture::SetUp();
        // A fixed today keeps dates that default to the current day stable; the waybill print test
        // looks for its year in the printed texts.
        context.today = QDate(2026, 3, 10);
    }

    // A form of the kind that stays alive until the test ends.
    template <typename Form = TfmBillForm>
    std::unique_ptr<Form> open(const BillKind& kind)
    {
        // newBillForm returns a base pointer, the cast relies on the kind's form being a Form, and
        // the unique_ptr takes ownership.
        std::unique_ptr<Form> form(static_cast<Form*>(newBillForm(context, kind)));
        // Otherwise close() would delete the widget while the unique_ptr still held it, and the
        // test could not inspect the form after closing it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        return form;
    }
    QToolButton* button(QWidget* form, const char* name)
    {
        // Returns nullptr when no control has the name or the control is not a tool button.
        return qobject_cast<QToolButton*>(findNamedControl(form, QString::fromLatin1(name)));
    }
    QCheckBox* tick(QWidget* form, const char* name)
    {
        return qobject_cast<QCheckBox*>(findNamedControl(form, QString::fromLatin1(name)));
    }
    // The history table name is spliced into the SQL with arg, because table names cannot be bound
    // as parameters.
    int rows(const BillKind& kind) { return db().scalar(QStringLiteral("select count(*) from %1").arg(kind.historyTable)).toInt(); }
    void addParty(const QString& name, const QString& bank, const QString& account, const QString& unitType)
    {
        TPerson person;
        // Id -1 before saving, as for a party not yet stored; the tests then find these parties by
        // account or name.
        person.setID(-1);
        person.setText(TPerson::FullName, name);
        person.setText(TPerson::Bank, bank);
        person.setText(TPerson::BankAcct, account);
        person.setText(TPerson::UnitType, unitType);
        person.save(db());
    }
};

class BillFormTest : public BillFormFixture, public ::testing::WithParamInterface<const BillKind*> {
protected:
    const BillKind& kind() const { return *GetParam(); }
    // The box an amount is typed into: the remittance adds up its own boxes.
    QString amountKey() const
    {
        // A kind whose amount entry writes back, the remittance, takes its amount in the first of
        // its own amount boxes; the other kinds take it under "金额".
        return kind().amountEntryWritesBack ? kind().amountEntryBoxes.first() : QStringLiteral("金额");
    }
    // A box that shows what the bill holds once its amount (the waybill: its receiver's
    // contact) was entered.
    QString filledBox() const
    {
        // The waybill has no amount words of its own to check, so its receiver contact box stands
        // in.
        if (!kind().bankBill)
            return QStringLiteral("zdSKRLXR");
        return kind().amountEntryWritesBack ? QStringLiteral("TOTALJEDX") : QStringLiteral("zdJEDX");
    }
    // An amount as the kind takes it; a waybill gets its receiver's contact instead.
    bool enterAmount(TfmBillForm& form, const QString& amount)
    {
        // The remittance sums its boxes, so its figures go into the first one before setJEXX runs.
        // The waybill gets a contact so filledBox has something to show. setJEXX's result tells
        // whether the amount was taken.
        if (kind().amountEntryWritesBack)
            form.setBoxText(amountKey(), amount);
        if (!kind().bankBill)
            form.setBoxText(filledBox(), QStringLiteral("联系人丙"));
        return form.setJEXX(amount);
    }
    // Types an amount the way a clerk does: into the entry box with Enter on the bank bills
    // that mirror it, into the amount boxes of the remittance, into the waybill's amount box.
    void typeAmount(TfmBillForm& form, const QString& text)
    {
        // These kinds take their amount straight into a box, and finishEditing commits it as
        // leaving the box would.
        if (!kind().bankBill || kind().amountEntryWritesBack) {
            form.setBoxText(kind().bankBill ? amountKey() : QStringLiteral("zdJEDX1"), text);
            form.finishEditing();
            return;
        }
        auto* entry = form.findChild<QLineEdit*>(QStringLiteral("inputJEXX"));
        // Selecting first makes the typed keys replace what the entry box held instead of
        // appending to it.
        entry->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    // What each kind refuses to take as its amount: the waybill's amount in a format of
    // digit positions must be figures.
    QString refusedAmount() const { return kind().bankBill ? QStringLiteral("1000000000") : QStringLiteral("abc"); }
    // Every box that shows the amount: figures, words, digit boxes and their twins.
    QStringList amountBoxes() const
    {
        // Anchored and case-insensitive, so "ZDJEXX" matches as well as "zdJEXX", while a name
        // that merely starts with an amount box's name does not. Being static, the pattern is
        // built once for all kinds.
        static const QRegularExpression shows(
            QStringLiteral("^((zd|cg|zdDX)(JEXX|JEDX|YY|QW|BW|SW|WY|QY|BY|SY|Y|J|F)|XIANHJE|GOUHJE|QITAJE|TOTALJEXX|"
                           "TOTALJEDX|zdJEDX1)$"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList names;
        for (const BoxSpec& box : kind().boxes)
            if (shows.match(box.name).hasMatch())
                names << box.name;
        return names;
    }
    // The stored amount, whatever figures the kind stores it in, in fen.
    qint64 storedFen(const QVariant& stored) const { return amountToFen(normalizeAmount(stored.toString())).value_or(-1); }
};

TEST_P(BillFormTest, OpensOnItsDefaultTemplateWithItsTabsAndCommands)
{
    auto form = open(kind());
    ASSERT_TRUE(form->hasTemplate());
    // Opening a form makes its template the context's current one; closing it resets that to -1.
    EXPECT_EQ(context.currentTemplateId, form->templateId());
    form->show();
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("tbcCheckTypeName"));
    // The template's own tab and the tab that opens the common-template setup.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), form->templateName());
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("配置常用模板"));
    // A nonzero height shows the bar is laid out, not just created.
    EXPECT_GT(tabs->height(), 0);
    EXPECT_EQ(form->boxText(kind().payeeNameBox()), QString());
    auto* payee = qobject_cast<QComboBox*>(findNamedControl(form.get(), kind().payeeNameBox()));
    ASSERT_NE(payee, nullptr);
    // With no payee typed, the box's text is empty while the combo shows the kind's prompt.
    EXPECT_EQ(payee->currentText(), kind().payeePrompt);
    // isVisibleTo judges the button's hidden state only up to the form.
    EXPECT_EQ(button(form.get(), "bt2CheckJZD")->isVisibleTo(form.get()), kind().convertsToDepositSlip);
    EXPECT_EQ(button(form.get(), "btMultiPrintF")->isVisibleTo(form.get()), kind().repeatPrint);
    EXPECT_TRUE(messages.messages.isEmpty());
    form->close();
    EXPECT_EQ(context.currentTemplateId, -1);
}

// End to end on every kind's default template: each printed item lands where its layout
// says, to 0.1 mm, and nothing else is printed.
TEST_P(BillFormTest, EveryItemLandsAtItsTemplatePosition)
{
    auto form = open(kind());
    ASSERT_TRUE(form->hasTemplate());
    const int id = form->templateId();
    // The sample values of the items the user types (those without line breaking).
    SqlQuery samples = db().query(
        QStringLiteral("select n.CtlName, n.CtlData from NameDict n join CKControl c on c.CtlName = n.CtlName and "
                       "c.CheckTypeId = :id where n.CheckTypeName = :type and n.CtlType = 'TEXT' and n.CtlData <> '' "
                       "and coalesce(c.BreakNum, '') = ''"),
        {{QStringLiteral("id"), id}, {QStringLiteral("type"), kind().billType}});
    while (samples.next()) {
        const QString name = samples.value(0).toString();
        // Derived boxes are computed by the form, and the two amount items are filled by setJEXX.
        if (!kind().isDerived(name) && name != QLatin1String("ZDJEXX") && name != QLatin1String("ZDJEDX"))
            form->setBoxText(name, samples.value(1).toString());
    }
    form->setDate(QDate(2026, 3, 15));
    // 1234.5 fills figures, words and digit boxes at once.
    ASSERT_TRUE(form->setJEXX(QStringLiteral("1234.5")));

    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    printer.setOutputFile(dir.filePath(QStringLiteral("bill.pdf")));
    SinglePrinterService service(printer);
    // Printing goes through the context's service. It is removed again so nothing later reaches a
    // printer about to go out of scope.
    context.setPrintService(&service);
    ASSERT_TRUE(form->printBill(1)) << printer.errorText().toStdString();
    context.setPrintService(nullptr);

    struct Expected {
        QString name;
        QString text; // a reader splits a text at its spaces: the first word
        double xMm;
        double yMm;
    };
    QList<Expected> expected;
    qsizetype wordCount = 0;
    SqlQuery items = db().query(
        QStringLiteral("select c.CtlName, c.CtlX, c.CtlY, c.CtlFontName, c.CtlFontSize from NameDict n join CKControl c "
                       "on c.CtlName = n.CtlName and c.CheckTypeId = :id where n.CheckTypeName = :type and n.PrintItem = 1"),
        {{QStringLiteral("id"), id}, {QStringLiteral("type"), kind().billType}});
    while (items.next()) {
        const QString name = items.value(0).toString();
        // getControlValue gives what the form prints for the item. The PDF reader splits text at
        // spaces, so the value is split the same way and its words are counted.
        const QStringList textWords = trimText(getControlValue(context, form.get(), name)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (textWords.isEmpty())
            continue;
        // The running total lets the word count check prove that nothing beyond these items was
        // printed.
        wordCount += textWords.size();
        const QString text = textWords.first();
        // The double-width currency mark sits 1 mm left of its box.
        const int x = items.value(1).toInt() - (text == QStringLiteral("￥") ? 10 : 0);
        printer.selectFont(itemFont(items.value(3).toString(), items.value(4).toInt(), 0, 0, 0, QString()));
        // Template units are tenths of a millimetre. The expected left edge is the item's x in
        // printer pixels plus two average character widths of the item's font, which was selected
        // into the printer just before. Both coordinates are then converted from pixels at the PDF
        // resolution to millimetres.
        expected.append({name, text,
                         (printerPixels(x, PdfPrinter::kResolution) + 2 * printer.averageCharWidth()) * 25.4
                             / PdfPrinter::kResolution,
                         printerPixels(items.value(2).toInt(), PdfPrinter::kResolution) * 25.4 / PdfPrinter::kResolution});
    }
    // Figures, words, the date and every party reach the paper.
    EXPECT_GE(expected.size(), 15);

    const QList<pdfreader::Word> words = pdfreader::words(printer.lastFile());
    EXPECT_EQ(words.size(), wordCount);
    for (const Expected& e : expected) {
        const bool found = std::any_of(words.begin(), words.end(), [&](const pdfreader::Word& w) {
            // The reader reports points; dividing by points per millimetre compares in
            // millimetres.
            return w.text == e.text && std::abs(w.xMin / pdfreader::kPointsPerMm - e.xMm) <= kToleranceMm
                   && std::abs(w.yMin / pdfreader::kPointsPerMm - e.yMm) <= kToleranceMm;
        });
        EXPECT_TRUE(found) << e.name.toStdString() << " \"" << e.text.toStdString() << "\" at " << e.xMm << ", " << e.yMm;
    }
}

// Other software prints and saves through the same form: with --save the bill is in its
// history table, without it nothing is stored; a bad key prints and stores nothing.
TEST_P(BillFormTest, PrintFromValuesSavesOnlyWhenAsked)
{
    // Values are keyed by box name, plus SelDate for the bill's date as ISO text.
    QJsonObject values{{kind().payeeNameBox(), QStringLiteral("北京某某贸易有限公司")},
                       {QStringLiteral("SelDate"), QStringLiteral("2026-03-15")}};
    if (kind().bankBill)
        values.insert(amountKey(), QStringLiteral("１２３４．５"));
    RecordingPrinter printer;
    // The last argument is the save flag. With it off, the bill prints but is not stored, and the
    // serial is -1.
    const PrintFromValuesResult printed = printBillFromValues(context, kind().billType, QString(), values, printer, false);
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_EQ(printed.serial, -1);
    EXPECT_EQ(rows(kind()), 0);
    EXPECT_GE(printer.texts().size(), 4);

    const PrintFromValuesResult saved = printBillFromValues(context, kind().billType, QString(), values, printer, true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    ASSERT_GT(saved.serial, 0);
    // BillStore loads the row by its serial.
    const std::optional<BillValues> row = BillStore(db(), kind()).load(saved.serial);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->values().contains(QStringLiteral("北京某某贸易有限公司")));
    EXPECT_EQ(row->value(kind().dateColumn).toDate(), QDate(2026, 3, 15));
    if (kind().bankBill)
        EXPECT_EQ(storedFen(row->value(QStringLiteral("金额"))), 123450);
    EXPECT_TRUE(messages.messages.isEmpty());

    // Printer events so far, so the refused call can be shown to print nothing more.
    const int before = printer.events.size();
    QJsonObject bad = values;
    bad.insert(QStringLiteral("没有这项"), QStringLiteral("x"));
    const PrintFromValuesResult refused = printBillFromValues(context, kind().billType, QString(), bad, printer, true);
    // An unknown key is refused as bad input before any page is printed or row stored, and the
    // error names the key.
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.badInput);
    EXPECT_EQ(refused.error, QStringLiteral("未知的项目：没有这项"));
    EXPECT_EQ(printer.events.size(), before);
    EXPECT_EQ(rows(kind()), 1);

    // A database that cannot store the bill is the machine's failure, told once.
    db().execute(QStringLiteral("drop table %1").arg(kind().historyTable));
    const PrintFromValuesResult failed = printBillFromValues(context, kind().billType, QString(), values, printer, true);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.badInput);
    EXPECT_EQ(messages.messages.size(), 1);
}

// A save that fails when the form is closed is told, and the bill stays on screen.
TEST_P(BillFormTest, FailedSaveOnClosingKeepsTheForm)
{
    auto form = open(kind());
    // A payee and an amount mark the form as changed, so closing asks its question.
    form->setInComp(QStringLiteral("收款单位甲"));
    ASSERT_TRUE(enterAmount(*form, QStringLiteral("10")));
    db().execute(QStringLiteral("drop table %1").arg(kind().historyTable));
    // Answers yes to saving, which the dropped table makes fail.
    messages.answer = true;
    // close() returns false, so the form stays open.
    EXPECT_FALSE(form->close());
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.first().text, kind().closeQuestion);
    // The question comes first, and the last message is the failure, captioned 错误.
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("错误"));
}

// The save button saves every kind (the custom form's included), and the amount column
// holds the figures as each kind stores them.
TEST_P(BillFormTest, SaveButtonStoresTheBill)
{
    auto form = open(kind());
    form->setInComp(QStringLiteral("收款单位甲"));
    ASSERT_TRUE(enterAmount(*form, QStringLiteral("1,234.5")));
    button(form.get(), "btSaveCheck")->click();
    // The save announces the kind's insert message and nothing else.
    EXPECT_EQ(messages.texts(), QStringList{kind().insertedMessage});
    ASSERT_EQ(rows(kind()), 1);
    if (kind().bankBill)
        EXPECT_EQ(storedFen(db().scalar(QStringLiteral("select 金额 from %1").arg(kind().historyTable))), 123450);
    // Reopened, the bill shows the same amount and can be saved over unless it is history.
    const int serial = form->session().recordNumber;
    auto again = open(kind());
    // BrowseOldCheck loads the stored bill by its serial, given as text.
    again->BrowseOldCheck(QString(), QString::number(serial));
    EXPECT_FALSE(form->boxText(filledBox()).isEmpty());
    EXPECT_EQ(again->boxText(filledBox()), form->boxText(filledBox()));
    // A reopened bill counts as history when its kind writes a used status or has no status at
    // all.
    EXPECT_EQ(again->session().history, kind().writesUsedStatus || !kind().hasStatus);
}

// A value the form refuses is told, and every box that shows the amount goes back to the
// amount last taken (or all are empty): no page and no stored row ever carries it.
TEST_P(BillFormTest, ARefusedAmountNeverReachesPaperOrHistory)
{
    auto form = open(kind());
    form->setInComp(QStringLiteral("收款单位甲"));
    if (!kind().bankBill) {
        // With a digit-position format, the waybill's amount box accepts only figures, so "abc" is
        // refused.
        auto* format = form->findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"));
        ASSERT_NE(format, nullptr);
        format->setCurrentText(QStringLiteral("00000.00  限万位到分"));
    }
    const QStringList boxes = amountBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    // Reads every amount box in the order amountBoxes lists them, so two readings compare box by
    // box.
    auto shown = [&] {
        QStringList texts;
        for (const QString& name : boxes)
            texts << form->boxText(name);
        return texts;
    };
    typeAmount(*form, QStringLiteral("12"));
    const QStringList taken = shown();
    // At least one box must show the accepted 12, and no message may have been shown for it.
    ASSERT_TRUE(std::any_of(taken.begin(), taken.end(), [](const QString& t) { return !t.isEmpty(); })) << taken.join('|').toStdString();
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.texts().join('|').toStdString();

    typeAmount(*form, refusedAmount());
    ASSERT_EQ(messages.messages.size(), 1);
    // The refusal is a notice, not a question.
    EXPECT_FALSE(messages.messages[0].question);
    const QStringList after = shown();
    const bool allEmpty = std::all_of(after.begin(), after.end(), [](const QString& t) { return t.isEmpty(); });
    // Either every box still shows the rendering of 12 or all were emptied; no box shows the
    // refused value.
    EXPECT_TRUE(after == taken || allEmpty) << after.join('|').toStdString();

    // Commas are removed first, so "1,000,000,000" is caught too; the second check catches the
    // words of that bank amount.
    const auto carriesRefused = [this](const QString& text) {
        QString plain = text;
        plain.remove(QLatin1Char(','));
        return plain.contains(refusedAmount()) || plain.contains(QStringLiteral("壹拾亿"));
    };
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    ASSERT_TRUE(form->printBill(1));
    context.setPrintService(nullptr);
    for (const PrintEvent& e : printer.texts())
        EXPECT_FALSE(carriesRefused(e.text)) << e.text.toStdString();

    // Cleared so a failed save reports only its own messages.
    messages.messages.clear();
    ASSERT_TRUE(form->saveBill()) << messages.texts().join('|').toStdString();
    const std::optional<BillValues> row = BillStore(db(), kind()).load(form->session().recordNumber);
    ASSERT_TRUE(row);
    for (const QVariant& value : row->values())
        EXPECT_FALSE(carriesRefused(value.toString())) << value.toString().toStdString();
}

// A refused amount typed last stops print and save: nothing goes out in place of it.
TEST_P(BillFormTest, PrintAndSaveStopAtARefusedAmount)
{
    auto form = open(kind());
    form->setInComp(QStringLiteral("收款单位甲"));
    if (!kind().bankBill)
        form->findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"))->setCurrentText(QStringLiteral("00000.00  限万位到分"));
    // The refused value goes straight into the amount box, skipping the check typing would make,
    // so only print and save meet it.
    form->setBoxText(kind().bankBill ? (kind().amountEntryWritesBack ? amountKey() : QStringLiteral("zdJEXX"))
                                     : QStringLiteral("zdJEDX1"),
                     refusedAmount());
    if (kind().bankBill && !kind().amountEntryWritesBack)
        form->findChild<QLineEdit*>(QStringLiteral("inputJEXX"))->setText(refusedAmount());
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    // Printing stops before any event reaches the printer.
    EXPECT_FALSE(form->printBill(1));
    context.setPrintService(nullptr);
    EXPECT_TRUE(printer.events.isEmpty());
    EXPECT_EQ(messages.messages.size(), 1);
    // Told once; the value last taken stands and now prints and saves.
    EXPECT_TRUE(form->saveBill());
    EXPECT_EQ(rows(kind()), 1);
}

// Closing asks only about what was typed: an untouched or reopened bill closes quietly;
// a typed one asks the form's own question, where Cancel keeps it, No drops it and Yes
// stores it.
TEST_P(BillFormTest, ClosingAsksOnlyAboutWhatWasTyped)
{
    {
        // Destroyed at the closing brace, before the next form opens.
        auto untouched = open(kind());
        EXPECT_TRUE(untouched->close());
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join('|').toStdString();
    }
    auto typed = open(kind());
    typed->setBoxText(kind().payeeNameBox(), QStringLiteral("收款单位甲"));
    // Setting the payee marks the form unsaved.
    EXPECT_TRUE(typed->hasUnsavedChanges());
    messages.choice = UserMessages::Answer::Cancel;
    // Cancel keeps the form open with its text as typed.
    EXPECT_FALSE(typed->close());
    EXPECT_EQ(messages.texts(), QStringList{kind().closeQuestion});
    EXPECT_EQ(messages.messages[0].caption, kind().closeCaption);
    EXPECT_EQ(typed->boxText(kind().payeeNameBox()), QStringLiteral("收款单位甲"));
    messages.choice = UserMessages::Answer::No;
    // No closes without storing.
    EXPECT_TRUE(typed->close());
    EXPECT_EQ(rows(kind()), 0);

    auto stored = open(kind());
    stored->setBoxText(kind().payeeNameBox(), QStringLiteral("收款单位乙"));
    ASSERT_TRUE(enterAmount(*stored, QStringLiteral("10")));
    messages.choice = UserMessages::Answer::Yes;
    // Yes stores the bill before closing.
    EXPECT_TRUE(stored->close());
    ASSERT_EQ(rows(kind()), 1);
    // Read with max, since this is the table's only row.
    const int serial = db().scalar(QStringLiteral("select max(流水号) from %1").arg(kind().historyTable)).toInt();

    messages.messages.clear();
    auto reopened = open(kind());
    reopened->BrowseOldCheck(QString(), QString::number(serial));
    EXPECT_EQ(reopened->boxText(kind().payeeNameBox()), QStringLiteral("收款单位乙"));
    // Loading a stored bill does not count as an edit, so it closes without asking.
    EXPECT_FALSE(reopened->hasUnsavedChanges());
    EXPECT_TRUE(reopened->close());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join('|').toStdString();
}

// Runs each BillFormTest once per kind that billKinds returns.
INSTANTIATE_TEST_SUITE_P(Kinds, BillFormTest, ::testing::ValuesIn(billKinds()), kindName);

class BankFormRulesTest : public BillFormFixture {};

TEST_F(BankFormRulesTest, DepositSlipSwapsItsPartiesAndShortensTheYear)
{
    auto slip = open(depositSlipKind());
    slip->setBoxText(QStringLiteral("zdOutComp"), QStringLiteral("出票甲"));
    slip->setBoxText(QStringLiteral("zdOutBankAcct"), QStringLiteral("111"));
    slip->setBoxText(QStringLiteral("zdInComp"), QStringLiteral("收款乙"));
    slip->setBoxText(QStringLiteral("zdInBank"), QStringLiteral("乙银行"));
    QCheckBox* swap = tick(slip.get(), "cfgChangeInOuter");
    // Swapping moves payer and payee into each other's boxes, the counterfoil copies included;
    // unticking puts them back.
    swap->setChecked(true);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutComp")), QStringLiteral("收款乙"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBank")), QStringLiteral("乙银行"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgInComp")), QStringLiteral("出票甲"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdInBankAcct")), QStringLiteral("111"));
    swap->setChecked(false);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutComp")), QStringLiteral("出票甲"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdInComp")), QStringLiteral("收款乙"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBankAcct")), QStringLiteral("111"));

    slip->setDate(QDate(2024, 3, 10));
    tick(slip.get(), "cfgDateChinese")->setChecked(false);
    // The short year shows two digits on both the face and the counterfoil.
    tick(slip.get(), "cfgMiniYear")->setChecked(true);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdNian")), QStringLiteral("24"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgNian")), QStringLiteral("24"));
    // With Chinese dates, the year comes out in four Chinese digits even though the short year is
    // still ticked, and the month keeps two digits.
    tick(slip.get(), "cfgDateChinese")->setChecked(true);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdNian")), QStringLiteral("贰零贰肆"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgYue")), QStringLiteral("零叁"));
}

// An account looks its bank up: one bank fills the box, none empties it, two are an
// anomaly that leaves the box as it was.
TEST_F(BankFormRulesTest, AccountLooksUpItsBank)
{
    addParty(QStringLiteral("甲"), QStringLiteral("甲银行"), QStringLiteral("100"), TPerson::kCounterpartUnit);
    addParty(QStringLiteral("乙"), QStringLiteral("乙银行"), QStringLiteral("200"), TPerson::kCounterpartUnit);
    addParty(QStringLiteral("丙"), QStringLiteral("丙银行"), QStringLiteral("200"), TPerson::kCounterpartUnit);
    // Run for each of these three kinds, with the kind's name added to any failure and its own
    // fresh messages.
    for (const BillKind* kind : {&depositSlipKind(), &wireTransferKind(), &customFormKind()}) {
        SCOPED_TRACE(kind->formName.toStdString());
        messages.messages.clear();
        auto form = open(*kind);
        // The leading space is trimmed before the lookup, and the one matching party's bank fills
        // the box.
        form->setBoxText(QStringLiteral("zdInBankAcct"), QStringLiteral(" 100"));
        EXPECT_EQ(form->boxText(QStringLiteral("zdInBankAcct")), QStringLiteral("100"));
        EXPECT_EQ(form->boxText(QStringLiteral("zdInBank")), QStringLiteral("甲银行"));
        // Account 200 belongs to two parties with different banks, so the anomaly is told and the
        // bank box keeps what it held.
        form->setBoxText(QStringLiteral("zdInBankAcct"), QStringLiteral("200"));
        EXPECT_EQ(form->boxText(QStringLiteral("zdInBank")), QStringLiteral("甲银行"));
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("异常：查询到账号中同一个账号对应两个银行的错误数据,200")});
        // An account no party holds empties the bank box.
        form->setBoxText(QStringLiteral("zdInBankAcct"), QStringLiteral("300"));
        EXPECT_EQ(form->boxText(QStringLiteral("zdInBank")), QString());
    }
}

TEST_F(BankFormRulesTest, ChequeConvertsIntoADepositSlip)
{
    // An own-unit party with account 8888 recorded at one bank.
    addParty(QStringLiteral("我方甲"), QStringLiteral("登记的银行"), QStringLiteral("8888"), TPerson::kOwnUnit);
    auto cheque = open<TfmCheckZP>(chequeKind());
    std::unique_ptr<TfmCheckJZD> slip;
    BillFormCommands commands;
    // The form calls this to get the deposit slip it fills; the slip is opened once and owned by
    // the test.
    commands.depositSlip = [&] {
        if (!slip)
            slip = open<TfmCheckJZD>(depositSlipKind());
        return slip.get();
    };
    cheque->setCommands(commands);
    QToolButton* convert = button(cheque.get(), "bt2CheckJZD");
    ASSERT_TRUE(convert->isEnabled());

    cheque->setInComp(QStringLiteral("收款单位乙"));
    cheque->setBoxText(QStringLiteral("zdOutComp"), QStringLiteral("我方甲"));
    // A bank that differs from the one recorded for 8888, so converting warns.
    cheque->setBoxText(QStringLiteral("zdOutBank"), QStringLiteral("填写的银行"));
    cheque->setBoxText(QStringLiteral("zdOutBankAcct"), QStringLiteral("8888"));
    cheque->setBoxText(QStringLiteral("zdPJBH"), QStringLiteral("NO123"));
    cheque->setMoneyName(QStringLiteral("人民币"));
    ASSERT_TRUE(cheque->setJEXX(QStringLiteral("88.5")));
    cheque->setDate(QDate(2026, 2, 3));
    convert->click();
    ASSERT_TRUE(slip);
    // The warning lists the recorded bank and then the typed one, and the slip takes the recorded
    // bank.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("账号(8888)的银行信息与填写的不一致，请核对单位账户相应资料.\n登记的银行\n填写的银行")});
    EXPECT_EQ(slip->boxText(QStringLiteral("zdInComp")), QStringLiteral("收款单位乙"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutComp")), QStringLiteral("我方甲"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBank")), QStringLiteral("登记的银行"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgOutBankAcct")), QStringLiteral("8888"));
    // The slip names the cheque as its document kind, with a count of one and the cheque's number.
    EXPECT_EQ(slip->boxText(QStringLiteral("zdPJZL")), QStringLiteral("支票"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgPJZL")), QStringLiteral("支票"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdPJZS")), QStringLiteral("1"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdPJHM")), QStringLiteral("NO123"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdJEXX")), QStringLiteral("￥88.50"));
    EXPECT_EQ(slip->date(), QDate(2026, 2, 3));
    EXPECT_FALSE(slip->session().transfer);

    // An account nobody has recorded: declining to add it still fills bank and account.
    slip.reset();
    messages.messages.clear();
    // Declines adding the unknown account to the record.
    messages.answer = false;
    cheque->setBoxText(QStringLiteral("zdOutBankAcct"), QStringLiteral("9999"));
    convert->click();
    ASSERT_TRUE(slip);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("账号(9999)没有单位账户的保存记录，是否要添加")});
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBank")), QStringLiteral("填写的银行"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBankAcct")), QStringLiteral("9999"));
    EXPECT_EQ(slip->sender(), nullptr);
}

// The wire transfer's paper prints "省" and "市/县" after its boxes: the printed values
// leave those words off, and only those.
TEST_F(BankFormRulesTest, WireTransferPrintsPlacesWithoutThePapersWords)
{
    struct Case {
        const char* box;
        const char* typed;
        const char* printed;
    };
    // A trailing 省 or 市 is dropped, while a name ending in 区 prints whole.
    const Case cases[] = {
        {"zdOutProv", "广东省", "广东"},
        {"zdOutCity", "广州市", "广州"},
        {"zdInProv", "北京市", "北京"},
        {"zdInCity", "东城区", "东城区"},
    };
    auto form = open(wireTransferKind());
    for (const Case& c : cases)
        form->setBoxText(QString::fromLatin1(c.box), QString::fromUtf8(c.typed));
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    ASSERT_TRUE(form->printBill(1));
    context.setPrintService(nullptr);
    QStringList printed;
    for (const PrintEvent& e : printer.texts())
        printed << e.text;
    for (const Case& c : cases)
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.printed))) << c.box << " " << printed.join('|').toStdString();
    // The full province name never reaches the paper.
    EXPECT_FALSE(printed.contains(QStringLiteral("广东省")));
    // The box and its history keep what was typed.
    EXPECT_EQ(form->boxText(QStringLiteral("zdOutProv")), QStringLiteral("广东省"));
    // Trimming applies only to place boxes on kinds that print those words, so a payee name on the
    // wire transfer and a province on the cheque print as typed.
    EXPECT_EQ(wireTransferKind().printedText(QStringLiteral("zdInComp"), QStringLiteral("某某市")), QStringLiteral("某某市"));
    EXPECT_EQ(chequeKind().printedText(QStringLiteral("zdInProv"), QStringLiteral("广东省")), QStringLiteral("广东省"));
    const BillKind& transfer = wireTransferKind();
    // A name without the trailing word is unchanged, and a value that is only the word is kept
    // rather than printed empty. The counterfoil city and the custom form's third-party province
    // are trimmed too.
    EXPECT_EQ(transfer.printedText(QStringLiteral("ZDINPROV"), QStringLiteral("广西壮族自治区")), QStringLiteral("广西壮族自治区"));
    EXPECT_EQ(transfer.printedText(QStringLiteral("zdInProv"), QStringLiteral("省")), QStringLiteral("省"));
    EXPECT_EQ(transfer.printedText(QStringLiteral("cgInCity"), QStringLiteral("长白县")), QStringLiteral("长白"));
    EXPECT_EQ(customFormKind().printedText(QStringLiteral("zdThirdProv"), QStringLiteral("浙江省")), QStringLiteral("浙江"));
}

TEST_F(BankFormRulesTest, WireTransferConvertsWithItsTexts)
{
    auto transfer = open(wireTransferKind());
    std::unique_ptr<TfmCheckJZD> slip;
    BillFormCommands commands;
    // Each click opens a fresh slip, replacing the previous one.
    commands.depositSlip = [&] {
        slip = open<TfmCheckJZD>(depositSlipKind());
        return slip.get();
    };
    transfer->setCommands(commands);
    transfer->setBoxText(QStringLiteral("zdOutComp"), QStringLiteral("汇款甲"));
    transfer->setBoxText(QStringLiteral("zdOutBankAcct"), QStringLiteral("101"));
    transfer->setInComp(QStringLiteral("收款乙"));
    transfer->setBoxText(QStringLiteral("zdInBank"), QStringLiteral("乙行"));
    ASSERT_TRUE(transfer->setJEXX(QStringLiteral("5")));
    button(transfer.get(), "bt2CheckJZD")->click();
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutComp")), QStringLiteral("汇款甲"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdOutBankAcct")), QStringLiteral("101"));
    EXPECT_EQ(slip->boxText(QStringLiteral("zdInComp")), QStringLiteral("收款乙"));
    EXPECT_EQ(slip->boxText(QStringLiteral("cgInBank")), QStringLiteral("乙行"));
    // Unlike the cheque, the transfer names no document kind on the slip.
    EXPECT_EQ(slip->boxText(QStringLiteral("zdPJZL")), QString());
    // The words for the 5 taken on the transfer.
    EXPECT_EQ(slip->boxText(QStringLiteral("zdJEDX")), QStringLiteral("伍元整"));
}

// A wire transfer filled on a number entered in advance uses that number: its row is
// saved as "已用" and the number is not offered again.
TEST_F(BankFormRulesTest, WireTransferOnAPreEnteredNumberUsesIt)
{
    // A number entered ahead with status 未用, carrying the payer's bank and account.
    db().execute(QStringLiteral("insert into DataDHDTable (票据编号, 票据状态, 出票人开户行, 出票人账号) values "
                                "('D1', '未用', '预录银行', '555')"));
    auto transfer = open(wireTransferKind());
    auto* number = qobject_cast<QComboBox*>(findNamedControl(transfer.get(), QStringLiteral("zdPJBH")));
    // The one stored number, offered because it is not yet used.
    ASSERT_EQ(number->count(), 1);
    number->setCurrentIndex(0);
    // setCurrentIndex does not emit textActivated, which Qt emits only for a user's choice, so the
    // test emits it to run the form's handler.
    emit number->textActivated(QStringLiteral("D1"));
    EXPECT_EQ(transfer->boxText(QStringLiteral("zdOutBank")), QStringLiteral("预录银行"));
    transfer->setInComp(QStringLiteral("收款乙"));
    ASSERT_TRUE(transfer->setJEXX(QStringLiteral("5")));
    ASSERT_TRUE(transfer->saveBill());
    // Saving marks the number 已用 and drops it from this form's list and from the list of a form
    // opened later.
    EXPECT_EQ(db().scalar(QStringLiteral("select 票据状态 from DataDHDTable where 票据编号='D1'")).toString(), QStringLiteral("已用"));
    EXPECT_EQ(rows(wireTransferKind()), 1);
    EXPECT_EQ(number->count(), 0);
    auto next = open(wireTransferKind());
    EXPECT_EQ(qobject_cast<QComboBox*>(findNamedControl(next.get(), QStringLiteral("zdPJBH")))->count(), 0);
}

TEST_F(BankFormRulesTest, CustomFormFillsItsUpperCaseDigitBoxes)
{
    auto form = open(customFormKind());
    const QStringList boxes = {QStringLiteral("zdDXYY"), QStringLiteral("zdDXQW"), QStringLiteral("zdDXBW"),
                               QStringLiteral("zdDXSW"), QStringLiteral("zdDXWY"), QStringLiteral("zdDXQY"),
                               QStringLiteral("zdDXBY"), QStringLiteral("zdDXSY"), QStringLiteral("zdDXY"),
                               QStringLiteral("zdDXJ"),  QStringLiteral("zdDXF")};
    const auto digits = [&] {
        QString text;
        for (const QString& box : boxes)
            text += form->boxText(box).isEmpty() ? QStringLiteral("_") : form->boxText(box);
        return text;
    };
    ASSERT_TRUE(form->setJEXX(QStringLiteral("1234.5")));
    // Eleven boxes from YY to F: the five above the thousands hold 零, then come the digits 1, 2,
    // 3, 4 and 5, and a 零 for fen.
    EXPECT_EQ(digits(), QStringLiteral("零零零零零壹贰叁肆伍零"));
    ASSERT_TRUE(form->setJEXX(QStringLiteral("0")));
    // Zero leaves every upper-case box empty while the figures show 0.00.
    EXPECT_EQ(digits(), QStringLiteral("___________"));
    EXPECT_EQ(form->boxText(QStringLiteral("zdJEXX")), QStringLiteral("0.00"));
}

TEST_F(BankFormRulesTest, PaymentSlipNamesTheCurrencyOfItsAmount)
{
    auto form = open(paymentSlipKind());
    // No currency name is shown before one is set.
    EXPECT_EQ(form->boxText(QStringLiteral("zdMoney")), QString());
    form->setMoneyName(QStringLiteral("美元"));
    ASSERT_TRUE(form->setJEXX(QStringLiteral("20")));
    EXPECT_EQ(form->boxText(QStringLiteral("zdMoney")), QStringLiteral("美元"));
    // The currency name heads the words.
    EXPECT_EQ(form->boxText(QStringLiteral("zdJEDX")), QStringLiteral("美元贰拾元整"));
    // "新建" empties the payee, the amount and the purpose, and titles the new bill.
    form->setBoxText(QStringLiteral("zdYT"), QStringLiteral("学费"));
    button(form.get(), "btNewCheck")->click();
    EXPECT_EQ(form->boxText(QStringLiteral("zdYT")), QString());
    EXPECT_EQ(form->boxText(QStringLiteral("zdJEXX")), QStringLiteral("0.00"));
    // The new bill's title carries ID=-1 until it is saved.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("新缴款单-ID=-1"));
}

// Saved by a kind that writes no status, a bill loads as a new one that saving updates.
TEST_F(BankFormRulesTest, StoredDepositSlipReopensAsANewBill)
{
    auto slip = open(depositSlipKind());
    slip->setInComp(QStringLiteral("收款乙"));
    ASSERT_TRUE(slip->setJEXX(QStringLiteral("5")));
    ASSERT_TRUE(slip->saveBill());
    const int serial = slip->session().recordNumber;
    auto again = open(depositSlipKind());
    again->BrowseOldCheck(QString(), QString::number(serial));
    // The title shows the serial, and the counterfoil payee comes back from the row.
    EXPECT_EQ(again->windowTitle(), QStringLiteral("进账单（流水号为：%1)").arg(serial));
    EXPECT_EQ(again->boxText(QStringLiteral("cgInComp")), QStringLiteral("收款乙"));
    again->setBoxText(QStringLiteral("zdRemark"), QStringLiteral("改"));
    messages.messages.clear();
    ASSERT_TRUE(again->saveBill());
    // Saving a reopened slip updates its row, so the edited message appears and there is still one
    // row.
    EXPECT_EQ(messages.texts(), QStringList{depositSlipKind().editedMessage});
    EXPECT_EQ(rows(depositSlipKind()), 1);
}

// The due date typed as days after issue becomes words on Enter, and its date is stored
// for the reminder; an empty box stores none, and an unreadable one is told while the
// draft is still saved.
TEST_F(BankFormRulesTest, AcceptanceDraftStoresTheDateItsDueDateWordsName)
{
    auto draft = open(acceptanceDraftKind());
    EXPECT_TRUE(button(draft.get(), "btMultiPrintS")->isEnabled());
    auto* due = qobject_cast<QComboBox*>(findNamedControl(draft.get(), QStringLiteral("zdTimeOutDate")));
    ASSERT_NE(due, nullptr);
    // The due date offers seven choices.
    EXPECT_EQ(due->count(), 7);
    draft->setDate(QDate(2024, 1, 15));
    draft->setInComp(QStringLiteral("收款单位乙"));
    ASSERT_TRUE(draft->setJEXX(QStringLiteral("100")));
    // Days count from the issue date: 2024-01-15 plus 90 days, with February's 29 days in 2024, is
    // 2024-04-14, written in Chinese words.
    due->setEditText(QStringLiteral("+90"));
    // Emitted directly, so the Enter handler runs without keyboard focus.
    emit due->lineEdit()->returnPressed();
    EXPECT_EQ(due->currentText(), QStringLiteral("贰零贰肆年零肆月壹拾肆日"));
    ASSERT_TRUE(draft->saveBill());
    const int serial = draft->session().recordNumber;
    const auto stored = [&](const char* column) {
        return db().scalar(QStringLiteral("select %1 from DataCDHPTable where 流水号=:id").arg(QString::fromUtf8(column)),
                           {{QStringLiteral("id"), serial}});
    };
    // The words go into one column and the ISO date for the reminder into another, and the draft
    // is marked used.
    EXPECT_EQ(stored("汇票到期日").toString(), QStringLiteral("贰零贰肆年零肆月壹拾肆日"));
    EXPECT_EQ(stored("到期日期").toString(), QStringLiteral("2024-04-14"));
    EXPECT_EQ(stored("票据状态").toString(), QStringLiteral("已用"));

    due->setEditText(QString());
    // Marks the session edited, so save does not refuse for want of a change.
    draft->session().edited();
    ASSERT_TRUE(draft->saveBill());
    EXPECT_TRUE(stored("到期日期").isNull());

    // A due date the form cannot read is refused before anything is stored, and the box
    // goes back to the due date it held.
    due->setEditText(QStringLiteral("+30"));
    emit due->lineEdit()->returnPressed();
    // The words for 30 days after issue, which the refusal must bring back.
    const QString taken = due->currentText();
    messages.messages.clear();
    due->setEditText(QStringLiteral("abc"));
    draft->session().edited();
    EXPECT_FALSE(draft->saveBill());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("请输入正确的日期格式")));
    EXPECT_EQ(due->currentText(), taken);
    // Still null from the empty save, showing that the refused save stored nothing.
    EXPECT_TRUE(stored("到期日期").isNull());

    // Words that name no date are stored as typed, and the reminder's date stays empty.
    messages.messages.clear();
    due->setEditText(QStringLiteral("某年某月"));
    ASSERT_TRUE(draft->saveBill());
    // The save warns that the reminder date could not be stored, then reports the edit.
    const QStringList told = messages.texts();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("到期日期保存失败,可能影响到期提醒,")));
    EXPECT_EQ(told[1], acceptanceDraftKind().editedMessage);
    EXPECT_TRUE(stored("到期日期").isNull());
}

TEST_F(BankFormRulesTest, AcceptanceDraftWordsFollowCircleAndCurrency)
{
    auto draft = open(acceptanceDraftKind());
    // Puts 人民币 before the words and 圆 in place of 元.
    tick(draft.get(), "cfgJEDXRMBChecked")->setChecked(true);
    tick(draft.get(), "cfgJEDXYuan")->setChecked(true);
    ASSERT_TRUE(draft->setJEXX(QStringLiteral("1,234.5")));
    // This kind's figures have no separators, and the thousands digit box holds 1.
    EXPECT_EQ(draft->boxText(QStringLiteral("zdJEXX")), QStringLiteral("1234.50"));
    EXPECT_EQ(draft->boxText(QStringLiteral("zdJEDX")), QStringLiteral("人民币壹仟贰佰叁拾肆圆伍角整"));
    EXPECT_EQ(draft->boxText(QStringLiteral("zdQY")), QStringLiteral("1"));
    draft->setMoneyName(QStringLiteral("美元"));
    // Changing the currency re-renders the words from the amount already taken.
    EXPECT_EQ(draft->boxText(QStringLiteral("zdJEDX")), QStringLiteral("美元壹仟贰佰叁拾肆圆伍角整"));
    // A refused amount empties the amount boxes.
    EXPECT_FALSE(draft->setJEXX(QStringLiteral("1.2.3")));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("金额只能为数值，例如：123.50  ！"));
    EXPECT_EQ(draft->boxText(QStringLiteral("zdJEXX")), QString());
    EXPECT_EQ(draft->boxText(QStringLiteral("zdJEDX")), QString());
}

TEST_F(BankFormRulesTest, AcceptanceDraftFromValuesTakesDaysOrADate)
{
    RecordingPrinter printer;
    // 出票日期 gives the issue date that +90 counts from.
    QJsonObject values{{QStringLiteral("zdInComp"), QStringLiteral("某某")},
                       {QStringLiteral("金额"), QStringLiteral("12")},
                       {QStringLiteral("出票日期"), QStringLiteral("2024-01-15")},
                       {QStringLiteral("zdTimeOutDate"), QStringLiteral("+90")}};
    const PrintFromValuesResult saved = printBillFromValues(context, QStringLiteral("承兑汇票"), QString(), values, printer, true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select 到期日期 from DataCDHPTable")).toString(), QStringLiteral("2024-04-14"));
    EXPECT_TRUE(messages.messages.isEmpty());

    const int before = printer.events.size();
    // Unreadable text and words naming no date are both bad input here and are refused before
    // printing or storing, unlike the form, which saved words naming no date with a warning.
    for (const auto& [typed, told] : {std::pair{"abc", "请输入正确的日期格式"}, std::pair{"明年", "到期日期保存失败"}}) {
        values.insert(QStringLiteral("zdTimeOutDate"), QString::fromUtf8(typed));
        const PrintFromValuesResult refused =
            printBillFromValues(context, QStringLiteral("承兑汇票"), QString(), values, printer, true);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.badInput);
        EXPECT_TRUE(refused.error.startsWith(QString::fromUtf8(told))) << refused.error.toStdString();
    }
    EXPECT_EQ(printer.events.size(), before);
    EXPECT_EQ(rows(acceptanceDraftKind()), 1);
}

// Each tick group stores the caption of its first ticked item; a group with nothing
// ticked leaves its column as it was.
TEST_F(BankFormRulesTest, RemittanceStoresItsTickGroupsAsCaptions)
{
    auto form = open(remittanceKind());
    form->setInComp(QStringLiteral("PACIFIC TRADING"));
    // 100 plus 50.5.
    form->setBoxText(QStringLiteral("XIANHJE"), QStringLiteral("100"));
    form->setBoxText(QStringLiteral("GOUHJE"), QStringLiteral("50.5"));
    // An empty amount makes the form total its own boxes, giving 150.50 with words in US dollars.
    ASSERT_TRUE(form->setJEXX(QString()));
    EXPECT_EQ(form->boxText(QStringLiteral("TOTALJEDX")), QStringLiteral("美元壹佰伍拾元伍角整"));
    tick(form.get(), "CK_DUIS")->setChecked(true);
    form->setBoxText(QStringLiteral("DUISIDENTITY"), QStringLiteral("110101199001011234"));
    tick(form.get(), "CK_FEE_BEN")->setChecked(true);
    // Two items of the fee group are ticked; the first, CK_FEE_BEN, gives the stored caption.
    tick(form.get(), "CK_FEE_SHA")->setChecked(true);
    tick(form.get(), "CK_HEXIAO_YES")->setChecked(true);
    ASSERT_TRUE(form->saveBill());
    const int serial = form->session().recordNumber;
    const auto stored = [&](const char* column) {
        return db().scalar(QStringLiteral("select %1 from DataJWHTable where 流水号=:id").arg(QString::fromUtf8(column)),
                           {{QStringLiteral("id"), serial}});
    };
    EXPECT_EQ(stored("汇款人类型").toString(), QStringLiteral("对私"));
    EXPECT_EQ(stored("汇款人身份编号").toString(), QStringLiteral("110101199001011234"));
    EXPECT_EQ(stored("费用承担").toString(), QStringLiteral("收款人付"));
    // No item of that group was ticked, so its column stays null.
    EXPECT_TRUE(stored("收款类型").isNull());
    EXPECT_EQ(stored("进口核销项下付款").toString(), QStringLiteral("核销下付款"));
    EXPECT_EQ(normalizeAmount(stored("金额").toString()), QStringLiteral("150.50"));
    EXPECT_EQ(stored("票据状态").toString(), QStringLiteral("已用"));

    // Reopened, the ticks come back; unticking a whole group keeps what was stored.
    auto again = open(remittanceKind());
    again->BrowseOldCheck(QString(), QString::number(serial));
    EXPECT_TRUE(tick(again.get(), "CK_DUIS")->isChecked());
    EXPECT_TRUE(tick(again.get(), "CK_FEE_BEN")->isChecked());
    // Only the caption is stored, so reopening ticks just the item it names.
    EXPECT_FALSE(tick(again.get(), "CK_FEE_SHA")->isChecked());
    EXPECT_EQ(again->boxText(QStringLiteral("XIANHJE")), form->boxText(QStringLiteral("XIANHJE")));
    // Clearing the status lets the reloaded row be saved over.
    db().execute(QStringLiteral("update DataJWHTable set 票据状态='' where 流水号=:id"), {{QStringLiteral("id"), serial}});
    again->BrowseOldCheck(QString(), QString::number(serial));
    // Unticking leaves the fee group empty, so its column keeps the stored caption.
    tick(again.get(), "CK_FEE_BEN")->setChecked(false);
    ASSERT_TRUE(again->saveBill());
    EXPECT_EQ(stored("费用承担").toString(), QStringLiteral("收款人付"));
}

TEST_F(BankFormRulesTest, RemittanceEntersAmountsAndAccountsOverTheirBoxes)
{
    // A shared dictionary value, under template 0, for the name the account list offers.
    db().execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (0, '外汇账户', 'USD-001')"));
    auto form = open(remittanceKind());
    // Shown, because the entry box and the list appear on focus.
    form->show();
    auto* spot = qobject_cast<QLineEdit*>(findNamedControl(form.get(), QStringLiteral("XIANHJE")));
    spot->setFocus();
    // Lets the focus change, and the widgets it shows, take effect before checking.
    QApplication::processEvents();
    auto* entry = qobject_cast<QLineEdit*>(findNamedControl(form.get(), QStringLiteral("inputJEXX")));
    ASSERT_TRUE(entry->isVisible());
    // Typed into the entry box shown over XIANHJE; Enter writes the formatted amount to that box
    // and to the total.
    QTest::keyClicks(entry, QStringLiteral("1234.5"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(form->boxText(QStringLiteral("XIANHJE")), QStringLiteral("USD1,234.50"));
    EXPECT_EQ(form->boxText(QStringLiteral("TOTALJEXX")), QStringLiteral("USD1,234.50"));

    auto* account = qobject_cast<QLineEdit*>(findNamedControl(form.get(), QStringLiteral("GouHACCT")));
    // The saved flag before the list appears, to show that opening it marks nothing.
    const bool saved = form->session().saved;
    account->setFocus();
    QApplication::processEvents();
    auto* list = form->findChild<QComboBox*>(QStringLiteral("CBWaiHuiAcct"));
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(form->session().saved, saved);
    list->setEditText(QStringLiteral("USD-001"));
    spot->setFocus();
    QApplication::processEvents();
    // Leaving the account box hides the list and copies its text into the box.
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(account->text(), QStringLiteral("USD-001"));

    form->setDate(QDate(2026, 3, 5));
    auto* format = form->findChild<QComboBox*>(QStringLiteral("cfgDateFormat"));
    // The date box re-renders in the chosen format.
    format->setCurrentText(QStringLiteral("YYYY年MM月DD日"));
    EXPECT_EQ(form->boxText(QStringLiteral("zdNianYueRi")), QStringLiteral("2026年03月05日"));
}

class WaybillTest : public BillFormFixture {
protected:
    std::unique_ptr<TfmBillForm> openWaybill()
    {
        // Shown, so its boxes can take focus events and display text.
        auto form = open(waybillKind());
        form->show();
        return form;
    }
    QComboBox* choice(QWidget* form, const char* name) { return form->findChild<QComboBox*>(QString::fromLatin1(name)); }
    // Entering and leaving a box as the keyboard would, window manager or not.
    void focus(QWidget* box, bool in)
    {
        // Sent straight to the box, so the form's focus handlers run even where the platform gives
        // the window no real focus.
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &event);
    }
};

// The amount box shows what its format makes of the figures, and gives the figures back
// for editing; they live in the form, not in the box's hint.
TEST_F(WaybillTest, AmountBoxKeepsItsFiguresWhateverItShows)
{
    auto form = openWaybill();
    auto* amount = qobject_cast<QLineEdit*>(findNamedControl(form.get(), QStringLiteral("zdJEDX1")));
    auto* other = qobject_cast<QLineEdit*>(findNamedControl(form.get(), QStringLiteral("edtWeight")));
    // Read first, to check that formatting does not keep the figures in the hint.
    const QString hint = amount->toolTip();
    Q_UNUSED(other);
    choice(form.get(), "cfgJEDXFormat")->setCurrentText(QStringLiteral("00000.00  限万位到分"));
    focus(amount, true);
    amount->setText(QStringLiteral("1234.5"));
    focus(amount, false);
    // Five integer positions and two decimals: 1234.5 becomes 0, 1, 2, 3, 4, 5, 0 in Chinese
    // digits.
    EXPECT_EQ(amount->text(), QStringLiteral("零壹贰叁肆伍零"));
    EXPECT_EQ(amount->toolTip(), hint);
    choice(form.get(), "cfgJEDXFormat")->setCurrentText(QStringLiteral("打印中国传统大写金额"));
    // Changing the format re-renders the kept figures.
    EXPECT_EQ(amount->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    focus(amount, true);
    // Focusing gives the plain figures back for editing.
    EXPECT_EQ(amount->text(), QStringLiteral("1234.5"));
    // This box refuses the thousands separator that readAmountEntry accepts.
    amount->setText(QStringLiteral("1,234"));
    focus(amount, false);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请输入有效数字，例如：116.5。 不接受全角数字,请尽量用小键盘输入~")});
    // The refused figures never print: the amount last taken stands, in the chosen format.
    EXPECT_EQ(amount->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    focus(amount, true);
    EXPECT_EQ(amount->text(), QStringLiteral("1234.5"));
}

TEST_F(WaybillTest, MobileMergesIntoTheReceiversTelephone)
{
    auto form = openWaybill();
    form->setBoxText(QStringLiteral("zdskrDH"), QStringLiteral("0571-1234"));
    form->setBoxText(QStringLiteral("skrHandset"), QStringLiteral("13900000000"));
    QCheckBox* merge = tick(form.get(), "ckHandset2Phone");
    merge->setChecked(true);
    // The mobile is appended after a backslash; unticking removes it again.
    EXPECT_EQ(form->boxText(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234\\13900000000"));
    merge->setChecked(false);
    EXPECT_EQ(form->boxText(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234"));
    form->setBoxText(QStringLiteral("zdskrDH"), QStringLiteral("13900000000"));
    merge->setChecked(true);
    // A phone that already equals the mobile is not doubled.
    EXPECT_EQ(form->boxText(QStringLiteral("zdskrDH")), QStringLiteral("13900000000"));
    // The destination follows the receiver's city while asked to.
    tick(form.get(), "cfgDestSiteIsCity")->setChecked(true);
    form->setBoxText(QStringLiteral("zdSKRXS"), QStringLiteral("杭州"));
    EXPECT_EQ(form->boxText(QStringLiteral("cbDestSite")), QStringLiteral("杭州"));
    tick(form.get(), "cfgDestSiteIsCity")->setChecked(false);
    form->setBoxText(QStringLiteral("zdSKRXS"), QStringLiteral("宁波"));
    // Unticked, the destination keeps the city it took.
    EXPECT_EQ(form->boxText(QStringLiteral("cbDestSite")), QStringLiteral("杭州"));
}

// "仅打印发件人" keeps every receiver field off the paper; unticking brings them back.
TEST_F(WaybillTest, PrintingOneSideOnly)
{
    auto form = openWaybill();
    form->setInComp(QStringLiteral("收件单位乙"));
    form->setBoxText(QStringLiteral("zdSKRLXR"), QStringLiteral("李四"));
    form->setBoxText(QStringLiteral("zdHKRLXR"), QStringLiteral("张三"));
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    const auto printed = [&] {
        // Clears the events so each call returns only its own print.
        printer.events.clear();
        EXPECT_TRUE(form->printBill(1));
        QStringList texts;
        for (const PrintEvent& e : printer.texts())
            texts << e.text;
        return texts.join(QLatin1Char('|'));
    };
    tick(form.get(), "ckPrintFJROnly")->setChecked(true);
    QString texts = printed();
    // With the tick set, the receiver's contact and unit are left off while the sender's contact
    // prints.
    EXPECT_FALSE(texts.contains(QStringLiteral("李四")));
    EXPECT_FALSE(texts.contains(QStringLiteral("收件单位乙")));
    EXPECT_TRUE(texts.contains(QStringLiteral("张三")));
    tick(form.get(), "ckPrintFJROnly")->setChecked(false);
    texts = printed();
    EXPECT_TRUE(texts.contains(QStringLiteral("李四")));
    tick(form.get(), "cfgWantPrintRQ")->setChecked(false);
    // The date prints only while cfgWantPrintRQ is ticked; its year comes from the fixture's
    // today.
    EXPECT_FALSE(printed().contains(QStringLiteral("2026")));
    context.setPrintService(nullptr);
}

// The waybill has all thirteen free tick items its items name; one the template shows
// prints its tick where the template puts it, and no print looks for a box in vain
// (the debug log stays untouched).
TEST_F(WaybillTest, EveryTickItemIsThereAndPrints)
{
    // A throwaway form supplies the template id and is destroyed at the end of the statement.
    const int id = open(waybillKind())->templateId();
    db().execute(QStringLiteral("update CKControl set NeedShow = 1, NeedPrint = 1 where CheckTypeId = :id and "
                                "CtlName = 'DEFCHECK9'"),
                 {{QStringLiteral("id"), id}});
    // Rebuilds the template's file from the updated row, so the next form shows and prints
    // DEFCHECK9.
    context.catalogue().buildCheckIniFile(id);
    auto form = openWaybill();
    // DEFCHECK0 through DEFCHECK12 exist, thirteen in all, and DEFCHECK13 does not.
    for (int i = 0; i <= 12; ++i)
        EXPECT_NE(tick(form.get(), QStringLiteral("DEFCHECK%1").arg(i).toLatin1().constData()), nullptr) << i;
    EXPECT_EQ(tick(form.get(), "DEFCHECK13"), nullptr);
    tick(form.get(), "DEFCHECK9")->setChecked(true);

    // Counts the writes to Debug.ini made while printing.
    FileWrites debugWrites(home.path(QStringLiteral("Debug.ini")));
    RecordingPrinter printer;
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    ASSERT_TRUE(form->printBill(1));
    context.setPrintService(nullptr);
    EXPECT_EQ(debugWrites.count(), 0);

    QList<PrintEvent> ticks;
    for (const PrintEvent& e : printer.texts())
        if (e.text == QStringLiteral("√"))
            ticks << e;
    // Only the one ticked item prints a tick.
    ASSERT_EQ(ticks.size(), 1);
    // The item's printed place is its own position plus the template's XMove and YMove.
    SqlQuery place = db().query(QStringLiteral("select c.CtlX + t.XMove, c.CtlY + t.YMove from CKControl c join "
                                               "CKTypeTable t on t.CheckTypeId = c.CheckTypeId where c.CheckTypeId = "
                                               ":id and c.CtlName = 'DEFCHECK9'"),
                                {{QStringLiteral("id"), id}});
    ASSERT_TRUE(place.next());
    // Its left edge lies within the 5 mm before the next tick item's.
    const qint64 left = printerPixels(place.value(0).toLongLong(), printer.dpiX);
    EXPECT_GE(ticks[0].position.x(), left);
    EXPECT_LT(ticks[0].position.x(), left + printerPixels(50, printer.dpiX));
    // Vertically, the tick lands exactly on the item's line.
    EXPECT_EQ(ticks[0].position.y(), printerPixels(place.value(1).toLongLong(), printer.dpiY));
}

// The batch drives the job step by step: one page per receiver, one job.
TEST_F(WaybillTest, ReceiversPrintOnePageEachInOneJob)
{
    auto form = open(waybillKind());
    QTemporaryDir dir;
    PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
    printer.setOutputFile(dir.filePath(QStringLiteral("batch.pdf")));
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    // Prepares once, then begins one job for the whole batch.
    ASSERT_TRUE(form->PrintPrepare());
    ASSERT_TRUE(form->PrinterTransBegin(0));
    const QStringList receivers = {QStringLiteral("收件甲"), QStringLiteral("收件乙"), QStringLiteral("收件丙")};
    for (qsizetype i = 0; i < receivers.size(); ++i) {
        TPerson person;
        person.setText(TPerson::FullName, receivers[i]);
        // setReceiver runs with the session's loading flag set and cleared around it.
        form->session().loading = true;
        form->setReceiver(&person);
        form->session().loading = false;
        ASSERT_TRUE(form->SendCheckToPrinter());
        // A new page goes between receivers and none after the last, so three receivers give three
        // pages.
        if (i + 1 < receivers.size())
            ASSERT_TRUE(form->NewCheckPage());
    }
    // Ending the job writes the file the reader then checks.
    ASSERT_TRUE(form->PrinterTransEnd()) << printer.errorText().toStdString();
    context.setPrintService(nullptr);
    EXPECT_EQ(pdfreader::info(printer.lastFile()).pages, 3);
    const QStringList pages = pdfreader::pageTexts(printer.lastFile());
    ASSERT_EQ(pages.size(), 3);
    for (qsizetype i = 0; i < receivers.size(); ++i)
        EXPECT_TRUE(pages[i].contains(receivers[i])) << pages[i].toStdString();
}

// A stored waybill reopens as history with every column as it was; copying and saving
// stores a new row; changing only the signature or the send hour is no change.
TEST_F(WaybillTest, StoredWaybillComesBackWhole)
{
    auto form = openWaybill();
    // Values across receiver, places, fees, volume and a free box, all checked again after
    // reopening.
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("zdSKR"), QStringLiteral("收件单位乙")}, {QStringLiteral("zdSKRLXR"), QStringLiteral("李四")},
        {QStringLiteral("edtCountryDest"), QStringLiteral("日本")}, {QStringLiteral("cbFromSite"), QStringLiteral("北京")},
        {QStringLiteral("cbDestSite"), QStringLiteral("东京")},      {QStringLiteral("zdBaoZFee"), QStringLiteral("5")},
        {QStringLiteral("zdTiJi"), QStringLiteral("0.2")},          {QStringLiteral("edtAmount"), QStringLiteral("12")},
        {QStringLiteral("zdDef4"), QStringLiteral("D4")},
    };
    for (const auto& [box, text] : values)
        form->setBoxText(box, text);
    ASSERT_TRUE(form->saveBill());
    const int serial = form->session().recordNumber;
    // Saved, the title carries the new serial.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递单(国内快递单)-ID=%1").arg(serial));
    // Signature and send hour are left out of the change check, so saving again is refused.
    form->setBoxText(QStringLiteral("zdSign"), QStringLiteral("王五"));
    form->setBoxText(QStringLiteral("zdTime"), QStringLiteral("16"));
    messages.messages.clear();
    EXPECT_FALSE(form->saveBill());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有改动,无需保存~")});

    auto again = openWaybill();
    again->BrowseOldCheck(QString(), QString::number(serial));
    // Reopened, the bill counts as history.
    EXPECT_TRUE(again->session().history);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("历史快递单查看（流水号为：%1)").arg(serial));
    // Every value comes back into its box.
    for (const auto& [box, text] : values)
        EXPECT_EQ(again->boxText(box), text) << box.toStdString();
    messages.messages.clear();
    EXPECT_FALSE(again->saveBill());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！")});
    // Copying turns the bill into a new one that saves as its own row.
    button(again.get(), "btSaveAs")->click();
    EXPECT_EQ(again->windowTitle(), QStringLiteral("已复制保存过的单据为一张新单~"));
    ASSERT_TRUE(again->saveBill());
    EXPECT_NE(again->session().recordNumber, serial);
    EXPECT_EQ(rows(waybillKind()), 2);
}

// Enter in the receiver box finds a full name, else a mnemonic with its wildcard.
TEST_F(WaybillTest, ReceiverFoundByNameOrMnemonic)
{
    TPerson person;
    person.setID(-1);
    person.setText(TPerson::FullName, QStringLiteral("杭州某某贸易"));
    // The mnemonic the wildcard search can match.
    person.setText(TPerson::InputCode, QStringLiteral("xabz"));
    person.setText(TPerson::Contactor, QStringLiteral("赵六"));
    person.setText(TPerson::UnitType, TPerson::kCounterpartUnit);
    person.save(db());
    auto form = openWaybill();
    auto* receiver = qobject_cast<QComboBox*>(findNamedControl(form.get(), QStringLiteral("zdSKR")));
    // "ab%" matches no full name, so the search falls to mnemonics, where the wildcard finds
    // "xabz".
    receiver->setEditText(QStringLiteral("ab%"));
    emit receiver->lineEdit()->returnPressed();
    EXPECT_EQ(form->boxText(QStringLiteral("zdSKR")), QStringLiteral("杭州某某贸易"));
    // Finding the party also fills its contact.
    EXPECT_EQ(form->boxText(QStringLiteral("zdSKRLXR")), QStringLiteral("赵六"));
}
