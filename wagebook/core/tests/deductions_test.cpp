// Deduction and contribution amounts: the item's limits, the employee's own settings, the
// thresholds, rate and cap, and the rounding equation's failures.
#include "wagebook/core/modDeductions.h"

#include "wagebook/core/modTaxEquations.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

using CalcFn = void (*)(WageSession&, float, vb::Currency, vb::Currency, std::int32_t, float, float&, vb::Currency&,
                        vb::Currency&);
using LimitFn = float (*)(WageSession&, std::int32_t, std::int32_t);

struct Kind {
  const char* table;
  const char* key;
  CalcFn calc;
  LimitFn limit;
};

class DeductionsTest : public wagebook::test::PayeTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    Employee(1, 1, QStringLiteral("M"));
    const Kind k = GetParam();
    // id, percentage, lower, upper, max percent
    const char* rows[] = {
        "50, 2, 5200, 26000, 0",    // thresholds
        "51, 2, 0, 0, 10",          // a cap of 10 %
        "52, 2, 104000, 0, 0",      // a lower threshold above any pay
        "53, 5, 0, 26000, 1",       // cap taken of the argument, not the thresholded amount
        "54, 0, 0, 1234.56, 0",     // a threshold kept as a Single
        "55, Null, Null, Null, Null",
    };
    for (const char* r : rows)
      Wage(QStringLiteral("INSERT INTO %1 (%2, Percentage, LowerThreshold, UpperThreshold, MaxPercent) VALUES (%3)")
               .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.key), QString::fromLatin1(r)));
  }
};

TEST_P(DeductionsTest, LineAmounts) {
  const struct {
    float special;
    double fixed;
    double calcOn;
    int item;
    float pays;
    float percentage;
    double calculatedOn;
    double amount;
  } cases[] = {
      {0, 50, 1000, 50, 52, 100, 50, 50},     // a fixed amount is 100 % of itself
      {0, 50, 300, 51, 52, 100, 30, 30},      // ... and capped too: 10 % of 300
      {0, 0, 1000, 50, 52, 2, 400, 8},        // 500 a pay at most, less 100 a pay
      {0, 0, 1000, 52, 52, 2, 0, 0},          // the lower threshold takes it all
      {0, 0, 1000, 50, 0, 2, 1000, 20},       // a one-off interval: no thresholds
      {-1, 0, 1000, 50, 52, 2, 400, 8},       // a special rate of 0 or less: the item's
      {3, 0, 1000, 50, 52, 3, 400, 12},       // the special rate
      {0, 0, 1000, 99, 52, 0, 1000, 0},       // an item without a row
      {0, 0, 1000, 53, 52, 5, 10, 10},        // 5 % of 500 is 25, cut to 1 % of 1000
      {0, 0, 1000, 55, 52, 0, 1000, 0},       // Null limits count as 0
      {0, 0, 1000.333, 50, 0, 2, 1000.333, 20.00},  // the equation cuts both to cents
  };
  for (const auto& c : cases) {
    float percentage = -7;
    vb::Currency calculatedOn = Cur(-7), amount = Cur(-7);
    GetParam().calc(session, c.special, Cur(c.fixed), Cur(c.calcOn), c.item, c.pays, percentage, calculatedOn, amount);
    EXPECT_EQ(percentage, c.percentage) << c.item << " " << c.fixed << " " << c.calcOn;
    EXPECT_EQ(calculatedOn, Cur(c.calculatedOn)) << c.item << " " << c.fixed << " " << c.calcOn;
    EXPECT_EQ(amount, Cur(c.amount)) << c.item << " " << c.fixed << " " << c.calcOn;
  }
}

TEST_P(DeductionsTest, LimitsBySelectorAndAsMoney) {
  const LimitFn limit = GetParam().limit;
  EXPECT_EQ(limit(session, 50, 0), 26000.0f);
  EXPECT_EQ(limit(session, 50, 1), 5200.0f);
  EXPECT_EQ(limit(session, 51, 2), 10.0f);
  EXPECT_EQ(limit(session, 53, 3), 5.0f);
  EXPECT_EQ(limit(session, 50, 4), 0.0f);
  EXPECT_EQ(limit(session, 50, -1), 0.0f);
  EXPECT_EQ(limit(session, 99, 0), 0.0f);
  EXPECT_EQ(limit(session, 55, 3), 0.0f);
  // 1234.56 read as a Single and used as money is 1234.5601.
  float percentage = 0;
  vb::Currency calculatedOn, amount;
  GetParam().calc(session, 0, {}, Cur(5000), 54, 1, percentage, calculatedOn, amount);
  EXPECT_EQ(calculatedOn, vb::Currency::FromRaw(12345601));
}

TEST_P(DeductionsTest, AFailingRoundingEquationRaisesAndLeavesTheAmount) {
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+' WHERE TaxProcessID = 3"));
  float percentage = 0;
  vb::Currency calculatedOn, amount = Cur(12.34);
  EXPECT_THROW(GetParam().calc(session, 0, {}, Cur(1000), 50, 0, percentage, calculatedOn, amount), TaxEquationError);
  EXPECT_EQ(amount, Cur(12.34));
  EXPECT_THROW(PercentOfAmount(session, Cur(1000), 2), TaxEquationError);
}

INSTANTIATE_TEST_SUITE_P(Items, DeductionsTest,
                         ::testing::Values(Kind{"DeductNames", "DeductNameID", &CalcDeductAmount, &GetDeductLimits},
                                           Kind{"ContributionNames", "ContributionNameID", &CalcContributionAmount,
                                                &GetContributionLimits}),
                         [](const auto& info) { return std::string(info.param.table); });

class EmployeeSettingsTest : public wagebook::test::PayeTest {};

TEST_F(EmployeeSettingsTest, LeaveTheCallersValuesWhereThereAreNone) {
  Employee(1, 1, QStringLiteral("M"));
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                      "VALUES (1, 5, 25.5, 3.5, 'KiwiSaver')"));
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                      "VALUES (1, 6, Null, Null, Null)"));
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (2, 7, 9, 9)"));
  Wage(QStringLiteral("INSERT INTO EmployerContributions (EmployeeID, ContributionID, FixedAmount, SpecialRate) "
                      "VALUES (1, 7, Null, 4)"));

  float rate = -1;
  vb::Currency fixed = Cur(-1);
  QString taxName = QStringLiteral("before");
  GetEmpDeduct(session, 5, rate, fixed);
  GetKSEmpDeduct(session, 5, taxName);
  EXPECT_EQ(rate, 3.5f);
  EXPECT_EQ(fixed, Cur(25.5));
  EXPECT_EQ(taxName, QStringLiteral("KiwiSaver"));

  for (int item : {6, 7, 99}) {  // Null fields, another employee's row, no row
    rate = -1;
    fixed = Cur(-1);
    taxName = QStringLiteral("before");
    GetEmpDeduct(session, item, rate, fixed);
    GetKSEmpDeduct(session, item, taxName);
    EXPECT_EQ(rate, -1.0f) << item;
    EXPECT_EQ(fixed, Cur(-1)) << item;
    EXPECT_EQ(taxName, QStringLiteral("before")) << item;
  }

  rate = -1;
  fixed = Cur(-1);
  GetEmpContribution(session, 7, rate, fixed);
  EXPECT_EQ(rate, 4.0f);
  EXPECT_EQ(fixed, Cur(-1));
  Wage(QStringLiteral("DROP TABLE EmployerContributions"));
  EXPECT_THROW(GetEmpContribution(session, 7, rate, fixed), vb::VbError);
}

}  // namespace
