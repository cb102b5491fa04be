#include "platform/dao/internal/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cassert>
#include <sqlite3.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "platform/dao/FileUse.h"
#include "platform/dao/FlushedLater.h"
#include "platform/dao/internal/DatabaseFile.h"
#include "platform/dao/internal/FileLayer.h"
#include "platform/dao/internal/FileLock.h"
#include "platform/jet/Values.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

// BEGIN IMMEDIATE is tried again while it finds the file locked, each try waiting up to
// kBusyTimeoutMs (10 seconds), until the act's whole wait (kDatabaseLockWait) is over.
std::chrono::milliseconds& LockWait() {
  static std::chrono::milliseconds wait = kDatabaseLockWait;
  return wait;
}
constexpr int kStatementCacheSize = 256;

}  // namespace

SqliteFile::SqliteFile() = default;

void SqliteFile::RowWritten(void* connection, int, const char*, const char* table, qint64) {
  // A catalogue table's row ("MSys...", without regard to case): the catalogue's rows or its
  // generation may have moved.
  if ((table[0] | 0x20) == 'm' && (table[1] | 0x20) == 's' && (table[2] | 0x20) == 'y' && (table[3] | 0x20) == 's')
    ++static_cast<SqliteFile*>(connection)->structureChanges_;
}

int SqliteFile::TransactionCommitting(void* connection) {
  ++static_cast<SqliteFile*>(connection)->structureChanges_;
  return 0;  // the commit goes on
}

void SqliteFile::TransactionRolledBack(void* connection) { ++static_cast<SqliteFile*>(connection)->structureChanges_; }

SqliteFile::~SqliteFile() { Close(); }

namespace {

// An act's whole wait on another program's lock: from now until LockWait has passed.
class ActWait {
 public:
  explicit ActWait(std::chrono::steady_clock::time_point& until) : until_(until) {
    until_ = std::chrono::steady_clock::now() + LockWait();
  }
  ~ActWait() { until_ = std::chrono::steady_clock::time_point::max(); }
  ActWait(const ActWait&) = delete;
  ActWait& operator=(const ActWait&) = delete;

 private:
  std::chrono::steady_clock::time_point& until_;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

}  // namespace

int SqliteFile::WaitWhileBusy(void* connection, int count) {
  auto* c = static_cast<SqliteFile*>(connection);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) c->busySince_ = now;
  const auto statementUntil =
      c->busySince_ + std::min<std::chrono::milliseconds>(std::chrono::milliseconds(kBusyTimeoutMs), LockWait());
  const auto until = std::min(statementUntil, c->actUntil_);
  if (now >= until) return 0;
  // Short looks first (most locks are a commit's moment), then one every 100 ms.
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
  const std::chrono::milliseconds delay(count < static_cast<int>(std::size(kDelays)) ? kDelays[count] : 100);
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(delay, until - now));
  return 1;
}

void SqliteFile::RaiseFailure(int rc, const QString& source, SqlContext context) {
  // A file the layer refused meanwhile (a log or journal, the database's name exchanged) is named.
  const int primary = rc & 0xff;
  if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)
    detail::RaiseIfRefused(source);
  if (!IsBusy(rc)) RaiseSqlite(db_, rc, source, context);
  const bool act = actUntil_ != std::chrono::steady_clock::time_point::max();
  const auto waited =
      act ? LockWait() : std::min<std::chrono::milliseconds>(std::chrono::milliseconds(kBusyTimeoutMs), LockWait());
  throw vb::VbError(
      kErrCurrentlyLocked,
      QStringLiteral("Could not update; currently locked. Another program has held %1 for longer than %2 seconds, so "
                     "nothing in it has been changed. Close the program that holds it (a program of the suite, or "
                     "one of another user's) and try again.")
          .arg(QDir::toNativeSeparators(profile::WithFileNames(path_)))
          .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count()),
      source);
}

