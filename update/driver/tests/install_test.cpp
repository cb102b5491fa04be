// Installation from the common folder's skeleton files: the replacement with its backup, the
// disk-space check, the Version tests, the export database and the map pictures.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/driver/Installation.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {
namespace {

using korimo::test::ChildProcess;
using korimo::test::Exec;

// Each test works on a copy of the demo data under the temp folder, with the data set at the
// public documents' "data" folder and the program folder at "prog". The ini's ProgramDirectory
// points there, so the backups the tests check under program + "/backup" stay inside the temp
// tree.
class InstallTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    program = temp.Path(QStringLiteral("prog"));
    QDir().mkpath(program);
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), program, IniPath(temp));
    // The stub records every path the language step is given, with a dump of that file taken at
    // that moment, and returns languageAnswer, so a test can make the step fail and see what
    // InstallFromSkeleton does with that answer.
    session.Steps.CheckLanguage = [this](UpdateSession&, const QString& path) {
      languageRuns << path;
      // The language step runs on the new file while the old one still has the name.
      seenWhileTranslating << Dump(path);
      return languageAnswer;
    };
    // With 1000 free against a length of 5, the disk-space check passes without asking, so tests
    // that don't care about space need no queued box answers; the space tests replace both
    // lambdas.
    session.FreeSpace = [](const QString&) { return 1000; };
    session.FileLength = [](const QString&) { return 5; };
  }
  // The file's tables and rows, without the line that names the file.
  static QString Dump(const QString& path) { return dbdump::DumpFile(path, {true}).section(QLatin1Char('\n'), 1); }
  QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
  QString Common(const QString& name) const { return temp.CommonFolder() + QLatin1Char('/') + name; }
  // Key and SetKey act on the KORIMO section of the temp ini, where InstallFromSkeleton keeps the
  // key it is given (ModuleFileName, ExportFileName and so on).
  QString Key(const QString& key) const { return ReadIni(QStringLiteral("KORIMO"), key, IniPath(temp)); }
  void SetKey(const QString& key, const QString& value) { WriteIni(QStringLiteral("KORIMO"), key, value, IniPath(temp)); }
  void SetVersion(const QString& path, const QString& value) {
    // The value goes into the SQL unquoted, so callers pass numeric text such as "3".
    Exec(path, QStringLiteral("UPDATE Version SET Version = %1").arg(value));
  }
  // An unreadable or missing file gives an empty array, so a missing file compares equal to an
  // empty one.
  QByteArray Bytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  UpdateSession session;
  QString folder;
  QString program;
  // Filled only by the language stub: the paths it was called with and what each file held at that
  // moment.
  QStringList languageRuns;
  QStringList seenWhileTranslating;
  // Read by the stub each time it runs, so a test sets it before calling InstallFromSkeleton.
  bool languageAnswer = true;
};

