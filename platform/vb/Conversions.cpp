/*
 * Implements the runtime's type conversions and number functions over Variant. Text is read by
 * ParseRegionalNumber, which follows the regional settings in force and yields a DecimalText.
 * Whole and Currency conversions therefore round decimal digits rather than a binary double. Val
 * reads text in a fixed, locale-free way and stops at the first character it cannot use. The
 * C-conversions raise a runtime error on Null, unreadable text or a value out of range. CStr and
 * Str write numbers back through GeneralNumber and CurrencyText. Int, Fix and Round share
 * KeepingType, so they keep a numeric argument's type.
 */
#include "platform/vb/Conversions.h"

#include "platform/vb/internal/NumberText.h"
#include "platform/vb/VbError.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <charconv>
#include <cstdio>

namespace vb {

using detail::DecimalText;

namespace detail {

namespace {

// Besides blank and tab, the no-break space U+00A0 and the narrow no-break space U+202F are
// skipped around signs and currency symbols.
bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0) || c == QChar(0x202F);
}

int DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  // 99 is above any radix, so a non-digit ends every digit loop.
  return 99;
}

}  // namespace

// &H and &O numbers: up to four hex digits (or 16 bits of octal) as Integer, up to 32 bits as
// Long, so "&HFFFF" is -1 and "&H10000" is 65536.
std::optional<double> RadixNumber(const QString& text, int& i) {
  // Requires a '&' at i with a character after it. A letter other than H or O leaves radix 8 with
  // the digits starting right after the '&', so "&17" is octal 15.
  if (i + 1 >= text.size() || text[i] != QLatin1Char('&')) return std::nullopt;
  int radix = 8;
  int start = i + 1;
  const QChar kind = text[i + 1].toUpper();
  if (kind == QLatin1Char('H')) {
    radix = 16;
    ++start;
  } else if (kind == QLatin1Char('O')) {
    ++start;
  }
  std::uint64_t value = 0;
  int j = start;
  for (; j < text.size() && DigitValue(text[j]) < radix; ++j) {
    value = value * radix + DigitValue(text[j]);
    // Raised as soon as the value passes 32 bits, which also keeps the 64-bit accumulator from
    // wrapping on a long run of digits.
    if (value > 0xFFFFFFFFull) Raise(kErrOverflow);
  }
  // With no digit after the prefix, nothing is read and i stays at the '&'.
  if (j == start) return std::nullopt;
  i = j;
  // Hex decides by digit count and octal by value. "&H0FFFF" has five digits and reads 65535,
  // while "&O177777" is 65535 in value and reads -1 as an Integer.
  const bool shortForm = radix == 16 ? j - start <= 4 : value <= 0xFFFF;
  if (shortForm) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Reads a whole text as a regional number, or gives nullopt. Before the digits it takes, in any
// order, one sign, one currency symbol and a '(' that must come before any sign. After the digits,
// blanks, the currency symbol, a sign and the closing ')' are still allowed, and anything else
// rejects the text.
std::optional<DecimalText> ParseRegionalNumber(const QString& text, const Regional& r) {
  const int n = text.size();
  int i = 0;
  auto skip = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  auto atCurrency = [&] {
    return !r.currencySymbol.isEmpty() && QStringView(text).mid(i).startsWith(r.currencySymbol, Qt::CaseInsensitive);
  };
  bool negative = false, sawSign = false, paren = false, parenUsed = false, sawCurrency = false;
  skip();
  for (;;) {
    if (i < n && text[i] == QLatin1Char('(') && !paren && !sawSign) {
      paren = parenUsed = true;
    } else if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')) && !sawSign) {
      sawSign = true;
      negative = text[i] == QLatin1Char('-');
    } else if (!sawCurrency && atCurrency()) {
      sawCurrency = true;
      // One short of the symbol's length, because the loop's own step below adds the last
      // character.
      i += r.currencySymbol.size() - 1;
    } else {
      break;
    }
    ++i;
    skip();
  }
  DecimalText d;
  // A radix number may follow a sign, a currency symbol or a parenthesis, so "-&HFF" gives -255.
  if (i < n && text[i] == QLatin1Char('&')) {
    const auto radix = RadixNumber(text, i);
    if (!radix) return std::nullopt;
    d = DecimalText::FromDouble(*radix);
  } else {
    std::string plain;
    bool anyDigit = false;
    for (; i < n; ++i) {
      // isDigit also accepts digits of other scripts. The ASCII bound keeps the text for
      // FromPlainText to '0' through '9'.
      if (text[i].isDigit() && text[i].unicode() < 128) {
        plain.push_back(static_cast<char>(text[i].unicode()));
        anyDigit = true;
      } else if (text[i] == r.groupSeparator && anyDigit && i + 1 < n && text[i + 1].isDigit()) {
        continue;
      } else {
        break;
      }
    }
    if (i < n && text[i] == r.decimalSeparator) {
      plain.push_back('.');
      for (++i; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        plain.push_back(static_cast<char>(text[i].unicode()));
        anyDigit = true;
      }
    }
    // Text with neither whole nor fraction digits, as in "." or "-", is not a number.
    if (!anyDigit) return std::nullopt;
    // An exponent mark without digits rejects the text, unlike in Val. D is accepted as well as E.
    if (i < n && QStringLiteral("eEdD").contains(text[i])) {
      int j = i + 1;
      std::string exponent = "e";
      if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) exponent.push_back(static_cast<char>(text[j++].unicode()));
      const int digitsStart = j;
      for (; j < n && text[j].isDigit() && text[j].unicode() < 128; ++j) exponent.push_back(static_cast<char>(text[j].unicode()));
      if (j == digitsStart) return std::nullopt;
      plain += exponent;
      i = j;
    }
    const auto parsed = DecimalText::FromPlainText(plain);
    if (!parsed) return std::nullopt;
    d = *parsed;
  }
  for (;;) {
    skip();
    if (i >= n) break;
    if (!sawCurrency && atCurrency()) {
      sawCurrency = true;
      // The whole symbol is skipped here, since this loop has no step of its own.
      i += r.currencySymbol.size();
    } else if (!sawSign && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
      sawSign = true;
      negative = text[i] == QLatin1Char('-');
      ++i;
    } else if (paren && text[i] == QLatin1Char(')')) {
      paren = false;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (paren) return std::nullopt;
  // Parentheses and a minus each negate, and together they cancel: "(5)" gives -5 and "(-5)" gives
  // 5.
  if (negative != parenUsed) d.negative = !d.negative;
  // A zero never keeps a minus, so "-0" reads as plain 0.
  if (d.IsZero()) d.negative = false;
  return d;
}

QString GeneralNumber(double value, int significant, QChar decimalSeparator) {
  // Zero, including -0.0, which compares equal, is written as plain "0".
  if (value == 0.0) return QStringLiteral("0");
  // printf's "%.*G" in the C locale: to_chars writes a '.' whatever the C library's locale is.
  char buf[64];
  const std::to_chars_result written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
  // The general format drops trailing zeros and uses an exponent for large or small values.
  // Upper-casing turns "1e+20" into "1E+20".
  QString s = QString::fromLatin1(buf, static_cast<int>(written.ptr - buf)).toUpper();
  if (decimalSeparator != QLatin1Char('.')) s.replace(QLatin1Char('.'), decimalSeparator);
  return s;
}

// Builds the sign, the integer digits and the fraction digits one by one so the regional separator
// can stand between them.
QString CurrencyText(Currency c, QChar decimalSeparator) {
  const DecimalText d = DecimalText::FromScaled(c.raw, 4);
  if (d.IsZero()) return QStringLiteral("0");
  QString s = d.negative ? QStringLiteral("-") : QString();
  const std::string whole = d.IntegerDigits();
  // A value below one has no integer digits, so "0" is put in front of the fraction.
  s += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.c_str());
  const std::string fraction = d.AllFractionDigits();
  if (!fraction.empty()) {
    s += decimalSeparator;
    s += QString::fromLatin1(fraction.c_str());
  }
  return s;
}

}  // namespace detail

