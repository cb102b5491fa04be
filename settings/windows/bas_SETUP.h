#pragma once
// The settings program's start-up module: the page list read from the Setup table, the page
// save, and the budget seasons' range. The conventions every window follows are SetupConventions.h.
#include "settings/core/PageSaves.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/PageTable.h"
#include "settings/windows/SetupConventions.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace forms {
class CheckBox;
class DataControl;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;
class frm_systeminfo;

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

// Saves the page of tab `page`: the farm page's bound boxes, then the block of the page's frame,
// all in one transaction. False when a required value is missing (told to the user, or raised as
// kErrRequiredValueMissing from "ResetVars" when `raise` is set) or a value could not be stored
// (524; nothing of the page is kept): the user stays on the page. A required value missing from
// the page's boxes (PageFrame::Missing) refuses the page before anything is written; one missing
// from the stored row keeps the page's other values. Any other failure rolls the page back, is reported and shown, and gives True, so that it
// never holds the window.
bool cmd_OK_Click(frm_setup& frm, int page, bool raise);

// The farm details pages' boxes as their saves in the core take them (settings/core/PageSaves.h),
// registered for their frames in ProgramPages: the farm page (0), a GST page (3 and 9; index 1
// and 0 of the pages' arrays; an edit open in the types grid is written into the session's types
// first) and the planner page (4). After a save the farm row's bound boxes show the stored row
// again (ShowFarmRow), and a GST start date the user refused shows the stored date again.
FarmPageValues FarmPageBoxes(frm_setup& frm);
GSTPageValues GSTPageBoxes(frm_setup& frm, int index);
void ShowGSTPageSaved(frm_setup& frm, int index, const GSTPageSaved& saved);
PlannerPageValues PlannerPageBoxes(frm_setup& frm);
void ShowFarmRow(frm_setup& frm);
// The farm page's required value missing from its name box: "Farm Name" (farm editions) or
// "Name"; "" when the box holds a name.
QString FarmPageMissing(frm_setup& frm);
// What the farm page refuses in its name box: a name longer than the tax entity keeps
// (LongestEntityName), told in words of what fits; "" when the name fits.
QString FarmPageRefused(frm_setup& frm);

// The GST return periods in lst_ReturnPeriod(index): [Tax Periods] by Months, each item's data
// its months, and the item of the stored [GST Period] (2 when it is not a number) chosen, which
// stores it through the list's Click. No item of that period: none chosen. Errors are reported
// ("SetGSTPeriods").
void SetGSTPeriods(frm_setup& frm, int index);
// Stores the months of the period chosen in lst_ReturnPeriod(index) into [GST Period] at once.
// Errors are reported ("SETUP", "lst_GST_Click_Error").
void lst_GST_Click(frm_setup& frm, int index);

// The chart of accounts pages (frames 1 and 10), HeadingsPage.cpp:
//  - DesignHeadingsGrids: both grids' fields, value lists and defaults, bound to dat_Codes.
//  - SetUpAccountCodes: the first showing in a window binds dat_Codes to the farm file and sets
//    the captions and Yes/No lists; every showing refills the GST type list (value-added tax and
//    TaxTypes) and applies the hide option.
//  - SetCashbookHeadingsLayout: the hide option ([OPTIONS] HideLocked) on the grid's columns,
//    caption and width (from the design widths), then the record source read again.
//  - SetAccountCodesRecordSource: the headings joined with their category and planner use, only
//    those shown in the cashbook under the hide option, by code or name as [OPTIONS] CodeOrder says.
//  - UpdateSecondaryHeadings: writes the grid's row, then in one transaction brings every
//    [Secondary Codes].[Cached Name] and the main rows' TaxNumID up to date.
//  - the page's save: after an edited cell, the grid's row written (dat_Codes), then the core's
//    SaveHeadingsPage.
// The set-up procedures have no handler of their own: errors reach the calling handler.
void DesignHeadingsGrids(frm_setup& frm);
void SetUpAccountCodes(frm_setup& frm);
void SetAccountCodeColumns(frm_setup& frm);
void SetCashbookHeadingsLayout(forms::CheckBox* chk, grid::TDBGrid* grid, double width, forms::DataControl* dat);
void SetAccountCodesRecordSource(forms::DataControl* dat);
// The current row of the data control is heading 6100 (taken as a 16-bit number).
bool IsDefaultCashbookAccount(forms::DataControl* dat);
void UpdateSecondaryHeadings(frm_setup& frm);
// Creates the cashbook headings editor without a heading and lets it go.
void OpenCashbookHeadingsEditor();

// The name of the budget GST account whose code txt_GSTAccount holds, in lbl_AccountName ("&"
// shown as such); no code puts the default account 4670 in the box, and a code without a
// heading leaves the label as it is. No handler of its own.
void ShowGSTAccountName(frm_setup& frm);

// A field of the [Farm Details] row the window's data control holds, and its write through the
// data control (edit, set, update; the bound boxes show the row again).
vb::Variant FarmDetail(frm_setup& frm, const QString& field);
void WriteFarmDetail(frm_setup& frm, const QString& field, const vb::Variant& value);

// Stores the diary units chosen with the option buttons opt_diary (0 metric "M", else imperial
// "I"). Errors are reported ("optDiaryChange").
void optDiaryChange(frm_setup& frm);

// The range of the budget season box: the current season's year and the first and last seasons
// of [Map Layers] in use ('C'); sets css_bgtseason's Min and Max. Errors reach the caller.
void FillBudgetSeasons(frm_setup& frm, std::int16_t& lastSeason, std::int16_t& firstSeason);

// The About page (frame 7), VersionPage.cpp:
//  - DesignVersionPage: its labels, the memory boxes in VSE_MEMORY and the button cscmd1(0).
//  - FillVersionPage, each time the page is shown: the memory figures, the version and date of
//    the suite's menu program "korimo" in the program directory (this program's file when that is
//    not installed), the farm data set's version, the catch phrase and the firm. Every step that
//    fails is passed over and leaves its box as it was.
//  - FillSystemInfo: the dialog's labels in their order; the first failure ends it, silently.
void DesignVersionPage(frm_setup& frm);
void FillVersionPage(frm_setup& frm);
void FillSystemInfo(frm_systeminfo& frm);

}  // namespace settings
