#pragma once
// One transaction level held for a scope: begun when made, committed by Commit, rolled back when
// the scope ends without a commit (an error passing through, an early return). The one way the
// programs run all-or-nothing work.
//
//   dao::Transaction transaction(session.WageDB);
//   ... writes ...
//   transaction.Commit();
#include <functional>
#include <vector>

#include "platform/dao/Database.h"
#include "platform/dao/Workspace.h"

namespace dao {

class Transaction {
 public:
  // Begins a level on the workspace, or on the workspace the database was opened in (the
  // level covers every database of that workspace).
  explicit Transaction(Workspace workspace);
  explicit Transaction(const Database& database);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Rolls back what is still open of this level and of any level begun inside it; a rollback
  // that fails is passed over (the file's own rollback on close undoes the level all the same).
  ~Transaction();

  // Commits the level (Workspace::CommitTrans). A commit that fails leaves the level open, to be
  // rolled back at scope end or by Rollback.
  void Commit();
  // Commits file by file (Workspace::CommitTransInOrder); the level ends either way.
  void CommitInOrder(const std::vector<Database>& order, const std::function<void(const Database&)>& before = {});
  // Rolls the level back now, and the levels begun inside it still open; raises as Rollback does.
  void Rollback();

  // Whether the level is still open: neither committed nor rolled back.
  bool IsOpen() const { return open_; }

 private:
  static dao::Workspace WorkspaceOf(const Database& database);
  void RollbackToOuterLevel();

  dao::Workspace workspace_;
  int outerLevel_ = 0;
  bool open_ = false;
};

}  // namespace dao