TEST_F(InstallTest, ModulesIsReplacedWithItsOldCopyInTheBackupAndTheKeyWrittenOnlyWhenEmpty) {
  Exec(Path("Modules.mdb"), "UPDATE Version SET Language = 'OLD COPY'");
  const QString old = Dump(Path("Modules.mdb"));
  const QString skeleton = Dump(Common("Modules.mdb"));
  ASSERT_NE(old, skeleton);
  // The first pass has an empty key, which must be filled with the file's path in the data folder;
  // the second pass has a key naming another place, which must be left exactly as it was.
  for (const QString& key : {QString(), QStringLiteral("C:\\Elsewhere\\Modules.mdb")}) {
    SetKey("ModuleFileName", key);
    languageRuns.clear();
    seenWhileTranslating.clear();
    suite::ScopedComponents components;
    // ScopedComponents collects the error log and message boxes for this pass only, so an empty
    // error log here means this pass reported nothing.
    ASSERT_TRUE(InstallFromSkeleton(session, folder, "Modules.mdb", "ModuleFileName", QString()));
    EXPECT_TRUE(components.errorLog.Reports().empty());
    EXPECT_EQ(Dump(Path("Modules.mdb")), skeleton);
    EXPECT_EQ(Key("ModuleFileName"), key.isEmpty() ? folder + QStringLiteral("/Modules.mdb") : key);
    ASSERT_EQ(languageRuns.size(), 1);
    // The language step must get a working file rather than the final name, and that file must
    // already hold the skeleton's tables and rows.
    EXPECT_NE(languageRuns[0], Path("Modules.mdb"));
    EXPECT_EQ(seenWhileTranslating[0], skeleton);
    // No working file stays beside it.
    EXPECT_EQ(QDir(folder).entryList({"Modules*"}, QDir::Files | QDir::Hidden), QStringList{"Modules.mdb"});
    // The file is marked again so that the second pass backs up a file equal to `old`; the backup
    // check after the loop depends on this.
    Exec(Path("Modules.mdb"), "UPDATE Version SET Language = 'OLD COPY'");
  }
  // The first run made the backup folder; the second replaced the first run's backup.
  EXPECT_EQ(Dump(program + "/backup/Modules.mdb"), old);
  // One entry means the second backup overwrote the first rather than sitting beside it under
  // another name.
  EXPECT_EQ(QDir(program + "/backup").entryList(QDir::Files | QDir::Hidden), QStringList{"Modules.mdb"});
}

TEST_F(InstallTest, TheLanguageStepsAnswerIsTheResultAndTheFileIsInPlaceEitherWay) {
  // A language step that fails makes InstallFromSkeleton return false, but the skeleton's copy is
  // still at the file's name afterwards.
  languageAnswer = false;
  SetKey("ModuleFileName", QString());
  suite::ScopedComponents components;
  EXPECT_FALSE(InstallFromSkeleton(session, folder, "Modules.mdb", "ModuleFileName", QString()));
  EXPECT_EQ(Dump(Path("Modules.mdb")), Dump(Common("Modules.mdb")));
}

TEST_F(InstallTest, AMissingSkeletonGivesOneBoxAndLeavesTheFile) {
  // With the skeleton gone, InstallFromSkeleton shows a single information box naming the missing
  // path and returns false. The target's bytes are unchanged and the language step never runs.
  QFile::remove(Common("Import.mdb"));
  const QByteArray before = Bytes(Path("Import.mdb"));
  suite::ScopedComponents components;
  // The box needs an answer queued; OK dismisses it.
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(InstallFromSkeleton(session, folder, "Import.mdb", "ImportWizardFileName", QString()));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  // Named as this system writes paths.
  EXPECT_EQ(box.prompt, GetCommonFolder() + QStringLiteral("/Import.mdb not found"));
  EXPECT_EQ(box.heading, "File Missing");
  EXPECT_EQ(box.detail, "Import.mdb missing");
  EXPECT_EQ(box.style, kMsgStyleInformation);
  EXPECT_EQ(Bytes(Path("Import.mdb")), before);
  EXPECT_TRUE(languageRuns.isEmpty());
}

TEST_F(InstallTest, ASkeletonThatIsNoDatabaseInstallsNothing) {
  // The skeleton exists but holds plain bytes, so the copy step must fail.
  temp.WriteFile("public/Korimo/Common/Import.mdb", "not a database at all, just some bytes");
  const QByteArray before = Bytes(Path("Import.mdb"));
  suite::ScopedComponents components;
  EXPECT_FALSE(InstallFromSkeleton(session, folder, "Import.mdb", "ImportWizardFileName", QString()));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // The report's text ends with "FileCopy: ", then the data set's path, then " to ", then the
  // skeleton's path, in that order.
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(
      QStringLiteral("FileCopy: ") + folder + QStringLiteral("/Import.mdb to ") + GetCommonFolder() + "/Import.mdb"));
  EXPECT_EQ(Bytes(Path("Import.mdb")), before);
  // No working copy such as ImportInstall.mdb is left behind after the failure.
  EXPECT_EQ(QDir(folder).entryList({"Import*"}, QDir::Files | QDir::Hidden), QStringList{"Import.mdb"});
}