void SqliteFile::OpenExisting(const QString& resolved, const QString& path, bool readOnly, bool exclusive,
                              const QString& source) {
  CheckDatabaseFile(resolved, path, source);
  // In a read-only folder the file is read without the side files writing needs.
  const bool folderReadOnly = !FolderIsWritable(resolved);
  detail::AtEngineStep(testing::EngineStep::Lock, resolved);
  auto lock = FileLock::Acquire(resolved, exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared);
  if (!lock) {
    detail::RaiseIfRefused(source);
    RaiseFileInUse(source, path);
  }
  detail::AtEngineStep(testing::EngineStep::Open, resolved);
  sqlite3* db = nullptr;
  // A reader opens the file for writing but refuses writes itself (query_only): only then does
  // the last connection to close take away the -wal and -shm files it needed.
  int flags = (folderReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  QByteArray name = resolved.toUtf8();
  if (folderReadOnly && !QFileInfo::exists(resolved + QStringLiteral("-wal"))) {
    name = ImmutableUri(resolved);
    flags |= SQLITE_OPEN_URI;
  }
  const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    detail::RaiseIfRefused(source);
    RaiseOpenFailure(rc, systemError, source, path);
  }
  // A write-protected file in a writable folder is one SQLite could open for reading only: it is
  // read-only to everything that asks, the file's updatability and its recordsets' alike.
  const bool fileReadOnly = sqlite3_db_readonly(db, "main") == 1;
  Attach(resolved, db, readOnly || folderReadOnly || fileReadOnly);
  lock_ = std::move(lock);
}

void SqliteFile::CreateNew(const QString& path, const QString& source) {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  {
    // Made new: a file or link laid at the name meanwhile refuses it.
    const detail::MadeNew made(path);
    rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  }
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    detail::RaiseIfRefused(source);
    RaiseDao(kErrCannotOpenFile, source, {path});
  }
  Attach(path, db, false);
  lock_ = FileLock::Acquire(path, FileLock::Mode::Shared);
}

void SqliteFile::Attach(const QString& path, sqlite3* db, bool readOnly) {
  path_ = path;
  db_ = db;
  readOnly_ = readOnly;
  sqlite3_update_hook(db_, &SqliteFile::RowWritten, this);
  sqlite3_commit_hook(db_, &SqliteFile::TransactionCommitting, this);
  sqlite3_rollback_hook(db_, &SqliteFile::TransactionRolledBack, this);
}

SqliteFile::OpenAct::OpenAct(SqliteFile& file) : file_(file) {
  file_.actUntil_ = std::chrono::steady_clock::now() + LockWait();
}

SqliteFile::OpenAct::~OpenAct() { file_.actUntil_ = std::chrono::steady_clock::time_point::max(); }

