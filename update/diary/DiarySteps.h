#pragma once
// The diary conversion's place in the table of steps a data set's update calls.
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// The last step of a data set's update: converts the diary at DiaryFile against the main data
// file FarmFile, silently, and shows the result on the status window's action line ("Converting
// Diary to grid:" and the message). An error that asks for the update to be run first (3078)
// passes on, and the line keeps "Converting Diary to grid".
void ConvertDiaryToGrid(UpdateSession& session, const QString& DiaryFile, const QString& FarmFile);

// Puts the conversion into the table.
void InstallDiarySteps(UpdateSteps& steps);

}  // namespace update