TEST_F(InstallTest, TooLittleSpaceAsksAndNoLeavesTheTarget) {
  // A length of 150 against 120 free is too much, so the check asks; the free figure, 120, appears
  // in the question.
  session.FreeSpace = [](const QString&) { return 120; };
  session.FileLength = [](const QString&) { return 150; };
  const QByteArray before = Bytes(Path("Modules.mdb"));
  {
    suite::ScopedComponents components;
    // Answers are used in order: No to the question, then OK to the box that follows the refusal.
    components.messageBox.Answers({suite::kAnswerNo, suite::kAnswerOk});
    EXPECT_FALSE(InstallFromSkeleton(session, folder, "Modules.mdb", "ModuleFileName", QString()));
    ASSERT_EQ(components.messageBox.Calls().size(), 2u);
    const suite::MessageBoxCall& question = components.messageBox.Calls()[0];
    EXPECT_EQ(question.prompt, QStringLiteral("There does not appear to be enough disk space (120) to update ") + folder +
                                   QStringLiteral("/Modules.mdb.\r\n\r\nDo you want ignore this problem?  "));
    EXPECT_EQ(question.buttons, vbYesNo);
    EXPECT_EQ(question.heading, "Please Confirm");
    EXPECT_EQ(question.style, kMsgStyleQuestion);
    const suite::MessageBoxCall& refusal = components.messageBox.Calls()[1];
    EXPECT_EQ(refusal.prompt, "Please send your data to Tarvan for updating");
    EXPECT_EQ(refusal.heading, "A Problem has Occurred");
    // Refusing leaves the target's bytes exactly as they were.
    EXPECT_EQ(Bytes(Path("Modules.mdb")), before);
  }
  // Yes goes on.
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerYes);
  // Answering Yes ignores the shortage, and the install goes through and returns true.
  EXPECT_TRUE(InstallFromSkeleton(session, folder, "Modules.mdb", "ModuleFileName", QString()));
}

TEST_F(InstallTest, ThousandsInTheQuestionAndACheckThatFailsAsks) {
  // 1200 free against 1500 makes the check ask, and the free figure is shown with a thousands
  // separator as "1,200".
  session.FreeSpace = [](const QString&) { return 1200; };
  session.FileLength = [](const QString&) { return 1500; };
  {
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerYes);
    EXPECT_TRUE(CheckEnoughDiskSpace(session, Path("Wage32.mdb"), folder));
    EXPECT_TRUE(components.messageBox.Calls()[0].prompt.startsWith("There does not appear to be enough disk space (1,200)"));
  }
  // Overflow and a missing file count as enough space; another error asks.
  for (const int number : {6, 53}) {
    // The lambda never returns; vb::Raise throws the given error number out of the length call.
    session.FileLength = [number](const QString&) -> std::int32_t { vb::Raise(number); };
    suite::ScopedComponents components;
    EXPECT_TRUE(CheckEnoughDiskSpace(session, Path("Wage32.mdb"), folder)) << number;
  }
  // Permission denied (70) is not one of the errors counted as enough space. The check asks a
  // question that carries the error's description and the path, and No followed by OK makes it
  // return false.
  session.FileLength = [](const QString&) -> std::int32_t { vb::Raise(vb::kErrPermissionDenied); };
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerNo, suite::kAnswerOk});
  EXPECT_FALSE(CheckEnoughDiskSpace(session, Path("Wage32.mdb"), folder));
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            QStringLiteral("Description - Permission denied(70) was generated in CheckEnoughDiskSpace\r\n\r\nError "
                           "Permission denied while checking disk space before updating ") +
                folder + QStringLiteral("/Wage32.mdb.\r\n\r\nDo you want ignore this problem?  "));
  EXPECT_EQ(components.messageBox.Calls()[0].detail, "Error 70");
}

