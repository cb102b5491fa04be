#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/Operators.h"
#include "tests/support/CLocale.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vb {
namespace {

using korimo::test::ErrorOf;

class ConversionsTest : public ::testing::Test {
 protected:
  ScopedRegional nz{QStringLiteral("en_NZ")};
};

// The programs run with the C library's locale set from the user's environment (the application
// object sets it): under a comma-decimal one the conversions still read and write the point the
// regional settings, SQL and the stored texts use.
TEST_F(ConversionsTest, NumbersKeepThePointWhateverTheCLibrarysLocale) {
  korimo::test::ScopedCLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Ok()) << "the locale de_DE.UTF-8 is not installed: run tools/install-deps.sh";
  EXPECT_EQ(CDbl(Variant("3.5")), 3.5);
  EXPECT_EQ(CDbl(Variant("6,250.00")), 6250.0);
  EXPECT_EQ(CDbl(Variant("-1.5e-3")), -0.0015);
  EXPECT_EQ(CSng(Variant("3.5")), 3.5f);
  EXPECT_EQ(CStr(Variant(3.5)), "3.5");
  EXPECT_EQ(CStr(Variant(1.5e20)), "1.5E+20");
  EXPECT_EQ(CStr(Variant(3.5f)), "3.5");
  EXPECT_EQ(CDbl(Round(Variant(2.675), 2)), 2.68);
  EXPECT_EQ(CStr(Div(Variant(6250.0), Variant(52.0))), "120.192307692308");
  EXPECT_EQ(ErrorOf([] { CDbl(Variant("1e400")); }), 6);
}

TEST_F(ConversionsTest, CLngRoundsHalvesToEven) {
  struct Case {
    Variant in;
    std::int32_t out;
  } cases[] = {
      {Variant("401002.5"), 401002}, {Variant(2.5), 2},          {Variant(3.5), 4},
      {Variant(-2.5), -2},           {Variant(-3.5), -4},        {Variant(2.5000001), 3},
      {Variant(0.5), 0},             {Variant(1.5), 2},          {Variant(" 1,234 "), 1234},
      {Variant("$1,234.50"), 1234},  {Variant("(12)"), -12},     {Variant(true), -1},
      {Variant(), 0},                {Variant(Currency::FromRaw(25000)), 2},
      {Variant(Currency::FromRaw(35000)), 4}, {Variant(Currency::FromRaw(-25001)), -3},
      {Variant(2.5f), 2},            {Variant("&HFF"), 255},     {Variant("1e3"), 1000},
      {Variant("12-"), -12},         {Variant("True"), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLng(c.in), c.out) << CStr(c.in).toStdString();
  }
}

TEST_F(ConversionsTest, IntegerConversionsRaiseTheRuntimeErrors) {
  struct Case {
    std::function<void()> f;
    int error;
  } cases[] = {
      {[] { CInt(Variant(40000)); }, kErrOverflow},
      {[] { CInt(Variant(32767.5)); }, kErrOverflow},
      {[] { CInt(Variant(-32768.5)); }, 0},  // rounds to the even -32768
      {[] { CByte(Variant(-1)); }, kErrOverflow},
      {[] { CByte(Variant(255.5)); }, kErrOverflow},
      {[] { CLng(Variant(2147483647.5)); }, kErrOverflow},
      {[] { CLng(Variant(1e300)); }, kErrOverflow},
      {[] { CLng(Variant("abc")); }, kErrTypeMismatch},
      {[] { CLng(Variant("")); }, kErrTypeMismatch},
      {[] { CLng(Variant("1.2.3")); }, kErrTypeMismatch},
      {[] { CLng(Variant::Null()); }, kErrInvalidUseOfNull},
      {[] { CDbl(Variant::Null()); }, kErrInvalidUseOfNull},
      {[] { CStr(Variant::Null()); }, kErrInvalidUseOfNull},
      {[] { CCur(Variant(1e20)); }, kErrOverflow},
      {[] { CCur(Variant("99999999999999999999")); }, kErrOverflow},
      {[] { CSng(Variant(1e300)); }, kErrOverflow},
      {[] { CDate(Variant("not a date")); }, kErrTypeMismatch},
      {[] { CDate(Variant(1e10)); }, kErrOverflow},
      {[] { CBool(Variant("maybe")); }, kErrTypeMismatch},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ErrorOf(cases[i].f), cases[i].error) << "case " << i;
}

