/*
 * Tests the bill-entry logic: date and amount wording, the save/load/copy state machine of a
 * `BillSession` over each bill kind's history table, which boxes copy into the counterfoil or
 * count as content, drop-down lists, save-before-print, closing, and titles. Parameterised suites
 * run one body per bill kind from `billKinds()`, with narrower suites for kinds with a status
 * column, the waybill, and the two kinds with pre-entered numbers. Session tests share the
 * `EntryFixture` database and a recording message sink; most drain that sink with `texts()` after
 * each step so the next expectation sees only new messages. The rest are table-driven checks of
 * free functions.
 */
#include "EntryFixture.h"

#include "entry/AmountPipeline.h"
#include "entry/BillKind.h"
#include "entry/BillLogic.h"
#include "entry/bills/CheckCDHPLogic.h"
#include "entry/bills/CheckJWHLogic.h"
#include "entry/bills/CheckKDDLogic.h"

using namespace slipcraft;

TEST(BillDateTest, FaceInWordsOrDigitsCounterfoilInDigitsOrAsTheFace)
{
    // With words on, each digit of the face date becomes an uppercase numeral and the day gets a
    // leading 零 (10 becomes 零壹拾); the counterfoil fields cg* stay in digits.
    const BillDateParts words = billDateParts(QDate(2026, 3, 10), true);
    EXPECT_EQ(words.year, QStringLiteral("贰零贰陆"));
    EXPECT_EQ(words.month, QStringLiteral("零叁"));
    EXPECT_EQ(words.day, QStringLiteral("零壹拾"));
    EXPECT_EQ(words.cgYear, QStringLiteral("2026"));
    EXPECT_EQ(words.cgMonth, QStringLiteral("03"));
    EXPECT_EQ(words.cgDay, QStringLiteral("10"));
    EXPECT_EQ(words.iso, QStringLiteral("2026-03-10"));
    const BillDateParts digits = billDateParts(QDate(2026, 3, 10), false);
    EXPECT_EQ(digits.year, QStringLiteral("2026"));
    EXPECT_EQ(digits.day, QStringLiteral("10"));

    // 2位年 shortens a year in digits only; a counterfoil that repeats the face follows it.
    const BillDateParts shortYear = billDateParts(QDate(2024, 3, 10), false, true, true);
    EXPECT_EQ(shortYear.year, QStringLiteral("24"));
    EXPECT_EQ(shortYear.cgYear, QStringLiteral("24"));
    EXPECT_EQ(billDateParts(QDate(2024, 3, 10), false, true, false).cgYear, QStringLiteral("2024"));
    // Short year is ignored when the face is in words, and a counterfoil that repeats the face
    // then takes the words too, as cgMonth 零叁 shows.
    const BillDateParts wordsKept = billDateParts(QDate(2024, 3, 10), true, true, true);
    EXPECT_EQ(wordsKept.year, QStringLiteral("贰零贰肆"));
    EXPECT_EQ(wordsKept.cgMonth, QStringLiteral("零叁"));
}


namespace {

// Names each parameterised instance after the kind's form name, so a failure reports which bill
// kind broke.
std::string kindName(const ::testing::TestParamInfo<const BillKind*>& info)
{
    return info.param->formName.toStdString();
}

} // namespace

namespace slipcraft {

// Found by gtest through argument-dependent lookup in `slipcraft`, so failure output prints the
// kind's form name rather than a raw pointer.
inline void PrintTo(const BillKind* kind, std::ostream* os)
{
    *os << kind->formName.toStdString();
}

} // namespace slipcraft

// The state machine and the column mapping of every bill kind over its own history table.
class BillSessionTest : public EntryFixture, public ::testing::WithParamInterface<const BillKind*> {
protected:
    const BillKind& kind() const { return *GetParam(); }
    // The column of the payee's name.
    QString payeeColumn() const
    {
        // Finds the column whose source is the kind's payee-name box; the empty string comes back
        // when no column maps to it.
        for (const ColumnSpec& described : kind().columns)
            if (described.source == kind().payeeNameBox())
                return described.column;
        return {};
    }

    // Builds the values a save receives, keyed by history column: a template, the payee, a date
    // and one custom column. Bank bills also need an amount and a currency, so those are added
    // only for them.
    BillValues values(const QString& payee = QStringLiteral("甲公司"))
    {
        BillValues v{{QStringLiteral("模板种类"), QStringLiteral("T")},
                     {payeeColumn(), payee},
                     {kind().dateColumn, QDate(2026, 1, 5)},
                     {QStringLiteral("自定义3"), QStringLiteral("C3")}};
        if (kind().bankBill) {
            v.insert(QStringLiteral("金额"), QStringLiteral("12.5"));
            v.insert(QStringLiteral("币种"), QStringLiteral("人民币"));
        }
        return v;
    }
    QVariant column(int serial, const QString& name)
    {
        // The column and table names are spliced in with arg() and come from the kind; only the
        // serial is bound.
        return db().scalar(QStringLiteral("select %1 from %2 where 流水号=:id").arg(name, kind().historyTable),
                           {{QStringLiteral("id"), serial}});
    }
    int rows() { return db().scalar(QStringLiteral("select count(*) from %1").arg(kind().historyTable)).toInt(); }
    // Inserts a row directly, as if entered before the form opened. Kinds with a status column get
    // a number and a status; the others get only the template. The new serial is read back as the
    // largest 流水号.
    int preEnter(const QString& number, const QString& status, const QString& templateName = {})
    {
        if (kind().hasStatus)
            db().execute(QStringLiteral("insert into %1 (票据编号, 票据状态, 模板种类) values (:n, :s, :t)").arg(kind().historyTable),
                         {{QStringLiteral("n"), number}, {QStringLiteral("s"), status}, {QStringLiteral("t"), templateName}});
        else
            db().execute(QStringLiteral("insert into %1 (模板种类) values (:t)").arg(kind().historyTable),
                         {{QStringLiteral("t"), templateName}});
        return db().scalar(QStringLiteral("select max(流水号) from %1").arg(kind().historyTable)).toInt();
    }
    QStringList texts()
    {
        // Returns the messages shown so far and clears them, so each check sees only what the last
        // step showed.
        const QStringList list = messages.texts();
        messages.messages.clear();
        return list;
    }

