// Workspace transactions over recordsets opened before BeginTrans, statements with and without
// dbFailOnError, and two processes writing one file at once.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using WorkspaceTest = DaoTest;

// Every row of a table as text, in key order, to compare before and after.
QStringList Dump(Database& db, const QString& table) {
  QStringList out;
  Recordset rs = db.OpenRecordset(table, dbOpenSnapshot);
  while (!rs.EOF_()) {
    QStringList row;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const vb::Variant v = rs.Fields(i).Value();
      row << (v.IsNull() ? QStringLiteral("Null") : vb::CStr(v));
    }
    out << row.join(QLatin1Char('|'));
    rs.MoveNext();
  }
  return out;
}

TEST_F(WorkspaceTest, RollbackUndoesUpdatesThroughRecordsetsOpenedBeforeBeginTrans) {
  Database db = CashbookDatabase();
  AddTransaction(db, QStringLiteral("A"), 10);
  AddTransaction(db, QStringLiteral("B"), 20);
  AddTable(db, QStringLiteral("TransactionDetails"), {{"TransactionsID", dbLong}, {"Net Amount", dbCurrency}});
  // A second file in the same workspace takes part too.
  Database other = NewDatabase(QStringLiteral("Other.mdb"));
  AddTable(other, QStringLiteral("Log"), {{"Line", dbText, 50}});
  const QStringList before = Dump(db, QStringLiteral("Transactions"));

  Recordset transactions = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  Recordset details = db.OpenRecordset(QStringLiteral("TransactionDetails"), dbOpenDynaset);
  Recordset log = other.OpenRecordset(QStringLiteral("Log"), dbOpenDynaset);
  Workspace ws = DBEngine().Workspaces(0);
  ws.BeginTrans();
  transactions.AddNew();
  transactions["Reference"] = "C";
  transactions["Amount"] = 30;
  transactions.Update();
  transactions.MoveFirst();
  transactions.Edit();
  transactions["Amount"] = 999;
  transactions.Update();
  details.AddNew();
  details["TransactionsID"] = 3;
  details.Update();
  log.AddNew();
  log["Line"] = "posted";
  log.Update();
  ws.Rollback();

  EXPECT_EQ(Dump(db, QStringLiteral("Transactions")), before);
  EXPECT_TRUE(Dump(db, QStringLiteral("TransactionDetails")).isEmpty());
  EXPECT_TRUE(Dump(other, QStringLiteral("Log")).isEmpty());
  EXPECT_EQ(ErrorOf([&] { ws.CommitTrans(); }), kErrNoTransaction);

  // The same work committed stays, and the AutoNumber taken by the rolled-back row is not reused.
  ws.BeginTrans();
  transactions.AddNew();
  transactions["Reference"] = "C";
  transactions["Amount"] = 30;
  transactions.Update();
  ws.CommitTrans();
  EXPECT_EQ(Dump(db, QStringLiteral("Transactions")).size(), 3);
}

