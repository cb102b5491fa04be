#include "platform/dao/internal/FileLayer.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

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

// The main database a RecordOpened waits for: armed while the engine opens one, then its status.
struct OpenedRecord {
  int scopes = 0;
  bool armed = false;
  bool recorded = false;
  struct stat status {};
};

OpenedRecord& Opened() {
  thread_local OpenedRecord record;
  return record;
}

// How many MadePrivate scopes live on this thread.
int& PrivateScopes() {
  thread_local int scopes = 0;
  return scopes;
}

testing::EngineStepHook& StepHook() {
  static testing::EngineStepHook hook;
  return hook;
}

// SQLite's calls by path, as the file acts make them. A file SQLite makes is its maker's alone
// until the file acts give it the mode SQLite asks for (a copy's, under MadePrivate, never); a
// log, journal or shared memory is then given the database's mode and, run by the administrator,
// its owner by SQLite itself, still empty.
int OpenCall(const char* path, int flags, int mode) {
  const int fd = AsSystemCall([&] {
    const bool making = (flags & O_CREAT) != 0;
    const int opened =
        profile::OpenWalked(path, flags, making && PrivateScopes() > 0 ? 0600 : static_cast<mode_t>(mode));
    if (opened >= 0 && making && StepHook()) StepHook()(testing::EngineStep::Made, QString::fromUtf8(path));
    return opened;
  });
  OpenedRecord& record = Opened();
  if (record.armed && fd >= 0) {
    record.armed = false;
    record.recorded = ::fstat(fd, &record.status) == 0;
  }
  return fd;
}
int UnlinkCall(const char* path) {
  return AsSystemCall([&] { return profile::UnlinkWalked(path); });
}
int StatCall(const char* path, struct stat* st) {
  return AsSystemCall([&] { return profile::StatWalked(path, st); });
}
int AccessCall(const char* path, int mode) {
  return AsSystemCall([&] { return profile::AccessWalked(path, mode); });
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
  if (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0 && (flags & SQLITE_OPEN_CREATE) != 0 &&
      !madeNew.isEmpty() && std::strcmp(madeNew.constData(), name) == 0)
    flags |= SQLITE_OPEN_EXCLUSIVE;
  OpenedRecord& record = Opened();
  // The first main database opened while a RecordOpened lives: the open that follows is its file's.
  record.armed = record.scopes > 0 && !record.recorded && (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int rc = unixVfs->xOpen(vfs, name, file, flags, outFlags);
  record.armed = false;
  return rc;
}

void SetSystemCalls() {
  unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenCall));
  unixVfs->xSetSystemCall(unixVfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&UnlinkCall));
  unixVfs->xSetSystemCall(unixVfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&StatCall));
  unixVfs->xSetSystemCall(unixVfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(&AccessCall));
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

RecordOpened::~RecordOpened() {
  OpenedRecord& record = Opened();
  if (--record.scopes == 0) record.armed = false;
}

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
