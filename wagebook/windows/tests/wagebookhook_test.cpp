// The address book's message to the main wage window: sent from another process through the
// suite's link, received while the window is loaded, acting only on a listed employee's address.
#include "WageWindowFixture.h"

#include "CommonCode/modShared.h"
#include "platform/link/Link.h"
#include "platform/link/WindowEndpoint.h"
#include "wagebook/windows/WageBookHook.h"
#include "platform/suite/Calls.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>

namespace wagebook {
namespace {

using test::WageWindowTest;

// Run as a process of its own by the tests below (the environment names the address): sends the
// message as the address book does and prints the result.
TEST(LinkSender, SendsTheAddressToTheWageWindow) {
  // The address comes only from the variable that SendFromAnotherProcess sets. When it is empty,
  // the ordinary test run has started this test, so it skips rather than fails.
  const QByteArray address = qgetenv("KORIMO_TEST_SEND_ADDRESS");
  if (address.isEmpty()) GTEST_SKIP() << "started by the wage window's tests only";
  // The window is looked up by its caption through the suite's link, as another process would find
  // it. A zero handle means no wage window is registered, so there is nothing to send to.
  const krlink::WindowHandle window = krlink::FindWindow(QStringLiteral("Rovevudo"));
  ASSERT_NE(window, 0u);
  // The decimal text from the environment becomes the message's first argument, so "3" is sent as
  // 3, and the second argument is always 0. The value returned is the receiving window's answer.
  const std::int64_t result = krlink::SendMessage(window, GetTestMessageId(), address.toLongLong(), 0);
  // The answer is printed in the fixed form "result=N" so the parent can search the output for it.
  // The flush pushes the line into the pipe before the process ends.
  std::printf("result=%lld\n", static_cast<long long>(result));
  std::fflush(stdout);
}

// Adds to the wage window fixture a way to deliver the message from a separate process, so the
// link itself is exercised and not just a direct call.
class WageBookHookTest : public WageWindowTest {
 protected:
  // Sends the message from another process while this one keeps handling its events.
  QString SendFromAnotherProcess(std::int32_t addressID) {
    // Starts this same test binary again, filtered to the LinkSender test, with the address placed
    // in its environment.
    QProcess sender;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORIMO_TEST_SEND_ADDRESS"), QString::number(addressID));
    sender.setProcessEnvironment(env);
    sender.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=LinkSender.SendsTheAddressToTheWageWindow")});
    // The wage window can answer only while this process handles its events, so a blocking wait
    // would stall the sender. Instead the loop pumps events for up to 20 ms and then polls the
    // child for 10 ms. It repeats until the child ends or 60000 ms pass.
    const QDeadlineTimer deadline(60000);
    while (sender.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      sender.waitForFinished(10);
    }
    // The output is read only after the loop ends. A non-zero exit code, such as a failed ASSERT
    // in the child, is reported with that output attached.
    const QString out = QString::fromLocal8Bit(sender.readAllStandardOutput());
    EXPECT_EQ(sender.exitCode(), 0) << out.toStdString();
    return out;
  }
};

// Address 3 makes the full round trip from another process. The window must show that employee,
// update both the session's and the window's address, reload the pay panel, and answer 0.
TEST_F(WageBookHookTest, TheMessageShowsThePickedEmployeeAndIsAnsweredNought) {
  Start();
  // Checks that the window is registered before the sender is spawned, so a failure here points at
  // registration rather than at the link.
  ASSERT_NE(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
  const QString out = SendFromAnotherProcess(3);
  EXPECT_TRUE(out.contains(QStringLiteral("result=0"))) << out.toStdString();
  EXPECT_EQ(c->cboEmployee->Text(), "Sharma, Priya");
  EXPECT_EQ(session.CurrentAddressID, 3);
  EXPECT_EQ(window->AddressID(), 3);
  EXPECT_EQ(c->lblpayment[10]->Caption(), "Two Weekly (M)");
  EXPECT_EQ(c->datPays->Caption(), "3 of 3");

  // Unloading must also remove the window from the link, so that a later lookup by caption returns
  // 0.
  window->Unload();
  EXPECT_EQ(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
}

TEST_F(WageBookHookTest, OtherMessagesKeepTheEndpointsOwnHandling) {
  Start();
  // Messages other than the test message return no value, which leaves them to the endpoint's own
  // handling. The test message with address 2 is handled here and answered 0.
  EXPECT_FALSE(WageWindowProc(*window, 0x000F, 0, 0).has_value()) << "a paint message";
  EXPECT_FALSE(WageWindowProc(*window, krlink::kWmClose, 0, 0).has_value());
  EXPECT_EQ(WageWindowProc(*window, GetTestMessageId(), 2, 0), std::optional<std::int64_t>(0));
  EXPECT_EQ(c->cboEmployee->Text(), "McKenzie, James");
  // Hooking twice keeps one endpoint; the close message closes the window like any other.
  const krlink::WindowHandle handle = HookWageWindow(*window);
  EXPECT_EQ(HookWageWindow(*window), handle);
  EXPECT_EQ(window->findChildren<krlink::WindowEndpoint*>().size(), 1);
  // Dispatching the close message through the local endpoint must unload the window and clear
  // session.MainWindow, as a user's close would.
  krlink::WindowEndpoint::Local(handle)->Dispatch(krlink::kWmClose, 0, 0);
  EXPECT_TRUE(session.MainWindow.isNull());
  EXPECT_EQ(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
}

// The notice for an address that is not a listed employee: the user's choice, told in its own
// words, no error.
::testing::AssertionResult IsNotAnEmployeeNotice(const suite::MessageBoxCall& call) {
  // Succeeds only when all five fields match. On failure, the heading and prompt are streamed so
  // the log shows which box was shown instead.
  if (call.heading == "Not an Employee" && call.buttons == 0 && call.style == 6 && call.detail.isEmpty() &&
      call.prompt == "The address chosen in the address book is not a listed employee. The employee shown stays.")
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << call.heading.toStdString() << " / " << call.prompt.toStdString();
}

// Three addresses that name no listed employee are tried: 999, 6 and -1. Each must raise the
// notice once and change neither the shown employee nor the lists.
TEST_F(WageBookHookTest, AnAddressOfNoListedEmployeeChangesNothingAndIsTold) {
  Start();
  Choose("Whitaker, Tom");
  // Clears the calls recorded while choosing, so the final check sees only what GotMessage did.
  calls.clear();
  const std::int32_t listed = session.EmpCount();
  for (std::int32_t id : {999, 6, -1}) {
    std::int32_t address = id;
    components.messageBox.Answer(suite::kAnswerOk);
    window->GotMessage(address);
    ASSERT_FALSE(components.messageBox.Calls().empty());
    EXPECT_TRUE(IsNotAnEmployeeNotice(components.messageBox.Calls().back())) << id;
    EXPECT_EQ(c->cboEmployee->Text(), "Whitaker, Tom") << id;
    // The address must stay at that of the employee chosen before the loop, through every notice.
    EXPECT_EQ(session.CurrentAddressID, 4);
    EXPECT_EQ(session.EmpCount(), listed);
    EXPECT_EQ(c->cboEmployee->ListCount(), listed);
  }
  // One box per case, so exactly three over the loop.
  EXPECT_EQ(components.messageBox.Calls().size(), 3u);
  EXPECT_TRUE(components.errorLog.Reports().empty()) << "nothing failed";
  // An empty call list shows that nothing was saved, the leave included.
  EXPECT_TRUE(calls.isEmpty()) << "not even the leave was saved: " << calls.join(",").toStdString();
}

// The lists are read again whatever address the message names: an employee added meanwhile is
// listed, and the employee shown stays.
TEST_F(WageBookHookTest, AnAddressOfNoEmployeeStillListsAnEmployeeAddedMeanwhile) {
  Start();
  Choose("Whitaker, Tom");
  calls.clear();
  const std::int32_t listed = session.EmpCount();
  const std::int32_t shownEmployee = session.CurrentEmployeeID;
  const QString shownPays = c->datPays->Caption();
  // Inserts an address flagged for wages, and an employee pointing at it, straight into the two
  // databases. This mimics an employee added in the address book while the window is open.
  test::Exec(test::FarmPath(temp), QStringLiteral("INSERT INTO Addresses (AddressID, WageFlag, BusAddress1, BusCity, "
                                                  "ContactFirstName, ContactLastName) VALUES (60, True, 'Hill Road', "
                                                  "'Waipukurau', 'Hemi', 'Walker')"));
  test::Exec(test::WagePath(temp), QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, "
                                                  "TaxTypeID, PayIntervalID, DateHired, TaxCode) VALUES "
                                                  "(60, 60, 1, 1, 1, #01/02/2026#, 'M')"));
  // 999 names no employee, yet the lists must still be read again.
  std::int32_t address = 999;
  components.messageBox.Answer(suite::kAnswerOk);
  window->GotMessage(address);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(IsNotAnEmployeeNotice(components.messageBox.Calls()[0]));
  EXPECT_TRUE(components.errorLog.Reports().empty());
  // The count grows by exactly one, the inserted employee.
  EXPECT_EQ(session.EmpCount(), listed + 1);
  ASSERT_EQ(c->cboEmployee->ListCount(), listed + 1);
  QStringList names;
  // Gathers every list entry so a missing name can be shown in the failure message.
  for (int i = 0; i < c->cboEmployee->ListCount(); ++i) names << c->cboEmployee->List(i);
  EXPECT_TRUE(names.contains("Walker, Hemi")) << names.join("|").toStdString();
  EXPECT_EQ(c->cboEmployee->Text(), "Whitaker, Tom");
  EXPECT_EQ(session.CurrentEmployeeID, shownEmployee);
  EXPECT_EQ(session.CurrentAddressID, 4);
  // Checks that the current index still points at the shown employee in the re-read array, not
  // merely that the ID was kept.
  EXPECT_EQ(session.EmpArray[static_cast<std::size_t>(session.CurrentEmpIndex)].EmployeeID, shownEmployee);
  EXPECT_EQ(c->datPays->Caption(), shownPays);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
}

// Address 60 is both new and an employee with one pay, so the message must add him to the lists
// and show him on that only pay, "1 of 1".
TEST_F(WageBookHookTest, AnEmployeeAddedInTheAddressBookIsListedAndShown) {
  Start();
  test::Exec(test::FarmPath(temp), QStringLiteral("INSERT INTO Addresses (AddressID, WageFlag, BusAddress1, BusCity, "
                                                  "ContactFirstName, ContactLastName) VALUES (60, True, 'Hill Road', "
                                                  "'Waipukurau', 'Hemi', 'Walker')"));
  test::Exec(test::WagePath(temp), QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, "
                                                  "TaxTypeID, PayIntervalID, DateHired, TaxCode) VALUES "
                                                  "(60, 60, 1, 1, 1, #01/02/2026#, 'M')"));
  // A first pay so that the window has one to show.
  test::Exec(test::WagePath(temp), QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], PayInterval, TaxCode) "
                                                  "VALUES (60, 60, #11/27/2026#, 'Weekly', 'M')"));
  const std::int32_t before = session.EmpCount();
  std::int32_t address = 60;
  // Sets the window's remembered tab before the message. The final check expects the leave to be
  // initialised with 0.
  window->SetGlobalOldTab(1);
  window->GotMessage(address);
  EXPECT_EQ(session.EmpCount(), before + 1);
  EXPECT_EQ(c->cboEmployee->ListCount(), before + 1);
  EXPECT_EQ(session.CurrentAddressID, 60);
  EXPECT_EQ(session.CurrentEmployeeID, 60);
  EXPECT_EQ(c->cboEmployee->Text(), "Walker, Hemi");
  EXPECT_EQ(c->datPays->Caption(), "1 of 1");
  EXPECT_TRUE(calls.contains("InitLeave 0")) << "the Leave tab was shown when the address book started";
}