    // Built from the fixture's context and the current parameter, so every test starts with an
    // unsaved new bill of that kind.
    BillSession session{context, *GetParam()};
    // A fixed "today", later than the bill date in values(), so a save that restamps the date can
    // be told apart from one that keeps it.
    const QDate today{2026, 2, 1};
};

TEST_P(BillSessionTest, NewThenUnchangedThenChangedSave)
{
    // A first save inserts a row and gives the session a positive record number.
    BillValues v = values();
    ASSERT_TRUE(session.saveCommand(v, today));
    const int serial = session.recordNumber;
    ASSERT_GT(serial, 0);
    EXPECT_EQ(texts(), QStringList{kind().insertedMessage});
    // Only the kinds that write a status give a new row one.
    if (kind().hasStatus)
        EXPECT_EQ(column(serial, QStringLiteral("票据状态")).toString(), kind().writesUsedStatus ? kStatusUsed : QString());
    EXPECT_EQ(column(serial, payeeColumn()).toString(), QStringLiteral("甲公司"));
    EXPECT_EQ(column(serial, kind().dateColumn).toString(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(column(serial, QStringLiteral("自定义3")).toString(), QStringLiteral("C3"));
    // No value went to 自定义1, so it must stay null rather than turn into an empty string.
    EXPECT_TRUE(column(serial, QStringLiteral("自定义1")).isNull());

    // A second save of the same values with no edited() call in between writes nothing and reports
    // that there is nothing to save.
    EXPECT_FALSE(session.saveCommand(v, today));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有改动,无需保存~")});

    // After edited(), a save of a session that holds a record number updates that row in place:
    // same serial, still one row.
    session.edited();
    v.insert(payeeColumn(), QStringLiteral("乙公司"));
    ASSERT_TRUE(session.saveCommand(v, today));
    EXPECT_EQ(texts(), QStringList{kind().editedMessage});
    EXPECT_EQ(session.recordNumber, serial);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column(serial, payeeColumn()).toString(), QStringLiteral("乙公司"));

    // Every mapped column reads back as written.
    const std::optional<BillValues> loaded = BillStore(db(), kind()).load(serial);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value(payeeColumn()).toString(), QStringLiteral("乙公司"));
    EXPECT_EQ(loaded->value(kind().dateColumn).toDate(), QDate(2026, 1, 5));
}

TEST_P(BillSessionTest, ValuesAreBoundNotPasted)
{
    // The payee text holds quotes, a closing parenthesis and a second statement naming the history
    // table. The row must store it verbatim, which only holds if the value is bound as a parameter
    // rather than pasted into the SQL text.
    BillValues v = values(QStringLiteral("O'Brien'); drop table %1; --").arg(kind().historyTable));
    ASSERT_TRUE(session.saveCommand(v, today));
    EXPECT_EQ(column(session.recordNumber, payeeColumn()), v.value(payeeColumn()));
}

// The kinds whose history has a status column.
class BillStatusTest : public BillSessionTest {};

TEST_P(BillStatusTest, VoidedRowIsNeverWritten)
{
    // Points the session at a voided row as if it had been loaded, then tries to save over it.
    const int serial = preEnter(QStringLiteral("A1"), kStatusVoid);
    session.recordNumber = serial;
    BillValues v = values();
    // The save is refused with the kind's voided message under the caption 提示. The row keeps its
    // status and gets no payee, and the session stays unsaved.
    EXPECT_FALSE(session.saveCommand(v, today));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, kind().voidedMessage);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(column(serial, QStringLiteral("票据状态")).toString(), kStatusVoid);
    EXPECT_TRUE(column(serial, payeeColumn()).isNull());
    EXPECT_FALSE(session.saved);
}

TEST_P(BillSessionTest, HistoryCannotBeSavedButCloseMayStoreACopyDatedToday)
{
    // A used row is stored history: beginLoad reads it and finishLoad with its status marks the
    // session as history and saved.
    const int serial = preEnter(QString(), kStatusUsed, QStringLiteral("T"));
    ASSERT_TRUE(session.beginLoad(serial));
    session.finishLoad(kStatusUsed);
    EXPECT_TRUE(session.history);
    EXPECT_TRUE(session.saved);
    BillValues v = values();
    // The save command refuses history outright; only save() offers to store it as a new bill.
    EXPECT_FALSE(session.saveCommand(v, today));
    EXPECT_EQ(texts(), QStringList{kind().historySaveMessage});

    // Declining the history question saves nothing.
    messages.answer = false;
    EXPECT_EQ(session.save(v, today), BillSession::SaveOutcome::Declined);
    EXPECT_EQ(rows(), 1);
    texts();

    // Once accepted, a new row is written and its date column becomes today (2026-02-01), both in
    // the caller's values and in the table. The original row is untouched and the session leaves
    // history mode.
    messages.answer = true;
    ASSERT_EQ(session.save(v, today), BillSession::SaveOutcome::Written);
    EXPECT_EQ(v.value(kind().dateColumn).toDate(), today);
    EXPECT_EQ(rows(), 2);
    EXPECT_NE(session.recordNumber, serial);
    EXPECT_EQ(column(session.recordNumber, kind().dateColumn).toString(), QStringLiteral("2026-02-01"));
    EXPECT_TRUE(column(serial, payeeColumn()).isNull());
    EXPECT_FALSE(session.history);
}

