#include "platform/dao/ScopedClose.h"

namespace dao {

void CloseHandle(Recordset& recordset) noexcept {
  try {
    // One already closed is passed by without raising (a routine closes its handles itself on
    // the way that succeeds).
    if (recordset.IsOpen()) recordset.Close();
  } catch (...) {
    // See ScopedClose.h: a handle that cannot close goes with its last reference.
  }
}

void CloseHandle(Database& database) noexcept {
  try {
    if (database.IsOpen()) database.Close();
  } catch (...) {
    // See ScopedClose.h: a database that cannot close rolls back and closes with its last reference.
  }
}

void CloseHandle(QueryDef& query) noexcept {
  try {
    if (!query.IsNothing()) query.Close();
  } catch (...) {
    // See ScopedClose.h.
  }
}

}  // namespace dao
