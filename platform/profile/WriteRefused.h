#pragma once
// A file of settings or the error log that cannot be written. The readers and writers of those
// files only say so; how the user hears of it is the program's, installed once at its start
// (the shared code below the message boxes must not call up into them).
#include <QString>

#include <functional>

namespace profile {

// The routine told of each refused write, with the file's native path; none at first.
void SetWriteRefusedHandler(std::function<void(const QString& nativePath)> handler);

// Tells the installed routine, if any, that `nativePath` could not be written.
void TellWriteRefused(const QString& nativePath);

}  // namespace profile
