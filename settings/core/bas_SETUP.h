#pragma once
// The data rules of the farm details pages' saves: each takes the values its page's boxes hold,
// reads and writes the one [Farm Details] row through the save's database (in the caller's
// transaction) and asks the user only through the suite's message box and the session.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"

#include <QString>

#include <optional>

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
};

// The farm page (frame 0): the farm name is required ("Farm Name" in the farm editions, else
// "Name") and carried into the tax entity; the area at least 1 in the farm editions; the diary
// units from the units box ("I" only for exactly "acres") when they hold a value; the financial
// year typed, or GetFinancialYear when none is stored.
struct FarmPageValues {
  QString units;          // cboUnits
  QString financialYear;  // txt_FinYear
};
void SaveFarmPage(PageSaveData& save, const FarmPageValues& values);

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
struct GSTPageSaved {
  // Value-added tax is on: the row was saved (the page's GST types follow).
  bool saved = false;
  // A changed start date the user refused: the stored date, for the boxes to show again.
  std::optional<QString> refusedDate;
};
GSTPageSaved SaveGSTPage(PageSaveData& save, const GSTPageValues& values);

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

// The chart of accounts pages (frames 1 and 10), after an edited cell (gAccountCodesChanged) and
// its row written: the language column, the saved queries "qry cb collect Changed AccCodes" and
// "qry_UpdateAccountantsCode", and the main rows' accountants' codes; a language without its
// column in [Account Codes] skips that copy and is reported.
void SaveHeadingsPage(PageSaveData& save);

}  // namespace settings
