#pragma once
// The settings program's windows as its core reaches them (SettingsWindows): main.cpp hands one to
// the session. Each routine shows its window modal over the settings window that is loaded; tests
// derive from it to record one routine in the program's place.
#include "settings/core/SettingsWindows.h"

namespace settings {

class ProgramWindows : public SettingsWindows {
 public:
  bool ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                        std::int32_t& chosenId, QString& chosenName) override;
};

}  // namespace settings
