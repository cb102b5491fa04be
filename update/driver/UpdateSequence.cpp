// The update of one data set and what it shares with the steps.
//
// Divisions, in order:
//   the status list .... the data set's line and its ending; the reports kept for the summary
//   shared ............. StructurePasses, WageCorrections, ShownFolder, InDataSet
//   the phases ......... one function each, in the order UpdateDataSet runs them: the user's
//                        confirmation, what an interrupted run left, the main data file, the
//                        modules, import and diary, the map, the wage, internet, export and wizard
//                        databases, the closing steps
//   UpdateDataSet ...... the phases in order on the run's copies, the line's result, and a failed
//                        set put back
#include "update/driver/UpdateSequence.h"

#include "update/driver/DataSetBackup.h"
#include "update/driver/DataSetLoop.h"
#include "update/driver/IniFileNames.h"
#include "update/driver/Installation.h"
#include "update/driver/Leftovers.h"
#include "update/driver/Staging.h"
#include "update/driver/StartUp.h"

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/Messages.h"
#include "CommonCode/UpdateAtWork.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/suite/Components.h"
#include "platform/suite/ErrorLog.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <optional>

namespace update {

namespace {

constexpr qsizetype kShownFolderLength = 240;

bool FileExists(const QString& path) { return profile::IsOrdinaryFile(profile::NativePath(path)); }

bool IsFarmEdition(std::int32_t edition) { return edition == 14 || edition == 18; }

// Whether the data set is the one the configuration's file-name keys name: the folder of
// [KORIMO] DataFileName, or any data set while that key is empty.
bool IsCurrentDataSet(const QString& DataSetFolder) {
  const QString configured = ReadIni(QStringLiteral("KORIMO"), QStringLiteral("DataFileName"), GetIniPath());
  if (configured.isEmpty()) return true;
  return QDir::cleanPath(profile::NativePath(FolderOfPath(configured))) ==
         QDir::cleanPath(profile::NativePath(DataSetFolder));
}

// The status list of the run: one line per data set, separated by a carriage return.
void AddDataSetLine(UpdateSession& session, const QString& DataSetFolder) {
  StatusDisplay* window = session.StatusWindow;
  if (window == nullptr) return;
  const QString list = window->DataList();
  window->SetDataList(list.isEmpty() ? ShownFolder(DataSetFolder)
                                     : list + QLatin1Char('\r') + ShownFolder(DataSetFolder));
  window->Repaint();
}

void EndDataSetLine(UpdateSession& session, const QString& ending) {
  StatusDisplay* window = session.StatusWindow;
  if (window == nullptr) return;
  window->SetDataList(window->DataList() + ending);
  // The data set's steps are over: the action line no longer tells one of them as going on.
  window->SetAction(QString());
  window->Repaint();
}

// The ending of the line of a data set that did not come through: why, when a box has told it,
// else `lineCause` (why, short, when no box told it and the loop's summary does).
QString IncompleteEnding(const UpdateSession& session, const QString& ProblemText, const QString& lineCause = {}) {
  if (!session.DataSetToldCause.isEmpty())
    return ProblemText + QStringLiteral(" - ") + session.DataSetToldCause + QStringLiteral(" - Incomplete");
  if (!lineCause.isEmpty()) return ProblemText + QStringLiteral(" - ") + lineCause + QStringLiteral(" - Incomplete");
  return ProblemText + QStringLiteral(" - Incomplete");
}

// Keeps what is reported while one data set is updated, for the summary of a data set that did
// not come through; every report still goes on to the error log.
class KeptReports {
 public:
  explicit KeptReports(QStringList& kept) : kept_(kept), previous_(suite::CurrentErrorLogFactory()) {
    suite::SetErrorLogFactory([this] { return std::make_unique<Tee>(*this); });
  }
  ~KeptReports() { suite::SetErrorLogFactory(previous_); }
  KeptReports(const KeptReports&) = delete;
  KeptReports& operator=(const KeptReports&) = delete;

