// The scoped transaction (committed, rolled back at scope end, nested, a commit that fails) and
// the scoped closer.
#include <stdexcept>

#include "tests/support/DaoFixture.h"
#include "platform/dao/OpenTransactions.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using TransactionTest = DaoTest;

// Counts the rows of Transactions through a snapshot; it raises if db is closed, which the closer
// test uses to show that db stayed open.
int CountRows(Database& db) {
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Transactions"), dbOpenSnapshot);
  return vb::CLng(rs.Fields(0).Value());
}

TEST_F(TransactionTest, KeepsWhatIsCommittedAndUndoesWhatIsNot) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  {
    // Begins a level on db's workspace, which shows as 1 while the object lives.
    Transaction transaction(db);
    EXPECT_EQ(ws.TransactionLevel(), 1);
    AddTransaction(db, QStringLiteral("kept"), 1);
    transaction.Commit();
    // Once committed the object has ended, so leaving the scope does nothing more.
    EXPECT_FALSE(transaction.IsOpen());
  }
  {
    // This one is made from the workspace directly, and since it is left uncommitted, its scope
    // end rolls the row back.
    Transaction transaction(ws);
    AddTransaction(db, QStringLiteral("dropped"), 2);
  }
  EXPECT_EQ(ws.TransactionLevel(), 0);
  EXPECT_EQ(CountRows(db), 1);
}

// Each transaction counts as open from its making until it is committed, rolled back or left:
// what the tests' message box doubles look at before they show a box.
TEST_F(TransactionTest, TheProcessCountsItsOpenTransactions) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  // Counts are checked relative to this value, since the count covers the whole process.
  const int before = OpenTransactionCount();
  {
    Transaction outer(db);
    EXPECT_EQ(OpenTransactionCount(), before + 1);
    {
      Transaction inner(ws);
      EXPECT_EQ(OpenTransactionCount(), before + 2);
      inner.Rollback();
      // Rollback drops the count at once, not at scope end.
      EXPECT_EQ(OpenTransactionCount(), before + 1);
    }
    {
      Transaction left(ws);  // ended by its scope
    }
    // The left transaction stopped counting when its scope ended.
    EXPECT_EQ(OpenTransactionCount(), before + 1);
    outer.Commit();
    EXPECT_EQ(OpenTransactionCount(), before);
  }
  EXPECT_THROW(
      {
        Transaction failing(db);
        throw std::runtime_error("failed half way");
      },
      std::runtime_error);
  // Unwinding through the scope ended that transaction too.
  EXPECT_EQ(OpenTransactionCount(), before);
}

TEST_F(TransactionTest, AnErrorPassingThroughRollsBack) {
  Database db = CashbookDatabase();
  EXPECT_THROW(
      {
        Transaction transaction(db);
        AddTransaction(db, QStringLiteral("A"), 1);
        throw std::runtime_error("failed half way");
      },
      std::runtime_error);
  // The destructor, run while unwinding, rolled back, so no level is open and no row is left.
  EXPECT_EQ(DBEngine().Workspaces(0).TransactionLevel(), 0);
  EXPECT_EQ(CountRows(db), 0);
}

TEST_F(TransactionTest, AnInnerLevelRollsBackAloneAndLevelsLeftOpenInsideGoWithTheOuter) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  {
    Transaction outer(ws);
    AddTransaction(db, QStringLiteral("outer"), 1);
    {
      Transaction inner(ws);
      AddTransaction(db, QStringLiteral("inner"), 2);
    }
    // The inner level, left open at its scope end, was rolled back alone, and the outer one is
    // still open to commit its row.
    EXPECT_EQ(ws.TransactionLevel(), 1);
    outer.Commit();
  }
  EXPECT_EQ(CountRows(db), 1);
  {
    Transaction outer(ws);
    // This raises the level to 2 without a Transaction object; the outer's scope end ends both
    // levels, so neither the level nor the row survives.
    ws.BeginTrans();  // begun by hand inside and never ended
    AddTransaction(db, QStringLiteral("inner"), 2);
  }
  EXPECT_EQ(ws.TransactionLevel(), 0);
  EXPECT_EQ(CountRows(db), 1);
}

