/*
 * Keeps a workspace's transaction level and applies it to every open database connection of that
 * workspace. The workspace state holds weak references to its databases; Open drops closed or
 * released ones and returns the live ones, and each begin, commit and rollback walks that list so
 * all files change level together. Join registers a newly opened or created file at the current
 * level, so a file opened mid-transaction takes part in it. DBEngine hands out one process-wide
 * engine whose only workspace, at index 0, is created on first request.
 */
#include "platform/dao/Workspace.h"

#include "platform/dao/DBEngine.h"
#include "platform/dao/internal/DaoState.h"
#include "platform/vb/VbError.h"

#include <QtGlobal>

#include <algorithm>
#include <cassert>

namespace dao {

using namespace detail;

namespace detail {

// Returns strong references to live, unclosed databases and, as a side effect, prunes the stored
// weak list to just those entries.
std::vector<std::shared_ptr<DatabaseState>> WorkspaceState::Open() {
  std::vector<std::shared_ptr<DatabaseState>> out;
  std::vector<std::weak_ptr<DatabaseState>> kept;
  for (auto& w : databases) {
    if (auto d = w.lock(); d && !d->closed) {
      out.push_back(d);
      kept.push_back(w);
    }
  }
  databases = std::move(kept);
  return out;
}

}  // namespace detail

namespace {

WorkspaceState& State(const std::shared_ptr<WorkspaceState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  return *s;
}

}  // namespace

QString Workspace::Name() const { return State(s_).name; }

namespace {

// A newly opened file joins the workspace, at the transaction level the workspace is at.
std::shared_ptr<DatabaseState> Join(const std::shared_ptr<WorkspaceState>& s, std::shared_ptr<Connection> connection,
                                    const QString& path) {
  WorkspaceState& ws = State(s);
  auto db = std::make_shared<DatabaseState>();
  db->connection = std::move(connection);
  db->workspace = s;
  db->name = path;
  db->connection->SetWantedLevel(ws.level);
  // Pruning before the push keeps the list from growing with dead entries as files open and close.
  ws.Open();
  ws.databases.push_back(db);
  return db;
}

}  // namespace

Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString&) {
  State(s_);
  return Database(Join(s_, Connection::Open(path, readOnly, kWorkspaceSource, exclusive), path));
}

Database Workspace::CreateDatabase(const QString& path, const QString& locale, int) {
  State(s_);
  return Database(Join(s_, Connection::Create(path, locale, kWorkspaceSource), path));
}

void Workspace::BeginTrans() {
  WorkspaceState& ws = State(s_);
  assert(ws.level >= 0);
  ++ws.level;
  for (auto& db : ws.Open()) db->connection->SetWantedLevel(ws.level);
}

void Workspace::CommitTrans(int) {
  WorkspaceState& ws = State(s_);
  if (ws.level == 0) RaiseDao(kErrNoTransaction, kWorkspaceSource);
  // The level is only decremented after every connection commits; when CommitLevel raises, the
  // workspace stays at its level so it can still be rolled back.
  for (auto& db : ws.Open()) db->connection->CommitLevel(ws.level, kWorkspaceSource);
  --ws.level;
  NoteWrite();
}

void Workspace::CommitTransInOrder(const std::vector<Database>& order,
                                   const std::function<void(const Database&)>& before) {
  WorkspaceState& ws = State(s_);
  if (ws.level == 0) RaiseDao(kErrNoTransaction, kWorkspaceSource);
  std::vector<std::shared_ptr<DatabaseState>> open = ws.Open();
  std::vector<std::shared_ptr<DatabaseState>> sorted;
  for (const Database& db : order) {
    if (db.IsNothing()) continue;
    // Matching is by shared state: databases of another workspace, closed ones and repeats, which
    // were erased on first match, are skipped.
    const auto it = std::find(open.begin(), open.end(), db.s_.Shared());
    if (it == open.end()) continue;
    sorted.push_back(*it);
    open.erase(it);
  }
  sorted.insert(sorted.end(), open.begin(), open.end());

  const int level = ws.level;
  size_t done = 0;
  try {
    // done counts finished files: with three files and the second failing, the first stays
    // committed while the second and third are rolled back.
    for (; done < sorted.size(); ++done) {
      if (before) before(Database(sorted[done]));
      sorted[done]->connection->CommitLevel(level, kWorkspaceSource);
    }
  } catch (...) {
    for (size_t i = done; i < sorted.size(); ++i) {
      try {
        sorted[i]->connection->RollbackLevel(level, kWorkspaceSource);
      } catch (...) {
        // A file that cannot even roll back is closed below by its owner; its level is gone.
      }
    }
    // Unlike CommitTrans, the level ends even on failure before the error is rethrown.
    --ws.level;
    NoteWrite();
    throw;
  }
  --ws.level;
  NoteWrite();
}

void Workspace::Rollback() {
  WorkspaceState& ws = State(s_);
  if (ws.level == 0) RaiseDao(kErrNoTransaction, kWorkspaceSource);
  for (auto& db : ws.Open()) db->connection->RollbackLevel(ws.level, kWorkspaceSource);
  --ws.level;
  NoteWrite();
}

int Workspace::TransactionLevel() const { return State(s_).level; }

Workspace Engine::Workspaces(int index) {
  // Only index 0 exists; the default workspace is created lazily and then reused.
  if (index != 0) RaiseDao(kErrItemNotFound, kEngineSource);
  if (default_.IsNothing()) default_ = Workspace(std::make_shared<WorkspaceState>());
  return default_;
}

Engine& DBEngine() {
  static Engine engine;
  return engine;
}

}  // namespace dao
