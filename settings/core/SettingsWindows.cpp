/*
 * Gives every SettingsWindows routine a default that raises "not available" under Setup, so a
 * session without real windows fails on any ask or tell.
 */
#include "settings/core/SettingsWindows.h"

#include "CommonCode/NotAvailable.h"

namespace settings {

namespace {

// This never returns, so the defaults that return bool can end in this call without a return
// value.
[[noreturn]] void NotAvailable(const char* routine) {
  RaiseNotAvailable(QString::fromLatin1(routine), QStringLiteral("Setup"));
}

}  // namespace

bool SettingsWindows::ChooseStockClass(SettingsSession&, std::int32_t, const QString&, std::int32_t&, QString&) {
  NotAvailable("ChooseStockClass");
}

bool SettingsWindows::ConfirmStockClassDeletion(const SettingsSession&, const QString&) {
  NotAvailable("ConfirmStockClassDeletion");
}

void SettingsWindows::TellStockClassDeleted(const SettingsSession&, const QString&) {
  NotAvailable("TellStockClassDeleted");
}

bool SettingsWindows::ConfirmGSTStartDate(const SettingsSession&) { NotAvailable("ConfirmGSTStartDate"); }

void SettingsWindows::TellNoTaxReturnsToDelete(const SettingsSession&) { NotAvailable("TellNoTaxReturnsToDelete"); }

bool SettingsWindows::ConfirmTaxReturnsDeletion(const SettingsSession&, vb::Date) {
  NotAvailable("ConfirmTaxReturnsDeletion");
}

// One shared instance, made on first use, serves every session that has not been given windows.
SettingsWindows& SettingsWindows::None() {
  static SettingsWindows none;
  return none;
}

}  // namespace settings
