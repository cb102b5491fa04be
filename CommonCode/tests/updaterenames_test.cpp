// The record of an update's last renames: a start of a program finishes what it names, or puts
// back the run's backup when a copy is missing; a record that is not whole, leads outside the data
// set's folder, renames a copy onto another file or names files that have changed is not followed
// but decided from the files; a set another program holds is left alone.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/OtherUser.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"

namespace {

using korimo::test::ErrorOf;


class UpdateRenamesTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    folder = temp.Path("data");
    QDir().mkpath(folder + "/map");
    QDir().mkpath(folder + "/backup/run/map");
    // Farm32.mdb and map/Map.mdb were there before the run; Wizards.mdb is the run's own.
    Write("Farm32.mdb", "farm before");
    Write("map/Map.mdb", "map before");
    Write("backup/run/Farm32.mdb", "farm before");
    Write("backup/run/map/Map.mdb", "map before");
    WriteNotes("backup/run", folder, {"Farm32.mdb", "map/Map.mdb"});
    Write("Farm32Staged.mdb", "farm after");
    Write("map/MapStaged.mdb", "map after");
    Write("WizardsStaged.mdb", "wizards after");
    renames = {Describe("Farm32Staged.mdb", "Farm32.mdb", "backup/run/Farm32.mdb"),
               Describe("map/MapStaged.mdb", "map/Map.mdb", "backup/run/map/Map.mdb"),
               Describe("WizardsStaged.mdb", "Wizards.mdb", "")};
  }
  void Write(const QString& name, const QByteArray& text) const {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // The backup's DataSet.txt as the update writes it, naming `namedFolder` and noting each of
  // `files` as the backup and the folder hold them now.
  void WriteNotes(const QString& backup, const QString& namedFolder, const QStringList& files) const {
    std::vector<BackupCopyNote> notes;
    for (const QString& file : files) {
      struct stat read {};
      EXPECT_EQ(::stat(QFile::encodeName(folder + "/" + file).constData(), &read), 0);
      notes.push_back(NoteBackupCopy(file, folder + "/" + backup + "/" + file, folder + "/" + file, read));
    }
    Write(backup + "/DataSet.txt", BackupDescriptionText(namedFolder, QDateTime(QDate(2026, 12, 16), QTime(6, 0)), notes));
  }
  QString Read(const QString& name) const {
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) return "missing";
    return QString::fromUtf8(file.readAll());
  }
  UpdateRename Describe(const QString& copy, const QString& file, const QString& backup) const {
    return DescribeUpdateRename(folder, folder + "/" + copy, folder + "/" + file,
                                backup.isEmpty() ? QString() : folder + "/" + backup);
  }
  // The set as the start leaves it, and whether a copy or the record is left.
  QStringList Set() const { return {Read("Farm32.mdb"), Read("map/Map.mdb"), Read("Wizards.mdb")}; }
  QStringList Left() const {
    QStringList left;
    for (const char* name : {"Farm32Staged.mdb", "map/MapStaged.mdb", "WizardsStaged.mdb", "KorimoUpdate.renames"})
      if (QFileInfo::exists(folder + "/" + name)) left << name;
    return left;
  }
  // Renames the first `count` copies as the update does, and stops.
  void RenameFirst(int count) const {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(QFile::rename(folder + "/" + renames[i].copy, folder + "/" + renames[i].file)
                  || (QFile::remove(folder + "/" + renames[i].file) &&
                      QFile::rename(folder + "/" + renames[i].copy, folder + "/" + renames[i].file)));
  }
  // A record with the given lines and a right checksum.
  void WriteRawRecord(const QByteArray& lines, const QByteArray& backup = "-") const {
    const QByteArray body = "KorimoUpdate renames 3\nbackup\t" + backup + "\n" + lines;
    Write("KorimoUpdate.renames",
          body + "sha256\t" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\n");
  }
  QByteArray Line(const QString& copy, const QString& file, const QString& backup, const UpdateRename& identity) {
    const auto field = [&identity](auto value) {
      return identity.fileExists ? QByteArray::number(value) : QByteArray("-");
    };
    return "rename\t" + copy.toUtf8() + "\t" + file.toUtf8() + "\t" + backup.toUtf8() + "\t" +
           QByteArray::number(identity.device) + "\t" + QByteArray::number(identity.inode) + "\t" +
           field(identity.fileDevice) + "\t" + field(identity.fileInode) + "\t" +
           field(static_cast<qlonglong>(identity.fileSize)) + "\t" +
           field(static_cast<qlonglong>(identity.fileModified)) + "\n";
  }
  // A backup of the folder as the update makes it, with the files as they were before the run
  // (as they are now) and their identities noted.
  QString WriteBackup(const QString& namedFolder, const QString& time = "2026-12-16 06.00.00",
                      const QStringList& files = {"Farm32.mdb", "map/Map.mdb"}) {
    const QString backup = "backup/" + time;
    for (const QString& file : files) {
      QDir().mkpath(QFileInfo(folder + "/" + backup + "/" + file).absolutePath());
      EXPECT_TRUE(QFile::copy(folder + "/" + file, folder + "/" + backup + "/" + file));
    }
    WriteNotes(backup, namedFolder, files);
    return folder + "/" + backup;
  }
  // The record as it stands, spoilt as a damaged disk or a hostile hand would.
  void Damage(const QString& how) {
    QByteArray text = temp.ReadFile("data/KorimoUpdate.renames");
    if (how == "cut short") text.chop(text.size() / 3);
    if (how == "random") {
      for (char& c : text) c = static_cast<char>((c * 131 + 71) % 251);
    }
    if (how == "one byte") text[text.size() / 2] = static_cast<char>(text[text.size() / 2] ^ 0x01);
    Write("KorimoUpdate.renames", text);
  }

  QString folder;
  std::vector<UpdateRename> renames;
  const QStringList before{"farm before", "map before", "missing"};
  const QStringList after{"farm after", "map after", "wizards after"};
};

