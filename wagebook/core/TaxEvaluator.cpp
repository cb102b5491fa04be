/*
 * Evaluates a tax equation by recursive descent over its text. Result resets the error and depth,
 * then EvaluateSum splits at + and - outside brackets, EvaluateTerm splits each piece at * and /,
 * and EvaluateFactor reads one operand with at most one ^ power. An operand is a bracket (worked
 * out again as a sum), a number, or a function name with its bracketed argument. Failures set
 * error_ instead of raising, and once it is set, later terms, factors and functions give 0. The
 * checked helpers throw ArithmeticFault, and the term, power or function catches it and records
 * 16; depth_ is shared by every level and bounds nesting.
 */
#include "wagebook/core/TaxEvaluator.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Random.h"
#include "platform/vb/VbError.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace wagebook {

namespace {

// Thrown where the old runtime raised an arithmetic error; caught by the term, the power or the
// function being worked out, which records error 16.
struct ArithmeticFault {};

// Brackets and calls nested deeper than this are refused as an arithmetic failure: the old
// runtime ran out of stack there, and a stored equation never comes near it.
constexpr int kMaxDepth = 200;

// Any infinity or NaN coming out of a computation counts as an arithmetic failure, so no
// non-finite value is passed on to a sum.
double Checked(double value) {
  if (!std::isfinite(value)) throw ArithmeticFault{};
  return value;
}

// A zero divisor is refused before dividing; a quotient of finite numbers that still overflows,
// such as 1e300 / 1e-300, is caught by Checked.
double Divide(double a, double b) {
  if (b == 0.0) throw ArithmeticFault{};
  return Checked(a / b);
}

// A negative base is allowed only with a whole exponent: Power(-8, 2) gives 64, Power(-8, 0.5)
// fails. Zero raised to a negative power fails instead of giving infinity.
double Power(double base, double exponent) {
  if (base < 0.0 && exponent != std::floor(exponent)) throw ArithmeticFault{};
  if (base == 0.0 && exponent < 0.0) throw ArithmeticFault{};
  return Checked(std::pow(base, exponent));
}

double Sqr(double x) {
  if (x < 0.0) throw ArithmeticFault{};
  return std::sqrt(x);
}

// Zero and negative arguments lie outside the logarithm's domain; LOG(1) gives 0.
double Log(double x) {
  if (x <= 0.0) throw ArithmeticFault{};
  return std::log(x);
}

// std::exp overflows to infinity for arguments above about 709, and Checked turns that into a
// failure.
double Exp(double x) { return Checked(std::exp(x)); }

double Sgn(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QString TaxEvaluator::ReplaceText(const QString& text, const QString& find, const QString& replacement) {
  // One pass over the text gives what repeated searches from the start gave whenever the
  // replacement does not contain what is searched for, and cannot loop when it does.
  if (find.isEmpty()) return text;
  // An empty search text gives the text back unchanged, before Qt's replace is reached.
  QString result = text;
  result.replace(find, replacement, Qt::CaseSensitive);
  return result;
}

// Only the plain space is removed; other white space stays in the expression.
QString TaxEvaluator::StripBlanks(const QString& text) { return ReplaceText(text, QStringLiteral(" "), QString()); }

void TaxEvaluator::SetExpression(const QString& text) {
  // The length limit is checked on the text as given, before blanks are stripped.
  if (text.size() > 32767) vb::Raise(vb::kErrOverflow);
  // Upper-casing lets function names match however they were typed, and "." becomes "," so
  // ReadNumber has one decimal mark to look for: "paye(1.5)" is kept as "PAYE(1,5)".
  expression_ = ReplaceText(StripBlanks(text).toUpper(), QStringLiteral("."), QStringLiteral(","));
}

double TaxEvaluator::Result() {
  // Each evaluation starts clean: an error left from an earlier Result would make every term give
  // 0, and a stale depth would shorten the nesting allowed.
  error_ = 0;
  depth_ = 0;
  const double value = EvaluateSum(expression_);
  result_ = value;
  // result_ keeps the value even when an error occurred; only assigned_ and Error tell a good
  // result from a bad one.
  assigned_ = error_ == 0;
  return value;
}

// Two places get a check first, which returns a value unchanged when its two-decimal text reads
// back equal to it; every other value is floored after scaling.
double TaxEvaluator::Truncate(double value, std::int16_t places) {
  if (places == 2) {
    // Already whole cents: left alone, so that 0.29 does not become 0.28 through its binary form.
    if (vb::CDbl(vb::Format(value, QStringLiteral(".00"))) == value) return value;
  }
  // Scaled, floored and scaled back: 12.345 with 2 places gives floor(about 1234.5) / 100 = 12.34,
  // and -1.234 gives floor(-123.4) / 100 = -1.24.
  const double scale = std::pow(10.0, places);
  const double scaled = value * scale;
  // A scaled value beyond the double range raises Overflow (6) rather than flooring an infinity.
  if (!std::isfinite(scaled)) vb::Raise(vb::kErrOverflow);
  return std::floor(scaled) / scale;
}

// Scans 1-based positions from start for op1 or op2 at bracket depth 0. Position 1 is never taken
// as an operator, so a leading sign stays with its operand. Returns 0 when none is found.
int TaxEvaluator::FindOperator(const QString& text, QChar op1, QChar op2, int start) {
  int depth = 0;
  for (int i = start; i <= text.size(); ++i) {
    const QChar c = text.at(i - 1);
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      // A ")" that closes more than was opened since start records 8 and returns 0, so the caller
      // keeps the rest of the text as one piece.
      if (--depth < 0) {
        error_ = kErrBracket;
        return 0;
      }
    } else if ((c == op1 || c == op2) && depth == 0 && i > 1) {
      return i;
    }
  }
  return 0;
}

QStringList TaxEvaluator::SplitAtOperators(const QString& text, QChar op1, QChar op2) {
  // Each piece after the first starts with its operator; a split always lies at bracket depth 0,
  // so going on from the character after it finds what a fresh scan of the rest would find.
  QStringList pieces;
  // Example: splitting "1+2-3" at + and - finds positions 2 and 4 and gives the pieces "1", "+2"
  // and "-3".
  int pieceStart = 1;
  int position = FindOperator(text, op1, op2, 1);
  while (position > 0) {
    pieces << text.mid(pieceStart - 1, position - pieceStart);
    pieceStart = position;
    position = FindOperator(text, op1, op2, position + 1);
  }
  // The last piece is always added, so a text with no operator is one piece and an empty text
  // gives one empty piece.
  pieces << text.mid(pieceStart - 1);
  return pieces;
}

double TaxEvaluator::EvaluateSum(const QString& text) {
  // depth_ counts the sums being worked out: one for the whole text and one more for each bracket
  // or function argument inside it. At kMaxDepth the nested part gives 0 with error 16 instead of
  // recursing further.
  if (depth_ >= kMaxDepth) {
    error_ = kErrArithmetic;
    return 0;
  }
  ++depth_;
  double sum = 0;
  // Each piece carries its sign as its first character, which EvaluateFactor turns into a
  // negation, so plain addition of the terms is enough.
  for (const QString& piece : SplitAtOperators(text, u'+', u'-')) sum += EvaluateTerm(piece);
  --depth_;
  if (!std::isfinite(sum)) {
    // Two finite terms may still overflow together; the result stays a number.
    error_ = kErrArithmetic;
    return 0;
  }
  return sum;
}

double TaxEvaluator::EvaluateTerm(const QString& text) {
  // Once any error is recorded, the remaining terms add 0 without being parsed.
  if (error_ != 0) return 0;
  // Saved so that a throw, which skips the decrement of any EvaluateSum it passes through, leaves
  // depth_ as it was on entry.
  const int depth = depth_;
  try {
    // The first factor always comes back with op '+', so it is added to 0 and becomes the starting
    // value; later ones multiply or divide: "-3*4/2" gives -3, then -12, then -6.
    double accumulator = 0;
    QChar op;
    for (const QString& piece : SplitAtOperators(text, u'*', u'/')) {
      const double value = EvaluateFactor(piece, op);
      if (op == u'+') {
        accumulator = Checked(accumulator + value);
      } else if (op == u'*') {
        accumulator = Checked(accumulator * value);
      } else if (op == u'/') {
        // Division by zero or an overflow throws here, and the whole term becomes 0 with error 16.
        accumulator = Divide(accumulator, value);
      }
    }
    return accumulator;
  } catch (const ArithmeticFault&) {
    depth_ = depth;
    error_ = kErrArithmetic;
    return 0;
  }
}

double TaxEvaluator::ReadOperand(QString& text) {
  // The first character chooses the operand: "(" is a bracketed sum, a digit is a number, and
  // anything else is taken as a function name, which must be followed by its bracketed argument.
  if (!text.isEmpty() && text.at(0) == u'(') {
    const QString inner = ExtractBracket(text);
    return EvaluateSum(inner);
  }
  if (!text.isEmpty() && IsDigit(text.at(0))) return ReadNumber(text);
  QString arguments;
  const QString name = ReadFunctionName(text, arguments);
  return EvaluateFunction(name, arguments);
}

double TaxEvaluator::EvaluateFactor(const QString& factorText, QChar& op) {
  if (error_ != 0) return 0;
  // A factor without a leading operator, the first of its term, is added to the accumulator.
  op = u'+';
  QString text = factorText;
  bool negate = false;
  if (!text.isEmpty()) {
    const QChar first = text.at(0);
    // A leading "-" negates the whole factor after any power is taken: "-2^2" gives -4. A leading
    // "+", "*" or "/" is the operator joining the factor to its term.
    if (first == u'-') {
      negate = true;
      text.remove(0, 1);
    } else if (first == u'+' || first == u'*' || first == u'/') {
      op = first;
      text.remove(0, 1);
    }
  }
  double value = ReadOperand(text);
  // Only "^" and one more operand may follow: "2^3" gives 8, and "2^3^2" gives 8 but records 2 for
  // the leftover "^2". Any other character after the first operand records 4.
  if (!text.isEmpty()) {
    const QChar next = text.at(0);
    text.remove(0, 1);
    const double operand = ReadOperand(text);
    if (next == u'^') {
      try {
        // Caught here, so the factor itself gives 0 and records 16.
        value = Power(value, operand);
      } catch (const ArithmeticFault&) {
        error_ = kErrArithmetic;
        return 0;
      }
    } else {
      error_ = kErrOperator;
      value = 0;
    }
    if (!text.isEmpty()) error_ = kErrSyntax;
  }
  return negate ? -value : value;
}

double TaxEvaluator::ReadNumber(QString& text) {
  QString digits;
  bool point = false;
  int used = 0;
  // Reads digits and "," as the decimal mark up to the first other character: "12,5)" reads 12.5
  // and leaves ")". A second "," records 1 and stops before it, so "1,2,3" reads 1.2 and leaves
  // ",3" to the caller.
  for (; used < text.size(); ++used) {
    const QChar c = text.at(used);
    if (IsDigit(c)) {
      digits += c;
    } else if (c == u',') {
      if (point) {
        error_ = kErrDecimalMark;
        break;
      }
      point = true;
      digits += u'.';
    } else {
      break;
    }
  }
  text.remove(0, used);
  // The digits handed to Val always use "." as the mark; the value is checked to be finite.
  return Checked(vb::Val(digits));
}

QString TaxEvaluator::ExtractBracket(QString& text) {
  // text starts with "(", so the scan starts at position 2 with depth 1. At the matching ")" it
  // returns what lies between and removes the bracket from text: "(1+(2))^2" gives "1+(2)" and
  // leaves "^2". Without a match it records 8, returns "" and leaves text as it was.
  int depth = 1;
  for (int i = 2; i <= text.size(); ++i) {
    const QChar c = text.at(i - 1);
    if (c == u'(') {
      ++depth;
    } else if (c == u')' && --depth == 0) {
      const QString inner = text.mid(1, i - 2);
      text.remove(0, i);
      return inner;
    }
  }
  error_ = kErrBracket;
  return QString();
}

QString TaxEvaluator::ReadFunctionName(QString& text, QString& arguments) {
  // The name is everything before the first "(": "SQR(9)" gives "SQR" with argument "9". With no
  // "(" at all it records 2, and EvaluateFunction then gives 0 because error_ is set.
  const int open = text.indexOf(u'(');
  if (open < 0) {
    error_ = kErrSyntax;
    return QString();
  }
  const QString name = text.left(open);
  text.remove(0, open);
  arguments = ExtractBracket(text);
  return name;
}

double TaxEvaluator::EvaluateFunction(const QString& name, const QString& arguments) {
  if (error_ != 0) return 0;
  const int depth = depth_;
  try {
    // The argument is worked out before the name is looked at, so an error in it is recorded even
    // for names that do not use it, such as PI or YEAR.
    const double x = EvaluateSum(arguments);
    // Half of pi, from 2 * atan(1).
    const double halfPi = 2.0 * std::atan(1.0);
    // The clock is read only by the functions that want it.
    auto now = [] { return QDateTime::currentDateTime(); };
    // In the table's order; the comparison is exact (the text is already upper-cased).
    if (name == u"ABS") return std::fabs(x);
    if (name == u"ATN") return std::atan(x);
    if (name == u"COS") return std::cos(x);
    if (name == u"EXP") return Exp(x);
    if (name == u"FIX") return std::trunc(x);
    if (name == u"INT") return std::floor(x);
    if (name == u"LOG") return Log(x);
    if (name == u"RND") return vb::Rnd(static_cast<float>(x));
    if (name == u"SGN") return Sgn(x);
    if (name == u"SIN") return std::sin(x);
    if (name == u"SQR") return Sqr(x);
    if (name == u"TAN") return Checked(std::tan(x));
    // PAYE, METAXCODE and MLTAXCODE cut to cents and SALARY to whole units, always downwards:
    // SALARY(1234.56) gives 1234.
    if (name == u"PAYE") return Truncate(x, 2);
    if (name == u"METAXCODE") return Truncate(x, 2);
    if (name == u"MLTAXCODE") return Truncate(x, 2);
    if (name == u"SALARY") return Truncate(x, 0);
    // The value is formatted with the Fixed named format, which shows two decimals, and read back
    // as a number.
    if (name == u"ROUND") return vb::CDbl(vb::Format(x, QStringLiteral("Fixed")));
    if (name == u"SEC") return Divide(1.0, std::cos(x));
    if (name == u"COSEC") return Divide(1.0, std::sin(x));
    if (name == u"COTAN") return Divide(1.0, std::tan(x));
    // ARCSIN at 1 or -1 divides by Sqr(0) and records 16; beyond them Sqr of a negative number
    // fails as well.
    if (name == u"ARCSIN") return std::atan(Divide(x, Sqr(-x * x + 1.0)));
    if (name == u"ARCCOS") return std::atan(Divide(-x, Sqr(-x * x + 1.0))) + halfPi;
    if (name == u"ARCSEC") return std::atan(Divide(x, Sqr(x * x - 1.0))) + Sgn(x - 1.0) * halfPi;
    if (name == u"ARCCOSEC") return std::atan(Divide(x, Sqr(x * x - 1.0))) + (Sgn(x) - 1.0) * halfPi;
    if (name == u"ARCCOTAN") return std::atan(x) + halfPi;
    if (name == u"HSIN") return Checked((Exp(x) - Exp(-x)) / 2.0);
    if (name == u"HCOS") return Checked((Exp(x) + Exp(-x)) / 2.0);
    if (name == u"HTAN") return Divide(Exp(x) - Exp(-x), Exp(x) + Exp(-x));
    if (name == u"HSEC") return Divide(2.0, Exp(x) + Exp(-x));
    if (name == u"HCOSEC") return Divide(2.0, Exp(x) - Exp(-x));
    if (name == u"HCOTAN") return Divide(Exp(x) + Exp(-x), Exp(x) - Exp(-x));
    if (name == u"HARCSIN") return Log(x + Sqr(Checked(x * x + 1.0)));
    if (name == u"HARCCOS") return Log(x + Sqr(Checked(x * x - 1.0)));
    // HARCTAN(1) divides by zero and records 16.
    if (name == u"HARCTAN") return Log(Divide(1.0 + x, 1.0 - x)) / 2.0;
    if (name == u"HARCSEC") return Log(Divide(Sqr(-x * x + 1.0) + 1.0, x));
    if (name == u"HARCCOSEC") return Log(Divide(Sgn(x) * Sqr(Checked(x * x + 1.0)) + 1.0, x));
    if (name == u"HARCCOTAN") return Log(Divide(x + 1.0, x - 1.0)) / 2.0;
    // Seconds since midnight, with the milliseconds as a fraction.
    if (name == u"TIMER") return now().time().msecsSinceStartOfDay() / 1000.0;
    if (name == u"YEAR") return now().date().year();
    if (name == u"MONTH") return now().date().month();
    if (name == u"DAY") return now().date().day();
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 gives Sunday 1, Monday 2 and Saturday 7.
    if (name == u"WEEKDAY") return now().date().dayOfWeek() % 7 + 1;
    if (name == u"HOUR") return now().time().hour();
    if (name == u"MINUTE") return now().time().minute();
    if (name == u"SECOND") return now().time().second();
    // Constants; their bracket is still worked out first.
    if (name == u"PI") return 3.14159265358979;
    if (name == u"E") return 2.71828182845905;
    if (name == u"ZERO") return 0;
    // Names compare exactly, so a name with any extra character, such as PAYE1, is unknown and
    // records 2.
    error_ = kErrSyntax;
    return 0;
  } catch (const ArithmeticFault&) {
    // Restored as in EvaluateTerm, since a throw out of the argument's evaluation can skip a
    // decrement.
    depth_ = depth;
    error_ = kErrArithmetic;
    return 0;
  } catch (const vb::VbError&) {
    // Format or its reading back failing on a value beyond every range.
    depth_ = depth;
    error_ = kErrArithmetic;
    return 0;
  }
}

}  // namespace wagebook
