#include "wagebook/core/modDeductions.h"

#include "platform/vb/Conversions.h"
#include "wagebook/core/modTaxEquations.h"

namespace wagebook {

namespace {

float SingleOrZero(const dao::Recordset& rs, const QString& field) {
  const vb::Variant value = rs.Fields(field).Value();
  return value.IsNull() ? 0.0f : vb::CSng(value);
}

ItemLimits ReadLimits(WageSession& session, const QString& sql) {
  dao::Recordset rs = session.WageDB.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
  ItemLimits limits;
  if (!rs.EOF_()) {
    limits.UpperThreshold = SingleOrZero(rs, QStringLiteral("UpperThreshold"));
    limits.LowerThreshold = SingleOrZero(rs, QStringLiteral("LowerThreshold"));
    limits.MaxPercent = SingleOrZero(rs, QStringLiteral("MaxPercent"));
    limits.Percentage = SingleOrZero(rs, QStringLiteral("Percentage"));
  }
  rs.Close();
  return limits;
}

// The employee's fixed amount and special rate of one item; a Null field or no row leaves the
// caller's values.
void ReadEmployeeSetting(WageSession& session, const QString& sql, float& SpecialRate, vb::Currency& FixedAmount) {
  dao::Recordset rs = session.WageDB.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
  if (!rs.EOF_()) {
    const vb::Variant fixed = rs.Fields(QStringLiteral("FixedAmount")).Value();
    if (!fixed.IsNull()) FixedAmount = vb::CCur(fixed);
    const vb::Variant rate = rs.Fields(QStringLiteral("SpecialRate")).Value();
    if (!rate.IsNull()) SpecialRate = vb::CSng(rate);
  }
  rs.Close();
}

// A limit kept as a Single used as money: 1234.56 stored counts as 1234.5601.
vb::Currency SingleAsMoney(float value) { return vb::Currency::FromDouble(static_cast<double>(value)); }

}  // namespace

float ItemLimits::Select(std::int32_t Selector) const {
  switch (Selector) {
    case 0: return UpperThreshold;
    case 1: return LowerThreshold;
    case 2: return MaxPercent;
    case 3: return Percentage;
    default: return 0;
  }
}

ItemLimits ReadDeductLimits(WageSession& session, std::int32_t DeductNameID) {
  return ReadLimits(session, QStringLiteral("SELECT DISTINCTROW DeductNameID, Percentage, LowerThreshold, "
                                            "UpperThreshold, MaxPercent from DeductNames where DeductNameID =") +
                                 QString::number(DeductNameID));
}

ItemLimits ReadContributionLimits(WageSession& session, std::int32_t ContributionNameID) {
  return ReadLimits(session,
                    QStringLiteral("SELECT DISTINCTROW ContributionNameID, Percentage, LowerThreshold, UpperThreshold, "
                                   "MaxPercent from ContributionNames where ContributionNameID =") +
                        QString::number(ContributionNameID));
}

float GetDeductLimits(WageSession& session, std::int32_t DeductNameID, std::int32_t Selector) {
  return ReadDeductLimits(session, DeductNameID).Select(Selector);
}

float GetContributionLimits(WageSession& session, std::int32_t ContributionNameID, std::int32_t Selector) {
  return ReadContributionLimits(session, ContributionNameID).Select(Selector);
}

void GetEmpDeduct(WageSession& session, std::int32_t DeductID, float& SpecialRate, vb::Currency& FixedAmount) {
  ReadEmployeeSetting(session,
                      QStringLiteral("SELECT DISTINCTROW FixedAmount, SpecialRate FROM EmployeeDeductions WHERE EmployeeID=") +
                          QString::number(session.CurrentEmployeeID) + QStringLiteral(" and DeductID = ") +
                          QString::number(DeductID) + QStringLiteral(";"),
                      SpecialRate, FixedAmount);
}

void GetEmpContribution(WageSession& session, std::int32_t ContributionID, float& SpecialRate,
                        vb::Currency& FixedAmount) {
  ReadEmployeeSetting(
      session,
      QStringLiteral("SELECT DISTINCTROW FixedAmount, SpecialRate FROM EmployerContributions WHERE EmployeeID=") +
          QString::number(session.CurrentEmployeeID) + QStringLiteral(" and ContributionID=") +
          QString::number(ContributionID) + QStringLiteral(";"),
      SpecialRate, FixedAmount);
}

void GetKSEmpDeduct(WageSession& session, std::int32_t DeductID, QString& TaxName) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW TaxName FROM EmployeeDeductions WHERE EmployeeID=") +
          QString::number(session.CurrentEmployeeID) + QStringLiteral(" and DeductID = ") + QString::number(DeductID) +
          QStringLiteral(";"),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  if (!rs.EOF_()) {
    const vb::Variant name = rs.Fields(QStringLiteral("TaxName")).Value();
    if (!name.IsNull()) TaxName = vb::CStr(name);
  }
  rs.Close();
}

