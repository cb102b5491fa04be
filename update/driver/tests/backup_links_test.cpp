// A data set's backup is led out of the set by no link another user planted in it: an unfinished
// backup's name that is a link goes as a link, a link among the dated backups is no backup to keep
// or prune, and a set whose backup or map folder is another user's link is told by that name and
// left as it is. A victim folder outside the set keeps its content, owner and mode. The running
// user's own link there to his own folder (a bigger disk) is followed: the update is done and its
// backup and map go where the link leads. What the administrator makes in his own set is his or the
// set folder's owner's, never a group member's who made a folder in it.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <stdio.h>

#include <functional>
#include <memory>

#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/Components.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/Files.h"
#include "tests/support/OtherUser.h"
#include "platform/vb/VbError.h"
#include "tests/support/EngineSteps.h"
#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/DataSetLoop.h"
#include "CommonCode/DurableFiles.h"
#include "update/driver/FileOps.h"
#include "update/driver/Staging.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {
namespace {

using korimo::test::kNobody;
using korimo::test::PlantLink;
using korimo::test::Victim;

class BackupLinksTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    files = DataSetDatabases(folder, folder + QStringLiteral("\\Farm32.mdb"));
    victim = std::make_unique<Victim>(temp.Path(QStringLiteral("victim")));
    // Dated folders in the victim, as backups would be named.
    for (const char* name : {"2001-01-01 00.00.00", "2002-01-01 00.00.00"})
      ASSERT_TRUE(QDir().mkpath(victim->Folder() + QLatin1Char('/') + QLatin1String(name)));
    victim->Retake();
  }
  QString In(const QString& name) const { return folder + QLatin1Char('/') + name; }
  QStringList Entries(const QString& name) const {
    return QDir(In(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QString folder;
  QStringList files;
  std::unique_ptr<Victim> victim;
};

TEST_F(BackupLinksTest, TheBackupFollowsNoLinkPlantedInTheSet) {
  struct Case {
    const char* name;
    std::function<bool(BackupLinksTest&)> plant;
    // The safeguard's box names this link ("" : the set is backed up).
    const char* told;
    std::function<bool(BackupLinksTest&)> after;
  };
  const Case cases[] = {
      {"an unfinished backup that is a link to a folder",
       [](auto& t) { return QDir().mkpath(t.In("backup")) && PlantLink(t.In("backup/.incomplete-x"), t.victim->Folder()); },
       "", [](auto& t) { return !t.Entries("backup").contains(".incomplete-x"); }},
      {"a link among the dated backups, beyond the three kept",
       [](auto& t) {
         for (const char* name : {"2024-01-01 00.00.00", "2025-01-01 00.00.00", "2026-01-01 00.00.00"})
           if (!QDir().mkpath(t.In("backup/") + name)) return false;
         return PlantLink(t.In("backup/2000-01-01 00.00.00"), t.victim->Folder());
       },
       "",
       [](auto& t) {
         // The link is no backup: the three latest real ones and the new one are what is counted.
         return DataSetBackups(t.folder).size() == 3 && t.Entries("backup").contains("2000-01-01 00.00.00");
       }},
      {"the backups' folder a link", [](auto& t) { return PlantLink(t.In("backup"), t.victim->Folder()); }, "backup",
       nullptr},
      {"the map folder a link",
       [](auto& t) {
         return QFile::copy(t.In("map/Map.mdb"), t.victim->Folder() + "/Map.mdb") && QDir(t.In("map")).removeRecursively() &&
                PlantLink(t.In("map"), t.victim->Folder());
       },
       "map", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    SetUp();
    ASSERT_TRUE(c.plant(*this));
    victim->Retake();
    files = DataSetDatabases(folder, folder + QStringLiteral("\\Farm32.mdb"));
    suite::ScopedComponents components;
    if (*c.told != '\0') components.messageBox.Answer(vbOK);
    components.requireAllAnswersUsed = false;
    DataSetSafeguard safeguard;
    bool safe = false;
    try {
      safe = SafeguardDataSet(folder, folder + QStringLiteral("\\Farm32.mdb"), safeguard);
    } catch (const vb::VbError& e) {
      ADD_FAILURE() << e.Description().toStdString();
    }
    if (*c.told == '\0') {
      EXPECT_TRUE(safe);
      EXPECT_TRUE(components.messageBox.Calls().empty());
    } else {
      EXPECT_FALSE(safe);
      EXPECT_EQ(components.messageBox.Calls().size(), 1u);
      const QString prompt = components.messageBox.Calls().empty() ? QString() : components.messageBox.Calls()[0].prompt;
      EXPECT_TRUE(prompt.startsWith(In(QLatin1String(c.told)) + " is a link")) << prompt.toStdString();
      EXPECT_EQ(safeguard.refused, QLatin1String(c.told) + " is a link");
    }
    safeguard = {};
    if (c.after) {
      EXPECT_TRUE(c.after(*this));
    }
    EXPECT_TRUE(victim->Unchanged());
  }
}

// The administrator's data set, which the group of the user "nobody" may write, updated by
// recording steps.
class SharedSetTest : public BackupLinksTest {
 public:
  void SetUpLinks() override {
    BackupLinksTest::SetUpLinks();
    const passwd* user = ::getpwuid(kNobody);
    ASSERT_NE(user, nullptr);
    group = user->pw_gid;
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    WriteIni(QStringLiteral("FileList"), QStringLiteral("File1"), folder + QStringLiteral("/Farm32.mdb"), IniPath(temp));
  }
  // One run over the set: its line in the status window; `refused` (when given) whether the run
  // refused a data set.
  QString Update(bool* refused = nullptr) {
    StepRecorder recorder;
    RecordingDisplay display{&recorder};
    UpdateSession session;
    session.EditionCode = 14;
    session.Steps = recorder.Steps();
    session.StatusWindow = &display;
    UpdateAllDataSets(session);
    if (refused != nullptr) *refused = session.RefusedDataSet;
    return display.list;
  }
  gid_t group = 0;
};

// The set's backups' folder is the administrator's and open to the group, whose group passes on to
// what is made in it: the administrator's backup in it is not a group member's, and no copy is
// readable by him where its file is not. A backups' folder a group member made himself is refused
// with a box that names it (a backup he laid there would be put back over the set): nothing is
// backed up or changed.
TEST_F(SharedSetTest, TheBackupsFolderIsTheSetsOwnersOrRefused) {
  for (const uid_t maker : {uid_t{0}, kNobody}) {
    SCOPED_TRACE(maker == 0 ? "the administrator's backups' folder" : "a group member's backups' folder");
    QDir(folder).removeRecursively();
    SetUp();
    const QString backups = In("backup");
    ASSERT_TRUE(QDir().mkdir(backups));
    ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), maker, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 02775), 0);
    for (const QString& file : files) {
      ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    }
    suite::ScopedComponents components;
    if (maker != 0) {
      components.messageBox.Answer(vbOK);
      const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      bool refused = false;
      EXPECT_EQ(Update(&refused), folder + " - backup is another user's - Incomplete");
      ASSERT_EQ(components.messageBox.Calls().size(), 1u);
      EXPECT_TRUE(components.messageBox.Calls()[0].prompt.startsWith(backups + " belongs to the user nobody"))
          << components.messageBox.Calls()[0].prompt.toStdString();
      EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
      EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
      continue;
    }
    ASSERT_EQ(Update(), folder + " - Done");
    const QStringList made = DataSetBackups(folder);
    ASSERT_EQ(made.size(), 1);
    QStringList copies;
    for (const QString& file : files) copies << BackupCopyOf(made[0], folder, file);
    for (const QString& path : QStringList{made[0], made[0] + "/map", made[0] + "/DataSet.txt"} + copies) {
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
      EXPECT_EQ(st.st_uid, 0u) << path.toStdString();
    }
    for (const QString& copy : copies) {
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &st), 0);
      EXPECT_EQ(st.st_gid, 0u) << copy.toStdString();
      EXPECT_EQ(st.st_mode & 0777, 0640u) << copy.toStdString();
    }
    EXPECT_EQ(korimo::test::RunAsNobody([&copies] {
                for (const QString& copy : copies)
                  if (::access(QFile::encodeName(copy).constData(), R_OK) == 0) return 1;
                return 0;
              }),
              0);
  }
}

