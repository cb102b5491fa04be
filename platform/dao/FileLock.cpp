#include "platform/dao/internal/FileLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/vb/VbError.h"

namespace dao {

namespace {

// The lock file of a database file; empty when the file cannot be found.
QString LockPathOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  const QString folder = QDir::tempPath() + QStringLiteral("/korimo-locks");
  if (!QDir().mkpath(folder)) return QString();
  // Other users of the machine share the folder and its lock files.
  ::chmod(QFile::encodeName(folder).constData(), 01777);
  return folder + QStringLiteral("/%1-%2.lck").arg(static_cast<qulonglong>(st.st_dev)).arg(static_cast<qulonglong>(st.st_ino));
}

int OpenLockFile(const QString& lockPath) {
  const mode_t old = ::umask(0);
  const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ::umask(old);
  return fd;
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const QString& path, Mode mode) {
  const QString lockPath = LockPathOf(path);
  if (lockPath.isEmpty()) return nullptr;
  const int fd = OpenLockFile(lockPath);
  if (fd < 0) return nullptr;
  int rc;
  do {
    rc = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

bool IsFileInUse(const QString& path) {
  if (!QFile::exists(path)) return false;
  return FileLock::Acquire(path, FileLock::Mode::Exclusive) == nullptr && !LockPathOf(path).isEmpty();
}

void CheckFileNotInUse(const QString& path, FileOperation operation) {
  if (!IsFileInUse(path)) return;
  vb::Raise(operation == FileOperation::Rename ? vb::kErrPathFileAccess : vb::kErrPermissionDenied);
}

}  // namespace dao
