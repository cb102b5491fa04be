// The shipped main scale and equations against Inland Revenue's method worked out in exact
// decimals, for every whole-dollar annual amount up to $302,335 at the four pay intervals, and
// with the independent earner credit over its whole band.
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modTaxEquations.h"

#include "platform/vb/Conversions.h"
#include "wagebook/core/tests/PayeFixture.h"

#include <QString>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using wagebook::ApplyTaxEquation;
using wagebook::TaxBySteps;
using wagebook::TaxCodeCredits;
using wagebook::TaxStep;

// Inland Revenue's PAYE of one pay in cents, from the whole-dollar annual amount: income tax by
// the brackets plus the earners' levy (at most $2,741.22), less the independent earner credit for
// ME; over 52 cut to cents; for other intervals times 52 over the pays, cut to cents. Amounts in
// ten-thousandths of a dollar, so every step is exact.
std::int64_t ReferencePaye(std::int64_t annual, std::int64_t pays, bool independentEarner) {
  const std::int64_t brackets[][2] = {{15600, 1050}, {53500, 1750}, {78100, 3000}, {180000, 3300}, {INT64_MAX, 3900}};
  std::int64_t total = 0, lower = 0;
  for (const auto& b : brackets) {
    if (annual <= lower) break;
    total += (std::min(annual, b[0]) - lower) * b[1];
    lower = b[0];
  }
  total += annual >= 156641 ? 27412200 : annual * 175;
  if (independentEarner) {
    if (annual >= 24000 && annual <= 66000) {
      total -= 5200000;
    } else if (annual >= 66001 && annual <= 69999) {
      total -= 5200000 - (annual - 66000) * 1300;
    }
  }
  const std::int64_t weekly = total / 5200;  // never negative here
  return pays == 52 ? weekly : weekly * 52 / pays;
}

class PayeSweepTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    // The rows, read once.
    dao::Recordset steps = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT upperlimit, taxrate FROM TaxSteps WHERE taxtypeID = 1 ORDER BY upperlimit"), dao::dbOpenSnapshot);
    for (; !steps.EOF_(); steps.MoveNext())
      mainScale.push_back({vb::CCur(steps.Fields(0).Value()), vb::CDbl(steps.Fields(1).Value())});
    steps.Close();
    dao::Database modules = dao::DBEngine().OpenDatabase(wagebook::test::ModulesPath(temp));
    dao::Recordset rs = modules.OpenRecordset(
        QStringLiteral("SELECT TaxProcessID, Equation FROM TaxEquations WHERE CountryPhone = 64"), dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) equations[vb::CLng(rs.Fields(0).Value())] = rs.Fields(1).Value();
    rs.Close();
    modules.Close();
    ASSERT_EQ(mainScale.size(), 6u);
    ASSERT_EQ(equations.size(), 5u);
    pays = vb::CSng(Value(QStringLiteral("SELECT PaysPerYear FROM PayInterval WHERE PayIntervalID = 1")));
    ASSERT_EQ(pays, 52.14f);
  }

  // The pay's PAYE as CalcPAYEBySteps works it out from the annual amount, in cents.
  std::int64_t ProgramPaye(std::int64_t annual, float paysPerYear, const QString& taxCode) {
    const vb::Currency amount = vb::Currency::FromRaw(annual * vb::Currency::kScale);
    const vb::Currency tax = TaxBySteps(mainScale, amount);
    const auto credit = TaxCodeCredits(taxCode, amount, paysPerYear, 2);
    const vb::Currency paye =
        ApplyTaxEquation(equations.at(credit.Process), 64, tax, paysPerYear, credit.Credit) - credit.Adjustment;
    EXPECT_EQ(paye.raw % 100, 0);
    return paye.raw / 100;
  }

  std::vector<TaxStep> mainScale;
  std::map<int, vb::Variant> equations;
  float pays = 0;
  const float intervals[4] = {52.14f, 26.07f, 13.035f, 12.0f};
};

TEST_F(PayeSweepTest, MainScaleMatchesTheMethodUpTo302335) {
  int differences = 0;
  for (std::int64_t annual = 0; annual <= 302335 && differences < 10; ++annual) {
    for (float interval : intervals) {
      const std::int64_t want = ReferencePaye(annual, static_cast<std::int64_t>(interval), false);
      const std::int64_t got = ProgramPaye(annual, interval, QStringLiteral("M"));
      if (got != want) {
        ++differences;
        ADD_FAILURE() << "annual " << annual << " pays " << interval << ": " << got << " cents, Inland Revenue " << want;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(PayeSweepTest, IndependentEarnerMatchesTheMethodOverItsBand) {
  int differences = 0;
  for (std::int64_t annual = 23000; annual <= 71000 && differences < 10; ++annual) {
    for (float interval : intervals) {
      const std::int64_t want = ReferencePaye(annual, static_cast<std::int64_t>(interval), true);
      const std::int64_t got = ProgramPaye(annual, interval, QStringLiteral("ME"));
      if (got != want) {
        ++differences;
        ADD_FAILURE() << "annual " << annual << " pays " << interval << ": " << got << " cents, Inland Revenue " << want;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// The first equation: the pay times 52, 26, 13 or 12 in whole dollars, for pays with cents.
TEST_F(PayeSweepTest, AnnualAmountIsThePayTimesThePaysInWholeDollars) {
  std::mt19937 random(31032027u);
  std::uniform_int_distribution<std::int64_t> cents(0, 1200000);
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t pay = cents(random);
    for (float interval : intervals) {
      const std::int64_t want = pay * static_cast<std::int64_t>(interval) / 100;
      const vb::Currency got = ApplyTaxEquation(equations.at(1), 64, vb::Currency::FromRaw(pay * 100), interval, {});
      ASSERT_EQ(got.raw, want * vb::Currency::kScale) << pay << " cents at " << interval;
    }
  }
}

}  // namespace
