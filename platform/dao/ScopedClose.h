#pragma once
// Closes the handles a routine opened when the routine's scope ends, however it ends: in place of
// closing each on every way out.
//
//   dao::Recordset rs;
//   dao::ScopedClose closing(rs);
//   rs = db.OpenRecordset(...);
//
// A handle not set, or already closed, is left as it is; a close that fails is passed over: the
// handle goes with its last reference, and a database rolls back what was still open on it.
#include <tuple>

#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"

namespace dao {

// Closes one handle, passing over a failure.
void CloseHandle(Recordset& recordset) noexcept;
void CloseHandle(Database& database) noexcept;
void CloseHandle(QueryDef& query) noexcept;

// Closes the handles named, in the order named, at scope end. The handles are held by reference:
// what they hold when the scope ends is closed.
template <class... Handles>
class ScopedClose {
 public:
  explicit ScopedClose(Handles&... handles) : handles_(handles...) {}
  ScopedClose(const ScopedClose&) = delete;
  ScopedClose& operator=(const ScopedClose&) = delete;
  ~ScopedClose() {
    std::apply([](auto&... handle) { (CloseHandle(handle), ...); }, handles_);
  }

 private:
  std::tuple<Handles&...> handles_;
};

}  // namespace dao
