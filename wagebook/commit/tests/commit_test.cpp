// Committing a pay over the two files: the farm's posting and its record, the pay's reference,
// a second posting refused, and a failure at every write step in turn.
#include "wagebook/commit/basCashbook.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/ErrorOf.h"
#include "wagebook/commit/tests/CashbookFixture.h"

#include <QDir>
#include <QFile>

namespace wagebook {
namespace {

using korimo::test::ErrorOf;
using test::CashbookTest;

class CommitTest : public CashbookTest {
 protected:
  void TearDown() override {
    session.CommitStepSeam = nullptr;
    CashbookTest::TearDown();
  }
  CommitRequest Request(bool cashbook = true) {
    return CommitRequest{QStringLiteral("PAY-9"), QStringLiteral("42"), QStringLiteral("Weekly up to 14/03/2010"),
                         payDate, cashbook};
  }
  CommitOutcome Commit(bool cashbook = true) {
    dao::Recordset pay = Pay();
    const CommitOutcome outcome = CommitPay(session, pay, Request(cashbook));
    pay.Close();
    return outcome;
  }
  QString PayRow() {
    dao::Recordset rs =
        session.WageDB.OpenRecordset("SELECT Reference, PaymentDate FROM Wages WHERE WageID = 1", dao::dbOpenSnapshot);
    const QString row = Text(rs[0].Value()) + "|" + Text(rs[1].Value());
    rs.Close();
    return row;
  }
  QString LastReference() {
    dao::Recordset rs = session.WageDB.OpenRecordset("Reference", dao::dbOpenSnapshot);
    const QString last = rs.EOF_() ? QString("none") : Text(rs[0].Value());
    rs.Close();
    return last;
  }
  QStringList Postings() {
    return Rows("WagePostings", {"WageID", "Reference", "PaymentDate", "ProposedReference", "TransactionsIDs"});
  }
  // Fresh files.
  void Rebuild() {
    CashbookTest::TearDown();
    QDir(test::DataFolder(temp)).removeRecursively();
    CashbookTest::SetUp();
  }
  // The identity and the record's table, as a first commit leaves them.
  void Prepare() {
    WageFileID(session, true);
    dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
    EnsureWagePostings(farm);
    farm.Close();
  }
};

TEST_F(CommitTest, ThePostingItsRecordAndThePayLandTogether) {
  Payee(true);
  suite::ScopedComponents components;
  EXPECT_EQ(Commit(), CommitOutcome::kCommitted);
  EXPECT_EQ(NewTransactions().size(), 2);
  EXPECT_EQ(PayRow(), "PAY-9|17/03/2010");
  EXPECT_EQ(LastReference(), "42");
  EXPECT_EQ(Postings(), QStringList({"1|PAY-9|17/03/2010|42|4 5"}));
  EXPECT_FALSE(WageFileID(session, false).isEmpty());

  // The database refuses a second posting of the pay, whatever the wage side says.
  Wage("UPDATE Wages SET Reference = Null");
  const QString farm = FarmDump();
  EXPECT_EQ(ErrorOf([&] { Commit(); }), 3022);
  EXPECT_EQ(FarmDump(), farm);
  EXPECT_EQ(PayRow(), "Null|17/03/2010");
}

// Each commit asks for the wage file's identity: it is made when the file has none and read from
// the file's properties once for each open of the file. An open keeps what it read even when
// another open changes the property; the file opened anew, or another file, is read again.
TEST_F(CommitTest, TheWageFileIdentityIsReadOnceForEachOpen) {
  const auto reopen = [&] {
    session.WageDB.Close();
    session.WageDB = dao::DBEngine().OpenDatabase(test::WagePath(temp));
  };
  const auto setThroughAnotherOpen = [&](const QString& id) {
    dao::Database other = dao::DBEngine().OpenDatabase(test::WagePath(temp));
    other.Properties(QStringLiteral("WageFileID")).SetValue(vb::Variant(id));
    other.Close();
  };
  EXPECT_EQ(WageFileID(session, false), "");
  const QString made = WageFileID(session, true);
  EXPECT_EQ(made.size(), 38);
  EXPECT_EQ(WageFileID(session, false), made);
  setThroughAnotherOpen(QStringLiteral("{OTHER}"));
  EXPECT_EQ(WageFileID(session, false), made);
  EXPECT_EQ(WageFileID(session, true), made);
  reopen();
  EXPECT_EQ(WageFileID(session, false), "{OTHER}");
  setThroughAnotherOpen(made);
  EXPECT_EQ(WageFileID(session, true), "{OTHER}");
  reopen();
  EXPECT_EQ(WageFileID(session, true), made);
  // A closed file cannot be asked.
  session.WageDB.Close();
  EXPECT_EQ(ErrorOf([&] { WageFileID(session, false); }), 3420);
  session.WageDB = dao::Database();
  // Fresh files: the new wage file has no identity until one is made, and keeps the one made.
  Rebuild();
  EXPECT_EQ(WageFileID(session, false), "");
  const QString second = WageFileID(session, true);
  EXPECT_EQ(second.size(), 38);
  EXPECT_NE(second, made);
  reopen();
  EXPECT_EQ(WageFileID(session, false), second);
}

TEST_F(CommitTest, WithoutTheCashbookOnlyThePayChanges) {
  Prepare();
  const QString farm = FarmDump();
  EXPECT_EQ(Commit(false), CommitOutcome::kCommitted);
  EXPECT_EQ(FarmDump(), farm);
  EXPECT_EQ(PayRow(), "PAY-9|17/03/2010");
  EXPECT_EQ(LastReference(), "42");
}

TEST_F(CommitTest, OlderFarmFilesGetTheRecordTableOnTheirFirstCommit) {
  dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
  farm.Execute("DROP TABLE WagePostings", dao::dbFailOnError);
  farm.Close();
  suite::ScopedComponents components;
  EXPECT_EQ(Commit(), CommitOutcome::kCommitted);
  EXPECT_EQ(Postings().size(), 1);
}

// A failure at each write step in turn, and from there on (as a disk that has filled up).
TEST_F(CommitTest, AFailureAtEachStepLeavesBothFilesOrCompletesTheCommit) {
  for (const bool electronic : {false, true}) {
    // The steps of a whole commit, in order.
    std::vector<QString> steps;
    Rebuild();
    Payee(electronic);
    session.CommitStepSeam = [&](const QString& step) { steps.push_back(step); };
    {
      suite::ScopedComponents components;
      ASSERT_EQ(Commit(), CommitOutcome::kCommitted);
    }
    session.CommitStepSeam = nullptr;
    ASSERT_EQ(steps.back(), "commit Wage32");
    ASSERT_EQ(steps[steps.size() - 2], "commit Farm32");
    // The rows, the record, the pay, LastReference and the two commits.
    EXPECT_EQ(steps.size(), electronic ? 12u : 10u);

    for (size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(QString("%1 PAYE, failing at %2 (%3)")
                       .arg(electronic ? "electronic" : "manual")
                       .arg(k)
                       .arg(steps[k])
                       .toStdString());
      Rebuild();
      Payee(electronic);
      Prepare();
      const QString farmBefore = FarmDump();
      const QString wageBefore = WageDump();
      size_t call = 0;
      session.CommitStepSeam = [&](const QString&) {
        if (call++ >= k) vb::Raise(3026, "Disk full");
      };
      suite::ScopedComponents components;
      if (steps[k] != "commit Wage32") {
        EXPECT_EQ(ErrorOf([&] { Commit(); }), 3026);
        EXPECT_EQ(FarmDump(), farmBefore);
        EXPECT_EQ(WageDump(), wageBefore);
        EXPECT_EQ(PayRow(), "Null|Null");
        continue;
      }
      // The farm holds the posting; the pay's reference waits for the next start.
      EXPECT_EQ(Commit(), CommitOutcome::kPostedPending);
      EXPECT_EQ(Postings().size(), 1);
      EXPECT_EQ(NewTransactions().size(), electronic ? 2 : 1);
      EXPECT_EQ(WageDump(), wageBefore);
      session.CommitStepSeam = nullptr;
      CompletePendingCommits(session);
      EXPECT_EQ(PayRow(), "PAY-9|17/03/2010");
      EXPECT_EQ(LastReference(), "42");
      // Done once: nothing more to do, and never a second posting.
      const QString wageDone = WageDump();
      CompletePendingCommits(session);
      EXPECT_EQ(WageDump(), wageDone);
      EXPECT_EQ(Postings().size(), 1);
    }
  }
}

TEST_F(CommitTest, AWageCommitThatFailsOnceIsFinishedAtOnce) {
  suite::ScopedComponents components;
  bool failed = false;
  session.CommitStepSeam = [&](const QString& step) {
    if (step == "commit Wage32" && !failed) {
      failed = true;
      vb::Raise(3026, "Disk full");
    }
  };
  EXPECT_EQ(Commit(), CommitOutcome::kCommitted);
  EXPECT_TRUE(failed);
  EXPECT_EQ(PayRow(), "PAY-9|17/03/2010");
}

TEST_F(CommitTest, PendingCommitsSkipPaysGoneOrGivenTheirReference) {
  Prepare();
  Wage("INSERT INTO Wages (WageID, EmployeeID, [Date], TakeHome) VALUES (2, 1, #3/21/2010#, 10)");
  Wage("INSERT INTO Wages (WageID, EmployeeID, [Date], TakeHome) VALUES (3, 1, #3/28/2010#, 10)");
  const QString identity = WageFileID(session, false);
  for (const auto& [wage, ref] : {std::pair{1, "A1"}, std::pair{2, "A2"}, std::pair{3, "A3"}}) {
    Farm(QString("INSERT INTO WagePostings (WageFileID, WageID, Reference, PaymentDate, ProposedReference, "
                 "TransactionsIDs) VALUES ('%1', %2, '%3', #3/30/2010#, 'P%2', '9')")
             .arg(identity)
             .arg(wage)
             .arg(ref));
  }
  // Another wage file's posting of a pay with the same WageID is not ours.
  Farm("INSERT INTO WagePostings (WageFileID, WageID, Reference, ProposedReference) VALUES ('{OTHER}', 4, 'X', 'X')");
  Wage("INSERT INTO Wages (WageID, EmployeeID) VALUES (4, 1)");
  Wage("DELETE FROM Wages WHERE WageID = 2");
  Wage("UPDATE Wages SET Reference = 'KEPT' WHERE WageID = 3");
  suite::ScopedComponents components;
  CompletePendingCommits(session);
  EXPECT_EQ(PayRow(), "A1|30/03/2010");
  dao::Recordset rs =
      session.WageDB.OpenRecordset("SELECT WageID, Reference FROM Wages ORDER BY WageID", dao::dbOpenSnapshot);
  QStringList pays;
  for (; !rs.EOF_(); rs.MoveNext()) pays << Text(rs[0].Value()) + "=" + Text(rs[1].Value());
  rs.Close();
  EXPECT_EQ(pays, QStringList({"1=A1", "3=KEPT", "4=Null"}));
  EXPECT_EQ(LastReference(), "P1");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(CommitTest, StartUpFinishesPendingCommitsAndPassesOverAMissingFarm) {
  suite::ScopedComponents components;
  CompletePendingCommitsAtStart(session);  // no identity yet: nothing
  Prepare();
  QFile::remove(test::FarmPath(temp));
  CompletePendingCommitsAtStart(session);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace wagebook
