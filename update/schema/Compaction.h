#pragma once
// Compaction of a closed data file through a sibling copy.
#include "update/driver/FileOps.h"
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// Compacts the closed file at FilePath into its Back file (general sort order) and gives that
// copy the file's name in one rename. Returns the new length; -1 when the copy came out empty
// (removed, the file untouched); 0 when something failed (reported under "CompactDatabase", the
// file untouched and a Back file this call made removed).
// A file `asLeft` is one nothing has written since this run compacted it: without free pages it
// is copied as it is through the same Back file and rename, since compacting it again would give
// the same rows in the same pages.
double CompactDatabase(UpdateSession& session, const QString& FilePath, bool asLeft = false);

}  // namespace update