TEST_P(BillSessionTest, CopyOfAStoredBillSavesANewRow)
{
    // An unsaved bill cannot be copied; some kinds say so and others stay silent, which is why the
    // expected list may be empty.
    EXPECT_FALSE(session.copy());
    EXPECT_EQ(texts(), kind().copyUnsavedMessage.isEmpty() ? QStringList() : QStringList{kind().copyUnsavedMessage});
    BillValues v = values();
    ASSERT_TRUE(session.saveCommand(v, today));
    // A copy drops the record number to -1 and clears saved, so the next save inserts a second row
    // instead of updating the first.
    ASSERT_TRUE(session.copy());
    EXPECT_EQ(session.recordNumber, -1);
    EXPECT_FALSE(session.saved);
    ASSERT_TRUE(session.saveCommand(v, today));
    EXPECT_EQ(rows(), 2);
}

// Rows without a status (saved by the kinds that write none) and rows entered in advance
// load as new bills that the next save updates; any other status loads as history.
TEST_P(BillStatusTest, LoadingFollowsTheStatus)
{
    // Each case pairs a stored status with whether loading it must open history.
    struct Case {
        QString status;
        bool history;
    };
    for (const Case& c : {Case{QString(), false}, Case{kStatusUnused, false}, Case{kStatusUsed, true},
                          Case{kStatusVoid, true}}) {
        SCOPED_TRACE(c.status.toStdString());
        // All four rows go into the same table and each loads by its own serial, so earlier cases
        // do not affect later ones.
        const int serial = preEnter(QStringLiteral("N"), c.status);
        const std::optional<BillValues> loaded = session.beginLoad(serial);
        ASSERT_TRUE(loaded);
        // beginLoad returns the row's values, and its status sits under kStatusColumn; the caller
        // passes that status to finishLoad.
        EXPECT_EQ(loaded->value(kStatusColumn).toString(), c.status);
        session.finishLoad(c.status);
        EXPECT_EQ(session.history, c.history);
        // A history bill counts as saved, while a new or pre-entered one does not, so saved must
        // equal history in every case.
        EXPECT_EQ(session.saved, c.history);
        EXPECT_EQ(session.recordNumber, serial);
    }
}

// The kinds whose numbers are entered in advance.
class PreEnteredNumberTest : public BillSessionTest {};

// Saving a bill whose number was entered in advance fills that row and uses the number.
TEST_P(PreEnteredNumberTest, IsUsedByItsSave)
{
    // Two rows share number N1, one used and one unused. Only the unused one may be picked, and it
    // carries its own template and bank details.
    preEnter(QStringLiteral("N1"), kStatusUsed);
    const int unused = preEnter(QStringLiteral("N1"), kStatusUnused, QStringLiteral("其他模板"));
    preEnter(QStringLiteral("N2"), kStatusVoid);
    preEnter(QStringLiteral("N3"), kStatusUnused);
    // The first pre-entered fill column gets a bank name and the account column gets an account,
    // so the pick below can be checked for the fill it returns.
    db().execute(QStringLiteral("update %1 set %2='银行甲', 出票人账号='acct' where 流水号=:id")
                     .arg(kind().historyTable, kind().preEnteredFill.first().first),
                 {{QStringLiteral("id"), unused}});

    // Only numbers with the unused status are listed, and N1 appears once although two rows carry
    // it.
    EXPECT_EQ(BillStore(db(), kind()).unusedNumbers(), (QStringList{QStringLiteral("N1"), QStringLiteral("N3")}));
    // A voided number cannot be picked.
    EXPECT_FALSE(session.pickNumber(QStringLiteral("N2")));
    // The typed number is trimmed before lookup. Picking it returns the unused row's serial, its
    // fill keyed by box name and its template, and points the session at that row.
    const std::optional<PreEnteredNumber> picked = session.pickNumber(QStringLiteral(" N1 "));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->serial, unused);
    EXPECT_EQ(picked->fill.value(QStringLiteral("zdOutBank")), QStringLiteral("银行甲"));
    EXPECT_EQ(picked->fill.value(QStringLiteral("zdOutBankAcct")), QStringLiteral("acct"));
    EXPECT_EQ(picked->templateName, QStringLiteral("其他模板"));
    EXPECT_EQ(session.recordNumber, unused);

    BillValues v = values();
    v.insert(QStringLiteral("票据编号"), QStringLiteral("N1"));
    // Saving with the picked number updates that row to used, so the table still holds four rows
    // and only N3 stays unused.
    ASSERT_TRUE(session.saveCommand(v, today));
    EXPECT_EQ(session.recordNumber, unused);
    EXPECT_EQ(column(unused, QStringLiteral("票据状态")).toString(), kStatusUsed);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(BillStore(db(), kind()).unusedNumbers(), QStringList{QStringLiteral("N3")});
}

// Without a status column (the waybill) every stored bill reopens as history.
class NoStatusTest : public BillSessionTest {};

TEST_P(NoStatusTest, StoredBillIsHistory)
{
    // The waybill has no status column, so preEnter stores only the template.
    const int serial = preEnter(QString(), QString(), QStringLiteral("T"));
    const std::optional<BillValues> loaded = session.beginLoad(serial);
    ASSERT_TRUE(loaded);
    // The status read back is empty, yet a kind without a status column still opens the row as
    // history.
    session.finishLoad(loaded->value(kStatusColumn).toString());
    EXPECT_TRUE(session.history);
    // The history title is the kind's pattern with the serial filled in.
    EXPECT_EQ(session.title(QStringLiteral("T")), kind().historyTitle.arg(serial));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BillSessionTest, ::testing::ValuesIn(billKinds()), kindName);

