/*
 * Default window routines: each raises "<routine> is not available" with the program name, and
 * None() hands out one shared instance whose routines all raise.
 */
#include "update/driver/UpdateWindows.h"

#include "CommonCode/NotAvailable.h"

namespace update {

namespace {

// Marked noreturn so OpenProgress can end here without returning a display.
[[noreturn]] void WindowNotAvailable(const char* routine) {
  RaiseNotAvailable(QLatin1String(routine), QStringLiteral("KorimoUpdate"));
}

}  // namespace

void UpdateWindows::ShowStatusWindow(UpdateSession&, std::function<void()>) { WindowNotAvailable("ShowStatusWindow"); }

ProgressDisplay& UpdateWindows::OpenProgress(UpdateSession&) { WindowNotAvailable("OpenProgress"); }

void UpdateWindows::CloseProgress(UpdateSession&, ProgressDisplay&) { WindowNotAvailable("CloseProgress"); }

void UpdateWindows::ShowTranslation(UpdateSession&, const QString&, const std::function<void(TranslationDisplay&)>&) {
  WindowNotAvailable("ShowTranslation");
}

UpdateWindows& UpdateWindows::None() {
  // A function-local static, built on first call and shared by every session that has not been
  // given other windows.
  static UpdateWindows none;
  return none;
}

}  // namespace update
