#pragma once
// One open SQLite file: the handle, its prepared statements, its lock and its share of the
// workspace's transactions. The catalogue reads the file through it; a Connection is one of these
// with its catalogue, and opens, creates and keeps them. Statements are reset as soon as a call is
// done with them, so no read transaction outlives a call and other connections and processes can
// always write.
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/jet/DaoErrors.h"
#include "platform/jet/JetSql.h"
#include "platform/vb/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class FileLock;
class Statement;

// How long one statement waits for another program's write lock (SQLite's busy handler) before
// the file is reported as locked; an act of several (an open, a begin tried again) waits at most
// kDatabaseLockWait in all.
inline constexpr int kBusyTimeoutMs = 10000;

// For tests, which wait less: sets an act's whole wait (kDatabaseLockWait at first) and returns the
// one replaced.
std::chrono::milliseconds SetDatabaseLockWait(std::chrono::milliseconds wait);

class SqliteFile {
 public:
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  sqlite3* Handle() const { return db_; }
  const QString& Path() const { return path_; }
  // Asked for read-only, in a read-only folder, or a file SQLite could open for reading only (its
  // permissions).
  bool ReadOnly() const { return readOnly_; }
  bool IsOpen() const { return db_ != nullptr; }
  // Rolls back what is still open and closes the file.
  void Close();
  // Whether each commit waits for the disk (the default for a file opened for writing).
  void SetFlushEachCommit(bool flush);

  // A prepared statement from the cache, to be stepped and reset at once; anything that steps
  // on while other statements run goes through Statement, which holds its statement for itself.
  sqlite3_stmt* Prepare(const QString& sql, const QString& source);
  // Runs a statement without results (DDL, transaction control).
  void Exec(const QString& sql, const QString& source, SqlContext context = SqlContext::Write);

  // Moves with everything this connection does that can change the file's structure or the
  // catalogue's stamp: every statement run through Exec (its DDL), every row it writes to a
  // catalogue table ("MSys..."), every end of a write transaction and every rollback. Rows
  // written to the programs' own tables, savepoints taken and released do not move it.
  quint64 StructureChanges() const { return structureChanges_; }
  // Values of named parameters for the statements translated while they are set (a QueryDef's
  // parameters, for the time it runs).
  std::vector<std::pair<QString, vb::Variant>> parameterValues;

  // Transactions of the workspace: the level the workspace asks for, and the levels this
  // connection has really opened (only when it first writes, so reading never takes a lock).
  int WantedLevel() const { return wantedLevel_; }
  void SetWantedLevel(int level) {
    assert(level >= openLevel_);  // a level is never left open when the workspace asks for less
    wantedLevel_ = level;
  }
  int OpenLevel() const { return openLevel_; }
  // Opens the transaction levels the workspace wants before a write.
  void EnsureWriteTransaction(const QString& source);
  void CommitLevel(int level, const QString& source);
  void RollbackLevel(int level, const QString& source);

 protected:
  SqliteFile();
  // The first steps of Connection's Open and Create, inside their one walk to the file's folder:
  // the existing file (`resolved`, the native path of `path`) opened with its lock, or a new file
  // made with its lock.
  void OpenExisting(const QString& resolved, const QString& path, bool readOnly, bool exclusive, const QString& source);
  void CreateNew(const QString& path, const QString& source);
  // Sets the handle up for use; an open's statements wait on another program's lock
  // kDatabaseLockWait in all while an OpenAct lives.
  void Configure(const QString& source);
  class OpenAct {
   public:
    explicit OpenAct(SqliteFile& file);
    ~OpenAct();
    OpenAct(const OpenAct&) = delete;
    OpenAct& operator=(const OpenAct&) = delete;

   private:
    SqliteFile& file_;
  };
  // As a closed file leaves it, for keeping it open: no statement reading, nothing of a
  // transaction open, each commit waiting for the disk, and with `foldLog` its log folded into it.
  void Idle(bool foldLog);