TEST_F(UpdateRenamesTest, TheRecordIsReadBackAsWritten) {
  WriteUpdateRenames(folder, renames);
  EXPECT_FALSE(QFileInfo::exists(folder + "/KorimoUpdate.renames.new"));
  const std::vector<UpdateRename> read = ReadUpdateRenames(folder);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].copy, "map/MapStaged.mdb");
  EXPECT_EQ(read[1].file, "map/Map.mdb");
  EXPECT_EQ(read[1].backup, "backup/run/map/Map.mdb");
  EXPECT_EQ(read[2].backup, "");
  EXPECT_EQ(read[2].inode, renames[2].inode);
  EXPECT_EQ(ReadUpdateRenamesBackup(folder), "backup/run");
  RemoveUpdateRenames(folder);
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::None);
  EXPECT_EQ(Set(), before);
}

// A record the administrator's update writes in a user's data set is the user's, as the rest of
// the set, whatever the administrator's umask: the user's next start reads it and removes it.
TEST_F(UpdateRenamesTest, ARecordTheAdministratorWritesIsTheSetOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to give files away";
  const passwd* user = ::getpwuid(korimo::test::kNobody);
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), korimo::test::kNobody, user->pw_gid), 0);
  const mode_t mask = ::umask(077);
  WriteUpdateRenames(folder, renames);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(UpdateRenamesPath(folder)).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, korimo::test::kNobody);
  EXPECT_EQ(st.st_gid, user->pw_gid);
  EXPECT_EQ(korimo::test::RunAsNobody([this] { return ReadUpdateRenames(folder).size() == renames.size() ? 0 : 1; }),
            0);
}

// Stopped before the first rename, between two, or after the last: the start makes the rest.
TEST_F(UpdateRenamesTest, StoppedAtAnyRenameTheNextStartFinishesThem) {
  for (int made = 0; made <= 3; ++made) {
    SetUp();
    WriteUpdateRenames(folder, renames);
    RenameFirst(made);
    EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::Finished) << made;
    EXPECT_EQ(Set(), after) << made;
    EXPECT_EQ(Left(), QStringList()) << made;
  }
}

TEST_F(UpdateRenamesTest, ACopyMissingPutsBackTheBackup) {
  WriteUpdateRenames(folder, renames);
  RenameFirst(1);
  QFile::remove(folder + "/map/MapStaged.mdb");
  Write("map/Map.mdb-wal", "");
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::PutBack);
  EXPECT_EQ(Set(), before);
  EXPECT_EQ(Left(), QStringList());
  EXPECT_FALSE(QFileInfo::exists(folder + "/map/Map.mdb-wal"));
}

TEST_F(UpdateRenamesTest, AFailedRenameIsPutBackThroughTheRecord) {
  WriteUpdateRenames(folder, renames);
  RenameFirst(2);
  PutBackUpdateRenames(folder);
  EXPECT_EQ(Set(), before);
  EXPECT_EQ(Left(), QStringList());
}

TEST_F(UpdateRenamesTest, WhatALaterProgramWroteIsNotLaidOver) {
  WriteUpdateRenames(folder, renames);
  RenameFirst(1);
  Write("map/Map.mdb-wal", "a page another program wrote");
  EXPECT_EQ(ErrorOf([&] { FinishUpdateRenames(folder); }), dao::kErrFileInUse);
  EXPECT_EQ(Read("map/Map.mdb"), "map before");
  EXPECT_EQ(Left(), (QStringList{"map/MapStaged.mdb", "WizardsStaged.mdb", "KorimoUpdate.renames"}));
}

// Each record here is refused as a whole: nothing renamed, nothing put back, the record kept.
TEST_F(UpdateRenamesTest, ARecordThatIsNotWholeOrLeadsOutsideTheFolderIsNotFollowed) {
  const QString outside = temp.Path("outside");
  QDir().mkpath(outside);
  const struct {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"cut short", [&] {
         WriteUpdateRenames(folder, renames);
         QFile file(folder + "/KorimoUpdate.renames");
         file.open(QIODevice::ReadWrite);
         file.resize(file.size() - 20);
       }},
      {"a changed byte", [&] {
         WriteUpdateRenames(folder, renames);
         QByteArray text = temp.ReadFile("data/KorimoUpdate.renames");
         text.replace("Farm32Staged", "Farm33Staged");
         Write("KorimoUpdate.renames", text);
       }},
      {"a name up and out", [&] {
         WriteRawRecord(Line("Farm32Staged.mdb", "../outside/Farm32.mdb", "-", renames[0]));
       }},
      {"a name from the root", [&] {
         WriteRawRecord(Line("Farm32Staged.mdb", outside + "/Farm32.mdb", "-", renames[0]));
       }},
      {"a backup outside", [&] {
         WriteRawRecord(Line("Farm32Staged.mdb", "Farm32.mdb", "../outside/Farm32.mdb", renames[0]));
       }},
      {"a folder that leads outside", [&] {
         QFile::link(outside, folder + "/elsewhere");
         WriteRawRecord(Line("Farm32Staged.mdb", "elsewhere/Farm32.mdb", "-", renames[0]));
       }},
      {"a file that is a link", [&] {
         QFile::link(outside + "/Farm32.mdb", folder + "/Linked.mdb");
         WriteRawRecord(Line("Farm32Staged.mdb", "Linked.mdb", "-", renames[0]));
       }},
      {"a copy in another folder", [&] {
         WriteRawRecord(Line("map/MapStaged.mdb", "Farm32.mdb", "-", renames[1]));
       }},
      {"a line of its own kind", [&] { WriteRawRecord("delete\tFarm32.mdb\n"); }},
  };
  for (const auto& k : cases) {
    SetUp();
    k.write();
    const QByteArray record = temp.ReadFile("data/KorimoUpdate.renames");
    const vb::VbError error = korimo::test::ErrorRaisedBy([&] { FinishUpdateRenames(folder); });
    EXPECT_EQ(error.Number(), vb::kErrPathFileAccess) << k.what;
    EXPECT_TRUE(error.Description().startsWith(folder + "/KorimoUpdate.renames cannot be read"))
        << k.what << ": " << qPrintable(error.Description());
    EXPECT_EQ(Set(), before) << k.what;
    EXPECT_EQ(temp.ReadFile("data/KorimoUpdate.renames"), record) << k.what;
    EXPECT_FALSE(QFileInfo::exists(outside + "/Farm32.mdb")) << k.what;
    QFile::remove(folder + "/elsewhere");
    QFile::remove(folder + "/Linked.mdb");
  }
}

