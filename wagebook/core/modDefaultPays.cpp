/*
 * Writes the default lines of a new pay into the wage database. There are payment lines from the
 * occupation's payment items, allowance lines from the occupation's allowance items overlaid with
 * the last pay's values, and one deduction or contribution line per item the employee has.
 * AddDefaultPayments first reads the last pay's payment lines and the occupation's items into
 * vectors. It then adds one line per item and fills the salary item's line afterwards through
 * updateSalary. AddItemLines hands the item limits to FillpayInfoArray and works each line out
 * with CalcDeductAmount or CalcContributionAmount. Reported wraps the taxable-allowance, deduction
 * and contribution routines, so a failure is reported and, inside a pay, thrown on.
 */
#include "wagebook/core/modDefaultPays.h"

#include "CommonCode/Messages.h"
#include "CommonCode/PayItemKinds.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modDeductions.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/RowValues.h"

#include <algorithm>
#include <vector>

namespace wagebook {

namespace {

using rows::Id;

// A Null or Empty value reads as 0 instead of going to CCur or CSng.
vb::Currency MoneyOrZero(const vb::Variant& v) { return v.IsNullOrEmpty() ? vb::Currency{} : vb::CCur(v); }
float SingleOrZero(const vb::Variant& v) { return v.IsNullOrEmpty() ? 0.0f : vb::CSng(v); }


// The new pay's lines of one table, as a small updatable set (the pay has no other lines yet).
dao::Recordset PayLines(WageSession& session, const QString& table, std::int32_t WageID) {
  // A dynaset, so that lines can be added and edited and found again with FindFirst.
  return session.WageDB.OpenRecordset(
      QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE [WageID] = ") + Id(WageID), dao::dbOpenDynaset);
}

// A new pay's allowance lines of one kind: the occupation's items at their rates, then the last
// pay's rates and amounts for the items both have.
QString AllowanceItemsSQL(const PayItemKind& kind, std::int32_t EmployeeTypeID) {
  // The constant 0 columns give each item row the calculated-on amount and line amount a fresh
  // line starts with; the FROM and WHERE come from kind.AssignedItemsFrom.
  return QStringLiteral("SELECT DISTINCTROW ") + kind.ItemField(kind.name) + QStringLiteral(", ") +
         kind.ItemField(kind.rate) + QStringLiteral(", ") + kind.AssignedField(kind.key) +
         QStringLiteral(", 0 AS [Amountcalcon], 0 AS [") + kind.LineAmount() + QStringLiteral("]") +
         kind.AssignedItemsFrom(EmployeeTypeID);
}
QString AllowanceLastSQL(const PayItemKind& kind, std::int32_t LastWageID) {
  const QString lines = kind.Lines();
  // Qualifies a field with the lines table: "WageID" becomes the lines table's name followed by
  // .[WageID].
  const auto line = [&lines](const QString& field) { return lines + QStringLiteral(".[") + field + QLatin1Char(']'); };
  // The inner join returns only last-pay lines whose item is still in the items table, and only
  // those of LastWageID.
  return QStringLiteral("SELECT DISTINCTROW ") + line(kind.Key()) + QStringLiteral(", ") + line(kind.Rate()) +
         QStringLiteral(", ") + line(kind.LineAmount()) + QStringLiteral(", ") + kind.ItemField(kind.name) +
         QStringLiteral(", ") + line(QStringLiteral("Amountcalcon")) + QStringLiteral(" FROM ") + lines +
         QStringLiteral(" INNER JOIN ") + kind.Items() + QStringLiteral(" ON ") + line(kind.Key()) +
         QStringLiteral(" = ") + kind.ItemField(kind.key) + QStringLiteral(" WHERE (((") +
         line(QStringLiteral("WageID")) + QStringLiteral(")=") + Id(LastWageID) + QStringLiteral("));");
}

void AddAllowances(WageSession& session, const PayItemKind& t, std::int32_t LastWageID, std::int32_t WageID,
                   std::int32_t EmployeeTypeID) {
  const QString itemField = t.Key();
  const QString rateField = t.Rate();
  const QString amountField = t.LineAmount();
  dao::Recordset lines, items, last;
  dao::ScopedClose closing(last, items, lines);
  lines = PayLines(session, t.Lines(), WageID);
  items = session.WageDB.OpenRecordset(AllowanceItemsSQL(t, EmployeeTypeID), dao::dbOpenSnapshot);
  // First pass: one line per occupation item, at the item's rate with a calculated-on amount and
  // amount of 0.
  for (; !items.EOF_(); items.MoveNext()) {
    lines.AddNew();
    lines.Fields(itemField).SetValue(items.Fields(itemField).Value());
    lines.Fields(QStringLiteral("WageID")).SetValue(vb::Variant(WageID));
    lines.Fields(rateField).SetValue(items.Fields(rateField).Value());
    lines.Fields(QStringLiteral("Amountcalcon")).SetValue(vb::Variant(vb::Currency{}));
    lines.Fields(amountField).SetValue(vb::Variant(vb::Currency{}));
    lines.Update();
  }
  // A LastWageID of 0 stands for no last pay, and the first pass's lines stay as they are.
  if (LastWageID != 0) {
    last = session.WageDB.OpenRecordset(AllowanceLastSQL(t, LastWageID), dao::dbOpenSnapshot);
    for (; !last.EOF_(); last.MoveNext()) {
      const vb::Variant item = last.Fields(itemField).Value();
      // A Null item cannot go through CLng and has nothing to match, so it is skipped.
      if (item.IsNull()) continue;
      // Searches only the lines added in the first pass, as the set holds this pay's lines alone.
      lines.FindFirst(QStringLiteral("[") + itemField + QStringLiteral("]= ") + Id(vb::CLng(item)) +
                      QStringLiteral(" AND [WageID] = ") + Id(WageID));
      if (lines.NoMatch()) continue;  // the item is no longer the occupation's
      lines.Edit();
      // The last pay's rate, calculated-on amount and amount are copied as read, Null included.
      lines.Fields(rateField).SetValue(last.Fields(rateField).Value());
      lines.Fields(QStringLiteral("Amountcalcon")).SetValue(last.Fields(QStringLiteral("Amountcalcon")).Value());
      lines.Fields(amountField).SetValue(last.Fields(amountField).Value());
      lines.Update();
    }
  }
  items.Close();
  lines.Close();
}

void AddItemLines(WageSession& session, bool contribution, std::int32_t WageID, vb::Currency Taxable,
                  std::int32_t EmployeeID, float PaysPerYear) {
  // FillpayInfoArray is given the query of every item of this kind with its percentage, thresholds
  // and maximum percent.
  FillpayInfoArray(session,
                   contribution ? QStringLiteral("SELECT DISTINCTROW ContributionNameID, Percentage, LowerThreshold, "
                                                 "UpperThreshold, MaxPercent from ContributionNames")
                                : QStringLiteral("SELECT DISTINCTROW DeductNameID, Percentage, LowerThreshold, "
                                                 "UpperThreshold, MaxPercent from DeductNames"),
                   false, true);
  const QString itemKey = contribution ? QStringLiteral("ContributionID") : QStringLiteral("DeductID");
  const QString itemField = contribution ? QStringLiteral("ContributionNameID") : QStringLiteral("DeductNameID");
  dao::Recordset lines, own;
  dao::ScopedClose closing(own, lines);
  lines = PayLines(session, contribution ? QStringLiteral("ContributionDetails") : QStringLiteral("DeductionDetails"),
                   WageID);
  own = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW ") + itemKey + QStringLiteral(", FixedAmount, SpecialRate FROM ") +
          (contribution ? QStringLiteral("EmployerContributions") : QStringLiteral("EmployeeDeductions")) +
          QStringLiteral(" WHERE EmployeeID=") + Id(EmployeeID) + QStringLiteral(";"),
      dao::dbOpenSnapshot);
  // One line per row of the employee's own items. Rows whose item is Null, Empty or 0 and below
  // add no line.
  for (; !own.EOF_(); own.MoveNext()) {
    const vb::Variant itemValue = own.Fields(itemKey).Value();
    if (itemValue.IsNullOrEmpty()) continue;
    const std::int32_t item = vb::CLng(itemValue);
    if (item <= 0) continue;
    // With a Null fixed amount and special rate, both are 0 and the item's own percentage applies.
    // A fixed amount of 50 instead gives a line at 100 % calculated on 50.
    const vb::Currency fixedAmount = MoneyOrZero(own.Fields(QStringLiteral("FixedAmount")).Value());
    const float specialRate = SingleOrZero(own.Fields(QStringLiteral("SpecialRate")).Value());
    float percentage = 0;
    vb::Currency calculatedOn{}, amount{};
    if (contribution)
      CalcContributionAmount(session, specialRate, fixedAmount, Taxable, item, PaysPerYear, percentage, calculatedOn,
                             amount);
    else
      CalcDeductAmount(session, specialRate, fixedAmount, Taxable, item, PaysPerYear, percentage, calculatedOn, amount);
    lines.AddNew();
    lines.Fields(itemField).SetValue(vb::Variant(item));
    lines.Fields(QStringLiteral("Percentage")).SetValue(vb::Variant(percentage));
    lines.Fields(QStringLiteral("AmountCalcOn")).SetValue(vb::Variant(calculatedOn));
    lines.Fields(contribution ? QStringLiteral("Contributions") : QStringLiteral("Deductions"))
        .SetValue(vb::Variant(amount));
    lines.Fields(QStringLiteral("WageID")).SetValue(vb::Variant(WageID));
    // The ESCT is worked after the amount, since CalcESCT takes the line's amount as well as
    // Taxable.
    if (contribution)
      lines.Fields(QStringLiteral("ESCT")).SetValue(vb::Variant(CalcESCT(session, item, amount, Taxable)));
    lines.Update();
  }
  own.Close();
  lines.Close();
}

// Runs a catching routine's work: a failure is reported under its name and, inside a pay,
// raised again so that the pay is rolled back whole.
template <typename Work>
void Reported(const char* procedure, DefaultLinesMode mode, Work&& work) {
  try {
    // Lines already saved by Update before a failure stay in the table when the failure is only
    // reported.
    work();
  } catch (const std::exception& e) {
    ReportError(e, QString::fromLatin1(procedure));
    // A bare throw passes on the same exception object, so the caller sees its original type.
    if (mode == DefaultLinesMode::kInsidePay) throw;
  }
}

}  // namespace

QString GetPaymentTypesSQL(std::int32_t EmployeeTypeID) {
  // AddDefaultPayments reads PaymentNameID, Standardhours, Calculation and Salary from these rows.
  return QStringLiteral(
             "SELECT DISTINCTROW PaymentNames.[PayUnitname], PaymentTypes.[PaymentNameID], PaymentNames.Calculation, "
             "PaymentTypes.[Standardhours], PaymentNames.Salary") +
         PayItemKindOf(kPayItemPayments).AssignedItemsFrom(EmployeeTypeID);
}

vb::Currency CalcSalary(vb::Currency YearlyTotal, float PaysPerYear) {
  if (YearlyTotal <= vb::Currency{}) return vb::Currency{};
  // A PaysPerYear of 0 or less gives a factor of 0 and so a salary of 0. A yearly total of 52000
  // over 52 pays gives 1000.
  const double factor = PaysPerYear > 0 ? 1.0 / static_cast<double>(PaysPerYear) : 0.0;
  return vb::Currency::FromDouble(YearlyTotal.ToDouble() * factor);
}

void updateSalary(dao::Recordset& Lines, std::int32_t WageID, std::int32_t PaymentNameID, vb::Currency Salary,
                  vb::Currency& Gross) {
  // MoveFirst fails on a recordset without rows, so an empty set returns before it.
  if (Lines.BOF() && Lines.EOF_()) return;
  for (Lines.MoveFirst(); !Lines.EOF_(); Lines.MoveNext()) {
    if (vb::CLng(Lines.Fields(QStringLiteral("WageID")).Value()) != WageID ||
        vb::CLng(Lines.Fields(QStringLiteral("PaymentNameID")).Value()) != PaymentNameID)
      continue;
    Lines.Edit();
    Lines.Fields(QStringLiteral("Payment")).SetValue(vb::Variant(Salary));
    const float units = SingleOrZero(Lines.Fields(QStringLiteral("DetailHours")).Value());
    // A salary of 1000 over 40 units gives a rate of 25. A line without units gets 1 unit at the
    // full salary.
    if (units > 0) {
      Lines.Fields(QStringLiteral("EquivPayRate"))
          .SetValue(vb::Variant(vb::Currency::FromDouble(Salary.ToDouble() / static_cast<double>(units))));
    } else {
      Lines.Fields(QStringLiteral("DetailHours")).SetValue(vb::Variant(1.0f));
      Lines.Fields(QStringLiteral("EquivPayRate")).SetValue(vb::Variant(Salary));
    }
    Lines.Update();
    // The salary item's line added nothing to Gross when it was created, so the salary is counted
    // once here.
    Gross += LineCents(Salary);
    // Only the first matching line is filled.
    return;
  }
}

void ShowNoPaymentsNotice(const QString& UnitOfPay) {
  // TranslateText puts the unit of pay into |0| and "Gross" into |1|.
  MsgBoxStub(QStringLiteral("No payments set up for this employee.\r\n\r\n  ") +
                 TranslateText(QStringLiteral("Please add some |0| in |1| payments"),
                               {vb::Variant(UnitOfPay), vb::Variant(QStringLiteral("Gross"))}),
             0, GetFirmName(), QStringLiteral("Information Required"), QString(), kMsgStyleInformation, true);
}

bool AddDefaultPayments(WageSession& session, std::int32_t LastWageID, std::int32_t WageID, vb::Currency& Gross,
                        vb::Currency PayRate, std::int32_t EmployeeTypeID, float WeeksPerPay, float PaysPerYear,
                        bool FirstPay, std::int32_t EmployeeID, const QString& UnitOfPay, DefaultLinesMode mode) {
  // The last pay's lines by item (first line of an item first): their units, and their rates.
  struct LastLine {
    std::int32_t item;
    float units;
    vb::Variant rate;
  };
  // Read into memory before the pay's lines are opened, in the order GetPaymentLinesSQL returns
  // them.
  std::vector<LastLine> lastLines;
  {
    dao::Recordset last = session.WageDB.OpenRecordset(GetPaymentLinesSQL(LastWageID, true), dao::dbOpenSnapshot);
    for (; !last.EOF_(); last.MoveNext()) {
      const vb::Variant id = last.Fields(QStringLiteral("PaymentNameID")).Value();
      // A last line without units counts as none.
      lastLines.push_back({id.IsNull() ? 0 : vb::CLng(id), SingleOrZero(last.Fields(QStringLiteral("DetailHours")).Value()),
                           last.Fields(QStringLiteral("EquivPayRate")).Value()});
    }
    last.Close();
  }
  const auto lastLine = [&](std::int32_t item) -> const LastLine* {
    // On a first pay no item has a last line, so units and rates come from the occupation alone.
    // Otherwise the first line of an item in the vector wins.
    if (FirstPay) return nullptr;
    for (const LastLine& line : lastLines)
      if (line.item == item) return &line;
    return nullptr;
  };

  struct Item {
    std::int32_t id;
    vb::Variant standardHours, calculation;
    bool salary;
  };
  std::vector<Item> items;
  {
    dao::Recordset rs = session.WageDB.OpenRecordset(GetPaymentTypesSQL(EmployeeTypeID), dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      const vb::Variant salary = rs.Fields(QStringLiteral("Salary")).Value();
      items.push_back({vb::CLng(rs.Fields(QStringLiteral("PaymentNameID")).Value()),
                       rs.Fields(QStringLiteral("Standardhours")).Value(), rs.Fields(QStringLiteral("Calculation")).Value(),
                       !salary.IsNull() && vb::CBool(salary)});
    }
    rs.Close();
  }
  // An occupation paid a salary has the employee's pay rate as a salary, not as a rate per unit:
  // its other lines keep the rate the last pay had for them.
  const bool salaried = std::any_of(items.begin(), items.end(), [](const Item& item) { return item.salary; });

  // Gross is rebuilt from 0 by the lines of this pay only.
  Gross = vb::Currency{};
  std::int32_t salaryItem = 0;
  vb::Currency yearlyTotal{};
  dao::Recordset lines = PayLines(session, PayItemKindOf(kPayItemPayments).Lines(), WageID);
  dao::ScopedClose closing(lines);
  for (const Item& item : items) {
    lines.AddNew();
    lines.Fields(QStringLiteral("WageID")).SetValue(vb::Variant(WageID));
    lines.Fields(QStringLiteral("PaymentNameID")).SetValue(vb::Variant(item.id));
    // Standard hours times weeks per pay: 40 hours at 2 weeks per pay gives 80 units. A line the
    // last pay had replaces this with its units, even 0.
    float units = item.standardHours.IsNullOrEmpty()
                      ? 0.0f
                      : static_cast<float>(vb::CDbl(item.standardHours) * static_cast<double>(WeeksPerPay));
    const LastLine* last = lastLine(item.id);
    if (last) units = last->units;
    lines.Fields(QStringLiteral("DetailHours")).SetValue(vb::Variant(units));
    // A salary line gets no rate or payment here; updateSalary fills it after the loop. With
    // several salary items, the last one in the list is the one filled.
    if (item.salary) {
      salaryItem = item.id;
    } else {
      // A pay rate of 20 with a Calculation of 1.5 gives a rate of 30; a Null Calculation gives a
      // rate of 0.
      vb::Currency rate = vb::CCur(PayRate.ToDouble() * (item.calculation.IsNull() ? 0.0 : vb::CDbl(item.calculation)));
      // In a salaried occupation the pay rate is a salary, so a line the last pay had keeps that
      // pay's rate when the rate is not Null or Empty.
      if (salaried && last && !last->rate.IsNullOrEmpty()) rate = vb::CCur(last->rate);
      // 80 units at 30 gives a payment of 2400.
      const vb::Currency payment = vb::Currency::FromDouble(static_cast<double>(units) * rate.ToDouble());
      lines.Fields(QStringLiteral("EquivPayRate")).SetValue(vb::Variant(rate));
      lines.Fields(QStringLiteral("Payment")).SetValue(vb::Variant(payment));
      // Counted at its cents, so Gross matches the sum the window shows.
      Gross += LineCents(payment);
    }
    lines.Update();
  }
  if (salaryItem > 0) {
    dao::Recordset employee = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW employees.[YearlyTotal] from employees where employees.[employeeid] = ") +
            Id(EmployeeID),
        dao::dbOpenSnapshot);
    // Without the employee's row, the yearly total stays 0 and the salary line keeps no payment.
    if (!employee.EOF_()) {
      yearlyTotal = MoneyOrZero(employee.Fields(QStringLiteral("YearlyTotal")).Value());
      const vb::Currency salary = CalcSalary(yearlyTotal, PaysPerYear);
      // A salary of 0 or less leaves the salary line without a payment and Gross unchanged.
      if (salary > vb::Currency{}) updateSalary(lines, WageID, salaryItem, salary, Gross);
    }
    employee.Close();
  }
  lines.Close();
  // A yearly total above 0 with PaysPerYear of 0 gives no notice, even with a Gross of 0.
  const bool noticeDue = yearlyTotal == vb::Currency{} && Gross == vb::Currency{};
  // Inside a pay the notice would show before the caller's transaction ends, so it is left to the
  // caller through the return value.
  if (noticeDue && mode == DefaultLinesMode::kAlone) ShowNoPaymentsNotice(UnitOfPay);
  return noticeDue;
}

