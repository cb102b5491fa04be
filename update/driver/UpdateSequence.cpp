#include "update/driver/UpdateSequence.h"

#include "update/driver/DataSetBackup.h"
#include "update/driver/DataSetLoop.h"
#include "update/driver/IniFileNames.h"
#include "update/driver/Installation.h"
#include "update/driver/Leftovers.h"
#include "update/driver/Staging.h"
#include "update/driver/StartUp.h"

#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/suite/ErrorLog.h"
#include "platform/vb/VbError.h"

#include <QDir>

#include <memory>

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
  window->Repaint();
}

// The ending of the line of a data set that did not come through: why, when a box has told it.
QString IncompleteEnding(const UpdateSession& session, const QString& ProblemText) {
  if (!session.DataSetToldCause.isEmpty())
    return ProblemText + QStringLiteral(" - ") + session.DataSetToldCause + QStringLiteral(" - Incomplete");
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

bool UpdateDataSet(UpdateSession& session, const QString& DataSetFolder, std::int16_t ListIndex) {
  UpdateSteps& steps = session.Steps;
  QString ProblemText;
  bool status = false;
  bool lineEnded = false;
  session.DataSetDone = false;
  session.DataSetToldCause.clear();
  session.DataSetReports.clear();
  const KeptReports kept(session.DataSetReports);
  DataSetSafeguard safeguard;
  DataSetStaging staging;
  try {
    // 1. Development mode asks first; No skips the data set.
    if (IsDevelopmentMode()) {
      const std::int32_t answer =
          MsgBoxStub(TranslateText(QStringLiteral("Update |0|"), {DataSetFolder}), vbYesNo, GetFirmName(),
                     QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, false);
      if (answer == vbNo) {
        session.DataSetDone = true;
        return true;
      }
    }

    // 2. The data set's line in the status list.
    AddDataSetLine(session, DataSetFolder);

    // 3 to 6. The main data file: the listed one, else the configured name in this folder; a
    // missing one is installed from the edition's template.
    QString action = QStringLiteral("Adding");
    QString filePath;
    if (ListIndex > 0) {
      filePath = GetListedFile(ListIndex);
    } else {
      QString configured = GetDataFileName();
      filePath = InDataSet(DataSetFolder, FileNameOnly(configured));
    }
    QString key = QStringLiteral("DataFileName");
    QString mainFileName;
    QString templateName;
    if (IsFarmEdition(session.EditionCode)) {
      mainFileName = QStringLiteral("Farm32.mdb");
      templateName = QStringLiteral("FarmTemplate.mdb");
    } else if (session.EditionCode == 11 || session.EditionCode == 16) {
      mainFileName = QStringLiteral("Cashbook.mdb");
      templateName = QStringLiteral("CashbookTemplate.mdb");
    }
    QString fileName = mainFileName;

    // An earlier run stopped while its copies took their files' names is finished (or put back)
    // first; then what an interrupted run left beside the structure files is set right: a file
    // that is there only as its compacted copy takes its name again, so that it is not installed
    // anew.
    FinishUpdateRenames(DataSetFolder);
    QStringList structureFiles{profile::NativePath(filePath),
                               profile::NativePath(InDataSet(DataSetFolder, QStringLiteral("Wage32.mdb")))};
    if (!mainFileName.isEmpty()) structureFiles << profile::NativePath(InDataSet(DataSetFolder, mainFileName));
    structureFiles.removeDuplicates();
    const QStringList leftovers = RecoverLeftovers(structureFiles);

    // Before anything of the data set changes, its databases are held for this program and backed
    // up; a failed backup arrives as an error.
    if (!SafeguardDataSet(DataSetFolder, FileExists(filePath) ? filePath : InDataSet(DataSetFolder, mainFileName),
                          safeguard, session.BackupCopier)) {
      session.DataSetToldCause = safeguard.refused;
      EndDataSetLine(session, IncompleteEnding(session, ProblemText));
      return false;
    }
    StoreLeftovers(leftovers, safeguard.backup);

    // From here on the run writes to copies of the data set's databases, which take their files'
    // names together at the end (DataSetStaging).
    staging.Stage(session, DataSetDatabasePaths(DataSetFolder, filePath));

    if (FileExists(filePath)) {
      status = true;
    } else {
      filePath = InDataSet(DataSetFolder, mainFileName);
      if (FileExists(filePath)) {
        status = CheckIniFileName(key, filePath);
      } else {
        ShowStatus(session, action, fileName);
        status = steps.InstallFromSkeleton(session, DataSetFolder, mainFileName, key, templateName);
      }
    }

    // 7. Empty bank fields; the result does not count.
    if (status) steps.ClearEmptyBankFields(session, filePath);

    // 8. Structure and indexes of the main data file, whatever the status so far.
    status = StructurePasses(session, mainFileName, filePath);

    // 9, 10. BudgetStart (farm editions) and the translated texts.
    if (IsFarmEdition(session.EditionCode) && status) {
      status = steps.AddBudgetStart(session, QStringLiteral("BudgetStart"), filePath);
    }
    if (status) status = steps.RefreshFarmTrans(session, filePath, templateName, false);

    // 11. Modules and import databases replaced; the diary rebuilt from its template.
    if (status) {
      session.MainDataFilePath = filePath;
      action = QStringLiteral("Updating");
      key = QStringLiteral("ModuleFileName");
      fileName = QStringLiteral("Modules.mdb");
      ShowStatus(session, action, fileName);
      status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
      if (status) {
        key = QStringLiteral("ImportWizardFileName");
        fileName = QStringLiteral("Import.mdb");
        ShowStatus(session, action, fileName);
        status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
      }
      if (status) {
        ShowStatus(session, action, QStringLiteral("Diary.mdb"));
        status = steps.UpdateData(session, QStringLiteral("DiaryTemplate.mdb"), QStringLiteral("Diary.mdb"),
                                  QStringLiteral("DiaryOld.mdb"), DataSetFolder, ProblemText, true, true,
                                  session.MainDataFilePath);
      }
    }

    // 12. The map database (farm editions) and its pictures.
    if (IsFarmEdition(session.EditionCode) && status) {
      ShowStatus(session, action, QStringLiteral("Map.mdb"));
      status = steps.UpdateData(session, QStringLiteral("map\\MapTemplate.mdb"), QStringLiteral("map\\Map.mdb"),
                                QStringLiteral("map\\MapOld.mdb"), DataSetFolder, ProblemText, false, false, QString());
      if (status) steps.EnsureMapFiles(session, DataSetFolder);
    }

    // 13, 14. The wage database: installed when missing (no passes or corrections this run),
    // replaced when it has no Version table, then its passes and corrections.
    action = QStringLiteral("Adding");
    if (status) {
      key = QStringLiteral("WageFileName");
      fileName = QStringLiteral("Wage32.mdb");
      filePath = InDataSet(DataSetFolder, fileName);
      if (!FileExists(filePath)) {
        ShowStatus(session, action, fileName);
        status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
      } else {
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
          if (configured.contains(QLatin1String("Wage32.mdb"), Qt::CaseInsensitive) &&
              IsCurrentDataSet(DataSetFolder)) {
            WriteIniFileName(QStringLiteral("Korimo"), key, filePath, GetIniPath());
          } else {
            CheckIniFileName(key, filePath);
          }
        }
        status = StructurePasses(session, fileName, filePath);
        if (status) WageCorrections(session, filePath);
      }
    }

    // 15. The internet database.
    if (status) {
      key = QStringLiteral("InternetFileName");
      fileName = QStringLiteral("Internet.mdb");
      filePath = InDataSet(DataSetFolder, fileName);
      if (!FileExists(filePath)) {
        ShowStatus(session, action, fileName);
        status = steps.InstallFromSkeleton(session, DataSetFolder, fileName, key, QString());
      } else if (steps.LacksVersionTable(session, DataSetFolder, fileName)) {
        steps.AddVersionTable(session, filePath, 5);
        steps.AddCountryCodes(session, filePath);
      }
      steps.AddDefaultURLs(session, filePath);
    }

    // 16 to 18. The export and wizard databases.
    action = QStringLiteral("Updating");
    if (status) {
      key = QStringLiteral("ExportFileName");
      fileName = QStringLiteral("Export.mdb");
      filePath = InDataSet(DataSetFolder, fileName);
      status = steps.UpdateExportDB(session, DataSetFolder, fileName, key, action, filePath);
    }
    if (status) status = steps.UpdateWizardsDB(session, DataSetFolder);

    // 19. The data set's result on its line.
    session.DataSetDone = ProblemText.isEmpty() && status;
    EndDataSetLine(session, session.DataSetDone ? QStringLiteral(" - Done") : IncompleteEnding(session, ProblemText));
    lineEnded = true;

    // 20. The closing steps of a data set that came through.
    if (status) {
      steps.RefreshLanguage(session, DataSetFolder);
      if (session.SwitchRun) steps.UpdatetaxType(session, session.MainDataFilePath);
      steps.DropTransBankQuery(session, session.MainDataFilePath);
      steps.ConvertDiaryToGrid(session, InDataSet(DataSetFolder, QStringLiteral("Diary.mdb")),
                               session.MainDataFilePath);
    }
    if (status) {
      staging.Commit(session, DataSetFolder, safeguard.backup, safeguard.files);
    } else {
      staging.Discard();
      UndoFailedRun(safeguard, DataSetFolder);
    }
    return status;
  } catch (const DataSetLeftAsIs&) {
    // The user has been told which file was left as it is.
  } catch (const std::exception& e) {
    // The log says why the data set is incomplete, and the loop's summary with it (a failed
    // backup has been told).
    if (!safeguard.refused.isEmpty()) session.DataSetToldCause = safeguard.refused;
    ReportError(e, QStringLiteral("UpdateDataSet"));
  }
  // A failure after the line said Done (a closing step, or the copies taking their files'
  // names) puts the data set back as well: the line and the loop's summary say so.
  if (!lineEnded || session.DataSetDone) {
    session.DataSetDone = false;
    try {
      EndDataSetLine(session, IncompleteEnding(session, ProblemText));
    } catch (...) {
    }
  }
  try {
    staging.Discard();
    UndoFailedRun(safeguard, DataSetFolder);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("UpdateDataSet"));
  }
  return false;
}

}  // namespace update
