#include "settings/core/SettingsWindows.h"

#include "CommonCode/NotAvailable.h"

namespace settings {

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
  RaiseNotAvailable(QString::fromLatin1(routine), QStringLiteral("Setup"));
}

}  // namespace

bool SettingsWindows::ChooseStockClass(SettingsSession&, std::int32_t, const QString&, std::int32_t&, QString&) {
  NotAvailable("ChooseStockClass");
}

SettingsWindows& SettingsWindows::None() {
  static SettingsWindows none;
  return none;
}

}  // namespace settings
