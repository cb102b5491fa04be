#include "platform/dao/internal/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dao/DaoErrors.h"

namespace dao {

namespace {

constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero

}  // namespace

void CheckDatabaseFile(const QString& nativePath, const QString& given, const QString& source) {
  const QByteArray name = QFile::encodeName(nativePath);
  struct stat st {};
  if (nativePath.isEmpty() || ::stat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
    RaiseDao(kErrFileNotFound, source, {given});
  if (!S_ISREG(st.st_mode)) RaiseDao(kErrUnrecognizedFormat, source, {given});
  // Non-blocking, in case the name was swapped for a pipe since it was looked at.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) RaiseDao(kErrCannotOpenFile, source, {given});
  char head[sizeof kHeader] = {};
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      got = ::read(fd, head, sizeof head);
    } while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0)
    RaiseDao(kErrUnrecognizedFormat, source, {given});
}

bool FolderIsWritable(const QString& nativePath) {
  const QString folder = QFileInfo(nativePath).absolutePath();
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QByteArray ImmutableUri(const QString& nativePath) {
  const QString absolute = QFileInfo(nativePath).absoluteFilePath();
  return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(absolute, "/") + QByteArrayLiteral("?immutable=1");
}

}  // namespace dao
