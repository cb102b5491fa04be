// What the farm details pages store as soon as a box is left or a list chosen, as the core stores
// it, under the process locale the test runs in: amounts typed as a user of that region types them
// (the region taken from the C library, not from the programs' own settings) are stored as the
// same amounts in every region, the overdraft limit negative; refused entries write nothing, and a
// value the farm row holds already is not written again.
#include "settings/core/PageSaves.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/ProcessLocale.h"

#include <functional>

namespace settings::test {
namespace {

class FarmStoresTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The user's region is the process's, as the program reads it at its start.
    vb::Regional::ResetToProcessLocale();
    SetFarmDetails("ODLimit = -100, [Budget Open Balance] = 100, [Current Season] = 100, [GST Period] = 2, "
                   "[Diary Units] = 'M'");
  }
  vb::Variant Stored(const char* field) {
    return FirstValue(session.gFarmDatabase, QStringLiteral("SELECT [%1] FROM [Farm Details]").arg(field));
  }

  const korimo::test::ProcessNumbers numbers = korimo::test::ProcessLocaleNumbers();
};

// Both amounts, typed as the region writes numbers: the limit entered as a positive amount is
// stored negative, 0 or a negative one as typed; the balance as typed. What is no number, or more
// than the money keeps, is refused and leaves the stored amount.
TEST_F(FarmStoresTest, TheOverdraftLimitIsStoredNegativeAndTheBalanceAsTyped) {
  struct Case {
    const char* typed;  // '.' the region's decimal mark, '_' its thousands mark
    TypedAmount result;
    double limit;    // [ODLimit] afterwards
    double balance;  // [Budget Open Balance] afterwards
  };
  const Case cases[] = {
      {"5000", TypedAmount::Stored, -5000, 5000},
      {"12_000.50", TypedAmount::Stored, -12000.5, 12000.5},
      {"2.5", TypedAmount::Stored, -2.5, 2.5},
      {"-3000", TypedAmount::Stored, -3000, -3000},
      {"0", TypedAmount::Stored, 0, 0},
      {"abc", TypedAmount::NotANumber, -100, 100},
      {"", TypedAmount::NotANumber, -100, 100},
      {"1_000_000_000_000_000", TypedAmount::TooLarge, -100, 100},
  };
  for (const Case& c : cases) {
    const QString typed = numbers.Written(c.typed);
    SCOPED_TRACE(typed.toStdString());
    SetFarmDetails("ODLimit = -100, [Budget Open Balance] = 100");
    EXPECT_EQ(StoreOverdraftLimit(session.gFarmDatabase, typed), c.result);
    EXPECT_EQ(StoreOpeningBalance(session.gFarmDatabase, typed), c.result);
    EXPECT_EQ(vb::CDbl(Stored("ODLimit")), c.limit);
    EXPECT_EQ(vb::CDbl(Stored("Budget Open Balance")), c.balance);
  }
}

// The limit as the box shows it again: the stored amount with its sign turned, nothing for Null
// or what is no number.
TEST_F(FarmStoresTest, TheStoredLimitIsEnteredWithItsSignTurned) {
  EXPECT_EQ(EnteredOverdraftLimit(vb::Variant(-5000.0)), vb::Currency::FromDouble(5000));
  EXPECT_EQ(EnteredOverdraftLimit(vb::Variant(vb::Currency::FromDouble(-12000.5))),
            vb::Currency::FromDouble(12000.5));
  EXPECT_EQ(EnteredOverdraftLimit(vb::Variant(3000.0)), vb::Currency::FromDouble(-3000));
  EXPECT_EQ(EnteredOverdraftLimit(vb::Variant::Null()), std::nullopt);
  EXPECT_EQ(EnteredOverdraftLimit(vb::Variant(QStringLiteral("abc"))), std::nullopt);
}

TEST_F(FarmStoresTest, TheSeasonThePeriodAndTheUnitsAreStored) {
  StoreCurrentSeason(session.gFarmDatabase, QStringLiteral("2012"));
  EXPECT_EQ(vb::CDbl(Stored("Current Season")), 112);
  StoreGSTPeriod(session.gFarmDatabase, 6);
  EXPECT_EQ(vb::CLng(Stored("GST Period")), 6);
  StoreDiaryUnits(session.gFarmDatabase, false);
  EXPECT_EQ(vb::CStr(Stored("Diary Units")), "I");
  StoreDiaryUnits(session.gFarmDatabase, true);
  EXPECT_EQ(vb::CStr(Stored("Diary Units")), "M");
}

// A box or list set to the stored value (the period list as its page is set up, a box left as it
// was) writes nothing: a farm file that refuses every write of the row is not asked; another value
// is written, and the refusal reaches the caller.
TEST_F(FarmStoresTest, AValueTheRowHoldsAlreadyIsNotWrittenAgain) {
  PlantInFarm("CREATE TRIGGER refuse_row BEFORE UPDATE ON \"Farm Details\" BEGIN SELECT RAISE(ABORT, 'row kept'); "
              "END;");
  struct Case {
    const char* name;
    std::function<void(dao::Database&)> same;
    std::function<void(dao::Database&)> other;
  };
  const Case cases[] = {
      {"limit", [&](dao::Database& db) { StoreOverdraftLimit(db, numbers.Written("100")); },
       [&](dao::Database& db) { StoreOverdraftLimit(db, numbers.Written("200")); }},
      {"balance", [&](dao::Database& db) { StoreOpeningBalance(db, numbers.Written("100.00")); },
       [&](dao::Database& db) { StoreOpeningBalance(db, numbers.Written("100.01")); }},
      {"season", [](dao::Database& db) { StoreCurrentSeason(db, QStringLiteral("2000")); },
       [](dao::Database& db) { StoreCurrentSeason(db, QStringLiteral("2001")); }},
      {"period", [](dao::Database& db) { StoreGSTPeriod(db, 2); }, [](dao::Database& db) { StoreGSTPeriod(db, 1); }},
      {"units", [](dao::Database& db) { StoreDiaryUnits(db, true); },
       [](dao::Database& db) { StoreDiaryUnits(db, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(c.same(session.gFarmDatabase));
    EXPECT_THROW(c.other(session.gFarmDatabase), vb::VbError);
  }
}

}  // namespace
}  // namespace settings::test
