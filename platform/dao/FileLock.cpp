#include "platform/dao/internal/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

// The lock file lives beside the database, named after the file's device and inode (so it
// follows the file through renames), with the file's own permissions: whoever may read the
// database may lock it, nobody else can make a lock file that stands in its way, and the last
// holder removes it. In a folder where nothing can be made, the lock falls back to a folder of
// the user's own (only this user's programs can have the file open there: nobody can write it).
QString LockFileName(const struct stat& st) {
  return QStringLiteral(".korimo-%1-%2.lck").arg(static_cast<qulonglong>(st.st_dev)).arg(static_cast<qulonglong>(st.st_ino));
}

// The user's own lock folder: the runtime folder, else one under the temporary folder that
// belongs to this user and nobody else can enter; empty when no such folder can be had.
QString UserLockFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                             ? runtime + QStringLiteral("/korimo-locks")
                             : QDir::tempPath() + QStringLiteral("/korimo-locks-%1").arg(::geteuid());
  const QByteArray name = QFile::encodeName(folder);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return QString();
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0077) != 0)
    return QString();
  return folder;
}

struct Opened {
  int fd = -1;
  QString path;
};

// Opens (making it when needed) the lock file at `lockPath` with the given permissions.
int OpenLockFile(const QString& lockPath, mode_t permissions) {
  const QByteArray name = QFile::encodeName(lockPath);
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions);
  if (fd >= 0) {
    ::fchmod(fd, permissions);  // whatever the umask
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  // A lock needs no write permission: one who may only read the database locks it too.
  if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return fd;
}

// True when the path still names the file open as fd (a holder that released it last may have
// removed it between our open and our lock).
bool StillNamed(int fd, const QString& lockPath) {
  struct stat open {}, named {};
  if (::fstat(fd, &open) != 0 || ::lstat(QFile::encodeName(lockPath).constData(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino && S_ISREG(named.st_mode);
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const QString& path, Mode mode) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const QString fileName = LockFileName(st);
  QString lockPath = QFileInfo(path).absolutePath() + QLatin1Char('/') + fileName;
  const mode_t permissions = st.st_mode & 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = OpenLockFile(lockPath, permissions);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      const QString own = UserLockFolder();
      if (own.isEmpty()) return nullptr;
      lockPath = own + QLatin1Char('/') + fileName;
      fd = OpenLockFile(lockPath, 0600);
    }
    if (fd < 0) return nullptr;
    int rc;
    do {
      rc = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd);
      return nullptr;
    }
    if (StillNamed(fd, lockPath)) return std::unique_ptr<FileLock>(new FileLock(fd, lockPath));
    ::close(fd);  // removed under us: take the new one
  }
  return nullptr;
}

FileLock::~FileLock() {
  // The last holder removes the lock file. Holding it exclusively, nobody else has it locked;
  // anyone who opened it meanwhile finds it gone after locking and opens the new one.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd_, path_)) ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
}

bool IsFileInUse(const QString& path) {
  const QString native = profile::NativePath(path);
  if (!QFileInfo(native).isFile()) return false;
  return FileLock::Acquire(native, FileLock::Mode::Exclusive) == nullptr;
}

void CheckFileNotInUse(const QString& path, FileOperation operation) {
  if (!IsFileInUse(path)) return;
  vb::Raise(operation == FileOperation::Rename ? vb::kErrPathFileAccess : vb::kErrPermissionDenied);
}

}  // namespace dao
