// A wage book killed while it commits, at every write step and at random moments, and two
// committing at once: after the start-up's recovery neither file has changed or both hold the
// commit, no pay is posted twice, and every account's Balance and Count run on unbroken.
#include "wagebook/commit/basCashbook.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "wagebook/commit/tests/CashbookFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <map>

namespace wagebook {
namespace {

class CommitKillTest : public test::CashbookTest {
 protected:
  void SetUp() override {
    CashbookTest::SetUp();
    Payee(true);
    Wage("INSERT INTO Employees (EmployeeID, AddressID, BankID, EnterpriseID) VALUES (2, 1, 3, 2)");
    for (int id = 2; id <= kPays; ++id) {
      Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, TakeHome, TotalTaxable, "
                          "Deductions, NonTaxAllow, PAYE) VALUES (%1, %2, #3/14/2010#, 40, %3, %4, 20, 30, %5)")
               .arg(id)
               .arg(id > kPays / 2 ? 2 : 1)
               .arg(400 + id)
               .arg(480 + id)
               .arg(80));
    }
    WageFileID(session, true);
    dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
    EnsureWagePostings(farm);
    farm.Close();
    // The child opens the files itself; this process keeps the wage file closed meanwhile.
    session.WageDB.Close();
    session.WageDB = dao::Database();
  }
  void Reopen() { session.WageDB = dao::DBEngine().OpenDatabase(test::WagePath(temp)); }
  void Release() {
    session.WageDB.Close();
    session.WageDB = dao::Database();
  }

  // Runs the child on pays first..last; kills it after `killAfterMs` (< 0: never), or it kills
  // itself at write step `dieAt`. True when it ended by a kill.
  bool RunChild(int first, int last, int dieAt, int killAfterMs) {
    QProcess child;
    QStringList args{QString::number(first), QString::number(last)};
    if (dieAt >= 0) args << QString::number(dieAt);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(COMMIT_CHILD), args);
    EXPECT_TRUE(child.waitForStarted());
    if (killAfterMs >= 0) {
      if (!child.waitForFinished(killAfterMs)) child.kill();  // SIGKILL
    }
    if (child.state() != QProcess::NotRunning) {
      EXPECT_TRUE(child.waitForFinished(60000));
    }
    return child.exitStatus() == QProcess::CrashExit;
  }

  // What the files say about one pay: posted in the farm file, committed in the wage file.
  struct State {
    bool posted = false;
    bool committed = false;
  };
  State StateOf(int wageID) {
    State s;
    s.posted = !Rows("WagePostings", {"WageID"}, QStringLiteral("WHERE WageID = %1").arg(wageID)).isEmpty();
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(wageID), dao::dbOpenSnapshot);
    s.committed = !rs[0].Value().IsNull();
    rs.Close();
    return s;
  }

  // Every account's rows in key order: each Count one more than the last, each Balance the last
  // plus the row's Amount; every posting's rows present, no pay posted twice.
  void ExpectChainsUnbroken() {
    std::map<QString, std::pair<vb::Currency, std::int32_t>> last;
    for (const QString& row :
         Rows("Transactions", {"BanksID", "Amount", "Balance", "Count"}, "ORDER BY TransactionsID")) {
      const QStringList f = row.split('|');
      const vb::Currency amount = vb::CCur(vb::Variant(f[1]));
      const vb::Currency balance = vb::CCur(vb::Variant(f[2]));
      const std::int32_t count = f[3].toInt();
      const auto it = last.find(f[0]);
      if (it != last.end()) {
        EXPECT_EQ(count, it->second.second + 1) << "bank " << f[0].toStdString() << ": " << row.toStdString();
        EXPECT_EQ(balance, it->second.first + amount) << "bank " << f[0].toStdString() << ": " << row.toStdString();
      }
      last[f[0]] = {balance, count};
    }
    const QStringList postings = Rows("WagePostings", {"WageID"});
    EXPECT_EQ(QSet<QString>(postings.begin(), postings.end()).size(), postings.size());
    // Two rows per posting (electronic PAYE), beyond the three earlier ones.
    EXPECT_EQ(Rows("Transactions", {"TransactionsID"}).size(), 3 + 2 * postings.size());
  }

  static constexpr int kPays = 60;
};

