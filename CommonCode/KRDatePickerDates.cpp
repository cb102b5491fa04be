#include "CommonCode/KRDatePickerDates.h"

#include <cmath>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

namespace KRDatePickerDates {

namespace {
// 1 January 100 and 31 December 9999, the runtime's date range.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;
}  // namespace

vb::Date Today() { return vb::Today(); }

vb::Date Serial(int year, int month, int day) { return vb::DateSerial(year, month, day); }

int Year(vb::Date d) { return vb::Year(d); }
int Month(vb::Date d) { return vb::Month(d); }
int Day(vb::Date d) { return vb::Day(d); }

bool InRange(vb::Date d) { return std::isfinite(d.days) && DayNumber(d) >= kFirstDay && DayNumber(d) <= kLastDay; }

double DayNumber(vb::Date d) { return std::trunc(d.days); }

bool SameDay(vb::Date a, vb::Date b) { return DayNumber(a) == DayNumber(b); }

// A step past either end of the date range leaves the date where it is.
vb::Date AddDays(vb::Date d, int days) {
  try {
    return vb::DateAdd(QStringLiteral("d"), days, d);
  } catch (const vb::VbError&) {
    return d;
  }
}

vb::Date AddMonths(vb::Date d, int months) {
  try {
    return vb::DateAdd(QStringLiteral("m"), months, d);
  } catch (const vb::VbError&) {
    return d;
  }
}

int DaysInMonth(int year, int month) { return vb::ToQDate(Serial(year, month, 1)).daysInMonth(); }

int Weekday(vb::Date d, int firstDayOfWeek) { return vb::Weekday(d, firstDayOfWeek); }

int SystemFirstDayOfWeek() { return vb::Regional::Current().firstDayOfWeek; }

QString ShortDayName(int weekday) { return vb::Regional::Current().shortDayNames.value(weekday - 1); }

QString Format(vb::Date d, const QString& pattern) { return vb::Format(vb::Variant(d), pattern); }

QString ShortDate(vb::Date d) { return vb::Format(vb::Variant(d), QStringLiteral("Short Date")); }

std::optional<vb::Date> ReadDate(const QString& text) {
  const vb::Variant typed(text);
  if (!vb::IsDate(typed)) return std::nullopt;
  try {
    const vb::Date d = vb::CDate(typed);
    if (InRange(d)) return d;
  } catch (const vb::VbError&) {
    // A text beyond the dates the runtime holds is no date.
  }
  return std::nullopt;
}

}  // namespace KRDatePickerDates
