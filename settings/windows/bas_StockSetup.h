#pragma once
// The stock module on the settings window: the stock page's tabs (one per stock type, captioned
// with the Account Level of the type's account), the class list of a tab and the default class
// of an empty one, the stock pictures, the numbers dialog, the class dialog and the stock-class
// editor, and the chooser a deletion asks through the session's windows. Its data rules (season
// rows, the classes added, the deletion) are the core's StockClasses.
//
// Each tab keeps the Type ID and the Icon of its own stock type row (gStockTypeIDs, gStockIcons):
// a type without an Account Level gets no tab and moves no other type's tab. Texts reach SQL as
// literals or bound values, so a level or a name with an apostrophe is only data.
//
// The procedures without a handler of their own let errors reach the calling handler.
#include "settings/core/StockClasses.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace forms {
class CommandButton;
class DataControl;
class IndexTab;
class PictureBox;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

struct SettingsSession;
class frm_setup;

// The stock page's controls its module works on, handed in by the page.
struct StockPageControls {
  forms::IndexTab* tab_Stock = nullptr;
  grid::TDBGrid* tgrd_StockNames = nullptr;
  forms::DataControl* dat_Stock = nullptr;
  forms::PictureBox* img_stock = nullptr;
  forms::CommandButton* cmd_AddStock = nullptr;
  forms::CommandButton* cmd_DeleteStock = nullptr;
};

// The Type ID of the stock type of a tab (0: none).
std::int32_t StockTypeOfTab(const SettingsSession& session, int tab);

// The tabs of the stock page, at most five, from the stock types in Type ID order; a farm
// without stock types keeps the captions the strip has. The current tab is set up when it is
// tab 0 (another is set up at the user's next switch); then the list's column captions.
void SetUpStock(frm_setup& frm, const StockPageControls& page);
// Sets the page up for one tab: its list (and default class), the button captions "&Add |0|" and
// "&Delete |0|", its stock type's picture. An error is shown in the plain message box and gives
// true (the tab switch is refused); the steps done before it stay.
bool SetUpStockTab(int tab, frm_setup& frm, const StockPageControls& page);
// Lists the classes of the tab's caption; an empty list of a tab with a stock type gets that
// type's default class (through dat_Stock, with its season rows at 0). Errors are reported
// ("SETUP", "UpdateStockNames").
void UpdateStockNames(const QString& caption, int tab, frm_setup& frm, const StockPageControls& page);
// dat_Stock on the classes of the Account Level (by name when gSortStock), reloaded.
void SetStockRecordSource(const QString& caption, frm_setup& frm, const StockPageControls& page);
// The list's column captions "Stock Name" and "Individual".
void SetStockColumns(const StockPageControls& page);
// The numbers dialog (frm_StockNumbers) on the current class of the page's list, modal.
void ShowStockNumbers(frm_setup& frm, const StockPageControls& page);

// Opens the class dialog for the current tab until a name is accepted or the user cancels: a new
// name adds a class of the tab's stock type (with the dialog's sex, Individual and its season rows
// at the dialog's number), a name another class has without a current-season row gives that class
// its missing rows; a name whose class has one is refused and the dialog opens again. The list is
// reloaded; the answer is the class's id, 0 when none. Errors are reported ("SETUP",
// "gNewStockType") and give 0.
std::int32_t gNewStockType(frm_setup& frm, const StockPageControls& page);
// Opens the current class of the data control in the stock-class editor (with the stock type and
// the launch flag) and makes that class current again once the list is read anew.
void EditStockClass(forms::DataControl* data, std::int32_t stockTypeId, bool launchFlag);

// The chooser, modal over `owner` (none: over no window): true unless the user called the
// deletion off; `chosenId` and `chosenName` are the class chosen to take over the entries (0 and
// "" for none).
bool MapToMob(std::int32_t classId, const QString& className, SettingsSession& session, QWidget* owner,
              std::int32_t& chosenId, QString& chosenName);

}  // namespace settings