void CalcLineAmount(WageSession& session, const ItemLimits& limits, float SpecialRate, vb::Currency FixedAmount,
                    vb::Currency CalcOnAmount, float PaysPerYear, float& Percentage, vb::Currency& CalculatedOn,
                    vb::Currency& Amount) {
  if (FixedAmount > vb::Currency{}) {
    CalculatedOn = FixedAmount;
    Percentage = 100;
  } else {
    CalculatedOn = CalcOnAmount;
    const double pays = static_cast<double>(PaysPerYear);
    const vb::Currency upper = SingleAsMoney(limits.UpperThreshold);
    if (upper > vb::Currency{} && PaysPerYear > 0) {
      const vb::Currency perPay = vb::Currency::FromDouble(upper.ToDouble() / pays);
      if (CalculatedOn > perPay) CalculatedOn = perPay;
    }
    const vb::Currency lower = SingleAsMoney(limits.LowerThreshold);
    if (lower > vb::Currency{} && PaysPerYear > 0) {
      CalculatedOn = CalculatedOn - vb::Currency::FromDouble(lower.ToDouble() / pays);
      if (CalculatedOn < vb::Currency{}) CalculatedOn = vb::Currency{};
    }
    Percentage = SpecialRate > 0 ? SpecialRate : limits.Percentage;
  }
  Amount = PercentOfAmount(session, CalculatedOn, Percentage);

  const vb::Currency maxPercent = SingleAsMoney(limits.MaxPercent);
  if (maxPercent > vb::Currency{}) {
    // Of the amount the caller calculates on, not of the thresholded one, and on a fixed amount too.
    const vb::Currency cap = vb::Currency::FromDouble((CalcOnAmount * maxPercent).ToDouble() / 100.0);
    if (Amount > cap) {
      Amount = cap;
      CalculatedOn = cap;
    }
  }
}

void CalcDeductAmount(WageSession& session, float SpecialRate, vb::Currency FixedAmount, vb::Currency CalcOnAmount,
                      std::int32_t DeductNameID, float PaysPerYear, float& Percentage, vb::Currency& CalculatedOn,
                      vb::Currency& Amount) {
  CalcLineAmount(session, ReadDeductLimits(session, DeductNameID), SpecialRate, FixedAmount, CalcOnAmount, PaysPerYear,
                 Percentage, CalculatedOn, Amount);
}

void CalcContributionAmount(WageSession& session, float SpecialRate, vb::Currency FixedAmount,
                            vb::Currency CalcOnAmount, std::int32_t ContributionNameID, float PaysPerYear,
                            float& Percentage, vb::Currency& CalculatedOn, vb::Currency& Amount) {
  CalcLineAmount(session, ReadContributionLimits(session, ContributionNameID), SpecialRate, FixedAmount, CalcOnAmount,
                 PaysPerYear, Percentage, CalculatedOn, Amount);
}

vb::Currency PercentOfAmount(WageSession& session, vb::Currency Amount, float Percent) {
  const vb::Currency a = CountrySpecificEquation(session, Amount, 0, 3, vb::Currency{});
  const vb::Currency b = vb::Currency::FromDouble(a.ToDouble() * static_cast<double>(Percent) / 100.0);
  return CountrySpecificEquation(session, b, 0, 3, vb::Currency{});
}

}  // namespace wagebook
