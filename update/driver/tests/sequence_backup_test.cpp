// A data set's databases held and backed up before the update changes anything of them: the
// backup equals the files, keeps what a killed program left in the write-ahead log, is whole or
// not there at all, and the three latest stay.
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <gtest/gtest.h>

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/DataSetLoop.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {
namespace {

using korimo::test::ChildProcess;
using korimo::test::ErrorInChildProcess;
using korimo::test::ErrorOf;

class BackupTest : public korimo::test::TempFolderTest {
 protected:
  // Copies the demo data into the temporary folder for each test, so every test starts from the
  // same untouched set; folder is that set's folder, and files is the list DataSetDatabases gives
  // for it, with the main file first.
  void SetUp() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    // The main file is passed with a backslash, as a configured path may be written, yet the list
    // comes back in forward-slash form under folder; the first test pins its exact order.
    files = DataSetDatabases(folder, folder + QStringLiteral("\\Farm32.mdb"));
  }
  // Every file of the set as dbdump --rows shows it (a file that is no database by its bytes),
  // from the data-set folder or a backup of it.
  QStringList Dumps(const QString& root) const {
    QStringList dumps;
    for (const QString& file : files) {
      // Carries each file's path relative to the data-set folder over to root, so a backup is
      // dumped at the same relative places (map/Map.mdb stays under map/). The result follows the
      // order of files, so two lists compare position by position.
      const QString path = QDir(root).filePath(QDir(folder).relativeFilePath(file));
      try {
        dumps << dbdump::DumpFile(path, {true});
      } catch (const vb::VbError&) {
        QFile bytes(path);
        dumps << (bytes.open(QIODevice::ReadOnly) ? QString::fromLatin1(bytes.readAll().toHex()) : QString());
      }
    }
    return dumps;
  }
  // Lists every entry of backup/, hidden ones included, so that a dot-named part-made backup left
  // by a killed run shows up. A missing backup folder gives an empty list.
  QStringList BackupFolderEntries() const {
    return QDir(folder + QStringLiteral("/backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QString folder;
  QStringList files;
  // The fixed run time that BackUpDataSet names its folder from, so the tests can spell out the
  // expected folder names exactly; the tests shift it by whole days to make later or earlier runs.
  const QDateTime time{QDate(2026, 3, 31), QTime(14, 5, 9)};
};

TEST_F(BackupTest, TheBackupEqualsTheFilesAndNamesTheFolderAndTime) {
  // DataSetDatabases gives the main file first and the others in this fixed order, map/Map.mdb
  // included from its subfolder. Dumps and the backup notes are both compared index by index
  // against this order.
  const QStringList expectedNames = {"Farm32.mdb", "Cashbook.mdb", "Modules.mdb", "Import.mdb", "Diary.mdb",
                                     "Map.mdb",    "Wage32.mdb",   "Internet.mdb", "Export.mdb", "Wizards.mdb"};
  QStringList names;
  for (const QString& file : files) names << QFileInfo(file).fileName();
  ASSERT_EQ(names, expectedNames);
  const QStringList before = Dumps(folder);
  // BackUpDataSet returns the new backup's path: a subfolder of backup/ named by the run's date
  // and time, with dots where the time's colons would be.
  const QString backup = BackUpDataSet(folder, files, time);
  EXPECT_EQ(backup, folder + QStringLiteral("/backup/2026-03-31 14.05.09"));
  // Subfolders of the data set are kept inside the backup, so each copy sits at the same relative
  // path as the file it was made from.
  EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/map/Map.mdb")));
  // The copies dump the same as the originals, and the originals' dumps are unchanged by being
  // backed up.
  EXPECT_EQ(Dumps(backup), before);
  EXPECT_EQ(Dumps(folder), before);
  // DataSet.txt in the backup opens with the data-set folder and the backup time, written with
  // colons, and then one tab-separated Copy line per file, the main file first.
  const QString description =
      QString::fromUtf8(temp.ReadFile(QDir(temp.Root()).relativeFilePath(backup + QStringLiteral("/DataSet.txt"))));
  EXPECT_TRUE(description.startsWith(QStringLiteral("Data set: %1\nBacked up: 2026-03-31 14:05:09\nCopy: Farm32.mdb\t")
                                         .arg(folder)))
      << qPrintable(description);
  // Each copy is noted with its size and checksum, and its file with the identity it keeps until
  // the run's renames.
  std::vector<BackupCopyNote> notes;
  // ReadBackupNotes reads the notes back for the given data-set folder. It gives one note per
  // file, in the order of files, and each note's file is relative to that folder.
  ASSERT_TRUE(ReadBackupNotes(backup, folder, notes));
  ASSERT_EQ(notes.size(), static_cast<size_t>(files.size()));
  for (size_t i = 0; i < notes.size(); ++i) {
    const QString file = files[static_cast<qsizetype>(i)];
    EXPECT_EQ(notes[i].file, QDir(folder).relativeFilePath(file));
    // An empty reason from WhyCopyNotWhole means the copy matches its note. UntouchedSinceBackup
    // holds while the live file is still the one that was noted.
    EXPECT_EQ(WhyCopyNotWhole(backup + QLatin1Char('/') + notes[i].file, notes[i]), QString());
    EXPECT_TRUE(UntouchedSinceBackup(file, notes[i])) << qPrintable(file);
  }
  // The same backup read for another data-set folder is refused, so a backup is only taken as one
  // of the set it was made from.
  EXPECT_FALSE(ReadBackupNotes(backup, temp.Path(QStringLiteral("elsewhere")), notes));
  // Exactly one entry is left in backup/: the finished backup, with nothing temporary or hidden
  // beside it.
  EXPECT_EQ(BackupFolderEntries(), QStringList{"2026-03-31 14.05.09"});
  // A backup stands alone: nothing of the write-ahead log beside it.
  EXPECT_TRUE(QDir(backup).entryList({"*-wal", "*-shm"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, WhatAKilledProgramLeftInTheWriteAheadLogIsBackedUp) {
  const QString wage = folder + QStringLiteral("/Wage32.mdb");
  // The child opens the wage database, writes a change and calls keep() with the database still
  // open. The parent then kills it, so the change is still in the -wal file and was never moved
  // into the main file.
  ChildProcess wageBook([&](const auto& keep) {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    db.Execute(QStringLiteral("UPDATE Wages SET TaxCode = 'LOGGED'"), dao::dbFailOnError);
    keep();
  });
  ASSERT_EQ(wageBook.Ready(), 0);
  wageBook.Kill();
  // A -wal file that is not empty shows the change had not been written into Wage32.mdb itself
  // when the child died.
  ASSERT_TRUE(QFileInfo(wage + QStringLiteral("-wal")).size() > 0);
  const QString backup = BackUpDataSet(folder, {wage}, time);
  // The copy's dump carries the logged value. The backup therefore brings the log's contents into
  // the copy, and it does not take the main file's bytes alone.
  const QString dump = dbdump::DumpFile(backup + QStringLiteral("/Wage32.mdb"), {true});
  EXPECT_TRUE(dump.contains(QStringLiteral("\"LOGGED\""))) << qPrintable(dump);
}

TEST_F(BackupTest, AFileThatIsNoDatabaseIsCopiedByteForByte) {
  // Bytes that the database engine will not open as a database. The array keeps its embedded NUL,
  // so the length is sizeof less the terminator, not the length up to the first NUL.
  static const char kOldFile[] = "Standard Jet DB\0\x01\x02 an old file";
  const QByteArray bytes(kOldFile, sizeof kOldFile - 1);
  temp.WriteFile(QStringLiteral("public/data/Diary.mdb"), bytes);
  const QString backup = BackUpDataSet(folder, {folder + QStringLiteral("/Diary.mdb")}, time);
  // The backup holds exactly the written bytes: a file that is no database is copied as it stands,
  // and the backup neither skips it nor fails on it.
  EXPECT_EQ(temp.ReadFile(QDir(temp.Root()).relativeFilePath(backup + QStringLiteral("/Diary.mdb"))), bytes);
}

TEST_F(BackupTest, TheThreeLatestBackupsStay) {
  const QStringList wage = {folder + QStringLiteral("/Wage32.mdb")};
  // Four runs on four following days. After the fourth only the three latest folders remain, so
  // the oldest is deleted by the run that makes the fourth.
  for (int run = 0; run < 4; ++run) BackUpDataSet(folder, wage, time.addDays(run));
  EXPECT_EQ(BackupFolderEntries(), (QStringList{"2026-04-01 14.05.09", "2026-04-02 14.05.09", "2026-04-03 14.05.09"}));
  // Two runs in one second keep both.
  BackUpDataSet(folder, wage, time.addDays(3));
  // The name already taken gets one second added. The oldest of the four is again dropped, so the
  // count stays at three.
  EXPECT_EQ(BackupFolderEntries(), (QStringList{"2026-04-02 14.05.09", "2026-04-03 14.05.09", "2026-04-03 14.05.10"}));
  // A clock set back: the run's backup is still the latest, and stays.
  const QString backup = BackUpDataSet(folder, wage, time);
  // The run's time is earlier than every existing backup, so the name goes one second past the
  // latest one. It sorts last, it is kept, and the oldest is removed.
  EXPECT_EQ(backup, folder + "/backup/2026-04-03 14.05.11");
  EXPECT_EQ(BackupFolderEntries(), (QStringList{"2026-04-03 14.05.09", "2026-04-03 14.05.10", "2026-04-03 14.05.11"}));
}

TEST_F(BackupTest, ASetWithoutDatabasesNeedsNone) {
  const QString empty = temp.Path(QStringLiteral("empty"));
  QDir().mkpath(empty);
  // A folder with no main file and no other databases gives an empty list.
  EXPECT_EQ(DataSetDatabases(empty, empty + QStringLiteral("/Farm32.mdb")), QStringList());
  // With no files there is nothing to back up: an empty path comes back and no backup folder is
  // made.
  EXPECT_EQ(BackUpDataSet(empty, {}, time), QString());
  EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("/backup")));
}

// A copy that fills the disk half-way through the second file.
void FillTheDisk(const QString& from, const QString& to, struct stat* read, int& copied) {
  // copied counts the calls. The first call copies for real through CopyIntoBackup; each later
  // call writes a partial 4096-byte file and raises the disk-full error, so copied ends at 2 when
  // the backup stops at the second file.
  if (copied++ == 0) return CopyIntoBackup(from, to, read);
  QFile out(to);
  out.open(QIODevice::WriteOnly);
  out.write(QByteArray(4096, 'x'));
  out.close();
  vb::Raise(vb::kErrDiskFull);
}

TEST_F(BackupTest, AFullDiskLeavesNoPartOfTheBackup) {
  const QStringList before = Dumps(folder);
  // A backup from the day before is made first. The test can then show that the failed backup
  // leaves no part of itself and does not remove the older whole backup either.
  BackUpDataSet(folder, files, time.addDays(-1));
  int copied = 0;
  EXPECT_EQ(ErrorOf([&] {
              // The fourth argument takes the place of the routine that copies each file. Its
              // error is not caught by BackUpDataSet, and ErrorOf gives the number that escaped.
              BackUpDataSet(folder, files, time, [&](const QString& f, const QString& t, struct stat* r) { FillTheDisk(f, t, r, copied); });
            }),
            vb::kErrDiskFull);
  // Only two copies were tried: the backup stops at the first failure and does not go on to the
  // third file.
  EXPECT_EQ(copied, 2);
  // Only the earlier backup remains, and the live files are untouched.
  EXPECT_EQ(BackupFolderEntries(), QStringList{"2026-03-30 14.05.09"});
  EXPECT_EQ(Dumps(folder), before);
}

TEST_F(BackupTest, ARunKilledDuringTheBackupLeavesNothingThatLooksWhole) {
  const QStringList before = Dumps(folder);
  // The child backs up through its own copy routine, which sends itself SIGKILL at the second
  // file. No cleanup in BackUpDataSet can run, so what the test sees is what a real kill would
  // leave.
  ChildProcess update([&](const auto&) {
    int copied = 0;
    BackUpDataSet(folder, files, time, [&](const QString& from, const QString& to, struct stat* read) {
      if (copied++ == 1) std::raise(SIGKILL);
      CopyIntoBackup(from, to, read);
    });
  });
  EXPECT_EQ(update.Release(), -1);  // killed before it could report
  // DataSetBackups does not count what the killed run left.
  EXPECT_EQ(DataSetBackups(folder), QStringList());
  ASSERT_EQ(BackupFolderEntries().size(), 1);
  // The one entry left begins with a dot, so it is hidden and is never taken for a finished backup
  // named by its time.
  EXPECT_TRUE(BackupFolderEntries().first().startsWith(QLatin1Char('.')));
  EXPECT_EQ(Dumps(folder), before);
  // The next run clears what was left.
  BackUpDataSet(folder, files, time);
  EXPECT_EQ(BackupFolderEntries(), QStringList{"2026-03-31 14.05.09"});
}

// What this process has read so far (the kernel's count of the bytes its reads asked for).
qint64 BytesRead() {
  // Linux only: the count is the rchar line of /proc/self/io. Where that file cannot be opened or
  // has no such line, -1 comes back and the caller skips its check.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

TEST_F(BackupTest, CopyingTheBackupBackUndoesARun) {
  const QStringList before = Dumps(folder);
  const QString backup = BackUpDataSet(folder, files, time);
  // A run that changed nothing (it worked on its copies) leaves files that are not read again, let
  // alone written.
  qint64 setSize = 0;
  // setSize is the total size of the set's files. A restore of files that have not changed must
  // read under a tenth of it, and the check is skipped where BytesRead gives -1.
  for (const QString& file : files) setSize += QFileInfo(file).size();
  const qint64 readBefore = BytesRead();
  RestoreDataSet(backup, folder, files);
  if (readBefore >= 0) {
    EXPECT_LT(BytesRead() - readBefore, setSize / 10);
  }
  EXPECT_EQ(Dumps(folder), before);
  // A run that changed one file, replaced another by a rename and took a third away.
  const QString wage = folder + QStringLiteral("/Wage32.mdb");
  {
    // The inner block closes the database before the other files are changed.
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    db.Execute(QStringLiteral("DELETE FROM Wages"), dao::dbFailOnError);
  }
  const QString map = folder + QStringLiteral("/map/Map.mdb");
  // Map.mdb is replaced by a compacted copy of Modules.mdb, made under a .new name and renamed
  // into place, so a different file with different contents stands at that path.
  dao::DBEngine().CompactDatabase(folder + QStringLiteral("/Modules.mdb"), map + QStringLiteral(".new"));
  ASSERT_TRUE(QFile::remove(map));
  ASSERT_TRUE(QFile::rename(map + QStringLiteral(".new"), map));
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Export.mdb")));
  const QStringList changed = Dumps(folder);
  // The changes must show in the dumps, or the restores below would prove nothing.
  ASSERT_NE(changed, before);
  // A copy that is not as it was made puts nothing back: every copy to put back is proved whole
  // before the first file is written (map/Map.mdb's comes before Wage32.mdb's).
  const QString wageCopy = QDir(temp.Root()).relativeFilePath(backup + QStringLiteral("/Wage32.mdb"));
  const QByteArray wholeCopy = temp.ReadFile(wageCopy);
  // The wage copy is cut to half its bytes. The restore then raises a path/file access error and
  // leaves every changed file as it was, map/Map.mdb included even though its own copy is whole.
  temp.WriteFile(wageCopy, wholeCopy.left(wholeCopy.size() / 2));
  EXPECT_EQ(ErrorOf([&] { RestoreDataSet(backup, folder, files); }), vb::kErrPathFileAccess);
  EXPECT_EQ(Dumps(folder), changed);
  // With the copy whole again, the restore brings back every file, Export.mdb that was removed
  // too, and leaves no .restore file behind.
  temp.WriteFile(wageCopy, wholeCopy);
  RestoreDataSet(backup, folder, files);
  EXPECT_EQ(Dumps(folder), before);
  EXPECT_TRUE(QDir(folder).entryList({"*.restore"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, EveryDatabaseOfTheSetIsHeldUntilTheSafeguardGoes) {
  {
    DataSetSafeguard safeguard;
    // SafeguardDataSet lists the set's databases, backs them up and holds them. It returns true
    // with files and backup filled in the safeguard, and that backup is the only one the set has.
    ASSERT_TRUE(SafeguardDataSet(folder, folder + QStringLiteral("\\Farm32.mdb"), safeguard));
    EXPECT_EQ(safeguard.files, files);
    EXPECT_EQ(DataSetBackups(folder), QStringList{safeguard.backup});
    for (const QString& file : files) {
      SCOPED_TRACE(qPrintable(file));
      // While the safeguard lives, any other process that opens one of the files gets the
      // file-in-use error.
      EXPECT_EQ(ErrorInChildProcess([&] { dao::DBEngine().OpenDatabase(file).Close(); }), dao::kErrFileInUse);
    }
    // This program goes on with its own work.
    dao::DBEngine().OpenDatabase(files.first(), true).Close();
  }
  // When the safeguard goes out of scope the hold is released, and another process opens the main
  // file without error.
  EXPECT_EQ(ErrorInChildProcess([&] { dao::DBEngine().OpenDatabase(files.first()).Close(); }), 0);
}

TEST_F(BackupTest, AFileInUseElsewhereStopsTheSetWithNothingChanged) {
  const QStringList before = Dumps(folder);
  const QString wage = folder + QStringLiteral("/Wage32.mdb");
  // The child keeps the wage database open until Release, so the set cannot be held whole.
  ChildProcess wageBook([&](const auto& keep) {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    keep();
  });
  ASSERT_EQ(wageBook.Ready(), 0);
  suite::ScopedComponents components;
  // The message box stub answers OK to the one box that is expected.
  components.messageBox.Answer(vbOK);
  DataSetSafeguard safeguard;
  // A file held elsewhere makes SafeguardDataSet return false, without raising, after one box that
  // names the file.
  EXPECT_FALSE(SafeguardDataSet(folder, folder + QStringLiteral("\\Farm32.mdb"), safeguard));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls().front();
  EXPECT_EQ(box.prompt, wage + QStringLiteral(" is in use by another program, so this data set has not been updated. "
                                              "Close the programs that use it and run the update again."));
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, QStringLiteral("Kowhai Downs Station"));
  EXPECT_EQ(box.heading, QStringLiteral("A Problem has Occurred"));
  EXPECT_EQ(box.detail, QString());
  EXPECT_EQ(box.style, 6);
  // Nothing stays held, nothing is backed up.
  EXPECT_EQ(ErrorInChildProcess([&] { dao::DBEngine().OpenDatabase(files.first()).Close(); }), 0);
  // The check comes before any copy: no backup folder exists.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/backup")));
  // The child held the file the whole time and ends normally.
  EXPECT_EQ(wageBook.Release(), 0);
  EXPECT_EQ(Dumps(folder), before);
}

TEST_F(BackupTest, AFailedBackupIsShownAndRaisedWithNothingChanged) {
  const QStringList before = Dumps(folder);
  // A plain file where backup/ belongs makes it impossible to create the backup folder.
  temp.WriteFile(QStringLiteral("public/data/backup"), "not a folder");
  suite::ScopedComponents components;
  components.messageBox.Answer(vbOK);
  DataSetSafeguard safeguard;
  // A failed backup raises its error number after one error box. The box's prompt carries the
  // error's text and its detail carries the number.
  EXPECT_EQ(ErrorOf([&] { SafeguardDataSet(folder, folder + QStringLiteral("\\Farm32.mdb"), safeguard); }),
            vb::kErrPathFileAccess);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls().front();
  EXPECT_EQ(box.prompt, QStringLiteral("The data in %1 could not be backed up (Path/File access error), so it has not "
                                       "been updated.")
                            .arg(folder));
  EXPECT_EQ(box.title, QStringLiteral("Kowhai Downs Station Error"));
  EXPECT_EQ(box.heading, QStringLiteral("An Error has Occurred"));
  EXPECT_EQ(box.detail, QStringLiteral("Error 75"));
  EXPECT_EQ(box.style, 6);
  // The files are released again after the failure, and the dumps show nothing changed.
  EXPECT_EQ(ErrorInChildProcess([&] { dao::DBEngine().OpenDatabase(files.first()).Close(); }), 0);
  EXPECT_EQ(Dumps(folder), before);
}

// The update of whole data sets: the demo set and a copy of it, listed in that order, updated by
// recording steps.
class LoopBackupTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    second = temp.PublicDocuments() + QStringLiteral("/farm2");
    // second copies the demo set file by file at the same relative paths, creating subfolders such
    // as map/ as needed.
    for (const QString& file : files) {
      const QString copy = second + QLatin1Char('/') + QDir(folder).relativeFilePath(file);
      QDir().mkpath(QFileInfo(copy).absolutePath());
      ASSERT_TRUE(QFile::copy(file, copy));
    }
    // The configuration lists the demo set as File1 and the copy as File2, so UpdateAllDataSets
    // takes them in that order.
    WriteIni(QStringLiteral("FileList"), QStringLiteral("File1"), folder + QStringLiteral("/Farm32.mdb"), IniPath(temp));
    WriteIni(QStringLiteral("FileList"), QStringLiteral("File2"), second + QStringLiteral("/Farm32.mdb"), IniPath(temp));
    session.EditionCode = 14;
    // The steps are the recorder's, so calls are only recorded. The display records each data
    // set's line on the recorder's behalf.
    session.Steps = recorder.Steps();
    session.StatusWindow = &display;
  }
  QStringList DumpsOf(const QString& set) const {
    QStringList dumps;
    // Unlike Dumps, a file dbdump cannot read raises here. set may be either data-set folder or
    // one of their backups.
    for (const QString& file : files) dumps << dbdump::DumpFile(set + QLatin1Char('/') + QDir(folder).relativeFilePath(file), {true});
    return dumps;
  }
  QString second;
  StepRecorder recorder;
  RecordingDisplay display{&recorder};
  UpdateSession session;
};

// What a step of the run does to a wage database.
void ChangeFile(const QString& path) {
  // Empties the Wages table, a change that always shows in the dump.
  dao::Database db = dao::DBEngine().OpenDatabase(path);
  db.Execute(QStringLiteral("DELETE FROM Wages"), dao::dbFailOnError);
}

TEST_F(LoopBackupTest, ASetInUseElsewhereIsLeftAsItWasAndTheNextIsUpdated) {
  const QString wage = folder + QStringLiteral("/Wage32.mdb");
  ChildProcess wageBook([&](const auto& keep) {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    keep();
  });
  ASSERT_EQ(wageBook.Ready(), 0);
  const QStringList first = DumpsOf(folder), before = DumpsOf(second);
  int openedMeanwhile = -2;
  // Runs inside that step of the second set, the only set that reaches it. openedMeanwhile stays
  // -2 if the step never runs.
  recorder.during["UpdateKiwiSaverDeductNames"] = [&](UpdateSession&) {
    // Another program meets the held files; this program changes them.
    openedMeanwhile = ErrorInChildProcess([&] { dao::DBEngine().OpenDatabase(second + "/Wage32.mdb").Close(); });
    ChangeFile(second + QStringLiteral("/Wage32.mdb"));
  };
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  UpdateAllDataSets(session);

  // One box for the one cause, and the data set's line says it too.
  const auto& boxes = components.messageBox.Calls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, wage + QStringLiteral(" is in use by another program, so this data set has not been "
                                                   "updated. Close the programs that use it and run the update again."));
  EXPECT_EQ(boxes[0].heading, QStringLiteral("A Problem has Occurred"));
  // The held set's line names the file and its cause and ends Incomplete. The second set's line
  // follows after a carriage return and ends Done.
  EXPECT_EQ(display.list, folder + QStringLiteral(" - Wage32.mdb is in use by another program - Incomplete\r") + second +
                              QStringLiteral(" - Done"));
  // No recorded call names a path in the first set, so no step ran on it.
  EXPECT_EQ(recorder.calls.filter(folder + QLatin1Char('/')), QStringList());
  EXPECT_EQ(recorder.CallsOf("UpdateKiwiSaverDeductNames"), QStringList{"UpdateKiwiSaverDeductNames(" + second + "/Wage32.mdb)"});
  EXPECT_EQ(openedMeanwhile, dao::kErrFileInUse);
  EXPECT_EQ(wageBook.Release(), 0);
  EXPECT_EQ(DumpsOf(folder), first);
  // The held set got no backup. The second set has one backup equal to its files before the run,
  // while its own files changed.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/backup")));
  const QStringList backups = DataSetBackups(second);
  ASSERT_EQ(backups.size(), 1);
  EXPECT_EQ(DumpsOf(backups[0]), before);
  EXPECT_NE(DumpsOf(second), before);
}

// A database the update could not write is told once, with its cause on the data set's line,
// before anything of the set changes; the next data set is updated.
TEST_F(LoopBackupTest, ADatabaseTheUpdateCannotWriteIsToldOnceWithNothingChanged) {
  // Each case makes one kind of database the update cannot write, with the box prompt it must
  // bring and the cause shown on the set's line.
  const struct {
    const char* what;
    std::function<void()> make;
    QString prompt;
    QString cause;
  } cases[] = {
      {"read-only", [&] { QFile::setPermissions(folder + "/Internet.mdb", QFile::ReadOwner | QFile::ReadGroup); },
       folder + "/Internet.mdb is read-only, so this data set has not been updated. Make it writable and run the "
                "update again.",
       "Internet.mdb is read-only"},
      {"a folder in its place", [&] {
         QFile::remove(folder + "/Diary.mdb");
         QDir().mkpath(folder + "/Diary.mdb");
       },
       folder + "/Diary.mdb is a folder, not a database, so this data set has not been updated. Move the folder out "
                "of the way and run the update again.",
       "Diary.mdb is a folder"},
      // The file the link leads to stays the set's, and the link stays.
      {"a link in its place", [&] {
         ASSERT_TRUE(QFile::rename(folder + "/Wage32.mdb", temp.Path("Wage32.mdb")));
         ASSERT_TRUE(QFile::link(temp.Path("Wage32.mdb"), folder + "/Wage32.mdb"));
       },
       folder + "/Wage32.mdb is a link to another file, not a database, so this data set has not been updated. Put "
                "the database the link leads to in its place and run the update again.",
       "Wage32.mdb is a link"},
      // Where the run makes its copy of a database, or of one it installs.
      {"a folder in its copy's place", [&] { QDir().mkpath(folder + "/ImportStaged.mdb/notes"); },
       folder + "/ImportStaged.mdb is a folder where the update makes its copy of Import.mdb, so this data set has "
                "not been updated. Move the folder out of the way and run the update again.",
       "ImportStaged.mdb is a folder"},
      {"a folder in the copy's place of a database the run installs", [&] {
         QFile::remove(folder + "/Export.mdb");
         QDir().mkpath(folder + "/ExportStagedInstall.mdb");
       },
       folder + "/ExportStagedInstall.mdb is a folder where the update makes its copy of Export.mdb, so this data set "
                "has not been updated. Move the folder out of the way and run the update again.",
       "ExportStagedInstall.mdb is a folder"},
  };
  // The cases run one after another on the same sets, so each iteration ends by undoing what any
  // case may have made, whichever case this was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    recorder.calls.clear();
    display.list.clear();
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    UpdateAllDataSets(session);
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    EXPECT_EQ(components.messageBox.Calls()[0].prompt, c.prompt);
    EXPECT_EQ(components.messageBox.Calls()[0].heading, "A Problem has Occurred");
    // The cause is given by file name only on the line, while the box gives the full path.
    EXPECT_EQ(display.list, folder + " - " + c.cause + " - Incomplete\r" + second + " - Done");
    EXPECT_EQ(recorder.calls.filter(folder + QLatin1Char('/')), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder + "/backup"));
    EXPECT_FALSE(recorder.calls.filter(second + QLatin1Char('/')).isEmpty());
    // No staged file is left in the folder: the check comes before any copy is made.
    EXPECT_EQ(QDir(folder).entryList({"*Staged*"}, QDir::Files | QDir::Hidden), QStringList());
    // In the link case the link stays in place, pointing outside; in every other case the path is
    // no link and nothing lies at the outside path.
    EXPECT_EQ(QFileInfo(folder + "/Wage32.mdb").isSymLink(), QFileInfo::exists(temp.Path("Wage32.mdb")));
    // Gives back the owner's write permission that the read-only case took away.
    QFile::setPermissions(folder + "/Internet.mdb", QFile::ReadOwner | QFile::WriteOwner);
    QDir(folder + "/Diary.mdb").removeRecursively();
    // If the link case moved the wage database out, the link is removed and the file is moved
    // back.
    if (QFileInfo::exists(temp.Path("Wage32.mdb"))) {
      QFile::remove(folder + "/Wage32.mdb");
      ASSERT_TRUE(QFile::rename(temp.Path("Wage32.mdb"), folder + "/Wage32.mdb"));
    }
    QDir(folder + "/ImportStaged.mdb").removeRecursively();
    QDir(folder + "/ExportStagedInstall.mdb").removeRecursively();
  }
}

// Cancel on the question about an earlier update stopped in its renames leaves the set as it is,
// and that one box is all the user is shown of it: the set's line says so and the summary does
// not tell it again.
TEST_F(LoopBackupTest, CancelOnAnEarlierUpdatesRenamesIsOneBox) {
  // A backup exists before the stopped run is staged, as one would after a real run.
  ASSERT_FALSE(BackUpDataSet(folder, files, time).isEmpty());
  // A rename the stopped run made, one it had still to make, and its record cut short.
  ChangeFile(folder + QStringLiteral("/Wage32.mdb"));
  // A staged copy of the main file, a changed wage database and a renames record cut off mid-line
  // stand for a run that stopped during its renames.
  ASSERT_TRUE(QFile::copy(folder + "/Farm32.mdb", folder + "/Farm32Staged.mdb"));
  temp.WriteFile(QStringLiteral("public/data/KorimoUpdate.renames"), "KorimoUpdate renames 2\nrename\tFarm32Sta");
  const QStringList before = DumpsOf(folder);
  suite::ScopedComponents components;
  // The user cancels the confirmation box about the stopped run.
  components.messageBox.Answer(suite::kAnswerCancel);
  UpdateAllDataSets(session);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, QStringLiteral("Please Confirm"));
  EXPECT_EQ(display.list, folder + " - left as it is for now - Incomplete\r" + second + " - Done");
  EXPECT_EQ(recorder.calls.filter(folder + QLatin1Char('/')), QStringList());
  // Nothing in the set changes, and the record and the staged copy stay for a later run.
  EXPECT_EQ(DumpsOf(folder), before);
  EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/Farm32Staged.mdb"));
}

TEST_F(LoopBackupTest, AFourthRunLeavesThreeBackups) {
  for (int run = 0; run < 4; ++run) {
    UpdateSession fresh;
    fresh.EditionCode = 14;
    // CurrentOnly limits each run to the first set. Only the demo set is backed up, four times,
    // and three backups remain.
    fresh.CurrentOnly = true;
    fresh.Steps = recorder.Steps();
    UpdateAllDataSets(fresh);
  }
  EXPECT_EQ(DataSetBackups(folder).size(), 3);
  EXPECT_EQ(DataSetBackups(second).size(), 0);
}

TEST_F(LoopBackupTest, AFailedRunIsUndoneFromItsBackup) {
  struct Case {
    const char* what;
    QStringList failing;
    QString raising;
    int reports;
  } cases[] = {
      {"a step fails", {"UpdateWizardsDB"}, QString(), 0},
      {"a step raises", {}, "CheckESCTRates", 1},
  };
  session.CurrentOnly = true;
  const QStringList before = DumpsOf(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // failing makes the named step give its failure answer; raising makes the named step raise.
    recorder.failing = c.failing;
    recorder.raising = c.raising;
    // The wage database is changed during a step that comes before both the failing and the
    // raising step, so the failure has a real change to undo.
    recorder.during["UpdateKiwiSaverDeductNames"] = [&](UpdateSession&) {
      ChangeFile(folder + QStringLiteral("/Wage32.mdb"));
      ASSERT_NE(DumpsOf(folder), before);
    };
    display.list.clear();
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    UpdateAllDataSets(session);
    EXPECT_EQ(display.list, folder + QStringLiteral(" - Incomplete"));
    // A failed step makes no error report; a step that raises makes one.
    EXPECT_EQ(components.errorLog.Reports().size(), static_cast<size_t>(c.reports));
    // The set's files are back as before, and no -wal or .restore file is left beside them.
    EXPECT_EQ(DumpsOf(folder), before);
    EXPECT_TRUE(QDir(folder).entryList({"*-wal", "*.restore"}, QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST_F(LoopBackupTest, AFullDiskDuringTheBackupStopsTheSetBeforeAnyStep) {
  session.CurrentOnly = true;
  const QStringList before = DumpsOf(folder);
  int copied = 0;
  // BackupCopier takes the place of the copy routine that the loop hands to the backup.
  session.BackupCopier = [&](const QString& from, const QString& to, struct stat* read) {
    FillTheDisk(from, to, read, copied);
  };
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  UpdateAllDataSets(session);
  const auto& boxes = components.messageBox.Calls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt,
            QStringLiteral("The data in %1 could not be backed up (Disk full), so it has not been updated.").arg(folder));
  EXPECT_EQ(boxes[0].title, GetFirmName() + QStringLiteral(" Error"));
  // The box's detail gives the disk-full error's number, and the error log records it once.
  EXPECT_EQ(boxes[0].detail, QStringLiteral("Error 61"));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, vb::kErrDiskFull);
  // No step is called, because the backup comes before the first step.
  EXPECT_EQ(recorder.Names(), QStringList());
  EXPECT_EQ(display.list, folder + QStringLiteral(" - the backup failed - Incomplete"));
  // Neither a finished nor a part-made backup remains.
  EXPECT_EQ(BackupFolderEntries(), QStringList());
  EXPECT_EQ(DumpsOf(folder), before);
}

}  // namespace
}  // namespace update::test
