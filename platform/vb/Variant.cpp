#include "platform/vb/Variant.h"

#include "platform/vb/internal/DecimalText.h"
#include "platform/vb/VbError.h"

#include <cmath>

namespace vb {

namespace {

constexpr VarType kTypeOfIndex[] = {VarType::Empty,  VarType::Null,     VarType::Boolean, VarType::Byte,
                                    VarType::Integer, VarType::Long,     VarType::Single,  VarType::Double,
                                    VarType::Currency, VarType::Date,    VarType::String,  VarType::Binary};
static_assert(std::size(kTypeOfIndex) == std::variant_size_v<Variant::Storage>);

std::int64_t Checked(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) Raise(kErrOverflow);
  return static_cast<std::int64_t>(v);
}

}  // namespace

VarType Variant::Type() const { return kTypeOfIndex[value_.index()]; }

bool Variant::IsNumeric() const {
  switch (Type()) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return true;
    default:
      return false;
  }
}

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.5808) Raise(kErrOverflow);
  // Most amounts are already whole ten-thousandths: when the nearest double to n / 10,000 is the
  // value itself and n has at most 15 digits, its 15-digit decimal text is exactly n / 10,000, so
  // the text below would give n; skip writing it.
  if (std::fabs(value) < 1e11) {
    const auto scaled = static_cast<std::int64_t>(std::nearbyint(value * kScale));
    if (static_cast<double>(scaled) / kScale == value) return FromRaw(scaled);
  }
  auto d = detail::DecimalText::FromDouble(value, 15);
  d.RoundTo(4, true);
  const auto raw = d.ToScaled(4);
  if (!raw) Raise(kErrOverflow);
  return FromRaw(*raw);
}

Currency operator+(Currency a, Currency b) { return Currency::FromRaw(Checked(static_cast<__int128>(a.raw) + b.raw)); }
Currency operator-(Currency a, Currency b) { return Currency::FromRaw(Checked(static_cast<__int128>(a.raw) - b.raw)); }
Currency operator-(Currency a) { return Currency::FromRaw(Checked(-static_cast<__int128>(a.raw))); }

Currency operator*(Currency a, Currency b) {
  const __int128 product = static_cast<__int128>(a.raw) * b.raw;
  __int128 q = product / Currency::kScale;
  const __int128 r = product % Currency::kScale;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > Currency::kScale || (twice == Currency::kScale && (q % 2 != 0))) q += product < 0 ? -1 : 1;
  return Currency::FromRaw(Checked(q));
}

}  // namespace vb
