// The run's copies of a data set's databases: every path of a file leads to its copy while the
// staging stands, the copies take their files' names together at the end, and a discarded or
// failed staging leaves the files as they were, with nothing of the copies beside them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/UpdateRenames.h"

#include "platform/dao/Dao.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/QtPrint.h"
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
  DataSetStaging staging;
  staging.Stage(session, files);
  EXPECT_EQ(profile::NativePath(folder + QStringLiteral("\\farm32.MDB")), StagedPath(farm));
  EXPECT_EQ(profile::NativePath(internet), StagedPath(internet));
  Change(folder + QStringLiteral("\\Farm32.mdb"));
  Change(wage);
  Change(wage);
  // An install, through the file's path too.
  profile::CopyPlainFile(profile::NativePath(wage), profile::NativePath(folder + QStringLiteral("\\Internet.mdb")),
                         {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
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
}

// A power cut under the copies' renames: the folders and files as the disk holds them, with
// nothing of what only the page cache held. A folder's names count from its last flush, and of the
// renames and removals in it since, those a cut keeps (some, in the order they were made: the
// disk's journal keeps a folder's changes in order, but what reaches the disk of one folder says
// nothing of another); a file's bytes count from its own flush, and a file never flushed is empty.
// Every file a folder's names lead to is kept alive by a link of its own (`keep`), so that the
// disk after a cut is laid back with each file's identity (device and inode), by which the next
// start knows a copy from its file.
struct PowerCut {};

class PowerCutDisk {
 public:
  PowerCutDisk(QStringList folders, QString keep) : folders_(std::move(folders)), keep_(std::move(keep)) {
    QDir().mkpath(keep_);
  }

  // Everything now in the folders is on the disk.
  void Start() {
    entries_.clear();
    unflushed_.clear();
    bytes_.clear();
    steps.clear();
    stepFolders_.clear();
    cut = false;
    for (const QString& folder : folders_) {
      FlushFolder(folder);
      for (const auto& [name, inode] : entries_[folder]) FlushFile(folder + QLatin1Char('/') + name);
    }
  }

  // The watch of the file steps: each one's label in `steps` ("flush map/", "rename
  // Farm32Staged.mdb"); the power goes before the step `cutAt` names (its `seen`-th one before it
  // counted), and from then on nothing reaches the disk.
  FileStepWatch Watch(const QString& cutAt = QString(), qsizetype seen = 0) {
    return [this, cutAt, seen](FileStep step, const QString& path, const QString& to) {
      if (cut || step == FileStep::Copy) return;
      const QFileInfo info(path);
      const bool folder = step == FileStep::Flush && info.isDir();
      const QString label = folder                      ? QStringLiteral("flush %1/").arg(info.fileName())
                            : step == FileStep::Flush  ? QStringLiteral("flush ") + info.fileName()
                            : step == FileStep::Rename ? QStringLiteral("rename ") + info.fileName()
                                                       : QStringLiteral("remove ") + info.fileName();
      if (label == cutAt && steps.count(label) == seen) {
        cut = true;
        throw PowerCut{};
      }
      steps << label;
      const QString named = folder ? QDir::cleanPath(info.absoluteFilePath()) : QDir::cleanPath(info.absolutePath());
      stepFolders_ << (step == FileStep::Flush && !folder ? QString() : named);
      if (folder) {
        FlushFolder(named);
      } else if (step == FileStep::Flush) {
        FlushFile(path);
      } else {
        Unflushed(step, path, to);
      }
    };
  }

  // How many renames and removals each folder held unflushed before the `step`-th step of the
  // last run.
  std::map<QString, int> UnflushedBefore(qsizetype step) const {
    std::map<QString, int> counts;
    for (const QString& folder : folders_) counts[folder] = 0;
    for (qsizetype i = 0; i < step && i < stepFolders_.size(); ++i) {
      const QString& folder = stepFolders_[i];
      if (folder.isEmpty()) continue;
      counts[folder] = steps[i].startsWith(QLatin1String("flush ")) ? 0 : counts[folder] + 1;
    }
    return counts;
  }

  // The folders as the disk holds them after the power came back: each folder's flushed names,
  // then the first `kept` of its renames and removals since (none when not given).
  void LayBack(const std::map<QString, int>& kept = {}) {
    for (const QString& folder : folders_) {
      std::map<QString, ino_t> names = entries_[folder];
      const auto keptHere = kept.find(folder);
      const int count = keptHere == kept.end() ? 0 : keptHere->second;
      for (int i = 0; i < count; ++i) {
        const Change& change = unflushed_[folder].at(static_cast<size_t>(i));
        names.erase(change.name);
        if (!change.to.isEmpty()) names[change.to] = change.inode;
      }
      for (const auto& [name, inode] : Files(folder)) ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + name));
      for (const auto& [name, inode] : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        // Moved, not linked: a file the disk gives back has one name, as every file the programs
        // write must.
        ASSERT_EQ(::rename(QFile::encodeName(Kept(inode)).constData(), path.constData()), 0) << name.toStdString();
        const auto flushed = bytes_.find(inode);
        QFile file(QFile::decodeName(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray now = file.readAll();
        if (flushed == bytes_.end()) {
          file.resize(0);
        } else if (now != flushed->second.bytes) {
          file.resize(0);
          file.write(flushed->second.bytes);
          file.close();
          const struct timespec times[2] = {flushed->second.modified, flushed->second.modified};
          ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        }
      }
    }
  }

  QStringList steps;
  bool cut = false;

 private:
  struct Flushed {
    QByteArray bytes;
    struct timespec modified;
  };
  // A rename (to a name of the same folder) or a removal (`to` "") not yet flushed.
  struct Change {
    QString name;
    QString to;
    ino_t inode = 0;
  };

  // The plain files of a folder (not the locks the programs hold files by).
  static std::map<QString, ino_t> Files(const QString& folder) {
    std::map<QString, ino_t> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      struct stat st {};
      if (name.startsWith(QLatin1String(".korimo-")) ||
          ::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        continue;
      files[name] = st.st_ino;
    }
    return files;
  }
  QString Kept(ino_t inode) const { return keep_ + QLatin1Char('/') + QString::number(inode); }
  void Keep(const QString& path, ino_t inode) const {
    if (!QFileInfo::exists(Kept(inode))) ::link(QFile::encodeName(path).constData(), QFile::encodeName(Kept(inode)).constData());
  }
  void FlushFolder(const QString& folder) {
    if (!folders_.contains(folder)) return;
    entries_[folder] = Files(folder);
    unflushed_[folder].clear();
    for (const auto& [name, inode] : entries_[folder]) Keep(folder + QLatin1Char('/') + name, inode);
  }
  void FlushFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    Keep(path, st.st_ino);
    bytes_[st.st_ino] = {file.readAll(), st.st_mtim};
  }
  void Unflushed(FileStep step, const QString& path, const QString& to) {
    const QFileInfo info(path);
    const QString folder = QDir::cleanPath(info.absolutePath());
    if (!folders_.contains(folder)) return;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return;
    Change change{info.fileName(), QString(), st.st_ino};
    if (step == FileStep::Rename) {
      ASSERT_EQ(QDir::cleanPath(QFileInfo(to).absolutePath()), folder);
      change.to = QFileInfo(to).fileName();
      Keep(path, st.st_ino);
    }
    unflushed_[folder].push_back(change);
  }

  QStringList folders_;
  QString keep_;
  QStringList stepFolders_;  // each step's folder: the one flushed, renamed in or removed from
  std::map<QString, std::map<QString, ino_t>> entries_;
  std::map<QString, std::vector<Change>> unflushed_;
  std::map<ino_t, Flushed> bytes_;
};

