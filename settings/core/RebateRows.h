#pragma once
// The rebates table editor's data rule: the save of its rows (the local country's TaxRebates of
// the farm database, as the editor's grid array holds them) back into the table.
#include "settings/core/SaveNotices.h"

#include "platform/dao/Dao.h"
#include "platform/grid/XArray.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace settings {

// What the editor's save works on: the selection of the rows (its fields in column order), the
// key's field and column, the last column written (1 the name, 2 the heading, 3 the rate, 4 the
// quantity, 5 the country) and the local country's code.
struct RebateTable {
  QString selection;
  QString keyField;
  int keyColumn = 0;
  int lastColumn = 0;
  QString country;
};

struct RebatesSaved {
  // What the save tells once its transaction has ended: the rows skipped, in the order the rows
  // were written, then a delete the database refused (other records refer to the rebate),
  // "Database error, deletion cancelled!" told once.
  SaveNotices told;
  // The error that undid the whole save; none when the save was committed.
  std::optional<vb::VbError> failure;
  // A cell that does not convert to its field, or that its field does not take, undoes the whole
  // save too: what to tell in an "Invalid Entry" box (the column, the row's rebate and the cell's
  // text), with nothing else told.
  std::optional<QString> refused;
};

// Writes `rows` back in one transaction of `db`: changed rows by key, new rows added (their keys
// written into `rows`), then only the records of `deletedKeys` deleted (cleared once committed).
// Per row a duplicate (3022), an empty required field (3314) or a record gone meanwhile is told
// and that row skipped, and a refused delete (3200) is told; a cell its field does not take
// (`refused`) and any other error undo both passes and take the keys it wrote back out of `rows`. `beforeRow` (may be empty) runs before each row
// is written: an error raised there is an error of the save.
RebatesSaved SaveRebates(dao::Database& db, const RebateTable& table, grid::XArray& rows,
                         std::set<std::int32_t>& deletedKeys, const std::function<void(int row)>& beforeRow);

// The key of a row: its Long value, 0 for a new row.
std::int32_t RebateRowKey(const grid::XArray& rows, int row, int keyColumn);

}  // namespace settings