// The administrator's file (his alone to read) and a group member's database of his own (0644),
// which the member exchanges for it (renameat2 RENAME_EXCHANGE) at a moment of the copy and may
// exchange back at another: the copy is refused and names the file, or it is the administrator's
// file with his owner and mode. It never holds the member's file silently, nor is it his.
TEST_F(SharedSetTest, ACopyIsNotGivenToWhoeverExchangesAFileForItsFileMeanwhile) {
  const QString from = In("Farm32.mdb");
  const QString to = In("Farm32Copy.mdb");
  const QString his = In("his.mdb");
  ASSERT_EQ(::chown(QFile::encodeName(from).constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), 0600), 0);
  {
    dao::Database db = dao::DBEngine().CreateDatabase(his);
    db.Execute("CREATE TABLE Intruder (ID LONG)", dao::dbFailOnError);
    db.Close();
  }
  ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kNobody, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0644), 0);
  struct stat mine {};
  ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &mine), 0);
  const auto exchange = [&] {
    EXPECT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(his).constData(),
                          RENAME_EXCHANGE),
              0);
  };
  const struct {
    const char* name;
    bool before;  // exchanged before the copy looks at the file (and back as the engine copies)
    bool atCopy;  // exchanged as the engine is about to copy the file
  } cases[] = {
      {"exchanged for the look before the copy, and back for the copy", true, true},
      {"exchanged for the copy", false, true},
  };
  for (const auto& c : cases) {
    for (const bool compact : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (compact ? ", compacted" : ", copied"));
      QFile::remove(to);
      if (c.before) exchange();
      QString refusal;
      {
        const korimo::test::ScopedEngineStepHook hook([&](korimo::test::EngineStep step, const QString&) {
          if (step == korimo::test::EngineStep::Copy && c.atCopy) exchange();
        });
        try {
          CopyDataFile(from, to, compact);
        } catch (const vb::VbError& e) {
          refusal = e.Description();
        }
      }
      // The administrator's file back at its name for the next case.
      struct stat now {};
      ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &now), 0);
      if (now.st_ino != mine.st_ino) exchange();
      if (!refusal.isEmpty()) {
        EXPECT_TRUE(refusal.startsWith(from + " was exchanged for another file")) << refusal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(to));
        continue;
      }
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(to).constData(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, 0u);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      dao::Database copy = dao::DBEngine().OpenDatabase(to);
      bool intruder = true;
      try {
        copy.TableDefs(QStringLiteral("Intruder"));
      } catch (const vb::VbError&) {
        intruder = false;
      }
      copy.Close();
      EXPECT_FALSE(intruder) << "the copy holds the member's file";
    }
  }
}

