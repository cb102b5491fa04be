// One data set's update against recording steps: the order of the steps, their arguments and
// conditions, the status texts, the data set's line and the configuration keys it writes.
#include "update/driver/DataSetLoop.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/tests/UpdateFixture.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/suite/testing/ScopedComponents.h"

#include <gtest/gtest.h>

namespace update::test {
namespace {

// Each test builds a set in which only the main, wage and internet databases exist, as empty files
// made by Touch, with a configuration file that gives a firm name. The steps record their calls
// and change nothing.
class SequenceTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\nFirm=Kowhai Downs Station\n[KORIMO]\n");
    folder = temp.Path("farm");
    // The other databases are missing on purpose, so the sequence must install or rebuild them.
    for (const char* name : {"Farm32.mdb", "Wage32.mdb", "Internet.mdb"}) Touch(folder + "/" + name);
    session.Steps = steps.Steps();
    session.StatusWindow = &display;
    session.EditionCode = 14;
  }
  void Set(const QString& section, const QString& key, const QString& value) {
    WriteIni(section, key, value, IniPath(temp));
  }
  QString Get(const QString& section, const QString& key) { return ReadIni(section, key, IniPath(temp)); }
  // Joins with a forward slash. Configured paths in these tests use backslashes, and the two forms
  // are checked apart.
  QString In(const QString& name) const { return folder + "/" + name; }

  suite::ScopedComponents components;
  StepRecorder steps;
  RecordingDisplay display{&steps};
  UpdateSession session;
  QString folder;
};

TEST_F(SequenceTest, FarmEditionWithEveryFileTakesEachStepInOrderAndEndsDone) {
  // The last argument picks a FileList entry; 0 picks none, so the main file is looked for in the
  // folder itself.
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  const QString farm = In("Farm32.mdb");
  const QString wage = In("Wage32.mdb");
  // Files that exist get IsDBUpdated and the schema and index passes. Missing ones go through
  // InstallFromSkeleton or UpdateData, each after its status line.
  QStringList expected{
      "ClearEmptyBankFields(" + farm + ")",
      "IsDBUpdated(" + farm + ")",
      "UpdateDBSchema(Farm32.mdb, " + farm + ")",
      "UpdateDBIndexes(Farm32.mdb, " + farm + ")",
      "AddBudgetStart(BudgetStart, " + farm + ")",
      "RefreshFarmTrans(" + farm + ", FarmTemplate.mdb, False)",
      "status: Updating Modules.mdb",
      "InstallFromSkeleton(" + folder + ", Modules.mdb, ModuleFileName, )",
      "status: Updating Import.mdb",
      "InstallFromSkeleton(" + folder + ", Import.mdb, ImportWizardFileName, )",
      "status: Updating Diary.mdb",
      "UpdateData(DiaryTemplate.mdb, Diary.mdb, DiaryOld.mdb, " + folder + ", True, True, " + farm + ")",
      "status: Updating Map.mdb",
      "UpdateData(map\\MapTemplate.mdb, map\\Map.mdb, map\\MapOld.mdb, " + folder + ", False, False, )",
      "EnsureMapFiles(" + folder + ")",
      "LacksVersionTable(" + folder + ", Wage32.mdb)",
      "CheckWagetaxRates(" + wage + ", Wage32.mdb)",
      "IsDBUpdated(" + wage + ")",
      "UpdateDBSchema(Wage32.mdb, " + wage + ")",
      "UpdateDBIndexes(Wage32.mdb, " + wage + ")"};
  // These corrections run on the wage database in this order, after its schema and index passes.
  for (const char* correction :
       {"UpdateKiwiSaverDeductNames", "CheckKiwiSaverEnrollType", "CheckKiwiSaverContributionRates", "CheckPayInterval",
        "CheckContributionNames", "FillWageNulls", "FixKiwiSaverTaxCredit", "CheckEarnerPremium",
        "CheckAccommodationBenefit", "FixDeductNames", "FixEmployeeDeductions", "CheckNZTaxTypes", "CheckESCTRates"}) {
    expected << QString(correction) + "(" + wage + ")";
  }
  expected << "LacksVersionTable(" + folder + ", Internet.mdb)"
           << "AddDefaultURLs(" + In("Internet.mdb") + ")"
           << "UpdateExportDB(" + folder + ", Export.mdb, ExportFileName, Updating, " + In("Export.mdb") + ")"
           << "UpdateWizardsDB(" + folder + ")"
           // The line's result ends what the action line said of the data set's steps.
           << "status: "
           << "RefreshLanguage(" + folder + ")"
           << "DropTransBankQuery(" + farm + ")"
           << "ConvertDiaryToGrid(" + In("Diary.mdb") + ", " + farm + ")";
  EXPECT_EQ(steps.calls, expected);
  EXPECT_EQ(display.list, folder + " - Done");
  // MainDataFilePath is the main file's path as found in the folder, in forward-slash form.
  EXPECT_TRUE(session.DataSetDone);
  EXPECT_EQ(session.MainDataFilePath, farm);
}

