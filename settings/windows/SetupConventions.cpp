/*
 * Small helpers shared by the settings window and its dialogs: centring a window in twips, the
 * country name from GetCountryCode, trimmed page names, a bounds-checked page lookup, and a
 * tax-number name that never throws.
 */
#include "settings/windows/SetupConventions.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Geometry.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QWidget>

#include <exception>

namespace settings {

void CentreFormOnScreen(QWidget* form) {
  // With no window, nothing is moved.
  if (form == nullptr) return;
  // Both offsets put the window's centre at the screen's centre; for example, a 4000-twip-wide
  // window on a 12000-twip screen gets 6000 − 2000 = 4000.
  const double left = forms::ScreenWidthTwips(form) / 2.0 - forms::WidthTwips(form) / 2.0;
  const double top = (forms::ScreenHeightTwips(form) - forms::HeightTwips(form)) / 2.0;
  forms::MoveTwips(form, left, top);
}

QString GetCountryName() {
  switch (GetCountryCode()) {
    case 55: return QStringLiteral("Brazil");
    case 61: return QStringLiteral("Australia");
    case 598: return QStringLiteral("Uruguay");
    default: return QStringLiteral("New Zealand");
  }
}

QString PageName(const SetupPage& page) { return vb::RTrim(page.Name); }

const SetupPage& PageOfTab(const SettingsSession& session, int page) {
  // Raises rather than returning a default, so callers stop through their own error handling.
  if (page < 0 || page >= static_cast<int>(session.SetupPages.size())) vb::Raise(vb::kErrSubscriptOutOfRange);
  return session.SetupPages[static_cast<std::size_t>(page)];
}

QString GetSetupTaxNumberName() {
  try {
    // Any std::exception from the lookup gives an empty name instead of reaching the caller.
    return GetTaxNumberName();
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace settings
