#pragma once
// Compaction of a closed data file through a sibling copy.
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// Compacts the closed file at FilePath into its Back file (general sort order) and gives that
// copy the file's name in one rename. Returns the new length; -1 when the copy came out empty
// (removed, the file untouched); 0 when something failed (reported under "CompactDatabase", the
// file untouched and a Back file this call made removed).
double CompactDatabase(UpdateSession& session, const QString& FilePath);

// Calls the session's fault point, if any, with the name of the operation about to run.
void FaultPoint(UpdateSession& session, const QString& point);

// Gives `from` (a closed database file) the name `to` in one rename once it is on the disk. A
// log of the file at `to` that still holds changes stops it (3045): laid over the new file it
// would spoil it; empty ones are removed after the rename.
void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to);

}  // namespace update
