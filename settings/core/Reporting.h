#pragma once
// The settings program's procedures that catch their own errors: the error is reported under the
// procedure's text (ReportError) and goes no further.
#include <QString>

#include <functional>

namespace settings {

// Runs the body; true when it ended without an error, false when its error was reported.
bool RunReported(const QString& procedure, const std::function<void()>& body);

}  // namespace settings
