/*
 * Checks how a typed amount becomes every amount box. readAmountEntry turns text into a status, a
 * value in fen and the text the entry box keeps. amountFigures and amountWords render that one fen
 * value under AmountWording options. AmountPipeline applies them per BillKind, reading the
 * currency abbreviation from the coins table and filling figures, words and digit boxes.
 * amountKeyRefusal screens single keystrokes before they reach the box, and most cases are tables
 * of typed input and expected output run through parameterised tests.
 */
#include "EntryFixture.h"

#include "entry/AmountPipeline.h"
#include "entry/BillKind.h"

using namespace slipcraft;

namespace {

struct AmountCase {
    const char* typed;
    AmountEntry::Status status;
    // Hundredths of the currency unit: 1,234.50 is 123450.
    qint64 fen;
    const char* kept;    // what the entry box keeps
    const char* figures; // with "￥" in front
    const char* words;   // with 人民币 in front
};

} // namespace

class AmountPipelineTest : public ::testing::TestWithParam<AmountCase> {};

// Figures, words and the box text all come from one rounded fen value.
TEST_P(AmountPipelineTest, OneRoundedValueFeedsEveryBox)
{
    const AmountCase& c = GetParam();
    const AmountEntry entry = readAmountEntry(QString::fromUtf8(c.typed));
    ASSERT_EQ(entry.status, c.status);
    // A refused entry only needs a message; its fen and texts are not compared.
    if (c.status != AmountEntry::Status::Ok) {
        EXPECT_FALSE(entry.message().isEmpty());
        return;
    }
    EXPECT_EQ(entry.fen, c.fen);
    EXPECT_EQ(entry.text, QString::fromUtf8(c.kept));
    // The default wording puts "￥" before the figures and 人民币 before the words, as the table's
    // columns expect.
    const AmountWording wording;
    EXPECT_EQ(amountFigures(entry.fen, wording), QString::fromUtf8(c.figures));
    EXPECT_EQ(amountWords(entry.fen, wording), QString::fromUtf8(c.words));
}

// Worked rows: "1,234.50" drops its comma and keeps "1234.50", and full-width digits and point
// read like ASCII ones. "0.125" rounds half up to 13 fen, while "0.004" rounds to 0 and, like ""
// and "0", shows nothing in any box. "999999999.995" rounds to 1,000,000,000.00 and so falls out
// of range, which shows rounding comes before the range check. "-0.001" is refused although it
// would round to zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountPipelineTest,
    ::testing::Values(
        AmountCase{"1,234.50", AmountEntry::Status::Ok, 123450, "1234.50", "￥1,234.50", "人民币壹仟贰佰叁拾肆元伍角整"},
        AmountCase{"１２３４．５", AmountEntry::Status::Ok, 123450, "1234.5", "￥1,234.50", "人民币壹仟贰佰叁拾肆元伍角整"},
        AmountCase{"0.125", AmountEntry::Status::Ok, 13, "0.13", "￥0.13", "人民币壹角叁分"},
        AmountCase{"0.004", AmountEntry::Status::Ok, 0, "", "", ""},
        AmountCase{"", AmountEntry::Status::Ok, 0, "", "", ""},
        AmountCase{"0", AmountEntry::Status::Ok, 0, "", "", ""},
        AmountCase{"999999999.99", AmountEntry::Status::Ok, 99999999999, "999999999.99", "￥999,999,999.99",
                   "人民币玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        AmountCase{"999999999.995", AmountEntry::Status::OutOfRange, 0, "", "", ""},
        AmountCase{"1000000000", AmountEntry::Status::OutOfRange, 0, "", "", ""},
        AmountCase{"-1", AmountEntry::Status::OutOfRange, 0, "", "", ""},
        AmountCase{"-0.001", AmountEntry::Status::OutOfRange, 0, "", "", ""},
        AmountCase{"1.2.3", AmountEntry::Status::NotANumber, 0, "", "", ""},
        AmountCase{"1-2", AmountEntry::Status::NotANumber, 0, "", "", ""}));

TEST(AmountWordingTest, CurrencyNameFollowsTheOptions)
{
    // The name 人民币 appears only when withName and keepRmb are both set, while another currency's
    // name needs only withName.
    struct Case {
        QString currency;
        bool withName;
        bool keepRmb;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("人民币"), true, true, QStringLiteral("人民币伍元整")},
        {QStringLiteral("人民币"), true, false, QStringLiteral("伍元整")},
        {QStringLiteral("人民币"), false, true, QStringLiteral("伍元整")},
        {QStringLiteral("美元"), true, false, QStringLiteral("美元伍元整")},
    };
    for (const Case& c : cases) {
        AmountWording wording;
        wording.currencyName = c.currency;
        wording.wordsWithName = c.withName;
        wording.wordsKeepRmb = c.keepRmb;
        EXPECT_EQ(amountWords(500, wording), c.expected) << c.currency.toStdString() << c.withName << c.keepRmb;
    }
    // With figuresWithCode off the figures lose the sign: 500 fen is "5.00".
    AmountWording noCode;
    noCode.figuresWithCode = false;
    EXPECT_EQ(amountFigures(500, noCode), QStringLiteral("5.00"));
}

