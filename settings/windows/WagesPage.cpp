/*
 * Builds and runs the wages page of the settings window (frame 8), which holds two tabs. The first
 * tab has four lists (tax rates, deductions, contributions, ESCT bands); each is a grid bound to a
 * hidden data control on the wage file. The second tab has the occupation combo, whose
 * selected-items and master grids sit on either side of a column of move buttons. AddWagesPage
 * registers the page's build, set-up, save, load and unload. The set-up points the data controls
 * at their queries once per session, guarded by the session's two ready flags. The occupation
 * handlers share mOccupationID and mItemTab, and they save the current occupation's selections
 * before either one changes. WageDatabase opens the wage file when first needed, and the unload
 * closes it.
 */
#include "settings/windows/WagesPage.h"

#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/WageListRows.h"
#include "settings/windows/ListSheets.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/bas_Deductions.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Placing.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <algorithm>
#include <utility>

namespace settings {

namespace {

// The page in twips: the index tabs fill the frame, each list panel its inner tab's page.
constexpr double kWagesPanelWidth = 8760;
// Each list panel is 8760 by 5280 twips. Its button row sits at 5280 − 540 = 4740, the hidden data
// control at 4920, and the grid is 5280 − 780 = 4500 tall.
constexpr double kWagesPanelHeight = 5280;

// A null format leaves the column without a number format.
struct ListColumn {
  const char* caption;
  const char* field;
  const char* format;
};

// The next button of a row: after the one before and a gap.
double After(const forms::CommandButton* before) { return before->Left() + before->Width() + 120; }

// One list of the tax and deductions tab: its panel, hidden data control and bound grid.
forms::Frame* ListPanel(QWidget* page, const char* panel, const char* gridName, const char* dataName,
                        const std::vector<ListColumn>& columns, grid::TDBGrid*& grid, forms::DataControl*& data) {
  // The frame has no border. The data control lies under the grid and is hidden. The columns are
  // added in the given order, and the grid is bound to the data control only after all its columns
  // exist.
  auto* frame = forms::PlaceControl<forms::Frame>(page, panel, -1, 60, 60, kWagesPanelWidth, kWagesPanelHeight);
  frame->SetBorderStyle(0);
  data = forms::PlaceControl<forms::DataControl>(frame, dataName, -1, 120, kWagesPanelHeight - 360, 2400, 330);
  data->SetVisible(false);
  grid = new grid::TDBGrid(frame, QString::fromLatin1(gridName));
  grid->Move(120, 120, kWagesPanelWidth - 240, kWagesPanelHeight - 780);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const ListColumn& c = columns[static_cast<std::size_t>(i)];
    grid::Column& column = grid->Columns().Add(i);
    column.SetCaption(QString::fromLatin1(c.caption));
    column.SetDataField(QString::fromLatin1(c.field));
    if (c.format != nullptr) column.SetNumberFormat(QString::fromLatin1(c.format));
  }
  grid->SetDataSource(data);
  return frame;
}

// The installation's country code as decimal digits, appended to the record-source SQL.
QString CountryDigits() { return QString::number(GetCountryCode()); }

// What a handler of the page reports under: the window's name and its own.

}  // namespace

// The window is the QObject parent, so it owns the page, and WagesPageOf finds it by this object
// name among the window's direct children. Build must run before Connect, because Connect wires
// the controls Build creates.
WagesPage::WagesPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("WagesPage"));
  Build(frame);
  Connect();
}