namespace {

[[noreturn]] void Mismatch() { Raise(kErrTypeMismatch); }

DecimalText ParseOrMismatch(const QString& s) {
  const auto d = detail::ParseRegionalNumber(s, Regional::Current());
  if (!d) Mismatch();
  return *d;
}

std::optional<bool> BooleanWord(const QString& s) {
  const QString t = s.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// Rounds to a whole number, halves to even, for the integer conversions.
std::int64_t RoundedWhole(const Variant& v) {
  struct Visitor {
    std::int64_t operator()(EmptyTag) const { return 0; }
    std::int64_t operator()(NullTag) const { Raise(kErrInvalidUseOfNull); }
    std::int64_t operator()(bool b) const { return b ? -1 : 0; }
    std::int64_t operator()(std::uint8_t x) const { return x; }
    std::int64_t operator()(std::int16_t x) const { return x; }
    std::int64_t operator()(std::int32_t x) const { return x; }
    std::int64_t operator()(float x) const { return (*this)(static_cast<double>(x)); }
    std::int64_t operator()(double x) const {
      // 9.2e18 stays under the int64 limit of about 9.22e18, so the cast below cannot overflow.
      // NaN and infinities raise as well.
      if (!std::isfinite(x) || std::fabs(x) > 9.2e18) Raise(kErrOverflow);
      return static_cast<std::int64_t>(detail::RoundHalfEven(x));
    }
    std::int64_t operator()(Currency c) const {
      // Half-to-even on the raw count. Division truncates toward zero, so rem carries the value's
      // sign, and its doubled size is compared with one whole unit. 2.5 stays 2, 3.5 becomes 4 and
      // -3.5 becomes -4.
      std::int64_t q = c.raw / Currency::kScale;
      const std::int64_t rem = c.raw % Currency::kScale;
      const std::int64_t twice = (rem < 0 ? -rem : rem) * 2;
      if (twice > Currency::kScale || (twice == Currency::kScale && q % 2 != 0)) q += c.raw < 0 ? -1 : 1;
      return q;
    }
    // A date rounds its day count like any double.
    std::int64_t operator()(Date d) const { return (*this)(d.days); }
    std::int64_t operator()(const QString& s) const {
      // The words True and False are read first, giving -1 and 0.
      if (const auto b = BooleanWord(s)) return *b ? -1 : 0;
      DecimalText d = ParseOrMismatch(s);
      d.RoundTo(0, true);
      const auto whole = d.ToScaled(0);
      // A whole part too large for 64 bits raises overflow.
      if (!whole) Raise(kErrOverflow);
      return *whole;
    }
    std::int64_t operator()(const QByteArray&) const { Mismatch(); }
  };
  return std::visit(Visitor{}, v.Raw());
}

std::int64_t InRange(std::int64_t x, std::int64_t lo, std::int64_t hi) {
  // Both bounds are inclusive. CByte(256) raises overflow, and so does CInt(32767.5), which rounds
  // to 32768.
  if (x < lo || x > hi) Raise(kErrOverflow);
  return x;
}

constexpr double kMinDate = -657434.0;   // 1 January 100
constexpr double kMaxDate = 2958466.0;   // 1 January 10000

}  // namespace

bool CBool(const Variant& v) {
  // Text is first taken as True or False, then as a number where non-zero means True. Text that is
  // neither raises a type mismatch.
  if (v.IsString()) {
    if (const auto b = BooleanWord(v.Get<QString>())) return *b;
    return !ParseOrMismatch(v.Get<QString>()).IsZero();
  }
  if (v.Holds<bool>()) return v.Get<bool>();
  if (v.Holds<Currency>()) return v.Get<Currency>().raw != 0;
  // Every other type, Null and byte arrays included, goes through CDbl and its errors.
  return CDbl(v) != 0.0;
}

std::uint8_t CByte(const Variant& v) { return static_cast<std::uint8_t>(InRange(RoundedWhole(v), 0, 255)); }
std::int16_t CInt(const Variant& v) { return static_cast<std::int16_t>(InRange(RoundedWhole(v), -32768, 32767)); }
std::int32_t CLng(const Variant& v) {
  return static_cast<std::int32_t>(InRange(RoundedWhole(v), INT32_MIN, INT32_MAX));
}

// Widens every type to a double. Boolean gives -1 or 0, Null raises invalid use of Null, and a
// byte array raises a type mismatch.
double CDbl(const Variant& v) {
  struct Visitor {
    double operator()(EmptyTag) const { return 0.0; }
    double operator()(NullTag) const { Raise(kErrInvalidUseOfNull); }
    double operator()(bool b) const { return b ? -1.0 : 0.0; }
    double operator()(std::uint8_t x) const { return x; }
    double operator()(std::int16_t x) const { return x; }
    double operator()(std::int32_t x) const { return x; }
    double operator()(float x) const { return x; }
    double operator()(double x) const { return x; }
    double operator()(Currency c) const { return c.ToDouble(); }
    double operator()(Date d) const { return d.days; }
    double operator()(const QString& s) const {
      if (const auto b = BooleanWord(s)) return *b ? -1.0 : 0.0;
      const double x = ParseOrMismatch(s).ToDouble();
      // A text whose value reads as infinite raises overflow.
      if (!std::isfinite(x)) Raise(kErrOverflow);
      return x;
    }
    double operator()(const QByteArray&) const { Mismatch(); }
  };
  return std::visit(Visitor{}, v.Raw());
}

float CSng(const Variant& v) {
  // A Single is returned as it stands. Every other value goes through CDbl and must fit a float's
  // range.
  if (v.Holds<float>()) return v.Get<float>();
  const double x = CDbl(v);
  if (std::fabs(x) > FLT_MAX) Raise(kErrOverflow);
  return static_cast<float>(x);
}

Currency CCur(const Variant& v) {
  if (v.Holds<Currency>()) return v.Get<Currency>();
  if (v.IsString()) {
    const QString& s = v.Get<QString>();
    // True is -1, one whole unit below zero in the raw count.
    if (const auto b = BooleanWord(s)) return Currency::FromRaw(*b ? -Currency::kScale : 0);
    DecimalText d = ParseOrMismatch(s);
    // Rounded to the four places before scaling, so the text's own digits decide the rounding.
    d.RoundTo(4, true);
    const auto raw = d.ToScaled(4);
    if (!raw) Raise(kErrOverflow);
    return Currency::FromRaw(*raw);
  }
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
      // Whole types scale their integer exactly instead of going through a double.
      return Currency::FromRaw(RoundedWhole(v) * Currency::kScale);
    default:
      return Currency::FromDouble(CDbl(v));
  }
}