TEST_F(UpdateRenamesTest, ARecordNotYetInPlaceIsNoRecord) {
  WriteUpdateRenames(folder, renames);
  QFile::rename(folder + "/KorimoUpdate.renames", folder + "/KorimoUpdate.renames.new");
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::None);
  EXPECT_EQ(Set(), before);
}

// A set another program holds is left alone; while its record stands it is no whole set yet,
// and a program's start opens nothing.
TEST_F(UpdateRenamesTest, ASetAnotherProgramHoldsIsLeftAlone) {
  WriteIni("FileList", "File1", folder + "/Farm32.mdb", temp.CommonFolder() + "/Korimo.ini");
  WriteUpdateRenames(folder, renames);
  RenameFirst(1);
  korimo::test::ChildProcess update([&](const auto& keep) {
    dao::FileHold hold(folder + "/map/Map.mdb");
    keep();
  });
  ASSERT_EQ(update.Ready(), 0);
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::InUse);
  {
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_FALSE(StartProgram("KRWageBook"));
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    EXPECT_TRUE(components.messageBox.Calls()[0].prompt.contains("Nothing has been opened"));
  }
  EXPECT_EQ(Set(), (QStringList{"farm after", "map before", "missing"}));
  EXPECT_EQ(update.Release(), 0);
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::Finished);
  EXPECT_EQ(Set(), after);
}

// A whole record with a right checksum is followed only where each copy is its own file's: one
// that renames Farm32's copy onto the wage file is not.
TEST_F(UpdateRenamesTest, ACopyIsRenamedOntoItsOwnFileOnly) {
  Write("Wage32.mdb", "wage before");
  // The entry has the identities of Farm32's copy and of the wage file as they are.
  Write("Wage32Staged.mdb", "");
  UpdateRename forged = Describe("Wage32Staged.mdb", "Wage32.mdb", "");
  QFile::remove(folder + "/Wage32Staged.mdb");
  forged.device = renames[0].device;
  forged.inode = renames[0].inode;
  WriteRawRecord(Line("Farm32Staged.mdb", "Wage32.mdb", "-", forged));
  const vb::VbError error = korimo::test::ErrorRaisedBy([&] { FinishUpdateRenames(folder); });
  EXPECT_EQ(error.Number(), vb::kErrPathFileAccess);
  EXPECT_EQ(Read("Wage32.mdb"), "wage before");
  EXPECT_EQ(Read("Farm32Staged.mdb"), "farm after");
  EXPECT_EQ(Set(), before);
  // Nor does the update write such an entry.
  EXPECT_EQ(ErrorOf([&] { Describe("Farm32Staged.mdb", "Wage32.mdb", ""); }), vb::kErrPathFileAccess);
}

// The copy's name the update makes and the one every start accepts are one rule: the name before
// its last four characters, "Staged", then those four, in the file's own folder.
TEST(OwnCopyTest, ACopyIsItsFilesOnlyUnderItsOwnNameBesideIt) {
  EXPECT_EQ(StagedCopyPath("/data/map/Map.mdb"), "/data/map/MapStaged.mdb");
  EXPECT_EQ(StagedCopyPath("abc"), "");
  const struct {
    const char* copy;
    const char* file;
    bool own;
  } cases[] = {
      {"Farm32Staged.mdb", "Farm32.mdb", true},
      {"/data/map/MapStaged.mdb", "/data/map/Map.mdb", true},
      {"map/MapStaged.mdb", "Map.mdb", false},        // another folder
      {"Farm32Staged.mdb", "Wage32.mdb", false},      // another file's
      {"farm32Staged.mdb", "Farm32.mdb", false},      // the letters as the file has them
      {"Farm32StagedWork.mdb", "Farm32.mdb", false},  // what a step made of the copy
      {"Staged.mdb", ".mdb", false},                  // a name that is all extension has none
  };
  for (const auto& c : cases) EXPECT_EQ(IsOwnCopy(c.copy, c.file), c.own) << c.copy << " " << c.file;
}

// A file that is not the one the record was written for (put back by the user, or a folder
// copied with the record) does not take a copy.
TEST_F(UpdateRenamesTest, AFileChangedSinceTheRecordIsNotRenamedOver) {
  WriteUpdateRenames(folder, renames);
  QFile::remove(folder + "/Farm32.mdb");
  Write("Farm32.mdb", "farm the user put back");
  EXPECT_EQ(ErrorOf([&] { FinishUpdateRenames(folder); }), vb::kErrPathFileAccess);
  EXPECT_EQ(Read("Farm32.mdb"), "farm the user put back");
  EXPECT_EQ(Read("map/Map.mdb"), "map before");
  EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
}

// A copy gone before its rename acted, whose backup is gone too: its file is as before, so the
// others go back and the set is whole.
TEST_F(UpdateRenamesTest, ACopyGoneWithItsBackupLeavesItsFileAsItWas) {
  WriteUpdateRenames(folder, renames);
  RenameFirst(1);
  QFile::remove(folder + "/map/MapStaged.mdb");
  QFile::remove(folder + "/backup/run/map/Map.mdb");
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::PutBack);
  EXPECT_EQ(Set(), before);
  EXPECT_EQ(Left(), QStringList());
}

