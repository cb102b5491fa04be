/*
 * Gives the session's date: the Clock function when one is set, otherwise the runtime's today.
 */
#include "settings/setup/SettingsSession.h"

namespace settings {

vb::Date SettingsSession::Today() const { return Clock ? Clock() : vb::Today(); }

}  // namespace settings
