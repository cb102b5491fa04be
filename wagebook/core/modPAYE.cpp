#include "wagebook/core/modPAYE.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modTaxEquations.h"

#include <exception>

namespace wagebook {

namespace {

vb::Currency Cur(double value) { return vb::Currency::FromDouble(value); }

QString Plain(double value) { return vb::CStr(value); }

void AddTaxDetails(WageSession& session, std::int32_t WageID, const TaxDetailsRec& Details) {
  // A set of the pay's own rows: a set of the whole table would read a key of every pay's row.
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT * FROM TaxDetails WHERE WageID = ") + QString::number(WageID), dao::dbOpenDynaset);
  rs.AddNew();
  rs.Fields(QStringLiteral("WageID")).SetValue(WageID);
  rs.Fields(QStringLiteral("PayIntervalID")).SetValue(Details.PayIntervalID);
  rs.Fields(QStringLiteral("TaxableAmount")).SetValue(Details.TaxableAmount);
  rs.Fields(QStringLiteral("TaxTypeID")).SetValue(Details.TaxTypeID);
  rs.Fields(QStringLiteral("PAYE")).SetValue(Details.PAYE);
  rs.Update();
  rs.Close();
}

// What a tax type's steps lack for a pay to be taxed by them.
enum class StepsLack { kNoSteps, kStepWithoutRate, kStepWithoutUpperLimit };

const QString kTaxRatesPlace = QStringLiteral("in the settings program (Wages, Tax Rates)");

// The name of tax type TaxTypeID as the settings program lists it; empty for a type not found.
QString TaxTypeName(WageSession& session, std::int32_t TaxTypeID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Taxname FROM TaxTypes WHERE TaxTypeID = ") + QString::number(TaxTypeID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  if (rs.EOF_()) return QString();
  const vb::Variant name = rs.Fields(0).Value();
  return name.IsNullOrEmpty() ? QString() : vb::CStr(name).trimmed();
}

[[noreturn]] void RaiseStepsLack(const QString& typeName, StepsLack lack) {
  const QString type = typeName.isEmpty() ? QStringLiteral("The tax type") : typeName;
  switch (lack) {
    case StepsLack::kNoSteps:
      throw TaxStepsError(type + QStringLiteral(" has no tax steps."),
                          QStringLiteral("Add its steps ") + kTaxRatesPlace);
    case StepsLack::kStepWithoutRate:
      throw TaxStepsError(type + QStringLiteral(" has a step with no rate."),
                          QStringLiteral("Give the step its rate ") + kTaxRatesPlace);
    case StepsLack::kStepWithoutUpperLimit:
      throw TaxStepsError(type + QStringLiteral(" has a step with no upper limit."),
                          QStringLiteral("Give the step its upper limit ") + kTaxRatesPlace);
  }
  vb::Raise(vb::kErrInternal);
}

// An employee whose pay has a taxable amount but whose tax type has no steps to tax it.
[[noreturn]] void RaiseNoStepsFor(WageSession& session, std::int32_t EmployeeID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT TaxTypes.TaxTypeID FROM Employees INNER JOIN TaxTypes ON Employees.TaxTypeID = "
                     "TaxTypes.TaxTypeID WHERE Employees.EmployeeID = ") +
          QString::number(EmployeeID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  if (rs.EOF_())
    throw TaxStepsError(QStringLiteral("This employee has no tax type."),
                        QStringLiteral("Choose the employee's tax type in the address book"));
  const std::int32_t type = vb::CLng(rs.Fields(0).Value());
  rs.Close();
  RaiseStepsLack(TaxTypeName(session, type), StepsLack::kNoSteps);
}

void ShowTrace(const QString& text, QString* trace) {
  if (text.isEmpty()) return;
  if (trace) {
    *trace += text;
    return;
  }
  ShowPayeTrace(text);
}

}  // namespace

TaxStepsError::TaxStepsError(const QString& lack, const QString& settingsStep)
    : vb::VbError(
          vb::kErrInvalidUseOfNull,
          lack + QLatin1Char(' ') + settingsStep +
              TranslateText(QStringLiteral(", or type this pay's |0| in the |0| box."), {vb::Variant(GetPayeName())}),
          ProgramSource()),
      lack_(lack),
      settingsStep_(settingsStep) {}

void ShowPayeTrace(const QString& text) {
  if (text.isEmpty()) return;
  MsgBoxStub(text, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation,
             true);
}

void SetNotCalculatedMark(WageSession& session, std::int32_t WageID, const char* field, bool notCalculated) {
  // Written only where it changes: a pay worked out before is not written for it. A mark never
  // written (Null, as a row from before the field may hold) counts as clear and is set.
  const QString mark = QLatin1StringView(field);
  const QString unchanged = notCalculated ? QStringLiteral("(%1 = False OR %1 Is Null)").arg(mark)
                                          : QStringLiteral("%1 = True").arg(mark);
  session.WageDB.Execute(QStringLiteral("UPDATE Wages SET %1 = %2 WHERE WageID = %3 AND %4")
                             .arg(mark, notCalculated ? QStringLiteral("True") : QStringLiteral("False"),
                                  QString::number(WageID), unchanged),
                         dao::dbFailOnError);
}

QString MarkNotCalculated(WageSession& session, std::int32_t WageID, const char* field, const std::exception& e,
                          const QString& procedure) {
  // A tax equation's failure is logged where it fails.
  if (!dynamic_cast<const TaxEquationError*>(&e)) LogError(e, procedure);
  try {
    SetNotCalculatedMark(session, WageID, field, true);
  } catch (const vb::VbError&) {
    // The calculation itself failed, and the caller tells why.
  }
  return vb::ToVbError(e).Description();
}

void ShowNotCalculated(const QString& part, const QString& reason) {
  MsgBoxStub(TranslateText(QStringLiteral("The |0| of this pay could not be calculated. It cannot be committed until "
                                          "it is."),
                           {vb::Variant(part)}) +
                 QStringLiteral("\r\n\r\n") + reason,
             vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
}

void ShowPayeNotCalculated(const QString& reason) { ShowNotCalculated(GetPayeName(), reason); }

vb::Currency TaxBySteps(const std::vector<TaxStep>& steps, vb::Currency Amount, QString* trace) {
  vb::Currency lower{};
  vb::Currency remaining = Amount;
  vb::Currency annual{};
  float rate = 0;
  for (const TaxStep& step : steps) {
    rate = static_cast<float>(step.TaxRate / 100.0);
    const vb::Currency width = step.UpperLimit - lower;
    vb::Currency taxed{};
    // A band below the whole amount is taxed in full; the band that holds the amount takes what
    // is left of it.
    if (step.UpperLimit < Amount) {
      taxed = width;
      lower = step.UpperLimit;
      remaining -= width;
    } else if (remaining > vb::Currency{}) {
      taxed = remaining;
      remaining = vb::Currency{};
    }
    const vb::Currency stepTax = Cur(taxed.ToDouble() * static_cast<double>(rate));
    annual += stepTax;
    if (trace) {
      *trace += QStringLiteral("lowerlimit=") + Plain(lower.ToDouble() / 52) + QStringLiteral(" amount=") +
                Plain(taxed.ToDouble() / 52) + QStringLiteral(" rate=") + vb::CStr(rate) + QStringLiteral("PAYE=") +
                Plain(stepTax.ToDouble() / 52) + QStringLiteral(" Payetotal=") + Plain(annual.ToDouble() / 52) +
                QStringLiteral("\r\n");
    }
  }
  if (remaining > vb::Currency{}) annual += Cur(remaining.ToDouble() * static_cast<double>(rate));
  return annual;
}

TaxCodeCredit TaxCodeCredits(const QString& taxCode, vb::Currency x, float PaysPerYear, std::int32_t Process) {
  TaxCodeCredit result;
  result.Process = Process;
  const double amount = x.ToDouble();
  auto within = [&](double from, double to) { return amount >= from && amount <= to; };
  const double pays = static_cast<double>(PaysPerYear);
  if (taxCode == u"ME" || taxCode == u"ME SL" || taxCode == u"MESL") {
    // The independent earner tax credit: $520 a year, less 13 cents a dollar above $66,000.
    if (within(24000, 66000)) {
      result.Credit = Cur(520);
      result.Process = 4;
    } else if (within(66001, 69999)) {
      result.Credit = Cur(520 - (amount - 66000) * 0.13);
      result.Process = 4;
    }
  } else if (taxCode == u"ML" || taxCode == u"M L") {
    if (within(1, 5824)) {
      result.Adjustment = Cur(amount * 0.105 / pays);
    } else if (within(5825, 6240)) {
      result.Adjustment = Cur(611.52 / pays);
      result.Process = 5;
    } else if (within(6241, 9880)) {
      result.Adjustment = Cur((1659.84 - amount * 0.168) / pays);
    }
  }
  return result;
}

void CalcPAYEBySteps(WageSession& session, const QString& StepsQuery, vb::Currency Amount, float PaysPerYear,
                     TaxDetailsRec& Details, vb::Currency& PAYE, std::int32_t& Process, QString* trace) {
  std::vector<TaxStep> steps;
  std::optional<StepsLack> lack;
  {
    dao::Recordset rs = session.WageDB.OpenRecordset(StepsQuery, dao::dbOpenSnapshot);
    dao::ScopedClose closing(rs);
    while (!rs.EOF_() && !rs.BOF()) {
      const vb::Variant limit = rs.Fields(QStringLiteral("UpperLimit")).Value();
      const vb::Variant rate = rs.Fields(QStringLiteral("TaxRate")).Value();
      if (rate.IsNull() || limit.IsNull()) {
        lack = rate.IsNull() ? StepsLack::kStepWithoutRate : StepsLack::kStepWithoutUpperLimit;
        break;
      }
      steps.push_back({vb::CCur(limit), vb::CDbl(rate)});
      rs.MoveNext();
    }
    rs.Close();
  }
  // A type that cannot tax the amount is told as what it lacks, never taken as no tax.
  if (!lack && steps.empty() && Amount > vb::Currency{}) lack = StepsLack::kNoSteps;
  if (lack) RaiseStepsLack(TaxTypeName(session, Details.TaxTypeID), *lack);
  QString text;
  const vb::Currency annualTax = TaxBySteps(steps, Amount, IsDebugMode() ? &text : nullptr);
  vb::Currency paye = annualTax;
  if (PaysPerYear > 0) {
    TaxCodeCredit credit;
    credit.Process = Process;
    if (GetCountryCode() == 64) {
      if (session.CurrentEmpIndex < 1 || session.CurrentEmpIndex > session.EmpCount()) vb::Raise(vb::kErrSubscriptOutOfRange);
      const QString code = session.EmpArray[static_cast<std::size_t>(session.CurrentEmpIndex)].TaxCode.toUpper();
      credit = TaxCodeCredits(code, Amount, PaysPerYear, Process);
      Process = credit.Process;
    }
    paye = CountrySpecificEquation(session, annualTax, PaysPerYear, Process, credit.Credit) - credit.Adjustment;
  }
  PAYE = paye;
  Details.PAYE = paye;
  ShowTrace(text, trace);
}

void SaveTaxDetails(WageSession& session, std::int32_t WageID, const TaxDetailsRec& Details) {
  if (Details.TaxableAmount > vb::Currency{}) AddTaxDetails(session, WageID, Details);
}

vb::Currency CalcPAYEDetails(WageSession& session, QString& StepsQuery, vb::Currency AnnualAmount, std::int32_t WageID,
                             float PaysPerYear, std::int32_t& Process, TaxDetailsRec& Details, QString* trace) {
  vb::Currency paye{};
  CalcPAYEBySteps(session, StepsQuery, AnnualAmount, PaysPerYear, Details, paye, Process, trace);
  StepsQuery = QStringLiteral("Delete FROM TaxDetails WHERE TaxDetails.WageID = ") + QString::number(WageID);
  session.WageDB.Execute(StepsQuery, dao::dbFailOnError);
  SaveTaxDetails(session, WageID, Details);
  // The row keeps every decimal.
  return RoundedPaye(paye);
}

vb::Currency RoundedPaye(vb::Currency PAYE) { return vb::CCur(vb::Format(PAYE, QStringLiteral("Currency"))); }

bool PayeStandsWorkedOut(WageSession& session, std::int32_t WageID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Wages.TotalTaxable AS Taxable, Wages.PAYE AS PayPaye, Wages.OneOff AS OneOff, "
                     "TaxDetails.TaxableAmount AS TaxedAmount, TaxDetails.PAYE AS TaxedPaye FROM Wages LEFT JOIN "
                     "TaxDetails ON Wages.WageID = TaxDetails.WageID WHERE Wages.WageID = ") +
          QString::number(WageID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Currency taxable = vb::CCur(NullToZero(rs.Fields(QStringLiteral("Taxable")).Value()));
    if (taxable <= vb::Currency{}) return true;
    const vb::Variant taxedAmount = rs.Fields(QStringLiteral("TaxedAmount")).Value();
    // A one-off payment given no flat-rate tax type has no tax details: its PAYE is the one it
    // was given (0, or what the user typed).
    if (taxedAmount.IsNull()) return vb::CBool(NullToZero(rs.Fields(QStringLiteral("OneOff")).Value()));
    if (vb::CCur(taxedAmount) != taxable) return false;
    if (RoundedPaye(vb::CCur(NullToZero(rs.Fields(QStringLiteral("TaxedPaye")).Value()))) !=
        RoundedPaye(vb::CCur(NullToZero(rs.Fields(QStringLiteral("PayPaye")).Value()))))
      return false;
  }
  return true;
}

std::optional<QString> CalcPAYE(WageSession& session, std::int32_t EmployeeID, std::int32_t WageID,
                                vb::Currency TaxableAmount, float PaysPerYear, QString* trace, QString* failure) {
  QString text;
  QString result;
  try {
    dao::Transaction transaction(session.WageDB);
    QString stepsQuery =
        QStringLiteral("SELECT DISTINCTROW TaxSteps.[upperlimit], TaxSteps.[taxrate], TaxSteps.taxtypeID, TaxTypes.[Taxname] "
                       "FROM (TaxTypes INNER JOIN Employees ON TaxTypes.[TaxTypeID] = Employees.[TaxTypeID]) "
                       "INNER JOIN TaxSteps ON TaxTypes.[TaxTypeID] = TaxSteps.[taxtypeID] WHERE Employees.[EmployeeID] = ") +
        QString::number(EmployeeID) + QStringLiteral(" ORDER BY TaxSteps.[upperlimit];");
    std::int32_t firstProcess = 3;
    std::int32_t secondProcess = 3;
    TaxDetailsRec details;
    details.TaxableAmount = TaxableAmount;
    details.PayIntervalID = vb::CLng(GetPayIntervalID(session));
    int stepCount = 0;
    {
      dao::Recordset rs = session.WageDB.OpenRecordset(stepsQuery, dao::dbOpenSnapshot);
      if (!rs.EOF_()) {
        details.TaxTypeID = vb::CLng(rs.Fields(QStringLiteral("taxtypeID")).Value());
        rs.MoveLast();
        stepCount = rs.RecordCount();
        if (stepCount > 1) {
          firstProcess = 1;
          secondProcess = 2;
        }
      }
      rs.Close();
    }
    if (stepCount == 0 && TaxableAmount > vb::Currency{}) RaiseNoStepsFor(session, EmployeeID);
    vb::Currency annual =
        PaysPerYear > 0 ? CountrySpecificEquation(session, TaxableAmount, PaysPerYear, firstProcess, vb::Currency{}) : TaxableAmount;
    // A flat rate taxes whole dollars: Inland Revenue drops the cents before the rate applies.
    if (stepCount == 1) annual = vb::CCur(vb::Int(annual));
    const vb::Currency paye =
        CalcPAYEDetails(session, stepsQuery, annual, WageID, PaysPerYear, secondProcess, details, &text);
    SetNotCalculatedMark(session, WageID, kPayeNotCalculated, false);
    transaction.Commit();
    result = vb::Format(paye, QStringLiteral("Currency"));
  } catch (const std::exception& e) {
    // Nothing of this calculation stays (the transaction is rolled back by now): the pay keeps
    // its former tax details and is marked. Logged only: the caller tells the user that the PAYE
    // could not be calculated, and why.
    const QString why = MarkNotCalculated(session, WageID, kPayeNotCalculated, e, QStringLiteral("CalcPAYE"));
    if (failure) *failure = why;
    return std::nullopt;
  }
  ShowTrace(text, trace);
  return result;
}

vb::Currency CalcOneOffPAYE(WageSession& session, std::int32_t TaxTypeID, vb::Currency Amount, TaxDetailsRec& Details,
                            QString* trace) {
  const QString steps = QStringLiteral("SELECT DISTINCTROW upperlimit, taxrate From TaxSteps WHERE taxtypeID=") +
                        QString::number(TaxTypeID) + QStringLiteral(" ORDER BY upperlimit;");
  std::int32_t process = 3;
  vb::Currency paye{};
  // The type a step's lack is told of.
  Details.TaxTypeID = TaxTypeID;
  // An extra pay is taxed with its cents, unlike a regular pay at a flat rate (CalcPAYE): Inland
  // Revenue's extra-pay method takes the payment itself times the rate and the levy, and only
  // the result is cut to cents (by the stored equation).
  CalcPAYEBySteps(session, steps, Amount, 1.0f, Details, paye, process, trace);
  Details.TaxableAmount = Amount;
  Details.TaxTypeID = TaxTypeID;
  Details.PayIntervalID = GetOneOffInterval(session);
  return paye;
}

std::optional<QString> ReCalcOneOffPAYE(WageSession& session, std::int32_t WageID, vb::Currency TaxableAmount,
                                        QString* failure) {
  // The debug trace waits until the wage file is no longer held for the tax details.
  QString text;
  QString result;
  try {
    dao::Transaction transaction(session.WageDB);
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT Wages.PAYE, TaxDetails.TaxTypeID FROM Wages LEFT JOIN TaxDetails ON "
                       "Wages.WageID = TaxDetails.WageID WHERE Wages.WageID = ") +
            QString::number(WageID),
        dao::dbOpenSnapshot);
    const vb::Variant shown = rs.EOF_() ? vb::Variant() : rs.Fields(0).Value();
    const vb::Variant taxType = rs.EOF_() ? vb::Variant() : rs.Fields(1).Value();
    rs.Close();
    vb::Currency paye = vb::CCur(NullToZero(shown));
    if (!taxType.IsNull() && !taxType.IsEmpty()) {
      TaxDetailsRec details;
      paye = RoundedPaye(CalcOneOffPAYE(session, vb::CLng(taxType), TaxableAmount, details, &text));
      session.WageDB.Execute(QStringLiteral("DELETE FROM TaxDetails WHERE WageID = ") + QString::number(WageID),
                             dao::dbFailOnError);
      SaveTaxDetails(session, WageID, details);
    }
    SetNotCalculatedMark(session, WageID, kPayeNotCalculated, false);
    transaction.Commit();
    result = vb::Format(paye, QStringLiteral("Currency"));
  } catch (const TaxStepsError& e) {
    // A gap in the tax type's steps: the pay is marked as a regular pay's is, and the caller tells
    // it in the user's words.
    const QString why = MarkNotCalculated(session, WageID, kPayeNotCalculated, e, QStringLiteral("ReCalcOneOffPAYE"));
    if (failure) *failure = why;
    return std::nullopt;
  } catch (const vb::VbError& e) {
    if (failure) *failure = e.Description();
    ReportError(e, QStringLiteral("ReCalcOneOffPAYE"));
    return std::nullopt;
  }
  ShowPayeTrace(text);
  return result;
}

