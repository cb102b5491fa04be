// The suite menus, help and hand-off on the real main window over the demo data set: F1 opening
// the wage book's help page in the help window, the modules menu popping up under its title
// button, a host starting the wage book under its module name and closing it, and the Tools
// menu's Update Databases, with the programs found as `make demo` finds them.
#include "WageWindowFixture.h"

#include "wagebook/windows/PHWage.h"
#include "wagebook/windows/basWageRS.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Menu.h"
#include "platform/link/Link.h"
#include "platform/suite/Dialogs.h"
#include "platform/suite/Help.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorBoxes.h"
#include "tests/support/Files.h"
#include "tests/support/StandIns.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>

namespace wagebook {
namespace {

using test::WageWindowTest;

class WageMenusTest : public WageWindowTest {
 protected:
  void SetUp() override {
    WageWindowTest::SetUp();
    // The program's folder, where the build puts the help files beside the wage book.
    WriteSetting(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), QStringLiteral(KORIMO_PROGRAM_DIR));
    // Every box asks the show check first: the screen's pointer is noted then.
    showCheck_ = suite::CurrentShowCheck();
    suite::SetShowCheck([this] {
      pointersAtBoxes.push_back(forms::Screen::MousePointer());
      return showCheck_ ? showCheck_() : QString();
    });
  }

  void TearDown() override {
    suite::SetShowCheck(showCheck_);
    WageWindowTest::TearDown();
  }

  // The screen's mouse pointer as each box showed.
  std::vector<int> pointersAtBoxes;
  // Each box showed with the windows' own pointers, no hourglass.
  void ExpectNoHourglassAtBoxes() const {
    for (const int pointer : pointersAtBoxes) EXPECT_EQ(pointer, forms::vbDefault);
  }

  // An update program of the test's own in a folder of its own, which notes its start in
  // update-started.txt; the folder.
  QString RecordingUpdateProgram(const QByteArray& interpreter = "/bin/sh") {
    const QString program = temp.WriteFile(
        "update/KorimoUpdate", "#!" + interpreter + "\necho started >> '" + temp.Path("update-started.txt").toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return temp.Path("update");
  }
  bool UpdateStarted() const { return QFileInfo::exists(temp.Path("update-started.txt")); }

  // The folders `make demo` puts on KORIMO_PROGRAM_PATH for this build, as its script prints them.
  static QByteArray DemoProgramPath() {
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(KORIMO_PROGRAM_PATH_SCRIPT), QStringLiteral(KORIMO_BUILD_DIR)});
    EXPECT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    return script.readAllStandardOutput().trimmed();
  }

  suite::ShowCheck showCheck_;

  // Chooses an item of the Tools menu as the user does: the title bar's Tools button pops the menu
  // up, and the item is clicked in it.
  void ChooseTool(const QString& caption) {
    bool chosen = false;
    QTimer::singleShot(50, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : menu->actions()) {
          if (action->text() != caption) continue;
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
          chosen = true;
        }
        if (!chosen) menu->close();
      }
    });
    QTest::mouseClick(c->els_TitleButton[1], Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_TRUE(chosen) << caption.toStdString() << " is not in the Tools menu";
  }

  // The key, sent where the keyboard's input goes.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(window);
    QTest::keyClick(target, key, modifiers);
  }
};

TEST_F(WageMenusTest, FOneInTheWageWindowShowsTheWageBooksHelpPage) {
  StartProgram(QString());
  suite::SetHelpViewerFactory({});  // the program's own help window (the fixture's double is put back after)
  Start();
  ASSERT_EQ(window->HelpContextID(), 7000);
  const QString helpFile = GetHelpFolder() + "/Korimo.chm";
  EXPECT_EQ(session.MenuHelpFile, helpFile);
  EXPECT_EQ(forms::AppHelpFile(), helpFile);
  const QString page = QFileInfo(QStringLiteral(KORIMO_PROGRAM_DIR "/Help/Korimo/wages.html")).canonicalFilePath();
  ASSERT_FALSE(page.isEmpty()) << "the build copies the help files beside the wage book";

  Press(Qt::Key_F1);
  EXPECT_EQ(suite::ShownHelpPage(), page);

  // "How Do I" opens the same page; after "Help Topics" (the contents) F1 opens the window's topic.
  suite::CreateHelpViewer()->CloseAll();
  EXPECT_EQ(suite::ShownHelpPage(), "");
  window->Control<forms::Menu>("mnu_help", 0)->Click();
  EXPECT_EQ(window->Control<forms::Menu>("mnu_help", 0)->Caption(), "How Do I");
  EXPECT_EQ(suite::ShownHelpPage(), page);
  window->Control<forms::Menu>("mnu_help", 1)->Click();
  EXPECT_TRUE(suite::ShownHelpPage().endsWith("/Help/Korimo/index.html"));
  EXPECT_EQ(window->HelpContextID(), 7001);
  Press(Qt::Key_F1);
  EXPECT_EQ(suite::ShownHelpPage(), page);
  suite::CreateHelpViewer()->CloseAll();
}