TEST_F(TransactionTest, ACommitInOrderThatFailsEndsTheLevel) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  {
    Transaction transaction(ws);
    AddTransaction(db, QStringLiteral("A"), 1);
    // The function given for db raises, the error passes out of CommitInOrder, and afterwards the
    // transaction is closed and the level is gone.
    EXPECT_THROW(transaction.CommitInOrder({db}, [](const Database&) { vb::Raise(vb::kErrInternal); }), vb::VbError);
    EXPECT_FALSE(transaction.IsOpen());
    EXPECT_EQ(ws.TransactionLevel(), 0);
  }
  // The row was rolled back, not committed.
  EXPECT_EQ(CountRows(db), 0);
}

TEST_F(TransactionTest, RollbackEndsTheLevelAtOnce) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  Transaction transaction(ws);
  AddTransaction(db, QStringLiteral("A"), 1);
  transaction.Rollback();
  EXPECT_EQ(ws.TransactionLevel(), 0);
  EXPECT_EQ(CountRows(db), 0);
}

TEST_F(TransactionTest, ADatabaseNotSetHasNoWorkspace) {
  // A Database that was never set raises on construction, and no level is begun.
  EXPECT_EQ(ErrorOf([] { Transaction transaction{Database()}; }), vb::kErrObjectVariableNotSet);
  EXPECT_EQ(DBEngine().Workspaces(0).TransactionLevel(), 0);
}

#ifndef NDEBUG
// This only runs in debug builds, where assert is compiled in: the second Commit on an ended
// transaction aborts with the assert's message.
TEST_F(TransactionTest, CommittingTwiceIsCaughtByItsAssert) {
  Database db = CashbookDatabase();
  EXPECT_DEATH(
      {
        Transaction transaction(db);
        transaction.Commit();
        transaction.Commit();
      },
      "committing a transaction that has ended");
}
#endif

TEST_F(TransactionTest, ScopedCloseClosesWhatTheHandlesHoldAtScopeEnd) {
  Database db = CashbookDatabase();
  Recordset unset;
  Recordset closedEarly = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  Recordset opened;
  Database second = NewDatabase(QStringLiteral("Second.mdb"));
  {
    // The closer takes the handles themselves, so at scope end it closes what each one then holds,
    // including a recordset set after it was made.
    ScopedClose closing(unset, closedEarly, opened, second);
    closedEarly.Close();
    opened = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);  // set after the closer
  }
  // A handle that was never set is left as it was.
  EXPECT_TRUE(unset.IsNothing());
  EXPECT_EQ(ErrorOf([&] { (void)opened.EOF_(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { second.TableDefs().Refresh(); }), kErrObjectInvalid);
  // db was not named, so counting through it raises nothing.
  EXPECT_EQ(ErrorOf([&] { (void)CountRows(db); }), 0);  // what was not named stays open
}

TEST_F(TransactionTest, AHandleIsOpenUntilItOrItsDatabaseIsClosed) {
  Database db = CashbookDatabase();
  Database other = NewDatabase(QStringLiteral("Second.mdb"));
  Recordset open = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  Recordset closed = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenSnapshot);
  closed.Close();
  Recordset onClosedDatabase = other.OpenRecordset(QStringLiteral("SELECT 1 AS One"), dbOpenSnapshot);
  other.Close();
  // Each IsOpen is read when its case is built, after the closes above.
  const struct {
    const char* name;
    bool isOpen;
    bool expected;
  } cases[] = {
      {"a recordset not set", Recordset().IsOpen(), false},
      {"an open recordset", open.IsOpen(), true},
      {"a closed recordset", closed.IsOpen(), false},
      {"a recordset of a closed database", onClosedDatabase.IsOpen(), false},
      {"a database not set", Database().IsOpen(), false},
      {"an open database", db.IsOpen(), true},
      {"a closed database", other.IsOpen(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.isOpen, c.expected) << c.name;
  // Closing what is not open is still the old engine's error.
  EXPECT_EQ(ErrorOf([&] { closed.Close(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { onClosedDatabase.Close(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { other.Close(); }), kErrObjectInvalid);
}

}  // namespace
}  // namespace dao::test
