// One commit of a pay with electronic PAYE on a large station: the scaled demo (500 employees,
// 300 pays each) with 100,000 earlier cashbook rows on the employee's bank. One iteration is the
// whole commit: the lookups, the posting (two Transactions rows, five details) under the farm's
// write lock, its WagePostings record, the pay's reference and LastReference, and the two
// commits, farm first. The goal is under 50 ms. Between iterations (untimed) the pay is made
// uncommitted again and its record removed, so the same pay is posted again on a growing book.
//
// The baseline writes the same rows with plain SQLite in the same two files: the bank's last row
// read under BEGIN IMMEDIATE, the seven inserts, the two updates, two commits.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "CommonCode/krFunctions.h"
#include "bench/support/ScaledStation.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "wagebook/commit/basCashbook.h"
#include "wagebook/core/WageSession.h"

namespace {

constexpr int kBankRows = 100000;

// The large station of its own (the commits write to it), with the last pay made uncommitted,
// electronic PAYE set up and the bank's earlier rows.
class CommitStation {
 public:
  static CommitStation& Get() {
    static CommitStation station;
    station.station_.Use();
    return station;
  }
  QString Data(const QString& file) const { return station_.Data(file); }
  std::int32_t wageID = 0;
  std::int32_t employeeID = 0;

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
    const std::int32_t bank = vb::CLng(emp[0].Value());
    emp.Close();
    wage.Close();

    dao::Database farm = dao::DBEngine().OpenDatabase(Data(QStringLiteral("Farm32.mdb")));
    farm.Execute(QStringLiteral("DELETE FROM PayeInfo"), dao::dbFailOnError);
    farm.Execute(QStringLiteral("INSERT INTO PayeInfo (WageAccount, PayeAccount, PaymentAccount, AdjustAccount, "
                                "PayeNonCash, PayeAddressID) VALUES (401001, 401002, 401005, 401008, True, 6)"),
                 dao::dbFailOnError);
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    ws.BeginTrans();
    dao::Recordset rows = farm.OpenRecordset(QStringLiteral("Transactions"), dao::dbOpenDynaset);
    vb::Currency balance;
    for (int i = 1; i <= kBankRows; ++i) {
      const vb::Currency amount = vb::CCur(vb::Variant(i % 7 == 0 ? 1500.25 : -123.45));
      balance += amount;
      rows.AddNew();
      rows[QStringLiteral("Date")].SetValue(vb::Variant(vb::Date{46000.0 + i / 50}));
      rows[QStringLiteral("Reference")].SetValue(vb::Variant(QStringLiteral("C%1").arg(i)));
      rows[QStringLiteral("Amount")].SetValue(vb::Variant(amount));
      rows[QStringLiteral("BanksID")].SetValue(vb::Variant(bank));
      rows[QStringLiteral("Balance")].SetValue(vb::Variant(balance));
      rows[QStringLiteral("Count")].SetValue(vb::Variant(static_cast<std::int32_t>(i)));
      rows.Update();
    }
    rows.Close();
    ws.CommitTrans();
    wagebook::EnsureWagePostings(farm);
    farm.Close();
  }
  korimo::bench::ScaledStation station_;
};

void BM_CommitPayWithElectronicPaye(benchmark::State& state) {
  CommitStation& station = CommitStation::Get();
  wagebook::WageSession session;
  session.WageDB = dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("Wage32.mdb")));
  session.CurrentEmployeeID = station.employeeID;
  wagebook::WageFileID(session, true);
  dao::Database farm = dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("Farm32.mdb")));
  const wagebook::CommitRequest request{QStringLiteral("PAY-B"), QStringLiteral("PAY-B"),
                                        QStringLiteral("Weekly up to 27/11/2026"), vb::Today(), true};
  for (auto _ : state) {
    dao::Recordset pay = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT * FROM Wages WHERE WageID = %1").arg(station.wageID), dao::dbOpenDynaset);
    wagebook::CommitPay(session, pay, request);
    pay.Close();
    state.PauseTiming();
    session.WageDB.Execute(QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = %1").arg(station.wageID),
                           dao::dbFailOnError);
    farm.Execute(QStringLiteral("DELETE FROM WagePostings"), dao::dbFailOnError);
    state.ResumeTiming();
  }
  farm.Close();
  session.WageDB.Close();
}
BENCHMARK(BM_CommitPayWithElectronicPaye)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    std::abort();
  }
}

void BM_CommitPayPlainSqlite(benchmark::State& state) {
  CommitStation& station = CommitStation::Get();
  sqlite3* farm = nullptr;
  sqlite3* wage = nullptr;
  sqlite3_open(station.Data(QStringLiteral("Farm32.mdb")).toUtf8().constData(), &farm);
  sqlite3_open(station.Data(QStringLiteral("Wage32.mdb")).toUtf8().constData(), &wage);
  for (sqlite3* db : {farm, wage}) {
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    sqlite3_busy_timeout(db, 10000);
  }
  for (auto _ : state) {
    Exec(farm, "BEGIN IMMEDIATE");
    for (int bank : {1, 995}) {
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
    Exec(farm, "INSERT INTO Transactions (BanksID, Amount, Balance, \"Count\") VALUES (1, -5000000, 0, 1)");
    for (int i = 0; i < 4; ++i)
      Exec(farm,
           "INSERT INTO TransactionDetails (TransactionsID, \"Account Code\", \"Net Amount\") VALUES (1, 401001, 1)");
    Exec(farm, "INSERT INTO Transactions (BanksID, Amount, Balance, \"Count\") VALUES (995, -1300000, 0, 1)");
    Exec(farm,
         "INSERT INTO TransactionDetails (TransactionsID, \"Account Code\", \"Net Amount\") VALUES (2, 401005, 1)");
    Exec(farm, "INSERT INTO WagePostings (WageFileID, WageID, Reference) VALUES ('X', -1, 'B')");
    Exec(wage, "BEGIN IMMEDIATE");
    Exec(wage, "UPDATE Wages SET PaymentDate = PaymentDate WHERE WageID = 1");
    Exec(wage, "UPDATE Reference SET LastReference = LastReference");
    Exec(farm, "COMMIT");
    Exec(wage, "COMMIT");
    state.PauseTiming();
    Exec(farm, "DELETE FROM WagePostings");
    state.ResumeTiming();
  }
  sqlite3_close_v2(farm);
  sqlite3_close_v2(wage);
}
BENCHMARK(BM_CommitPayPlainSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
