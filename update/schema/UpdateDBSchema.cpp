#include "update/schema/UpdateDBSchema.h"

#include <QFile>
#include <QFileInfo>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/Paths.h"
#include "update/driver/Installation.h"
#include "update/driver/Leftovers.h"
#include "update/driver/Staging.h"
#include "update/schema/AutoNumberTables.h"
#include "update/schema/Compaction.h"
#include "update/schema/IndexPass.h"
#include "update/schema/QueriesRelations.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/TablePhase.h"

namespace update {

namespace {

void RemoveWorkFiles(const QString& work) {
  for (const QString& file : {work, BackPath(work)})
    for (const QString& side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
      DiscardFile(file + side);
}

}  // namespace

bool UpdateDBSchema(UpdateSession& session, const QString& FileName, const QString& FilePath) {
  session.PassArmed = false;
  session.RefillFailed = false;
  session.StructureUnfinished = false;
  session.CompactedFile.clear();
  if (!OpenAllDB(session, FileName, FilePath)) return false;
  // The relations go first and come back from the template near the end: a template that cannot
  // give them back keeps the file as it was.
  const QString templateFault = RelationsTemplateFault(session, CommonFilePath(RelationsTemplate(FileName)));
  if (!templateFault.isEmpty()) {
    LogError(TranslateText(QStringLiteral("|0|, so the structure of |1| has been left as it was."),
                           {templateFault, FileName}),
             QString(), QStringLiteral("UpdateDBSchema"));
    session.StructureUnfinished = true;
    CloseTarget(session);
    return false;
  }
  QStringList copied;
  {
    forms::MousePointer hourglass(forms::vbHourglass);
    ResetMarks(session);
    {
      DescriptionRows rows(session.DescriptionDB);
      Guarded(session, QStringLiteral("delete relations"), [&] { DeleteRelations(session); });
      copied = CopyAutoNumberTables(session);
      MarkStructure(session, FileName, rows.tables, rows.indexes, rows.queries);
      UpdateTables(session, FileName, rows.tables);
    }
    // The index phase opens both databases again.
    Guarded(session, QStringLiteral("index phase"),
            [&] { RebuildIndexes(session, FileName, FilePath, QStringLiteral("UpdateDBSchema")); });
    Guarded(session, QStringLiteral("query phase"), [&] { UpdateQueries(session); });
  }
  // Without its relations the file would take rows they are there to refuse: a copy that fails
  // keeps the file as it was.
  bool relationsCopied = false;
  Guarded(session, QStringLiteral("copy relations"), [&] {
    CopyRelations(FilePath, CommonFilePath(RelationsTemplate(FileName)));
    relationsCopied = true;
  });
  if (!relationsCopied) {
    session.StructureUnfinished = true;
    CloseTarget(session);
    return false;
  }
  RefillAutoNumberTables(session);
  FindTempTableName(session, session.TargetDB);

  // A table the pass took apart whose rows could not go back is no file to keep.
  QStringList unfinished;
  for (const QString& table : copied)
    if (FindTableName(session.TargetDB, QLatin1Char('_') + table)) unfinished << table;
  if (!unfinished.isEmpty()) {
    LogError(TranslateText(QStringLiteral("The rows of |0| could not be put back after its rebuild, so |1| has been "
                                          "left as it was."),
                           {unfinished.join(QStringLiteral(", ")), FileName}),
             QString(), QStringLiteral("UpdateDBSchema"));
    session.StructureUnfinished = true;
    CloseTarget(session);
    return false;
  }

  SetDBProperty(session.TargetDB, QStringLiteral("DBUpdated"), dao::dbBoolean, vb::Variant(true));
  CloseTarget(session);
  CompactDatabase(session, FilePath);
  return true;
}

bool RunOnWorkCopy(UpdateSession& session, const QString& fileName, const QString& filePath,
                   const std::function<bool(const QString& workPath)>& passes) {
  // However the passes end, the description they marked goes back to its shipped marks.
  struct DescriptionEnd {
    UpdateSession& session;
    ~DescriptionEnd() { CloseDescription(session); }
  } descriptionEnd{session};
  const QString file = profile::NativePath(filePath);
  if (DescriptionFileName(fileName).isEmpty() || !QFileInfo(file).isFile()) return passes(filePath);
  session.StructureUnfinished = false;
  if (session.RunCopies != nullptr && session.RunCopies->IsStaged(file)) {
    // A run's copy already lands whole or not at all: a step that fails on it fails the data set,
    // which throws its copies away.
    try {
      const bool result = passes(filePath);
      CloseTarget(session);
      return result && !session.StructureUnfinished;
    } catch (...) {
      CloseTarget(session);
      throw;
    }
  }
  const QString work = WorkCopyPath(file);
  // A work copy that is there already is not this run's (the engine refuses to write over it).
  const bool taken = QFileInfo::exists(work);
  try {
    FaultPoint(session, QStringLiteral("work copy ") + QFileInfo(file).fileName());
    // A byte copy: the passes' compactions rewrite it, and the last one flushes it.
    dao::DBEngine().CopyDatabase(file, work);
  } catch (...) {
    if (!taken) RemoveWorkFiles(work);
    throw;
  }
  session.WorkFile = work;
  struct WorkFileEnd {
    UpdateSession& session;
    ~WorkFileEnd() { session.WorkFile.clear(); }
  } workFileEnd{session};
  try {
    const bool result = passes(work);
    CloseTarget(session);
    if (session.StructureUnfinished) {
      RemoveWorkFiles(work);
      return false;
    }
    ReplaceDataFile(session, work, file);
    return result;
  } catch (...) {
    CloseTarget(session);
    RemoveWorkFiles(work);
    throw;
  }
}

void InstallStructureSteps(UpdateSteps& steps) {
  steps.IsDBUpdated = IsDBUpdated;
  steps.UpdateDBSchema = UpdateDBSchema;
  steps.UpdateDBIndexes = UpdateDBIndexes;
  steps.OnWorkCopy = RunOnWorkCopy;
}

}  // namespace update
