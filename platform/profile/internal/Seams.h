#pragma once
// The library's seams for tests (internal): moments a test acts in as another user of a folder
// would, and the settings write's wait made short. None is set, and the wait is the program's,
// otherwise.
#include <QString>

#include <chrono>
#include <functional>

namespace profile::testing {

// A routine the file acts run as they have made a file or folder anew (its path as the act was
// given it, or the working file's), before it is given its owner and mode: the moment another user
// of the folder may rename something of his, or of the running user's, to its name. Returns the
// one replaced.
using MadeHook = std::function<void(const QString& path)>;
MadeHook SetMadeHook(MadeHook hook);

// A routine each settings write runs while it holds the file's lock, just before it opens the file.
// Returns the one replaced.
std::function<void()> SetProfileWriteLockedHook(std::function<void()> hook);

// Sets how long a settings write waits on another program's lock of the file (kProfileLockWait at
// first) and returns the one replaced.
std::chrono::milliseconds SetProfileLockWait(std::chrono::milliseconds wait);

}  // namespace profile::testing

namespace profile::detail {

// Runs the hook SetMadeHook set, if any.
void AtMade(const QString& path);

}  // namespace profile::detail
