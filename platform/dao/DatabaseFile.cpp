#include "platform/dao/internal/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/dao/internal/FileLayer.h"
#include "platform/jet/DaoErrors.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero

}  // namespace

void CheckDatabaseFile(const QString& nativePath, const QString& given, const QString& source) {
  if (nativePath.isEmpty()) RaiseDao(kErrFileNotFound, source, {given});
  struct stat st {};
  // Looked at as the engine's file layer reaches it: by the walk, which refuses a link on the way
  // that another user may have laid and follows none at the name itself.
  if (profile::StatWalked(QFile::encodeName(nativePath).constData(), &st) != 0) {
    if (errno == ELOOP) detail::RaiseIfRefused(source);
    RaiseDao(kErrFileNotFound, source, {given});
  }
  // The engine opens no database through a link (its log and lock files would stand beside the
  // link, apart from the file's own).
  if (S_ISLNK(st.st_mode)) {
    throw vb::VbError(kErrCannotOpenFile,
                      LinkedDatabaseText(given, QStringLiteral("it has not been opened"),
                                         QStringLiteral("start the program again")),
                      source);
  }
  if (S_ISDIR(st.st_mode)) RaiseDao(kErrFileNotFound, source, {given});
  if (!S_ISREG(st.st_mode)) RaiseDao(kErrUnrecognizedFormat, source, {given});
  // Read through the database engine's own file layer: closing a descriptor of our own would drop
  // every lock this program's open connections hold on the file, and another program closing the
  // file would then take it for unused and remove its write-ahead log with our later writes in it.
  // The engine keeps such a descriptor open until those locks are released.
  detail::UseFileLayer();
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  std::unique_ptr<char[]> storage(new char[static_cast<std::size_t>(vfs->szOsFile)]());
  auto* file = reinterpret_cast<sqlite3_file*>(storage.get());
  const QByteArray absolute = QFile::encodeName(QFileInfo(nativePath).absoluteFilePath());
  int flags = 0;
  if (vfs->xOpen(vfs, absolute.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
    if (file->pMethods != nullptr) file->pMethods->xClose(file);
    detail::RaiseIfRefused(source);
    RaiseDao(kErrCannotOpenFile, source, {given});
  }
  char head[sizeof kHeader] = {};
  const int rc = file->pMethods->xRead(file, head, static_cast<int>(sizeof head), 0);
  file->pMethods->xClose(file);
  if (rc != SQLITE_OK || std::memcmp(head, kHeader, sizeof head) != 0)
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
