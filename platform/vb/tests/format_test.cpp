#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "platform/vb/Strings.h"
#include "platform/vb/tests/FormatCases.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using test::FormatCase;

void Check(const FormatCase* cases, std::size_t n) { test::CheckFormats(cases, n); }

TEST(FormatTest, NamedNumberFormats) {
  const FormatCase cases[] = {
      {"en_NZ", Variant(1234.5), "Currency", "$1,234.50"},
      {"en_NZ", Variant(-1234.5), "Currency", "-$1,234.50"},
      {"en_NZ", Variant(Currency::FromRaw(12345)), "currency", "$1.23"},
      {"en_NZ", Variant(0.005), "Currency", "$0.01"},          // halves away from zero
      {"en_NZ", Variant(1234567.891), "CURRENCY", "$1,234,567.89"},
      {"en_NZ", Variant("1234.5"), "Currency", "$1,234.50"},   // numeric text is read first
      {"en_NZ", Variant("abc"), "Currency", "abc"},            // other text is left alone
      {"pt_BR", Variant(1234.5), "Currency", "R$ 1.234,50"},
      {"pt_BR", Variant(-1234.5), "Currency", "R$ -1.234,50"},
      {"es_UY", Variant(-1234.5), "Currency", "-$ 1.234,50"},
      {"de_DE", Variant(-1234.5), "Currency", "-1.234,50 €"},
      {"en_NZ", Variant(12), "Fixed", "12.00"},
      {"en_NZ", Variant("12"), "fixed", "12.00"},
      {"en_NZ", Variant(1234.567), "Fixed", "1234.57"},
      {"en_NZ", Variant(-0.5), "Fixed", "-0.50"},
      {"en_NZ", Variant(2.345f), "Fixed", "2.35"},              // Single read to 7 digits
      {"pt_BR", Variant(1234.5), "Fixed", "1234,50"},
      {"en_NZ", Variant(1234.5), "Standard", "1,234.50"},
      {"en_NZ", Variant(0.125), "Percent", "12.50%"},
      {"en_NZ", Variant(1234.5), "Scientific", "1.23E+03"},
      {"en_NZ", Variant(0.00012), "Scientific", "1.20E-04"},
      {"en_NZ", Variant(1234.5), "General Number", "1234.5"},
      {"en_NZ", Variant(0), "Yes/No", "No"},
      {"en_NZ", Variant(-1), "True/False", "True"},
      {"en_NZ", Variant(2), "On/Off", "On"},
      {"en_NZ", Variant::Null(), "Currency", ""},
      {"en_NZ", Variant(1234.5), "", "1234.5"},
  };
  Check(cases, std::size(cases));
}

// Money is rounded to cents by formatting with "Currency" and reading the text back.
// FormatNumber, FormatCurrency and FormatPercent with their optional digits and tristates, in
// the regional forms; FormatDateTime's named forms; WeekdayName; StrConv's case conversions.
TEST(FormatTest, FormatNumberAndItsKin) {
  struct Case {
    const char* locale;
    QString (*fn)(const Variant&, int, int, int, int);
    Variant value;
    int digits, leading, parens, group;
    const char* expected;
  } cases[] = {
      {"en_NZ", FormatNumber, Variant(1234.5), -1, vbUseDefault, vbUseDefault, vbUseDefault, "1,234.50"},
      {"en_NZ", FormatNumber, Variant(-0.5), 1, vbFalse, vbUseDefault, vbUseDefault, "-.5"},
      {"en_NZ", FormatNumber, Variant(-1234.5), 0, vbUseDefault, vbTrue, vbFalse, "(1235)"},
      {"en_NZ", FormatNumber, Variant(Currency::FromRaw(12345)), 3, vbUseDefault, vbUseDefault, vbUseDefault, "1.235"},
      {"pt_BR", FormatNumber, Variant(1234.5), 2, vbUseDefault, vbUseDefault, vbUseDefault, "1.234,50"},
      {"en_NZ", FormatCurrency, Variant(-1234.5), -1, vbUseDefault, vbUseDefault, vbUseDefault, "-$1,234.50"},
      {"en_NZ", FormatCurrency, Variant(-1234.5), 0, vbUseDefault, vbTrue, vbFalse, "($1235)"},
      {"en_NZ", FormatCurrency, Variant(0.25), 2, vbFalse, vbUseDefault, vbUseDefault, "$.25"},
      {"de_DE", FormatCurrency, Variant(1234.5), 1, vbUseDefault, vbUseDefault, vbUseDefault, "1.234,5 €"},
      {"en_NZ", FormatPercent, Variant(0.125), -1, vbUseDefault, vbUseDefault, vbUseDefault, "12.50%"},
      {"en_NZ", FormatPercent, Variant(-12.5), 0, vbUseDefault, vbTrue, vbUseDefault, "(1,250%)"},
  };
  for (const Case& c : cases) {
    ScopedRegional region{QString::fromLatin1(c.locale)};
    EXPECT_EQ(c.fn(c.value, c.digits, c.leading, c.parens, c.group).toStdString(), c.expected) << c.expected;
  }
  ScopedRegional nz{QStringLiteral("en_NZ")};
  EXPECT_THROW(FormatNumber(Variant(QStringLiteral("abc"))), VbError);
  EXPECT_THROW(FormatNumber(Variant(1), 2, 5), VbError);
  const Variant when(Date{DateSerial(2020, 1, 15).days + TimeSerial(14, 5, 0).days});
  EXPECT_EQ(FormatDateTime(when, vbShortDate), QStringLiteral("15/01/2020"));
  EXPECT_EQ(FormatDateTime(when, vbShortTime), QStringLiteral("14:05"));
  EXPECT_EQ(FormatDateTime(when, vbLongDate), QStringLiteral("Wednesday, 15 January 2020"));
  EXPECT_THROW(FormatDateTime(when, 5), VbError);
  EXPECT_EQ(WeekdayName(1), QStringLiteral("Sunday"));
  EXPECT_EQ(WeekdayName(1, true, vbMonday), QStringLiteral("Mon"));
  EXPECT_EQ(WeekdayName(7, false, vbUseSystemDayOfWeek), QStringLiteral("Sunday"));  // the region's week starts on Monday
  EXPECT_THROW(WeekdayName(0), VbError);
  EXPECT_EQ(StrConv(QString::fromUtf8("ōtāhuhu  mary o'brien-SMITH\tnz"), vbProperCase),
            QString::fromUtf8("Ōtāhuhu  Mary O'brien-smith\tNz"));
  EXPECT_EQ(StrConv(QString::fromUtf8("Straße"), vbUpperCase), QString::fromUtf8("STRAßE"));
  EXPECT_THROW(StrConv(QStringLiteral("x"), 4), VbError);
}

