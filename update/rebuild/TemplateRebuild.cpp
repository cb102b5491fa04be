/*
 * Rebuilds a database from its template. UpdateData checks disk space, checks that the template
 * exists and has a UserTables table, and copies the template beside the old database under the
 * template's name. When there is no old database it installs that copy in its place; otherwise
 * CarryUserTables brings the user's rows over, diary units are set, the old file is backed up and
 * the copy replaces it. A RebuildProgress lends the session a progress display for the whole
 * rebuild, and the row copying drives it. Every failure becomes a VbError whose number picks how
 * it is reported.
 */
#include "update/rebuild/TemplateRebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/profile/Owners.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "update/driver/FileOps.h"
#include "update/driver/Installation.h"
#include "update/driver/UpdateSequence.h"
#include "update/rebuild/RowCopy.h"
#include "update/schema/StructureDescription.h"

namespace update {

namespace {

// Compared with TemplateName exactly and case-sensitively; only a rebuild from this template gets
// its units set.
const QString kDiaryTemplate = QStringLiteral("DiaryTemplate.mdb");
// Matched case-insensitively against the whole DatabaseName, so only this one database gets the
// map pictures.
const QString kMapDatabase = QStringLiteral("map\\Map.mdb");

// The pictures a new map database gets, from the program's Templates\map folder.
const QStringList kMapPictures = {QStringLiteral("MapImage.vsr"), QStringLiteral("tree1.bmp"),
                                  QStringLiteral("hazard.bmp"),   QStringLiteral("rock.bmp"),
                                  QStringLiteral("gate.bmp"),     QStringLiteral("pump.bmp"),
                                  QStringLiteral("water.bmp")};

bool Exists(const QString& path) { return profile::IsOrdinaryFile(profile::NativePath(path)); }

// Clears the target path and its "-wal", "-shm" and "-journal" companions before the template is
// copied there, so nothing left from an earlier run sits beside the fresh copy.
void RemoveWithLogs(const QString& path) {
  const QString native = profile::NativePath(path);
  for (const char* side : {"", "-wal", "-shm", "-journal"}) DiscardFile(native + QLatin1String(side));
}

// The folder with its separator at the end, in the folder's own spelling.
QString WithSeparator(const QString& Folder) {
  // A folder that already ends in either separator is returned as it is, so it never gets a second
  // one.
  if (Folder.endsWith(QLatin1Char('\\')) || Folder.endsWith(QLatin1Char('/'))) return Folder;
  return InDataSet(Folder, QString());
}

// The progress display for the length of one rebuild: opened hidden, the session's while it is
// open, let go of however the rebuild ends.
class RebuildProgress {
 public:
  // The display comes from the session's window set and is registered as the session's
  // ProgressWindow, which is where the row copying moves its bar.
  explicit RebuildProgress(UpdateSession& session)
      : session_(session), display_(session.Windows().OpenProgress(session)) {
    session_.ProgressWindow = &display_;
  }
  ~RebuildProgress() {
    // The pointer is cleared only while it still points at this display, so a window installed
    // meanwhile by other code is left in place.
    if (session_.ProgressWindow == &display_) session_.ProgressWindow = nullptr;
    session_.Windows().CloseProgress(session_, display_);
  }
  // A copy would close the same display a second time.
  RebuildProgress(const RebuildProgress&) = delete;
  RebuildProgress& operator=(const RebuildProgress&) = delete;

  void ShowTable(const QString& caption) { display_.ShowStep(caption); }

 private:
  UpdateSession& session_;
  ProgressDisplay& display_;
};

// Names that go into a statement or criterion; one that cannot be bracketed is reported and its
// table passed over.
bool Writable(const QString& table, const QStringList& names) {
  // Names are checked in order; the first one that cannot be bracketed is logged once with its
  // table and ends the check as false.
  for (const QString& name : names) {
    if (CanBracket(name)) continue;
    LogError(TranslateText(QStringLiteral("The rows of |0| have not been carried over: the name |1| cannot be "
                                          "written in a statement."),
                           {table, name}),
             QString(), QStringLiteral("UpdateData"));
    return false;
  }
  return true;
}

// The first auto-increment field of a table, the merge's key.
QString AutoNumberFieldOf(const dao::Database& db, const QString& table) {
  // Fields are scanned in their stored order, and the first one with the dbAutoIncrField bit wins.
  // A table without one gives an empty name.
  const dao::Fields fields = db.TableDefs(table).Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields.Item(i).Attributes() & dao::dbAutoIncrField) return fields.Item(i).Name();
  }
  return QString();
}

