// The real program, run with a dialog script and no display: refused command lines, and the
// employee picker's report to the wage window.
#include "CommonCode/KRAPIWindows.h"
#include "CommonCode/UpdateAtWork.h"
#include "platform/dao/FileHold.h"
#include "platform/suite/Calls.h"
#include "platform/link/Link.h"
#include "tests/support/DataSets.h"
#include "tests/support/ScriptedProgram.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace {

struct Received {
  krlink::MessageId message;
  std::int64_t wParam;
  std::int64_t lParam;
  bool senderWaiting;  // the program was still running when the answer went back
};

class ProgramTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override { korimo::test::CopyDemo(temp); }

  void Start(const QStringList& arguments) {
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.WriteFile("answers.txt", ""), temp.Path("calls.txt"));
    process.setProcessEnvironment(env);
    process.start(KORIMO_ADDRESS_BOOK, arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // Waits for the program to end while this process goes on answering its messages.
  int Finish() {
    QDeadlineTimer deadline(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      process.waitForFinished(10);
    }
    EXPECT_EQ(process.state(), QProcess::NotRunning);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
    return process.exitCode();
  }

  krlink::WindowHandle WaitForWindow() {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      if (const krlink::WindowHandle w = FindProcessWindow(process.processId())) return w;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    ADD_FAILURE() << "no window: " << process.readAllStandardError().toStdString();
    return 0;
  }

  // A stand-in for the wage window that takes 300 ms over each message.
  void Listen() {
    wageWindow = krlink::HookWindow(
        "Rovevudo",
        [this](krlink::MessageId message, std::int64_t wParam, std::int64_t lParam) -> std::optional<std::int64_t> {
          if (message == krlink::kWmClose || message == krlink::kMsgActivate) return std::nullopt;
          QThread::msleep(300);
          received.push_back({message, wParam, lParam, krlink::IsProcessAlive(process.processId())});
          return 0;
        });
    ASSERT_NE(wageWindow, 0u);
  }

  void TearDown() override {
    if (wageWindow != 0) krlink::UnhookWindow(wageWindow);
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }

  QProcess process;
  krlink::WindowHandle wageWindow = 0;
  std::vector<Received> received;
};

TEST_F(ProgramTest, CommandLinesThatDoNotReadAreRefusedWithoutAWindow) {
  const std::vector<QStringList> lines = {
      {}, {"1,x,True,False"}, {"1,5,True"}, {"0,0,True,maybe"}, {"2,0,False,False"}, {"1,2.5,True,False"}, {" "}};
  int expectedLines = 0;
  for (const QStringList& arguments : lines) {
    SCOPED_TRACE(arguments.join(" ").toStdString());
    Start(arguments);
    EXPECT_EQ(Finish(), 1);
    const QStringList calls = temp.ReadLines("calls.txt");
    ASSERT_EQ(calls.size(), ++expectedLines);
    const QStringList fields = calls.last().split('\t');
    ASSERT_GE(fields.size(), 6);
    EXPECT_EQ(fields[0], "MsgBox");
    EXPECT_EQ(fields[4], "Invalid Execution");
    EXPECT_EQ(fields[5], "Unable to Start Address Book");
  }
}

TEST_F(ProgramTest, PickerSendsTheAddressToTheWageWindowAndEndsAfterTheAnswer) {
  Listen();
  Start({"1,3,True,True"});
  const krlink::WindowHandle window = WaitForWindow();
  EXPECT_EQ(GetWindowTitle(window), "Employees");
  CloseAppWindow(window);
  EXPECT_EQ(Finish(), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, krlink::RegisterWindowMessage("MSG_TESTMESSAGE"));
  EXPECT_EQ(received[0].wParam, 3);
  EXPECT_EQ(received[0].lParam, 0);
  EXPECT_TRUE(received[0].senderWaiting);
  EXPECT_TRUE(temp.ReadLines("calls.txt").isEmpty());
}

TEST_F(ProgramTest, PickerWithoutWageWindowEndsQuietly) {
  Start({"1,3,", "true,1"});
  CloseAppWindow(WaitForWindow());
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(temp.ReadLines("calls.txt").isEmpty());
}

