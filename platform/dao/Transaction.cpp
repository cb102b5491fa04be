#include "platform/dao/Transaction.h"

#include <cassert>

#include "platform/dao/DBEngine.h"
#include "platform/dao/OpenTransactions.h"
#include "platform/vb/VbError.h"
#include "platform/dao/internal/DaoState.h"

namespace dao {

namespace {

// The transactions open in the process; one GUI thread makes and ends them all.
int openTransactions = 0;

// The level ends: it counts no more.
void Ended(bool& open) {
  if (!open) return;
  open = false;
  --openTransactions;
}

}  // namespace

int OpenTransactionCount() { return openTransactions; }

Transaction::Transaction(dao::Workspace workspace) : workspace_(std::move(workspace)) {
  outerLevel_ = workspace_.TransactionLevel();
  workspace_.BeginTrans();
  open_ = true;
  ++openTransactions;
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
  Ended(open_);
}

void Transaction::Commit() {
  assert(open_ && "committing a transaction that has ended");
  assert(workspace_.TransactionLevel() == outerLevel_ + 1 && "a level begun inside is still open");
  workspace_.CommitTrans();
  Ended(open_);
}

void Transaction::CommitInOrder(const std::vector<Database>& order,
                                const std::function<void(const Database&)>& before) {
  assert(open_ && "committing a transaction that has ended");
  assert(workspace_.TransactionLevel() == outerLevel_ + 1 && "a level begun inside is still open");
  Ended(open_);  // the level ends, committed or not
  workspace_.CommitTransInOrder(order, before);
}

void Transaction::Rollback() {
  assert(open_ && "rolling back a transaction that has ended");
  RollbackToOuterLevel();
  Ended(open_);
}

void Transaction::RollbackToOuterLevel() {
  while (workspace_.TransactionLevel() > outerLevel_) workspace_.Rollback();
}

}  // namespace dao
