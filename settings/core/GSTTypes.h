#pragma once
// The GST settings' data rules: the GST types of the page (the session's gGSTTypes) written back
// to TaxTypes, and the two steps of the page save when the GST start date changes: the warning
// and the removal of the tax returns from that date on. Through the farm database the save holds.
#include "settings/core/SaveNotices.h"
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/grid/XArray.h"
#include "platform/vb/DateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace settings {

// The session's GST types (raises 91 when the page has none).
grid::XArray& GSTTypes(SettingsSession& session);

// Writes gGSTTypes back to TaxTypes through `db` (the window's farm database), all rows or none,
// in a transaction of its own (a nested level inside the page save's). A row whose record is
// gone is told ("Something wrong here - ID missing from dbase") and skipped. A new row gets the
// table's highest TaxNumber + 1 and keeps the TaxTypeID it was given, so a later save edits that
// record. A failure rolls back every row and gives false; nothing to write (the page not set up)
// gives true. Both the missing record and the failure (reported as "SaveGSTTypes") are collected
// in `told`, for the caller to tell once its transaction has ended.
bool SaveGSTTypes(SettingsSession& session, dao::Database& db, SaveNotices& told);
// One array row into the current record of the TaxTypes selection, which is in edit or add mode,
// and stores it: name, rate, expense, order, hidden; Multiplier -1 for an expense, else 0; a new
// record's Country the local country; TaxNumber `newNumber` when above 0. A failure cancels the
// record's change and reaches the caller.
void SaveValues(SettingsSession& session, dao::Recordset& rs, int row, std::int32_t newNumber);
// Lets go of gGSTTypes (the window unloads).
void ReleaseGSTTypesArray(SettingsSession& session);

// The warning before a changed GST start date is stored, asked through the session's windows
// (ConfirmGSTStartDate): true only for Yes. Errors are reported ("ValidateGSTDate") and give false.
bool ValidateGSTDate(const SettingsSession& session, const QString& dateText);
// The removal of the tax returns from a changed GST start date, in two steps, so that the page
// save asks before its transaction begins. The first: without the TaxTypes table nothing;
// otherwise the returns of every kind that start on or after the date: none found is told only in
// debug mode (TellNoTaxReturnsToDelete); else, after the user's Yes to the question asked through
// the session's windows (ConfirmTaxReturnsDeletion), the lowest return number of
// each kind (0 GST, 1 PAYE, 2 income tax) among them. Nothing after No, and nothing after an
// error, which is reported ("ResetTaxReturns"). The second: per kind the returns from that number
// on are deleted and TransactionDetails' reference to that kind (TaxReturnID, PAYERtnID,
// IncomeTaxRtnID) cleared from that number on, all kinds in one transaction of `db` (a nested
// level inside the page save's). A failure there deletes nothing and is told through `told`
// ("Error deleting TAX Returns: " and its description).
using TaxReturnsFrom = std::array<std::optional<std::int32_t>, 3>;
std::optional<TaxReturnsFrom> AskTaxReturnsReset(const SettingsSession& session, dao::Database& db, vb::Date date);
void DeleteTaxReturns(dao::Database& db, const TaxReturnsFrom& from, SaveNotices& told);

}  // namespace settings
