#pragma once
// The settings window's stock page (frame 6, "Stock"): the index tab tab_Stock with one tab per
// stock type, the class list tgrd_StockNames over dat_Stock, the stock type's picture, the class
// buttons, the sort box and the button that starts the stock import program. The page lives on
// the window as one object; AddStockPage registers it in the window's table of pages.
#include "settings/windows/PageTable.h"
#include "settings/windows/bas_StockSetup.h"

#include "platform/vb/Variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace forms {
class CheckBox;
class CommandButton;
class DataControl;
class Frame;
class IndexTab;
class PictureBox;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

class StockPage : public QObject {
  Q_OBJECT

 public:
  StockPage(frm_setup& frm, forms::Frame& frame);

  frm_setup& Form() { return frm_; }

  forms::IndexTab* tab_Stock = nullptr;
  grid::TDBGrid* tgrd_StockNames = nullptr;  // the window's, laid out here
  forms::DataControl* dat_Stock = nullptr;
  forms::PictureBox* img_stock = nullptr;
  forms::CommandButton* cmd_AddStock = nullptr;
  forms::CommandButton* cmd_EditStock = nullptr;
  forms::CommandButton* cmd_Number = nullptr;
  forms::CommandButton* cmd_DeleteStock = nullptr;  // the window's
  forms::CommandButton* cmd_AddBulk = nullptr;
  forms::CheckBox* chk_StockSort = nullptr;  // the window's

  // The Type ID of the current tab's stock type (0: none).
  std::int32_t CurrentTypeID() const;
  // The controls the stock module works on.
  StockPageControls Controls() const {
    return {tab_Stock, tgrd_StockNames, dat_Stock, img_stock, cmd_AddStock, cmd_DeleteStock};
  }

  void chk_StockSort_Click();
  void tab_Stock_Switch(int OldTab, int& NewTab, int& Cancel);
  void tgrd_StockNames_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrd_StockNames_Error(int DataError, int& Response);
  // Starts the stock import program of the program folder (RUVedadORI, with "/true" or
  // "/false"), or raises it while the one started runs; nothing without the program.
  void cmd_AddBulk_Click();
  void cmd_Number_Click();
  // A class added on the tab opens in the stock-class editor.
  void cmd_AddStock_Click();
  void cmd_EditStock_Click();
  void cmd_DeleteStock_Click();

 private:
  void Build(forms::Frame& frame);
  void Connect();

  frm_setup& frm_;
};

// The stock page of the window (raises 91 when the window has none).
StockPage& StockPageOf(frm_setup& frm);

// Registers the page for frame 6: its controls and SetUpStock at every showing.
void AddStockPage(PageTable& pages);

// The file name of the stock import program in the program folder.
inline constexpr const char* kStockImportProgram = "RUVedadORI";

}  // namespace settings
