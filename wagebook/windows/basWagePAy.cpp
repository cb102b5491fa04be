// The wage window's detail grid and payslip.
//
// Divisions, in order:
//   the detail grids ... each kind of pay line loaded with its item list; the grid written back
//   recalculating ...... an edited row of each kind worked out again
//   the payslip ........ the PaySlip table rebuilt with the summary labels, and its grid
#include "wagebook/windows/basWagePAy.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/PayFigures.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/windows/NotWorkedOut.h"

#include <exception>
#include <vector>

namespace wagebook {

namespace {

// ---- the detail grids ----

// Captions from column 0 on (the last element is not used, as SetGridColumnValues expects).
std::vector<vb::Variant> Captions(std::initializer_list<QString> names) {
  std::vector<vb::Variant> captions;
  for (const QString& name : names) captions.emplace_back(name);
  captions.emplace_back(vb::Variant());
  return captions;
}

// One grid load: a new array, the base query kept for the save, the current pay's lines shown
// editable (column 0 hidden) and the captions the item list is attached by. The filling comes
// first because a grid without design-time columns gets them from it.
void FillDetailGrid(WageSession& session, grid::TDBGrid& Grid, std::int32_t& DetailGridWidth, const QString& baseSQL,
                    const QString& where, std::int32_t columns, const std::vector<vb::Variant>& captions) {
  session.WageXArray = grid::XArray();
  session.DetailGridSQL = baseSQL;
  const QString sql = baseSQL + where + QString::number(session.CurrentWageID);
  fillgridarray(session.WageDB, sql, session.WageXArray, &Grid, DetailGridWidth, true, columns, 1);
  SetGridColumnValues(&Grid, captions);
  FormatGrid(&Grid, true);
}

// The item list of a deduction or contribution grid: items of country 0 and of the farm's
// country, without the country's KiwiSaver items for an employee who is not a member. The
// exclusion binds to the second country test only, so items of country 0 are always listed.
QString MemberItemList(WageSession& session, const QString& select, const QString& table) {
  QString sql = select + QString::number(GetCountryCode());
  if (!IsKiwiSaverEnrolled(session.WageDB, session.CurrentEmployeeID))
    sql += QStringLiteral(" AND ") + table + QStringLiteral(".TaxName <> \"kiwisaver\"");
  return sql;
}

}  // namespace

void LoadPaymentGrid(WageSession& session, WageControls& Form) {
  grid::TDBGrid& Grid = *Form.tgrdwages;
  const EmployeeRec& employee = session.EmpArray.at(static_cast<std::size_t>(session.CurrentEmpIndex));
  FillDetailGrid(session, Grid, session.DetailGridWidth,
                 QStringLiteral("SELECT DISTINCTROW WageID, PaymentNameID, DetailHours, EquivPayRate, Payment FROM PaymentDetails"),
                 QStringLiteral(" WHERE PaymentDetails.WageID = "), 5,
                 Captions({QStringLiteral("Wage"), QStringLiteral("Payment"),
                           QStringLiteral("Units (") + employee.UnitOfPay + QStringLiteral(")"), QStringLiteral("Rate"),
                           QStringLiteral("Amount")}));
  FillGridCombo(&Grid, QStringLiteral("PaymentNames"), QStringLiteral("Payment"), QStringLiteral("PaymentNameID"),
                QStringLiteral("PaymentName"), GetWageFileName(),
                QStringLiteral("SELECT DISTINCTROW PaymentNameID, IIf([PaymentNames].[Calculation]>0,"
                               "[PaymentNames].[PayUnitname] & ' (x' & [PaymentNames].[Calculation] & ')',"
                               "[PaymentNames].[PayUnitname]) AS [PaymentName] FROM PaymentNames "),
                true, 10, false, QString(), false, false);
  FitTextColumn(&Grid, 1);
  FillpayInfoArray(session, QStringLiteral("SELECT DISTINCTROW PaymentNameID, Calculation, Salary FROM PaymentNames "),
                   true);
}

void LoadTaxableGrid(WageSession& session, grid::TDBGrid& Grid, std::int32_t& DetailGridWidth) {
  FillDetailGrid(session, Grid, DetailGridWidth,
                 QStringLiteral("SELECT DISTINCTROW WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow FROM TaxAllowDetails"),
                 QStringLiteral(" WHERE WageID= "), 5,
                 Captions({QStringLiteral("Wage"), QStringLiteral("Allowance"), QStringLiteral("Calculated On"),
                           QStringLiteral("Rate"), QStringLiteral("Amount")}));
  FillGridComboFromTable(&Grid, QStringLiteral("TaxAllowName"), QStringLiteral("Allowance"), QStringLiteral("TaxNameID"),
                         QStringLiteral("taxAllowancename"), GetWageFileName(), true, 10, false, false);
  FitTextColumn(&Grid, 1);
  FillpayInfoArray(session, QStringLiteral("SELECT DISTINCTROW TaxNameID, TaxAllowRate from TaxAllowName"), false);
}

void LoadNonTaxGrid(WageSession& session, grid::TDBGrid& Grid, std::int32_t& DetailGridWidth) {
  FillDetailGrid(session, Grid, DetailGridWidth,
                 QStringLiteral("SELECT DISTINCTROW WageID, NonTaxNameID, Amountcalcon, NonTaxRate, NonTaxAllow FROM NonTaxAllowDetails"),
                 QStringLiteral(" WHERE NonTaxAllowDetails.[WageID]="), 5,
                 Captions({QStringLiteral("Wage"), QStringLiteral("Allowance"), QStringLiteral("Calculated On"),
                           QStringLiteral("Rate"), QStringLiteral("Amount")}));
  FillGridComboFromTable(&Grid, QStringLiteral("NonTaxAllowName"), QStringLiteral("Allowance"),
                         QStringLiteral("NonTaxNameID"), QStringLiteral("NonTaxallowname"), GetWageFileName(), true, 10,
                         false, false);
  FitTextColumn(&Grid, 1);
  FillpayInfoArray(session, QStringLiteral("SELECT DISTINCTROW NonTaxNameID, NonTaxRate from NonTaxAllowName"), false);
}

void LoadDeductionGrid(WageSession& session, WageControls& Form) {
  grid::TDBGrid& Grid = *Form.tgrdwages;
  FillDetailGrid(session, Grid, session.DetailGridWidth,
                 QStringLiteral("SELECT DISTINCTROW WageID, DeductNameID, AmountCalcon, Percentage, Deductions FROM DeductionDetails"),
                 QStringLiteral(" WHERE WageID="), 5,
                 Captions({QStringLiteral("Wage"), QStringLiteral("Deductions"), QStringLiteral("Calculated On"),
                           QStringLiteral("Percentage"), QStringLiteral("Amount")}));
  FillGridCombo(&Grid, QStringLiteral("DeductNames"), QStringLiteral("Deductions"), QStringLiteral("DeductNameID"),
                QStringLiteral("DeductionName"), GetWageFileName(),
                MemberItemList(session,
                               QStringLiteral("SELECT DISTINCTROW DeductNameID, DeductionName from DeductNames "
                                              "where CountryPhone = 0 or CountryPhone = "),
                               QStringLiteral("DeductNames")),
                true, 10, false, QString(), false, false);
  FitTextColumn(&Grid, 1);
  FillpayInfoArray(session,
                   QStringLiteral("SELECT DISTINCTROW DeductNameID, Percentage, LowerThreshold, UpperThreshold, MaxPercent "
                                  "from DeductNames"),
                   false);
}

void LoadContributionGrid(WageSession& session, WageControls& Form) {
  grid::TDBGrid& Grid = *Form.tgrdwages;
  FillDetailGrid(
      session, Grid, session.DetailGridWidth,
      QStringLiteral("SELECT DISTINCTROW WageID, ContributionNameID, AmountCalcon, Percentage, ESCT, Contributions FROM ContributionDetails"),
      QStringLiteral(" WHERE WageID="), 6,
      Captions({QStringLiteral("Wage"), QStringLiteral("Contributions"), QStringLiteral("Calculated On"),
                QStringLiteral("Percentage"), QStringLiteral("ESCT"), QStringLiteral("Amount")}));
  FillGridCombo(&Grid, QStringLiteral("ContributionNames"), QStringLiteral("Contributions"),
                QStringLiteral("ContributionNameID"), QStringLiteral("ContributionName"), GetWageFileName(),
                MemberItemList(session,
                               QStringLiteral("SELECT DISTINCTROW ContributionNameID, ContributionName from ContributionNames "
                                              "where CountryPhone = 0 or CountryPhone = "),
                               QStringLiteral("ContributionNames")),
                true, 10, false, QString(), false, false);
  FitTextColumn(&Grid, 1);
  FillpayInfoArray(session,
                   QStringLiteral("SELECT DISTINCTROW ContributionNameID, Percentage, LowerThreshold, UpperThreshold, "
                                  "MaxPercent from ContributionNames"),
                   false);
}

void SaveWageXArray(WageSession& session, const QString& table) {
  try {
    const grid::XArray& lines = session.WageXArray;
    const int lastRow = lines.UpperBound(1);
    const int lastColumn = lines.UpperBound(2);
    const QString wageID = QString::number(session.CurrentWageID);
    // The pay's old lines go and the grid's come in one step: a failure keeps the old ones.
    dao::Transaction transaction(session.WageDB);
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    session.WageDB.Execute(QStringLiteral("Delete * From ") + table + QStringLiteral(" where WageID = ") + wageID,
                           dao::dbFailOnError);
    // Opened on the pay alone (none of its lines are left), so that appending does not read the
    // whole table first; the fields are those of the grid's query, in its order.
    rs = session.WageDB.OpenRecordset(session.DetailGridSQL + QStringLiteral(" WHERE WageID = ") + wageID,
                                      dao::dbOpenDynaset);
    for (int r = 0; r <= lastRow; ++r) {
      rs.AddNew();
      rs.Fields(QStringLiteral("WageID")).SetValue(vb::Variant(session.CurrentWageID));
      for (int c = 1; c <= lastColumn; ++c) {
        try {
          rs.Fields(c).SetValue(lines.Value(r, c));
        } catch (const vb::VbError&) {
          // A cell its field cannot take is left out of the line; the rest of the line is kept.
        }
      }
      rs.Update();
    }
    rs.Close();
    transaction.Commit();
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("SaveWageXArray"));
    MsgBoxStub(QStringLiteral("The pay lines could not be saved. Nothing was changed.\r\n\r\n") +
                   vb::ToVbError(e).Description(),
               vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, false);
  }
}

