// Start-up: the switches and their runs, the comma switch's values for one run, the help box,
// the status window and the progress window; and the program itself, run in scripted mode.
#include "update/driver/DataSetBackup.h"
#include "update/driver/StartUp.h"
#include "update/driver/tests/UpdateFixture.h"
#include "update/windows/KorimoUpdateWindows.h"
#include "update/windows/frm_icon.h"
#include "update/windows/frm_progress.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/suite/Calls.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/Files.h"
#include "tests/support/ScriptedProgram.h"
#include "tools/dbdump/DbDump.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace update::test {
namespace {

class StartUpTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\nFirm=Kowhai Downs Station\n[KORIMO]\n");
    folder = temp.Path("farm2");
    for (const char* name : {"Farm32.mdb", "Wage32.mdb", "Internet.mdb"}) Touch(folder + "/" + name);
    session.Steps = steps.Steps();
    session.SetWindows(windows);
    previousQuit = forms::SetQuitAction([this] { ++quits; });
  }
  void TearDown() override {
    if (auto* window = dynamic_cast<forms::Form*>(session.StatusWindow)) window->Unload();
    forms::SetQuitAction(previousQuit);
  }
  void Set(const QString& section, const QString& key, const QString& value) {
    WriteIni(section, key, value, IniPath(temp));
  }

  suite::ScopedComponents components;
  StepRecorder steps;
  KorimoUpdateWindows windows;
  UpdateSession session;
  QString folder;
  std::function<void()> previousQuit;
  int quits = 0;
};

TEST_F(StartUpTest, SwitchDecidesTheRun) {
  const struct {
    const char* command;
    bool window;
    bool currentOnly;
    bool help;
    QStringList names;  // the steps called
  } cases[] = {
      {"", true, false, false, {}},
      {"current", true, true, false, {}},
      {"Current", true, true, false, {}},
      {"CURRENT", true, true, false, {}},
      {"ALL", false, false, false, {"RefreshLanguage"}},
      {"all", false, false, false, {"RefreshLanguage"}},
      {" ALL", false, false, true, {}},
      {"CURRENT ", false, false, true, {}},
      {"xyz", false, false, true, {}},
  };
  for (const auto& c : cases) {
    suite::ScopedComponents boxes;
    if (c.help) boxes.messageBox.Answer(suite::kAnswerOk);
    UpdateSession run;
    run.SetWindows(windows);
    run.Steps = steps.Steps();
    steps.calls.clear();
    const std::optional<int> status = Main(run, c.command);
    EXPECT_EQ(status.has_value(), !c.window) << c.command;
    if (status) {
      EXPECT_EQ(*status, 0) << c.command;
    }
    EXPECT_EQ(run.StatusWindow != nullptr, c.window) << c.command;
    EXPECT_EQ(run.CurrentOnly, c.currentOnly) << c.command;
    EXPECT_FALSE(run.SwitchRun);
    EXPECT_EQ(run.EditionCode, 14);
    EXPECT_EQ(steps.Names(), c.names) << c.command;
    if (c.names.contains("RefreshLanguage")) {
      EXPECT_EQ(steps.calls, QStringList({"RefreshLanguage()"}));
    }
    EXPECT_EQ(boxes.messageBox.Calls().size(), c.help ? 1u : 0u) << c.command;
    EXPECT_EQ(QCoreApplication::applicationName(), "Update Data");
    if (auto* window = dynamic_cast<forms::Form*>(run.StatusWindow)) {
      EXPECT_EQ(window->Caption(), "Update databases");
      EXPECT_TRUE(window->isVisible());
      EXPECT_FALSE(window->isModal());
      window->Unload();
      EXPECT_EQ(run.StatusWindow, nullptr);
    }
  }
}

