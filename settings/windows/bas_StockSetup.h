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
class DataControl;
class PictureBox;
}  // namespace forms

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

// --- adding, editing and deleting classes --------------------------------------------------------

// Opens the class dialog for the current tab until a name is accepted or the user cancels: a new
// name adds a class of the tab's stock type (with the dialog's sex, Individual and its season rows
// at the dialog's number), a name another class has without a current-season row gives that class
// its missing rows; a name whose class has one is refused and the dialog opens again. The list is
// reloaded; the answer is the class's id, 0 when none. Errors are reported ("SETUP",
// "gNewStockType") and give 0.
std::int32_t gNewStockType(frm_setup& frm);
// The Class ID of the class named gStockName, -1 when there is none.
std::int32_t GetStockClassID(const SettingsSession& s);
// Opens the current class of the data control in the stock-class editor (with the stock type and
// the launch flag) and makes that class current again once the list is read anew.
void EditStockClass(forms::DataControl* data, std::int32_t stockTypeId, bool launchFlag);

// Whether entries refer to the class: a [Feed Demand], [Feed Demand Profile], [Feed Profile] or
// [Budget Details] row by its name, or an AnimalMultipleList row of the diary by the Mob Details
// ID of one of its season rows. False when the check failed (reported as "CheckMobUsed").
bool CheckMobUsed(std::int32_t classId, const QString& className, bool& used);
// The chooser: true unless the user called the deletion off; `chosenId` and `chosenName` are the
// class chosen to take over the entries (0 and "" for none).
bool MapToMob(std::int32_t classId, const QString& className, frm_setup& frm, std::int32_t& chosenId,
              QString& chosenName);
// Before a deletion that hands the class's entries to another: the chosen class gets a season row
// (0 animals) for each season in which the deleted class's row has diary entries and it has
// none (one transaction of the farm file), then the diary's entries move (RemapDiaryMobs, one
// transaction of the diary). A failure is reported ("Unable to complete mapping <old> to <new>",
// " Problems updating the diary mobs") and gives false; what the earlier step stored stays, and
// none of it points at a missing row.
bool RenameMobEntries(std::int32_t newId, std::int32_t oldId, const QString& newName, const QString& oldName,
                      frm_setup& frm);
// Moves the diary's entries season by season from the old class's rows to the new one's.
void RemapDiaryMobs(std::int32_t oldId, std::int32_t newId, frm_setup& frm);
// In one transaction of the farm file: the name tables' entries renamed to `newName` (none when
// it is empty), then the class's season rows, its row and its reconciliations deleted; then the
// confirmation. A failure is reported (a rename as "Unable to complete mapping <old> to <new>",
// a delete as "SETUP", "DeleteTheMob"), nothing of the transaction stays and the answer is false.
bool DeleteTheMob(std::int32_t classId, const QString& className, const QString& newName, frm_setup& frm);
// The whole deletion of a class: the usage check, then the chooser (a used class) or one question
// (an unused one), then the moves and the delete.
void DeleteStockMob(std::int32_t classId, const QString& className, frm_setup& frm);

}  // namespace settings