// A record that cannot be followed is decided from the files: which copies are left, and whether
// the files are as the run's backup noted them. The run's backup is the one that notes the files
// whose copies have not taken their names with the identities they have; where no such file is
// left (only the copy of the file the run makes), none is the run's, and putting back is not
// offered.
TEST_F(UpdateRenamesTest, ARecordThatCannotBeFollowedIsDecidedFromTheFiles) {
  const struct {
    const char* what;
    int renamed;                 // renames made before the stop (3: all)
    bool ownBackup;              // the latest backup names this folder
    UpdateRenamesChoice choice;  // what the user answers, when asked
    bool asked;
    bool offered;                // putting back is offered
    UpdateRenamesResult result;  // what is done; None: nothing (the choice is needed)
    QStringList set;
  } cases[] = {
      // clang-format off
      {"every copy took its name", 3, true, UpdateRenamesChoice::Leave, false, false, UpdateRenamesResult::Dropped,
       {"farm after", "map after", "wizards after"}},
      {"every copy took its name, no backup", 3, false, UpdateRenamesChoice::Leave, false, false,
       UpdateRenamesResult::Dropped, {"farm after", "map after", "wizards after"}},
      {"no rename acted", 0, true, UpdateRenamesChoice::Leave, false, false, UpdateRenamesResult::Dropped,
       {"farm before", "map before", "missing"}},
      {"one rename acted, finished", 1, true, UpdateRenamesChoice::Finish, true, true, UpdateRenamesResult::Finished,
       {"farm after", "map after", "wizards after"}},
      {"one acted, put back", 1, true, UpdateRenamesChoice::PutBack, true, true, UpdateRenamesResult::PutBack,
       {"farm before", "map before", "missing"}},
      {"two acted, nothing left to tell the backup by", 2, true, UpdateRenamesChoice::PutBack, true, false,
       UpdateRenamesResult::None, {"farm after", "map after", "missing"}},
      {"one acted, left", 1, true, UpdateRenamesChoice::Leave, true, true, UpdateRenamesResult::None,
       {"farm after", "map before", "missing"}},
      {"no backup of the folder, finished", 2, false, UpdateRenamesChoice::Finish, true, false,
       UpdateRenamesResult::Finished, {"farm after", "map after", "wizards after"}},
      {"no backup of the folder, put back", 1, false, UpdateRenamesChoice::PutBack, true, false,
       UpdateRenamesResult::None, {"farm after", "map before", "missing"}},
      {"no rename acted, no backup of the folder", 0, false, UpdateRenamesChoice::Leave, true, false,
       UpdateRenamesResult::None, {"farm before", "map before", "missing"}},
      // clang-format on
  };
  const QString outside = temp.Path("outside");
  QDir().mkpath(outside);
  temp.WriteFile("outside/Farm32.mdb", "a file outside the set");
  for (const char* damage : {"cut short", "random", "one byte", "forged", "leads outside"}) {
    for (const auto& k : cases) {
      const std::string where = std::string(damage) + ", " + k.what;
      QDir(folder).removeRecursively();
      SetUp();
      const QString backup = WriteBackup(k.ownBackup ? folder : temp.Path("elsewhere"));
      Write("map/MapStaged.mdb-wal", "");
      Write("Farm32StagedWork.mdb", "what a step made of the copy");
      if (QString(damage) == "forged") {
        WriteRawRecord(Line("Farm32Staged.mdb", "Wage32.mdb", "-", renames[0]));
      } else if (QString(damage) == "leads outside") {
        WriteRawRecord(Line("Farm32Staged.mdb", "../outside/Farm32.mdb", "-", renames[0]) +
                       Line("map/MapStaged.mdb", "map/Map.mdb", "backup/run/map/Map.mdb", renames[1]));
      } else {
        WriteUpdateRenames(folder, renames);
        Damage(damage);
      }
      RenameFirst(k.renamed);
      std::vector<UpdateRenamesQuestion> questions;
      const auto choose = [&](const UpdateRenamesQuestion& q) {
        questions.push_back(q);
        return k.choice;
      };
      UpdateRenamesResult result = UpdateRenamesResult::None;
      const vb::VbError error = korimo::test::ErrorRaisedBy([&] { result = FinishUpdateRenames(folder, choose); });
      EXPECT_EQ(result, k.result) << where;
      EXPECT_EQ(Set(), k.set) << where;
      ASSERT_EQ(questions.size(), k.asked ? 1u : 0u) << where;
      if (k.asked) {
        EXPECT_TRUE(questions[0].why.startsWith(folder + "/KorimoUpdate.renames cannot be read (")) << where;
        EXPECT_EQ(questions[0].backup, k.offered ? backup : QString()) << where;
        EXPECT_EQ(questions[0].noPutBack, k.offered ? QString() : "no backup made by that update is left") << where;
      }
      if (k.result == UpdateRenamesResult::None) {
        EXPECT_EQ(error.Number(), vb::kErrPathFileAccess) << where;
        EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames")) << where;
      } else {
        EXPECT_EQ(error.Number(), 0) << where << ": " << qPrintable(error.Description());
        EXPECT_EQ(Left(), QStringList()) << where;
        EXPECT_FALSE(QFileInfo::exists(folder + "/Farm32StagedWork.mdb")) << where;
        EXPECT_FALSE(QFileInfo::exists(folder + "/map/MapStaged.mdb-wal")) << where;
      }
      // The backup stays as it was, and nothing outside the set is touched.
      EXPECT_EQ(Read(QDir(folder).relativeFilePath(backup) + "/Farm32.mdb"), "farm before") << where;
      EXPECT_EQ(temp.ReadFile("outside/Farm32.mdb"), "a file outside the set") << where;
      EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{"Farm32.mdb"})
          << where;
    }
  }
}