TEST_F(StartUpTest, HelpBoxIsThePlainBoxWithTheFivePieces) {
  Set("KORIMO", "ProgramDirectory", "C:\\Prog");
  Set("KORIMO", "DataRoot", "C:\\Data");
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_EQ(Main(session, "xyz"), 0);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_TRUE(box.plain);
  EXPECT_EQ(box.prompt,
            "Valid switches are:- \r\n\r\n"
            "ALL to run language queries on the current dataset.\r\n\r\n"
            "CURRENT to just update the current set of data\r\n\r\n"
            "LanguagePhone,datapath,newmdbPath to run update on a particular data set\r\n"
            "eg EN64," +
                GetDataRoot() + "," + GetProgramDirectory() + " to update data on " + GetDataRoot() +
                " to English(NZ) from files on " + GetProgramDirectory());
  EXPECT_EQ(box.buttons, 64);  // OK with the information icon
  EXPECT_EQ(box.title, "Update Data");
  EXPECT_TRUE(steps.calls.isEmpty());
}

TEST_F(StartUpTest, FixDataDecidesWhetherTheRebuildStopsOnConflicts) {
  const struct {
    const char* value;  // nullptr: no key
    bool stop;
  } cases[] = {{"y", false}, {"Y", false}, {"Yes", true}, {"N", true}, {nullptr, true}};
  for (const auto& c : cases) {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\nFirm=Kowhai Downs Station\n");
    if (c.value != nullptr) Set("DEBUG", "FixData", c.value);
    EXPECT_EQ(FixDataEnabled(), c.stop) << (c.value ? c.value : "missing");
    UpdateSession run;
    run.SetWindows(windows);
    run.Steps = steps.Steps();
    run.StopOnConflict = !c.stop;
    ASSERT_FALSE(Main(run, "").has_value());
    EXPECT_EQ(run.StopOnConflict, c.stop) << (c.value ? c.value : "missing");
    dynamic_cast<forms::Form*>(run.StatusWindow)->Unload();
  }
}

// What the configuration says while a step of the switch run runs, and afterwards.
struct Seen {
  QString language;
  std::int32_t country = 0;
  QString programDirectory;
  bool operator==(const Seen&) const = default;
};
Seen Now() { return {GetLanguage(), GetCountryCode(), GetProgramDirectory()}; }

TEST_F(StartUpTest, CommaSwitchUpdatesOneDataSetUnderItsValuesForThisRunOnly) {
  Set("WINDOWS", "Language", "German");
  Set("WINDOWS", "Country", "49");
  Set("KORIMO", "ProgramDirectory", temp.Path("prog"));
  Set("DEBUG", "FixData", "Yes");  // a comma run never reads it
  // The data set is not the current one: none of the file-name keys is written.
  Set("KORIMO", "DataFileName", "C:\\Data\\Farm32.mdb");
  Set("KORIMO", "WageFileName", "C:\\Data\\Wage32.mdb");
  const QByteArray before = temp.ReadFile("public/Korimo/Common/Korimo.ini");
  const Seen saved = Now();
  const QString other = temp.Path("other prog");
  QDir().mkpath(other);
  struct Case {
    QString command;
    Seen during;
  };
  const std::vector<Case> cases{
      {"EN64," + folder + "," + other, {"English", 64, other}},
      {"en61," + folder + "," + other, {"English", 61, other}},
      {"ES598," + folder, {"Spanish", 598, saved.programDirectory}},
      {"DE49," + folder, {"German", 49, saved.programDirectory}},
      {"FR33," + folder, {"German", 33, saved.programDirectory}},
      {"EN," + folder, {"English", 49, saved.programDirectory}},
      {"PT55," + folder + ",", {"Portuguese", 55, ""}},
  };
  for (const Case& c : cases) {
    Seen during;
    steps.during["ClearEmptyBankFields"] = [&](UpdateSession&) { during = Now(); };
    steps.calls.clear();
    UpdateSession run;
    run.SetWindows(windows);
    run.Steps = steps.Steps();
    run.StopOnConflict = true;
    EXPECT_EQ(Main(run, c.command), 0) << c.command.toStdString();
    EXPECT_EQ(during.language, c.during.language) << c.command.toStdString();
    EXPECT_EQ(during.country, c.during.country) << c.command.toStdString();
    if (!c.during.programDirectory.isEmpty()) {
      EXPECT_EQ(during.programDirectory, c.during.programDirectory) << c.command.toStdString();
    }
    EXPECT_TRUE(run.SwitchRun);
    EXPECT_FALSE(run.StopOnConflict);
    EXPECT_EQ(run.StatusWindow, nullptr);
    EXPECT_EQ(run.SavedLanguage, "German");
    EXPECT_EQ(run.SavedCountry, 49);
    EXPECT_EQ(steps.CallsOf("UpdatetaxType").size(), 1);
    EXPECT_EQ(steps.CallsOf("ClearEmptyBankFields"), QStringList({"ClearEmptyBankFields(" + folder + "/Farm32.mdb)"}));
    EXPECT_TRUE(Now() == saved) << c.command.toStdString();
    EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), before) << c.command.toStdString();
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(StartUpTest, CommaSwitchExitStatusSaysWhetherTheDataSetEndedDone) {
  const struct {
    QString command;
    QStringList failing;
    int status;
    int calls;
  } cases[] = {{"EN64," + folder, {}, 0, 1},
               {"EN64," + folder, {"UpdateWizardsDB"}, 1, 1},
               {"EN64," + temp.Path("nowhere") + "," + temp.Path("prog"), {}, 1, 0}};
  const Seen saved = Now();
  // The folder that is not there is told.
  components.messageBox.Answer(suite::kAnswerOk);
  for (const auto& c : cases) {
    steps.failing = c.failing;
    steps.calls.clear();
    UpdateSession run;
    run.SetWindows(windows);
    run.Steps = steps.Steps();
    EXPECT_EQ(Main(run, c.command), c.status) << c.command.toStdString();
    EXPECT_EQ(steps.CallsOf("UpdateWizardsDB").size(), c.calls);
    EXPECT_EQ(run.SwitchRun, c.calls > 0);
    EXPECT_FALSE(run.SwitchSettings.has_value());
    EXPECT_TRUE(Now() == saved);
  }
}

