/*
 * Fills the update's table of steps by calling each area's installer in turn: structure, rebuild,
 * main data, wages, internet, language and diary.
 */
#include "update/ProgramSteps.h"

#include "update/diary/DiarySteps.h"
#include "update/language/LanguageSteps.h"
#include "update/migrations/MigrationSteps.h"
#include "update/rebuild/TemplateRebuild.h"
#include "update/schema/UpdateDBSchema.h"

namespace update {

void InstallProgramSteps(UpdateSteps& steps) {
  InstallStructureSteps(steps);
  InstallRebuildSteps(steps);
  InstallMainDataSteps(steps);
  InstallWageSteps(steps);
  InstallInternetSteps(steps);
  InstallLanguageSteps(steps);
  InstallDiarySteps(steps);
}

}  // namespace update