// Raises the runtime's object-not-set error when the window has no page yet, for example before
// the page's Build has run.
WagesPage& WagesPageOf(frm_setup& frm) {
  auto* page = frm.findChild<WagesPage*>(QStringLiteral("WagesPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void WagesPage::Build(forms::Frame& frame) {
  tab_wage = forms::PlaceControl<forms::IndexTab>(&frame, "tab_wage", -1, 120, 240, 9090, 6375);
  tab_wage->SetCaption(QStringLiteral("Tax and Deductions|Occupations"));

  // Tax and Deductions.
  QWidget* lists = tab_wage->Page(0);
  tab_deductions = forms::PlaceControl<forms::IndexTab>(lists, "tab_deductions", -1, 60, 60, 8940, 5760);
  tab_deductions->SetCaption(QStringLiteral("Tax Rates|Deductions|Contributions|ESCT"));
  // The button rows of all four list panels share this top, 4740 twips.
  const double buttons = kWagesPanelHeight - 540;
  vse_TaxRates = ListPanel(tab_deductions->Page(0), "vse_TaxRates", "tgrd_taxrates", "dat_taxrates",
                           {{"Tax Rate", "TaxName", nullptr}}, tgrd_taxrates, dat_taxrates);
  const char* const rateCaptions[3] = {"&Add Rate", "&Delete Rate", "&Edit Rate"};
  // Buttons 0, 1 and 2 are add, delete and edit, each placed 120 twips after the one before. For
  // example, they sit at 120 and then 1680 when the first keeps its width of 1440.
  for (int i = 0; i < 3; ++i)
    cmd_Rate[static_cast<std::size_t>(i)] =
        PlaceButton(vse_TaxRates, "cmd_Rate", i, rateCaptions[i],
                    i == 0 ? 120 : After(cmd_Rate[static_cast<std::size_t>(i - 1)]), buttons, 1440);
  vse_Deductions = ListPanel(tab_deductions->Page(1), "vse_Deductions", "tgrd_deductions", "dat_deductions",
                             {{"Deduction", "DeductionName", nullptr},
                              {"Percentage", "Percentage", "Fixed"},
                              {"Lower Threshold", "LowerThreshold", "Currency"},
                              {"Upper Threshold", "UpperThreshold", "Currency"},
                              {"Maximum %", "MaxPercent", "Fixed"}},
                             tgrd_deductions, dat_deductions);
  cmd_AddDeduction = PlaceButton(vse_Deductions, "cmd_AddDeduction", -1, "&Add Deduction", 120, buttons, 1920);
  cmd_DelDeduction =
      PlaceButton(vse_Deductions, "cmd_DelDeduction", -1, "&Delete Deduction", After(cmd_AddDeduction), buttons, 1920);
  vse_Contributions = ListPanel(tab_deductions->Page(2), "vse_Contributions", "tgrd_Contributions", "dat_Contributions",
                                {{"Contribution", "ContributionName", nullptr},
                                 {"Percentage", "Percentage", "Fixed"},
                                 {"Lower Threshold", "LowerThreshold", "Currency"},
                                 {"Upper Threshold", "UpperThreshold", "Currency"},
                                 {"Amount", "Amount", "Fixed"}},
                                tgrd_Contributions, dat_Contributions);
  cmd_AddContribution =
      PlaceButton(vse_Contributions, "cmd_AddContribution", -1, "&Add Contribution", 120, buttons, 1920);
  cmd_DelContribution = PlaceButton(vse_Contributions, "cmd_DelContribution", -1, "&Delete Contribution",
                                    After(cmd_AddContribution), buttons, 1920);
  vse_ESCT = ListPanel(tab_deductions->Page(3), "vse_ESCT", "tgrd_ESCT", "dat_ESCT",
                       {{"Wages/Salary", "Salary", "Currency"}, {"Rate", "Rate", "Percent"}}, tgrd_ESCT, dat_ESCT);
  LvBAddESCT = PlaceButton(vse_ESCT, "LvBAddESCT", -1, "&Add ESCT", 120, buttons, 1440);
  LvBDeleteESCT = PlaceButton(vse_ESCT, "LvBDeleteESCT", -1, "&Delete ESCT", After(LvBAddESCT), buttons, 1440);

  // Occupations.
  QWidget* occupations = tab_wage->Page(1);
  Label7 = forms::PlaceControl<forms::Label>(occupations, "Label7", -1, 120, 180, 700, 285);
  Label7->SetCaption(QStringLiteral("Select"));
  com_award = new forms::ComboBox(occupations, QStringLiteral("com_award"), -1, forms::vbComboDropdownList);
  com_award->Move(840, 120, 4000, 330);
  vsit_settings = forms::PlaceControl<forms::IndexTab>(occupations, "vsit_settings", -1, 120, 600, 8700, 405);
  vsit_settings->SetCaption(QStringLiteral("Pay rates|Taxable allowances|Non taxable allowances"));
  lbl_mess[0] = forms::PlaceControl<forms::Label>(occupations, "lbl_mess", 0, 120, 1110, 3800, 285);
  lbl_mess[0]->SetCaption(QStringLiteral("for <occupation>"));
  lbl_master = forms::PlaceControl<forms::Label>(occupations, "lbl_master", -1, 5160, 1110, 3600, 285);
  lbl_master->SetCaption(QStringLiteral("Master List"));
  tgrd_selected = new grid::TDBGrid(occupations, QStringLiteral("tgrd_selected"));
  tgrd_master = new grid::TDBGrid(occupations, QStringLiteral("tgrd_master"));
  const char* const setCaptions[6] = {"<< &Add All", "< A&dd", "Move &Up", "Move Do&wn", "Remo&ve >", "&Remove All >>"};
  const double setTops[6] = {1500, 1950, 2640, 3090, 3780, 4230};
  double setWidth = 1080;
  // The buttons are first placed at left 0 only to learn their widths; setWidth ends as the
  // widest, but never less than 1080.
  for (int i = 0; i < 6; ++i) {
    com_Set[static_cast<std::size_t>(i)] = PlaceButton(occupations, "com_Set", i, setCaptions[i], 0, setTops[i], 1080);
    setWidth = std::max(setWidth, static_cast<double>(com_Set[static_cast<std::size_t>(i)]->Width()));
  }
  // The move buttons stand between the lists, as wide as their longest caption; the two lists
  // share the rest of the tab's width.
  const double listsLeft = 120;
  const double listsRight = 8820;
  // With setWidth 1080, each list is (8820 − 120 − 1080 − 120) / 2 = 3750 wide. The buttons then
  // start at 120 + 3750 + 60 = 3930 and the master list at 3930 + 1080 + 60 = 5070.
  const double listWidth = (listsRight - listsLeft - setWidth - 2 * 60) / 2;
  const double setLeft = listsLeft + listWidth + 60;
  const double masterLeft = setLeft + setWidth + 60;
  for (forms::CommandButton* b : com_Set) b->Move(setLeft, b->Top(), setWidth);
  // The selected list's caption ("Non taxable allowances for <occupation>") may run on over the
  // button column, which starts below it.
  lbl_mess[0]->SetWidth(masterLeft - listsLeft - 60);
  lbl_master->Move(masterLeft, 1110, listWidth);
  tgrd_selected->Move(listsLeft, 1440, listWidth, 3960);
  tgrd_master->Move(masterLeft, 1440, listWidth, 3960);
  cmd_EditAward = PlaceButton(occupations, "cmd_EditAward", -1, "&Edit List", 120, 5520, 1500);
  cmd_Award = PlaceButton(occupations, "cmd_Award", -1, "Add/Edit &Occupations", After(cmd_EditAward), 5520, 2400);
  // Sets the move buttons' enabled state from mOccupationID as it stands once the page is built.
  EnableListButtons();
}

void WagesPage::Connect() {
  using forms::CommandButton;
  // Each lambda captures the button's index by value, so every button reports its own index.
  for (forms::CommandButton* b : cmd_Rate) {
    const int i = b->Index();
    connect(b, &CommandButton::Click, this, [this, i] { cmd_Rate_Click(i); });
  }
  connect(cmd_AddDeduction, &CommandButton::Click, this, [this] { cmd_AddDeduction_Click(); });
  connect(cmd_DelDeduction, &CommandButton::Click, this, [this] { cmd_DelDeduction_Click(); });
  connect(cmd_AddContribution, &CommandButton::Click, this, [this] { cmd_AddContribution_Click(); });
  connect(cmd_DelContribution, &CommandButton::Click, this, [this] { cmd_DelContribution_Click(); });
  connect(LvBAddESCT, &CommandButton::Click, this, [this] { LvBAddESCT_Click(); });
  connect(LvBDeleteESCT, &CommandButton::Click, this, [this] { LvBDeleteESCT_Click(); });
  // After each new ESCT row is inserted, adding is switched off again, so each click of Add ESCT
  // allows one new row.
  connect(tgrd_ESCT, &grid::TDBGrid::AfterInsert, this, [this] { tgrd_ESCT_AfterInsert(); });
  connect(tgrd_taxrates, &grid::TDBGrid::Validate, this, [this](bool& cancel) { tgrd_taxrates_Validate(cancel); });
  connect(tgrd_deductions, &grid::TDBGrid::Validate, this, [this](bool& cancel) { tgrd_deductions_Validate(cancel); });
  connect(tgrd_taxrates, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_taxrates_BeforeColUpdate(col, old, cancel); });
  connect(tgrd_deductions, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_deductions_BeforeColUpdate(col, old, cancel); });
  connect(tab_deductions, &forms::IndexTab::Switch, this,
          [this](int oldTab, int& newTab, int& cancel) { tab_deductions_Switch(oldTab, newTab, cancel); });
  connect(tab_wage, &forms::IndexTab::Switch, this,
          [this](int oldTab, int& newTab, int& cancel) { tab_wage_Switch(oldTab, newTab, cancel); });
  connect(vsit_settings, &forms::IndexTab::Switch, this,
          [this](int oldTab, int& newTab, int& cancel) { vsit_settings_Switch(oldTab, newTab, cancel); });
  connect(com_award, &forms::ComboBox::Click, this, [this] { com_award_Click(); });
  connect(com_award, &forms::ComboBox::Validate, this, [this](bool& cancel) { com_award_Validate(cancel); });
  for (forms::CommandButton* b : com_Set) {
    const int i = b->Index();
    connect(b, &CommandButton::Click, this, [this, i] { com_Set_Click(i); });
  }
  connect(cmd_Award, &CommandButton::Click, this, [this] { cmd_Award_Click(); });
  connect(cmd_EditAward, &CommandButton::Click, this, [this] { cmd_EditAward_Click(); });
}

