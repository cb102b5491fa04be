#pragma once
// A decimal number held as its digit text, so that the runtime's decimal rounding rules
// (halves to even for money, halves away from zero for Format) are decided on the decimal
// digits a user sees, not on the binary value of a double.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace vb::detail {

struct DecimalText {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty = zero
  int pointPos = 0;    // value = 0.<digits> × 10^pointPos

  // The double written with `significant` significant digits (15 is the runtime's precision
  // for Double, 7 for Single).
  static DecimalText FromDouble(double value, int significant = 15);
  // Exact decimal of an integer count of `scale`-ths (Currency raw with scale 4).
  static DecimalText FromScaled(std::int64_t raw, int scale);
  // Plain digit text with an optional point and exponent ("-12.5", "1E3"); nullopt when malformed.
  static std::optional<DecimalText> FromPlainText(const std::string& text);

  bool IsZero() const { return digits.empty(); }
  // Rounds to `decimals` places after the point (negative: to tens, hundreds, ...).
  void RoundTo(int decimals, bool halfEven);
  // Keeps `significant` digits at most, halves away from zero.
  void RoundToSignificant(int significant);
  // Digits before the point ("" when the value is below 1) and exactly `count` after it.
  std::string IntegerDigits() const;
  std::string FractionDigits(int count) const;
  // Every fraction digit (no trailing zeros).
  std::string AllFractionDigits() const;
  // The value as ten-thousandths; nullopt when it does not fit in 64 bits. Digits beyond the
  // fourth decimal are ignored (round first).
  std::optional<std::int64_t> ToScaled(int scale) const;
  double ToDouble() const;
  void Normalize();
};

// Halves to even on a double that holds a whole number plus a fraction.
double RoundHalfEven(double value);

}  // namespace vb::detail
