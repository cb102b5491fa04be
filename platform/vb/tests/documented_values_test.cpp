// The exact values the suite's programs produce through the runtime's functions: money and
// dates as the windows, grids, payslips and messages show them, the conversions behind the
// settings readers, the rounding of amounts to cents, and the date steps between pays.
// New Zealand settings unless a case names another region.
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Operators.h"
#include "platform/vb/Regional.h"
#include "platform/vb/Strings.h"
#include "tests/support/ErrorOf.h"
#include "platform/vb/tests/FormatCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vb {
namespace {

using korimo::test::ErrorOf;

constexpr const char* kNZ = "en_NZ";

Variant Money(double amount) { return Variant(Currency::FromDouble(amount)); }
Variant DateOn(int year, int month, int day) { return Variant(DateSerial(year, month, day)); }
Variant DateTimeOn(int year, int month, int day, int h, int n, int s) {
  return Variant(Date{DateSerial(year, month, day).days + TimeSerial(h, n, s).days});
}

std::string Text(const QString& s) { return s.toStdString(); }

// ---- Format ----------------------------------------------------------------------------

using test::FormatCase;

TEST(DocumentedValues, MoneyInTheCurrencyFormat) {
  const FormatCase cases[] = {
      {kNZ, Money(1234.5), "currency", "$1,234.50", "grid cell of a currency field"},
      {kNZ, Variant(1234.5678), "currency", "$1,234.57", "sample amount of the system information"},
      {kNZ, Money(15), "currency", "$15.00", "one-off PAYE at 15 %"},
      {kNZ, Variant(0), "Currency", "$0.00", "money label at the end of the pays"},
      {kNZ, Variant("125"), "currency", "$125.00", "typed PAYE of 125"},
      {kNZ, Variant("120.004"), "currency", "$120.00", "typed PAYE that rounds to the shown cent"},
      {kNZ, Variant("$1,234.50"), "Currency", "$1,234.50", "caption text formatted again"},
      {kNZ, Variant(-30.0), "Currency", "-$30.00", "take-home that went negative"},
      {kNZ, Money(12.345), "currency", "$12.35", "PAYE half cent goes away from zero"},
      {kNZ, Money(-0.125), "currency", "-$0.13", "negative PAYE half cent"},
      {kNZ, Money(10499.9997), "currency", "$10,500.00", "PAYE just below a cent boundary"},
      {kNZ, Variant(1234.5f), "Currency", "$1,234.50", "grid sum held in single precision"},
      {"pt_BR", Money(1234.5), "currency", "R$ 1.234,50", "amount in a Brazilian farm's grid"},
  };
  test::CheckFormats(cases, std::size(cases));
}

TEST(DocumentedValues, NamedNumberFormats) {
  const FormatCase cases[] = {
      {kNZ, Variant("12"), "fixed", "12.00", "digits 12 in a text field"},
      {kNZ, Variant(1234.5678), "fixed", "1234.57", "sample amount of the system information"},
      {kNZ, Variant(40.0f), "fixed", "40.00", "payslip units"},
      {kNZ, Variant(-150.0), "fixed", "-150.00", "payslip PAYE line"},
      {kNZ, Variant(0.0f), "fixed", "0.00", "payslip empty section total"},
      {kNZ, Variant(4.5f), "fixed", "4.50", "deduction percentage typed back"},
      {kNZ, Variant(52.14f), "Fixed", "52.14", "pays per year"},
      {kNZ, Variant(2.3456), "Fixed", "2.35", "ROUND of 2.3456"},
      {kNZ, Variant(0.125), "Fixed", "0.13", "ROUND of 0.125 goes away from zero"},
      {kNZ, Variant("1.5"), "fixed", "1.50", "days of leave"},
      {kNZ, Variant(15.0f), "General Number", "15", "GST rate grid"},
      {kNZ, Variant(12.5f), "General Number", "12.5", "GST rate grid with a fraction"},
      {kNZ, Variant(100), "Yes/No", "Yes", "GST column of the account codes"},
      {kNZ, Variant(0), "Yes/No", "No", "GST column left off"},
      {kNZ, Variant(0.175f), "Percent", "17.50%", "ESCT band rate"},
      {kNZ, DateOn(2007, 3, 5), "medium date", "05-Mar-07", "medium date of the system information"},
  };
  test::CheckFormats(cases, std::size(cases));
}

TEST(DocumentedValues, NumberPatterns) {
  const FormatCase cases[] = {
      {kNZ, Variant(524288.0), "###,###,##0", "524,288", "512 MB of free memory in kilobytes"},
      {kNZ, Variant(0.0), "###,###,##0", "0", "no free memory"},
      {kNZ, Variant(0.5), "#0.00%", "50.00%", "page file half used"},
      {kNZ, Variant(0.07), "#0.00%", "7.00%", "memory load 7 %"},
      {kNZ, Variant(1234567), "#,###", "1,234,567", "free disk space"},
      {kNZ, Variant(0), "#,###", "", "no free disk space is empty"},
      {kNZ, Variant(2.5), "0.0", "2.5", "leave carried forward"},
      {kNZ, Variant(10), "0.0", "10.0", "leave added"},
      {kNZ, Variant(0.0f), "0.0", "0.0", "no leave"},
      {kNZ, Variant(0.25), "0.0", "0.3", "leave taken rounds away from zero"},
      {kNZ, Variant(0.29), ".00", ".29", "amount with two decimals has no leading zero"},
      {kNZ, Variant(123.456), ".00", "123.46", "amount with three decimals"},
      {kNZ, Variant(1234.5), "#,##0.00", "1,234.50", "standard amount"},
  };
  test::CheckFormats(cases, std::size(cases));
}

TEST(DocumentedValues, DatePatterns) {
  const FormatCase cases[] = {
      {kNZ, DateOn(2007, 3, 5), "d mmm yyyy", "5 Mar 2007", "date picker description"},
      {kNZ, DateOn(2007, 3, 5), "mmmm yyyy", "March 2007", "date picker month title"},
      {kNZ, DateOn(2007, 3, 5), "dd mmm yyyy", "05 Mar 2007", "payment date picker"},
      {kNZ, DateOn(2007, 3, 5), "Short date", "5/03/2007", "named format in any letter case"},
      {kNZ, DateOn(2007, 3, 5), "Long date", "Monday, 5 March 2007", "long date in any letter case"},
      {kNZ, DateOn(2007, 3, 5), "dd/mm/yyyy", "05/03/2007", "date picker with a day-first pattern"},
      {kNZ, DateOn(2007, 3, 5), "\\#mm\\/dd\\/yyyy\\#", "#03/05/2007#", "SQL date literal"},
      {kNZ, Variant(Date{0}), "\\#mm\\/dd\\/yyyy\\#", "#12/30/1899#", "SQL date literal of the empty date"},
      {kNZ, Variant(0), "\\#mm\\/dd\\/yyyy\\#", "#12/30/1899#", "SQL date literal of a number"},
      {"de_DE", DateOn(2024, 7, 1), "\\#mm\\/dd\\/yyyy\\#", "#07/01/2024#",
       "SQL date literal in a region writing dots"},
      {kNZ, DateOn(1995, 7, 1), "Short Date", "1/07/1995", "financial year start"},
      {kNZ, DateOn(2024, 4, 1), "short date", "1/04/2024", "pay date"},
      {kNZ, DateOn(2009, 3, 14), "SHORT DATE", "14/03/2009", "two-digit day"},
      {kNZ, Variant("1/7/07"), "short date", "1/07/2007", "short date text read and written again"},
      {kNZ, DateTimeOn(2007, 3, 5, 13, 5, 7), "Short Date", "5/03/2007", "short date keeps only the day"},
      {kNZ, DateOn(2007, 3, 5), "Long Date", "Monday, 5 March 2007", "long date of the system information"},
      {"pt_BR", DateOn(1995, 7, 1), "Short Date", "01/07/1995", "short date in Brazil"},
      {"en_US", DateOn(1995, 7, 1), "Short Date", "7/1/1995", "short date in the United States"},
      {"de_DE", DateOn(1995, 7, 1), "Short Date", "01.07.1995", "short date in Germany"},
      {kNZ, Variant("31/02/2007"), "short date", "31/02/2007", "a text that is no date is left alone"},
  };
  test::CheckFormats(cases, std::size(cases));
}

// The error log and the default text of a date: short date, a blank and the long time; the
// time is left out at midnight.
TEST(DocumentedValues, GeneralDateLeavesOutMidnight) {
  ScopedRegional nz(QString::fromLatin1(kNZ));
  EXPECT_EQ(Text(Format(DateOn(1995, 7, 1), "General Date")), "1/07/1995");
  EXPECT_EQ(Text(CStr(DateOn(1995, 7, 1))), "1/07/1995");
  const QString withTime = Format(DateTimeOn(1995, 7, 1, 13, 5, 7), "General Date");
  EXPECT_TRUE(withTime.startsWith(QStringLiteral("1/07/1995 1:05:07 "))) << Text(withTime);
  EXPECT_EQ(withTime, Format(DateTimeOn(1995, 7, 1, 13, 5, 7), "Short Date") + QLatin1Char(' ') +
                          Format(DateTimeOn(1995, 7, 1, 13, 5, 7), "Long Time"));
}

// ---- text of values ------------------------------------------------------------------

struct TextCase {
  const char* what;
  const char* locale;
  Variant value;
  const char* expected;
};

TEST(DocumentedValues, ValuesAsText) {
  const TextCase cases[] = {
      {"currency without trailing zeros", kNZ, Money(1234.50), "1234.5"},
      {"currency keeps four decimals", kNZ, Money(12.3456), "12.3456"},
      {"single without its fraction", kNZ, Variant(52.0f), "52"},
      {"single pays per year", kNZ, Variant(52.14f), "52.14"},
      {"payslip label as plain number text", kNZ, Variant(1234.5f), "1234.5"},
      {"single version number", kNZ, Variant(4.24f), "4.24"},
      {"single whole version number", kNZ, Variant(5.0f), "5"},
      {"single version number with a decimal comma", "pt_BR", Variant(4.24f), "4,24"},
      {"negative amount", kNZ, Money(-12.5), "-12.5"},
      {"single GST rate read from 12.50", kNZ, Variant(CSng(Variant("12.50"))), "12.5"},
      {"next reference after 41", kNZ, Variant(CDbl(Variant("41")) + 1), "42"},
      {"next reference after 7.5", kNZ, Variant(CDbl(Variant(" 7.5 ")) + 1), "8.5"},
      {"date at midnight is the short date", kNZ, DateOn(2024, 7, 1), "1/07/2024"},
      {"yes/no field", kNZ, Variant(true), "True"},
  };
  for (const auto& c : cases) {
    ScopedRegional region(QString::fromLatin1(c.locale));
    EXPECT_EQ(Text(CStr(c.value)), c.expected) << c.what;
  }
}

TEST(DocumentedValues, TextJoinedWithAmpersand) {
  ScopedRegional nz(QString::fromLatin1(kNZ));
  const struct {
    const char* what;
    Variant left, right;
    const char* expected;
  } cases[] = {
      {"item caption with its multiplier", Variant("Hour (x"), Variant(1.5f), "Hour (x1.5"},
      {"error detail", Variant("Error "), Variant(3078), "Error 3078"},
      {"column number of a message", Variant("Invalid entry in column "), Variant(std::int16_t{4}),
       "Invalid entry in column 4"},
      {"query with a single-precision version", Variant("Where Version > "), Variant(4.24f), "Where Version > 4.24"},
      {"query with a rounded version", Variant("Where version > "), Variant(CLng(Variant(4.24f))), "Where version > 4"},
      {"budget date in an update", Variant("'"), DateOn(2012, 7, 1), "'1/07/2012"},
      {"null field joins as nothing", Variant("Name: "), Variant::Null(), "Name: "},
      {"amount in a history note", Variant("Salary Changed to "), Money(52000), "Salary Changed to 52000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(Concat(c.left, c.right).Get<QString>()), c.expected) << c.what;
  }
}

// Numbers put into SQL text with Str keep a leading blank when not negative.
TEST(DocumentedValues, StrWritesTheInvariantForm) {
  ScopedRegional br(QStringLiteral("pt_BR"));  // the invariant form ignores the region
  const TextCase cases[] = {
      {"identifier in a query", "", Variant(1205), " 1205"},
      {"amount", "", Variant(12.345), " 12.345"},
      {"amount below one", "", Variant(0.145), " .145"},
      {"negative amount below one", "", Variant(-0.125), "-.125"},
      {"currency", "", Money(2.5), " 2.5"},
      {"single", "", Variant(52.14f), " 52.14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(Str(c.value)), c.expected) << c.what;
  }
}

// ---- reading numbers ---------------------------------------------------------------------

TEST(DocumentedValues, ValReadsTheLeadingNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"2012", 2012},       // the season box
      {"", 0},              // an empty season box
      {"3|", 3},            // a placeholder number stops at the bar
      {" 1 0|", 10},        // blanks are skipped inside the number
      {"|", 0},             // no digits
      {"2.5|", 2.5},
      {"1E2|", 100},        // with an exponent
      {"12.345", 12.345},
      {".145", 0.145},
      {"100.5", 100.5},     // GST rate checked against 100
      {"-3000", -3000},     // overdraft limit
      {"12abc", 12},
      {"abc", 0},
      {"1,5", 1},           // the comma ends the number whatever the region
  };
  ScopedRegional br(QStringLiteral("pt_BR"));
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
  }
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("2012")) - 1900, 112.0);  // the stored season
}

