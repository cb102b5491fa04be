// The arithmetic evaluator: infix to postfix, postfix evaluation, errors and their columns,
// the stack, region independence of number tokens, and a randomised robustness run.
#include "CommonCode/krCEval.h"
#include "CommonCode/krCStack.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/QtPrint.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

// Reaches the private conversion steps.
class krCEvalTestAccess {
 public:
  static std::int16_t ToPostfix(krCEval& eval, const QString& expression, QString& postfix) {
    std::int16_t column = -1;
    eval.ToPostfix(expression, postfix, column);
    return column;
  }
  static std::int16_t Priority(const QString& token) { return krCEval::OperatorPriority(token); }
};

namespace {

constexpr int kErrOverflow = 6;
constexpr int kErrInvalidCall = 5;

// The region the user's desktop is set to, for the scope of a test: the runtime's regional
// settings and Qt's default locale alike.
class ScopedDefaultLocale {
 public:
  explicit ScopedDefaultLocale(const char* name) : regional_(QString::fromLatin1(name)) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
  }
  ~ScopedDefaultLocale() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_ = QLocale();
  vb::ScopedRegional regional_;
};

// Runs a call expected to raise; returns the error (number 0 when nothing was raised).
vb::VbError Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const vb::VbError& e) {
    return e;
  }
  return vb::VbError(0, QString());
}

struct ValueCase {
  const char* text;
  double expected;
};

const ValueCase kInfixValues[] = {
    {"1+2*3", 7},
    {"(1+2)*3", 9},
    {"2^3^2", 64},    // equal priorities associate to the left
    {"-2^2", 4},      // negation binds tighter than ^
    {"-3^2", 9},
    {"2*-3", -6},
    {"2--3", 5},
    {"", 0},
    {"   ", 0},
    {"7 i 2.5", 2},   // the 7 stays under the result
    {"7.9 i 2", 2},
    {"8-2-1", 5},
    {"8/4/2", 1},
    {"2*3^2", 18},
    {"2^-1", 0.5},
    {"10/4", 2.5},
    {"5/0", 0},       // division by zero gives 0
    {"0/0", 0},
    {"1,5+1.5", 3},   // either mark, in any region
    {".5+5.", 5.5},
    {",25*4", 1},
    {"+3", 3},
    {"-(2+3)", -5},
    {"-(-(4))", 4},
    {"2*(3+4)-5", 9},
    {"((((1))))", 1},
    {"\t1 +\n2 ", 3},  // blanks, tabs and control characters are skipped
    {"1000*0.1", 100},
    {"0.1+0.2", 0.1 + 0.2},
};

TEST(krCEvalTest, EvaluatesInfixInEveryRegion) {
  for (const char* region : {"en_NZ", "pt_BR", "de_DE"}) {
    ScopedDefaultLocale locale(region);
    for (const auto& c : kInfixValues) {
      krCEval eval;
      EXPECT_DOUBLE_EQ(eval.Evaluate(QString::fromUtf8(c.text)), c.expected) << c.text << " in " << region;
    }
  }
}

struct PostfixCase {
  const char* infix;
  const char* postfix;
};

TEST(krCEvalTest, BuildsPostfixText) {
  const PostfixCase cases[] = {
      {"1+2*3", "1 2 3 * + "},
      {"(1+2)*3", "1 2 + 3 * "},
      {"2^3^2", "2 3 ^ 2 ^ "},
      {"-2^2", "2 (-) 2 ^ "},
      {"2--3", "2 3 (-) - "},
      {"2*-3", "2 3 (-) * "},
      {"7 i 2.5", "7 2.5 i "},
      {"1,5 + .5", "1,5 .5 + "},  // operands are kept as typed
      {"-(2+3)*4", "2 3 + (-) 4 * "},
      {"+4", "4 "},
      {"", ""},
  };
  for (const auto& c : cases) {
    krCEval eval;
    QString postfix = QStringLiteral("stale");
    EXPECT_EQ(krCEvalTestAccess::ToPostfix(eval, QString::fromUtf8(c.infix), postfix), 0) << c.infix;
    EXPECT_EQ(postfix, QString::fromUtf8(c.postfix)) << c.infix;
  }
}

TEST(krCEvalTest, KeepsThePostfixBuiltBeforeAnError) {
  krCEval eval;
  QString postfix;
  EXPECT_EQ(krCEvalTestAccess::ToPostfix(eval, QStringLiteral("1+2 3"), postfix), 5);
  EXPECT_EQ(postfix, QStringLiteral("1 2 "));
  EXPECT_EQ(eval.LastSyntaxError(), QStringLiteral("Operator expected"));
}

struct ErrorCase {
  const char* text;
  const char* description;
};