// A Date passes through. Text must read as a date under the regional settings or it raises a type
// mismatch. Any other value is taken as a day count through CDbl.
Date CDate(const Variant& v) {
  if (v.Holds<Date>()) return v.Get<Date>();
  if (v.IsString()) {
    const auto d = detail::ParseDateText(v.Get<QString>(), Regional::Current());
    if (!d) Mismatch();
    return *d;
  }
  const double days = CDbl(v);
  // Written as a negated conjunction, so NaN, which fails both comparisons, raises overflow. The
  // lower bound admits values up to one below kMinDate, such as kMinDate - 0.5.
  if (!(days > kMinDate - 1.0 && days < kMaxDate)) Raise(kErrOverflow);
  return Date{days};
}

QString CStr(const Variant& v) {
  const Regional& r = Regional::Current();
  // The visitor carries the regional settings for the decimal separator and for dates. Empty gives
  // the empty string.
  struct Visitor {
    const Regional& r;
    QString operator()(EmptyTag) const { return {}; }
    QString operator()(NullTag) const { Raise(kErrInvalidUseOfNull); }
    QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
    QString operator()(std::uint8_t x) const { return QString::number(x); }
    QString operator()(std::int16_t x) const { return QString::number(x); }
    QString operator()(std::int32_t x) const { return QString::number(x); }
    // A Single shows 7 significant digits and a Double 15, with the regional decimal separator.
    QString operator()(float x) const { return detail::GeneralNumber(x, 7, r.decimalSeparator); }
    QString operator()(double x) const { return detail::GeneralNumber(x, 15, r.decimalSeparator); }
    QString operator()(Currency c) const { return detail::CurrencyText(c, r.decimalSeparator); }
    QString operator()(Date d) const { return detail::GeneralDate(d, r); }
    QString operator()(const QString& s) const { return s; }
    QString operator()(const QByteArray& b) const {
      // The bytes are read as UTF-16 code units in the machine's byte order; an odd last byte is
      // dropped.
      return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    }
  };
  return std::visit(Visitor{r}, v.Raw());
}