// --- set-up ---------------------------------------------------------------------------------------

void SetUpWageLists(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  // Later visits in the same session skip the set-up, which keeps the grids' positions and any
  // unsaved state.
  if (s.gWageListsPageReady) return;
  WagesPage& page = WagesPageOf(frm);
  const QString wages = GetWageFileName();
  page.dat_deductions->SetDatabaseName(wages);
  // Only deductions for all countries (CountryPhone 0) or for the installation's country are
  // shown.
  page.dat_deductions->SetRecordSource(
      QStringLiteral("Select distinctrow * from DeductNames where CountryPhone = 0 or CountryPhone = ") +
      CountryDigits());
  page.dat_deductions->Refresh();
  page.dat_ESCT->SetDatabaseName(wages);
  page.dat_ESCT->SetRecordSource(QStringLiteral("Select distinctrow * from ESCT "));
  page.dat_ESCT->Refresh();
  page.dat_taxrates->SetDatabaseName(wages);
  // Tax rates with a null CountryPhone are shown as well. They are sorted by their Order field,
  // then by name.
  page.dat_taxrates->SetRecordSource(
      QStringLiteral("SELECT DISTINCTROW TaxTypes.* From TaxTypes ") +
      QStringLiteral("WHERE (((TaxTypes.CountryPhone) Is Null)) OR (((TaxTypes.CountryPhone)=0)) OR "
                     "(((TaxTypes.CountryPhone)=") +
      CountryDigits() + QStringLiteral(")) ") + QStringLiteral("ORDER BY TaxTypes.Order, TaxTypes.Taxname;"));
  page.dat_taxrates->Refresh();
  SetGridColumnCaptions(page.tgrd_taxrates,
                        {QStringLiteral("Tax Rate"), QString(), QString(), QString(), QString(), QString()});
  SetGridColumnCaptions(page.tgrd_deductions,
                        {QStringLiteral("Deduction"), QStringLiteral("Percentage"), QStringLiteral("Lower Threshold"),
                         QStringLiteral("Upper Threshold"), QStringLiteral("Maximum %"), QString()});
  // The amounts fit their texts; the names take the width left.
  FitGridColumns(page.tgrd_taxrates, 0);
  FitGridColumns(page.tgrd_deductions, 0);
  FitGridColumns(page.tgrd_ESCT, -1);
  // The occupation combo is filled from the wage data together with the lists.
  page.FillAwardCombo();
  // The flag is set last, so a set-up that raises part way stays not ready and is tried again on
  // the next visit.
  s.gWageListsPageReady = true;
}