// Keeps the kinds whose history table has a status column, the only ones the status tests can run
// on.
QList<const BillKind*> kindsWithStatus()
{
    QList<const BillKind*> kinds;
    for (const BillKind* kind : billKinds())
        if (kind->hasStatus)
            kinds << kind;
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BillStatusTest, ::testing::ValuesIn(kindsWithStatus()), kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, NoStatusTest, ::testing::Values(&waybillKind()), kindName);
// The cheque and the wire transfer are the kinds these pre-entered-number tests run on.
INSTANTIATE_TEST_SUITE_P(Kinds, PreEnteredNumberTest, ::testing::Values(&chequeKind(), &wireTransferKind()), kindName);

// ---- Boxes and content ------------------------------------------------------------------

namespace {

// A named face box and the counterfoil box copiedInto() must return for it.
struct CopyCase {
    const char* name;
    const char* box;
    const char* copy; // the counterfoil box that follows it; empty: none
};

std::string copyCaseName(const ::testing::TestParamInfo<CopyCase>& info)
{
    return info.param.name;
}

} // namespace

class BoxCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoxCopyTest, FaceBoxesCopyIntoTheirCounterfoil)
{
    // A box with no counterfoil copy yields the empty string.
    EXPECT_EQ(copiedInto(QString::fromUtf8(GetParam().box)), QString::fromUtf8(GetParam().copy));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxCopyTest,
                         ::testing::Values(CopyCase{"PayeeName", "zdInComp", "cgInComp"},
                                           CopyCase{"AmountFigures", "zdJEXX", "cgJEXX"},
                                           CopyCase{"Purpose", "zdYT", "cgYT"},
                                           CopyCase{"FaceYearFollowsTheDateNotTheFace", "zdNian", ""},
                                           CopyCase{"FaceDateFollowsTheDateNotTheFace", "zdNianYueRi", ""},
                                           CopyCase{"CounterfoilBox", "cgInComp", ""},
                                           CopyCase{"AmountEntry", "inputJEXX", ""}),
                         copyCaseName);

TEST(BoxTypingTest, ThePayeesPromptIsNoPayeeAndFilledBoxesAreNoEdit)
{
    // copiedText() maps the payee box's prompt text to no payee, so the counterfoil stays empty
    // until a real name is typed; any other text copies unchanged.
    const BillKind& kind = chequeKind();
    EXPECT_EQ(copiedText(kind, kind.payeePrompt), QString());
    EXPECT_EQ(copiedText(kind, QStringLiteral("收款单位甲")), QStringLiteral("收款单位甲"));

    struct Case {
        BoxSpec box;
        bool edits;
    };
    // A box built by hand with marksChanged off; typing into it must not count as an edit.
    BoxSpec quiet{QStringLiteral("zdRemark")};
    quiet.marksChanged = false;
    // Typing into the payee and number boxes is an edit. The figure, words and date boxes of the
    // kind report none, and neither does the hand-built box.
    const Case cases[] = {
        {*kind.box(QStringLiteral("zdInComp")), true},
        {*kind.box(QStringLiteral("zdPJBH")), true},
        {*kind.box(QStringLiteral("zdJEXX")), false},
        {*kind.box(QStringLiteral("zdJEDX")), false},
        {*kind.box(QStringLiteral("zdNian")), false},
        {*kind.box(QStringLiteral("zdY")), false},
        {quiet, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typingEdits(c.box), c.edits) << c.box.name.toStdString();
}

// Only what the user types or ticks is content: the boxes the form fills itself (the
// counterfoil, the digit and the face date boxes) are not.
TEST(BillContentTest, LeavesOutWhatTheFormFillsItself)
{
    const BillKind& kind = depositSlipKind();
    QStringList read;
    // The reader lambda logs each box it is asked for and answers with the box name plus "!", so
    // the test can tell a read box from one left out.
    const BillValues content = billContent(
        kind,
        [&](const QString& box) {
            read << box;
            return QVariant(box + QStringLiteral("!"));
        },
        QStringLiteral("加急"), QDate(2026, 1, 5));
    EXPECT_EQ(content.value(QStringLiteral("zdInComp")).toString(), QStringLiteral("zdInComp!"));
    EXPECT_TRUE(content.contains(QStringLiteral("zdRemark")));
    // The counterfoil boxes and the digit and face date boxes must never be read at all, not
    // merely dropped afterwards.
    for (const char* derived : {"cgInComp", "cgJEXX", "zdY", "cgY", "zdNian", "cgNian"})
        EXPECT_FALSE(read.contains(QString::fromLatin1(derived))) << derived;
    // The ticked items and the date passed in are stored under ColumnSource keys. The template and
    // the currency are left out of the content.
    EXPECT_EQ(content.value(ColumnSource::kTickItems).toString(), QStringLiteral("加急"));
    EXPECT_EQ(content.value(ColumnSource::kDate).toDate(), QDate(2026, 1, 5));
    EXPECT_FALSE(content.contains(ColumnSource::kTemplate));
    EXPECT_FALSE(content.contains(ColumnSource::kCurrency));
}

// A drop-down's list, read when the user first enters it: a template's dictionary
// without values of its own lists the shared one; the lists the form keeps are none of
// these.
class BoxListTest : public EntryFixture {};

TEST_F(BoxListTest, ComesFromTheBoxsSource)
{
    const QString dictionary = QStringLiteral("测试字典");
    // Dictionary 测试字典 gets a value for template 12 and a shared value under id 0.
    for (const auto& [id, value] : {std::pair{12, "本模板的"}, std::pair{0, "共用的"}})
        db().execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (:id, :name, :value)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("name"), dictionary}, {QStringLiteral("value"), QString::fromUtf8(value)}});
    // Two cities under 测试省 in the second dictionary table; the province passed below is padded
    // with spaces and must still match.
    for (const char* city : {"甲市", "乙市"})
        db().execute(QStringLiteral("insert into DMTable2 (类型, 一级代码, 二级代码) values ('省市', '测试省', :city)"),
                     {{QStringLiteral("city"), QString::fromUtf8(city)}});
    const auto box = [](BoxList list, const QString& listName) {
        BoxSpec described;
        described.name = QStringLiteral("zdBox");
        described.type = BoxType::DropDown;
        described.list = list;
        described.listName = listName;
        return described;
    };
    struct Case {
        const char* name;
        BoxSpec box;
        int templateId;
        std::optional<QStringList> expected;
    };
    // Template 13 has no values of its own, so it gets the shared list. Cities come back as 乙市
    // then 甲市, the reverse of insertion order. The fixed, unused-number and empty lists give
    // nullopt, since the form keeps those itself.
    const Case cases[] = {
        {"TemplateDictionary", box(BoxList::Dictionary, dictionary), 12, QStringList{QStringLiteral("本模板的")}},
        {"TemplateWithoutItsOwnValues", box(BoxList::Dictionary, dictionary), 13, QStringList{QStringLiteral("共用的")}},
        {"SharedDictionary", box(BoxList::SharedDictionary, dictionary), 12, QStringList{QStringLiteral("共用的")}},
        {"CitiesOfTheProvince", box(BoxList::Cities, QStringLiteral("zdInProv")), 12,
         QStringList{QStringLiteral("乙市"), QStringLiteral("甲市")}},
        {"FixedItems", box(BoxList::Fixed, {}), 12, std::nullopt},
        {"NumbersEnteredInAdvance", box(BoxList::UnusedNumbers, {}), 12, std::nullopt},
        {"NoList", box(BoxList::None, {}), 12, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadBoxList(db(), c.box, c.templateId, QStringLiteral(" 测试省 ")), c.expected) << c.name;
}

