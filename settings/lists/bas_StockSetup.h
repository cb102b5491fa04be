#pragma once
// The stock module of the settings program: the stock page's tabs (one per stock type, captioned
// with the Account Level of the type's account), the class list of a tab and the default class
// of an empty one, the sort option, the stock pictures, and the season rows of a class ([Stock
// Details], one per season from the current one to the latest map season).
//
// Each tab keeps the Type ID and the Icon of its own stock type row (gStockTypeIDs, gStockIcons):
// a type without an Account Level gets no tab and moves no other type's tab. Texts reach SQL as
// literals or bound values, so a level or a name with an apostrophe is only data.
//
// The procedures without a handler of their own let errors reach the calling handler.
#include <QString>

#include <cstdint>

namespace forms {
class PictureBox;
}

namespace settings {

struct SettingsSession;
class frm_setup;

// The tabs of the stock page, at most five, from the stock types in Type ID order; a farm
// without stock types keeps the captions the strip has. The current tab is set up when it is
// tab 0 (another is set up at the user's next switch); then the list's column captions.
void SetUpStock(frm_setup& frm);
// Sets the page up for one tab: its list (and default class), the button captions "&Add |0|" and
// "&Delete |0|", its stock type's picture. An error is shown in the plain message box and gives
// true (the tab switch is refused); the steps done before it stay.
bool SetUpStockTab(int tab, frm_setup& frm);
// Lists the classes of the tab's caption; an empty list of a tab with a stock type gets that
// type's default class (through dat_Stock, with its season rows at 0). Errors are reported
// ("SETUP", "UpdateStockNames").
void UpdateStockNames(const QString& caption, int tab, frm_setup& frm);
// dat_Stock on the classes of the Account Level (by name when gSortStock), reloaded.
void SetStockRecordSource(const QString& caption, frm_setup& frm);
// The list's column captions "Stock Name" and "Individual".
void SetStockColumns(frm_setup& frm);
// [SORT] UnsortedStock: "N" sorted, "Y" not.
void SaveStockSortOption(const SettingsSession& s);
// The picture of the stock type of tab gStockTab into the control, when that type has one.
void LoadStockPicture(const SettingsSession& s, forms::PictureBox* picture);
// The name a new empty stock type's tab gets: 1 "Ewes", 2 "Bulls", 3 "Stags", 4 "Cows",
// 5 "Other Stock", any other type "".
QString DefaultStockClassName(std::int32_t typeId);

// Gives the class a [Stock Details] row with `numberInMob` for each season from the current one
// to the latest of [Map Layers] that it lacks; rows it has are never changed.
void AddStockSeasons(std::int32_t classId, std::int32_t numberInMob);
// Whether the class has a row for the current season.
bool StockSeasonExists(std::int32_t classId);
// The numbers dialog (frm_StockNumbers) on the current class of the page's list, modal.
void ShowStockNumbers(frm_setup& frm);

}  // namespace settings