void SetUpContributions(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  if (s.gContributionsPageReady) return;
  WagesPage& page = WagesPageOf(frm);
  page.dat_Contributions->SetDatabaseName(GetWageFileName());
  // The placeholder "<Please Select>" is left out of every country's rows.
  page.dat_Contributions->SetRecordSource(
      QStringLiteral("Select distinctrow * from ContributionNames where (CountryPhone = 0 or CountryPhone = ") +
      CountryDigits() + QStringLiteral(") AND ContributionName<>\"<Please Select>\""));
  page.dat_Contributions->Refresh();
  SetGridColumnCaptions(page.tgrd_Contributions, {QStringLiteral("Contribution"), QStringLiteral("Percentage"),
                                                  QStringLiteral("Lower Threshold"), QStringLiteral("Upper Threshold"),
                                                  QStringLiteral("Amount"), QString()});
  FitGridColumns(page.tgrd_Contributions, 0);
  // Contributions have their own ready flag, set only after their grid is fitted.
  s.gContributionsPageReady = true;
}

void AddWagesPage(PageTable& pages) {
  // The page's entry in the window's page table is frame 8.
  PageFrame& wages = pages[8];
  wages.Build = [](frm_setup& frm, forms::Frame& frame) {
    // Not leaked: the window becomes the page's parent in the constructor, and WagesPageOf finds
    // it there later.
    new WagesPage(frm, frame);
  };
  wages.SetUp = [](frm_setup& frm, int& /*frame*/) {
    SetUpWageLists(frm);
    SetUpContributions(frm);
  };
  wages.Focus = [](frm_setup& frm) { WagesPageOf(frm).tab_wage->setFocus(); };
  // The page's save, when it is left or the window closes (OK or the close box alike): an entry
  // still open in one of the lists is written as leaving the list writes it.
  wages.Save = [](PageSave& save) {
    WagesPage& page = WagesPageOf(save.frm);
    SaveGridRecordset(page.tgrd_taxrates, page.dat_taxrates);
    SaveGridRecordset(page.tgrd_deductions, page.dat_deductions);
    SaveGridRecordset(page.tgrd_Contributions, page.dat_Contributions);
    SaveGridRecordset(page.tgrd_ESCT, page.dat_ESCT);
  };
  // A load refills the occupation combo, so occupations changed elsewhere appear in it.
  wages.Load = [](frm_setup& frm) { WagesPageOf(frm).FillAwardCombo(); };
  // Chooses the first occupation when the combo has entries but none is chosen. An empty combo
  // stays at −1.
  wages.ActivateFirst = [](frm_setup& frm) {
    forms::ComboBox* combo = WagesPageOf(frm).com_award;
    if (combo->ListIndex() == -1 && combo->ListCount() > 0) combo->SetListIndex(0);
  };
  wages.Unload = [](frm_setup& frm) {
    WagesPage& page = WagesPageOf(frm);
    // The current tab's selections are saved only when the launch options include the bit of value
    // 2. After that, the occupation arrays are released and the cached wage database is closed.
    if ((frm.Session().gLaunchOption & 2) != 0) page.SaveSelections(page.mItemTab, page.mOccupationID);
    page.ReleaseOccupationArrays();
    page.ReleaseWageDatabase();
  };
}

