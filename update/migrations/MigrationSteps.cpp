#include "update/migrations/MigrationSteps.h"

#include "update/migrations/basInternet.h"
#include "update/migrations/basKiwiSaver.h"
#include "update/migrations/basMainData.h"
#include "update/migrations/basTaxTypes.h"
#include "update/migrations/basWageLists.h"

namespace update {

void InstallMainDataSteps(UpdateSteps& steps) {
  steps.ClearEmptyBankFields = ClearEmptyBankFields;
  steps.AddBudgetStart = AddBudgetStart;
  // The GST types' refresh says whether it was done (a switch run that could not do it fails).
  steps.UpdatetaxType = UpdatetaxType;
  // No result: the sequence goes on whatever it did.
  steps.DropTransBankQuery = [](UpdateSession& session, const QString& file) {
    DropTransBankQuery(session, file);
    return true;
  };
}

void InstallWageSteps(UpdateSteps& steps) {
  // The sequence goes on whatever a correction did: those without a result count as run.
  const auto ran = [](void (*correction)(UpdateSession&, const QString&)) {
    return [correction](UpdateSession& session, const QString& file) {
      correction(session, file);
      return true;
    };
  };
  steps.CheckWagetaxRates = [](UpdateSession& session, const QString& file, const QString& skeleton) {
    CheckWagetaxRates(session, file, skeleton);
    return true;
  };
  steps.UpdateKiwiSaverDeductNames = ran(UpdateKiwiSaverDeductNames);
  steps.CheckKiwiSaverEnrollType = ran(CheckKiwiSaverEnrollType);
  steps.CheckKiwiSaverContributionRates = ran(CheckKiwiSaverContributionRates);
  steps.CheckPayInterval = ran(CheckPayInterval);
  steps.CheckContributionNames = ran(CheckContributionNames);
  steps.FillWageNulls = ran(FillWageNulls);
  steps.FixKiwiSaverTaxCredit = ran(FixKiwiSaverTaxCredit);
  steps.CheckEarnerPremium = ran(CheckEarnerPremium);
  steps.CheckAccommodationBenefit = ran(CheckAccommodationBenefit);
  steps.FixDeductNames = ran(FixDeductNames);
  steps.FixEmployeeDeductions = ran(FixEmployeeDeductions);
  steps.CheckNZTaxTypes = CheckNZTaxTypes;
  steps.CheckESCTRates = CheckESCTRates;
}

void InstallInternetSteps(UpdateSteps& steps) {
  // The internet database's corrections do not change the sequence's status.
  steps.AddVersionTable = [](UpdateSession& session, const QString& file, std::int32_t version) {
    AddVersionTable(session, file, static_cast<float>(version));
    return true;
  };
  steps.AddCountryCodes = [](UpdateSession& session, const QString& file) {
    AddCountryCodes(session, file);
    return true;
  };
  steps.AddDefaultURLs = AddDefaultURLs;
  steps.UpdateWizardsDB = UpdateWizardsDB;
}

}  // namespace update
