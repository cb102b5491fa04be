// The dialog "Setup Information" under the process locale the test runs in: the area and the GST
// rate typed as a user of that region types them are stored as the same numbers in every region,
// in the farm row and in the GST rates, and the stored area is shown again without the region's
// thousands mark.
#include "settings/windows/frm_Units.h"
#include "settings/windows/tests/SetupFixture.h"

#include "platform/forms/Controls.h"
#include "tests/support/ProcessLocale.h"

namespace settings::test {
namespace {

struct Region {
  const char* name;
  const char* area;  // three hundred and a half
  const char* rate;  // twelve and a half
  const char* notANumber;
};
const Region kNewZealand{"en_NZ", "300.5", "12.5", "12,5%"};
const Region kGermany{"de_DE", "300,5", "12,5", "12.5%"};

// The region the process runs in, as the C library writes its numbers: never as the program's own
// regional settings read it, which are what the test checks.
const Region& ProcessRegion() {
  return korimo::test::ProcessLocaleNumbers().decimalMark == QLatin1Char(',') ? kGermany : kNewZealand;
}

class UnitsLocaleTest : public SetupTest {
 protected:
  bool CloseUnits(frm_Units& w) {
    w.cmd_Okay->Click();
    QApplication::processEvents();
    return !w.Loaded();
  }
  float Stored(const char* sql) const { return static_cast<float>(vb::CDbl(Scalar(FarmPath(), sql))); }
};

TEST_F(UnitsLocaleTest, TheTypedAreaAndRateAreStoredAsTheSameNumbersInEveryRegion) {
  const Region& region = ProcessRegion();
  SCOPED_TRACE(region.name);
  Exec(FarmPath(), "UPDATE [Farm Details] SET [Effective Area] = 1250");
  session.gLaunchOption = 14;
  {
    frm_Units w(session);
    w.Load();
    EXPECT_EQ(w.txt_farmarea->Text(), "1250");
    w.txt_farmarea->SetText(QString::fromLatin1(region.area));
    w.txt_taxrate->SetText(QString::fromLatin1(region.rate));
    ASSERT_TRUE(CloseUnits(w));
  }
  EXPECT_FLOAT_EQ(Stored("SELECT [Effective Area] FROM [Farm Details]"), 300.5f);
  EXPECT_FLOAT_EQ(Stored("SELECT [GST Rate] FROM [Farm Details]"), 12.5f);
  EXPECT_FLOAT_EQ(Stored("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1"), 12.5f);
  EXPECT_EQ(Stored("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 2"), 0.0f);

  // A rate the region does not read as a number keeps the configuration's.
  {
    frm_Units w(session);
    w.Load();
    w.txt_taxrate->SetText(QString::fromLatin1(region.notANumber));
    ASSERT_TRUE(CloseUnits(w));
  }
  EXPECT_FLOAT_EQ(Stored("SELECT [GST Rate] FROM [Farm Details]"), 15.0f);
  EXPECT_FLOAT_EQ(Stored("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1"), 15.0f);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace settings::test
