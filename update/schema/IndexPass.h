#pragma once
// The index pass: a data file's indexes brought to what myINDEX of its description lists, and
// the rebuild of one index from its row that the full pass's index phase shares.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Dao.h"

#include <QString>

namespace update {

// Makes again the index the current myINDEX row describes: a changed one (Status other than
// "NEW") deleted first, ignoring every failure, which arms the pass; a new one announced with
// "Creating Indexes ..." and table.index. The index takes the row's Fields, Primary and Unique
// only. Failures after arming follow the guarded policy with reports under `procedure`.
// False when the row's index was found as described and nothing was done.
bool RebuildIndex(UpdateSession& session, dao::Recordset& row, const QString& procedure);

// The marking half of the index pass, on the session's open databases: the three Status columns
// reset to "NEW", then each index of the target's tables marked against its myINDEX row.
void MarkIndexes(UpdateSession& session, const QString& FileName);

// The rebuilding half of the index pass, also the full pass's index phase: both databases opened
// again, then each myINDEX row not marked as found rebuilt (RebuildIndex). No mark is written.
// False when every index was found as described and the target was not written.
bool RebuildIndexes(UpdateSession& session, const QString& FileName, const QString& FilePath,
                    const QString& procedure);

// The index pass of a data file: marks, rebuilds what differs, closes and compacts the target
// (right after the full pass's compaction, with no index made again, the target is as that
// compaction left it and is copied as it is). False when OpenAllDB fails, with nothing changed.
bool UpdateDBIndexes(UpdateSession& session, const QString& FileName, const QString& FilePath);

}  // namespace update
