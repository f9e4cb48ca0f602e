#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace slipcraft {

class AppContext;

// The set-up of a new data file: the office's own company with its bank accounts as the
// default drawer, and the bill printer.
namespace firstday {

// Its state in the system parameters: pending on a data file made by this start; done or
// skipped once the user has answered, so that it is never offered again.
inline const QString kSetting = QStringLiteral("首次使用设置");
inline const QString kPending = QStringLiteral("未完成");
inline const QString kDone = QStringLiteral("已完成");
inline const QString kSkipped = QStringLiteral("已跳过");

bool isPending(AppContext& context);
void markPending(AppContext& context);
void markSkipped(AppContext& context);

struct Office {
    QString company;
    QList<std::pair<QString, QString>> accounts; // bank, account number
    QString printer;                             // empty: leave the bill printer as it is
};

// Why the answers cannot be stored (a missing name, an account without its number);
// empty when they can.
QString refusal(const Office& office);

// Stores the company as an own unit, once per account (a company without accounts once),
// the first of them the default drawer in place of any earlier one, in one transaction;
// switches the default drawer on; locks the bill printer when one is named; marks the
// set-up done. A company and account stored before are not stored twice. Throws
// DatabaseError.
void store(AppContext& context, const Office& office);

} // namespace firstday

} // namespace slipcraft