// ---- Saving before printing, closing ---------------------------------------------------

namespace {

enum class Bill { New, Saved, History };

// One save-then-print scenario: how the bill starts, whether the save callback refuses, whether
// printing succeeds, and the expected outcome, row count and whether the print callback ran.
struct PrintCase {
    const char* name;
    Bill bill;
    bool refused; // the form refused a value: its save writes nothing
    bool prints;
    BillSession::PrintOutcome outcome;
    int rows;
    bool printRuns;
};

std::string printCaseName(const ::testing::TestParamInfo<PrintCase>& info)
{
    return info.param.name;
}

} // namespace

// A cheque's session on its history table.
class BillFlowTest : public EntryFixture {
protected:
    // Values for a cheque keyed by its history columns, including the amount a bank bill requires.
    BillValues values() const
    {
        return {{QStringLiteral("模板种类"), QStringLiteral("T")},
                {QStringLiteral("收款人全称"), QStringLiteral("甲公司")},
                {kind.dateColumn, QDate(2026, 1, 5)},
                {QStringLiteral("金额"), QStringLiteral("12.5")}};
    }
    int rows() { return db().scalar(QStringLiteral("select count(*) from %1").arg(kind.historyTable)).toInt(); }
    // A bill stored before the form opened it, reopened as history.
    void openHistory()
    {
        BillValues v = values();
        // Stores a used row through `BillStore`, then loads it with a callback that ignores the
        // values, so the session opens it as history; the load's messages are cleared.
        const int serial = BillStore(db(), kind).insert(v, kStatusUsed);
        session.load(serial, [](const BillValues&) {});
        ASSERT_TRUE(session.history);
        messages.messages.clear();
    }

    const BillKind& kind = chequeKind();
    // Built from chequeKind() again rather than from the kind member.
    BillSession session{context, chequeKind()};
    const QDate today{2026, 2, 1};
};

class SaveThenPrintTest : public BillFlowTest, public ::testing::WithParamInterface<PrintCase> {};

// The record comes first and goes again when its page never left; a bill stored already
// prints as it is, and a failed print leaves its row alone.
TEST_P(SaveThenPrintTest, NoPageWithoutARecordNoRecordWithoutAPage)
{
    const PrintCase& c = GetParam();
    // A saved bill gets its row before printing; a history bill gets one through openHistory(); a
    // new bill starts with none.
    if (c.bill == Bill::Saved) {
        BillValues v = values();
        ASSERT_TRUE(session.saveCommand(v, today));
    } else if (c.bill == Bill::History) {
        openHistory();
    }
    messages.messages.clear();
    bool printRan = false;
    // The first callback is the save, which returns false when the form refuses a value. The
    // second is the print, returning whether a page came out.
    const BillSession::PrintOutcome outcome = session.saveThenPrint(
        [&] {
            if (c.refused)
                return false;
            BillValues v = values();
            return session.saveCommand(v, today);
        },
        [&] {
            printRan = true;
            return c.prints;
        });
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(printRan, c.printRuns);
    EXPECT_EQ(rows(), c.rows);
    // Whatever happened, the session ends ready to announce later saves again.
    EXPECT_TRUE(session.announce);
    // The save that comes before a print goes without its message.
    EXPECT_FALSE(messages.texts().contains(kind.insertedMessage)) << messages.texts().join('|').toStdString();
    const QString takenBack = QStringLiteral("打印没有完成，这张票据没有保存，请检查打印机后重新打印。");
    // Only a new bill whose print failed has its save taken back: its row is gone, the record
    // number returns to -1 and saved is cleared. A bill stored before the print keeps its row.
    EXPECT_EQ(messages.texts().contains(takenBack), c.outcome == BillSession::PrintOutcome::SaveTakenBack);
    if (c.outcome == BillSession::PrintOutcome::SaveTakenBack) {
        EXPECT_FALSE(session.saved);
        EXPECT_EQ(session.recordNumber, -1);
    }
}

