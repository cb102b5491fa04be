#include "CommonCode/DurableFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/profile/Owners.h"
#include "platform/vb/VbError.h"

namespace {

FileStepWatch& Watch() {
  static FileStepWatch watch;
  return watch;
}

void Watched(FileStep step, const QString& path, const QString& to = QString()) {
  if (Watch()) Watch()(step, path, to);
}

}  // namespace

FileStepWatch SetFileStepWatch(FileStepWatch watch) { return std::exchange(Watch(), std::move(watch)); }

void RaiseFileError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: vb::Raise(vb::kErrDiskFull);
    case ENOENT:
    case ENOTDIR: vb::Raise(vb::kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: vb::Raise(vb::kErrPermissionDenied);
    default: vb::Raise(vb::kErrPathFileAccess);
  }
}

void SyncPath(const QString& path) {
  Watched(FileStep::Flush, path);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(errno);
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0 && error != EINVAL) RaiseFileError(error);
}

void WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(errno);
    }
    data += n;
    size -= n;
  }
}

void CopyBytes(const QString& from, const QString& to) {
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) RaiseFileError(errno);
  const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    RaiseFileError(error);
  }
  try {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseFileError(errno);
      if (n == 0) break;
      WriteAll(out, buffer, n);
    }
  } catch (...) {
    ::close(in);
    ::close(out);
    throw;
  }
  ::close(in);
  if (::close(out) != 0) RaiseFileError(errno);
}

void KeepAccessOf(const QString& file, const QString& replacement) {
  struct stat old {};
  if (::lstat(QFile::encodeName(file).constData(), &old) != 0) {
    // A file made anew is the data folder's owner's, as the rest of the set.
    if (errno == ENOENT) profile::OwnLikeFolder(replacement);
    return;
  }
  if (!S_ISREG(old.st_mode)) return;
  const QByteArray path = QFile::encodeName(replacement);
  struct stat now {};
  if (::stat(path.constData(), &now) != 0) RaiseFileError(errno);
  // The owner first: giving a file away clears bits the permissions then set again.
  profile::KeepOwner(replacement, old);
  if (::chmod(path.constData(), old.st_mode & 0777) != 0) RaiseFileError(errno);
}

void RenameFile(const QString& from, const QString& to) {
  Watched(FileStep::Rename, from, to);
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) RaiseFileError(errno);
}

void RemoveFile(const QString& path) {
  Watched(FileStep::Remove, path);
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) RaiseFileError(errno);
}
