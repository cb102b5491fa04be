#include "platform/dao/internal/FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/dao/internal/DaoState.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

constexpr int kHoldAttempts = 5;

// The lock file lives beside the database, named after the file's device and inode (so it
// follows the file through renames), with the file's own permissions: whoever may read the
// database may lock it, nobody else can make a lock file that stands in its way, and the last
// holder removes it. In a folder where nothing can be made, the lock falls back to a folder of
// the user's own (only this user's programs can have the file open there: nobody can write it).
QString LockFileName(const struct stat& st) {
  return QStringLiteral(".korimo-%1-%2.lck").arg(static_cast<qulonglong>(st.st_dev)).arg(static_cast<qulonglong>(st.st_ino));
}

// A hold belongs to the file's name, not to the file: a file that takes the name by a rename is
// held too. Beside the file it is named after the file name; in the user's own folder after the
// whole path.
QString HoldName(const QString& text) {
  return QStringLiteral(".korimo-hold-%1.lck")
      .arg(QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(24)));
}

// The user's own lock folder: the runtime folder, else one under the temporary folder that
// belongs to this user and nobody else can enter; empty when no such folder can be had (or,
// unless `create`, when there is none yet).
QString UserLockFolder(bool create = true) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                             ? runtime + QStringLiteral("/korimo-locks")
                             : QDir::tempPath() + QStringLiteral("/korimo-locks-%1").arg(::geteuid());
  const QByteArray name = QFile::encodeName(folder);
  if (create && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return QString();
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0077) != 0)
    return QString();
  return folder;
}

// Where a lock of the file at `path` lives: beside it under `besideName`, or in the user's own
// folder under `ownName`; `file` the file (or name) it is the lock of, as told.
struct LockPlace {
  QString beside;
  QString ownName;
  QString file;
};

LockPlace InodeLockPlace(const QString& path, const struct stat& st) {
  const QString name = LockFileName(st);
  return {QFileInfo(path).absolutePath() + QLatin1Char('/') + name, name, path};
}

LockPlace HoldPlace(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.canonicalPath().isEmpty() ? info.absolutePath() : info.canonicalPath();
  return {info.absolutePath() + QLatin1Char('/') + HoldName(info.fileName()),
          HoldName(folder + QLatin1Char('/') + info.fileName()), path};
}

// Judges a lock file opened as `fd` (without waiting: a pipe laid at its name holds no open) before
// it is used: a plain file with one name. Anything else there (a pipe, another's file by a second
// name) was laid by another user of the folder: `fd` is closed and the act ends at once with 3051
// naming it. False for a lock file its last holder removed between its open and this look (`fd`
// closed; the caller takes the new one).
bool JudgedLockFile(int fd, const QString& lockPath, const QString& file) {
  struct stat st {};
  QString what;
  if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && st.st_nlink == 0)) {
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) what = QStringLiteral("is not a plain file");
  else if (st.st_nlink > 1) what = QStringLiteral("has another name too (a hard link)");
  else return true;
  ::close(fd);
  throw vb::VbError(kErrCannotOpenFile,
                    QStringLiteral("%1 %2, so it is not taken as the lock of %3, which has not been opened: nothing "
                                   "in it has been changed. Remove %1 (the programs make it again) and try again.")
                        .arg(QDir::toNativeSeparators(lockPath), what,
                             QDir::toNativeSeparators(profile::WithFileNames(file))),
                    detail::kEngineSource);
}

// After an open of a lock file the file acts refused (a pipe there, a link): 3051 naming it where
// the act is `judged`; the refusal is taken either way.
void RaiseIfLockRefused(const QString& lockPath, const QString& file, bool judged) {
  // Refusals come as EACCES (a file refused) or ELOOP (a link); a lock file that is not there, or
  // any other failure, is no refusal of the acts.
  if (errno != EACCES && errno != ELOOP) return;
  const QString why = profile::TakeRefusal();
  if (why.isEmpty() || !judged) return;
  if (why.endsWith(QLatin1Char('.'))) throw vb::VbError(kErrCannotOpenFile, why, detail::kEngineSource);
  throw vb::VbError(kErrCannotOpenFile,
                    QStringLiteral("%1, so it is not taken as the lock of %2, which has not been opened: nothing in "
                                   "it has been changed. Remove %3 (the programs make it again) and try again.")
                        .arg(why, QDir::toNativeSeparators(profile::WithFileNames(file)),
                             QDir::toNativeSeparators(lockPath)),
                    detail::kEngineSource);
}

