#include "wagebook/core/modReCalc.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/PayFigures.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modDeductions.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modPays.h"
#include "wagebook/core/modTaxEquations.h"
#include "wagebook/core/RowValues.h"

#include <exception>

namespace wagebook {

namespace {

using rows::Id;


// A total as the labels take it: the plain text of the currency value.
QString Plain(vb::Currency value) { return vb::CStr(vb::Variant(value)); }

// A committed pay has a reference of at least one character.
bool IsCommitted(WageSession& session, std::int32_t WageID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Reference FROM Wages WHERE WageID = ") + Id(WageID), dao::dbOpenSnapshot, dao::dbReadOnly);
  bool committed = false;
  if (!rs.EOF_()) {
    const vb::Variant reference = rs.Fields(0).Value();
    committed = !reference.IsNullOrEmpty() && !vb::CStr(reference).isEmpty();
  }
  rs.Close();
  return committed;
}

// The first pay of an employee who has none: its date asked for once and read once.
void AddFirstPay(WageSession& session, grid::TDBGrid& Grid, WageControls& Form, const QString& EmployeeName) {
  const QString answer =
      InputBx(TranslateText(QStringLiteral("Enter date of first pay for |0|"), {vb::Variant(EmployeeName)}),
              QStringLiteral("Pay Date"), vb::Format(vb::Variant(session.Today()), QStringLiteral("Short date")), 0, 0,
              QString(), 0, 0, false, QString(), false);
  const vb::Variant typed(answer);
  std::optional<vb::Date> payDate = vb::IsDate(typed) ? vb::CDate(typed) : session.Today();
  if (session.CurrentEmpIndex < 1 || session.CurrentEmpIndex > session.EmpCount())
    vb::Raise(vb::kErrSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
  AddPayment(session, session.CurrentEmployeeID, payDate, true, Form);
  Grid.ZOrder(0);
}

// A one-off pay is taxed as the user chose when it was made, never as a regular pay.
bool IsOneOff(WageSession& session, std::int32_t WageID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT OneOff FROM Wages WHERE WageID = ") + Id(WageID), dao::dbOpenSnapshot, dao::dbReadOnly);
  const bool oneOff = !rs.EOF_() && vb::CBool(NullToZero(rs.Fields(0).Value()));
  rs.Close();
  return oneOff;
}

// Whether the employee still has a pay (the list may only have been moved past its end).
bool HasPays(WageSession& session, std::int32_t EmployeeID) {
  dao::Recordset rs =
      session.WageDB.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = ") + Id(EmployeeID),
                                   dao::dbOpenSnapshot, dao::dbReadOnly);
  const bool any = !rs.EOF_() && vb::CLng(rs.Fields(0).Value()) > 0;
  rs.Close();
  return any;
}

// One kind of a pay's lines whose amounts are worked out together: the pay's mark of them and
// how the user is told of them.
struct LinesKind {
  const char* mark;
  const char* name;
  const char* procedure;
};
const LinesKind kDeductionLines{"DeductionsNotCalculated", "deductions", "UpdateDeductions"};
const LinesKind kContributionLines{"ContributionsNotCalculated", "employer contributions", "UpdateContributions"};

// Works out one kind of the pay's lines in a transaction of its own. When that fails nothing of
// it stays, the pay is marked and the user is told why, once the transaction is over: a figure
// that could not be worked out never passes for one that was.
template <typename Work>
void WorkOutLines(WageSession& session, std::int32_t WageID, const LinesKind& kind, Work&& work) {
  QString failure;
  try {
    dao::Transaction transaction(session.WageDB);
    work();
    SetNotCalculatedMark(session, WageID, kind.mark, false);
    transaction.Commit();
    return;
  } catch (const std::exception& e) {
    failure = MarkNotCalculated(session, WageID, kind.mark, e, QString::fromLatin1(kind.procedure));
  }
  ShowNotCalculated(QString::fromLatin1(kind.name), failure);
}

// ReCalcPAYE, given the PAYE the caller has just worked out (or none).
void ReCalcShownPay(WageSession& session, WageControls& Form, bool TellPayeFailure, const PayeWorkedOut* known) {
  // The pay's tax and every line under one configuration, read once.
  const SettingsReadOnce settings;
  // What has been committed has been paid out and posted: it is never worked out again.
  if (IsCommitted(session, session.CurrentWageID)) return;
  const float paysPerYear = GetPaysPerYear(session);
  const vb::Currency taxableTotal =
      RoundCents(vb::Variant(Form.lblTaxable->Caption())) + RoundCents(vb::Variant(Form.lblGross->Caption()));
  Form.lblTotalTaxable->SetCaption(Plain(taxableTotal));

  // The taxable allowances that do not count for KiwiSaver, each at its cents as the total is.
  vb::Currency excluded{};
  {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT TaxAllowDetails.TaxableAllow ") +
            QStringLiteral("FROM TaxAllowName INNER JOIN TaxAllowDetails ON TaxAllowName.TaxNameID = "
                           "TaxAllowDetails.TaxNameID ") +
            QStringLiteral("WHERE TaxAllowName.ExcludeKiwiSaver=True AND TaxAllowDetails.[WageID]= ") +
            Id(session.CurrentWageID),
        dao::dbOpenSnapshot);
    dao::ScopedClose closing(rs);
    excluded = SumOfLineCents(rs);
    rs.Close();
  }

