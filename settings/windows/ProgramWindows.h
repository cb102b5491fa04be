#pragma once
// The settings program's windows as its core reaches them (SettingsWindows): main.cpp hands one to
// the session. Each routine shows its window or message box modal over the settings window that is
// loaded, in the program's own words; tests derive from it to record one routine in the program's
// place.
#include "settings/core/SettingsWindows.h"

namespace settings {

class ProgramWindows : public SettingsWindows {
 public:
  bool ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                        std::int32_t& chosenId, QString& chosenName) override;
  // "Delete <class>?" (Yes and No, heading "Please Confirm").
  bool ConfirmStockClassDeletion(const SettingsSession& session, const QString& className) override;
  // "<class> has been deleted from Stock Lists." and that neither the budget's stock reconciliation
  // nor the diary's generated statements were adjusted (heading "Stock Deletion Confirmed").
  void TellStockClassDeleted(const SettingsSession& session, const QString& className) override;
  // That the tax's start date is best the date it first needed to be accounted for, and whether to
  // make the change still (Yes and No, heading "Please Confirm", detail "GST Date Changed").
  bool ConfirmGSTStartDate(const SettingsSession& session) override;
  // "No returns to delete", in the plain box under the program's name.
  void TellNoTaxReturnsToDelete(const SettingsSession& session) override;
  // "Delete <tax> returns dated <date> or after to enable them to be regenerated", the date in
  // the region's short form (Yes and No, heading "Please Confirm").
  bool ConfirmTaxReturnsDeletion(const SettingsSession& session, vb::Date date) override;
};

}  // namespace settings
