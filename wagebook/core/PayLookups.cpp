/*
 * Answers single questions from the wage database. Each function opens a read-only snapshot, reads
 * at most what it needs, closes it and returns. The pay-interval functions share one query built
 * on the session's current employee, so they follow whatever that employee is when they are
 * called. LineCents rounds a line's amount to cents, and SumOfLineCents and SumOfTaxableAllow
 * build their totals by that rounding. CalcESCT combines the pays per year, the contribution
 * item's TaxName and the ESCT table, and it truncates rather than rounds.
 */
#include "wagebook/core/PayLookups.h"

#include "platform/dao/DaoErrors.h"
#include "platform/vb/Conversions.h"
#include "wagebook/core/modTaxEquations.h"

namespace wagebook {

namespace {

// The current employee's row of PayInterval with the given select list ("" fields when none).
dao::Recordset OpenPayInterval(WageSession& session, const QString& selectList) {
  // The select list is joined straight onto "FROM", so every caller ends its list with a space.
  return session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW ") + selectList +
          QStringLiteral("FROM PayInterval INNER JOIN Employees ON PayInterval.PayIntervalID = Employees.PayIntervalID "
                         "WHERE Employees.EmployeeID = ") +
          QString::number(session.CurrentEmployeeID) + QStringLiteral(";"),
      dao::dbOpenSnapshot, dao::dbReadOnly);
}

// True when the snapshot has at least one row. With no row, each getter below keeps its "" or 0
// default.
bool HasRow(const dao::Recordset& rs) { return rs.RecordCount() > 0; }

}  // namespace

QString GetPayIntervalName(WageSession& session) {
  dao::Recordset rs = OpenPayInterval(session, QStringLiteral("PayInterval.PayIntervalID, PayInterval.IntervalName "));
  QString name;
  if (HasRow(rs)) name = vb::CStr(rs.Fields(QStringLiteral("IntervalName")).Value());
  rs.Close();
  return name;
}

QString GetEmpIntervalName(WageSession& session) {
  dao::Recordset rs = OpenPayInterval(session, QStringLiteral("PayInterval.IntervalName "));
  QString name;
  if (HasRow(rs)) name = vb::CStr(rs.Fields(QStringLiteral("IntervalName")).Value());
  rs.Close();
  return name;
}

float GetPaysPerYear(WageSession& session) {
  dao::Recordset rs = OpenPayInterval(session, QStringLiteral("PayInterval.Paysperyear "));
  float pays = 0;
  // A Null Paysperyear reaches CSng and raises instead of giving 0.
  if (HasRow(rs)) pays = vb::CSng(rs.Fields(QStringLiteral("Paysperyear")).Value());
  rs.Close();
  return pays;
}

float GetPayIntervalID(WageSession& session) {
  dao::Recordset rs = OpenPayInterval(session, QStringLiteral("PayInterval.PayIntervalID "));
  float id = 0;
  if (HasRow(rs)) id = vb::CSng(rs.Fields(QStringLiteral("PayIntervalID")).Value());
  rs.Close();
  return id;
}

// Reads nothing and returns 0 whatever the session and date.
vb::Currency GetKiwiSaverCredit(WageSession&, vb::Date) { return vb::Currency{}; }

// Currency raw values hold ten-thousandths, so raw / 100 is whole cents and rest is the hundredths
// of a cent. C++ division truncates toward zero, which makes the two tests round halves away from
// zero. For example, raw 123450 (12.345) gives 1234 cents with rest 50, so 12.35; raw -123450
// gives -1234 with rest -50, so -12.35.
vb::Currency LineCents(vb::Currency amount) {
  std::int64_t cents = amount.raw / 100;
  const std::int64_t rest = amount.raw % 100;
  if (rest >= 50) ++cents;
  if (rest <= -50) --cents;
  return vb::Currency::FromRaw(cents * 100);
}

vb::Currency SumOfLineCents(dao::Recordset& lines) {
  vb::Currency sum{};
  for (; !lines.EOF_(); lines.MoveNext()) {
    const vb::Variant value = lines.Fields(0).Value();
    // Rounding each row before adding can change the sum. Two rows of 0.005 add to 0.02, where
    // rounding their sum would give 0.01.
    if (!value.IsNull()) sum += LineCents(vb::CCur(value));
  }
  return sum;
}

vb::Currency SumOfTaxableAllow(dao::Database& db, std::int32_t WageID) {
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT TaxableAllow FROM TaxAllowDetails WHERE WageID = ") + QString::number(WageID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  const vb::Currency sum = SumOfLineCents(rs);
  rs.Close();
  return sum;
}