TEST_F(ProgramTest, OrdinaryRunsSendNothing) {
  Listen();
  for (const QString& line : {QString("1,25,True,False"), QString("0,0,False,False")}) {
    SCOPED_TRACE(line.toStdString());
    Start({line});
    const krlink::WindowHandle window = WaitForWindow();
    EXPECT_EQ(GetWindowTitle(window), "Address Book");
    CloseAppWindow(window);
    EXPECT_EQ(Finish(), 0);
  }
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(temp.ReadLines("calls.txt").isEmpty());
}

// A data set the address book cannot use (held by the update program at work on it or by another
// program, a file missing or a link in its place): one box, as the other programs tell it at their
// start, no window, and the program fails; the picker alike. The update program at work is told
// as that, a link as the update program tells it, the rest in the engine's own words.
TEST_F(ProgramTest, ADataSetThatCannotBeOpenedIsToldInOneBoxAndNoWindowOpens) {
  const QString data = temp.PublicDocuments() + "/data";
  const QString away = temp.Path("elsewhere/Wage32.mdb");
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> spoil;
    const char* detail;  // "": the plain box of an update in progress, no error
    QString prompt;      // the whole prompt where it is fixed
  };
  const Case cases[] = {
      {"held by the update program",
       [&] {
         return std::make_shared<std::pair<UpdateAtWork, dao::FileHold>>(
             std::piecewise_construct, std::forward_as_tuple(data), std::forward_as_tuple(data + "/Wage32.mdb"));
       },
       "",
       "The update program is updating the data set in " + data +
           " now. Start this program again when the update has finished."},
      {"held by another program", [&] { return std::make_shared<dao::FileHold>(data + "/Wage32.mdb"); }, "Error 3045",
       "Could not use '" + data + "/Wage32.mdb'; file already in use."},
      {"the farm file missing",
       [&] {
         EXPECT_TRUE(QFile::rename(data + "/Farm32.mdb", data + "/Farm32.away"));
         return nullptr;
       },
       "Error 3024", ""},
      {"a link in the wage file's place",
       [&] {
         EXPECT_TRUE(QDir().mkpath(QFileInfo(away).absolutePath()));
         EXPECT_TRUE(QFile::rename(data + "/Wage32.mdb", away));
         EXPECT_TRUE(QFile::link(away, data + "/Wage32.mdb"));
         return nullptr;
       },
       "Error 3051",
       data + "/Wage32.mdb is a link to another file, not a database, so it has not been opened. Put the database the "
              "link leads to in its place and start the program again."},
  };
  for (const Case& c : cases) {
    for (const QString& line : {QString("0,0,False,False"), QString("1,3,True,True")}) {
      SCOPED_TRACE(std::string(c.name) + " " + line.toStdString());
      QFile::remove(temp.Path("calls.txt"));
      const std::shared_ptr<void> hold = c.spoil();
      Start({line});
      EXPECT_EQ(Finish(), 1);
      const QStringList calls = temp.ReadLines("calls.txt");
      ASSERT_EQ(calls.size(), 1) << calls.join("\n").toStdString();
      const QStringList fields = calls[0].split('\t');
      ASSERT_GE(fields.size(), 6);
      EXPECT_EQ(fields[0], "MsgBox");
      EXPECT_FALSE(fields[1].contains("was generated in")) << fields[1].toStdString();
      EXPECT_TRUE(fields[1].contains(data)) << fields[1].toStdString();
      EXPECT_EQ(fields[4], *c.detail ? "An Error has Occurred" : "Update in Progress");
      EXPECT_EQ(fields[5], c.detail);
      if (!c.prompt.isEmpty()) {
        EXPECT_EQ(suite::UnescapeField(fields[1]), c.prompt);
      }
      QFile::rename(data + "/Farm32.away", data + "/Farm32.mdb");
      if (QFileInfo(data + "/Wage32.mdb").isSymLink() && QFile::remove(data + "/Wage32.mdb"))
        QFile::rename(away, data + "/Wage32.mdb");
    }
  }
}

}  // namespace
