// The record of an update's last renames: a start of a program finishes what it names, or puts
// back the run's backup when a copy is missing; a record that is not whole, leads outside the data
// set's folder, renames a copy onto another file or names files that have changed is not followed
// but decided from the files; a set another program holds is left alone.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"

namespace {

using korimo::test::ErrorOf;

vb::VbError RaisedBy(const std::function<void()>& body) {
  try {
    body();
  } catch (const vb::VbError& e) {
    return e;
  }
  return vb::VbError(0, QString());
}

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
  void WriteRawRecord(const QByteArray& lines) const {
    const QByteArray body = "KorimoUpdate renames 2\n" + lines;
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
  // A backup of the folder as the update makes it, with the files as they were before the run.
  QString WriteBackup(const QString& namedFolder) {
    const QString backup = "backup/2026-12-16 06.00.00";
    QDir().mkpath(folder + "/" + backup + "/map");
    Write(backup + "/Farm32.mdb", "farm before");
    Write(backup + "/map/Map.mdb", "map before");
    Write(backup + "/DataSet.txt", ("Data set: " + namedFolder + "\nBacked up: 2026-12-16 06:00:00\n").toUtf8());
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
  RemoveUpdateRenames(folder);
  EXPECT_EQ(FinishUpdateRenames(folder), UpdateRenamesResult::None);
  EXPECT_EQ(Set(), before);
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
    const vb::VbError error = RaisedBy([&] { FinishUpdateRenames(folder); });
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
  const vb::VbError error = RaisedBy([&] { FinishUpdateRenames(folder); });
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
// the files are as the folder's latest backup holds them.
TEST_F(UpdateRenamesTest, ARecordThatCannotBeFollowedIsDecidedFromTheFiles) {
  const struct {
    const char* what;
    int renamed;                 // renames made before the stop (3: all)
    bool ownBackup;              // the latest backup names this folder
    UpdateRenamesChoice choice;  // what the user answers, when asked
    bool asked;
    UpdateRenamesResult result;  // what is done; None: nothing (the choice is needed)
    QStringList set;
  } cases[] = {
      // clang-format off
      {"every copy took its name", 3, true, UpdateRenamesChoice::Leave, false, UpdateRenamesResult::Dropped,
       {"farm after", "map after", "wizards after"}},
      {"every copy took its name, no backup", 3, false, UpdateRenamesChoice::Leave, false,
       UpdateRenamesResult::Dropped, {"farm after", "map after", "wizards after"}},
      {"no rename acted", 0, true, UpdateRenamesChoice::Leave, false, UpdateRenamesResult::Dropped,
       {"farm before", "map before", "missing"}},
      {"one rename acted, finished", 1, true, UpdateRenamesChoice::Finish, true, UpdateRenamesResult::Finished,
       {"farm after", "map after", "wizards after"}},
      {"two acted, put back", 2, true, UpdateRenamesChoice::PutBack, true, UpdateRenamesResult::PutBack,
       {"farm before", "map before", "missing"}},
      {"one acted, left", 1, true, UpdateRenamesChoice::Leave, true, UpdateRenamesResult::None,
       {"farm after", "map before", "missing"}},
      {"no backup of the folder, finished", 2, false, UpdateRenamesChoice::Finish, true,
       UpdateRenamesResult::Finished, {"farm after", "map after", "wizards after"}},
      {"no rename acted, no backup of the folder", 0, false, UpdateRenamesChoice::Leave, true,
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
      const vb::VbError error = RaisedBy([&] { result = FinishUpdateRenames(folder, choose); });
      EXPECT_EQ(result, k.result) << where;
      EXPECT_EQ(Set(), k.set) << where;
      ASSERT_EQ(questions.size(), k.asked ? 1u : 0u) << where;
      if (k.asked) {
        EXPECT_TRUE(questions[0].why.startsWith(folder + "/KorimoUpdate.renames cannot be read (")) << where;
        EXPECT_EQ(questions[0].backup, k.ownBackup ? backup : QString()) << where;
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

// Putting the backup back gives back the files whose copies took their names, and nothing else:
// a file whose copy is still there holds what it held when the update stopped (here a row written
// since), and a database the backup does not hold (backups cleared to make room) may hold the only
// copy of its rows. Both stay as they are, and the question names the ones the backup lacks.
TEST_F(UpdateRenamesTest, PuttingBackKeepsWhatNoCopyReplacedAndWhatTheBackupLacks) {
  WriteBackup(folder);
  Write("Wage32.mdb", "wage with its pays");
  Write("Wage32Staged.mdb", "wage after");
  Write("Export.mdb", "export of the user's");
  renames.push_back(Describe("Wage32Staged.mdb", "Wage32.mdb", "backup/run/Wage32.mdb"));
  WriteUpdateRenames(folder, renames);
  Damage("cut short");
  RenameFirst(1);
  Write("map/Map.mdb", "map with a row written since");
  std::vector<UpdateRenamesQuestion> questions;
  EXPECT_EQ(FinishUpdateRenames(folder,
                                [&](const UpdateRenamesQuestion& q) {
                                  questions.push_back(q);
                                  return UpdateRenamesChoice::PutBack;
                                }),
            UpdateRenamesResult::PutBack);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].notInBackup, (QStringList{"Wage32.mdb", "Export.mdb"}));
  EXPECT_EQ(Set(), (QStringList{"farm before", "map with a row written since", "missing"}));
  EXPECT_EQ(Read("Wage32.mdb"), "wage with its pays");
  EXPECT_EQ(Read("Export.mdb"), "export of the user's");
  EXPECT_EQ(Left(), QStringList());
  EXPECT_FALSE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));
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
        "Start the update program again"}},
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
                "whether to finish that update or to put back the data set's latest backup.");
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