TEST_F(StartUpTest, ACommaSwitchOnAFolderThatIsNotThereSaysWhichFolder) {
  const QString nowhere = temp.Path("nowhere");
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_EQ(Main(session, "EN64," + nowhere + "," + nowhere), 1);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.prompt, "The data folder " + nowhere + " was not found, so nothing has been updated.");
  EXPECT_EQ(box.title, "Kowhai Downs Station");
  EXPECT_EQ(box.heading, "A Problem has Occurred");
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(steps.calls.isEmpty());
}

// The data path as typed, with a separator at its end: the paths written into the configuration
// are the data set's files, each with one separator before its name.
TEST_F(StartUpTest, ADataPathEndingInASeparatorWritesTidyPaths) {
  Set("KORIMO", "WageFileName", "D:\\OLD\\WAGE32.MDB");
  Set("KORIMO", "InternetFileName", "");
  for (const QString& end : {QString("/"), QString("//")}) {
    UpdateSession run;
    run.SetWindows(windows);
    run.Steps = steps.Steps();
    EXPECT_EQ(Main(run, "EN64," + folder + end), 0);
    EXPECT_EQ(ReadIni("KORIMO", "WageFileName", IniPath(temp)), folder + "/Wage32.mdb");
    EXPECT_EQ(steps.CallsOf("ClearEmptyBankFields").last(), "ClearEmptyBankFields(" + folder + "/Farm32.mdb)");
  }
}

TEST_F(StartUpTest, ShowStatusWritesTheActionLineAndNeedsAWindow) {
  ShowStatus(session, "Adding", "Farm32.mdb");  // no window: nothing
  RecordingDisplay display;
  session.StatusWindow = &display;
  ShowStatus(session, "Adding", "Farm32.mdb");
  EXPECT_EQ(display.actions, QStringList({"Adding Farm32.mdb"}));
  EXPECT_EQ(display.repaints, 1);
  session.StatusWindow = nullptr;
}