TEST_F(WageMenusTest, CtrlMPopsTheModulesMenuUnderItsTitleButton) {
  Start();
  struct Popup {
    bool shown = false;
    QRect at;
    QStringList captions;
  } popup;
  QTimer::singleShot(50, [&popup] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      popup.shown = true;
      popup.at = menu->geometry();
      for (QAction* a : menu->actions())
        if (a->isVisible()) popup.captions << a->text();
      menu->close();
    }
  });
  Press(Qt::Key_M, Qt::ControlModifier);
  QTest::qWait(100);
  ASSERT_TRUE(popup.shown);
  EXPECT_EQ(popup.captions, (QStringList{"Cashbook", "Wages", "Address Book", "Settings", "Close Korimo"}));
  // Its corner just inside the button's left edge, just below the button.
  const QWidget* button = c->els_TitleButton[0];
  const QRect buttonAt(button->mapToGlobal(QPoint(0, 0)), button->size());
  EXPECT_GE(popup.at.left(), buttonAt.left());
  EXPECT_LE(popup.at.left(), buttonAt.left() + 4);
  EXPECT_GE(popup.at.top(), buttonAt.bottom() - 4);
  EXPECT_LE(popup.at.top(), buttonAt.bottom() + 4);
}

TEST_F(WageMenusTest, AHostStartsTheWageBookUnderItsModuleNameAndFinishClosesEveryWindow) {
  wgConnector connector(session);
  connector.RoveVudo()->ReadySetGo("FARM");
  ASSERT_FALSE(session.MainWindow.isNull());
  auto* wage = dynamic_cast<frmWage*>(session.MainWindow.data());
  ASSERT_NE(wage, nullptr);
  EXPECT_TRUE(wage->isVisible());
  EXPECT_EQ(wage->Caption(), "Rovevudo");
  EXPECT_EQ(session.CurrentModuleName, "FARM");
  EXPECT_EQ(session.CommandText, "FARM");
  EXPECT_EQ(wage->Controls().cboEmployee->Text(), "Ngata, Aroha");
  EXPECT_EQ(connector.RoveVudo()->CheckEmployees(), "");

  // Another window of the program open beside it.
  auto* other = new forms::Form(nullptr, QStringLiteral("frmOther"));
  other->SetDeleteOnUnload(true);
  other->Show();
  ASSERT_EQ(forms::Forms().size(), 2);

  connector.RoveVudo()->Finish();
  EXPECT_TRUE(forms::Forms().isEmpty());
  EXPECT_TRUE(session.MainWindow.isNull());
  EXPECT_TRUE(session.WageDB.IsNothing());
  EXPECT_FALSE(wage->isVisible());
  EXPECT_EQ(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
}

// Update Databases, with the programs found where `make demo` finds them: the wage book closes as
// a host closes it, letting go of every file of the data set (the farm file it keeps open between
// lookups too), and the update program it starts then holds the set and updates it.
TEST_F(WageMenusTest, UpdateDatabasesLetsGoOfTheSetAndTheUpdateProgramUpdatesIt) {
  temp.SetEnv("KORIMO_PROGRAM_PATH", DemoProgramPath());
  // The update program's boxes are answered and recorded; its map pictures from a program folder
  // of the test's own.
  temp.SetEnv("KORIMO_DIALOG_SCRIPT", temp.WriteFile("script.txt", "").toUtf8());
  temp.SetEnv("KORIMO_DIALOG_TRANSCRIPT", temp.Path("update-boxes.txt").toUtf8());
  const QString program = temp.Path("prog");
  korimo::test::CopyTree(QStringLiteral(KORIMO_UPDATE_DIR "/Templates"), program + "/Templates");
  WriteSetting(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), program);
  // As the program runs: the files it opens for its lookups stay open between them.
  dao::KeepFilesOpen keepFiles(dao::KeptLogs::LeftOpen);
  Start();
  ASSERT_FALSE(session.MainWindow.isNull());

  ChooseTool("Update Databases");
  const auto started = session.StartedPrograms.find("korimoupdate");
  ASSERT_NE(started, session.StartedPrograms.end())
      << components.messageBox.Calls().size() << " boxes, the first: "
      << (components.messageBox.Calls().empty() ? std::string()
                                                : components.messageBox.Calls()[0].prompt.toStdString());
  const std::int64_t pid = started->second;
  const auto end = qScopeGuard([pid] {
    if (krlink::IsProcessAlive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  });
  // The wage book closed as its host closes it: every window unloaded, its database closed.
  EXPECT_TRUE(session.MainWindow.isNull());
  EXPECT_TRUE(forms::Forms().isEmpty());
  EXPECT_TRUE(session.WageDB.IsNothing());
  EXPECT_TRUE(components.messageBox.Calls().empty());

  QDeadlineTimer deadline(300000);
  while (krlink::IsProcessAlive(pid) && !deadline.hasExpired()) QTest::qWait(50);
  ASSERT_FALSE(krlink::IsProcessAlive(pid)) << "the update did not end";
  // The update held the set: it was not refused as in use, and it backed the set up and updated it.
  const QStringList boxes = temp.ReadLines("update-boxes.txt");
  EXPECT_FALSE(boxes.join('\n').contains("in use")) << boxes.join('\n').toStdString();
  const QString data = test::DataFolder(temp);
  EXPECT_EQ(QDir(data + "/backup").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
  EXPECT_FALSE(QFileInfo::exists(data + "/KorimoUpdate.renames"));
  EXPECT_TRUE(QDir(data).entryList({"*Staged*"}, QDir::Files).isEmpty());
}

// Without the update program, the choice tells so plainly, with where it was looked for, and the
// wage book stays as it was.
TEST_F(WageMenusTest, UpdateDatabasesWithoutTheUpdateProgramSaysSoAndClosesNothing) {
  // A folder named twice is looked in once.
  temp.SetEnv("KORIMO_PROGRAM_PATH", (temp.Path("programs") + ":" + temp.Path("programs") + "/").toUtf8());
  Start();
  components.messageBox.Answer(suite::kAnswerOk);
  ChooseTool("Update Databases");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.heading, "Program Not Found");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_TRUE(
      box.prompt.startsWith("Update Databases needs the program KorimoUpdate, which was not found. It was "
                            "looked for in: " +
                            temp.Path("programs") + ", "))
      << box.prompt.toStdString();
  EXPECT_TRUE(
      box.prompt.endsWith("Nothing was closed or changed. Install KorimoUpdate with the other Korimo "
                          "programs, then choose Update Databases again."))
      << box.prompt.toStdString();
  EXPECT_EQ(box.prompt.count(temp.Path("programs")), 1) << box.prompt.toStdString();
  EXPECT_TRUE(components.errorLog.Reports().empty());
  ASSERT_FALSE(session.MainWindow.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(session.WageDB.IsNothing());
  EXPECT_EQ(c->cboEmployee->Text(), "Ngata, Aroha");
  ExpectNoHourglassAtBoxes();
}

// While another program of the suite uses the data set (the address book the wage book started,
// or any program with one of the set's databases open), the update would refuse it: the choice
// says which program uses it, and the wage book stays open; the update is not started.
TEST_F(WageMenusTest, UpdateDatabasesWhileAnotherProgramUsesTheSetNamesItAndClosesNothing) {
  const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  struct Case {
    const char* name;
    std::function<void(std::function<void()>& end)> useTheSet;
    QString user;
  };
  const std::vector<Case> cases = {
      {"the address book started from the Modules menu",
       [&](std::function<void()>&) {
         HandOverMenuChoice(session, 0, QStringLiteral("Address Book"));
         ASSERT_NE(session.StartedPrograms.count("kraddressbook"), 0u);
       },
       QStringLiteral("Address Book")},
      {"another program with the farm file open",
       [&](std::function<void()>& end) {
         const QString farm = GetDataFileName();
         auto other = std::make_shared<korimo::test::ChildProcess>([farm](const std::function<void()>& keep) {
           dao::Database db = dao::DBEngine().OpenDatabase(farm);
           keep();
           db.Close();
         });
         ASSERT_EQ(other->Ready(), 0);
         end = [other] { other->Release(); };
       },
       programName},
  };
  Start();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    korimo::test::StandIns standIns{temp, KORIMO_STANDIN_DIR};
    temp.SetEnv("KORIMO_PROGRAM_PATH", (QStringLiteral(KORIMO_STANDIN_DIR ":") + RecordingUpdateProgram()).toUtf8());
    std::function<void()> end;
    each.useTheSet(end);
    const auto ended = qScopeGuard([&] {
      if (end) end();
    });
    const std::size_t before = components.messageBox.Calls().size();
    components.messageBox.Answer(suite::kAnswerOk);
    ChooseTool("Update Databases");
    ASSERT_EQ(components.messageBox.Calls().size(), before + 1);
    const suite::MessageBoxCall box = components.messageBox.Calls().back();
    EXPECT_EQ(box.heading, "Data Set In Use");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.prompt, "Update Databases needs the data set to itself, and " + each.user +
                              " is using it.\r\n\r\nNothing was closed or changed. Close " + each.user +
                              ", then choose Update Databases again.");
    ExpectNoHourglassAtBoxes();
    EXPECT_FALSE(UpdateStarted());
    ASSERT_FALSE(session.MainWindow.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(session.WageDB.IsNothing());
  }
}

// An update program that is there but cannot be started is found only once the wage book has
// closed: the box says so, and says the wage book was closed.
TEST_F(WageMenusTest, UpdateDatabasesThatCannotBeStartedTellsTheWageBookClosed) {
  temp.SetEnv("KORIMO_PROGRAM_PATH", RecordingUpdateProgram("/no/such/interpreter").toUtf8());
  Start();
  components.messageBox.Answer(suite::kAnswerOk);
  ChooseTool("Update Databases");
  EXPECT_TRUE(session.MainWindow.isNull());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.heading, "Program Not Started");
  EXPECT_TRUE(box.prompt.startsWith("Update Databases needs the program KorimoUpdate, which was found but could not "
                                    "be started ("))
      << box.prompt.toStdString();
  EXPECT_TRUE(box.prompt.endsWith("The wage book has been closed, and nothing was changed. Install KorimoUpdate "
                                  "again with the other Korimo programs and start it, or start the wage book and "
                                  "choose Update Databases again."))
      << box.prompt.toStdString();
  ExpectNoHourglassAtBoxes();
  EXPECT_FALSE(UpdateStarted());
}

