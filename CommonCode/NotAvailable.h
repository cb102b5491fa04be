#pragma once
// What a routine raises when nobody has provided it: a window interface's routine the program
// never implemented, a step no floor plugged in. Error 5 "<routine> is not available" under the
// caller's own error source, so that a missing wiring fails loudly, never as a silent success.
#include <QString>

[[noreturn]] void RaiseNotAvailable(const QString& routine, const QString& source);