TEST_F(InstallTest, FileLengthAndFreeSpace) {
  // The file lengths here are rounded: 2,600,000 bytes gives 3, while the small Export.mdb, a
  // missing file and a file held by another process all give -1.
  EXPECT_EQ(GetFileLength(Path("Export.mdb")), -1);  // well under half a megabyte
  temp.WriteFile("big.bin", QByteArray(2600000, 'x'));
  EXPECT_EQ(GetFileLength(temp.Path("big.bin")), 3);
  EXPECT_EQ(GetFileLength(temp.Path("none.bin")), -1);
  const QString wage = Path("Wage32.mdb");
  temp.WriteFile("public/data/Wage32.mdb", Bytes(wage) + QByteArray(2000000, '\0'));
  // The child process holds the file open until Release; Ready() returning 0 means the hold is in
  // place before the length is read.
  ChildProcess other([&](const auto& keep) {
    dao::FileHold hold(wage);
    keep();
  });
  ASSERT_EQ(other.Ready(), 0);
  EXPECT_EQ(GetFileLength(wage), -1);
  other.Release();
  EXPECT_GT(GetFileLength(wage), 0);
  EXPECT_GT(GetFreeSpace(folder), 0);
  // A folder that doesn't exist reports 0 free space.
  EXPECT_EQ(GetFreeSpace(temp.Path("no/such/folder")), 0);
  // Nothing to measure asks nothing.
  session.FreeSpace = GetFreeSpace;
  session.FileLength = GetFileLength;
  suite::ScopedComponents components;
  // With the real functions, Export.mdb's length is -1 and the missing folder's free space is 0,
  // and the check returns true with no box queued.
  EXPECT_TRUE(CheckEnoughDiskSpace(session, Path("Export.mdb"), temp.Path("no/such/folder")));
}

// One row of the export table: whether UpdateExportDB should put the skeleton in place for this
// pair of Version values.
struct ExportCase {
  const char* name;
  const char* mine;    // the data set's Version; "" no Version table
  const char* theirs;  // the skeleton's
  // Expected outcome: true when the data set's file should end up equal to the skeleton.
  bool replaced;
};

TEST_F(InstallTest, TheExportDatabaseIsReplacedWhenOlderThanItsSkeleton) {
  // The skeleton replaces the data set's file when the file's Version is lower, or when either
  // file has no Version table. Equal or higher keeps the data set's own file.
  const ExportCase cases[] = {
      {"older", "3", "4", true},
      {"equal", "4", "4", false},
      {"newer", "5", "4", false},
      {"no table", "", "4", true},
      {"skeleton without table", "4", "", true},
  };
  // Both files' original bytes are read once, and each case rewrites them at 230 and 231, so every
  // case starts from the same pair of files.
  const QByteArray skeletonBytes = Bytes(Common("Export.mdb"));
  const QByteArray mineBytes = Bytes(Path("Export.mdb"));
  for (const ExportCase& c : cases) {
    temp.WriteFile("public/Korimo/Common/Export.mdb", skeletonBytes);
    temp.WriteFile("public/data/Export.mdb", mineBytes);
    for (const auto& [path, version] : {std::pair{Path("Export.mdb"), c.mine}, std::pair{Common("Export.mdb"), c.theirs}}) {
      // An empty version text means the case wants no Version table in that file, so the table is
      // dropped instead of set.
      if (*version) {
        SetVersion(path, version);
      } else {
        Exec(path, "DROP TABLE Version");
      }
    }
    // The extra Mine table makes the data set's file differ from the skeleton, so a file that was
    // kept can't pass the replaced check by accident.
    Exec(Path("Export.mdb"), "CREATE TABLE Mine (Note TEXT(10))");
    SetKey("ExportFileName", QString());
    const QString before = Dump(Path("Export.mdb"));
    StepRecorder recorder;
    RecordingDisplay display(&recorder);
    session.StatusWindow = &display;
    suite::ScopedComponents components;
    EXPECT_TRUE(UpdateExportDB(session, folder, "Export.mdb", "ExportFileName", "Updating", Path("Export.mdb")))
        << c.name;
    // The empty key is filled with the data set's path whether or not the file was replaced.
    EXPECT_EQ(Key("ExportFileName"), Path("Export.mdb")) << c.name;
    if (c.replaced) {
      EXPECT_EQ(Dump(Path("Export.mdb")), Dump(Common("Export.mdb"))) << c.name;
      // A replacement shows one status action, the given caption followed by the file name; a kept
      // file shows none.
      EXPECT_EQ(display.actions, QStringList{"Updating Export.mdb"}) << c.name;
    } else {
      EXPECT_EQ(Dump(Path("Export.mdb")), before) << c.name;
      EXPECT_TRUE(display.actions.isEmpty()) << c.name;
    }
  }
}