namespace {

// The face row of digit boxes, zdYY … zdF, "." for an empty box.
QString faceDigits(const DigitBoxes& digits)
{
    QString row;
    // Positions run from highest to lowest. Every value, the last included, is followed by '|',
    // and a missing or empty box gives "."; 5.00 with the sign reads seven dots, then "￥", "5",
    // "0", "0".
    for (const char* position : {"YY", "QW", "BW", "SW", "WY", "QY", "BY", "SY", "Y", "J", "F"}) {
        const QString value = digits.values.value(QStringLiteral("zd") + QLatin1String(position));
        row += (value.isEmpty() ? QStringLiteral(".") : value) + QLatin1Char('|');
    }
    return row;
}

struct StyleCase {
    const char* name;
    // A pointer to the kind's accessor function, called when the test runs, rather than a stored
    // BillKind.
    const BillKind& (*kind)();
    const char* currency;
    AmountOptions options;
    const char* typed;
    const char* figures;
    const char* words;
    const char* digits; // the face row
};

// The case name becomes the test's suffix, so each must be unique and made of letters, digits and
// underscores.
std::string styleCaseName(const ::testing::TestParamInfo<StyleCase>& info)
{
    return info.param.name;
}

// Aggregate initialisation, so the arguments follow AmountOptions' member order: code, name,
// keepRmb, noSheep.
AmountOptions ticks(bool code, bool name, bool keepRmb, bool noSheep)
{
    return {code, name, keepRmb, noSheep};
}

} // namespace

// The cheque's figures and words follow its options; the other bank bills always name
// their currency, and show 0.00 for no amount.
class AmountStyleTest : public EntryFixture, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(AmountStyleTest, BoxesFollowTheKindAndItsOptions)
{
    const StyleCase& c = GetParam();
    AmountPipeline pipeline(db(), c.kind());
    pipeline.setCurrency(QString::fromUtf8(c.currency));
    const AmountOutcome outcome = pipeline.enter(QString::fromUtf8(c.typed), c.options);
    // A refusal fails the case and prints the refusal text.
    ASSERT_TRUE(outcome.taken()) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.boxes.figures, QString::fromUtf8(c.figures));
    EXPECT_EQ(outcome.boxes.words, QString::fromUtf8(c.words));
    EXPECT_EQ(faceDigits(outcome.boxes.digits), QString::fromUtf8(c.digits));
    // A kind with a counterfoil row of digits shows the face's digits there too.
    for (auto it = outcome.boxes.digits.values.cbegin(); it != outcome.boxes.digits.values.cend(); ++it)
        if (it.key().startsWith(QLatin1String("cg")))
            EXPECT_EQ(it.value(), outcome.boxes.digits.values.value(QStringLiteral("zd") + it.key().mid(2))) << it.key().toStdString();
    // The counterfoil's yuan box exists exactly when the kind declares counterfoil digits.
    EXPECT_EQ(outcome.boxes.digits.values.contains(QStringLiteral("cgY")), c.kind().counterfoilDigits);
}

// Worked rows: noSheep drops the sign from the digit row but not from the figures. A zero amount
// on the cheque empties every box, while on the deposit slip it shows "0.00" figures yet empty
// words and digits. The deposit slip ignores the code and name options but still honours keepRmb,
// and for 美元 the abbreviation "USD" replaces the sign in figures and digits alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountStyleTest,
    ::testing::Values(
        StyleCase{"ChequeLeavesOutWhatItsOptionsLeaveOut", chequeKind, "人民币", ticks(false, false, true, false), "5",
                  "5.00", "伍元整", ".|.|.|.|.|.|.|￥|5|0|0|"},
        StyleCase{"ChequeShowsNothingForNoAmount", chequeKind, "人民币", ticks(true, true, true, false), "0", "", "",
                  ".|.|.|.|.|.|.|.|.|.|.|"},
        StyleCase{"ChequeWithoutTheSignInItsDigits", chequeKind, "人民币", ticks(true, true, true, true), "5", "￥5.00",
                  "人民币伍元整", ".|.|.|.|.|.|.|.|5|0|0|"},
        StyleCase{"DepositSlipNamesTheCurrencyWhateverTheOptions", depositSlipKind, "人民币",
                  ticks(false, false, true, false), "5", "￥5.00", "人民币伍元整", ".|.|.|.|.|.|.|￥|5|0|0|"},
        StyleCase{"DepositSlipWordsWithoutRenminbiUnlessKept", depositSlipKind, "人民币", ticks(true, true, false, false),
                  "5", "￥5.00", "伍元整", ".|.|.|.|.|.|.|￥|5|0|0|"},
        StyleCase{"DepositSlipInAForeignCurrency", depositSlipKind, "美元", ticks(true, true, false, false), "5",
                  "USD5.00", "美元伍元整", ".|.|.|.|.|.|.|USD|5|0|0|"},
        StyleCase{"DepositSlipShowsZeroFiguresForNoAmount", depositSlipKind, "人民币", ticks(true, true, true, false), "",
                  "0.00", "", ".|.|.|.|.|.|.|.|.|.|.|"}),
    styleCaseName);