// ---- recalculating an edited row ----

namespace {

// A cell or typed text as a number; anything that is no number reads as 0.
vb::Variant NumberOrZero(const vb::Variant& value) {
  if (value.IsNullOrEmpty() || !vb::IsNumeric(value)) return vb::Variant(0);
  return value;
}
vb::Variant CellNumber(grid::TDBGrid& Grid, int column) { return NumberOrZero(Grid.Columns(column).Value()); }

float AsSingle(const vb::Variant& value) { return vb::CSng(NumberOrZero(value)); }
vb::Currency AsMoney(const vb::Variant& value) { return vb::CCur(NumberOrZero(value)); }
vb::Currency AsCents(const vb::Variant& value) { return RoundCents(NumberOrZero(value)); }
std::int32_t AsItem(const vb::Variant& value) { return vb::CLng(NumberOrZero(value)); }

// Products and quotients are worked in double precision, then made money or a Single.
vb::Currency Money(double value) { return vb::CCur(vb::Variant(value)); }
float Single(double value) { return static_cast<float>(value); }

QString Fixed(const vb::Variant& value) { return vb::Format(value, QStringLiteral("fixed")); }
QString CurrencyText(const vb::Variant& value) { return vb::Format(value, QStringLiteral("Currency")); }

void Write(grid::TDBGrid& Grid, int column, const QString& text) { Grid.Columns(column).SetValue(vb::Variant(text)); }

// Deductions and contributions: calculated on, percentage and amount (in column amountColumn),
// by the column edited. The item column changes nothing here: a chosen item's defaults are set
// before the edit is taken.
void RecalcPercentRow(grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText, int amountColumn,
                      vb::Currency& calculatedOn, float& percentage, vb::Currency& amount) {
  calculatedOn = AsCents(CellNumber(Grid, 2));
  percentage = AsSingle(CellNumber(Grid, 3));
  amount = AsCents(CellNumber(Grid, amountColumn));
  const vb::Variant typed(CellText);
  if (ColIndex == 2) {
    calculatedOn = AsCents(typed);
    amount = Money(calculatedOn.ToDouble() * percentage / 100.0);
  } else if (ColIndex == 3) {
    percentage = AsSingle(typed);
    amount = Money(calculatedOn.ToDouble() * percentage / 100.0);
  } else if (ColIndex == amountColumn) {
    amount = AsCents(typed);
    if (calculatedOn > vb::Currency{}) {
      percentage = Single(amount.ToDouble() * 100.0 / calculatedOn.ToDouble());
    } else if (percentage > 0) {
      calculatedOn = Money(amount.ToDouble() * 100.0 / percentage);
    } else {
      calculatedOn = amount;
      percentage = 100;
    }
  }
}

}  // namespace

void RecalcPaymentRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText) {
  const std::int32_t item = AsItem(CellNumber(Grid, 1));
  float units = AsSingle(CellNumber(Grid, 2));
  // Money stays money: a rate or amount is never narrowed to seven digits.
  vb::Currency rate = AsMoney(CellNumber(Grid, 3));
  vb::Currency amount = AsMoney(CellNumber(Grid, 4));
  const vb::Variant salary = IsSalaryItem(session, item);
  const bool salaried = !salary.IsEmpty() && vb::CBool(salary);
  const vb::Variant typed(CellText);
  // On a salaried line the amount stays and the rate or the units follow; otherwise the amount.
  auto unitsOrAmount = [&] {
    if (salaried && rate > vb::Currency{})
      units = Single(amount.ToDouble() / rate.ToDouble());
    else
      amount = Money(rate.ToDouble() * units);
  };
  switch (ColIndex) {
    case 1: {
      // A chosen item is paid at the employee's rate times its multiplier, as a new pay's lines are.
      const EmployeeRec& employee = session.EmpArray.at(static_cast<std::size_t>(session.CurrentEmpIndex));
      rate = Money(employee.PayRate.ToDouble() * static_cast<double>(GetItemRate(session, item)));
      unitsOrAmount();
      break;
    }
    case 2:
      units = AsSingle(typed);
      if (salaried && units > 0)
        rate = Money(amount.ToDouble() / units);
      else
        amount = Money(rate.ToDouble() * units);
      break;
    case 3:
      rate = AsMoney(typed);
      unitsOrAmount();
      break;
    case 4:
      amount = AsMoney(typed);
      if (units >= 1) {
        rate = Money(amount.ToDouble() / units);
      } else {
        if (rate < vb::Currency::FromRaw(10000)) rate = vb::Currency::FromRaw(10000);
        units = Single(amount.ToDouble() / rate.ToDouble());
      }
      break;
    default: break;
  }
  Write(Grid, 2, Fixed(vb::Variant(units)));
  // The rate is money and shows as the loaded lines show it.
  Write(Grid, 3, CurrencyText(vb::Variant(rate)));
  Write(Grid, 4, CurrencyText(vb::Variant(amount)));
  Grid.Update();
}

void RecalcAllowanceRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText) {
  const std::int32_t item = AsItem(CellNumber(Grid, 1));
  float calculatedOn = AsSingle(CellNumber(Grid, 2));
  vb::Currency rate = AsCents(CellNumber(Grid, 3));
  vb::Currency amount = AsCents(CellNumber(Grid, 4));
  const vb::Variant typed(CellText);
  switch (ColIndex) {
    case 1:
      rate = Money(GetItemRate(session, item));
      amount = Money(rate.ToDouble() * calculatedOn);
      break;
    case 2:
      calculatedOn = AsSingle(typed);
      amount = Money(rate.ToDouble() * calculatedOn);
      break;
    case 3:
      rate = AsCents(typed);
      amount = Money(rate.ToDouble() * calculatedOn);
      break;
    case 4:
      amount = AsCents(typed);
      if (calculatedOn > 0) {
        rate = Money(amount.ToDouble() / calculatedOn);
      } else if (rate > vb::Currency{}) {
        calculatedOn = Single(amount.ToDouble() / rate.ToDouble());
      } else {
        calculatedOn = Single(amount.ToDouble());
        rate = vb::Currency::FromRaw(10000);
      }
      break;
    default: break;
  }
  Write(Grid, 2, Fixed(vb::Variant(calculatedOn)));
  Write(Grid, 3, Fixed(vb::Variant(rate)));
  Write(Grid, 4, CurrencyText(vb::Variant(amount)));
  Grid.Update();
}

