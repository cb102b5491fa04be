#pragma once
// The settings program's start-up module: the GST return periods' list and the diary units,
// handed to the core's stores (PageSaves.h) as they are chosen. Its procedures that make up the
// window (the first set-up, the page list, the page save) are the window's own (frm_setup.h);
// its conventions, which the dialogs follow too, are in SetupConventions.h.

namespace settings {

class frm_setup;

// The GST return periods in lst_ReturnPeriod(index): [Tax Periods] by Months, each item's data
// its months, and the item of the stored [GST Period] (2 when it is not a number) chosen, which
// stores it through the list's Click. No item of that period: none chosen. Errors are reported
// ("SetGSTPeriods").
void SetGSTPeriods(frm_setup& frm, int index);
// Stores the months of the period chosen in lst_ReturnPeriod(index) into [GST Period] at once.
// Errors are reported ("SETUP", "lst_GST_Click_Error").
void lst_GST_Click(frm_setup& frm, int index);

// Stores the diary units chosen with the option buttons opt_diary (0 metric "M", else imperial
// "I"). Errors are reported ("optDiaryChange").
void optDiaryChange(frm_setup& frm);

}  // namespace settings
