#pragma once
// The settings program's procedures that catch their own errors: the error is reported under the
// procedure's text (ReportError) and goes no further.
#include <QString>

#include <functional>

namespace settings {

// The name a form's procedure reports its errors under: "<form>.<procedure>".
inline QString FormPlace(const char* form, const char* procedure) {
  return QString::fromLatin1(form) + QLatin1Char('.') + QString::fromLatin1(procedure);
}

// Runs the body; true when it ended without an error, false when its error was reported.
bool RunReported(const QString& procedure, const std::function<void()>& body);

}  // namespace settings