  QString failure;
  std::optional<QString> paye;
  if (known != nullptr && known->EmployeeID == session.CurrentEmployeeID && known->WageID == session.CurrentWageID &&
      known->TaxableAmount == taxableTotal && known->PaysPerYear == paysPerYear) {
    // The pay just added, on the very figures its PAYE was worked out on: that PAYE and its
    // TaxDetails row stand (a calculation on them would write the same row again).
    ShowPayeTrace(known->Trace);
    paye = known->Paye;
  } else if (session.PayeOverrideWageID == session.CurrentWageID) {
    // A PAYE the user typed and confirmed stands until a line of the pay changes.
    paye = Form.lblPaye->Caption();
  } else if (IsOneOff(session, session.CurrentWageID)) {
    paye = ReCalcOneOffPAYE(session, session.CurrentWageID, taxableTotal, &failure);
  } else {
    paye = CalcPAYE(session, session.CurrentEmployeeID, session.CurrentWageID, taxableTotal, paysPerYear, nullptr,
                    &failure);
  }
  // Without a new PAYE the label keeps the one the pay has.
  if (paye) {
    Form.lblPaye->SetCaption(*paye);
  } else if (TellPayeFailure) {
    ShowPayeNotCalculated(failure);
  }
  const std::int32_t wageID = session.CurrentWageID;
  WorkOutLines(session, wageID, kDeductionLines,
               [&] { UpdateDeductions(session, taxableTotal, wageID, *Form.lblDeduct, excluded); });
  WorkOutLines(session, wageID, kContributionLines, [&] {
    UpdateContributions(session, taxableTotal - excluded, wageID, *Form.lblKiwiSaver, *Form.lblPayDate,
                        *Form.lblTaxCredit, *Form.lblESCT);
  });
}

}  // namespace

void ReCalcPAYE(WageSession& session, WageControls& Form, bool TellPayeFailure) {
  ReCalcShownPay(session, Form, TellPayeFailure, nullptr);
}

void ReCalcPAYE(WageSession& session, WageControls& Form, bool TellPayeFailure, const PayeWorkedOut& JustWorkedOut) {
  ReCalcShownPay(session, Form, TellPayeFailure, &JustWorkedOut);
}

namespace {

// What of pay WageID is not worked out (NotCalculatedPart), and whether that part carries its
// mark (a calculation of it failed, and the user was told why).
struct NotWorkedOut {
  QString part;
  bool marked = false;
};

NotWorkedOut ReadNotWorkedOut(WageSession& session, std::int32_t WageID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT PayeNotCalculated, DeductionsNotCalculated, ContributionsNotCalculated FROM Wages "
                     "WHERE WageID = ") +
          Id(WageID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  if (rs.EOF_()) return {};
  const auto marked = [&rs](int field) {
    const vb::Variant value = rs.Fields(field).Value();
    return !value.IsNull() && vb::CBool(value);
  };
  if (marked(0)) return {GetPayeName(), true};
  if (!PayeStandsWorkedOut(session, WageID)) return {GetPayeName(), false};
  if (marked(1)) return {QString::fromLatin1(kDeductionLines.name), true};
  if (marked(2)) return {QString::fromLatin1(kContributionLines.name), true};
  return {};
}

}  // namespace