void AddDefaultTaxable(WageSession& session, std::int32_t LastWageID, std::int32_t WageID,
                       std::int32_t EmployeeTypeID, DefaultLinesMode mode) {
  Reported("AddDefaultTaxable", mode, [&] {
    AddAllowances(session, PayItemKindOf(kPayItemTaxableAllowances), LastWageID, WageID, EmployeeTypeID);
  });
}

void AddDefaultNontax(WageSession& session, std::int32_t LastWageID, std::int32_t WageID, std::int32_t EmployeeTypeID) {
  // Not wrapped in Reported, so a failure reaches the caller whatever the mode.
  AddAllowances(session, PayItemKindOf(kPayItemNonTaxableAllowances), LastWageID, WageID, EmployeeTypeID);
}

void AddDefaultDeduct(WageSession& session, std::int32_t WageID, vb::Currency Taxable, bool, std::int32_t EmployeeID,
                      float PaysPerYear, DefaultLinesMode mode) {
  Reported("AddDefaultDeduct", mode, [&] { AddItemLines(session, false, WageID, Taxable, EmployeeID, PaysPerYear); });
}

void AddDefaultContribution(WageSession& session, std::int32_t WageID, vb::Currency Taxable, bool,
                            std::int32_t EmployeeID, float PaysPerYear, DefaultLinesMode mode) {
  Reported("AddDefaultContribution", mode,
           [&] { AddItemLines(session, true, WageID, Taxable, EmployeeID, PaysPerYear); });
}

}  // namespace wagebook
