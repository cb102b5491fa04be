#include "platform/vb/Conversions.h"
#include "platform/vb/Operators.h"
#include "platform/vb/Regional.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using korimo::test::ErrorOf;

class OperatorsTest : public ::testing::Test {
 protected:
  ScopedRegional nz{QStringLiteral("en_NZ")};
};

using BinaryOp = Variant (*)(const Variant&, const Variant&);

struct TypedCase {
  const char* name;
  BinaryOp op;
  Variant a, b;
  VarType type;
  const char* text;  // CStr of the result
};

TEST_F(OperatorsTest, ArithmeticPromotesAsTheRuntimeDid) {
  const Variant i16(std::int16_t{30000}), i32(std::int32_t{2000000000}), byte(std::uint8_t{200});
  const TypedCase cases[] = {
      {"int+int", Add, Variant(std::int16_t{2}), Variant(std::int16_t{3}), VarType::Integer, "5"},
      {"int overflow", Add, i16, i16, VarType::Long, "60000"},
      {"long overflow", Add, i32, i32, VarType::Double, "4000000000"},
      {"byte overflow", Add, byte, byte, VarType::Integer, "400"},
      {"byte negative", Sub, Variant(std::uint8_t{1}), byte, VarType::Integer, "-199"},
      {"bool+bool", Add, Variant(true), Variant(true), VarType::Integer, "-2"},
      {"single+long", Add, Variant(1.5f), Variant(2), VarType::Double, "3.5"},
      {"single+int", Add, Variant(1.5f), Variant(std::int16_t{2}), VarType::Single, "3.5"},
      {"cur+double", Add, Variant(Currency::FromRaw(1000)), Variant(0.2), VarType::Currency, "0.3"},
      {"cur*cur", Mul, Variant(Currency::FromRaw(15000)), Variant(Currency::FromRaw(1)), VarType::Currency, "0.0002"},
      {"double*long", Mul, Variant(1.5), Variant(2), VarType::Double, "3"},
      {"string+string", Add, Variant("12"), Variant("3"), VarType::String, "123"},
      {"string+number", Add, Variant("12"), Variant(3), VarType::Double, "15"},
      {"empty+empty", Add, Variant(), Variant(), VarType::Integer, "0"},
      {"empty+string", Add, Variant(), Variant("x"), VarType::String, "x"},
      {"date+number", Add, Variant(Date{39844}), Variant(1), VarType::Date, "1/02/2009"},
      {"date-number", Sub, Variant(Date{39844}), Variant(31), VarType::Date, "31/12/2008"},
      {"date-date", Sub, Variant(Date{39844.5}), Variant(Date{39844}), VarType::Double, "0.5"},
      {"int/int", Div, Variant(1), Variant(3), VarType::Double, "0.333333333333333"},
      {"single/int", Div, Variant(1.0f), Variant(std::int16_t{3}), VarType::Single, "0.3333333"},
      {"cur/cur", Div, Variant(Currency::FromRaw(10000)), Variant(Currency::FromRaw(40000)), VarType::Double, "0.25"},
      {"intdiv", IntDiv, Variant(7), Variant(2), VarType::Long, "3"},
      {"intdiv int", IntDiv, Variant(std::int16_t{-7}), Variant(std::int16_t{2}), VarType::Integer, "-3"},
      {"intdiv rounds", IntDiv, Variant(10.5), Variant(2.5), VarType::Long, "5"},  // 10 \ 2
      {"mod", Mod, Variant(-7), Variant(3), VarType::Long, "-1"},
      {"mod rounds", Mod, Variant(7.5), Variant(3), VarType::Long, "2"},           // 8 Mod 3
      {"pow", Pow, Variant(2), Variant(10), VarType::Double, "1024"},
      {"pow root", Pow, Variant(9), Variant(0.5), VarType::Double, "3"},
  };
  for (const auto& c : cases) {
    const Variant r = c.op(c.a, c.b);
    EXPECT_EQ(r.Type(), c.type) << c.name;
    EXPECT_EQ(CStr(r).toStdString(), c.text) << c.name;
  }
}

TEST_F(OperatorsTest, NullPropagatesAndConcatTreatsItAsEmptyText) {
  for (BinaryOp op : {Add, Sub, Mul, Div, IntDiv, Mod, Pow}) {
    EXPECT_TRUE(op(Variant::Null(), Variant(1)).IsNull());
    EXPECT_TRUE(op(Variant(1), Variant::Null()).IsNull());
  }
  EXPECT_TRUE(Neg(Variant::Null()).IsNull());
  EXPECT_EQ(Concat(Variant::Null(), Variant("x")).Get<QString>(), QStringLiteral("x"));
  EXPECT_EQ(Concat(Variant("x"), Variant::Null()).Get<QString>(), QStringLiteral("x"));
  EXPECT_TRUE(Concat(Variant::Null(), Variant::Null()).IsNull());
  EXPECT_EQ(Concat(Variant(1.5), Variant(true)).Get<QString>(), QStringLiteral("1.5True"));
  ScopedRegional br(QStringLiteral("pt_BR"));
  EXPECT_EQ(Concat(Variant("R$ "), Variant(Currency::FromRaw(12500))).Get<QString>(), QStringLiteral("R$ 1,25"));
}