// A group member exchanges the wage database for one of his own (0644) once the run's copy of it
// is written, before it takes the file's name: the updated file is the administrator's, with the
// mode his file had, whatever has its name as the run ends.
TEST_F(SharedSetTest, TheUpdatedFileKeepsTheAccessOfTheFileTheRunReadNotOfOneExchangedForIt) {
  const QString wage = In("Wage32.mdb");
  const QString his = In("his.mdb");
  ASSERT_EQ(::chown(QFile::encodeName(wage).constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(wage).constData(), 0600), 0);
  ASSERT_TRUE(QFile::copy(wage, his));
  ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kNobody, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0644), 0);
  suite::ScopedComponents components;
  components.requireAllAnswersUsed = false;
  components.messageBox.Answer(vbOK);
  StepRecorder recorder;
  RecordingDisplay display{&recorder};
  UpdateSession session;
  session.EditionCode = 14;
  session.Steps = recorder.Steps();
  session.StatusWindow = &display;
  bool exchanged = false;
  session.FaultPoint = [&](const QString& point) {
    if (exchanged || point != QLatin1String("sync Wage32Staged.mdb")) return;
    exchanged = true;
    EXPECT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(wage).constData(), AT_FDCWD, QFile::encodeName(his).constData(),
                          RENAME_EXCHANGE),
              0);
  };
  UpdateAllDataSets(session);
  ASSERT_TRUE(exchanged);
  EXPECT_EQ(display.list, folder + " - Done");
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(wage).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(korimo::test::RunAsNobody([&wage] { return ::access(QFile::encodeName(wage).constData(), R_OK) == 0; }), 0);
}