TEST(DocumentedValues, NumericAndDateTests) {
  const struct {
    const char* what;
    const char* locale;
    const char* text;
    bool expected;
  } numeric[] = {
      {"empty box", kNZ, "", false},
      {"letters", kNZ, "abc", false},
      {"account number with a fraction", kNZ, "401002.5", true},
      {"amount caption", kNZ, "$1,234.50", true},
      {"negative amount caption", kNZ, "-$30.00", true},
      {"GST rate", kNZ, "12.50", true},
      {"reference with blanks", kNZ, " 41 ", true},
      {"number with an exponent", kNZ, "1E5", true},
      {"comma groups thousands", kNZ, "1,5", true},
      {"comma is the decimal mark", "pt_BR", "1,5", true},
      {"short date", kNZ, "1/07/1995", false},
  }, date[] = {
      {"empty box", kNZ, "", false},
      {"letters", kNZ, "abc", false},
      {"short date", kNZ, "1/07/1995", true},
      {"short date with a two-digit year", kNZ, "1/7/07", true},
      {"day that does not exist", kNZ, "31/02/2007", false},
      {"day and month name", kNZ, "5 Mar 2007", true},
      {"amount caption", kNZ, "$1,234.50", false},
  };
  for (const auto& c : numeric) {
    ScopedRegional region(QString::fromLatin1(c.locale));
    EXPECT_EQ(IsNumeric(Variant(c.text)), c.expected) << c.what;
  }
  for (const auto& c : date) {
    ScopedRegional region(QString::fromLatin1(c.locale));
    EXPECT_EQ(IsDate(Variant(c.text)), c.expected) << c.what;
  }
  ScopedRegional nz(QString::fromLatin1(kNZ));
  EXPECT_DOUBLE_EQ(CDbl(Variant("1,5")), 15.0);
  EXPECT_EQ(CDate(Variant("1/7/07")), DateSerial(2007, 7, 1));
  EXPECT_EQ(CDate(Variant("1/07/1995")), DateSerial(1995, 7, 1));
  EXPECT_EQ(CDate(Variant("5 Mar 2007")), DateSerial(2007, 3, 5));
  ScopedRegional br(QStringLiteral("pt_BR"));
  EXPECT_DOUBLE_EQ(CDbl(Variant("1,5")), 1.5);
}

