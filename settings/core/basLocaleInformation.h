#pragma once
// Locale items of the system's default locale.
#include <QString>

#include <cstdint>

namespace settings {

// The system default locale's value of the item; "" when the system has none.
QString GetLocaleString(std::int32_t localeItem);
// The text before the first NUL character: the whole text without one, "" when it begins with
// one.
QString CutAtNull(const QString& text);
// The order of the short date: "0" month-day-year, "1" day-month-year, "2" year-month-day.
QString GetShortDateOrder();

}  // namespace settings
