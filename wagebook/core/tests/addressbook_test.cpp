// Starting the address book from the wage book, with the tests' stand-in as the address book.
#include "wagebook/core/modMain.h"

#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/StandIns.h"
#include "tests/support/TempFolder.h"

#include "CommonCode/KRAPIWindows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace wagebook {
namespace {

// Each test points KORIMO_LINK_DIR at a folder inside the temporary folder and runs the address
// book through standIns, whose start and activation lines the tests wait for and count.
class AddressBookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override { temp.SetEnv("KORIMO_LINK_DIR", temp.Path("link").toUtf8()); }
  // Polls every 20 ms for up to 10 seconds for a window of process pid, handling events in
  // between; 0 means no window showed.
  krlink::WindowHandle WaitForWindow(std::int64_t pid) const {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
      if (const auto w = FindProcessWindow(pid)) return w;
      QTest::qWait(20);
    }
    return 0;
  }

  WageSession session;
  suite::ScopedComponents components;  // no message box is expected anywhere here
  korimo::test::StandIns standIns{temp, KORIMO_STANDIN_DIR};
};

TEST_F(AddressBookTest, StartsTheProgramWithTheFourValuesAsOneArgument) {
  RunAddressBook(session, 1, 57, true, true);
  // The mouse pointer is back to the default once the call returns.
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  // A start line holds "start", the process id and the argument string separated by spaces:
  // sections from 2 on give the joined arguments, and section 1 gives the pid.
  EXPECT_EQ(standIns.Starts()[0].section(' ', 2), "1,57,True,True");
  EXPECT_EQ(standIns.Starts()[0].section(' ', 1, 1).toLongLong(), session.AddressBookProcess);
}

TEST_F(AddressBookTest, StartUpArgumentsAreWrittenAsTheOldTextFormat) {
  RunAddressBook(session, 0, 0, false, true);
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  // The flags are written as False and True, and the zero ids as 0.
  EXPECT_EQ(standIns.Starts()[0].section(' ', 2), "0,0,False,True");
}

TEST_F(AddressBookTest, ARunningAddressBookIsRaisedWhateverItsCaptionAndNothingStarted) {
  for (const char* title : {"Address Book", "Employees"}) {
    SCOPED_TRACE(title);
    // Ends the processes left from the previous caption, so each round starts one afresh.
    standIns.EndAll();
    temp.SetEnv("KORIMO_STANDIN_TITLE", title);
    WageSession s;
    RunAddressBook(s, 1, 57, true, true);
    ASSERT_TRUE(standIns.WaitFor("start ", 1));
    // As when the window was there right after the start.
    s.AddressBookWindow = WaitForWindow(s.AddressBookProcess);
    ASSERT_NE(s.AddressBookWindow, 0u);
    const auto firstProcess = s.AddressBookProcess;
    // A second call with another address id must only raise the first process.
    RunAddressBook(s, 1, 99, true, true);
    EXPECT_TRUE(standIns.WaitFor("activate", 1));
    EXPECT_EQ(standIns.Starts().size(), 1);
    EXPECT_EQ(s.AddressBookProcess, firstProcess);
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  }
}

// A second click while the address book still starts waits for its window and raises it: one
// process, whatever the timing.
TEST_F(AddressBookTest, AnAddressBookStillStartingIsWaitedForAndNeverStartedTwice) {
  // Delays the program's window by 1500 ms, so the first call returns before the window exists.
  temp.SetEnv("KORIMO_STANDIN_DELAY_MS", "1500");
  RunAddressBook(session, 1, 57, true, true);
  EXPECT_EQ(session.AddressBookWindow, 0u);
  const auto firstProcess = session.AddressBookProcess;
  RunAddressBook(session, 1, 58, true, true);
  // The second call waited for the window instead of starting another process.
  EXPECT_NE(session.AddressBookWindow, 0u);
  EXPECT_TRUE(standIns.WaitFor("activate", 1));
  RunAddressBook(session, 1, 59, true, true);
  // The third call raises the window again, making two activations in all.
  EXPECT_TRUE(standIns.WaitFor("activate", 2));
  EXPECT_EQ(standIns.Starts().size(), 1);
  EXPECT_EQ(session.AddressBookProcess, firstProcess);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

// Closed with the wage book, also when its window had not shown yet when it was started.
TEST_F(AddressBookTest, CloseAddressBookEndsTheOneStartedAndForgetsIt) {
  for (const char* delay : {"0", "1500"}) {
    SCOPED_TRACE(delay);
    temp.SetEnv("KORIMO_STANDIN_DELAY_MS", delay);
    WageSession s;
    RunAddressBook(s, 1, 57, true, true);
    const std::int64_t pid = s.AddressBookProcess;
    ASSERT_GT(pid, 0);
    CloseAddressBook(s);
    EXPECT_EQ(s.AddressBookProcess, 0);
    EXPECT_EQ(s.AddressBookWindow, 0u);
    QDeadlineTimer deadline(10000);
    while (krlink::IsProcessAlive(pid) && !deadline.hasExpired()) QTest::qWait(20);
    EXPECT_FALSE(krlink::IsProcessAlive(pid));
  }
  // Nothing started: nothing to close.
  WageSession none;
  CloseAddressBook(none);
  EXPECT_EQ(none.AddressBookProcess, 0);
}

TEST_F(AddressBookTest, AMissingProgramDoesNothingAndSaysNothing) {
  // The program folder is set to a path that does not exist.
  temp.SetEnv("KORIMO_PROGRAM_PATH", temp.Path("nowhere").toUtf8());
  RunAddressBook(session, 0, 0, false, true);
  EXPECT_EQ(session.AddressBookProcess, 0);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  QTest::qWait(200);
  // After a pause there is still no line from standIns, so nothing was started.
  EXPECT_TRUE(standIns.Lines().isEmpty());
}

TEST_F(AddressBookTest, AProgramThatWillNotStartRaisesAndPutsThePointerBack) {
  // A 15-byte file that is marked executable but cannot run.
  const QString path = temp.WriteFile("broken/KRAddressBook", QByteArray("\x7f" "ELF not really", 15));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  temp.SetEnv("KORIMO_PROGRAM_PATH", temp.Path("broken").toUtf8());
  EXPECT_THROW(RunAddressBook(session, 0, 0, false, true), vb::VbError);
  EXPECT_EQ(session.AddressBookProcess, 0);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

}  // namespace
}  // namespace wagebook