// ---- whole numbers -----------------------------------------------------------------------

TEST(DocumentedValues, WholeNumbersRoundHalvesToEven) {
  ScopedRegional nz(QString::fromLatin1(kNZ));
  const struct {
    const char* what;
    Variant value;
    std::int32_t expected;
  } cases[] = {
      {"configured account with a half", Variant("401002.5"), 401002},
      {"settings value 7.6 as a Long", Variant("7.6"), 8},
      {"number in the mob of 2.5", Variant("2.5"), 2},
      {"main account of 401001", Div(Variant(401001), Variant(100)), 4010},
      {"main account of 401050", Div(Variant(401050), Variant(100)), 4010},
      {"main account of 401150", Div(Variant(401150), Variant(100)), 4012},
      {"code 1205", Div(Variant(1205), Variant(100)), 12},
      {"code 1260", Div(Variant(1260), Variant(100)), 13},
      {"code 1350", Div(Variant(1350), Variant(100)), 14},
      {"converted version 4.24", Variant(4.24f), 4},
      {"deduction percentage 2.5", Variant(2.5f), 2},
      {"deduction percentage 3.5", Variant(3.5f), 4},
      {"cell of a 9-point font", Mul(Variant(9.0f), Variant(1.5)), 14},
      {"cell of an 11-point font", Mul(Variant(11.0f), Variant(1.5)), 16},
      {"column width of a half twip", Div(Variant(600 - 500), Variant(8)), 12},
      {"leave of 1 day ends on the same day", Add(Variant(1.0), Variant(0.4)), 1},
      {"leave of 1.5 days", Add(Variant(1.5), Variant(0.4)), 2},
      {"leave of 2 days", Add(Variant(2.0), Variant(0.4)), 2},
      {"leave of 2.1 days is a half", Add(Variant(2.1), Variant(0.4)), 2},
      {"leave of half a day", Add(Variant(0.5), Variant(0.4)), 1},
      {"leave of 3 days", Add(Variant(3.0), Variant(0.4)), 3},
      {"pay interval id read as single", Variant(3.0f), 3},
      {"progress of the first of 8 rows", Mul(Variant(CSng(Div(Variant(100), Variant(8)))), Variant(1)), 12},
      {"progress of the third of 8 rows", Mul(Variant(CSng(Div(Variant(100), Variant(8)))), Variant(3)), 38},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLng(c.value), c.expected) << c.what;
  }
  // A numeric text beyond the 32-bit range is an overflow that the settings readers turn into 0.
  EXPECT_TRUE(IsNumeric(Variant("3000000000")));
  EXPECT_EQ(ErrorOf([] { CLng(Variant("3000000000")); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { CLng(Variant("abc")); }), kErrTypeMismatch);
}

