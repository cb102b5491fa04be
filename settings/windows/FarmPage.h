#pragma once
// The boxes of the farm details on the Farm, GST and Planner pages of the settings window: the
// Enter key's way through each page, the checks made when a box is left, the date boxes with
// their pickers, and the three values stored at once (season, overdraft limit, opening balance,
// each box's text handed to the core's store), all members of the window (frm_setup.h).
// Everything else on these pages waits for the page's save, which takes the boxes' values
// declared here.
#include "settings/core/PageSaves.h"

#include <QString>

#include <cstdint>

namespace settings {

class frm_setup;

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
// (EntityNameRefused), told in words of what fits; "" when the name fits.
QString FarmPageRefused(frm_setup& frm);

// The range of the budget season box: the current season's year and the first and last seasons
// of [Map Layers] in use ('C'), read through the window's farm database (open by then); sets
// css_bgtseason's Min and Max. Errors reach the caller.
void FillBudgetSeasons(frm_setup& frm, std::int16_t& lastSeason, std::int16_t& firstSeason);

}  // namespace settings
