#pragma once
// Lookups of the current employee's pay interval, KiwiSaver membership and taxable allowances,
// the query of a pay's payment lines, the ESCT of an employer contribution, and the rule by which
// a pay line's amount counts in the pay's totals (LineCents). Each opens its
// query on the wage database, reads it and closes it; nothing is cached. None catches errors: a
// failing database reaches the caller.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace wagebook {

// The current employee's pay interval through PayInterval INNER JOIN Employees: its name ("" when
// the employee has no interval row), its pays per year (0 then; a Null value raises) and its id
// (0 then; callers round it to a whole number).
QString GetPayIntervalName(WageSession& session);
float GetPaysPerYear(WageSession& session);
float GetPayIntervalID(WageSession& session);
// The same interval name read through its own select list, as the commit dialog asks for it.
QString GetEmpIntervalName(WageSession& session);

// The KiwiSaver tax credit of a pay: 0 in every case; it reads nothing, so it cannot fail.
vb::Currency GetKiwiSaverCredit(WageSession& session, vb::Date payDate);

// A line's amount as it counts in its pay's totals: to the cent the pay shows it at (the currency
// format's rounding, halves away from zero). A line keeps its stored amount; every total of a pay
// (gross, taxable allowances, total taxable and with it the PAYE, the payslip, the posting) is the
// sum of its lines so counted, so that each is the figure the window shows.
vb::Currency LineCents(vb::Currency amount);

// The sum of the amounts in the first field of the rows of `lines` from where it stands, each at
// its cents (LineCents); Null counts as 0. The recordset is left at its end.
vb::Currency SumOfLineCents(dao::Recordset& lines);

// The sum of the pay's TaxAllowDetails.TaxableAllow, each line counted at its cents (LineCents);
// 0 without lines.
vb::Currency SumOfTaxableAllow(dao::Database& db, std::int32_t WageID);

// True unless the employee's KiwiSaverEnrolled is 0. An employee without an Employees row raises
// 3021.
bool IsKiwiSaverEnrolled(dao::Database& db, std::int32_t EmployeeID);

// The query of a pay's payment lines: name (with " (x<multiplier>)" when the item has one),
// units, rate and amount; WithIDs adds the item's PaymentNameID and Salary.
QString GetPaymentLinesSQL(std::int32_t WageID, bool WithIDs);

// The employer superannuation contribution tax of one contribution line: 0 unless the item is a
// KiwiSaver contribution (TaxName "kiwisaver" in any case); otherwise the contribution in whole
// dollars times the rate of the ESCT band the pay's taxable amount times the pays per year falls
// in, cut to whole cents. Below every band the lowest band's rate applies (0 with no bands).
vb::Currency CalcESCT(WageSession& session, std::int32_t ContributionNameID, vb::Currency contribution,
                      vb::Currency taxable);

}  // namespace wagebook
