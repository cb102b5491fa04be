#pragma once
// What stands at a database path before anything opens it (internal). Paths are native ones,
// from profile::NativePath.
#include <QString>

namespace dao {

// 3024 when nothing (or a folder) is there; 3343 "Unrecognized database format" for anything
// that is not an ordinary file starting with the database header: a pipe or a device is refused
// without being read (so nothing waits on it), and an empty or cut-off file is refused untouched,
// so a damaged copy of a data set never becomes a valid empty one. `given` is the path as the
// program wrote it, for the message.
void CheckDatabaseFile(const QString& nativePath, const QString& given, const QString& source);

// False when no new file can be made beside the file (a read-only folder or medium): the file
// can then only be read, and without side files.
bool FolderIsWritable(const QString& nativePath);

// The URI that opens a file in a read-only folder for reading alone: nothing is written beside
// it, and the file is taken as unchanging while it is open (nobody can write it there).
QByteArray ImmutableUri(const QString& nativePath);

}  // namespace dao
