// Default lines of a new pay: payments from standard hours or the last pay, the salary, the
// notice of a pay without payments, allowances carried from the last pay, deductions and
// contributions with their ESCT, and failures inside the adding of a pay.
#include "wagebook/core/modDefaultPays.h"

#include "platform/vb/VbError.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"
#include "tests/support/ErrorBoxes.h"

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

// Fixture for the default-line tests: one employee and three payment names. The Calculation column
// is the item's multiplier on the pay rate: item 11 at 25 is rated 37.5. Item 12 is the salary
// item, and item 13 has multiplier 1.
class DefaultPaysTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    Employee(1, 1, QStringLiteral("M"), 1000);
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (11, 'Hour', 1.5, False)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (12, 'Salary', 0, True)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (13, 'Dropped', 1, False)"));
  }
  // Links a payment name to an employee type. `hours` goes into the SQL unquoted, so passing
  // "Null" stores a real Null in Standardhours.
  void Type(int type, int item, const QString& hours, int order) {
    Wage(QStringLiteral("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (%1, %2, %3, %4)")
             .arg(type).arg(item).arg(hours).arg(order));
  }
  // One PaymentDetails line as doubles; PayLine puts -1 in any field that is Null, so a test can
  // tell Null from 0.
  struct Line {
    double units, rate, payment;
  };
  // Reads the first line of `wage` for `item`. A missing line is a non-fatal failure and returns
  // all zeros, so the calling test goes on and reports any other mismatches too.
  Line PayLine(int wage, int item) {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT DetailHours, EquivPayRate, Payment FROM PaymentDetails WHERE WageID = %1 AND PaymentNameID = %2")
            .arg(wage).arg(item), dao::dbOpenSnapshot);
    EXPECT_FALSE(rs.EOF_()) << wage << " " << item;
    Line l{};
    if (!rs.EOF_()) {
      auto num = [&](int i) { const vb::Variant v = rs.Fields(i).Value(); return v.IsNull() ? -1.0 : vb::CDbl(v); };
      l = {num(0), num(1), num(2)};
    }
    rs.Close();
    return l;
  }
  // Gross of the new lines as reported by AddDefaultPayments. A later call replaces it rather than
  // adding to it: 6392.79 becomes 148.5 in the salaried test.
  vb::Currency Gross;
};

