#pragma once
// The update program's run-wide state: what the old program kept in module globals, gathered in
// one object so that each run (and each test) starts from a fresh one.
#include "CommonCode/krFunctions.h"
#include "platform/dao/Database.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/UpdateWindows.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace update {

class UpdateSession;
class DataSetStaging;

// Free megabytes of the file system holding a folder, and a file's size in megabytes (-1 when
// it cannot be read or is in use); Installation.h.
std::int32_t GetFreeSpace(const QString& folder);
std::int32_t GetFileLength(const QString& FilePath);

// What the driver needs of the status window: the list of data sets with their results, the
// current action line and an immediate repaint. The status window implements it; tests record it.
class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  virtual QString DataList() const = 0;               // lblData
  virtual void SetDataList(const QString& text) = 0;  // lines separated by a carriage return
  virtual void SetAction(const QString& text) = 0;    // lbl_diary
  virtual void Repaint() = 0;
};

// The steps one data set's update calls, each by contract: True when it ran to its end. Every step
// opens and closes its own databases. The program installs the floors' own (ProgramSteps.h);
// tests put recording doubles in their place.
struct UpdateSteps {
  using PathStep = std::function<bool(UpdateSession&, const QString& filePath)>;
  using FolderStep = std::function<bool(UpdateSession&, const QString& dataSetFolder)>;

  // Structure passes of the main data file and the wage database.
  PathStep IsDBUpdated;
  std::function<bool(UpdateSession&, const QString& fileName, const QString& filePath)> UpdateDBSchema;
  std::function<bool(UpdateSession&, const QString& fileName, const QString& filePath)> UpdateDBIndexes;
  // Runs a data file's structure passes so that they land whole or not at all: `passes` is
  // handed the path to work on. True when the passes returned True and their work was kept.
  std::function<bool(UpdateSession&, const QString& fileName, const QString& filePath,
                     const std::function<bool(const QString& workPath)>& passes)>
      OnWorkCopy;
  // Installation from the common folder's skeleton files.
  std::function<bool(UpdateSession&, const QString& dataSetFolder, const QString& fileName, const QString& iniKey,
                     const QString& skeletonName)>
      InstallFromSkeleton;
  std::function<bool(UpdateSession&, const QString& dataSetFolder, const QString& fileName)> LacksVersionTable;
  std::function<bool(UpdateSession&, const QString& dataSetFolder, const QString& fileName, const QString& iniKey,
                     const QString& action, const QString& filePath)>
      UpdateExportDB;
  std::function<void(UpdateSession&, const QString& dataSetFolder)> EnsureMapFiles;

  // The diary and map rebuild from their templates. The rebuild adds its notes of deleted
  // information to problemText.
  std::function<bool(UpdateSession&, const QString& templateName, const QString& target, const QString& oldCopy,
                     const QString& dataSetFolder, QString& problemText, bool CheckAutoNumbers, bool ReportMissingTemplate,
                     const QString& mainDataFilePath)>
      UpdateData;

  // Corrections of the main data file.
  PathStep ClearEmptyBankFields;
  std::function<bool(UpdateSession&, const QString& tableName, const QString& filePath)> AddBudgetStart;
  std::function<bool(UpdateSession&, const QString& filePath, const QString& templateName, bool AllTables)>
      RefreshFarmTrans;

  // The wage database: its tax-type copy and the thirteen corrections, in the order they run.
  std::function<bool(UpdateSession&, const QString& filePath, const QString& fileName)> CheckWagetaxRates;
  PathStep UpdateKiwiSaverDeductNames;
  PathStep CheckKiwiSaverEnrollType;
  PathStep CheckKiwiSaverContributionRates;
  PathStep CheckPayInterval;
  PathStep CheckContributionNames;
  PathStep FillWageNulls;
  PathStep FixKiwiSaverTaxCredit;
  PathStep CheckEarnerPremium;
  PathStep CheckAccommodationBenefit;
  PathStep FixDeductNames;
  PathStep FixEmployeeDeductions;
  PathStep CheckNZTaxTypes;
  PathStep CheckESCTRates;

  // The internet and wizard databases.
  std::function<bool(UpdateSession&, const QString& filePath, std::int32_t version)> AddVersionTable;
  PathStep AddCountryCodes;
  PathStep AddDefaultURLs;
  FolderStep UpdateWizardsDB;

  // The language queries of one database file for a language name, and for the installation's
  // language; the installation and the template rebuild call them on a file they have made.
  std::function<bool(UpdateSession&, const QString& filePath, const QString& language)> LanguageQueries;
  PathStep CheckLanguage;

  // The closing steps of a complete data set. RefreshLanguage with an empty folder is the "ALL" run.
  FolderStep RefreshLanguage;
  PathStep UpdatetaxType;
  PathStep DropTransBankQuery;
  std::function<bool(UpdateSession&, const QString& diaryPath, const QString& mainDataFilePath)> ConvertDiaryToGrid;

