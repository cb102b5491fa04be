#pragma once
// The occupations' data rules: the pay items assigned to an occupation, by item kind (the tab:
// CommonCode's PayItemKinds, 0 payments, 1 taxable and 2 non-taxable allowances), in the wage
// database. Each write is one transaction of that database: a failure leaves the previous rows.
#include "platform/dao/Database.h"
#include "platform/grid/XArray.h"

#include <QString>

#include <cstdint>

namespace settings {

// The two lists of an occupation's page for a kind: the items assigned to the occupation in their
// order (key, name, rate, for payments the salary flag, then the position) and every item of the
// kind by name (the same columns without the position); `columns` the last column a list shows.
struct OccupationLists {
  QString selected;
  QString master;
  int columns = 0;
};
OccupationLists OccupationListSQL(int tab, std::int32_t id);
// Deletes the occupation's rows of the kind. Errors reach the caller.
void DeleteAll(dao::Database& db, int tab, std::int32_t id);
// The occupation's rows of the kind written anew from `items` (column 0 the item's key; a key that
// is not a number above 0 is passed over), positions 0, 1, 2 ... in the list's order. An item that
// stays assigned keeps its payment's standard hours, which the wage book's pay uses. Rows that hold
// the list already, in its order, are not written again. A kind outside 0-2 raises 9; errors reach
// the caller.
void WriteSelections(dao::Database& db, int tab, std::int32_t id, const grid::XArray& items);

}  // namespace settings