// --- tax and deductions ---------------------------------------------------------------------------

void WagesPage::TaxRateCommands(int Index) {
  // Index 0 adds a rate, 1 deletes the current one, and 2 opens its tax steps. Other indexes do
  // nothing.
  RunReported(FormPlace("frm_setup", "TaxRateCommands"), [&] {
    if (Index == 0) {
      // Adding needs no current row: an empty list gets its first rate this way.
      AddTaxRate(dat_taxrates, tgrd_taxrates);
      return;
    }
    forms::DataRecordset rs = dat_taxrates->Recordset();
    // Deleting and editing need a current row; at either end of the recordset the command does
    // nothing.
    if (rs.EOF_() || rs.BOF()) return;
    if (Index == 1) {
      const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("TaxTypeID")).Value());
      // The callable opens the wage database only if bNotCountryRate asks for it. A rate it
      // reports as country-specific is refused with a message and not deleted.
      if (bNotCountryRate([this]() -> dao::Database& { return WageDatabase(); }, id)) {
        DeleteRecordsetRecord(dat_taxrates, QStringLiteral("taxname"), QStringLiteral("Tax Rate"));
      } else {
        MsgBoxStub(TranslateText(QStringLiteral("|0| specific rate, not deletable"), {GetCountryName()}), vbOKOnly,
                   GetFirmName(), QStringLiteral("Required Value"), QString(), kMsgStyleInformation,
                   frm_.Session().TrueSwitch);
      }
    } else if (Index == 2) {
      ShowTaxSteps(frm_, dat_taxrates);
    }
  });
}

void WagesPage::cmd_AddDeduction_Click() {
  RunReported(FormPlace("frm_setup", "cmd_AddDeduction_Click"), [&] { AddDeduct(dat_deductions, tgrd_deductions); });
}