TEST_F(SequenceTest, MoneyEditionHasNoBudgetStartNoMapAndItsOwnFiles) {
  // Edition 11 takes Cashbook.mdb as its main file and CashbookTemplate.mdb as its template, in
  // place of the farm files.
  session.EditionCode = 11;
  QFile::remove(In("Farm32.mdb"));
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));  // no Cashbook.mdb: installed from its template
  const QString cashbook = In("Cashbook.mdb");
  EXPECT_EQ(steps.calls.mid(0, 6),
            QStringList({"status: Adding Cashbook.mdb",
                         "InstallFromSkeleton(" + folder + ", Cashbook.mdb, DataFileName, CashbookTemplate.mdb)",
                         "ClearEmptyBankFields(" + cashbook + ")", "IsDBUpdated(" + cashbook + ")",
                         "UpdateDBSchema(Cashbook.mdb, " + cashbook + ")", "UpdateDBIndexes(Cashbook.mdb, " + cashbook + ")"}));
  EXPECT_EQ(steps.CallsOf("RefreshFarmTrans"), QStringList({"RefreshFarmTrans(" + cashbook + ", CashbookTemplate.mdb, False)"}));
  EXPECT_FALSE(steps.Names().contains("AddBudgetStart"));
  EXPECT_FALSE(steps.Names().contains("EnsureMapFiles"));
  // UpdateData runs only for the diary: this edition has no map.
  EXPECT_EQ(steps.CallsOf("UpdateData").size(), 1);
  EXPECT_FALSE(display.actions.contains("Updating Map.mdb"));
  EXPECT_EQ(display.list, folder + " - Done");
}

TEST_F(SequenceTest, AnUnknownEditionHasNoMainFileNameNoBudgetStartAndNoMap) {
  // An edition code with no known main file gives empty names: the status reads "Adding " and the
  // index pass gets the folder with a trailing slash.
  session.EditionCode = 99;
  QFile::remove(In("Farm32.mdb"));
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(steps.calls.mid(0, 2),
            QStringList({"status: Adding ", "InstallFromSkeleton(" + folder + ", , DataFileName, )"}));
  EXPECT_EQ(steps.CallsOf("UpdateDBIndexes").first(), "UpdateDBIndexes(, " + folder + "/)");
  EXPECT_FALSE(steps.Names().contains("AddBudgetStart"));
  EXPECT_FALSE(steps.Names().contains("EnsureMapFiles"));
}

// One parameter of SequenceFailures: which calls fail, which files are taken away first, and the
// outcome expected.
struct FailCase {
  const char* name;
  QStringList failing;       // prefixes of the calls that return the opposite answer
  QStringList missing;       // files of the data set taken away first
  QString lastCall;          // the name of the last step called
  bool done;                 // the line ends " - Done"
  QStringList alsoCalled;    // calls that must be there
};

