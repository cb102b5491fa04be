/*
 * Builds a pay's figures by reading each kind of line from the wage database in payslip order, and
 * keeps a running total of each kind's amounts, each rounded by LineCents. WorkOutPayFigures fills
 * one PayFigures step by step, with later totals built from earlier ones. After each step it
 * passes the figures so far to the optional `reached` callback, so a caller can show the partial
 * result if a later query throws. Contribution lines, ESCT and the tax credit are read only for
 * KiwiSaver members. Nothing is written, and no errors are caught.
 */
#include "wagebook/core/PayFigures.h"

#include "CommonCode/krAppGlobals.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "wagebook/core/PayLookups.h"

#include <QString>

namespace wagebook {

namespace {

// Reads the lines of `sql` (name, quantity, rate, amount, then any further fields) into `kind`;
// `each` sees every row, listed or not.
template <typename Each>
void ReadLines(dao::Database& db, const QString& sql, PayLineSet& kind, Each&& each) {
  // Fields are read by position, so the query must put the amount fourth.
  dao::Recordset lines = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(lines);
  for (; !lines.EOF_(); lines.MoveNext()) {
    // Called before the amount test, so a row with a Null or zero amount still reaches `each`.
    // Hours and ESCT are summed from these rows even though the row is not listed.
    each(lines);
    const vb::Variant amount = lines.Fields(3).Value();
    // Refunds (negative lines) are listed and counted like any other line; only lines without an
    // amount stay out.
    if (amount.IsNull() || vb::CCur(amount) == vb::Currency{}) continue;
    // The rounded amount is used both for the listed line and for the total. For example, 12.345
    // is listed as 12.35 and adds 12.35 to the total.
    const vb::Currency cents = LineCents(vb::CCur(amount));
    kind.Lines.push_back(PayLine{lines.Fields(0).Value(), lines.Fields(1).Value(), lines.Fields(2).Value(), cents});
    kind.Total += cents;
  }
}
}  // namespace

PayLineSet ReadPayLines(dao::Database& db, const QString& sql) {
  PayLineSet kind;
  // Passes a callback that does nothing; only the listing and the total are needed.
  ReadLines(db, sql, kind, [](dao::Recordset&) {});
  return kind;
}

PayFigures WorkOutPayFigures(WageSession& session, std::int32_t WageID, std::int32_t EmployeeID, vb::Date PayDate,
                             const PayPartReached& reached) {
  // Wraps the fixed date in a callback, so both overloads share one path and the date is asked for
  // only when the tax credit is reached.
  return WorkOutPayFigures(session, WageID, EmployeeID, [PayDate] { return PayDate; }, reached);
}

PayFigures WorkOutPayFigures(WageSession& session, std::int32_t WageID, std::int32_t EmployeeID,
                             const std::function<vb::Date()>& PayDate, const PayPartReached& reached) {
  dao::Database& db = session.WageDB;
  const QString pay = QString::number(WageID);
  PayFigures f;
  // Captures the figures by reference, so each callback sees every part worked out so far.
  const auto done = [&f, &reached](PayPart part) {
    if (reached) reached(part, f);
  };

  double hours = 0;
  // WithIDs is false because ReadLines expects the amount fourth. With IDs the query adds two
  // fields, which moves the amount to the sixth field.
  ReadLines(db, GetPaymentLinesSQL(WageID, false), f.Gross,
            [&hours](dao::Recordset& line) { hours += vb::CDbl(NullToZero(line.Fields(1).Value())); });
  f.Hours = static_cast<float>(hours);
  done(PayPart::kGross);

  f.TaxableAllowances = ReadPayLines(
      db, QStringLiteral("SELECT DISTINCTROW TaxAllowName.[taxAllowancename], TaxAllowDetails.[Amountcalcon], "
                         "TaxAllowDetails.[taxallowrate], TaxAllowDetails.[TaxableAllow] FROM TaxAllowName INNER JOIN "
                         "TaxAllowDetails ON TaxAllowName.[TaxNameID] = TaxAllowDetails.[TaxNameID] WHERE "
                         "TaxAllowDetails.[WageID]= ") +
              pay);
  f.TotalTaxable = f.Gross.Total + f.TaxableAllowances.Total;
  done(PayPart::kTaxableAllowances);

  // The PAYE paid: every positive PAYE of the pay's tax details; none when it was not worked out.
  {
    dao::Recordset taxed = db.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW TaxDetails.PAYE FROM TaxDetails WHERE TaxDetails.[WageID] = ") + pay,
        dao::dbOpenSnapshot, dao::dbReadOnly);
    dao::ScopedClose closing(taxed);
    for (; !taxed.EOF_(); taxed.MoveNext()) {
      const vb::Variant value = taxed.Fields(0).Value();
      // Zero, negative and Null PAYE values are left out. With no tax details rows the PAYE stays
      // 0 and the net equals the total taxable.
      if (!value.IsNull() && vb::CCur(value) > vb::Currency{}) f.Paye += vb::CCur(value);
    }
  }
  f.Net = f.TotalTaxable - f.Paye;
  done(PayPart::kPaye);

