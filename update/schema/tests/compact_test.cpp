// A data file compacted through its Back file: the same rows in a fresh file of the general sort
// order, replaced in one rename, and left exactly as it was whenever the compaction cannot finish;
// what an interrupted run left beside a data set's files is set right before the set is updated.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/Leftovers.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/tests/UpdateFixture.h"
#include "update/schema/Compaction.h"

namespace update::test {
namespace {

// The whole file's bytes, or an empty array when the file cannot be opened; comparing bytes is
// stricter than comparing dumps, so any write to the file shows up.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sort order the file's catalogue records, which the object model does not show.
QString CatalogueLocale(const QString& path) {
  // The file is read straight through SQLite; the locale stays empty when opening, preparing or
  // stepping fails, and finalize and close run in every case, since SQLite accepts null for both
  // and may hand back a handle even when the open fails.
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  QString locale;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT Value FROM MSysCatalogVersion WHERE Name = 'Locale'", -1, &stmt, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    locale = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return locale;
}

class CompactTest : public korimo::test::TempFolderTest {
 protected:
  // Each test works on a fresh copy of the demo data set in the temporary public documents folder.
  void SetUp() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    farm = folder + QStringLiteral("/Farm32.mdb");
  }
  suite::ScopedComponents components;
  UpdateSession session;
  QString folder;
  QString farm;
};

TEST_F(CompactTest, ADataFileComesOutCompactWithItsRowsAndTheGeneralSortOrder) {
  {
    // Rows deleted leave free pages that the compaction gives back.
    dao::Database db = dao::DBEngine().OpenDatabase(farm, false, false, QString());
    // Filling every Notes field with 2000 characters and then clearing them leaves the file larger
    // than its rows need, so a working compaction must shrink it.
    db.Execute(QStringLiteral("UPDATE Addresses SET Notes = String(2000, 'x')"), dao::dbFailOnError);
    db.Execute(QStringLiteral("UPDATE Addresses SET Notes = Null"), dao::dbFailOnError);
    db.Close();
  }
  const QString before = dbdump::DumpFile(farm, {true});
  const qint64 lengthBefore = QFileInfo(farm).size();
  QStringList seen;
  // Each point is recorded along with whether the Back file exists at that moment; the expected
  // list shows it exists from "compacted" through "rename".
  session.FaultPoint = [&](const QString& point) {
    seen << point + (QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")) ? " (Back)" : "");
  };

  const double length = CompactDatabase(session, farm);

  // The returned length must be the size of the file as it now stands, not the size of the Back
  // file before its rename.
  EXPECT_EQ(length, static_cast<double>(QFileInfo(farm).size()));
  EXPECT_LT(length, static_cast<double>(lengthBefore));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")));
  EXPECT_EQ(dbdump::DumpFile(farm, {true}), before);
  EXPECT_EQ(seen, QStringList({"compact Farm32.mdb", "compacted Farm32.mdb (Back)", "sync Farm32Back.mdb (Back)",
                               "rename Farm32Back.mdb (Back)"}));
  EXPECT_EQ(CatalogueLocale(farm), dao::dbLangGeneral);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(CompactTest, AnEmptyCopyLeavesTheFileUntouched) {
  const QByteArray before = Bytes(farm);
  // An empty Back file after compaction has to be refused: the result is -1 with no report, unlike
  // the 0 that comes with a report.
  session.FaultPoint = [&](const QString& point) {
    if (point.startsWith(QLatin1String("compacted"))) QFile(folder + QStringLiteral("/Farm32Back.mdb")).resize(0);
  };
  EXPECT_EQ(CompactDatabase(session, farm), -1);
  EXPECT_EQ(Bytes(farm), before);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

class CompactFailureTest : public CompactTest, public ::testing::WithParamInterface<const char*> {};

// Each file operation failing in turn: one report, the file as it was, no Back file left.
TEST_P(CompactFailureTest, AFailureLeavesTheFileAsItWas) {
  const QByteArray before = Bytes(farm);
  const QString failing = QString::fromLatin1(GetParam());
  session.FaultPoint = [&](const QString& point) {
    // The disk-full error is raised at the chosen point, as a failing file operation there would
    // raise it.
    if (point.startsWith(failing)) vb::Raise(vb::kErrDiskFull);
  };
  EXPECT_EQ(CompactDatabase(session, farm), 0);
  EXPECT_EQ(Bytes(farm), before);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, vb::kErrDiskFull);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" CompactDatabase"));
}

// Each prefix ends in a space, so "compact " does not also match "compacted Farm32.mdb".
INSTANTIATE_TEST_SUITE_P(EachOperation, CompactFailureTest,
                         ::testing::Values("compact ", "compacted ", "sync ", "rename "));

TEST_F(CompactTest, AFileAnotherProgramHoldsIsLeftAlone) {
  const QByteArray before = Bytes(farm);
  // The child process opens the file and keeps it open until Release, so the compaction meets a
  // file another program holds.
  korimo::test::ChildProcess wageBook([&](const auto& keep) {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    keep();
    db.Close();
  });
  ASSERT_EQ(wageBook.Ready(), 0);
  EXPECT_EQ(CompactDatabase(session, farm), 0);
  wageBook.Release();
  EXPECT_EQ(Bytes(farm), before);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, dao::kErrFileInUse);
}

