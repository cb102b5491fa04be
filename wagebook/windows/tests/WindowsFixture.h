#pragma once
// Test data and windows for the wage book's dialogs: the wage database (skeleton or demo) opened
// as the session's WageDB, and a headless main window with the control set, its datPays on the
// current employee's pays.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/tests/WageFixture.h"

#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "tests/support/TempFolder.h"
#include "wagebook/core/tests/ChooseEmployee.h"
#include "wagebook/core/tests/WindowsDouble.h"
#include "tests/support/QtPrint.h"

#include <QApplication>

#include <functional>

#include <gtest/gtest.h>

namespace wagebook::test {

class WindowsTest : public korimo::test::TempFolderTest {
 protected:
  void TearDown() override {
    if (window) window->close();
    window.reset();
    if (!session.WageDB.IsNothing()) CloseWageDatabase(session);
    forms::SetQuitAction(previousQuit_);
  }

  // The skeletons with Korimo.ini, the wage database open in the session.
  void OpenSkeletons() {
    previousQuit_ = forms::SetQuitAction([] {});
    BuildSkeletons(temp);
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Korimo\r\n");
    OpenWageDatabase(session);
  }
  void OpenDemo() {
    previousQuit_ = forms::SetQuitAction([] {});
    CopyDemo(temp);
    OpenWageDatabase(session);
  }

  void Run(const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); }
  vb::Variant Scalar(const QString& sql) { return test::FirstValue(session.WageDB, sql); }
  int Count(const QString& table) { return vb::CLng(Scalar("SELECT Count(*) FROM " + table)); }

  // The main window: the control set on a plain form, its pays those of the employee.
  void OpenMainWindow(std::int32_t employeeID) {
    window = std::make_unique<forms::Form>(nullptr, QStringLiteral("frmWage"));
    controls = BuildWageControls(window.get());
    controls.datPays->SetDatabaseName(WagePath(temp));
    controls.datPays->SetRecordSource(
        QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = %1 ORDER BY Wages.Date").arg(employeeID));
    controls.datPays->Refresh();
    session.MainWindow = window.get();
  }

  // The main window on the demo data: the employee list filled, its first employee chosen; Choose
  // selects another as the list does.
  void OpenDemoMainWindow() {
    window = std::make_unique<forms::Form>(nullptr, QStringLiteral("frmWage"));
    controls = BuildWageControls(window.get());
    QObject::connect(controls.cboEmployee, &forms::ComboBox::Click, [this] { SelectEmployee(session, controls); });
    session.MainWindow = window.get();
    FillEmployeeArray(session);
    InitData(session, controls);
    FillEmployeeCombo(session, controls);
  }
  void Choose(const QString& listName) { ChooseEmployee(*controls.cboEmployee, listName); }

  WageSession session;

  WindowsDouble windows{session};
  std::unique_ptr<forms::Form> window;
  WageControls controls;

 private:
  std::function<void()> previousQuit_;
};

}  // namespace wagebook::test