// The date picker reduces a first day of the week outside 1..7 keeping the sign.
TEST(DocumentedValues, ModKeepsTheSignOfTheDividend) {
  const struct {
    std::int32_t n;
    std::int32_t expected;
  } cases[] = {{8, 1}, {14, 0}, {-1, -1}, {-8, -1}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CLng(Mod(Variant(c.n), Variant(7))), c.expected) << c.n;
  }
}

// ---- money -------------------------------------------------------------------------------

// Rounding to cents: the value written in the invariant form, read back times 100 as a double,
// then halves to the even cent. Because the product is a double, most "halves" are not.
Currency RoundCentsThroughText(const Variant& value) {
  const Variant number = value.IsString() ? Variant(CDbl(value)) : value;
  const double x = Val(Trim(Str(number))) * 100.0;
  const double s = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
  double t = std::trunc(x + s * 0.5);
  if (x - std::floor(x) == 0.5 && std::fmod(t, 2.0) != 0.0) t -= s;
  return CCur(Variant(t / 100.0));
}

TEST(DocumentedValues, RoundingToCentsThroughText) {
  ScopedRegional nz(QString::fromLatin1(kNZ));
  const struct {
    Variant value;
    double expected;
  } cases[] = {
      {Variant(0.125), 0.12},  {Variant(0.135), 0.14},    {Variant(0.145), 0.14},
      {Variant(12.345), 12.34}, {Variant(0.375), 0.38},   {Variant(-2.675), -2.68},
      {Variant(0.005), 0.0},   {Variant(" 12.345 "), 12.34}, {Variant(2.5), 2.5},
      {Variant(-0.125), -0.12}, {Variant("$1,234.565"), 1234.56}, {Money(120.004), 120.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundCentsThroughText(c.value), Currency::FromDouble(c.expected)) << Text(CStr(c.value));
  }
}

