#pragma once
// The settings window, captioned <firm> " Configuration": a skinned window with the title bar
// " Setup", the index tab tab_Setup over the eleven page frames vse_frame(0-10) (one shown at a
// time, see PageTable.h) and the OK button cmd_Okay. The pages of the calling module come from
// the Setup table of Modules.mdb; leaving a page saves it, closing the window saves every page.
// It holds the farm database (gFarmDatabase) from its load to its unload, and answers the
// suite's link under its caption, so the menus of the other programs raise it and close it.
#include "settings/core/SettingsSession.h"
#include "settings/windows/DataModule.h"
#include "settings/windows/PageServices.h"
#include "settings/windows/PageTable.h"

#include "platform/forms/Form.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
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

// The height of the page frames in twips, as the window was laid out.
inline constexpr int kPageFrameHeight = 6735;

// A drop-down date picker at its design place in twips, set up as the window's date boxes have
// them.
KRDatePicker* PlaceDatePicker(QWidget* in, const char* name, int index, double left, double top);

// A caption label at its design place in twips; the text sits 45 twips below `top`, level with
// a box of that top.
forms::Label* PlaceCaption(QWidget* in, const char* name, const char* caption, double left, double top, double width,
                           double height, int index = -1);

// A text box at its design place in twips, one row high, taking at most `maxLength` characters
// (0: no limit).
forms::TextBox* PlaceTextBox(QWidget* in, const char* name, int index, double left, double top, double width,
                             int maxLength);