class SequenceFailures : public SequenceTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SequenceFailures, AFailedStepPassesOverEveryLaterConditionalStep) {
  const FailCase& c = GetParam();
  for (const QString& name : c.missing) QFile::remove(In(name));
  // <F> stands for the folder in prefixes and calls, and is replaced here because the folder is
  // only known after SetUp.
  for (const QString& prefix : c.failing) steps.failing << QString(prefix).replace("<F>", folder);
  const bool result = UpdateDataSet(session, folder, 0);
  EXPECT_EQ(result, c.done);
  // lastCall is a step name, not a whole call, so several cases can end on the same step, such as
  // InstallFromSkeleton for the modules, import and wage files.
  EXPECT_EQ(steps.Names().last(), c.lastCall) << steps.calls.join("\n").toStdString();
  EXPECT_EQ(display.list, folder + (c.done ? " - Done" : " - Incomplete"));
  EXPECT_EQ(session.DataSetDone, c.done);
  for (const QString& call : c.alsoCalled) {
    EXPECT_TRUE(steps.calls.contains(QString(call).replace("<F>", folder))) << call.toStdString();
  }
  // A set that is not done never reaches RefreshLanguage, the first of the closing steps.
  if (!c.done) {
    EXPECT_TRUE(steps.CallsOf("RefreshLanguage").isEmpty());
  }
}

// Most failures end the set at the failing step. The main install and the wage replace are
// followed by passes that do the work again and end Done, and a failed internet install still
// calls AddDefaultURLs before ending Incomplete.
INSTANTIATE_TEST_SUITE_P(
    Steps, SequenceFailures,
    ::testing::Values(
        // A failed installation of the main data file is followed by its structure pass, which
        // sets the status again.
        FailCase{"MainInstall", {"InstallFromSkeleton(<F>, Farm32.mdb"}, {"Farm32.mdb"}, "ConvertDiaryToGrid", true,
                 {"UpdateDBIndexes(Farm32.mdb, <F>/Farm32.mdb)"}},
        FailCase{"MainIndexes", {"UpdateDBIndexes(Farm32.mdb"}, {}, "UpdateDBIndexes", false, {}},
        FailCase{"BudgetStart", {"AddBudgetStart"}, {}, "AddBudgetStart", false, {}},
        FailCase{"TranslatedTexts", {"RefreshFarmTrans"}, {}, "RefreshFarmTrans", false, {}},
        FailCase{"Modules", {"InstallFromSkeleton(<F>, Modules.mdb"}, {}, "InstallFromSkeleton", false, {}},
        FailCase{"Import", {"InstallFromSkeleton(<F>, Import.mdb"}, {}, "InstallFromSkeleton", false, {}},
        FailCase{"Diary", {"UpdateData(DiaryTemplate.mdb"}, {}, "UpdateData", false, {}},
        FailCase{"Map", {"UpdateData(map"}, {}, "UpdateData", false, {}},
        FailCase{"WageInstall", {"InstallFromSkeleton(<F>, Wage32.mdb"}, {"Wage32.mdb"}, "InstallFromSkeleton", false, {}},
        // A wage database replaced without success still gets its structure pass, which sets
        // the status again.
        FailCase{"WageReplace", {"LacksVersionTable(<F>, Wage32.mdb", "InstallFromSkeleton(<F>, Wage32.mdb"}, {},
                 "ConvertDiaryToGrid", true, {"UpdateDBIndexes(Wage32.mdb, <F>/Wage32.mdb)", "CheckESCTRates(<F>/Wage32.mdb)"}},
        FailCase{"WageIndexes", {"UpdateDBIndexes(Wage32.mdb"}, {}, "UpdateDBIndexes", false, {}},
        FailCase{"InternetInstall", {"InstallFromSkeleton(<F>, Internet.mdb"}, {"Internet.mdb"}, "AddDefaultURLs", false,
                 {}},
        FailCase{"Export", {"UpdateExportDB"}, {}, "UpdateExportDB", false, {}},
        FailCase{"Wizards", {"UpdateWizardsDB"}, {}, "UpdateWizardsDB", false, {}}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// A session that was not given the program's steps does not pass for one that ran them.
TEST_F(SequenceTest, ASessionWithoutTheProgramsStepsSaysSo) {
  UpdateSession bare;
  bare.EditionCode = 14;
  bare.StatusWindow = &display;
  // Without Steps the first step, ClearEmptyBankFields, is not available. One error is reported,
  // the set ends Incomplete and it is not marked done.
  EXPECT_FALSE(UpdateDataSet(bare, folder, 0));
  EXPECT_FALSE(bare.DataSetDone);
  EXPECT_EQ(display.list, folder + " - Incomplete");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].description, "ClearEmptyBankFields is not available");
}

