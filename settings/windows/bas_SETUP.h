#pragma once
// The settings program's start-up module: the page list read from the Setup table, the page
// save, the GST return period and the diary units. The conventions every window follows are
// SetupConventions.h; the pages' procedures are declared in their pages' headers.
#include "settings/core/PageSaves.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/PageTable.h"
#include "settings/windows/SetupConventions.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace settings {

class frm_setup;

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

// The GST return periods in lst_ReturnPeriod(index): [Tax Periods] by Months, each item's data
// its months, and the item of the stored [GST Period] (2 when it is not a number) chosen, which
// stores it through the list's Click. No item of that period: none chosen. Errors are reported
// ("SetGSTPeriods").
void SetGSTPeriods(frm_setup& frm, int index);
// Stores the months of the period chosen in lst_ReturnPeriod(index) into [GST Period] at once.
// Errors are reported ("SETUP", "lst_GST_Click_Error").
void lst_GST_Click(frm_setup& frm, int index);

// The design of the chart of accounts grids (frames 1 and 10, HeadingsPage.cpp): both grids'
// fields, value lists and defaults, bound to dat_Codes.
void DesignHeadingsGrids(frm_setup& frm);

// A field of the [Farm Details] row the window's data control holds, and its write through the
// data control (edit, set, update; the bound boxes show the row again).
vb::Variant FarmDetail(frm_setup& frm, const QString& field);
void WriteFarmDetail(frm_setup& frm, const QString& field, const vb::Variant& value);

// Stores the diary units chosen with the option buttons opt_diary (0 metric "M", else imperial
// "I"). Errors are reported ("optDiaryChange").
void optDiaryChange(frm_setup& frm);

// The design of the About page (frame 7, VersionPage.cpp): its labels, the memory boxes in
// VSE_MEMORY and the button cscmd1(0).
void DesignVersionPage(frm_setup& frm);

}  // namespace settings