// Putting the backup back gives back the set as before the run or is not offered: only the run's
// own backup (not an older one, after later rows were entered), only copies as they were made, and
// a file the run made goes. Where the backup cannot do that, the user may finish the renames or
// leave the set; a program's start changes nothing. Both for a record cut short (decided from the
// files) and for a whole record one of whose renames a power cut lost.
TEST_F(UpdateRenamesTest, PuttingBackIsOfferedOnlyWhereTheRunsBackupGivesBackTheWholeSet) {
  const QString run = "backup/2026-12-16 06.00.00";
  const struct {
    const char* what;
    std::function<void()> spoil;
    QString cutShort;  // why putting back is not offered; "" when it is
    QString lost;
  } cases[] = {
      {"the run's backup whole", [] {}, "", ""},
      {"the run's backup removed", [&] { QDir(folder + "/" + run).removeRecursively(); },
       "no backup made by that update is left", "no backup made by that update is left"},
      {"its copy of Farm32.mdb cut short",
       [&] { Write(run + "/Farm32.mdb", "farm"); },
       "the backup's copy " + folder + "/" + run + "/Farm32.mdb is damaged (it is not as it was when it was made)",
       "the backup's copy " + folder + "/" + run + "/Farm32.mdb is damaged (it is not as it was when it was made)"},
      {"its copy of Farm32.mdb gone", [&] { QFile::remove(folder + "/" + run + "/Farm32.mdb"); },
       "the backup's copy " + folder + "/" + run + "/Farm32.mdb is missing",
       "the backup's copy " + folder + "/" + run + "/Farm32.mdb is missing"},
      {"its DataSet.txt changed", [&] {
         QByteArray text = temp.ReadFile("data/" + run + "/DataSet.txt");
         text[text.size() / 2] = static_cast<char>(text[text.size() / 2] ^ 0x01);
         Write(run + "/DataSet.txt", text);
       },
       "no backup made by that update is left",
       folder + "/" + run + "/DataSet.txt is damaged or names another data set"},
  };
  const QStringList before4{"farm before", "missing", "wage before", "map before"};
  const QStringList after4{"farm after", "wizards after", "wage after", "map after"};
  const auto set4 = [this] { return QStringList{Read("Farm32.mdb"), Read("Wizards.mdb"), Read("Wage32.mdb"), Read("map/Map.mdb")}; };
  for (const bool cutShort : {true, false}) {
    for (const auto& k : cases) {
      for (const UpdateRenamesChoice answer : {UpdateRenamesChoice::PutBack, UpdateRenamesChoice::Finish}) {
        const std::string where = std::string(cutShort ? "record cut short, " : "a rename lost, ") + k.what +
                                  (answer == UpdateRenamesChoice::PutBack ? ", put back" : ", finish");
        QDir(folder).removeRecursively();
        SetUp();
        // An older backup, of the files an earlier update replaced since.
        Write("Farm32.mdb", "farm older!");
        Write("Wage32.mdb", "wage older!");
        Write("map/Map.mdb", "map older!");
        WriteBackup(folder, "2026-12-15 06.00.00", {"Farm32.mdb", "map/Map.mdb", "Wage32.mdb"});
        for (const char* name : {"Farm32.mdb", "Wage32.mdb", "map/Map.mdb"}) QFile::remove(folder + "/" + name);
        Write("Farm32.mdb", "farm before");
        Write("map/Map.mdb", "map before");
        Write("Wage32.mdb", "wage before");
        Write("Wage32Staged.mdb", "wage after");
        // The run's backup; its renames: Farm32, Wizards (the run's own), Wage32, Map.
        WriteBackup(folder, "2026-12-16 06.00.00", {"Farm32.mdb", "map/Map.mdb", "Wage32.mdb"});
        renames = {Describe("Farm32Staged.mdb", "Farm32.mdb", run + "/Farm32.mdb"),
                   Describe("WizardsStaged.mdb", "Wizards.mdb", ""),
                   Describe("Wage32Staged.mdb", "Wage32.mdb", run + "/Wage32.mdb"),
                   Describe("map/MapStaged.mdb", "map/Map.mdb", run + "/map/Map.mdb")};
        WriteUpdateRenames(folder, renames);
        RenameFirst(2);
        if (cutShort) {
          Damage("cut short");
        } else {
          // Map's rename reached the disk, Wage32's did not.
          ASSERT_TRUE(QFile::remove(folder + "/map/Map.mdb"));
          ASSERT_TRUE(QFile::rename(folder + "/map/MapStaged.mdb", folder + "/map/Map.mdb"));
        }
        k.spoil();
        const QString whyNot = cutShort ? k.cutShort : k.lost;
        const QStringList stopped = set4();
        // A program's start: where the backup cannot put the set back, it changes nothing.
        if (!cutShort) {
          const vb::VbError error = korimo::test::ErrorRaisedBy([&] { FinishUpdateRenames(folder); });
          if (whyNot.isEmpty()) {
            EXPECT_EQ(error.Number(), 0) << where << ": " << qPrintable(error.Description());
            EXPECT_EQ(set4(), before4) << where;
            EXPECT_EQ(Left(), QStringList()) << where;
            continue;
          }
          EXPECT_EQ(error.Description(), folder + "/KorimoUpdate.renames names a rename that was lost") << where;
          EXPECT_EQ(set4(), stopped) << where;
        }
        std::vector<UpdateRenamesQuestion> questions;
        UpdateRenamesResult result = UpdateRenamesResult::None;
        const vb::VbError error = korimo::test::ErrorRaisedBy([&] {
          result = FinishUpdateRenames(folder, [&](const UpdateRenamesQuestion& q) {
            questions.push_back(q);
            return answer;
          });
        });
        ASSERT_EQ(questions.size(), 1u) << where;
        EXPECT_EQ(questions[0].noPutBack, whyNot) << where;
        EXPECT_EQ(questions[0].renameLost, !cutShort) << where;
        EXPECT_EQ(questions[0].backup, whyNot.isEmpty() ? folder + "/" + run : QString()) << where;
        EXPECT_EQ(questions[0].madeByRun, whyNot.isEmpty() ? QStringList{"Wizards.mdb"} : QStringList()) << where;
        if (answer == UpdateRenamesChoice::Finish) {
          EXPECT_EQ(result, UpdateRenamesResult::Finished) << where;
          EXPECT_EQ(set4(), after4) << where;
        } else if (whyNot.isEmpty()) {
          EXPECT_EQ(result, UpdateRenamesResult::PutBack) << where;
          EXPECT_EQ(set4(), before4) << where;
        } else {
          // Not offered: nothing is put back, the set stays as the stop left it.
          EXPECT_EQ(error.Number(), vb::kErrPathFileAccess) << where;
          EXPECT_EQ(set4(), stopped) << where;
          EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames")) << where;
          continue;
        }
        EXPECT_EQ(Left(), QStringList()) << where;
        EXPECT_FALSE(QFileInfo::exists(folder + "/Wage32Staged.mdb")) << where;
      }
    }
  }
}

