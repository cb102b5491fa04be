#include "settings/windows/ProgramWindows.h"

#include "settings/windows/bas_StockSetup.h"
#include "settings/windows/frm_setup.h"

#include "platform/forms/Runtime.h"

namespace settings {

namespace {

// The settings window the program has loaded, over which the dialogs open (none: over no window).
QWidget* SettingsWindow() {
  for (forms::Form* form : forms::Forms())
    if (auto* window = dynamic_cast<frm_setup*>(form)) return window;
  return nullptr;
}

}  // namespace

bool ProgramWindows::ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                                      std::int32_t& chosenId, QString& chosenName) {
  return MapToMob(classId, className, session, SettingsWindow(), chosenId, chosenName);
}

}  // namespace settings
