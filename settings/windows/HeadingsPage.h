#pragma once
// The chart of accounts pages (frames 1 and 10): the two headings grids over dat_Codes, their
// layout and record source, the cell checks, and the updates that keep [Secondary Codes] and the
// language columns in step with the headings. The grids' design is the window's own
// (DesignHeadingsGrids, frm_setup.h), and so are the grids' handlers.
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

namespace forms {
class CheckBox;
class DataControl;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

void SetUpAccountCodes(frm_setup& frm);
void SetAccountCodeColumns(frm_setup& frm);
void SetCashbookHeadingsLayout(forms::CheckBox* chk, grid::TDBGrid* grid, double width, forms::DataControl* dat);
void SetAccountCodesRecordSource(forms::DataControl* dat);
// The current row of the data control is heading 6100 (taken as a 16-bit number).
bool IsDefaultCashbookAccount(forms::DataControl* dat);
void UpdateSecondaryHeadings(frm_setup& frm);
// Creates the cashbook headings editor without a heading and lets it go.
void OpenCashbookHeadingsEditor();

}  // namespace settings