using Outcome = BillSession::PrintOutcome;
INSTANTIATE_TEST_SUITE_P(
    Bills, SaveThenPrintTest,
    ::testing::Values(PrintCase{"NewBillPrinted", Bill::New, false, true, Outcome::Printed, 1, true},
                      PrintCase{"NewBillNotPrintedIsNotKept", Bill::New, false, false, Outcome::SaveTakenBack, 0, true},
                      PrintCase{"RefusedBillIsNeitherSavedNorPrinted", Bill::New, true, true, Outcome::NotSaved, 0, false},
                      PrintCase{"SavedBillPrinted", Bill::Saved, false, true, Outcome::Printed, 1, true},
                      PrintCase{"SavedBillNotPrintedKeepsItsRow", Bill::Saved, false, false, Outcome::NotPrinted, 1, true},
                      PrintCase{"HistoryBillPrinted", Bill::History, false, true, Outcome::Printed, 1, true},
                      PrintCase{"HistoryBillNotPrintedKeepsItsRow", Bill::History, false, false, Outcome::NotPrinted, 1,
                                true}),
    printCaseName);

// What the form showed when it was opened is the mark: only a change from it, unsaved,
// is something to lose; a bill the save wrote has nothing to lose.
TEST_F(BillFlowTest, UnsavedChangesAreChangesFromTheMark)
{
    const BillValues opened{{QStringLiteral("zdInComp"), QString()}};
    const BillValues typed{{QStringLiteral("zdInComp"), QStringLiteral("甲公司")}};
    // The values shown on opening become the mark; unsaved changes are measured against it.
    session.markUnchanged(opened);
    EXPECT_FALSE(session.hasUnsavedChanges(opened));
    session.edited();
    // edited() alone is not enough: values equal to the mark still count as unchanged.
    EXPECT_FALSE(session.hasUnsavedChanges(opened));
    EXPECT_TRUE(session.hasUnsavedChanges(typed));
    // showsSaved() moves the mark to what was saved, so both the saved and the original values
    // then read as unchanged until the next edit.
    session.showsSaved(typed);
    EXPECT_FALSE(session.hasUnsavedChanges(typed));
    EXPECT_FALSE(session.hasUnsavedChanges(opened));
    // Typed back after the save, the bill is the saved one no more.
    session.edited();
    // After a new edit, returning to the opening values differs from the saved mark and counts as
    // a change.
    EXPECT_TRUE(session.hasUnsavedChanges(opened));
}

