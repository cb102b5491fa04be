/*
 * Tests three text helpers. One fills numbered placeholders in a text. The other two find the
 * country code and the language, each looked up first in the installation's settings, then in the
 * system's WIN.INI, then from the user's locale. The fixture rewrites both settings files and the
 * region before each case, so cases run one after another without seeing each other's files.
 */
#include "CommonCode/krTranslation.h"

#include "CommonCode/tests/config_support.h"
#include "platform/vb/Regional.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

using vb::Variant;

// A placeholder is a number between bars, replaced by the text of that argument. A fractional
// index rounds half to even, so "|1.5|" takes argument 2 and "|0.5|" takes argument 0.
TEST(TranslateText, FillsPlaceholders) {
  const std::vector<Variant> three = {"A", "B", "C"};
  // An index with no argument gives "?", or an empty result when the placeholder is the whole
  // text. A Null argument shows as "..." and an Empty one as nothing.
  struct Case {
    QString text;
    std::vector<Variant> args;
    QString expected;
  } cases[] = {
      {"Please add some |0| in |1| payments", {"tax", "Mary"}, "Please add some tax in Mary payments"},
      {"a|b", {"X"}, "aX|b"},
      {"Total |3|", three, "Total ?"},
      {"|3|", three, ""},
      {"||", {"first"}, "first"},
      {"", three, ""},
      {"no bars", {}, "no bars"},
      {"|0|", {}, ""},
      {"x |0|", {}, "x ?"},
      {"|12| and |2|", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "twelve"},
       "twelve and 2"},
      {"| 1 |", three, "B"},
      {"|1.5|", three, "C"},   // halves to even: 2
      {"|0.5|", three, "A"},   // halves to even: 0
      {"|-1|", three, ""},
      {"|1e0|", three, "B"},
      {"|9999999999999|", three, ""},
      {"[|0|]", {Variant::Null()}, "[...]"},
      {"[|0|]", {Variant()}, "[]"},
      {"|0| items", {Variant(std::int32_t{42})}, "42 items"},
      {"|0||1|", {"a", "b"}, "ab"},
      {"end|", {"E"}, "endE|"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateText(c.text, c.args), c.expected) << c.text.toStdString();
  // 32767 characters is the longest text accepted; one character more gives an empty result.
  EXPECT_EQ(TranslateText(QString(32767, 'x'), {}), QString(32767, 'x'));
  EXPECT_EQ(TranslateText(QString(32768, 'x'), {}), "");
}

// The installation's settings and the system's (WIN.INI, "" for none) in the user's region.
class SystemSettingTest : public korimo::test::ConfigTest {
 protected:
  // The old WIN.INI is removed each time so a case without one does not see the previous case's
  // file. emplace ends the previous region before applying the new one.
  void Arrange(const QByteArray& ini, const QByteArray& winIni, const char* locale) {
    SetIni(ini);
    QFile::remove(temp.WindowsDir() + "/WIN.INI");
    if (!winIni.isEmpty()) temp.WriteFile("windows/WIN.INI", winIni);
    region_.emplace(locale);
  }

 private:
  // Optional, so each case can replace the region and the last one is undone when the test ends.
  std::optional<vb::ScopedRegional> region_;
};

using CountryCodeTest = SystemSettingTest;

// A configured Country that is a number always wins, and one outside the Long range gives 0. A
// non-number falls through to iCountry, which is used as written except for 1 and non-numbers,
// which give 64. With no iCountry, en_AU, pt_BR and es_UY give their own codes and every other
// tested locale gives 64.
TEST_F(CountryCodeTest, ConfigurationThenSystemSettingThenRegion) {
  struct Case {
    QByteArray ini;
    QByteArray winIni;  // "" for no WIN.INI
    const char* locale;
    std::int32_t expected;
  } cases[] = {
      {"[WINDOWS]\r\nCountry=61", "", "en_NZ", 61},
      {"[WINDOWS]\r\nCountry=999", "", "en_NZ", 999},
      {"[WINDOWS]\r\nCountry=27", "[intl]\r\niCountry=61", "en_NZ", 27},
      {"[WINDOWS]\r\nCountry=99999999999", "", "en_NZ", 0},
      {"[WINDOWS]\r\nCountry=abc", "[intl]\r\niCountry=598", "en_NZ", 598},
      {"", "[intl]\r\niCountry=1", "en_AU", 64},
      {"", "[intl]\r\niCountry=598", "en_NZ", 598},
      {"", "[intl]\r\niCountry=55", "en_NZ", 55},
      {"", "[intl]\r\niCountry=x", "en_AU", 64},
      // No system setting: the region of the user's locale.
      {"", "", "en_AU", 61},
      {"", "", "pt_BR", 55},
      {"", "[intl]\r\n", "es_UY", 598},
      {"", "", "en_NZ", 64},
      {"", "", "en_US", 64},
      {"", "", "de_DE", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString() + " / " + c.winIni.toStdString() + " / " + c.locale);
    Arrange(c.ini, c.winIni, c.locale);
    EXPECT_EQ(GetCountryCode(), c.expected);
  }
}

using LanguageTest = SystemSettingTest;

// A configured Language is used as written. Otherwise sLanguage, matched whatever its case, gives
// Spanish, German or Portuguese for the codes tested and English for any other. With neither, the
// locale decides, and only es_UY, pt_BR and de_DE give a language other than English.
TEST_F(LanguageTest, ConfigurationThenSystemSettingThenLocale) {
  struct Case {
    QByteArray ini;
    QByteArray winIni;  // "" for no WIN.INI
    const char* locale;
    const char* expected;
  } cases[] = {
      {"[WINDOWS]\r\nLanguage=Maori", "[intl]\r\nsLanguage=ESN", "de_DE", "Maori"},
      {"", "[intl]\r\nsLanguage=ESN", "en_NZ", "Spanish"},
      {"", "[intl]\r\nsLanguage=deu", "en_NZ", "German"},
      {"", "[intl]\r\nsLanguage=PTB", "en_NZ", "Portuguese"},
      {"", "[intl]\r\nsLanguage=FRA", "es_UY", "English"},
      {"", "[intl]\r\nsLanguage=ENZ", "de_DE", "English"},
      // No system setting: the language of the user's locale.
      {"", "", "es_UY", "Spanish"},
      {"", "[intl]\r\n", "pt_BR", "Portuguese"},
      {"", "", "de_DE", "German"},
      {"", "", "en_NZ", "English"},
      {"", "", "fr_FR", "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString() + " / " + c.winIni.toStdString() + " / " + c.locale);
    Arrange(c.ini, c.winIni, c.locale);
    EXPECT_EQ(GetLanguage(), c.expected);
  }
}

}  // namespace
