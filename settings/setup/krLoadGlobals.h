#pragma once
// The values the settings program reads from the suite's menu provider at start-up.
namespace settings {

struct SettingsSession;

// gLaunchOption from the provider, and the module key that selects the pages: the provider's
// module name for 11 and 14, "CB_WAGE_PAY" for 16, "DIARY" for 18, unchanged otherwise. Errors
// come back as "krLoadGlobals - ReadmenuOptions" CR LF and their description, with their number.
void ReadmenuOptions(SettingsSession& session);

}  // namespace settings
