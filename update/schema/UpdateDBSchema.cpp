#include "update/schema/UpdateDBSchema.h"

#include <QFile>
#include <QFileInfo>

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/Paths.h"
#include "update/driver/Leftovers.h"
#include "update/schema/AutoNumberTables.h"
#include "update/schema/Compaction.h"
#include "update/schema/IndexPass.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/TablePhase.h"

namespace update {

namespace {

// The template whose relations the file takes.
QString RelationsTemplate(const QString& FileName) {
  return FileName == QLatin1String("Wage32.mdb") ? QStringLiteral("WageTemplate.mdb")
                                                 : QStringLiteral("FarmTemplate.mdb");
}

void CloseTarget(UpdateSession& session) {
  try {
    if (!session.TargetDB.IsNothing()) session.TargetDB.Close();
  } catch (const std::exception&) {
    // Closed already.
  }
  session.TargetDB = dao::Database();
}

void RemoveWorkFiles(const QString& work) {
  for (const QString& file : {work, BackPath(work)})
    for (const QString& side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
      QFile::remove(file + side);
}

}  // namespace

bool UpdateDBSchema(UpdateSession& session, const QString& FileName, const QString& FilePath) {
  session.PassArmed = false;
  session.RefillFailed = false;
  if (!OpenAllDB(session, FileName, FilePath)) return false;
  UpdateSteps& steps = session.Steps;
  QStringList copied;
  {
    forms::MousePointer hourglass(forms::vbHourglass);
    dao::Database& description = session.DescriptionDB;
    for (const char* table : {"myTABLE", "myINDEX", "myQUERY"})
      description.Execute(QStringLiteral("update %1 set [status] = 'NEW'").arg(QLatin1String(table)));
    dao::Recordset tables = description.OpenRecordset(QStringLiteral("select * from myTABLE"), dao::dbOpenDynaset);
    dao::Recordset queries = description.OpenRecordset(QStringLiteral("select * from myQUERY"), dao::dbOpenDynaset);
    dao::Recordset indexes = description.OpenRecordset(QStringLiteral("select * from myINDEX"), dao::dbOpenDynaset);

    Guarded(session, QStringLiteral("delete relations"), [&] { steps.DeleteRelations(session); });
    copied = CopyAutoNumberTables(session);
    MarkStructure(session, FileName, tables, indexes, queries);
    UpdateTables(session, FileName, tables);
    // The index phase opens both databases again.
    Guarded(session, QStringLiteral("index phase"), [&] { steps.IndexPhase(session, FileName, FilePath); });
    Guarded(session, QStringLiteral("query phase"), [&] { steps.QueryPhase(session); });
  }
  Guarded(session, QStringLiteral("copy relations"), [&] {
    steps.CopyRelations(session, FilePath, GetCommonFolder() + QLatin1Char('\\') + RelationsTemplate(FileName));
  });
  RefillAutoNumberTables(session);
  FindTempTableName(session, session.TargetDB);

  // A table the pass took apart whose rows could not go back is no file to keep.
  QStringList unfinished;
  for (const QString& table : copied)
    if (FindTableName(session.TargetDB, QLatin1Char('_') + table)) unfinished << table;
  if (!unfinished.isEmpty()) {
    ReportError(TranslateText(QStringLiteral("The rows of |0| could not be put back after its rebuild, so |1| has been "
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
  const QString file = profile::NativePath(filePath);
  if (DescriptionFileName(fileName).isEmpty() || !QFileInfo(file).isFile()) return passes(filePath);
  const QString work = WorkCopyPath(file);
  session.StructureUnfinished = false;
  // A work copy that is there already is not this run's (the engine refuses to write over it).
  const bool taken = QFileInfo::exists(work);
  try {
    FaultPoint(session, QStringLiteral("work copy ") + QFileInfo(file).fileName());
    dao::DBEngine().CompactDatabase(file, work);
  } catch (...) {
    if (!taken) RemoveWorkFiles(work);
    throw;
  }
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
