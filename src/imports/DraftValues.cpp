/*
 * Turns the typed values of one draft batch row into the forms the batch stores. readDraftDate
 * parses a date with one regular expression. The three check functions trim the text, keep empty
 * text empty with no problem, and otherwise return either the stored form or the typed text with a
 * message quoting it. checkDueDate reuses readDraftDate and takes the date of issue that
 * checkIssueDate has read.
 */
#include "imports/DraftValues.h"

#include "entry/bills/CheckCDHPLogic.h"
#include "wording/Functions.h"

#include <QRegularExpression>

namespace slipcraft::draftbatch {

std::optional<QDate> readDraftDate(const QString& text)
{
    static const QRegularExpression date(
        QStringLiteral("^(\\d{4})\\s*(?:[-/.]|年)\\s*(\\d{1,2})\\s*(?:[-/.]|月)\\s*(\\d{1,2})\\s*日?(?:[ T].*)?$"));
    // The text goes through amountToHalfWidth and trimText before matching, so the ^ and $ anchors
    // see it without surrounding blanks.
    const QRegularExpressionMatch match = date.match(trimText(amountToHalfWidth(text)));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate read(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // A month 13, or day 31 in a 30-day month, matches the pattern but builds an invalid QDate,
    // which is refused here rather than rolled over.
    if (!read.isValid())
        return std::nullopt;
    return read;
}

Checked checkAmount(const QString& text)
{
    const QString typed = trimText(text);
    if (typed.isEmpty())
        return {};
    const QString figures = normalizeAmount(typed);
    // Text without a digit is no amount, though nothing of it survives normalising.
    if (figures.isEmpty())
        return {typed, QStringLiteral("金额“%1”：金额只能为数值，例如：123.50  ！").arg(typed)};
    // draftAmount checks the typed text as a renminbi amount, but what is stored is the normalised
    // figures; its message follows the quoted input.
    const DraftAmount amount = draftAmount(typed, QStringLiteral("人民币"), false, false);
    if (!amount.ok)
        return {typed, QStringLiteral("金额“%1”：").arg(typed) + amount.message};
    return {figures, {}};
}

Checked checkIssueDate(const QString& text)
{
    const QString typed = trimText(text);
    if (typed.isEmpty())
        return {};
    if (const std::optional<QDate> date = readDraftDate(typed))
        return {date->toString(QStringLiteral("yyyy-MM-dd")), {}};
    return {typed, QStringLiteral("出票日期“%1”不是日期").arg(typed)};
}

Checked checkDueDate(const QString& text, const std::optional<QDate>& issued)
{
    const QString typed = trimText(text);
    if (typed.isEmpty() || dueDateFromWords(typed))
        return {typed, {}};
    if (typed.contains(QLatin1Char('+'))) {
        // Without a date of issue the form counts from the date it shows.
        if (const std::optional<QDate> due = readDueDateEntry(typed, issued.value_or(QDate(2000, 1, 1))))
            return {issued ? dueDateWords(*due) : typed, {}};
    } else if (const std::optional<QDate> due = readDraftDate(typed)) {
        return {dueDateWords(*due), {}};
    }
    return {typed, QStringLiteral("汇票到期日“%1”不是日期").arg(typed)};
}

} // namespace slipcraft::draftbatch
