#pragma once
// The old locale-information call over the regional settings in force (platform/vb/Regional.h).
#include <QChar>

#include <cstdint>

namespace sysinfo {

inline constexpr std::uint32_t LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr std::uint32_t LOCALE_USER_DEFAULT = 0x400;
// The order of the short date: "0" month-day-year, "1" day-month-year, "2" year-month-day.
inline constexpr std::int32_t LOCALE_IDATE = 33;

// The value of a locale item with its terminating NUL into `data` (room for `size` characters);
// with size 0 the number of characters it needs, NUL included. 0 for an item or locale it has no
// value for, or when the room is too small. The system's and the user's default locale are both
// the regional settings in force.
int GetLocaleInfo(std::uint32_t locale, std::int32_t lcType, QChar* data, int size);

}  // namespace sysinfo
