// A file held for one program: every other program is kept away as from an exclusive open, the
// holding program itself goes on using the file, and the hold stays with the file's name.
#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dao/FileUse.h"
#include "platform/dao/internal/Connection.h"
#include "platform/dao/internal/FileLock.h"
#include "platform/vb/Conversions.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/Deadline.h"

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

// Another program (another user's, on purpose) holds the file's write lock without end: a write,
// in a transaction or on its own, waits no longer than the act's wait in all (a part of a second
// here), then ends with 3218 naming the file and saying nothing in it was changed; once the lock
// is let go the same write is made.
TEST_F(FileHoldTest, AWriteLockHeldWithoutEndEndsTheWaitNamingTheFile) {
  Database made = NewDatabase(QStringLiteral("Locked.mdb"));
  AddTable(made, QStringLiteral("Rows"), {{"Line", dbText, 20}});
  made.Close();
  const QString locked = PathOf(QStringLiteral("Locked.mdb"));
  const auto previous = SetDatabaseLockWait(std::chrono::milliseconds(300));
  struct Case {
    const char* what;
    bool inTransaction;
  };
  for (const Case& c : {Case{"a transaction's write", true}, Case{"a write on its own", false}}) {
    SCOPED_TRACE(c.what);
    ChildProcess holder([&](const auto& keep) {
      sqlite3* raw = nullptr;
      if (sqlite3_open_v2(locked.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw vb::VbError(kErrCurrentlyLocked, QString(), QString());
      keep();
      sqlite3_close_v2(raw);
    });
    ASSERT_EQ(holder.Ready(), 0);
    Database db = DBEngine().OpenDatabase(locked);
    Workspace ws = DBEngine().Workspaces(0);
    const auto write = [&] {
      if (c.inTransaction) ws.BeginTrans();
      db.Execute(QStringLiteral("INSERT INTO Rows (Line) VALUES ('a')"), dbFailOnError);
      if (c.inTransaction) ws.CommitTrans();
    };
    int number = 0;
    QString text;
    const bool ended = korimo::test::FinishesWithin(
        std::chrono::seconds(20),
        [&] {
          try {
            write();
          } catch (const vb::VbError& e) {
            number = e.Number();
            text = e.Description();
          }
        },
        [&] { holder.Kill(); });
    if (ws.TransactionLevel() > 0) ws.Rollback();
    EXPECT_TRUE(ended);
    EXPECT_EQ(number, kErrCurrentlyLocked);
    EXPECT_TRUE(text.contains(QStringLiteral("Locked.mdb"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nothing in it has been changed"))) << text.toStdString();
    EXPECT_EQ(holder.Release(), 0);
    Recordset rows = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Rows"), dbOpenSnapshot);
    EXPECT_EQ(vb::CLng(rows.Fields(0).Value()), 0);
    rows.Close();
    write();
    db.Execute(QStringLiteral("DELETE FROM Rows"), dbFailOnError);
    db.Close();
  }
  SetDatabaseLockWait(previous);
}

}  // namespace
}  // namespace dao::test