// Unlike CStr, numbers always use '.', and non-negative ones get a leading blank in place of the
// sign: Str(0.5) is " .5", Str(-0.25) is "-.25" and Str(5) is " 5". Booleans and dates are written
// by CStr, without the blank.
QString Str(const Variant& v) {
  QString s;
  bool negative = false;
  switch (v.Type()) {
    case VarType::Null:
      Raise(kErrInvalidUseOfNull);
    case VarType::Boolean:
      return CStr(v);
    case VarType::Date: {
      return CStr(v);
    }
    case VarType::Single:
      negative = v.Get<float>() < 0;
      s = detail::GeneralNumber(v.Get<float>(), 7, QLatin1Char('.'));
      break;
    case VarType::Currency:
      negative = v.Get<Currency>().raw < 0;
      s = detail::CurrencyText(v.Get<Currency>(), QLatin1Char('.'));
      break;
    default: {
      const double x = CDbl(v);
      // -0.0 is not below zero and is written as "0", so it gets the blank.
      negative = x < 0;
      s = detail::GeneralNumber(x, 15, QLatin1Char('.'));
    }
  }
  // The runtime writes fractions below one without the leading zero.
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  return negative ? s : QLatin1Char(' ') + s;
}

double Val(const QString& text) {
  // A plain whole number (a key or a count as a cell holds it) is read at once: up to 15 digits
  // are exact as a double.
  if (!text.isEmpty() && text.size() <= 16) {
    const bool sign = text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+');
    const qsizetype digits = text.size() - (sign ? 1 : 0);
    // Fifteen digits stay below 2^53, so the integer converts to a double exactly.
    if (digits > 0 && digits <= 15) {
      std::int64_t n = 0;
      qsizetype i = sign ? 1 : 0;
      // The quick path returns only if every character after the sign is a digit. Anything else
      // falls through to the full reading.
      for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i)
        n = n * 10 + (text[i].unicode() - '0');
      // "-0" reads 0, as the full reading gives it.
      if (i == text.size())
        return text[0] == QLatin1Char('-') && n != 0 ? -static_cast<double>(n) : static_cast<double>(n);
    }
  }
  // Blanks, tabs and line breaks are skipped wherever they stand.
  QString s;
  s.reserve(text.size());
  // Removing them first makes "1 234" read 1234 and lets a sign stand apart from its digits.
  for (const QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) s += c;
  }
  int i = 0;
  if (i < s.size() && s[i] == QLatin1Char('&')) {
    // A radix text without digits gives 0 instead of an error. Only a value beyond 32 bits raises,
    // inside RadixNumber.
    const auto radix = detail::RadixNumber(s, i);
    return radix ? *radix : 0.0;
  }
  std::string plain;
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) plain.push_back(static_cast<char>(s[i++].unicode()));
  bool anyDigit = false, point = false;
  // Only '.' is a decimal point here, whatever the regional settings, and only the first one.
  // Reading stops at any other character: "1.2.3" gives 1.2 and "12abc" gives 12.
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      plain.push_back(static_cast<char>(c.unicode()));
      anyDigit = true;
    } else if (c == QLatin1Char('.') && !point) {
      plain.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  // Text without digits, as in "abc" or ".", gives 0.
  if (!anyDigit) return 0.0;
  if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
    int j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exponent.push_back(static_cast<char>(s[j++].unicode()));
    const std::size_t before = exponent.size();
    for (; j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9'; ++j) exponent.push_back(static_cast<char>(s[j].unicode()));
    // An exponent mark without digits is ignored, so "1e" reads 1.
    if (exponent.size() > before) plain += exponent;
  }
  const auto d = DecimalText::FromPlainText(plain);
  const double x = d ? d->ToDouble() : 0.0;
  if (!std::isfinite(x)) Raise(kErrOverflow);
  return x;
}

