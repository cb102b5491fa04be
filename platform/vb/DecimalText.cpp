#include "platform/vb/internal/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vb::detail {

void DecimalText::Normalize() {
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  if (lead) {
    digits.erase(0, lead);
    pointPos -= static_cast<int>(lead);
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) pointPos = 0;
}

DecimalText DecimalText::FromDouble(double value, int significant) {
  DecimalText d;
  if (value == 0.0 || !std::isfinite(value)) return d;
  // Seventeen significant digits tell every double apart; more would only spell out its binary
  // expansion. At most that many, the text always fits the buffer below.
  significant = std::clamp(significant, 1, std::numeric_limits<double>::max_digits10);
  // The digits in scientific form ("-1.2345e+02"): the exact binary value rounded to nearest, ties
  // to even, as printf's "%.*e" gives them, but with a point whatever the C library's locale.
  char buf[64];
  const char* const end =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1).ptr;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  int exponent = 0;
  if (p != end) {
    ++p;  // 'e'
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  d.pointPos = exponent + 1;
  d.Normalize();
  return d;
}

DecimalText DecimalText::FromScaled(std::int64_t raw, int scale) {
  DecimalText d;
  d.negative = raw < 0;
  // Magnitude through unsigned arithmetic so that the most negative value stays defined.
  const std::uint64_t mag = raw < 0 ? ~static_cast<std::uint64_t>(raw) + 1 : static_cast<std::uint64_t>(raw);
  d.digits = std::to_string(mag);
  d.pointPos = static_cast<int>(d.digits.size()) - scale;
  d.Normalize();
  return d;
}

std::optional<DecimalText> DecimalText::FromPlainText(const std::string& text) {
  DecimalText d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool anyDigit = false;
  bool point = false;
  int fractionDigits = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      d.digits.push_back(c);
      anyDigit = true;
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    ++i;
    bool negExp = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negExp = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negExp) exponent = -exponent;
  }
  d.pointPos = static_cast<int>(d.digits.size()) - fractionDigits + static_cast<int>(exponent);
  d.Normalize();
  return d;
}

void DecimalText::RoundTo(int decimals, bool halfEven) {
  if (digits.empty()) return;
  const long keepLong = static_cast<long>(pointPos) + decimals;
  if (keepLong >= static_cast<long>(digits.size())) return;
  if (keepLong < 0) {
    digits.clear();
    pointPos = 0;
    return;
  }
  const auto keep = static_cast<std::size_t>(keepLong);
  const char first = digits[keep];
  bool restNonZero = false;
  for (std::size_t i = keep + 1; i < digits.size(); ++i) {
    if (digits[i] != '0') {
      restNonZero = true;
      break;
    }
  }
  bool up = first > '5';
  if (first == '5') {
    if (restNonZero || !halfEven) up = true;
    else up = keep > 0 && ((digits[keep - 1] - '0') % 2 == 1);
  }
  digits.resize(keep);
  if (up) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++pointPos;
    }
  }
  Normalize();
}

void DecimalText::RoundToSignificant(int significant) {
  if (static_cast<int>(digits.size()) <= significant) return;
  RoundTo(significant - pointPos, false);
}

std::string DecimalText::IntegerDigits() const {
  if (pointPos <= 0) return {};
  std::string s = digits.substr(0, std::min<std::size_t>(digits.size(), pointPos));
  s.append(pointPos - s.size(), '0');
  return s;
}

std::string DecimalText::FractionDigits(int count) const {
  std::string s;
  s.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) {
    const long index = static_cast<long>(pointPos) + i;
    s.push_back(index >= 0 && index < static_cast<long>(digits.size()) ? digits[index] : '0');
  }
  return s;
}

std::string DecimalText::AllFractionDigits() const {
  const int count = static_cast<int>(digits.size()) - pointPos;
  return count > 0 ? FractionDigits(count) : std::string();
}

std::optional<std::int64_t> DecimalText::ToScaled(int scale) const {
  if (digits.empty()) return 0;
  const int whole = pointPos + scale;  // digits that land before the scaled point
  if (whole > 19) return std::nullopt;
  __int128 v = 0;
  for (int i = 0; i < whole; ++i) v = v * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
  if (negative) v = -v;
  if (v > INT64_MAX || v < INT64_MIN) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

double DecimalText::ToDouble() const {
  if (digits.empty()) return 0.0;
  // from_chars reads a '.' whatever the C library's locale: the programs' locale is the user's,
  // where strtod would stop at the point of "0.625e4" under a comma-decimal region.
  std::string s = negative ? "-0." : "0.";
  s += digits;
  s += 'e';
  s += std::to_string(pointPos);
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(s.data(), s.data() + s.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond a double: infinity or zero with the sign, as strtod gave it, for the callers' checks.
    const bool large = pointPos > 0;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  }
  return value;
}

double RoundHalfEven(double value) {
  const double floorValue = std::floor(value);
  const double diff = value - floorValue;
  if (diff < 0.5) return floorValue;
  if (diff > 0.5) return floorValue + 1.0;
  return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

}  // namespace vb::detail