// Where a rename fails in the update, the set is put back through the record only from the run's
// backup as it was made: a damaged copy raises, with every file as it is and the record kept.
TEST_F(UpdateRenamesTest, AFailedRenameLaysNoDamagedCopyOverAFile) {
  WriteUpdateRenames(folder, renames);
  RenameFirst(2);
  Write("backup/run/Farm32.mdb", "farm");
  const vb::VbError error = korimo::test::ErrorRaisedBy([&] { PutBackUpdateRenames(folder); });
  EXPECT_EQ(error.Number(), vb::kErrPathFileAccess);
  EXPECT_EQ(error.Description(), "the backup's copy " + folder +
                                     "/backup/run/Farm32.mdb is damaged (it is not as it was when it was made)");
  EXPECT_EQ(Set(), (QStringList{"farm after", "map after", "missing"}));
  EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
  // Even laid over by hand, a copy that changed between the check and the copy is not put in place.
  const std::vector<BackupCopyNote> notes = [&] {
    std::vector<BackupCopyNote> read;
    EXPECT_TRUE(ReadBackupNotes(folder + "/backup/run", folder, read));
    return read;
  }();
  EXPECT_EQ(ErrorOf([&] { PutBackFromBackup(folder + "/backup/run/Farm32.mdb", folder + "/Farm32.mdb", notes[0]); }),
            vb::kErrPathFileAccess);
  EXPECT_EQ(Read("Farm32.mdb"), "farm after");
  EXPECT_EQ(QDir(folder).entryList({"*.restore"}, QDir::Files | QDir::Hidden), QStringList());
}

// The file put back keeps the owner, group and mode the backup recorded of the file as it read it,
// or, from a backup whose notes are older than that record, its copy's own: another user's file
// laid at the name before the put-back or while its copy is made gives it nothing; so too where a
// start puts back a stopped update's backup on the user's answer, the file laid as he answers.
TEST_F(UpdateRenamesTest, AFileLaidAtTheNameGivesTheFilePutBackNothing) {
  const struct {
    const char* what;
    bool accessNoted;  // the notes record the file's access (else an older backup's notes)
    bool duringCopy;   // laid while the copy is made, else before the put-back
    bool start;        // the start's put-back of a record that cannot be read, else PutBackFromBackup
    mode_t expected;
  } cases[] = {
      {"laid before the put-back", true, false, false, 0640},
      {"laid during the copy", true, true, false, 0640},
      {"laid before the put-back, older notes", false, false, false, 0604},
      {"the start's put-back, laid as the user answers", true, false, true, 0640},
      {"the start's put-back, older notes", false, false, true, 0604},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder).removeRecursively();
    SetUp();
    // The administrator's file as the backup read it: his, 0640; its backup copy 0604.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/Farm32.mdb").constData(), 0640), 0);
    const QString backup = c.start ? WriteBackup(folder) : folder + "/backup/run";
    const QString backupName = QDir(folder).relativeFilePath(backup);
    ASSERT_EQ(::chmod(QFile::encodeName(backup + "/Farm32.mdb").constData(), 0604), 0);
    WriteNotes(backupName, folder, {"Farm32.mdb", "map/Map.mdb"});
    if (!c.accessNoted) {
      std::vector<BackupCopyNote> noted;
      ASSERT_TRUE(ReadBackupNotes(backup, folder, noted));
      for (BackupCopyNote& note : noted) note.accessNoted = false;
      Write(backupName + "/DataSet.txt",
            BackupDescriptionText(folder, QDateTime(QDate(2026, 12, 16), QTime(6, 0)), noted));
    }
    std::vector<BackupCopyNote> notes;
    ASSERT_TRUE(ReadBackupNotes(backup, folder, notes));
    ASSERT_EQ(notes[0].accessNoted, c.accessNoted);
    if (c.start) {
      WriteUpdateRenames(folder, renames);
      Damage("cut short");
    }
    RenameFirst(1);
    // Another user's file, open to all, to lay at the name.
    Write("Laid.mdb", "laid");
    ASSERT_EQ(::chown(QFile::encodeName(folder + "/Laid.mdb").constData(), korimo::test::kNobody, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/Laid.mdb").constData(), 0606), 0);
    const auto lay = [this] {
      return ::rename(QFile::encodeName(folder + "/Laid.mdb").constData(),
                      QFile::encodeName(folder + "/Farm32.mdb").constData()) == 0;
    };
    bool laid = !c.duringCopy && !c.start && lay();
    const FileStepWatch previous = SetFileStepWatch([&](FileStep step, const QString&, const QString&) {
      if (step == FileStep::Copy && !laid) laid = lay();
    });
    UpdateRenamesResult result = UpdateRenamesResult::None;
    const int error = ErrorOf([&] {
      if (!c.start) {
        PutBackFromBackup(backup + "/Farm32.mdb", folder + "/Farm32.mdb", notes[0]);
        return;
      }
      result = FinishUpdateRenames(folder, [&](const UpdateRenamesQuestion& q) {
        EXPECT_EQ(q.backup, backup);
        laid = lay();
        return UpdateRenamesChoice::PutBack;
      });
    });
    SetFileStepWatch(previous);
    if (c.start) EXPECT_EQ(result, UpdateRenamesResult::PutBack);
    ASSERT_TRUE(laid);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Read("Farm32.mdb"), "farm before");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/Farm32.mdb").constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
  }
}

// A backup another user laid in the set's backups' folder (his folder, or notes of his in it) is no
// backup of the set, whatever its notes say: its notes are not read, and a start puts nothing back
// from it.
TEST_F(UpdateRenamesTest, ABackupAnotherUserLaidIsNoBackupOfTheSet) {
  for (const char* his : {"", "DataSet.txt"}) {
    SCOPED_TRACE(*his == '\0' ? "his backup folder" : "his notes");
    QDir(folder).removeRecursively();
    SetUp();
    const QString backup = WriteBackup(folder);
    WriteUpdateRenames(folder, renames);
    Damage("cut short");
    RenameFirst(1);
    const QString path = *his == '\0' ? backup : backup + "/" + his;
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), korimo::test::kNobody, 0), 0);
    std::vector<BackupCopyNote> notes;
    EXPECT_FALSE(ReadBackupNotes(backup, folder, notes));
    std::vector<UpdateRenamesQuestion> questions;
    const vb::VbError error = korimo::test::ErrorRaisedBy([&] {
      FinishUpdateRenames(folder, [&](const UpdateRenamesQuestion& q) {
        questions.push_back(q);
        return UpdateRenamesChoice::PutBack;
      });
    });
    EXPECT_EQ(error.Number(), vb::kErrPathFileAccess);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].backup, QString());
    EXPECT_EQ(questions[0].noPutBack, "no backup made by that update is left");
    EXPECT_EQ(Read("Farm32.mdb"), "farm after");
  }
}

