/*
 * Reads the launch option from the suite's menu provider into the session, and for options 11, 14,
 * 16 and 18 also the module key. An error of the provider is raised again with its number and
 * source, its description prefixed with this procedure's name.
 */
#include "settings/setup/krLoadGlobals.h"

#include "settings/setup/SettingsSession.h"

#include "platform/suite/MenuProvider.h"
#include "platform/vb/VbError.h"

namespace settings {

void ReadmenuOptions(SettingsSession& session) {
  try {
    const auto provider = suite::CreateMenuProvider();
    session.gLaunchOption = provider->LaunchOption();
    switch (session.gLaunchOption) {
      case 11:
      case 14: session.gModuleKey = provider->ModuleName(); break;
      case 16: session.gModuleKey = QStringLiteral("CB_WAGE_PAY"); break;
      case 18: session.gModuleKey = QStringLiteral("DIARY"); break;
      // Any other option leaves gModuleKey as it was.
      default: break;
    }
  } catch (const vb::VbError& e) {
    vb::Raise(e.Number(), QStringLiteral("krLoadGlobals - ReadmenuOptions\r\n") + e.Description(), e.Source());
  }
}

}  // namespace settings
