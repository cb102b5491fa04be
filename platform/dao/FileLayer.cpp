#include "platform/dao/internal/FileLayer.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/jet/DaoErrors.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

constexpr char kEngineVfsName[] = "korimo";

sqlite3_vfs* unixVfs = nullptr;
sqlite3_vfs engineVfs;

// A call SQLite makes into this layer, with nothing thrown back into SQLite's own frames: whatever
// escapes the walk (memory it could not have) fails the call as the system would, -1 and errno.
template <typename Act>
int AsSystemCall(Act act) noexcept {
  try {
    return act();
  } catch (...) {
    errno = ENOMEM;
    return -1;
  }
}

// The main database this thread's engine opens now (its name as the layer gave it), and what the
// open found: SQLite's descriptor of it and that descriptor's status.
struct MainOpen {
  const char* name = nullptr;
  int fd = -1;
  bool recorded = false;
  struct stat status {};
};

MainOpen& Opening() {
  thread_local MainOpen open;
  return open;
}

// The status a RecordOpened waits for: the first main database opened while one lives.
struct OpenedRecord {
  int scopes = 0;
  bool recorded = false;
  struct stat status {};
};

OpenedRecord& Opened() {
  thread_local OpenedRecord record;
  return record;
}

// A main database the engine has open, from its open to its close: its name as the layer gave it
// (FullPathname), SQLite's descriptor of it (-1 where SQLite took one it kept for the file) and
// that descriptor's status at the open. Its logs, journal and shared memory are given their mode
// and owner from it and judged against it, never against whatever has its name meanwhile.
struct OpenDatabase {
  std::string name;
  int fd = -1;
  struct stat status {};
};

// What the layer adds to SQLite's own record of a main database's file (placed after it): the
// file's methods as SQLite gave them, and the database's entry.
struct MainFile {
  const sqlite3_io_methods* methods = nullptr;
  OpenDatabase* database = nullptr;
};

std::size_t mainFileAt = 0;  // where a file's MainFile starts

MainFile& MainFileOf(sqlite3_file* file) {
  return *reinterpret_cast<MainFile*>(reinterpret_cast<char*>(file) + mainFileAt);
}

// The main databases open in the process, and a copy of SQLite's methods for each kind of main
// file whose close forgets it (a file opened with locks, or without), under one mutex.
struct OpenDatabases {
  std::mutex mutex;
  std::vector<OpenDatabase*> open;
  struct Methods {
    const sqlite3_io_methods* given = nullptr;
    sqlite3_io_methods ours{};
  };
  std::array<Methods, 4> methods;
};

OpenDatabases& Databases() {
  static OpenDatabases* databases = new OpenDatabases;  // never destroyed: files close at the end
  return *databases;
}

int CloseMain(sqlite3_file* file) {
  MainFile& main = MainFileOf(file);
  {
    OpenDatabases& databases = Databases();
    const std::lock_guard<std::mutex> lock(databases.mutex);
    std::erase(databases.open, main.database);
  }
  delete main.database;
  file->pMethods = main.methods;
  return main.methods->xClose(file);
}

// The open databases of a name, their statuses refreshed from their descriptors: none where the
// name is no database's the engine has open.
std::vector<struct stat> OpenStatuses(const char* name) {
  std::vector<struct stat> statuses;
  OpenDatabases& databases = Databases();
  const std::lock_guard<std::mutex> lock(databases.mutex);
  for (const OpenDatabase* each : databases.open) {
    if (each->name != name) continue;
    struct stat now {};
    // A close waits for the mutex: the descriptor is the database's while it is held.
    const bool fresh = each->fd >= 0 && ::fstat(each->fd, &now) == 0 && now.st_dev == each->status.st_dev &&
                       now.st_ino == each->status.st_ino;
    statuses.push_back(fresh ? now : each->status);
  }
  return statuses;
}

// The database a side file's name belongs to (<database>-wal, -shm or -journal), "" for another.
std::string DatabaseOfSide(const char* path) {
  const std::size_t size = std::strlen(path);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::size_t length = std::strlen(suffix);
    if (size > length && std::strcmp(path + size - length, suffix) == 0) return std::string(path, size - length);
  }
  return std::string();
}

