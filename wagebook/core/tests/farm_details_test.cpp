/*
 * Tests for the getters that read the single Farm Details row of the farm database. Each test
 * edits that row through Set, then checks the values returned and the fallbacks used for Null or
 * empty fields. The last two tests cover a missing row and a missing file.
 */
#include "wagebook/core/modFarmDetails.h"

#include "WageFixture.h"

#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QFile>

namespace wagebook {
namespace {

using test::FarmPath;
using test::Exec;

class FarmDetailsTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override { test::BuildSkeletons(temp); }
  // The assignments are raw SQL and apply to every row of the table.
  void Set(const QString& assignments) { Exec(FarmPath(temp), "UPDATE [Farm Details] SET " + assignments); }
};

TEST_F(FarmDetailsTest, FarmNameFallsBackWhenNullOrEmpty) {
  EXPECT_EQ(GetFarmName(), "Your Farm Name");  // the skeleton's row has no name
  Set("[Farm Name] = ''");
  EXPECT_EQ(GetFarmName(), "Your Farm Name");
  Set("[Farm Name] = 'Kowhai Downs'");
  EXPECT_EQ(GetFarmName(), "Kowhai Downs");
}

TEST_F(FarmDetailsTest, FinancialYearAsTextAndTyped) {
  vb::ScopedRegional nz(QStringLiteral("en_NZ"));
  Set("[Financial Year] = #04/01/2026#");
  // Under en_NZ the text form is day first, while the typed form is the same date in any locale.
  EXPECT_EQ(GetFinancialYear(), "1/04/2026");
  EXPECT_EQ(GetFinancialYearDate(), vb::DateSerial(2026, 4, 1));
  Set("[Financial Year] = Null");
  // A Null year falls back to 1 July 1995.
  EXPECT_EQ(GetFinancialYear(), "1/07/1995");
  EXPECT_EQ(GetFinancialYearDate(), vb::DateSerial(1995, 7, 1));
  {
    // The typed reader does not depend on the user's date order.
    vb::ScopedRegional us(QStringLiteral("en_US"));
    EXPECT_EQ(GetFinancialYear(), "7/1/1995");
    EXPECT_EQ(GetFinancialYearDate(), vb::DateSerial(1995, 7, 1));
  }
}

TEST_F(FarmDetailsTest, EmployerAddressKeepsWhatTheFieldsDoNotHold) {
  Set("Address1 = '1482 Waipawa Road', Address2 = Null, Address3 = 'Waipukurau 4283'");
  QString line1 = "a", line2 = "kept", line3 = "c";
  GetEmployerAddress(line1, line2, line3);
  EXPECT_EQ(line1, "1482 Waipawa Road");
  // A Null field leaves the caller's value untouched.
  EXPECT_EQ(line2, "kept");
  EXPECT_EQ(line3, "Waipukurau 4283");
}

TEST_F(FarmDetailsTest, IrdNumberFallsBackToUnknown) {
  EXPECT_EQ(GetIRDNumber(), "Unknown");
  Set("[GST Reg Number] = ''");
  EXPECT_EQ(GetIRDNumber(), "Unknown");
  Set("[GST Reg Number] = '111-222-333'");
  EXPECT_EQ(GetIRDNumber(), "111-222-333");
}

// Without a row, the IRD number and the address keep their fallbacks, while the name and the year
// throw VbError.
TEST_F(FarmDetailsTest, WithoutARowOnlyTheNameAndYearFail) {
  Exec(FarmPath(temp), "DELETE FROM [Farm Details]");
  EXPECT_EQ(GetIRDNumber(), "Unknown");
  QString line1 = "1", line2 = "2", line3 = "3";
  GetEmployerAddress(line1, line2, line3);
  EXPECT_EQ(line1 + line2 + line3, "123");
  EXPECT_THROW(GetFarmName(), vb::VbError);
  EXPECT_THROW(GetFinancialYear(), vb::VbError);
  EXPECT_THROW(GetFinancialYearDate(), vb::VbError);
}

TEST_F(FarmDetailsTest, AMissingFarmDatabaseReachesEveryCaller) {
  ASSERT_TRUE(QFile::remove(FarmPath(temp)));
  QString a, b, c;
  EXPECT_THROW(GetFarmName(), vb::VbError);
  EXPECT_THROW(GetFinancialYear(), vb::VbError);
  EXPECT_THROW(GetEmployerAddress(a, b, c), vb::VbError);
  EXPECT_THROW(GetIRDNumber(), vb::VbError);
}

}  // namespace
}  // namespace wagebook
