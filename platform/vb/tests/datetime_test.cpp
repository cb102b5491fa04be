#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using korimo::test::ErrorOf;

class DateTimeTest : public ::testing::Test {
 protected:
  ScopedRegional nz{QStringLiteral("en_NZ")};
};

Date D(int y, int m, int d) { return FromQDate(QDate(y, m, d)); }
Date DT(int y, int m, int d, int h, int n, int s) { return FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s))); }

TEST_F(DateTimeTest, OleDayNumbers) {
  struct Case {
    QDate date;
    double days;
  } cases[] = {{QDate(1899, 12, 30), 0},   {QDate(1899, 12, 31), 1},   {QDate(1900, 1, 1), 2},
               {QDate(1899, 12, 29), -1},  {QDate(2009, 1, 31), 39844}, {QDate(100, 1, 1), -657434},
               {QDate(9999, 12, 31), 2958465}, {QDate(2000, 2, 29), 36585}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(FromQDate(c.date).days, c.days) << c.date.toString().toStdString();
    EXPECT_EQ(ToQDate(Date{c.days}), c.date);
  }
  // Before day 0 the time of day counts away from zero.
  EXPECT_DOUBLE_EQ(DT(1899, 12, 29, 6, 0, 0).days, -1.25);
  EXPECT_EQ(ToQDateTime(Date{-1.25}), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_EQ(ToQDateTime(Date{-0.5}), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
  EXPECT_EQ(Hour(Date{-1.75}), 18);
  // Parts round to the nearest second, carrying into the next day.
  EXPECT_EQ(Second(Date{39844.0 + 10.4 / 86400}), 10);
  EXPECT_EQ(Day(Date{39844.0 + 86399.7 / 86400}), 1);
  EXPECT_EQ(Month(Date{39844.0 + 86399.7 / 86400}), 2);
  // Values far outside the calendar fail cleanly instead of wrapping.
  EXPECT_EQ(ErrorOf([] { Year(Date{1e300}); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { DateAdd(QStringLiteral("m"), 1, Date{-1e20}); }), kErrOverflow);
}

TEST_F(DateTimeTest, DateSerialRollsOver) {
  struct Case {
    int y, m, d;
    QDate expected;
  } cases[] = {{2009, 1, 31, QDate(2009, 1, 31)}, {2009, 13, 1, QDate(2010, 1, 1)},  {2009, 0, 1, QDate(2008, 12, 1)},
               {2009, 3, 0, QDate(2009, 2, 28)},  {2008, 3, 0, QDate(2008, 2, 29)}, {2009, 1, 32, QDate(2009, 2, 1)},
               {9, 1, 1, QDate(2009, 1, 1)},      {29, 1, 1, QDate(2029, 1, 1)},    {30, 1, 1, QDate(1930, 1, 1)},
               {2009, -1, 1, QDate(2008, 11, 1)}, {2009, 1, -1, QDate(2008, 12, 30)}};
  for (const auto& c : cases) EXPECT_EQ(ToQDate(DateSerial(c.y, c.m, c.d)), c.expected) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(ErrorOf([] { DateSerial(10000, 1, 1); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ToQDateTime(TimeSerial(25, 0, 0)), QDateTime(QDate(1899, 12, 31), QTime(1, 0)));
  EXPECT_EQ(Minute(TimeSerial(0, 90, 0)), 30);
}

TEST_F(DateTimeTest, DateAddClampsToTheMonthEnd) {
  struct Case {
    const char* interval;
    double n;
    Date from;
    Date expected;
  } cases[] = {
      {"m", 1, D(2009, 1, 31), D(2009, 2, 28)},   {"m", 1, D(2008, 1, 31), D(2008, 2, 29)},
      {"m", -1, D(2009, 3, 31), D(2009, 2, 28)},  {"M", 13, D(2009, 1, 15), D(2010, 2, 15)},
      {"yyyy", 1, D(2008, 2, 29), D(2009, 2, 28)}, {"q", 1, D(2009, 11, 30), D(2010, 2, 28)},
      {"d", 1, D(2009, 12, 31), D(2010, 1, 1)},   {"y", -1, D(2009, 1, 1), D(2008, 12, 31)},
      {"w", 7, D(2009, 1, 1), D(2009, 1, 8)},     {"ww", 2, D(2009, 1, 1), D(2009, 1, 15)},
      {"d", 2.5, D(2009, 1, 1), D(2009, 1, 3)},   {"d", 3.5, D(2009, 1, 1), D(2009, 1, 5)},
      {"h", 25, DT(2009, 1, 1, 0, 0, 0), DT(2009, 1, 2, 1, 0, 0)},
      {"n", -1, DT(2009, 1, 1, 0, 0, 0), DT(2008, 12, 31, 23, 59, 0)},
      {"s", 86400, DT(2009, 1, 1, 12, 0, 0), DT(2009, 1, 2, 12, 0, 0)},
      {"m", 1, DT(2009, 1, 31, 8, 30, 0), DT(2009, 2, 28, 8, 30, 0)},
      {"d", 1, Date{-1.25}, Date{0.25}},           // across day 0 in calendar order
      {"h", 12, Date{-1.75}, Date{-0.25}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToQDateTime(DateAdd(QString::fromLatin1(c.interval), c.n, c.from)), ToQDateTime(c.expected))
        << c.interval << " " << c.n;
  }
  EXPECT_EQ(ErrorOf([] { DateAdd(QStringLiteral("x"), 1, D(2009, 1, 1)); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { DateAdd(QStringLiteral("yyyy"), 8000, D(2009, 1, 1)); }), kErrInvalidProcedureCall);
}

TEST_F(DateTimeTest, DateDiffCountsBoundaries) {
  struct Case {
    const char* interval;
    Date a, b;
    int firstDay;
    std::int64_t expected;
  } cases[] = {
      {"yyyy", D(2008, 12, 31), D(2009, 1, 1), vbSunday, 1},
      {"m", D(2009, 1, 31), D(2009, 2, 1), vbSunday, 1},
      {"q", D(2009, 3, 31), D(2009, 4, 1), vbSunday, 1},
      {"d", DT(2009, 1, 1, 23, 0, 0), DT(2009, 1, 2, 1, 0, 0), vbSunday, 1},
      {"d", D(2009, 1, 10), D(2009, 1, 1), vbSunday, -9},
      {"w", D(2009, 1, 1), D(2009, 1, 14), vbSunday, 1},
      {"w", D(2009, 1, 1), D(2009, 1, 15), vbSunday, 2},
      {"ww", D(2009, 1, 3), D(2009, 1, 4), vbSunday, 1},   // Saturday to Sunday
      {"ww", D(2009, 1, 3), D(2009, 1, 4), vbMonday, 0},
      {"ww", D(2009, 1, 4), D(2009, 1, 5), vbMonday, 1},
      {"h", DT(2009, 1, 1, 10, 59, 59), DT(2009, 1, 1, 11, 0, 0), vbSunday, 1},
      {"n", DT(2009, 1, 1, 10, 0, 59), DT(2009, 1, 1, 10, 1, 0), vbSunday, 1},
      {"s", DT(2009, 1, 1, 0, 0, 0), DT(2009, 1, 2, 0, 0, 0), vbSunday, 86400},
      {"d", Date{-1.75}, Date{0.25}, vbSunday, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.a, c.b, c.firstDay), c.expected) << c.interval;
}

TEST_F(DateTimeTest, WeekdayAndDatePartFollowTheFirstDayOfWeek) {
  const Date saturday = D(2009, 1, 31);
  struct Case {
    int firstDay;
    int expected;
  } cases[] = {{vbSunday, 7}, {vbMonday, 6}, {vbSaturday, 1}, {vbUseSystemDayOfWeek, 6}};  // NZ weeks start Monday
  for (const auto& c : cases) EXPECT_EQ(Weekday(saturday, c.firstDay), c.expected) << c.firstDay;
  EXPECT_EQ(Weekday(D(2009, 2, 2), vbMonday), 1);
  EXPECT_EQ(Weekday(Date{-1}), 6);  // 29 December 1899, a Friday
  EXPECT_EQ(ErrorOf([&] { Weekday(saturday, 8); }), kErrInvalidProcedureCall);

  EXPECT_EQ(DatePart(QStringLiteral("yyyy"), saturday), 2009);
  EXPECT_EQ(DatePart(QStringLiteral("q"), D(2009, 8, 1)), 3);
  EXPECT_EQ(DatePart(QStringLiteral("y"), D(2008, 12, 31)), 366);
  EXPECT_EQ(DatePart(QStringLiteral("ww"), D(2009, 1, 3)), 1);
  EXPECT_EQ(DatePart(QStringLiteral("ww"), D(2009, 1, 4)), 2);
  EXPECT_EQ(DatePart(QStringLiteral("ww"), D(2009, 1, 4), vbMonday), 1);
  EXPECT_EQ(DatePart(QStringLiteral("w"), saturday, vbMonday), 6);
  EXPECT_EQ(DatePart(QStringLiteral("n"), DT(2009, 1, 1, 10, 42, 5)), 42);
}

TEST_F(DateTimeTest, DateTextsFollowTheRegionalOrder) {
  struct Case {
    const char* locale;
    const char* text;
    QDateTime expected;  // invalid: not a date
  } cases[] = {
      {"en_NZ", "31/01/2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "1/2/2009", QDateTime(QDate(2009, 2, 1), QTime(0, 0))},
      {"en_US", "1/2/2009", QDateTime(QDate(2009, 1, 2), QTime(0, 0))},
      {"en_NZ", "12/31/2009", QDateTime(QDate(2009, 12, 31), QTime(0, 0))},  // impossible order swapped
      {"en_NZ", "2009-01-31", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "31-Jan-09", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "31 January 2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "January 31, 2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "Saturday, 31 January 2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "31/01/2009 1:05:07 PM", QDateTime(QDate(2009, 1, 31), QTime(13, 5, 7))},
      {"en_NZ", "31/01/2009 13:05", QDateTime(QDate(2009, 1, 31), QTime(13, 5))},
      {"en_NZ", "12:30 am", QDateTime(QDate(1899, 12, 30), QTime(0, 30))},
      {"en_NZ", "5 PM", QDateTime(QDate(1899, 12, 30), QTime(17, 0))},
      {"en_NZ", "31/1/30", QDateTime(QDate(1930, 1, 31), QTime(0, 0))},
      {"en_NZ", "31/1/29", QDateTime(QDate(2029, 1, 31), QTime(0, 0))},
      {"pt_BR", "31/01/2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"pt_BR", "31 de janeiro de 2009", QDateTime()},  // "de" is not a date word
      {"pt_BR", "31 janeiro 2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"de_DE", "31.01.2009", QDateTime(QDate(2009, 1, 31), QTime(0, 0))},
      {"en_NZ", "31/02/2009", QDateTime()},
      {"en_NZ", "32/01/2009", QDateTime()},
      {"en_NZ", "5", QDateTime()},
      {"en_NZ", "", QDateTime()},
      {"en_NZ", "abc", QDateTime()},
      {"en_NZ", "25:00", QDateTime()},
      {"en_NZ", "13:00 PM", QDateTime()},
      {"en_NZ", "1/2/3/4", QDateTime()},
      {"en_NZ", "31/01/2009; DROP", QDateTime()},
  };
  for (const auto& c : cases) {
    ScopedRegional region(QString::fromLatin1(c.locale));
    const Variant text(QString::fromUtf8(c.text));
    EXPECT_EQ(IsDate(text), c.expected.isValid()) << c.locale << " " << c.text;
    if (c.expected.isValid()) {
      EXPECT_EQ(ToQDateTime(CDate(text)), c.expected) << c.locale << " " << c.text;
    }
  }
  EXPECT_DOUBLE_EQ(DateValue(Variant("31/01/2009 13:05")).days, 39844.0);
  EXPECT_EQ(ToQDateTime(TimeValue(Variant("31/01/2009 13:05"))), QDateTime(QDate(1899, 12, 30), QTime(13, 5)));
  EXPECT_EQ(ErrorOf([] { DateValue(Variant::Null()); }), kErrInvalidUseOfNull);
}

TEST_F(DateTimeTest, TodayAndNow) {
  EXPECT_EQ(ToQDate(Today()), QDate::currentDate());
  EXPECT_DOUBLE_EQ(Today().days, std::trunc(Today().days));
  const double gap = Now().days - Today().days;
  EXPECT_GE(gap, 0.0);
  EXPECT_LT(gap, 1.0);
}

}  // namespace
}  // namespace vb
