#include "update/schema/Compaction.h"

#include <QFile>
#include <QFileInfo>

#include "CommonCode/Messages.h"
#include "platform/dao/Dao.h"
#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"
#include "update/driver/FileOps.h"
#include "update/driver/Leftovers.h"
#include "update/driver/UpdateSequence.h"

namespace update {

namespace {

const QStringList kLogs = {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")};

}  // namespace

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

double CompactDatabase(UpdateSession& session, const QString& FilePath) {
  QString made;  // the Back file this call wrote, removed again when the call fails
  try {
    const QString file = profile::NativePath(FilePath);
    if (!QFileInfo(file).isFile()) vb::Raise(vb::kErrFileNotFound);
    const QString back = BackPath(file);
    FaultPoint(session, QStringLiteral("compact ") + QFileInfo(file).fileName());
    const bool taken = QFileInfo::exists(back);
    try {
      dao::DBEngine().CompactDatabase(file, back, dao::dbLangGeneral, dao::dbVersion30);
    } catch (...) {
      if (!taken) QFile::remove(back);
      throw;
    }
    made = back;
    FaultPoint(session, QStringLiteral("compacted ") + QFileInfo(file).fileName());
    if (QFileInfo(back).size() < 1) {
      QFile::remove(back);
      return -1;
    }
    ReplaceDataFile(session, back, file);
    made.clear();
    return static_cast<double>(QFileInfo(file).size());
  } catch (const std::exception& e) {
    if (!made.isEmpty()) QFile::remove(made);
    ReportError(e, QStringLiteral("CompactDatabase"));
  }
  return 0;
}

}  // namespace update