// The PAYE is rounded to the currency format's cents by formatting and reading back: halves
// away from zero, unlike the conversions.
TEST(DocumentedValues, CurrencyFormatReadBackRoundsAwayFromZero) {
  ScopedRegional nz(QString::fromLatin1(kNZ));
  const struct {
    double paye;
    double expected;
  } cases[] = {{12.345, 12.35}, {-0.125, -0.13}, {10499.9997, 10500}, {150.0049, 150}, {0, 0}};
  for (const auto& c : cases) {
    const QString shown = Format(Money(c.paye), QStringLiteral("currency"));
    EXPECT_EQ(CCur(Variant(shown)), Currency::FromDouble(c.expected)) << Text(shown);
  }
  EXPECT_EQ(Text(Format(Variant(CCur(Variant("$12.35"))), QStringLiteral("Currency"))), "$12.35");
}

TEST(DocumentedValues, ConversionsToCurrencyRoundHalvesToEven) {
  const struct {
    const char* what;
    Variant value;
    std::int64_t raw;
  } cases[] = {
      {"typed half of a ten-thousandth goes up to even", Variant("1.23455"), 12346},
      {"typed half of a ten-thousandth goes down to even", Variant("1.23465"), 12346},
      {"typed negative half", Variant("-0.00025"), -2},
      {"a double below the half", Variant(1.2345499999), 12345},
      {"limit stored in single precision", Variant(1234.56f), 12345601},
      {"payments amount read through a single, an exact half", Variant(CSng(Variant("123456.78"))), 1234567812},
      {"salary of 5214 a year over 52.14 pays", Mul(Money(5214), Div(Variant(1.0), Variant(52.14f))), 1000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CCur(c.value).raw, c.raw) << c.what;
  }
}

