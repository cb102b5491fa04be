// DBEngine.CompactDatabase: a fresh, compact copy of a closed database in a new file.
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/dao/DBEngine.h"
#include "platform/dao/FlushedLater.h"
#include "platform/dao/internal/DaoState.h"
#include "platform/dao/internal/DatabaseFile.h"
#include "platform/dao/internal/FileLayer.h"
#include "platform/dao/internal/FileLock.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

// Runs one statement on a handle of our own; the engine's error when it fails.
void Run(sqlite3* db, const char* sql, const QString& bind) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK && !bind.isNull()) {
    const QByteArray text = bind.toUtf8();
    rc = sqlite3_bind_text(stmt, 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) {
    RaiseIfRefused(kEngineSource);
    RaiseSqlite(db, rc, kEngineSource, SqlContext::Write);
  }
}

// The copy's sort order, in a file that keeps the catalogue.
void SetLocale(sqlite3* db, const QString& locale) {
  if (!locale.isEmpty()) {
    bool catalogue = false;
    {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'MSysCatalogVersion'", -1, &stmt, nullptr);
      catalogue = stmt && sqlite3_step(stmt) == SQLITE_ROW;
      sqlite3_finalize(stmt);
    }
    if (catalogue) Run(db, "UPDATE MSysCatalogVersion SET Value = ?1 WHERE Name = 'Locale'", locale);
  }
}

struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

// A copy of a closed file into a new one: the paths checked, the source locked for the time of
// the copy (the old engine compacted only a file nobody had open). The source, its lock and the
// copy are reached through one walk to their folder.
struct Copying {
  Copying(const QString& source, const QString& destinationGiven)
      : from(profile::NativePath(source)), destination(profile::NativePath(destinationGiven)) {
    UseFileLayer();
    profile::TakeRefusal();
    CheckDatabaseFile(from, source, kEngineSource);
    if (destinationGiven.isEmpty()) RaiseDao(kErrInvalidArgument, kEngineSource);
    // Anything at the name, a link that leads nowhere too, stops the copy: the engine would write
    // the copy wherever a link planted there leads.
    if (const QString link = profile::RefusedLinkOnTheWay(destination); !link.isEmpty())
      throw vb::VbError(kErrCannotOpenFile, profile::LinkText(link), kEngineSource);
    struct stat st {};
    if (::lstat(QFile::encodeName(destination).constData(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        throw vb::VbError(kErrCannotOpenFile,
                          LinkedDatabaseText(destinationGiven, QStringLiteral("nothing has been written to it"),
                                             QStringLiteral("start the program again")),
                          kEngineSource);
      }
      RaiseDao(kErrDatabaseExists, kEngineSource);
    }
    Connection::CloseKept(from);
    lock = FileLock::Acquire(from, FileLock::Mode::Exclusive);
    if (!lock) {
      RaiseIfRefused(kEngineSource);
      RaiseFileInUse(kEngineSource, source);
    }
    AtEngineStep(testing::EngineStep::Copy, destination);
  }
  profile::KeepWalkedFolder oneWalk;
  QString from;
  QString destination;
  std::unique_ptr<FileLock> lock;
};

// The closed source, under the caller's exclusive lock: checked to be a database.
void OpenSource(Handle& h, const QString& from, const QString& source) {
  if (sqlite3_open_v2(from.toUtf8().constData(), &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    RaiseIfRefused(kEngineSource);
    RaiseDao(kErrCannotOpenFile, kEngineSource, {source});
  }
  sqlite3_busy_timeout(h.db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(h.db, 1);
  if (sqlite3_exec(h.db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
    RaiseDao(kErrUnrecognizedFormat, kEngineSource, {source});
}

}  // namespace

namespace {

void Compact(const QString& source, const QString& destinationGiven, const QString& locale, struct stat* read) {
  const Copying copying(source, destinationGiven);
  const QString& from = copying.from;
  const QString& destination = copying.destination;
  {
    Handle h;
    {
      // The copy is what this open reads: its file's status is the source's as read.
      const RecordOpened opened;
      OpenSource(h, from, source);
      if (read != nullptr) *read = opened.Status();
    }
    // VACUUM INTO writes the copy with the source's flush setting: the copy goes to the disk
    // once, whole, below (or with the files it is flushed later with), not page by page. The
    // source's setting is back before it closes, so what its log held is folded in on the disk.
    Run(h.db, "PRAGMA synchronous=OFF", QString());
    try {
      // The copy is made new where the walk reaches its name: a link laid there is refused, and
      // so is a file. It is its maker's alone, whatever the file it copies allows: its caller gives
      // it that file's access (at its rename, or once it is made).
      const MadeNew made(destination);
      const MadePrivate copy;
      Run(h.db, "VACUUM INTO ?1", destination);
    } catch (...) {
      sqlite3_exec(h.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      throw;
    }
    Run(h.db, "PRAGMA synchronous=FULL", QString());
  }
  {
    // Its journal, made for the edits below, is as private as the copy.
    const MadePrivate copy;
    Handle out;
    if (sqlite3_open_v2(destination.toUtf8().constData(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      RaiseIfRefused(kEngineSource);
      RaiseDao(kErrCannotOpenFile, kEngineSource, {destinationGiven});
    }
    // The copy goes to the disk once, whole, below: its own small edits need no flush of their own.
    Run(out.db, "PRAGMA synchronous=OFF", QString());
    // The copy is a file of its own: no journal of the source's kind is carried over.
    Run(out.db, "PRAGMA journal_mode=DELETE", QString());
    SetLocale(out.db, locale);
  }
  if (IsFlushedLater(destination)) return;
  const int fd = profile::OpenWalked(QFile::encodeName(destination).constData(), O_RDONLY | O_CLOEXEC, 0);
  const bool flushed = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!flushed) {
    RaiseIfRefused(kEngineSource);
    RaiseDao(kErrDiskFull, kEngineSource);
  }
}

}  // namespace

void Engine::CompactDatabase(const QString& source, const QString& destinationGiven, const QString& locale, int,
                             const QString&) {
  Compact(source, destinationGiven, locale, nullptr);
}

void Engine::CompactDatabase(const QString& source, const QString& destination, struct stat* read) {
  Compact(source, destination, QString(), read);
}

void Engine::CopyDatabase(const QString& source, const QString& destinationGiven, struct stat* read) {
  const Copying copying(source, destinationGiven);
  const QString& from = copying.from;
  const QString& destination = copying.destination;
  {
    Handle h;
    OpenSource(h, from, source);
    // Rows still in the log belong to the file: they go into it before its bytes are copied.
    int busy = 1;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h.db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      busy = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (busy != 0) RaiseDao(kErrFileInUse, kEngineSource, {source});
  }
  // Copied through the file acts: the copy made new where the walk reaches its name (a link laid
  // there is refused by name), its maker's alone until its bytes are written, then given what the
  // source allows (its owner, group and mode) on its descriptor.
  try {
    profile::CopyPlainFile(from, destination, {profile::LastLink::Refused, profile::CopyAccess::OfFile, 0, read});
  } catch (const vb::VbError& e) {
    // Only a full disk is told as one; a link refused, a folder missing or closed cannot be opened.
    if (e.Number() == vb::kErrDiskFull) RaiseDao(kErrDiskFull, kEngineSource);
    throw vb::VbError(kErrCannotOpenFile, e.Description(), kEngineSource);
  }
}

}  // namespace dao