const ErrorCase kSyntaxErrors[] = {
    {"--3", "Operand expected : Column 2"},
    {"1.5.2", "Operand contains multiple decimal points : Column 4"},
    {"1,5.2", "Operand contains multiple decimal points : Column 4"},
    {"1..2", "Operand contains multiple decimal points : Column 3"},
    {"2 3", "Operator expected : Column 3"},
    {"(2)3", "Operator expected : Column 4"},
    {"2(", "Operator expected : Column 2"},
    {"(2+3", "Closing parenthesis expected : Column 5"},
    {"(", "Closing parenthesis expected : Column 2"},
    {"2+3)", "Closing parenthesis without matching open parenthesis : Column 4"},
    {"2+x", "Unexpected character encountered : Column 3"},
    {"2I3", "Unexpected character encountered : Column 2"},  // only a lower-case i is an operator
    {"1e5", "Unexpected character encountered : Column 2"},
    {".", "Invalid operand : Column 1"},
    {"1+ ,", "Invalid operand : Column 4"},
    {"()", "Operand expected : Column 2"},
    {"*2", "Operand expected : Column 1"},
    {"i2", "Operand expected : Column 1"},
    {"+-3", "Operand expected : Column 2"},
    {"2+", "Operand expected : Column 3"},
    {"-", "Operand expected : Column 2"},
    {"-(", "Operand expected : Column 3"},
    {"2*(3+)", "Operand expected : Column 6"},
};

TEST(krCEvalTest, ReportsSyntaxErrorsWithTheirColumn) {
  for (const auto& c : kSyntaxErrors) {
    krCEval eval;
    const vb::VbError e = Raised([&] { eval.Evaluate(QString::fromUtf8(c.text)); });
    EXPECT_EQ(e.Number(), static_cast<int>(0x80040001u)) << c.text;
    EXPECT_EQ(e.Number(), krCEval::kErrSyntax);
    EXPECT_EQ(e.Description(), QString::fromUtf8(c.description)) << c.text;
    EXPECT_TRUE(e.Source().isEmpty()) << c.text;
  }
}