TEST_F(ConversionsTest, CCurRoundsToFourPlacesHalvesToEvenOnTheDecimalText) {
  struct Case {
    Variant in;
    std::int64_t raw;
  } cases[] = {
      {Variant(0.12345), 1234},   {Variant(0.12355), 1236},   {Variant(-0.12345), -1234},
      {Variant(-0.12355), -1236}, {Variant(1.00005), 10000},  {Variant(1.00015), 10002},
      {Variant(0.1), 1000},       {Variant(0.1f), 1000},      {Variant("0.12345"), 1234},
      {Variant("0.12355"), 1236}, {Variant("$1,234.5"), 12345000}, {Variant(7), 70000},
      {Variant(922337203685477.0), 9223372036854770000},
      {Variant("922337203685477.5807"), INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(CCur(c.in).raw, c.raw) << CStr(c.in).toStdString();
}

// A double's money value is its fifteen-digit decimal text rounded to four places, whatever its
// size: amounts in whole ten-thousandths come back as themselves while fifteen digits hold them,
// and larger ones as their text gives them.
TEST_F(ConversionsTest, CCurOfADoubleIsItsFifteenDigitTextAtEverySize) {
  std::mt19937_64 random(20261214u);
  for (std::int64_t limit = 10; limit <= 10000000000000000; limit *= 10) {
    std::uniform_int_distribution<std::int64_t> raws(-limit, limit);
    for (int i = 0; i < 2000; ++i) {
      const std::int64_t raw = raws(random);
      const double value = static_cast<double>(raw) / 10000;
      const QString text = QString::number(value, 'e', 14);
      ASSERT_EQ(CCur(Variant(value)).raw, CCur(Variant(text)).raw) << text.toStdString();
      if (limit <= 1000000000000000) {
        ASSERT_EQ(CCur(Variant(value)).raw, raw) << text.toStdString();
      }
    }
  }
}

TEST_F(ConversionsTest, CurrencyArithmeticIsExactAndChecked) {
  const Currency a = CCur(Variant(0.1)), b = CCur(Variant(0.2));
  EXPECT_EQ((a + b).raw, 3000);
  EXPECT_EQ((a - b).raw, -1000);
  EXPECT_EQ((CCur(Variant(1.5)) * CCur(Variant(0.0001))).raw, 2);  // 0.00015 -> 0.0002 (even)
  EXPECT_EQ((CCur(Variant(2.5)) * CCur(Variant(0.0001))).raw, 2);  // 0.00025 -> 0.0002 (even)
  EXPECT_EQ(ErrorOf([] { (void)(Currency::FromRaw(INT64_MAX) + Currency::FromRaw(1)); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { (void)(-Currency::FromRaw(INT64_MIN)); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { (void)(CCur(Variant(1e9)) * CCur(Variant(1e9))); }), kErrOverflow);
}

TEST_F(ConversionsTest, CStrWritesTheRuntimeText) {
  struct Case {
    Variant in;
    const char* out;
  } cases[] = {
      {Variant(CSng(Variant(1234.5))), "1234.5"},
      {Variant(static_cast<float>(1.0 / 3.0)), "0.3333333"},
      {Variant(1.0 / 3.0), "0.333333333333333"},
      {Variant(2.0 / 3.0), "0.666666666666667"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1e20), "1E+20"},
      {Variant(1e15), "1E+15"},
      {Variant(123456789012345.0), "123456789012345"},
      {Variant(0.0001), "0.0001"},
      {Variant(0.00001), "1E-05"},
      {Variant(-1.5e-7), "-1.5E-07"},
      {Variant(1e7f), "1E+07"},
      {Variant(1234567.0f), "1234567"},
      {Variant(-0.0), "0"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(std::int16_t{-5}), "-5"},
      {Variant(Currency::FromRaw(12345000)), "1234.5"},
      {Variant(Currency::FromRaw(-1)), "-0.0001"},
      {Variant(Currency::FromRaw(INT64_MIN)), "-922337203685477.5808"},
      {Variant(), ""},
      {Variant("text"), "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStr(c.in).toStdString(), c.out);
}

TEST_F(ConversionsTest, CommaDecimalRegionsReadAndWriteTheirSeparators) {
  ScopedRegional br(QStringLiteral("pt_BR"));
  EXPECT_EQ(CStr(Variant(1234.5)), QStringLiteral("1234,5"));
  EXPECT_EQ(CStr(Variant(Currency::FromRaw(12345))), QStringLiteral("1,2345"));
  EXPECT_DOUBLE_EQ(CDbl(Variant("1.234,50")), 1234.5);
  EXPECT_DOUBLE_EQ(CDbl(Variant("R$ 1.234,50")), 1234.5);
  EXPECT_EQ(CLng(Variant("2,5")), 2);
  EXPECT_EQ(CCur(Variant("0,12355")).raw, 1236);
  // Str and Val always use the point.
  EXPECT_EQ(Str(Variant(1234.5)), QStringLiteral(" 1234.5"));
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("1234.5")), 1234.5);
  ScopedRegional uy(QStringLiteral("es_UY"));
  EXPECT_TRUE(IsNumeric(Variant("$ 1.234,50")));
  EXPECT_DOUBLE_EQ(CDbl(Variant("-1.234,5")), -1234.5);
}

TEST_F(ConversionsTest, StrLeadsWithABlankForNonNegatives) {
  struct Case {
    Variant in;
    const char* out;
  } cases[] = {
      {Variant(5), " 5"},     {Variant(-5), "-5"},      {Variant(0), " 0"},    {Variant(0.5), " .5"},
      {Variant(-0.5), "-.5"}, {Variant(1234.25), " 1234.25"}, {Variant(static_cast<float>(1.0 / 3.0)), " .3333333"},
      {Variant(Currency::FromRaw(-15000)), "-1.5"}, {Variant("7"), " 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(c.in).toStdString(), c.out);
  EXPECT_EQ(ErrorOf([] { Str(Variant::Null()); }), kErrInvalidUseOfNull);
}

TEST_F(ConversionsTest, ValReadsTheLeadingNumber) {
  struct Case {
    const char* in;
    double out;
  } cases[] = {
      {" 12 34abc", 1234}, {"1e3x", 1000},   {"&H1F", 31},     {"&O17", 15},     {"&17", 15},
      {"&HFFFF", -1},      {"&H10000", 65536}, {"\t-1\n2.5", -12.5}, {"abc", 0},    {"", 0},
      {"1.2.3", 1.2},      {"1,234", 1},     {"-", 0},         {"+.5", 0.5},     {"2D2", 200},
      {"1e", 1},           {"1e+", 1},       {"$5", 0},        {"  7  ", 7},     {"&HZZ", 0},
      {"123", 123},        {"-45", -45},     {"+7", 7},        {"000012", 12},   {"+", 0},
      {"999999999999999", 999999999999999}, {"-1234567890123456", -1234567890123456},
      {"12345678901234567890", 12345678901234567890.0}, {"12-3", 12},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
  // A whole number read at once is the number the full reading gives, the sign of a zero included
  // (Str and Format would show "-0").
  for (const char* zero : {"-0", "+0", "-000"})
    EXPECT_EQ(std::signbit(Val(QString::fromUtf8(zero))), std::signbit(Val(QString::fromUtf8(zero) + u' ')))
        << zero;
  ScopedRegional br(QStringLiteral("pt_BR"));
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("1,5")), 1.0);
}

TEST_F(ConversionsTest, IsNumericFollowsTheRegion) {
  struct Case {
    const char* locale;
    Variant in;
    bool numeric;
  } cases[] = {
      {"en_NZ", Variant("$1,234.50"), true}, {"en_NZ", Variant("-$1,234.50"), true},
      {"en_NZ", Variant("(1,234.50)"), true}, {"en_NZ", Variant("1.5E+3"), true},
      {"en_NZ", Variant(" 12 "), true},      {"en_NZ", Variant("1.234,50"), false},
      {"en_NZ", Variant(""), false},         {"en_NZ", Variant(" "), false},
      {"en_NZ", Variant::Null(), false},     {"en_NZ", Variant("12abc"), false},
      {"en_NZ", Variant("(12"), false},      {"en_NZ", Variant("--1"), false},
      {"en_NZ", Variant(3.5), true},         {"en_NZ", Variant(true), true},
      {"en_NZ", Variant(Date{40000}), false}, {"en_NZ", Variant(), true},
      {"pt_BR", Variant("1.234,50"), true},  {"pt_BR", Variant("R$ 1.234,50"), true},
      {"pt_BR", Variant("1,234.50"), false},
  };
  for (const auto& c : cases) {
    ScopedRegional region(QString::fromLatin1(c.locale));
    EXPECT_EQ(IsNumeric(c.in), c.numeric) << c.locale << " " << (c.in.IsString() ? c.in.Get<QString>().toStdString() : "");
  }
}

TEST_F(ConversionsTest, IntFloorsFixTruncatesAndBothKeepTheType) {
  EXPECT_DOUBLE_EQ(Int(Variant(-2.5)).Get<double>(), -3.0);
  EXPECT_DOUBLE_EQ(Fix(Variant(-2.5)).Get<double>(), -2.0);
  EXPECT_FLOAT_EQ(Int(Variant(2.7f)).Get<float>(), 2.0f);
  EXPECT_EQ(Int(Variant(Currency::FromRaw(-15000))).Get<Currency>().raw, -20000);
  EXPECT_EQ(Fix(Variant(Currency::FromRaw(-15000))).Get<Currency>().raw, -10000);
  EXPECT_DOUBLE_EQ(Int(Variant(Date{40000.75})).Get<Date>().days, 40000.0);
  EXPECT_DOUBLE_EQ(Int(Variant("-1.5")).Get<double>(), -2.0);
  EXPECT_TRUE(Int(Variant::Null()).IsNull());
  EXPECT_TRUE(Fix(Variant::Null()).IsNull());
  EXPECT_EQ(Int(Variant(7)).Get<std::int32_t>(), 7);
}

TEST_F(ConversionsTest, RoundHalvesToEven) {
  struct Case {
    double in;
    int digits;
    double out;
  } cases[] = {{2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
               {1.005, 2, 1.0}, {2.675, 2, 2.68}, {1234.5678, 2, 1234.57}, {0.5, 0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Round(Variant(c.in), c.digits).Get<double>(), c.out) << c.in;
  EXPECT_EQ(Round(Variant(Currency::FromRaw(12250)), 1).Get<Currency>().raw, 12000);
  EXPECT_TRUE(Round(Variant::Null()).IsNull());
  EXPECT_EQ(ErrorOf([] { Round(Variant(1.5), -1); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { Round(Variant(Currency::FromRaw(INT64_MAX))); }), kErrOverflow);
}

TEST_F(ConversionsTest, BooleanAndDateConversions) {
  EXPECT_TRUE(CBool(Variant("true")));
  EXPECT_FALSE(CBool(Variant(" False ")));
  EXPECT_TRUE(CBool(Variant("-1")));
  EXPECT_TRUE(CBool(Variant(0.5)));
  EXPECT_FALSE(CBool(Variant("0")));
  EXPECT_FALSE(CBool(Variant()));
  EXPECT_DOUBLE_EQ(CDbl(Variant(Date{39845.5})), 39845.5);
  EXPECT_DOUBLE_EQ(CDate(Variant(39845.5)).days, 39845.5);
  EXPECT_DOUBLE_EQ(CDate(Variant("31/01/2009")).days, 39844.0);
  EXPECT_TRUE(IsDate(Variant("31/01/2009")));
  EXPECT_FALSE(IsDate(Variant(39845)));
  EXPECT_FALSE(IsDate(Variant::Null()));
}

}  // namespace
}  // namespace vb