bool IsNumeric(const Variant& v) {
  // Numeric variants and Empty count as numeric. Text counts only when the regional reading
  // accepts all of it.
  if (v.IsNumeric() || v.IsEmpty()) return true;
  if (!v.IsString()) return false;
  return detail::ParseRegionalNumber(v.Get<QString>(), Regional::Current()).has_value();
}

bool IsDate(const Variant& v) {
  if (v.Holds<Date>()) return true;
  if (!v.IsString()) return false;
  return detail::ParseDateText(v.Get<QString>(), Regional::Current()).has_value();
}

namespace {

// Applies a rounding rule and keeps the value's numeric type: `number` takes a double and the
// significant digits of its type, `money` a Currency's raw count. Null passes through.
template <typename NumberRule, typename MoneyRule>
Variant KeepingType(const Variant& v, NumberRule number, MoneyRule money) {
  // Null and the whole types come back unchanged, and Empty and Boolean become Integers. Every
  // other type, text included, becomes a Double through CDbl, so a byte array raises a type
  // mismatch there.
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
      return v;
    case VarType::Empty:
      return Variant(std::int16_t{0});
    case VarType::Boolean:
      return Variant(static_cast<std::int16_t>(v.Get<bool>() ? -1 : 0));
    case VarType::Single:
      // The rule sees a Single with 7 significant digits and a Date or Double with 15.
      return Variant(static_cast<float>(number(v.Get<float>(), 7)));
    case VarType::Currency:
      return Variant(Currency::FromRaw(money(v.Get<Currency>().raw)));
    case VarType::Date:
      return Variant(Date{number(v.Get<Date>().days, 15)});
    default:
      return Variant(number(CDbl(v), 15));
  }
}

}  // namespace