TEST_F(SequenceTest, AStepThatRaisesEndsTheDataSetIncompleteWithOneReport) {
  // A raising step ends the set at once and is reported once, with the recorder's number and text
  // and UpdateDataSet as the procedure.
  steps.raising = "CheckPayInterval";
  EXPECT_FALSE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(steps.Names().last(), "CheckPayInterval");
  EXPECT_EQ(display.list, folder + " - Incomplete");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, 3024);
  EXPECT_EQ(components.errorLog.Reports()[0].description, "Could not find file");
  EXPECT_EQ(components.errorLog.Reports()[0].sourceAndProcedure, "DAO.Database UpdateDataSet");
}

// A database of the set the engine cannot read ends the data set with its reason on the line,
// as a file that cannot be read for its permissions does; the summary tells it too.
TEST_F(SequenceTest, ADatabaseThatCannotBeReadIsNamedOnTheLine) {
  // The first step throws the engine's unrecognized-format error naming the main file, and the
  // line then names that file as one that cannot be read.
  steps.during["ClearEmptyBankFields"] = [this](UpdateSession&) {
    throw vb::VbError(dao::kErrUnrecognizedFormat, "Unrecognized database format '" + In("Farm32.mdb") + "'.",
                      "DAO.Workspace");
  };
  EXPECT_FALSE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(display.list, folder + " - Farm32.mdb cannot be read - Incomplete");
  EXPECT_TRUE(session.DataSetToldCause.isEmpty());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, dao::kErrUnrecognizedFormat);
}

// The data set is put back from its backup: the line, completed as any failure completes it,
// and the loop's summary no longer count it as done.
TEST_F(SequenceTest, AClosingStepThatRaisesIsReportedAndTheDataSetEndsIncomplete) {
  steps.raising = "DropTransBankQuery";
  EXPECT_FALSE(UpdateDataSet(session, folder, 0));
  EXPECT_FALSE(session.DataSetDone);
  // The line already said Done when the closing step raised, so Incomplete is added after it.
  // DataSetDone turns false and ConvertDiaryToGrid, which follows, never runs.
  EXPECT_EQ(display.list, folder + " - Done - Incomplete");
  EXPECT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(steps.CallsOf("ConvertDiaryToGrid").isEmpty());
}

TEST_F(SequenceTest, AFailureEndsOnlyItsDataSetAndTheNextOneIsUpdated) {
  const QString second = temp.Path("second");
  for (const char* name : {"Farm32.mdb", "Wage32.mdb", "Internet.mdb"}) Touch(second + "/" + name);
  Set("FileList", "File1", In("Farm32.mdb"));
  Set("FileList", "File2", second + "/Farm32.mdb");
  // The prefix includes the first folder, so only the first set's step raises and the second set
  // runs through to its closing steps.
  steps.raising = "CheckPayInterval(" + folder;
  components.messageBox.Answer(suite::kAnswerOk);  // the summary
  UpdateAllDataSets(session);
  EXPECT_EQ(display.list, folder + " - Incomplete\r" + second + " - Done");
  EXPECT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(steps.CallsOf("RefreshLanguage"), QStringList({"RefreshLanguage(" + second + ")"}));
}

TEST_F(SequenceTest, WageDatabaseMissingIsInstalledAndGetsNoPassesOrCorrections) {
  QFile::remove(In("Wage32.mdb"));
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  // The install follows its status line directly and the internet check comes next, so nothing
  // else runs on the newly installed wage file.
  const int at = steps.calls.indexOf("status: Adding Wage32.mdb");
  ASSERT_GE(at, 0);
  EXPECT_EQ(steps.calls.at(at + 1), "InstallFromSkeleton(" + folder + ", Wage32.mdb, WageFileName, )");
  EXPECT_EQ(steps.calls.at(at + 2), "LacksVersionTable(" + folder + ", Internet.mdb)");
  EXPECT_TRUE(steps.CallsOf("UpdateDBIndexes(Wage32.mdb").isEmpty());
  EXPECT_TRUE(steps.CallsOf("CheckESCTRates").isEmpty());
}

