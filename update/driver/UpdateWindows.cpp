#include "update/driver/UpdateWindows.h"

#include "CommonCode/NotAvailable.h"

namespace update {

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
  RaiseNotAvailable(QLatin1String(routine), QStringLiteral("KorimoUpdate"));
}

}  // namespace

void UpdateWindows::ShowStatusWindow(UpdateSession&, std::function<void()>) { NotAvailable("ShowStatusWindow"); }

ProgressDisplay& UpdateWindows::OpenProgress(UpdateSession&) { NotAvailable("OpenProgress"); }

void UpdateWindows::CloseProgress(UpdateSession&, ProgressDisplay&) { NotAvailable("CloseProgress"); }

void UpdateWindows::ShowTranslation(UpdateSession&, const QString&, const std::function<void(TranslationDisplay&)>&) {
  NotAvailable("ShowTranslation");
}

UpdateWindows& UpdateWindows::None() {
  static UpdateWindows none;
  return none;
}

}  // namespace update
