#pragma once
// The file version of a program of the suite.
#include "settings/core/SettingsSession.h"

#include <QString>

namespace settings {

// The file version the file carries, its four parts joined by "." (unsigned, no leading zeros).
// A file without one: the box "No Version Info available!" and "".
QString GetVersionInfo(SettingsSession& session, const QString& fileName);

}  // namespace settings
