// The settings window's first set-up: the page list read from the Setup rows of the calling
// module, the farm page's data sources, the captions that depend on the tax settings and the
// launch option, and the tab captions.
#include "settings/core/Reporting.h"
#include "settings/core/SetupPages.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/FarmPage.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"

#include <QCoreApplication>

#include <exception>

namespace settings {

namespace {

// Set as dat_FarmDetails' record source in gSetupSetup, reading every column of the Farm Details
// table.
const QString kFarmDetailsSource = QStringLiteral("SELECT DISTINCTROW [Farm Details].* FROM [Farm Details];");

void SetColumnVisible(grid::TDBGrid* grid, int column, bool visible) {
  // tgrd_Codes has no column 8; its absence leaves the rest of the set-up to run.
  if (column < grid->Columns().Count()) grid->Columns(column).SetVisible(visible);
}

}  // namespace

void SetUpSettingsForm(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  // Cleared first, so no page counts as ready until its set-up runs again; while gGSTPageReady is
  // false, the GST frames use their short index.
  s.gHeadingsPageReady = false;
  s.gEnterprisesPageReady = false;
  s.gGSTPageReady = false;
  s.gWageListsPageReady = false;
  s.gContributionsPageReady = false;
  // The hourglass object lives until the function returns, covering the menus, the seasons and
  // gSetupSetup.
  forms::MousePointer hourglass(forms::vbHourglass);
  LoadMenus(frm);
  frm.SetKeyPreview(true);
  FillBudgetSeasons(frm, s.gLastSeason, s.gFirstSeason);
  gSetupSetup(frm);
}

void gSetupSetup(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  const bool valueAddedTax = GetValueAddedTax();
  // The modules database is opened before RunReported, and both it and farm are handed to
  // ScopedClose; modules is closed as soon as the page list has been read.
  dao::Database modules = dao::DBEngine().OpenDatabase(GetModuleFileName());
  dao::Database farm;
  dao::ScopedClose closing(farm, modules);
  RunReported(QStringLiteral("gSetupSetup"), [&] {
    // A true result comes with the debug message that the module's Setup rows have no entries for
    // gModuleKey.
    const bool allPages = ReadSetupPages(s, modules, valueAddedTax);
    modules.Close();
    if (allPages && IsDebugMode())
      suite::MsgBox(QStringLiteral("Modules/setup has no entries for ") + s.gModuleKey,
                    suite::kIconInformation | suite::kButtonsOk, QCoreApplication::applicationName());

    // The farm page's data sources read and write through the window's farm database.
    c.dat_BgtStart->SetDatabase(s.gFarmDatabase);
    // The data control gets its database before its record source, and Refresh then reads the
    // rows.
    c.dat_FarmDetails->SetDatabase(s.gFarmDatabase);
    c.dat_FarmDetails->SetRecordSource(kFarmDetailsSource);
    c.dat_FarmDetails->Refresh();
    farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    // With gGSTTrans set, only tgrd_codes2 gets the column settings below; otherwise only
    // tgrd_Codes does.
    grid::TDBGrid* codes = s.gGSTTrans ? c.tgrd_codes2 : c.tgrd_Codes;

    // Farm editions show the area unit from the diary's metric setting, and launch options 11 and
    // 16 hide the units box; any other option leaves the box as designed.
    if (IsFarmEdition(s.gLaunchOption)) {
      c.cboUnits->SetText(IsDiaryMetric(farm) ? QStringLiteral("hectares") : QStringLiteral("acres"));
    } else if (s.gLaunchOption == 11 || s.gLaunchOption == 16) {
      c.cboUnits->SetVisible(false);
    }

    // Column 2 of the chosen codes grid is shown and captioned with the tax name only under
    // value-added tax, and hidden otherwise.
    if (valueAddedTax) {
      const std::vector<vb::Variant> names{vb::Variant(GetTaxName())};
      codes->Columns(2).SetVisible(true);
      codes->Columns(2).SetCaption(GetTaxName());
      c.vse_PlannerGST->SetVisible(true);
      c.lbl_plannerGSt->SetCaption(TranslateText(QStringLiteral("Budget |0|"), names));
      c.chk_PlannerGST->SetCaption(TranslateText(QStringLiteral("Calculate |0| in Budget"), names));
      c.lbl_GSTHeading->SetCaption(TranslateText(QStringLiteral("|0| Heading"), names));
    } else {
      c.vse_PlannerGST->SetVisible(false);
      codes->Columns(2).SetVisible(false);
    }

    // The first page's trimmed name comes from PageOfTab, which raises the subscript error if the
    // page list is empty.
    c.lbl_name->SetCaption(s.gLaunchOption == 16 ? QStringLiteral("Club Name") : PageName(PageOfTab(s, 0)));

    // Option 14 shows columns 6 and 7 and leaves column 8 alone; any other option hides 6, 7 and
    // 8. Column 0 is hidden in every case.
    if (s.gLaunchOption == 14) {
      SetColumnVisible(codes, 6, true);
      SetColumnVisible(codes, 7, true);
    } else {
      SetColumnVisible(codes, 8, false);
      SetColumnVisible(codes, 6, false);
      SetColumnVisible(codes, 7, false);
    }
    SetColumnVisible(codes, 0, false);
    codes->SetAlternatingRowStyle(true);

    // Runs last, once ReadSetupPages has filled s.SetupPages.
    SetSetupTabCaptions(frm);
  });
}

void SetSetupTabCaptions(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  try {
    // Renames the fourth page only when one exists and launch option 2 is not set: its name
    // becomes the padded tax name and its Ctrl key the tax name's first letter.
    if (GetValueAddedTax() && s.gLaunchOption != 2 && s.SetupPages.size() > 3) {
      SetupPage& fourth = s.SetupPages[3];
      fourth.Name = FitSetupName(GetTaxName());
      fourth.Key = GetTaxName().left(1);
      // A blank key is skipped by FormKeyDown, so the tab then has no Ctrl shortcut.
      if (fourth.Key.isEmpty()) fourth.Key = QStringLiteral(" ");
    }
  } catch (const std::exception&) {
    // the fourth tab keeps its Setup name
  }
  // With no pages, the tabs keep their captions.
  if (s.SetupPages.empty()) return;
  QStringList captions;
  // One caption per page in list order, joined by |, as in A|B|C; launch option 16 replaces the
  // first caption with Club.
  captions << (s.gLaunchOption == 16 ? QStringLiteral("Club") : PageName(s.SetupPages[0]));
  for (std::size_t i = 1; i < s.SetupPages.size(); ++i) captions << PageName(s.SetupPages[i]);
  try {
    frm.C().tab_Setup->SetCaption(captions.join(QLatin1Char('|')));
  } catch (const std::exception&) {
    // the tabs stay as they were
  }
}

QString CurrentPageName(frm_setup& frm) {
  const SettingsSession& s = frm.Session();
  const int tab = frm.C().tab_Setup->CurrTab();
  // A tab outside the page list gives an empty name instead of PageOfTab's error.
  if (tab < 0 || tab >= static_cast<int>(s.SetupPages.size())) return QString();
  return PageName(s.SetupPages[static_cast<std::size_t>(tab)]);
}

bool TrueSwitchOf(QWidget* control) {
  // Walks up the parents from the control to the first frm_setup, and a control outside any
  // settings window gets false.
  for (QWidget* w = control; w != nullptr; w = w->parentWidget())
    if (auto* frm = dynamic_cast<frm_setup*>(w)) return frm->Session().TrueSwitch;
  return false;
}

}  // namespace settings
