// The template rebuild of the diary and map databases on a copy of the demo data set: the user's
// rows carried into a fresh template copy, the units set, the old file backed up and replaced by
// one rename; the missing files, folders and keys of the edge cases.
#include "update/rebuild/TemplateRebuild.h"

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Transaction.h"
#include "tests/support/QtPrint.h"
#include "update/driver/tests/UpdateFixture.h"
#include "update/rebuild/tests/RebuildFixture.h"

namespace update::test {
namespace {

using korimo::test::Exec;

// Picture files that SetUp writes into the program's Templates/map folder, each holding its own
// name as bytes. The map test expects every one to appear in data/map with that content; the
// missing-diary test expects none of them there.
const QStringList kPictures = {"MapImage.vsr", "tree1.bmp", "hazard.bmp", "rock.bmp",
                               "gate.bmp",     "pump.bmp",  "water.bmp"};

// Works on a copy of the demo data set, with a program folder of its own and stubbed session
// hooks, so each test can change the diary, the template and Farm32 before running one rebuild.
class TemplateTest : public RebuildTest {
 protected:
  void SetUp() override {
    RebuildTest::SetUp();
    session.SetWindows(windows);
    CopyOfDemo(temp);
    program = temp.Path("prog");
    QDir().mkpath(program + "/Templates/map");
    for (const QString& name : kPictures) temp.WriteFile("prog/Templates/map/" + name, name.toUtf8());
    // Points ProgramDirectory at the temporary program folder; the tests look for the backup under
    // program + "/backup".
    WriteIni("KORIMO", "ProgramDirectory", program, IniPath(temp));
    session.Steps.LanguageQueries = [this](UpdateSession&, const QString& path, const QString& language) {
      languageRuns << QFileInfo(path).fileName() + " " + language;
      return true;
    };
    // Fixed answers for the free-space and file-length probes, so the result does not depend on
    // the real disk.
    session.FreeSpace = [](const QString&) { return 1000; };
    session.FileLength = [](const QString&) { return -1; };
    diary = data + "/Diary.mdb";
    diaryTemplate = temp.CommonFolder() + "/DiaryTemplate.mdb";
    // Field definitions whose captions show which units query ran.
    Exec(diaryTemplate,
         "INSERT INTO [Field Definition] (ActivityTypeID, [Field Caption], MetricFieldCaption, ImperialFieldCaption) "
         "VALUES (1, 'none', 'Hectares', 'Acres')");
  }
  // The diary rebuild from the common-folder template into data, with Farm32.mdb as the file whose
  // Diary Units pick the units query; anything written to note stays in the fixture's note.
  bool Diary(bool reportMissing = true) {
    return UpdateData(session, "DiaryTemplate.mdb", "Diary.mdb", "DiaryOld.mdb", data, note, true, reportMissing,
                      data + "/Farm32.mdb");
  }
  // The map rebuild, with names relative to the map subfolder and no Farm32 path.
  bool Map() {
    return UpdateData(session, "map\\MapTemplate.mdb", "map\\Map.mdb", "map\\MapOld.mdb", data, note, false, false,
                      QString());
  }
  // Sorted names of the files in the data folder, hidden ones included; used to check that no
  // DiaryTemplate.mdb working copy is left behind.
  QStringList DataFiles() const { return QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  // With the single Field Definition row added in SetUp, "Acres" means the imperial caption was
  // chosen and "Hectares" the metric one.
  QString Caption() const { return Rows(diary, "SELECT [Field Caption] FROM [Field Definition]").join(","); }

  WindowsDouble windows;
  UpdateSession session;
  QString program;
  QString diary;
  QString diaryTemplate;
  QString note;
  QStringList languageRuns;
};

TEST_F(TemplateTest, TheUsersRowsAreCarriedIntoTheTemplateAndTheOldDiaryBackedUp) {
  // 2,000 rows whose numbers have gaps keep their numbers.
  {
    dao::Database db = dao::DBEngine().OpenDatabase(diary);
    // One transaction around the 2,000 inserts, committed once before the file is closed.
    dao::Transaction transaction(db);
    // The id is raised after n has been incremented, by 3 whenever the new n is a multiple of 7.
    // So n = 0..6 gives ids 1..7, and n = 7 gives 10 rather than 8. ActivityTypeID cycles through
    // 0..4.
    for (int id = 1, n = 0; n < 2000; ++n, id += (n % 7 == 0 ? 3 : 1))
      db.Execute(QStringLiteral("INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID, RptStatement) VALUES "
                                "(%1, %2, 'row %1')")
                     .arg(id)
                     .arg(n % 5));
    transaction.Commit();
    db.Close();
  }
  Exec(diary, "INSERT INTO Item (ItemID, [Item Description]) VALUES (4, 'Fence')");
  const QStringList before = Rows(diary, "SELECT * FROM PaddockDiary ORDER BY PaddockDiaryID");
  const QString old = Dump(diary);
  // An upper-case "I" selects the imperial captions, so the check below expects "Acres".
  Exec(data + "/Farm32.mdb", "UPDATE [Farm Details] SET [Diary Units] = 'I'");
  // Collects the error log and the message boxes for the rest of the test; the empty-report check
  // reads from it.
  suite::ScopedComponents components;
  ASSERT_TRUE(Diary());
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(note, QString());
  // Exact equality, ids included, shows that the gaps survived the carry into the fresh copy.
  EXPECT_EQ(Rows(diary, "SELECT * FROM PaddockDiary ORDER BY PaddockDiaryID"), before);
  EXPECT_EQ(Rows(diary, "SELECT ItemID, [Item Description] FROM Item"), QStringList{"4|Fence"});
  // The template's own rows, and its units and language set on the new file.
  EXPECT_EQ(Caption(), "Acres");
  EXPECT_EQ(languageRuns, QStringList{"DiaryTemplate.mdb " + GetLanguage()});
  // The backup in the program folder must match the diary as it stood before the rebuild.
  EXPECT_EQ(Dump(program + "/backup/DiaryOld.mdb"), old);
  EXPECT_FALSE(DataFiles().contains("DiaryTemplate.mdb"));
  EXPECT_EQ(session.ProgressWindow, nullptr);
}

// The rebuild names each table it carries rows of on its progress display, moves the bar to the
// end of each, and lets go of the display however it ends.
TEST_F(TemplateTest, TheProgressDisplayNamesEachTableCarriedAndIsLetGoOf) {
  Exec(diary, "INSERT INTO Item (ItemID, [Item Description]) VALUES (4, 'Fence')");
  ASSERT_TRUE(Diary());
  EXPECT_TRUE(windows.steps.contains("Diary.mdb Item")) << windows.steps.join(", ").toStdString();
  // The last value the bar took must be 100.
  EXPECT_EQ(windows.values.value(windows.values.size() - 1), 100);
  EXPECT_EQ(windows.opened, 1);
  EXPECT_EQ(windows.closed, 1);
  EXPECT_EQ(session.ProgressWindow, nullptr);

  // A second run with the template removed fails, yet the counts rise to 2, which shows the
  // display is opened and closed on the failure path as well.
  QFile::remove(diaryTemplate);
  suite::ScopedComponents components;
  // Answers the "File Not Found" box so the failing run can go on.
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(Diary());
  EXPECT_EQ(windows.opened, 2);
  EXPECT_EQ(windows.closed, 2);
  EXPECT_EQ(session.ProgressWindow, nullptr);
}

struct UnitsCase {
  const char* value;  // nullptr: Null; "-": no row
  const char* caption;
};

TEST_F(TemplateTest, TheDiaryUnitsSelectTheUnitsQuery) {
  // Only the upper-case "I" gives the imperial caption; lower case, Null and a missing Farm
  // Details row all give the metric one. The cases run in turn on the same files, each rebuilding
  // the diary the previous case wrote.
  const UnitsCase cases[] = {{"I", "Acres"}, {"i", "Hectares"}, {nullptr, "Hectares"}, {"-", "Hectares"}};
  for (const UnitsCase& c : cases) {
    if (c.value == nullptr) {
      Exec(data + "/Farm32.mdb", "UPDATE [Farm Details] SET [Diary Units] = Null");
    } else if (QLatin1String(c.value) == QLatin1String("-")) {
      // Removes every Farm Details row, so no units value can be read at all.
      Exec(data + "/Farm32.mdb", "DELETE FROM [Farm Details]");
    } else {
      Exec(data + "/Farm32.mdb", QStringLiteral("UPDATE [Farm Details] SET [Diary Units] = '%1'").arg(c.value));
    }
    suite::ScopedComponents components;
    // The streamed text names the failing case, with "Null" for the null pointer.
    ASSERT_TRUE(Diary()) << (c.value ? c.value : "Null");
    EXPECT_EQ(Caption(), c.caption) << (c.value ? c.value : "Null");
  }
}

TEST_F(TemplateTest, AMissingUnitsQueryIsReportedAndTheRebuildGoesOn) {
  // With the captions table gone from the template, the units query cannot run; the rebuild still
  // succeeds, with exactly one report.
  Exec(diaryTemplate, "DROP TABLE [Field Definition]");
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(GetDataFileName()));
}

TEST_F(TemplateTest, AMissingDiaryTemplateIsToldAndTheDiaryKept) {
  QFile::remove(diaryTemplate);
  const QString old = Dump(diary);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(Diary());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  // The prompt names the full template path; the heading is checked separately.
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, GetCommonFolder() + "/DiaryTemplate.mdb was not found");
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "File Not Found");
  EXPECT_EQ(Dump(diary), old);
  EXPECT_EQ(session.ProgressWindow, nullptr);
}