bool IsKiwiSaverEnrolled(dao::Database& db, std::int32_t EmployeeID) {
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT * From Employees WHERE Employees.EmployeeID=") + QString::number(EmployeeID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  // No Employees row raises the no-current-record error here, before the field is read.
  if (rs.EOF_()) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("DAO.Field"));
  const vb::Variant enrolled = rs.Fields(QStringLiteral("KiwiSaverEnrolled")).Value();
  rs.Close();
  // A Null KiwiSaverEnrolled counts as enrolled, and so does any nonzero value.
  return enrolled.IsNull() || vb::CDbl(enrolled) != 0;
}

QString GetPaymentLinesSQL(std::int32_t WageID, bool WithIDs) {
  QString sql = QStringLiteral(
      "SELECT DISTINCTROW IIf([PaymentNames].[Calculation]>0,"
      "[PaymentNames].[PayUnitname] & ' (x' & [PaymentNames].[Calculation] & ')',"
      "[PaymentNames].[PayUnitname]) AS [PaymentName], ");
  // Field order: name, units, rate, amount; with IDs: name, id, units, rate, salary, amount.
  if (WithIDs) sql += QStringLiteral("PaymentNames.[PaymentNameID], ");
  sql += QStringLiteral("PaymentDetails.[DetailHours], PaymentDetails.[EquivPayRate], ");
  if (WithIDs) sql += QStringLiteral("PaymentNames.[Salary], ");
  sql += QStringLiteral(
             "PaymentDetails.[Payment] FROM PaymentNames INNER JOIN PaymentDetails "
             "ON PaymentNames.[PaymentNameID] = PaymentDetails.[PaymentnameID] WHERE PaymentDetails.[WageID] = ") +
         QString::number(WageID) + QStringLiteral(";");
  return sql;
}

vb::Currency CalcESCT(WageSession& session, std::int32_t ContributionNameID, vb::Currency contribution,
                      vb::Currency taxable) {
  // Annualises the pay's taxable amount. The band test below compares the annual figure, not the
  // single pay.
  const vb::Currency annual = vb::CCur(taxable.ToDouble() * static_cast<double>(GetPaysPerYear(session)));
  dao::Recordset item = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT TaxName FROM ContributionNames WHERE ContributionNameID = ") +
          QString::number(ContributionNameID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  bool kiwiSaver = false;
  if (!item.EOF_()) {
    const vb::Variant name = item.Fields(QStringLiteral("TaxName")).Value();
    // Case-insensitive. A missing item or a Null TaxName gives no ESCT, and the band tables are
    // then never read.
    kiwiSaver = !name.IsNull() && vb::CStr(name).toLower() == QStringLiteral("kiwisaver");
  }
  item.Close();
  if (!kiwiSaver) return vb::Currency{};

  double rate = 0;
  // Takes the highest rate among bands whose Salary is strictly below the annual amount. With
  // bands at 0 (rate 0.1) and 1000 (rate 0.2), 1500 gives 0.2, and 1000 exactly gives 0.1.
  dao::Recordset band = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Max(Rate) AS RatePercent  FROM ESCT WHERE Salary < ") + PlainNumber(annual),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  const vb::Variant found = band.EOF_() ? vb::Variant::Null() : band.Fields(QStringLiteral("RatePercent")).Value();
  band.Close();
  if (!found.IsNull()) {
    rate = vb::CDbl(found);
  } else {
    // Below every band (a pay of 0, or bands that do not start at 0): the lowest band's rate.
    dao::Recordset lowest = session.WageDB.OpenRecordset(QStringLiteral("SELECT Rate FROM ESCT WHERE Salary Is Not Null ORDER BY Salary"),
                                                         dao::dbOpenSnapshot, dao::dbReadOnly);
    if (!lowest.EOF_()) {
      const vb::Variant value = lowest.Fields(QStringLiteral("Rate")).Value();
      if (!value.IsNull()) rate = vb::CDbl(value);
    }
    lowest.Close();
  }
  // Whole dollars times the rate, then cut to whole cents as Inland Revenue does; the product is
  // made currency first so that 12 x 0.105 counts as the 1.26 it is.
  const vb::Currency esct = vb::CCur(vb::CDbl(vb::Int(contribution)) * rate);
  std::int64_t cents = esct.raw / 100;
  // Rounds toward minus infinity. Raw -12650 (-1.265) gives -126 cents after division, and the
  // negative remainder makes it -127, so -1.27.
  if (esct.raw % 100 < 0) --cents;
  return vb::Currency::FromRaw(cents * 100);
}

}  // namespace wagebook
