/*
 * Builds and runs the main settings window: a tab control whose page frames are filled through a
 * PageTable of per-page callbacks handed to the constructor. The constructor lays out the shared
 * controls with Designer, wires events, then lets each page's Build add its own controls before
 * ConnectFarmPage. Form_Load opens the farm database into the session and runs the pages' Load
 * steps; Form_Activate runs their activation steps and sets up help. Switching tabs and closing
 * both go through cmd_OK_Click for each page, which may refuse. Unloading runs the pages' Unload
 * steps, closes the database and the stock import program, then unloads every other form; the
 * window also holds the grid editor that startdata opens until Close_Data lets it go.
 */
#include "settings/windows/frm_setup.h"

#include "settings/core/Reporting.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/krPartners.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/KRAPIWindows.h"
#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Placing.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/link/Programs.h"
#include "platform/link/WindowEndpoint.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Help.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>
#include <QTabBar>

#include <algorithm>

namespace settings {

namespace {

// The window and its parts, in twips.
constexpr int kWindowWidth = 9840;
constexpr int kWindowHeight = 8640;
constexpr int kTitleBarHeight = 420;
constexpr int kTabLeft = 120;
constexpr int kTabTop = 540;
constexpr int kTabWidth = 9600;
constexpr int kTabHeight = 7440;
// Narrower than kTabWidth, so a frame placed 120 twips into the tab body fits inside it.
constexpr int kFrameWidth = 9330;
// How long the stock import program has to close its window before it is ended.
constexpr int kStockImportCloseMs = 3000;

// The design captions of the page frames.
const char* const kFrameCaptions[kPageFrameCount] = {"Farm",  "Headings", "Enterprise", "GST", "Planner", "Taxation",
                                                     "Stock", "About",    "Wages",      "GST", "Headings"};

// The control that builds the window's controls in their design places.
class Designer {
 public:
  // Thin wrappers over the shared Place helpers, giving the captions, boxes, buttons and pickers
  // of this window their usual heights.
  explicit Designer(QWidget* parent) : parent_(parent) {}

  forms::Label* Caption(QWidget* in, const char* name, const char* caption, double left, double top,
                        double width = 2040, int index = -1) {
    return PlaceCaption(in, name, caption, left, top, width, 285, index);
  }
  forms::TextBox* Box(QWidget* in, const char* name, int index, double left, double top, double width,
                      int maxLength = 0) {
    return PlaceTextBox(in, name, index, left, top, width, maxLength);
  }
  forms::CommandButton* Button(QWidget* in, const char* name, int index, const char* caption, double left, double top,
                               double width = 1320) {
    auto* button = forms::PlaceControl<forms::CommandButton>(in, name, index, left, top, width, 375);
    button->SetCaption(QString::fromLatin1(caption));
    return button;
  }
  KRDatePicker* Picker(QWidget* in, const char* name, int index, double left, double top) {
    return PlaceDatePicker(in, name, index, left, top);
  }
  // Spans the frame less 120 twips each side (9090 wide) and reaches from top to 240 above the
  // frame's bottom; an empty column list leaves a grid with no columns.
  grid::TDBGrid* Grid(QWidget* in, const char* name, const std::vector<const char*>& columns, double top = 240) {
    auto* grid = new grid::TDBGrid(in, QString::fromLatin1(name));
    grid->Move(120, top, kFrameWidth - 240, kPageFrameHeight - top - 240);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
      grid->Columns().Add(i).SetCaption(QString::fromLatin1(columns[static_cast<std::size_t>(i)]));
    return grid;
  }

