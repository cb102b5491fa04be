// The tax-type copy and the thirteen corrections of the wage database in the order a data set's
// update runs them, on the aged demo's Wage32.mdb (a case for each) and on the demo's own: every
// correction is made once, and a second run changes nothing.
#include "update/migrations/MigrationSteps.h"

#include "update/migrations/tests/WageFixture.h"

#include "tools/mkdata/Builder.h"

namespace update::test {
namespace {

class WageSequenceTest : public WageFixture {
 protected:
  void RunAll() {
    UpdateSteps steps;
    InstallWageSteps(steps);
    EXPECT_TRUE(steps.CheckWagetaxRates(session, wage, QStringLiteral("Wage32.mdb")));
    for (const UpdateSteps::PathStep* correction :
         {&steps.UpdateKiwiSaverDeductNames, &steps.CheckKiwiSaverEnrollType, &steps.CheckKiwiSaverContributionRates,
          &steps.CheckPayInterval, &steps.CheckContributionNames, &steps.FillWageNulls, &steps.FixKiwiSaverTaxCredit,
          &steps.CheckEarnerPremium, &steps.CheckAccommodationBenefit, &steps.FixDeductNames,
          &steps.FixEmployeeDeductions, &steps.CheckNZTaxTypes, &steps.CheckESCTRates}) {
      EXPECT_TRUE((*correction)(session, wage));
    }
  }
};

TEST_F(WageSequenceTest, TheAgedDemoGetsEachCorrectionOnce) {
  mkdata::BuildAgedDemo(korimo::test::Definitions(), temp.PublicDocuments());
  const QString aged = Dump();
  RunAll();
  EXPECT_NE(Dump(), aged);
  // Names and the old 2% row: its employee's deduction and pay lines now on "KiwiSaver 2%" (3).
  EXPECT_EQ(Rows("SELECT DeductNameID, Deductionname, CountryPhone, TaxName FROM DeductNames WHERE DeductNameID IN "
                 "(1, 2, 3, 9) ORDER BY 1"),
            QStringList({"1|KiwiSaver 4%|64|KiwiSaver", "2|KiwiSaver 8%|64|KiwiSaver", "3|KiwiSaver 2%|64|KiwiSaver"}));
  EXPECT_EQ(Rows("SELECT DeductID FROM EmployeeDeductions WHERE EmployeeID = 3"), QStringList{"3"});
  EXPECT_EQ(Count("SELECT Count(*) FROM DeductionDetails WHERE DeductNameID = 3"), 3);
  EXPECT_EQ(Count("SELECT Count(*) FROM DeductionDetails WHERE DeductNameID = 9"), 0);
  // Empty amounts and limits, the enrolment type, the credit.
  EXPECT_EQ(Count("SELECT Count(*) FROM Wages WHERE ESCTDeductions Is Null OR TaxCreditComplying Is Null"), 0);
  EXPECT_EQ(Rows("SELECT DeductNameID, CountryPhone, [Order], LowerThreshold, UpperThreshold, MaxPercent FROM "
                 "DeductNames WHERE DeductNameID = 8"),
            QStringList{"8|0|0|0|0|0"});
  EXPECT_EQ(Count("SELECT Count(*) FROM EmployeeDeductions WHERE FixedAmount Is Null OR SpecialRate Is Null"), 0);
  EXPECT_EQ(Text("SELECT KSEnrollType FROM Employees INNER JOIN KiwiSaverEnrollType ON Employees.KiwiSaverEnrolID = "
                 "KiwiSaverEnrollType.KSEnrollTypeID WHERE EmployeeID = 4"),
            "Not Enrolled");
  EXPECT_EQ(Text("SELECT TaxCreditKiwiSaver FROM Wages WHERE WageID = 1"), "218.75");
  // Tax types: the names of today, SB third, nothing added.
  EXPECT_EQ(Rows("SELECT Taxname, [Order] FROM TaxTypes WHERE TaxTypeID IN (2, 6, 9) ORDER BY TaxTypeID"),
            QStringList({"Secondary Bottom - SB|3", "Schedular Payment @ 10.5%|7", "Lump Sum @ 12.54%|11"}));
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes"), 10);
  EXPECT_TRUE(Reported().isEmpty()) << Reported().join(QLatin1Char('\n')).toStdString();

  const QString once = Dump();
  RunAll();
  EXPECT_EQ(Dump(), once);
  EXPECT_TRUE(Reported().isEmpty());
}

TEST_F(WageSequenceTest, TheDemoChangesNothingTheSecondTime) {
  RunAll();
  // Only its ordinary deduction goes to every country.
  EXPECT_EQ(Count("SELECT CountryPhone FROM DeductNames WHERE Deductionname = 'Union Fees'"), 0);
  const QString once = Dump();
  RunAll();
  EXPECT_EQ(Dump(), once);
  EXPECT_TRUE(Reported().isEmpty());
}

}  // namespace
}  // namespace update::test
