#pragma once

#include "imports/ImportScene.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace slipcraft {

// Acceptance drafts from a spreadsheet into the draft batch, MultiPrintCDHP: each heading
// of row 1 is matched to an item by fixed heading lists.
namespace draftimport {

// The items a column can fill, in the order the matching tries them.
enum Item {
    Number, IssueDate, DueDate, Currency, Amount, PayeeName, PayeeAccount, PayeeBank, Custom3, Custom2, Custom1,
    DrawerName, BankNumber, BankName, BankAddress, DrawerAccount, Agreement, Group,
};
constexpr int kItemCount = Group + 1;

// A heading as the matching compares it: lower case, trimmed, two spaces made one.
QString headingKey(const QString& heading);
// The item whose headings list the heading (letter case aside); nullopt for none.
std::optional<Item> itemOfHeading(const QString& heading);

// The spreadsheet column of each item; 0 for none.
using Columns = std::array<int, kItemCount>;
// Each column goes to the first item that lists its heading; a later column with a
// listed heading replaces an earlier one.
Columns autoMatch(const QList<importing::SheetColumn>& columns);

// The scene of the draft batch. A row whose cells are all empty, or whose amount, date of
// issue or due date cannot be read, is skipped and logged; amounts are stored as plain
// figures, dates of issue as yyyy-MM-dd; every stored draft has 票据状态 "0".
importing::ImportScene draftScene();

} // namespace draftimport

} // namespace slipcraft
