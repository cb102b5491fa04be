#pragma once
// PAYE of one pay: the pay's taxable amount made annual through a stored equation, taxed over
// the steps of the employee's tax type, New Zealand's tax-code credits applied, turned back into
// the tax of one pay through a second equation, and kept as the pay's row of TaxDetails.
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace wagebook {

// The row of TaxDetails of one pay, fields in the order the row has always been written.
struct TaxDetailsRec {
  std::int32_t TaxTypeID = 0;
  std::int32_t PayIntervalID = 0;
  vb::Currency TaxableAmount{};
  vb::Currency PAYE{};
};

// One row of the tax steps: the top of the band of annual income and the percentage.
struct TaxStep {
  vb::Currency UpperLimit{};
  double TaxRate = 0;
};

// What the tax-code credits make of the second equation: the annual credit handed to it, the
// amount taken off its result (already per pay) and the process it runs under.
struct TaxCodeCredit {
  vb::Currency Credit{};
  vb::Currency Adjustment{};
  std::int32_t Process = 0;
};

// A PAYE the tax type's steps cannot work out: the employee has no tax type, the type has no
// steps, or a step of it has no rate or no upper limit. A gap in the farm's settings, not a fault
// of the program: Lack() names the type and what it lacks ("Secondary Bottom - SB has no tax
// steps."), SettingsStep() what gives it that ("Add its steps in the settings program (Wages, Tax
// Rates)"); the description, which the pay's callers tell, adds the other way on for a pay, its
// PAYE typed in the PAYE box.
class TaxStepsError : public vb::VbError {
 public:
  TaxStepsError(const QString& lack, const QString& settingsStep);
  const QString& Lack() const noexcept { return lack_; }
  const QString& SettingsStep() const noexcept { return settingsStep_; }

 private:
  QString lack_;
  QString settingsStep_;
};

// The PAYE of one pay of the current employee, formatted as currency; the pay's TaxDetails row
// is deleted and written again (none for a taxable amount of 0 or less) in one transaction,
// which nests in a caller's. The pay's not-calculated mark is cleared.
// A taxable amount above 0 with no steps to tax it (the employee's type has none, or he has no
// type) is no PAYE of 0: it fails with a TaxStepsError, as a step without its rate does.
// When anything fails the error is logged once (the caller tells the user: ShowPayeNotCalculated),
// TaxDetails stays as it was, the pay is marked as not calculated and there is no value. With
// `trace`, the debug trace is handed back instead of shown (for a caller that shows it once its
// own transaction has ended); with `failure`, the description of the error that left no value.

std::optional<QString> CalcPAYE(WageSession& session, std::int32_t EmployeeID, std::int32_t WageID,
                                vb::Currency TaxableAmount, float PaysPerYear, QString* trace = nullptr,
                                QString* failure = nullptr);

// A PAYE that CalcPAYE has just worked out and written: what it was worked out on and what came
// of it (the formatted PAYE and the debug trace). Working it out again on the same figures would
// write the same TaxDetails row and give the same PAYE.
struct PayeWorkedOut {
  std::int32_t EmployeeID = 0;
  std::int32_t WageID = 0;
  vb::Currency TaxableAmount{};
  float PaysPerYear = 0;
  QString Paye;
  QString Trace;
};

// Shows the debug trace of a PAYE calculation (nothing for an empty one).
void ShowPayeTrace(const QString& text);

// The pay's mark that its PAYE could not be worked out (a field of Wages, as the marks of its
// deductions and employer contributions are).
inline constexpr const char* kPayeNotCalculated = "PayeNotCalculated";

// Sets or clears one of the pay's not-calculated marks (field: the mark's field of Wages), writing
// the pay only where the mark changes. Such a pay must not be committed (NotCalculatedPart).
void SetNotCalculatedMark(WageSession& session, std::int32_t WageID, const char* field, bool notCalculated);

// For a part of the pay whose transaction failed and is rolled back: logs the error (a tax
// equation's is logged where it fails), marks the pay (a failure to mark passes: the error itself
// is told) and returns why, for the user.
QString MarkNotCalculated(WageSession& session, std::int32_t WageID, const char* field, const std::exception& e,
                          const QString& procedure);

// Tells the user once that a part of the pay (its PAYE's name, "deductions", ...) could not be
// worked out, with the reason.
void ShowNotCalculated(const QString& part, const QString& reason);

// ShowNotCalculated for the pay's PAYE.
void ShowPayeNotCalculated(const QString& reason);

// A PAYE rounded as the currency format rounds it: to its decimals, halves away from zero.
vb::Currency RoundedPaye(vb::Currency PAYE);

// Whether the PAYE of pay WageID stands worked out for the pay as it is stored: a pay with a
// total taxable above 0 has its TaxDetails row, on that total, with the pay's PAYE (both as
// RoundedPaye takes them). A pay without a taxable amount needs no row, nor does a one-off
// payment given no flat-rate tax type (its PAYE is the one it was given), and a pay not found has
// nothing to check. A PAYE never worked out (a calculation that failed without a word, a row
// gone) fails this, and such a pay must not be committed (NotCalculatedPart).
bool PayeStandsWorkedOut(WageSession& session, std::int32_t WageID);

// Steps, then the pay's TaxDetails row deleted and written from Details; returns the PAYE rounded
// to the currency's cents. StepsQuery is reused for the delete statement, as it always was.
vb::Currency CalcPAYEDetails(WageSession& session, QString& StepsQuery, vb::Currency AnnualAmount, std::int32_t WageID,
                             float PaysPerYear, std::int32_t& Process, TaxDetailsRec& Details, QString* trace = nullptr);

// The tax of Amount over the steps of StepsQuery (rows with TaxRate and UpperLimit, rising),
// then for PaysPerYear above 0 the credits (country 64) and the second equation of Process.
// Sets PAYE and Details.PAYE. The debug trace is shown at the end, or handed back in `trace`.
// A step without its rate or upper limit, and an Amount above 0 without any step, raise a
// TaxStepsError naming the type of Details.TaxTypeID.
void CalcPAYEBySteps(WageSession& session, const QString& StepsQuery, vb::Currency Amount, float PaysPerYear,
                     TaxDetailsRec& Details, vb::Currency& PAYE, std::int32_t& Process, QString* trace = nullptr);

// The annual tax of Amount over the steps: each band's tax at its rate (percentage / 100 held as
// a Single, the product converted to currency), the rest above the last limit at the last rate.
// With `trace`, the debug lines are appended.
vb::Currency TaxBySteps(const std::vector<TaxStep>& steps, vb::Currency Amount, QString* trace = nullptr);

// The New Zealand credits of a tax code (upper-cased by the caller) for the annual amount x.
TaxCodeCredit TaxCodeCredits(const QString& taxCode, vb::Currency x, float PaysPerYear, std::int32_t Process);

// Adds the pay's TaxDetails row when Details.TaxableAmount is above 0.
void SaveTaxDetails(WageSession& session, std::int32_t WageID, const TaxDetailsRec& Details);

// The PAYE of a one-off payment of Amount at the steps of the tax type chosen for it (a flat rate
// that holds the earners' levy where the type carries it), on the payment with its cents, as
// extra pay is taxed (a regular pay at a flat rate drops them), the result cut to cents by the
// stored equation of a flat rate; without a pay interval's equations. Details gets the PAYE, the
// amount, the type and the one-off interval. A type that cannot tax the payment (no steps, a
// step without its rate) raises a TaxStepsError.
// The debug trace is shown at the end, or handed back in `trace`.
vb::Currency CalcOneOffPAYE(WageSession& session, std::int32_t TaxTypeID, vb::Currency Amount, TaxDetailsRec& Details,
                            QString* trace = nullptr);

// A one-off pay's PAYE worked out again on TaxableAmount with the tax type it was given (the one
// its TaxDetails row holds) and that row written anew, in one transaction; formatted as currency.
// A pay without a tax type keeps the PAYE it has. A failure is reported and gives no value; one
// of the type's steps (TaxStepsError) is logged and marks the pay, and the caller tells it. The
// debug trace is shown once the transaction has ended.
std::optional<QString> ReCalcOneOffPAYE(WageSession& session, std::int32_t WageID, vb::Currency TaxableAmount,
                                        QString* failure = nullptr);

// Stores a PAYE typed and confirmed by the user (0 included) on the current pay, on the pay's
// total taxable as stored, adding the pay's TaxDetails row when it has none (the employee's pay
// interval and tax type), and clears the pay's not-calculated mark. A negative PAYE changes
// nothing. The caller writes the window's pending totals first.
void SavePAYE(WageSession& session, vb::Currency PAYE);

}  // namespace wagebook
