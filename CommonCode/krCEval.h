#pragma once
// Arithmetic on text: infix expressions (numbers, + - * / ^, the integer-part operator i,
// parentheses, unary signs) are turned into postfix text and evaluated on a krCStack.
//
// Postfix text: tokens each followed by one blank, the last one included; text after the
// last blank is not read. Tokens: numbers, "+", "-", "*", "/", "^", "(-)" (negation) and
// "i" or "I" (integer part of the top value; the value below it stays on the stack).
//
// A number token reads the same in every region: "." or "," is its decimal mark, with no
// grouping, an optional leading sign and an optional exponent ("1,5", "-0.25", "1E+07").
#include "CommonCode/krCStack.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

class krCEval {
 public:
  // vbObjectError + 1: syntax errors and an empty stack.
  static constexpr int kErrSyntax = krCStack::kErrSyntax;
  // vbObjectError + 2: a postfix token that is neither a number nor an operator.
  static constexpr int kErrBadToken = static_cast<int>(0x80040002u);

  // Evaluates an infix expression; a syntax error raises kErrSyntax with
  // "<message> : Column <n>" (n 1-based). An empty expression gives 0.
  double Evaluate(const QString& expression);

  // Evaluates postfix text. Division by zero gives 0. Raises kErrBadToken for an unknown or
  // empty token, kErrSyntax when an operator finds too few values, 6 (Overflow) when a result
  // or a number is out of the double range and 5 for a power without a real value.
  double DoEvaluate(const QString& postfix);

  // The message of the last syntax error ToPostfix found.
  const QString& LastSyntaxError() const { return errorMessage_; }

  // A number token as DoEvaluate reads it, whatever the region; nothing when it is not a
  // number. Raises 6 (Overflow) for a number beyond the double range.
  static std::optional<double> ReadNumberToken(QStringView token);

 private:
  friend class krCEvalTestAccess;

  // Shunting-yard pass. On success column is 0; on an error the message is kept in the
  // object, column is the 1-based position and postfix holds what was built up to there.
  void ToPostfix(const QString& expression, QString& postfix, std::int16_t& column);
  static std::int16_t OperatorPriority(QStringView token);

  QString errorMessage_;
};
