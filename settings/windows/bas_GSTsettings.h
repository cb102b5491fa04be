#pragma once
// The GST page of the settings window (frame 9 in full, frame 3 in short): its set-up once per
// window and the GST types in tgrd_GSTTypes over the session's gGSTTypes. Their writing back to
// TaxTypes and the steps of a changed start date are the core's GSTTypes.
#include "settings/core/GSTTypes.h"

#include "platform/dao/Dao.h"
#include "platform/vb/DateTime.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace forms {
class CommandButton;
class DataControl;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

// ChangeZOrder's set-up of frame 3 or 9. The first frame set up in a run stays the GST frame for
// the rest of it: `frame` comes back as that one. Once per window (gGSTPageReady): frame 9 binds
// the rates grid to TaxRates (a table that cannot be read turns the page into frame 3 for the
// run, its labels as designed), shows the add button in development mode and loads the types;
// both frames get their captions, the stored start date and the return periods. Errors are
// reported ("SetUpGST") and leave the page to be set up again on the next visit. `fullPage`, asked
// only for frame 9, gives the full page's controls (the window's GST page, which raises 91 when the
// window has none).
struct GSTPageControls {
  forms::CommandButton* cmd_AddGSTType = nullptr;
  forms::DataControl* dat_GSTRates = nullptr;
  grid::TDBGrid* tgrd_GSTRates = nullptr;
  grid::TDBGrid* tgrd_GSTTypes = nullptr;
};
void SetUpGST(frm_setup& frm, int& frame, const std::function<GSTPageControls()>& fullPage);
// The shown GST page's boxes as the farm row holds them (the short page's registration number and
// rate are bound to nothing), editable only with value-added tax on: without it the page saves
// nothing.
void ShowStoredGSTBoxes(frm_setup& frm, int index);

// The types grid's eight columns (the name column captioned `caption`), gGSTTypesSQL (the local
// country's visible types by DisplayOrder), the types loaded, and the rate column's value list
// (each TaxRateNumber shown as its "Rate %"). No handler of its own.
void SetUpGSTTypesGrid(SettingsSession& session, const QString& caption, grid::TDBGrid* grid);
// The rate column's value list again, as a changed rate is to show at once.
void FillGSTRateList(SettingsSession& session, grid::TDBGrid* grid);

// The rows of the selection on the database at the path into a new gGSTTypes (each cell the
// field's text, empty for Null), given to the grid. Errors are reported ("FillTaxArray"); the
// grid then keeps what it had.
void FillTaxArray(SettingsSession& session, const QString& sql, const QString& path, grid::TDBGrid* grid);

// A "New type" row above the grid's last row (the only row of an empty list): rate 0, not an
// expense, not hidden, DisplayOrder the former highest row index. Stored by the next save. Errors
// reach the caller.
void AddGSTType(SettingsSession& session, grid::TDBGrid* grid);

}  // namespace settings