// A template that cannot be opened, or has no list of the tables to carry, is told as what it is.
TEST_F(TemplateTest, ATemplateThatIsNotTheTemplateIsToldAndTheDiaryKept) {
  // Each case has a label for failure messages, an action that spoils the template, and the cause
  // expected at the start of the report.
  const struct {
    const char* what;
    std::function<void()> spoil;
    QString told;
  } cases[] = {
      {"no database", [&] { temp.WriteFile("public/Korimo/Common/DiaryTemplate.mdb", "junk"); },
       diaryTemplate + " could not be opened (Unrecognized database format '" + diaryTemplate + "'.)"},
      {"no UserTables", [&] { Exec(diaryTemplate, "DROP TABLE UserTables"); },
       diaryTemplate + " is not the template it should be: it lacks the table UserTables"},
  };
  const QString old = Dump(diary);
  for (const auto& k : cases) {
    QFile::remove(diaryTemplate);
    // The template is rebuilt from its definition before each spoil, so no case sees what the
    // previous one did to it.
    mkdata::BuildDatabase(korimo::test::Definition("DiaryTemplate.mdb"), diaryTemplate);
    k.spoil();
    suite::ScopedComponents components;
    EXPECT_FALSE(Diary()) << k.what;
    ASSERT_EQ(components.errorLog.Reports().size(), 1u) << k.what;
    // The report is the cause followed by ", so <diary> has not been rebuilt."
    EXPECT_EQ(components.errorLog.Reports()[0].description, k.told + ", so " + diary + " has not been rebuilt.");
    EXPECT_EQ(Dump(diary), old) << k.what;
    EXPECT_FALSE(DataFiles().contains("DiaryTemplate.mdb")) << k.what;
  }
}

