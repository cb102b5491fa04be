#pragma once
// The GST page of the settings window (frame 9 in full, frame 3 in short): its set-up once per
// window, the GST types in tgrd_GSTTypes over the session's gGSTTypes and their writing back to
// TaxTypes, and the two steps of the save when the GST start date changes: the warning and the
// removal of the tax returns from that date on.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/vb/DateTime.h"

#include <QString>

#include <cstdint>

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
// reported ("SetUpGST") and leave the page to be set up again on the next visit.
void SetUpGST(frm_setup& frm, int& frame);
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

// Writes gGSTTypes back to TaxTypes through `db` (the window's farm database), all rows or none,
// in a transaction of its own (a nested level inside the page save's). A row whose record is
// gone is told ("Something wrong here - ID missing from dbase") and skipped. A new row gets the
// table's highest TaxNumber + 1 and keeps the TaxTypeID it was given, so a later save edits that
// record. A failure is reported ("SaveGSTTypes"), rolls back every row and gives false; nothing
// to write (the page not set up) gives true.
bool SaveGSTTypes(SettingsSession& session, dao::Database& db);
// One array row into the current record of the TaxTypes selection, which is in edit or add mode,
// and stores it: name, rate, expense, order, hidden; Multiplier -1 for an expense, else 0; a new
// record's Country the local country; TaxNumber `newNumber` when above 0. A failure cancels the
// record's change and reaches the caller.
void SaveValues(SettingsSession& session, dao::Recordset& rs, int row, std::int32_t newNumber);
// Lets go of gGSTTypes (the window unloads).
void ReleaseGSTTypesArray(SettingsSession& session);

// The warning before a changed GST start date is stored: true only for Yes. Errors are reported
// ("ValidateGSTDate") and give false.
bool ValidateGSTDate(const SettingsSession& session, const QString& dateText);
// Without the TaxTypes table nothing. Otherwise the returns of every kind that start on or after
// the date: none found is told only in debug mode ("No returns to delete"); else, after the
// user's Yes, per kind the returns from the lowest number among them on are deleted and
// TransactionDetails' reference to that kind (TaxReturnID, PAYERtnID, IncomeTaxRtnID) cleared
// from that number on, all kinds in one transaction of `db` (a nested level inside the page
// save's). A failure there is shown ("Error deleting TAX Returns: " and its description) and
// nothing is deleted; any other error is reported ("ResetTaxReturns").
void ResetTaxReturns(const SettingsSession& session, dao::Database& db, vb::Date date);

}  // namespace settings
