#include "platform/vb/DateTime.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/internal/DateParts.h"
#include "platform/vb/internal/DecimalText.h"
#include "platform/vb/internal/NumberText.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QTime>

#include <cmath>
#include <vector>

namespace vb {

namespace detail {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t WholeDay(double days) {
  // Far beyond any calendar date; also keeps the conversion to an integer defined.
  if (!(std::fabs(days) < 1e10)) Raise(kErrOverflow);
  return static_cast<std::int64_t>(std::trunc(days));
}

DateParts Split(Date d) {
  DateParts p;
  const double whole = static_cast<double>(WholeDay(d.days));
  p.day = static_cast<std::int64_t>(whole);
  auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(d.days - whole) * 86400.0));
  if (seconds >= 86400) {
    seconds -= 86400;
    ++p.day;
  }
  p.seconds = static_cast<int>(seconds);
  return p;
}

Date Join(std::int64_t day, double secondsOfDay) {
  const double fraction = secondsOfDay / 86400.0;
  return Date{day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction};
}

double Linear(Date d) {
  const double whole = std::trunc(d.days);
  return whole + std::fabs(d.days - whole);
}

Date FromLinear(double linear) {
  if (!(std::fabs(linear) < 1e10)) return Date{linear};  // left for the caller's range check
  const double day = std::floor(linear);
  return Join(static_cast<std::int64_t>(day), (linear - day) * 86400.0);
}

std::int64_t DayFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;  // day 0 is 30 December 1899
}

