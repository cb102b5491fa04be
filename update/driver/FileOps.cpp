#include "update/driver/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/FileHold.h"
#include "platform/dao/FlushedLater.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"
#include "update/driver/Staging.h"
#include "update/driver/UpdateSession.h"

namespace update {

namespace {

const QStringList kLogs = {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")};

bool HasLog(const QString& file) {
  for (const char* log : {"-wal", "-journal"})
    if (QFileInfo(file + QLatin1String(log)).size() > 0) return true;
  return false;
}

// The plain file at `path` as it is now, looked at on its own descriptor (a link not followed);
// st_mode 0 where there is none.
struct stat FileAt(const QString& path) {
  struct stat st {};
  try {
    const profile::OpenFile file = profile::OpenFileToRead(path);
    if (::fstat(file.Fd(), &st) != 0) st = {};
  } catch (const vb::VbError&) {
    // Nothing plain there: what copies it tells.
  }
  return st;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The copy of `from` just made at `to`, read from the file whose status is `source`: kept with that
// file's owner, group and mode only where it is the file `from` named before the copy (`before`) and
// names after it; a file laid at the name for the copy or for either look, and taken away again,
// would otherwise pass for the set's file (or give the copy its owner). The copy goes, and the
// exchange is told by the file's name.
void KeepCopyOf(const QString& from, const QString& to, const struct stat& before, const struct stat& source,
                struct stat* read) {
  if (!S_ISREG(source.st_mode)) {
    // The engine cannot tell what it read (a descriptor of its own used again): the copy is its
    // maker's alone.
    profile::SetMode(profile::OpenOwnFile(to).Fd(), 0600);
    if (read != nullptr) *read = {};
    return;
  }
  if (!SameFile(before, source) || !SameFile(FileAt(from), source)) {
    DiscardFile(to);
    vb::Raise(vb::kErrPathFileAccess,
              TranslateText(QStringLiteral("|0| was exchanged for another file while the update copied it, so the "
                                           "copy has not been kept: nothing has been changed. See who else may write "
                                           "the folder |1|, and run the update again."),
                            {from, QFileInfo(from).absolutePath()}));
  }
  TakePermissionsOf(source, to);
  if (read != nullptr) *read = source;
}

}  // namespace

void CopyDataFile(const QString& from, const QString& to, bool compact, struct stat* read) {
  // What the copy keeps of its file comes from the file the engine read, never from a look at the
  // name; the looks before and after only tell that the name held that file throughout.
  const struct stat before = FileAt(from);
  struct stat source {};
  try {
    if (compact) dao::DBEngine().CompactDatabase(from, to, &source);
    else dao::DBEngine().CopyDatabase(from, to, &source);
  } catch (const vb::VbError& e) {
    if (e.Number() != dao::kErrUnrecognizedFormat) throw;
    DiscardFile(to);
    profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn, profile::CopyAccess::Private, 0, &source});
  }
  KeepCopyOf(from, to, before, source, read);
}

void CopyHeldFile(const QString& from, const QString& to, struct stat* read) {
  if (HasLog(from)) {
    // A file the engine cannot read is copied as it is: the steps tell the user about it.
    CopyDataFile(from, to, false, read);
    return;
  }
  // Held for the copy, as the engine locks a file it copies: 3045 when another program has it.
  const dao::FileHold hold(from);
  const struct stat before = FileAt(from);
  struct stat source {};
  profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn, profile::CopyAccess::Private, 0, &source});
  KeepCopyOf(from, to, before, source, read);
}

void FaultPoint(UpdateSession& session, const QString& point) {
  if (session.FaultPoint) session.FaultPoint(point);
}

void KeepAccessOfFile(const UpdateSession& session, const QString& file, const QString& replacement) {
  if (session.RunCopies != nullptr && session.RunCopies->IsRunFile(file))
    KeepAccessOf(session.RunCopies->AsRead(file), replacement);
  else KeepAccessOf(file, replacement);
}

void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to, bool callerFlushes) {
  // What the run writes to its copies is flushed once, when the copy is done.
  const bool flush = !dao::IsFlushedLater(to);
  if (!callerFlushes) {
    KeepAccessOfFile(session, to, from);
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
    // What the copy keeps of the file it replaces: for a file of the run (or its copy), the access
    // the run recorded as it read the file; for any other, that file's as found before the copy.
    // Never what has the name later: a file laid there meanwhile gives it nothing.
    const bool runFile = session.RunCopies != nullptr && session.RunCopies->IsRunFile(to);
    const ReplacedFile replaced = runFile ? ReplacedFile{} : LookAtReplaced(to);
    FaultPoint(session, QStringLiteral("copy ") + target.fileName());
    struct stat read {};
    CopyBytes(from, working, &read);
    TakePermissionsOf(read, working, S_IWUSR);
    if (runFile) KeepAccessOf(session.RunCopies->AsRead(to), working);
    else KeepAccessOf(replaced, working);
    if (!dao::IsFlushedLater(to)) SyncPath(working);
    FaultPoint(session, QStringLiteral("rename ") + target.fileName());
    RenameFile(working, to);
  } catch (...) {
    DiscardFile(working);
    throw;
  }
}

}  // namespace update
