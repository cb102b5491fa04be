// The run's copies of a data set's databases: every path of a file leads to its copy while the
// staging stands, the copies take their files' names together at the end, and a discarded or
// failed staging leaves the files as they were, with nothing of the copies beside them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "platform/profile/Paths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/FileOps.h"
#include "update/driver/Staging.h"
#include "update/driver/UpdateSession.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {
namespace {

using korimo::test::ChildProcess;
using korimo::test::ErrorOf;

class StagingTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    farm = folder + QStringLiteral("/Farm32.mdb");
    wage = folder + QStringLiteral("/Wage32.mdb");
    internet = folder + QStringLiteral("/Internet.mdb");
    // A file the run installs: not there when the staging begins.
    ASSERT_TRUE(QFile::remove(internet));
    files = {farm, wage, internet};
    farmBefore = Dump(farm);
    wageBefore = Dump(wage);
    backup = BackUpDataSet(folder, {farm, wage}, QDateTime::currentDateTime());
  }
  // The rows and structure, without the first line, which names the file.
  static QString Dump(const QString& path) { return dbdump::DumpFile(path, {true}).section(QLatin1Char('\n'), 1); }
  // The file as it lies on the disk, not its copy: read from a copy of its bytes.
  QString DumpOnDisk(const QString& path) const {
    const QString bytes = temp.Path(QStringLiteral("on-disk.mdb"));
    QFile::remove(bytes);
    EXPECT_TRUE(QFile::copy(path, bytes));
    return Dump(bytes);
  }
  // A change by the run's steps, which find the file as the programs write its path.
  static void Change(const QString& oldPath) {
    dao::Database db = dao::DBEngine().OpenDatabase(oldPath);
    db.Execute(QStringLiteral("DELETE FROM Version"), dao::dbFailOnError);
    db.Close();
  }
  // What lies in the folder beside the set's files.
  QStringList Beside() const {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) { return name.startsWith(QLatin1String(".korimo-")); });
    names.sort();
    return names;
  }

  // The commit, naming the run's backup of the files that are there (made before the staging).
  void Commit(DataSetStaging& staging) { staging.Commit(session, folder, backup, {farm, wage}); }

  QString folder, farm, wage, internet, backup;
  QStringList files;
  QString farmBefore, wageBefore;
  UpdateSession session;
};

TEST_F(StagingTest, TheStepsWriteTheCopiesAndTheFilesTakeThemOnlyAtTheEnd) {
  const QStringList beside = Beside();
  QStringList points;
  session.FaultPoint = [&](const QString& point) { points << point; };
  DataSetStaging staging;
  staging.Stage(session, files);
  EXPECT_EQ(profile::NativePath(folder + QStringLiteral("\\farm32.MDB")), StagedPath(farm));
  EXPECT_EQ(profile::NativePath(internet), StagedPath(internet));
  Change(folder + QStringLiteral("\\Farm32.mdb"));
  Change(wage);
  Change(wage);
  // An install, through the file's path too.
  CopyBytes(profile::NativePath(wage), profile::NativePath(folder + QStringLiteral("\\Internet.mdb")));
  const QString farmAfter = Dump(StagedPath(farm));
  const QString wageAfter = Dump(StagedPath(wage));
  EXPECT_NE(farmAfter, farmBefore);
  // The files themselves are as they were until the end.
  EXPECT_EQ(DumpOnDisk(farm), farmBefore);
  EXPECT_EQ(DumpOnDisk(wage), wageBefore);
  EXPECT_FALSE(QFileInfo::exists(internet));
  Commit(staging);
  EXPECT_EQ(Dump(farm), farmAfter);
  EXPECT_EQ(Dump(wage), wageAfter);
  EXPECT_EQ(Dump(internet), wageAfter);
  EXPECT_EQ(profile::NativePath(farm), farm);
  QStringList expected = beside + QStringList{"Internet.mdb"};
  expected.sort();
  EXPECT_EQ(Beside(), expected);
  // Every copy is on the disk before the record of the renames takes its name: a power cut after
  // it never leaves a torn copy for the next start to rename.
  EXPECT_EQ(points, QStringList({"copy Farm32Staged.mdb", "copy Wage32Staged.mdb", "sync Farm32Staged.mdb",
                                 "sync Wage32Staged.mdb", "sync InternetStaged.mdb", "write KorimoUpdate.renames",
                                 "rename Farm32Staged.mdb", "rename Wage32Staged.mdb", "rename InternetStaged.mdb",
                                 "remove KorimoUpdate.renames"}))
      << points.join(", ").toStdString();
}

