/*
 * Runs a handler's body and reports anything it throws under the procedure's name: true when the
 * body finished, false when an error was reported instead.
 */
#include "settings/setup/Reporting.h"

#include "CommonCode/Messages.h"
#include "platform/vb/VbError.h"

#include <exception>

namespace settings {

bool RunReported(const QString& procedure, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const vb::VbError& e) {
    // A VbError is reported with its own number; any other std::exception is reported with its
    // text, under the source "Setup".
    ReportError(e, procedure);
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()), QStringLiteral("Setup"), procedure);
  }
  return false;
}

}  // namespace settings
