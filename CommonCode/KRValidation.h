#pragma once
// Checks of values entered: the range of a numeric type, an entry as a number of a named type,
// and the length of an entry.
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

// Numeric type codes of the range test.
constexpr std::int32_t kRangeInteger = 3;   // 16-bit
constexpr std::int32_t kRangeLong = 4;      // 32-bit
constexpr std::int32_t kRangeCurrency = 5;
constexpr std::int32_t kRangeSingle = 6;
constexpr std::int32_t kRangeDouble = 7;

// True when the value is not numeric (a text the user's locale does not read as a number, Null)
// or lies outside the range of the type: up to 32767, 2147483647, 922337203685471 (a little
// under the currency maximum), 3.4E+38 or 1.7E+308, from minus that limit when negatives are
// allowed, else from 0. Any other type code has the limit 0, so only 0 is in range. Shows nothing.
bool IsOutOfRange(const vb::Variant& value, std::int32_t typeCode, bool negativesAllowed);

// An entered value as a number of the named type (letter case ignored): "csng" a Single, "ccur"
// an amount rounded to whole cents (RoundCents), "cdbl" a Double, any other name a Long (halves to
// even). A value that is no number in the user's locale, Null, or Empty gives the Integer 0. A
// conversion that fails (beyond a Long) is reported under "GetVal" and gives Empty.
vb::Variant GetVal(const vb::Variant& value, const QString& typeName);

// Whether an entry must be refused for its length: an empty entry when it is required (no
// message; the caller shows its own), or one longer than maxLength, which is told in the
// "Entry Too Long" message (launchFlag handed to the box). An empty entry that is not required
// becomes "". A Null value is let through unchanged.
bool CheckEntryLength(vb::Variant& value, std::int16_t maxLength, bool required, bool launchFlag);
