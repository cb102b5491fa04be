#include "update/driver/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dao/Dao.h"
#include "platform/vb/VbError.h"
#include "update/driver/UpdateSession.h"

namespace update {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

const QStringList kLogs = {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")};

}  // namespace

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
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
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

void CopyDataFile(const QString& from, const QString& to, bool compact) {
  try {
    if (compact) dao::DBEngine().CompactDatabase(from, to);
    else dao::DBEngine().CopyDatabase(from, to);
  } catch (const vb::VbError& e) {
    if (e.Number() != dao::kErrUnrecognizedFormat) throw;
    QFile::remove(to);
    CopyBytes(from, to);
  }
  QFile::setPermissions(to, QFile::permissions(from));
}

void CopyBytes(const QString& from, const QString& to) {
  const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) RaiseFileError(errno);
  const int out = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
  if (::rename(Native(from).constData(), Native(to).constData()) != 0) RaiseFileError(errno);
}

void FaultPoint(UpdateSession& session, const QString& point) {
  if (session.FaultPoint) session.FaultPoint(point);
}

void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to) {
  FaultPoint(session, QStringLiteral("sync ") + QFileInfo(from).fileName());
  SyncPath(from);
  // What the copy's own log holds would stay behind under the old name.
  if (QFileInfo(from + QStringLiteral("-wal")).size() > 0)
    dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {from});
  for (const QString& log : kLogs) {
    if (log != QLatin1String("-shm") && QFileInfo(to + log).size() > 0)
      dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {to});
  }
  FaultPoint(session, QStringLiteral("rename ") + QFileInfo(from).fileName());
  RenameFile(from, to);
  for (const QString& log : kLogs) QFile::remove(to + log);
  SyncPath(QFileInfo(to).absolutePath());
}

void CopyReplacing(UpdateSession& session, const QString& from, const QString& to) {
  const QFileInfo target(to);
  const QString working = target.absoluteDir().filePath(QStringLiteral(".%1.copy").arg(target.fileName()));
  QFile::remove(working);
  try {
    FaultPoint(session, QStringLiteral("copy ") + target.fileName());
    CopyBytes(from, working);
    QFile::setPermissions(working, QFile::permissions(from) | QFileDevice::WriteOwner);
    SyncPath(working);
    FaultPoint(session, QStringLiteral("rename ") + target.fileName());
    RenameFile(working, to);
  } catch (...) {
    QFile::remove(working);
    throw;
  }
}

}  // namespace update
