// The checks of entered values: range, number of a named type, length.
#include "CommonCode/KRValidation.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using vb::Variant;

struct RangeCase {
  const char* label;
  Variant value;
  std::int32_t typeCode;
  bool negativesAllowed;
  bool outOfRange;
};

TEST(IsOutOfRangeTest, LimitsByTypeCode) {
  vb::ScopedRegional region("en_NZ");
  const RangeCase cases[] = {
      {"text 40000 as Integer", Variant("40000"), 3, true, true},
      {"32767 as Integer", Variant(std::int32_t{32767}), 3, false, false},
      {"32768 as Integer", Variant(std::int32_t{32768}), 3, false, true},
      {"-5 Integer, no negatives", Variant(std::int32_t{-5}), 3, false, true},
      {"-5 Integer, negatives", Variant(std::int32_t{-5}), 3, true, false},
      {"-32767 Integer, negatives", Variant("-32767"), 3, true, false},
      {"-32768 Integer, negatives (limit is symmetric)", Variant(std::int32_t{-32768}), 3, true, true},
      {"0 Integer, no negatives", Variant(std::int32_t{0}), 3, false, false},
      {"2147483647 Long", Variant(2147483647.0), 4, false, false},
      {"2147483648 Long", Variant(2147483648.0), 4, false, true},
      {"currency limit", Variant("922337203685471"), 5, false, false},
      {"currency just past its test limit", Variant("922337203685472"), 5, false, true},
      {"currency maximum of the type itself", Variant(922337203685477.0), 5, false, true},
      {"3.4E+38 Single", Variant(3.4E+38), 6, false, false},
      {"3.5E+38 Single", Variant(3.5E+38), 6, false, true},
      {"-3.5E+38 Single, negatives", Variant(-3.5E+38), 6, true, true},
      {"1.7E+308 Double", Variant(1.7E+308), 7, false, false},
      {"1.75E+308 Double", Variant(1.75E+308), 7, false, true},
      {"fraction within Integer", Variant("12.5"), 3, false, false},
      {"grouped text", Variant("1,234"), 4, false, false},
      {"type 9: 0 only", Variant(std::int32_t{0}), 9, true, false},
      {"type 9: 1", Variant(std::int32_t{1}), 9, true, true},
      {"type 9: -1", Variant(std::int32_t{-1}), 9, true, true},
      {"type 0: 0.5", Variant(0.5), 0, false, true},
      {"NaN", Variant(std::numeric_limits<double>::quiet_NaN()), 7, true, true},
      {"Empty counts as 0", Variant(), 3, false, false},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(IsOutOfRange(c.value, c.typeCode, c.negativesAllowed), c.outOfRange) << c.label;
  }
}

TEST(IsOutOfRangeTest, ValuesThatAreNoNumberAreOutOfRangeForEveryType) {
  vb::ScopedRegional region("en_NZ");
  const Variant notNumbers[] = {Variant("abc"), Variant(""), Variant("12abc"), Variant::Null(), Variant("1.2.3")};
  for (const Variant& value : notNumbers) {
    for (std::int32_t code : {0, 3, 4, 5, 6, 7, 9}) {
      for (bool negatives : {false, true}) EXPECT_TRUE(IsOutOfRange(value, code, negatives)) << code;
    }
  }
}

TEST(IsOutOfRangeTest, TextsAreReadWithTheUsersDecimalSeparator) {
  vb::ScopedRegional region("pt_BR");
  EXPECT_FALSE(IsOutOfRange(Variant("12,5"), 3, false));
  EXPECT_TRUE(IsOutOfRange(Variant("40000,5"), 3, false));
}

TEST(GetValTest, NumbersOfTheNamedType) {
  korimo::test::TempFolder temp;
  vb::ScopedRegional region("en_NZ");
  suite::ScopedComponents components;
  struct Case {
    const char* label;
    Variant value;
    const char* typeName;
    vb::VarType type;
    double expected;
  };
  const Case cases[] = {
      {"2.5 long", Variant("2.5"), "long", vb::VarType::Long, 2},
      {"7.6 long", Variant("7.6"), "long", vb::VarType::Long, 8},
      {"3.5 any other name", Variant(3.5), "Integer", vb::VarType::Long, 4},
      {"12.50 csng", Variant("12.50"), "CSng", vb::VarType::Single, 12.5},
      {"1.005 cdbl", Variant("1.005"), "cdbl", vb::VarType::Double, 1.005},
      {"2.675 ccur", Variant("2.675"), "ccur", vb::VarType::Currency, 2.68},
      {"1,000 long", Variant("1,000"), "long", vb::VarType::Long, 1000},
      {"text", Variant("abc"), "cdbl", vb::VarType::Integer, 0},
      {"empty text", Variant(""), "long", vb::VarType::Integer, 0},
      {"Empty", Variant(), "ccur", vb::VarType::Integer, 0},
      {"Null", Variant::Null(), "long", vb::VarType::Integer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Variant result = GetVal(c.value, c.typeName);
    EXPECT_EQ(result.Type(), c.type);
    EXPECT_DOUBLE_EQ(vb::CDbl(result), c.expected);
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST(GetValTest, AFailedConversionIsReportedAndGivesEmpty) {
  korimo::test::TempFolder temp;
  vb::ScopedRegional region("de_DE");
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  // Numeric in the user's locale, but beyond a Long.
  EXPECT_TRUE(GetVal(Variant("3000000000,5"), "long").IsEmpty());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, 6);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("GetVal"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Description - Overflow(6) was generated in GetVal");
  // The user's decimal comma is read as theirs.
  EXPECT_DOUBLE_EQ(vb::CDbl(GetVal(Variant("2,75"), "csng")), 2.75);
}

TEST(CheckEntryLengthTest, EmptyNullAndLengthsWithinTheLimit) {
  korimo::test::TempFolder temp;
  suite::ScopedComponents components;  // any message box fails the test
  struct Case {
    const char* label;
    Variant value;
    bool required;
    bool refused;
    Variant after;
  };
  const Case cases[] = {
      {"Null, not required", Variant::Null(), false, false, Variant::Null()},
      {"Null, required", Variant::Null(), true, false, Variant::Null()},
      {"Empty, not required", Variant(), false, false, Variant("")},
      {"empty text, required", Variant(""), true, true, Variant("")},
      {"Empty, required", Variant(), true, true, Variant()},
      {"28 characters", Variant(QString(28, 'x')), true, false, Variant(QString(28, 'x'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Variant value = c.value;
    EXPECT_EQ(CheckEntryLength(value, 28, c.required, false), c.refused);
    EXPECT_EQ(value.Type(), c.after.Type());
    if (!c.after.IsNull()) {
      EXPECT_EQ(vb::CStr(value), vb::CStr(c.after));
    }
  }
}

TEST(CheckEntryLengthTest, ALongerEntryIsRefusedWithTheMessage) {
  korimo::test::TempFolder temp;
  temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Kowhai Downs\r\n");
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  const QString text(30, 'a');
  Variant value(text);
  EXPECT_TRUE(CheckEntryLength(value, 28, false, true));
  EXPECT_EQ(vb::CStr(value), text);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, text + " is too long, please enter less than 28 characters");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Kowhai Downs");
  EXPECT_EQ(call.heading, "Entry Too Long");
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
}

}  // namespace