TEST_F(TemplateTest, AMissingMapTemplateDoesNothing) {
  QFile::remove(temp.CommonFolder() + "/map/MapTemplate.mdb");
  // The map folder listing before the run; an identical listing afterwards shows that nothing was
  // added, removed or renamed.
  const QStringList before = QDir(data + "/map").entryList(QDir::Files);
  suite::ScopedComponents components;
  EXPECT_TRUE(Map());
  EXPECT_EQ(QDir(data + "/map").entryList(QDir::Files), before);
}

TEST_F(TemplateTest, AMissingDiaryIsTheTemplateCopy) {
  QFile::remove(diary);
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  // With no diary to carry rows from, the new diary must be a byte-for-byte match of the template
  // when dumped. There is no language run, no backup and no pictures.
  EXPECT_EQ(Dump(diary), Dump(diaryTemplate));
  EXPECT_TRUE(languageRuns.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(program + "/backup"));
  EXPECT_FALSE(QFileInfo::exists(data + "/map/tree1.bmp"));
}

TEST_F(TemplateTest, AMapFolderIsMadeAndTheNewMapGetsThePictures) {
  // Removing the whole map folder makes the rebuild create it before it writes Map.mdb and the
  // pictures.
  QDir(data + "/map").removeRecursively();
  suite::ScopedComponents components;
  EXPECT_TRUE(Map());
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(Dump(data + "/map/Map.mdb"), Dump(temp.CommonFolder() + "/map/MapTemplate.mdb"));
  for (const QString& name : kPictures) {
    EXPECT_EQ(temp.ReadFile("public/data/map/" + name), name.toUtf8()) << name.toStdString();
  }
}

