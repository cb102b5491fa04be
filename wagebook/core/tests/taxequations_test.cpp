// The stored tax equations: the lookup by process and country, the variables filled in as plain
// numbers, infix (New Zealand) and postfix (other countries) evaluation, and failures raised
// instead of made-up amounts.
#include "wagebook/core/modTaxEquations.h"

#include "CommonCode/krFunctions.h"
#include "platform/vb/Regional.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using wagebook::ApplyTaxEquation;
using wagebook::CountrySpecificEquation;
using wagebook::FillTaxEquation;
using wagebook::PlainNumber;
using wagebook::TaxEquationError;

class TaxEquationsTest : public wagebook::test::PayeTest {
 protected:
  // Replaces whatever row the process and country had with exactly one row, so a test never reads
  // an earlier one; a null QString stores SQL Null, which is not the same as an empty equation.
  void Equation(int process, int country, const QString& equation) {
    Modules(QStringLiteral("DELETE FROM TaxEquations WHERE TaxProcessID = %1 AND CountryPhone = %2").arg(process).arg(country));
    Modules(QStringLiteral("INSERT INTO TaxEquations (TaxProcessID, CountryPhone, Equation) VALUES (%1, %2, %3)")
                .arg(process)
                .arg(country)
                .arg(equation.isNull() ? QStringLiteral("Null") : QStringLiteral("'") + equation + QStringLiteral("'")));
  }
  // The Country setting decides which country's rows are looked up and whether filling and
  // evaluation are infix or postfix, so tests for other countries set it first.
  void Country(int code) { WriteSetting(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QString::number(code)); }
  // Counting the error log's reports lets a test show that each failure adds exactly one.
  int Reports() const { return static_cast<int>(components.errorLog.Reports().size()); }
};

// With no row at all, the amount comes back rounded to cents (1234.5678 to 1234.57), whatever the
// pays per year, even 0, and nothing is reported.
TEST_F(TaxEquationsTest, NoRowGivesTheAmountAtAnyPaysPerYear) {
  Modules(QStringLiteral("DELETE FROM TaxEquations"));
  for (float pays : {0.0f, 1.0f, 12.0f, 52.14f})
    EXPECT_EQ(CountrySpecificEquation(session, Cur(1234.5678), pays, 2, Cur(0)), Cur(1234.57)) << pays;
  EXPECT_EQ(Reports(), 0);
}

TEST_F(TaxEquationsTest, NullEquationOrNoFunctionNameGivesAmountTimesPays) {
  Equation(7, 64, QString());
  EXPECT_EQ(CountrySpecificEquation(session, Cur(100), 0, 7, Cur(0)), Cur(100));  // 0 pays count as 1
  EXPECT_EQ(CountrySpecificEquation(session, Cur(100), 12, 7, Cur(0)), Cur(1200));
  // 100 times 26.07 pays gives 2607.
  Equation(8, 64, QStringLiteral("x*p"));  // names no function: nothing is evaluated
  EXPECT_EQ(CountrySpecificEquation(session, Cur(100), 26.07f, 8, Cur(0)), Cur(2607));
  EXPECT_EQ(Reports(), 0);
}

TEST_F(TaxEquationsTest, OtherCountriesUsePostfix) {
  Country(61);
  Equation(3, 61, QStringLiteral("d 0.1 *"));
  // Each filled postfix token is followed by a space, including the last.
  EXPECT_EQ(FillTaxEquation(QStringLiteral("d 0.1 *"), 61, Cur(1000), 1, Cur(0)), QStringLiteral("1000 0.1 * "));
  EXPECT_EQ(CountrySpecificEquation(session, Cur(1000), 0, 3, Cur(0)), Cur(100));
  // Every d, D, t, T is the amount, every p, P the pays per year.
  EXPECT_EQ(FillTaxEquation(QStringLiteral("T P / D p * +"), 61, Cur(-12.5), 52.14f, Cur(0)),
            QStringLiteral("-12.5 52.14 / -12.5 52.14 * + "));
  // The New Zealand row is not used in Australia.
  EXPECT_EQ(CountrySpecificEquation(session, Cur(1000.57), 52.14f, 1, Cur(0)), Cur(1000.57));
}

TEST_F(TaxEquationsTest, NewZealandFillsTheVariablesOfTheFirstNameFound) {
  const struct {
    const char* equation;
    const char* filled;
  } cases[] = {
      {"SALARY(x*INT(p))", "SALARY(1234.5*INT(52.14))"},
      {"ROUND(x*p)+PAYE(t)", "ROUND(1234.5*p)+PAYE(t)"},  // ROUND comes before PAYE: only x
      {"PAYE(t/p)", "PAYE(1234.5/52.14)"},
      {"METAXCODE((t-x)/p)", "METAXCODE((1234.5-520.25)/52.14)"},
      {"MLTAXCODE(t*p)", "MLTAXCODE(1234.5*52.14)"},
      {"paye(t)", "52.14aye(1234.5)"},  // found without regard to case, replaced with it
      {"x*p", ""},
  };
  // The meaning of the variables depends on the first function name found: under METAXCODE, x is
  // the last argument (520.25) and t the amount, while under SALARY and ROUND x is the amount. An
  // equation naming no function fills to an empty string.
  for (const auto& c : cases)
    EXPECT_EQ(FillTaxEquation(QString::fromLatin1(c.equation), 64, Cur(1234.5), 52.14f, Cur(520.25)),
              QString::fromLatin1(c.filled))
        << c.equation;
  // A tiny negative amount keeps its sign and four decimals rather than being written in exponent
  // form.
  EXPECT_EQ(FillTaxEquation(QStringLiteral("SALARY(x)"), 64, Cur(-0.0001), 1, Cur(0)), QStringLiteral("SALARY(-0.0001)"));
}

