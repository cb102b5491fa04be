// The data-set loop: which data sets a run visits and in what order, the path routines of its
// list, and the summary of the results.
#include "update/driver/DataSetLoop.h"
#include "update/driver/tests/UpdateFixture.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/suite/testing/ScopedComponents.h"

#include <QDir>

#include <gtest/gtest.h>

namespace update::test {
namespace {

// Each test runs the data-set loop with recorded steps, a display that writes into the same
// recorder, and a ScopedComponents member that collects boxes and error-log reports for the whole
// test.
class LoopTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // The settings are written before anything else so every test starts with the firm name and no
    // FileList entries.
    FreshSettings();
    root = temp.PublicDocuments() + "/data";
    session.Steps = steps.Steps();
    session.StatusWindow = &display;
    session.EditionCode = 14;
  }
  void FreshSettings() {
    // Rewriting the ini wipes any FileList entries a previous case wrote. The Firm value is the
    // title the summary box must carry.
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\nFirm=Kowhai Downs Station\n[KORIMO]\n");
  }
  // A data set's folder with its main data file.
  QString DataSet(const QString& name) {
    const QString folder = temp.Path(name);
    // Only Farm32.mdb is created; the loop tests a data set by that main data file.
    Touch(folder + "/Farm32.mdb");
    return folder;
  }
  // List number n becomes key FileN in the FileList section, for example List(2, x) writes
  // File2=x.
  void List(int n, const QString& value) { WriteIni("FileList", "File" + QString::number(n), value, IniPath(temp)); }

  suite::ScopedComponents components;
  StepRecorder steps;
  RecordingDisplay display{&steps};
  UpdateSession session;
  QString root;
};

// The folder written the old way, with "\" (from the root of this system).
QString Backslashed(QString path) { return path.replace('/', '\\'); }

TEST_F(LoopTest, VisitsTheListedDataSetsInOrderOrElseTheDataRoot) {
  struct Case {
    const char* name;
    bool backslashes;
    bool currentOnly;
    std::vector<std::pair<int, QString>> list;  // list number, entry ("<A>" a data set's file)
    QString expected;                           // the status list, data sets as visited
  };
  const QString a = DataSet("A");
  const QString b = DataSet("B");
  QDir().mkpath(temp.Path("folder.mdb"));
  // The loop visits listed data sets in list order and stops at the first entry whose file is
  // missing. A missing first entry, an entry with no folder, a folder that is not a file,
  // CurrentOnly and an empty list all visit the data root alone. Status lines are joined with
  // "\r".
  const std::vector<Case> cases{
      {"two present", false, false, {{1, a + "/Farm32.mdb"}, {2, b + "/Farm32.mdb"}}, a + " - Done\r" + b + " - Done"},
      {"two present, old separators", true, false, {{1, a + "/Farm32.mdb"}, {2, b + "/Farm32.mdb"}},
       Backslashed(a) + " - Done\r" + Backslashed(b) + " - Done"},
      {"second missing ends the list", false, false,
       {{1, a + "/Farm32.mdb"}, {2, temp.Path("C/Farm32.mdb")}, {3, b + "/Farm32.mdb"}}, a + " - Done"},
      {"second missing, old separators", true, false,
       {{1, a + "/Farm32.mdb"}, {2, temp.Path("C/Farm32.mdb")}, {3, b + "/Farm32.mdb"}}, Backslashed(a) + " - Done"},
      {"first missing: the data root", false, false, {{1, temp.Path("C/Farm32.mdb")}, {2, a + "/Farm32.mdb"}},
       root + " - Done"},
      {"no folder part: the data root", false, false, {{1, "Farm32.mdb"}}, root + " - Done"},
      {"a folder is no file", false, false, {{1, temp.Path("folder.mdb")}}, root + " - Done"},
      {"CURRENT: the data root alone", false, true, {{1, a + "/Farm32.mdb"}}, root + " - Done"},
      {"empty list", false, false, {}, root + " - Done"},
  };
  // Farm32.mdb exists in the current folder for the entry without a folder.
  const QString previous = QDir::currentPath();
  QDir::setCurrent(a);
  for (const Case& c : cases) {
    // Each case starts from fresh settings, so entries from earlier cases can't leak into its
    // list.
    FreshSettings();
    for (const auto& [n, entry] : c.list) List(n, c.backslashes ? Backslashed(entry) : entry);
    display.list.clear();
    steps.calls.clear();
    session.CurrentOnly = c.currentOnly;
    UpdateAllDataSets(session);
    EXPECT_EQ(display.list, c.expected) << c.name;
    // A listed data set's main data file is its entry as written; the data root's is its own.
    const QStringList cleared = steps.CallsOf("ClearEmptyBankFields");
    // A run on the data root clears bank fields in root + "/Farm32.mdb". A listed data set uses
    // its entry exactly as written, backslashes kept.
    if (c.expected.startsWith(root)) {
      EXPECT_EQ(cleared, QStringList({"ClearEmptyBankFields(" + root + "/Farm32.mdb)"})) << c.name;
    } else {
      const QString first = c.list.front().second;
      EXPECT_EQ(cleared.first(), "ClearEmptyBankFields(" + (c.backslashes ? Backslashed(first) : first) + ")") << c.name;
    }
  }
  QDir::setCurrent(previous);
}