// Rates, percentages and pays per year are single precision; their products with money are
// worked in double precision, so the rate's binary error shows in the ten-thousandths.
TEST(DocumentedValues, SinglePrecisionRatesAndProducts) {
  const float rate = CSng(Div(Variant(10.5f), Variant(100.0f)));
  EXPECT_EQ(static_cast<double>(rate), static_cast<double>(0.105f));
  EXPECT_TRUE(Text(QString::number(static_cast<double>(rate), 'f', 11)).starts_with("0.10499999672"));

  // Currency × Single stays Currency but is not rounded through a Currency rate.
  const Variant tax = Mul(Money(100000), Variant(rate));
  ASSERT_EQ(tax.Type(), VarType::Currency);
  EXPECT_EQ(tax.Get<Currency>().raw, 104999997);
  EXPECT_EQ(Mul(Variant(rate), Money(100000)).Get<Currency>().raw, 104999997);
  // Currency × Double is a Double.
  const Variant salary = Mul(Money(5214), Div(Variant(1.0), Variant(52.14f)));
  EXPECT_EQ(salary.Type(), VarType::Double);
  // Currency × Currency stays exact.
  EXPECT_EQ(Mul(Money(1000), Money(0.03)).Get<Currency>().raw, 300000);

  // Weeks per pay: 52.14 / pays per year in single precision is exactly 1 for 52.14 pays.
  const Variant weeks = Div(Variant(52.14f), Variant(CSng(Variant("52.14"))));
  EXPECT_EQ(weeks.Type(), VarType::Single);
  EXPECT_EQ(weeks.Get<float>(), 1.0f);

  // Grid sums are kept in single precision after each addition.
  Variant sum(0.0f);
  for (const char* cell : {"$1,234.50", "$0.10", "$0.20"}) sum = Add(sum, Variant(CSng(Variant(cell))));
  ASSERT_EQ(sum.Type(), VarType::Single);
  EXPECT_EQ(sum.Get<float>(), (1234.5f + 0.1f) + 0.2f);
  ScopedRegional nz(QString::fromLatin1(kNZ));
  EXPECT_EQ(Text(Format(sum, QStringLiteral("Currency"))), "$1,234.80");
}