  f.NonTaxableAllowances = ReadPayLines(
      db,
      QStringLiteral("SELECT DISTINCTROW NonTaxAllowName.[NonTaxallowname], NonTaxAllowDetails.[Amountcalcon], "
                     "NonTaxAllowDetails.[NonTaxRate], NonTaxAllowDetails.[NonTaxAllow] FROM NonTaxAllowName INNER "
                     "JOIN NonTaxAllowDetails ON NonTaxAllowName.[NonTaxNameID] = NonTaxAllowDetails.[NonTaxNameID] "
                     "WHERE NonTaxAllowDetails.[WageID]=") +
          pay);
  done(PayPart::kNonTaxableAllowances);

  f.Deductions = ReadPayLines(
      db, QStringLiteral("SELECT DISTINCTROW DeductNames.[Deductionname], DeductionDetails.[AmountCalcon], "
                         "DeductionDetails.Percentage, DeductionDetails.Deductions FROM DeductNames INNER JOIN "
                         "DeductionDetails ON DeductNames.[DeductNameID] = DeductionDetails.[DeductNameID] WHERE "
                         "DeductionDetails.[WageID]=") +
              pay);
  // For example, 1000 taxable, 150 PAYE, 20 non-taxable and 50 deductions give a take-home of 820.
  f.TakeHome = TakeHomeOf(f.TotalTaxable, f.Paye, f.NonTaxableAllowances.Total, f.Deductions.Total);
  done(PayPart::kDeductions);

  // Employer contributions are a KiwiSaver member's alone.
  if (!IsKiwiSaverEnrolled(db, EmployeeID)) return f;
  ReadLines(
      db,
      QStringLiteral("SELECT DISTINCTROW ContributionNames.[Contributionname], ContributionDetails.[AmountCalcon], "
                     "ContributionDetails.Percentage, ContributionDetails.Contributions, ContributionDetails.ESCT "
                     "FROM ContributionNames INNER JOIN ContributionDetails ON "
                     "ContributionNames.[ContributionNameID] = ContributionDetails.[ContributionNameID] WHERE "
                     "ContributionDetails.[WageID]=") +
          pay,
      f.Contributions, [&f](dao::Recordset& line) {
        const vb::Variant esct = line.Fields(4).Value();
        // Each row's ESCT is rounded to its cents on its own before it is added, and a Null ESCT
        // adds nothing.
        if (!esct.IsNull()) f.ESCT += LineCents(vb::CCur(esct));
      });
  done(PayPart::kContributions);
  // The date callback runs only now. If it throws, `reached` has already been given the
  // contributions.
  f.TaxCredit = KiwiSaverTaxCredit(session, PayDate(), f.Contributions.Total);
  done(PayPart::kTaxCredit);
  return f;
}

vb::Currency TakeHomeOf(vb::Currency TotalTaxable, vb::Currency Paye, vb::Currency NonTaxable,
                        vb::Currency Deductions) {
  return TotalTaxable - Paye + NonTaxable - Deductions;
}

vb::Currency KiwiSaverTaxCredit(WageSession& session, vb::Date PayDate, vb::Currency Contributions) {
  const vb::Currency credit = GetKiwiSaverCredit(session, PayDate);
  // Gives the smaller of the two. With a zero credit, the result is 0 unless the contributions
  // total is negative, in which case it is that total.
  return Contributions < credit ? Contributions : credit;
}

vb::Date DateShown(const QString& caption) {
  const vb::Variant shown(caption);
  // Any caption that vb::IsDate rejects, the empty one included, gives the zero date rather than
  // an error.
  return vb::IsDate(shown) ? vb::CDate(shown) : vb::Date{};
}

}  // namespace wagebook
