// The farm-details readers on a farm database, and the configuration readers and entry checks as
// the settings program reads them.
#include "settings/core/krReadGlobals.h"

#include "SettingsFixture.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"

#include <functional>

namespace settings {
namespace {

using test::SettingsTest;

// Fixture helpers over the session's farm database: a fixed clock, map-layer rows, and direct
// reads of what a reader wrote back.
class ReadersTest : public SettingsTest {
 protected:
  // The lambda captures the date by value, so every reader that falls back to today sees this one
  // fixed date.
  void SetToday(vb::Date today) {
    session.Clock = [today] { return today; };
  }
  // The use text goes into the SQL between quotes as it is, so callers pass only text without
  // quotes.
  void AddMapLayer(int season, const char* use) {
    Farm(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, '%2')").arg(season).arg(QLatin1String(use)));
  }
  // Reads the field from the first Farm Details row with plain SQL, outside the readers, so a test
  // can check what a reader stored.
  vb::Variant Stored(const QString& field) {
    return test::FirstValue(session.gFarmDatabase, QStringLiteral("SELECT [%1] FROM [Farm Details]").arg(field));
  }
  dao::Database& db() { return session.gFarmDatabase; }
};

// With an empty or Null name, launch options 14 and 18 give the farm placeholder, 11 the business
// one, 16 the club one, and 2 an empty string; a stored name is returned unchanged.
TEST_F(ReadersTest, FarmNameByLaunchOption) {
  struct Case {
    const char* name;
    std::int32_t launchOption;
    const char* expected;
  } cases[] = {
      {"''", 14, "Your Farm Name"},    {"''", 11, "Your Business Name"}, {"''", 16, "Your Club Name"},
      {"Null", 18, "Your Farm Name"},  {"''", 2, ""},                    {"'Kowhai Downs'", 16, "Kowhai Downs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.launchOption));
    // The name is SQL text: quoted for a string, bare for Null.
    SetFarmDetails(QStringLiteral("[Farm Name] = ") + QLatin1String(c.name));
    session.gLaunchOption = c.launchOption;
    EXPECT_EQ(GetFarmName(session, db()), c.expected);
  }
  // With no row left the reader returns an empty string, not a placeholder.
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_EQ(GetFarmName(session, db()), "");
}

TEST_F(ReadersTest, EffectiveAreaOnlyForTheFarmEditions) {
  struct Case {
    const char* area;
    std::int32_t launchOption;
    std::int32_t expected;
  } cases[] = {
      {"640", 14, 640}, {"640", 11, 1}, {"640", 18, 640}, {"640", 16, 1},
      {"250.5", 14, 250}, {"Null", 14, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " / " + std::to_string(c.launchOption));
    SetFarmDetails(QStringLiteral("[Effective Area] = ") + QLatin1String(c.area));
    session.gLaunchOption = c.launchOption;
    EXPECT_EQ(GetEffectiveArea(session, db()), c.expected);
  }
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_EQ(GetEffectiveArea(session, db()), 1);
}

// Only an exact uppercase 'M' counts as metric; lowercase, empty, Null or no row give false.
TEST_F(ReadersTest, DiaryIsMetricOnlyForACapitalM) {
  struct Case {
    const char* units;
    bool expected;
  } cases[] = {{"'M'", true}, {"'m'", false}, {"Null", false}, {"''", false}, {"'I'", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    SetFarmDetails(QStringLiteral("[Diary Units] = ") + QLatin1String(c.units));
    EXPECT_EQ(IsDiaryMetric(db()), c.expected);
  }
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_FALSE(IsDiaryMetric(db()));
}

// The year is 1900 plus the stored season (126 gives 2026). A stored 0 still reads as season 95
// but as year 1900, while Null or no row gives season 95 and year 0.
TEST_F(ReadersTest, CurrentSeasonAndItsYear) {
  struct Case {
    const char* season;
    std::int16_t expected;
    std::int16_t expectedYear;
  } cases[] = {{"Null", 95, 0}, {"0", 95, 1900}, {"126", 126, 2026}, {"105", 105, 2005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.season);
    SetFarmDetails(QStringLiteral("[Current Season] = ") + QLatin1String(c.season));
    EXPECT_EQ(GetCurrentSeason(db()), c.expected);
    EXPECT_EQ(GetCurrentSeasonYear(db()), c.expectedYear);
  }
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_EQ(GetCurrentSeason(db()), 95);
  EXPECT_EQ(GetCurrentSeasonYear(db()), 0);
}

TEST_F(ReadersTest, DataVersionAsText) {
  SetFarmDetails(QStringLiteral("Version = '2026.2'"));
  EXPECT_EQ(GetDataVersion(db()), "2026.2");
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_EQ(GetDataVersion(db()), "");
}

// A stored financial year wins. Without one, 1 July of the season's year is used (season 106 gives
// 1/07/2006). With no season either, today decides: 15 March 2007 gives 1/07/2006, while 1 July
// 2007 or later gives 1/07/2007.
TEST_F(ReadersTest, FinancialYearFromTheFieldTheSeasonOrToday) {
  struct Case {
    const char* financialYear;
    const char* season;
    vb::Date today;
    const char* expected;
  } cases[] = {
      {"Null", "126", vb::DateSerial(2030, 1, 1), "1/07/2026"},
      {"#04/01/2026#", "126", vb::DateSerial(2030, 1, 1), "1/04/2026"},
      {"Null", "106", vb::DateSerial(2030, 1, 1), "1/07/2006"},
      {"Null", "Null", vb::DateSerial(2007, 3, 15), "1/07/2006"},
      {"Null", "Null", vb::DateSerial(2007, 8, 15), "1/07/2007"},
      {"Null", "Null", vb::DateSerial(2007, 7, 1), "1/07/2007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.financialYear) + " / " + c.season);
    SetFarmDetails(QStringLiteral("[Financial Year] = %1, [Current Season] = %2")
                       .arg(QLatin1String(c.financialYear), QLatin1String(c.season)));
    // Each case sets its own clock, so the fallback cases never depend on the real date.
    SetToday(c.today);
    EXPECT_EQ(GetFinancialYear(session, db()), c.expected);
  }
  {
    // The user's own short date.
    vb::ScopedRegional us(QStringLiteral("en_US"));
    SetFarmDetails(QStringLiteral("[Financial Year] = #04/01/2026#"));
    // The text follows the regional short date: under en_US, 1 April 2026 reads as 4/1/2026.
    EXPECT_EQ(GetFinancialYear(session, db()), "4/1/2026");
  }
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  EXPECT_EQ(GetFinancialYear(session, db()), "");
}

// Only layers with use 'C' count, and seasons below 95 are raised to 95. So {110, 104, 101 X}
// gives 2004 and {90} gives 1995; with no 'C' layer the current season is used (106 gives 2006),
// and with none at all 1995.
TEST_F(ReadersTest, MapSeasonIsTheLowestSeasonInUseFrom1995) {
  struct Case {
    std::vector<std::pair<int, const char*>> layers;
    const char* season;
    std::int16_t expected;
  } cases[] = {
      {{{110, "C"}, {104, "C"}, {101, "X"}}, "126", 2004},
      {{{90, "C"}}, "126", 1995},
      {{{101, "X"}}, "106", 2006},
      {{}, "Null", 1995},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.season);
    // Layers are cleared for each case so rows from an earlier case cannot change the lowest
    // season.
    Farm(QStringLiteral("DELETE FROM [Map Layers]"));
    for (const auto& [season, use] : c.layers) AddMapLayer(season, use);
    SetFarmDetails(QStringLiteral("[Current Season] = ") + QLatin1String(c.season));
    EXPECT_EQ(GetMapSeason(db()), c.expected);
  }
}

TEST_F(ReadersTest, GstStartDateDefaultIsWrittenBack) {
  struct Case {
    const char* stored;
    std::vector<std::pair<int, const char*>> layers;
    vb::Date expected;
  } cases[] = {
      // Too early: the financial year's month in the first season in use.
      {"#03/01/1990#", {{104, "C"}, {110, "C"}}, vb::DateSerial(2004, 7, 1)},
      // Missing, no season in use: the current season (126).
      {"Null", {}, vb::DateSerial(2026, 7, 1)},
      // A date from 1995 on stays.
      {"#10/01/2015#", {{104, "C"}}, vb::DateSerial(2015, 10, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Farm(QStringLiteral("DELETE FROM [Map Layers]"));
    for (const auto& [season, use] : c.layers) AddMapLayer(season, use);
    SetFarmDetails(QStringLiteral("[GST Start Date] = %1, [Financial Year] = #07/01/2026#, [Current Season] = 126")
                       .arg(QLatin1String(c.stored)));
    EXPECT_EQ(GetGSTStartDate(session, db()), c.expected);
    // The default is also written to the field, so the next read finds it stored.
    EXPECT_EQ(vb::CDate(Stored(QStringLiteral("GST Start Date"))), c.expected);
  }
  // The financial year's month counts, not July.
  Farm(QStringLiteral("DELETE FROM [Map Layers]"));
  SetFarmDetails(QStringLiteral("[GST Start Date] = Null, [Financial Year] = #04/01/2026#"));
  EXPECT_EQ(GetGSTStartDate(session, db()), vb::DateSerial(2026, 4, 1));
}

// A Null or pre-1995 budget year reads as the financial year, but unlike the GST start date
// nothing is stored.
TEST_F(ReadersTest, BudgetYearDefaultIsNotWritten) {
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {{"Null", "1/04/2007"}, {"#06/30/1994#", "1/04/2007"}, {"#04/01/2008#", "1/04/2008"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetFarmDetails(QStringLiteral("[Budget Year] = %1, [Financial Year] = #04/01/2007#, [Current Season] = 107")
                       .arg(QLatin1String(c.stored)));
    const vb::Variant before = Stored(QStringLiteral("Budget Year"));
    EXPECT_EQ(GetBudgetYear(session, db()), c.expected);
    const vb::Variant after = Stored(QStringLiteral("Budget Year"));
    // Compares Null-ness first, because converting a Null to a date would fail.
    ASSERT_EQ(after.IsNull(), before.IsNull());
    if (!before.IsNull()) {
      EXPECT_EQ(vb::CDate(after), vb::CDate(before));
    }
  }
  // No row: the engine's no-current-record error reaches the caller.
  Farm(QStringLiteral("DELETE FROM [Farm Details]"));
  // Here, unlike the other readers, a missing row raises an error instead of giving a default.
  try {
    GetBudgetYear(session, db());
    ADD_FAILURE() << "no error on an empty table";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), dao::kErrNoCurrentRecord);
  }
}

TEST_F(ReadersTest, GstTypesTableByItsExactName) {
  // The table must be named exactly TaxTypes; a lowercase taxtypes table is not found, and neither
  // case is logged as an error.
  EXPECT_TRUE(getGSTTrans(db()));
  Farm(QStringLiteral("DROP TABLE TaxTypes"));
  EXPECT_FALSE(getGSTTrans(db()));
  Farm(QStringLiteral("CREATE TABLE taxtypes (TaxTypeID LONG)"));
  EXPECT_FALSE(getGSTTrans(db()));
  EXPECT_TRUE(components.errorLog.Reports().empty());
  // A database that cannot be read: reported and shown, False.
  db().Close();
  // The OK answer is set in advance for the error box the failing read shows.
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(getGSTTrans(db()));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("getGSTTrans"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "An Error has Occurred");
  // Puts a fresh database object in place of the closed one.
  session.gFarmDatabase = dao::Database();
}

// A readable PAYEStart under [TAX] is used. Unreadable text or a missing key falls back to the
// financial year, here from season 126, giving 1/07/2026.
TEST_F(ReadersTest, PayeStartFromTheConfigurationElseTheFinancialYear) {
  struct Case {
    QByteArray ini;
    const char* expected;
  } cases[] = {
      {"[TAX]\r\nPAYEStart=1/04/2007\r\n", "1/04/2007"},
      {"[TAX]\r\nPAYEStart=nonsense\r\n", "1/07/2026"},
      {"", "1/07/2026"},
  };
  SetFarmDetails(QStringLiteral("[Financial Year] = Null, [Current Season] = 126"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    WriteIni(c.ini);
    EXPECT_EQ(GetPAYEStart(session, db()), c.expected);
  }
  // A failing step is passed over: nothing at worst.
  WriteIni("");
  // With no key and no Farm Details table, every fallback fails and the result is an empty string.
  Farm(QStringLiteral("DROP TABLE [Farm Details]"));
  EXPECT_EQ(GetPAYEStart(session, db()), "");
}

TEST_F(ReadersTest, ConfigurationReadersAsTheSettingsProgramReadsThem) {
  struct Case {
    QByteArray ini;
    // Each case holds its own reader call, so one loop can check readers with different return
    // types as text.
    std::function<QString()> get;
    const char* expected;
  } cases[] = {
      {"[WINDOWS]\r\nCountry=64\r\n", [] { return GetGSTRate(); }, "15"},
      {"[WINDOWS]\r\nCountry=61\r\n", [] { return GetGSTRate(); }, "10"},
      {"[WINDOWS]\r\nCountry=61\r\n", [] { return QString::number(GetIncomeTaxFreq()); }, "3"},
      {"[OPTIONS]\r\nHideLocked=n\r\n", [] { return QString::number(GetHideLocked()); }, "0"},
      {"[WINDOWS]\r\nCountry=61\r\n", [] { return GetInvoiceBasisName(); }, "Accural Basis"},
      {"", [] { return vb::CStr(GetVal(vb::Variant(QStringLiteral("2.5")), QStringLiteral("long"))); }, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    WriteIni(c.ini);
    EXPECT_EQ(c.get(), c.expected);
  }
  vb::Variant value = vb::Variant::Null();
  // A Null entry fails the length check and is left as Null.
  EXPECT_FALSE(CheckEntryLength(value, 28, true, false));
  EXPECT_TRUE(value.IsNull());
}

}  // namespace
}  // namespace settings
