#pragma once

#include "batches/MutiPrintLogic.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace slipcraft {

// The acceptance draft batch, MultiPrintCDHP: one row per draft, printed one a page on
// the acceptance draft form.
namespace draftbatch {

inline const QString kTable = QStringLiteral("MultiPrintCDHP");
inline const QString kKey = QStringLiteral("ID");

// The columns the filter-column box offers.
QStringList filterColumns();

struct Filter {
    // Column names separated by "|"; empty: every filter column.
    QString fields;
    QString mode = batchlist::kContains;
    QString keyword;
    // Empty: ID.
    QString sortColumn;
    bool descending = false;
};
// Names that are not columns of the table play no part.
batchlist::Query build(const Filter& filter, const QStringList& columns);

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

// Why a stored draft would not print as it stands (amount, date of issue, due date as the
// form reads them); empty when it would.
QString draftProblem(const QHash<QString, QString>& row);

// A draft by ID, column → text (NULL as empty); empty when there is none. Throws DatabaseError.
QHash<QString, QString> draftRow(Database& db, qint64 id);

// The drafts of a job, in the order of the IDs (those gone left out), each read and
// checked before it starts: a fault found halfway would spoil the job. problems says
// which drafts would not print (the first ten, and how many), empty when all would.
// Throws DatabaseError.
struct CheckedDrafts {
    QList<QHash<QString, QString>> rows;
    QString problems;
};
CheckedDrafts checkDrafts(Database& db, const QList<qint64>& ids);

// "登记票据编号": one draft gets the answer as it stands; several are numbered from it
// (the last run of digits counts up, keeping its width), in the order given, all or
// none. Returns the numbers given. Throws DatabaseError.
QStringList numberDrafts(Database& db, const QList<qint64>& ids, const QString& answer);

// "输入一条": a new draft of the template issued now with amount 0; returns its ID.
// Throws DatabaseError.
qint64 addTypedDraft(Database& db, const QString& templateName, const QDateTime& now);

// Empties the batch. Throws DatabaseError.
void clearDrafts(Database& db);

} // namespace draftbatch

} // namespace slipcraft