// A group member exchanges the administrator's wage database (his alone, 0600) for a database of
// his own (0644) at a moment of the run, and the run then fails (a failure he can cause): the run's
// backup is put back at the name with the owner and mode the backup recorded of the file, never
// those of the member's file that held the name. The member reads nothing of it.
TEST_F(SharedSetTest, AFailedRunPutsBackTheFileWithItsRecordedAccessNotTheExchangedOnes) {
  const struct {
    const char* what;
    const char* point;  // the fault point at which he exchanges the file, and the run fails
  } moments[] = {
      {"after the staged copy", "copy InternetStaged.mdb"},
      {"before the put-back", "sync Wage32Staged.mdb"},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.what);
    QDir(folder).removeRecursively();
    SetUp();
    const QString wage = In("Wage32.mdb");
    const QString his = In("his.mdb");
    ASSERT_EQ(::chown(QFile::encodeName(wage).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(wage).constData(), 0600), 0);
    const QByteArray roots = temp.ReadFile(QDir(temp.Root()).relativeFilePath(wage));
    {
      dao::Database db = dao::DBEngine().CreateDatabase(his);
      db.Execute("CREATE TABLE Intruder (ID LONG)", dao::dbFailOnError);
      db.Close();
    }
    ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kNobody, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0644), 0);
    suite::ScopedComponents components;
    components.requireAllAnswersUsed = false;
    components.messageBox.Answer(vbOK);
    StepRecorder recorder;
    RecordingDisplay display{&recorder};
    UpdateSession session;
    session.EditionCode = 14;
    session.Steps = recorder.Steps();
    session.StatusWindow = &display;
    bool exchanged = false;
    session.FaultPoint = [&](const QString& point) {
      if (exchanged || point != QLatin1String(m.point)) return;
      exchanged = ::renameat2(AT_FDCWD, QFile::encodeName(wage).constData(), AT_FDCWD,
                              QFile::encodeName(his).constData(), RENAME_EXCHANGE) == 0;
      vb::Raise(vb::kErrPathFileAccess, QStringLiteral("a file that will not copy"));
    };
    UpdateAllDataSets(session);
    ASSERT_TRUE(exchanged);
    EXPECT_TRUE(display.list.startsWith(folder) && display.list.endsWith(" - Incomplete")) << display.list.toStdString();
    EXPECT_EQ(temp.ReadFile(QDir(temp.Root()).relativeFilePath(wage)), roots) << "the backup was not put back";
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(wage).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    int read = 0;
    for (int attempt = 0; attempt < 5; ++attempt)
      read += korimo::test::RunAsNobody([&wage] { return ::access(QFile::encodeName(wage).constData(), R_OK) == 0; });
    EXPECT_EQ(read, 0) << "the member read the put-back file";
  }
}