// A first pay has no earlier wage (0), so each line takes the type's standard hours. 40 units at
// 25 × 1.5 = 37.5 give 1500, and the call returns false with no message box.
TEST_F(DefaultPaysTest, FirstPayFromStandardHours) {
  Type(5, 11, QStringLiteral("40"), 1);
  Type(5, 13, QStringLiteral("Null"), 2);
  EXPECT_FALSE(AddDefaultPayments(session, 0, 2, Gross, Cur(25), 5, 1, 52.14f, true, 1, QStringLiteral("Hour")));
  const Line l = PayLine(2, 11);
  EXPECT_EQ(l.units, 40);
  EXPECT_EQ(l.rate, 37.5);
  EXPECT_EQ(l.payment, 1500);
  // Item 13's Null standard hours still give a line, with 0 units and 0 payment.
  EXPECT_EQ(PayLine(2, 13).payment, 0);  // no standard hours: 0 units
  EXPECT_EQ(Gross, Cur(1500));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// The salary per pay is YearlyTotal over pays per year: 5214 / 52.14 = 100. With 40 standard hours
// that is 40 units at 2.5; with Null hours it is 1 unit at 100.
TEST_F(DefaultPaysTest, SalaryOutOfTheYearlyTotal) {
  Wage(QStringLiteral("UPDATE Employees SET YearlyTotal = 5214"));
  Type(6, 12, QStringLiteral("40"), 1);
  Type(7, 12, QStringLiteral("Null"), 1);
  AddDefaultPayments(session, 0, 2, Gross, Cur(25), 6, 1, 52.14f, true, 1, QStringLiteral("Hour"));
  Line l = PayLine(2, 12);
  EXPECT_EQ(l.units, 40);
  EXPECT_EQ(l.rate, 2.5);
  EXPECT_EQ(l.payment, 100);
  EXPECT_EQ(Gross, Cur(100));
  AddDefaultPayments(session, 0, 3, Gross, Cur(25), 7, 1, 52.14f, true, 1, QStringLiteral("Hour"));
  l = PayLine(3, 12);
  EXPECT_EQ(l.units, 1);
  EXPECT_EQ(l.rate, 100);
  EXPECT_EQ(l.payment, 100);
  // Zero pays a year or a negative yearly total both give a zero salary, not a division.
  EXPECT_EQ(CalcSalary(Cur(5214), 0), vb::Currency{});
  EXPECT_EQ(CalcSalary(Cur(-5), 52), vb::Currency{});
}

// The salary item with no yearly total set counts as no payments. The call returns true and shows
// an information box with style 6 and no extra buttons.
TEST_F(DefaultPaysTest, NoPaymentsNotice) {
  Type(6, 12, QStringLiteral("40"), 1);
  // Queues the answer the message-box double gives when the notice is shown.
  components.messageBox.Answer(1);
  EXPECT_TRUE(AddDefaultPayments(session, 0, 2, Gross, Cur(25), 6, 1, 52.14f, true, 1, QStringLiteral("Hour")));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, QStringLiteral("No payments set up for this employee.\r\n\r\n  Please add some Hour in Gross payments"));
  EXPECT_EQ(call.heading, QStringLiteral("Information Required"));
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 6);
  EXPECT_EQ(PayLine(2, 12).payment, -1);  // the line stays, without rate or amount
  // Inside a pay the notice waits for the caller.
  EXPECT_TRUE(AddDefaultPayments(session, 0, 3, Gross, Cur(25), 6, 1, 52.14f, true, 1, QStringLiteral("Hour"),
                                 DefaultLinesMode::kInsidePay));
  // Still one call: kInsidePay leaves the notice to its caller, though the return value is still
  // true.
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
}

// A later pay (last wage 1) copies the last units for items on the type but prices them at today's
// rate. 32 units at 26 × 1.5 = 39 give 1248.
TEST_F(DefaultPaysTest, LaterPayTakesTheLastUnitsAtTodaysRate) {
  Type(5, 11, QStringLiteral("40"), 1);
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 11, 32, 30, 960)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 13, 5, 10, 50)"));
  AddDefaultPayments(session, 1, 2, Gross, Cur(26), 5, 1, 52.14f, false, 1, QStringLiteral("Hour"));
  const Line l = PayLine(2, 11);
  EXPECT_EQ(l.units, 32);
  EXPECT_EQ(l.rate, 39);
  EXPECT_EQ(l.payment, 1248);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM PaymentDetails WHERE WageID = 2")), 1);  // 13 not carried
}

// The gross of the new lines counts each at its cents, as the window shows them: 75.5 hours at
// 23.45 are 1,770.475 (shown 1,770.48) and 2.5 at 35.175 are 87.9375 (87.94), 1,858.42 where
// their exact sum rounds to 1,858.41. The lines keep their amounts.
TEST_F(DefaultPaysTest, TheGrossCountsEachLineAtItsCents) {
  Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (14, 'Hour', 1, False)"));
  Type(5, 14, QStringLiteral("40"), 1);
  // Item 11 has 0 standard hours and comes second. Its last rate, 35.175, is 23.45 × 1.5, so
  // today's rate equals the stored one.
  Type(5, 11, QStringLiteral("0"), 2);
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 14, 75.5, 23.45, 1770.475)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 11, 2.5, 35.175, 87.9375)"));
  AddDefaultPayments(session, 1, 2, Gross, Cur(23.45), 5, 1, 26.07f, false, 1, QStringLiteral("Hour"));
  EXPECT_EQ(PayLine(2, 14).payment, 1770.475);
  EXPECT_EQ(PayLine(2, 11).payment, 87.9375);
  EXPECT_EQ(Gross, Cur(1858.42));
}