TEST_F(TemplateTest, ADataSetNamedLikeAMapGetsNoPicturesForItsDiary) {
  // A data folder whose name begins with "Map" must still be treated as a diary folder, so no map
  // subfolder or pictures appear in it.
  const QString mapleton = temp.Path("Mapleton");
  QDir().mkpath(mapleton);
  suite::ScopedComponents components;
  EXPECT_TRUE(UpdateData(session, "DiaryTemplate.mdb", "Diary.mdb", "DiaryOld.mdb", mapleton, note, true, true,
                         data + "/Farm32.mdb"));
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(QFileInfo(mapleton + "/Diary.mdb").isFile());
  EXPECT_FALSE(QFileInfo::exists(mapleton + "/map"));
}

TEST_F(TemplateTest, ATableListedInAnotherLetterCaseIsNotCarried) {
  Exec(diary, "INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID) VALUES (3, 1)");
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (2, 'Soil')");
  // Table names are matched with their case, so the upper-case entry matches no table:
  // PaddockDiary comes out empty while Tests keeps its row.
  Exec(diaryTemplate, "UPDATE UserTables SET UserTableName = 'PADDOCKDIARY' WHERE UserTableName = 'PaddockDiary'");
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  EXPECT_EQ(Rows(diary, "SELECT PaddockDiaryID FROM PaddockDiary"), QStringList());
  EXPECT_EQ(Rows(diary, "SELECT TestID FROM Tests"), QStringList{"2"});
}

TEST_F(TemplateTest, WithoutAnyListedTableTheTemplateIsTheNewDiary) {
  Exec(diaryTemplate, "DELETE FROM UserTables");
  // The only listed table does not exist, so nothing is carried, yet the old diary is still backed
  // up.
  Exec(diaryTemplate, "INSERT INTO UserTables (UserTableName) VALUES ('NoSuchTable')");
  Exec(diary, "INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID) VALUES (3, 1)");
  const QString old = Dump(diary);
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  EXPECT_EQ(Rows(diary, "SELECT PaddockDiaryID FROM PaddockDiary"), QStringList());
  EXPECT_EQ(Dump(program + "/backup/DiaryOld.mdb"), old);
}

TEST_F(TemplateTest, ALeftoverTemplateCopyIsReplaced) {
  // A non-database file under the working copy's name must be overwritten rather than stop the
  // rebuild.
  temp.WriteFile("public/data/DiaryTemplate.mdb", "left by an earlier run");
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (2, 'Soil')");
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  EXPECT_EQ(Rows(diary, "SELECT TestID, TestName FROM Tests"), QStringList{"2|Soil"});
  EXPECT_FALSE(DataFiles().contains("DiaryTemplate.mdb"));
}

