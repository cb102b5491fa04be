// The real program started the way the suite's menu starts it, offscreen and in scripted mode:
// every message box is answered from a script and written to a transcript.
#include "WageFixture.h"

#include "CommonCode/UpdateAtWork.h"
#include "platform/dao/FileHold.h"
#include "platform/suite/Calls.h"
#include "tests/support/ScriptedProgram.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace wagebook {
namespace {

struct Box {
  QString prompt, title, heading, detail;
  int buttons = -1, style = -1;
};

class StartupRunTest : public korimo::test::TempFolderTest {
 protected:
  // The wage book ended by itself (not killed at its deadline, -1, nor crashed, -2) with a failure.
  static void FailedByItself(int code) {
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1);
    EXPECT_NE(code, -2);
  }
  // Runs KRWageBook with the arguments; returns its exit code (-1 when it did not end by itself).
  int RunWageBook(const QStringList& arguments, const QString& programPath = QStringLiteral(KORIMO_STANDIN_DIR)) {
    temp.WriteFile("script.txt", "");  // no answers: every box is answered as dismissed (OK)
    QProcess process;
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("transcript.txt"));
    env.insert("KORIMO_PROGRAM_PATH", programPath);
    env.insert("KORIMO_STANDIN_RECORD", temp.Path("record.txt"));
    env.insert("KORIMO_LINK_DIR", temp.Path("link"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KORIMO_WAGEBOOK), arguments);
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  }
  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    for (const QString& line : temp.ReadLines("transcript.txt")) {
      const QStringList f = line.split('\t');
      if (f.value(0) != "MsgBox") continue;
      Box b;
      b.prompt = suite::UnescapeField(f.value(1));
      b.buttons = f.value(2).toInt();
      b.title = suite::UnescapeField(f.value(3));
      b.heading = suite::UnescapeField(f.value(4));
      b.detail = suite::UnescapeField(f.value(5));
      b.style = f.value(6).toInt();
      boxes.push_back(b);
    }
    return boxes;
  }
  QStringList StandInStarts() const {
    QStringList starts;
    for (const QString& line : temp.ReadLines("record.txt"))
      if (line.startsWith("start ")) starts << line;
    return starts;
  }
  void TearDown() override {
    for (const QString& line : StandInStarts()) ::kill(line.section(' ', 1, 1).toInt(), SIGTERM);
  }
  void DemoWithoutWageEmployees() {
    test::CopyDemo(temp);
    test::Exec(test::FarmPath(temp), "UPDATE Addresses SET WageFlag = False");
  }
};

TEST_F(StartupRunTest, WithoutACommandLineTheProgramRefusesToStart) {
  // No data set at all: opening the wage database would show its own error. Refused, the program
  // fails, as the address book does.
  EXPECT_EQ(RunWageBook({}), 1);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Invalid Execution");
  EXPECT_EQ(boxes[0].detail, "Unable to Start Rovevudo");
  EXPECT_TRUE(StandInStarts().isEmpty());
}

TEST_F(StartupRunTest, NoListedEmployeeSendsTheUserToTheAddressBookAndEnds) {
  DemoWithoutWageEmployees();
  EXPECT_EQ(RunWageBook({"demo"}), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "No Employees Found");
  EXPECT_EQ(boxes[0].prompt,
            "There are no current Employees listed in the database.\r\n\r\n"
            "You will now be taken to the address book where you can enter your Employees' details.");
  EXPECT_EQ(boxes[0].title, "Kowhai Downs Station");
  EXPECT_EQ(boxes[0].buttons, 0);
  EXPECT_EQ(boxes[0].style, 6);
  QDeadlineTimer deadline(10000);
  while (StandInStarts().isEmpty() && !deadline.hasExpired()) QTest::qWait(20);
  ASSERT_EQ(StandInStarts().size(), 1);
  EXPECT_EQ(StandInStarts()[0].section(' ', 2), "0,0,False,True");
}

TEST_F(StartupRunTest, WithoutAnAddressBookOnlyTheMessageIsShown) {
  DemoWithoutWageEmployees();
  EXPECT_EQ(RunWageBook({"demo", "two words"}, temp.Path("nowhere")), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "No Employees Found");
  QTest::qWait(200);
  EXPECT_TRUE(StandInStarts().isEmpty());
}