// The copies take their files' names as SQLite commits a transaction: cut the power at any flush,
// rename or removal of the last step, with any number of the renames and removals each folder has
// not flushed kept, and the next start finds the whole set as before the run while the record of
// the renames was not on the disk, and as after it from then on, with nothing of the run left
// over. A flush left out (a copy's, or a folder's before the record or after the renames) leaves
// some cut with a file torn, missing or of the other side; renames made in two folders by turns
// with one flush of each at the end leave some cut with a later folder's rename kept and an
// earlier one's lost, which the next start cannot finish.
TEST_F(StagingTest, APowerCutAtAnyStepOfTheRenamesLeavesTheSetBeforeOrAfter) {
  const QString map = folder + QStringLiteral("/map/Map.mdb");
  const QStringList set = {farm, wage, map, internet};
  const QString pristine = temp.Path(QStringLiteral("pristine"));
  ASSERT_TRUE(QDir().mkpath(pristine));
  for (const QString& file : {farm, wage, map})
    ASSERT_TRUE(QFile::copy(file, pristine + QLatin1Char('/') + QFileInfo(file).fileName()));
  const QString setBackup = BackUpDataSet(folder, {farm, wage, map}, QDateTime::currentDateTime());
  const auto dumps = [&] {
    QStringList all;
    for (const QString& file : set) {
      try {
        all << (QFileInfo::exists(file) ? Dump(file) : QStringLiteral("missing"));
      } catch (const vb::VbError& e) {
        all << QStringLiteral("unreadable: ") + e.Description();
      }
    }
    return all;
  };
  const QStringList before = dumps();
  PowerCutDisk disk({folder, folder + QStringLiteral("/map")}, temp.Path(QStringLiteral("kept")));
  // The set as it was, each file a new one; the run's steps on the copies; the commit, its power
  // cut before the step `cutAt` names (after `seen` of its kind); the disk as the cut left it, with
  // the first `kept` of each folder's unflushed renames and removals. The set as the run makes it.
  const auto run = [&](const QString& cutAt, qsizetype seen, const std::map<QString, int>& kept) {
    for (const QString& file : set) {
      RemoveStagedLeftovers(file);
      QFile::remove(file);
      if (file != internet) {
        EXPECT_TRUE(QFile::copy(pristine + QLatin1Char('/') + QFileInfo(file).fileName(), file));
      }
    }
    QFile::remove(UpdateRenamesPath(folder));
    disk.Start();
    QStringList after;
    {
      DataSetStaging staging;
      staging.Stage(session, set);
      Change(farm);
      Change(wage);
      dao::Database db = dao::DBEngine().OpenDatabase(map);
      db.Execute(QStringLiteral("INSERT INTO UserTables (UserTableName) VALUES ('Paddocks')"), dao::dbFailOnError);
      db.Close();
      profile::CopyPlainFile(profile::NativePath(wage), profile::NativePath(internet),
                             {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
      for (const QString& file : set) after << Dump(StagedPath(file));
      const FileStepWatch previous = SetFileStepWatch(disk.Watch(cutAt, seen));
      try {
        staging.Commit(session, folder, setBackup, {farm, wage, map});
      } catch (const PowerCut&) {
      }
      SetFileStepWatch(previous);
    }
    disk.LayBack(kept);
    return after;
  };

  // Each step of the renames, in order, and the side of the run a power cut before it leaves the
  // set on (before the record's flush: after, where the cut kept the record's rename).
  const struct {
    const char* step;
    bool after;
  } cuts[] = {
      {"flush Farm32Staged.mdb", false},
      {"flush Wage32Staged.mdb", false},
      {"flush InternetStaged.mdb", false},
      {"flush MapStaged.mdb", false},
      {"flush data/", false},
      {"flush map/", false},
      {"flush KorimoUpdate.renames.new", false},
      {"rename KorimoUpdate.renames.new", false},
      {"flush data/", false},
      // From here on the record of the renames is on the disk.
      {"rename Farm32Staged.mdb", true},
      {"rename Wage32Staged.mdb", true},
      {"rename InternetStaged.mdb", true},
      {"flush data/", true},
      {"rename MapStaged.mdb", true},
      {"flush map/", true},
      {"remove KorimoUpdate.renames", true},
      {"flush data/", true},
  };
  const int count = static_cast<int>(std::size(cuts));
  // The step that runs to its end first, then a cut before each of its steps, with each number of
  // each folder's unflushed renames and removals kept.
  const QStringList after = run(QString(), 0, {});
  for (int i = 0; i < set.size(); ++i) ASSERT_NE(after[i], before[i]) << set[i].toStdString();
  QStringList expectedSteps;
  for (const auto& cut : cuts) expectedSteps << QString::fromLatin1(cut.step);
  EXPECT_EQ(disk.steps, expectedSteps) << disk.steps.join(", ").toStdString();
  // Each cut, and how many of each folder's unflushed renames and removals it keeps.
  std::vector<std::pair<int, std::map<QString, int>>> order{{count, {}}};
  int keptSome = 0;
  const std::vector<std::map<QString, int>> unflushed = [&] {
    std::vector<std::map<QString, int>> each;
    for (int k = 0; k < count; ++k) each.push_back(disk.UnflushedBefore(k));
    return each;
  }();
  for (int k = 0; k < count; ++k) {
    std::vector<std::map<QString, int>> kepts{{}};
    for (const auto& [name, unflushedHere] : unflushed[static_cast<size_t>(k)]) {
      std::vector<std::map<QString, int>> more;
      for (const auto& kept : kepts) {
        for (int n = 0; n <= unflushedHere; ++n) {
          std::map<QString, int> each = kept;
          each[name] = n;
          more.push_back(each);
        }
      }
      kepts = more;
    }
    for (const auto& kept : kepts) {
      order.emplace_back(k, kept);
      for (const auto& [name, n] : kept) keptSome += n > 0 ? 1 : 0;
    }
  }
  // Some cut keeps an unflushed rename, and some keeps one in each folder.
  EXPECT_GE(keptSome, 6);
  for (const auto& [k, kept] : order) {
    QString where = k < count ? QStringLiteral("cut before step %1 (%2)").arg(k).arg(cuts[k].step)
                              : QStringLiteral("cut after the last step");
    for (const auto& [name, n] : kept)
      if (n > 0) where += QStringLiteral(", %1 unflushed in %2/ kept").arg(n).arg(QFileInfo(name).fileName());
    SCOPED_TRACE(where.toStdString());
    if (k < count) {
      run(expectedSteps[k], expectedSteps.mid(0, k).count(expectedSteps[k]), kept);
      if (!disk.cut) {
        ADD_FAILURE() << "no such step";
        continue;
      }
    }
    const bool recordOnDisk = QFileInfo::exists(UpdateRenamesPath(folder));
    // What every program's start does first.
    FinishInterruptedUpdates([](const QString& f, const std::exception& e) {
      ADD_FAILURE() << f.toStdString() << ": " << e.what();
    });
    const QStringList now = dumps();
    const bool asAfter = k == count || cuts[k].after || recordOnDisk;
    for (int i = 0; i < set.size(); ++i) {
      EXPECT_TRUE(now[i] == (asAfter ? after[i] : before[i]))
          << QFileInfo(set[i]).fileName().toStdString() << " is "
          << (now[i] == before[i] ? "as before" : now[i] == after[i] ? "as after" : now[i].left(60).toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(UpdateRenamesPath(folder)));
    EXPECT_EQ(QDir(folder).entryList({"*Staged*"}, QDir::Files | QDir::Hidden) +
                  QDir(folder + "/map").entryList({"*Staged*"}, QDir::Files | QDir::Hidden),
              QStringList());
  }
}

TEST_F(StagingTest, ADiscardedStagingLeavesTheFilesAsTheyWere) {
  const QStringList beside = Beside();
  {
    DataSetStaging staging;
    staging.Stage(session, files);
    Change(farm);
    profile::CopyPlainFile(profile::NativePath(wage), profile::NativePath(internet),
                           {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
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
  profile::CopyPlainFile(profile::NativePath(wage), profile::NativePath(internet),
                         {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
  session.FaultPoint = [](const QString& point) {
    if (point == QLatin1String("rename Wage32Staged.mdb")) vb::Raise(vb::kErrDiskFull);
  };
  EXPECT_EQ(ErrorOf([&] { Commit(staging); }), vb::kErrDiskFull);
  EXPECT_EQ(Dump(farm), farmBefore);
  EXPECT_EQ(Dump(wage), wageBefore);
  EXPECT_FALSE(QFileInfo::exists(internet));
  EXPECT_EQ(Beside(), beside);
}

// A step of the last phase that the system refuses (a full disk) names the user's file it was
// working on, never only "Disk full", nor the run's copy; the set is put back.
TEST_F(StagingTest, AFailureOfTheLastStepNamesTheFile) {
  const struct {
    const char* step;
    QString told;
  } cases[] = {
      {"flush Wage32Staged.mdb", "Disk full (while writing the updated copy of " + wage + " to the disk)"},
      {"flush data/", "Disk full (while writing the names in " + folder + " to the disk)"},
      {"rename KorimoUpdate.renames.new", "Disk full (while writing " + folder + "/KorimoUpdate.renames)"},
      {"rename Wage32Staged.mdb", "Disk full (while putting the updated copy of " + wage + " in its place)"},
      {"remove KorimoUpdate.renames", "Disk full (while removing " + folder + "/KorimoUpdate.renames)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Each run's own backup: a set put back is made of new files.
    backup = BackUpDataSet(folder, {farm, wage}, QDateTime::currentDateTime());
    DataSetStaging staging;
    staging.Stage(session, files);
    Change(farm);
    Change(wage);
    const FileStepWatch previous = SetFileStepWatch([&](FileStep step, const QString& path, const QString&) {
      if (step == FileStep::Copy) return;
      const QFileInfo info(path);
      const QString label = step == FileStep::Flush    ? QStringLiteral("flush ") + info.fileName() +
                                                             (info.isDir() ? QStringLiteral("/") : QString())
                            : step == FileStep::Rename ? QStringLiteral("rename ") + info.fileName()
                                                       : QStringLiteral("remove ") + info.fileName();
      if (label == QLatin1String(c.step)) vb::Raise(vb::kErrDiskFull);
    });
    QString told;
    try {
      Commit(staging);
    } catch (const vb::VbError& e) {
      told = e.Description();
      EXPECT_EQ(e.Number(), vb::kErrDiskFull);
    }
    SetFileStepWatch(previous);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(Dump(farm), farmBefore);
    EXPECT_EQ(Dump(wage), wageBefore);
  }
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