QString NotCalculatedPart(WageSession& session, std::int32_t WageID) { return ReadNotWorkedOut(session, WageID).part; }

bool WorkOutShownPayForCommit(WageSession& session, WageControls& Form, bool& Reworked) {
  Reworked = false;
  const std::int32_t wageID = session.CurrentWageID;
  if (NotCalculatedPart(session, wageID).isEmpty()) return true;
  Reworked = true;
  // As the window works out a pay whose lines changed: its PAYE, deductions and contributions on
  // the total taxable it shows, then the payslip shown with every total, written to the pay.
  session.Windows().ReCalcPAYE(session, Form);
  session.Windows().ShowPaySlipGrid(session, Form);
  Form.datPays->UpdateRecord();
  const NotWorkedOut still = ReadNotWorkedOut(session, wageID);
  if (still.part.isEmpty()) return true;
  // A calculation that failed has told why. A PAYE kept as typed that does not agree with the pay
  // is told here, with the steps that work it out.
  if (!still.marked) {
    ShowNotCalculated(still.part, TranslateText(QStringLiteral("Type the |0| again in the |0| box, or change a line of "
                                                               "the pay, to have it worked out on the pay as it "
                                                               "stands."),
                                                {vb::Variant(still.part)}));
  }
  return false;
}

void UpdateDeductions(WageSession& session, vb::Currency TaxableTotal, std::int32_t WageID, forms::Label& DeductLabel,
                      vb::Currency Excluded) {
  vb::Currency total{};
  const float paysPerYear = GetPaysPerYear(session);
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW DeductNameID, AmountCalcon, Percentage, Deductions, WageID ") +
          QStringLiteral("FROM DeductionDetails ") + QStringLiteral("WHERE WageID = ") + Id(WageID) +
          QStringLiteral(";"),
      dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Variant item = rs.Fields(QStringLiteral("DeductNameID")).Value();
    if (item.IsNullOrEmpty()) continue;
    const std::int32_t deductNameID = vb::CLng(item);
    float specialRate = 0;
    vb::Currency fixedAmount{};
    QString taxName;
    GetEmpDeduct(session, deductNameID, specialRate, fixedAmount);
    GetKSEmpDeduct(session, deductNameID, taxName);
    const vb::Currency calcOn = taxName == QLatin1String("KiwiSaver") ? TaxableTotal - Excluded : TaxableTotal;
    float percentage = 0;
    vb::Currency calculatedOn{}, amount{};
    CalcDeductAmount(session, specialRate, fixedAmount, calcOn, deductNameID, paysPerYear, percentage, calculatedOn,
                     amount);
    const vb::Variant stored = rs.Fields(QStringLiteral("Percentage")).Value();
    if (stored.IsNullOrEmpty() || vb::CSng(stored) == 100.0f) {
      // A fixed amount keeps what it was; it still belongs to the pay's deductions.
      total += vb::CCur(NullToZero(rs.Fields(QStringLiteral("Deductions")).Value()));
      continue;
    }
    rs.Edit();
    rs.Fields(QStringLiteral("Amountcalcon")).SetValue(vb::Variant(calculatedOn));
    rs.Fields(QStringLiteral("Percentage")).SetValue(vb::Variant(percentage));
    rs.Fields(QStringLiteral("Deductions")).SetValue(vb::Variant(amount));
    rs.Update();
    total += amount;
  }
  DeductLabel.SetCaption(Plain(total));
  rs.Close();
}