// Notes an open main database, from the status its open found, and has its close forget it.
void NoteOpened(sqlite3_file* file, const char* name, const MainOpen& found) {
  OpenedRecord& record = Opened();
  if (record.scopes > 0 && !record.recorded) {
    record.recorded = true;
    record.status = found.status;
  }
  if (file->pMethods == nullptr || mainFileAt == 0) return;
  OpenDatabases& databases = Databases();
  const std::lock_guard<std::mutex> lock(databases.mutex);
  const sqlite3_io_methods* ours = nullptr;
  for (OpenDatabases::Methods& each : databases.methods) {
    if (each.given == nullptr) {
      each.given = file->pMethods;
      each.ours = *file->pMethods;
      each.ours.xClose = &CloseMain;
    }
    if (each.given == file->pMethods) {
      ours = &each.ours;
      break;
    }
  }
  if (ours == nullptr) return;
  auto* database = new OpenDatabase{name, found.fd, found.status};
  databases.open.push_back(database);
  MainFileOf(file) = {file->pMethods, database};
  file->pMethods = ours;
}

// How many MadePrivate scopes live on this thread.
int& PrivateScopes() {
  thread_local int scopes = 0;
  return scopes;
}

// The file SQLite opened last to make it, on this thread, and the bits it may be given: SQLite
// gives a log, journal or shared memory the mode it read from the database with its next call.
struct MadeFile {
  int fd = -1;
  mode_t may = 07777;
};

MadeFile& JustMade() {
  thread_local MadeFile made;
  return made;
}

testing::EngineStepHook& StepHook() {
  static testing::EngineStepHook hook;
  return hook;
}

// SQLite's calls by path, as the file acts make them. A file SQLite makes is its maker's alone
// until the file acts give it the mode SQLite asks for (a copy's, under MadePrivate, never); a
// log, journal or shared memory is then given the database's group where it may be, and no more
// than the database's mode allows (SideFileMayHave), whatever SQLite gives it; run by the
// administrator, SQLite gives it the database's owner too. The database's mode and owner SQLite
// reads by its name (its stat) are answered from the descriptor of the database open.
int OpenCall(const char* path, int flags, int mode) {
  MainOpen& opening = Opening();
  const bool main = opening.name != nullptr && std::strcmp(opening.name, path) == 0;
  const int fd = AsSystemCall([&] {
    const bool making = (flags & O_CREAT) != 0;
    const std::string database = main ? std::string() : DatabaseOfSide(path);
    std::vector<struct stat> open;
    if (!database.empty()) open = OpenStatuses(database.c_str());
    const struct stat* db = open.empty() ? nullptr : &open.front();
    const int opened =
        profile::OpenWalked(path, flags, making && PrivateScopes() > 0 ? 0600 : static_cast<mode_t>(mode), db);
    if (opened >= 0 && making) {
      MadeFile& made = JustMade();
      made = {opened, 07777};
      struct stat st {};
      if (PrivateScopes() > 0)
        made.may = 0600;
      else if (db != nullptr && ::fstat(opened, &st) == 0)
        made.may = profile::SideFileMayHave(st, *db);
      if (StepHook()) StepHook()(testing::EngineStep::Made, QString::fromUtf8(path));
    }
    return opened;
  });
  if (main && fd >= 0) {
    opening.fd = fd;
    opening.recorded = ::fstat(fd, &opening.status) == 0;
  }
  return fd;
}
int UnlinkCall(const char* path) {
  return AsSystemCall([&] { return profile::UnlinkWalked(path); });
}
int StatCall(const char* path, struct stat* st) {
  return AsSystemCall([&] {
    if (StepHook()) StepHook()(testing::EngineStep::Look, QString::fromUtf8(path));
    MainOpen& opening = Opening();
    if (opening.name != nullptr && std::strcmp(opening.name, path) == 0) {
      // SQLite looks for a descriptor it kept for the file the name leads to now, which it opens.
      const int looked = profile::StatWalked(path, st);
      if (looked == 0 && !opening.recorded) {
        opening.recorded = true;
        opening.status = *st;
      }
      return looked;
    }
    const std::vector<struct stat> open = OpenStatuses(path);
    return profile::StatWalked(path, st, open.data(), open.size());
  });
}
int AccessCall(const char* path, int mode) {
  return AsSystemCall([&] { return profile::AccessWalked(path, mode); });
}
int FchmodCall(int fd, mode_t mode) {
  MadeFile& made = JustMade();
  if (made.fd == fd) {
    mode &= made.may;
    made.fd = -1;
  }
  return ::fchmod(fd, mode);
}

