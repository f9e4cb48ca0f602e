#pragma once

#include "history/SearchLogic.h"

#include <QByteArray>

class QIODevice;

namespace slipcraft {

// The bill history for other programs: the bills a search lists, and its count and totals.

enum class HistoryFormat { JsonLines, Csv };

// Writes every bill the statement lists, in its order, to out in UTF-8, one a line: a
// JSON object keyed by the history table's column names in the table's order (the serial
// as a number, the other values as text, a value never written as null), or RFC 4180 CSV under a heading line of the
// column names (lines end in CR LF). Returns the number of bills. Throws DatabaseError.
qint64 writeHistory(Database& db, const SearchStatement& statement, HistoryFormat format, QIODevice& out);

// One JSON object on one line: "count", every listed bill; "totals", one entry per currency
// of the bills that count; "voided", the same for the voided bills, apart. An entry is
// {"count": 2, "currency": "人民币", "sign": "￥", "total": "1234.50"}: the total is exact,
// in yuan with two decimals and no separators. Yuan first, then as the currency table
// orders them (searchTotal).
QByteArray historySummary(const SearchTotal& total);

} // namespace slipcraft