// A copy that replaces a file of the run (a database the common folder's copy takes the place of)
// keeps the access the run recorded as it read the file, whatever has the copy's name meanwhile: a
// group member's file exchanged for the run's copy of the administrator's 0600 file gives it
// nothing.
TEST_F(SharedSetTest, ACopyReplacingARunFileKeepsItsRecordedAccess) {
  const QString wage = In("Wage32.mdb");
  const QString his = In("his.mdb");
  ASSERT_EQ(::chown(QFile::encodeName(wage).constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(wage).constData(), 0600), 0);
  ASSERT_TRUE(QFile::copy(In("Farm32.mdb"), his));
  ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kNobody, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0644), 0);
  UpdateSession session;
  DataSetStaging staging;
  staging.Stage(session, {wage});
  session.RunCopies = &staging;
  const QString staged = StagedPath(wage);
  ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(staged).constData(), AT_FDCWD, QFile::encodeName(his).constData(),
                        RENAME_EXCHANGE),
            0);
  CopyReplacing(session, In("Farm32.mdb"), staged);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(staged).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(korimo::test::RunAsNobody([&staged] { return ::access(QFile::encodeName(staged).constData(), R_OK) == 0; }),
            0);
  session.RunCopies = nullptr;
}

// A group member who may rename in the set's backups' folder exchanges the backup a put-back reads
// for a folder of his own (a copy of it) once its first file is put back: the put-back is refused
// by the folder's name, nothing is copied from his folder, and each file of the set is whole, as
// it was or as the backup holds it.
TEST_F(SharedSetTest, ABackupExchangedDuringItsPutBackIsRefusedNotRead) {
  const QString backups = In("backup");
  ASSERT_TRUE(QDir().mkdir(backups));
  ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), 0, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 02775), 0);
  const QString backup = BackUpDataSet(folder, files, QDateTime::currentDateTime());
  ASSERT_FALSE(backup.isEmpty());
  const QString mine = backups + "/mine";
  korimo::test::CopyTree(backup, mine);
  ASSERT_EQ(::lchown(QFile::encodeName(mine).constData(), kNobody, group), 0);
  // Two files of the set changed since the backup: both are to be put back.
  const QStringList changed{In("Farm32.mdb"), In("Wage32.mdb")};
  QMap<QString, QByteArray> before;
  for (const QString& file : changed) {
    before[file] = temp.ReadFile(QDir(temp.Root()).relativeFilePath(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("changed since the backup");
  }
  bool exchanged = false;
  const FileStepWatch previous = SetFileStepWatch([&](FileStep step, const QString&, const QString&) {
    if (step != FileStep::Copy || exchanged) return;
    exchanged = ::renameat2(AT_FDCWD, QFile::encodeName(backup).constData(), AT_FDCWD,
                            QFile::encodeName(mine).constData(), RENAME_EXCHANGE) == 0;
  });
  QString told;
  try {
    RestoreDataSet(backup, folder, files);
  } catch (const vb::VbError& e) {
    told = e.Description();
  }
  SetFileStepWatch(previous);
  ASSERT_TRUE(exchanged);
  EXPECT_TRUE(told.contains(backup + " is no longer the folder the program looked at")) << told.toStdString();
  int putBack = 0;
  for (const QString& file : changed) {
    const QByteArray now = temp.ReadFile(QDir(temp.Root()).relativeFilePath(file));
    EXPECT_TRUE(now == before[file] || now == "changed since the backup") << file.toStdString();
    putBack += now == before[file] ? 1 : 0;
  }
  EXPECT_EQ(putBack, 1) << "a file was put back from the member's folder";
  EXPECT_TRUE(QDir(folder).entryList({"*.restore"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A message box that answers Yes to the development mode's question on a data set, doing `act`
// first (what a user does meanwhile), and OK to any other box, whose texts it keeps.
class ActingMessageBox : public suite::MessageBoxComponent {
 public:
  ActingMessageBox(std::function<void()> act, QStringList& shown) : act_(std::move(act)), shown_(shown) {}
  int Show(const QString& prompt, int, const QString&, const QString&, const QString&, int, std::uint8_t,
           bool) override {
    if (prompt.startsWith("Update ")) {
      act_();
      return vbYes;
    }
    shown_ << prompt;
    return vbOK;
  }

 private:
  std::function<void()> act_;
  QStringList& shown_;
};

// The administrator's set lies in a folder a group member may write, beside a set of the member's.
// Right after the update has found the set the administrator's (at the development mode's
// question), the member exchanges the two folders: the update does nothing in the member's set,
// refuses the set naming its folder, and the run counts as refused.
TEST_F(SharedSetTest, ASetFolderExchangedAfterTheOwnersCheckIsRefusedNotFollowed) {
  const QString parent = temp.PublicDocuments();
  ASSERT_EQ(::chown(QFile::encodeName(parent).constData(), 0, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 02775), 0);
  const QString theirs = parent + "/his";
  korimo::test::CopyTree(folder, theirs);
  ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), kNobody, group), 0);
  for (QDirIterator it(theirs, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), kNobody, group), 0);
  const auto tree = [](const QString& root) {
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat st {};
      ::lstat(QFile::encodeName(path).constData(), &st);
      lines << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(QDir(root).relativeFilePath(path))
                   .arg(st.st_uid)
                   .arg(st.st_mode, 0, 8)
                   .arg(st.st_size)
                   .arg(QFileInfo(path).lastModified().toMSecsSinceEpoch());
    }
    lines.sort();
    return lines;
  };
  const QStringList before = tree(theirs);
  WriteIni(QStringLiteral("DEBUG"), QStringLiteral("Development"), QStringLiteral("Y"), IniPath(temp));
  suite::ScopedComponents components;
  QStringList shown;
  bool exchanged = false;
  const suite::MessageBoxFactory previous = suite::CurrentMessageBoxFactory();
  suite::SetMessageBoxFactory([&] {
    return std::make_unique<ActingMessageBox>(
        [&] {
          exchanged = ::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                                  QFile::encodeName(theirs).constData(), RENAME_EXCHANGE) == 0;
        },
        shown);
  });
  bool refused = false;
  const QString list = Update(&refused);
  suite::SetMessageBoxFactory(previous);
  ASSERT_TRUE(exchanged);
  // Each set back at its own name.
  ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                        QFile::encodeName(theirs).constData(), RENAME_EXCHANGE),
            0);
  EXPECT_EQ(tree(theirs), before) << "the update worked in the member's set";
  EXPECT_EQ(list, folder + " - Incomplete");
  ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
  EXPECT_TRUE(shown[0].contains(folder + " is no longer the folder the program looked at")) << shown[0].toStdString();
  EXPECT_TRUE(refused);
}

