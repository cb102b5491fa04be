#pragma once
// The pictures of the stock types, shown on the stock page and in its dialogs: each tab's type
// names an Icon file in Resources under the program folder. Below the stock module, so that its
// dialogs reach them without the page's code.
#include <QString>

namespace forms {
class PictureBox;
}

namespace settings {

struct SettingsSession;

// The stock page has at most five tabs, one per stock type.
inline constexpr int kStockTabs = 5;

// Raises 9 for a tab outside 0 to kStockTabs - 1.
void CheckStockTab(int tab);
// The picture file of a stock type's Icon.
QString StockPicturePath(const QString& icon);
// The picture of the stock type of tab gStockTab into the control, when that type has one.
void LoadStockPicture(const SettingsSession& s, forms::PictureBox* picture);

}  // namespace settings