// In an occupation paid a salary the employee's pay rate is a salary, not a rate per unit: a
// line the last pay had keeps the rate it had (3.3 Public Holiday units at 43.27, not at 1.5 times
// a month's pay); a line the last pay did not have, and every line of an hourly occupation, is
// rated at the pay rate times the item's multiplier.
TEST_F(DefaultPaysTest, ASalariedEmployeesOtherLinesKeepTheLastPaysRate) {
  // 75000 a year over 12 pays gives the 6250 monthly pay rate passed in below. Item 12's last line
  // is 1 unit at 6250.
  Wage(QStringLiteral("UPDATE Employees SET YearlyTotal = 75000"));
  Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (14, 'Public Holiday', 1.5, False)"));
  Type(6, 12, QStringLiteral("0"), 0);
  Type(6, 14, QStringLiteral("0"), 1);
  Type(6, 11, QStringLiteral("0"), 2);
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 12, 1, 6250, 6250)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 14, 3.3, 43.27, 142.791)"));
  // Occupation 6 holds the salary item. Public Holiday keeps 3.3 at 43.27, and item 11, absent
  // from the last pay, gets 6250 × 1.5 = 9375 for 0 units. Gross is 6250 + 142.79 = 6392.79.
  AddDefaultPayments(session, 1, 2, Gross, Cur(6250), 6, 4.345f, 12, false, 1, QStringLiteral("Month"));
  Line l = PayLine(2, 14);
  EXPECT_FLOAT_EQ(static_cast<float>(l.units), 3.3f);
  EXPECT_EQ(l.rate, 43.27);
  EXPECT_EQ(l.payment, 142.791);
  EXPECT_EQ(PayLine(2, 12).payment, 6250);
  EXPECT_EQ(PayLine(2, 11).rate, 9375);  // not on the last pay: the pay rate times 1.5, for no units
  EXPECT_EQ(PayLine(2, 11).payment, 0);
  EXPECT_EQ(Gross, Cur(6392.79));

  // The same lines of an hourly occupation follow today's rate.
  Type(5, 14, QStringLiteral("0"), 1);
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (3, 14, 3.3, 43.27, 142.791)"));
  // Type 5 is hourly, with item 14 as its only line. 3.3 units at 30 × 1.5 = 45 give 148.5, which
  // is the whole Gross.
  AddDefaultPayments(session, 3, 4, Gross, Cur(30), 5, 1, 52.14f, false, 1, QStringLiteral("Hour"));
  l = PayLine(4, 14);
  EXPECT_EQ(l.rate, 45);
  EXPECT_EQ(Gross, Cur(148.5));
}

// A taxable allowance on the last pay keeps that pay's rate and amount (0.75 and 75, not the
// name's 0.5). Allowance 1 is on the type but not the last pay, so it starts at 0.
TEST_F(DefaultPaysTest, AllowancesCarriedFromTheLastPay) {
  Wage(QStringLiteral("INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate) VALUES (2, 'Tools', 0.5)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowTypes (EmployeeTypeID, TaxNameID, Orderinlist) VALUES (5, 1, 1)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowTypes (EmployeeTypeID, TaxNameID, Orderinlist) VALUES (5, 2, 2)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) VALUES (1, 2, 100, 0.75, 75)"));
  Wage(QStringLiteral("INSERT INTO NonTaxAllowName (NonTaxNameID, NonTaxallowname, NonTaxRate) VALUES (3, 'Meals', 1)"));
  Wage(QStringLiteral("INSERT INTO NonTaxAllowName (NonTaxNameID, NonTaxallowname, NonTaxRate) VALUES (4, 'Gone', 1)"));
  Wage(QStringLiteral("INSERT INTO NonTaxAllowTypes (EmployeeTypeID, NonTaxNameID, [Order]) VALUES (5, 3, 1)"));
  // Non-taxable 4 was on the last pay but is not listed for type 5, so it is dropped. Listed item
  // 3 gets a 0 line, which is why the count is 1.
  Wage(QStringLiteral("INSERT INTO NonTaxAllowDetails (WageID, NonTaxNameID, Amountcalcon, NonTaxRate, NonTaxAllow) VALUES (1, 4, 10, 1, 10)"));
  AddDefaultTaxable(session, 1, 2, 5);
  AddDefaultNontax(session, 1, 2, 5);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAllow FROM TaxAllowDetails WHERE WageID = 2 AND TaxNameID = 2"))), Cur(75));
  EXPECT_EQ(vb::CDbl(Value(QStringLiteral("SELECT taxallowrate FROM TaxAllowDetails WHERE WageID = 2 AND TaxNameID = 2"))), 0.75);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAllow FROM TaxAllowDetails WHERE WageID = 2 AND TaxNameID = 1"))), Cur(0));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM NonTaxAllowDetails WHERE WageID = 2")), 1);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT NonTaxAllow FROM NonTaxAllowDetails WHERE WageID = 2 AND NonTaxNameID = 3"))), Cur(0));
}