// The set's backups' folder or map folder is a link to a folder elsewhere (a bigger disk): the
// administrator's own link to his own folder is followed, the set updated and backed up there; a
// link "nobody" laid is refused by its name, nothing of the set changed.
TEST_F(SharedSetTest, TheUsersOwnLinkAtTheBackupOrMapFolderIsFollowedAnotherUsersRefused) {
  struct Case {
    const char* at;
    uid_t layer;
  };
  for (const Case& c : {Case{"backup", 0}, Case{"map", 0}, Case{"backup", kNobody}, Case{"map", kNobody}}) {
    SCOPED_TRACE(QStringLiteral("%1 laid by %2").arg(QLatin1String(c.at)).arg(c.layer).toStdString());
    QDir(folder).removeRecursively();
    QDir(temp.Path("disk")).removeRecursively();
    SetUp();
    const QString disk = c.layer == 0 ? temp.Path("disk") : victim->Folder() + "/sub";
    ASSERT_TRUE(QDir().mkpath(disk));
    const bool map = QLatin1String(c.at) == QLatin1String("map");
    if (map) {
      ASSERT_TRUE(QFile::rename(In("map/Map.mdb"), disk + "/Map.mdb"));
      ASSERT_TRUE(QDir(In("map")).removeRecursively());
    }
    victim->Retake();
    ASSERT_TRUE(PlantLink(In(c.at), disk, c.layer));
    const QByteArray mapBefore = map ? temp.ReadFile(QDir(temp.Root()).relativeFilePath(disk + "/Map.mdb")) : "";
    suite::ScopedComponents components;
    components.requireAllAnswersUsed = false;
    components.messageBox.Answer(vbOK);
    const QString line = Update();
    if (c.layer == 0) {
      EXPECT_EQ(line, folder + " - Done");
      EXPECT_TRUE(components.messageBox.Calls().empty());
      const QStringList backups = DataSetBackups(folder);
      ASSERT_EQ(backups.size(), 1);
      const QString backup = map ? backups[0] : disk + "/" + QFileInfo(backups[0]).fileName();
      EXPECT_TRUE(QFileInfo(backup + "/DataSet.txt").isFile());
      EXPECT_TRUE(QFileInfo(backup + "/map/Map.mdb").isFile());
      EXPECT_TRUE(QFileInfo(backup + "/Wage32.mdb").isFile());
      EXPECT_TRUE(QFileInfo(In(c.at)).isSymLink());
      EXPECT_FALSE(QFileInfo::exists(UpdateRenamesPath(folder)));
      if (map) {
        EXPECT_TRUE(QDir(disk).entryList({"*Staged*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(temp.ReadFile(QDir(temp.Root()).relativeFilePath(backup + "/map/Map.mdb")), mapBefore);
      }
    } else {
      EXPECT_EQ(line, folder + " - " + c.at + " is a link - Incomplete");
      ASSERT_EQ(components.messageBox.Calls().size(), 1u);
      EXPECT_TRUE(components.messageBox.Calls()[0].prompt.startsWith(In(c.at) + " is a link to a folder"))
          << components.messageBox.Calls()[0].prompt.toStdString();
      EXPECT_TRUE(DataSetBackups(folder).isEmpty());
      EXPECT_TRUE(victim->Unchanged());
    }
  }
}

// A group member who may write the set's backups' folder puts a folder of his own (open to all) in
// place of the backup's working folder while the backup is made: the backup is refused with that
// name, and his folder never becomes a backup.
TEST_F(SharedSetTest, AFolderLaidInPlaceOfTheBackupsWorkingFolderIsNotTheBackup) {
  const QString backups = In("backup");
  ASSERT_TRUE(QDir().mkdir(backups));
  ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), 0, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 02775), 0);
  QString work;
  const auto layHisFolder = [&](const QString& from, const QString& to, struct stat* read) {
    if (work.isEmpty()) {
      for (const QString& name : QDir(backups).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(".incomplete-")) work = backups + "/" + name;
      EXPECT_FALSE(work.isEmpty());
      EXPECT_EQ(::rename(QFile::encodeName(work).constData(), QFile::encodeName(backups + "/aside").constData()), 0);
      EXPECT_TRUE(QDir().mkdir(work));
      EXPECT_EQ(::chown(QFile::encodeName(work).constData(), kNobody, group), 0);
      EXPECT_EQ(::chmod(QFile::encodeName(work).constData(), 0777), 0);
    }
    CopyIntoBackup(from, to, read);
  };
  QString told;
  try {
    BackUpDataSet(folder, files, QDateTime::currentDateTime(), layHisFolder);
  } catch (const vb::VbError& e) {
    told = e.Description();
  }
  EXPECT_TRUE(!work.isEmpty() && told.contains(work)) << told.toStdString();
  EXPECT_TRUE(DataSetBackups(folder).isEmpty()) << DataSetBackups(folder).join(", ").toStdString();
  for (const QString& name : QDir(backups).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(backups + "/" + name).constData(), &st), 0);
    EXPECT_TRUE(name == "aside" || name.startsWith(".incomplete-") || st.st_uid != kNobody)
        << name.toStdString() << " is his folder made a backup";
  }
}

}  // namespace
}  // namespace update::test
