// The demo data set as older programs left it (mkdata --aged-demo), brought up to date by the
// update program, takes the next pay with its cashbook posting: what a newcomer tries first.
#include "wagebook/commit/basCashbook.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Regional.h"
#include "tests/support/ScriptedProgram.h"
#include "wagebook/core/tests/WageFixture.h"
#include "wagebook/core/tests/WindowsDouble.h"

#include <QProcess>

namespace wagebook {
namespace {

TEST(AgedDemoTest, APayIsPostedToTheCashbookAfterTheUpdate) {
  korimo::test::TempFolder temp;
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  mkdata::BuildAgedDemo(test::Definitions(), temp.PublicDocuments());

  QProcess update;
  update.setProcessEnvironment(
      korimo::test::ScriptedProgramEnvironment(temp.WriteFile("script.txt", ""), temp.Path("transcript.txt")));
  update.start(KORIMO_UPDATE, {"CURRENT"});
  ASSERT_TRUE(update.waitForFinished(120000));
  ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
  // No summary box: the data set ended "Done".
  ASSERT_EQ(temp.ReadLines("transcript.txt"), QStringList());

  // A week's pay of James McKenzie (the cheque account's employee) after the demo's last.
  WageSession session;
  test::WindowsDouble windows{session};
  session.WageDB = dao::DBEngine().OpenDatabase(test::WagePath(temp));
  session.WageDB.Execute(
      "INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, Gross, TotalTaxable, PAYE, Deductions, NonTaxAllow, "
      "TakeHome, Details) VALUES (100, 2, #12/4/2026#, 45, 1305, 1305, 203.05, 52.2, 0, 1049.75, 'Docking week')",
      dao::dbFailOnError);
  session.CurrentEmployeeID = 2;
  session.CurrentWageID = 100;
  suite::ScopedComponents components;
  dao::Recordset pay = session.WageDB.OpenRecordset("SELECT * FROM Wages WHERE WageID = 100", dao::dbOpenDynaset);
  const CommitRequest request{QStringLiteral("PAY-16"), QStringLiteral("16"), QStringLiteral("Weekly up to 4/12/2026"),
                              vb::CDate(vb::Variant(QStringLiteral("4/12/2026"))), true};
  EXPECT_EQ(CommitPay(session, pay, request), CommitOutcome::kCommitted);
  pay.Close();
  session.WageDB.Close();

  // The pay carries on from the aged row's running balance and count.
  EXPECT_EQ(korimo::test::Rows(test::FarmPath(temp),
                               "SELECT Reference, Amount, Balance, [Count] FROM Transactions WHERE BanksID = 1 "
                               "ORDER BY TransactionsID"),
            QStringList({"Null|-412.35|-412.35|1", "PAY-16|-1049.75|-1462.1|2"}));
}

}  // namespace
}  // namespace wagebook
