#pragma once
// The data corrections' places in the table of steps a data set's update calls.
#include "update/driver/UpdateSession.h"

namespace update {

// Puts the corrections of the main data file into the table.
void InstallMainDataSteps(UpdateSteps& steps);

// Puts the tax-type copy and the thirteen corrections of the wage database into the table.
void InstallWageSteps(UpdateSteps& steps);

// Puts the corrections of the internet and wizard databases into the table.
void InstallInternetSteps(UpdateSteps& steps);

}  // namespace update
