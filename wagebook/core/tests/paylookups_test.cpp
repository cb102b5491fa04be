// Lookups of the current employee's pay interval, KiwiSaver membership and taxable allowances,
// the payment lines query, the ESCT of a contribution line, and the cents a line counts at.
#include "wagebook/core/PayLookups.h"

#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

constexpr int kWeeklyPay = 1, kMonthlyPay = 4;
// Contribution items of the shipped skeleton: 7 the KiwiSaver employer 3.5%.
constexpr int kKiwiSaverEmployer = 7;

class WagePayTest : public wagebook::test::PayeTest {};

TEST_F(WagePayTest, PayIntervalOfTheCurrentEmployee) {
  Employee(1, kMonthlyPay, QStringLiteral("M"));
  EXPECT_EQ(GetPayIntervalName(session), QStringLiteral("Monthly"));
  EXPECT_EQ(GetPaysPerYear(session), 12.0f);
  EXPECT_EQ(GetPayIntervalID(session), 4.0f);
  EXPECT_EQ(GetKiwiSaverCredit(session, vb::Date{46000}), vb::Currency{});  // 4 stored: still 0
  // An interval without its row: the empty name and zeros.
  Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = 77"));
  EXPECT_EQ(GetPayIntervalName(session), QString());
  EXPECT_EQ(GetPaysPerYear(session), 0.0f);
  EXPECT_EQ(GetPayIntervalID(session), 0.0f);
  // A Null pays per year fails; so does every lookup without the PayInterval table.
  Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = 1"));
  Wage(QStringLiteral("UPDATE PayInterval SET PaysPerYear = Null WHERE PayIntervalID = 1"));
  EXPECT_THROW(GetPaysPerYear(session), vb::VbError);
  Wage(QStringLiteral("DROP TABLE PayInterval"));
  EXPECT_EQ(GetKiwiSaverCredit(session, vb::Date{46000}), vb::Currency{});  // reads nothing: never fails
  EXPECT_THROW(GetPayIntervalName(session), vb::VbError);
}

TEST_F(WagePayTest, SumOfTaxableAllowAndKiwiSaverMembership) {
  Employee(1, kWeeklyPay, QStringLiteral("M"), 0, true);
  EXPECT_EQ(SumOfTaxableAllow(session.WageDB, 1), vb::Currency{});
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                      "VALUES (1, 1, 100, 1, 100.25)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                      "VALUES (1, 1, 10, 1, 10.5)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                      "VALUES (2, 1, 10, 1, 99)"));
  EXPECT_EQ(SumOfTaxableAllow(session.WageDB, 1), Cur(110.75));
  // Each line counts at its cents, as the window shows it: 12.345 and 7.125 are 12.35 and 7.13.
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                      "VALUES (3, 1, 8.23, 1.5, 12.345)"));
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                      "VALUES (3, 1, 2.85, 2.5, 7.125)"));
  EXPECT_EQ(SumOfTaxableAllow(session.WageDB, 3), Cur(19.48));

  EXPECT_TRUE(IsKiwiSaverEnrolled(session.WageDB, 1));
  Wage(QStringLiteral("UPDATE Employees SET KiwiSaverEnrolled = False"));
  EXPECT_FALSE(IsKiwiSaverEnrolled(session.WageDB, 1));
  try {
    IsKiwiSaverEnrolled(session.WageDB, 2);
    ADD_FAILURE() << "an employee without a row must raise";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 3021);
  }
}

// A line's amount as it counts in its pay's totals: the cents the currency format shows, halves
// away from zero, whatever the region.
TEST(LineCentsTest, TheCentsTheWindowShows) {
  const struct {
    double amount, cents;
  } cases[] = {{1770.475, 1770.48}, {87.9375, 87.94}, {11.725, 11.73}, {11.7249, 11.72}, {12.345, 12.35},
               {142.791, 142.79}, {-0.005, -0.01}, {-12.3449, -12.34}, {0.0049, 0}, {2120, 2120}};
  for (const char* region : {"en_NZ", "de_DE"}) {
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    for (const auto& k : cases) {
      EXPECT_EQ(LineCents(Cur(k.amount)), Cur(k.cents)) << k.amount;
      EXPECT_EQ(LineCents(Cur(k.amount)), vb::CCur(vb::Variant(vb::Format(vb::Variant(Cur(k.amount)), "Fixed"))))
          << k.amount << " as the payslip prints it";
    }
  }
}