void RecalcDeductionRow(WageSession&, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText,
                        vb::Currency) {
  vb::Currency calculatedOn, amount;
  float percentage = 0;
  RecalcPercentRow(Grid, ColIndex, CellText, 4, calculatedOn, percentage, amount);
  Write(Grid, 2, vb::Format(vb::Variant(calculatedOn), QStringLiteral("currency")));
  Write(Grid, 3, Fixed(vb::Variant(percentage)));
  Write(Grid, 4, CurrencyText(vb::Variant(amount)));
  Grid.Update();
}

void RecalcContributionRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText,
                           vb::Currency TaxableTotal) {
  const std::int32_t item = AsItem(CellNumber(Grid, 1));
  vb::Currency calculatedOn, amount;
  float percentage = 0;
  RecalcPercentRow(Grid, ColIndex, CellText, 5, calculatedOn, percentage, amount);
  Write(Grid, 2, vb::Format(vb::Variant(calculatedOn), QStringLiteral("currency")));
  Write(Grid, 3, Fixed(vb::Variant(percentage)));
  // Worked out again whatever was edited: a typed ESCT does not stay.
  Write(Grid, 4, CurrencyText(vb::Variant(CalcESCT(session, item, amount, TaxableTotal))));
  Write(Grid, 5, CurrencyText(vb::Variant(amount)));
  Grid.Update();
}

// ---- the payslip ----