// A command button at its design place in twips, at least `width` wide and never narrower than
// its caption needs.
forms::CommandButton* PlaceButton(QWidget* in, const char* name, int index, const char* caption, double left,
                                  double top, double width);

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
  forms::DataControl* dat_Codes = nullptr;  // the headings rows both grids show
  forms::CheckBox* chkDetails = nullptr;
  forms::CommandButton* cmd_secheads = nullptr;
  // Enterprise (2).
  grid::TDBGrid* tgrd_enterprises = nullptr;
  forms::Label* lbl_enterprises = nullptr;
  forms::ListBox* lst_enterprise = nullptr;
  // GST (3: element 1, 9: element 0). The start-date arrays also hold the Taxation page's PAYE
  // (2) and income-tax (3) start dates, which that page's Build places; the window connects
  // their events with the others once the pages are built.
  std::array<forms::TextBox*, 2> txt_Regist{};
  std::array<forms::TextBox*, 2> txt_GSTRate{};  // (0) bound to [GST Rate]
  std::array<forms::TextBox*, 4> txt_GSTDate{};
  std::array<KRDatePicker*, 4> DatePicker_GSTDate{};
  std::array<forms::ListBox*, 2> lst_ReturnPeriod{};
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
  forms::Frame* vse_PlannerGST = nullptr;
  forms::Label* lbl_plannerGSt = nullptr;
  forms::CheckBox* chk_PlannerGST = nullptr;
  forms::Label* lbl_GSTHeading = nullptr;
  forms::TextBox* txt_GSTAccount = nullptr;  // bound to [Bgt GST Account]
  forms::Label* lbl_AccountName = nullptr;
  forms::CommandButton* cmd_ChangeGSTAcct = nullptr;
  // Stock (6).
  grid::TDBGrid* tgrd_StockNames = nullptr;
  forms::CommandButton* cmd_DeleteStock = nullptr;
  forms::CheckBox* chk_StockSort = nullptr;
  // About (7).
  forms::CommandButton* cscmd1 = nullptr;  // element 0
  forms::Label* lbl_firm = nullptr;
  forms::Label* lbl_catchPhrase = nullptr;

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
  // What the pages ask of the program's other windows (PageServices.h): the program's own until a
  // test hands the window its recorder.
  PageServices& Services() { return *services_; }
  void SetServices(PageServices& services) { services_ = &services; }

  // Whether the farm file takes no writes (the file, or its folder, read-only); when it takes
  // none, one box tells `what` (for example "The settings cannot be saved") with the cause, which
  // names the file, or the folder when the file alone could be written, and then `nothing`
  // (for example "Nothing was saved."). Closing then tries no page's save.
  bool TellFarmReadOnly(const QString& what, const QString& nothing);

  // The stock import program the stock page started: its main window and process (0: none).
  std::int64_t lngStockImportHandle = 0;
  std::int64_t StockImportProcessId = 0;

  // The grid editor of a running list sheet: the component and its data module. Holding a data
  // module connects its menu event to mDataModule_MenuSelect.
  void HoldDataModule(std::shared_ptr<editors::GridEditorComponent> editor, std::shared_ptr<DataModule> module);
  bool HoldsDataModule() const { return mDataModule_ != nullptr; }
  std::shared_ptr<DataModule> HeldDataModule() const { return mDataModule_; }
  // Closes the data module and lets go of both (errors reported as "frm_setup.Close_Data"); its
  // menu event no longer reaches the window.
  void Close_Data();
  // A list sheet of the grid editor: a new component with its data module held, the properties
  // set (DBName "" is the wage database), Start, then Close_Data. The objects live until Start
  // has returned, even when a nested sheet's Close_Data let go of them. Errors are reported as
  // "frm_setup.startdata".
  void startdata(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption,
                 QString& prompt, QString& DBName, bool& NoDelete, std::int16_t& NumHeadLines, bool& RadioField);
  // The editor's menu event: the tax steps sheet of the tax type x, through the window's page
  // services (SetUpTaxSteps).
  void mDataModule_MenuSelect(std::int32_t& x);

  // The farm details boxes of the Farm, GST and Planner pages (FarmPage.cpp). Enter moves on to
  // the next box of the page; the numeric and season boxes put back or show the stored value when
  // an entry is refused; the date boxes and their pickers keep each other in step. The current
  // season, the overdraft limit and the opening balance are stored as their boxes are left, each
  // handed to the core's store (PageSaves.h), which reads the typed text and tells what it refused.
  void txt_FarmName_KeyPress(int Index, int& KeyAscii);
  void txt_FinYear_KeyPress(int& KeyAscii);
  void txt_FinYear_LostFocus();
  void txt_FinYear_Validate(bool& Cancel);
  void DatePicker_FinYear_DateChanged(vb::Date OldDate, vb::Date NewDate);
  void txt_area_GotFocus();
  void txt_area_KeyPress(int& KeyAscii);
  void txt_area_Validate(bool& Cancel);
  void txt_Regist_KeyPress(int Index, int& KeyAscii);
  void txt_GSTRate_GotFocus(int Index);
  void txt_GSTRate_KeyPress(int Index, int& KeyAscii);
  void txt_GSTRate_Validate(int Index, bool& Cancel);
  void txt_GSTDate_KeyPress(int Index, int& KeyAscii);
  void txt_GSTDate_LostFocus(int Index);
  void txt_GSTDate_Validate(int Index, bool& Cancel);
  void DatePicker_GSTDate_DateChanged(int Index, vb::Date OldDate, vb::Date NewDate);
  void txt_season_GotFocus();
  void txt_season_KeyPress(int& KeyAscii);
  void txt_season_Validate(bool& Cancel);
  void css_bgtseason_Change();
  void txt_BudgetYear_KeyPress(int& KeyAscii);
  void txt_BudgetYear_LostFocus();
  void txt_BudgetYear_Validate(bool& Cancel);
  void DatePicker_BudgetYear_DateChanged(vb::Date OldDate, vb::Date NewDate);
  void txt_odinterestrate_KeyPress(int& KeyAscii);
  void txt_odinterestrate_Validate(bool& Cancel);
  void txt_ODLimit_KeyPress(int& KeyAscii);
  void txt_ODLimit_Validate(bool& Cancel);
  void txt_OpBalance_KeyPress(int& KeyAscii);
  void txt_OpBalance_Validate(bool& Cancel);
  void opt_diary_Click(int Index);
  // Stores the season of txt_season at once (the core's StoreCurrentSeason).
  void saveseason();
  // Whether the text reads as a date.
  bool CheckTextDate(const QString& text) const;
  // The stored overdraft limit and opening balance in their boxes, except a box holding an entry
  // typed and not yet validated. Both show in the region's money form, "0" when nothing is
  // stored; the limit as it is entered, a positive amount (a stored -5000 as $5,000.00).
  void ShowStoredOverdraft();
  QString StoredLimitText();
  QString StoredBalanceText();
  // A numeric field of the farm row as the boxes show it: its text, else "0".
  QString StoredNumberText(const QString& field);

  // The headings grids (HeadingsPage.cpp): the cell checks, the row and key handling and the
  // secondary headings' editor. Errors are reported under "frm_setup." and the handler's name.
  void tgrd_Codes_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrd_codes2_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrd_Codes_AfterColUpdate(int ColIndex);
  void tgrd_codes2_AfterColUpdate(int ColIndex);
  void tgrd_Codes_AfterUpdate();
  void tgrd_Codes_LostFocus();
  void tgrd_Codes_KeyPress(int& KeyAscii);
  void tgrd_codes2_KeyPress(int& KeyAscii);
  void chkDetails_Click();
  // Saves the page, then opens the secondary headings' editor on the current heading; the
  // headings are read again in every case.
  void cmd_secheads_Click();
  // The editor without a heading.
  void cmdCashBK_Click();

  // The budget GST account of the Planner page (BudgetGSTAccount.cpp). Errors are reported under
  // "frm_setup." and the handler's name.
  // Ticked: the account's name beside its code; unticked: no name.
  void chk_PlannerGST_Click();
  // Enter goes on to cmd_ChangeGSTAcct.
  void chk_PlannerGST_KeyPress(int& KeyAscii);
  // The account chosen in the picker; a change deletes the old account's [Budget Details] lines
  // first (failing whole), then the box takes the new code.
  void cmd_ChangeGSTAcct_Click();
  // A key press turned into the Down key since the last column update.
  bool DownKeySent = false;
  // Replaces a new Yes/No value that is neither True nor False by the opposite of the row's stored
  // value (column 2: [GST Percentage], column 3: [Show in Cashbk]).
  void checkvalid(int ColIndex, grid::TDBGrid* grid);

  // Events.
  void tab_Setup_Switch(int OldTab, int& NewTab, int& Cancel);
  void els_TitleButton_Click(int Index);
  // A Help menu item: HelpMenu with its caption.
  void mnu_help_Click(int Index);
  // The About page's button (0): the dialog "System Information", modal over the window.
  void cscmd1_Click(int Index);
  // The tax entities' buttons, (0) on the GST page and (1) on the taxation page: EditTaxEntities.
  void cmdPartners_Click(int Index);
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
  void ConnectFarmPage();
  void ConnectHeadingsPage();
  void ConnectBudgetGSTAccount();
  void HeadingsBeforeColUpdate(grid::TDBGrid* grid, int ColIndex, bool& Cancel);
  void HeadingsKeyPress(grid::TDBGrid* grid, int KeyAscii);
  // The date box's check: a date is shown in the short date form and moves its picker; a text
  // typed that is no date is told ("<name> needs to be a date") and gives way to what the box held
  // when it got the focus; a box that held no date stays red.
  void CheckDateBox(forms::TextBox* box, KRDatePicker* picker, const QString& name);
  void LoadGlobalVars(bool& flag);
  // Widens the window so that every page's tab shows in the row (no scroll arrows).
  void FitTabs();
  void RunPageSteps(std::function<void(frm_setup&)> PageFrame::*step);
  // An error the window shows instead of reporting: "Description - … was generated in <place>".
  void ShowUnexpectedError(const vb::VbError& error, const QString& place);

  SettingsSession& session_;
  PageTable pages_;
  PageServices* services_ = &PageServices::Program();
  SetupControls c_;
  krlink::WindowEndpoint* endpoint_ = nullptr;
  bool firstPageShown_ = false;
  std::shared_ptr<editors::GridEditorComponent> gridEditor_;
  std::shared_ptr<DataModule> mDataModule_;
  // What the area, GST rate and season boxes held when they got the focus.
  QString areaText_;
  QString gstRateText_;
  QString seasonText_;
  std::map<forms::TextBox*, QString> heldDates_;
  // An overdraft box edited since its last validation.
  bool odLimitTyped_ = false;
  bool opBalanceTyped_ = false;
};

