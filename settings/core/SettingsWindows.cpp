#include "settings/core/SettingsWindows.h"

#include "platform/vb/VbError.h"

namespace settings {

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
  throw vb::VbError(vb::kErrInvalidProcedureCall,
                    QStringLiteral("%1 is not available").arg(QString::fromLatin1(routine)), QStringLiteral("Setup"));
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