TEST_F(CommitKillTest, KilledAtEveryWriteStep) {
  // A commit with electronic PAYE: 5 rows, the record, the pay, LastReference, two commits.
  constexpr int kSteps = 12;
  int before = 0, between = 0, after = 0;
  for (int step = 0; step <= kSteps; ++step) {
    const int wageID = step + 1;
    Reopen();
    const QString farmBefore = FarmDump();
    const QString wageBefore = WageDump();
    Release();
    const bool killed = RunChild(wageID, wageID, step, -1);
    EXPECT_EQ(killed, step < kSteps) << step;

    Reopen();
    const State s = StateOf(wageID);
    if (!s.posted) {
      ++before;
      EXPECT_EQ(FarmDump(), farmBefore) << step;
      EXPECT_EQ(WageDump(), wageBefore) << step;
      EXPECT_LE(step, 10) << "killed after the farm's commit, yet nothing posted";
    } else if (!s.committed) {
      ++between;
      EXPECT_EQ(step, 11) << "only a kill between the two commits leaves the pay waiting";
    } else {
      ++after;
    }
    // The start-up's recovery.
    {
      suite::ScopedComponents components;
      CompletePendingCommitsAtStart(session);
      EXPECT_TRUE(components.errorLog.Reports().empty());
    }
    const State r = StateOf(wageID);
    EXPECT_EQ(r.posted, r.committed) << step;
    ExpectChainsUnbroken();
    Release();
  }
  std::printf("killed through the seam: %d before the farm's commit, %d between the commits, %d after both\n", before,
              between, after);
  EXPECT_EQ(before, 11);
  EXPECT_EQ(between, 1);
  EXPECT_EQ(after, 1);
}

TEST_F(CommitKillTest, KilledAtRandomMoments) {
  // How long one commit takes here, to spread the kills over it.
  QElapsedTimer timer;
  timer.start();
  RunChild(1, 1, -1, -1);
  const int runMs = std::max<int>(20, static_cast<int>(timer.elapsed()));
  int before = 0, between = 0, after = 0;
  QRandomGenerator random(20260312);
  for (int wageID = 2; wageID <= 41; ++wageID) {
    Reopen();
    const QString farmBefore = FarmDump();
    const QString wageBefore = WageDump();
    Release();
    RunChild(wageID, wageID, -1, static_cast<int>(random.bounded(runMs + runMs / 4)));
    Reopen();
    const State s = StateOf(wageID);
    if (!s.posted) {
      ++before;
      EXPECT_FALSE(s.committed);
      EXPECT_EQ(FarmDump(), farmBefore) << wageID;
      EXPECT_EQ(WageDump(), wageBefore) << wageID;
    } else if (!s.committed) {
      ++between;
    } else {
      ++after;
    }
    CompletePendingCommitsAtStart(session);
    const State r = StateOf(wageID);
    EXPECT_EQ(r.posted, r.committed) << wageID;
    ExpectChainsUnbroken();
    Release();
  }
  std::printf("killed at random over %d ms: %d before the farm's commit, %d between the commits, %d after both\n",
              runMs, before, between, after);
}

TEST_F(CommitKillTest, TwoWageBooksPostingToOneBankAtOnce) {
  const int half = kPays / 2;
  QProcess a;
  QProcess b;
  a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  a.start(QStringLiteral(COMMIT_CHILD), {QStringLiteral("1"), QString::number(half)});
  b.start(QStringLiteral(COMMIT_CHILD), {QString::number(half + 1), QString::number(kPays)});
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  EXPECT_EQ(a.exitCode(), 0);
  EXPECT_EQ(b.exitCode(), 0);
  Reopen();
  EXPECT_EQ(Rows("WagePostings", {"WageID"}).size(), kPays);
  ExpectChainsUnbroken();
  // Both wage books' rows are on bank 3, counting on from the earlier row's 7.
  const QStringList counts = Rows("Transactions", {"Count"}, "WHERE BanksID = 3 ORDER BY TransactionsID");
  ASSERT_EQ(counts.size(), kPays + 1);
  EXPECT_EQ(counts.last(), QString::number(7 + kPays));
  Release();
}

}  // namespace
}  // namespace wagebook
