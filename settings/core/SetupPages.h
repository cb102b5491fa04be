#pragma once
// The pages of the settings window as the Modules database's Setup rows list them for the
// calling module: which frames the window shows, under which names and Ctrl keys.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"

#include <QString>

namespace settings {

// A Setup name as a page keeps it: cut or padded with blanks to 25 characters.
QString FitSetupName(const QString& name);

// Fills session.SetupPages from the Setup rows of `modules` for session.gModuleKey, in their
// order: without the GST frame that does not fit the farm database (9 without GST types, else
// 3) unless value-added tax is on. When the key's query cannot be read even without its order
// (reported under "gSetupSetup") or gives no row, the rows of every module ('ALL') are read
// instead, and the answer is true. Then one GST page is kept where both are listed. No row at
// all leaves the pages as they were; any other error reaches the caller.
bool ReadSetupPages(SettingsSession& session, dao::Database& modules, bool valueAddedTax);

}  // namespace settings