// The progress window opens where it hides nothing of the status window; without one, in the
// middle of the screen.
TEST_F(StartUpTest, TheProgressWindowStandsApartFromTheStatusWindow) {
  auto* progress = new frm_progress(session);
  progress->SetDeleteOnUnload(true);
  progress->Load();
  const QRect screen = progress->screen()->availableGeometry();
  EXPECT_LE((progress->frameGeometry().center() - screen.center()).manhattanLength(), 2);
  progress->Unload();

  auto* status = new frm_icon(session);
  status->Show(forms::vbModeless);
  session.StatusWindow = status;
  progress = new frm_progress(session);
  progress->SetDeleteOnUnload(true);
  progress->Show(forms::vbModeless);
  const QRect over = progress->frameGeometry().intersected(status->frameGeometry());
  EXPECT_TRUE(over.isEmpty()) << over.width() << "x" << over.height() << " of the status window hidden";
  EXPECT_TRUE(screen.contains(progress->frameGeometry()));
  progress->Unload();
}

TEST_F(StartUpTest, ProgressWindowShowsValuesInItsRangeOnly) {
  auto* window = new frm_progress(session);
  window->SetDeleteOnUnload(true);
  window->Show();
  EXPECT_EQ(session.ProgressWindow, window);
  EXPECT_EQ(window->Caption(), "Progress");
  EXPECT_EQ(window->font(), forms::DesignFont("Tahoma", 8.25));
  window->UpdateProgress(40);
  EXPECT_EQ(window->pbrProgress->Value(), 40);
  window->UpdateProgress(101);
  window->UpdateProgress(-1);
  EXPECT_EQ(window->pbrProgress->Value(), 40);
  window->UpdateProgress(100);
  EXPECT_EQ(window->pbrProgress->Value(), 100);
  window->Unload();
  EXPECT_EQ(session.ProgressWindow, nullptr);
}

class StatusWindowTest : public StartUpTest {
 protected:
  // Runs events until the program would end (the status window unloaded), at most 10 s.
  bool WaitForEnd() {
    QElapsedTimer clock;
    clock.start();
    while (quits == 0 && clock.elapsed() < 10000) QTest::qWait(20);
    return quits > 0;
  }
};

TEST_F(StatusWindowTest, RunsTheLoopOnceAndClosesItselfASecondAfter) {
  BuildDemo(temp);
  frm_icon* window = nullptr;
  int loops = 0;
  bool closeRefused = false;
  QElapsedTimer sinceLoop;
  session.Steps.ConvertDiaryToGrid = [&](UpdateSession& s, const QString&, const QString&) {
    ++loops;
    // Activated again while the loop runs: no second loop.
    forms::Form other(nullptr, "other");
    other.Show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&other, &activate);
    QApplication::sendEvent(window, &activate);
    other.Unload();
    // A close asked for meanwhile is refused.
    closeRefused = !window->close() && window->Loaded() && window->isVisible();
    EXPECT_EQ(s.StatusWindow, window);
    sinceLoop.start();
    return true;
  };
  ASSERT_FALSE(Main(session, "").has_value());
  window = dynamic_cast<frm_icon*>(session.StatusWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->lblUpdate->Caption(), "Updating Kowhai Downs Station data in:");
  EXPECT_EQ(window->font(), forms::DesignFont("Tahoma", 8.25));
  QPointer<frm_icon> watched = window;
  QString list;
  QObject::connect(window->lblData, &forms::Label::Change, [&] { list = window->lblData->Caption(); });
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(list, GetDataRoot() + " - Done");
  EXPECT_GE(sinceLoop.elapsed(), 900);
  EXPECT_EQ(loops, 1);
  EXPECT_TRUE(closeRefused);
  EXPECT_EQ(session.StatusWindow, nullptr);
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(quits, 1);
}

// Once the data set's line has its result, the action line no longer tells one of its steps as
// going on while the closing steps run (the translation shows its own window).
TEST_F(StatusWindowTest, TheActionLineEndsWithTheDataSetsSteps) {
  BuildDemo(temp);
  // The last of the data set's steps to write the action line: the wage database's structure.
  steps.during["UpdateDBIndexes"] = [](UpdateSession& s) { ShowStatus(s, "Checking ...", "Wage32.mdb"); };
  QString list, action;
  steps.during["RefreshLanguage"] = [&](UpdateSession& s) {
    auto* window = dynamic_cast<frm_icon*>(s.StatusWindow);
    ASSERT_NE(window, nullptr);
    list = window->lblData->Caption();
    action = window->lbl_diary->Caption();
  };
  ASSERT_FALSE(Main(session, "CURRENT").has_value());
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(list, GetDataRoot() + " - Done");
  EXPECT_EQ(action, "");
}

