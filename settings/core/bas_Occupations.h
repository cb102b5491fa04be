#pragma once
// The occupations' data rules: the pay items assigned to an occupation, by item kind (tab 0
// payments, PaymentTypes; 1 taxable allowances, TaxAllowTypes; 2 non-taxable allowances,
// NonTaxAllowTypes), in the wage database. The callers hold the transaction.
#include "platform/dao/Database.h"
#include "platform/grid/XArray.h"

#include <cstdint>

namespace settings {

// The item kind, raising 9 outside 0-2.
int CheckedTab(int tab);
// Deletes the occupation's rows of the kind. Errors reach the caller.
void DeleteAll(dao::Database& db, int tab, std::int32_t id);
// The occupation's rows of the kind written anew from `items` (column 0 the item's key; a key that
// is not a number above 0 is passed over), positions 0, 1, 2 ... in the list's order. An item that
// stays assigned keeps its payment's standard hours, which the wage book's pay uses. Errors reach
// the caller.
void WriteSelections(dao::Database& db, int tab, std::int32_t id, const grid::XArray& items);

}  // namespace settings
