#pragma once
// Splitting OLE dates into calendar day and second of the day (not for use outside this folder).
#include "platform/vb/Variant.h"

#include <cstdint>

namespace vb::detail {

struct DateParts {
  std::int64_t day = 0;  // calendar day number, 0 = 30 December 1899
  int seconds = 0;       // second of the day, rounded to the nearest second
};

// Raise 6 (Overflow) for values far outside the calendar.
DateParts Split(Date d);
std::int64_t WholeDay(double days);
Date Join(std::int64_t day, double secondsOfDay);
// A day count and time as one ascending number (unlike OLE dates before 1899).
double Linear(Date d);
Date FromLinear(double linear);

struct Civil {
  int year, month, day;
};
Civil CivilFromDay(std::int64_t day);
std::int64_t DayFromCivil(int year, int month, int day);
int DaysInMonth(int year, int month);
// 1 Sunday .. 7 Saturday
int WeekdaySundayFirst(std::int64_t day);

}  // namespace vb::detail
