// The link between two processes: a receiver program started, found, sent to, raised and closed.
#include "platform/link/Link.h"
#include "platform/link/Programs.h"

#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace krlink;

class LinkProcessTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    for (const char* name : {"KORIMO_LINK_DIR", "KORIMO_PROGRAM_PATH"}) saved_.emplace_back(name, qgetenv(name));
    qputenv("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
    qputenv("KORIMO_PROGRAM_PATH", QByteArray("/nonexistent:") + KORIMO_TEST_RECEIVER_DIR);
  }
  void TearDown() override {
    for (ProgramProcess& process : started_) process.Close(500);
    for (const auto& [name, value] : saved_) {
      if (value.isEmpty()) qunsetenv(name);
      else qputenv(name, value);
    }
  }

  // Starts a receiver and waits for its window.
  ProgramProcess& StartReceiver(const QString& title, QStringList extra = {}) {
    ProgramProcess& process = started_.emplace_back();
    QString error;
    EXPECT_TRUE(process.Start("link_test_receiver.exe", QStringList{title, Record()} + extra, &error)) << error.toStdString();
    EXPECT_NE(process.WaitForWindow(10000), 0u) << "no window";
    return process;
  }
  QString Record() const { return temp.Path("record.txt"); }
  QStringList Lines() const { return temp.ReadLines("record.txt"); }

  std::vector<std::pair<const char*, QByteArray>> saved_;
  std::vector<ProgramProcess> started_;
};

TEST_F(LinkProcessTest, SenderWaitsForTheReceiversHandlerAndGetsItsResult) {
  ProgramProcess& receiver = StartReceiver("Rovevudo", {"--delay", "300"});
  const WindowHandle window = FindWindow("Rovevudo");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(window, receiver.Window());
  EXPECT_EQ(GetWindowTitle(window), "Rovevudo");
  EXPECT_TRUE(IsTaskWindow(window));
  WindowInfo info;
  ASSERT_TRUE(GetWindowInfo(window, info));
  EXPECT_EQ(info.processId, receiver.ProcessId());

  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(SendMessage(window, RegisterWindowMessage("MSG_TESTMESSAGE"), 123, 0), 0);
  EXPECT_GE(timer.elapsed(), 300);                          // it waited for the handler ...
  EXPECT_EQ(Lines(), QStringList{"message 123 0"});         // ... which had run when it returned
  EXPECT_EQ(SendMessage(window, RegisterWindowMessage("KORIMO_TEST_DOUBLE"), 21, 0), 42);
  EXPECT_EQ(SendMessage(window, RegisterWindowMessage("UNKNOWN_TO_IT"), 21, 0), 0);
}

TEST_F(LinkProcessTest, LaunchedProgramIsRaisedAndClosedThroughTheLink) {
  ProgramProcess& receiver = StartReceiver("Address Book - Employees");
  EXPECT_TRUE(receiver.IsRunning());
  EXPECT_TRUE(receiver.Raise());
  ActivateAppWindow("Address Book", receiver.Window());
  ActivateAppWindow("address book", receiver.Window());  // other letter case: nothing
  EXPECT_EQ(Lines(), (QStringList{"activate", "activate"}));

  EXPECT_TRUE(receiver.Close(5000));
  EXPECT_FALSE(receiver.IsRunning());
  EXPECT_EQ(Lines().last(), "close");
  EXPECT_EQ(FindWindow("Address Book - Employees"), 0u);
  EXPECT_EQ(receiver.Window(), 0u);
}

TEST_F(LinkProcessTest, ProgramThatRefusesToCloseIsEnded) {
  ProgramProcess& receiver = StartReceiver("Stubborn", {"--ignore-close"});
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(receiver.Close(300));
  EXPECT_FALSE(receiver.IsRunning());
  EXPECT_LT(timer.elapsed(), 4000);
  EXPECT_TRUE(Lines().contains("close ignored"));
  EXPECT_EQ(FindWindow("Stubborn"), 0u);  // its socket file is cleaned on the way
  EXPECT_TRUE(QDir(temp.Path("link")).entryList(QDir::System | QDir::Files).isEmpty());
}

TEST_F(LinkProcessTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  const QString title = "Rovevudo; touch " + temp.Path("pwned") + " $(id)";
  StartReceiver(title);
  EXPECT_NE(FindWindow(title), 0u);
  EXPECT_FALSE(QFile::exists(temp.Path("pwned")));
}

TEST_F(LinkProcessTest, ProgramsAreFoundOnTheExplicitSearchList) {
  const QStringList path = ProgramSearchPath("KRAddressBook.exe");
  ASSERT_GE(path.size(), 4);
  EXPECT_EQ(path[0], "/nonexistent");
  EXPECT_EQ(path[1], KORIMO_TEST_RECEIVER_DIR);
  EXPECT_EQ(path[2], QCoreApplication::applicationDirPath());
  EXPECT_EQ(path[3], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../KRAddressBook"));

  EXPECT_EQ(FindProgram("link_test_receiver"), QString(KORIMO_TEST_RECEIVER_DIR) + "/link_test_receiver");
  EXPECT_EQ(FindProgram("LINK_TEST_RECEIVER.EXE"), QString(KORIMO_TEST_RECEIVER_DIR) + "/link_test_receiver");
  EXPECT_EQ(FindProgram("RUVedadORI.exe"), "");
  ProgramProcess missing;
  QString error;
  EXPECT_FALSE(missing.Start("RUVedadORI.exe", {" /true"}, &error));
  EXPECT_TRUE(error.contains("RUVedadORI.exe was not found")) << error.toStdString();
  EXPECT_FALSE(missing.IsRunning());
  EXPECT_EQ(missing.Window(), 0u);
  EXPECT_FALSE(missing.Raise());
  EXPECT_TRUE(missing.Close(100));
}

TEST_F(LinkProcessTest, AProgramGivenByItsPathIsStartedFromThereAndNowhereElse) {
  QDir().mkpath(temp.Path("own"));
  const QString copy = temp.Path("own/Stock Import");
  ASSERT_TRUE(QFile::copy(QString(KORIMO_TEST_RECEIVER_DIR) + "/link_test_receiver", copy));
  ProgramProcess& process = started_.emplace_back();
  QString error;
  ASSERT_TRUE(process.Start(copy, {"Stock Import", Record()}, &error)) << error.toStdString();
  EXPECT_NE(process.WaitForWindow(10000), 0u);
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.ProcessId())).symLinkTarget(), copy);

  // A path to no program does not fall back on the search list, where a program of that name is.
  ProgramProcess missing;
  EXPECT_FALSE(missing.Start(temp.Path("own/link_test_receiver"), {}, &error));
  EXPECT_FALSE(missing.IsRunning());
}

}  // namespace