TEST_F(InstallTest, AFileThatCannotBeOpenedIsLeftAndEndsTheDataSet) {
  // Both files hold plain bytes, so neither can be opened as a database.
  temp.WriteFile("public/data/Export.mdb", "random bytes, no database");
  temp.WriteFile("public/data/Wage32.mdb", "more random bytes, no database either");
  for (const QString& name : {QStringLiteral("Wage32.mdb"), QStringLiteral("Export.mdb")}) {
    const QByteArray before = Bytes(Path(name));
    // Pass 0 calls LacksVersionTable and pass 1 calls IsOlderThanSkeleton. Each must throw
    // DataSetLeftAsIs after exactly one box and leave the file's bytes untouched.
    for (int routine = 0; routine < 2; ++routine) {
      suite::ScopedComponents components;
      components.messageBox.Answer(suite::kAnswerOk);
      EXPECT_THROW(routine == 0 ? LacksVersionTable(session, folder, name) : IsOlderThanSkeleton(session, folder, name),
                   DataSetLeftAsIs);
      ASSERT_EQ(components.messageBox.Calls().size(), 1u);
      const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
      EXPECT_TRUE(box.prompt.startsWith(Path(name) + QStringLiteral(" could not be opened ("))) << box.prompt.toStdString();
      EXPECT_TRUE(box.prompt.endsWith(
          "). It has been left as it is, and this data set has not been brought up to date."));
      EXPECT_EQ(box.title, GetFirmName() + " Error");
      EXPECT_EQ(box.heading, "An Error has Occurred");
      // The box's detail begins with "Error 3", followed by the error number the open failed with.
      EXPECT_TRUE(box.detail.startsWith("Error 3")) << box.detail.toStdString();
      EXPECT_EQ(Bytes(Path(name)), before);
    }
  }
}

TEST_F(InstallTest, AFileAnotherProgramHoldsIsLeftAsIs) {
  const QString wage = Path("Wage32.mdb");
  const QByteArray before = Bytes(wage);
  ChildProcess other([&](const auto& keep) {
    // The child process opens the database with true as the second argument and keeps it open
    // until Release.
    dao::Database db = dao::DBEngine().OpenDatabase(wage, true);
    keep();
  });
  ASSERT_EQ(other.Ready(), 0);
  {
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_THROW(LacksVersionTable(session, folder, "Wage32.mdb"), DataSetLeftAsIs);
    EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  }
  // The whole update meets the data set's in-use box first.
  session.Steps = StepRecorder().Steps();
  session.Steps.LacksVersionTable = LacksVersionTable;
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  // UpdateDataSet returns false and shows only one box, the in-use one, with no second box about
  // the failed open.
  EXPECT_FALSE(UpdateDataSet(session, folder, 0));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(components.messageBox.Calls()[0].prompt.contains("is in use by another program"));
  other.Release();
  // The file is compared only after Release, once the other process has let go of it.
  EXPECT_EQ(Bytes(wage), before);
}