TEST_F(OperatorsTest, ErrorsOfArithmetic) {
  struct Case {
    std::function<void()> f;
    int error;
  } cases[] = {
      {[] { Div(Variant(1), Variant(0)); }, kErrDivisionByZero},
      {[] { Div(Variant(0), Variant(0)); }, kErrOverflow},
      {[] { IntDiv(Variant(1), Variant(0.4)); }, kErrDivisionByZero},  // 0.4 rounds to 0
      {[] { Mod(Variant(1), Variant(0)); }, kErrDivisionByZero},
      {[] { Add(Variant("abc"), Variant(1)); }, kErrTypeMismatch},
      {[] { Mul(Variant(1e300), Variant(1e300)); }, kErrOverflow},
      {[] { Add(Variant(Currency::FromRaw(INT64_MAX)), Variant(Currency::FromRaw(1))); }, kErrOverflow},
      {[] { Pow(Variant(-8), Variant(1.0 / 3)); }, kErrInvalidProcedureCall},
      {[] { Pow(Variant(0), Variant(-1)); }, kErrInvalidProcedureCall},
      {[] { IntDiv(Variant(std::int16_t{-32768}), Variant(std::int16_t{-1})); }, kErrOverflow},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ErrorOf(cases[i].f), cases[i].error) << "case " << i;
}

TEST_F(OperatorsTest, NegationWidensAtTheEdges) {
  EXPECT_EQ(Neg(Variant(std::int16_t{-32768})).Type(), VarType::Long);
  EXPECT_EQ(Neg(Variant(INT32_MIN)).Type(), VarType::Double);
  EXPECT_EQ(Neg(Variant(std::uint8_t{5})).Type(), VarType::Integer);
  EXPECT_EQ(CStr(Neg(Variant(Currency::FromRaw(15000)))), QStringLiteral("-1.5"));
  EXPECT_EQ(CStr(Neg(Variant("2.5"))), QStringLiteral("-2.5"));
  // A date pushed past the calendar becomes a Double rather than failing.
  EXPECT_EQ(Add(Variant(Date{2958465}), Variant(10)).Type(), VarType::Double);
  EXPECT_EQ(Add(Variant(Date{2958465}), Variant(0.5)).Type(), VarType::Date);
}

TEST_F(OperatorsTest, ComparisonsFollowTheVariantRules) {
  struct Case {
    Variant a, b;
    bool text;
    std::optional<int> expected;
  } cases[] = {
      {Variant(1), Variant(1.0), false, 0},
      {Variant(2), Variant(10), false, -1},
      {Variant("2"), Variant("10"), false, 1},       // strings compare as text
      {Variant(10), Variant("2"), false, -1},        // a number is less than a string
      {Variant("abc"), Variant("ABC"), false, 1},
      {Variant("abc"), Variant("ABC"), true, 0},
      {Variant(), Variant(0), false, 0},
      {Variant(), Variant(""), false, 0},
      {Variant(), Variant("a"), false, -1},
      {Variant(true), Variant(-1), false, 0},
      {Variant(Currency::FromRaw(1)), Variant(Currency::FromRaw(2)), false, -1},
      {Variant(Date{-1.25}), Variant(Date{-1.5}), false, -1},  // 06:00 is before 12:00 on the same day
      {Variant(Date{39844}), Variant(39844), false, 0},
      {Variant::Null(), Variant(1), false, std::nullopt},
      {Variant::Null(), Variant::Null(), false, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(Compare(c.a, c.b, c.text), c.expected) << "case " << i;
  }
  EXPECT_FALSE(Equal(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(NotEqual(Variant::Null(), Variant(1)));
  EXPECT_TRUE(NotEqual(Variant(1), Variant(2)));
  EXPECT_TRUE(Less(Variant(1), Variant(2)));
  EXPECT_TRUE(LessEqual(Variant(2), Variant(2)));
  EXPECT_TRUE(Greater(Variant("b"), Variant("a")));
  EXPECT_TRUE(GreaterEqual(Variant("a"), Variant("A"), true));
  EXPECT_FALSE(Less(Variant::Null(), Variant(2)));
}

TEST_F(OperatorsTest, LogicHasThreeValuesWithNull) {
  const Variant t(true), f(false), n = Variant::Null();
  struct Case {
    const char* name;
    Variant result;
    const char* expected;  // "Null" or CStr
  } cases[] = {
      {"T And F", And(t, f), "False"}, {"T Or F", Or(t, f), "True"},     {"T Xor T", Xor(t, t), "False"},
      {"N And F", And(n, f), "False"}, {"N And T", And(n, t), "Null"},   {"F And N", And(f, n), "False"},
      {"N Or T", Or(n, t), "True"},    {"N Or F", Or(n, f), "Null"},     {"N Xor T", Xor(n, t), "Null"},
      {"Not N", Not(n), "Null"},       {"Not T", Not(t), "False"},       {"Not 0", Not(Variant(0)), "-1"},
      {"12 And 10", And(Variant(12), Variant(10)), "8"}, {"12 Or 3", Or(Variant(12), Variant(3)), "15"},
      {"N And 0", And(n, Variant(0)), "0"}, {"5 Xor 1", Xor(Variant(5), Variant(1)), "4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.IsNull() ? std::string("Null") : CStr(c.result).toStdString(), c.expected) << c.name;
  }
  EXPECT_EQ(And(t, f).Type(), VarType::Boolean);
  EXPECT_EQ(Not(Variant(std::int16_t{0})).Type(), VarType::Integer);
}

}  // namespace
}  // namespace vb