// Carries the rows of every table UserTables lists from the old database into the new one, in
// one transaction on the new one. `T` names the table being carried, for the 3061 box.
void CarryUserTables(UpdateSession& session, RebuildProgress& progress, const QString& OldPath, const QString& NewPath,
                     const QString& DatabaseName, QString& Note, bool CheckAutoNumbers, QString& T) {
  dao::Workspace workspace = dao::DBEngine().Workspaces(0);
  dao::Database oldDb;
  dao::Database newDb;
  dao::Recordset userTables;
  dao::Recordset Source;
  dao::Recordset Target;
  // Closes the recordsets and databases when an exception leaves this function. On the normal path
  // they are closed explicitly below.
  dao::ScopedClose closing(Source, Target, userTables, newDb, oldDb);
  oldDb = workspace.OpenDatabase(profile::NativePath(OldPath), true);
  newDb = workspace.OpenDatabase(profile::NativePath(NewPath));
  // The list comes from the new file, the template's copy, so the template decides which tables
  // are carried.
  userTables = newDb.OpenRecordset(QStringLiteral("UserTables"), dao::dbOpenSnapshot);
  {
    // The commit is reached only after every listed table was carried; an exception thrown by any
    // table leaves the loop before it.
    dao::Transaction transaction(workspace);
    for (; !userTables.EOF_(); userTables.MoveNext()) {
      const vb::Variant name = userTables[QStringLiteral("UserTableName")].Value();
      // A Null name becomes empty and is skipped. So is a table the old database lacks, and one
      // whose name cannot be bracketed.
      T = name.IsNull() ? QString() : vb::CStr(name);
      if (T.isEmpty() || !HasTableNamed(oldDb, T) || !Writable(T, {T})) continue;
      const QString OldKey = GetPrimaryKeyField(oldDb, T);
      const QString NewKey = GetPrimaryKeyField(newDb, T);
      // Both keys and the auto-number field go into ORDER BY clauses or the merge's criteria, so
      // all of them must be writable.
      if (!Writable(T, {OldKey, NewKey, AutoNumberFieldOf(oldDb, T)})) continue;
      // When the old table has a primary key and the template's does not, error 3061 is raised.
      // UpdateData turns it into a box naming T, which is why T is passed back out.
      if (!OldKey.isEmpty()) {
        // A template table without the primary key the old one has cannot be ordered alike.
        if (NewKey.isEmpty()) vb::Raise(dao::kErrTooFewParameters, QStringLiteral("Too few parameters. Expected 1."),
                                        QStringLiteral("DAO.Database"));
        // Key order lets the auto-number check meet the old numbers rising, as 1, 2, 5.
        Source = oldDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + Bracketed(T) + QStringLiteral(" ORDER BY ") +
                                         Bracketed(OldKey),
                                     dao::dbOpenSnapshot);
        Target = newDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + Bracketed(T) + QStringLiteral(" ORDER BY ") +
                                         Bracketed(NewKey),
                                     dao::dbOpenDynaset);
      } else {
        // A table without a primary key is opened by name and copied in its stored order.
        Source = oldDb.OpenRecordset(T, dao::dbOpenSnapshot);
        Target = newDb.OpenRecordset(T, dao::dbOpenDynaset);
      }
      float Step = 0;
      std::int32_t Count = 0;
      std::int32_t Counter = 0;
      if (!Source.EOF_()) {
        // A snapshot's RecordCount counts only the rows visited, so the set is walked to its end
        // before counting and then rewound.
        Source.MoveLast();
        Count = Source.RecordCount();
        Source.MoveFirst();
        if (Count > 0) {
          // For example, 8 rows give a Step of 12.5 per row. An empty source keeps Step and Count
          // at 0 and shows no caption.
          Step = 100.0F / static_cast<float>(Count);
          progress.ShowTable(DatabaseName + QLatin1Char(' ') + T);
        }
      }
      // An empty template table takes appended rows; one the template already filled is merged
      // into.
      if (Target.EOF_()) {
        AddRecords(session, Step, Count, Counter, Note, DatabaseName, T, Source, Target, CheckAutoNumbers);
      } else {
        MergeRecords(session, Note, Step, Count, Counter, T, Source, Target, CheckAutoNumbers);
      }
      // Closed for each table, so the next table can reopen both recordsets.
      Source.Close();
      Target.Close();
    }
    // FaultPoint is passed "commit" and the file name just before the commit.
    FaultPoint(session, QStringLiteral("commit ") + QFileInfo(NewPath).fileName());
    transaction.Commit();
  }
  userTables.Close();
  newDb.Close();
  oldDb.Close();
}

}  // namespace