// An employee just added in the address book has no pay yet: the message shows him on the first
// pay he is asked for, with his own address and occupation; a cancelled answer dates it today.
TEST_F(WageBookHookTest, AnEmployeeWithoutPaysArrivesOnHisFirstPayWithHisOwnAddress) {
  Start();
  Choose("Whitaker, Tom");
  // Today is the session's clock's.
  const vb::Date today = vb::DateSerial(2026, 12, 11);
  // Fixes the session's clock so that a cancelled answer has a known date, 11 December 2026.
  session.Clock = [today] { return today; };
  struct Case {
    std::int32_t id;
    const char* first;
    const char* last;
    const char* street;
    const char* town;
    const char* answer;
    vb::Date payDate;
  };
  // The first case answers "4/12/2026", which must be stored as 4 December 2026. The second
  // answers empty, a cancel, and its pay must be dated today.
  const Case cases[] = {{60, "Hemi", "Walker", "Hill Road", "Waipukurau", "4/12/2026", vb::DateSerial(2026, 12, 4)},
                        {61, "Mere", "Tane", "Lake Road", "Otane", "", today}};
  // Reads the occupation from the award table for type 2, the type both inserted employees get.
  const QString occupation =
      vb::CStr(WageValue(QStringLiteral("SELECT EmployeeType FROM EmployeeAwardType WHERE EmployeeTypeID = 2")));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.last);
    const QString listName = QStringLiteral("%1, %2").arg(QLatin1String(k.last), QLatin1String(k.first));
    const QString address = QStringLiteral("%1, %2").arg(QLatin1String(k.street), QLatin1String(k.town));
    // The expected address must differ from the one already shown; otherwise the later equality
    // check would pass without the message doing anything.
    ASSERT_NE(c->lblAddress->Caption(), address);
    test::Exec(test::FarmPath(temp), QStringLiteral("INSERT INTO Addresses (AddressID, WageFlag, BusAddress1, BusCity, "
                                                    "ContactFirstName, ContactLastName) VALUES (%1, True, '%2', '%3', "
                                                    "'%4', '%5')")
                                         .arg(k.id)
                                         .arg(QLatin1String(k.street), QLatin1String(k.town), QLatin1String(k.first),
                                              QLatin1String(k.last)));
    test::Exec(test::WagePath(temp), QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, "
                                                    "TaxTypeID, PayIntervalID, DateHired, TaxCode, PayRate, "
                                                    "KiwiSaverEnrolled) VALUES (%1, %1, 2, 1, 1, #01/02/2026#, 'M', "
                                                    "25, False)")
                                         .arg(k.id));
    // Counts the input-box calls before the message, so exactly one new prompt can be asserted
    // afterwards.
    const std::size_t asked = components.inputBox.Calls().size();
    components.inputBox.Answer(QString::fromLatin1(k.answer));
    std::int32_t addressID = k.id;
    window->GotMessage(addressID);

    EXPECT_EQ(c->cboEmployee->Text(), listName);
    EXPECT_EQ(session.CurrentEmployeeID, k.id);
    EXPECT_EQ(session.CurrentAddressID, k.id);
    EXPECT_EQ(c->lblAddress->Caption(), address);
    EXPECT_EQ(c->lblOccupation->Caption(), occupation);
    ASSERT_EQ(components.inputBox.Calls().size(), asked + 1) << "asked once";
    EXPECT_EQ(components.inputBox.Calls().back().prompt, "Enter date of first pay for " + listName);
    // Exactly one pay row must have been created for the new employee. The queries below depend on
    // that.
    ASSERT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = %1").arg(k.id))), 1);
    const std::int32_t first =
        vb::CLng(WageValue(QStringLiteral("SELECT WageID FROM Wages WHERE EmployeeID = %1").arg(k.id)));
    EXPECT_EQ(vb::CDate(WageValue(QStringLiteral("SELECT [Date] FROM Wages WHERE WageID = %1").arg(first))), k.payDate);
    EXPECT_EQ(session.CurrentWageID, first);
    EXPECT_EQ(c->datPays->Caption(), "1 of 1");
    // The pay date label must match the date as formatted by the same field formatting the window
    // uses.
    EXPECT_EQ(c->lblPayDate->Caption(), forms::FieldText(vb::Variant(k.payDate)));
    EXPECT_EQ(c->lblpayment[10]->Caption(), "Weekly (M)");
    // The new pay is uncommitted, so the print button offers Commit instead.
    EXPECT_EQ(c->lblpayment[8]->Caption(), "Uncommitted");
    EXPECT_EQ(c->cmdPrintPay->Caption(), "&Commit");
  }
  // Across both cases, none of the boxes shown may be the one asking to close until more employees
  // are entered.
  for (const auto& shown : components.messageBox.Calls())
    EXPECT_NE(shown.prompt, "Please close the Rovevudo down until you have entered more employees");
  // The streamed message is evaluated only when the expectation fails, so front() is read only
  // when a report exists.
  EXPECT_TRUE(components.errorLog.Reports().empty()) << components.errorLog.Reports().front().description.toStdString();
}

}  // namespace
}  // namespace wagebook
