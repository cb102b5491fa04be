#include "CommonCode/krAppGlobals.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

namespace {

using vb::Currency;
using vb::Variant;

std::int64_t Raw(double amount) { return static_cast<std::int64_t>(std::llround(amount * 10000)); }

struct RoundCase {
  Variant value;
  double expected;
};

void ExpectRounding(const std::vector<RoundCase>& cases) {
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundCents(c.value).raw, Raw(c.expected)) << vb::CStr(c.value).toStdString();
  }
}

TEST(RoundCents, HalvesToEvenAsTheDoubleProductHasThem) {
  ExpectRounding({
      {0.125, 0.12},   {0.135, 0.14},   {0.145, 0.14}, {12.345, 12.34}, {0.375, 0.38},
      {-2.675, -2.68}, {0.005, 0.0},    {2.5, 2.5},    {-0.125, -0.12}, {0.015, 0.02},
      {1.006, 1.01},   {-1.004, -1.0},  {0.0, 0.0},    {Variant(std::int32_t{7}), 7.0},
      {Variant(Currency::FromRaw(1234567)), 123.46},  {Variant(" 12.345 "), 12.34},
      {Variant("$1,234.565"), 1234.56},
      // Captions as the currency format writes them.
      {Variant("-$12.505"), -12.5},  {Variant("($0.125)"), -0.12}, {Variant("$0.00"), 0.0},
  });
}

TEST(RoundCents, CommaDecimalRegionsRoundTheSameAmounts) {
  for (const char* locale : {"pt_BR", "es_UY"}) {
    SCOPED_TRACE(locale);
    vb::ScopedRegional region(locale);
    ExpectRounding({
        {0.125, 0.12}, {0.135, 0.14}, {0.145, 0.14}, {12.345, 12.34}, {-2.675, -2.68}, {0.005, 0.0},
        {1234567.891, 1234567.89},
        // Texts are read as the region writes numbers.
        {Variant(" 12,345 "), 12.34}, {Variant("1.234,565"), 1234.56},
    });
  }
}

TEST(RoundCents, ErrorsGoToTheCaller) {
  struct Case {
    Variant value;
    int error;
  } cases[] = {{Variant::Null(), 94}, {Variant("abc"), 13}, {Variant(1e300), 6}, {Variant(-1e18), 6}};
  for (const Case& c : cases) {
    try {
      RoundCents(c.value);
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.error);
    }
  }
}

TEST(TextHelpers, EscapeAmpersandsAndNullToZero) {
  EXPECT_EQ(EscapeAmpersands(Variant("A & B && C")), "A && B &&&& C");
  EXPECT_EQ(EscapeAmpersands(Variant::Null()), "");
  EXPECT_EQ(EscapeAmpersands(Variant()), "");
  EXPECT_EQ(EscapeAmpersands(Variant(std::int32_t{5})), "5");

  EXPECT_EQ(NullToZero(Variant::Null()).Type(), vb::VarType::Integer);
  EXPECT_EQ(vb::CStr(NullToZero(Variant::Null())), "0");
  EXPECT_TRUE(NullToZero(Variant()).IsEmpty());
  EXPECT_EQ(vb::CStr(NullToZero(Variant("x"))), "x");
}

// A text inside a single-quoted formula literal: an apostrophe doubled, an ampersand dropped, a
// line break (CR LF) written as the literal joined to chr(13) and chr(10); a lone CR or LF stays.
TEST(TextHelpers, QuoteSqlMakesATextSafeInsideAQuotedFormulaLiteral) {
  const struct {
    Variant value;
    const char* quoted;
  } cases[] = {
      {Variant("O'Brien & Co"), "O''Brien  Co"},
      {Variant::Null(), ""},
      {Variant("line1\r\nline2"), "line1' + chr(13) + chr(10) + 'line2"},
      {Variant("lone\nLF and 'q'"), "lone\nLF and ''q''"},
      {Variant("&\r&\n"), "' + chr(13) + chr(10) + '"},
      {Variant(std::int32_t{12}), "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(QuoteSql(c.value), QString::fromLatin1(c.quoted));
  }
}

TEST(SQLDate, MonthDayYearWhateverTheLocale) {
  for (const char* locale : {"de_DE", "en_US", "en_NZ"}) {
    SCOPED_TRACE(locale);
    vb::ScopedRegional regional(QString::fromLatin1(locale));
    EXPECT_EQ(SQLDate(Variant(0)), "#12/30/1899#");
    EXPECT_EQ(SQLDate(Variant()), "#12/30/1899#");
    EXPECT_EQ(SQLDate(Variant(QStringLiteral("0"))), "#12/30/1899#");
    EXPECT_EQ(SQLDate(Variant(vb::DateSerial(2024, 7, 1))), "#07/01/2024#");
    EXPECT_EQ(SQLDate(Variant(vb::DateSerial(2007, 3, 5))), "#03/05/2007#");
    EXPECT_EQ(SQLDate(Variant(vb::DateSerial(2007, 3, 5).days)), "#03/05/2007#");
    EXPECT_EQ(SQLDate(Variant(QString::number(vb::DateSerial(2007, 3, 5).days + 0.5, 'f', 1))), "#03/05/2007#");
    EXPECT_EQ(SQLDate(Variant(vb::DateSerial(2026, 11, 27).days + 0.75)), "#11/27/2026#");
  }
}

TEST(SQLDate, ADateTextIsReadTheUsersWay) {
  struct Case {
    const char* locale;
    const char* text;
    const char* expected;
  };
  for (const Case& c : {Case{"en_NZ", "1/07/2024", "#07/01/2024#"}, Case{"de_DE", "5.3.2007", "#03/05/2007#"},
                        Case{"en_US", "7/1/2024", "#07/01/2024#"}}) {
    SCOPED_TRACE(c.locale);
    vb::ScopedRegional regional(QString::fromLatin1(c.locale));
    EXPECT_EQ(SQLDate(Variant(QString::fromLatin1(c.text))), QString::fromLatin1(c.expected));
  }
}

TEST(SQLDate, RefusesWhatIsNeitherADateNorANumber) {
  vb::ScopedRegional regional(QStringLiteral("de_DE"));
  // A number of days is read invariantly: a regional decimal comma is no number and no date.
  for (const char* text : {"39146,5", "Tuesday", ""}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(SQLDate(Variant(QString::fromLatin1(text))), vb::VbError);
  }
  try {
    SQLDate(Variant::Null());
    ADD_FAILURE() << "Null gave a literal";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), vb::kErrInvalidUseOfNull);
  }
}

TEST(GetToken, FieldsByDelimiters) {
  struct Case {
    QString text;
    QString delimiters;
    std::int16_t n;
    QString expected;
  } cases[] = {
      {"10,20,30", ",", 2, "20"},   {"10,20,30", ",", 1, "10"},      {"10,20,30", ",", 3, "30"},
      {"10,20,30", ",", 4, ""},     {",5", ",", 1, ""},              {",5", ",", 2, "5"},
      {"a,,b", ",", 2, ""},         {"a,,b", ",", 3, "b"},           {"a,b", ",", 0, ""},
      {"a,b", ",", -1, ""},         {"", ",", 1, ""},                {"a;b,c", ";,", 3, "c"},
      {"a;b,c", ";,", 2, "b"},      {"one two\tthree\r\nfour", "", 3, "three"},
      {"one two\tthree\r\nfour", "", 5, "four"},  {"one two", "", 2, "two"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetToken(c.text, c.delimiters, c.n), c.expected)
        << c.text.toStdString() << " / " << c.delimiters.toStdString() << " / " << c.n;
  }
}

}  // namespace
