#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace slipcraft {

// The values of the acceptance draft batch, MultiPrintCDHP, as it keeps them: what an
// import stores and what the batch checks before printing.
namespace draftbatch {

// A date written yyyy-M-d with "-", "/" or "." between the parts, or yyyy年M月d日; a time
// after it is ignored. Nullopt for anything else.
std::optional<QDate> readDraftDate(const QString& text);

// A value of the batch as it is stored, or why it cannot be: the amount as plain figures,
// the date of issue as yyyy-MM-dd, the due date in words (a "+N" counted from the date
// of issue when there is one). An empty text stays empty.
struct Checked {
    QString value;
    QString problem; // empty when the value can be printed
};
Checked checkAmount(const QString& text);
Checked checkIssueDate(const QString& text);
Checked checkDueDate(const QString& text, const std::optional<QDate>& issued);

} // namespace draftbatch

} // namespace slipcraft