TEST_F(TemplateTest, ATemplateTableWithoutPrimaryKeyGivesTheBox) {
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (2, 'Soil')");
  {
    dao::Database db = dao::DBEngine().OpenDatabase(diaryTemplate);
    // Deleting the PrimaryKey index of Tests in the template gives error 3061 in the box, and the
    // diary is left as it was.
    db.TableDefs("Tests").Indexes().Delete("PrimaryKey");
    db.Close();
  }
  const QString old = Dump(diary);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(Diary());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_TRUE(box.prompt.startsWith("Description - ")) << box.prompt.toStdString();
  EXPECT_TRUE(box.prompt.endsWith("(3061) was generated in UpdateData\r\n\r\nThe Diary Database Template is missing a "
                                  "primary key in Tests"))
      << box.prompt.toStdString();
  EXPECT_EQ(box.title, GetFirmName() + " Error");
  EXPECT_EQ(box.detail, "Error 3061");
  EXPECT_EQ(Dump(diary), old);
  EXPECT_EQ(session.ProgressWindow, nullptr);
}

TEST_F(TemplateTest, AConflictIsNotedAndStopOnConflictEndsTheRebuild) {
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (1, 'Soil')");
  {
    // The template's counter is past the old diary's first number.
    dao::Database db = dao::DBEngine().OpenDatabase(diaryTemplate);
    db.Execute("INSERT INTO Tests (TestID, TestName) VALUES (5, 'x')", dao::dbFailOnError);
    // Inserting TestID 5 and then deleting it leaves the template's Tests table empty.
    db.Execute("DELETE FROM Tests", dao::dbFailOnError);
    db.Close();
  }
  const QString old = Dump(diary);
  {
    suite::ScopedComponents components;
    EXPECT_TRUE(Diary());
    // Without StopOnConflict the rebuild succeeds and records the lost rows in note.
    EXPECT_EQ(note, "Deleted information from Tests");
    EXPECT_FALSE(session.ConflictStopped);
  }
  // Puts the backed-up original diary back in place, so the second run starts from the same rows.
  // ReadFile takes a path relative to the temporary root.
  temp.WriteFile("public/data/Diary.mdb", temp.ReadFile(QDir(temp.Root()).relativeFilePath(program + "/backup/DiaryOld.mdb")));
  session.StopOnConflict = true;
  suite::ScopedComponents components;
  EXPECT_FALSE(Diary());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // Stopping on the conflict is reported once, with number 1000, under UpdateData.
  EXPECT_EQ(components.errorLog.Reports()[0].number, 1000);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("UpdateData"));
  EXPECT_TRUE(session.ConflictStopped);
  EXPECT_EQ(Dump(diary), old);
}

TEST_F(TemplateTest, ATableNameThatCannotBeWrittenIsReportedAndPassedOver) {
  for (const QString& path : {diary, diaryTemplate}) {
    dao::Database db = dao::DBEngine().OpenDatabase(path);
    db.Execute("CREATE TABLE [Odd] (A LONG)", dao::dbFailOnError);
    // Renamed through the table definition, so the name carries a closing bracket; both files get
    // the table.
    db.TableDefs("Odd").SetName("Odd]Name");
    db.Close();
  }
  Exec(diaryTemplate, "INSERT INTO UserTables (UserTableName) VALUES ('Odd]Name')");
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (2, 'Soil')");
  suite::ScopedComponents components;
  EXPECT_TRUE(Diary());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // The odd name is reported once and passed over, while Tests is still carried.
  EXPECT_TRUE(components.errorLog.Reports()[0].description.contains("Odd]Name"));
  EXPECT_EQ(Rows(diary, "SELECT TestID FROM Tests"), QStringList{"2"});
}

TEST_F(TemplateTest, AFailedBackupOrRenameLeavesTheOldDiary) {
  Exec(diary, "INSERT INTO Tests (TestID, TestName) VALUES (2, 'Soil')");
  const QString old = Dump(diary);
  for (const QString& point : {QStringLiteral("backup DiaryOld.mdb"), QStringLiteral("rename DiaryTemplate.mdb")}) {
    // Raises a disk-full error at the named step only. Each pass must fail and leave the diary
    // exactly as it was.
    session.FaultPoint = [&](const QString& at) {
      if (at == point) vb::Raise(vb::kErrDiskFull);
    };
    suite::ScopedComponents components;
    EXPECT_FALSE(Diary()) << point.toStdString();
    EXPECT_EQ(Dump(diary), old) << point.toStdString();
  }
}

}  // namespace
}  // namespace update::test
