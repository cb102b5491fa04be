#pragma once
// File operations of the update program with the runtime's error numbers: what backs up,
// restores and replaces a data set's files writes them to the disk itself before a rename makes
// them count, so that a power cut leaves either the old file or the new one.
#include <QString>

#include <sys/stat.h>

#include "CommonCode/DurableFiles.h"

namespace update {

// Copies a database into a new file through the engine, compacted or byte for byte with what its
// log holds folded in; a file the engine cannot read as a database is copied as it is. The copy
// takes the owner, group and permissions of the file read, as read (`read`, when given, gets its
// status: what a replacement of the file keeps); a file exchanged for another at the name while it
// is copied (the one read not the one the name held before and after) keeps no copy and raises 75
// naming it.
void CopyDataFile(const QString& from, const QString& to, bool compact, struct stat* read = nullptr);

// Copies a closed database that this program holds (nobody writes it meanwhile) into a new file:
// byte for byte when no log beside it holds changes, since its bytes are then the whole
// database, else through the engine with what the log holds folded in (CopyDataFile). The copy
// takes the file's permissions as CopyDataFile's, `read` the same; it is not flushed (the caller
// flushes it once, whole).
void CopyHeldFile(const QString& from, const QString& to, struct stat* read = nullptr);

class UpdateSession;

// Calls the session's fault point, if any, with the name of the operation about to run.
void FaultPoint(UpdateSession& session, const QString& point);

// Gives `replacement` the access of `file` it is about to replace (KeepAccessOf): for a file of
// the session's run or its copy, as the run read the file when it made its copy; for any other, as
// the file is found.
void KeepAccessOfFile(const UpdateSession& session, const QString& file, const QString& replacement);

// Gives `from` (a closed database file) the name `to` in one rename once it is on the disk. A
// log of the file at `to` that still holds changes stops it (3045): laid over the new file it
// would spoil it; empty ones are removed after the rename. `callerFlushes` says the caller has
// flushed `from` already and flushes the folder after the rename itself (the run's copies, each
// flushed before the record of their renames is written, and their folders once after the last).
void ReplaceDataFile(UpdateSession& session, const QString& from, const QString& to, bool callerFlushes = false);

// Puts a copy of `from` at `to`, replacing a file of that name: written beside it under a
// working name and renamed once on the disk, so `to` is the old file or the whole new one. It
// keeps the access of the file it replaces as the run recorded it when it read that file (a file
// of the run or its copy), or, for any other, as found on its descriptor before the copy. The
// fault point is called before the copy and before the rename.
void CopyReplacing(UpdateSession& session, const QString& from, const QString& to);

}  // namespace update
