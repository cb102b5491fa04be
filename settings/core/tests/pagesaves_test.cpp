// The farm details pages' saves as the core runs them, without a window: the page's values go in
// as the boxes would hold them, in the save's transaction on the demo farm, and the stored rows
// come out. Dates and numbers are typed as each region writes them.
#include "settings/core/PageSaves.h"
#include "settings/core/tests/DateQuestions.h"

#include "CommonCode/Messages.h"
#include "platform/dao/Transaction.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace settings::test {
namespace {

using korimo::test::FirstValue;

// The regions a page is typed in: the date and the decimal comma as each writes them.
struct Region {
  const char* name;
  const char* date;  // 1 July 2025
  const char* rate;     // nine and a half
  const char* gstRate;  // twelve and a half
};
const Region kRegions[] = {{"en_NZ", "1/07/2025", "9.5", "12.5"}, {"de_DE", "01.07.2025", "9,5", "12,5"}};

class PageSavesTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    Configure("ValueAddedTax", "No");
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    session.gLaunchOption = 14;
    session.gFarmDatabase = dao::DBEngine().OpenDatabase(FarmPath());
    own = dao::DBEngine().OpenDatabase(FarmPath());
  }
  void TearDown() override {
    own.Close();
    session.gFarmDatabase.Close();
  }

  QString FarmPath() const { return temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"); }
  void Configure(const char* key, const char* value) const {
    ASSERT_TRUE(profile::WritePrivateProfileString(QStringLiteral("TAX"), QString::fromLatin1(key),
                                                   QString::fromLatin1(value),
                                                   temp.CommonFolder() + QStringLiteral("/Korimo.ini")));
  }
  void Farm(const QString& sql) { session.gFarmDatabase.Execute(sql, dao::dbFailOnError); }
  void SetFarm(const QString& assignments) { Farm(QStringLiteral("UPDATE [Farm Details] SET ") + assignments); }
  vb::Variant Value(const QString& sql) { return FirstValue(session.gFarmDatabase, sql); }
  vb::Variant FarmValue(const QString& field) {
    return Value(QStringLiteral("SELECT [%1] FROM [Farm Details]").arg(field));
  }

  // Runs one page's save as the window's OK does: asked, saved in one transaction, committed;
  // what it has to tell is told.
  PageSaveResult Save(const PageValues& values, const std::function<void(PageSaveData&)>& windowWrites = {}) {
    PageSaveResult result = SavePage(session, session.gFarmDatabase, values, windowWrites);
    EXPECT_FALSE(result.failure) << (result.failure ? result.failure->Description().toStdString() : std::string());
    saved = result.saved;
    missing = result.missing;
    result.told.Tell(session);
    return result;
  }

  suite::ScopedComponents components;
  SettingsSession session;
  dao::Database own;
  bool saved = true;
  QString missing;
};

// Every test program refuses boxes while a transaction is open anywhere in the process: the
// files it holds would stay locked while the user reads. Such a box fails the test, naming its
// text; the same box once the transaction has ended does not.
TEST_F(PageSavesTest, ABoxShownWhileATransactionIsOpenFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        dao::Transaction transaction(session.gFarmDatabase);
        SetFarm("[Effective Area] = 3");
        MsgBoxStub(QStringLiteral("Shown while the farm file is held"), vbOKOnly, QStringLiteral("Korimo"),
                   QStringLiteral("Heading"), QString(), kMsgStyleInformation, false);
      },
      "box shown while a database transaction is open: ");
  const std::size_t shown = components.messageBox.Calls().size();
  MsgBoxStub(QStringLiteral("Shown once nothing is held"), vbOKOnly, QStringLiteral("Korimo"),
             QStringLiteral("Heading"), QString(), kMsgStyleInformation, false);
  EXPECT_EQ(components.messageBox.Calls().size(), shown + 1);
}