TEST(krCEvalTest, OperatorPriorities) {
  const struct {
    const char* token;
    int priority;
  } cases[] = {{"+", 1}, {"-", 1}, {"*", 2}, {"/", 2}, {"^", 3}, {"(-)", 10},
               {"i", 10}, {"(", 0}, {"I", 0}, {"7", 0}, {"", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(krCEvalTestAccess::Priority(QString::fromLatin1(c.token)), c.priority) << c.token;
}

const ValueCase kPostfixValues[] = {
    {"10 4 - ", 6},
    {"10 4 -", 4},      // text after the last blank is not read
    {"5 0 / ", 0},
    {"", 0},
    {"7", 0},
    {"7 ", 7},
    {"1 2 3 ", 3},      // values under the top are ignored
    {"1,5 2 * ", 3},
    {"1.5 2 * ", 3},
    {"-0.5 4 * ", -2},  // a negative value put in for a variable
    {"+2 ", 2},
    {"3 (-) ", -3},
    {"7.9 I ", 7},
    {"-7.5 i ", -8},    // the largest whole number not above
    {"2 3 ^ ", 8},
    {"-8 3 ^ ", -512},
    {"4 0.5 ^ ", 2},
    {"1000 0.1 * ", 100},
    {"1E+2 ", 100},
    {"2,5e-1 ", 0.25},
    {"0.000 ", 0},
    {"1e-400 ", 0},     // too small to hold
    {"007 ", 7},
};

TEST(krCEvalTest, EvaluatesPostfixInEveryRegion) {
  for (const char* region : {"en_NZ", "pt_BR", "de_DE"}) {
    ScopedDefaultLocale locale(region);
    for (const auto& c : kPostfixValues) {
      krCEval eval;
      EXPECT_DOUBLE_EQ(eval.DoEvaluate(QString::fromUtf8(c.text)), c.expected) << c.text << " in " << region;
    }
  }
}

TEST(krCEvalTest, RegionsUnderTestReallyDiffer) {
  ScopedDefaultLocale locale("pt_BR");
  EXPECT_EQ(vb::Regional::Current().decimalSeparator, QChar(u','));
}

TEST(krCEvalTest, ReadsAStoredTaxRateTheSameInEveryRegion) {
  // A stored equation taking half the amount must not become ten times that in a region
  // whose decimal mark is a comma, nor a thousand-fold with grouping in one that uses a point.
  for (const char* region : {"en_NZ", "pt_BR"}) {
    ScopedDefaultLocale locale(region);
    krCEval eval;
    EXPECT_DOUBLE_EQ(eval.DoEvaluate(QStringLiteral("1000 0.5 * ")), 500) << region;
    EXPECT_DOUBLE_EQ(eval.DoEvaluate(QStringLiteral("1000 0,5 * ")), 500) << region;
    EXPECT_EQ(eval.DoEvaluate(QStringLiteral("1,000 ")), 1) << region;
  }
}

TEST(krCEvalTest, ReportsBadPostfix) {
  const struct {
    const char* text;
    int number;
    const char* description;
  } cases[] = {
      {"x ", krCEval::kErrBadToken, "Bad token in Evaluate: x"},
      {"1  2 + ", krCEval::kErrBadToken, "Bad token in Evaluate: "},  // two blanks: an empty token
      {" ", krCEval::kErrBadToken, "Bad token in Evaluate: "},
      {"1,000.5 ", krCEval::kErrBadToken, "Bad token in Evaluate: 1,000.5"},  // no grouping
      {"1.2.3 ", krCEval::kErrBadToken, "Bad token in Evaluate: 1.2.3"},
      {"( ", krCEval::kErrBadToken, "Bad token in Evaluate: ("},
      {"1e ", krCEval::kErrBadToken, "Bad token in Evaluate: 1e"},
      {"$5 ", krCEval::kErrBadToken, "Bad token in Evaluate: $5"},
      {"+ ", krCEval::kErrSyntax, "Pop method invoked on empty stack"},
      {"1 + ", krCEval::kErrSyntax, "Pop method invoked on empty stack"},
      {"(-) ", krCEval::kErrSyntax, "Pop method invoked on empty stack"},
      {"i ", krCEval::kErrSyntax, "Pop method invoked on empty stack"},
      {"- ", krCEval::kErrSyntax, "Pop method invoked on empty stack"},
      {"1e400 ", kErrOverflow, "Overflow"},
      {"-1e400 ", kErrOverflow, "Overflow"},
      {"1e308 10 * ", kErrOverflow, "Overflow"},
      {"1e308 1e308 + ", kErrOverflow, "Overflow"},
      {"-1e308 1e308 - ", kErrOverflow, "Overflow"},
      {"1e-300 1e-300 / 1e308 * 1e308 * ", kErrOverflow, "Overflow"},
      {"10 400 ^ ", kErrOverflow, "Overflow"},
      {"-8 0.5 ^ ", kErrInvalidCall, "Invalid procedure call or argument"},
      {"0 -1 ^ ", kErrInvalidCall, "Invalid procedure call or argument"},
  };
  for (const auto& c : cases) {
    krCEval eval;
    const vb::VbError e = Raised([&] { eval.DoEvaluate(QString::fromUtf8(c.text)); });
    EXPECT_EQ(e.Number(), c.number) << c.text;
    EXPECT_EQ(e.Description(), QString::fromUtf8(c.description)) << c.text;
  }
}

TEST(krCEvalTest, LongDigitRunsOverflowOrUnderflowByMagnitude) {
  krCEval eval;
  const QString huge = QString(400, u'9') + u' ';
  EXPECT_EQ(Raised([&] { eval.DoEvaluate(huge); }).Number(), kErrOverflow);
  const QString tiny = QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1 ");
  EXPECT_EQ(eval.DoEvaluate(tiny), 0);
  const QString longButSmall = QString(300, u'0') + QStringLiteral("12,5 ");
  EXPECT_DOUBLE_EQ(eval.DoEvaluate(longButSmall), 12.5);
}

TEST(krCEvalTest, OverlongExpressionOverflowsInsteadOfWrappingTheColumn) {
  krCEval eval;
  const QString atLimit = QString(32766, u' ') + u'+';  // the end-of-text column would be 32768
  EXPECT_EQ(Raised([&] { eval.Evaluate(atLimit); }).Number(), kErrOverflow);
  const QString justFits = QString(32765, u' ') + u'+';
  EXPECT_EQ(Raised([&] { eval.Evaluate(justFits); }).Description(),
            QStringLiteral("Operand expected : Column 32767"));
  EXPECT_EQ(Raised([&] { eval.Evaluate(QString(40000, u'1')); }).Number(), kErrOverflow);
}

TEST(krCStackTest, PushPopAndGrowth) {
  krCStack stack;
  EXPECT_EQ(stack.StackSize(), 0);
  EXPECT_EQ(stack.Capacity(), 0);
  stack.Push(1.5);
  EXPECT_EQ(stack.Capacity(), 10);
  stack.Push(QStringLiteral("text"));
  EXPECT_EQ(stack.GetPopValue().Get<QString>(), QStringLiteral("text"));
  EXPECT_EQ(stack.StackSize(), 2);  // peeking leaves the count
  for (int i = 3; i <= 11; ++i) stack.Push(static_cast<double>(i));
  EXPECT_EQ(stack.StackSize(), 11);
  EXPECT_EQ(stack.Capacity(), 20);
  for (int i = 11; i >= 3; --i) EXPECT_EQ(stack.Pop().Get<double>(), i);
  EXPECT_EQ(stack.Pop().Get<QString>(), QStringLiteral("text"));
  EXPECT_EQ(stack.Pop().Get<double>(), 1.5);
  EXPECT_EQ(stack.StackSize(), 0);
  EXPECT_EQ(stack.Capacity(), 20);  // never shrinks
  stack.Push(4.0);
  EXPECT_EQ(stack.Pop().Get<double>(), 4.0);
}

TEST(krCStackTest, EmptyStackRaises) {
  krCStack stack;
  const vb::VbError pop = Raised([&] { stack.Pop(); });
  EXPECT_EQ(pop.Number(), krCEval::kErrSyntax);
  EXPECT_EQ(pop.Description(), QStringLiteral("Pop method invoked on empty stack"));
  const vb::VbError peek = Raised([&] { stack.GetPopValue(); });
  EXPECT_EQ(peek.Number(), krCEval::kErrSyntax);
  EXPECT_EQ(peek.Description(), QStringLiteral("GetPopValue method invoked on empty stack"));
  stack.Push(1.0);
  stack.Pop();
  EXPECT_EQ(Raised([&] { stack.Pop(); }).Description(), QStringLiteral("Pop method invoked on empty stack"));
}

TEST(krCStackTest, CountStopsAtTheSixteenBitLimit) {
  krCStack stack;
  for (int i = 0; i < 32767; ++i) stack.Push(0.0);
  EXPECT_EQ(stack.StackSize(), 32767);
  EXPECT_EQ(Raised([&] { stack.Push(0.0); }).Number(), kErrOverflow);
  EXPECT_EQ(stack.StackSize(), 32767);
}

// Random text from the evaluator's alphabet: it must end in a value or a known error, never
// in a crash, a hang or a wrong column.
TEST(krCEvalTest, RandomExpressionsEndInAValueOrAKnownError) {
  static const char16_t kAlphabet[] = u"0123456789.,+-*/^\\() \tiIex$%\u00e9\u4e2d";
  constexpr int kAlphabetSize = static_cast<int>(sizeof(kAlphabet) / sizeof(kAlphabet[0])) - 1;
  std::mt19937 random(20260401u);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, kAlphabetSize - 1);
  static const QRegularExpression kColumn(QStringLiteral(" : Column (\\d+)$"));

  int values = 0;
  for (int round = 0; round < 100000; ++round) {
    QString text;
    const int n = length(random);
    for (int k = 0; k < n; ++k) text += QChar(kAlphabet[pick(random)]);
    krCEval eval;
    try {
      const double value = eval.Evaluate(text);
      ++values;
      ASSERT_TRUE(std::isfinite(value)) << text.toStdString();
      // The decimal mark chosen never changes the value.
      QString swapped = text;
      swapped.replace(u'.', u'#').replace(u',', u'.').replace(u'#', u',');
      ASSERT_EQ(krCEval().Evaluate(swapped), value) << text.toStdString();
    } catch (const vb::VbError& e) {
      if (e.Number() == krCEval::kErrSyntax) {
        const auto match = kColumn.match(e.Description());
        if (match.hasMatch()) {
          const int column = match.captured(1).toInt();
          ASSERT_GE(column, 1) << text.toStdString();
          ASSERT_LE(column, text.size() + 1) << text.toStdString();
        } else {
          ASSERT_EQ(e.Description(), QStringLiteral("Pop method invoked on empty stack")) << text.toStdString();
        }
      } else {
        ASSERT_TRUE(e.Number() == kErrOverflow || e.Number() == kErrInvalidCall)
            << text.toStdString() << ": " << e.what();
      }
    }
  }
  EXPECT_GT(values, 1000);  // the run reached the evaluation, not only the syntax errors
}

TEST(krCEvalTest, RandomPostfixEndsInAValueOrAKnownError) {
  static const char* const kTokens[] = {"1", "0", "2.5", "-3", "1,5", "1e3", "+", "-", "*", "/", "^",
                                        "(-)", "i", "I", "", "x", "(", "9e999", "1.2.3", "0.5"};
  std::mt19937 random(7u);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kTokens)) - 1);
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int n = length(random);
    for (int k = 0; k < n; ++k) text += QString::fromLatin1(kTokens[pick(random)]) + u' ';
    krCEval eval;
    try {
      ASSERT_TRUE(std::isfinite(eval.DoEvaluate(text))) << text.toStdString();
    } catch (const vb::VbError& e) {
      ASSERT_TRUE(e.Number() == krCEval::kErrSyntax || e.Number() == krCEval::kErrBadToken ||
                  e.Number() == kErrOverflow || e.Number() == kErrInvalidCall)
          << text.toStdString() << ": " << e.what();
    }
  }
}

}  // namespace