TEST_F(StartupRunTest, AMissingWageDatabaseIsShownOnceAndTheProgramFails) {
  test::CopyDemo(temp);
  ASSERT_TRUE(QFile::remove(test::WagePath(temp)));
  const int code = RunWageBook({"demo"});
  FailedByItself(code);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "An Error has Occurred");
  EXPECT_TRUE(boxes[0].detail.contains("3024") || boxes[0].prompt.contains("3024"))
      << boxes[0].prompt.toStdString() << " / " << boxes[0].detail.toStdString();
  EXPECT_TRUE(StandInStarts().isEmpty());
}

// A data file the employee list cannot be read from: one box naming the file, no address book,
// and the program fails.
TEST_F(StartupRunTest, AnUnreadableDataFileIsNamedInOneBoxTheAddressBookIsNotStartedAndTheProgramFails) {
  struct Case {
    const char* kind;
    QString (*file)(const korimo::test::TempFolder&);
    std::function<void(const QString& path)> spoil;
    const char* detail;
  };
  const Case cases[] = {
      {"farm file of bytes", test::FarmPath,
       [](const QString& path) {
         QFile farm(path);
         ASSERT_TRUE(farm.open(QIODevice::WriteOnly | QIODevice::Truncate));
         farm.write(QByteArray(4096, '\x5a'));
       },
       "Error 3343"},
      {"a farm file in the wage file's place", test::WagePath,
       [this](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::copy(test::FarmPath(temp), path));
       },
       "Error 3078"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    test::CopyDemo(temp);
    QFile::remove(temp.Path("transcript.txt"));
    const QString path = c.file(temp);
    c.spoil(path);
    const int code = RunWageBook({"demo"});
    FailedByItself(code);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "An Error has Occurred");
    EXPECT_TRUE(boxes[0].prompt.contains(path)) << boxes[0].prompt.toStdString();
    EXPECT_EQ(boxes[0].detail, c.detail);
    QTest::qWait(200);
    EXPECT_TRUE(StandInStarts().isEmpty());
  }
}

// A wage file the program cannot open at its start is told in one box that says why and what to
// do: the update program at work on the data set (early in an update, before its last renames),
// in the plain box of an update in progress, or a link in the file's place, in the update
// program's own words for a link. The program fails and starts nothing.
TEST_F(StartupRunTest, AWageFileHeldByTheUpdateOrALinkIsToldAsWhatItIs) {
  const struct {
    const char* kind;
    std::function<std::shared_ptr<void>(const QString& wage)> spoil;
    const char* detail;
    QString prompt;
  } cases[] = {
      {"held by the update program",
       [](const QString& wage) {
         return std::make_shared<std::pair<UpdateAtWork, dao::FileHold>>(
             std::piecewise_construct, std::forward_as_tuple(QFileInfo(wage).absolutePath()),
             std::forward_as_tuple(wage));
       },
       "",
       "The update program is updating the data set in " + test::DataFolder(temp) +
           " now. Start this program again when the update has finished."},
      {"a link",
       [this](const QString& wage) {
         EXPECT_TRUE(QFile::rename(wage, temp.Path("Wage32.mdb")));
         EXPECT_TRUE(QFile::link(temp.Path("Wage32.mdb"), wage));
         return nullptr;
       },
       "Error 3051",
       test::WagePath(temp) +
           " is a link to another file, not a database, so it has not been opened. Put the database the link "
           "leads to in its place and start the program again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    test::CopyDemo(temp);
    QFile::remove(temp.Path("transcript.txt"));
    const std::shared_ptr<void> kept = c.spoil(test::WagePath(temp));
    FailedByItself(RunWageBook({"demo"}));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.prompt);
    EXPECT_EQ(boxes[0].detail, c.detail);
    // The update at work is the expected state, told as such; a link is an error.
    EXPECT_EQ(boxes[0].heading, *c.detail ? "An Error has Occurred" : "Update in Progress");
    QTest::qWait(200);
    EXPECT_TRUE(StandInStarts().isEmpty());
  }
}

}  // namespace
}  // namespace wagebook