void WagesPage::cmd_AddContribution_Click() {
  RunReported(FormPlace("frm_setup", "cmd_AddContribution_Click"),
              [&] { AddContribution(dat_Contributions, tgrd_Contributions); });
}

// Rows shared by all countries (CountryPhone 0) can be deleted. A row with a positive CountryPhone
// is refused with the given message, and a null CountryPhone raises invalid use of null. Only
// vb::VbError is caught, and it is reported under the given procedure name.
void WagesPage::DeleteCountryItem(forms::DataControl* data, const QString& field, const QString& kind,
                                  const QString& refusal, const QString& procedure) {
  try {
    forms::DataRecordset rs = data->Recordset();
    if (rs.EOF_() || rs.BOF()) return;  // no current row
    const vb::Variant country = rs.Fields(QStringLiteral("CountryPhone")).Value();
    if (country.IsNull()) vb::Raise(vb::kErrInvalidUseOfNull);
    // For example, a CountryPhone of "64" gives 64, which is refused; "0" gives 0, which goes on
    // to the delete.
    if (vb::Val(vb::CStr(country)) > 0) {
      MsgBoxStub(refusal, vbOKOnly, GetFirmName(), QStringLiteral("Required Entry"), QString(), kMsgStyleInformation,
                 frm_.Session().TrueSwitch);
      return;
    }
    DeleteRecordsetRecord(data, field, kind);
  } catch (const vb::VbError& e) {
    ReportError(e, procedure);
  }
}

void WagesPage::cmd_DelDeduction_Click() {
  DeleteCountryItem(dat_deductions, QStringLiteral("DeductionName"), QStringLiteral("Deduction"),
                    QStringLiteral("This Deduction is needed for Tax Reports"),
                    QStringLiteral("cmd_delDeduction_click"));
}

void WagesPage::cmd_DelContribution_Click() {
  DeleteCountryItem(dat_Contributions, QStringLiteral("ContributionName"), QStringLiteral("Contribution"),
                    QStringLiteral("This Contribution is needed for Tax Reports"),
                    QStringLiteral("cmd_delContribution_click"));
}

// Writes the grid's pending entry whenever the grid validates. Cancel is never set, so leaving the
// grid is never blocked.
void WagesPage::tgrd_taxrates_Validate(bool& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "tgrd_taxrates_Validate"),
              [&] { SaveGridRecordset(tgrd_taxrates, dat_taxrates); });
}

void WagesPage::tgrd_deductions_Validate(bool& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "tgrd_deductions_Validate"),
              [&] { SaveGridRecordset(tgrd_deductions, dat_deductions); });
}

void WagesPage::tgrd_taxrates_BeforeColUpdate(int ColIndex, const vb::Variant& /*OldValue*/, bool& Cancel) {
  RunReported(FormPlace("frm_setup", "tgrd_taxrates_BeforeColUpdate"), [&] {
    vb::Variant text = tgrd_taxrates->Columns(ColIndex).Text();
    // Cancel takes CheckEntryLength's result for the typed text with a limit of 200, so a refused
    // name keeps the cell in edit.
    Cancel = CheckEntryLength(text, 200, true, true);
  });
}

void WagesPage::tgrd_deductions_BeforeColUpdate(int ColIndex, const vb::Variant& /*OldValue*/, bool& Cancel) {
  RunReported(FormPlace("frm_setup", "tgrd_deductions_BeforeColUpdate"), [&] {
    vb::Variant text = tgrd_deductions->Columns(ColIndex).Text();
    // Column 0 is the deduction's name. A country-specific deduction may still be renamed, and the
    // user is told it stays in tax reports. Column 1 is checked against the long range. Other
    // columns are not checked here.
    if (ColIndex == 0) {
      Cancel = CheckEntryLength(text, 200, true, true);
      if (Cancel) return;
      const vb::Variant country = dat_deductions->Recordset().Fields(QStringLiteral("CountryPhone")).Value();
      if (!country.IsNull() && vb::Val(vb::CStr(country)) > 0)
        MsgBoxStub(QStringLiteral("Note this Deduction will still be included in Tax Reports"), vbOKOnly, GetFirmName(),
                   QStringLiteral("Information"), QString(), kMsgStyleInformation, frm_.Session().TrueSwitch);
    } else if (ColIndex == 1) {
      Cancel = IsOutOfRange(text, kRangeLong, false);
    }
  });
}

