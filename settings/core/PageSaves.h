#pragma once
// The page save of the settings window (SavePage: what the user must be asked, then one
// transaction, then what to tell) and the data rules of the farm details pages' saves: each takes
// the values its page's boxes hold, reads and writes the one [Farm Details] row through the save's
// database (in the save's transaction) and tells the user nothing while it is open.
#include "settings/core/GSTTypes.h"
#include "settings/core/SaveNotices.h"
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace settings {

// What the save of one page works with. Every write goes through `db`, the window's farm database
// (gFarmDatabase), whose connection the window's data controls share: the save runs as one
// transaction on it, so a failure leaves nothing of the page half-written. `own` is the save's own
// connection to the farm file, for reads such as GetFinancialYear.
struct PageSaveData {
  SettingsSession& session;
  dao::Database& db;
  dao::Database& own;
  // A missing required value: the save names it (the "|0|" of "You must fill |0|.") and clears
  // `saved`; the rest of the save still runs.
  bool& saved;
  QString& missing;
  // What to tell the user once the save's transaction has ended.
  SaveNotices& told;
};

// The farm page (frame 0): the farm name is required ("Farm Name" in the farm editions, else
// "Name") and, when the save changed it (`nameBefore`: what the row held before the save's
// writes), carried into the tax entity; the area at least 1 in the farm editions; the diary
// units from the units box ("I" only for exactly "acres") when they hold a value; the financial
// year typed, or GetFinancialYear when none is stored.
struct FarmPageValues {
  QString units;          // cboUnits
  QString financialYear;  // txt_FinYear
};
void SaveFarmPage(PageSaveData& save, const FarmPageValues& values, const vb::Variant& nameBefore);

// The farm row of a GST page (frames 3 and 9; index 1 and 0 of the pages' arrays), only with
// value-added tax: a rate typed in the short page's box is stored, a rate of 0 becomes GetGSTRate;
// a changed start date is stored once ValidateGSTDate agrees, and the tax returns from it are
// reset; the registration number, carried into the tax entity; a period below 1 becomes 1; then
// the session's GST types (SaveGSTTypes) once the page has read them.
struct GSTPageValues {
  int index = 0;
  QString rate;          // txt_GSTRate(index)
  QString startDate;     // txt_GSTDate(index)
  QString registration;  // txt_Regist(index)
};
// The user's answers to a GST page's questions, asked before the save's transaction begins: the
// changed start date confirmed (nothing when the date did not change), and the returns from it to
// delete (nothing when none are to go).
struct GSTPageAnswers {
  std::optional<bool> dateConfirmed;
  std::optional<TaxReturnsFrom> returns;
};
GSTPageAnswers AskGSTPage(const SettingsSession& session, dao::Database& db, const GSTPageValues& values);
struct GSTPageSaved {
  // Value-added tax is on: the row was saved (the page's GST types follow).
  bool saved = false;
  // A changed start date the user refused: the stored date, for the boxes to show again.
  std::optional<QString> refusedDate;
};
GSTPageSaved SaveGSTPage(PageSaveData& save, const GSTPageValues& values, const GSTPageAnswers& answers);

// The planner page (frame 4): the current season is required in the farm editions; the budget
// year typed (or GetFinancialYear when none is stored); the overdraft interest rate, read as the
// user's region writes numbers; for launch option 14 the BudgetStart row of the typed season
// takes the budget date.
struct PlannerPageValues {
  QString season;        // txt_season
  QString budgetYear;    // txt_BudgetYear
  QString interestRate;  // txt_odinterestrate
};
void SavePlannerPage(PageSaveData& save, const PlannerPageValues& values);

// --- what the farm details pages store at once ----------------------------------------------------
//
// The values stored as soon as their box is left or their list chosen, outside the page's save:
// each writes one field of the one [Farm Details] row through `db` (the window's farm database,
// whose connection its data control shares); a field that holds the value already is not written.
// Errors reach the caller.

// The current season as the season box holds it, a year read as a leading number: stored as years
// since 1900 ("2012" stores 112).
void StoreCurrentSeason(dao::Database& db, const QString& season);

// What became of an amount typed into the overdraft limit's or the opening balance's box. The text
// is read as the user's region writes amounts ("5,000" is five thousand in New Zealand, "9,5" nine
// and a half in Germany) and stored as an amount, never as text; one that is no number, or more
// than the farm row's money keeps, is refused and nothing is written.
enum class TypedAmount { Stored, NotANumber, TooLarge };
// The overdraft limit is entered as a positive amount and stored as a negative one; 0 or a negative
// amount is stored as it is.
TypedAmount StoreOverdraftLimit(dao::Database& db, const QString& typed);
TypedAmount StoreOpeningBalance(dao::Database& db, const QString& typed);
// The overdraft limit as it is entered, from the stored [ODLimit]: its sign turned (a stored -5000
// is 5000); nothing for Null or a value that is no number.
std::optional<vb::Currency> EnteredOverdraftLimit(const vb::Variant& stored);

// The GST return period chosen in a GST page's list, in months.
void StoreGSTPeriod(dao::Database& db, std::int32_t months);
// The diary's units: "M" metric, "I" imperial.
void StoreDiaryUnits(dao::Database& db, bool metric);

// The chart of accounts pages (frames 1 and 10), after an edited cell (gAccountCodesChanged) and
// its row written: the language column, the saved queries "qry cb collect Changed AccCodes" and
// "qry_UpdateAccountantsCode", and the main rows' accountants' codes; a language without its
// column in [Account Codes] skips that copy, which the user is told in a notice.
struct HeadingsPageValues {};
void SaveHeadingsPage(PageSaveData& save);

// The values of the page being saved, as its boxes held them before the save began (nothing for
// a page whose rules are not here).
using PageValues = std::variant<std::monostate, FarmPageValues, GSTPageValues, PlannerPageValues, HeadingsPageValues>;

struct PageSaveResult {
  // False when the stored row lacks a required value, which `missing` names; the rest of the
  // page is stored all the same.
  bool saved = true;
  QString missing;
  // The failure that rolled the page back: nothing of it is stored.
  std::optional<vb::VbError> failure;
  // What a GST page's save gives its boxes.
  GSTPageSaved gst;
  // What to tell the user now that the transaction has ended.
  SaveNotices told;
};

// Saves one page of the window: first what the user must be asked (a GST page's changed start
// date, and the returns from it), with no transaction open; then, in one transaction on `db`
// (the window's farm database, whose connection the window's bound controls share, covering every
// database of its workspace), `windowWrites` (what the window's controls write) and the page's
// rules for its values, committed together. A runtime error rolls everything back and comes back
// as the failure; what the rules have to tell comes back too. No box is shown while the
// transaction is open.
PageSaveResult SavePage(SettingsSession& session, dao::Database& db, const PageValues& values,
                        const std::function<void(PageSaveData&)>& windowWrites = {});

// Whether a stored value and a value to store are the same, so that the write can be left out: a
// date as a date, numbers as numbers (in single precision where either is one, as such a field
// stores them), anything else as text of the same type; Null and Empty only as each other.
bool SameStoredValue(const vb::Variant& stored, const vb::Variant& value);

// The longest farm name the tax entity (Partners.PartnerName) keeps: the farm page refuses a
// longer one before anything is written. 0 when the field's size cannot be read.
int LongestEntityName(dao::Database& db);
// The words that refuse a name longer than the tax entity keeps, before anything is written: "<label>
// can be at most <n> characters long, as the tax entity keeps no more."; "" when the name fits.
QString EntityNameRefused(dao::Database& db, const QString& name, const QString& label);

}  // namespace settings
