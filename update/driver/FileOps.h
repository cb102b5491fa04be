#pragma once
// File operations of the update program with the runtime's error numbers: what backs up,
// restores and replaces a data set's files writes them to the disk itself before a rename makes
// them count, so that a power cut leaves either the old file or the new one.
#include <QString>

#include "CommonCode/DurableFiles.h"

namespace update {

// Copies a database into a new file through the engine, compacted or byte for byte with what its
// log holds folded in; a file the engine cannot read as a database is copied as it is. The copy
// takes the file's permissions.
void CopyDataFile(const QString& from, const QString& to, bool compact);

// Copies a closed database that this program holds (nobody writes it meanwhile) into a new file:
// byte for byte when no log beside it holds changes, since its bytes are then the whole
// database, else through the engine with what the log holds folded in (CopyDataFile). The copy
// takes the file's permissions; it is not flushed (the caller flushes it once, whole).
void CopyHeldFile(const QString& from, const QString& to);

class UpdateSession;

// Calls the session's fault point, if any, with the name of the operation about to run.
void FaultPoint(UpdateSession& session, const QString& point);

// Gives `from` (a closed database file) the name `to` in one rename once it is on the disk. A
// log of the file at `to` that still holds changes stops it (3045): laid over the new file it
// would spoil it; empty ones are removed after the rename. `callerFlushes` says the caller has
// flushed `from` already and flushes the folder after the rename itself (the run's copies, each
// flushed before the record of their renames is written, and their folders once after the last).
void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to, bool callerFlushes = false);

// Puts a copy of `from` at `to`, replacing a file of that name: written beside it under a
// working name and renamed once on the disk, so `to` is the old file or the whole new one. The
// fault point is called before the copy and before the rename.
void CopyReplacing(UpdateSession& session, const QString& from, const QString& to);

}  // namespace update