// A set copied from another system, its files named in other letters (farm32.MDB, MAP/map.mdb):
// its files are found from the folder's own entries in every step. Stopped right after
// farm32.MDB's rename with its record cut short, the set is not taken for one no rename acted on:
// the update asks, putting back gives back farm32.MDB as before, and finishing makes the rest.
TEST_F(UpdateRenamesTest, FilesNamedInOtherLettersAreTheSetsOwn) {
  for (const UpdateRenamesChoice answer : {UpdateRenamesChoice::PutBack, UpdateRenamesChoice::Finish}) {
    SCOPED_TRACE(answer == UpdateRenamesChoice::PutBack ? "put back" : "finish");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/MAP");
    Write("farm32.MDB", "farm before");
    Write("MAP/map.mdb", "map before");
    Write("WAGE32.mdb", "wage before");
    Write("farm32Staged.MDB", "farm after");
    Write("MAP/mapStaged.mdb", "map after");
    Write("WAGE32Staged.mdb", "wage after");
    const QString backup = WriteBackup(folder, "2026-12-16 06.00.00", {"farm32.MDB", "MAP/map.mdb", "WAGE32.mdb"});
    const QString run = QDir(folder).relativeFilePath(backup);
    WriteUpdateRenames(folder, {Describe("farm32Staged.MDB", "farm32.MDB", run + "/farm32.MDB"),
                                Describe("WAGE32Staged.mdb", "WAGE32.mdb", run + "/WAGE32.mdb"),
                                Describe("MAP/mapStaged.mdb", "MAP/map.mdb", run + "/MAP/map.mdb")});
    ASSERT_TRUE(QFile::remove(folder + "/farm32.MDB"));
    ASSERT_TRUE(QFile::rename(folder + "/farm32Staged.MDB", folder + "/farm32.MDB"));
    Damage("cut short");
    // No program's start takes it for a set no rename acted on: the choice is the user's.
    bool choiceNeeded = false;
    try {
      FinishUpdateRenames(folder);
    } catch (const UpdateRenamesChoiceNeeded&) {
      choiceNeeded = true;
    }
    EXPECT_TRUE(choiceNeeded);
    EXPECT_EQ(Read("farm32.MDB"), "farm after");
    EXPECT_TRUE(QFileInfo::exists(folder + "/WAGE32Staged.mdb"));
    std::vector<UpdateRenamesQuestion> questions;
    EXPECT_EQ(FinishUpdateRenames(folder,
                                  [&](const UpdateRenamesQuestion& q) {
                                    questions.push_back(q);
                                    return answer;
                                  }),
              answer == UpdateRenamesChoice::PutBack ? UpdateRenamesResult::PutBack : UpdateRenamesResult::Finished);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].backup, backup);
    const QStringList expected = answer == UpdateRenamesChoice::PutBack
                                     ? QStringList{"farm before", "map before", "wage before"}
                                     : QStringList{"farm after", "map after", "wage after"};
    EXPECT_EQ((QStringList{Read("farm32.MDB"), Read("MAP/map.mdb"), Read("WAGE32.mdb")}), expected);
    // Nothing under the suite's own spelling of the names, and no copy left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"farm32.MDB", "WAGE32.mdb"}));
    EXPECT_EQ(QDir(folder + "/MAP").entryList(QDir::Files), QStringList{"map.mdb"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/map"));
  }
}

// While a record of renames stands after the start's attempt, a program opens nothing: one box for
// every such data set says what happened, that nothing was opened and what to do, and
// StartProgram returns false. A record the start follows leaves nothing to tell.
TEST_F(UpdateRenamesTest, AProgramOpensNothingWhileARecordStands) {
  const QString second = temp.Path("second");
  const QString ini = temp.CommonFolder() + "/Korimo.ini";
  WriteIni("FileList", "File1", folder + "/Farm32.mdb", ini);
  WriteIni("FileList", "File2", second + "/Farm32.mdb", ini);
  // A second data set stopped in its renames, its record cut short and no backup of it.
  const auto secondCutShort = [&] {
    QDir().mkpath(second);
    temp.WriteFile("second/Farm32.mdb", "farm before");
    temp.WriteFile("second/Farm32Staged.mdb", "farm after");
    temp.WriteFile("second/Wage32Staged.mdb", "wage after");
    WriteUpdateRenames(second,
                       {DescribeUpdateRename(second, second + "/Farm32Staged.mdb", second + "/Farm32.mdb", ""),
                        DescribeUpdateRename(second, second + "/Wage32Staged.mdb", second + "/Wage32.mdb", "")});
    QFile::remove(second + "/Farm32.mdb");
    QFile::rename(second + "/Farm32Staged.mdb", second + "/Farm32.mdb");
    QFile record(second + "/KorimoUpdate.renames");
    record.open(QIODevice::ReadWrite);
    record.resize(record.size() / 2);
  };
  const struct {
    const char* what;
    std::function<void()> leave;
    bool opens;
    QStringList told;  // what the one box says
  } cases[] = {
      {"a record the start follows",
       [&] {
         WriteUpdateRenames(folder, renames);
         RenameFirst(1);
       },
       true,
       {}},
      {"a rename that cannot be made now",
       [&] {
         WriteUpdateRenames(folder, renames);
         RenameFirst(1);
         Write("map/Map.mdb-wal", "a page written since");
       },
       false,
       {"The last update of " + folder + " was stopped before it finished", "Nothing has been opened",
        "Start the update program again once the cause is mended: it finishes that update."}},
      {"two records cut short",
       [&] {
         WriteBackup(folder);
         WriteUpdateRenames(folder, renames);
         Damage("cut short");
         RenameFirst(1);
         secondCutShort();
       },
       false,
       {"The last update of " + folder + " was stopped while it renamed",
        "The last update of " + second + " was stopped while it renamed", "Nothing has been opened",
        "Start the update program: it asks whether to finish that update or to put back"}},
  };
  for (const auto& k : cases) {
    QDir(folder).removeRecursively();
    QDir(second).removeRecursively();
    SetUp();
    k.leave();
    suite::ScopedComponents components;
    if (!k.opens) components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_EQ(StartProgram("KRWageBook"), k.opens) << k.what;
    ASSERT_EQ(components.messageBox.Calls().size(), k.opens ? 0u : 1u) << k.what;
    for (const QString& part : k.told)
      EXPECT_TRUE(components.messageBox.Calls()[0].prompt.contains(part))
          << k.what << ": " << qPrintable(components.messageBox.Calls()[0].prompt);
  }
}