TEST(PathRoutinesTest, FileNameOnlyTakesBothSeparatorsAndTurnsTheCallersTextToBackslashes) {
  // FileNameOnly returns the text after the last separator of either kind, and rewrites the
  // caller's string with every "/" turned to "\".
  QString path = "C:/Data/Farm32.mdb";
  EXPECT_EQ(FileNameOnly(path), "Farm32.mdb");
  EXPECT_EQ(path, "C:\\Data\\Farm32.mdb");
  QString bare = "Farm32.mdb";
  EXPECT_EQ(FileNameOnly(bare), "Farm32.mdb");
  QString mixed = "C:\\Data/Farm2\\Cashbook.mdb";
  EXPECT_EQ(FileNameOnly(mixed), "Cashbook.mdb");
  EXPECT_EQ(mixed, "C:\\Data\\Farm2\\Cashbook.mdb");

  const struct {
    const char* path;
    const char* folder;
  } folders[] = {{"C:\\Data\\Farm2\\Farm32.mdb", "C:\\Data\\Farm2"},
                 {"C:/Data/Farm2/Farm32.mdb", "C:/Data/Farm2"},
                 {"C:\\Data/Farm32.mdb", "C:\\Data"},
                 {"Farm32.mdb", ""},
                 {"", ""}};
  // FolderOfPath cuts at the last separator of either kind and keeps the separators as given; a
  // path with no separator gives an empty folder.
  for (const auto& f : folders) EXPECT_EQ(FolderOfPath(f.path), f.folder) << f.path;
}

TEST_F(LoopTest, TheListedFileIsTheEntryAsItStands) {
  List(2, "C:\\Data\\B\\Farm32.mdb");
  // GetListedFile returns the entry verbatim and an empty string for a number with no entry.
  EXPECT_EQ(GetListedFile(2), "C:\\Data\\B\\Farm32.mdb");
  EXPECT_EQ(GetListedFile(1), "");
  // NextListedDataSet gives nothing because C:\Data\B\Farm32.mdb doesn't exist here.
  EXPECT_EQ(NextListedDataSet(2), "");  // no such file here
}

TEST_F(LoopTest, RunWhereEveryDataSetIsDoneShowsNoSummary) {
  // With no list, only the data root is visited; it finishes Done, so no summary box is shown and
  // ProblemList stays empty.
  UpdateAllDataSets(session);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(session.ProblemList, "");
}

TEST_F(LoopTest, SummaryNamesTheIncompleteDataSets) {
  const QString a = DataSet("A");
  const QString b = DataSet("B");
  const QString c = DataSet("C");
  List(1, a + "/Farm32.mdb");
  List(2, b + "/Farm32.mdb");
  List(3, c + "/Farm32.mdb");
  const struct {
    QStringList failing;
    QString list;
  } cases[] = {{{"UpdateWizardsDB(" + b}, b}, {{"UpdateWizardsDB(" + a, "UpdateWizardsDB(" + c}, a + ", " + c}};
  for (const auto& k : cases) {
    suite::ScopedComponents boxes;
    boxes.messageBox.Answer(suite::kAnswerOk);
    steps.failing = k.failing;
    UpdateAllDataSets(session);
    ASSERT_EQ(boxes.messageBox.Calls().size(), 1u);
    const suite::MessageBoxCall& box = boxes.messageBox.Calls()[0];
    EXPECT_EQ(box.prompt, "Problem refreshing databases in " + k.list + ".");
    // The summary box has buttons 0 and style 6, and its title is the Firm name from the settings.
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.title, "Kowhai Downs Station");
    EXPECT_EQ(box.heading, "Update Problem");
    EXPECT_EQ(box.detail, "");
    EXPECT_EQ(box.style, 6);
    EXPECT_FALSE(box.launchFlag);
  }
}

