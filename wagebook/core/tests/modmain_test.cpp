/*
 * Tests for modMain's session routines. They cover folder lookups from a Korimo.ini written in the
 * temporary folder, the too-few-employees box, finding and showing the wage controls, binding the
 * data controls, closing a session and opening the wage database. Each test builds only what it
 * needs: an ini text, a form from BuildWageControls, or the skeleton databases. ScopedComponents
 * records the error reports and message boxes that the failure paths produce.
 */
#include "wagebook/core/modMain.h"

#include "WageFixture.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tests/support/ErrorBoxes.h"
#include "platform/vb/VbError.h"

namespace wagebook {
namespace {

class ModMainTest : public korimo::test::TempFolderTest {
 protected:
  // Rewrites the whole ini on each call, so a later call drops any key the earlier text held.
  void WriteIni(const QByteArray& text) { temp.WriteFile("public/Korimo/Common/Korimo.ini", text); }
};

TEST_F(ModMainTest, AppFolderEndsInExactlyOneSeparator) {
  const QString folder = temp.Path("programs");
  // A trailing separator that is missing, single or doubled always ends up as exactly one.
  for (const QString& configured : {folder, folder + "/", folder + "//"}) {
    WriteIni("[KORIMO]\nProgramDirectory=" + configured.toUtf8() + "\n");
    EXPECT_EQ(GetAppFolder(), folder + "/") << configured.toStdString();
  }
  // With an empty ini the folder comes from the default, so only its ending is checked.
  WriteIni("");
  const QString own = GetAppFolder();
  EXPECT_TRUE(own.endsWith('/'));
  EXPECT_FALSE(own.endsWith("//"));
}

TEST_F(ModMainTest, ReportDirectoryDefaultsToTheProgramDirectoryUnchanged) {
  WriteIni("[KORIMO]\nProgramDirectory=" + temp.Path("programs").toUtf8() + "\n");
  // The report folder is the program directory exactly as given, with no separator added, unlike
  // GetAppFolder.
  EXPECT_EQ(GetReportDirectory(), GetProgramDirectory());
  EXPECT_FALSE(GetReportDirectory().endsWith('/'));
  WriteIni("[KORIMO]\nReportDirectory=" + temp.Path("reports").toUtf8() + "\n");
  EXPECT_EQ(GetReportDirectory(), temp.Path("reports"));
}

TEST_F(ModMainTest, TooFewEmployeesWarning) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  WarnTooFewEmployees();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Please close the Rovevudo down until you have entered more employees");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, GetFirmName());
  EXPECT_EQ(call.heading, "An Error has occurred");
  EXPECT_EQ(call.detail, "");
  // buttons 0 and style 2 are the exact arguments recorded by the box; the firm name is the title.
  EXPECT_EQ(call.style, 2);
}

TEST_F(ModMainTest, ShowWageControlsShowsThePayControls) {
  forms::Form window;
  const WageControls c = BuildWageControls(&window);
  // BuildWageControls creates these pay controls hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{c.vseWageDisplay, c.cmdAddPay, c.cmdDelete, c.cmdMemo, c.cmdQuick, c.datPays})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  ShowWageControls(c);
  for (QWidget* w : std::initializer_list<QWidget*>{c.vseWageDisplay, c.cmdAddPay, c.cmdDelete, c.cmdMemo, c.cmdQuick, c.datPays})
    EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
}

TEST_F(ModMainTest, ControlsAreFoundByTheirNames) {
  forms::Form window;
  const WageControls built = BuildWageControls(&window);
  const WageControls found = FindWageControls(&window);
  EXPECT_EQ(found.datPays, built.datPays);
  EXPECT_EQ(found.lblpayment[10], built.lblpayment[10]);
  EXPECT_EQ(found.cmdSelect[7], built.cmdSelect[7]);
  EXPECT_EQ(found.lblESCT, built.lblESCT);
  // lblpayment is a control array, so a name and an index find one element.
  EXPECT_EQ(window.Control<forms::Label>("lblpayment", 9), built.lblpayment[9]);
  forms::Form empty;
  // A form without the wage controls makes FindWageControls throw instead of returning empty
  // slots.
  EXPECT_THROW(FindWageControls(&empty), vb::VbError);
}

TEST_F(ModMainTest, InitDataBindsTheDataControlsToTheWageFile) {
  test::BuildSkeletons(temp);
  test::Exec(test::WagePath(temp), "INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType) VALUES (901, 'Shepherd')");
  test::Exec(test::WagePath(temp), "INSERT INTO TaxTypes (TaxTypeID, Taxname) VALUES (901, 'Main')");
  // Current: no finishing date or the zero date; the hired date is not tested here.
  test::Exec(test::WagePath(temp), "INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID) VALUES (1, 1, 901, 901)");
  // Three employees: one with no finishing date, one with the zero date and one with a real
  // finishing date. Only the first two match the RecordSource filter.
  test::Exec(test::WagePath(temp), "INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, DateFinished) VALUES (2, 2, 901, 901, #12/30/1899#)");
  test::Exec(test::WagePath(temp), "INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, DateFinished) VALUES (3, 3, 901, 901, #01/01/2020#)");
  WageSession session;
  forms::Form window;
  const WageControls c = BuildWageControls(&window);
  InitData(session, c);
  EXPECT_EQ(c.datEmployee->DatabaseName(), GetWageFileName());
  EXPECT_EQ(c.datPays->DatabaseName(), GetWageFileName());
  EXPECT_EQ(c.datEmployee->RecordSource(),
            "SELECT Employees.*, EmployeeAwardType.[EmployeeType], EmployeeAwardType.[UnitOfPay], TaxTypes.[Taxname] "
            "FROM TaxTypes INNER JOIN (EmployeeAwardType INNER JOIN Employees "
            "ON EmployeeAwardType.[EmployeeTypeID] = Employees.[EmployeeTypeID]) "
            "ON TaxTypes.[TaxTypeID] = Employees.[TaxTypeID] "
            "WHERE Employees.[DateFinished] Is Null OR Employees.[DateFinished] = #12/30/1899#");
  auto rs = c.datEmployee->Recordset();
  // Moves to the last record first, so that RecordCount covers every row.
  rs.MoveLast();
  EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(ModMainTest, InitDataReportsAFailure) {
  // No wage database at all.
  suite::ScopedComponents components;
  // No skeletons are built here, so the wage file is missing when InitData runs.
  WageSession session;
  forms::Form window;
  const WageControls c = BuildWageControls(&window);
  components.messageBox.Answer(suite::kAnswerOk);
  InitData(session, c);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("InitData"));
  EXPECT_NE(components.errorLog.Reports()[0].number, 0);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Could not find file", "InitData"));
}

TEST_F(ModMainTest, CloseSessionClosesTheDatabaseAndEveryWindowIgnoringErrors) {
  test::BuildSkeletons(temp);
  WageSession session;
  OpenWageDatabase(session);
  auto* window = new forms::Form();
  // The form deletes itself when unloaded, so after closing, Forms() is empty and the session's
  // window pointer reads null.
  window->SetDeleteOnUnload(true);
  window->Load();
  session.MainWindow = window;
  // The quit action is replaced with one that does nothing while CloseSession runs. The previous
  // action is restored at the end.
  const auto quit = forms::SetQuitAction([] {});
  CloseSession(session);
  EXPECT_TRUE(session.WageDB.IsNothing());
  EXPECT_TRUE(forms::Forms().isEmpty());
  EXPECT_TRUE(session.MainWindow.isNull());
  // A second call with nothing open must neither throw nor report.
  CloseSession(session);  // twice: nothing left to close, no error
  forms::SetQuitAction(quit);
}

TEST_F(ModMainTest, OpeningAMissingWageDatabaseRaises) {
  WageSession session;
  try {
    OpenWageDatabase(session);
    FAIL() << "opened";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 3024);
  }
}

}  // namespace
}  // namespace wagebook
