// A file held for one program: every other program is kept away as from an exclusive open, the
// holding program itself goes on using the file, and the hold stays with the file's name.
#include <QFile>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dao/internal/FileLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

using korimo::test::ChildProcess;
using korimo::test::ErrorInChildProcess;

class FileHoldTest : public DaoTest {
 protected:
  void SetUp() override {
    CashbookDatabase().Close();
    path = PathOf("Test.mdb");
  }
  // What another program meets when it uses the file.
  struct OtherProgram {
    int shared, exclusive, compact;
    bool inUse;
  };
  OtherProgram FromAnotherProgram() const {
    return {ErrorInChildProcess([&] { DBEngine().OpenDatabase(path).Close(); }),
            ErrorInChildProcess([&] { DBEngine().OpenDatabase(path, true).Close(); }),
            ErrorInChildProcess([&] { DBEngine().CompactDatabase(path, PathOf("Other.mdb")); }),
            ErrorInChildProcess([&] {
              if (IsFileInUse(path)) throw vb::VbError(kErrFileInUse, QString(), QString());
            }) == kErrFileInUse};
  }
  void ExpectKeptOut() const {
    const OtherProgram other = FromAnotherProgram();
    EXPECT_EQ(other.shared, kErrFileInUse);
    EXPECT_EQ(other.exclusive, kErrFileInUse);
    EXPECT_EQ(other.compact, kErrFileInUse);
    EXPECT_TRUE(other.inUse);
    EXPECT_FALSE(QFile::exists(PathOf("Other.mdb")));
  }
  void ExpectFree() const {
    const OtherProgram other = FromAnotherProgram();
    EXPECT_EQ(other.shared, 0);
    EXPECT_EQ(other.exclusive, 0);
    EXPECT_EQ(other.compact, 0);
    EXPECT_FALSE(other.inUse);
    QFile::remove(PathOf("Other.mdb"));
  }
  // Another program with the file open, and one that holds it.
  struct OtherUse {
    const char* what;
    ChildProcess::Work other;
  };
  std::vector<OtherUse> OtherUses() const {
    return {{"open elsewhere",
             [this](const auto& keep) {
               Database db = DBEngine().OpenDatabase(path);
               keep();
             }},
            {"held elsewhere", [this](const auto& keep) {
               FileHold other(path);
               keep();
             }}};
  }
  QString path;
};

TEST_F(FileHoldTest, OtherProgramsAreKeptOutWhileThisOneWorksOn) {
  ExpectFree();
  {
    FileHold hold(PathOf("TEST.MDB"));  // found as the programs write names
    EXPECT_EQ(hold.Path(), path);
    ExpectKeptOut();
    // This program's own opens, compaction, copies and renames go on.
    EXPECT_FALSE(IsFileInUse(path));
    {
      Database shared = DBEngine().OpenDatabase(path);
      AddTransaction(shared, QStringLiteral("held"), 1);
      EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path, true); }), kErrFileInUse);
    }
    DBEngine().OpenDatabase(path, true).Close();
    DBEngine().CompactDatabase(path, PathOf("Compact.mdb"));
    EXPECT_TRUE(QFile::copy(path, PathOf("Copy.mdb")));
    EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(path, FileOperation::Rename); }), 0);
    // Holding it again shares the hold; the name stays held until the last hold goes.
    { FileHold again(path); }
    ExpectKeptOut();
  }
  ExpectFree();
}

TEST_F(FileHoldTest, AFileThatTakesTheNameByARenameIsHeld) {
  DBEngine().CompactDatabase(path, PathOf("TestBack.mdb"));
  FileHold hold(path);
  ASSERT_EQ(std::rename(QFile::encodeName(path).constData(), QFile::encodeName(PathOf("TestOld.mdb")).constData()), 0);
  ASSERT_EQ(std::rename(QFile::encodeName(PathOf("TestBack.mdb")).constData(), QFile::encodeName(path).constData()), 0);
  ExpectKeptOut();
  DBEngine().OpenDatabase(path).Close();
  // The file renamed away keeps no hold.
  EXPECT_EQ(ErrorInChildProcess([&] { DBEngine().OpenDatabase(PathOf("TestOld.mdb")).Close(); }), 0);
}