// The window's own routines, each taking the window.

// The window's first set-up (SetupWindowStart.cpp): clears the page-filled flags, fills the Help
// menu, switches the key preview on, sets the budget seasons' range and reads the pages
// (gSetupSetup). No handler of its own: errors reach the window's load.
void SetUpSettingsForm(frm_setup& frm);
// The window's first reading of its pages and farm data sources: SetupPages from the Setup rows
// of the module key (the 'ALL' rows when it has none; of the two GST frames only the one that fits
// is kept: with value-added tax frame 9 when the farm database holds TaxTypes, else frame 3;
// without it the frame the module's rows leave in), the farm page's data control, the area
// units, the value-added-tax captions, the name label, the account grids' columns, and the tab
// captions. Its errors are reported ("gSetupSetup"); Modules.mdb that cannot be opened reaches
// the caller.
void gSetupSetup(frm_setup& frm);
// The tab captions from SetupPages (entry 3 named after the tax when value-added tax is on).
// Errors are passed over.
void SetSetupTabCaptions(frm_setup& frm);
// The name of the page of the current tab ("" when there is none).
QString CurrentPageName(frm_setup& frm);
// The launch flag of the settings window that holds the control (false outside one).
bool TrueSwitchOf(QWidget* control);

// The window's pages (SetupWindowPages.cpp).
// Shows the frame of tab `page` after its page's set-up, focused, at 120/120 twips, and hides
// the frame left (that of tab `previousPage`, -1 for none, or the one its set-up showed instead)
// unless it is the one shown. Errors are reported ("ChangeZOrder") and end it.
void ChangeZOrder(int page, frm_setup& frm, int previousPage);
// Focuses the first control of a frame's page, as its page says.
void FocusPageControl(int frame, frm_setup& frm);
// Ctrl+T: the "Tools" button's action, the key goes on. Ctrl+<a page's Key>: the key is consumed
// and that page's tab chosen (which saves the page left first). Errors reach the caller.
void FormKeyDown(int& KeyCode, int Shift, frm_setup& frm);
// Saves the page of tab `page`: collects the values of the page's boxes first, then the core's
// save asks what a GST page must ask with no transaction open, and writes the farm page's bound
// boxes, the block of the page's frame and the page's values in one transaction; what the save
// has to tell is told once the transaction has ended. False when a required value is missing
// (told to the user, or raised as kErrRequiredValueMissing from "ResetVars" when `raise` is set),
// when the page refuses a value in its boxes (PageFrame::Refused: told in an "Invalid Entry" box)
// or when a value could not be stored (524; nothing of the page is kept): the user stays on the
// page. A required value missing from the page's boxes (PageFrame::Missing) or a value it refuses
// refuses the page before anything is written; one missing from the stored row keeps the page's
// other values. Any other failure rolls the page back, is reported and shown, and gives True, so
// that it never holds the window.
bool cmd_OK_Click(frm_setup& frm, int page, bool raise);

