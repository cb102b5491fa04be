// The scaled demo data set that the benchmarks use: every copied employee listed, each with his
// pays ending on the demo's last pay day, and the first employee still the demo's first.
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"

#include "WageFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace wagebook {
namespace {

class ScaledDemoTest : public korimo::test::TempFolderTest {};

vb::Variant One(const QString& path, const QString& sql) {
  dao::Database db = dao::DBEngine().OpenDatabase(path);
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  const vb::Variant v = rs.Fields(0).Value();
  rs.Close();
  db.Close();
  return v;
}

TEST_F(ScaledDemoTest, EveryCopiedEmployeeIsListedWithHisPays) {
  mkdata::BuildScaledDemo(test::Definitions(), temp.PublicDocuments(), 15, 9);
  WageSession session;
  OpenWageDatabase(session);
  ASSERT_EQ(FillEmployeeArray(session), 15);
  EXPECT_EQ(session.EmpArray[1].ListName, "Ngata, Aroha");
  EXPECT_EQ(session.EmpArray[15].ListName, "Tipene 2, Mere");
  CloseWageDatabase(session);
  const QString wage = test::WagePath(temp);
  EXPECT_EQ(vb::CLng(One(wage, "SELECT Count(*) FROM Wages")), 15 * 9);
  EXPECT_EQ(vb::CLng(One(wage, "SELECT Count(*) FROM Wages WHERE EmployeeID = 12")), 9);
  EXPECT_EQ(vb::CDate(One(wage, "SELECT Max([Date]) FROM Wages WHERE EmployeeID = 12")), vb::DateSerial(2026, 11, 27));
  EXPECT_EQ(vb::CLng(One(wage, "SELECT Count(*) FROM TaxDetails")), 15 * 9);
  EXPECT_EQ(vb::CLng(One(wage, "SELECT Count(*) FROM PaymentDetails WHERE WageID NOT IN (SELECT WageID FROM Wages)")), 0);
  // Weekly pays a week apart, back from the last one.
  EXPECT_EQ(vb::CDate(One(wage, "SELECT Min([Date]) FROM Wages WHERE EmployeeID = 2")), vb::DateSerial(2026, 10, 2));
  EXPECT_THROW(mkdata::BuildScaledDemo(test::Definitions(), temp.Path("other"), 7, 9), std::invalid_argument);
}

}  // namespace
}  // namespace wagebook