TEST_F(PageSavesTest, TheFarmPageStoresItsRowAndRequiresAName) {
  struct Case {
    const char* name;
    int launchOption;
    const char* row;    // the stored row before the save
    const char* typedName;  // what the name box writes through the window's data control
    const char* units;  // the units box
    bool typed;         // the financial year typed (1 July 2025), else left blank
    const char* missing;
    double area;
    const char* diaryUnits;  // "" for Null
    vb::Date financialYear;
  };
  const Case cases[] = {
      {"farm edition, acres", 14,
       "[Farm Name] = 'Kowhai Downs', [Effective Area] = 0, [Diary Units] = 'M', [Financial Year] = #4/1/2020#",
       "Kowhai Downs Station", "acres", true, "", 1, "I", vb::DateSerial(2025, 7, 1)},
      {"club, no name, hectares", 16,
       "[Farm Name] = 'Club', [Effective Area] = 0, [Diary Units] = 'I', [Financial Year] = #4/1/2020#", nullptr,
       "hectares", false, "Name", 0, "M", vb::DateSerial(2020, 4, 1)},
      {"farm edition, no name nor units, no year stored", 18,
       "[Farm Name] = 'Farm', [Effective Area] = 0.5, [Diary Units] = Null, [Financial Year] = Null, "
       "[Current Season] = 107",
       "", "acres", false, "Farm Name", 1, "", vb::DateSerial(2007, 7, 1)},
  };
  for (const Region& region : kRegions) {
    vb::ScopedRegional regional{QString::fromLatin1(region.name)};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(region.name) + " " + c.name);
      session.gLaunchOption = c.launchOption;
      SetFarm(QString::fromLatin1(c.row));
      Farm("UPDATE Partners SET PartnerName = 'Entity' WHERE PartnerID = 1");
      Save(FarmPageValues{QString::fromLatin1(c.units), c.typed ? QString::fromLatin1(region.date) : QString()},
           [&](PageSaveData& data) {
             const QString name = c.typedName == nullptr ? QStringLiteral("Null") : dao::JetTextLiteral(c.typedName);
             data.db.Execute(QStringLiteral("UPDATE [Farm Details] SET [Farm Name] = ") + name, dao::dbFailOnError);
           });
      EXPECT_EQ(saved, *c.missing == '\0');
      EXPECT_EQ(missing, QString::fromLatin1(c.missing));
      EXPECT_DOUBLE_EQ(vb::CDbl(FarmValue("Effective Area")), c.area);
      EXPECT_EQ(FarmValue("Diary Units").IsNull() ? QString() : vb::CStr(FarmValue("Diary Units")),
                QString::fromLatin1(c.diaryUnits));
      EXPECT_EQ(vb::CDate(FarmValue("Financial Year")), c.financialYear);
      // A name the save changed goes into the tax entity; no name leaves the entity's.
      EXPECT_EQ(vb::CStr(Value("SELECT PartnerName FROM Partners WHERE PartnerDefault = True")),
                saved ? vb::CStr(FarmValue("Farm Name")) : QStringLiteral("Entity"));
    }
  }
  // The name the row held already stays out of the entity: a save with nothing changed writes
  // nothing there.
  SetFarm("[Farm Name] = 'Kowhai Downs'");
  Save(FarmPageValues{QStringLiteral("acres"), QString()});
  EXPECT_EQ(vb::CStr(Value("SELECT PartnerName FROM Partners WHERE PartnerDefault = True")), "Entity");
}

TEST_F(PageSavesTest, ThePlannerPageStoresTheBudgetDateAndRateAsTypedInTheRegion) {
  for (const Region& region : kRegions) {
    SCOPED_TRACE(region.name);
    vb::ScopedRegional regional{QString::fromLatin1(region.name)};
    Farm("UPDATE BudgetStart SET BgtStartDate = #1/1/2000# WHERE Season = 2025");
    SetFarm("[Budget Year] = #4/1/2020#, [OD Interest Rate] = 1");
    Save(PlannerPageValues{QStringLiteral("2025"), QString::fromLatin1(region.date), QString::fromLatin1(region.rate)});
    EXPECT_TRUE(saved);
    EXPECT_EQ(vb::CDate(FarmValue("Budget Year")), vb::DateSerial(2025, 7, 1));
    EXPECT_DOUBLE_EQ(vb::CDbl(FarmValue("OD Interest Rate")), 9.5);
    EXPECT_EQ(vb::CDate(Value("SELECT BgtStartDate FROM BudgetStart WHERE Season = 2025")), vb::DateSerial(2025, 7, 1));
  }
}