TEST_F(TaxEquationsTest, NumbersArePlainWhateverTheRegion) {
  // These regions write numbers with a decimal comma, so the expected point shows the text does
  // not follow the region.
  for (const char* locale : {"en_NZ", "pt_BR", "es_UY"}) {
    vb::ScopedRegional region(QString::fromLatin1(locale));
    EXPECT_EQ(PlainNumber(52.14f), QStringLiteral("52.14")) << locale;
    EXPECT_EQ(PlainNumber(13.035f), QStringLiteral("13.035")) << locale;
    EXPECT_EQ(PlainNumber(Cur(1234567.125)), QStringLiteral("1234567.125")) << locale;
    EXPECT_EQ(PlainNumber(Cur(-0.5)), QStringLiteral("-0.5")) << locale;
    // 1000.57 times INT(52.14) = 52 is 52029.64; the result is 52029.
    EXPECT_EQ(ApplyTaxEquation(QStringLiteral("SALARY(x*INT(p))"), 64, Cur(1000.57), 52.14f, Cur(0)), Cur(52029)) << locale;
  }
}

TEST_F(TaxEquationsTest, TheShippedEquationsGiveInlandRevenuesFigures) {
  EXPECT_EQ(CountrySpecificEquation(session, Cur(1000), 52.14f, 1, Cur(0)), Cur(52000));
  EXPECT_EQ(CountrySpecificEquation(session, Cur(1500), 12, 1, Cur(0)), Cur(18000));
  // 1000.57 times INT(26.07) = 26 is 26014.82, given as 26014.
  EXPECT_EQ(CountrySpecificEquation(session, Cur(1000.57), 26.07f, 1, Cur(0)), Cur(26014));
  EXPECT_EQ(CountrySpecificEquation(session, Cur(8918), 52.14f, 2, Cur(0)), Cur(171.50));  // M weekly $1,000
  EXPECT_EQ(CountrySpecificEquation(session, Cur(2373), 12, 2, Cur(0)), Cur(197.73));      // M monthly $1,500
  EXPECT_EQ(CountrySpecificEquation(session, Cur(13683.5), 52.14f, 4, Cur(312)), Cur(257.14));  // ME weekly $1,300
  EXPECT_EQ(CountrySpecificEquation(session, Cur(96.2599), 52.14f, 3, Cur(0)), Cur(96.25));   // flat: cut to cents
  EXPECT_EQ(CountrySpecificEquation(session, Cur(35.0199), 0, 3, Cur(0)), Cur(35.01));        // percentages too
  EXPECT_EQ(Reports(), 0);
}

TEST_F(TaxEquationsTest, FailuresAreReportedOnceAndRaised) {
  // Each failure must raise TaxEquationError and add exactly one report, and that report must name
  // CountrySpecificEquation as its procedure.
  auto expectFailure = [&](const char* what, auto&& call) {
    const int before = Reports();
    EXPECT_THROW(call(), TaxEquationError) << what;
    ASSERT_EQ(Reports(), before + 1) << what;
    EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith(QStringLiteral("CountrySpecificEquation")))
        << what;
  };
  // An equation the evaluator rejects is not turned into the amount times the pays per year.
  Equation(2, 64, QStringLiteral("2*3+FOO(1)+4"));
  expectFailure("unknown function", [&] { CountrySpecificEquation(session, Cur(100), 52.14f, 2, Cur(0)); });
  Equation(2, 64, QStringLiteral("PAYE(t/0)"));
  expectFailure("division by zero", [&] { CountrySpecificEquation(session, Cur(100), 52.14f, 2, Cur(0)); });
  // Filling finds paye whatever its case but then replaces its p with the pays, which gives
  // 52.14aye(100), a name the evaluator rejects.
  Equation(2, 64, QStringLiteral("paye(t)"));
  expectFailure("name in lower case", [&] { CountrySpecificEquation(session, Cur(100), 52.14f, 2, Cur(0)); });
  // 10 to the power of 300 is far beyond what a currency value can hold, so the failure is raised
  // rather than the amount being cut down.
  Equation(2, 64, QStringLiteral("PAYE(10^t)"));
  expectFailure("beyond the currency", [&] { CountrySpecificEquation(session, Cur(300), 52.14f, 2, Cur(0)); });

  Country(61);
  // Outside New Zealand only d, D, t, T, p and P are filled, so x stays a token that postfix
  // evaluation rejects.
  Equation(3, 61, QStringLiteral("d x *"));
  expectFailure("postfix token", [&] { CountrySpecificEquation(session, Cur(100), 1, 3, Cur(0)); });

  // Back in New Zealand, process 1 is looked up again, so the failures below come from the
  // database rather than from the equation.
  Country(64);
  ASSERT_TRUE(QFile::remove(wagebook::test::ModulesPath(temp)));
  expectFailure("no modules database", [&] { CountrySpecificEquation(session, Cur(100), 52.14f, 1, Cur(0)); });
  // Opening for writing leaves a zero-byte file in the database's place: the file exists but has
  // no TaxEquations table.
  QFile(wagebook::test::ModulesPath(temp)).open(QIODevice::WriteOnly);  // an empty file: no table
  expectFailure("no table", [&] { CountrySpecificEquation(session, Cur(100), 52.14f, 1, Cur(0)); });
}

}  // namespace