TEST_F(StatusWindowTest, ListsEachDataSetWithItsResultLineByLine) {
  BuildDemo(temp);
  const QString second = temp.Path("farm2");
  Set("FileList", "File1", GetDataFileName());
  Set("FileList", "File2", second + "/Farm32.mdb");
  steps.failing << "UpdateWizardsDB(" + second;
  components.messageBox.Answer(suite::kAnswerOk);  // the summary
  ASSERT_FALSE(Main(session, "").has_value());
  auto* window = dynamic_cast<frm_icon*>(session.StatusWindow);
  QString list, shown;
  QObject::connect(window->lblData, &forms::Label::Change, [&] {
    list = window->lblData->Caption();
    shown = window->lblData->text();
  });
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(list, GetDataRoot() + " - Done\r" + second + " - Incomplete");
  EXPECT_EQ(shown, GetDataRoot() + " - Done\n" + second + " - Incomplete");  // one line each
  EXPECT_EQ(components.messageBox.Calls().at(0).prompt, "Problem refreshing databases in " + second + ".");
}

// The program itself, run in scripted mode on the demo data set.
class ProgramTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    BuildDemo(temp);
    temp.WriteFile("script.txt", "");
    // A second data set: a copy of the demo's.
    second = temp.Path("farm2");
    QDir().mkpath(second);
    for (const QFileInfo& file : QDir(temp.PublicDocuments() + "/data").entryInfoList(QDir::Files)) {
      QFile::copy(file.absoluteFilePath(), second + "/" + file.fileName());
    }
  }
  // Runs KorimoUpdate; its exit status, -1 when it did not end by itself. The bound only
  // catches a program left waiting for a user: a whole update under the sanitizers on a
  // busy machine takes well over ten seconds.
  int Run(const QStringList& arguments) { return RunCapturing(arguments, nullptr); }
  // Runs KorimoUpdate as Run does: its exit status (-2 when it crashed or aborted), what it wrote
  // on standard error in `errors` when asked.
  int RunCapturing(const QStringList& arguments, QString* errors) {
    QProcess process;
    process.setProcessEnvironment(
        korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("transcript.txt")));
    process.start(QStringLiteral(KORIMO_UPDATE), arguments);
    if (!process.waitForFinished(180000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    if (errors != nullptr) *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  }
  // Every file under the test's folder with its content; the script, its transcript and the
  // logs (where a missing configuration key is noted) aside.
  std::map<QString, QByteArray> Files() const {
    std::map<QString, QByteArray> files;
    QDirIterator it(temp.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.endsWith("script.txt") || path.endsWith(".log")) continue;
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      files[path] = file.readAll();
    }
    return files;
  }
  QString Ini() const { return temp.CommonFolder() + "/Korimo.ini"; }

  QString second;
};

TEST_F(ProgramTest, AnUnknownSwitchShowsTheHelpBoxAndChangesNothing) {
  const auto before = Files();
  EXPECT_EQ(Run({"xyz"}), 0);
  const QStringList lines = temp.ReadLines("transcript.txt");
  ASSERT_EQ(lines.size(), 1);
  const QStringList fields = lines[0].split('\t');
  EXPECT_EQ(fields.value(0), "PlainMsgBox");
  EXPECT_TRUE(suite::UnescapeField(fields.value(1)).startsWith("Valid switches are:- \r\n\r\nALL to run"));
  EXPECT_EQ(fields.value(2), "64");
  EXPECT_EQ(fields.value(3), "Update Data");
  EXPECT_TRUE(Files() == before);
}

TEST_F(ProgramTest, NoSwitchUpdatesTheDataRootInTheStatusWindowAndEndsByItself) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty());
  EXPECT_EQ(DataSetBackups(GetDataRoot()).size(), 1);
}

