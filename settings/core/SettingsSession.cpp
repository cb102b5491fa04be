/*
 * Today's date and the memory status come from a test's source when one is set, else from the
 * system.
 */
#include "settings/core/SettingsSession.h"

namespace settings {

vb::Date SettingsSession::Today() const { return Clock ? Clock() : vb::Today(); }

sysinfo::MemoryStatus SettingsSession::Memory() const {
  return MemorySource ? MemorySource() : sysinfo::GlobalMemoryStatus();
}

}  // namespace settings