// Under the program's own event loop the box is shown and waits for its answer: the wage book's
// last window has unloaded, and the program ends only once the box is answered.
TEST_F(WageMenusTest, UpdateDatabasesThatCannotBeStartedWaitsOnItsBoxBeforeTheProgramEnds) {
  temp.SetEnv("KORIMO_PROGRAM_PATH", RecordingUpdateProgram("/no/such/interpreter").toUtf8());
  Start();
  // The program's own ending and its own boxes.
  const std::function<void()> testsQuit = forms::SetQuitAction({});
  const suite::MessageBoxFactory scripted = suite::CurrentMessageBoxFactory();
  suite::SetMessageBoxFactory([] { return std::make_unique<suite::QtMessageBox>(); });
  const auto restore = qScopeGuard([&] {
    suite::SetMessageBoxFactory(scripted);
    forms::SetQuitAction(testsQuit);
  });
  QStringList shown;  // each box as it waited: its heading, and whether a window was still loaded
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<suite::MessageDialog*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    shown << box->HeadingText() + (forms::Forms().isEmpty() ? "" : " over a loaded window");
    box->ButtonFor(suite::kAnswerOk)->click();
  });
  answer.start(20);
  QTimer::singleShot(0, [&] { ChooseTool("Update Databases"); });
  // Should the program never end, the test does.
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
    QCoreApplication::exit(1);
  });
  stop.start(60000);
  EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
  EXPECT_EQ(shown.join(" | ").toStdString(), "Program Not Started");
  EXPECT_TRUE(session.MainWindow.isNull());
  EXPECT_TRUE(forms::Forms().isEmpty());
  ExpectNoHourglassAtBoxes();
  EXPECT_FALSE(UpdateStarted());
}

// A window over the wage book whose closing fails keeps the set open: the failure is told, and the
// update is not started.
TEST_F(WageMenusTest, UpdateDatabasesStartsNothingWhenAWindowFailsToClose) {
  class FailingToClose : public forms::Form {
   public:
    bool fail = true;

   protected:
    void Form_Unload(int& cancel) override {
      (void)cancel;
      if (fail) vb::Raise(vb::kErrPermissionDenied);
    }
  };
  temp.SetEnv("KORIMO_PROGRAM_PATH", RecordingUpdateProgram().toUtf8());
  Start();
  FailingToClose other;
  other.Show();
  components.messageBox.Answer(suite::kAnswerOk);
  ChooseTool("Update Databases");
  EXPECT_FALSE(UpdateStarted());
  EXPECT_TRUE(other.Loaded());
  // Told once (the wage window's own closing meets it again, and logs it too).
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_EQ(components.errorLog.Reports()[0].number, vb::kErrPermissionDenied);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Permission denied", "Form_Unload"));
  ExpectNoHourglassAtBoxes();
  other.fail = false;
  other.Unload();
}

}  // namespace
}  // namespace wagebook
