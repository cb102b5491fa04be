#include "platform/vb/Operators.h"
#include "platform/vb/TextCompare.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/internal/DateParts.h"
#include "platform/vb/VbError.h"

#include <cfloat>
#include <cmath>

namespace vb {

namespace {

// Numeric ranks in the order the runtime widens them.
enum class Rank { Byte, Integer, Long, Single, Double, Currency };

Rank RankOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Byte: return Rank::Byte;
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer: return Rank::Integer;
    case VarType::Long: return Rank::Long;
    case VarType::Single: return Rank::Single;
    case VarType::Currency: return Rank::Currency;
    case VarType::Double:
    case VarType::Date: return Rank::Double;
    case VarType::String:
      if (!IsNumeric(v)) Raise(kErrTypeMismatch);
      return Rank::Double;
    default: Raise(kErrTypeMismatch);
  }
}

Rank Widest(const Variant& a, const Variant& b) {
  const Rank ra = RankOf(a), rb = RankOf(b);
  const auto hi = std::max(ra, rb), lo = std::min(ra, rb);
  if (hi == Rank::Single && lo == Rank::Long) return Rank::Double;
  return hi;
}

// Multiplication ranks Double above Currency (addition ranks it below).
Rank WidestForProduct(const Variant& a, const Variant& b) {
  const Rank ra = RankOf(a), rb = RankOf(b);
  if ((ra == Rank::Currency && rb == Rank::Double) || (ra == Rank::Double && rb == Rank::Currency)) return Rank::Double;
  return Widest(a, b);
}

// A whole-number result in the narrowest type from `rank` up that holds it.
Variant WholeResult(__int128 v, Rank rank) {
  if (rank == Rank::Byte && v >= 0 && v <= 255) return Variant(static_cast<std::uint8_t>(v));
  if (rank <= Rank::Integer && v >= INT16_MIN && v <= INT16_MAX) return Variant(static_cast<std::int16_t>(v));
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<std::int32_t>(v));
  return Variant(static_cast<double>(v));
}

Variant DoubleResult(double v) {
  if (!std::isfinite(v)) Raise(kErrOverflow);
  return Variant(v);
}

Variant SingleResult(double v) {
  if (!std::isfinite(v)) Raise(kErrOverflow);
  if (std::fabs(v) > FLT_MAX) return Variant(v);
  return Variant(static_cast<float>(v));
}

std::int64_t WholeOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean: return v.Get<bool>() ? -1 : 0;
    case VarType::Byte: return v.Get<std::uint8_t>();
    case VarType::Integer: return v.Get<std::int16_t>();
    case VarType::Long: return v.Get<std::int32_t>();
    default: return 0;
  }
}

// A date result beyond the calendar's range becomes a Double, as the runtime widened it.
Variant DateResult(double days) {
  if (!std::isfinite(days)) Raise(kErrOverflow);
  if (days <= -657435.0 || days >= 2958466.0) return Variant(days);
  return Variant(Date{days});
}

enum class Op { Add, Sub, Mul };

