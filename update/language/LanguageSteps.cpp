/*
 * Fills the language slots of the step table. The RefreshLanguage slot is wrapped to return a
 * bool, always true, since the run itself returns nothing.
 */
#include "update/language/LanguageSteps.h"

#include "update/language/LanguageQueries.h"
#include "update/language/krRefreshLang.h"

namespace update {

void InstallLanguageSteps(UpdateSteps& steps) {
  steps.LanguageQueries = LanguageQueries;
  steps.CheckLanguage = CheckLanguage;
  steps.RefreshFarmTrans = RefreshFarmTrans;
  steps.RefreshLanguage = [](UpdateSession& session, const QString& dataPath) {
    RefreshLanguage(session, dataPath);
    return true;
  };
}

}  // namespace update