// The last holder of a file takes its lock exclusively for a moment as it lets go: an open in
// that moment is not told the file is in use. Two users open and close the file over and over,
// each the last holder in turn.
TEST_F(FileHoldTest, AnOpenAsTheLastHolderLetsGoIsNotRefused) {
  constexpr int kOpens = 3000;
  std::atomic<int> refused{0};
  const auto user = [&] {
    for (int i = 0; i < kOpens; ++i)
      if (!FileLock::Acquire(path, FileLock::Mode::Shared)) ++refused;
  };
  std::thread other(user);
  user();
  other.join();
  EXPECT_EQ(refused, 0);
  // A file held exclusively is still refused, and its holder's letting go frees it.
  {
    std::unique_ptr<FileLock> held = FileLock::Acquire(path, FileLock::Mode::Exclusive);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(FileLock::Acquire(path, FileLock::Mode::Shared), nullptr);
    EXPECT_EQ(FileLock::Acquire(path, FileLock::Mode::Exclusive), nullptr);
  }
  EXPECT_NE(FileLock::Acquire(path, FileLock::Mode::Exclusive), nullptr);
}

TEST_F(FileHoldTest, NoHoldOnAFileInUseElsewhereOrMissing) {
  for (const OtherUse& c : OtherUses()) {
    SCOPED_TRACE(c.what);
    ChildProcess other(c.other);
    ASSERT_EQ(other.Ready(), 0);
    EXPECT_EQ(ErrorOf([&] { FileHold hold(path); }), kErrFileInUse);
    EXPECT_EQ(other.Release(), 0);
    EXPECT_EQ(ErrorOf([&] { FileHold hold(path); }), 0);
  }
  // This program's own open stands in the way as well.
  {
    Database db = DBEngine().OpenDatabase(path);
    EXPECT_EQ(ErrorOf([&] { FileHold hold(path); }), kErrFileInUse);
  }
  EXPECT_EQ(ErrorOf([&] { FileHold hold(PathOf("Missing.mdb")); }), kErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { FileHold hold(temp.Root()); }), kErrFileNotFound);
}

TEST_F(FileHoldTest, TheHoldEndsWithAKilledProgram) {
  ChildProcess holder([&](const auto& keep) {
    FileHold hold(path);
    keep();
  });
  ASSERT_EQ(holder.Ready(), 0);
  ExpectKeptOut();
  holder.Kill();
  ExpectFree();
  EXPECT_EQ(ErrorOf([&] { FileHold hold(path); }), 0);
}

// Who uses a file: the other programs that have it open or hold it, never this one.
TEST_F(FileHoldTest, TheProcessesUsingAFileAreTheOtherProgramsThatOpenOrHoldIt) {
  for (const OtherUse& c : OtherUses()) {
    SCOPED_TRACE(c.what);
    ChildProcess other(c.other);
    ASSERT_EQ(other.Ready(), 0);
    EXPECT_EQ(ProcessesUsingFile(path), std::vector<std::int64_t>{other.Pid()});
    EXPECT_EQ(other.Release(), 0);
    EXPECT_TRUE(ProcessesUsingFile(path).empty());
  }
  // Beside this program's own open, only the other program counts.
  Database db = DBEngine().OpenDatabase(path);
  EXPECT_TRUE(ProcessesUsingFile(path).empty());
  ChildProcess other([&](const auto& keep) {
    Database shared = DBEngine().OpenDatabase(path);
    keep();
  });
  ASSERT_EQ(other.Ready(), 0);
  EXPECT_EQ(ProcessesUsingFile(path), std::vector<std::int64_t>{other.Pid()});
  EXPECT_TRUE(ProcessesUsingFile(PathOf("Missing.mdb")).empty());
}

}  // namespace
}  // namespace dao::test