namespace {

const QString kPaySlipSQL = QStringLiteral("SELECT DISTINCTROW Description, number, rate, Amount, Total FROM PaySlip;");

// A number in the payslip's "fixed" text, and a name; "" for a missing one.
QString SlipText(const vb::Variant& value) {
  if (value.IsNullOrEmpty()) return QString();
  return vb::IsNumeric(value) ? Fixed(value) : vb::CStr(value);
}
QString NameText(const vb::Variant& value) { return value.IsNullOrEmpty() ? QString() : vb::CStr(value); }
QString SlipText(vb::Currency value) { return Fixed(vb::Variant(value)); }

// A total as the summary labels show it: the plain number text (1234.5).
QString PlainText(vb::Currency value) { return vb::CStr(vb::Variant(value)); }

void BlankRow(dao::Recordset& rs) { AddPaySlipRec(rs, QString(), QString(), QString(), QString(), QString()); }

// One section of the payslip: its heading, its lines and, as the flags ask, its total (see
// FillPaySlip). Returns the section's total.
vb::Currency WriteSlipSection(dao::Recordset& rs, const QString& Heading, const PayLineSet& kind, bool TotalLine,
                              bool PlainTotalLine, bool NegativeTotal) {
  AddPaySlipRec(rs, Heading, QString(), QString(), QString(), QString());
  const QByteArray heading = rs.LastModified();
  // The section lists what it adds: each line at its cents, as every total of the pay counts it.
  for (const PayLine& line : kind.Lines)
    AddPaySlipRec(rs, QStringLiteral("    ") + NameText(line.Name), SlipText(line.Number), SlipText(line.Rate),
                  SlipText(line.Amount), QString());
  const vb::Currency total = kind.Total;
  if (TotalLine) {
    if (total != vb::Currency{}) {
      AddPaySlipRec(rs, QString(), QString(), QString(), QString(), SlipText(NegativeTotal ? -total : total));
    } else {
      // An empty section shows its 0.00 beside the heading.
      rs.SetBookmark(heading);
      rs.Edit();
      rs.Fields(QStringLiteral("Amount")).SetValue(vb::Variant(SlipText(total)));
      rs.Update();
    }
  }
  if (PlainTotalLine) AddPaySlipRec(rs, QString(), QString(), QString(), QString(), SlipText(total));
  return total;
}

void WritePaySlip(WageSession& session, WageControls& Form, dao::Recordset& slip, bool PayeNotWorkedOut) {
  // What hangs on a PAYE not worked out is no figure: its rows say so.
  const auto afterPaye = [PayeNotWorkedOut](vb::Currency value) {
    return PayeNotWorkedOut ? NotWorkedOutText() : SlipText(value);
  };
  // Each section is written, and its labels set, as its part of the figures is worked out: a
  // failure further on leaves the labels reached showing this pay.
  const auto write = [&slip, &Form, &afterPaye](PayPart part, const PayFigures& pay) {
    switch (part) {
      case PayPart::kGross:
        WriteSlipSection(slip, QStringLiteral("Gross"), pay.Gross, false, true, false);
        Form.lblGross->SetCaption(PlainText(pay.Gross.Total));
        break;
      case PayPart::kTaxableAllowances: {
        WriteSlipSection(slip, QStringLiteral("Taxable Allowances"), pay.TaxableAllowances, true, false, false);
        Form.lblTaxable->SetCaption(PlainText(pay.TaxableAllowances.Total));
        const QString totalTaxable = vb::Format(vb::Variant(pay.TotalTaxable), QStringLiteral("Fixed"));
        Form.lblTotalTaxable->SetCaption(totalTaxable);
        BlankRow(slip);
        AddPaySlipRec(slip, QStringLiteral("Total Taxable"), QString(), QString(), QString(), totalTaxable);
        break;
      }
      case PayPart::kPaye:
        AddPaySlipRec(slip, GetPayeName(), QString(), QString(), QString(), afterPaye(-pay.Paye));
        Form.lblPaye->SetCaption(vb::Format(vb::Variant(pay.Paye), QStringLiteral("currency")));
        AddPaySlipRec(slip, QStringLiteral("Net"), QString(), QString(), QString(), afterPaye(pay.Net));
        BlankRow(slip);
        break;
      case PayPart::kNonTaxableAllowances:
        WriteSlipSection(slip, QStringLiteral("Non Taxable Allowances"), pay.NonTaxableAllowances, true, false, false);
        Form.lblNonTax->SetCaption(PlainText(pay.NonTaxableAllowances.Total));
        BlankRow(slip);
        break;
      case PayPart::kDeductions:
        WriteSlipSection(slip, QStringLiteral("Deductions"), pay.Deductions, true, false, true);
        Form.lblDeduct->SetCaption(PlainText(pay.Deductions.Total));
        BlankRow(slip);
        AddPaySlipRec(slip, QStringLiteral("Take Home Pay"), QString(), QString(), QString(), afterPaye(pay.TakeHome));
        Form.lblTakehome->SetCaption(vb::Format(vb::Variant(pay.TakeHome), QStringLiteral("Currency")));
        break;
      case PayPart::kContributions:
        // A KiwiSaver member's alone: anyone else's labels keep their captions.
        BlankRow(slip);
        WriteSlipSection(slip, QStringLiteral("Employer Contributions"), pay.Contributions, false, false, false);
        Form.lblKiwiSaver->SetCaption(PlainText(pay.Contributions.Total));
        break;
      case PayPart::kTaxCredit:
        Form.lblTaxCredit->SetCaption(PlainText(pay.TaxCredit));
        break;
    }
  };
  // The credit is that of the date the pay date label shows, read only for a member's pay: a
  // caption that is no date fails the payslip there, as it fails the tax credit's click.
  WorkOutPayFigures(
      session, session.CurrentWageID, session.CurrentEmployeeID,
      [&Form] { return vb::CDate(vb::Variant(Form.lblPayDate->Caption())); }, write);
}

}  // namespace

