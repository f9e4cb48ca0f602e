#pragma once

#include "batches/MutiPrintLogic.h"
#include "imports/DraftValues.h"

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
