// A file's write lock taken inside a workspace transaction, and a transaction over two files
// committed file by file in a chosen order, with what a failure between the files leaves.
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/dao/internal/Connection.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

class CommitOrderTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    first = NewDatabase(QStringLiteral("First.mdb"));
    AddTable(first, QStringLiteral("Rows"), {{"Line", dbText, 20}});
    second = NewDatabase(QStringLiteral("Second.mdb"));
    AddTable(second, QStringLiteral("Rows"), {{"Line", dbText, 20}});
  }
  void TearDown() override {
    if (ws.TransactionLevel() > 0) ws.Rollback();
    first.Close();
    second.Close();
  }
  static int Count(Database& db) {
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Rows"), dbOpenSnapshot);
    const int n = vb::CLng(rs.Fields(0).Value());
    rs.Close();
    return n;
  }
  // Whether a writer outside this process's connections could start now (it would wait).
  bool OthersCanWrite(const QString& file) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(PathOf(file).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(raw, 0);
    const int rc = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
    return rc == SQLITE_OK;
  }
  void AddRows() {
    first.Execute(QStringLiteral("INSERT INTO Rows (Line) VALUES ('a')"), dbFailOnError);
    second.Execute(QStringLiteral("INSERT INTO Rows (Line) VALUES ('b')"), dbFailOnError);
  }

  Database first;
  Database second;
  Workspace ws = DBEngine().Workspaces(0);
};

TEST_F(CommitOrderTest, AFileOpenedForWritingSyncsEveryCommitToDisk) {
  // A commit over two files relies on the first file's commit surviving a power loss before the
  // second is committed: WAL with synchronous=FULL (2).
  const auto connection = Connection::Open(PathOf(QStringLiteral("First.mdb")), false, QStringLiteral("test"));
  const auto pragma = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection->Handle(), sql, -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return value;
  };
  EXPECT_EQ(pragma("PRAGMA journal_mode"), QStringLiteral("wal"));
  EXPECT_EQ(pragma("PRAGMA synchronous"), QStringLiteral("2"));
  // A work file's handle lets its commits go without waiting (NORMAL, 1), and back.
  connection->SetFlushEachCommit(false);
  EXPECT_EQ(pragma("PRAGMA synchronous"), QStringLiteral("1"));
  connection->SetFlushEachCommit(true);
  EXPECT_EQ(pragma("PRAGMA synchronous"), QStringLiteral("2"));
}

TEST_F(CommitOrderTest, LockForWriteHoldsOtherWritersOffUntilTheTransactionEnds) {
  EXPECT_EQ(ErrorOf([&] { first.LockForWrite(); }), kErrNoTransaction);
  ws.BeginTrans();
  EXPECT_TRUE(OthersCanWrite(QStringLiteral("First.mdb")));  // reading and opening take no lock
  first.LockForWrite();
  EXPECT_FALSE(OthersCanWrite(QStringLiteral("First.mdb")));
  EXPECT_TRUE(OthersCanWrite(QStringLiteral("Second.mdb")));
  ws.CommitTrans();
  EXPECT_TRUE(OthersCanWrite(QStringLiteral("First.mdb")));

  // A nested level locks the file too, and the lock ends with the outer level.
  ws.BeginTrans();
  ws.BeginTrans();
  second.LockForWrite();
  EXPECT_FALSE(OthersCanWrite(QStringLiteral("Second.mdb")));
  ws.CommitTrans();
  EXPECT_FALSE(OthersCanWrite(QStringLiteral("Second.mdb")));
  ws.Rollback();
  EXPECT_TRUE(OthersCanWrite(QStringLiteral("Second.mdb")));
}

TEST_F(CommitOrderTest, FilesAreCommittedInTheOrderGiven) {
  for (const bool secondFirst : {false, true}) {
    std::vector<QString> seen;
    ws.BeginTrans();
    AddRows();
    const std::vector<Database> order =
        secondFirst ? std::vector<Database>{second, first} : std::vector<Database>{first, second};
    ws.CommitTransInOrder(order, [&](const Database& db) { seen.push_back(QFileInfo(db.Name()).fileName()); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], secondFirst ? "Second.mdb" : "First.mdb");
    EXPECT_EQ(seen[1], secondFirst ? "First.mdb" : "Second.mdb");
    EXPECT_EQ(ws.TransactionLevel(), 0);
  }
  EXPECT_EQ(Count(first), 2);
  EXPECT_EQ(Count(second), 2);
  EXPECT_EQ(ErrorOf([&] { ws.CommitTransInOrder({first}); }), kErrNoTransaction);
}

TEST_F(CommitOrderTest, AFailureBetweenTheFilesKeepsTheFirstAndRollsBackTheRest) {
  struct Case {
    int failBefore;  // the commit (0, 1) that fails
    int firstRows, secondRows;
  } cases[] = {{0, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    first.Execute(QStringLiteral("DELETE FROM Rows"), dbFailOnError);
    second.Execute(QStringLiteral("DELETE FROM Rows"), dbFailOnError);
    ws.BeginTrans();
    AddRows();
    int step = 0;
    const int error = ErrorOf([&] {
      ws.CommitTransInOrder({first, second}, [&](const Database&) {
        if (step++ == c.failBefore) vb::Raise(3026);
      });
    });
    EXPECT_EQ(error, 3026);
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(Count(first), c.firstRows) << c.failBefore;
    EXPECT_EQ(Count(second), c.secondRows) << c.failBefore;
    // Both files are free again and work on.
    EXPECT_TRUE(OthersCanWrite(QStringLiteral("First.mdb")));
    EXPECT_TRUE(OthersCanWrite(QStringLiteral("Second.mdb")));
    ws.BeginTrans();
    AddRows();
    ws.CommitTransInOrder({second, first});
    EXPECT_EQ(Count(first), c.firstRows + 1);
  }
}

TEST_F(CommitOrderTest, ANestedLevelIsReleasedInOrderAndTheOuterStillDecides) {
  ws.BeginTrans();
  AddRows();
  ws.BeginTrans();
  AddRows();
  ws.CommitTransInOrder({first, second});
  EXPECT_EQ(ws.TransactionLevel(), 1);
  ws.Rollback();
  EXPECT_EQ(Count(first), 0);
  EXPECT_EQ(Count(second), 0);
}

}  // namespace
}  // namespace dao::test