 private:
  QWidget* parent_;
};

}  // namespace

// A 330-twip square picker, the height of the text boxes, showing dates as day/month/year.
KRDatePicker* PlaceDatePicker(QWidget* in, const char* name, int index, double left, double top) {
  auto* picker = new KRDatePicker(in);
  forms::NameControl(picker, QString::fromLatin1(name), index);
  forms::MoveTwips(picker, left, top, 330, 330);
  picker->SetDescriptionFormat(QStringLiteral("dd/mm/yyyy"));
  picker->SetFirstDayOfWeek(1);
  picker->SetUseHandCursor(false);
  picker->SetShowNonMonthDays(true);
  return picker;
}

forms::Label* PlaceCaption(QWidget* in, const char* name, const char* caption, double left, double top, double width,
                           double height, int index) {
  // The same 45-twip drop as the dialogs' captions, so the text lines up with a box at the same
  // top.
  auto* label = forms::PlaceControl<forms::Label>(in, name, index, left, top + 45, width, height);
  label->SetCaption(QString::fromLatin1(caption));
  return label;
}

forms::TextBox* PlaceTextBox(QWidget* in, const char* name, int index, double left, double top, double width,
                             int maxLength) {
  auto* box = forms::PlaceControl<forms::TextBox>(in, name, index, left, top, width, 330);
  box->SetMaxLength(maxLength);
  return box;
}

forms::CommandButton* PlaceButton(QWidget* in, const char* name, int index, const char* caption, double left,
                                  double top, double width) {
  auto* button = forms::PlaceControl<forms::CommandButton>(in, name, index, left, top, width, 375);
  button->SetCaption(QString::fromLatin1(caption));
  // A button is widened, never narrowed, to fit its caption: asked for 1320 twips with a caption
  // needing 1500, it becomes 1500.
  button->SetWidth(std::max(width, static_cast<double>(forms::PixelsToTwips(button->sizeHint().width()))));
  return button;
}

frm_setup::frm_setup(SettingsSession& session, PageTable pages)
    : forms::Form(nullptr, QStringLiteral("frm_setup")), session_(session), pages_(std::move(pages)) {
  Build();
  Connect();
  // Each page's Build gets the window and its own frame after the shared design and the
  // connections; pages without one are skipped.
  for (int frame = 0; frame < kPageFrameCount; ++frame) {
    if (const auto& build = pages_[static_cast<std::size_t>(frame)].Build)
      build(*this, *c_.vse_frame[static_cast<std::size_t>(frame)]);
  }
  // After the pages' own controls: the Taxation page places two of the start-date boxes.
  ConnectFarmPage();
}

frm_setup::~frm_setup() = default;

// --- design ---------------------------------------------------------------------------------------

void frm_setup::Build() {
  Designer d(this);
  SetupControls& c = c_;
  forms::MoveTwips(this, 0, 0, kWindowWidth, kWindowHeight);

  c.els_TitleBar = forms::PlaceControl<forms::Frame>(this, "els_TitleBar", -1, 0, 0, kWindowWidth, kTitleBarHeight);
  c.els_TitleBar->SetCaption(QStringLiteral(" Setup"));
  c.els_Buttons =
      forms::PlaceControl<forms::Frame>(c.els_TitleBar, "els_Buttons", -1, kWindowWidth - 2760, 45, 2640, 330);
  c.els_Buttons->SetBorderStyle(0);
  // Only elements 1 and 3 of els_TitleButton are made; the others stay null, which Connect skips.
  // Tools is made but hidden.
  c.els_TitleButton[1] = d.Button(c.els_Buttons, "els_TitleButton", 1, "Tools", 0, 0, 1260);
  c.els_TitleButton[1]->SetVisible(false);
  c.els_TitleButton[3] = d.Button(c.els_Buttons, "els_TitleButton", 3, "Help", 1320, 0, 1260);

  c.tab_Setup = forms::PlaceControl<forms::IndexTab>(this, "tab_Setup", -1, kTabLeft, kTabTop, kTabWidth, kTabHeight);
  QWidget* body = c.tab_Setup->Body();
  // Frame i belongs to tab i; only frame 0 shows at first, and ChangeZOrder brings the others
  // forward when their tab is chosen.
  for (int i = 0; i < kPageFrameCount; ++i) {
    forms::Frame* frame =
        forms::PlaceControl<forms::Frame>(body, "vse_frame", i, 120, 120, kFrameWidth, kPageFrameHeight);
    frame->SetCaption(QString::fromLatin1(kFrameCaptions[i]));
    frame->SetVisible(i == 0);
    c.vse_frame[static_cast<std::size_t>(i)] = frame;
  }
  // Sits at the right edge, 120 twips below the tab; FitTabs moves it when the window widens.
  c.cmd_Okay = d.Button(this, "cmd_Okay", -1, "&OK", kWindowWidth - 1440, kTabTop + kTabHeight + 120);

  // The data controls are never seen; they only bind boxes to fields of their records.
  c.dat_FarmDetails = forms::PlaceControl<forms::DataControl>(this, "dat_FarmDetails", -1, 0, 0, 1, 1);
  c.dat_FarmDetails->setVisible(false);
  c.dat_BgtStart = forms::PlaceControl<forms::DataControl>(this, "dat_BgtStart", -1, 0, 0, 1, 1);
  c.dat_BgtStart->setVisible(false);

  // Farm (0): the name, address and contact boxes are bound to the farm row.
  {
    QWidget* f = c.vse_frame[0];
    struct Line {
      const char* caption;
      int index;
      const char* field;
      int width;
    };
    // index is each box's place in txt_FarmName, which differs from its order on the page, and the
    // last member is the maximum length, not the width. An empty caption continues the address
    // without a label of its own.
    const Line lines[] = {{"Farm Name", 0, "Farm Name", 50},
                          {"Address", 4, "Address1", 50},
                          {"", 3, "Address2", 50},
                          {"", 2, "Address3", 50},
                          {"Email", 6, "Email", 50},
                          {"Phone", 1, "Phone", 25},
                          {"Fax", 5, "Fax", 25}};
    double top = 360;
    for (const Line& line : lines) {
      // Only the first line's label is kept, as lbl_name; the other labels are placed without a
      // name.
      if (line.index == 0) {
        c.lbl_name = d.Caption(f, "lbl_name", line.caption, 240, top);
      } else if (line.caption[0] != '\0') {
        d.Caption(f, "", line.caption, 240, top);
      }
      forms::TextBox* box = d.Box(f, "txt_FarmName", line.index, 2400, top, 5400, line.width);
      c.txt_FarmName[static_cast<std::size_t>(line.index)] = box;
      c.dat_FarmDetails->Bind(box, QString::fromLatin1(line.field));
      // Rows are 450 twips apart: the seven lines from 360 put Financial Year Start at 3510 and
      // Effective Area at 3960.
      top += 450;
    }
    d.Caption(f, "", "Financial Year Start", 240, top);
    c.txt_FinYear = d.Box(f, "txt_FinYear", -1, 2400, top, 1500);
    c.DatePicker_FinYear = d.Picker(f, "DatePicker_FinYear", -1, 3930, top);
    top += 450;
    c.lbl_area = d.Caption(f, "lbl_area", "Effective Area", 240, top);
    c.txt_area = d.Box(f, "txt_area", -1, 2400, top, 1500, 50);
    // The area is bound to the farm row; the units combo beside it is not bound here.
    c.dat_FarmDetails->Bind(c.txt_area, QStringLiteral("Effective Area"));
    c.cboUnits = forms::PlaceControl<forms::ComboBox>(f, "cboUnits", -1, 3990, top, 1500, 330);
  }
  // Headings (1, 10).
  c.tgrd_Codes = d.Grid(c.vse_frame[1], "tgrd_Codes",
                        {"Account Code", "Heading Name", "GST", "Show in Cashbook", "Accountants Code", "Gross Margin",
                         "Planner Use", "Category"});
  c.tgrd_codes2 = d.Grid(c.vse_frame[10], "tgrd_codes2",
                         {"Account Code", "Heading Name", "GST", "Show in Cashbook", "Income Taxable",
                          "Accountants Code", "Gross Margin", "Planner Use", "Category"});
  // Above the Details box and the secondary headings' button.
  c.tgrd_codes2->Move(120, 240, kFrameWidth - 240, kPageFrameHeight - 240 - 780);
  c.dat_Codes = forms::PlaceControl<forms::DataControl>(this, "dat_Codes", -1, 0, 0, 1, 1);
  c.dat_Codes->setVisible(false);
  c.chkDetails =
      forms::PlaceControl<forms::CheckBox>(c.vse_frame[10], "chkDetails", -1, 240, kPageFrameHeight - 540, 1800, 330);
  c.chkDetails->SetCaption(QStringLiteral("&Details"));
  c.cmd_secheads = d.Button(c.vse_frame[10], "cmd_secheads", -1, "&Edit Secondary Headings", kFrameWidth - 2760,
                            kPageFrameHeight - 600, 2520);
  DesignHeadingsGrids(*this);
  // Enterprise (2).
  c.tgrd_enterprises = d.Grid(c.vse_frame[2], "tgrd_enterprises", {"Enterprise Codes", "Enterprise Name"});
  // Narrowed to 5160 twips so the season enterprise list fits to its right at 5520.
  c.tgrd_enterprises->Move(120, 240, 5160, kPageFrameHeight - 1200);
  c.lbl_enterprises = d.Caption(c.vse_frame[2], "lbl_enterprises", "Season Enterprises", 5520, 195, 3480);
  c.lst_enterprise = forms::PlaceControl<forms::ListBox>(c.vse_frame[2], "lst_enterprise", -1, 5520, 600, 3570,
                                                         kPageFrameHeight - 1560);
  // GST (3 holds element 1, 9 element 0).
  for (int i = 0; i < 2; ++i) {
    QWidget* f = c.vse_frame[i == 0 ? 9 : 3];
    const auto at = static_cast<std::size_t>(i);
    d.Caption(f, "lbl_GSTReg", "GST Registration Number", 240, 360, 2400, i);
    c.txt_Regist[at] = d.Box(f, "txt_Regist", i, 2760, 360, 2400, 20);
    d.Caption(f, "lbl_GSTRates", i == 0 ? "GST Rates (Percentage)" : "GST Rate (Percentage)", 240, 810, 2400, i);
    c.txt_GSTRate[at] = d.Box(f, "txt_GSTRate", i, 2760, 810, 900, 50);
    d.Caption(f, "lbl_gstStart", "GST Start Date", 240, 1260, 2400, i);
    c.txt_GSTDate[at] = d.Box(f, "txt_GSTDate", i, 2760, 1260, 1500, 50);
    c.DatePicker_GSTDate[at] = d.Picker(f, "DatePicker_GSTDate", i, 4290, 1260);
    d.Caption(f, "", "Return Period", 240, 1710, 2400);
    c.lst_ReturnPeriod[at] = forms::PlaceControl<forms::ListBox>(f, "lst_ReturnPeriod", i, 2760, 1710, 2400, 1080);
  }
  // Only element 0 of the rate boxes, on frame 9, is bound to the GST Rate field.
  c.dat_FarmDetails->Bind(c.txt_GSTRate[0], QStringLiteral("GST Rate"));
  // Connect passes this index 0 to cmdPartners_Click.
  c.cmdPartners = d.Button(c.vse_frame[9], "cmdPartners", 0, "&Tax Entities", 240, 6000, 1800);
  // Planner (4).
  {
    QWidget* f = c.vse_frame[4];
    c.lbl_bgtseason = d.Caption(f, "lbl_bgtseason", "Budget Season", 240, 360, 2880);
    c.txt_season = d.Box(f, "txt_season", -1, 3240, 360, 900);
    c.css_bgtseason = forms::PlaceControl<forms::UpDown>(f, "css_bgtseason", -1, 4170, 360, 255, 330);
    // The arrows step the season shown in the box.
    c.css_bgtseason->SetBuddyControl(c.txt_season);
    c.css_bgtseason->SetSyncBuddy(true);
    c.lbl_bgtstart = d.Caption(f, "lbl_bgtstart", "Budget Year Start", 240, 810, 2880);
    c.txt_BudgetYear = d.Box(f, "txt_BudgetYear", -1, 3240, 810, 1500, 50);
    c.DatePicker_BudgetYear = d.Picker(f, "DatePicker_BudgetYear", -1, 4770, 810);
    d.Caption(f, "", "Percent Interest on overdraft", 240, 1260, 2880);
    c.txt_odinterestrate = d.Box(f, "txt_odinterestrate", -1, 3240, 1260, 900);
    c.txt_odinterestrate->SetAlignment(forms::vbRightJustify);
    d.Caption(f, "", "Overdraft limit", 240, 1710, 2880);
    c.txt_ODLimit = d.Box(f, "txt_ODLimit", -1, 3240, 1710, 1500);
    c.txt_ODLimit->SetAlignment(forms::vbRightJustify);
    d.Caption(f, "", "Opening Balance", 240, 2160, 2880);
    c.txt_OpBalance = d.Box(f, "txt_OpBalance", -1, 3240, 2160, 1500);
    c.txt_OpBalance->SetAlignment(forms::vbRightJustify);
    c.vse_PlannerGST = forms::PlaceControl<forms::Frame>(f, "vse_PlannerGST", -1, 240, 3000, 8760, 1500);
    c.lbl_plannerGSt = d.Caption(c.vse_PlannerGST, "lbl_plannerGSt", "Budget GST", 120, 240, 2400);
    c.chk_PlannerGST =
        forms::PlaceControl<forms::CheckBox>(c.vse_PlannerGST, "chk_PlannerGST", -1, 120, 600, 3600, 330);
    c.chk_PlannerGST->SetCaption(QStringLiteral("Calculate GST in Budget"));
    c.dat_FarmDetails->Bind(c.chk_PlannerGST, QStringLiteral("Budget GST"));
    c.lbl_GSTHeading = d.Caption(c.vse_PlannerGST, "lbl_GSTHeading", "GST Heading", 4080, 240, 2400);
    c.txt_GSTAccount = d.Box(c.vse_PlannerGST, "txt_GSTAccount", -1, 4080, 600, 900);
    c.dat_FarmDetails->Bind(c.txt_GSTAccount, QStringLiteral("Bgt GST Account"));
    c.lbl_AccountName = d.Caption(c.vse_PlannerGST, "lbl_AccountName", "", 5040, 600, 2280);
    c.cmd_ChangeGSTAcct = d.Button(c.vse_PlannerGST, "cmd_ChangeGSTAcct", -1, "&Change", 7380, 570, 1200);
  }
  // Stock (6).
  c.tgrd_StockNames = d.Grid(c.vse_frame[6], "tgrd_StockNames", {}, 720);
  c.chk_StockSort = forms::PlaceControl<forms::CheckBox>(c.vse_frame[6], "chk_StockSort", -1, 240, 300, 2400, 330);
  c.chk_StockSort->SetCaption(QStringLiteral("Sort"));
  c.cmd_DeleteStock = d.Button(c.vse_frame[6], "cmd_DeleteStock", -1, "&Delete", kFrameWidth - 1560, 240);
  // Hidden in the design; Form_Load shows it.
  c.cmd_DeleteStock->SetVisible(false);
  // About (7).
  DesignVersionPage(*this);

  // The Help menu pops up from the title bar; the suite menus stay empty in this program.
  c.mnu_helpmain = new forms::Menu(this, QStringLiteral("mnu_helpmain"), QStringLiteral("Help"));
  // Each top menu gets an element 0 item; only mnu_help items are given a handler, in Form_Load.
  new forms::Menu(this, QStringLiteral("mnu_help"), QStringLiteral("test"), c.mnu_helpmain, 0);
  c.mnu_modulesmain = new forms::Menu(this, QStringLiteral("mnu_modulesmain"), QStringLiteral("Modules"));
  new forms::Menu(this, QStringLiteral("mnu_modules"), QString(), c.mnu_modulesmain, 0);
  c.mnu_toolsmain = new forms::Menu(this, QStringLiteral("mnu_toolsmain"), QStringLiteral("Tools"));
  new forms::Menu(this, QStringLiteral("mnu_tools"), QString(), c.mnu_toolsmain, 0);
  c.mnu_reportsmain = new forms::Menu(this, QStringLiteral("mnu_reportsmain"), QStringLiteral("Reports"));
  new forms::Menu(this, QStringLiteral("mnu_reports"), QString(), c.mnu_reportsmain, 0);
  for (forms::Menu* top : {c.mnu_helpmain, c.mnu_modulesmain, c.mnu_toolsmain, c.mnu_reportsmain})
    top->SetVisible(false);
}

void frm_setup::Connect() {
  ConnectHeadingsPage();
  ConnectBudgetGSTAccount();
  connect(c_.tab_Setup, &forms::IndexTab::Switch, this,
          [this](int oldTab, int& newTab, int& cancel) { tab_Setup_Switch(oldTab, newTab, cancel); });
  // The index is captured per button, so the one handler knows which title button was pressed.
  for (forms::CommandButton* button : c_.els_TitleButton) {
    if (button == nullptr) continue;
    const int index = button->Index();
    connect(button, &forms::CommandButton::Click, this, [this, index] { els_TitleButton_Click(index); });
  }
  connect(c_.cmd_Okay, &forms::CommandButton::Click, this, [this] { cmd_Okay_Click(); });
  connect(c_.cmdPartners, &forms::CommandButton::Click, this, [this] { cmdPartners_Click(0); });
}

// --- life cycle -----------------------------------------------------------------------------------

void frm_setup::Form_Load() {
  // Every path out restores the pointer: the catch sets it back and throws the error on.
  forms::Screen::SetMousePointer(forms::vbHourglass);
  try {
    // "/TRUE" in any case sets TrueSwitch, which the program's windows read to choose their
    // centring and message style.
    if (session_.CommandLine.toUpper() == QLatin1String("/TRUE")) {
      CentreForm(this);
      session_.TrueSwitch = true;
    } else {
      CentreFormOnScreen(this);
      session_.TrueSwitch = false;
    }
    // Held in the session for the pages' steps until Form_Unload closes it.
    session_.gFarmDatabase = dao::DBEngine().OpenDatabase(GetDataFileName());
    SetCaption(GetFirmName() + QStringLiteral(" Configuration"));
    // Made once, with the caption just set, which carries the firm's name.
    if (endpoint_ == nullptr) endpoint_ = new krlink::WindowEndpoint(this, Caption());
    c_.els_TitleBar->SetCaption(QStringLiteral(" Setup"));
    ApplySkin(this);
    c_.cmd_DeleteStock->SetVisible(true);
    session_.gSortStock = GetUnsortedStock();
    bool flag = false;
    // flag is not read by LoadGlobalVars.
    LoadGlobalVars(flag);
    SetUpSettingsForm(*this);
    // Measures the tab row as it stands at this point and widens the window to fit it.
    FitTabs();
    // Each mnu_help element present at this point gets its handler, with its index captured.
    for (int index : ArrayIndexes(QStringLiteral("mnu_help"))) {
      connect(Control<forms::Menu>(QStringLiteral("mnu_help"), index), &forms::Menu::Click, this,
              [this, index] { mnu_help_Click(index); });
    }
    // Outside the farm edition the budget season, budget year, area and enterprise controls are
    // hidden.
    if (!IsFarmEdition(session_.gLaunchOption)) {
      for (QWidget* control : std::initializer_list<QWidget*>{
               c_.lbl_bgtseason, c_.css_bgtseason, c_.txt_season, c_.lbl_bgtstart, c_.txt_BudgetYear,
               c_.DatePicker_BudgetYear, c_.lbl_area, c_.txt_area, c_.lbl_enterprises, c_.lst_enterprise})
        control->setVisible(false);
    }
    c_.chk_StockSort->SetValue(session_.gSortStock ? forms::vbChecked : forms::vbUnchecked);
    // The pages' Load steps run in table order before the farm-wide boxes below are filled.
    RunPageSteps(&PageFrame::Load);

    const QString financialYear = GetFinancialYear(session_, session_.gFarmDatabase);
    c_.txt_FinYear->SetText(financialYear);
    // The picker is only set when the stored text reads as a date; otherwise the box shows the
    // text and the picker keeps its own date.
    if (vb::IsDate(vb::Variant(financialYear)))
      c_.DatePicker_FinYear->SetDateSelected(
          vb::CDate(vb::Format(vb::Variant(financialYear), QStringLiteral("short date"))));
    c_.txt_season->SetText(QString::number(GetCurrentSeasonYear(session_.gFarmDatabase)));
    const QString budgetYear = GetBudgetYear(session_, session_.gFarmDatabase);
    c_.txt_BudgetYear->SetText(budgetYear);
    if (vb::IsDate(vb::Variant(budgetYear)))
      c_.DatePicker_BudgetYear->SetDateSelected(vb::CDate(vb::Variant(budgetYear)));
    c_.txt_odinterestrate->SetText(StoredNumberText(QStringLiteral("OD Interest Rate")));
    // The second argument places each unit, so acres is item 0 and hectares item 1.
    c_.cboUnits->AddItem(QStringLiteral("acres"), 0);
    c_.cboUnits->AddItem(QStringLiteral("hectares"), 1);
    LoadColour(QStringLiteral("KRHeader"));
    const LoadedColourParts& header = LoadedColour();
    // The header colour is a background colour in most installations (a pale blue): on the About
    // page it is darkened as far as the firm's name needs to read.
    for (forms::Label* label : {c_.lbl_firm, c_.lbl_catchPhrase}) {
      const QColor readable = ReadableOn(QColor(header.red, header.green, header.blue),
                                         label->palette().color(label->backgroundRole()));
      label->SetForeColor(forms::ToVbColor(readable));
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
  } catch (...) {
    forms::Screen::SetMousePointer(forms::vbDefault);
    throw;
  }
}

// Tab row needing 700 pixels with the tab 650 wide gives wanting 50, and the window grows by the
// twips of 58 pixels; a row that already fits changes nothing.
void frm_setup::FitTabs() {
  // Every page's tab in one row, none behind scroll arrows: the window grows by what the row needs.
  const int needed = c_.tab_Setup->TabBar()->sizeHint().width();
  const int wanting = needed - c_.tab_Setup->width();
  if (wanting <= 0) return;
  const double more = forms::PixelsToTwips(wanting + 8);
  // The window grows on both sides, so that it stays where its placement put it.
  const auto widen = [more](QWidget* w, double shift) {
    forms::MoveTwips(w, forms::LeftTwips(w) + shift, forms::TopTwips(w), forms::WidthTwips(w) + more,
                     forms::HeightTwips(w));
  };
  const auto move = [more](QWidget* w) { forms::MoveTwips(w, forms::LeftTwips(w) + more, forms::TopTwips(w)); };
  // The window moves left by half of what it grows, so its centre stays put; the title buttons and
  // OK move right by the full amount to keep to the right edge.
  widen(this, -more / 2);
  widen(c_.els_TitleBar, 0);
  widen(c_.tab_Setup, 0);
  move(c_.els_Buttons);
  move(c_.cmd_Okay);
}

void frm_setup::LoadGlobalVars(bool& flag) {
  (void)flag;
  // Any error from ReadmenuOptions is reported here and does not stop Form_Load.
  RunReported(QStringLiteral("frm_setup.LoadGlobalVars"), [&] { ReadmenuOptions(session_); });
}

void frm_setup::showEvent(QShowEvent* event) {
  forms::Form::showEvent(event);
  // Runs once, and only for a form that has loaded.
  if (firstPageShown_ || !Loaded()) return;
  // Set first, so a later show after this one leaves the frames as they are.
  firstPageShown_ = true;
  // The first tab's frame, whatever frame the design showed.
  if (!session_.SetupPages.empty()) ChangeZOrder(0, *this, -1);
}

void frm_setup::Form_Activate() {
  RunReported(QStringLiteral("frm_setup.Form_Activate"), [&] {
    // Order matters: every page's ActivateFirst step, then the stored overdraft, then every page's
    // Activate step.
    RunPageSteps(&PageFrame::ActivateFirst);
    ShowStoredOverdraft();
    RunPageSteps(&PageFrame::Activate);
    // The window's stored help context and topic are read first; a zero topic falls back to the
    // SetupHowDoI entry.
    session_.gHelpContextID = GetWindowHelpContext(8);
    session_.gHelpTopicID = GetWindowHelpTopic(8);
    if (session_.gHelpTopicID == 0) {
      // A missing or unreadable setting counts as no topic; the help file is set all the same.
      const vb::Variant topic(GetHelpContextID(QStringLiteral("SetupHowDoI")));
      session_.gHelpTopicID = vb::IsNumeric(topic) ? vb::CLng(topic) : 0;
    }
    forms::SetAppHelpFile(session_.gHelpFile);
    SetHelpContextID(session_.gHelpContextID);
  });
}

void frm_setup::Form_QueryUnload(int& cancel, int unloadMode) {
  (void)unloadMode;
  try {
    // One box for the one cause: no page's save is tried, none would be kept.
    if (!TellFarmReadOnly(QStringLiteral("The settings cannot be saved"), QStringLiteral("Nothing was saved."))) {
      // Each page's cmd_OK_Click with true runs its closing save; the first page that refuses
      // keeps the window open and later pages are not tried.
      for (int i = 0; i < static_cast<int>(session_.SetupPages.size()); ++i) {
        if (!cmd_OK_Click(*this, i, true)) {
          cancel = 1;
          return;
        }
      }
    }
    if (session_.gHelpShown) {
      // An open help viewer is closed only once all pages have agreed to close.
      if (auto viewer = suite::CreateHelpViewer()) viewer->CloseAll();
    }
  } catch (const vb::VbError& e) {
    // A VB error is shown and keeps the window open; other exceptions are not caught here.
    ShowUnexpectedError(e, QStringLiteral("frm_Setup.Query_Unload"));
    cancel = 1;
  }
}

// Returns true only after telling the user; with no database open, or one that is updatable, it
// returns false without a message.
bool frm_setup::TellFarmReadOnly(const QString& what, const QString& nothing) {
  try {
    if (session_.gFarmDatabase.IsNothing() || session_.gFarmDatabase.Updatable()) return false;
  } catch (const vb::VbError&) {
    return false;  // a file that cannot be asked is saved to, and its failure told, as before
  }
  // The data file's folder decides which cause is given.
  const QString file = profile::NativePath(GetDataFileName());
  const QString folder = QFileInfo(file).absolutePath();
  // A file this user could write in a folder he cannot: the folder is what keeps it read-only.
  const QString cause =
      !profile::IsReadOnlyFile(file) && !QFileInfo(folder).isWritable()
          ? TranslateText(QStringLiteral("the folder |0| is read-only, so |1| cannot be written"),
                          {vb::Variant(folder), vb::Variant(file)})
          : TranslateText(QStringLiteral("|0| is read-only"), {vb::Variant(file)});
  // The message reads what, a colon, the cause, a full stop and nothing, as in "The settings
  // cannot be saved: ... is read-only. Nothing was saved."
  MsgBoxStub(what + QStringLiteral(": ") + cause + QStringLiteral(". ") + nothing, vbOKOnly, GetFirmName(),
             QStringLiteral("Settings Not Saved"), QString(), kMsgStyleWarning, session_.TrueSwitch);
  return true;
}

void frm_setup::Form_Unload(int& cancel) {
  (void)cancel;
  try {
    // Page Unload steps run while the database is still open; the session's handle is then
    // replaced with an empty Database.
    RunPageSteps(&PageFrame::Unload);
    dao::CloseHandle(session_.gFarmDatabase);
    session_.gFarmDatabase = dao::Database();
    // The stock import program the page started goes with the window (its window asked to close,
    // the process ended when it does not); a window recorded without a live process is asked all
    // the same.
    krlink::ProgramProcess stockImport(StockImportProcessId);
    // A live process is asked to close within kStockImportCloseMs; with no live process, a
    // recorded window handle is still asked to close. Both records are then cleared.
    if (StockImportProcessId != 0 && stockImport.IsRunning()) {
      stockImport.Close(kStockImportCloseMs);
    } else if (lngStockImportHandle != 0) {
      CloseAppWindow(lngStockImportHandle);
    }
    lngStockImportHandle = 0;
    StockImportProcessId = 0;
  } catch (const vb::VbError& e) {
    // Required-value-missing errors go to the error box, others to the error report; either way
    // this returns before the other windows are unloaded.
    if (e.Number() == kErrRequiredValueMissing) {
      ShowUnexpectedError(e, QStringLiteral("frm_Setup.Form_Unload"));
    } else {
      ReportError(e, QStringLiteral("Unload Frm_Setup"));
    }
    return;
  }
  // Every other window of the program goes with this one; the program then ends.
  for (forms::Form* form : forms::Forms()) {
    // This window is already unloading, so it is skipped.
    if (form == this) continue;
    try {
      form->Unload();
    } catch (const std::exception&) {
      // passed over: the program is ending
    }
  }
}

void frm_setup::cmd_Okay_Click() {
  try {
    // Unload runs Form_QueryUnload first, which may keep the window open.
    Unload();
  } catch (const vb::VbError& e) {
    ShowUnexpectedError(e, QStringLiteral("frm_Setup.cmd_okay_Click"));
  }
}

void frm_setup::ShowUnexpectedError(const vb::VbError& error, const QString& place) {
  ShowErrorBox(error.Number(), error.Description(), place, session_.TrueSwitch);
}

// step points at one of PageFrame's std::function members; pages whose member is empty are skipped
// and the rest run in table order.
void frm_setup::RunPageSteps(std::function<void(frm_setup&)> PageFrame::*step) {
  for (PageFrame& page : pages_) {
    if (const auto& run = page.*step) run(*this);
  }
}

// --- pages and keys -------------------------------------------------------------------------------

void frm_setup::tab_Setup_Switch(int OldTab, int& NewTab, int& Cancel) {
  RunReported(QStringLiteral("frm_setup.tab_setup_Switch"), [&] {
    // The old page is checked with false, its switching save. A failure cancels the switch and
    // resets NewTab to OldTab; picking the same tab, or none (-1), is cancelled without reordering
    // the frames. Old 2 and new 5 pass on to ChangeZOrder(5, *this, 2).
    const bool ok = cmd_OK_Click(*this, OldTab, false);
    Cancel = ok ? 0 : 1;
    if (ok) {
      if (NewTab != OldTab && NewTab > -1) {
        ChangeZOrder(NewTab, *this, OldTab);
      } else {
        Cancel = 1;
      }
    } else {
      NewTab = OldTab;
    }
  });
}

void frm_setup::Form_KeyDown(int& keyCode, int shift) {
  RunReported(QStringLiteral("frm_setup.Form_KeyDown"), [&] { FormKeyDown(keyCode, shift, *this); });
}

void frm_setup::els_TitleButton_Click(int Index) {
  RunReported(QStringLiteral("frm_setup.els_TitleButton_Click"), [&] { elsTitleBarClick(Index, *this); });
}

void frm_setup::cmdPartners_Click(int Index) {
  (void)Index;  // both members open the same editor
  // The tax entity editor gets a callback that forwards its arguments to startdata, which opens
  // the grid editor.
  RunReported(QStringLiteral("frm_setup.cmdPartners_Click"),
              [&] { EditTaxEntities([this](auto&... args) { startdata(args...); }); });
}

void frm_setup::mnu_help_Click(int Index) {
  RunReported(QStringLiteral("frm_setup.mnu_Help_Click"),
              [&] { HelpMenu(Control<forms::Menu>(QStringLiteral("mnu_help"), Index)->Caption(), *this); });
}

// --- the grid editor ------------------------------------------------------------------------------

void frm_setup::HoldDataModule(std::shared_ptr<editors::GridEditorComponent> editor,
                               std::shared_ptr<DataModule> module) {
  // The old module's MenuSelect is disconnected before it is replaced, so its menu events no
  // longer reach this window.
  if (mDataModule_ != nullptr) disconnect(mDataModule_.get(), &DataModule::MenuSelect, this, nullptr);
  gridEditor_ = std::move(editor);
  mDataModule_ = std::move(module);
  if (mDataModule_ != nullptr) {
    connect(mDataModule_.get(), &DataModule::MenuSelect, this, [this](std::int32_t& x) { mDataModule_MenuSelect(x); });
  }
}

void frm_setup::Close_Data() {
  RunReported(QStringLiteral("frm_setup.Close_Data"), [&] {
    // With no module held this raises object-variable-not-set, which RunReported reports.
    if (mDataModule_ == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
    mDataModule_->Close();
    HoldDataModule(nullptr, nullptr);
  });
}

void frm_setup::startdata(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption,
                          QString& prompt, QString& DBName, bool& NoDelete, std::int16_t& NumHeadLines,
                          bool& RadioField) {
  // ran is whether the block finished without error; Close_Data then follows, or follows after a
  // failure if a module is still held.
  const bool ran = RunReported(QStringLiteral("frm_setup.startdata"), [&] {
    // An editor that cannot be made raises object-variable-not-set, before anything is held.
    std::shared_ptr<editors::GridEditorComponent> editor = editors::CreateGridEditor(GetDataRoot());
    if (editor == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
    // Kept here until Start returns: a sheet opened from the menu event ends with Close_Data,
    // which lets go of the window's references while this Start still runs.
    std::shared_ptr<DataModule> module = editor->DataModule();
    HoldDataModule(editor, module);
    module->SetPrompt(prompt);
    module->SetNoDelete(NoDelete);
    module->SetNumHeadLines(NumHeadLines);
    module->SetRadioField(RadioField);
    module->SetShowRecordCount(true);
    // An empty DBName means the wage file.
    module->SetDatabaseName(DBName.isEmpty() ? GetWageFileName() : DBName);
    module->Start(NumCols, Tablename, editit, sql, Caption);
  });
  // A run that failed before its editor was made has nothing to close.
  if (ran || HoldsDataModule()) Close_Data();
}

void frm_setup::mDataModule_MenuSelect(std::int32_t& x) {
  // The selected value goes to the tax steps, with this window.
  RunReported(QStringLiteral("frm_setup.mDataModule_MenuSelect"), [&] { Services().SetUpTaxSteps(*this, x); });
}

}  // namespace settings