class AmountStateTest : public EntryFixture {};

// The currency's abbreviation is read once, and afresh when the currency is set again.
TEST_F(AmountStateTest, AbbreviationIsReadOncePerCurrency)
{
    AmountPipeline pipeline(db(), depositSlipKind());
    // The abbreviation is read when the pipeline is built.
    EXPECT_EQ(pipeline.abbreviation(), QStringLiteral("￥"));
    db().execute(QStringLiteral("update coins set 缩写='RMB' where 币种='人民币'"));
    // The coins row has changed, but the pipeline still uses the abbreviation it read.
    EXPECT_EQ(pipeline.enter(QStringLiteral("5"), {}).boxes.figures, QStringLiteral("￥5.00"));
    // Setting the same currency again re-reads the table and picks up "RMB".
    pipeline.setCurrency(QStringLiteral("人民币"));
    EXPECT_EQ(pipeline.enter(QStringLiteral("5"), {}).boxes.figures, QStringLiteral("RMB5.00"));
    // A currency without an abbreviation shows none.
    pipeline.setCurrency(QStringLiteral("火星币"));
    EXPECT_EQ(pipeline.abbreviation(), QString());
    EXPECT_EQ(pipeline.enter(QStringLiteral("5"), {}).boxes.figures, QStringLiteral("5.00"));
}

// A refusal shows the amount last taken; once the form emptied its amount boxes, that is
// no amount at all.
TEST_F(AmountStateTest, ARefusalAfterClearingShowsNoAmount)
{
    AmountPipeline pipeline(db(), chequeKind());
    ASSERT_TRUE(pipeline.enter(QStringLiteral("8"), {}).taken());
    // Refused as not a number, yet the outcome still carries the boxes for 8, the last amount
    // taken.
    AmountOutcome refused = pipeline.enter(QStringLiteral("1.2.3"), {});
    EXPECT_EQ(refused.refusal, QStringLiteral("金额只能为数值，例如：123.50"));
    EXPECT_EQ(refused.boxes.entry, QStringLiteral("8"));
    EXPECT_EQ(refused.boxes.figures, QStringLiteral("￥8.00"));

    // clear forgets the last amount, so the next refusal has nothing to show: fen 0 and every box
    // empty.
    pipeline.clear();
    refused = pipeline.enter(QStringLiteral("1000000000"), {});
    EXPECT_EQ(refused.refusal, QStringLiteral("金额值必须介于0~1,000,000,000之间！"));
    EXPECT_EQ(refused.boxes.fen, 0);
    EXPECT_EQ(refused.boxes.entry, QString());
    EXPECT_EQ(refused.boxes.figures, QString());
    EXPECT_EQ(refused.boxes.words, QString());
    EXPECT_EQ(faceDigits(refused.boxes.digits), QStringLiteral(".|.|.|.|.|.|.|.|.|.|.|"));
}

// The entry box refuses, as they are typed, keys no amount is written with: letters,
// full-width characters, spaces and minus signs; digits, points, commas and the editing
// keys go through.
TEST(AmountKeyTest, RefusesKeysNoAmountIsWrittenWith)
{
    struct Case {
        const char* key;
        bool refused;
    };
    // The empty key, backspace and escape pass as editing keys. The full-width digit and the
    // ideographic full stop are refused when typed, even though readAmountEntry reads full-width
    // text already in the box.
    const Case cases[] = {{"5", false}, {".", false}, {",", false}, {"\b", false}, {"\x1b", false}, {"", false},
                          {"a", true},  {"Z", true},  {" ", true},  {"-", true},   {"５", true},    {"。", true}};
    for (const Case& c : cases) {
        const std::optional<QString> refusal = amountKeyRefusal(QString::fromUtf8(c.key));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.key;
        if (refusal)
            EXPECT_TRUE(refusal->startsWith(QStringLiteral("请输入合法的数值"))) << c.key;
    }
}