// Without a chooser (any program but the update) a choice that is the user's is raised as such,
// and nothing changes.
TEST_F(UpdateRenamesTest, TheChoiceIsRaisedWhereNoOneIsAsked) {
  WriteBackup(folder);
  WriteUpdateRenames(folder, renames);
  Damage("cut short");
  RenameFirst(1);
  try {
    FinishUpdateRenames(folder);
    ADD_FAILURE() << "not raised";
  } catch (const UpdateRenamesChoiceNeeded& e) {
    EXPECT_EQ(e.Description(), folder + "/KorimoUpdate.renames cannot be read (not whole)");
  }
  EXPECT_EQ(Set(), (QStringList{"farm after", "map before", "missing"}));
}

// A run stopped before its record took its name leaves copies (and maybe the record's working
// file) that stand for nothing: the next start removes them, unless another program holds the
// set (an update at work).
TEST_F(UpdateRenamesTest, CopiesWithoutARecordGo) {
  Write("KorimoUpdate.renames.new", "KorimoUpdate renames 2\nrena");
  Write("Farm32StagedWork.mdb", "what a step made of the copy");
  Write("NotesStaged.mdb", "a file of the user's that only looks alike");
  {
    korimo::test::ChildProcess update([&](const auto& keep) {
      dao::FileHold hold(folder + "/Farm32Staged.mdb");
      keep();
    });
    ASSERT_EQ(update.Ready(), 0);
    EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::None);
    EXPECT_EQ(Left(), (QStringList{"Farm32Staged.mdb", "map/MapStaged.mdb", "WizardsStaged.mdb"}));
    EXPECT_EQ(update.Release(), 0);
  }
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::None);
  EXPECT_EQ(Left(), QStringList());
  EXPECT_EQ(Set(), before);
  EXPECT_FALSE(QFileInfo::exists(folder + "/KorimoUpdate.renames.new"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/Farm32StagedWork.mdb"));
  EXPECT_EQ(Read("NotesStaged.mdb"), "a file of the user's that only looks alike");
}

// The shared start-up: the data root and the configured and listed data sets; one that cannot be
// finished is logged and told.
TEST_F(UpdateRenamesTest, EveryProgramsStartFinishesTheConfiguredDataSets) {
  const QString listed = temp.Path("listed");
  QDir().mkpath(listed);
  WriteIni("FileList", "File1", listed + "/Farm32.mdb", temp.CommonFolder() + "/Korimo.ini");
  // The listed set was stopped between its renames; the data root holds a record cut short
  // beside a copy whose file has taken another already, and a second listed set a record cut
  // short beside no copy, which stands for nothing left to do.
  QFile::rename(folder + "/Farm32.mdb", listed + "/Farm32.mdb");
  QFile::rename(folder + "/Farm32Staged.mdb", listed + "/Farm32Staged.mdb");
  WriteUpdateRenames(listed, {DescribeUpdateRename(listed, listed + "/Farm32Staged.mdb", listed + "/Farm32.mdb", "")});
  const QString root = temp.PublicDocuments() + "/data";
  QDir().mkpath(root);
  QFile(root + "/KorimoUpdate.renames").open(QIODevice::WriteOnly);
  temp.WriteFile("public/data/Wage32Staged.mdb", "wage after");
  temp.WriteFile("public/data/Farm32.mdb", "farm after");
  const QString done = temp.Path("done");
  QDir().mkpath(done);
  WriteIni("FileList", "File2", done + "/Farm32.mdb", temp.CommonFolder() + "/Korimo.ini");
  QFile(done + "/KorimoUpdate.renames").open(QIODevice::WriteOnly);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(StartProgram("KRWageBook"));
  QFile farm(listed + "/Farm32.mdb");
  ASSERT_TRUE(farm.open(QIODevice::ReadOnly));
  EXPECT_EQ(farm.readAll(), "farm after");
  EXPECT_FALSE(QFileInfo::exists(listed + "/KorimoUpdate.renames"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "The last update of " + root +
                " was stopped while it renamed the data set's files, and it could not be "
                "completed now (" +
                root +
                "/KorimoUpdate.renames cannot be read (not whole)).\r\n\r\nNothing has been opened, so that "
                "nothing is written to a data set that is partly updated. Start the update program: it asks "
                "whether to finish that update or to put back the backup that update made, where that backup can "
                "give the data set back as it was.");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].extra, root);
  EXPECT_TRUE(QFileInfo::exists(root + "/KorimoUpdate.renames"));
  EXPECT_TRUE(QFileInfo::exists(root + "/Wage32Staged.mdb"));
  EXPECT_FALSE(QFileInfo::exists(done + "/KorimoUpdate.renames"));
}

// The update program tells a data set it cannot finish when it updates it: its start only logs.
TEST_F(UpdateRenamesTest, TheUpdateProgramsStartOnlyLogs) {
  const QString root = temp.PublicDocuments() + "/data";
  QDir().mkpath(root);
  QFile(root + "/KorimoUpdate.renames").open(QIODevice::WriteOnly);
  temp.WriteFile("public/data/Wage32Staged.mdb", "wage after");
  suite::ScopedComponents components;
  EXPECT_TRUE(StartProgram("KorimoUpdate", InterruptedUpdates::Logged));
  EXPECT_EQ(components.messageBox.Calls().size(), 0u);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(root + "/KorimoUpdate.renames"));
}

}  // namespace
