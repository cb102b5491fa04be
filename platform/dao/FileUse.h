#pragma once
// Whether a database file is in use: what a file call that asks for the file alone (the old
// CreateFile without sharing) would find.
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace dao {

// True while a database layer in any process has the file open, or another program holds it
// (FileHold). This program's own holds do not count. Paths as the programs write them (see
// profile::NativePath).
bool IsFileInUse(const QString& path);

// True while another program holds the name (FileHold, FileHold::Name); this program's own holds
// do not count.
bool IsHeldByAnotherProgram(const QString& path);

// The other processes that have the file open through a database layer or hold it (FileHold),
// by process id, lowest first; none when the file is free or is no file. This program's own opens
// and holds do not count. The owners are read from the system's table of file locks.
std::vector<std::int64_t> ProcessesUsingFile(const QString& path);

// The words for a database file another program is using (3045, "Could not use '<file>'; file
// already in use."), from the routine the program installs at its start: a program that knows why
// the file is in use (the update program at work on its data set) says so; "" keeps the engine's
// words. Returns the routine it replaces; none is set at first.
using InUseDescription = std::function<QString(const QString& path)>;
InUseDescription SetInUseDescription(InUseDescription describe);

// How long an act on a database file waits in all on another program's lock of it (an open, a
// write transaction's begin, over all its tries): a program that holds the file without end
// (another user's, on purpose) holds no program without end. The act then ends with 3218, its text
// naming the file and saying that nothing in it was changed.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{30000};

}  // namespace dao
