#include "update/migrations/MigrationSteps.h"

#include "update/migrations/basMainData.h"

namespace update {

void InstallMainDataSteps(UpdateSteps& steps) {
  steps.ClearEmptyBankFields = ClearEmptyBankFields;
  steps.AddBudgetStart = AddBudgetStart;
  // Neither has a result: the sequence goes on whatever they did.
  steps.UpdatetaxType = [](UpdateSession& session, const QString& file) {
    UpdatetaxType(session, file);
    return true;
  };
  steps.DropTransBankQuery = [](UpdateSession& session, const QString& file) {
    DropTransBankQuery(session, file);
    return true;
  };
}

}  // namespace update