Civil CivilFromDay(std::int64_t day) {
  std::int64_t z = day - 25569 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Civil{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int WeekdaySundayFirst(std::int64_t day) {
  // 30 December 1899 was a Saturday.
  return static_cast<int>(day + 6 - FloorDiv(day + 6, 7) * 7) + 1;
}

namespace {

int TwoDigitYear(int year, int digits) {
  if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

bool ValidDate(int year, int month, int day) {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

QString Undotted(const QString& s) {
  QString t = s;
  t.remove(QLatin1Char('.'));
  t.remove(QLatin1Char(' '));
  return t;
}

struct Token {
  enum Kind { Number, MonthName, AmPm, Colon } kind;
  int value = 0;
  int digits = 0;
};

// Matches a designator ("AM", "p.m.", "a. m.") at text[i]; 0 for AM, 1 for PM.
std::optional<int> MatchDesignator(const QString& text, int& i, const Regional& r) {
  const QStringView rest = QStringView(text).mid(i);
  const QString candidates[] = {r.amDesignator, r.pmDesignator, QStringLiteral("AM"), QStringLiteral("PM")};
  for (int k = 0; k < 4; ++k) {
    const QString& c = candidates[k];
    if (c.isEmpty() || !rest.startsWith(c, Qt::CaseInsensitive)) continue;
    const int end = i + c.size();
    if (end < text.size() && text[end].isLetter()) continue;
    i = end;
    return k % 2;
  }
  return std::nullopt;
}

std::optional<int> MonthOfWord(const QString& word, const Regional& r) {
  static const QStringList kEnglish = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
                                       QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
                                       QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
                                       QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
  const QString w = word.toLower();
  for (int m = 0; m < 12; ++m) {
    const QString full = m < r.monthNames.size() ? Undotted(r.monthNames[m]).toLower() : QString();
    const QString abbr = m < r.shortMonthNames.size() ? Undotted(r.shortMonthNames[m]).toLower() : QString();
    if (w == full || w == abbr || w == kEnglish[m] || w == kEnglish[m].left(3)) return m + 1;
  }
  return std::nullopt;
}

bool IsDayName(const QString& word, const Regional& r) {
  static const QStringList kEnglish = {QStringLiteral("sunday"),   QStringLiteral("monday"), QStringLiteral("tuesday"),
                                       QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
                                       QStringLiteral("saturday")};
  const QString w = word.toLower();
  for (int d = 0; d < 7; ++d) {
    if ((d < r.dayNames.size() && w == Undotted(r.dayNames[d]).toLower()) ||
        (d < r.shortDayNames.size() && w == Undotted(r.shortDayNames[d]).toLower()) || w == kEnglish[d] ||
        w == kEnglish[d].left(3)) {
      return true;
    }
  }
  return false;
}

std::optional<std::vector<Token>> Tokenize(const QString& text, const Regional& r) {
  std::vector<Token> tokens;
  int i = 0;
  const int n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      Token t{Token::Number};
      for (; i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) {
        if (++t.digits > 4) return std::nullopt;
        t.value = t.value * 10 + (text[i].unicode() - '0');
      }
      tokens.push_back(t);
    } else if (c.isLetter()) {
      if (const auto ampm = MatchDesignator(text, i, r)) {
        tokens.push_back(Token{Token::AmPm, *ampm});
        continue;
      }
      const int start = i;
      while (i < n && text[i].isLetter()) ++i;
      const QString word = text.mid(start, i - start);
      if (const auto month = MonthOfWord(word, r)) {
        tokens.push_back(Token{Token::MonthName, *month});
      } else if (word.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 ||
                 word.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
        tokens.push_back(Token{Token::AmPm, word.toUpper() == QLatin1String("P") ? 1 : 0});
      } else if (!IsDayName(word, r)) {
        return std::nullopt;
      }
    } else if (c == QLatin1Char(':') || c == r.timeSeparator) {
      tokens.push_back(Token{Token::Colon});
      ++i;
    } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(',') ||
               c.isSpace() || c == r.dateSeparator || c == QChar(0x00A0)) {
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

struct DatePiece {
  int value;
  int digits;
};

std::optional<std::int64_t> ResolveDate(const std::vector<DatePiece>& nums, std::optional<int> month,
                                        const Regional& r) {
  auto day = [](int y, int yDigits, int m, int d) -> std::optional<std::int64_t> {
    if (yDigits > 2 && y < 100) return std::nullopt;
    const int year = TwoDigitYear(y, yDigits);
    if (!ValidDate(year, m, d)) return std::nullopt;
    return DayFromCivil(year, m, d);
  };
  const int thisYear = QDate::currentDate().year();
  auto isYear = [](const DatePiece& p) { return p.digits >= 3 || p.value > 31; };
  if (month) {
    if (nums.size() == 1) {
      if (isYear(nums[0])) return day(nums[0].value, nums[0].digits, *month, 1);
      return day(thisYear, 4, *month, nums[0].value);
    }
    if (nums.size() == 2) {
      if (isYear(nums[0]) && !isYear(nums[1])) return day(nums[0].value, nums[0].digits, *month, nums[1].value);
      return day(nums[1].value, nums[1].digits, *month, nums[0].value);
    }
    return std::nullopt;
  }
  if (nums.size() == 2) {
    const DatePiece& a = nums[0];
    const DatePiece& b = nums[1];
    if (isYear(b)) return day(b.value, b.digits, a.value, 1);
    if (isYear(a)) return day(a.value, a.digits, b.value, 1);
    if (r.dateOrder == Regional::DateOrder::MDY) return day(thisYear, 4, a.value, b.value);
    if (auto d = day(thisYear, 4, b.value, a.value)) return d;
    return day(thisYear, 4, a.value, b.value);
  }
  if (nums.size() == 3) {
    const DatePiece& a = nums[0];
    const DatePiece& b = nums[1];
    const DatePiece& c = nums[2];
    if (isYear(a)) {
      if (auto d = day(a.value, a.digits, b.value, c.value)) return d;
      return day(a.value, a.digits, c.value, b.value);
    }
    const bool monthFirst = r.dateOrder == Regional::DateOrder::MDY;
    if (auto d = monthFirst ? day(c.value, c.digits, a.value, b.value) : day(c.value, c.digits, b.value, a.value)) return d;
    return monthFirst ? day(c.value, c.digits, b.value, a.value) : day(c.value, c.digits, a.value, b.value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Date> ParseDateText(const QString& text, const Regional& r) {
  const auto tokens = Tokenize(text, r);
  if (!tokens || tokens->empty()) return std::nullopt;
  const auto& t = *tokens;
  std::vector<DatePiece> nums;
  std::optional<int> month;
  std::optional<int> hour, minute, second, ampm;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Token& k = t[i];
    if (k.kind == Token::Number && i + 1 < t.size() && t[i + 1].kind == Token::Colon) {
      if (hour) return std::nullopt;
      // h:n[:s]
      hour = k.value;
      if (i + 2 >= t.size() || t[i + 2].kind != Token::Number) return std::nullopt;
      minute = t[i + 2].value;
      i += 2;
      if (i + 2 < t.size() && t[i + 1].kind == Token::Colon && t[i + 2].kind == Token::Number) {
        second = t[i + 2].value;
        i += 2;
      }
    } else if (k.kind == Token::Number && i + 1 < t.size() && t[i + 1].kind == Token::AmPm && !hour) {
      hour = k.value;
    } else if (k.kind == Token::Number) {
      nums.push_back(DatePiece{k.value, k.digits});
    } else if (k.kind == Token::MonthName) {
      if (month) return std::nullopt;
      month = k.value;
    } else if (k.kind == Token::AmPm) {
      if (ampm || !hour) return std::nullopt;
      ampm = k.value;
    } else {
      return std::nullopt;
    }
  }
  std::int64_t day = 0;
  if (!nums.empty() || month) {
    const auto d = ResolveDate(nums, month, r);
    if (!d) return std::nullopt;
    day = *d;
  } else if (!hour) {
    return std::nullopt;
  }
  int seconds = 0;
  if (hour) {
    int h = *hour;
    if (ampm) {
      if (h < 1 || h > 12) return std::nullopt;
      h = h % 12 + (*ampm == 1 ? 12 : 0);
    }
    const int m = minute.value_or(0), s = second.value_or(0);
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    seconds = h * 3600 + m * 60 + s;
  }
  return Join(day, seconds);
}

}  // namespace detail

using namespace detail;

namespace {

int ResolveFirstDay(int firstDayOfWeek) {
  if (firstDayOfWeek == vbUseSystemDayOfWeek) return Regional::Current().firstDayOfWeek;
  if (firstDayOfWeek < 1 || firstDayOfWeek > 7) Raise(kErrInvalidProcedureCall);
  return firstDayOfWeek;
}

int WeekdayOfDay(std::int64_t day, int firstDayOfWeek) {
  return (WeekdaySundayFirst(day) - ResolveFirstDay(firstDayOfWeek) + 7) % 7 + 1;
}

std::int64_t WeekStart(std::int64_t day, int firstDayOfWeek) { return day - (WeekdayOfDay(day, firstDayOfWeek) - 1); }

Date CheckedRange(Date d) {
  const int year = CivilFromDay(Split(d).day).year;
  if (year < 100 || year > 9999) Raise(kErrInvalidProcedureCall);
  return d;
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval ParseInterval(const QString& text) {
  const QString s = text.toLower();
  if (s == QLatin1String("yyyy")) return Interval::Year;
  if (s == QLatin1String("q")) return Interval::Quarter;
  if (s == QLatin1String("m")) return Interval::Month;
  if (s == QLatin1String("y")) return Interval::DayOfYear;
  if (s == QLatin1String("d")) return Interval::Day;
  if (s == QLatin1String("w")) return Interval::Weekday;
  if (s == QLatin1String("ww")) return Interval::Week;
  if (s == QLatin1String("h")) return Interval::Hour;
  if (s == QLatin1String("n")) return Interval::Minute;
  if (s == QLatin1String("s")) return Interval::Second;
  Raise(kErrInvalidProcedureCall);
}

Date AddMonths(Date d, std::int64_t months) {
  const double whole = static_cast<double>(WholeDay(d.days));
  const double timeSeconds = std::fabs(d.days - whole) * 86400.0;
  const Civil c = CivilFromDay(static_cast<std::int64_t>(whole));
  const std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  const std::int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int month = static_cast<int>(total - year * 12) + 1;
  if (year < 100 || year > 9999) Raise(kErrInvalidProcedureCall);
  const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  return Join(DayFromCivil(static_cast<int>(year), month, day), timeSeconds);
}

std::int64_t TotalSeconds(Date d) {
  const DateParts p = Split(d);
  return p.day * 86400 + p.seconds;
}

}  // namespace

Date DateSerial(int year, int month, int day) {
  if (year >= 0 && year <= 99) year = TwoDigitYear(year, 2);
  const std::int64_t total = static_cast<std::int64_t>(year) * 12 + (month - 1);
  const std::int64_t y = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int m = static_cast<int>(total - y * 12) + 1;
  if (y < 100 || y > 9999) Raise(kErrInvalidProcedureCall);
  return CheckedRange(Date{static_cast<double>(DayFromCivil(static_cast<int>(y), m, 1) + (day - 1))});
}

Date TimeSerial(int hour, int minute, int second) {
  const double total = static_cast<double>(hour) * 3600.0 + minute * 60.0 + second;
  return CheckedRange(FromLinear(total / 86400.0));
}

Date DateValue(const Variant& v) { return Date{static_cast<double>(Split(CDate(v)).day)}; }

Date TimeValue(const Variant& v) { return Join(0, Split(CDate(v)).seconds); }

int Year(Date d) { return CivilFromDay(Split(d).day).year; }
int Month(Date d) { return CivilFromDay(Split(d).day).month; }
int Day(Date d) { return CivilFromDay(Split(d).day).day; }
int Hour(Date d) { return Split(d).seconds / 3600; }
int Minute(Date d) { return Split(d).seconds / 60 % 60; }
int Second(Date d) { return Split(d).seconds % 60; }
int Weekday(Date d, int firstDayOfWeek) { return WeekdayOfDay(Split(d).day, firstDayOfWeek); }

Date DateAdd(const QString& interval, double number, Date d) {
  const Interval kind = ParseInterval(interval);
  if (!std::isfinite(number) || std::fabs(number) > 1e9) Raise(kErrInvalidProcedureCall);
  const auto n = static_cast<std::int64_t>(RoundHalfEven(number));
  double unit = 1.0;
  switch (kind) {
    case Interval::Year: return AddMonths(d, n * 12);
    case Interval::Quarter: return AddMonths(d, n * 3);
    case Interval::Month: return AddMonths(d, n);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: unit = 1.0; break;
    case Interval::Week: unit = 7.0; break;
    case Interval::Hour: unit = 1.0 / 24.0; break;
    case Interval::Minute: unit = 1.0 / 1440.0; break;
    case Interval::Second: unit = 1.0 / 86400.0; break;
  }
  return CheckedRange(FromLinear(Linear(d) + static_cast<double>(n) * unit));
}

std::int64_t DateDiff(const QString& interval, Date d1, Date d2, int firstDayOfWeek) {
  const Interval kind = ParseInterval(interval);
  const DateParts p1 = Split(d1), p2 = Split(d2);
  const Civil c1 = CivilFromDay(p1.day), c2 = CivilFromDay(p2.day);
  switch (kind) {
    case Interval::Year: return c2.year - c1.year;
    case Interval::Quarter: return (c2.year * 4 + (c2.month - 1) / 3) - (c1.year * 4 + (c1.month - 1) / 3);
    case Interval::Month: return (c2.year * 12 + c2.month) - (c1.year * 12 + c1.month);
    case Interval::DayOfYear:
    case Interval::Day: return p2.day - p1.day;
    case Interval::Weekday: return (p2.day - p1.day) / 7;
    case Interval::Week: return (WeekStart(p2.day, firstDayOfWeek) - WeekStart(p1.day, firstDayOfWeek)) / 7;
    case Interval::Hour: return FloorDiv(TotalSeconds(d2), 3600) - FloorDiv(TotalSeconds(d1), 3600);
    case Interval::Minute: return FloorDiv(TotalSeconds(d2), 60) - FloorDiv(TotalSeconds(d1), 60);
    case Interval::Second: return TotalSeconds(d2) - TotalSeconds(d1);
  }
  return 0;
}

int DatePart(const QString& interval, Date d, int firstDayOfWeek) {
  const DateParts p = Split(d);
  const Civil c = CivilFromDay(p.day);
  switch (ParseInterval(interval)) {
    case Interval::Year: return c.year;
    case Interval::Quarter: return (c.month - 1) / 3 + 1;
    case Interval::Month: return c.month;
    case Interval::DayOfYear: return static_cast<int>(p.day - DayFromCivil(c.year, 1, 1)) + 1;
    case Interval::Day: return c.day;
    case Interval::Weekday: return WeekdayOfDay(p.day, firstDayOfWeek);
    case Interval::Week: {
      const std::int64_t jan1 = DayFromCivil(c.year, 1, 1);
      return static_cast<int>((WeekStart(p.day, firstDayOfWeek) - WeekStart(jan1, firstDayOfWeek)) / 7) + 1;
    }
    case Interval::Hour: return p.seconds / 3600;
    case Interval::Minute: return p.seconds / 60 % 60;
    case Interval::Second: return p.seconds % 60;
  }
  return 0;
}

Date Now() { return FromQDateTime(QDateTime::currentDateTime()); }
Date Today() { return FromQDate(QDate::currentDate()); }

QDate ToQDate(Date d) {
  const Civil c = CivilFromDay(Split(d).day);
  return QDate(c.year, c.month, c.day);
}

QDateTime ToQDateTime(Date d) {
  const DateParts p = Split(d);
  const Civil c = CivilFromDay(p.day);
  return QDateTime(QDate(c.year, c.month, c.day), QTime(0, 0).addSecs(p.seconds));
}

Date FromQDate(const QDate& d) { return Date{static_cast<double>(DayFromCivil(d.year(), d.month(), d.day()))}; }

Date FromQDateTime(const QDateTime& dt) {
  const QDate date = dt.date();
  return Join(DayFromCivil(date.year(), date.month(), date.day()), dt.time().msecsSinceStartOfDay() / 1000.0);
}

}  // namespace vb