TEST(FormatTest, CurrencyTextReadsBackInEveryRegion) {
  const double amounts[] = {1234.5, -1234.5, 0.125, -0.125, 1234567.885, 0.0};
  const std::int64_t cents[] = {12345000, -12345000, 1300, -1300, 12345678900, 0};
  for (const char* locale : {"en_NZ", "pt_BR", "es_UY", "de_DE", "en_US", "fr_FR"}) {
    ScopedRegional region(QString::fromLatin1(locale));
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
      const QString text = Format(Variant(amounts[i]), QStringLiteral("Currency"));
      EXPECT_TRUE(IsNumeric(Variant(text))) << locale << " " << text.toStdString();
      EXPECT_EQ(CCur(Variant(text)).raw, cents[i]) << locale << " " << text.toStdString();
    }
  }
}

TEST(FormatTest, UserNumberPatterns) {
  const FormatCase cases[] = {
      {"en_NZ", Variant(0), "#,###", ""},
      {"en_NZ", Variant(1234567), "#,###", "1,234,567"},
      {"en_NZ", Variant(5), "00000", "00005"},
      {"en_NZ", Variant(5), "#0#", "05"},
      {"en_NZ", Variant(1234.5), "#,##0.00", "1,234.50"},
      {"en_NZ", Variant(-1234.5), "#,##0.00", "-1,234.50"},
      {"en_NZ", Variant(-1234.5), "#,##0.00;(#,##0.00)", "(1,234.50)"},
      {"en_NZ", Variant(0), "0.00;(0.00);\\z\\e\\r\\o", "zero"},
      {"en_NZ", Variant::Null(), "0;0;0;\"nothing\"", "nothing"},
      {"en_NZ", Variant(1), "#.##", "1."},
      {"en_NZ", Variant(0.5), "#.##", ".5"},
      {"en_NZ", Variant(1.5), "0.0#", "1.5"},
      {"en_NZ", Variant(1.456), "0.0#", "1.46"},
      {"en_NZ", Variant(2.5), "0", "3"},                       // Format rounds halves away from zero
      {"en_NZ", Variant(-2.5), "0", "-3"},
      {"en_NZ", Variant(1.005), "0.00", "1.01"},               // decided on the decimal text
      {"en_NZ", Variant(0.256), "0.0%", "25.6%"},
      {"en_NZ", Variant(1234567), "#,##0,", "1,235"},           // trailing comma scales by 1000
      {"en_NZ", Variant(12.5), "$#,##0.00", "$12.50"},
      {"en_NZ", Variant(12.5), "\"NZ\" 0.0", "NZ 12.5"},
      {"en_NZ", Variant(5551234), "###-####", "555-1234"},
      {"en_NZ", Variant(12345), "0.00E+00", "1.23E+04"},
      {"en_NZ", Variant(0.000123), "0.0E-0", "1.2E-4"},
      {"en_NZ", Variant(99.999), "0.00", "100.00"},
      {"en_NZ", Variant(Currency::FromRaw(12345)), "0.0000", "1.2345"},
      {"en_NZ", Variant(12.5), ".00", "12.50"},
      {"pt_BR", Variant(1234.5), "#,##0.00", "1.234,50"},
      {"en_NZ", Variant(true), "0", "-1"},
  };
  Check(cases, std::size(cases));
}