TEST_F(InstallTest, ThroughTheUpdateAnUnreadableWageDatabaseEndsIncomplete) {
  temp.WriteFile("public/data/Wage32.mdb", "random bytes, no database");
  StepRecorder recorder;
  RecordingDisplay display(&recorder);
  session.StatusWindow = &display;
  // All steps are recorded except the real LacksVersionTable, which meets the unreadable file.
  session.Steps = recorder.Steps();
  session.Steps.LacksVersionTable = LacksVersionTable;
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(UpdateDataSet(session, folder, 0));
  // The run works on a copy of the file; the box names the file.
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            Path("Wage32.mdb") + " could not be opened (Unrecognized database format '" + Path("Wage32.mdb") +
                "'.). It has been left as it is, and this data set has not been brought up to date.");
  // The failed open is told only through the box; nothing goes to the error log.
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(display.list, folder + " - Wage32.mdb could not be opened - Incomplete");
  EXPECT_EQ(Bytes(Path("Wage32.mdb")), QByteArray("random bytes, no database"));
  // The run stops before later steps such as UpdateKiwiSaverDeductNames are called.
  EXPECT_TRUE(recorder.CallsOf("UpdateKiwiSaverDeductNames").isEmpty());
}

TEST_F(InstallTest, ASoundWageDatabaseWithoutVersionTableIsReplacedThenPassedAndCorrected) {
  // Without its Version table the sound file must be replaced from the skeleton through the real
  // LacksVersionTable and InstallFromSkeleton.
  Exec(Path("Wage32.mdb"), "DROP TABLE Version");
  StepRecorder recorder;
  session.Steps = recorder.Steps();
  session.Steps.LacksVersionTable = LacksVersionTable;
  session.Steps.InstallFromSkeleton = InstallFromSkeleton;
  session.Steps.CheckLanguage = [](UpdateSession&, const QString&) { return true; };
  // The structure step sees the skeleton's file.
  QString seenByStructure;
  // The hook copies the file's contents while UpdateDBIndexes runs, to show which file the
  // structure step saw.
  recorder.during["UpdateDBIndexes"] = [&](UpdateSession&) { seenByStructure = Dump(Path("Wage32.mdb")); };
  suite::ScopedComponents components;
  EXPECT_TRUE(UpdateDataSet(session, folder, 0));
  EXPECT_EQ(seenByStructure, Dump(Common("Wage32.mdb")));
  const QStringList names = recorder.Names();
  // CheckESCTRates must come after the last UpdateDBIndexes call, and UpdateDBIndexes must not be
  // the first step.
  const qsizetype structure = names.lastIndexOf("UpdateDBIndexes");
  EXPECT_GT(structure, 0);
  EXPECT_GT(names.indexOf("CheckESCTRates"), structure);
  // CheckWagetaxRates is not called on this path.
  EXPECT_TRUE(recorder.CallsOf("CheckWagetaxRates").isEmpty());
}

TEST_F(InstallTest, MapPicturesPlainBitmapsAndTheFirstVsr) {
  const QString source = program + "/Templates/map/";
  QDir().mkpath(source);
  // Each picture holds "picture " followed by its name, so the copied bytes show which source file
  // they came from.
  for (const char* name : {"tree1.bmp", "ROCK.BMP", ".hidden.bmp", "locked.bmp", "b.vsr", "a.VSR", "c.vsr"})
    temp.WriteFile(QDir(temp.Root()).relativeFilePath(source + name), QByteArray("picture ") + name);
  // Both files are made read-only for the owner. The expected list below leaves out locked.bmp but
  // keeps a.VSR.
  QFile::setPermissions(source + "locked.bmp", QFileDevice::ReadOwner);
  QFile::setPermissions(source + "a.VSR", QFileDevice::ReadOwner);
  const QString target = folder + "/map/";
  // An older tree1.bmp already in the target must be overwritten with the template's bytes.
  temp.WriteFile("public/data/map/tree1.bmp", "an older tree");
  suite::ScopedComponents components;
  EnsureMapFiles(session, folder);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(QDir(target).entryList({"*.bmp", "*.vsr", "*.BMP", "*.VSR"}, QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"ROCK.BMP", "a.VSR", "tree1.bmp"}));
  EXPECT_EQ(Bytes(target + "tree1.bmp"), QByteArray("picture tree1.bmp"));
  EXPECT_EQ(Bytes(target + "a.VSR"), QByteArray("picture a.VSR"));
}

