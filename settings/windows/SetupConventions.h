#pragma once
// The conventions the settings program's windows follow, with no window of the program in them:
// the placement of a window, the country's name, a page's name as the Setup table gives it (the
// core's page list pads it, FitSetupName), the page entry of a tab, the tax registration number's
// name, and the error that carries a missing required value. The settings window and its dialogs
// include this; it includes no window.
#include "settings/core/SettingsSession.h"
#include "settings/core/SetupPages.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace settings {

// The application-defined error (80040063 hexadecimal) that carries a missing required value of
// a save to a caller that asked for it to be raised.
inline constexpr std::int32_t kErrRequiredValueMissing = static_cast<std::int32_t>(0x80040063u);

// Centres the window on the screen (without CentreForm's offsets beside the menu program).
void CentreFormOnScreen(QWidget* form);

// The name of the country of GetCountryCode: 55 "Brazil", 61 "Australia", 598 "Uruguay", any
// other "New Zealand".
QString GetCountryName();

// A page's name as shown: without the padding.
QString PageName(const SetupPage& page);
// The page entry of a tab; a tab outside the list is the runtime's subscript error.
const SetupPage& PageOfTab(const SettingsSession& session, int page);

// The name of the tax registration number: [TAX] TaxNumberName, else the tax name. Errors are
// passed over ("" at worst).
QString GetSetupTaxNumberName();

}  // namespace settings
