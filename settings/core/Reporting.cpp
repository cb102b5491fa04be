/*
 * Runs a body and reports any std::exception it throws under the procedure's name, instead of
 * passing it on.
 */
#include "settings/core/Reporting.h"

#include "CommonCode/Messages.h"

#include <exception>

namespace settings {

bool RunReported(const QString& procedure, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    ReportError(e, procedure);
  }
  return false;
}

}  // namespace settings
