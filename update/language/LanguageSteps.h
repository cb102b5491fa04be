#pragma once
// The translation's places in the table of steps a data set's update calls.
#include "update/driver/UpdateSession.h"

namespace update {

// Puts the language queries, the translation run and the refresh of translated texts into the table.
void InstallLanguageSteps(UpdateSteps& steps);

}  // namespace update
