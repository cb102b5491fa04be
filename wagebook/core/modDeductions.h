#pragma once
// Amounts of deduction lines (DeductionDetails) and employer contribution lines
// (ContributionDetails): the item's limits from DeductNames / ContributionNames, the employee's
// own fixed amount or special rate from EmployeeDeductions / EmployerContributions, and the
// thresholds, rate and cap worked into a line's percentage, calculated-on amount and amount.
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace wagebook {

// The limits of one deduction or contribution item, read from its row in one query. Every
// field is 0 when the item has no row or the field is Null.
struct ItemLimits {
  float UpperThreshold = 0;
  float LowerThreshold = 0;
  float MaxPercent = 0;
  float Percentage = 0;

  // Selector 0 upper threshold, 1 lower threshold, 2 maximum percent, 3 percentage; 0 otherwise.
  float Select(std::int32_t Selector) const;
};

ItemLimits ReadDeductLimits(WageSession& session, std::int32_t DeductNameID);
ItemLimits ReadContributionLimits(WageSession& session, std::int32_t ContributionNameID);

// One limit of an item (selectors as ItemLimits::Select). A failing query reaches the caller.
float GetDeductLimits(WageSession& session, std::int32_t DeductNameID, std::int32_t Selector);
float GetContributionLimits(WageSession& session, std::int32_t ContributionNameID, std::int32_t Selector);

// The current employee's special rate and fixed amount for an item. Without a row, or where a
// field is Null, the caller's variable keeps its value; a failing query reaches the caller.
void GetEmpDeduct(WageSession& session, std::int32_t DeductID, float& SpecialRate, vb::Currency& FixedAmount);
void GetEmpContribution(WageSession& session, std::int32_t ContributionID, float& SpecialRate,
                        vb::Currency& FixedAmount);
// The TaxName of the current employee's row for a deduction item; left as it was without a row
// or when Null.
void GetKSEmpDeduct(WageSession& session, std::int32_t DeductID, QString& TaxName);

// A line's percentage, calculated-on amount and amount:
// - a fixed amount above 0 is the amount calculated on, at 100 %;
// - otherwise CalcOnAmount, cut to the annual upper threshold per pay, less the annual lower
//   threshold per pay (never below 0); thresholds only when PaysPerYear is above 0; the special
//   rate when above 0, else the item's percentage;
// - the amount capped at the item's maximum percent of CalcOnAmount (the cap then also being
//   the amount calculated on; the percentage stays).
// Failures (a failing query, a rounding equation that fails) reach the caller.
void CalcDeductAmount(WageSession& session, float SpecialRate, vb::Currency FixedAmount, vb::Currency CalcOnAmount,
                      std::int32_t DeductNameID, float PaysPerYear, float& Percentage, vb::Currency& CalculatedOn,
                      vb::Currency& Amount);
void CalcContributionAmount(WageSession& session, float SpecialRate, vb::Currency FixedAmount,
                            vb::Currency CalcOnAmount, std::int32_t ContributionNameID, float PaysPerYear,
                            float& Percentage, vb::Currency& CalculatedOn, vb::Currency& Amount);
// The same working on limits already read.
void CalcLineAmount(WageSession& session, const ItemLimits& limits, float SpecialRate, vb::Currency FixedAmount,
                    vb::Currency CalcOnAmount, float PaysPerYear, float& Percentage, vb::Currency& CalculatedOn,
                    vb::Currency& Amount);

// Percent of an amount, the amount and the result each rounded by the country's stored
// rounding equation (tax process 3). A failing equation raises TaxEquationError (already
// logged): a line never gets an unrounded or made-up amount.
vb::Currency PercentOfAmount(WageSession& session, vb::Currency Amount, float Percent);

}  // namespace wagebook