TEST_F(PageSavesTest, ThePlannerPageOfTheDiaryEditionNeedsACurrentSeasonAndKeepsARateThatIsNoNumber) {
  session.gLaunchOption = 18;
  Farm("UPDATE BudgetStart SET BgtStartDate = #1/1/2000# WHERE Season = 2025");
  SetFarm("[Current Season] = 89, [OD Interest Rate] = 4");
  Save(PlannerPageValues{QStringLiteral("2025"), QStringLiteral("1/07/2025"), QStringLiteral("x")});
  EXPECT_FALSE(saved);
  EXPECT_EQ(missing, "Current Season");
  EXPECT_EQ(vb::CDate(FarmValue("Budget Year")), vb::DateSerial(2025, 7, 1));
  EXPECT_DOUBLE_EQ(vb::CDbl(FarmValue("OD Interest Rate")), 4);
  EXPECT_EQ(vb::CDate(Value("SELECT BgtStartDate FROM BudgetStart WHERE Season = 2025")), vb::DateSerial(2000, 1, 1));
}

class GSTPageSaveTest : public PageSavesTest {
 protected:
  void SetUp() override {
    PageSavesTest::SetUp();
    session.gGSTTrans = true;  // the demo farm holds its GST types
  }
  void PlantReturns() {
    Farm("DELETE FROM TaxReturns");
    Farm("INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (20, #4/1/2026#, 0)");
    Farm("INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (21, #11/1/2026#, 0)");
  }
  QStringList Returns() {
    return korimo::test::Rows(session.gFarmDatabase, "SELECT TaxReturnID FROM TaxReturns ORDER BY TaxReturnID");
  }
  GSTPageSaved SaveGST(const GSTPageValues& values) { return Save(values).gst; }
};

TEST_F(GSTPageSaveTest, WithValueAddedTaxTheRowTakesTheTypedRateNumberAndAPeriodOfAtLeastOne) {
  Configure("ValueAddedTax", "Y");
  for (const Region& region : kRegions) {
    SCOPED_TRACE(region.name);
    vb::ScopedRegional regional{QString::fromLatin1(region.name)};
    SetFarm("[GST Rate] = 15, [GST Period] = 0, [GST Start Date] = #4/1/2026#");
    // The short page's rate box is typed as the region writes a number.
    const GSTPageSaved result =
        SaveGST(GSTPageValues{1, QString::fromLatin1(region.gstRate), QString(), QStringLiteral("123-456-789")});
    EXPECT_TRUE(result.saved);
    EXPECT_FALSE(result.refusedDate);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(FarmValue("GST Rate"))), 12.5f);
    EXPECT_EQ(vb::CStr(FarmValue("GST Reg Number")), "123-456-789");
    EXPECT_EQ(vb::CStr(Value("SELECT PartnerGSTNum FROM Partners WHERE PartnerID = 1")), "123-456-789");
    EXPECT_EQ(vb::CDbl(FarmValue("GST Period")), 1);
    EXPECT_EQ(vb::CDate(FarmValue("GST Start Date")), vb::DateSerial(2026, 4, 1));
  }
}

TEST_F(GSTPageSaveTest, WithoutValueAddedTaxNothingIsWritten) {
  SetFarm("[GST Rate] = 0, [GST Period] = 0, [GST Reg Number] = '111-222-333'");
  const GSTPageSaved result =
      SaveGST(GSTPageValues{1, QStringLiteral("12.5"), QString(), QStringLiteral("999-888-777")});
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(vb::CDbl(FarmValue("GST Rate")), 0);
  EXPECT_EQ(vb::CDbl(FarmValue("GST Period")), 0);
  EXPECT_EQ(vb::CStr(FarmValue("GST Reg Number")), "111-222-333");
}

