// One commit of a pay with electronic PAYE on a large station: the scaled demo (500 employees,
// 300 pays each) with a bank book of 10,000 and then 100,000 earlier cashbook rows on the
// employee's bank (the argument; the book grows between the two sizes, so run them in the order
// registered). One iteration is the whole commit: the lookups, the posting (two Transactions rows,
// five details) under the farm's write lock, its WagePostings record, the pay's reference and
// LastReference, and the two commits, farm first. Its time should not grow with the book. Between
// iterations (untimed) the pay is made uncommitted again, its record and the rows it posted
// removed, so every iteration posts the same pay on a book of the same size. The removal goes
// through the connections the commit uses (the wage session's, and the farm file as the commit
// opens it, kept open from one open to the next), as the baseline's does: no second connection
// writes to the farm file between commits, so none has the commit read its pages anew.
//
// The baseline writes the same rows with plain SQLite in the same two files, both in WAL mode with
// synchronous=FULL as the layer opens them: the two accounts' last rows read under BEGIN
// IMMEDIATE, the seven inserts, the two updates (the pay given its reference, as ours does, so the
// wage file's commit has a page to write and flush), two commits; its removal runs on the same two
// connections.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/Smoke.h"
#include "CommonCode/krFunctions.h"
#include "bench/support/ScaledStation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "wagebook/commit/basCashbook.h"
#include "wagebook/core/WageSession.h"

namespace {

// The large station of its own (the commits write to it), with the last pay made uncommitted,
// electronic PAYE set up and the bank's earlier rows.
class CommitStation {
 public:
  // The station with a book of at least `rows` rows on the employee's bank.
  static CommitStation& Get(int rows) {
    static CommitStation station;
    station.station_.Use();
    station.Grow(rows);
    return station;
  }
  QString Data(const QString& file) const { return station_.Data(file); }
  std::int32_t wageID = 0;
  std::int32_t employeeID = 0;
  std::int32_t bank = 0;
  // The book's last TransactionsID: rows after it are the benchmark's own postings.
  std::int32_t bookEnd = 0;

  // Takes the iteration's commit back (untimed): the pay uncommitted, its record and rows gone.
  // The farm file is opened as the commit opens it, so the kept connection the commit takes up
  // is the one that writes here.
  void Undo(dao::Database& wage) const {
    wage.Execute(QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = %1").arg(wageID), dao::dbFailOnError);
    dao::Database farm = dao::DBEngine().Workspaces(0).OpenDatabase(Data(QStringLiteral("Farm32.mdb")), false, false);
    farm.Execute(QStringLiteral("DELETE FROM WagePostings"), dao::dbFailOnError);
    farm.Execute(QStringLiteral("DELETE FROM TransactionDetails WHERE TransactionsID > %1").arg(bookEnd),
                 dao::dbFailOnError);
    farm.Execute(QStringLiteral("DELETE FROM Transactions WHERE TransactionsID > %1").arg(bookEnd), dao::dbFailOnError);
    farm.Close();
  }

 private:
  CommitStation() {
    dao::Database wage = dao::DBEngine().OpenDatabase(Data(QStringLiteral("Wage32.mdb")));
    dao::Recordset last = wage.OpenRecordset(
        QStringLiteral("SELECT TOP 1 WageID, EmployeeID FROM Wages ORDER BY WageID DESC"), dao::dbOpenSnapshot);
    wageID = vb::CLng(last[0].Value());
    employeeID = vb::CLng(last[1].Value());
    last.Close();
    wage.Execute(QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = %1").arg(wageID), dao::dbFailOnError);
    dao::Recordset emp = wage.OpenRecordset(
        QStringLiteral("SELECT BankID FROM Employees WHERE EmployeeID = %1").arg(employeeID), dao::dbOpenSnapshot);
    bank = vb::CLng(emp[0].Value());
    emp.Close();
    wage.Close();

    dao::Database farm = dao::DBEngine().OpenDatabase(Data(QStringLiteral("Farm32.mdb")));
    farm.Execute(QStringLiteral("DELETE FROM PayeInfo"), dao::dbFailOnError);
    farm.Execute(QStringLiteral("INSERT INTO PayeInfo (WageAccount, PayeAccount, PaymentAccount, AdjustAccount, "
                                "PayeNonCash, PayeAddressID) VALUES (401001, 401002, 401005, 401008, True, 6)"),
                 dao::dbFailOnError);
    wagebook::EnsureWagePostings(farm);
    farm.Close();
  }

  void Grow(int rows) {
    if (rows <= grown_) return;
    dao::Database farm = dao::DBEngine().OpenDatabase(Data(QStringLiteral("Farm32.mdb")));
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    dao::Transaction transaction(ws);
    dao::Recordset book = farm.OpenRecordset(QStringLiteral("Transactions"), dao::dbOpenDynaset, dao::dbAppendOnly);
    for (int i = grown_ + 1; i <= rows; ++i) {
      const vb::Currency amount = vb::CCur(vb::Variant(i % 7 == 0 ? 1500.25 : -123.45));
      balance_ += amount;
      book.AddNew();
      book[QStringLiteral("Date")].SetValue(vb::Variant(vb::Date{46000.0 + i / 50}));
      book[QStringLiteral("Reference")].SetValue(vb::Variant(QStringLiteral("C%1").arg(i)));
      book[QStringLiteral("Amount")].SetValue(vb::Variant(amount));
      book[QStringLiteral("BanksID")].SetValue(vb::Variant(bank));
      book[QStringLiteral("Balance")].SetValue(vb::Variant(balance_));
      book[QStringLiteral("Count")].SetValue(vb::Variant(static_cast<std::int32_t>(i)));
      book.Update();
    }
    book.SetBookmark(book.LastModified());
    bookEnd = vb::CLng(book[QStringLiteral("TransactionsID")].Value());
    book.Close();
    transaction.Commit();
    farm.Close();
    grown_ = rows;
  }

  korimo::bench::ScaledStation station_;
  int grown_ = 0;
  vb::Currency balance_;
};

int BookRows(const benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  return korimo::bench::Sized(rows, rows / 1000);
}

void BM_CommitPayWithElectronicPaye(benchmark::State& state) {
  CommitStation& station = CommitStation::Get(BookRows(state));
  // As the wage book runs: its files kept open from one open to the next.
  dao::KeepFilesOpen keepFiles(dao::KeptLogs::LeftOpen);
  wagebook::WageSession session;
  session.WageDB = dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("Wage32.mdb")));
  session.CurrentEmployeeID = station.employeeID;
  wagebook::WageFileID(session, true);
  const wagebook::CommitRequest request{QStringLiteral("PAY-B"), QStringLiteral("PAY-B"),
                                        QStringLiteral("Weekly up to 27/11/2026"), vb::Today(), true};
  for (auto _ : state) {
    dao::Recordset pay = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT * FROM Wages WHERE WageID = %1").arg(station.wageID), dao::dbOpenDynaset);
    if (wagebook::CommitPay(session, pay, request) != wagebook::CommitOutcome::kCommitted)
      state.SkipWithError("the pay was not committed");
    pay.Close();
    state.PauseTiming();
    station.Undo(session.WageDB);
    state.ResumeTiming();
  }
  session.WageDB.Close();
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    std::abort();
  }
}

