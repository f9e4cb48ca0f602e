/*
 * Turns a typed bank-bill amount into whole fen and then into every box that shows it.
 * readAmountEntry normalises and checks the text, and the free functions word the figures and the
 * words. AmountPipeline adds the currency abbreviation, looked up once per currency, and the
 * kind's amount style. It keeps the entry text of the last amount taken, so a refused entry
 * redraws that amount.
 */
#include "entry/AmountPipeline.h"

#include "entry/BillKind.h"

#include "wording/Functions.h"

#include <QRegularExpression>

namespace slipcraft {

namespace {

// 1,000,000,000 yuan: the first amount the form refuses.
constexpr qint64 kFenLimit = 100000000000LL;

} // namespace

QString AmountEntry::message() const
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NotANumber:
        return QStringLiteral("金额只能为数值，例如：123.50");
    case Status::OutOfRange:
        return QStringLiteral("金额值必须介于0~1,000,000,000之间！");
    }
    return {};
}

std::optional<QString> amountKeyRefusal(const QString& keyText)
{
    if (keyText.isEmpty())
        return std::nullopt;
    const QChar c = keyText[0];
    // A first character below 'A' (0x41) is taken, digits and the point among them, except space
    // and minus; letters and full-width characters lie above it: '7' is taken, '７' refused.
    if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c.unicode() < 0x41)
        return std::nullopt;
    return QStringLiteral("请输入合法的数值，全角的数字、字母、标点符号可不行哦\r如果打开了全角，"
                          "请shift+空格键切换或者试试小键盘吧~");
}

AmountEntry readAmountEntry(const QString& typed)
{
    AmountEntry entry;
    const QString text = trimText(normalizeAmount(typed));
    if (text.isEmpty())
        return entry;
    if (!isDecimalNumber(text)) {
        entry.status = AmountEntry::Status::NotANumber;
        return entry;
    }
    // A minus counts only with a nonzero digit, so "-0.00" reads as zero, not out of range.
    const bool negative = text.startsWith(QLatin1Char('-')) && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const std::optional<qint64> fen = amountToFen(text);
    // "999999999.99" is 99999999999 fen and taken; "1000000000" equals kFenLimit and is refused.
    if (negative || !fen || *fen < 0 || *fen >= kFenLimit) {
        entry.status = AmountEntry::Status::OutOfRange;
        return entry;
    }
    entry.fen = *fen;
    // A zero amount keeps an empty text.
    if (entry.fen == 0)
        return entry;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // "12.345" has three decimals, so it shows as the rounded fen in yuan; "12.5" stays as typed.
    entry.text = point >= 0 && text.size() - point - 1 > 2 ? fenToYuanText(entry.fen) : text;
    return entry;
}

QString fenToYuanText(qint64 fen)
{
    // Sign and magnitude are split so the fen part pads alone: -5 gives "-0.05".
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = fen < 0 ? -fen : fen;
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString amountFigures(qint64 fen, const AmountWording& wording)
{
    if (fen == 0)
        return wording.zeroFigures;
    const QString figures = twoDecimalText(fenToYuanText(fen), true);
    return wording.figuresWithCode ? wording.abbreviation + figures : figures;
}

QString amountWords(qint64 fen, const AmountWording& wording)
{
    if (fen == 0)
        return {};
    QString words = fenToWords(fen);
    if (wording.wordsWithName) {
        words.prepend(wording.currencyName);
        // The name just prepended sits at index 0, so indexOf removes that copy.
        if (wording.currencyName == QStringLiteral("人民币") && !wording.wordsKeepRmb)
            words.remove(words.indexOf(wording.currencyName), wording.currencyName.size());
    }
    return words;
}

AmountPipeline::AmountPipeline(Database& db, const BillKind& kind)
    : db_(db)
    , kind_(kind)
{
}

void AmountPipeline::setCurrency(const QString& name)
{
    currency_ = name;
    abbreviation_.reset();
}

QString AmountPipeline::abbreviation()
{
    // Cleared by setCurrency, so the next call queries the database again.
    if (!abbreviation_)
        abbreviation_ = getMoneyCodeByName(db_, currency_);
    return *abbreviation_;
}

AmountOutcome AmountPipeline::enter(const QString& typed, const AmountOptions& options)
{
    const AmountEntry entry = readAmountEntry(typed);
    AmountOutcome outcome;
    if (entry.status != AmountEntry::Status::Ok) {
        outcome.refusal = entry.message();
        // Rereading taken_ rebuilds the last accepted boxes, or zero boxes after clear().
        outcome.boxes = boxesOf(readAmountEntry(taken_), options);
        return outcome;
    }
    outcome.boxes = boxesOf(entry, options);
    return outcome;
}

DigitBoxes AmountPipeline::digitBoxes(const QString& amount, bool noSheep)
{
    const QString sign = abbreviation();
    return digitBoxValues(sign, amount, sign, noSheep, kind_.counterfoilDigits);
}

AmountBoxes AmountPipeline::boxesOf(const AmountEntry& entry, const AmountOptions& options)
{
    taken_ = entry.text;
    // Only a CurrencyOptions kind lets the ticks drop the abbreviation or name; it shows nothing
    // for 0 where others show "0.00".
    const bool byOptions = kind_.amountStyle == AmountStyle::CurrencyOptions;
    AmountWording wording;
    wording.currencyName = currency_;
    wording.abbreviation = abbreviation();
    wording.figuresWithCode = !byOptions || options.figuresWithCode;
    wording.wordsWithName = !byOptions || options.wordsWithName;
    wording.wordsKeepRmb = options.wordsKeepRmb;
    wording.zeroFigures = byOptions ? QString() : QStringLiteral("0.00");
    AmountBoxes boxes;
    boxes.fen = entry.fen;
    boxes.entry = entry.text;
    boxes.figures = amountFigures(entry.fen, wording);
    boxes.words = amountWords(entry.fen, wording);
    boxes.digits = digitBoxes(entry.fen == 0 ? QStringLiteral("0") : fenToYuanText(entry.fen), options.noSheep);
    return boxes;
}

} // namespace slipcraft
