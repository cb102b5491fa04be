#pragma once
// The stored tax equations of the modules database (table TaxEquations: one equation per tax
// process and country). New Zealand's are infix texts with named functions for TaxEvaluator;
// other countries' are postfix texts for krCEval.
#include "platform/vb/VbError.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace wagebook {

// An equation that could not be worked out. It has been reported already (under
// "CountrySpecificEquation") when it reaches the caller.
class TaxEquationError : public vb::VbError {
 public:
  using vb::VbError::VbError;
};

// A number as the equations and the wage book's SQL take it: plain decimal with "." whatever
// the region, no grouping, "-" in front when negative; a Currency with at most four decimals, a
// Single with at most seven significant digits.
QString PlainNumber(const vb::Variant& value);

// The amount of one tax process worked out by the equation stored for it and the farm's
// country, rounded to cents (RoundCents). PaysPerYear 0 counts as 1.
// - No equation row: the amount itself.
// - A Null equation, or a country-64 equation naming none of SALARY, ROUND, PAYE, METAXCODE and
//   MLTAXCODE: Amount x PaysPerYear.
// Every call reads the table anew, through a read-only connection to the modules database that
// the session keeps (opened again when ModuleFileName or the file changes). A modules database that cannot be read, a failing query, an
// equation the evaluator rejects and a result beyond the currency range are logged and raised
// as TaxEquationError, which the caller tells the user: the caller never receives a made-up amount.
vb::Currency CountrySpecificEquation(WageSession& session, vb::Currency Amount, float PaysPerYear, std::int32_t TaxProcessID,
                                     vb::Currency Credit);

// What CountrySpecificEquation does with an equation once it is read (Null or text): the
// variables filled in, the text evaluated, the result rounded to cents. Raises
// TaxEquationError, logged, like CountrySpecificEquation.

vb::Currency ApplyTaxEquation(const vb::Variant& equation, std::int32_t countryCode, vb::Currency Amount,
                              float PaysPerYear, vb::Currency Credit);

// The text handed to the evaluator: for country 64 the variables of the first function name
// found replaced (x, t, p; empty when the equation names none), for other countries d, D, t, T
// and p, P replaced and one blank appended.
QString FillTaxEquation(const QString& equation, std::int32_t countryCode, vb::Currency Amount, float PaysPerYear,
                        vb::Currency Credit);

}  // namespace wagebook
