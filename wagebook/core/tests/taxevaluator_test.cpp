// The tax equation evaluator: values and error codes of the expressions the stored equations and
// their mistakes produce, and random text that must end in a number without a crash or a hang.
#include "wagebook/core/TaxEvaluator.h"

#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

using wagebook::TaxEvaluator;

struct Case {
  const char* expression;
  double value;
  int error;
};

double Evaluate(const QString& text, int* error = nullptr, bool* assigned = nullptr) {
  TaxEvaluator eval;
  eval.SetExpression(text);
  const double value = eval.Result();
  if (error) *error = eval.Error();
  if (assigned) *assigned = eval.Assigned();
  return value;
}

TEST(TaxEvaluatorTest, ValuesAndErrorCodes) {
  const Case cases[] = {
      // The tax functions: cents and dollars cut off, two-decimal values kept, ROUND halves away.
      {"PAYE(123.456)", 123.45, 0},
      {"SALARY(521.99)", 521, 0},
      {"ROUND(2.3456)", 2.35, 0},
      {"ROUND(0.125)", 0.13, 0},
      {"ROUND(-0.125)", -0.13, 0},
      {"PAYE(0.29)", 0.29, 0},
      {"PAYE(-1.234)", -1.24, 0},
      {"METAXCODE(10.019)", 10.01, 0},
      {"MLTAXCODE(7.5)", 7.5, 0},
      // Precedence, signs and powers.
      {"2+3*4", 14, 0},
      {"(2+3)*4", 20, 0},
      {"10-2-3", 5, 0},
      {"2^3*2", 16, 0},
      {"-2^2", -4, 0},
      {"2*(-3)", -6, 0},
      {"2*-3", 0, 2},
      {"5--3", 5, 2},
      {"8/4/2", 1, 0},
      // Numbers: either decimal mark, one of them at most, starting with a digit.
      {"1,5+1.5", 3, 0},
      {"1.2.3", 0, 4},
      {",5", 0, 4},
      {"3 4", 34, 0},
      {"1E5", 0, 4},
      // Brackets.
      {"2+3)", 0, 8},
      {"(2+3", 0, 2},
      {"2^3^2", 8, 2},
      // Functions.
      {"PI(0)", 3.14159265358979, 0},
      {"PI()", 3.14159265358979, 2},
      {"PI", 0, 2},
      {"E(1)", 2.71828182845905, 0},
      {"ABS(-3)", 3, 0},
      {"INT(-2.5)", -3, 0},
      {"FIX(-2.5)", -2, 0},
      {"SGN(-7)", -1, 0},
      {"ZERO(5)", 0, 0},
      {"SQR(-1)", 0, 16},
      {"LOG(0)", 0, 16},
      {"1/0", 0, 16},
      {"1+1/0+5", 1, 16},
      {"(-8)^0.5", 0, 16},
      {"FOO(1)", 0, 2},
      {"2*3+FOO(1)+4", 6, 2},
      {"", 0, 2},
      {"paye(1.5)", 1.5, 0},
      // The shipped equations, their variables filled in.
      {"SALARY(1000.57*INT(52.14))", 52029, 0},
      {"PAYE(PAYE(8918/52+0.00004)*52/INT(52.14)+0.00004)", 171.5, 0},
      {"PAYE(PAYE(2373/52+0.00004)*52/INT(12)+0.00004)", 197.73, 0},
      {"METAXCODE(METAXCODE((13683.5-312)/52+0.00004)*52/INT(52.14)+0.00004)", 257.14, 0},
  };
  for (const Case& c : cases) {
    int error = -1;
    bool assigned = false;
    const double value = Evaluate(QString::fromUtf8(c.expression), &error, &assigned);
    EXPECT_NEAR(value, c.value, 1e-9) << c.expression;
    EXPECT_EQ(error, c.error) << c.expression;
    EXPECT_EQ(assigned, c.error == 0) << c.expression;
  }
}

TEST(TaxEvaluatorTest, ExpressionIsNormalisedAndResultIsKept) {
  TaxEvaluator eval;
  EXPECT_FALSE(eval.Assigned());  // nothing evaluated yet
  eval.SetExpression(QStringLiteral(" paye ( 1.5 )\t"));
  // Only the plain blank goes; other white space stays and makes the text fail.
  EXPECT_EQ(eval.Expression(), QStringLiteral("PAYE(1,5)\t"));
  EXPECT_EQ(eval.Result(), 0);
  EXPECT_EQ(eval.Error(), 4);
  eval.SetExpression(QStringLiteral("2.5*2"));
  EXPECT_EQ(eval.Result(), 5);
  EXPECT_EQ(eval.Error(), 0);  // each evaluation starts clean
  EXPECT_TRUE(eval.Assigned());
}

TEST(TaxEvaluatorTest, ValuesDoNotDependOnTheRegion) {
  // Brazil writes "2,35": the fixed-point text read back for ROUND and the two-decimal test of
  // PAYE must still give the same numbers.
  for (const char* locale : {"en_NZ", "pt_BR", "es_UY"}) {
    vb::ScopedRegional region(QString::fromLatin1(locale));
    EXPECT_DOUBLE_EQ(Evaluate(QStringLiteral("ROUND(2.3456)")), 2.35) << locale;
    EXPECT_DOUBLE_EQ(Evaluate(QStringLiteral("PAYE(0.29)")), 0.29) << locale;
    EXPECT_DOUBLE_EQ(Evaluate(QStringLiteral("PAYE(1234567.891)")), 1234567.89) << locale;
  }
}

