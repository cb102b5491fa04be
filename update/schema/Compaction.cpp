#include "update/schema/Compaction.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "CommonCode/Messages.h"
#include "platform/dao/Dao.h"
#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"
#include "update/driver/FileOps.h"
#include "update/driver/Leftovers.h"
#include "update/driver/UpdateSequence.h"

namespace update {

namespace {

// Whether the header of a closed database counts free pages (true when it cannot be read).
bool HasFreePages(const QString& file) {
  constexpr qint64 kFreePageCount = 36;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || !f.seek(kFreePageCount)) return true;
  const QByteArray count = f.read(4);
  return count.size() != 4 || qFromBigEndian<quint32>(count.constData()) != 0;
}

}  // namespace

double CompactDatabase(UpdateSession& session, const QString& FilePath, bool asLeft) {
  session.CompactedFile.clear();
  QString made;  // the Back file this call wrote, removed again when the call fails
  try {
    const QString file = profile::NativePath(FilePath);
    if (!QFileInfo(file).isFile()) vb::Raise(vb::kErrFileNotFound);
    const QString back = BackPath(file);
    FaultPoint(session, QStringLiteral("compact ") + QFileInfo(file).fileName());
    const bool taken = QFileInfo::exists(back);
    try {
      // Pages freed since are given back all the same.
      if (asLeft && !HasFreePages(file)) CopyHeldFile(file, back);
      else dao::DBEngine().CompactDatabase(file, back, dao::dbLangGeneral, dao::dbVersion30);
    } catch (...) {
      if (!taken) DiscardFile(back);
      throw;
    }
    made = back;
    FaultPoint(session, QStringLiteral("compacted ") + QFileInfo(file).fileName());
    if (QFileInfo(back).size() < 1) {
      DiscardFile(back);
      return -1;
    }
    ReplaceDataFile(session, back, file);
    made.clear();
    session.CompactedFile = file;
    return static_cast<double>(QFileInfo(file).size());
  } catch (const std::exception& e) {
    if (!made.isEmpty()) DiscardFile(made);
    LogError(e, QStringLiteral("CompactDatabase"));
  }
  return 0;
}

}  // namespace update
