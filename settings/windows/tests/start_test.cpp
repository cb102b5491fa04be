// The settings program's start: the real program run the way the suite's menu starts it
// (offscreen, every box answered from a script and written to a transcript), and what it reads
// of the menu provider and the configuration at start-up.
#include "settings/core/krLoadGlobals.h"
#include "settings/windows/SetupConventions.h"

#include "CommonCode/KRAPIWindows.h"
#include "platform/suite/Calls.h"
#include "platform/suite/MenuProvider.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/ScriptedProgram.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

namespace settings {
namespace {

// Runs the built settings program as a child process against a copy of the demo data in a
// temporary folder, and reads the message boxes back from the transcript it writes.
class ProgramRun : public korimo::test::TempFolderTest {
 protected:
  void BuildDemo() { korimo::test::CopyDemo(temp); }
  QString FarmPath() const { return temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"); }

  void Start(const QStringList& arguments) {
    // An empty script: every box dismissed (OK).
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.WriteFile("script.txt", ""), temp.Path("transcript.txt"));
    // The link folder is set in the child's environment and in this process too, so that
    // FindProcessWindow here searches the same folder the program writes to.
    env.insert("KORIMO_LINK_DIR", temp.Path("link"));
    temp.SetEnv("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
    process.setProcessEnvironment(env);
    // KORIMO_SETTINGS is the program's path as the build supplies it; a start not reported within
    // 10 seconds fails the test at once.
    process.start(QStringLiteral(KORIMO_SETTINGS), arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
  }
  // The exit code once the program has ended by itself; -1 when it did not.
  int Finish() {
    // Polls for up to 30 seconds, processing this process's events between short waits.
    QDeadlineTimer deadline(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      process.waitForFinished(10);
    }
    // Still running at the deadline gives -1, and TearDown then kills the process.
    if (process.state() != QProcess::NotRunning) return -1;
    // An abnormal exit, such as a crash, is a failure that shows the program's standard error.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
    return process.exitCode();
  }
  // Looks for the child's window by its process id until it appears, the process ends or 30
  // seconds pass, and returns 0 with a failure when none was found.
  krlink::WindowHandle WaitForWindow() {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
      if (const krlink::WindowHandle w = FindProcessWindow(process.processId())) return w;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    ADD_FAILURE() << "no window: " << process.readAllStandardError().toStdString();
    return 0;
  }
  // Transcript lines are tab-separated with escaped fields; each field is unescaped, and only
  // lines whose first field is "MsgBox" are kept.
  std::vector<QStringList> Boxes() const {
    std::vector<QStringList> boxes;
    for (const QString& line : temp.ReadLines("transcript.txt")) {
      QStringList fields = line.split('\t');
      for (QString& f : fields) f = suite::UnescapeField(f);
      if (fields.value(0) == "MsgBox") boxes.push_back(fields);
    }
    return boxes;
  }
  // Kills a program still running when the test ends, so no child outlives the fixture or its
  // temporary folder.
  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }

  QProcess process;
};

TEST_F(ProgramRun, WithoutACurrentSeasonOnlyTheRefusalIsShownEvenWithTheSwitch) {
  BuildDemo();
  // Clearing the farm's current season makes the program refuse to start, even with /TRUE given.
  korimo::test::Exec(FarmPath(), QStringLiteral("UPDATE [Farm Details] SET [Current Season] = Null"));
  Start({"/TRUE"});
  EXPECT_EQ(Finish(), 1);  // a refused start fails
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  //                                   prompt, buttons, title, heading, detail, style, reserved, launch flag
  EXPECT_EQ(boxes[0].mid(0, 9).join('|').toStdString(),
            "MsgBox|Please add a season in the Map module first|0|Kowhai Downs Station|Map Setup Required||6|0|False");
}

TEST_F(ProgramRun, AMissingFarmDatabaseIsShownOnceAndTheProgramFails) {
  BuildDemo();
  // Without Farm32.mdb the program shows error 3024 in one box and exits with a non-zero code.
  ASSERT_TRUE(QFile::remove(FarmPath()));
  Start({});
  const int code = Finish();
  EXPECT_NE(code, -1);  // it ended by itself
  EXPECT_NE(code, 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Fields 4, 5 and 6 are the heading, the detail and the style.
  EXPECT_EQ(boxes[0].value(4), "An Error has Occurred");
  EXPECT_EQ(boxes[0].value(5), "Error 3024");
  EXPECT_EQ(boxes[0].value(6), "6");
}

TEST_F(ProgramRun, TheWindowOfTheDemoIsFoundThroughTheLinkAndClosesFromOutside) {
  BuildDemo();
  Start({"/TRUE"});
  // Closing the window from outside ends the program with code 0 and no box.
  const krlink::WindowHandle window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(GetWindowTitle(window), "Kowhai Downs Station Configuration");
  CloseAppWindow(window);
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Boxes().empty());
}

// --- the launch values ------------------------------------------------------------------------------

TEST(ReadmenuOptions, TheModuleKeyFollowsTheLaunchOption) {
  suite::MenuData data = suite::BuiltinMenuData();
  // Option 3 is given "MAP" in the shared data; the last case shows it yields an empty key.
  data.launchOptions[3].moduleName = QStringLiteral("MAP");
  struct Case {
    int option;
    QString moduleName;  // what the provider calls the module ("" leaves the data's own)
    QString key;
  };
  // Option 16 keeps the data's own module name and gets CB_WAGE_PAY; option 18 gets DIARY whatever
  // name the provider gives it.
  const Case cases[] = {{14, "FARM", "FARM"},
                        {11, "CASHBOOK", "CASHBOOK"},
                        {16, "", "CB_WAGE_PAY"},
                        {18, "SOMETHING", "DIARY"},
                        {3, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Each case works on its own copy, so one case's module name does not carry into the next.
    suite::MenuData menus = data;
    if (!c.moduleName.isEmpty()) menus.launchOptions[c.option].moduleName = c.moduleName;
    // Installs these menus and this launch option for the session read below, only while this
    // object lives.
    suite::ScopedComponents components;
    components.UseMenus(menus, c.option);
    SettingsSession session;
    ReadmenuOptions(session);
    EXPECT_EQ(session.gLaunchOption, c.option);
    EXPECT_EQ(session.gModuleKey, c.key);
  }
}

TEST(ReadmenuOptions, AFailureComesBackWithTheModuleAndProcedureInFront) {
  suite::ScopedComponents components;
  const suite::MenuProviderFactory previous = suite::CurrentMenuProviderFactory();
  // The factory raises error 429 instead of returning a provider.
  suite::SetMenuProviderFactory([]() -> std::unique_ptr<suite::MenuProviderComponent> {
    vb::Raise(429, QStringLiteral("ActiveX component can't create object"), QStringLiteral("KRMenus"));
  });
  SettingsSession session;
  try {
    ReadmenuOptions(session);
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 429);
    // The number passes through unchanged; the description gains "krLoadGlobals - ReadmenuOptions"
    // and a CRLF in front of the original text.
    EXPECT_EQ(e.Description(), "krLoadGlobals - ReadmenuOptions\r\nActiveX component can't create object");
  }
  // Puts back the factory that was current before, for the tests that follow.
  suite::SetMenuProviderFactory(previous);
}

TEST(GetCountryName, NamesTheFourCountries) {
  korimo::test::TempFolder temp;
  // Codes 55, 61, 598 and 64 name their countries; any other code, such as 0 or 44, gives New
  // Zealand.
  const std::pair<const char*, const char*> cases[] = {{"55", "Brazil"},     {"61", "Australia"},
                                                       {"598", "Uruguay"},   {"64", "New Zealand"},
                                                       {"0", "New Zealand"}, {"44", "New Zealand"}};
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    // Each case rewrites Korimo.ini under the temporary public folder before the name is read.
    temp.WriteFile("public/Korimo/Common/Korimo.ini", QByteArray("[WINDOWS]\r\nCountry=") + code + "\r\n");
    EXPECT_EQ(GetCountryName(), name);
  }
}

TEST(FitSetupName, CutsOrPadsToTwentyFiveCharacters) {
  // Four characters get 21 spaces added to reach 25, and 30 are cut to 25.
  EXPECT_EQ(FitSetupName("Farm"), "Farm" + QString(21, ' '));
  EXPECT_EQ(FitSetupName(QString(30, 'x')), QString(25, 'x'));
  // PageName gives back the name without the padding.
  EXPECT_EQ(PageName({FitSetupName("Farm"), "F", 0}), "Farm");
}

}  // namespace
}  // namespace settings