Variant Int(const Variant& v) {
  return KeepingType(
      v, [](double x, int) { return std::floor(x); },
      [](std::int64_t raw) {
        std::int64_t q = raw / Currency::kScale;
        // Division truncates toward zero, so a negative remainder needs one more step down to
        // reach the floor: -2.5 goes to -3.
        if (raw % Currency::kScale < 0) --q;
        return q * Currency::kScale;
      });
}

Variant Fix(const Variant& v) {
  // Truncating division moves the raw count toward zero, so -2.5 goes to -2.
  return KeepingType(
      v, [](double x, int) { return std::trunc(x); },
      [](std::int64_t raw) { return raw / Currency::kScale * Currency::kScale; });
}

Variant Round(const Variant& v, int digits) {
  // A negative digit count is refused with an invalid-procedure-call error.
  if (digits < 0) Raise(kErrInvalidProcedureCall);
  return KeepingType(
      v,
      [digits](double x, int significant) {
        // Taking the value first as the decimal digits its type shows keeps a double's binary
        // error out of the rounding decision.
        DecimalText d = DecimalText::FromDouble(x, significant);
        d.RoundTo(digits, true);
        return d.ToDouble();
      },
      [digits](std::int64_t raw) {
        DecimalText d = DecimalText::FromScaled(raw, 4);
        d.RoundTo(digits, true);
        // The rounded value must still fit the raw count, or it raises overflow.
        const auto rounded = d.ToScaled(4);
        if (!rounded) Raise(kErrOverflow);
        return *rounded;
      });
}

}  // namespace vb