Variant Arithmetic(const Variant& a, const Variant& b, Op op) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  switch (op == Op::Mul ? WidestForProduct(a, b) : Widest(a, b)) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long: {
      const __int128 x = WholeOf(a), y = WholeOf(b);
      const __int128 r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
      return WholeResult(r, Widest(a, b));
    }
    case Rank::Currency: {
      // Money times a single-precision rate: the product is formed in double precision from
      // the rate as stored (10.5 % is 0.10499999672...), then rounded to Currency.
      if (op == Op::Mul && (a.Holds<float>() || b.Holds<float>())) {
        return Variant(Currency::FromDouble(CDbl(a) * CDbl(b)));
      }
      const Currency x = CCur(a), y = CCur(b);
      return Variant(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
    case Rank::Single: {
      const double x = CSng(a), y = CSng(b);
      return SingleResult(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
    case Rank::Double:
    default: {
      const double x = CDbl(a), y = CDbl(b);
      return DoubleResult(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
  }
}

// A date with a day count added, in the order of the calendar (OLE dates before 1899 count
// the time away from zero).
Date ShiftDate(Date d, double days) { return detail::FromLinear(detail::Linear(d) + days); }

bool IsDateOperand(const Variant& v) { return v.Holds<Date>(); }

}  // namespace

Variant Add(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  if (a.IsString() && b.IsString()) return Variant(a.Get<QString>() + b.Get<QString>());
  if (a.IsString() && b.IsEmpty()) return a;
  if (b.IsString() && a.IsEmpty()) return b;
  if (IsDateOperand(a) || IsDateOperand(b)) {
    if (IsDateOperand(a) && IsDateOperand(b)) return DateResult(a.Get<Date>().days + b.Get<Date>().days);
    const Date d = IsDateOperand(a) ? a.Get<Date>() : b.Get<Date>();
    const double n = IsDateOperand(a) ? CDbl(b) : CDbl(a);
    (void)RankOf(IsDateOperand(a) ? b : a);
    return DateResult(ShiftDate(d, n).days);
  }
  return Arithmetic(a, b, Op::Add);
}

Variant Sub(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  if (IsDateOperand(a) && IsDateOperand(b)) {
    return DoubleResult(detail::Linear(a.Get<Date>()) - detail::Linear(b.Get<Date>()));
  }
  if (IsDateOperand(a)) {
    (void)RankOf(b);
    return DateResult(ShiftDate(a.Get<Date>(), -CDbl(b)).days);
  }
  if (IsDateOperand(b)) {
    (void)RankOf(a);
    return DateResult(CDbl(a) - b.Get<Date>().days);
  }
  return Arithmetic(a, b, Op::Sub);
}

Variant Mul(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Mul); }

Variant Div(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const Rank ra = RankOf(a), rb = RankOf(b);
  const double x = CDbl(a), y = CDbl(b);
  if (y == 0.0) Raise(x == 0.0 ? kErrOverflow : kErrDivisionByZero);
  const bool single = (ra == Rank::Single || rb == Rank::Single) && ra <= Rank::Single && rb <= Rank::Single &&
                      ra != Rank::Long && rb != Rank::Long;
  return single ? SingleResult(static_cast<double>(static_cast<float>(x) / static_cast<float>(y)))
                : DoubleResult(x / y);
}

namespace {

// Operands of \ and Mod: whole numbers, halves to even; Integer when both fit the old
// Integer types, else Long.
struct WholePair {
  std::int64_t x, y;
  Rank rank;
};

WholePair WholeOperands(const Variant& a, const Variant& b) {
  const Rank ra = RankOf(a), rb = RankOf(b);
  WholePair p{CLng(a), CLng(b), Rank::Long};
  if (ra <= Rank::Integer && rb <= Rank::Integer) p.rank = ra == Rank::Byte && rb == Rank::Byte ? Rank::Byte : Rank::Integer;
  if (p.y == 0) Raise(kErrDivisionByZero);
  return p;
}

Variant FittedWhole(std::int64_t v, Rank rank) {
  if (rank == Rank::Byte) return Variant(static_cast<std::uint8_t>(v));
  if (rank == Rank::Integer) {
    if (v < INT16_MIN || v > INT16_MAX) Raise(kErrOverflow);
    return Variant(static_cast<std::int16_t>(v));
  }
  if (v < INT32_MIN || v > INT32_MAX) Raise(kErrOverflow);
  return Variant(static_cast<std::int32_t>(v));
}

}  // namespace

Variant IntDiv(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const WholePair p = WholeOperands(a, b);
  return FittedWhole(p.x / p.y, p.rank);
}

Variant Mod(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const WholePair p = WholeOperands(a, b);
  return FittedWhole(p.x % p.y, p.rank);
}

Variant Pow(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  (void)RankOf(a);
  (void)RankOf(b);
  const double x = CDbl(a), y = CDbl(b);
  if ((x == 0.0 && y < 0.0) || (x < 0.0 && y != std::trunc(y))) Raise(kErrInvalidProcedureCall);
  return DoubleResult(std::pow(x, y));
}

Variant Neg(const Variant& a) {
  switch (a.Type()) {
    case VarType::Null: return a;
    case VarType::Currency: return Variant(-a.Get<Currency>());
    case VarType::Date: return DateResult(-a.Get<Date>().days);
    case VarType::Single: return Variant(-a.Get<float>());
    case VarType::Double: return Variant(-a.Get<double>());
    case VarType::String: return DoubleResult(-CDbl(a));
    case VarType::Long: return WholeResult(-static_cast<__int128>(a.Get<std::int32_t>()), Rank::Long);
    case VarType::Binary: Raise(kErrTypeMismatch);
    default: return WholeResult(-static_cast<__int128>(WholeOf(a)), Rank::Integer);
  }
}

Variant Concat(const Variant& a, const Variant& b) {
  if (a.IsNull() && b.IsNull()) return Variant::Null();
  const QString left = a.IsNull() ? QString() : CStr(a);
  const QString right = b.IsNull() ? QString() : CStr(b);
  return Variant(left + right);
}

std::optional<int> Compare(const Variant& a, const Variant& b, bool textCompare) {
  if (a.IsNull() || b.IsNull()) return std::nullopt;
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const bool aText = a.IsString(), bText = b.IsString();
  if ((aText || a.IsEmpty()) && (bText || b.IsEmpty()) && (aText || bText)) {
    const QString x = aText ? a.Get<QString>() : QString();
    const QString y = bText ? b.Get<QString>() : QString();
    const int c = textCompare ? CompareText(x, y) : QString::compare(x, y, Qt::CaseSensitive);
    return sign(c, 0);
  }
  if (aText) return 1;   // a number is less than a string
  if (bText) return -1;
  if (a.Holds<Currency>() && b.Holds<Currency>()) return sign(a.Get<Currency>().raw, b.Get<Currency>().raw);
  if (a.Holds<Date>() && b.Holds<Date>()) return sign(detail::Linear(a.Get<Date>()), detail::Linear(b.Get<Date>()));
  (void)RankOf(a);
  (void)RankOf(b);
  return sign(CDbl(a), CDbl(b));
}

bool Equal(const Variant& a, const Variant& b, bool t) { return Compare(a, b, t) == 0; }
bool NotEqual(const Variant& a, const Variant& b, bool t) {
  const auto c = Compare(a, b, t);
  return c && *c != 0;
}
bool Less(const Variant& a, const Variant& b, bool t) { return Compare(a, b, t) == -1; }
bool LessEqual(const Variant& a, const Variant& b, bool t) {
  const auto c = Compare(a, b, t);
  return c && *c <= 0;
}
bool Greater(const Variant& a, const Variant& b, bool t) { return Compare(a, b, t) == 1; }
bool GreaterEqual(const Variant& a, const Variant& b, bool t) {
  const auto c = Compare(a, b, t);
  return c && *c >= 0;
}

namespace {

enum class Logic { And, Or, Xor };

bool IsBooleanLike(const Variant& v) { return v.Holds<bool>(); }

Variant Logical(const Variant& a, const Variant& b, Logic op) {
  if (a.IsNull() || b.IsNull()) {
    const Variant& other = a.IsNull() ? b : a;
    if (!other.IsNull() && op != Logic::Xor) {
      // Null And False is False; Null Or True is True (bitwise: the bits that decide).
      if (IsBooleanLike(other)) {
        const bool v = other.Get<bool>();
        if (op == Logic::And && !v) return Variant(false);
        if (op == Logic::Or && v) return Variant(true);
      } else {
        const std::int32_t v = CLng(other);
        if (op == Logic::And && v == 0) return WholeResult(0, RankOf(other) <= Rank::Integer ? Rank::Integer : Rank::Long);
        if (op == Logic::Or && v == -1) return WholeResult(-1, RankOf(other) <= Rank::Integer ? Rank::Integer : Rank::Long);
      }
    }
    return Variant::Null();
  }
  if (IsBooleanLike(a) && IsBooleanLike(b)) {
    const bool x = a.Get<bool>(), y = b.Get<bool>();
    return Variant(op == Logic::And ? (x && y) : op == Logic::Or ? (x || y) : (x != y));
  }
  const Rank ra = RankOf(a), rb = RankOf(b);
  const std::int32_t x = CLng(a), y = CLng(b);
  const std::int32_t r = op == Logic::And ? (x & y) : op == Logic::Or ? (x | y) : (x ^ y);
  return WholeResult(r, ra <= Rank::Integer && rb <= Rank::Integer ? Rank::Integer : Rank::Long);
}

}  // namespace

Variant Not(const Variant& a) {
  if (a.IsNull()) return a;
  if (a.Holds<bool>()) return Variant(!a.Get<bool>());
  const Rank r = RankOf(a);
  return WholeResult(~CLng(a), r <= Rank::Integer ? Rank::Integer : Rank::Long);
}

Variant And(const Variant& a, const Variant& b) { return Logical(a, b, Logic::And); }
Variant Or(const Variant& a, const Variant& b) { return Logical(a, b, Logic::Or); }
Variant Xor(const Variant& a, const Variant& b) { return Logical(a, b, Logic::Xor); }

}  // namespace vb
