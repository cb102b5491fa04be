#include "platform/vb/Strings.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using korimo::test::ErrorOf;

const QString kText = QStringLiteral("Hello World");

TEST(StringsTest, SlicesAreOneBased) {
  EXPECT_EQ(Left(kText, 5), QStringLiteral("Hello"));
  EXPECT_EQ(Left(kText, 50), kText);
  EXPECT_EQ(Right(kText, 5), QStringLiteral("World"));
  EXPECT_EQ(Mid(kText, 7), QStringLiteral("World"));
  EXPECT_EQ(Mid(kText, 7, 3), QStringLiteral("Wor"));
  EXPECT_EQ(Mid(kText, 20), QString());
  EXPECT_EQ(Mid(kText, 1, 0), QString());
  EXPECT_EQ(Len(kText), 11);
  EXPECT_EQ(ErrorOf([] { Mid(kText, 0); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { Left(kText, -1); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { Mid(kText, 1, -1); }), kErrInvalidProcedureCall);
  // The Variant forms pass Null through.
  EXPECT_TRUE(Left(Variant::Null(), 2).IsNull());
  EXPECT_TRUE(Mid(Variant::Null(), 2).IsNull());
  EXPECT_TRUE(Len(Variant::Null()).IsNull());
  EXPECT_EQ(Len(Variant(12.5)).Get<std::int32_t>(), 4);
  EXPECT_EQ(Left(Variant(12345), 2).Get<QString>(), QStringLiteral("12"));
}

TEST(StringsTest, InStrAndInStrRev) {
  struct Case {
    int start;
    const char* s1;
    const char* s2;
    int compare;
    int expected;
  } cases[] = {
      {1, "Hello World", "o", vbBinaryCompare, 5}, {6, "Hello World", "o", vbBinaryCompare, 8},
      {1, "Hello World", "O", vbBinaryCompare, 0}, {1, "Hello World", "O", vbTextCompare, 5},
      {1, "Hello", "", vbBinaryCompare, 1},        {3, "Hello", "", vbBinaryCompare, 3},
      {9, "Hello", "l", vbBinaryCompare, 0},       {1, "", "a", vbBinaryCompare, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, QString::fromLatin1(c.s1), QString::fromLatin1(c.s2), c.compare), c.expected)
        << c.start << " " << c.s1 << " " << c.s2;
  }
  EXPECT_EQ(ErrorOf([] { InStr(0, kText, QStringLiteral("o")); }), kErrInvalidProcedureCall);
  EXPECT_EQ(InStrRev(kText, QStringLiteral("o")), 8);
  EXPECT_EQ(InStrRev(kText, QStringLiteral("o"), 7), 5);
  EXPECT_EQ(InStrRev(kText, QStringLiteral("lo"), 4), 0);
  EXPECT_EQ(InStrRev(kText, QStringLiteral("lo"), 5), 4);
  EXPECT_EQ(InStrRev(kText, QStringLiteral("WORLD"), -1, vbTextCompare), 7);
  EXPECT_EQ(InStrRev(kText, QString()), 11);
}

TEST(StringsTest, TrimTakesBlanksOnly) {
  EXPECT_EQ(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_EQ(Trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
  EXPECT_EQ(LTrim(QStringLiteral("  a  ")), QStringLiteral("a  "));
  EXPECT_EQ(RTrim(QStringLiteral("  a  ")), QStringLiteral("  a"));
  EXPECT_TRUE(Trim(Variant::Null()).IsNull());
  EXPECT_EQ(Trim(Variant(" x ")).Get<QString>(), QStringLiteral("x"));
  EXPECT_EQ(UCase(Variant("abc")).Get<QString>(), QStringLiteral("ABC"));
  // Letter by letter: the length stays.
  const struct {
    const char* text;
    const char* upper;
    const char* lower;
  } letters[] = {{"Straße", "STRAßE", "straße"}, {"māori", "MĀORI", "māori"}, {"ﬁx", "ﬁX", "ﬁx"}};
  for (const auto& c : letters) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(UCase(text), QString::fromUtf8(c.upper)) << c.text;
    EXPECT_EQ(LCase(text), QString::fromUtf8(c.lower)) << c.text;
    EXPECT_EQ(UCase(text).size(), text.size()) << c.text;
  }
  EXPECT_TRUE(LCase(Variant::Null()).IsNull());
}

TEST(StringsTest, ReplaceSplitJoin) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    int start, count, compare;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", 1, -1, vbBinaryCompare, "a+b+c"},
      {"a-b-c", "-", "+", 1, 1, vbBinaryCompare, "a+b-c"},
      {"a-b-c", "-", "+", 3, -1, vbBinaryCompare, "b+c"},  // the result starts at start
      {"aAa", "a", "x", 1, -1, vbBinaryCompare, "xAx"},
      {"aAa", "a", "x", 1, -1, vbTextCompare, "xxx"},
      {"aaa", "a", "aa", 1, -1, vbBinaryCompare, "aaaaaa"},
      {"abc", "", "x", 1, -1, vbBinaryCompare, "abc"},
      {"abc", "b", "", 1, -1, vbBinaryCompare, "ac"},
      {"abc", "b", "x", 9, -1, vbBinaryCompare, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Replace(QString::fromLatin1(c.text), QString::fromLatin1(c.find), QString::fromLatin1(c.with), c.start,
                      c.count, c.compare)
                  .toStdString(),
              c.expected);
  }
  EXPECT_EQ(Split(QStringLiteral("a,b,,c"), QStringLiteral(",")), (QStringList{"a", "b", "", "c"}));
  EXPECT_EQ(Split(QStringLiteral("a,b,c"), QStringLiteral(","), 2), (QStringList{"a", "b,c"}));
  EXPECT_EQ(Split(QStringLiteral("aXbxc"), QStringLiteral("x"), -1, vbTextCompare), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(Split(QStringLiteral("a b")), (QStringList{"a", "b"}));
  EXPECT_TRUE(Split(QString(), QStringLiteral(",")).isEmpty());
  EXPECT_EQ(Split(QStringLiteral("abc"), QString()), QStringList{QStringLiteral("abc")});
  EXPECT_EQ(Join({"a", "b", "c"}, QStringLiteral(", ")), QStringLiteral("a, b, c"));
}

TEST(StringsTest, CharactersAndComparison) {
  EXPECT_EQ(Space(3), QStringLiteral("   "));
  EXPECT_EQ(String(3, QStringLiteral("xyz")), QStringLiteral("xxx"));
  EXPECT_EQ(Chr(65), QStringLiteral("A"));
  EXPECT_EQ(Chr(13) + Chr(10), QStringLiteral("\r\n"));
  EXPECT_EQ(Chr(128), QString(QChar(0x20AC)));
  EXPECT_EQ(Chr(233), QString(QChar(0xE9)));
  EXPECT_EQ(Asc(QString(QChar(0x20AC))), 128);
  EXPECT_EQ(Asc(QStringLiteral("Abc")), 65);
  EXPECT_EQ(AscW(QString(QChar(0x20AC))), 0x20AC);
  EXPECT_EQ(ErrorOf([] { Asc(QString()); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { Chr(256); }), kErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { Space(-1); }), kErrInvalidProcedureCall);
  EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B")), 1);  // binary: 'a' after 'B'
  EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B"), vbTextCompare), -1);
  EXPECT_EQ(StrComp(QStringLiteral("abc"), QStringLiteral("ABC"), vbTextCompare), 0);
  EXPECT_TRUE(StrComp(Variant::Null(), Variant("a")).IsNull());
  EXPECT_EQ(ErrorOf([] { StrComp(QStringLiteral("a"), QStringLiteral("b"), 5); }), kErrInvalidProcedureCall);
}

TEST(StringsTest, TextCompareFollowsTheRegionalSort) {
  struct Case {
    const char* a;
    const char* b;
    int expected;  // StrComp(a, b, vbTextCompare)
  } cases[] = {
      {"à", "B", -1},           // an accented letter sorts with its letter, not after Z
      {"Māori", "Mata", -1},    // the macron only counts once the letters are equal
      {"Mata", "Māta", -1},     // ... and then the plain letter comes first
      {"TŪHOE", "Tūhoe", 0},    // case beyond ASCII does not count
      {"é", "É", 0},
      {"e", "é", -1},           // the accent does
      {"Ōtāhuhu", "Zebra", -1},
      {"zebra", "Ōtāhuhu", 1},
      {"straße", "STRASSE", 0}, // ß is written ss
      {"Æther", "aether", 0},
      {"Øyvind", "Ozzy", -1},
      {"abc", "ABD", -1},
      {"abc", "ab", 1},
      {"", "a", -1},
      {"Z", "z", 0},
      {"a\u0304", "ā", 0},     // a letter and a combining mark is the accented letter
  };
  for (const Case& c : cases) {
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(StrComp(a, b, vbTextCompare), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(StrComp(b, a, vbTextCompare), -c.expected) << c.b << " " << c.a;
  }
}

TEST(StringsTest, LikePatterns) {
  struct Case {
    const char* s;
    const char* pattern;
    bool text;
    bool expected;
  } cases[] = {
      {"Smith", "S*h", false, true},     {"Smith", "s*h", false, false},   {"Smith", "s*H", true, true},
      {"Smith", "S?ith", false, true},   {"Smith", "S??th", false, true},  {"Smith", "S?th", false, false},
      {"a1b", "a#b", false, true},       {"aXb", "a#b", false, false},     {"F", "[A-M]", false, true},
      {"f", "[A-M]", false, false},      {"f", "[A-M]", true, true},       {"Z", "[!A-M]", false, true},
      {"b", "[abc]", false, true},       {"d", "[abc]", false, false},     {"*", "[*]", false, true},
      {"", "*", false, true},            {"", "", false, true},            {"a", "", false, false},
      {"abcabc", "*abc", false, true},   {"abcab", "*abc", false, false},  {"aXbXc", "a*b*c", false, true},
      {"-", "[-]", false, true},         {"ab", "a*", false, true},        {"ba", "a*", false, false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*b", false, false},
      // "[]" is the zero-length string: it takes no character.
      {"ab", "a[]b", false, true},       {"aXb", "a[]b", false, false},    {"", "[]", false, true},
      {"a", "[]", false, false},         {"[", "[[]", false, true},        {"a]", "a[]]", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Like(QString::fromLatin1(c.s), QString::fromLatin1(c.pattern), c.text), c.expected)
        << c.s << " Like " << c.pattern;
  }
  EXPECT_EQ(ErrorOf([] { Like(QStringLiteral("a"), QStringLiteral("[a")); }), 93);
  EXPECT_EQ(ErrorOf([] { Like(QStringLiteral("a"), QStringLiteral("[z-a]")); }), 93);
  EXPECT_EQ(ErrorOf([] { Like(QStringLiteral("zz"), QStringLiteral("a[b")); }), 93);
}

}  // namespace
}  // namespace vb
