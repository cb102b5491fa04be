// The steps as the program runs them.
#include "update/driver/UpdateSession.h"

#include "update/driver/Installation.h"

namespace update {

UpdateSteps UpdateSteps::Program() {
  UpdateSteps s;
  const auto path = [](UpdateSession&, const QString&) { return true; };
  s.IsDBUpdated = path;
  s.UpdateDBSchema = [](UpdateSession&, const QString&, const QString&) { return true; };
  s.UpdateDBIndexes = [](UpdateSession&, const QString&, const QString&) { return true; };
  s.OnWorkCopy = [](UpdateSession&, const QString&, const QString& filePath,
                    const std::function<bool(const QString&)>& passes) { return passes(filePath); };
  s.InstallFromSkeleton = update::InstallFromSkeleton;
  s.LacksVersionTable = update::LacksVersionTable;
  s.UpdateExportDB = update::UpdateExportDB;
  s.EnsureMapFiles = update::EnsureMapFiles;
  s.UpdateData = [](UpdateSession&, const QString&, const QString&, const QString&, const QString&, QString&, bool,
                    bool, const QString&) { return true; };
  s.ClearEmptyBankFields = path;
  s.AddBudgetStart = [](UpdateSession&, const QString&, const QString&) { return true; };
  s.RefreshFarmTrans = [](UpdateSession&, const QString&, const QString&, bool) { return true; };
  s.CheckWagetaxRates = [](UpdateSession&, const QString&, const QString&) { return true; };
  for (PathStep* step : {&s.UpdateKiwiSaverDeductNames, &s.CheckKiwiSaverEnrollType,
                         &s.CheckKiwiSaverContributionRates, &s.CheckPayInterval, &s.CheckContributionNames,
                         &s.FillWageNulls, &s.FixKiwiSaverTaxCredit, &s.CheckEarnerPremium,
                         &s.CheckAccommodationBenefit, &s.FixDeductNames, &s.FixEmployeeDeductions,
                         &s.CheckNZTaxTypes, &s.CheckESCTRates, &s.AddCountryCodes, &s.AddDefaultURLs,
                         &s.UpdatetaxType, &s.DropTransBankQuery}) {
    *step = path;
  }
  s.AddVersionTable = [](UpdateSession&, const QString&, std::int32_t) { return true; };
  s.UpdateWizardsDB = path;
  s.LanguageQueries = [](UpdateSession&, const QString&, const QString&) { return true; };
  s.CheckLanguage = path;
  s.RefreshLanguage = path;
  s.ConvertDiaryToGrid = [](UpdateSession&, const QString&, const QString&) { return true; };
  return s;
}

}  // namespace update