TEST_F(GSTPageSaveTest, AChangedStartDateIsStoredWhenConfirmedOrGivesTheStoredDateBack) {
  Configure("ValueAddedTax", "Y");
  struct Case {
    const char* region;
    const char* typed;   // 1 October 2026
    const char* stored;  // 1 April 2026 as the region shows it
  };
  for (const Case& c : {Case{"en_NZ", "1/10/2026", "1/04/2026"}, Case{"de_DE", "01.10.2026", "01.04.2026"}}) {
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    for (const bool confirmed : {false, true}) {
      SCOPED_TRACE(std::string(c.region) + (confirmed ? " confirmed" : " refused"));
      SetFarm("[GST Start Date] = #4/1/2026#");
      PlantReturns();
      // The warning; once confirmed, the question before the returns from the date on are removed.
      DateQuestions questions;
      questions.keepDate = confirmed;
      session.SetWindows(questions);
      const GSTPageSaved result = SaveGST(GSTPageValues{0, QString(), QString::fromLatin1(c.typed), QString()});
      session.SetWindows(SettingsWindows::None());
      EXPECT_EQ(questions.asked,
                confirmed ? (QStringList{"start date", "returns from 2026-10-01"}) : QStringList{"start date"});
      EXPECT_TRUE(result.saved);
      if (confirmed) {
        EXPECT_FALSE(result.refusedDate);
        EXPECT_EQ(vb::CDate(FarmValue("GST Start Date")), vb::DateSerial(2026, 10, 1));
        EXPECT_EQ(Returns(), QStringList{"20"});
      } else {
        EXPECT_EQ(result.refusedDate.value_or(QStringLiteral("none")), QString::fromLatin1(c.stored));
        EXPECT_EQ(vb::CDate(FarmValue("GST Start Date")), vb::DateSerial(2026, 4, 1));
        EXPECT_EQ(Returns(), (QStringList{"20", "21"}));
      }
    }
  }
}

TEST_F(PageSavesTest, TheHeadingsSaveCarriesAnEditedHeadingIntoItsMainSecondaryRowOnlyAfterAnEdit) {
  const vb::Variant code =
      Value("SELECT [Main Code ID] FROM [Secondary Codes] WHERE [Secondary Codes ID] = [Main Code ID] * 100");
  ASSERT_FALSE(code.IsNull());
  const QString main = QString::number(vb::CLng(code));
  Farm("UPDATE [Account Codes] SET [Account Name] = 'Wool sales', [Accountants Code] = 'A-17', "
       "EnglishAccountName = 'old' WHERE [Account Code] = " + main);
  Farm("UPDATE [Secondary Codes] SET AccountantsCode = 'none', [Cached Name] = 'none' WHERE [Secondary Codes ID] = " +
       main + "00");
  const auto secondary = [&] {
    return korimo::test::Rows(session.gFarmDatabase,
                              "SELECT AccountantsCode, [Cached Name] FROM [Secondary Codes] WHERE [Secondary Codes ID] = " +
                                  main + "00");
  };
  const QString name = vb::CStr(Value("SELECT Name FROM [Secondary Codes] WHERE [Secondary Codes ID] = " + main + "00"));

  // No cell edited: nothing is run.
  session.gAccountCodesChanged = false;
  Save(HeadingsPageValues{});
  EXPECT_EQ(secondary(), QStringList{"none|none"});

  session.gAccountCodesChanged = true;
  Save(HeadingsPageValues{});
  EXPECT_EQ(secondary(), QStringList{"A-17|Wool sales : " + name});
  EXPECT_EQ(vb::CStr(Value("SELECT EnglishAccountName FROM [Account Codes] WHERE [Account Code] = " + main)),
            "Wool sales");
  EXPECT_FALSE(session.gAccountCodesChanged);
}

}  // namespace
}  // namespace settings::test