// A map picture replaced keeps the access of the picture it replaces as found before the copy: a
// file another user of the folder lays at its name while the copy is made gives it nothing.
TEST_F(InstallTest, AFileLaidAtAMapPicturesNameDuringTheCopyGivesItNothing) {
  temp.WriteFile("prog/Templates/map/tree1.bmp", "picture tree1.bmp");
  temp.WriteFile("public/data/map/tree1.bmp", "an older tree");
  temp.WriteFile("public/data/map/laid.bmp", "laid");
  const QString target = folder + "/map/tree1.bmp";
  // The target starts at 0640 and the file laid over it at 0606; the check at 390 looks for 0640.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "/map/laid.bmp").constData(), 0606), 0);
  bool laid = false;
  // The watch fires on each file step. On the first Copy step towards tree1.bmp.copy it renames
  // laid.bmp onto the target's name once. The previous watch is kept and put back at 384.
  const FileStepWatch previous = SetFileStepWatch([&](FileStep step, const QString&, const QString& to) {
    if (step != FileStep::Copy || laid || !to.endsWith("tree1.bmp.copy")) return;
    laid = std::rename(QFile::encodeName(folder + "/map/laid.bmp").constData(),
                       QFile::encodeName(target).constData()) == 0;
  });
  suite::ScopedComponents components;
  EnsureMapFiles(session, folder);
  SetFileStepWatch(previous);
  // This proves the file really was laid during the copy, so the checks below test that case.
  ASSERT_TRUE(laid);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(Bytes(target), QByteArray("picture tree1.bmp"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  // 0640 is the mode found before the copy, not the laid file's 0606.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(InstallTest, MapPicturesWithoutATargetFolderAreReported) {
  QDir().mkpath(program + "/Templates/map");
  temp.WriteFile("prog/Templates/map/gate.bmp", "gate");
  // Without the target's map folder, the copy of gate.bmp can't be made.
  QDir(folder + "/map").removeRecursively();
  suite::ScopedComponents components;
  EnsureMapFiles(session, folder);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // The single report carries number 76, and its source names EnsureMapFiles.
  EXPECT_EQ(components.errorLog.Reports()[0].number, 76);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" EnsureMapFiles"));
}

TEST_F(InstallTest, AFailedBackupOrRenameLeavesTheOldFile) {
  Exec(Path("Modules.mdb"), "UPDATE Version SET Language = 'OLD COPY'");
  const QString before = Dump(Path("Modules.mdb"));
  // The fault is raised at the backup in one pass and at the rename of the working file in the
  // other.
  for (const QString& point : {QStringLiteral("backup Modules.mdb"), QStringLiteral("rename ModulesInstall.mdb")}) {
    session.FaultPoint = [&](const QString& at) {
      // Only the named point raises; FaultPoint calls at every other point do nothing.
      if (at == point) vb::Raise(vb::kErrDiskFull);
    };
    suite::ScopedComponents components;
    EXPECT_FALSE(InstallFromSkeleton(session, folder, "Modules.mdb", "ModuleFileName", QString())) << point.toStdString();
    ASSERT_EQ(components.errorLog.Reports().size(), 1u);
    // Each failed pass logs one report with number 61, keeps the old file's contents, and leaves
    // no Modules* file beside it.
    EXPECT_EQ(components.errorLog.Reports()[0].number, 61);
    EXPECT_EQ(Dump(Path("Modules.mdb")), before);
    EXPECT_EQ(QDir(folder).entryList({"Modules*"}, QDir::Files | QDir::Hidden), QStringList{"Modules.mdb"});
  }
  // After the two passes a backup copy of Modules.mdb is still in the program's backup folder.
  EXPECT_TRUE(QFileInfo(program + "/backup/Modules.mdb").isFile());
}

}  // namespace
}  // namespace update::test