TEST_F(SequenceTest, WageDatabaseWithoutVersionTableIsReplacedThenPassedAndCorrected) {
  QFile::remove(In("Internet.mdb"));
  // A failing LacksVersionTable means the wage file lacks the table. It is replaced with no status
  // line and no tax-rate check, and then gets its passes and corrections once.
  steps.failing << "LacksVersionTable(" + folder + ", Wage32.mdb";
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  const QStringList names = steps.Names();
  const int replaced = steps.calls.indexOf("InstallFromSkeleton(" + folder + ", Wage32.mdb, WageFileName, )");
  ASSERT_GE(replaced, 0);
  EXPECT_EQ(steps.calls.at(replaced - 1), "LacksVersionTable(" + folder + ", Wage32.mdb)");  // no status line
  EXPECT_TRUE(steps.CallsOf("CheckWagetaxRates").isEmpty());
  EXPECT_EQ(steps.CallsOf("CheckESCTRates").size(), 1);
  // The action word stays "Updating" for the internet database.
  EXPECT_TRUE(display.actions.contains("Updating Internet.mdb"));
}

TEST_F(SequenceTest, InternetDatabaseWithoutVersionTableGetsItAndTheCountryCodes) {
  steps.failing << "LacksVersionTable(" + folder + ", Internet.mdb";
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  const QString internet = In("Internet.mdb");
  const int at = steps.calls.indexOf("LacksVersionTable(" + folder + ", Internet.mdb)");
  // For the internet database the missing table is added with the value 5, then the country codes,
  // and only then the default URLs.
  EXPECT_EQ(steps.calls.mid(at + 1, 3), QStringList({"AddVersionTable(" + internet + ", 5)", "AddCountryCodes(" + internet + ")",
                                                     "AddDefaultURLs(" + internet + ")"}));
}

TEST_F(SequenceTest, ListedDataSetTakesItsListedFileAndAnotherTheFileNameOfTheConfiguredOne) {
  // A set picked with index 0 takes Farm32.mdb from its own folder, even when the configured main
  // file is elsewhere.
  Set("KORIMO", "DataFileName", "C:\\Other\\Farm32.mdb");
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(steps.calls.first(), "ClearEmptyBankFields(" + In("Farm32.mdb") + ")");

  steps.calls.clear();
  Touch(In("Listed.mdb"));
  Set("FileList", "File3", folder + "\\Listed.mdb");
  // Index 3 takes File3's listed path as it is written, backslash included.
  EXPECT_TRUE(UpdateDataSet(session, folder, 3));
  EXPECT_EQ(steps.calls.first(), "ClearEmptyBankFields(" + folder + "\\Listed.mdb)");
}

TEST_F(SequenceTest, MainFileFoundUnderItsOwnNameFillsAnEmptyDataFileNameOnly) {
  // File1 names a file that is gone, so the main file is found under its own name in the folder
  // and written to DataFileName, which was empty.
  Set("FileList", "File1", folder + "\\Gone.mdb");
  EXPECT_TRUE(UpdateDataSet(session, folder, 1));
  EXPECT_EQ(steps.calls.first(), "ClearEmptyBankFields(" + In("Farm32.mdb") + ")");
  EXPECT_EQ(Get("KORIMO", "DataFileName"), In("Farm32.mdb"));

  // A DataFileName already set is kept as it is.
  Set("KORIMO", "DataFileName", "C:\\Kept\\Farm32.mdb");
  EXPECT_TRUE(UpdateDataSet(session, folder, 1));
  EXPECT_EQ(Get("KORIMO", "DataFileName"), "C:\\Kept\\Farm32.mdb");
}

