// The employee list and the choice of an employee on the demo data set, with the control set
// built headless as the main window has it; the demo pays' PAYE against the wage book's own.
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modPays.h"

#include "WageFixture.h"

#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/tests/ChooseEmployee.h"
#include "wagebook/core/tests/WindowsDouble.h"

#include <QSignalBlocker>

namespace wagebook {
namespace {

class DemoTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    test::CopyDemo(temp);
    OpenWageDatabase(session);
    c = BuildWageControls(&window);
    QObject::connect(c.cboEmployee, &forms::ComboBox::Click, [this] { SelectEmployee(session, c); });
    QObject::connect(c.datPays, &forms::DataControl::Reposition, [this] { refreshingSeen.push_back(session.RefreshingPays); });
  }
  void TearDown() override { CloseWageDatabase(session); }

  void Choose(const QString& listName) { ChooseEmployee(*c.cboEmployee, listName); }
  vb::Date ShownPayDate() { return vb::CDate(c.datPays->Recordset().Fields("Date").Value()); }

  WageSession session;
  forms::Form window;
  WageControls c;
  std::vector<bool> refreshingSeen;
};

TEST_F(DemoTest, FiveStaffTheFirstShownWithHerLastPay) {
  ASSERT_EQ(FillEmployeeArray(session), 5);
  InitData(session, c);
  FillEmployeeCombo(session, c);
  ASSERT_EQ(c.cboEmployee->ListCount(), 5);
  EXPECT_EQ(c.cboEmployee->List(0), "Ngata, Aroha");
  EXPECT_EQ(c.cboEmployee->ListIndex(), 0);
  EXPECT_EQ(session.CurrentEmpIndex, 1);
  EXPECT_EQ(session.CurrentEmployeeID, session.EmpArray[1].EmployeeID);
  EXPECT_EQ(session.CurrentAddressID, session.EmpArray[1].AddressID);
  EXPECT_EQ(c.datPays->RecordSource(), QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = %1 ORDER BY Wages.Date")
                                           .arg(session.CurrentEmployeeID));
  EXPECT_EQ(ShownPayDate(), vb::DateSerial(2026, 11, 27));
  EXPECT_EQ(c.lblPayDate->Caption(), forms::FieldText(vb::Variant(vb::DateSerial(2026, 11, 27))));
  EXPECT_EQ(c.lblAddress->Caption(), "1482 Waipawa Road, RD 3, Waipukurau");
  EXPECT_EQ(c.lblOccupation->Caption(), "Farm Manager");
  EXPECT_EQ(c.lblpayment[10]->Caption(), "Monthly (M)");
  EXPECT_TRUE(c.lblKiwiSaver->Visible());
  EXPECT_TRUE(c.lblpayment[9]->Visible());
  EXPECT_TRUE(c.cmdSelect[7]->Visible());

  Choose("Sharma, Priya");
  EXPECT_FALSE(c.lblKiwiSaver->Visible());
  EXPECT_FALSE(c.lblpayment[9]->Visible());
  EXPECT_FALSE(c.cmdSelect[7]->Visible());
  EXPECT_EQ(c.lblpayment[10]->Caption(), "Two Weekly (M)");

  Choose("McKenzie, James");
  EXPECT_EQ(ShownPayDate(), vb::DateSerial(2026, 11, 27));
  EXPECT_EQ(c.lblpayment[10]->Caption(), "Weekly (M SL)");
  EXPECT_TRUE(c.lblKiwiSaver->Visible());
  // Oldest first: the pay before the last is a week earlier.
  c.datPays->Recordset().MovePrevious();
  EXPECT_EQ(ShownPayDate(), vb::DateSerial(2026, 11, 20));
}

// The demo builder works its pays' PAYE out by itself; the wage book, from the shipped tax steps
// and equations, must come to the same figure for every pay, so that a change of rates made in
// the tax data and not in the builder (or the other way round) is caught here.
TEST_F(DemoTest, EveryDemoPayHasThePayeTheWageBookWorksOut) {
  FillEmployeeArray(session);
  InitData(session, c);
  FillEmployeeCombo(session, c);
  int checked = 0;
  for (int i = 0; i < c.cboEmployee->ListCount(); ++i) {
    Choose(c.cboEmployee->List(i));
    const std::int32_t employee = session.CurrentEmployeeID;
    float days = 0, paysPerYear = 0, weeks = 0;
    GetPayInterval(session, employee, days, paysPerYear, weeks);
    struct Pay {
      std::int32_t wageID;
      vb::Currency taxable, paye;
    };
    std::vector<Pay> pays;
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT WageID, TotalTaxable, PAYE FROM Wages WHERE EmployeeID = %1 ORDER BY WageID").arg(employee),
        dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext())
      pays.push_back({vb::CLng(rs.Fields(QStringLiteral("WageID")).Value()),
                      vb::CCur(rs.Fields(QStringLiteral("TotalTaxable")).Value()),
                      vb::CCur(rs.Fields(QStringLiteral("PAYE")).Value())});
    rs.Close();
    for (const Pay& pay : pays) {
      SCOPED_TRACE(QStringLiteral("%1, pay %2").arg(c.cboEmployee->List(i)).arg(pay.wageID).toStdString());
      const std::optional<QString> paye = CalcPAYE(session, employee, pay.wageID, pay.taxable, paysPerYear);
      ASSERT_TRUE(paye.has_value());
      EXPECT_EQ(*paye, vb::Format(vb::Variant(pay.paye), QStringLiteral("Currency")));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 15);  // five employees with three pays each
}

