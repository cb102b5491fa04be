// Files kept open between one open and the next (KeepFilesOpen): a kept file behaves as a closed
// one that is opened again, whatever happened to it in between.
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/dao/FileUse.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

// Builds closed databases that hold a table T of numbers, and reads those numbers back in
// ascending order as text.
class KeepFilesOpenTest : public DaoTest {
 protected:
  // A closed database with the table T (ID) holding the given numbers.
  QString MakeFile(const QString& file, std::initializer_list<int> ids) {
    // The file is created and filled through a database that is closed before returning, so every
    // test starts from a file nobody holds open.
    Database db = NewDatabase(file);
    AddTable(db, QStringLiteral("T"), {{"ID", dbLong}});
    for (int id : ids) db.Execute(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(id), dbFailOnError);
    db.Close();
    return PathOf(file);
  }
  static QStringList Ids(Database& db) {
    QStringList ids;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ID FROM T ORDER BY ID"), dbOpenSnapshot);
    // The values come back as strings through CStr, so the lists compare as QStringList({"1",
    // "2"}).
    for (; !rs.EOF_(); rs.MoveNext()) ids << vb::CStr(rs.Fields(0).Value());
    rs.Close();
    return ids;
  }
  static QStringList IdsIn(const QString& path) {
    // Opens and closes its own database, so reading the rows never leaves a handle of the caller's
    // open.
    Database db = DBEngine().OpenDatabase(path);
    const QStringList ids = Ids(db);
    db.Close();
    return ids;
  }
};

TEST_F(KeepFilesOpenTest, AClosedFileStaysOpenUntilTheLastScopeEnds) {
  const QString path = MakeFile("A.mdb", {1});
  // SQLite's write-ahead log sits beside the file while a connection to it is open. Its presence
  // shows whether the file's connection was really closed.
  const QString log = path + "-wal";
  {
    Database db = DBEngine().OpenDatabase(path);
    db.Close();
    // With no KeepFilesOpen alive, Close releases the file at once and the log is gone.
    EXPECT_FALSE(QFileInfo::exists(log)) << "closed at once outside a scope";
  }
  {
    const KeepFilesOpen outer;
    {
      // Nested scopes: the inner one ends below, but the file must stay kept until the outer one
      // ends too.
      const KeepFilesOpen inner;
      Database db = DBEngine().OpenDatabase(path);
      db.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
      db.Close();
    }
    // The inner scope has ended and the outer still lives, so the log is still there.
    EXPECT_TRUE(QFileInfo::exists(log)) << "kept while a scope lives";
    // A database let go without Close is kept as well, and taken up by the next open.
    { Database db = DBEngine().OpenDatabase(path); }
    EXPECT_EQ(IdsIn(path), QStringList({"1", "2"}));
    EXPECT_TRUE(QFileInfo::exists(log));
  }
  // When the last scope ends, the kept connection is closed: the log and shared-memory files are
  // removed and the written row stays in the file.
  EXPECT_FALSE(QFileInfo::exists(log));
  EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
  EXPECT_EQ(IdsIn(path), QStringList({"1", "2"}));
}

TEST_F(KeepFilesOpenTest, WhatOthersWroteMeanwhileRowsAndTablesIsSeenByTheNextOpen) {
  const QString path = MakeFile("A.mdb", {1});
  const KeepFilesOpen keep;
  Database db = DBEngine().OpenDatabase(path);
  // Before the other writer runs, the table Extra does not exist.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Extra")); }), kErrItemNotFound);
  db.Close();
  // Another connection adds a row and a table while this file is only kept, not open.
  RunElsewhere(path, "INSERT INTO T (ID) VALUES (7); CREATE TABLE Extra (Name TEXT)");
  db = DBEngine().OpenDatabase(path);
  EXPECT_EQ(Ids(db), QStringList({"1", "7"}));
  // Zero means no error: the reopened file sees the table that was created meanwhile.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Extra")); }), 0);
  db.Close();
}

TEST_F(KeepFilesOpenTest, AKeptFileServesOnlyAnOpenThatAsksTheSame) {
  const QString path = MakeFile("A.mdb", {1});
  const KeepFilesOpen keep;
  DBEngine().OpenDatabase(path).Close();
  {
    // The third argument asks for a read-only open, so an insert fails with kErrReadOnly.
    Database reader = DBEngine().OpenDatabase(path, false, true);
    EXPECT_EQ(ErrorOf([&] { reader.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError); }), kErrReadOnly);
    reader.Close();
  }
  // The kept reader's lock stands in nobody's way: an exclusive open takes the file.
  Database alone = DBEngine().OpenDatabase(path, true);
  alone.Execute("INSERT INTO T (ID) VALUES (3)", dbFailOnError);
  alone.Close();
  EXPECT_EQ(IdsIn(path), QStringList({"1", "3"}));
}