void SavePAYE(WageSession& session, vb::Currency PAYE) {
  if (PAYE < vb::Currency{}) return;
  const std::int32_t wageID = session.CurrentWageID;
  dao::Transaction transaction(session.WageDB);
  // The PAYE typed is the pay's as it stands: its row is on the pay's total taxable.
  dao::Recordset pay = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Wages.TotalTaxable, Employees.TaxTypeID, Employees.PayIntervalID "
                     "FROM Wages LEFT JOIN Employees ON Wages.EmployeeID = Employees.EmployeeID WHERE Wages.WageID = ") +
          QString::number(wageID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  if (pay.EOF_()) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("DAO.Field"));
  const vb::Currency taxable = vb::CCur(NullToZero(pay.Fields(QStringLiteral("TotalTaxable")).Value()));
  const std::int32_t taxType = vb::CLng(NullToZero(pay.Fields(QStringLiteral("TaxTypeID")).Value()));
  const std::int32_t interval = vb::CLng(NullToZero(pay.Fields(QStringLiteral("PayIntervalID")).Value()));
  pay.Close();
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("Select distinctrow PAYE, TaxableAmount from TaxDetails where WageID = ") + QString::number(wageID),
      dao::dbOpenDynaset);
  if (!rs.EOF_()) {
    rs.Edit();
    rs.Fields(QStringLiteral("PAYE")).SetValue(PAYE);
    rs.Fields(QStringLiteral("TaxableAmount")).SetValue(taxable);
    rs.Update();
    rs.Close();
  } else {
    rs.Close();
    // A pay without tax details (its calculation failed, its taxable amount was 0, a one-off
    // without a tax type): the row is made from the pay and its employee.
    TaxDetailsRec details;
    details.TaxableAmount = taxable;
    details.TaxTypeID = taxType;
    details.PayIntervalID = interval;
    details.PAYE = PAYE;
    AddTaxDetails(session, wageID, details);
  }
  SetNotCalculatedMark(session, wageID, kPayeNotCalculated, false);
  transaction.Commit();
}

}  // namespace wagebook