bool UpdateData(UpdateSession& session, const QString& TemplateName, const QString& DatabaseName,
                const QString& BackupName, const QString& Folder, QString& Note, bool CheckAutoNumbers,
                bool ReportMissingTemplate, const QString& FarmFile) {
  // Paths as this system writes them: they are shown and logged.
  const QString base = WithSeparator(Folder);
  const QString OldPath = profile::NativeSpelling(base + DatabaseName);
  // `step` names the current action; only a file-not-found error reports it.
  QString step = QStringLiteral("origfilepath = ") + OldPath;
  QString NewPath;
  QString T;
  try {
    // Declared inside the try, so the display is closed before any catch handler reports an error.
    RebuildProgress progress(session);
    if (!CheckEnoughDiskSpace(session, OldPath, Folder)) return false;
    const QString TemplatePath = CommonFilePath(TemplateName);
    if (!Exists(TemplatePath)) {
      // A missing template counts as success when it is not to be reported; nothing is changed.
      if (!ReportMissingTemplate) return true;
      MsgBoxStub(TranslateText(QStringLiteral("|0| was not found"), {TemplatePath}), vbOKOnly, GetFirmName(),
                 QStringLiteral("File Not Found"), QString(), kMsgStyleInformation, false);
      return false;
    }
    // The rows a rebuild carries are the ones its template's UserTables lists.
    if (const QString fault = TemplateFault(TemplatePath, {QStringLiteral("UserTables")}); !fault.isEmpty()) {
      // A template without UserTables would carry no rows, so the old database is left untouched.
      LogError(TranslateText(QStringLiteral("|0|, so |1| has not been rebuilt."), {fault, OldPath}), QString(),
               QStringLiteral("UpdateData"));
      return false;
    }

    NewPath = profile::NativeSpelling(base + TemplateName);
    // The copy keeps the template's name in the same folder and replaces the old file only at the
    // end.
    RemoveWithLogs(NewPath);
    step = QStringLiteral("Copying ") + TemplatePath + QStringLiteral(" to ") + NewPath;
    // Only the first attempt may fail with path-not-found; the map folder is then made and the
    // copy is tried once more. A second failure, or any other error, passes on.
    for (int attempt = 0;; ++attempt) {
      try {
        FaultPoint(session, QStringLiteral("copy ") + QFileInfo(NewPath).fileName());
        profile::CopyPlainFile(profile::NativePath(TemplatePath), profile::NativePath(NewPath),
                               {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
        break;
      } catch (const vb::VbError& e) {
        // The first map rebuild of a data set makes its map folder.
        if (e.Number() != vb::kErrPathNotFound || attempt > 0) throw;
        profile::MakeFolder(profile::NativePath(base + QStringLiteral("map")), 0777, profile::MadeFor::FolderOwner);
      }
    }

    if (!Exists(OldPath)) {
      // No database to carry rows from: the template copy takes its place.
      return InstallNewFile(session, NewPath, OldPath, Folder, DatabaseName);
    }
    step = QStringLiteral("Opening ") + NewPath;
    CarryUserTables(session, progress, OldPath, NewPath, DatabaseName, Note, CheckAutoNumbers, T);

    step = QStringLiteral("Setting units in ") + NewPath;
    if (TemplateName == kDiaryTemplate) SetDiaryUnits(session, NewPath, FarmFile);

    step = QStringLiteral("backing up ") + BackupName + QStringLiteral(" into ") + OldPath;
    // The backup happens before ReplaceDataFile, so the old database is backed up before the copy
    // takes its name.
    BackupFile(session, BackupName, OldPath);
    ReplaceDataFile(session, profile::NativePath(NewPath), profile::NativePath(OldPath));
    return true;
  } catch (const std::exception& error) {
    // Every exception is turned into a VbError, and its number chooses the report.
    const vb::VbError e = vb::ToVbError(error);
    switch (e.Number()) {
      case vb::kErrFileNotFound: LogError(e.Description(), e.Source(), step, QString(), 0, false); return false;
      case dao::kErrTooFewParameters:
        // T still names the table being carried when its template lacked the primary key.
        ShowErrorBox(e.Number(), e.Description(),
                     QStringLiteral("UpdateData\r\n\r\nThe Diary Database Template is missing a primary key in ") + T);
        return false;
      case kErrAutoIncrementConflict:
        // The run's summary learns of the stop; the error is then logged like any other.
        session.ConflictStopped = true;
        [[fallthrough]];
      default: LogError(e.Description(), e.Source(), QStringLiteral("UpdateData"), QString(), 0, false); return false;
    }
  }
}

bool InstallNewFile(UpdateSession& session, const QString& NewPath, const QString& OldPath, const QString& Folder,
                    const QString& DatabaseName) {
  // The program's Templates\map folder, which holds the pictures for a new map database.
  const QString SourceFolder = profile::NativeSpelling(GetProgramDirectory() + QStringLiteral("\\") +
                                                       QStringLiteral("Templates") + QStringLiteral("\\map"));
  QString step;
  try {
    step = QStringLiteral("renaming ") + NewPath + QStringLiteral(" to ") + OldPath;
    // The pictures are copied only after the rename succeeded.
    ReplaceDataFile(session, profile::NativePath(NewPath), profile::NativePath(OldPath));
    // The pictures belong to the map database, not to any path that happens to hold "map".
    if (DatabaseName.compare(kMapDatabase, Qt::CaseInsensitive) == 0) {
      step = QStringLiteral("Copying bitmaps");
      const QString target = WithSeparator(Folder) + QStringLiteral("map\\");
      for (const QString& name : kMapPictures) {
        // Each picture replaces any file of the same name in the data set's map folder.
        CopyReplacing(session, profile::NativePath(profile::JoinPath(SourceFolder, name)), profile::NativePath(target + name));
      }
    }
    return true;
  } catch (const std::exception& error) {
    const vb::VbError e = vb::ToVbError(error);
    // Errors are logged under the step that failed, and False is returned.
    LogError(e.Description(), e.Source(), step, QString(), 0, false);
    return false;
  }
}

void SetDiaryUnits(UpdateSession& session, const QString& DiaryPath, QString FarmFile) {
  dao::Database db;
  dao::Recordset details;
  dao::ScopedClose closing(details, db);
  try {
    // FarmFile is taken by value so that an empty one can be replaced by the configured file.
    if (FarmFile.isEmpty()) FarmFile = GetFarmFile();
    db = dao::DBEngine().OpenDatabase(profile::NativePath(FarmFile));
    details = db.OpenRecordset(QStringLiteral("Farm Details"), dao::dbOpenSnapshot);
    QString Units = QStringLiteral("Metric");
    if (!details.EOF_()) {
      const vb::Variant value = details[QStringLiteral("Diary Units")].Value();
      // Only the first row is read. A "Diary Units" of exactly "I" selects Imperial; a Null value,
      // any other value or an empty table leaves Metric.
      if (!value.IsNull() && vb::CStr(value) == QLatin1String("I")) Units = QStringLiteral("Imperial");
    }
    // The farm file is closed before the diary is opened for its query.
    details.Close();
    db.Close();
    RunFieldDefQuery(session, Units, DiaryPath);
  } catch (const std::exception& error) {
    const vb::VbError e = vb::ToVbError(error);
    // The error is logged under the configured farm file's path, even when another FarmFile was
    // passed.
    LogError(e.Description(), e.Source(), GetFarmFile(), QString(), 0, false);
  }
}

void RunFieldDefQuery(UpdateSession& session, const QString& Units, const QString& DiaryPath) {
  const QString Language = GetLanguage();
  // When the language queries report failure, the units query is not run.
  if (!session.Steps.LanguageQueries(session, DiaryPath, Language)) return;
  dao::Database db = dao::DBEngine().OpenDatabase(profile::NativePath(DiaryPath));
  dao::ScopedClose closing(db);
  // For example, Metric runs "qry_MetricFieldDef". dbFailOnError makes any failed row raise an
  // error.
  db.Execute(QStringLiteral("qry_") + Units + QStringLiteral("FieldDef"), dao::dbFailOnError);
  db.Close();
}

QString GetFarmFile() { return GetDataFileName(); }

// Registers UpdateData as the steps table's UpdateData.
void InstallRebuildSteps(UpdateSteps& steps) { steps.UpdateData = UpdateData; }

}  // namespace update