TEST_F(ProgramTest, CurrentUpdatesTheDataRootAlone) {
  WriteIni("FileList", "File1", second + "/Farm32.mdb", Ini());
  EXPECT_EQ(Run({"CURRENT"}), 0);
  EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty());
  EXPECT_EQ(DataSetBackups(GetDataRoot()).size(), 1);
  EXPECT_EQ(DataSetBackups(second).size(), 0);
}

TEST_F(ProgramTest, CommaSwitchUpdatesItsDataSetAndLeavesTheConfigurationAsItWas) {
  const QByteArray before = temp.ReadFile("public/Korimo/Common/Korimo.ini");
  // The program directory the switch names, with the map pictures a new map database takes and
  // the Modules.mdb the build lays beside the program, whose GST types the run copies; the
  // replaced files' backups go there.
  const QString pictures = QFileInfo(QStringLiteral(KORIMO_UPDATE)).absolutePath() + "/Templates/map";
  QDir().mkpath(temp.Path("prog/Templates/map"));
  ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(KORIMO_UPDATE)).absolutePath() + "/Modules.mdb",
                          temp.Path("prog/Modules.mdb")));
  const QString gst = "SELECT TaxTypeName FROM TaxTypes WHERE Country = 64 AND TaxNumber = 3";
  korimo::test::Exec(second + "/Farm32.mdb", "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE Country = 64 AND "
                                             "TaxNumber = 3");
  for (const QString& name : QDir(pictures).entryList(QDir::Files)) {
    QFile::copy(pictures + "/" + name, temp.Path("prog/Templates/map/" + name));
  }
  EXPECT_EQ(Run({"EN64," + second + "," + temp.Path("prog")}), 0);
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), before);
  EXPECT_EQ(korimo::test::Rows(second + "/Farm32.mdb", gst), QStringList{"Zero Rated"});
  EXPECT_EQ(DataSetBackups(second).size(), 1);
  EXPECT_EQ(DataSetBackups(GetDataRoot()).size(), 0);
  // The arguments after the program's path are joined by one blank.
  EXPECT_EQ(Run({"EN64," + temp.Path("no"), "such"}), 1);
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), before);
}

// A comma switch whose program folder holds no Modules.mdb cannot refresh the GST types: the run
// is not done (status 1), the standard error and the error log say so and what to do, no box holds
// it, and the data set's databases are as they were.
TEST_F(ProgramTest, CommaSwitchWithoutModulesInItsProgramFolderIsNotDone) {
  const QString program = temp.Path("prog");
  korimo::test::CopyTree(QFileInfo(QStringLiteral(KORIMO_UPDATE)).absolutePath() + "/Templates",
                         program + "/Templates");
  std::map<QString, QString> before;
  for (const QString& name : QDir(second).entryList({"*.mdb"}, QDir::Files))
    before[name] = dbdump::DumpFile(second + "/" + name, {true});
  QString errors;
  EXPECT_EQ(RunCapturing({"EN64," + second + "," + program}, &errors), 1);
  const QString text = "The program folder " + program + " holds no Modules.mdb, from which the GST types of the data "
                       "set in " + second + " are refreshed, so the data set has not been updated";
  EXPECT_TRUE(errors.contains(text)) << errors.toStdString();
  EXPECT_TRUE(QString::fromUtf8(temp.ReadFile("public/Korimo/Common/KRErrorLog.log")).contains(text));
  EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty());
  for (const auto& [name, dump] : before)
    EXPECT_EQ(dbdump::DumpFile(second + "/" + name, {true}), dump) << name.toStdString();
}

