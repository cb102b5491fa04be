#pragma once
// Number and date texts shared by the conversions and Format (not for use outside this folder).
#include "platform/vb/internal/DecimalText.h"
#include "platform/vb/Regional.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <optional>

namespace vb::detail {

// A number written the way the region writes it: sign (leading, trailing or parentheses),
// currency symbol, grouping, decimal separator, exponent, &H/&O; nullopt when it is not one.
std::optional<DecimalText> ParseRegionalNumber(const QString& text, const Regional& r);
// A number written "&H1F" or "&O17" at text[i]; advances i past it.
std::optional<double> RadixNumber(const QString& text, int& i);
// Plain decimal with up to `significant` digits and the runtime's exponent form for very
// large or small values ("1E+20", "1E-05").
QString GeneralNumber(double value, int significant, QChar decimalSeparator);
// The runtime's text of a Currency: plain decimal, up to four places, no trailing zeros.
QString CurrencyText(Currency c, QChar decimalSeparator);
// A date as "General Date" writes it.
QString GeneralDate(Date d, const Regional& r);
// A date text in the region's order, with month names and an optional time.
std::optional<Date> ParseDateText(const QString& text, const Regional& r);

}  // namespace vb::detail
