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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include <functional>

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
  // The wage book started on the data set makes no main window and leaves its database closed;
  // `handedOn`: it sent the user to the address book, else it did not start.
  static void StartsNoWindow(bool handedOn) {
    WageSession started;
    test::WindowsDouble windows{started};
    windows.onCreateMainWindow = [](WageSession&) -> forms::Form* {
      ADD_FAILURE() << "a main window was made";
      return nullptr;
    };
    EXPECT_EQ(StartSession(started, QStringLiteral("demo")), handedOn);
    EXPECT_TRUE(started.MainWindow.isNull());
    EXPECT_TRUE(started.WageDB.IsNothing());
  }

  // A data file spoiled in one way, and the engine's error number its start is told with.
  struct SpoiledFile {
    const char* kind;
    std::function<void()> spoil;
    int number;
  };
  // Each way of spoiling `file` keeps the wage book from starting with one box, which names the
  // file between `opening` and `closing` and gives the engine's number; nothing is logged besides
  // and nobody is sent to the address book. The file is put back after each case.
  template <std::size_t N>
  void EachSpoiledFileIsToldOnce(const QString& file, const QString& opening, const QString& closing,
                                 const SpoiledFile (&cases)[N]) {
    qputenv("KORIMO_PROGRAM_PATH", temp.Path("nowhere").toUtf8());  // no address book to start
    for (const SpoiledFile& k : cases) {
      SCOPED_TRACE(k.kind);
      const QString saved = file + ".saved";
      ASSERT_TRUE(QFile::copy(file, saved));
      k.spoil();
      suite::ScopedComponents components;
      components.messageBox.Answer(suite::kAnswerOk);
      StartsNoWindow(false);
      ASSERT_EQ(components.messageBox.Calls().size(), 1u);
      const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
      EXPECT_EQ(box.heading, "An Error has Occurred");
      EXPECT_EQ(box.style, 6);
      EXPECT_EQ(box.buttons, 0);
      EXPECT_EQ(box.detail, QStringLiteral("Error %1").arg(k.number));
      EXPECT_TRUE(box.prompt.startsWith(opening + "\r\n" + file + "\r\n\r\n")) << box.prompt.toStdString();
      EXPECT_TRUE(box.prompt.endsWith(closing)) << box.prompt.toStdString();
      EXPECT_TRUE(components.errorLog.Reports().empty()) << "told once, in the box";
      EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
      QFileInfo(file).isDir() ? QDir().rmdir(file) : QFile::remove(file);
      ASSERT_TRUE(QFile::rename(saved, file));
    }
    qunsetenv("KORIMO_PROGRAM_PATH");
  }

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
  StartsNoWindow(true);
  qunsetenv("KORIMO_PROGRAM_PATH");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "No Employees Found");
  EXPECT_EQ(components.messageBox.Calls()[0].style, 6);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

// Whatever keeps the farm's data file from being read, the user is told that, once, with the
// file's path and the reason; the wage file's employees are not called missing.
TEST_F(DemoTest, StartSessionWithAFarmFileThatCannotBeReadNamesTheFileAndSendsNoOneToTheAddressBook) {
  CloseWageDatabase(session);
  const QString farm = test::FarmPath(temp);
  const SpoiledFile cases[] = {
      {"random bytes",
       [&] {
         QByteArray bytes(8192, Qt::Uninitialized);
         quint32 x = 2463534242u;
         for (char& b : bytes) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           b = static_cast<char>(x);
         }
         QFile f(farm);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(bytes);
       },
       3343},
      {"empty",
       [&] {
         QFile f(farm);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
       },
       3343},
      {"a folder",
       [&] {
         ASSERT_TRUE(QFile::remove(farm));
         ASSERT_TRUE(QDir().mkdir(farm));
       },
       3024},
      {"missing", [&] { ASSERT_TRUE(QFile::remove(farm)); }, 3024},
      {"another database",
       [&] {
         ASSERT_TRUE(QFile::remove(farm));
         ASSERT_TRUE(QFile::copy(test::WagePath(temp), farm));
       },
       3078},
  };
  EachSpoiledFileIsToldOnce(farm, "The farm's data file could not be read:",
                            "The wage book lists its employees from this file and cannot start without it.", cases);
  // The farm file whole again: the wage book starts.
  WageSession started;
  test::WindowsDouble windows{started};
  windows.onCreateMainWindow = [](WageSession&) -> forms::Form* {
    auto* form = new forms::Form();
    form->SetDeleteOnUnload(true);
    return form;
  };
  const auto quit = forms::SetQuitAction([] {});
  StartSession(started, QStringLiteral("demo"));
  EXPECT_FALSE(started.MainWindow.isNull());
  EXPECT_EQ(started.EmpCount(), 5);
  CloseSession(started);
  forms::SetQuitAction(quit);
}

// A wage file the employees cannot be read from is told as that, once, with the file's path and
// the engine's reason; nobody is sent to the address book to enter employees the file has.
TEST_F(DemoTest, StartSessionWithAWageFileWhoseEmployeesCannotBeReadNamesTheFile) {
  CloseWageDatabase(session);
  const QString wage = test::WagePath(temp);
  const SpoiledFile cases[] = {
      {"the farm file in its place",
       [&] {
         ASSERT_TRUE(QFile::remove(wage));
         ASSERT_TRUE(QFile::copy(test::FarmPath(temp), wage));
       },
       3078},
      {"no table of employees", [&] { test::Exec(wage, "DROP TABLE Employees"); }, 3078},
      {"an employee's field missing", [&] { test::Exec(wage, "ALTER TABLE Employees DROP COLUMN IRDNumber"); },
       3265},
  };
  EachSpoiledFileIsToldOnce(wage, "The wage book's data file could not be read:", "cannot start without it.", cases);
}

}  // namespace
}  // namespace wagebook
