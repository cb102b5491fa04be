// The program's table of pages: each page's routines filled in. Apart from the table's
// declaration, which the window's header includes, since this reaches every page's module.
#include "settings/windows/BudgetGSTAccount.h"
#include "settings/windows/FarmPage.h"
#include "settings/windows/HeadingsPage.h"
#include "settings/windows/PageTable.h"

#include "settings/core/PageSaves.h"
#include "settings/windows/EnterprisesPage.h"
#include "settings/windows/TaxationPage.h"
#include "settings/windows/VersionPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"

#include <utility>

namespace settings {

namespace {

// The first control of each page, as the pages were designed.
void FocusFirstControls(PageTable& pages) {
  pages[0].Focus = [](frm_setup& frm) {
    forms::TextBox* name = frm.C().txt_FarmName[0];
    if (name->Enabled()) name->SetFocus();
  };
  pages[1].Focus = [](frm_setup& frm) { frm.C().tgrd_Codes->SetFocus(); };
  pages[2].Focus = [](frm_setup& frm) { frm.C().tgrd_enterprises->SetFocus(); };
  // Without value-added tax the short GST page takes no entry: nothing there to focus.
  pages[3].Focus = [](frm_setup& frm) {
    forms::TextBox* number = frm.C().txt_Regist[1];
    if (number->Enabled()) number->SetFocus();
  };
  pages[4].Focus = [](frm_setup& frm) {
    SetupControls& c = frm.C();
    if (c.txt_season->Visible()) {
      c.txt_season->SetFocus();
    } else {
      c.txt_odinterestrate->SetFocus();
    }
  };
  pages[6].Focus = [](frm_setup& frm) { frm.C().tgrd_StockNames->SetFocus(); };
  pages[7].Focus = [](frm_setup& frm) { frm.C().cscmd1->SetFocus(); };
  pages[9].Focus = [](frm_setup& frm) {
    SetupControls& c = frm.C();
    if (c.txt_Regist[0]->Visible()) {
      c.txt_Regist[0]->SetFocus();
    } else {
      c.cmdPartners->SetFocus();
    }
  };
  pages[10].Focus = [](frm_setup& frm) { frm.C().tgrd_codes2->SetFocus(); };
}

}  // namespace

PageTable ProgramPages() {
  PageTable pages;
  FocusFirstControls(pages);
  pages[0].Missing = FarmPageMissing;
  pages[0].Refused = FarmPageRefused;
  pages[0].Values = [](frm_setup& frm) { return PageValues{FarmPageBoxes(frm)}; };
  pages[0].Saved = [](frm_setup& frm, const PageSaveResult&) { ShowFarmRow(frm); };
  AddEnterprisesPage(pages);
  // The boxes of the GST frame shown: one whose rates could not be read shows the short frame in
  // its place.
  for (const auto& [frame, shortIndex] : {std::pair{3, 1}, std::pair{9, 0}}) {
    const auto index = [shortIndex](frm_setup& frm) {
      return frm.Session().gGSTPageReady ? frm.Session().gGSTIndex : shortIndex;
    };
    PageFrame& page = pages[static_cast<std::size_t>(frame)];
    page.Values = [index](frm_setup& frm) { return PageValues{GSTPageBoxes(frm, index(frm))}; };
    page.Saved = [index](frm_setup& frm, const PageSaveResult& result) {
      if (result.gst.saved) ShowFarmRow(frm);
      ShowGSTPageSaved(frm, index(frm), result.gst);
    };
  }
  pages[4].Values = [](frm_setup& frm) { return PageValues{PlannerPageBoxes(frm)}; };
  pages[4].Saved = [](frm_setup& frm, const PageSaveResult&) { ShowFarmRow(frm); };
  AddTaxationPage(pages);
  pages[4].ActivateFirst = [](frm_setup& frm) {
    if (GetValueAddedTax() && frm.C().chk_PlannerGST->Value() == forms::vbChecked) ShowGSTAccountName(frm);
  };
  for (int frame : {1, 10}) {
    pages[static_cast<std::size_t>(frame)].SetUp = [](frm_setup& frm, int&) { SetUpAccountCodes(frm); };
    pages[static_cast<std::size_t>(frame)].Values = [](frm_setup&) { return PageValues{HeadingsPageValues{}}; };
    // The grid's row is written before the core's save copies the headings on.
    pages[static_cast<std::size_t>(frame)].Save = [](PageSave& save) {
      if (save.session.gAccountCodesChanged) save.frm.C().dat_Codes->UpdateRecord();
    };
  }
  pages[7].SetUp = [](frm_setup& frm, int&) { FillVersionPage(frm); };

  return pages;
}

}  // namespace settings