// ---- dates -------------------------------------------------------------------------------

TEST(DocumentedValues, DateSteps) {
  const struct {
    const char* what;
    const char* interval;
    double number;
    Date from;
    Date expected;
  } cases[] = {
      {"monthly pay from 31 January", "m", 1, DateSerial(2007, 1, 31), DateSerial(2007, 2, 28)},
      {"monthly pay from 31 January of a leap year", "m", 1, DateSerial(2008, 1, 31), DateSerial(2008, 2, 29)},
      {"monthly pay from 30 April", "m", 1, DateSerial(2007, 4, 30), DateSerial(2007, 5, 30)},
      {"quarterly pay", "m", 12.0 / 4, DateSerial(2007, 1, 31), DateSerial(2007, 4, 30)},
      {"weekly pay", "d", 7, DateSerial(2007, 12, 28), DateSerial(2008, 1, 4)},
      {"leave year from 29 February", "yyyy", 1, DateSerial(2008, 2, 29), DateSerial(2009, 2, 28)},
      {"leave year back", "yyyy", -1, DateSerial(2008, 2, 29), DateSerial(2007, 2, 28)},
      {"leave of 3 days taken", "d", 2, DateSerial(2007, 3, 5), DateSerial(2007, 3, 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.number, c.from), c.expected) << c.what;
  }
  // A date plus a number of days, as the leave grid adds them.
  EXPECT_EQ(Add(DateOn(2007, 3, 5), Variant(2)).Get<Date>(), DateSerial(2007, 3, 7));
}

// The database's Like on text, as the update program's name queries use it: any letter case.
TEST(DocumentedValues, LikeInQueriesIgnoresCase) {
  const struct {
    const char* name;
    bool expected;
  } cases[] = {{"Withholding Tax", true}, {"WITHHOLDING", true}, {"withholding payments", true},
               {"Non Withholding", false}, {"Withholdin", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Like(QString::fromUtf8(c.name), QStringLiteral("Withholding*"), true), c.expected) << c.name;
  }
}

TEST(DocumentedValues, WeekdaysAndDayDifferences) {
  const Date monday = DateSerial(2007, 3, 5);
  EXPECT_EQ(Weekday(monday), 2);                  // 1 = Sunday
  EXPECT_EQ(Weekday(DateSerial(2007, 3, 4)), 1);
  EXPECT_EQ(Weekday(DateSerial(2007, 3, 10)), 7);
  // The first of the month in a calendar whose weeks start on another day.
  const Date first = DateSerial(2007, 3, 1);     // a Thursday
  const struct {
    int firstDay;
    int expected;
  } cases[] = {{vbSunday, 5}, {vbMonday, 4}, {vbThursday, 1}, {vbFriday, 7}, {vbSaturday, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(Weekday(first, c.firstDay), c.expected) << c.firstDay;
    EXPECT_EQ(DatePart(QStringLiteral("w"), first, c.firstDay), c.expected) << c.firstDay;
  }
  // Dates on the same day differ by no whole day whatever their times.
  EXPECT_EQ(DateDiff(QStringLiteral("d"), Date{monday.days + 0.9}, monday), 0);
  EXPECT_EQ(DateDiff(QStringLiteral("d"), Date{monday.days + 0.9}, Date{monday.days + 1.1}), 1);
  EXPECT_EQ(Year(monday), 2007);
  EXPECT_EQ(Month(monday), 3);
  EXPECT_EQ(Day(monday), 5);
}

}  // namespace
}  // namespace vb