void SqliteFile::Idle(bool foldLog) {
  for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_reset(s);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  openLevel_ = 0;
  wantedLevel_ = 0;
  parameterValues.clear();
  if (!flushEachCommit_) SetFlushEachCommit(true);
  // What the log holds goes into the file, as a close leaves it: a byte copy of the kept file is
  // whole, and a file put in its place meets an empty log, not this file's pages.
  if (!readOnly_ && foldLog) sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void SqliteFile::Configure(const QString& source) {
  sqlite3_busy_handler(db_, &SqliteFile::WaitWhileBusy, this);
  sqlite3_extended_result_codes(db_, 1);
  // Reading the header tells a database from any other file.
  char* error = nullptr;
  int rc = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, &error);
  sqlite3_free(error);
  if (rc != SQLITE_OK) {
    const QString path = path_;
    const int systemError = sqlite3_system_errno(db_);
    Close();
    detail::RaiseIfRefused(source);
    RaiseOpenFailure(rc, systemError, source, path);
  }
  if (!readOnly_) {
    // A copy flushed whole before it is kept waits for the disk not even when its log is made.
    flushedLater_ = IsFlushedLater(path_);
    if (flushedLater_) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // A file that cannot be switched is still read as it is.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Every commit reaches the disk before it returns: a commit over two files (a posting, then
    // the pay it posts) relies on the first one surviving a power loss.
    if (!flushedLater_) sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  } else {
    sqlite3_exec(db_, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  // Up to 8 MB of the file's pages kept in memory (SQLite's own default is 2 MB). A dynaset
  // reads its table twice, its keys when it opens and its rows as it moves: a table of a few
  // megabytes then has its pages read from the file once instead of twice. The pages are taken
  // only as they are read, so a small file costs no more than before.
  sqlite3_exec(db_, "PRAGMA cache_size=-8192", nullptr, nullptr, nullptr);
}

void SqliteFile::SetFlushEachCommit(bool flush) {
  if (!db_ || readOnly_) return;
  flushEachCommit_ = flush;
  if (flushedLater_) return;
  // NORMAL in WAL mode: commits stay atomic and the file whole through a power loss; only the
  // checkpoints wait for the disk.
  sqlite3_exec(db_, flush ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

void SqliteFile::Close() {
  if (!db_) return;
  // Statements still held (a scan the close cuts short) lose their statement here, the ones of
  // their own with it, so that nothing is stepped, reset or finalized after the close.
  for (Statement* statement : live_) {
    if (statement->own_) sqlite3_finalize(statement->stmt_);
    statement->stmt_ = nullptr;
    statement->connection_ = nullptr;
  }
  live_.clear();
  for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
  statements_.clear();
  lastStatement_ = nullptr;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  openLevel_ = 0;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  lock_.reset();
}

sqlite3_stmt* SqliteFile::Prepare(const QString& sql, const QString& source) {
  if (!db_) RaiseDao(kErrObjectInvalid, source);
  // A caller that runs the same text again (rows added or found one after another) needs no
  // hashing: the texts are compared, at once when they share their data.
  if (lastStatement_ && sql.size() == lastSql_.size() &&
      (sql.constData() == lastSql_.constData() || sql == lastSql_))
    return lastStatement_;
  const auto it = statements_.constFind(sql);
  if (it != statements_.constEnd()) {
    lastSql_ = it.key();
    lastStatement_ = it.value();
    return it.value();
  }
  if (statements_.size() >= kStatementCacheSize) {
    // The cache starts afresh, but for the statements live Statements are stepping.
    for (auto at = statements_.begin(); at != statements_.end();) {
      if (InUse(at.value())) {
        ++at;
        continue;
      }
      sqlite3_finalize(at.value());
      at = statements_.erase(at);
    }
    lastStatement_ = nullptr;
  }
  sqlite3_stmt* stmt = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    RaiseFailure(rc, source, SqlContext::Read);
  }
  statements_.insert(sql, stmt);
  lastSql_ = sql;
  lastStatement_ = stmt;
  return stmt;
}

void SqliteFile::Exec(const QString& sql, const QString& source, SqlContext context) {
  if (!db_) RaiseDao(kErrObjectInvalid, source);
  // DDL and the rollbacks of levels come this way.
  ++structureChanges_;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseFailure(rc, source, context);
}

void SqliteFile::Control(const QString& sql, const QString& source) {
  if (!db_) RaiseDao(kErrObjectInvalid, source);
  // Prepared once per connection: a transaction's rows written one by one each take a savepoint.
  sqlite3_stmt* stmt = Prepare(sql, source);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) RaiseFailure(rc, source, SqlContext::Write);
}

void SqliteFile::BeginImmediate(const QString& source) {
  // Prepared once per connection, as the levels' savepoints and commits.
  sqlite3_stmt* begin = Prepare(readOnly_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), source);
  const ActWait wait(actUntil_);
  int rc = SQLITE_BUSY;
  do {
    rc = sqlite3_step(begin);
    sqlite3_reset(begin);
  } while (IsBusy(rc) && std::chrono::steady_clock::now() < actUntil_);
  if (rc != SQLITE_DONE) RaiseFailure(rc, source, SqlContext::Write);
}

void SqliteFile::EnsureWriteTransaction(const QString& source) {
  if (!db_) RaiseDao(kErrObjectInvalid, source);
  // A level is opened only after the workspace asked for it.
  assert(openLevel_ <= wantedLevel_);
  while (openLevel_ < wantedLevel_) {
    if (openLevel_ == 0) BeginImmediate(source);
    else Control(QStringLiteral("SAVEPOINT dao_level_%1").arg(openLevel_ + 1), source);
    ++openLevel_;
  }
}

void SqliteFile::CommitLevel(int level, const QString& source) {
  // The workspace ends its innermost level: none above it is open, and the connection was asked
  // for it (or for more, when an earlier commit or rollback here failed).
  assert(openLevel_ <= level && level <= wantedLevel_);
  if (db_ && openLevel_ == level) {
    Control(level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE dao_level_%1").arg(level), source);
    --openLevel_;
  }
  wantedLevel_ = level - 1;
}

void SqliteFile::RollbackLevel(int level, const QString& source) {
  assert(openLevel_ <= level && level <= wantedLevel_);
  if (db_ && openLevel_ == level) {
    if (level == 1) {
      Exec(QStringLiteral("ROLLBACK"), source);
    } else {
      Exec(QStringLiteral("ROLLBACK TO dao_level_%1; RELEASE dao_level_%1").arg(level), source);
    }
    --openLevel_;
  }
  wantedLevel_ = level - 1;
}

bool SqliteFile::InUse(sqlite3_stmt* stmt) const {
  return std::any_of(live_.begin(), live_.end(), [stmt](const Statement* s) { return s->stmt_ == stmt; });
}

sqlite3_stmt* SqliteFile::Take(const QString& sql, const QString& source, bool* own) {
  sqlite3_stmt* cached = Prepare(sql, source);
  if (!InUse(cached)) {
    *own = false;
    return cached;
  }
  sqlite3_stmt* stmt = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), 0, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    RaiseFailure(rc, source, SqlContext::Read);
  }
  *own = true;
  return stmt;
}

