// The taxation page's save into PayeInfo on a farm file built from its definition: the values its
// lists, boxes and tick hold go in as the page collects them, in the page save's transaction, and
// the stored row comes out. Dates are typed as each region writes them.
#include "settings/core/Taxation.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/TaxRows.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"

#include <variant>

namespace settings::test {
namespace {

class TaxationTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    session.gLaunchOption = 14;
  }
  // The page's save as the window's OK runs it: its values written in the save's transaction.
  PageSaveResult Save(const TaxationPageValues& values) {
    PageSaveResult result = SavePage(session, session.gFarmDatabase, std::monostate{},
                                     [&](PageSaveData& save) { SaveTaxationPage(save, values); });
    result.told.Tell(session);
    return result;
  }
  QStringList Stored() { return PayeInfoFields(session.gFarmDatabase); }
  // The page as the demo's configuration fills it, nothing changed by the user.
  static TaxationPageValues Filled() {
    TaxationPageValues values;
    values.payeAccount = 401002;
    values.payeFrequency = 1;
    values.wageAccount = 401001;
    values.paymentAccount = 401005;
    values.payeStart = QStringLiteral("1/07/2026");
    values.adjustAccount = 401008;
    values.taxFrequency = 12;
    values.incomeTaxStart = QStringLiteral("1/07/2026");
    return values;
  }
};

TEST_F(TaxationTest, EveryChoiceIsStoredAndOnlyADateThatIsADate) {
  TaxationPageValues values = Filled();
  values.payeFrequency = 2;
  values.taxOffice = 77;
  values.payeNonCash = true;
  values.payeStart = QStringLiteral("15/08/2026");
  values.incomeTaxStart = QStringLiteral("not a date");
  EXPECT_FALSE(Save(values).failure);
  EXPECT_EQ(Stored(), QStringList({"PayeAccount=401002", "PayeFreq=2", "WageAccount=401001", "PaymentAccount=401005",
                                   "PayeStart=2026-08-15", "PayeNonCash=True", "PayeAddressID=77",
                                   "AdjustAccount=401008", "TaxFreq=12", "ITaxStart=Null"}));
}

// The start dates are read as the region writes dates and stored as dates.
TEST_F(TaxationTest, TheDatesAreReadAsTheRegionWritesThemAndStoredAsDates) {
  const struct {
    const char* region;
    const char* paye;
    const char* incomeTax;
  } cases[] = {{"en_NZ", "15/08/2026", "1/07/2026"}, {"de_DE", "15.08.2026", "01.07.2026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    Farm("DELETE FROM PayeInfo");
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    TaxationPageValues values = Filled();
    values.payeStart = QString::fromLatin1(c.paye);
    values.incomeTaxStart = QString::fromLatin1(c.incomeTax);
    EXPECT_FALSE(Save(values).failure);
    EXPECT_TRUE(Stored().contains("PayeStart=2026-08-15")) << Stored().join(", ").toStdString();
    EXPECT_TRUE(Stored().contains("ITaxStart=2026-07-01")) << Stored().join(", ").toStdString();
    EXPECT_EQ(FirstValue(session.gFarmDatabase, "SELECT PayeStart FROM PayeInfo").Type(), vb::VarType::Date);
  }
}

// A list without a choice (its stored value is not among its entries) leaves its key as stored.
TEST_F(TaxationTest, AListWithoutAChoiceLeavesItsStoredValue) {
  Farm(
      "INSERT INTO PayeInfo (PayeAccount, PayeFreq, WageAccount, PaymentAccount, AdjustAccount, TaxFreq, "
      "PayeAddressID) VALUES (401002, 7, 999999, 401005, 401000, 6, 4242)");
  TaxationPageValues values = Filled();
  values.payeFrequency.reset();
  values.wageAccount.reset();
  values.taxOffice.reset();
  values.adjustAccount = 401000;
  values.taxFrequency = 6;
  EXPECT_FALSE(Save(values).failure);
  EXPECT_EQ(Stored(), QStringList({"PayeAccount=401002", "PayeFreq=7", "WageAccount=999999", "PaymentAccount=401005",
                                   "PayeStart=2026-07-01", "PayeNonCash=False", "PayeAddressID=4242",
                                   "AdjustAccount=401000", "TaxFreq=6", "ITaxStart=2026-07-01"}));
}

TEST_F(TaxationTest, WithoutAPayeHoldingAccountNothingIsWritten) {
  Farm("INSERT INTO PayeInfo (PayeAccount, WageAccount) VALUES (999999, 401001)");
  const QStringList before = Stored();
  TaxationPageValues values = Filled();
  values.payeAccount.reset();
  values.wageAccount = 401008;
  values.payeNonCash = true;
  EXPECT_FALSE(Save(values).failure);
  EXPECT_EQ(Stored(), before);
}

TEST_F(TaxationTest, TheAdjustmentAccountEqualToTheWageAccountIsNotWritten) {
  Farm("INSERT INTO PayeInfo (PayeAccount, WageAccount, AdjustAccount) VALUES (401002, 401001, 401000)");
  TaxationPageValues values = Filled();
  values.adjustAccount = 401001;
  EXPECT_FALSE(Save(values).failure);
  EXPECT_TRUE(Stored().contains("AdjustAccount=401000")) << Stored().join(", ").toStdString();
  EXPECT_TRUE(Stored().contains("PayeFreq=1"));
}

// The party PAYE is paid to is stored only for launch options with the bit of value 2 and a party
// chosen.
TEST_F(TaxationTest, ThePartyIsStoredOnlyForTheEditionsThatHaveIt) {
  const struct {
    int launchOption;
    std::optional<std::int32_t> party;
    const char* stored;
  } cases[] = {{14, 77, "PayeAddressID=77"},
               {11, 77, "PayeAddressID=77"},
               {16, 77, "PayeAddressID=Null"},
               {14, std::nullopt, "PayeAddressID=Null"},
               {14, 0, "PayeAddressID=Null"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.launchOption);
    Farm("DELETE FROM PayeInfo");
    session.gLaunchOption = c.launchOption;
    TaxationPageValues values = Filled();
    values.taxOffice = c.party;
    EXPECT_FALSE(Save(values).failure);
    EXPECT_TRUE(Stored().contains(c.stored)) << Stored().join(", ").toStdString();
    EXPECT_TRUE(Stored().contains("TaxFreq=12"));
  }
}

TEST_F(TaxationTest, ARefusedWriteLeavesPayeInfoAsItWas) {
  Farm("INSERT INTO PayeInfo (PayeAccount, PayeFreq, WageAccount, PaymentAccount) VALUES (401000, 3, 401000, 401000)");
  // The file refuses the fourth key, after three have been written.
  PlantInFarm(
      "CREATE TRIGGER refuse_payment BEFORE UPDATE ON PayeInfo WHEN NEW.PaymentAccount IS NOT "
      "OLD.PaymentAccount BEGIN SELECT RAISE(ABORT, 'payment account refused'); END;");
  const QString before = dbdump::DumpFile(FarmPath(temp), dbdump::Options{true});
  const PageSaveResult result = Save(Filled());
  EXPECT_TRUE(result.failure);
  EXPECT_EQ(dbdump::DumpFile(FarmPath(temp), dbdump::Options{true}), before);
}

}  // namespace
}  // namespace settings::test