 private:
  class Tee : public suite::ErrorLogComponent {
   public:
    explicit Tee(KeptReports& owner) : owner_(owner) {}
    void Report(const QString& description, int number, const QString& sourceAndProcedure, const QString& extra,
                const QString& program, int severity, bool flag) noexcept override {
      try {
        owner_.kept_ << description;
        const std::unique_ptr<suite::ErrorLogComponent> log =
            owner_.previous_ ? owner_.previous_() : std::make_unique<suite::FileErrorLog>();
        if (log) log->Report(description, number, sourceAndProcedure, extra, program, severity, flag);
      } catch (...) {
        // A report that cannot be kept or logged is lost, as a failing log loses it.
      }
    }

   private:
    KeptReports& owner_;
  };

  QStringList& kept_;
  suite::ErrorLogFactory previous_;
};

// "<file> cannot be read" for the engine's failure on a database of the set that is none it can
// read, as the line says it of a file it cannot read for its permissions; "" for any other.
QString UnreadableDatabase(const std::exception& error) {
  const auto* vbError = dynamic_cast<const vb::VbError*>(&error);
  if (vbError == nullptr || vbError->Number() != dao::kErrUnrecognizedFormat) return QString();
  static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
  const QRegularExpressionMatch match = quoted.match(profile::WithFileNames(vbError->Description()));
  if (!match.hasMatch()) return QString();
  return TranslateText(QStringLiteral("|0| cannot be read"), {profile::FileNameOf(match.captured(1))});
}

}  // namespace

bool StructurePasses(UpdateSession& session, const QString& fileName, const QString& filePath) {
  UpdateSteps& steps = session.Steps;
  return steps.OnWorkCopy(session, fileName, filePath, [&](const QString& path) {
    session.StructureUnfinished = false;
    if (!steps.IsDBUpdated(session, path)) steps.UpdateDBSchema(session, fileName, path);
    // A full pass whose work is not to be kept leaves nothing for the index pass.
    if (session.StructureUnfinished) return false;
    return steps.UpdateDBIndexes(session, fileName, path);
  });
}

void WageCorrections(UpdateSession& session, const QString& filePath) {
  UpdateSteps& steps = session.Steps;
  // None of them copies, renames or deletes a file.
  const dao::KeepFilesOpen keep;
  for (const UpdateSteps::PathStep* correction :
       {&steps.UpdateKiwiSaverDeductNames, &steps.CheckKiwiSaverEnrollType, &steps.CheckKiwiSaverContributionRates,
        &steps.CheckPayInterval, &steps.CheckContributionNames, &steps.FillWageNulls, &steps.FixKiwiSaverTaxCredit,
        &steps.CheckEarnerPremium, &steps.CheckAccommodationBenefit, &steps.FixDeductNames,
        &steps.FixEmployeeDeductions, &steps.CheckNZTaxTypes, &steps.CheckESCTRates}) {
    (*correction)(session, filePath);
  }
}

QString ShownFolder(const QString& DataSetFolder) {
  if (DataSetFolder.size() <= kShownFolderLength) return DataSetFolder;
  return QStringLiteral("...") + DataSetFolder.right(kShownFolderLength);
}

QString InDataSet(const QString& DataSetFolder, const QString& fileName) {
  const bool native = DataSetFolder.contains(QLatin1Char('/')) && !DataSetFolder.contains(QLatin1Char('\\'));
  return WithoutTrailingSeparator(DataSetFolder) + (native ? QLatin1Char('/') : QLatin1Char('\\')) + fileName;
}

QString WithoutTrailingSeparator(const QString& folder) {
  QString trimmed = folder;
  while (trimmed.size() > 1 && (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\'))))
    trimmed.chop(1);
  return trimmed;
}

namespace {

// The main data file of the edition: its plain name and the template a missing one is installed
// from; both empty for an edition without one.
struct MainDataFile {
  QString path;  // the listed file, else the configured name in the data-set folder
  QString fileName;
  QString templateName;
};

MainDataFile MainDataFileOf(const UpdateSession& session, const QString& DataSetFolder, std::int16_t ListIndex) {
  MainDataFile main;
  if (ListIndex > 0) {
    main.path = GetListedFile(ListIndex);
  } else {
    QString configured = GetDataFileName();
    main.path = InDataSet(DataSetFolder, FileNameOnly(configured));
  }
  if (IsFarmEdition(session.EditionCode)) {
    main.fileName = QStringLiteral("Farm32.mdb");
    main.templateName = QStringLiteral("FarmTemplate.mdb");
  } else if (session.EditionCode == 11 || session.EditionCode == 16) {
    main.fileName = QStringLiteral("Cashbook.mdb");
    main.templateName = QStringLiteral("CashbookTemplate.mdb");
  }
  return main;
}

// In development mode the user is asked first; False when he answers No.
bool UserWantsDataSet(const QString& DataSetFolder) {
  if (!IsDevelopmentMode()) return true;
  return MsgBoxStub(TranslateText(QStringLiteral("Update |0|"), {DataSetFolder}), vbYesNo, GetFirmName(),
                    QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, false) != vbNo;
}

// Where an earlier run was stopped while its copies took their files' names and its record of
// them cannot be followed (or names renames that were lost), the user chooses between finishing
// the renames and putting back that run's backup; where the backup cannot give back the whole set
// as before that run, putting back is not offered and the box says why. A run by a comma switch
// asks no one: the data set stays as it is, and the log and the exit status tell.
UpdateRenamesChooser AskHowToFinish(const UpdateSession& session) {
  if (session.SwitchRun) return {};
  return [](const UpdateRenamesQuestion& question) {
    const QString crlf = QStringLiteral("\r\n");
    QString prompt =
        (question.renameLost
             ? TranslateText(QStringLiteral("The last update of |0| was stopped while it renamed the data set's files, "
                                            "and one of the renames its record names was lost (|1|)."),
                             {question.folder, UpdateRenamesPath(question.folder)})
             : TranslateText(QStringLiteral("The last update of |0| was stopped while it renamed the data set's files, "
                                            "and its record of them cannot be followed: |1|."),
                             {question.folder, question.why})) +
        crlf + crlf;
    const QString finishes = QStringLiteral(
        "finishes the renames: each file not yet renamed takes the copy that update made of it, which holds all "
        "the file held and that update's changes; the data set as that update left it.");
    std::int32_t buttons = vbOKCancel;
    if (question.backup.isEmpty()) {
      prompt += TranslateText(QStringLiteral("The data set cannot be put back as it was before that update: |0|."),
                              {question.noPutBack}) +
                crlf + crlf + QStringLiteral("OK ") + finishes;
    } else {
      buttons = vbYesNoCancel;
      prompt += QStringLiteral("Yes ") + finishes + crlf +
                TranslateText(QStringLiteral("No puts back that update's backup |0|: the data set as it was before "
                                             "that update (each file that update had renamed goes back as it was; "
                                             "the files not yet renamed are as they were)."),
                              {question.backup});
      if (!question.madeByRun.isEmpty()) {
        const QString made = question.madeByRun.size() == 1
                                 ? QStringLiteral("|0| was made by that update and goes.")
                                 : QStringLiteral("|0| were made by that update and go.");
        prompt += QLatin1Char(' ') + TranslateText(made, {question.madeByRun.join(QStringLiteral(", "))});
      }
    }
    prompt += crlf + (question.backup.isEmpty()
                          ? QStringLiteral("Cancel leaves the data set as it is for now; the programs of the suite "
                                           "open nothing of it until it is finished.")
                          : QStringLiteral("Cancel leaves the data set as it is for now; the programs of the suite "
                                           "open nothing of it until it is finished or put back."));
    const std::int32_t answer = MsgBoxStub(prompt, buttons, GetFirmName(), QStringLiteral("Please Confirm"), QString(),
                                           kMsgStyleQuestion, false);
    if (answer == vbYes || (answer == vbOK && question.backup.isEmpty())) return UpdateRenamesChoice::Finish;
    if (answer == vbNo && !question.backup.isEmpty()) return UpdateRenamesChoice::PutBack;
    return UpdateRenamesChoice::Leave;
  };
}

// What an interrupted run left: an earlier run stopped while its copies took their files' names
// is finished (or put back) first; then a structure file that is there only as its compacted
// copy takes its name again, so that it is not installed anew. The leftovers found, for the
// backup.
QStringList RecoverInterruptedRun(const UpdateSession& session, const QString& DataSetFolder,
                                  const MainDataFile& main) {
  FinishUpdateRenames(DataSetFolder, AskHowToFinish(session));
  QStringList structureFiles{profile::NativePath(main.path),
                             profile::NativePath(InDataSet(DataSetFolder, QStringLiteral("Wage32.mdb")))};
  if (!main.fileName.isEmpty()) structureFiles << profile::NativePath(InDataSet(DataSetFolder, main.fileName));
  structureFiles.removeDuplicates();
  return RecoverLeftovers(structureFiles);
}

// The main data file found (the listed one, else the edition's name in the folder, whose
// configuration key is then checked) or installed from the edition's template. Its path stays
// in main.path.
bool FindOrInstallMainDataFile(UpdateSession& session, const QString& DataSetFolder, MainDataFile& main) {
  if (FileExists(main.path)) return true;
  const QString key = QStringLiteral("DataFileName");
  main.path = InDataSet(DataSetFolder, main.fileName);
  if (FileExists(main.path)) return CheckIniFileName(key, main.path);
  ShowStatus(session, QStringLiteral("Adding"), main.fileName);
  return session.Steps.InstallFromSkeleton(session, DataSetFolder, main.fileName, key, main.templateName);
}

// The main data file's empty bank texts (whose result does not count), its structure and
// indexes (whatever came before), its budget seasons (farm editions) and translated texts.
bool UpdateMainDataFile(UpdateSession& session, const MainDataFile& main, bool found) {
  UpdateSteps& steps = session.Steps;
  if (found) steps.ClearEmptyBankFields(session, main.path);
  bool status = StructurePasses(session, main.fileName, main.path);
  // Neither copies, renames or deletes a file: the file stays open from one to the next.
  const dao::KeepFilesOpen keep;
  if (IsFarmEdition(session.EditionCode) && status) {
    status = steps.AddBudgetStart(session, QStringLiteral("BudgetStart"), main.path);
  }
  if (status) status = steps.RefreshFarmTrans(session, main.path, main.templateName, false);
  return status;
}

// The modules and import databases replaced from the common folder, then the diary rebuilt from
// its template.
bool ReplaceModulesImportAndRebuildDiary(UpdateSession& session, const QString& DataSetFolder, QString& ProblemText) {
  UpdateSteps& steps = session.Steps;
  const QString action = QStringLiteral("Updating");
  ShowStatus(session, action, QStringLiteral("Modules.mdb"));
  if (!steps.InstallFromSkeleton(session, DataSetFolder, QStringLiteral("Modules.mdb"),
                                 QStringLiteral("ModuleFileName"), QString())) {
    return false;
  }
  ShowStatus(session, action, QStringLiteral("Import.mdb"));
  if (!steps.InstallFromSkeleton(session, DataSetFolder, QStringLiteral("Import.mdb"),
                                 QStringLiteral("ImportWizardFileName"), QString())) {
    return false;
  }
  ShowStatus(session, action, QStringLiteral("Diary.mdb"));
  return steps.UpdateData(session, QStringLiteral("DiaryTemplate.mdb"), QStringLiteral("Diary.mdb"),
                          QStringLiteral("DiaryOld.mdb"), DataSetFolder, ProblemText, /*CheckAutoNumbers=*/true,
                          /*ReportMissingTemplate=*/true, session.MainDataFilePath);
}

// The map database rebuilt from its template (farm editions), and its pictures.
bool RebuildMap(UpdateSession& session, const QString& DataSetFolder, QString& ProblemText) {
  UpdateSteps& steps = session.Steps;
  ShowStatus(session, QStringLiteral("Updating"), QStringLiteral("Map.mdb"));
  if (!steps.UpdateData(session, QStringLiteral("map\\MapTemplate.mdb"), QStringLiteral("map\\Map.mdb"),
                        QStringLiteral("map\\MapOld.mdb"), DataSetFolder, ProblemText, /*CheckAutoNumbers=*/false,
                        /*ReportMissingTemplate=*/false, QString())) {
    return false;
  }
  steps.EnsureMapFiles(session, DataSetFolder);
  return true;
}

// The wage database: installed when missing (no passes or corrections this run), replaced when
// it has no Version table, else its tax types checked; then its configuration key, its
// structure passes and its corrections. `action` is left as the status line says it ("Adding",
// or "Updating" after a replacement), for the next database's line.
bool UpdateWageDatabase(UpdateSession& session, const QString& DataSetFolder, QString& action) {
  UpdateSteps& steps = session.Steps;
  action = QStringLiteral("Adding");
  const QString key = QStringLiteral("WageFileName");
  const QString fileName = QStringLiteral("Wage32.mdb");
  const QString filePath = InDataSet(DataSetFolder, fileName);
  if (!FileExists(filePath)) {
    ShowStatus(session, action, fileName);
    return steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
  }
  bool status = true;
  if (steps.LacksVersionTable(session, DataSetFolder, fileName)) {
    action = QStringLiteral("Updating");
    status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
  } else {
    steps.CheckWagetaxRates(session, filePath, QStringLiteral("Wage32.mdb"));
  }
  if (status) {
    // Only the current data set's wage database takes the key over; the other data sets'
    // would otherwise leave the wage book posting into another farm's cashbook.
    const QString configured = ReadIni(QStringLiteral("KORIMO"), key, GetIniPath());
    if (configured.contains(QLatin1String("Wage32.mdb"), Qt::CaseInsensitive) && IsCurrentDataSet(DataSetFolder)) {
      WriteIniFileName(QStringLiteral("Korimo"), key, filePath, GetIniPath());
    } else {
      CheckIniFileName(key, filePath);
    }
  }
  status = StructurePasses(session, fileName, filePath);
  if (status) WageCorrections(session, filePath);
  return status;
}

// The internet database: installed when missing, given its Version table and country codes
// when it has none; its default links in any case. True unless the installation failed.
bool UpdateInternetDatabase(UpdateSession& session, const QString& DataSetFolder, const QString& action) {
  UpdateSteps& steps = session.Steps;
  const QString fileName = QStringLiteral("Internet.mdb");
  const QString filePath = InDataSet(DataSetFolder, fileName);
  bool status = true;
  const bool found = FileExists(filePath);
  if (!found) {
    ShowStatus(session, action, fileName);
    status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, QStringLiteral("InternetFileName"), QString());
  }
  // The corrections copy, rename or delete no file: the file stays open from one to the next.
  const dao::KeepFilesOpen keep;
  if (found && steps.LacksVersionTable(session, DataSetFolder, fileName)) {
    steps.AddVersionTable(session, filePath, 5);
    steps.AddCountryCodes(session, filePath);
  }
  steps.AddDefaultURLs(session, filePath);
  return status;
}

// The export database replaced when outdated, then the wizard database's corrections.
bool UpdateExportAndWizards(UpdateSession& session, const QString& DataSetFolder) {
  UpdateSteps& steps = session.Steps;
  const QString fileName = QStringLiteral("Export.mdb");
  if (!steps.UpdateExportDB(session, DataSetFolder, fileName, QStringLiteral("ExportFileName"),
                            QStringLiteral("Updating"), InDataSet(DataSetFolder, fileName))) {
    return false;
  }
  return steps.UpdateWizardsDB(session, DataSetFolder);
}

// The databases of the data set, from the main data file to the wizards, each only when every
// one before came through. The notes of deleted information go to ProblemText.
bool UpdateDatabases(UpdateSession& session, const QString& DataSetFolder, MainDataFile& main, QString& ProblemText) {
  const bool found = FindOrInstallMainDataFile(session, DataSetFolder, main);
  bool status = UpdateMainDataFile(session, main, found);
  if (status) {
    session.MainDataFilePath = main.path;
    status = ReplaceModulesImportAndRebuildDiary(session, DataSetFolder, ProblemText);
  }
  if (IsFarmEdition(session.EditionCode) && status) status = RebuildMap(session, DataSetFolder, ProblemText);
  QString action = QStringLiteral("Adding");
  if (status) status = UpdateWageDatabase(session, DataSetFolder, action);
  if (status) status = UpdateInternetDatabase(session, DataSetFolder, action);
  if (status) status = UpdateExportAndWizards(session, DataSetFolder);
  return status;
}

// A switch run that could not refresh the GST types from the program folder's Modules.mdb: the
// log (with the engine's reason, reported before) and the standard error say so and what to do,
// and the data set goes back as it was, its run not done.
[[noreturn]] void GstTypesNotRefreshed(const QString& DataSetFolder) {
  const QString folder = GetProgramDirectory();
  const QString modules = profile::JoinPath(folder, QStringLiteral("Modules.mdb"));
  const bool missing = !FileExists(modules);
  const QString text =
      missing ? TranslateText(QStringLiteral("The program folder |0| holds no Modules.mdb, from which the GST types of "
                                             "the data set in |1| are refreshed, so the data set has not been updated: "
                                             "nothing in it has been changed. Install the Korimo programs again (their "
                                             "program folder holds Modules.mdb), or name a program folder that holds "
                                             "it, and run the update again."),
                              {profile::NativeSpelling(folder), profile::NativeSpelling(DataSetFolder)})
              : TranslateText(QStringLiteral("The GST types of the data set in |1| could not be refreshed from |0| "
                                             "(the error log says why), so the data set has not been updated: nothing "
                                             "in it has been changed."),
                              {profile::NativeSpelling(modules), profile::NativeSpelling(DataSetFolder)});
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  vb::Raise(missing ? vb::kErrFileNotFound : vb::kErrPathFileAccess, text);
}

// The closing steps of a data set that came through: the translation, the tax types of a
// switch run, the stale query dropped and the diary's conversion.
void RunClosingSteps(UpdateSession& session, const QString& DataSetFolder) {
  UpdateSteps& steps = session.Steps;
  // None of them copies, renames or deletes a file: each file stays open from one step to the
  // next, and every one is closed before the copies take their files' names.
  const dao::KeepFilesOpen keep;
  steps.RefreshLanguage(session, DataSetFolder);
  if (session.SwitchRun && !steps.UpdatetaxType(session, session.MainDataFilePath))
    GstTypesNotRefreshed(DataSetFolder);
  steps.DropTransBankQuery(session, session.MainDataFilePath);
  steps.ConvertDiaryToGrid(session, InDataSet(DataSetFolder, QStringLiteral("Diary.mdb")), session.MainDataFilePath);
}

// The data set of another user's, run by the administrator: its line and a box (a run by a comma
// switch, which may have no one to answer it, logs and prints it instead) say whose it is and to
// run the update as him; nothing in the set is touched.
void RefuseOtherUsersDataSet(UpdateSession& session, const QString& DataSetFolder, const QString& owner) {
  AddDataSetLine(session, DataSetFolder);
  const QString text =
      DataSetOfAnotherUserText(DataSetFolder, owner, TranslateText(QStringLiteral("it has not been updated"), {}),
                               TranslateText(QStringLiteral("it updates the data set"), {}));
  if (session.SwitchRun) {
    LogError(text, QString(), QStringLiteral("UpdateDataSet"));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  } else {
    MsgBoxStub(text, vbOKOnly, GetFirmName(), QStringLiteral("A Problem has Occurred"), QString(), kMsgStyleInformation,
               false);
  }
  session.DataSetToldCause = TranslateText(QStringLiteral("belongs to the user |0|"), {owner});
  session.RefusedDataSet = true;
  EndDataSetLine(session, IncompleteEnding(session, QString()));
}

}  // namespace

bool UpdateDataSet(UpdateSession& session, const QString& DataSetFolder, std::int16_t ListIndex) {
  QString ProblemText;
  // Why the data set was not updated, for its line: a database of the set that cannot be read.
  QString lineCause;
  bool lineEnded = false;
  session.DataSetDone = false;
  session.DataSetToldCause.clear();
  session.DataSetReports.clear();
  const KeptReports kept(session.DataSetReports);
  // What fails in the data set's update is told by the loop's summary (a comma run by its exit
  // status), not as it happens: a run left to itself is never held by a box.
  const CallerTellsFailures toldAtTheEnd;
  // A set another user owns is his to update (CommonCode/DataSetOwner.h): nothing in it is
  // touched, not even the update's mark. The folder is held from here on (outliving the mark): a
  // folder put in its place later is refused at the run's next act there.
  std::optional<profile::HeldFolder> held;
  if (const QString owner = HoldDataSetFolder(DataSetFolder, held); !owner.isEmpty()) {
    RefuseOtherUsersDataSet(session, DataSetFolder, owner);
    return false;
  }
  // From the first look at the set until it is done with it, the other programs find the update
  // at work on it (outliving the holds and copies below).
  const UpdateAtWork atWork(DataSetFolder);
  DataSetSafeguard safeguard;
  DataSetStaging staging;
  try {
    if (!UserWantsDataSet(DataSetFolder)) {
      session.DataSetDone = true;
      return true;
    }
    AddDataSetLine(session, DataSetFolder);
    MainDataFile main = MainDataFileOf(session, DataSetFolder, ListIndex);
    const QStringList leftovers = RecoverInterruptedRun(session, DataSetFolder, main);

    // Before anything of the data set changes, its databases are held for this program and backed
    // up; a failed backup arrives as an error.
    if (!SafeguardDataSet(DataSetFolder, FileExists(main.path) ? main.path : InDataSet(DataSetFolder, main.fileName),
                          safeguard, session.BackupCopier)) {
      session.DataSetToldCause = safeguard.refused;
      EndDataSetLine(session, IncompleteEnding(session, ProblemText));
      return false;
    }
    StoreLeftovers(leftovers, safeguard.backup);

    // From here on the run writes to copies of the data set's databases, which take their files'
    // names together at the end (DataSetStaging).
    staging.Stage(session, DataSetDatabasePaths(DataSetFolder, main.path));
    session.RunCopies = &staging;
    session.RunBackup = safeguard.backup;
    session.RunDataSet = DataSetFolder;
    struct RunCopiesEnd {
      UpdateSession& session;
      ~RunCopiesEnd() {
        session.RunCopies = nullptr;
        session.RunBackup.clear();
        session.RunDataSet.clear();
      }
    } runCopiesEnd{session};

    const bool status = UpdateDatabases(session, DataSetFolder, main, ProblemText);
    session.DataSetDone = ProblemText.isEmpty() && status;
    EndDataSetLine(session, session.DataSetDone ? QStringLiteral(" - Done") : IncompleteEnding(session, ProblemText));
    lineEnded = true;

    if (status) {
      RunClosingSteps(session, DataSetFolder);
      staging.Commit(session, DataSetFolder, safeguard.backup, safeguard.files);
    } else {
      staging.Discard();
      UndoFailedRun(safeguard, DataSetFolder);
    }
    return status;
  } catch (const DataSetLeftAsIs&) {
    // The user has been told which file was left as it is.
  } catch (const UpdateRenamesChoiceNeeded& e) {
    // The user answered Cancel to the question on an earlier update's renames: that box said the
    // set stays as it is, and the summary does not tell it again. A run that asks no one logs it.
    if (!session.SwitchRun) session.DataSetToldCause = TranslateText(QStringLiteral("left as it is for now"), {});
    LogError(e, QStringLiteral("UpdateDataSet"));
  } catch (const std::exception& e) {
    // The log says why the data set is incomplete, and the loop's summary with it (a failed
    // backup has been told). A folder exchanged for the set's refused the act: a refusal.
    if (held && held->Exchanged()) session.RefusedDataSet = true;
    if (!safeguard.refused.isEmpty()) session.DataSetToldCause = safeguard.refused;
    lineCause = UnreadableDatabase(e);
    LogError(e, QStringLiteral("UpdateDataSet"));
  }
  // A failure after the line said Done (a closing step, or the copies taking their files'
  // names) puts the data set back as well: the line and the loop's summary say so.
  if (!lineEnded || session.DataSetDone) {
    session.DataSetDone = false;
    // The set is put back below whether or not its line can still be written.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(),
                    [&] { EndDataSetLine(session, IncompleteEnding(session, ProblemText, lineCause)); });
  }
  try {
    staging.Discard();
    UndoFailedRun(safeguard, DataSetFolder);
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("UpdateDataSet"));
  }
  return false;
}

}  // namespace update
