#pragma once
// The settings window, captioned <firm> " Configuration": a skinned window with the title bar
// " Setup", the index tab tab_Setup over the eleven page frames vse_frame(0-10) (one shown at a
// time, see PageTable.h) and the OK button cmd_Okay. The pages of the calling module come from
// the Setup table of Modules.mdb; leaving a page saves it, closing the window saves every page.
// It holds the farm database (gFarmDatabase) from its load to its unload, and answers the
// suite's link under its caption, so the menus of the other programs raise it and close it.
#include "settings/setup/DataModule.h"
#include "settings/setup/PageTable.h"
#include "settings/setup/SettingsSession.h"

#include "platform/forms/Form.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class KRDatePicker;

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class DataControl;
class Frame;
class IndexTab;
class Label;
class ListBox;
class Menu;
class TextBox;
class UpDown;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace krlink {
class WindowEndpoint;
}

namespace settings {

// The window's controls that its start-up, page switching and save name; each page's module
// finds its own by name (frm.Control<T>(name, index)).
struct SetupControls {
  forms::Frame* els_TitleBar = nullptr;
  forms::Frame* els_Buttons = nullptr;
  std::array<forms::CommandButton*, 4> els_TitleButton{};  // (1) "Tools", hidden; (3) "Help"; 0, 2 absent
  forms::IndexTab* tab_Setup = nullptr;
  std::array<forms::Frame*, kPageFrameCount> vse_frame{};
  forms::CommandButton* cmd_Okay = nullptr;
  forms::DataControl* dat_FarmDetails = nullptr;
  forms::DataControl* dat_BgtStart = nullptr;

  // Farm (0).
  forms::Label* lbl_name = nullptr;
  std::array<forms::TextBox*, 7> txt_FarmName{};  // 0 name, 1 phone, 2-4 address, 5 fax, 6 email
  forms::TextBox* txt_FinYear = nullptr;
  KRDatePicker* DatePicker_FinYear = nullptr;
  forms::Label* lbl_area = nullptr;
  forms::TextBox* txt_area = nullptr;
  forms::ComboBox* cboUnits = nullptr;
  // Headings (1, 10).
  grid::TDBGrid* tgrd_Codes = nullptr;
  grid::TDBGrid* tgrd_codes2 = nullptr;
  // Enterprise (2).
  grid::TDBGrid* tgrd_enterprises = nullptr;
  // GST (3: element 1, 9: element 0).
  std::array<forms::TextBox*, 2> txt_Regist{};
  forms::CommandButton* cmdPartners = nullptr;  // element 0, frame 9
  // Planner (4).
  forms::Label* lbl_bgtseason = nullptr;
  forms::TextBox* txt_season = nullptr;
  forms::UpDown* css_bgtseason = nullptr;
  forms::Label* lbl_bgtstart = nullptr;
  forms::TextBox* txt_BudgetYear = nullptr;
  KRDatePicker* DatePicker_BudgetYear = nullptr;
  forms::TextBox* txt_odinterestrate = nullptr;
  forms::TextBox* txt_ODLimit = nullptr;
  forms::TextBox* txt_OpBalance = nullptr;
  forms::Label* lbl_enterprises = nullptr;
  forms::ListBox* lst_enterprise = nullptr;
  forms::Frame* vse_PlannerGST = nullptr;
  forms::Label* lbl_plannerGSt = nullptr;
  forms::CheckBox* chk_PlannerGST = nullptr;
  forms::Label* lbl_GSTHeading = nullptr;
  // Stock (6).
  grid::TDBGrid* tgrd_StockNames = nullptr;
  forms::CommandButton* cmd_DeleteStock = nullptr;
  forms::CheckBox* chk_StockSort = nullptr;
  // About (7).
  forms::CommandButton* cscmd1 = nullptr;  // element 0
  forms::Label* lbl_firm = nullptr;
  forms::Label* lbl_catchPhrase = nullptr;
  // Wages (8).
  forms::ComboBox* com_award = nullptr;

  // The Help menu (a pop-up of the title bar) and the suite menus the program leaves empty.
  forms::Menu* mnu_helpmain = nullptr;
  forms::Menu* mnu_modulesmain = nullptr;
  forms::Menu* mnu_toolsmain = nullptr;
  forms::Menu* mnu_reportsmain = nullptr;
};

class frm_setup : public forms::Form {
 public:
  explicit frm_setup(SettingsSession& session, PageTable pages = ProgramPages());
  ~frm_setup() override;

  SettingsSession& Session() { return session_; }
  SetupControls& C() { return c_; }
  PageTable& Pages() { return pages_; }

  // The stock import program the stock page started: its main window and process (0: none).
  std::int64_t lngStockImportHandle = 0;
  std::int64_t StockImportProcessId = 0;

  // The grid editor of a running list sheet: the component and its data module. Holding a data
  // module connects its menu event to mDataModule_MenuSelect.
  void HoldDataModule(std::shared_ptr<QObject> editor, std::shared_ptr<DataModule> module);
  bool HoldsDataModule() const { return mDataModule_ != nullptr; }
  // Closes the data module and lets go of both (errors reported as "frm_setup.Close_Data").
  void Close_Data();
  // The editor's menu event: the tax steps sheet of the tax type x (the lists' SetUpTaxSteps).
  void mDataModule_MenuSelect(std::int32_t& x);
  std::function<void(frm_setup&, std::int32_t& id)> SetUpTaxSteps;

  // Events.
  void tab_Setup_Switch(int OldTab, int& NewTab, int& Cancel);
  void els_TitleButton_Click(int Index);
  void cmd_Okay_Click();
  void Form_KeyDown(int& keyCode, int shift) override;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;
  // The first showing puts the first tab's frame up (ChangeZOrder with no page left).
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void Arrange();
  void Connect();
  void LoadGlobalVars(bool& flag);
  void RunPageSteps(std::function<void(frm_setup&)> PageFrame::*step);
  // An error the window shows instead of reporting: "Description - … was generated in <place>".
  void ShowUnexpectedError(const vb::VbError& error, const QString& place);

  SettingsSession& session_;
  PageTable pages_;
  SetupControls c_;
  krlink::WindowEndpoint* endpoint_ = nullptr;
  bool firstPageShown_ = false;
  std::shared_ptr<QObject> gridEditor_;
  std::shared_ptr<DataModule> mDataModule_;
};

}  // namespace settings