  // The driver's own steps; every other step raises "<step> is not available" until its floor
  // plugs it in (ProgramSteps.h).
  static UpdateSteps Program();
};

class UpdateSession {
 public:
  std::int32_t EditionCode = 0;           // 14, 18 farm editions; 11, 16 money editions
  bool CurrentOnly = false;               // a "CURRENT" run: the data root alone
  bool SwitchRun = false;                 // a comma-switch run whose data folder exists
  StatusDisplay* StatusWindow = nullptr;      // none in an "ALL" or comma-switch run
  ProgressDisplay* ProgressWindow = nullptr;  // while the template rebuild shows its progress
  QString MainDataFilePath;               // the main data file of the data set being updated
  QString LanguageDataPath;               // the translation run's data-set folder; empty: the configured files
  bool StopOnConflict = false;            // the rebuild stops on an auto-increment conflict
  QString SavedLanguage;                  // in effect before a comma-switch run
  std::int32_t SavedCountry = 0;
  QString SavedProgramDirectory;
  // The comma switch's language, country and program directory, for this run only.
  std::optional<SettingOverrides> SwitchSettings;

  UpdateSteps Steps = UpdateSteps::Program();
  // How each file goes into a data set's backup (tests put faults in its place).
  BackupCopy BackupCopier = CopyIntoBackup;
  // What the disk-space check asks of the disk (tests give their own figures).
  std::function<std::int32_t(const QString& folder)> FreeSpace = GetFreeSpace;
  std::function<std::int32_t(const QString& filePath)> FileLength = GetFileLength;

  // The loop's record of the run: the data sets whose line ended "Incomplete", and whether a
  // rebuild stopped on an auto-increment conflict, which a re-run without stopping can mend.
  QString ProblemList;
  bool FixableProblem = false;
  // Set by the template rebuild when it stopped on an auto-increment conflict (error 1000);
  // the loop reads it after each data set.
  bool ConflictStopped = false;
  // Whether the last data set's line ended "Done" (or the data set was skipped).
  bool DataSetDone = false;
  // Why the data set being updated was not, when a box has told the user (a file in use,
  // read-only or left as it is): short, for its line; the summary does not tell it again.
  QString DataSetToldCause;
  // What was reported while the data set was updated, for the summary of one that did not end
  // "Done".
  QStringList DataSetReports;
  // The summary's account of each data set nobody has told about: its folder and what was
  // reported.
  std::vector<std::pair<QString, QString>> ProblemReasons;

  // The structure passes' two databases, which OpenAllDB replaces: the data file being brought
  // to its structure, and its structure description, which stays open from one pass to the next.
  dao::Database TargetDB;
  dao::Database DescriptionDB;
  // The full pass's error policy: armed, each failure is handled where it happens and the pass
  // goes on; a failure that stands in the way of a refill is noted.
  bool PassArmed = false;
  bool RefillFailed = false;
  // The file the structure step's last compaction made (a native path), which the next pass
  // takes: the index pass right after the full pass copies a file it did not write rather than
  // compacting it again.
  QString CompactedFile;
  // The work copy the structure passes are writing, while they run: it is flushed whole before
  // it takes the file's name, so its own commits need not wait for the disk.
  QString WorkFile;
  // Set when the run refused a data set (another user's, or one whose folder another folder took
  // the place of): the program then ends with status 1, as every refusal does.
  bool RefusedDataSet = false;
  // Set when a data set of the loop's last pass did not end "Done" (failed and put back, refused,
  // or left as it is): the program then ends with status 1, after the summary's box.
  bool FailedDataSet = false;
  // The run's copies of the data set being updated (Staging.h), while it is staged: a step that
  // fails on one fails the data set, whose copies are then thrown away.
  const DataSetStaging* RunCopies = nullptr;
  // The backup the data set being updated got before anything of it changed (BackUpDataSet), and
  // the data set's folder, while its run lasts; empty outside one.
  QString RunBackup;
  QString RunDataSet;
  // Set when a full pass ends with a rebuilt table still in its copy, or without the relations
  // of its template: the structure step then keeps the file as it was.
  bool StructureUnfinished = false;
  // The diary conversion's two databases, open while it runs: the data set's Diary.mdb and its
  // main data file.
  dao::Database gDiaryDB;
  dao::Database gFarmDB;
  // Called with a name before each file operation and each guarded operation of the structure
  // passes; tests raise or stop the process there.
  std::function<void(const QString& point)> FaultPoint;
  // The translation window's pause before it translates, in milliseconds (the tests that run
  // the whole update hundreds of times shorten it).
  int TranslationPauseMs = 1000;

  // The windows the core calls (UpdateWindows.h): the program's own, a test's double, or until
  // one is set UpdateWindows::None().
  UpdateWindows& Windows() const { return *windows_; }
  void SetWindows(UpdateWindows& windows) { windows_ = &windows; }

 private:
  UpdateWindows* windows_ = &UpdateWindows::None();
};

}  // namespace update
