#pragma once
// The default lines of a new regular pay: payments of the employee's occupation (units from the
// standard hours or the last pay, the salary out of the yearly total), the occupation's taxable
// and non-taxable allowances (amounts carried from the last pay), the employee's deductions and
// employer contributions with their ESCT.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace wagebook {

// How a default-line routine treats a failure. Alone, the catching routines report it and
// return (lines saved before it stay). Inside the adding of a pay every failure also reaches the
// caller, which rolls the whole pay back, and the notice of a pay without payments waits until
// the caller has ended its transaction (ShowNoPaymentsNotice).
enum class DefaultLinesMode { kAlone, kInsidePay };

// The query of an occupation's payment items, in the list's order.
QString GetPaymentTypesSQL(std::int32_t EmployeeTypeID);

// The salary of one pay: YearlyTotal / PaysPerYear (0 for a yearly total of 0 or less or pays
// per year of 0 or less), worked in double precision and rounded to ten-thousandths.
vb::Currency CalcSalary(vb::Currency YearlyTotal, float PaysPerYear);

// Puts the salary into the first line of Lines with the pay and item given: the amount, and a
// rate of the salary over the line's units (1 unit at the full salary when it has none); adds
// it to Gross at its cents (LineCents). Nothing without such a line.
void updateSalary(dao::Recordset& Lines, std::int32_t WageID, std::int32_t PaymentNameID, vb::Currency Salary,
                  vb::Currency& Gross);

// Adds the payment lines of pay WageID and returns their total in Gross, each line counted at its
// cents (LineCents), as the window shows the gross. A line is rated at the pay rate times its
// item's multiplier, but in an occupation paid a salary (whose pay rate is a salary, not a rate
// per unit) a line the last pay had keeps that pay's rate. Returns True when the
// pay has neither a yearly total nor any payment: the "No payments set up" notice is then due
// (shown here when alone, left to the caller inside a pay). Failures reach the caller.
bool AddDefaultPayments(WageSession& session, std::int32_t LastWageID, std::int32_t WageID, vb::Currency& Gross,
                        vb::Currency PayRate, std::int32_t EmployeeTypeID, float WeeksPerPay, float PaysPerYear,
                        bool FirstPay, std::int32_t EmployeeID, const QString& UnitOfPay,
                        DefaultLinesMode mode = DefaultLinesMode::kAlone);
// The notice of a pay without payments.
void ShowNoPaymentsNotice(const QString& UnitOfPay);

// The occupation's allowance lines of pay WageID, with rate, calculated-on amount and amount
// carried from the last pay's line of the same item. AddDefaultTaxable reports its failures
// (and, inside a pay, raises them again); AddDefaultNontax lets them reach the caller.
void AddDefaultTaxable(WageSession& session, std::int32_t LastWageID, std::int32_t WageID,
                       std::int32_t EmployeeTypeID, DefaultLinesMode mode = DefaultLinesMode::kAlone);
void AddDefaultNontax(WageSession& session, std::int32_t LastWageID, std::int32_t WageID, std::int32_t EmployeeTypeID);

// One line of pay WageID per item of the employee's deductions (contributions) with an item
// number above 0, in the order the database returns them, worked out on Taxable. Failures are
// reported under the routine's name (and, inside a pay, raised again).
void AddDefaultDeduct(WageSession& session, std::int32_t WageID, vb::Currency Taxable, bool FirstPay,
                      std::int32_t EmployeeID, float PaysPerYear, DefaultLinesMode mode = DefaultLinesMode::kAlone);
void AddDefaultContribution(WageSession& session, std::int32_t WageID, vb::Currency Taxable, bool FirstPay,
                            std::int32_t EmployeeID, float PaysPerYear,
                            DefaultLinesMode mode = DefaultLinesMode::kAlone);

}  // namespace wagebook