// What was reported while a data set failed goes with the summary: each text once, the first
// three, by data set when there are several.
TEST_F(LoopTest, TheSummarySaysWhatWasReportedForTheDataSets) {
  const QString a = DataSet("A");
  const QString b = DataSet("B");
  List(1, a + "/Farm32.mdb");
  // Six reports with one duplicate give five distinct texts. The summary shows the first three and
  // adds "(2 more in the error log)", while the log keeps all six.
  const QStringList reports = {"Unrecognized database format 'Diary.mdb'.", "Disk full", "Disk full", "Path not found",
                               "Permission denied", "Overflow"};
  steps.failing << "UpdateWizardsDB(";
  steps.during["UpdateWizardsDB"] = [&](UpdateSession&) {
    for (const QString& report : reports) ReportError(report, "DAO.Database", "UpdateWizardsDB");
  };
  components.messageBox.Answer(suite::kAnswerOk);
  UpdateAllDataSets(session);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Problem refreshing databases in " + a +
                ".\r\n\r\nUnrecognized database format 'Diary.mdb'. Disk full Path not found (2 more in the error log)");
  EXPECT_EQ(components.errorLog.Reports().size(), 6u);

  // With B added and the failing prefix still set, both data sets fail. Each one's text is then
  // given under its folder name, with a blank line between them.
  List(2, b + "/Farm32.mdb");
  steps.during["UpdateWizardsDB"] = [&](UpdateSession& s) {
    ReportError("Could not find file '" + s.MainDataFilePath + "'.", "DAO.Database", "UpdateWizardsDB");
  };
  suite::ScopedComponents boxes;
  boxes.messageBox.Answer(suite::kAnswerOk);
  UpdateAllDataSets(session);
  ASSERT_EQ(boxes.messageBox.Calls().size(), 1u);
  EXPECT_EQ(boxes.messageBox.Calls()[0].prompt,
            "Problem refreshing databases in " + a + ", " + b + ".\r\n\r\n" + a + ": Could not find file '" + a +
                "/Farm32.mdb'.\r\n\r\n" + b + ": Could not find file '" + b + "/Farm32.mdb'.");
}

// The diary rebuild stops on an auto-increment conflict while StopOnConflict is True.
class ConflictTest : public LoopTest {
 protected:
  // Each UpdateData call records the StopOnConflict it sees and sets ConflictStopped while that
  // flag is on. The failing prefix makes the diary rebuild fail.
  void SetUp() override {
    LoopTest::SetUp();
    session.StopOnConflict = true;
    steps.during["UpdateData"] = [this](UpdateSession& s) {
      stopOnConflictSeen << s.StopOnConflict;
      if (s.StopOnConflict) s.ConflictStopped = true;
    };
    steps.failing << "UpdateData(DiaryTemplate.mdb";
  }
  // The rebuild fails only while it stops on conflicts.
  void Check(int answer, int loops) {
    // Check runs one loop with the given answer queued. It expects one question box with buttons 4
    // and style 9, and the given number of diary rebuild calls.
    components.messageBox.Answer(answer);
    UpdateAllDataSets(session);
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
    EXPECT_EQ(box.prompt, "Problem refreshing databases in " + root +
                              ".\r\n\r\nDo you want to run the program again and discard the information in the "
                              "problem tables");
    EXPECT_EQ(box.buttons, 4);
    EXPECT_EQ(box.heading, "Update Problem");
    EXPECT_EQ(box.style, 9);
    EXPECT_EQ(steps.CallsOf("UpdateData(DiaryTemplate.mdb").size(), loops);
  }
  // One entry per UpdateData call, in call order.
  QList<bool> stopOnConflictSeen;
};

TEST_F(ConflictTest, YesRunsTheLoopAgainWithoutStoppingOnConflicts) {
  // The second pass clears the failing list, so the rebuild without stopping on conflicts
  // succeeds.
  steps.during["UpdateData"] = [this](UpdateSession& s) {
    stopOnConflictSeen << s.StopOnConflict;
    if (s.StopOnConflict) {
      s.ConflictStopped = true;
    } else {
      steps.failing.clear();
    }
  };
  Check(suite::kAnswerYes, 2);
  // The first pass makes only the diary call, which stops and fails; the second pass makes two
  // calls, both with the flag off.
  EXPECT_EQ(stopOnConflictSeen, QList<bool>({true, false, false}));  // diary; diary and map
  EXPECT_FALSE(session.StopOnConflict);
  // Yes turns StopOnConflict off and runs the loop again, so the root shows Incomplete and then
  // Done.
  EXPECT_EQ(display.list, root + " - Incomplete\r" + root + " - Done");
}

TEST_F(ConflictTest, NoEndsTheRun) {
  // No leaves StopOnConflict on and runs no second pass.
  Check(suite::kAnswerNo, 1);
  EXPECT_TRUE(session.StopOnConflict);
  EXPECT_EQ(display.list, root + " - Incomplete");
}

}  // namespace
}  // namespace update::test