// A data set whose update failed ends the interactive run with status 1, once its box is answered;
// the data sets that ended "Done" beside it do not make up for it.
TEST_F(ProgramTest, AFailedDataSetEndsTheRunWithAFailureAfterItsBox) {
  const QString root = GetDataRoot();
  const QByteArray broken = "not a database";
  temp.WriteFile("script.txt", "OK\n");
  QFile farm(root + "/Farm32.mdb");
  ASSERT_TRUE(farm.open(QIODevice::WriteOnly | QIODevice::Truncate));
  farm.write(broken);
  farm.close();
  for (const QString& command : {QString("CURRENT"), QString()}) {
    SCOPED_TRACE(command.toStdString());
    // The full run updates the listed second data set first, which ends "Done".
    WriteIni("FileList", "File1", command.isEmpty() ? second + "/Farm32.mdb" : QString(), Ini());
    WriteIni("FileList", "File2", command.isEmpty() ? root + "/Farm32.mdb" : QString(), Ini());
    QFile::remove(temp.Path("transcript.txt"));
    EXPECT_EQ(Run(command.isEmpty() ? QStringList() : QStringList{command}), 1);
    const QStringList boxes = temp.ReadLines("transcript.txt");
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
    EXPECT_TRUE(suite::UnescapeField(boxes[0]).contains("Problem refreshing databases in " + root + "."))
        << boxes[0].toStdString();
    QFile kept(root + "/Farm32.mdb");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
  }
  EXPECT_EQ(DataSetBackups(second).size(), 1);
}

// A comma switch naming a program folder that is not there changes nothing and shows no box: the
// error log and the standard error say why, and the exit status is 1.
TEST_F(ProgramTest, CommaSwitchWithoutItsProgramFolderSaysWhyWithoutABox) {
  const auto before = Files();
  const QString missing = temp.Path("no-such-program-folder");
  QString errors;
  EXPECT_EQ(RunCapturing({"EN64," + second + "," + missing}, &errors), 1);
  const QString text = "The program folder " + missing + " was not found, so nothing has been updated.";
  EXPECT_TRUE(errors.contains(text)) << errors.toStdString();
  EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty());
  EXPECT_TRUE(temp.ReadFile("public/Korimo/Common/KRErrorLog.log").contains(text.toUtf8()));
  EXPECT_EQ(DataSetBackups(second).size(), 0);
  auto after = Files();
  after.erase(temp.PublicDocuments() + "/Korimo/Common/KRErrorLog.log");
  EXPECT_TRUE(after == before);
}

// Without a display for the window system it is asked to use, the program says so and ends,
// instead of Qt's abort.
TEST_F(ProgramTest, WithoutADisplayTheProgramSaysSoAndEnds) {
  const auto before = Files();
  QString errors;
  EXPECT_EQ(RunCapturing({"-platform", "xcb"}, &errors), 1);
  EXPECT_TRUE(
      errors.contains("KorimoUpdate cannot start: its windows cannot be shown, since no display can be "
                      "reached (DISPLAY is not set)."))
      << errors.toStdString();
  EXPECT_TRUE(Files() == before);
}

// The translation run over the six files of the configuration's [KORIMO] section: each records
// its language in capitals; nothing else of any file changes.
TEST_F(ProgramTest, AllRunsOnlyTheTranslationRunAndEnds) {
  std::map<QString, QByteArray> before = Files();
  std::map<QString, QString> dumps;
  for (auto it = before.begin(); it != before.end();) {
    if (it->first.endsWith(".mdb")) {
      dumps[it->first] = dbdump::DumpFile(it->first, {true});
      it = before.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_EQ(Run({"ALL"}), 0);
  std::map<QString, QByteArray> after = Files();
  for (const auto& [path, dump] : dumps) {
    after.erase(path);
    QString expected = dump;
    if (path.endsWith("/data/Farm32.mdb") || path.endsWith("/data/Internet.mdb")) {
      expected.replace(QRegularExpression(QStringLiteral("(rows \"Version\" 1\n  \\([^,]+, )\"English\"\\)")),
                       QStringLiteral("\\1\"ENGLISH\")"));
      EXPECT_NE(expected, dump) << path.toStdString();
    }
    EXPECT_EQ(dbdump::DumpFile(path, {true}), expected) << path.toStdString();
  }
  // The engine's journal files beside each database (reading one makes them) aside.
  std::erase_if(after, [](const auto& file) { return file.first.contains(".mdb-"); });
  std::erase_if(before, [](const auto& file) { return file.first.contains(".mdb-"); });
  EXPECT_TRUE(after == before);
  EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty());
}

}  // namespace
}  // namespace update::test
