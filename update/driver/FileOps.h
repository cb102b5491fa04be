#pragma once
// File operations of the update program with the runtime's error numbers: what backs up,
// restores and replaces a data set's files writes them to the disk itself before a rename makes
// them count, so that a power cut leaves either the old file or the new one.
#include <QString>

namespace update {

// A failed file call (errno) as the runtime reports it: 61 disk full, 76 path not found, 70
// permission denied, 75 otherwise.
[[noreturn]] void RaiseFileError(int error);

// Writes what the file (or folder) holds to the disk itself.
void SyncPath(const QString& path);

// Copies a file byte for byte into a new file.
void CopyBytes(const QString& from, const QString& to);

// Gives `from` the name `to` in one step, replacing a file of that name.
void RenameFile(const QString& from, const QString& to);

// Writes a whole buffer to an open file.
void WriteAll(int fd, const char* data, qint64 size);

}  // namespace update
