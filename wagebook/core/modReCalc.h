#pragma once
// The shown pay kept consistent after a change: its total taxable, PAYE, deductions, employer
// contributions with their ESCT and the KiwiSaver tax credit worked out again and written into
// the lines and the total labels; the reposition handling of the pays; the take-home view.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace forms {
class Label;
}

namespace grid {
class TDBGrid;
}

namespace wagebook {

// Works out the shown pay (CurrentWageID) again from the captions of lblGross and lblTaxable:
// lblTotalTaxable, lblPaye (kept when the PAYE cannot be worked out; the user is told once, unless
// TellPayeFailure is False because the caller has told already), the deduction and contribution
// lines with lblDeduct, lblKiwiSaver, lblESCT and lblTaxCredit. The deduction lines, and the
// contribution lines, are each worked out whole or not at all: when they cannot be, they and
// their labels keep what they had, the pay is marked (DeductionsNotCalculated,
// ContributionsNotCalculated) so that it is not committed, and the user is told why; the next
// calculation of them that succeeds clears the mark. A committed pay (a Reference of at least one
// character) is left as it is. Other errors reach the caller.
void ReCalcPAYE(WageSession& session, WageControls& Form, bool TellPayeFailure = true);

struct PayeWorkedOut;

// ReCalcPAYE right after AddPayment has worked out and written the PAYE of the pay it added
// (JustWorkedOut). When the shown pay is that pay and the captions give the same total taxable
// on the same pays a year, that PAYE and its TaxDetails row stand as they are: a second
// calculation would write the same again. Any other pay or total is worked out anew.
void ReCalcPAYE(WageSession& session, WageControls& Form, bool TellPayeFailure, const PayeWorkedOut& JustWorkedOut);

// The deduction lines of pay WageID worked out on TaxableTotal (a KiwiSaver deduction on
// TaxableTotal less Excluded); lines stored at 100 % or without a percentage keep their amount.
// DeductLabel shows the total of all lines.
void UpdateDeductions(WageSession& session, vb::Currency TaxableTotal, std::int32_t WageID, forms::Label& DeductLabel,
                      vb::Currency Excluded);

// The contribution lines of pay WageID worked out on KiwiSaverTaxable, each line's ESCT written;
// ContributionLabel shows their total, ESCTLabel the total ESCT, TaxCreditLabel the smaller of the
// KiwiSaver credit for the date in PayDateLabel and the total.
void UpdateContributions(WageSession& session, vb::Currency KiwiSaverTaxable, std::int32_t WageID,
                         forms::Label& ContributionLabel, forms::Label& PayDateLabel, forms::Label& TaxCreditLabel,
                         forms::Label& ESCTLabel);

// What of pay WageID is not worked out, as the commit names it: the PAYE name (GetPayeName) for
// its PAYE (marked, or not standing worked out: PayeStandsWorkedOut), "deductions" for its deduction
// lines, "employer contributions" for its contribution lines (marked); empty when nothing is.
// Such a pay must not be committed. It is read as stored: a caller writes the pay's pending
// edits first.
QString NotCalculatedPart(WageSession& session, std::int32_t WageID);

// Before the shown pay (CurrentWageID) is committed, as the window shows it (its pending edits
// written): when a figure of it is not worked out (NotCalculatedPart), the pay is worked out again
// as the window works out a pay whose lines changed (ReCalcPAYE, which tells the user of a
// calculation that fails, and why), and its payslip is shown anew with its totals, which are
// written to it. Returns True when the pay then stands worked out; Reworked says whether it had to
// be worked out again. A pay still not worked out is never committed; the user has been told why.
bool WorkOutShownPayForCommit(WageSession& session, WageControls& Form, bool& Reworked);

// The pays' data control moved (Pays is its recordset). While the program reloads the pays it
// only keeps CurrentWageID, first adding a first pay for an employee without any; a move by the
// user shows the pay's detail, and a list left without pays offers to remove the employee, or
// else asks for a first pay. Every error is reported under "RepositionPay".
void RepositionPay(WageSession& session, const dao::Recordset& Pays, grid::TDBGrid& Grid, WageControls& Form,
                   const QString& EmployeeName);

// Shows the take-home pay and the payslip (detail kind 6).
void SetTakeHome(WageSession& session, WageControls& Form);

}  // namespace wagebook
