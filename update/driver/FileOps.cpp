#include "update/driver/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include "platform/dao/Dao.h"
#include "platform/dao/FileHold.h"
#include "platform/dao/FlushedLater.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"
#include "update/driver/UpdateSession.h"

namespace update {

namespace {

const QStringList kLogs = {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")};

bool HasLog(const QString& file) {
  for (const char* log : {"-wal", "-journal"})
    if (QFileInfo(file + QLatin1String(log)).size() > 0) return true;
  return false;
}

}  // namespace

void CopyDataFile(const QString& from, const QString& to, bool compact) {
  // The file's owner and mode as the engine is about to read it, looked at on its own descriptor:
  // a file another user lays at its name while the engine copies it gives the copy nothing of his.
  struct stat source {};
  bool known = false;
  try {
    const profile::OpenFile file = profile::OpenFileToRead(from);
    known = ::fstat(file.Fd(), &source) == 0;
  } catch (const vb::VbError&) {
    // The engine tells what stands at the name.
  }
  try {
    if (compact) dao::DBEngine().CompactDatabase(from, to);
    else dao::DBEngine().CopyDatabase(from, to);
  } catch (const vb::VbError& e) {
    if (e.Number() != dao::kErrUnrecognizedFormat) throw;
    DiscardFile(to);
    profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn});
    return;
  }
  if (known) TakePermissionsOf(source, to);
  else TakePermissionsOf(from, to);
}

void CopyHeldFile(const QString& from, const QString& to) {
  if (HasLog(from)) {
    // A file the engine cannot read is copied as it is: the steps tell the user about it.
    CopyDataFile(from, to, false);
    return;
  }
  // Held for the copy, as the engine locks a file it copies: 3045 when another program has it.
  const dao::FileHold hold(from);
  profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn});
}

void FaultPoint(UpdateSession& session, const QString& point) {
  if (session.FaultPoint) session.FaultPoint(point);
}

void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to, bool callerFlushes) {
  // What the run writes to its copies is flushed once, when the copy is done.
  const bool flush = !dao::IsFlushedLater(to);
  if (!callerFlushes) {
    KeepAccessOf(to, from);
    FaultPoint(session, QStringLiteral("sync ") + QFileInfo(from).fileName());
    if (flush) SyncPath(from);
  }
  // What the copy's own log holds would stay behind under the old name.
  if (QFileInfo(from + QStringLiteral("-wal")).size() > 0)
    dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {from});
  for (const QString& log : kLogs) {
    if (log != QLatin1String("-shm") && QFileInfo(to + log).size() > 0)
      dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {to});
  }
  FaultPoint(session, QStringLiteral("rename ") + QFileInfo(from).fileName());
  RenameFile(from, to);
  for (const QString& log : kLogs) DiscardFile(to + log);
  if (flush && !callerFlushes) SyncPath(QFileInfo(to).absolutePath());
}

void CopyReplacing(UpdateSession& session, const QString& from, const QString& to) {
  const QFileInfo target(to);
  const QString working = target.absoluteDir().filePath(QStringLiteral(".%1.copy").arg(target.fileName()));
  DiscardFile(working);
  try {
    FaultPoint(session, QStringLiteral("copy ") + target.fileName());
    profile::CopyPlainFile(from, working, {profile::LastLink::FollowOwn, profile::CopyAccess::OfFile, S_IWUSR});
    KeepAccessOf(to, working);
    if (!dao::IsFlushedLater(to)) SyncPath(working);
    FaultPoint(session, QStringLiteral("rename ") + target.fileName());
    RenameFile(working, to);
  } catch (...) {
    DiscardFile(working);
    throw;
  }
}

}  // namespace update
