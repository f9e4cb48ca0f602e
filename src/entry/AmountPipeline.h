#pragma once

#include "entry/PrintRenderer.h"

#include <QString>

#include <optional>

namespace slipcraft {

class Database;
struct BillKind;

// ---- Reading and wording ----------------------------------------------------------

// An amount typed into the entry box, read once and rounded to whole fen.
struct AmountEntry {
    enum class Status { Ok, NotANumber, OutOfRange };
    Status status = Status::Ok;
    qint64 fen = 0;
    // What the entry box keeps: the normalised text, or the rounded amount when the
    // typed one had more than two decimals.
    QString text;
    // Empty unless status is not Ok.
    QString message() const;
};

// What the user is told about a key the amount entry box refuses as it is typed
// (letters, full-width characters, spaces, minus signs); nullopt for a key it takes.
std::optional<QString> amountKeyRefusal(const QString& keyText);

// Normalises the typed text (full-width digits, thousands separators) and reads it;
// an empty text is 0. Amounts below 0 or of 1,000,000,000 yuan or more are out of range.
AmountEntry readAmountEntry(const QString& typed);

// Whole fen as a yuan amount with two decimals: 123450 → "1234.50".
QString fenToYuanText(qint64 fen);

// What the currency options make of the figures and the words.
struct AmountWording {
    QString currencyName = QStringLiteral("人民币");
    QString abbreviation = QStringLiteral("￥");
    bool figuresWithCode = true; // cfgJEXXWithMoneyCode
    bool wordsWithName = true;   // cfgJEDXWithMoneyName
    bool wordsKeepRmb = true;    // cfgJEDXRMBChecked
    QString zeroFigures;         // what the figures show for 0
};

// The amount in figures ("￥1,234.50"); zeroFigures for 0.
QString amountFigures(qint64 fen, const AmountWording& wording);
// The amount in words, with the currency name in front as the options say; empty for 0.
QString amountWords(qint64 fen, const AmountWording& wording);

// ---- The amount of one form ---------------------------------------------------------

// The ticks of the option strip the amount follows. A kind whose amount style is
// CurrencyAlways shows the abbreviation and the currency name whatever the first two say.
struct AmountOptions {
    bool figuresWithCode = true; // cfgJEXXWithMoneyCode
    bool wordsWithName = true;   // cfgJEDXWithMoneyName
    bool wordsKeepRmb = true;    // cfgJEDXRMBChecked
    bool noSheep = false;        // cfgNoPrtSheep: no abbreviation in the digit boxes
};

// What the boxes of one amount show.
struct AmountBoxes {
    qint64 fen = 0;
    QString entry;     // the entry box
    QString figures;   // zdJEXX (its counterfoil copy follows it)
    QString words;     // zdJEDX
    DigitBoxes digits; // zdYY … zdF, with the counterfoil row when the kind has one
};

// What became of a typed amount. A refused one shows the boxes of the amount last
// taken, so that neither paper nor history ever sees it.
struct AmountOutcome {
    QString refusal; // why it was refused; empty when taken
    AmountBoxes boxes;
    bool taken() const { return refusal.isEmpty(); }
};

// A bank bill's amount from the typed text to every box that shows it, in the currency
// chosen on the form.
class AmountPipeline {
public:
    AmountPipeline(Database& db, const BillKind& kind);

    QString currency() const { return currency_; }
    // The abbreviation is looked up afresh after every call, the same currency included.
    void setCurrency(const QString& name);
    // The currency's abbreviation ("￥"), looked up once per currency.
    QString abbreviation();

    AmountOutcome enter(const QString& typed, const AmountOptions& options);
    // The digit boxes of an amount in decimal text.
    DigitBoxes digitBoxes(const QString& amount, bool noSheep);
    // The form emptied its amount boxes: a refusal now goes back to no amount.
    void clear() { taken_.clear(); }

private:
    AmountBoxes boxesOf(const AmountEntry& entry, const AmountOptions& options);

    Database& db_;
    const BillKind& kind_;
    QString currency_ = QStringLiteral("人民币");
    std::optional<QString> abbreviation_;
    QString taken_; // the entry text of the amount last taken
};

} // namespace slipcraft