// Closing an edited history bill: Yes to saving, No to a new bill: it closes, nothing
// stored.
TEST_F(BillFlowTest, ClosingAHistoryBillMayDeclineTheNewBill)
{
    openHistory();
    const BillValues opened{{QStringLiteral("zdInComp"), QString()}};
    session.markUnchanged(opened);
    session.edited();
    // Yes answers the close question; the false answer then declines the history bill's offer to
    // store a new one.
    messages.choice = UserMessages::Answer::Yes;
    messages.answer = false;
    bool asked = false;
    // The values passed here differ from the mark, so closing asks about saving. The callback
    // supplies the values to store and must be called before the second question; declining it
    // still closes and stores nothing.
    const BillSession::Closing closing = session.close(
        {{QStringLiteral("zdInComp"), QStringLiteral("乙公司")}},
        [&] {
            asked = true;
            return values();
        },
        today);
    EXPECT_FALSE(closing.stays);
    EXPECT_FALSE(closing.written);
    EXPECT_TRUE(asked);
    EXPECT_EQ(rows(), 1);
    // The close question comes first, then the history notice with its new-bill question.
    EXPECT_EQ(messages.texts(),
              (QStringList{kind.closeQuestion, QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？")}));
}

TEST(BillTitleTest, EachKindTitlesEachEvent)
{
    RecordingMessages messages;
    TempHome home;
    // The titles need no database, so this test builds its own context on a temporary home rather
    // than using the fixture.
    AppContext context(home.runPath(), messages);
    using Event = BillSession::Event;
    struct Case {
        const BillKind* kind;
        Event event;
        int serial;
        QString title;
    };
    // Each kind has its own title pattern per event; the 转账 passed to title() fills the template
    // part, and some patterns leave out the serial or the template.
    const Case cases[] = {
        {&chequeKind(), Event::TemplateChanged, -1, QStringLiteral("支票(转账)-ID=-1")},
        {&chequeKind(), Event::Renewed, -1, QStringLiteral("支票(转账)-ID=-1[新建]")},
        {&chequeKind(), Event::LoadedNew, 7, QStringLiteral("支票(转账)-ID=7[新]")},
        {&chequeKind(), Event::LoadedHistory, 7, QStringLiteral("支票(转账)-ID=7[历史]")},
        {&chequeKind(), Event::Copied, -1, QStringLiteral("支票(转账)-ID=-1[已复制保存过的单据为一张新单]")},
        {&chequeKind(), Event::Saved, 7, QStringLiteral("支票(转账)-ID=7")},
        {&wireTransferKind(), Event::Saved, 7, QStringLiteral("电汇单(转账)-ID=7[已保存]")},
        {&wireTransferKind(), Event::Renewed, -1, QStringLiteral("电汇单(转账)-ID=-1[新]")},
        {&wireTransferKind(), Event::LoadedNew, 7, QStringLiteral("电汇单(转账)-ID=7[新开]")},
        {&depositSlipKind(), Event::TemplateChanged, -1, QStringLiteral("进账单（转账）-ID=-1")},
        {&depositSlipKind(), Event::Saved, 7, QStringLiteral("进账单(转账)-ID=7")},
        {&depositSlipKind(), Event::Renewed, -1, QStringLiteral("新进账单-ID=-1")},
        {&depositSlipKind(), Event::LoadedNew, 7, QStringLiteral("进账单（流水号为：7)")},
        {&paymentSlipKind(), Event::LoadedHistory, 7, QStringLiteral("历史票据查看（流水号为：7)")},
        {&customFormKind(), Event::Copied, -1, QStringLiteral("已复制保存过的单据为一张新单~")},
    };
    for (const Case& c : cases) {
        BillSession session(context, *c.kind);
        session.recordNumber = c.serial;
        session.event = c.event;
        EXPECT_EQ(session.title(QStringLiteral("转账")), c.title);
    }
}

TEST(BillKindTest, MessagesFollowTheBillType)
{
    EXPECT_EQ(chequeKind().insertedMessage, QStringLiteral("新支票保存成功！ "));
    EXPECT_EQ(chequeKind().editedMessage, QStringLiteral("支票修改保存成功（要修改成新支票请先点击【复制】按钮）！ "));
    EXPECT_EQ(chequeKind().voidedMessage, QStringLiteral("支票已经作废,保存失败！"));
    EXPECT_EQ(depositSlipKind().insertedMessage, QStringLiteral("新进账单保存成功！ "));
    EXPECT_EQ(depositSlipKind().closeQuestion, QStringLiteral("是否保存该进账单？"));
    EXPECT_EQ(paymentSlipKind().insertedMessage, QStringLiteral("新缴款单保存成功!"));
    EXPECT_EQ(customFormKind().copyUnsavedMessage, QStringLiteral("未保存单据不需要复制即为一张新单！"));
    EXPECT_TRUE(wireTransferKind().copyUnsavedMessage.isEmpty());
    // Every column comes from a box the kind has, or from the form itself.
    for (const BillKind* kind : billKinds())
        for (const ColumnSpec& described : kind->columns)
            EXPECT_TRUE(described.source.startsWith(QLatin1Char('@')) || kind->hasBox(described.source))
                << kind->formName.toStdString() << ' ' << described.column.toStdString();
}

// ---- The acceptance draft -------------------------------------------------------------

TEST(DueDateTest, TypedDueDatesBecomeDates)
{
    const QDate issued(2024, 1, 15);
    struct Case {
        const char* typed;
        QDate due;
    };
    // "+N" counts days from the issue date (2024-01-15 plus 90 days is 2024-04-14) and is trimmed
    // first. Full dates may use '.', '-' or '/'. Invalid calendar dates, partial dates, empty
    // input and text give no date.
    const Case cases[] = {
        {"+90", QDate(2024, 4, 14)},   {" +180 ", QDate(2024, 7, 13)}, {"+0", issued},
        {"2015.10.10", QDate(2015, 10, 10)}, {"2015-10-10", QDate(2015, 10, 10)}, {"2015/10/10", QDate(2015, 10, 10)},
        {"2024.2.29", QDate(2024, 2, 29)},
        {"abc", QDate()}, {"2023.2.29", QDate()}, {"+x", QDate()}, {"", QDate()}, {"2015.10", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QDate> due = readDueDateEntry(QString::fromUtf8(c.typed), issued);
        EXPECT_EQ(due.value_or(QDate()), c.due);
    }
    // Every date part is written in uppercase numerals, and a month or day below 10, or a multiple
    // of 10, gets a leading 零.
    EXPECT_EQ(dueDateWords(QDate(2024, 4, 14)), QStringLiteral("贰零贰肆年零肆月壹拾肆日"));
    EXPECT_EQ(dueDateWords(QDate(2026, 10, 30)), QStringLiteral("贰零贰陆年零壹拾月零叁拾日"));
}

// The stored due date is exactly the date its words name, every day of a leap year.
TEST(DueDateTest, WordsReadBackAsTheirDate)
{
    // Walks all 366 days of 2024 through dueDateWords and back, so every month and day spelling,
    // 29 February included, must parse.
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        const std::optional<QDate> read = dueDateFromWords(dueDateWords(day));
        ASSERT_TRUE(read) << day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(*read, day);
    }
    // Rejected: empty text, a year alone, lowercase numerals, 30 February, month 13, and digits.
    for (const char* words : {"", "二〇二四年", "贰零贰肆年零贰月叁拾日", "贰零贰肆年拾叁月零壹日", "2024年04月14日"})
        EXPECT_FALSE(dueDateFromWords(QString::fromUtf8(words))) << words;
}

TEST(DraftAmountTest, FiguresWithoutSeparatorsAndWordsAsTheOptionsSay)
{
    struct Case {
        const char* typed;
        const char* currency;
        bool circle;
        bool rmbInFront;
        const char* figures;
        const char* words;
        const char* message;
    };
    // Separators are dropped and figures get two decimals. Words use 元, or 圆 when circle is on.
    // 人民币 is prefixed when rmbInFront is set, while another currency's name is prefixed either
    // way. Empty input gives empty output without a message. 1,000,000,000 is out of range, so the
    // upper bound is exclusive.
    const Case cases[] = {
        {"1,234.5", "人民币", false, false, "1234.50", "壹仟贰佰叁拾肆元伍角整", ""},
        {"1234.5", "人民币", true, true, "1234.50", "人民币壹仟贰佰叁拾肆圆伍角整", ""},
        {"１００", "美元", false, true, "100.00", "美元壹佰元整", ""},
        {"100", "美元", true, false, "100.00", "美元壹佰圆整", ""},
        {"0", "人民币", false, false, "0.00", "零元整", ""},
        {"", "人民币", false, true, "", "", ""},
        {"1000000000", "人民币", false, false, "", "", "金额值必须介于0~1,000,000,000之间！"},
        {"1.2.3", "人民币", false, false, "", "", "金额只能为数值，例如：123.50  ！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const DraftAmount amount =
            draftAmount(QString::fromUtf8(c.typed), QString::fromUtf8(c.currency), c.circle, c.rmbInFront);
        EXPECT_EQ(amount.figures, QString::fromUtf8(c.figures));
        EXPECT_EQ(amount.words, QString::fromUtf8(c.words));
        EXPECT_EQ(amount.message, QString::fromUtf8(c.message));
        // A result is ok exactly when it carries no message.
        EXPECT_EQ(amount.ok, amount.message.isEmpty());
    }
}

// ---- The overseas remittance --------------------------------------------------------------

TEST(RemittanceAmountTest, ThreeAmountsAndTheirTotal)
{
    // Wording in US dollars with a $ prefix; the other fields keep their defaults.
    AmountWording wording;
    wording.currencyName = QStringLiteral("美元");
    wording.abbreviation = QStringLiteral("$");
    struct Case {
        QStringList typed;
        QStringList amounts;
        const char* figures;
        const char* words;
        const char* caption;
    };
    // Each amount is prefixed and given thousands separators; a zero becomes empty, and a
    // full-width digit is read (２ becomes $2.00). The total is worded. A malformed amount, or a
    // total of 1,000,000,000, fails with a caption and no amounts.
    const Case cases[] = {
        {{QStringLiteral("100"), QStringLiteral("50.5"), QString()},
         {QStringLiteral("$100.00"), QStringLiteral("$50.50"), QString()}, "$150.50", "美元壹佰伍拾元伍角整", ""},
        {{QStringLiteral("$1,000.00"), QStringLiteral("0"), QStringLiteral("２")},
         {QStringLiteral("$1,000.00"), QString(), QStringLiteral("$2.00")}, "$1,002.00", "美元壹仟零贰元整", ""},
        {{QString(), QString(), QString()}, {QString(), QString(), QString()}, "", "", ""},
        {{QStringLiteral("1.2.3"), QString(), QString()}, {}, "", "", "金额输入错误"},
        {{QStringLiteral("600000000"), QStringLiteral("400000000"), QString()}, {}, "", "", "金额输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.join(QLatin1Char('|')).toStdString());
        const RemittanceAmounts result = remittanceAmounts(c.typed, wording);
        EXPECT_EQ(result.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(result.ok, result.caption.isEmpty());
        EXPECT_EQ(result.amounts, c.amounts);
        EXPECT_EQ(result.totalFigures, QString::fromUtf8(c.figures));
        EXPECT_EQ(result.totalWords, QString::fromUtf8(c.words));
    }
    // 人民币 leaves the words when the option says so.
    AmountWording rmb;
    // With this option off, 人民币 is left out of the words: 5 becomes 伍元整.
    rmb.wordsKeepRmb = false;
    EXPECT_EQ(remittanceAmounts({QStringLiteral("5"), QString(), QString()}, rmb).totalWords, QStringLiteral("伍元整"));
}

TEST(RemittanceDateTest, FormatsOfTheDateBox)
{
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7));
    // A format with hours and minutes adds zero-padded hh:mm. An empty format falls back to
    // year-month-day with dashes.
    const std::pair<const char*, const char*> cases[] = {
        {"YYYY-MM-DD", "2026-03-05"},     {"YYYY/MM/DD", "2026/03/05"},
        {"YYYY年MM月DD日", "2026年03月05日"}, {"YYYYMMDD hh:nn", "20260305 09:07"},
        {"YYYY/MM/DD hh:nn", "2026-03-05 09:07"}, {"", "2026-03-05"},
    };
    for (const auto& [format, text] : cases)
        EXPECT_EQ(remittanceDateText(when, QString::fromUtf8(format)), QString::fromUtf8(text)) << format;
}

// ---- The waybill --------------------------------------------------------------------------

TEST(WaybillAmountTest, FormatsOfTheAmountBox)
{
    struct Case {
        const char* figures;
        const char* format;
        bool ok;
        const char* shown;
    };
    // A digit mask pads or cuts to its integer and decimal places and spells each digit: 1234.5 in
    // 00000.00 gives 零壹贰叁肆伍零, while 000000 rounds to 1235. Too few places shows the overflow
    // notice. Zero gives a single 零 and empty stays empty. Input that is not a plain number fails
    // and is shown as typed.
    const Case cases[] = {
        {"1234.5", "00000.00  限万位到分", true, "零壹贰叁肆伍零"},
        {"1234.5", "0000.0    限千位到角", true, "壹贰叁肆伍"},
        {"1234.5", "000000    限十万位无小数", true, "零零壹贰叁伍"},
        {"1234.5", "000       限百位无小数", true, "超出位数限制"},
        {"1234.5", "打印中国传统大写金额", true, "壹仟贰佰叁拾肆元伍角整"},
        {"1234.5", "打印小写金额", true, "1234.5"},
        {"1234.5", "", true, "1234.5"},
        {"0", "00000.00  限万位到分", true, "零"},
        {"", "00000.00  限万位到分", true, ""},
        {"1,234", "00000.00  限万位到分", false, "1,234"},
        {"1.2.3", "打印中国传统大写金额", false, "1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.figures) + " / " + c.format);
        const WaybillAmount amount = waybillAmountText(QString::fromUtf8(c.figures), QString::fromUtf8(c.format));
        EXPECT_EQ(amount.ok, c.ok);
        EXPECT_EQ(amount.text, QString::fromUtf8(c.shown));
    }
}
