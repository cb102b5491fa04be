// The locale items of the regional settings in force, with the old call's two steps.
#include "platform/sysinfo/LocaleInfo.h"

#include "platform/vb/Regional.h"

#include <QString>

#include <gtest/gtest.h>

namespace sysinfo {
namespace {

TEST(LocaleInfo, TheShortDatesOrderFollowsTheRegionalSettings) {
  struct Case {
    const char* locale;
    const char* order;
  };
  // Day-month-year, month-day-year and year-first locales. Each is checked under both default
  // locale numbers, which must agree.
  for (const Case& c : {Case{"en_NZ", "1"}, Case{"de_DE", "1"}, Case{"en_US", "0"}, Case{"ja_JP", "2"}}) {
    SCOPED_TRACE(c.locale);
    vb::ScopedRegional region{QString::fromLatin1(c.locale)};
    for (std::uint32_t locale : {LOCALE_SYSTEM_DEFAULT, LOCALE_USER_DEFAULT}) {
      // The size step: one digit and the NUL make 2. The second call then fills a buffer of
      // exactly that size.
      ASSERT_EQ(GetLocaleInfo(locale, LOCALE_IDATE, nullptr, 0), 2);
      QChar buffer[2] = {QLatin1Char('x'), QLatin1Char('x')};
      ASSERT_EQ(GetLocaleInfo(locale, LOCALE_IDATE, buffer, 2), 2);
      EXPECT_EQ(QString(buffer[0]), QString::fromLatin1(c.order));
      EXPECT_EQ(buffer[1], QChar(0));
    }
  }
}

TEST(LocaleInfo, AnItemOrLocaleWithoutAValueOrTooLittleRoomGivesNothing) {
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  QChar buffer[4] = {QLatin1Char('x'), QLatin1Char('x'), QLatin1Char('x'), QLatin1Char('x')};
  // An unknown item gives 0 in both the size step and the copy step.
  EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, 9999, nullptr, 0), 0);
  EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, 9999, buffer, 4), 0);
  // Any locale number other than the two defaults gives 0, whatever the settings in force.
  EXPECT_EQ(GetLocaleInfo(0x1409, LOCALE_IDATE, buffer, 4), 0);  // a locale by its number
  // One character of room is below the 2 needed, so nothing may be written.
  EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDATE, buffer, 1), 0);
  EXPECT_EQ(buffer[0], QLatin1Char('x'));  // untouched
}

}  // namespace
}  // namespace sysinfo