TEST(TaxEvaluatorTest, TruncateAndReplaceText) {
  EXPECT_EQ(TaxEvaluator::Truncate(0.29, 2), 0.29);
  EXPECT_EQ(TaxEvaluator::Truncate(171.50004, 2), 171.5);
  EXPECT_EQ(TaxEvaluator::Truncate(-1.234, 2), -1.24);
  EXPECT_EQ(TaxEvaluator::Truncate(52029.64, 0), 52029);
  EXPECT_EQ(TaxEvaluator::ReplaceText(QStringLiteral("x*x+p"), QStringLiteral("x"), QStringLiteral("12.5")),
            QStringLiteral("12.5*12.5+p"));
  // A replacement holding what is searched for is replaced once, not forever.
  EXPECT_EQ(TaxEvaluator::ReplaceText(QStringLiteral("axa"), QStringLiteral("x"), QStringLiteral("xx")),
            QStringLiteral("axxa"));
}

TEST(TaxEvaluatorTest, RndKeepsTheOldSeedBehaviour) {
  const double seeded = Evaluate(QStringLiteral("RND(-3)"));
  EXPECT_GE(seeded, 0.0);
  EXPECT_LT(seeded, 1.0);
  EXPECT_EQ(Evaluate(QStringLiteral("RND(0)")), seeded);      // 0 repeats the last number
  const double next = Evaluate(QStringLiteral("RND(1)"));
  EXPECT_NE(next, seeded);                                     // above 0 moves on
  EXPECT_EQ(Evaluate(QStringLiteral("RND(-3)")), seeded);     // the same negative seed, the same number
  EXPECT_EQ(Evaluate(QStringLiteral("RND(1)")), next);
  EXPECT_NE(Evaluate(QStringLiteral("RND(-4)")), seeded);
}

TEST(TaxEvaluatorTest, DateFunctionsReadTheClock) {
  int error = -1;
  const double year = Evaluate(QStringLiteral("YEAR(0)"), &error);
  EXPECT_EQ(error, 0);
  EXPECT_GE(year, 2024);
  const double weekday = Evaluate(QStringLiteral("WEEKDAY(0)"));
  EXPECT_GE(weekday, 1);
  EXPECT_LE(weekday, 7);
  const double timer = Evaluate(QStringLiteral("TIMER(0)"));
  EXPECT_GE(timer, 0);
  EXPECT_LT(timer, 86400);
}

TEST(TaxEvaluatorTest, DeepNestingAndLongTextsEndInAnError) {
  int error = 0;
  const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
  EXPECT_EQ(Evaluate(deep, &error), 0);
  EXPECT_EQ(error, 16);
  const QString calls = QStringLiteral("ABS(").repeated(3000) + u'1' + QString(3000, u')');
  EXPECT_EQ(Evaluate(calls, &error), 0);
  EXPECT_EQ(error, 16);
  // Two finite terms whose sum overflows: an error code, and still a number.
  const QString big = u'1' + QString(308, u'0');
  EXPECT_EQ(Evaluate(big + QStringLiteral("*1+") + big + QStringLiteral("*1"), &error), 0);
  EXPECT_EQ(error, 16);
  TaxEvaluator eval;
  EXPECT_THROW(eval.SetExpression(QString(40000, u'1')), vb::VbError);
}

// Random text from the evaluator's alphabet must give a finite number and one of the five codes.
TEST(TaxEvaluatorTest, RandomTextsEndInANumberAndAKnownCode) {
  static const char* const kPieces[] = {"0", "1", "7", "9", ".", ",", "+", "-", "*", "/", "^", "(", ")", " ",
                                        "\t", "X", "P", "E", "PAYE", "SALARY", "ROUND", "METAXCODE", "SQR", "LOG",
                                        "RND", "INT", "PI", "HARCTAN", "ARCSIN", "TAN", "EXP", "FOO", "paye", "\u00e9"};
  std::mt19937 random(20260401u);
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kPieces)) - 1);
  int clean = 0;
  for (int round = 0; round < 100000; ++round) {
    QString text;
    const int n = length(random);
    for (int k = 0; k < n; ++k) text += QString::fromUtf8(kPieces[pick(random)]);
    TaxEvaluator eval;
    eval.SetExpression(text);
    const double value = eval.Result();
    ASSERT_TRUE(std::isfinite(value)) << text.toStdString();
    const int error = eval.Error();
    ASSERT_TRUE(error == 0 || error == 1 || error == 2 || error == 4 || error == 8 || error == 16)
        << text.toStdString() << " " << error;
    ASSERT_EQ(eval.Assigned(), error == 0) << text.toStdString();
    if (error == 0) ++clean;
  }
  EXPECT_GT(clean, 1000);  // the run reached real evaluations, not only the errors
}

}  // namespace
