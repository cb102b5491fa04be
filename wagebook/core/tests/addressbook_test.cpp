// Starting the address book from the wage book, with the tests' stand-in as the address book.
#include "wagebook/core/modMain.h"

#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/TempFolder.h"

#include "CommonCode/KRAPIWindows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <csignal>

namespace wagebook {
namespace {

class AddressBookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    Set("KORIMO_PROGRAM_PATH", KORIMO_STANDIN_DIR);
    Set("KORIMO_STANDIN_RECORD", temp.Path("record.txt").toUtf8());
    Set("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
    Set("KORIMO_STANDIN_TITLE", "Address Book");
    Set("KORIMO_STANDIN_DELAY_MS", "0");
  }
  void TearDown() override {
    EndStandIns();
    for (const auto& [name, value] : saved_) {
      if (value.isNull()) qunsetenv(name.constData()); else qputenv(name.constData(), value);
    }
  }
  // Ends the stand-ins these tests started (by their recorded process ids) and clears the record.
  void EndStandIns() {
    for (const QString& line : Lines()) {
      if (line.startsWith("start ")) ::kill(line.section(' ', 1, 1).toInt(), SIGTERM);
    }
    QFile::remove(temp.Path("record.txt"));
  }
  void Set(const char* name, const QByteArray& value) {
    if (!saved_.contains(name)) saved_[name] = qgetenv(name);
    qputenv(name, value);
  }
  QStringList Lines() const { return temp.ReadLines("record.txt"); }
  QStringList Starts() const { return Lines().filter(QRegularExpression("^start ")); }
  // Waits until the record has `count` lines matching `prefix`.
  bool WaitFor(const QString& prefix, int count, int timeoutMs = 10000) const {
    QDeadlineTimer deadline(timeoutMs);
    while (Lines().filter(QRegularExpression("^" + prefix)).size() < count) {
      if (deadline.hasExpired()) return false;
      QTest::qWait(20);
    }
    return true;
  }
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
  std::map<QByteArray, QByteArray> saved_;
};

TEST_F(AddressBookTest, StartsTheProgramWithTheFourValuesAsOneArgument) {
  RunAddressBook(session, 1, 57, true, true);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  ASSERT_TRUE(WaitFor("start ", 1));
  EXPECT_EQ(Starts()[0].section(' ', 2), "1,57,True,True");
  EXPECT_EQ(Starts()[0].section(' ', 1, 1).toLongLong(), session.AddressBookProcess);
}

TEST_F(AddressBookTest, StartUpArgumentsAreWrittenAsTheOldTextFormat) {
  RunAddressBook(session, 0, 0, false, true);
  ASSERT_TRUE(WaitFor("start ", 1));
  EXPECT_EQ(Starts()[0].section(' ', 2), "0,0,False,True");
}

TEST_F(AddressBookTest, ARunningAddressBookIsRaisedWhateverItsCaptionAndNothingStarted) {
  for (const char* title : {"Address Book", "Employees"}) {
    SCOPED_TRACE(title);
    EndStandIns();
    Set("KORIMO_STANDIN_TITLE", title);
    WageSession s;
    RunAddressBook(s, 1, 57, true, true);
    ASSERT_TRUE(WaitFor("start ", 1));
    // As when the window was there right after the start.
    s.AddressBookWindow = WaitForWindow(s.AddressBookProcess);
    ASSERT_NE(s.AddressBookWindow, 0u);
    const auto firstProcess = s.AddressBookProcess;
    RunAddressBook(s, 1, 99, true, true);
    EXPECT_TRUE(WaitFor("activate", 1));
    EXPECT_EQ(Starts().size(), 1);
    EXPECT_EQ(s.AddressBookProcess, firstProcess);
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  }
}

TEST_F(AddressBookTest, AWindowNotYetShownLetsTheNextCallStartAnother) {
  Set("KORIMO_STANDIN_DELAY_MS", "3000");
  RunAddressBook(session, 1, 57, true, true);
  EXPECT_EQ(session.AddressBookWindow, 0u);
  RunAddressBook(session, 1, 58, true, true);
  ASSERT_TRUE(WaitFor("start ", 2));
  EXPECT_EQ(Starts().size(), 2);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

TEST_F(AddressBookTest, AMissingProgramDoesNothingAndSaysNothing) {
  Set("KORIMO_PROGRAM_PATH", temp.Path("nowhere").toUtf8());
  RunAddressBook(session, 0, 0, false, true);
  EXPECT_EQ(session.AddressBookProcess, 0);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  QTest::qWait(200);
  EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(AddressBookTest, AProgramThatWillNotStartRaisesAndPutsThePointerBack) {
  const QString path = temp.WriteFile("broken/KRAddressBook", QByteArray("\x7f" "ELF not really", 15));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Set("KORIMO_PROGRAM_PATH", temp.Path("broken").toUtf8());
  EXPECT_THROW(RunAddressBook(session, 0, 0, false, true), vb::VbError);
  EXPECT_EQ(session.AddressBookProcess, 0);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

}  // namespace
}  // namespace wagebook
