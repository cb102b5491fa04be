#include "CommonCode/DurableFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/vb/VbError.h"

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

void RenameFile(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) RaiseFileError(errno);
}
