#pragma once
// A pay's figures worked out from its lines and its tax details, as its payslip lists and sums
// them: the one place the payslip (and with it the window's totals and what the commit stores),
// Add's row of a new pay and the KiwiSaver tax credit shown take them from.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace wagebook {

// One line of a pay as its payslip lists it: name, quantity (units or the amount it is
// calculated on), rate or percentage, and its amount at its cents (LineCents).
struct PayLine {
  vb::Variant Name;
  vb::Variant Number;
  vb::Variant Rate;
  vb::Currency Amount{};
};

// One kind of a pay's lines: those with an amount, in the order the payslip lists them, and
// their total (each line at its cents).
struct PayLineSet {
  std::vector<PayLine> Lines;
  vb::Currency Total{};
};

// The lines of `sql` (its fields: name, quantity, rate, amount) as a payslip lists them.
PayLineSet ReadPayLines(dao::Database& db, const QString& sql);

// What a pay's lines and tax details give.
struct PayFigures {
  PayLineSet Gross;  // the payment lines
  PayLineSet TaxableAllowances;
  PayLineSet NonTaxableAllowances;
  PayLineSet Deductions;
  PayLineSet Contributions;     // the employer's contributions
  float Hours = 0;              // the units of every payment line
  vb::Currency TotalTaxable{};  // gross and taxable allowances
  vb::Currency Paye{};          // every positive PAYE of the pay's tax details (none: 0)
  vb::Currency Net{};           // total taxable less PAYE
  vb::Currency TakeHome{};      // net, with the non-taxable allowances, less the deductions
  vb::Currency ESCT{};          // of the contribution lines, each at its cents
  vb::Currency TaxCredit{};     // KiwiSaverTaxCredit of the contributions
};

// The parts of a pay's figures, in the order its payslip lists them.
enum class PayPart { kGross, kTaxableAllowances, kPaye, kNonTaxableAllowances, kDeductions, kContributions, kTaxCredit };

// What sees each part of a pay's figures as soon as it is worked out, with the figures so far.
using PayPartReached = std::function<void(PayPart, const PayFigures&)>;

// Works out pay WageID's figures from its lines (each kind read with the names the payslip shows;
// a line without an amount is not listed) and its tax details, part by part in the payslip's
// order: the gross; the taxable allowances and the total taxable; the PAYE and the net; the
// non-taxable allowances; the deductions and the take-home; then, only when EmployeeID is a
// KiwiSaver member (IsKiwiSaverEnrolled, asked once the take-home is worked out), the employer
// contributions with their ESCT, then the tax credit of the pay date. Another employee's pay has
// none of these and its contribution lines are not read. `reached`, when given, sees each part as
// it is worked out, so that what was worked out before a failure can be shown. Reads only; errors
// reach the caller.
PayFigures WorkOutPayFigures(WageSession& session, std::int32_t WageID, std::int32_t EmployeeID, vb::Date PayDate,
                             const PayPartReached& reached = {});
// The same with the pay date asked for only when the tax credit is worked out (a member's pay):
// a date that cannot be had fails the figures at that step, with the contributions reached.
PayFigures WorkOutPayFigures(WageSession& session, std::int32_t WageID, std::int32_t EmployeeID,
                             const std::function<vb::Date()>& PayDate, const PayPartReached& reached = {});

// The take-home pay of a total taxable, its PAYE, non-taxable allowances and deductions.
vb::Currency TakeHomeOf(vb::Currency TotalTaxable, vb::Currency Paye, vb::Currency NonTaxable, vb::Currency Deductions);

// The KiwiSaver tax credit a pay of PayDate with these employer contributions shows: the credit
// of the date (GetKiwiSaverCredit), never more than the contributions.
vb::Currency KiwiSaverTaxCredit(WageSession& session, vb::Date PayDate, vb::Currency Contributions);

// The date of a caption that shows one; the zero date for one that does not.
vb::Date DateShown(const QString& caption);

}  // namespace wagebook