TEST_F(KeepFilesOpenTest, TheReopenedFileHasNoTransactionButTheWorkspacesAndTheOldHandleIsClosed) {
  const QString path = MakeFile("A.mdb", {1});
  const KeepFilesOpen keep;
  Workspace ws = DBEngine().Workspaces(0);
  Database first = DBEngine().OpenDatabase(path);
  ws.BeginTrans();
  first.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
  // Closed inside the transaction: its writes are rolled back, as when the file is closed.
  first.Close();
  // The commit comes after the close, so it has nothing of first's left to commit.
  ws.CommitTrans();
  Database second = DBEngine().OpenDatabase(path);
  EXPECT_EQ(Ids(second), QStringList({"1"}));
  // The Database object closed earlier stays invalid even though its file is still kept.
  EXPECT_EQ(ErrorOf([&] { first.OpenRecordset(QStringLiteral("T")); }), kErrObjectInvalid);
  ws.BeginTrans();
  second.Close();
  // Opened inside a transaction: its writes wait for the workspace.
  Database third = DBEngine().OpenDatabase(path);
  third.Execute("INSERT INTO T (ID) VALUES (3)", dbFailOnError);
  // The rollback undoes the insert made through third, because third was opened while the
  // workspace's transaction was running.
  ws.Rollback();
  EXPECT_EQ(Ids(third), QStringList({"1"}));
  third.Close();
}

TEST_F(KeepFilesOpenTest, TheEngineCopiesCompactsAndTestsAKeptFileAsAClosedOne) {
  const QString path = MakeFile("A.mdb", {1});
  const KeepFilesOpen keep;
  Database db = DBEngine().OpenDatabase(path);
  db.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
  db.Close();
  // A kept file counts as not in use, so engine operations that need a closed file proceed.
  EXPECT_FALSE(IsFileInUse(path));
  DBEngine().OpenDatabase(path).Close();
  DBEngine().CompactDatabase(path, PathOf("Compacted.mdb"));
  DBEngine().OpenDatabase(path).Close();
  DBEngine().CopyDatabase(path, PathOf("Copied.mdb"));
  EXPECT_EQ(IdsIn(PathOf("Compacted.mdb")), QStringList({"1", "2"}));
  EXPECT_EQ(IdsIn(PathOf("Copied.mdb")), QStringList({"1", "2"}));
}

TEST_F(KeepFilesOpenTest, AnotherFileRenamedIntoAKeptFilesPlaceIsOpenedAfresh) {
  const QString path = MakeFile("A.mdb", {1});
  const QString other = MakeFile("B.mdb", {99});
  {
    const KeepFilesOpen keep;
    Database db = DBEngine().OpenDatabase(path);
    db.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
    db.Close();
    // The kept file is deleted and B is moved into its name, so the next open must not reuse the
    // kept connection or its log.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    db = DBEngine().OpenDatabase(path);
    // Only B's row shows; A's rows 1 and 2 are gone with the deleted file.
    EXPECT_EQ(Ids(db), QStringList({"99"}));
    db.Execute("INSERT INTO T (ID) VALUES (100)", dbFailOnError);
    db.Close();
  }
  // Neither the old file's connection nor its log took anything of the new one with them.
  EXPECT_EQ(IdsIn(path), QStringList({"99", "100"}));
}

TEST_F(KeepFilesOpenTest, ALetGoFilesLogIsFoldedInOrLeftAsAskedAndItsRowsAreKeptEitherWay) {
  struct Case {
    KeptLogs logs;
    bool logEmptyAfterLetGo;
  };
  // Folded empties the log when the database is let go; LeftOpen leaves the written pages in it.
  for (const Case& c : {Case{KeptLogs::Folded, true}, Case{KeptLogs::LeftOpen, false}}) {
    SCOPED_TRACE(static_cast<int>(c.logs));
    const QString path = MakeFile(c.logs == KeptLogs::Folded ? "Folded.mdb" : "Left.mdb", {1});
    {
      const KeepFilesOpen keep(c.logs);
      Database db = DBEngine().OpenDatabase(path);
      db.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
      db.Close();
      // The write is in the file either way; only the log's size tells the two cases apart.
      EXPECT_EQ(QFileInfo(path + "-wal").size() == 0, c.logEmptyAfterLetGo);
      // Another program sees the row while the file is kept.
      RunElsewhere(path, "INSERT INTO T (ID) SELECT ID + 10 FROM T WHERE ID = 2");
      db = DBEngine().OpenDatabase(path);
      EXPECT_EQ(Ids(db), QStringList({"1", "2", "12"}));
      db.Close();
    }
    // Once the scope ends, the log is removed in both cases and all three rows remain.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_EQ(IdsIn(path), QStringList({"1", "2", "12"}));
  }
}

TEST_F(KeepFilesOpenTest, LogsAreFoldedWhileAnyLivingScopeAsksForIt) {
  const QString path = MakeFile("A.mdb", {1});
  const KeepFilesOpen outer(KeptLogs::LeftOpen);
  {
    // A KeepFilesOpen with no argument folds the log in, as the zero size below shows, even though
    // the outer scope asks to leave it open.
    const KeepFilesOpen inner;
    Database db = DBEngine().OpenDatabase(path);
    db.Execute("INSERT INTO T (ID) VALUES (2)", dbFailOnError);
    db.Close();
    EXPECT_EQ(QFileInfo(path + "-wal").size(), 0);
  }
  Database db = DBEngine().OpenDatabase(path);
  db.Execute("INSERT INTO T (ID) VALUES (3)", dbFailOnError);
  db.Close();
  // With only the LeftOpen scope alive, the log keeps the new write instead of folding it in.
  EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
}

}  // namespace
}  // namespace dao::test