// Opens (making it when needed) the lock file at `lockPath` with the given permissions; one already
// there opened without waiting and judged (JudgedLockFile) before it is used.
int OpenLockFile(const QString& lockPath, mode_t permissions, const QString& file) {
  const QByteArray name = QFile::encodeName(lockPath);
  for (int attempt = 0;; ++attempt) {
    int fd = profile::OpenWalked(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd >= 0) {
      ::fchmod(fd, permissions);  // whatever the umask
      return fd;
    }
    if (errno != EEXIST) return -1;
    // A lock needs no write permission: one who may only read the database locks it too.
    fd = profile::OpenWalked(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd >= 0 && JudgedLockFile(fd, lockPath, file)) return fd;
    if (fd < 0) RaiseIfLockRefused(lockPath, file, true);
    // The last holder may have removed it between the two opens: make it again.
    if (fd < 0 && errno != ENOENT) return -1;
    if (attempt == 16) {
      errno = ENOENT;
      return -1;
    }
  }
}

// True when the path still names the file open as fd (a holder that released it last may have
// removed it between our open and our lock).
bool StillNamed(int fd, const QString& lockPath) {
  struct stat open {}, named {};
  if (::fstat(fd, &open) != 0 || profile::StatWalked(QFile::encodeName(lockPath).constData(), &named) != 0)
    return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino && S_ISREG(named.st_mode);
}

int Flock(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// A holder letting go marks the lock file for as long as it may hold the file exclusively to see
// whether it is the last: a read lock of its own kind (apart from the holders' flock) on the
// first byte, which ends when it closes the file.
void MarkLettingGo(int fd) {
  struct flock mark {};
  mark.l_type = F_RDLCK;
  mark.l_whence = SEEK_SET;
  mark.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &mark) != 0 && errno == EINTR) {
  }
}

bool SomeoneLettingGo(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_GETLK, &probe);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 && probe.l_type != F_UNLCK;
}

// How long a lock met while a holder lets go is looked at again; the mark lasts a few system
// calls, unless that holder is stopped there.
constexpr auto kLettingGoWait = std::chrono::seconds(1);

// After `operation` was refused on fd: true when it is taken once the holder that was letting go
// is done. A lock met with nobody letting go is held and is refused after one more look (the
// holder may have gone just then); so is a lock file removed meanwhile (the caller takes the
// new one).
bool TakenAsHolderLetsGo(int fd, const QString& lockPath, int operation) {
  const auto until = std::chrono::steady_clock::now() + kLettingGoWait;
  for (bool lookAgain = true;;) {
    if (!StillNamed(fd, lockPath)) return false;
    const bool lettingGo = SomeoneLettingGo(fd);
    if (!lettingGo && !lookAgain) return false;
    lookAgain = lettingGo;
    if (lettingGo) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (Flock(fd, operation) == 0) return true;
  }
}

struct Locked {
  int fd = -1;
  QString path;
};

// Takes the lock file of `place` (`operation` LOCK_SH or LOCK_EX) without waiting; fd -1 when
// another holder stands in the way or no lock file can be had.
Locked TakeLockFile(const LockPlace& place, mode_t permissions, int operation) {
  QString lockPath = place.beside;
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = OpenLockFile(lockPath, permissions, place.file);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      const QString own = UserLockFolder();
      if (own.isEmpty()) return {};
      lockPath = own + QLatin1Char('/') + place.ownName;
      fd = OpenLockFile(lockPath, 0600, place.file);
    }
    if (fd < 0) return {};
    if (Flock(fd, operation) != 0 && !TakenAsHolderLetsGo(fd, lockPath, operation)) {
      const bool removed = !StillNamed(fd, lockPath);
      ::close(fd);
      if (removed) continue;  // the last holder let go and removed it: take the new one
      return {};
    }
    if (StillNamed(fd, lockPath)) return {fd, lockPath};
    ::close(fd);  // removed under us: take the new one
  }
  return {};
}

// The holds this program has, by the path of their lock file, for its own opens to pass. A
// child process forked from the program is another program: the holds stay the parent's.
struct OwnHolds {
  std::mutex mutex;
  pid_t pid = ::getpid();
  std::map<QString, std::weak_ptr<FileLock>> byLockPath;
};

