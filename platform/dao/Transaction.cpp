#include "platform/dao/Transaction.h"

#include <cassert>

#include "platform/dao/DBEngine.h"
#include "platform/vb/VbError.h"
#include "platform/dao/internal/DaoState.h"

namespace dao {

Transaction::Transaction(dao::Workspace workspace) : workspace_(std::move(workspace)) {
  outerLevel_ = workspace_.TransactionLevel();
  workspace_.BeginTrans();
  open_ = true;
}

Transaction::Transaction(const Database& database) : Transaction(WorkspaceOf(database)) {}

dao::Workspace Transaction::WorkspaceOf(const Database& database) {
  if (database.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
  std::shared_ptr<detail::WorkspaceState> state = database.s_->workspace.lock();
  return state ? dao::Workspace(std::move(state)) : DBEngine().Workspaces(0);
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    RollbackToOuterLevel();
  } catch (...) {
    // Nothing may leave a destructor. A level that cannot be rolled back is undone by the file
    // itself when its handle closes; the error that brought us here is still on its way out.
  }
}

void Transaction::Commit() {
  assert(open_ && "committing a transaction that has ended");
  assert(workspace_.TransactionLevel() == outerLevel_ + 1 && "a level begun inside is still open");
  workspace_.CommitTrans();
  open_ = false;
}

void Transaction::CommitInOrder(const std::vector<Database>& order,
                                const std::function<void(const Database&)>& before) {
  assert(open_ && "committing a transaction that has ended");
  assert(workspace_.TransactionLevel() == outerLevel_ + 1 && "a level begun inside is still open");
  open_ = false;  // the level ends, committed or not
  workspace_.CommitTransInOrder(order, before);
}

void Transaction::Rollback() {
  assert(open_ && "rolling back a transaction that has ended");
  RollbackToOuterLevel();
  open_ = false;
}

void Transaction::RollbackToOuterLevel() {
  while (workspace_.TransactionLevel() > outerLevel_) workspace_.Rollback();
}

}  // namespace dao