void AddPaySlipRec(dao::Recordset& rs, const QString& Description, const QString& Number, const QString& Rate,
                   const QString& Amount, const QString& Total) {
  rs.AddNew();
  rs.Fields(QStringLiteral("Description")).SetValue(vb::Variant(Description));
  rs.Fields(QStringLiteral("Number")).SetValue(vb::Variant(Number));
  rs.Fields(QStringLiteral("Rate")).SetValue(vb::Variant(Rate));
  rs.Fields(QStringLiteral("Amount")).SetValue(vb::Variant(Amount));
  rs.Fields(QStringLiteral("Total")).SetValue(vb::Variant(Total));
  rs.Update();
}

vb::Currency FillPaySlip(WageSession& session, const QString& Heading, const QString& SQL, dao::Recordset& rs,
                         bool TotalLine, bool PlainTotalLine, bool NegativeTotal) {
  return WriteSlipSection(rs, Heading, ReadPayLines(session.WageDB, SQL), TotalLine, PlainTotalLine, NegativeTotal);
}

void RefreshPaySlip(WageSession& session, WageControls& Form) {
  try {
    dao::Transaction transaction(session.WageDB);
    session.WageDB.Execute(QStringLiteral("DELETE PaySlip.* FROM PaySlip;"), dao::dbFailOnError);
    dao::Recordset slip = session.WageDB.OpenRecordset(QStringLiteral("PaySlip"), dao::dbOpenTable);
    dao::ScopedClose closing(slip);
    WritePaySlip(session, Form, slip, PayeNotWorkedOut(session, Form));
    slip.Close();
    transaction.Commit();
    ShowPayeNotWorkedOut(session, Form);
  } catch (const std::exception& e) {
    // Never a partial payslip, and never the one of the pay shown before: what the failed pass
    // wrote is rolled back by now, and the table is emptied if it can be.
    vb::TryIgnoring(vb::IgnoredErrors::AnyRuntimeError(), [&] {
      session.WageDB.Execute(QStringLiteral("DELETE PaySlip.* FROM PaySlip;"), dao::dbFailOnError);
    });
    ReportError(e, QStringLiteral("RefreshPaySlip"));
  }
}

void LoadPaySlipGrid(WageSession& session, WageControls& Form) {
  grid::TDBGrid& Grid = *Form.tgrdwages;
  RefreshPaySlip(session, Form);
  session.WageXArray = grid::XArray();
  session.DetailGridSQL = kPaySlipSQL;
  fillgridarray(session.WageDB, kPaySlipSQL, session.WageXArray, &Grid, session.DetailGridWidth, false, 5, 0);
  // The item list of the grid shown before must not translate the payslip's numbers.
  for (int c = 0; c < Grid.Columns().Count(); ++c) {
    Grid.Columns(c).ValueItems().Clear();
    Grid.Columns(c).ValueItems().SetTranslate(false);
  }
  SetGridColumnValues(&Grid, Captions({QStringLiteral("Description"), QStringLiteral("Number"), QStringLiteral("Rate"),
                                       QStringLiteral("Amount"), QStringLiteral("Total")}));
  FormatGrid(&Grid, true);
  // The payslip's figures are texts: a column would take the alignment of its last row, which may
  // be empty; they are right-aligned as the money of the other grids is.
  for (int c = 1; c < Grid.Columns().Count(); ++c) Grid.Columns(c).SetAlignment(grid::dbgRight);
  FitTextColumn(&Grid, 0);
}

}  // namespace wagebook