 private:
  // Takes the opened handle, with SQLite's hooks that move structureChanges_.
  void Attach(const QString& path, sqlite3* db, bool readOnly);
  static void RowWritten(void* connection, int operation, const char* database, const char* table, qint64 row);
  static int TransactionCommitting(void* connection);
  static void TransactionRolledBack(void* connection);
  // SQLite's busy handler: waits up to kBusyTimeoutMs a statement, and never past actUntil_.
  static int WaitWhileBusy(void* connection, int count);
  // Raises the error of a failed call; a lock it waited on too long names the file.
  [[noreturn]] void RaiseFailure(int rc, const QString& source, SqlContext context);
  void BeginImmediate(const QString& source);
  // Runs a statement that begins, releases or commits a transaction level: it changes nothing of
  // the structure (Exec's count stands), and its text is prepared once.
  void Control(const QString& sql, const QString& source);
  // For a Statement: the cached statement of the text, or when a live Statement already uses
  // that one, a statement of its own (`own`), finalized when given back or at the close.
  sqlite3_stmt* Take(const QString& sql, const QString& source, bool* own);
  void GiveBack(Statement* statement) noexcept;
  bool InUse(sqlite3_stmt* stmt) const;
  friend class WriteScope;
  friend class Statement;

  QString path_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  bool flushEachCommit_ = true;
  // Named by a FlushedLater when opened: no commit waits for the disk.
  bool flushedLater_ = false;
  int wantedLevel_ = 0;
  int openLevel_ = 0;
  quint64 structureChanges_ = 0;
  // The wait on another program's lock: since when the statement waits, and the end of the act's
  // whole wait while one is under way (an open, a begin).
  std::chrono::steady_clock::time_point busySince_;
  std::chrono::steady_clock::time_point actUntil_ = std::chrono::steady_clock::time_point::max();
  QHash<QString, sqlite3_stmt*> statements_;
  // The live Statements (a few at most, one per nesting): the cached statements they hold are
  // never finalized while held, nor handed to a second Statement; the close finalizes what they
  // hold and detaches them.
  std::vector<Statement*> live_;
  QString lastSql_;
  sqlite3_stmt* lastStatement_ = nullptr;
  std::unique_ptr<FileLock> lock_;
};

// A statement in use, the cached one of its text unless another Statement is using that: binds,
// steps, reads, and resets when it goes out of scope. Statements of one text nest, and one keeps
// its place however many others are prepared meanwhile. One that outlives its connection's close
// holds nothing: binding or stepping it raises 3420, and its end does nothing.
class Statement {
 public:
  Statement(SqliteFile& connection, const QString& sql, const QString& source, SqlContext context = SqlContext::Read);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const vb::Variant& value);  // 1-based
  Statement& BindInt64(int index, qint64 value);
  // Binds a translation's lifted constants (?201 on), which every use of its text binds itself.
  Statement& BindLifted(const std::vector<jet::CriteriaLiteral>& literals);
  // True when a row is ready; false when done. Raises the engine error on failure.
  bool Step();
  // Steps to the end (action statements); returns the rows changed.
  int Run();
  // The statement itself, for what the methods here do not do; what is bound through it is
  // cleared when the Statement ends.
  sqlite3_stmt* Handle() const {
    boundElse_ = true;
    return stmt_;
  }
  // The statement for reading the current row's columns only.
  sqlite3_stmt* Row() const { return stmt_; }
  vb::Variant Value(int column, int type) const;
  qint64 Int64(int column) const;
  QString Text(int column) const;
  bool IsNull(int column) const;

 private:
  friend class SqliteFile;
  void Check() const {
    if (!stmt_) RaiseDao(kErrObjectInvalid, source_);
  }

  SqliteFile* connection_;
  bool own_ = false;
  // Something may be bound that the next use of the text would not bind again.
  mutable bool boundElse_ = false;
  sqlite3_stmt* stmt_;
  QString source_;
  SqlContext context_;
};

// Several statements that must land together: a savepoint inside the workspace's transaction,
// or a transaction of its own. Rolled back unless Commit is called.
class WriteScope {
 public:
  WriteScope(SqliteFile& connection, const QString& source);
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
  void Commit();

 private:
  SqliteFile& connection_;
  QString source_;
  bool own_ = false;
  bool done_ = false;
};

}  // namespace dao