TEST_F(StagingTest, ADiscardedStagingLeavesTheFilesAsTheyWere) {
  const QStringList beside = Beside();
  {
    DataSetStaging staging;
    staging.Stage(session, files);
    Change(farm);
    CopyBytes(profile::NativePath(wage), profile::NativePath(internet));
    staging.Discard();
    EXPECT_EQ(profile::NativePath(farm), farm);
  }
  {
    // Or the staging goes without a commit.
    DataSetStaging staging;
    staging.Stage(session, files);
    Change(wage);
  }
  EXPECT_EQ(Dump(farm), farmBefore);
  EXPECT_EQ(Dump(wage), wageBefore);
  EXPECT_EQ(Beside(), beside);
}

TEST_F(StagingTest, ACopyStillOpenAtTheEndStopsEveryRename) {
  const QStringList beside = Beside();
  DataSetStaging staging;
  staging.Stage(session, files);
  Change(farm);
  dao::Database open = dao::DBEngine().OpenDatabase(wage);
  EXPECT_EQ(ErrorOf([&] { Commit(staging); }), dao::kErrFileInUse);
  open.Close();
  EXPECT_EQ(Dump(farm), farmBefore);
  EXPECT_EQ(Dump(wage), wageBefore);
  EXPECT_EQ(Beside(), beside);
}

// A rename that fails half-way through puts the whole set back (a file the run made goes too);
// one that cannot be put back now is left, with the record of the renames, to the next start.
TEST_F(StagingTest, AFailedRenamePutsTheWholeSetBack) {
  const QStringList beside = Beside();
  DataSetStaging staging;
  staging.Stage(session, files);
  Change(farm);
  Change(wage);
  CopyBytes(profile::NativePath(wage), profile::NativePath(internet));
  session.FaultPoint = [](const QString& point) {
    if (point == QLatin1String("rename Wage32Staged.mdb")) vb::Raise(vb::kErrDiskFull);
  };
  EXPECT_EQ(ErrorOf([&] { Commit(staging); }), vb::kErrDiskFull);
  EXPECT_EQ(Dump(farm), farmBefore);
  EXPECT_EQ(Dump(wage), wageBefore);
  EXPECT_FALSE(QFileInfo::exists(internet));
  EXPECT_EQ(Beside(), beside);
}

TEST_F(StagingTest, WhatAnEarlierRunLeftUnderTheCopiesNamesGoesFirst) {
  const QByteArray damaged("random bytes, no database");
  // A data file that is no database is copied as it is: the steps tell the user about it.
  const QString exportFile = folder + QStringLiteral("/Export.mdb");
  temp.WriteFile(QStringLiteral("public/data/Export.mdb"), damaged);
  // A file of the user's that only looks alike stays.
  temp.WriteFile(QStringLiteral("public/data/Farm32StagedNotes.txt"), damaged);
  const QStringList beside = Beside();
  for (const char* name : {"Farm32Staged.mdb", "Farm32Staged.mdb-wal", "Farm32StagedWork.mdb",
                           "Farm32StagedWorkBack.mdb", "wage32stagedinstall.MDB-journal", "InternetStaged.mdb"})
    temp.WriteFile(QStringLiteral("public/data/") + name, damaged);
  DataSetStaging staging;
  staging.Stage(session, files + QStringList{exportFile});
  QFile copy(StagedPath(exportFile));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), damaged);
  EXPECT_EQ(Dump(StagedPath(farm)), farmBefore);
  EXPECT_FALSE(QFileInfo::exists(StagedPath(internet)));
  EXPECT_FALSE(QFileInfo::exists(StagedPath(wage) + QStringLiteral("-journal")));
  Commit(staging);
  EXPECT_EQ(Beside(), beside);
  EXPECT_EQ(Dump(farm), farmBefore);
  QFile exported(exportFile);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  EXPECT_EQ(exported.readAll(), damaged);
}

TEST_F(StagingTest, WhatAKilledProgramLeftInTheLogComesIntoTheCopy) {
  ChildProcess wageBook([&](const auto& keep) {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    db.Execute(QStringLiteral("UPDATE Wages SET TaxCode = 'LOGGED'"), dao::dbFailOnError);
    keep();
  });
  ASSERT_EQ(wageBook.Ready(), 0);
  wageBook.Kill();
  ASSERT_TRUE(QFileInfo(wage + QStringLiteral("-wal")).size() > 0);
  DataSetStaging staging;
  staging.Stage(session, files);
  EXPECT_TRUE(Dump(StagedPath(wage)).contains(QStringLiteral("\"LOGGED\"")));
  Commit(staging);
  EXPECT_TRUE(Dump(wage).contains(QStringLiteral("\"LOGGED\"")));
  EXPECT_FALSE(QFileInfo(wage + QStringLiteral("-wal")).size() > 0);
}

}  // namespace
}  // namespace update::test