void BM_CommitPayPlainSqlite(benchmark::State& state) {
  CommitStation& station = CommitStation::Get(BookRows(state));
  sqlite3* farm = nullptr;
  sqlite3* wage = nullptr;
  sqlite3_open(station.Data(QStringLiteral("Farm32.mdb")).toUtf8().constData(), &farm);
  sqlite3_open(station.Data(QStringLiteral("Wage32.mdb")).toUtf8().constData(), &wage);
  for (sqlite3* db : {farm, wage}) {
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    sqlite3_busy_timeout(db, 10000);
  }
  const QByteArray undo = QStringLiteral(
                              "DELETE FROM WagePostings; DELETE FROM TransactionDetails WHERE TransactionsID > %1; "
                              "DELETE FROM Transactions WHERE TransactionsID > %1")
                              .arg(station.bookEnd)
                              .toUtf8();
  const QByteArray payReference =
      QStringLiteral("UPDATE Wages SET Reference = 'PAY-B', PaymentDate = PaymentDate WHERE WageID = %1")
          .arg(station.wageID)
          .toUtf8();
  const QByteArray payUndo =
      QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = %1").arg(station.wageID).toUtf8();
  for (auto _ : state) {
    Exec(farm, "BEGIN IMMEDIATE");
    for (int bank : {station.bank, 995}) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(farm,
                         QStringLiteral("SELECT Balance, \"Count\" FROM Transactions WHERE BanksID = %1 "
                                        "ORDER BY TransactionsID DESC LIMIT 1")
                             .arg(bank)
                             .toUtf8()
                             .constData(),
                         -1, &s, nullptr);
      sqlite3_step(s);
      sqlite3_finalize(s);
    }
    Exec(farm,
         QStringLiteral("INSERT INTO Transactions (BanksID, Amount, Balance, \"Count\") VALUES (%1, -5000000, 0, 1)")
             .arg(station.bank)
             .toUtf8()
             .constData());
    const QByteArray wageDetail = QStringLiteral(
                                      "INSERT INTO TransactionDetails (TransactionsID, \"Account Code\", "
                                      "\"Net Amount\") VALUES (%1, 401001, 1)")
                                      .arg(sqlite3_last_insert_rowid(farm))
                                      .toUtf8();
    for (int i = 0; i < 4; ++i) Exec(farm, wageDetail.constData());
    Exec(farm, "INSERT INTO Transactions (BanksID, Amount, Balance, \"Count\") VALUES (995, -1300000, 0, 1)");
    Exec(farm, QStringLiteral("INSERT INTO TransactionDetails (TransactionsID, \"Account Code\", \"Net Amount\") "
                              "VALUES (%1, 401005, 1)")
                   .arg(sqlite3_last_insert_rowid(farm))
                   .toUtf8()
                   .constData());
    Exec(farm, "INSERT INTO WagePostings (WageFileID, WageID, Reference) VALUES ('X', -1, 'B')");
    Exec(wage, "BEGIN IMMEDIATE");
    Exec(wage, payReference.constData());
    Exec(wage, "UPDATE Reference SET LastReference = 'PAY-B'");
    Exec(farm, "COMMIT");
    Exec(wage, "COMMIT");
    state.PauseTiming();
    Exec(wage, payUndo.constData());
    Exec(farm, undo.constData());
    state.ResumeTiming();
  }
  sqlite3_close_v2(farm);
  sqlite3_close_v2(wage);
}

// Each size, ours then plain, before the book grows to the next.
BENCHMARK(BM_CommitPayWithElectronicPaye)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(korimo::bench::Seconds(2.0));
BENCHMARK(BM_CommitPayPlainSqlite)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(korimo::bench::Seconds(2.0));
BENCHMARK(BM_CommitPayWithElectronicPaye)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(korimo::bench::Seconds(2.0));
BENCHMARK(BM_CommitPayPlainSqlite)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(korimo::bench::Seconds(2.0));

}  // namespace
