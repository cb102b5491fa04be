#pragma once
// Adding a pay for the current employee: the next regular pay dated one pay interval after the
// last regular pay, started from that pay's totals, with its default lines and PAYE, then shown
// and worked out again; the pay record of a one-off pay; and the removal of an employee who has
// no pays left.
#include "platform/vb/Variant.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace wagebook {

// The regular pay after the current employee's last: AddPayment with no date and FirstPay False.
bool AddnextPay(WageSession& session, WageControls& window);

// Adds one regular pay for the current employee (EmployeeID is CurrentEmployeeID) and shows it.
// Without a PayDate the date is worked out (GetAddDate) and handed back. Steps 1-14 (interval,
// last pay, date, the Wages row, the copied totals, the default lines, PAYE) run in one
// transaction, which ends by writing the pay's own figures to its row (hours, PAYE, non-taxable
// allowances, deductions, take-home, contributions, ESCT and credit, worked out from its lines
// and tax details by WorkOutPayFigures, as its payslip shows them, in place of those copied from
// the last pay; a PAYE that could not be worked out is 0 there, as the payslip shows it, and the
// take-home has none off): any failure leaves nothing of the pay, is shown once and gives False.
// A PAYE that cannot be worked out is no failure: the pay stays, marked, and the user is told.
// Then the pays are reloaded, the pay just added shown where it stands among them by date (a
// one-off dated later stays after it) and worked out again (ReCalcPAYE, SetTakeHome); errors of
// those steps reach the caller.
bool AddPayment(WageSession& session, std::int32_t EmployeeID, std::optional<vb::Date>& PayDate, bool FirstPay,
                WageControls& window);

// The employee's pay interval: days (0 for an interval counted in months), pays per year, and
// the weeks of one pay (52.14 / PaysPerYear in single precision; 52.14 without pays per year).
// An employee without a PayInterval row raises 3021.
void GetPayInterval(WageSession& session, std::int32_t EmployeeID, float& NumberOfDays, float& PaysPerYear,
                    float& WeeksPerPay);

// The WageID of the current employee's last regular pay (one-off pays never count); 0 without.
std::int32_t GetLastWageID(WageSession& session);

// The date of the next regular pay: the last regular pay's date (or the date shown in lblPayDate
// when there is none) plus NumberOfDays days, or else plus 12 / PaysPerYear months; months are
// whole (rounded to the nearest, halves up, at least one) and the day is clamped to the month's
// end. Without pays per year the date stays as it was; with no date to start from it is today.
// Errors are reported under "GetAddDate" and PayDate keeps what it had reached.
void GetAddDate(WageSession& session, std::int32_t EmployeeID, std::optional<vb::Date>& PayDate, float PaysPerYear,
                float NumberOfDays, const WageControls& window);

// Adds one Wages row (dated today without PayDate) and returns its WageID. Only a one-off pay
// writes OneOff, Gross, TotalTaxable (= Gross), PAYE and TakeHome. Errors reach the caller.
void AddBlankWage(WageSession& session, std::int32_t EmployeeID, const std::optional<vb::Date>& PayDate,
                  vb::Currency Rate, std::int32_t& WageID, const QString& IntervalName, const QString& TaxCode,
                  bool OneOff, vb::Currency Gross, vb::Currency PAYE, vb::Currency TakeHome);

// Copies the eight totals of pay LastWageID (and for a KiwiSaver member his contribution and
// ESCT) into pay NewWageID; nothing when LastWageID has no row.
void DefaultValuesToLastPay(WageSession& session, std::int32_t NewWageID, std::int32_t LastWageID);

// Shows the one-off dialog for PayDate, then reloads the pays and shows the last one.
void AddOneOffPayment(WageSession& session, WageControls& window, vb::Date PayDate);

// The pays read anew and the last one shown. Refreshing marks the reload as the program's own,
// so that an employee left without pays is given a first pay at once instead of being asked about.
void ReloadPaysShowingLast(WageSession& session, WageControls& window, bool refreshing);

// The pays read anew, as the program's own reload, and pay WageID shown where it stands in their
// order (the last pay when it is not among them).
void ReloadPaysShowingPay(WageSession& session, WageControls& window, std::int32_t WageID);

// Asks whether to remove the current employee (Name) from the wage book; on Yes removes him with
// his deductions, contributions, leave and any pays, and clears his address's WageFlag, all or
// nothing. True when removed; an error is reported and gives False with both files unchanged.
bool DeleteEmployee(WageSession& session, const QString& Name);

}  // namespace wagebook