TEST_F(DefaultPaysTest, DeductionsAndContributions) {
  // With no EmployeeDeductions rows, no deduction lines are made.
  AddDefaultDeduct(session, 2, Cur(1000), true, 1, 52.14f);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails WHERE WageID = 2")), 0);
  // The DeductID 0 row adds no line. Item 5, with Null fixed amount and rate, still gets one,
  // worth 35 on 1000 of pay.
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (1, 0, 5, 5)"));
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (1, 5, Null, Null)"));
  AddDefaultDeduct(session, 2, Cur(1000), true, 1, 52.14f);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails WHERE WageID = 2")), 1);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = 2 AND DeductNameID = 5"))), Cur(35));

  Wage(QStringLiteral("INSERT INTO ContributionNames (ContributionNameID, ContributionName, Percentage, TaxName) VALUES (20, 'Union', 1, 'UNION')"));
  // Item 7's fixed 12.99 is the contribution, with 2.10 ESCT on it. Union item 20 ends with 0
  // ESCT.
  Wage(QStringLiteral("INSERT INTO EmployerContributions (EmployeeID, ContributionID, FixedAmount, SpecialRate) VALUES (1, 7, 12.99, 0)"));
  Wage(QStringLiteral("INSERT INTO EmployerContributions (EmployeeID, ContributionID, FixedAmount, SpecialRate) VALUES (1, 20, 0, 0)"));
  AddDefaultContribution(session, 2, Cur(1000), true, 1, 52.14f);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = 2 AND ContributionNameID = 7"))), Cur(2.10));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Contributions FROM ContributionDetails WHERE WageID = 2 AND ContributionNameID = 7"))), Cur(12.99));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = 2 AND ContributionNameID = 20"))), Cur(0));
}

// Breaks the equation for TaxProcessID 3 so that valuing deduction 5 fails inside
// AddDefaultDeduct.
TEST_F(DefaultPaysTest, FailuresReportedAloneAndRaisedInsideAPay) {
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (1, 5, 0, 0)"));
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+' WHERE TaxProcessID = 3"));
  // Only reports made by this call are counted, so earlier fixture activity cannot satisfy the
  // check.
  const auto before = components.errorLog.Reports().size();
  // Dismisses the error box that the standalone call shows.
  components.messageBox.Answer(suite::kAnswerOk);
  AddDefaultDeduct(session, 2, Cur(1000), true, 1, 52.14f);
  ASSERT_GT(components.errorLog.Reports().size(), before);
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.contains(QStringLiteral("AddDefaultDeduct")));
  // Alone, the user is shown the failure; inside a pay it goes on to the pay's own message.
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "The tax equation", "AddDefaultDeduct"));

  // Inside a pay the same failure propagates as VbError. Neither call leaves a DeductionDetails
  // line behind.
  EXPECT_THROW(AddDefaultDeduct(session, 2, Cur(1000), true, 1, 52.14f, DefaultLinesMode::kInsidePay), vb::VbError);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails WHERE WageID = 2")), 0);
}

}  // namespace