OwnHolds& Holds() {
  static OwnHolds holds;
  if (holds.pid != ::getpid()) {
    holds.byLockPath.clear();
    holds.pid = ::getpid();
  }
  return holds;
}

std::shared_ptr<FileLock> OwnHold(const QString& lockPath) {
  OwnHolds& holds = Holds();
  const std::lock_guard<std::mutex> guard(holds.mutex);
  const auto it = holds.byLockPath.find(lockPath);
  return it == holds.byLockPath.end() ? nullptr : it->second.lock();
}

// Where a hold of the file at `path` may be: beside it, or in the user's own folder.
QStringList HoldPaths(const LockPlace& place) {
  QStringList paths{place.beside};
  const QString own = UserLockFolder(false);
  if (!own.isEmpty()) paths << own + QLatin1Char('/') + place.ownName;
  return paths;
}

// True when another program holds the name (see FileHold). The caller has the file's own lock
// already, so a holder that comes later finds the file in use and gives up. Each hold's lock file is
// opened without waiting and judged: anything but a plain file with one name raises 3051 naming it
// (`judged`), or counts as no hold where the caller only looks.
bool HeldByAnotherProgram(const QString& path, bool judged) {
  const LockPlace place = HoldPlace(path);
  for (const QString& lockPath : HoldPaths(place)) {
    if (OwnHold(lockPath)) continue;
    const int fd =
        profile::OpenWalked(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
      RaiseIfLockRefused(lockPath, place.file, judged);
      continue;
    }
    try {
      if (!JudgedLockFile(fd, lockPath, place.file)) continue;
    } catch (const vb::VbError&) {
      if (judged) throw;
      continue;
    }
    const bool held = Flock(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (held) return true;
  }
  return false;
}

InUseDescription& InUseDescriber() {
  static InUseDescription describe;
  return describe;
}

// The lock files of a file's users that stand now: the file's own, locked by its opens, and its
// name's, locked by its holds; beside the file or in the user's own folder. Each as the system's
// table of locks names it: "<major>:<minor>:<inode>", the device's numbers in hexadecimal.
QStringList LockFileKeys(const QString& path, const struct stat& st) {
  const LockPlace own = InodeLockPlace(path, st);
  QStringList lockPaths = HoldPaths(HoldPlace(path));
  lockPaths << own.beside;
  const QString folder = UserLockFolder(false);
  if (!folder.isEmpty()) lockPaths << folder + QLatin1Char('/') + own.ownName;
  QStringList keys;
  for (const QString& lockPath : lockPaths) {
    struct stat lock {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &lock) != 0 || !S_ISREG(lock.st_mode)) continue;
    keys << QStringLiteral("%1:%2:%3")
                .arg(::major(lock.st_dev), 2, 16, QLatin1Char('0'))
                .arg(::minor(lock.st_dev), 2, 16, QLatin1Char('0'))
                .arg(static_cast<qulonglong>(lock.st_ino));
  }
  return keys;
}

}  // namespace

std::vector<std::int64_t> ProcessesUsingFile(const QString& path) {
  const QString native = profile::NativePath(path);
  struct stat st {};
  if (::stat(QFile::encodeName(native).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const QStringList keys = LockFileKeys(native, st);
  if (keys.isEmpty()) return {};
  // One lock a line: "<n>: FLOCK ADVISORY READ|WRITE <pid> <major>:<minor>:<inode> <start> <end>";
  // a lock waited for has "->" after the number and is nobody's yet.
  QFile table(QStringLiteral("/proc/locks"));
  if (!table.open(QIODevice::ReadOnly)) return {};
  std::set<std::int64_t> processes;
  const std::int64_t self = ::getpid();
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields.at(1) != "FLOCK") continue;
    const std::int64_t process = fields.at(4).toLongLong();
    if (process > 0 && process != self && keys.contains(QString::fromLatin1(fields.at(5)))) processes.insert(process);
  }
  return {processes.begin(), processes.end()};
}

InUseDescription SetInUseDescription(InUseDescription describe) {
  return std::exchange(InUseDescriber(), std::move(describe));
}

void RaiseFileInUse(const QString& source, const QString& path) {
  QString description;
  if (InUseDescriber()) description = InUseDescriber()(path);
  if (description.isEmpty()) RaiseDao(kErrFileInUse, source, {path});
  throw vb::VbError(kErrFileInUse, description, source);
}