TEST(FormatTest, DatesNamedAndPatterns) {
  const Variant midnight(DateSerial(2009, 1, 31));
  const Variant afternoon(Date{DateSerial(2009, 1, 31).days + 0.5 + 1.0 / 24 + 5.0 / 1440 + 7.0 / 86400});
  const Variant timeOnly(TimeSerial(9, 5, 0));
  const FormatCase cases[] = {
      {"en_NZ", midnight, "General Date", "31/01/2009"},
      {"en_NZ", afternoon, "General Date", "31/01/2009 1:05:07 PM"},
      {"en_NZ", timeOnly, "general date", "9:05:00 AM"},
      {"en_NZ", midnight, "", "31/01/2009"},
      {"en_NZ", midnight, "Short Date", "31/01/2009"},
      {"en_NZ", midnight, "Long Date", "Saturday, 31 January 2009"},
      {"en_NZ", midnight, "Medium Date", "31-Jan-09"},
      {"en_NZ", afternoon, "Long Time", "1:05:07 PM"},
      {"en_NZ", afternoon, "Medium Time", "01:05 PM"},
      {"en_NZ", afternoon, "Short Time", "13:05"},
      {"en_US", midnight, "Short Date", "1/31/2009"},
      {"pt_BR", midnight, "Short Date", "31/01/2009"},
      {"de_DE", midnight, "Short Date", "31.01.2009"},
      {"en_NZ", Variant("31/01/2009"), "Short Date", "31/01/2009"},
      {"en_NZ", Variant(39844), "Short Date", "31/01/2009"},
      {"en_NZ", Variant("hello"), "Short Date", "hello"},
      {"en_NZ", afternoon, "dd/mm/yyyy hh:nn:ss", "31/01/2009 13:05:07"},
      {"en_NZ", afternoon, "d mmm yyyy", "31 Jan 2009"},
      {"en_NZ", afternoon, "dddd d mmmm yy", "Saturday 31 January 09"},
      {"en_NZ", afternoon, "ddd", "Sat"},
      {"en_NZ", afternoon, "h:mm AM/PM", "1:05 PM"},
      {"en_NZ", afternoon, "h:mm am/pm", "1:05 pm"},
      {"en_NZ", afternoon, "hh:nn a/p", "01:05 p"},
      {"en_NZ", afternoon, "h AMPM", "1 PM"},
      {"en_NZ", afternoon, "m/d/yy", "1/31/09"},
      {"en_NZ", afternoon, "q y w ww", "1 31 7 5"},
      {"en_NZ", afternoon, "mmm-yyyy \\m\\m \"dd\"", "Jan-2009 mm dd"},
      {"en_NZ", afternoon, "ddddd", "31/01/2009"},
      {"en_NZ", afternoon, "c", "31/01/2009 1:05:07 PM"},
      {"de_DE", afternoon, "dd/mm/yyyy hh:nn", "31.01.2009 13:05"},
      {"pt_BR", midnight, "dddd, d mmmm", "sábado, 31 janeiro"},
      {"en_NZ", Variant(Date{-1.25}), "dd/mm/yyyy hh:nn", "29/12/1899 06:00"},
  };
  Check(cases, std::size(cases));
}

TEST(FormatTest, FirstDayOfWeekMovesTheWeekdayNumber) {
  ScopedRegional nz(QStringLiteral("en_NZ"));
  const Variant saturday(DateSerial(2009, 1, 31));
  EXPECT_EQ(Format(saturday, QStringLiteral("w")), QStringLiteral("7"));
  EXPECT_EQ(Format(saturday, QStringLiteral("w"), vbMonday), QStringLiteral("6"));
}

TEST(FormatTest, TextPatterns) {
  const FormatCase cases[] = {
      {"en_NZ", Variant("abc"), ">", "ABC"},
      {"en_NZ", Variant("ABC"), "<", "abc"},
      {"en_NZ", Variant("ab"), "@@@@", "  ab"},
      {"en_NZ", Variant("ab"), "!@@@@", "ab  "},
      {"en_NZ", Variant("ab"), "&&&&", "ab"},
      {"en_NZ", Variant("abcdef"), "@@-@@", "abcd-ef"},
      {"en_NZ", Variant("0211234567"), "(@@@) @@@-@@@@", "(021) 123-4567"},
      // The second section is for Null and "".
      {"en_NZ", Variant(""), "@;\"(none)\"", "(none)"},
      {"en_NZ", Variant::Null(), "@;\"(none)\"", "(none)"},
      {"en_NZ", Variant(), "@;\"(none)\"", "(none)"},
      {"en_NZ", Variant("Kahu"), "@;\"(none)\"", "Kahu"},
      {"en_NZ", Variant("kahu"), ">;\"(none)\"", "KAHU"},
      {"en_NZ", Variant::Null(), "@", ""},
      {"en_NZ", Variant("Straße"), ">", "STRAßE"},
      {"en_NZ", Variant("Straße"), ">@@@@@@", "STRAßE"},
  };
  Check(cases, std::size(cases));
}

}  // namespace
}  // namespace vb
