// The steps as a session starts with them: the driver's own; every other step belongs to a floor
// above, which plugs it in (ProgramSteps.h), and raises "<step> is not available" until then, so
// that a missing wiring fails loudly instead of passing for a step that ran.
#include "update/driver/UpdateSession.h"

#include "CommonCode/NotAvailable.h"
#include "update/driver/Installation.h"

namespace update {

namespace {

auto NotAvailable(const char* step) {
  return [step](auto&&...) -> bool { RaiseNotAvailable(QLatin1String(step), QStringLiteral("KorimoUpdate")); };
}

}  // namespace

UpdateSteps UpdateSteps::Program() {
  UpdateSteps s;
  s.IsDBUpdated = NotAvailable("IsDBUpdated");
  s.UpdateDBSchema = NotAvailable("UpdateDBSchema");
  s.UpdateDBIndexes = NotAvailable("UpdateDBIndexes");
  s.OnWorkCopy = NotAvailable("OnWorkCopy");
  s.InstallFromSkeleton = update::InstallFromSkeleton;
  s.LacksVersionTable = update::LacksVersionTable;
  s.UpdateExportDB = update::UpdateExportDB;
  s.EnsureMapFiles = update::EnsureMapFiles;
  s.UpdateData = NotAvailable("UpdateData");
  s.ClearEmptyBankFields = NotAvailable("ClearEmptyBankFields");
  s.AddBudgetStart = NotAvailable("AddBudgetStart");
  s.RefreshFarmTrans = NotAvailable("RefreshFarmTrans");
  s.CheckWagetaxRates = NotAvailable("CheckWagetaxRates");
  s.UpdateKiwiSaverDeductNames = NotAvailable("UpdateKiwiSaverDeductNames");
  s.CheckKiwiSaverEnrollType = NotAvailable("CheckKiwiSaverEnrollType");
  s.CheckKiwiSaverContributionRates = NotAvailable("CheckKiwiSaverContributionRates");
  s.CheckPayInterval = NotAvailable("CheckPayInterval");
  s.CheckContributionNames = NotAvailable("CheckContributionNames");
  s.FillWageNulls = NotAvailable("FillWageNulls");
  s.FixKiwiSaverTaxCredit = NotAvailable("FixKiwiSaverTaxCredit");
  s.CheckEarnerPremium = NotAvailable("CheckEarnerPremium");
  s.CheckAccommodationBenefit = NotAvailable("CheckAccommodationBenefit");
  s.FixDeductNames = NotAvailable("FixDeductNames");
  s.FixEmployeeDeductions = NotAvailable("FixEmployeeDeductions");
  s.CheckNZTaxTypes = NotAvailable("CheckNZTaxTypes");
  s.CheckESCTRates = NotAvailable("CheckESCTRates");
  s.AddVersionTable = NotAvailable("AddVersionTable");
  s.AddCountryCodes = NotAvailable("AddCountryCodes");
  s.AddDefaultURLs = NotAvailable("AddDefaultURLs");
  s.UpdateWizardsDB = NotAvailable("UpdateWizardsDB");
  s.LanguageQueries = NotAvailable("LanguageQueries");
  s.CheckLanguage = NotAvailable("CheckLanguage");
  s.RefreshLanguage = NotAvailable("RefreshLanguage");
  s.UpdatetaxType = NotAvailable("UpdatetaxType");
  s.DropTransBankQuery = NotAvailable("DropTransBankQuery");
  s.ConvertDiaryToGrid = NotAvailable("ConvertDiaryToGrid");
  return s;
}

}  // namespace update