bool IsHeldByAnotherProgram(const QString& path) { return HeldByAnotherProgram(profile::NativePath(path), false); }

std::unique_ptr<FileLock> FileLock::Acquire(const QString& path, Mode mode) {
  // The lock files are made, opened and removed by the file acts' walk, each name in the folder
  // reached once: a folder on the way swapped for another user's link takes no lock file there.
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (profile::StatWalked(name.constData(), &st) != 0) return nullptr;
  // A link (a path the file statements were given) is known by the file it leads to, as before;
  // its lock file stands beside the link all the same.
  // It is followed only where the file acts would follow it, and looked at through the file reached.
  if (S_ISLNK(st.st_mode)) {
    try {
      const profile::OpenFile followed = profile::OpenFileToRead(path, profile::LastLink::FollowOwn);
      if (::fstat(followed.Fd(), &st) != 0) return nullptr;
    } catch (const vb::VbError&) {
      return nullptr;
    }
  }
  if (!S_ISREG(st.st_mode)) return nullptr;
  const Locked locked = TakeLockFile(InodeLockPlace(path, st), st.st_mode & 0666,
                                     mode == Mode::Exclusive ? LOCK_EX : LOCK_SH);
  if (locked.fd < 0) return nullptr;
  std::unique_ptr<FileLock> lock(new FileLock(locked.fd, locked.path));
  if (HeldByAnotherProgram(path, true)) return nullptr;
  return lock;
}

FileLock::~FileLock() {
  // The last holder removes the lock file. Holding it exclusively, nobody else has it locked;
  // anyone who opened it meanwhile finds it gone after locking and opens the new one. One refused
  // in that moment finds the mark and looks again instead of finding the file in use.
  MarkLettingGo(fd_);
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd_, path_))
    profile::UnlinkWalked(QFile::encodeName(path_).constData());
  ::close(fd_);
}

FileHold::FileHold(const QString& path) : path_(profile::NativePath(path)) {
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    RaiseDao(kErrFileNotFound, detail::kEngineSource, {path});
  const LockPlace place = HoldPlace(path_);
  for (const QString& lockPath : HoldPaths(place)) {
    if ((hold_ = OwnHold(lockPath))) return;
  }
  const Locked locked = TakeLockFile(place, st.st_mode & 0666, LOCK_EX);
  if (locked.fd < 0) RaiseFileInUse(detail::kEngineSource, path);
  Register(locked.fd, locked.path);
  // Nobody may have the file open now: whoever opens it from here on finds the hold. One who was
  // opening it just then gives up at once on finding the hold, so a lock met here is looked at
  // again a few times before the file counts as in use.
  for (int attempt = 0; !FileLock::Acquire(path_, FileLock::Mode::Exclusive); ++attempt) {
    if (attempt == kHoldAttempts) {
      Release();
      RaiseFileInUse(detail::kEngineSource, path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FileHold FileHold::Name(const QString& path) {
  FileHold hold;
  hold.path_ = profile::NativePath(path);
  const LockPlace place = HoldPlace(hold.path_);
  for (const QString& lockPath : HoldPaths(place)) {
    if ((hold.hold_ = OwnHold(lockPath))) return hold;
  }
  // Readable by all: whoever may look into the folder may see the mark. A program looking (with
  // a shared lock of a moment) may stand in the way just then: it is tried again a few times.
  for (int attempt = 0;; ++attempt) {
    const Locked locked = TakeLockFile(place, 0644, LOCK_EX);
    if (locked.fd >= 0) {
      hold.Register(locked.fd, locked.path);
      return hold;
    }
    if (attempt == kHoldAttempts) RaiseDao(kErrFileInUse, detail::kEngineSource, {path});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void FileHold::Register(int fd, const QString& lockPath) {
  hold_ = std::shared_ptr<FileLock>(new FileLock(fd, lockPath));
  OwnHolds& holds = Holds();
  const std::lock_guard<std::mutex> guard(holds.mutex);
  holds.byLockPath[lockPath] = hold_;
}

FileHold::~FileHold() { Release(); }

void FileHold::Release() {
  if (!hold_) return;
  OwnHolds& holds = Holds();
  const std::lock_guard<std::mutex> guard(holds.mutex);
  // The last of this program's holds on the name ends it.
  if (hold_.use_count() == 1) holds.byLockPath.erase(hold_->path_);
  hold_.reset();
}

}  // namespace dao
