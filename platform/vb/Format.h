#pragma once
// The runtime's Format function: named formats ("Currency", "Fixed", "Short Date", ...,
// matched without regard to case) and user patterns for numbers ("#,##0.00;(#,##0.00);\z\e\r\o"),
// dates ("dd/mm/yyyy h:nn AM/PM") and text ("@@@", ">"). Separators, currency form, date
// order and names come from Regional::Current(). Numbers round halves away from zero.
#include "platform/vb/Variant.h"

#include <QString>

namespace vb {

QString Format(const Variant& value, const QString& fmt = {}, int firstDayOfWeek = 1);

// The tristate arguments of FormatNumber, FormatCurrency and FormatPercent.
enum Tristate : int { vbUseDefault = -2, vbTrue = -1, vbFalse = 0 };

// FormatNumber, FormatCurrency, FormatPercent: `digits` after the decimal point (-1: the regional
// count, two); a 0 before the point of a fraction, negative values in parentheses and grouped
// digits each vbTrue, vbFalse or vbUseDefault (shown, minus sign, grouped; for currency the
// regional negative form). A value that is no number raises 13.
QString FormatNumber(const Variant& value, int digits = -1, int leadingDigit = vbUseDefault,
                     int parentheses = vbUseDefault, int groupDigits = vbUseDefault);
QString FormatCurrency(const Variant& value, int digits = -1, int leadingDigit = vbUseDefault,
                       int parentheses = vbUseDefault, int groupDigits = vbUseDefault);
QString FormatPercent(const Variant& value, int digits = -1, int leadingDigit = vbUseDefault,
                      int parentheses = vbUseDefault, int groupDigits = vbUseDefault);

enum NamedDateFormat : int { vbGeneralDate = 0, vbLongDate = 1, vbShortDate = 2, vbLongTime = 3, vbShortTime = 4 };
// FormatDateTime: a date in one of the regional forms; other formats raise 5, no date 13.
QString FormatDateTime(const Variant& value, int namedFormat = vbGeneralDate);

// WeekdayName(1..7 counted from firstDayOfWeek (vbUseSystemDayOfWeek: the region's), abbreviated).
QString WeekdayName(int weekday, bool abbreviate = false, int firstDayOfWeek = 1);

}  // namespace vb