TEST_F(CompactTest, AMissingFileOrAPathTooShortForABackFileIsReported) {
  // A missing file and a path of fewer than four characters each return 0 with a report; the first
  // report is file-not-found, and no Back file is made for the missing one.
  for (const QString& path : {folder + QStringLiteral("/Missing.mdb"), QStringLiteral("abc")}) {
    EXPECT_EQ(CompactDatabase(session, path), 0) << qPrintable(path);
  }
  ASSERT_EQ(components.errorLog.Reports().size(), 2u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, vb::kErrFileNotFound);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/MissingBack.mdb")));
}

TEST(BackPathTest, BackGoesBeforeTheLastFourCharacters) {
  EXPECT_EQ(BackPath(QStringLiteral("C:\\data\\Farm32.mdb")), "C:\\data\\Farm32Back.mdb");
  // "Back" goes in before the last four characters whatever they are, so ".mdb" gives "Back.mdb",
  // and "abc", being shorter, raises invalid procedure call.
  EXPECT_EQ(BackPath(QStringLiteral(".mdb")), "Back.mdb");
  EXPECT_EQ(korimo::test::ErrorOf([] { BackPath(QStringLiteral("abc")); }), vb::kErrInvalidProcedureCall);
}

// The data set's update through the driver, with every step recorded.
class LeftoverTest : public CompactTest {
 protected:
  bool Update() {
    // The recorder's steps replace the real ones, so the tests can check which steps ran and with
    // what arguments.
    session.Steps = steps.Steps();
    session.EditionCode = 14;
    return UpdateDataSet(session, folder, 0);
  }
  StepRecorder steps;
};

TEST_F(LeftoverTest, AMainDataFileLeftOnlyAsItsBackFileTakesItsNameAgain) {
  const QString dump = dbdump::DumpFile(farm, {true});
  // Only the Back file remains, as a run interrupted after the original was removed would leave
  // it.
  ASSERT_TRUE(QFile::rename(farm, folder + QStringLiteral("/Farm32Back.mdb")));

  EXPECT_TRUE(Update());

  EXPECT_EQ(dbdump::DumpFile(farm, {true}), dump);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Farm32Back.mdb")));
  // The file is not made again from its skeleton; the Back file takes its name again, and the data
  // set's steps run once on it.
  EXPECT_TRUE(steps.CallsOf("InstallFromSkeleton(" + folder + ", Farm32.mdb").isEmpty())
      << qPrintable(steps.calls.join("\n"));
  EXPECT_EQ(steps.CallsOf("ClearEmptyBankFields").size(), 1);
  // The recovery is told once, naming the Back file.
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].description.contains("Farm32Back.mdb"));
}

TEST_F(LeftoverTest, WorkingFilesBesideTheFilesGoIntoTheRunsBackup) {
  const QString wage = folder + QStringLiteral("/Wage32.mdb");
  // A Back file beside Farm32 and a Work file beside Wage32 stand for an interrupted run's working
  // files, while the data files themselves are still whole.
  ASSERT_TRUE(QFile::copy(farm, folder + QStringLiteral("/Farm32Back.mdb")));
  ASSERT_TRUE(QFile::copy(wage, folder + QStringLiteral("/Wage32Work.mdb")));
  const QString farmDump = dbdump::DumpFile(farm, {true});

  EXPECT_TRUE(Update());

  EXPECT_EQ(dbdump::DumpFile(farm, {true}), farmDump);
  // The update makes one backup of the data set, and both working files are moved into it rather
  // than left beside the data files.
  const QStringList backups = DataSetBackups(folder);
  ASSERT_EQ(backups.size(), 1);
  for (const char* name : {"Farm32Back.mdb", "Wage32Work.mdb"}) {
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(QFileInfo::exists(backups[0] + "/" + name)) << name;
  }
  EXPECT_EQ(components.errorLog.Reports().size(), 2u);
}

}  // namespace
}  // namespace update::test
