#pragma once
// The update of one data set: its files in a fixed order, each step's condition, arguments and
// status texts, and how a failure ends the data set.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <cstdint>

namespace update {

// Brings the data set in DataSetFolder up to date; ListIndex is its number in [FileList], 0 for
// a data set that is not listed. True when every step succeeded (and when the user skipped the
// data set in development mode); False when a step failed or a failure ended the sequence, which
// is then reported (to the error log alone: the loop's summary, or a comma run's exit status,
// tells the user, so no box holds a run left to itself). The data set's line in the status list ends " - Done" or with the notes of
// deleted information and " - Incomplete"; session.DataSetDone says which. The steps work on the
// run's copies of the set's databases (DataSetStaging), which take their files' names when every
// step came through: a run stopped or failed at any point leaves each file as before or as after.
bool UpdateDataSet(UpdateSession& session, const QString& DataSetFolder, std::int16_t ListIndex);

// The structure passes of a data file: the full pass when the file asks for it, then the index
// pass, landing whole on the file (UpdateSteps::OnWorkCopy). The index pass's result.
bool StructurePasses(UpdateSession& session, const QString& fileName, const QString& filePath);

// The thirteen corrections of the wage database, in their order. Each opens the file for itself;
// the file (and the shipped files they compare with) stays open from one to the next.
void WageCorrections(UpdateSession& session, const QString& filePath);

// The data-set folder as the status list shows it: "..." and its last 240 characters when it is
// longer.
QString ShownFolder(const QString& DataSetFolder);

// A file of a data-set folder: the folder and the name joined with the folder's own separator
// ("\" for a folder written the old way, "/" for a path of this system), never doubled.
QString InDataSet(const QString& DataSetFolder, const QString& fileName);

// The folder without the separators at its end (the root keeps its one).
QString WithoutTrailingSeparator(const QString& folder);

}  // namespace update