TEST_F(SequenceTest, MissingMainFileIsInstalledFromTheTemplate) {
  QFile::remove(In("Farm32.mdb"));
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  // A missing main file is installed from FarmTemplate.mdb before anything else, right after an
  // Adding status.
  EXPECT_EQ(steps.calls.mid(0, 2),
            QStringList({"status: Adding Farm32.mdb",
                         "InstallFromSkeleton(" + folder + ", Farm32.mdb, DataFileName, FarmTemplate.mdb)"}));
}

TEST_F(SequenceTest, WageFileNameIsRewrittenOnlyForTheCurrentDataSet) {
  const struct {
    const char* dataFile;  // [KORIMO] DataFileName ("<F>" the data set's folder)
    const char* before;
    const char* after;
  } cases[] = {
      {"<F>\\Farm32.mdb", "D:\\OLD\\WAGE32.MDB", "<F>/Wage32.mdb"},
      {"", "D:\\OLD\\WAGE32.MDB", "<F>/Wage32.mdb"},
      {"<F>\\Farm32.mdb", "D:\\OLD\\Pay.mdb", "D:\\OLD\\Pay.mdb"},
      {"<F>\\Farm32.mdb", "", "<F>/Wage32.mdb"},
      {"D:\\Other\\Farm32.mdb", "D:\\OLD\\WAGE32.MDB", "D:\\OLD\\WAGE32.MDB"},
      {"D:\\Other\\Farm32.mdb", "", "<F>/Wage32.mdb"},
  };
  // WageFileName becomes the set's wage path when this set is the configured one, or none is
  // configured, and the old value is empty or names a WAGE32.MDB file in any case. A differently
  // named file is kept, and for another set only an empty value is filled.
  for (const auto& c : cases) {
    Set("KORIMO", "DataFileName", QString(c.dataFile).replace("<F>", folder));
    Set("KORIMO", "WageFileName", c.before);
    EXPECT_TRUE(UpdateDataSet(session, folder, 0));
    EXPECT_EQ(Get("KORIMO", "WageFileName"), QString(c.after).replace("<F>", folder)) << c.dataFile << " " << c.before;
  }
}

TEST_F(SequenceTest, AFailedKeyWriteIsToldAndTheDataSetGoesOn) {
  // A configuration file that cannot be written: a folder in its place, read as empty.
  QFile::remove(IniPath(temp));
  // A folder named like the configuration file under the Windows folder makes writes fail, while
  // reads give empty values.
  QDir().mkpath(temp.WindowsDir() + "/Korimo.ini");
  ASSERT_EQ(GetIniPath(), "Korimo.ini");
  components.messageBox.Answer(suite::kAnswerOk);
  // The failed key write shows one error box, but the set still ends Done.
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.prompt,
            "I have not been able to update Korimo.iniwith the new value for WageFileName.  Your new file will not be "
            "the default for your next session.");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, "Korimo Error");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.detail, "Error 75");
  EXPECT_EQ(box.style, 6);
  EXPECT_EQ(display.list, folder + " - Done");
}

TEST_F(SequenceTest, DeletedInformationEndsTheLineIncompleteButTheClosingStepsRun) {
  // The recorder's diaryNote is added to the line and ends it Incomplete. UpdateDataSet still
  // returns true and the closing steps still run.
  steps.diaryNote = " Deleted information from Stock (2)";
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(display.list, folder + " Deleted information from Stock (2) - Incomplete");
  EXPECT_FALSE(session.DataSetDone);
  EXPECT_EQ(steps.Names().last(), "ConvertDiaryToGrid");
}

TEST_F(SequenceTest, ALongFolderIsShownByItsLast240Characters) {
  QString longFolder = temp.Path("");
  while (longFolder.size() < 300) longFolder += "/abcdefghijklmnopqrstuvwxyz0123456789";
  longFolder = longFolder.left(300);
  EXPECT_TRUE(UpdateDataSet(session, longFolder, 0));
  // Folders over 240 characters are shown as three dots followed by their last 240. Exactly 240 is
  // shown whole.
  EXPECT_EQ(display.list, "..." + longFolder.right(240) + " - Done");
  EXPECT_EQ(ShownFolder(QString(240, 'x')), QString(240, 'x'));
  EXPECT_EQ(ShownFolder(QString(241, 'x')), "..." + QString(240, 'x'));
}