// Writes the list of the tab being entered: 0 writes tax rates and 1 writes deductions. Entering
// the contributions or ESCT tab writes nothing.
void WagesPage::tab_deductions_Switch(int /*OldTab*/, int& NewTab, int& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "tab_deductions_Switch"), [&] {
    if (NewTab == 0) SaveGridRecordset(tgrd_taxrates, dat_taxrates);
    if (NewTab == 1) SaveGridRecordset(tgrd_deductions, dat_deductions);
  });
}

void WagesPage::LvBAddESCT_Click() { tgrd_ESCT->SetAllowAddNew(true); }

void WagesPage::tgrd_ESCT_AfterInsert() { tgrd_ESCT->SetAllowAddNew(false); }

// Deletes the ESCT band in the grid's current row only after the user answers Yes.
void WagesPage::LvBDeleteESCT_Click() {
  if (MsgBoxStub(QStringLiteral("Do you really want to change delete this ESCT Rate?"), vbYesNo, GetFirmName(),
                 QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, frm_.Session().TrueSwitch) != vbYes)
    return;
  const int row = tgrd_ESCT->Row();
  const vb::Variant bookmark = tgrd_ESCT->Bookmark();
  // An entry of the row not yet written goes with it; on the new-row line it is all there is.
  tgrd_ESCT->SetDataChanged(false);
  // A null bookmark means no stored row, so nothing is deleted.
  if (bookmark.IsNull()) return;
  // The band is found on a clone of the rows, so the data control's own position is left alone,
  // and it is deleted by its ESCTID in the wage database. When Act returns false, nothing is
  // refreshed.
  const bool deleted = dat_ESCT->Act(
      forms::vbDataActionDelete,
      [&](dao::Recordset& rows) {
        std::int32_t key = 0;
        {
          dao::Recordset band = rows.Clone();
          // The clone is closed at the end of this block, before the band is deleted.
          dao::ScopedClose closing(band);
          band.SetBookmark(bookmark.Get<QByteArray>());
          key = vb::CLng(band.Fields(QStringLiteral("ESCTID")).Value());
        }
        dao::Database wages = dat_ESCT->Database();
        DeleteESCTBand(wages, key);
        return true;
      },
      forms::ActionEnd::None);
  if (!deleted) return;
  // The bands read again; the one after the deleted band is current, after the last the one before.
  dat_ESCT->Refresh();
  // For example, deleting row 4 of five rows leaves four, and min(4, 3) makes row 3 current. An
  // empty grid gets no row.
  if (tgrd_ESCT->RowCount() > 0) tgrd_ESCT->SetRow(std::min(row, tgrd_ESCT->RowCount() - 1));
}

// --- occupations ----------------------------------------------------------------------------------

dao::Database& WagesPage::WageDatabase() {
  // Keeps one open wage database. It is reopened when none is open or when the wage file name has
  // changed since it was opened. The returned reference stays valid until ReleaseWageDatabase.
  const QString path = GetWageFileName();
  if (wageDatabase_.IsNothing() || path != wageDatabasePath_) {
    ReleaseWageDatabase();
    wageDatabase_ = dao::DBEngine().OpenDatabase(path);
    wageDatabasePath_ = path;
  }
  return wageDatabase_;
}

// A failed close is passed over. The member is still reset to nothing and the path cleared, so the
// next WageDatabase call opens the file afresh.
void WagesPage::ReleaseWageDatabase() {
  if (wageDatabase_.IsNothing()) return;
  try {
    wageDatabase_.Close();
  } catch (const vb::VbError&) {
    // closing is passed over
  }
  wageDatabase_ = dao::Database();
  wageDatabasePath_.clear();
}

void WagesPage::EnableListButtons() {
  // Without an occupation the moves would write rows that belong to none.
  const bool chosen = mOccupationID != 0;
  for (forms::CommandButton* b : com_Set) b->SetEnabled(chosen);
}

void WagesPage::com_award_Click() {
  RunReported(FormPlace("frm_setup", "com_award_Click"), [&] {
    // Saves the previous occupation's selections under the current sub-tab before mOccupationID
    // takes the new choice. Occupation 0 means none, and nothing is saved for it.
    if (mOccupationID != 0) SaveSelections(vsit_settings->CurrTab(), mOccupationID);
    // The occupation's ID is the item data of the chosen entry.
    mOccupationID = com_award->ItemData(com_award->ListIndex());
    EnableListButtons();
    SetSelectionCaptions(mOccupationID, mItemTab);
  });
}