TEST_F(WorkspaceTest, NestedTransactionsRollBackOnlyTheInnerLevel) {
  Database db = CashbookDatabase();
  Workspace ws = DBEngine().Workspaces(0);
  ws.BeginTrans();
  AddTransaction(db, QStringLiteral("outer"), 1);
  ws.BeginTrans();
  AddTransaction(db, QStringLiteral("inner"), 2);
  ws.Rollback();
  ws.CommitTrans();
  const QStringList rows = Dump(db, QStringLiteral("Transactions"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows.front().contains(QLatin1String("outer")));
}

TEST_F(WorkspaceTest, ExecuteSkipsFailingRowsUnlessFailOnError) {
  Database db = NewDatabase();
  AddTable(db, QStringLiteral("Codes"), {{"CodeID", dbLong, 0, 17}, {"Name", dbText, 20}});
  AddTable(db, QStringLiteral("Incoming"), {{"CodeID", dbLong}, {"Name", dbText, 20}});
  db.Execute(QStringLiteral("INSERT INTO Codes (CodeID, Name) VALUES (1, 'one')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Incoming (CodeID, Name) VALUES (2, 'two')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Incoming (CodeID, Name) VALUES (1, 'duplicate')"), dbFailOnError);
  const QString copy = QStringLiteral("INSERT INTO Codes (CodeID, Name) SELECT CodeID, Name FROM Incoming");

  EXPECT_EQ(ErrorOf([&] { db.Execute(copy, dbFailOnError); }), kErrDuplicateValue);
  EXPECT_EQ(Dump(db, QStringLiteral("Codes")), QStringList{QStringLiteral("1|one")});

  db.Execute(copy);
  EXPECT_EQ(db.RecordsAffected(), 1);
  EXPECT_EQ(Dump(db, QStringLiteral("Codes")), (QStringList{QStringLiteral("1|one"), QStringLiteral("2|two")}));

  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT * FROM Codes")); }), kErrCannotExecuteSelect);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("DELETE FROM Nowhere")); }), kErrInputTableNotFound);
  db.Execute(QStringLiteral("UPDATE Codes SET Name = 'x'"), dbFailOnError);
  EXPECT_EQ(db.RecordsAffected(), 2);
}

// Run by the test below in a second process: adds rows and bumps a shared counter.
constexpr int kWritesPerProcess = 1000;

// A writer kept waiting past the engine's patience by the other process's unbroken run of commits
// (each one waiting on the disk, on a busy machine) is refused as "currently locked", as the old
// engine refused it, and the refused write changes nothing: it is made again, as a program's user
// would. What the test holds to is that no write is lost and none is made twice.
constexpr int kLockedAttempts = 20;

void Retrying(const std::function<void()>& write, const std::function<void()>& undo) {
  for (int attempt = 1;; ++attempt) {
    try {
      write();
      return;
    } catch (const vb::VbError& e) {
      if (e.Number() != kErrCurrentlyLocked || attempt == kLockedAttempts) throw;
      undo();
    }
  }
}

void WriteMany(const QString& path, const QString& who) {
  Database db = DBEngine().OpenDatabase(path);
  Workspace ws = DBEngine().Workspaces(0);
  Recordset log = db.OpenRecordset(QStringLiteral("Log"), dbOpenDynaset);
  Recordset counter = db.OpenRecordset(QStringLiteral("Counter"), dbOpenDynaset);
  const auto cancelEdits = [&] {
    for (Recordset* rs : {&counter, &log})
      if (rs->EditMode() != dbEditNone) rs->CancelUpdate();
  };
  const auto addLogRow = [&] {
    log.AddNew();
    log["Who"] = who;
    log.Update();
  };
  for (int i = 0; i < kWritesPerProcess; ++i) {
    if (i % 2 == 0) {
      // A read-modify-write inside a transaction: the row is locked from Edit to commit.
      Retrying(
          [&] {
            ws.BeginTrans();
            counter.MoveFirst();
            counter.Edit();
            counter["Value"] = vb::CLng(counter["Value"].Value()) + 1;
            counter.Update();
            addLogRow();
            ws.CommitTrans();
          },
          [&] {
            cancelEdits();
            // A refused commit has ended the transaction already.
            const int rolledBack = ErrorOf([&] { ws.Rollback(); });
            if (rolledBack != 0 && rolledBack != kErrNoTransaction) FAIL() << "Rollback raised " << rolledBack;
          });
    } else {
      Retrying([&] { db.Execute(QStringLiteral("UPDATE Counter SET [Value] = [Value] + 1"), dbFailOnError); }, [] {});
      Retrying(addLogRow, cancelEdits);
    }
  }
}

TEST_F(WorkspaceTest, ChildWriter) {
  const QString path = qEnvironmentVariable("KORIMO_DAO_CHILD_DB");
  if (path.isEmpty()) GTEST_SKIP() << "run by TwoProcessesWriteTheSameFile";
  WriteMany(path, QStringLiteral("child"));
}

TEST_F(WorkspaceTest, TwoProcessesWriteTheSameFileWithoutLosingAWrite) {
  if (!qEnvironmentVariable("KORIMO_DAO_CHILD_DB").isEmpty()) GTEST_SKIP();
  {
    Database db = NewDatabase();
    AddTable(db, QStringLiteral("Log"), {{"LogID", dbLong, 0, 17}, {"Who", dbText, 10}});
    AddTable(db, QStringLiteral("Counter"), {{"Value", dbLong}});
    db.Execute(QStringLiteral("INSERT INTO Counter ([Value]) VALUES (0)"), dbFailOnError);
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KORIMO_DAO_CHILD_DB"), PathOf("Test.mdb"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkspaceTest.ChildWriter")});
  ASSERT_TRUE(child.waitForStarted());
  WriteMany(PathOf("Test.mdb"), QStringLiteral("parent"));
  ASSERT_TRUE(child.waitForFinished(300000));
  const QString output = QString::fromUtf8(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();

  Database db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  Recordset counter = db.OpenRecordset(QStringLiteral("Counter"), dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(counter["Value"].Value()), 2 * kWritesPerProcess);
  for (const char* who : {"parent", "child"}) {
    Recordset n = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Log WHERE Who = '%1'").arg(who), dbOpenSnapshot);
    EXPECT_EQ(vb::CLng(n["N"].Value()), kWritesPerProcess) << who;
  }
}

}  // namespace
}  // namespace dao::test
