// Quoting of names and texts for SQLite, values written as SQLite literals, and the engine's name
// comparison.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <limits>
#include <memory>

#include "platform/jet/Values.h"
#include "tests/support/CLocale.h"

namespace {

struct QuoteCase {
  const char16_t* text;
  const char16_t* name;     // as an identifier
  const char16_t* literal;  // as a string literal
};

TEST(SqlText, QuotesDoubleTheQuoteCharacterOnly) {
  const QuoteCase cases[] = {
      {u"", u"\"\"", u"''"},
      {u"Wages", u"\"Wages\"", u"'Wages'"},
      {u"Pay Rate", u"\"Pay Rate\"", u"'Pay Rate'"},
      {u"O'Brien", u"\"O'Brien\"", u"'O''Brien'"},
      {u"say \"hi\"", u"\"say \"\"hi\"\"\"", u"'say \"hi\"'"},
      {u"\"", u"\"\"\"\"", u"'\"'"},
      {u"''", u"\"''\"", u"''''''"},
      {u"Māori ā", u"\"Māori ā\"", u"'Māori ā'"},
  };
  for (const QuoteCase& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(dao::QuoteName(text), QString::fromUtf16(c.name)) << text.toStdString();
    EXPECT_EQ(dao::SqlStringLiteral(text), QString::fromUtf16(c.literal)) << text.toStdString();
  }
}

TEST(SqlText, NamesCompareWithoutCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool same;
  } const cases[] = {
      {u"Wages", u"WAGES", true},   {u"wages", u"Wages", true},  {u"", u"", true},
      {u"Wage", u"Wages", false},   {u"Wages", u"Wage", false},  {u"Wages", u"", false},
      {u"Émile", u"émile", true},   {u"Émile", u"Emile", false}, {u"Pay_Rate", u"Pay Rate", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dao::SameName(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.same)
        << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

struct LiteralCase {
  vb::Variant value;
  const char* literal;
};

// Every type a value can hold, with the edges that written differently would change what SQLite
// stores: a whole Double stays REAL, a Single keeps its shortest decimal, binary stays binary.
const LiteralCase kLiteralCases[] = {
    {vb::Variant(), "NULL"},
    {vb::Variant::Null(), "NULL"},
    {vb::Variant(true), "-1"},
    {vb::Variant(false), "0"},
    {vb::Variant(std::uint8_t{255}), "255"},
    {vb::Variant(std::int16_t{-32768}), "-32768"},
    {vb::Variant(std::int32_t{2147483647}), "2147483647"},
    {vb::Variant(0.1f), "0.10000000000000001"},
    {vb::Variant(3.0f), "3.0"},
    {vb::Variant(3.0), "3.0"},
    {vb::Variant(-0.5), "-0.5"},
    {vb::Variant(1e300), "1.0000000000000001e+300"},
    {vb::Variant(std::numeric_limits<double>::infinity()), "9.0e+999"},
    {vb::Variant(-std::numeric_limits<double>::infinity()), "-9.0e+999"},
    {vb::Variant(std::numeric_limits<double>::quiet_NaN()), "NULL"},
    {vb::Variant(vb::Currency::FromRaw(123456789)), "123456789"},
    {vb::Variant(vb::Currency::FromRaw(-1)), "-1"},
    {vb::Variant(vb::Date{45000.0}), "45000.0"},
    {vb::Variant(vb::Date{45000.25}), "45000.25"},
    {vb::Variant(QStringLiteral("O'Brien")), "'O''Brien'"},
    {vb::Variant(QString()), "''"},
    {vb::Variant(QByteArray("\x00\xff", 2)), "X'00ff'"},
    {vb::Variant(QByteArray()), "X''"},
};

TEST(SqlLiteral, WritesEveryTypeOfValue) {
  for (const LiteralCase& c : kLiteralCases)
    EXPECT_EQ(dao::SqlLiteral(c.value), QString::fromUtf8(c.literal)) << c.literal;
}

// The C library's locale is the user's in the programs: a Single still keeps its decimal value,
// and literals still carry a point, under a comma-decimal one.
TEST(SqlLiteral, KeepsThePointWhateverTheCLibrarysLocale) {
  korimo::test::ScopedCLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Ok()) << "the locale de_DE.UTF-8 is not installed: run tools/install-deps.sh";
  EXPECT_EQ(dao::SingleToStored(3.5f), 3.5);
  EXPECT_EQ(dao::SingleToStored(0.1f), 0.1);
  for (const LiteralCase& c : kLiteralCases)
    EXPECT_EQ(dao::SqlLiteral(c.value), QString::fromUtf8(c.literal)) << c.literal;
}

// What SQLite reads from each literal is what binding the value stores: the same type and the
// same value.
TEST(SqlLiteral, ReadsBackAsTheBoundValue) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  for (const LiteralCase& c : kLiteralCases) {
    const QByteArray sql =
        (QStringLiteral("SELECT typeof(?1) = typeof(%1) AND ?1 IS %1")
             .arg(dao::SqlLiteral(c.value)))
            .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sql.constData();
    dao::BindValue(stmt, 1, c.value);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1) << c.literal;
    sqlite3_finalize(stmt);
  }
}

}  // namespace