void UpdateContributions(WageSession& session, vb::Currency KiwiSaverTaxable, std::int32_t WageID,
                         forms::Label& ContributionLabel, forms::Label& PayDateLabel, forms::Label& TaxCreditLabel,
                         forms::Label& ESCTLabel) {
  vb::Currency total{};
  vb::Currency esct{};
  const float paysPerYear = GetPaysPerYear(session);
  // The ESCT of each line is written with it, so the set carries that field too.
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW ContributionNameID, AmountCalcon, Percentage, Contributions, WageID, ESCT ") +
          QStringLiteral("FROM ContributionDetails ") + QStringLiteral("WHERE WageID = ") + Id(WageID) +
          QStringLiteral(";"),
      dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Variant item = rs.Fields(QStringLiteral("ContributionNameID")).Value();
    if (item.IsNullOrEmpty()) continue;
    const std::int32_t contributionNameID = vb::CLng(item);
    float specialRate = 0;
    vb::Currency fixedAmount{};
    GetEmpContribution(session, contributionNameID, specialRate, fixedAmount);
    float percentage = 0;
    vb::Currency calculatedOn{}, amount{};
    CalcContributionAmount(session, specialRate, fixedAmount, KiwiSaverTaxable, contributionNameID, paysPerYear,
                           percentage, calculatedOn, amount);
    const vb::Variant stored = rs.Fields(QStringLiteral("Percentage")).Value();
    const bool kept = stored.IsNullOrEmpty() || vb::CSng(stored) == 100.0f;
    if (kept) amount = vb::CCur(NullToZero(rs.Fields(QStringLiteral("Contributions")).Value()));
    // Each line's own ESCT, on its own item and amount.
    const vb::Currency lineESCT = CalcESCT(session, contributionNameID, amount, KiwiSaverTaxable);
    rs.Edit();
    if (!kept) {
      rs.Fields(QStringLiteral("Amountcalcon")).SetValue(vb::Variant(calculatedOn));
      rs.Fields(QStringLiteral("Percentage")).SetValue(vb::Variant(percentage));
      rs.Fields(QStringLiteral("Contributions")).SetValue(vb::Variant(amount));
    }
    rs.Fields(QStringLiteral("ESCT")).SetValue(vb::Variant(lineESCT));
    rs.Update();
    total += amount;
    esct += lineESCT;
  }
  ContributionLabel.SetCaption(Plain(total));
  ESCTLabel.SetCaption(Plain(esct));
  TaxCreditLabel.SetCaption(Plain(KiwiSaverTaxCredit(session, DateShown(PayDateLabel.Caption()), total)));
  rs.Close();
}

void RepositionPay(WageSession& session, const dao::Recordset& Pays, grid::TDBGrid& Grid, WageControls& Form,
                   const QString& EmployeeName) {
  try {
    if (session.RefreshingPays) {
      if (Pays.BOF() && Pays.EOF_()) AddFirstPay(session, Grid, Form, EmployeeName);
      // The list as it stands now (a first pay reloads it).
      forms::DataRecordset current = Form.datPays->Recordset();
      session.CurrentWageID =
          current.EOF_() || current.BOF() ? 0 : vb::CLng(current.Fields(QStringLiteral("WageID")).Value());
      return;
    }
    if (!Pays.EOF_()) {
      session.CurrentWageID = vb::CLng(Pays.Fields(QStringLiteral("WageID")).Value());
      session.Windows().ShowPayDetail(session, Form, Grid);
      return;
    }
    // Past the last pay of a list that still has pays: nothing to show, nothing to ask.
    if (HasPays(session, session.CurrentEmployeeID)) return;
    if (DeleteEmployee(session, EmployeeName)) {
      InitData(session, Form);
      if (FillEmployeeArray(session) > 0) FillEmployeeCombo(session, Form);
    } else {
      AddFirstPay(session, Grid, Form, EmployeeName);
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("RepositionPay"));
  }
}

void SetTakeHome(WageSession& session, WageControls& Form) {
  HighlightTotalLabel(session, Form, *Form.lblTakehome, *Form.tgrdwages);
  if (!Form.cmdSelect[kDetailTakeHome]->Value()) Form.cmdSelect[kDetailTakeHome]->SetValue(true);
  session.CurrentDetailKind = kDetailTakeHome;
  session.Windows().ShowPaySlipGrid(session, Form);
}

}  // namespace wagebook