// The title bar and the Help menu (SetupWindowMenus.cpp).
// A title-bar button: the "Help" button (3) pops up the Help menu under the button group.
void elsTitleBarClick(int button, frm_setup& frm);
// The Help menu from the provider's items of the group "Help" (letter case counts); element 0 is
// the first item's. gHelpFile names the last item of help type 1. A failure is reported
// ("LoadMenus") and the rest of the menu left out.
void LoadMenus(frm_setup& frm);
// A Help item chosen: its file (FindHelpItem) from the help folder, for help type 1 at the
// window's context id, for 2 with the window's id set to the topic and opened at the context id,
// else at its contents; gHelpShown tells whether a file was found. An item without a file gets
// the plain box "Didn't find the helpfile name for <caption>". Errors come back as
// "SetUpFormRs - HelpMenu" CR LF and their description, with their number.
void HelpMenu(const QString& caption, frm_setup& frm);

// A field of the [Farm Details] row the window's data control holds, in FarmPage.cpp. The window
// writes no field itself: what is stored at once goes through the core's stores (PageSaves.h), the
// rest through the page's save.
vb::Variant FarmDetail(frm_setup& frm, const QString& field);

// The design of two pages' controls, run as the window is built: both headings grids' fields,
// value lists and defaults, bound to dat_Codes (HeadingsPage.cpp); the About page's labels, the
// memory boxes in VSE_MEMORY and the button cscmd1(0) (VersionPage.cpp).
void DesignHeadingsGrids(frm_setup& frm);
void DesignVersionPage(frm_setup& frm);

}  // namespace settings
