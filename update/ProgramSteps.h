#pragma once
// The steps as the program runs them: each floor's steps put into the table.
#include "update/driver/UpdateSession.h"

namespace update {

void InstallProgramSteps(UpdateSteps& steps);

}  // namespace update