TEST_F(SequenceTest, EachDataSetAddsItsLineBelowTheOthers) {
  // Lines of the data sets are separated by a carriage return.
  display.list = "C:\\First - Done";
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(display.list, "C:\\First - Done\r" + folder + " - Done");
}

TEST_F(SequenceTest, DevelopmentModeAsksFirstAndNoSkipsTheDataSet) {
  // With Development set to y, a Yes/No box asks first. No leaves the set untouched and adds no
  // line, yet it counts as done and returns true.
  Set("DEBUG", "Development", "y");
  components.messageBox.Answer(suite::kAnswerNo);
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_TRUE(steps.calls.isEmpty());
  EXPECT_EQ(display.list, "");
  EXPECT_TRUE(session.DataSetDone);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.prompt, "Update " + folder);
  EXPECT_EQ(box.buttons, 4);
  EXPECT_EQ(box.title, "Kowhai Downs Station");
  EXPECT_EQ(box.heading, "Please Confirm");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.style, 9);

  components.messageBox.Answer(suite::kAnswerYes);
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(display.list, folder + " - Done");
}

TEST_F(SequenceTest, ASwitchRunRefreshesTheTaxTypesAndWritesNoStatusTexts) {
  // A switch run has no status window. It adds UpdatetaxType on the main file right after
  // RefreshLanguage.
  session.StatusWindow = nullptr;
  session.SwitchRun = true;
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_TRUE(session.DataSetDone);
  EXPECT_EQ(steps.Names().mid(steps.Names().size() - 4),
            QStringList({"RefreshLanguage", "UpdatetaxType", "DropTransBankQuery", "ConvertDiaryToGrid"}));
  EXPECT_EQ(steps.CallsOf("UpdatetaxType"), QStringList({"UpdatetaxType(" + In("Farm32.mdb") + ")"}));
  EXPECT_TRUE(display.actions.isEmpty());
}

// A switch run that could not refresh the GST types is not done: the set is put back, the log
// says why and what to do, and the closing steps after it do not run.
TEST_F(SequenceTest, ASwitchRunWhoseTaxTypesWereNotRefreshedIsNotDone) {
  const QString program = temp.Path("prog");
  QDir().mkpath(program);
  const struct {
    bool modulesThere;
    QString told;
  } cases[] = {
      {false, "The program folder " + program + " holds no Modules.mdb, from which the GST types of the data set in " +
                  folder + " are refreshed, so the data set has not been updated: nothing in it has been changed. "
                           "Install the Korimo programs again"},
      {true, "The GST types of the data set in " + folder + " could not be refreshed from " + program +
                 "/Modules.mdb (the error log says why)"},
  };
  // The program folder comes from ProgramDirectory. The first case finds no Modules.mdb there, and
  // the second has one made by Touch before its run.
  Set("KORIMO", "ProgramDirectory", program);
  session.StatusWindow = nullptr;
  session.SwitchRun = true;
  steps.failing = {"UpdatetaxType"};
  std::size_t reports = 0;
  for (const auto& c : cases) {
    if (c.modulesThere) Touch(program + "/Modules.mdb");
    steps.calls.clear();
    EXPECT_FALSE(UpdateDataSet(session, folder, 0));
    EXPECT_FALSE(session.DataSetDone);
    EXPECT_EQ(steps.CallsOf("UpdatetaxType").size(), 1);
    EXPECT_TRUE(steps.CallsOf("DropTransBankQuery").isEmpty());
    EXPECT_TRUE(steps.CallsOf("ConvertDiaryToGrid").isEmpty());
    // Each failed run adds exactly one report, so the count grows by one with each case.
    ASSERT_EQ(components.errorLog.Reports().size(), ++reports);
    const QString logged = components.errorLog.Reports().back().description;
    EXPECT_TRUE(logged.startsWith(c.told)) << logged.toStdString();
  }
}

}  // namespace
}  // namespace update::test