void WagesPage::com_award_Validate(bool& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "com_award_Validate"), [&] {
    if (mOccupationID != 0) SaveSelections(vsit_settings->CurrTab(), mOccupationID);
    // With nothing chosen in a non-empty combo, the first entry is chosen. Otherwise, the chosen
    // entry's ID and captions are read again.
    if (com_award->ListIndex() == -1 && com_award->ListCount() > 0) {
      com_award->SetListIndex(0);
    } else if (com_award->ListIndex() != -1) {
      mOccupationID = com_award->ItemData(com_award->ListIndex());
      SetSelectionCaptions(mOccupationID, mItemTab);
    }
  });
}

void WagesPage::com_Set_Click(int Index) {
  RunReported(QStringLiteral("com_Set_click"), [&] {
    // Buttons 0 and 1 add from the master list; buttons 2 to 5 work on the selected list. The grid
    // being worked on gets the focus only while it is visible.
    grid::TDBGrid* worked = Index < 2 ? tgrd_master : tgrd_selected;
    if (worked->isVisible()) worked->SetFocus();
    switch (Index) {
      case 0:
        // Add All starts from the master list's first row and passes that row's bookmark as a
        // number.
        if (tgrd_master->RowCount() > 0) tgrd_master->SetRow(0);
        if (!tgrd_master->Bookmark().IsNull())
          SelectAllItems(mOccupationID, mItemTab, tgrd_selected, vb::CLng(tgrd_master->Bookmark()));
        break;
      case 1: {
        // With no current master row, the first row is used. An empty master list adds nothing.
        if (tgrd_master->Bookmark().IsNull() && tgrd_master->RowCount() > 0) tgrd_master->SetRow(0);
        if (tgrd_master->Bookmark().IsNull()) break;
        const int row = tgrd_master->Row();
        AddToSelected(mOccupationID, mItemTab, tgrd_selected, vb::CLng(tgrd_master->Bookmark()), 1);
        // The master list keeps its place in the shortened list, else starts again at the top.
        if (tgrd_master->RowCount() > 0) tgrd_master->SetRow(row < tgrd_master->RowCount() ? row : 0);
        break;
      }
      case 2: MoveSelectedItem(true); break;
      case 3: MoveSelectedItem(false); break;
      case 4: RemoveFromSelected(tgrd_selected, mItemTab, mOccupationID); break;
      case 5: ClearSelections(mItemTab, mOccupationID); break;
      default: break;
    }
  });
}

void WagesPage::cmd_Award_Click() {
  // New occupations and changed names reach the combo.
  RunReported(FormPlace("frm_setup", "cmd_Award_Click"), [&] { ShowAwards(frm_, [this] { FillAwardCombo(); }); });
}

void WagesPage::cmd_EditAward_Click() {
  RunReported(FormPlace("frm_setup", "cmd_EditAward_Click"), [&] { EditMaster(vsit_settings->CurrTab()); });
}

// Tab 0 edits payments, tab 1 taxable allowances and tab 2 non-taxable allowances. Both grids are
// then read again, so edits made in the editor show at once.
void WagesPage::EditMaster(int CurrTab) {
  RunReported(FormPlace("frm_setup", "EditMaster"), [&] {
    if (CurrTab == 0) ShowPayments(frm_);
    if (CurrTab == 1) ShowTaxAllow(frm_);
    if (CurrTab == 2) ShowNonTaxAllow(frm_);
    RefreshSelected();
    RefreshMaster();
  });
}

void WagesPage::tab_wage_Switch(int /*OldTab*/, int& NewTab, int& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "tab_wage_Switch"), [&] {
    // Entering the occupations tab renews the captions for the current occupation and sub-tab.
    if (NewTab == 1) SetSelectionCaptions(mOccupationID, mItemTab);
  });
}

void WagesPage::vsit_settings_Switch(int OldTab, int& NewTab, int& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "vsit_settings_Switch"), [&] {
    // mItemTab follows the new sub-tab, while the selections are saved under OldTab, the sub-tab
    // they were made on.
    mItemTab = NewTab;
    SaveSelections(OldTab, mOccupationID);
    SetSelectionCaptions(mOccupationID, NewTab);
  });
}

}  // namespace settings