// The path a database made new must be made at (as FullPathname names it), on this thread.
QByteArray& MadeNewPath() {
  thread_local QByteArray path;
  return path;
}

// The full name of a database: its folder as the walk reaches it, its own name no link.
int FullPathname(sqlite3_vfs*, const char* path, int size, char* out) {
  QByteArray walked;
  if (AsSystemCall([&] { return profile::WalkedPath(path, &walked); }) != 0 || walked.size() >= size)
    return SQLITE_CANTOPEN;
  std::memcpy(out, walked.constData(), static_cast<std::size_t>(walked.size()) + 1);
  return SQLITE_OK;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  // Compared as bytes: nothing here allocates, so nothing is thrown into SQLite.
  const QByteArray& madeNew = MadeNewPath();
  const bool main = name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (main && (flags & SQLITE_OPEN_CREATE) != 0 && !madeNew.isEmpty() && std::strcmp(madeNew.constData(), name) == 0)
    flags |= SQLITE_OPEN_EXCLUSIVE;
  if (!main) return unixVfs->xOpen(vfs, name, file, flags, outFlags);
  MainOpen& opening = Opening();
  opening = MainOpen{};
  opening.name = name;
  const int rc = unixVfs->xOpen(vfs, name, file, flags, outFlags);
  opening.name = nullptr;
  if (rc != SQLITE_OK || !opening.recorded) return rc;
  try {
    NoteOpened(file, name, opening);
  } catch (...) {
    // Not noted (no memory): the database's side files are then judged as the running user's
    // private database's, and SQLite's look at its name is answered by the name.
  }
  return rc;
}

void SetSystemCalls() {
  unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenCall));
  unixVfs->xSetSystemCall(unixVfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&UnlinkCall));
  unixVfs->xSetSystemCall(unixVfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&StatCall));
  unixVfs->xSetSystemCall(unixVfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(&AccessCall));
  unixVfs->xSetSystemCall(unixVfs, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&FchmodCall));
}

}  // namespace

namespace testing {

EngineStepHook SetEngineStepHook(EngineStepHook hook) { return std::exchange(StepHook(), std::move(hook)); }

PlainSqliteFiles::PlainSqliteFiles() {
  detail::UseFileLayer();
  // Every call the layer replaced back to the system's own.
  unixVfs->xSetSystemCall(unixVfs, nullptr, nullptr);
}

PlainSqliteFiles::~PlainSqliteFiles() { SetSystemCalls(); }

}  // namespace testing

namespace detail {

void UseFileLayer() {
  static std::once_flag once;
  std::call_once(once, [] {
    unixVfs = sqlite3_vfs_find("unix");
    SetSystemCalls();
    engineVfs = *unixVfs;
    engineVfs.pNext = nullptr;
    // Room after SQLite's own record of a file for the layer's (MainFile).
    mainFileAt = (static_cast<std::size_t>(unixVfs->szOsFile) + alignof(MainFile) - 1) / alignof(MainFile) *
                 alignof(MainFile);
    engineVfs.szOsFile = static_cast<int>(mainFileAt + sizeof(MainFile));
    engineVfs.zName = kEngineVfsName;
    engineVfs.xFullPathname = &FullPathname;
    engineVfs.xOpen = &Open;
    sqlite3_vfs_register(&engineVfs, 1);
  });
}

void RaiseIfRefused(const QString& source) {
  const QString why = profile::TakeRefusal();
  if (!why.isEmpty()) throw vb::VbError(kErrCannotOpenFile, why, source);
}

RecordOpened::RecordOpened() {
  OpenedRecord& record = Opened();
  if (record.scopes++ > 0) return;
  record.recorded = false;
  record.status = {};
}

RecordOpened::~RecordOpened() { --Opened().scopes; }

const struct stat& RecordOpened::Status() const { return Opened().status; }

MadePrivate::MadePrivate() { ++PrivateScopes(); }

MadePrivate::~MadePrivate() { --PrivateScopes(); }

MadeNew::MadeNew(const QString& path) {
  QByteArray walked;
  if (profile::WalkedPath(QFile::encodeName(path).constData(), &walked) == 0) MadeNewPath() = walked;
}

MadeNew::~MadeNew() { MadeNewPath().clear(); }

void AtEngineStep(testing::EngineStep step, const QString& path) {
  if (StepHook()) StepHook()(step, path);
}

}  // namespace detail
}  // namespace dao