TEST_F(WagePayTest, PaymentLinesQuery) {
  EXPECT_EQ(GetPaymentLinesSQL(42, false),
            QStringLiteral("SELECT DISTINCTROW IIf([PaymentNames].[Calculation]>0,[PaymentNames].[PayUnitname] & ' (x' & "
                           "[PaymentNames].[Calculation] & ')',[PaymentNames].[PayUnitname]) AS [PaymentName], "
                           "PaymentDetails.[DetailHours], PaymentDetails.[EquivPayRate], PaymentDetails.[Payment] "
                           "FROM PaymentNames INNER JOIN PaymentDetails ON PaymentNames.[PaymentNameID] = "
                           "PaymentDetails.[PaymentnameID] WHERE PaymentDetails.[WageID] = 42;"));
  EXPECT_EQ(GetPaymentLinesSQL(7, true),
            QStringLiteral("SELECT DISTINCTROW IIf([PaymentNames].[Calculation]>0,[PaymentNames].[PayUnitname] & ' (x' & "
                           "[PaymentNames].[Calculation] & ')',[PaymentNames].[PayUnitname]) AS [PaymentName], "
                           "PaymentNames.[PaymentNameID], PaymentDetails.[DetailHours], PaymentDetails.[EquivPayRate], "
                           "PaymentNames.[Salary], PaymentDetails.[Payment] FROM PaymentNames INNER JOIN PaymentDetails "
                           "ON PaymentNames.[PaymentNameID] = PaymentDetails.[PaymentnameID] WHERE PaymentDetails.[WageID] = 7;"));
  // It runs, and names a multiplier only when there is one.
  Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (1, 'Hour', 1.5, False)"));
  Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (2, 'Salary', 0, True)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (7, 1, 2, 30, 60)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (7, 2, 1, 900, 900)"));
  dao::Recordset rs = session.WageDB.OpenRecordset(GetPaymentLinesSQL(7, true), dao::dbOpenSnapshot);
  QStringList names;
  for (; !rs.EOF_(); rs.MoveNext()) names << vb::CStr(rs.Fields(QStringLiteral("PaymentName")).Value());
  rs.Close();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Hour (x1.5)"), QStringLiteral("Salary")}));
}

TEST_F(WagePayTest, EsctOfAKiwiSaverContribution) {
  Employee(1, kWeeklyPay, QStringLiteral("M"), 0, true);
  Wage(QStringLiteral("INSERT INTO ContributionNames (ContributionNameID, ContributionName, TaxName, CountryPhone) "
                      "VALUES (20, 'Union fees', 'UNION', 64)"));
  const struct {
    int item;
    double contribution;
    double taxable;
    double esct;
  } cases[] = {
      {20, 100, 1000, 0},                      // not a KiwiSaver item
      {kKiwiSaverEmployer, 12.99, 1000, 2.10},  // 12 x 17.5% (52,140 a year)
      {kKiwiSaverEmployer, 12.99, 0, 1.26},     // below every band: the lowest band's 10.5%
      {kKiwiSaverEmployer, 35.00, 1000, 6.12},  // 6.125 cut to cents, as Inland Revenue does
      {kKiwiSaverEmployer, 45.675, 1305, 13.50},  // 45 x 30% (68,042.70 a year)
      {kKiwiSaverEmployer, 100, 359.02, 10.50},   // 18,719.30 a year: up to 18,720 is 10.5%
      {kKiwiSaverEmployer, 100, 5000, 39},
      {99, 100, 1000, 0},                       // no such item
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalcESCT(session, c.item, Cur(c.contribution), Cur(c.taxable)), Cur(c.esct))
        << c.item << " " << c.contribution << " " << c.taxable;
}

TEST_F(WagePayTest, EsctBandsWhateverTheRegionAndWithoutBands) {
  Employee(1, kWeeklyPay, QStringLiteral("M"), 0, true);
  {
    // 359.05 a week is 18,720.867 a year: the annual amount reaches the SQL with its decimals.
    vb::ScopedRegional region(QStringLiteral("pt_BR"));
    EXPECT_EQ(CalcESCT(session, kKiwiSaverEmployer, Cur(100), Cur(359.05)), Cur(17.50));
    EXPECT_EQ(CalcESCT(session, kKiwiSaverEmployer, Cur(100), Cur(359.02)), Cur(10.50));
  }
  // Bands that start above the annual amount: the lowest one's rate; no bands at all: 0.
  Wage(QStringLiteral("DELETE FROM ESCT WHERE Salary < 18720"));
  EXPECT_EQ(CalcESCT(session, kKiwiSaverEmployer, Cur(100), Cur(100)), Cur(17.50));
  Wage(QStringLiteral("DELETE FROM ESCT"));
  EXPECT_EQ(CalcESCT(session, kKiwiSaverEmployer, Cur(100), Cur(1000)), vb::Currency{});
}

}  // namespace