TEST_F(DemoTest, RefreshingPaysIsSetOnlyWhileThePaysReload) {
  FillEmployeeArray(session);
  InitData(session, c);
  FillEmployeeCombo(session, c);
  // The reload's reposition saw True, the move to the last pay False.
  ASSERT_GE(refreshingSeen.size(), 2u);
  EXPECT_TRUE(refreshingSeen.front());
  EXPECT_FALSE(refreshingSeen.back());
  EXPECT_FALSE(session.RefreshingPays);
}

TEST_F(DemoTest, RefreshingPaysIsPutBackWhenTheReloadFails) {
  FillEmployeeArray(session);
  InitData(session, c);
  FillEmployeeCombo(session, c);
  c.datPays->SetDatabaseName(temp.Path("missing/Wage32.mdb"));
  {
    const QSignalBlocker quiet(c.cboEmployee);  // chosen without the click: the error reaches the test
    c.cboEmployee->SetListIndex(1);
  }
  EXPECT_THROW(SelectEmployee(session, c), vb::VbError);
  EXPECT_FALSE(session.RefreshingPays);
}

TEST_F(DemoTest, SetUpWageWindowRunsItsStepsInOrder) {
  int menus = 0;
  FillEmployeeArray(session);
  session.CurrentDetailKind = 5;
  SetUpWageWindow(session, c, [&] {
    ++menus;
    EXPECT_EQ(c.cboEmployee->ListCount(), 0);  // menus come first
  });
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(c.cboEmployee->ListCount(), 5);
  EXPECT_EQ(ShownPayDate(), vb::DateSerial(2026, 11, 27));
  EXPECT_TRUE(c.datEmployee->HasRecordset());
  EXPECT_FALSE(c.vseWageDisplay->isHidden());
  EXPECT_EQ(session.CurrentDetailKind, 0);
}

TEST_F(DemoTest, StartSessionShowsOneMainWindowWithTheCommandTextKept) {
  CloseWageDatabase(session);
  WageSession started;
  test::WindowsDouble windows{started};
  int made = 0;
  windows.onCreateMainWindow = [&made](WageSession&) -> forms::Form* {
    ++made;
    auto* form = new forms::Form();
    form->SetDeleteOnUnload(true);
    return form;
  };
  const auto quit = forms::SetQuitAction([] {});
  StartSession(started, QStringLiteral("  any text,  at all "));
  ASSERT_FALSE(started.MainWindow.isNull());
  EXPECT_TRUE(started.MainWindow->isVisible());
  EXPECT_EQ(started.CommandText, "  any text,  at all ");
  EXPECT_FALSE(started.WageDB.IsNothing());
  EXPECT_EQ(started.EmpCount(), 5);
  StartSession(started, QStringLiteral("again"));  // there is only ever one main window
  EXPECT_EQ(made, 1);
  CloseSession(started);
  EXPECT_TRUE(started.MainWindow.isNull());
  EXPECT_TRUE(started.WageDB.IsNothing());
  forms::SetQuitAction(quit);
}

TEST_F(DemoTest, StartSessionWithoutListedEmployeesClosesTheDatabaseAndShowsNoWindow) {
  CloseWageDatabase(session);
  test::Exec(test::FarmPath(temp), "UPDATE Addresses SET WageFlag = False");
  qputenv("KORIMO_PROGRAM_PATH", temp.Path("nowhere").toUtf8());  // no address book to start
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  WageSession started;
  test::WindowsDouble windows{started};
  windows.onCreateMainWindow = [](WageSession&) -> forms::Form* {
    ADD_FAILURE() << "a main window was made";
    return nullptr;
  };
  StartSession(started, QStringLiteral("demo"));
  qunsetenv("KORIMO_PROGRAM_PATH");
  EXPECT_TRUE(started.MainWindow.isNull());
  EXPECT_TRUE(started.WageDB.IsNothing());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "No Employees Found");
  EXPECT_EQ(components.messageBox.Calls()[0].style, 6);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

}  // namespace
}  // namespace wagebook
