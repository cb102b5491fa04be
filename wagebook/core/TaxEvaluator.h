#pragma once
// The evaluator of New Zealand's stored tax equations: infix arithmetic with + - * / ^, brackets
// and named functions (PAYE, METAXCODE, MLTAXCODE, SALARY, ROUND and mathematical and date
// functions), after the caller has put numbers in place of the variables.
//
// A bad text never raises: the failure is kept as an error code and Result still gives a number.
// Codes (the last failure replaces an earlier one):
//    1  a number with a second decimal mark
//    2  text left over after a factor, a factor that is no number, bracket or call, an unknown
//       function name
//    4  a factor followed by anything but "^"
//    8  a ")" without its "(" while splitting, or a "(" without its ")"
//   16  an arithmetic failure (division by zero, overflow, an argument outside a function's domain)
//
// One object serves one evaluation: assign Expression, read Result.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace wagebook {

class TaxEvaluator {
 public:
  static constexpr std::int32_t kErrDecimalMark = 1;
  static constexpr std::int32_t kErrSyntax = 2;
  static constexpr std::int32_t kErrOperator = 4;
  static constexpr std::int32_t kErrBracket = 8;
  static constexpr std::int32_t kErrArithmetic = 16;

  // Blanks (U+0020 only) removed, upper-cased, "." turned into "," (the evaluator's decimal mark,
  // so either mark may be typed). A text beyond 32,767 characters raises 6 (Overflow).
  void SetExpression(const QString& text);
  const QString& Expression() const { return expression_; }
  std::int32_t Error() const { return error_; }
  // Evaluates Expression; Error and Assigned tell whether it went well.
  double Result();
  bool Assigned() const { return assigned_; }

  // Every occurrence of `find` replaced.
  static QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
  // Value cut down to `places` decimals (Int moves negative values down); a value that already
  // has no more than two decimals comes back unchanged when places is 2.
  static double Truncate(double value, std::int16_t places);

 private:
  static QString StripBlanks(const QString& text);
  double EvaluateSum(const QString& text);
  QStringList SplitAtOperators(const QString& text, QChar op1, QChar op2);
  double EvaluateTerm(const QString& text);
  double EvaluateFactor(const QString& text, QChar& op);
  double ReadOperand(QString& text);
  double ReadNumber(QString& text);
  int FindOperator(const QString& text, QChar op1, QChar op2, int start);
  QString ExtractBracket(QString& text);
  QString ReadFunctionName(QString& text, QString& arguments);
  double EvaluateFunction(const QString& name, const QString& arguments);

  bool assigned_ = false;
  QString expression_;
  double result_ = 0;
  std::int32_t error_ = 0;
  int depth_ = 0;  // brackets and calls being worked out, so that deep nesting cannot exhaust the stack
};

}  // namespace wagebook
