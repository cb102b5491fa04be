/*
 * Turns the session's current stock tab into a picture: the tab is range-checked, its type's Icon
 * name is looked up in gStockIcons and loaded from Resources under the program folder.
 */
#include "settings/windows/StockPictures.h"

#include "settings/core/SettingsSession.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Controls.h"
#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"

#include <cstddef>

namespace settings {

void CheckStockTab(int tab) {
  if (tab < 0 || tab >= kStockTabs) vb::Raise(vb::kErrSubscriptOutOfRange);
}

QString StockPicturePath(const QString& icon) {
  return profile::NativePath(GetProgramDirectory() + QStringLiteral("\\Resources\\") + icon);
}

void LoadStockPicture(const SettingsSession& s, forms::PictureBox* picture) {
  CheckStockTab(s.gStockTab);
  const QString& icon = s.gStockIcons[static_cast<std::size_t>(s.gStockTab)];
  // An empty Icon loads nothing, leaving the control's current picture in place.
  if (!icon.isEmpty()) picture->LoadPicture(StockPicturePath(icon));
}

}  // namespace settings