void SqliteFile::GiveBack(Statement* statement) noexcept {
  // Statements end in the order they began: the last one held is found first.
  for (auto at = live_.end(); at != live_.begin();) {
    if (*--at == statement) {
      live_.erase(at);
      break;
    }
  }
  if (statement->own_) sqlite3_finalize(statement->stmt_);
}

Statement::Statement(SqliteFile& connection, const QString& sql, const QString& source, SqlContext context)
    : connection_(&connection), stmt_(connection.Take(sql, source, &own_)), source_(source), context_(context) {
  connection.live_.push_back(this);
}

Statement::~Statement() {
  if (!stmt_) return;  // its connection closed: nothing is left to reset
  sqlite3_reset(stmt_);
  // Clearing goes through every place up to the last one, and the constants lifted out of a text
  // sit from ?201 on: a statement with nothing bound but those (which every use of the text binds
  // itself) keeps them instead.
  if (boundElse_ || sqlite3_bind_parameter_count(stmt_) <= jet::kLiftedLiteralBase) sqlite3_clear_bindings(stmt_);
  connection_->GiveBack(this);
}

Statement& Statement::Bind(int index, const vb::Variant& value) {
  Check();
  boundElse_ = true;
  BindValue(stmt_, index, value);
  return *this;
}

Statement& Statement::BindInt64(int index, qint64 value) {
  Check();
  boundElse_ = true;
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::BindLifted(const std::vector<jet::CriteriaLiteral>& literals) {
  Check();
  jet::BindStatementLiterals(stmt_, literals);
  return *this;
}

bool Statement::Step() {
  Check();
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error is kept by the statement; reset hands it to the connection for its message.
  sqlite3_reset(stmt_);
  connection_->RaiseFailure(rc, source_, context_);
}

int Statement::Run() {
  while (Step()) {
  }
  return sqlite3_changes(connection_->Handle());
}

vb::Variant Statement::Value(int column, int type) const { return ReadColumn(stmt_, column, type); }
qint64 Statement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
QString Statement::Text(int column) const {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                           sqlite3_column_bytes(stmt_, column));
}

WriteScope::WriteScope(SqliteFile& connection, const QString& source) : connection_(connection), source_(source) {
  connection_.EnsureWriteTransaction(source);
  own_ = sqlite3_get_autocommit(connection_.Handle()) != 0;
  if (own_) connection_.BeginImmediate(source);
  else connection_.Control(QStringLiteral("SAVEPOINT dao_scope"), source);
}

WriteScope::~WriteScope() {
  if (done_ || !connection_.IsOpen()) return;
  // Rolling back to the savepoint ends no transaction: what it takes back (a table made in the
  // scope) is counted here.
  ++connection_.structureChanges_;
  sqlite3_exec(connection_.Handle(), own_ ? "ROLLBACK" : "ROLLBACK TO dao_scope; RELEASE dao_scope", nullptr,
               nullptr, nullptr);
}

void WriteScope::Commit() {
  connection_.Control(own_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE dao_scope"), source_);
  done_ = true;
}

std::chrono::milliseconds SetDatabaseLockWait(std::chrono::milliseconds wait) {
  return std::exchange(LockWait(), wait);
}

}  // namespace dao
