/*
 * Pure functions behind the draft form. They turn a typed amount into figures and Chinese words
 * under the draft's 圆 and 人民币 rules, and a typed due date into a QDate. dueDateWords writes a date
 * in words, and dueDateFromWords reads that shape back by turning 年 and 月 into separators and
 * dropping 日.
 */
#include "entry/bills/CheckCDHPLogic.h"

#include "entry/AmountPipeline.h"
#include "wording/Functions.h"

#include <QRegularExpression>

namespace slipcraft {

namespace {

const QString kRmb = QStringLiteral("人民币");

} // namespace

DraftAmount draftAmount(const QString& typed, const QString& currencyName, bool yuanAsCircle, bool rmbInFront)
{
    // Blank input returns the DraftAmount untouched, which setJEXX treats as empty and accepted.
    DraftAmount amount;
    if (trimText(normalizeAmount(typed)).isEmpty())
        return amount;
    const AmountEntry entry = readAmountEntry(typed);
    // NotANumber gets the form's fixed message, while OutOfRange carries the reading's own
    // message.
    switch (entry.status) {
    case AmountEntry::Status::Ok:
        break;
    case AmountEntry::Status::NotANumber:
        amount.ok = false;
        amount.message = QStringLiteral("金额只能为数值，例如：123.50  ！");
        return amount;
    case AmountEntry::Status::OutOfRange:
        amount.ok = false;
        amount.message = entry.message();
        return amount;
    }
    amount.empty = false;
    amount.figures = fenToYuanText(entry.fen);
    amount.words = fenToWords(entry.fen);
    // 圆 is the unit's old form; a currency's name (美元) keeps its own.
    if (yuanAsCircle)
        amount.words.replace(QStringLiteral("元"), QStringLiteral("圆"));
    // Any other currency always gets its name in front. For 人民币 the prefix depends on rmbInFront,
    // and the startsWith check stops it appearing twice.
    if (currencyName != kRmb)
        amount.words.prepend(currencyName);
    // A foreign currency's words never get 人民币 in front of them.
    if (rmbInFront && currencyName == kRmb && !amount.words.startsWith(kRmb))
        amount.words.prepend(kRmb);
    return amount;
}

std::optional<QDate> readDueDateEntry(const QString& text, const QDate& issued)
{
    QString entry = trimText(text);
    // Only the first '+' is removed, wherever it stands. "+180" gives 180 days after issued, and
    // "1+80" also reads as 180. The result is empty when the rest is not an integer or the issue
    // date is invalid.
    if (entry.contains(QLatin1Char('+'))) {
        entry.remove(entry.indexOf(QLatin1Char('+')), 1);
        bool ok = false;
        const int days = trimText(entry).toInt(&ok);
        if (!ok || !issued.isValid())
            return std::nullopt;
        return issued.addDays(days);
    }
    // The pattern takes a four-digit year and a one- or two-digit month and day, separated by any
    // mix of '.', '/' and '-'. Month 2 with day 30 matches here, but QDate then rejects it.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})[./-](\\d{1,2})[./-](\\d{1,2})$"));
    const QRegularExpressionMatch match = date.match(entry);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate read(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!read.isValid())
        return std::nullopt;
    return read;
}

QString dueDateWords(const QDate& date)
{
    // Month and day go to datePartToWords zero-padded ("MM", "dd"), each followed by its unit.
    return datePartToWords(date.toString(QStringLiteral("yyyy"))) + QStringLiteral("年")
           + datePartToWords(date.toString(QStringLiteral("MM"))) + QStringLiteral("月")
           + datePartToWords(date.toString(QStringLiteral("dd"))) + QStringLiteral("日");
}

std::optional<QDate> dueDateFromWords(const QString& words)
{
    QString text = trimText(words);
    text.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    text.remove(QStringLiteral("日"));
    // Words of any other shape, for example without 年, do not split into three parts and give
    // nothing.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString year = datePartFromWords(parts[0]);
    const QString month = datePartFromWords(parts[1]);
    const QString day = datePartFromWords(parts[2]);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // The year must come back as digits only. The month and day need only be non-empty, because
    // QDate's validity check rejects anything else (toInt gives 0).
    if (!digits.match(year).hasMatch() || month.isEmpty() || day.isEmpty())
        return std::nullopt;
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace slipcraft
