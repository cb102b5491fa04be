/*
 * Recovers and clears away what an interrupted compaction or structure step left beside a data
 * set's files. RecoverLeftovers first gives a file that exists only as its Back copy its name
 * again, then lists the Back, Work and WorkBack files, with their -wal, -shm and -journal
 * companions, lying beside each file that exists. StoreLeftovers takes that list and moves it into
 * the run's backup folder.
 */
#include "update/driver/Leftovers.h"

#include <QDir>
#include <QFileInfo>

#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "platform/vb/VbError.h"
#include "update/driver/FileOps.h"

namespace update {

namespace {

// The extension is taken as the last four characters, dot included (".mdb").
constexpr qsizetype kExtensionLength = 4;

QString BeforeExtension(const QString& path, const QString& insert) {
  if (path.size() < kExtensionLength) vb::Raise(vb::kErrInvalidProcedureCall);
  // Example: "C:\x\Farm32.mdb" with "Work" gives "C:\x\Farm32Work.mdb".
  return path.left(path.size() - kExtensionLength) + insert + path.right(kExtensionLength);
}

bool Exists(const QString& path) { return QFileInfo(path).isFile(); }

void Report(const QString& text, const std::vector<vb::Variant>& names) {
  LogError(TranslateText(text, names), QString(), QStringLiteral("UpdateDataSet"));
}

}  // namespace

QString BackPath(const QString& FilePath) { return BeforeExtension(FilePath, QStringLiteral("Back")); }

QString WorkCopyPath(const QString& filePath) { return BeforeExtension(filePath, QStringLiteral("Work")); }

QStringList RecoverLeftovers(const QStringList& dataFiles) {
  QStringList leftovers;
  for (const QString& file : dataFiles) {
    // Skipped here, so a short path does not reach BackPath and raise error 5.
    if (file.size() < kExtensionLength) continue;
    const QString back = BackPath(file);
    if (!Exists(file) && Exists(back)) {
      // A compaction stopped after the file went and before its copy took the name.
      RenameFile(back, file);
      // The folder goes to the disk so the restored name is not lost.
      SyncPath(QFileInfo(file).absolutePath());
      Report(QStringLiteral("|0| was found only as |1| and takes its name again."),
             {QFileInfo(file).fileName(), QFileInfo(back).fileName()});
    }
    // A file still missing after recovery has no leftovers listed.
    if (!Exists(file)) continue;
    const QString work = WorkCopyPath(file);
    // BackPath(work) is the compacted copy of the working copy, such as Farm32WorkBack.mdb.
    for (const QString& each : {back, work, BackPath(work)}) {
      for (const QString& side :
           {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (Exists(each + side) && !leftovers.contains(each + side)) leftovers << each + side;
    }
  }
  return leftovers;
}

void StoreLeftovers(const QStringList& leftovers, const QString& backupFolder) {
  if (backupFolder.isEmpty()) return;
  for (const QString& file : leftovers) {
    if (!Exists(file)) continue;
    const QString to = QDir(backupFolder).filePath(QFileInfo(file).fileName());
    RenameFile(file, to);
    Report(QStringLiteral("|0| was left by an earlier update and has been moved to |1|."),
           {QFileInfo(file).fileName(), QDir::toNativeSeparators(backupFolder)});
  }
  // One sync of the backup folder after all the moves.
  if (!leftovers.isEmpty()) SyncPath(backupFolder);
}

}  // namespace update
