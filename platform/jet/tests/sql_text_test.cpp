// Quoting of names and texts for SQLite, and the engine's name comparison.
#include <gtest/gtest.h>

#include "platform/jet/Values.h"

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

}  // namespace
