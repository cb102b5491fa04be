// Adding pays and working out a shown pay again on a large station's data: the demo set grown to
// 500 employees with 300 pays each (support/ScaledStation.h), a station of its own because the
// benchmarks add pays to it.
// - BM_AddNextPayForEveryone: one iteration adds the next pay of each of the 500 employees
//   (AddPayment with its default lines, PAYE, reload and recalculation); making the employee
//   current (the employee choice, which loads his pays) is not timed. Goal: under 2 s in all.
//   BM_AddNextPayForEveryoneRaw writes the same rows of one pay per employee with plain SQLite,
//   each pay in a transaction of its own.
// - BM_ReCalcPAYE: ReCalcPAYE of one uncommitted pay with three deduction and two contribution
//   lines. Goal: median under 10 ms. BM_ReCalcPAYERaw reads and rewrites the same five lines and
//   the tax details with plain SQLite.
// The windows' display routines (detail grid, payslip) are not part of the core and do nothing
// here.
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/Smoke.h"
#include "bench/support/ScaledStation.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPays.h"
#include "wagebook/core/modReCalc.h"

namespace {

const int kEmployees = korimo::bench::kScaledEmployees;

// The scaled data set with the wage book's session open on it and the main window's controls
// (headless) wired as the window wires them.
class PayRun {
 public:
  // The configuration finds this set's folders (another benchmark's set may have been chosen since).
  static PayRun& Get() {
    static PayRun run;
    run.station_.Use();
    return run;
  }
  QString Data(const QString& file) const { return station_.Data(file); }

  void Choose(int index) {
    c.cboEmployee->SetListIndex(index);  // its Click selects the employee and loads his pays
  }

  wagebook::WageSession session;
  wagebook::WageControls c;

 private:
  PayRun() {
    wagebook::OpenWageDatabase(session);
    c = wagebook::BuildWageControls(&window_);
    QObject::connect(c.cboEmployee, &forms::ComboBox::Click, [this] { wagebook::SelectEmployee(session, c); });
    QObject::connect(c.datPays, &forms::DataControl::Reposition, [this] {
      wagebook::RepositionPay(session, c.datPays->Recordset(), *c.tgrdwages, c, c.cboEmployee->Text());
    });
    session.SetWindows(noDetailArea_);
    if (wagebook::FillEmployeeArray(session) != kEmployees) std::abort();
    wagebook::InitData(session, c);
    wagebook::FillEmployeeCombo(session, c);
  }
  // A station of its own: the pays are added to it. Built before the body opens the session on it.
  korimo::bench::ScaledStation station_;
  QWidget window_;
  // The detail area left alone: the benchmark measures adding the pay.
  struct NoDetailArea : wagebook::WageWindows {
    void ShowPayDetail(wagebook::WageSession&, wagebook::WageControls&, grid::TDBGrid&) override {}
    void ShowPaySlipGrid(wagebook::WageSession&, wagebook::WageControls&) override {}
  } noDetailArea_;
};

void BM_AddNextPayForEveryone(benchmark::State& state) {
  PayRun& run = PayRun::Get();
  for (auto _ : state) {
    for (int i = 0; i < kEmployees; ++i) {
      state.PauseTiming();
      run.Choose(i);
      state.ResumeTiming();
      if (!wagebook::AddnextPay(run.session, run.c)) state.SkipWithError("a pay could not be added");
    }
  }
}
BENCHMARK(BM_AddNextPayForEveryone)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(3));

sqlite3* OpenRaw(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
  return db;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error);
    std::abort();
  }
}

// The rows of one pay as the wage book writes them: the pay, two payment lines, a deduction and
// a contribution line and the tax details, each statement prepared once.
void BM_AddNextPayForEveryoneRaw(benchmark::State& state) {
  PayRun& run = PayRun::Get();
  sqlite3* db = OpenRaw(run.Data(QStringLiteral("Wage32.mdb")));
  const char* const statements[] = {
      "INSERT INTO Wages (EmployeeID, Date, Rate, TaxCode, PayInterval, Gross, TotalTaxable, PAYE) "
      "SELECT EmployeeID, Date + 7, Rate, TaxCode, PayInterval, Gross, TotalTaxable, PAYE FROM Wages "
      "WHERE EmployeeID = ?1 ORDER BY Date DESC LIMIT 1",
      "INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) "
      "VALUES (last_insert_rowid(), 1, 45, 290000, 13050000)",
      "INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) "
      "SELECT WageID, 2, 0, 435000, 0 FROM PaymentDetails WHERE rowid = last_insert_rowid()",
      "INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) "
      "SELECT WageID, 1, 13050000, 4, 522000 FROM PaymentDetails WHERE rowid = last_insert_rowid()",
      "INSERT INTO ContributionDetails (WageID, ContributionNameID, AmountCalcOn, Percentage, ESCT, Contributions) "
      "SELECT WageID, 7, 13050000, 3.5, 135000, 456700 FROM DeductionDetails WHERE rowid = last_insert_rowid()",
      "INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
      "SELECT WageID, 1, 13050000, 1, 2647300 FROM ContributionDetails WHERE rowid = last_insert_rowid()",
  };
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : statements) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
      std::abort();
    }
    prepared.push_back(stmt);
  }
  for (auto _ : state) {
    for (int i = 1; i <= kEmployees; ++i) {
      Exec(db, "BEGIN IMMEDIATE");
      for (sqlite3_stmt* stmt : prepared) {
        if (stmt == prepared.front()) sqlite3_bind_int(stmt, 1, i);
        if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
        sqlite3_reset(stmt);
      }
      Exec(db, "COMMIT");
    }
  }
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(BM_AddNextPayForEveryoneRaw)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(3));

// An uncommitted pay of the second employee with three deduction and two contribution lines,
// shown in the controls.
void ShowPayWithFiveLines(PayRun& run) {
  run.Choose(1);
  if (!wagebook::AddnextPay(run.session, run.c)) std::abort();
  const QString id = QString::number(run.session.CurrentWageID);
  for (const char* sql :
       {"INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) VALUES (%1, 3, 0, "
        "2, 0)",
        "INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) VALUES (%1, 6, 0, "
        "6, 0)",
        "INSERT INTO ContributionDetails (WageID, ContributionNameID, AmountCalcOn, Percentage, ESCT, Contributions) "
        "VALUES (%1, 2, 0, 2, 0, 0)"})
    run.session.WageDB.Execute(QString::fromLatin1(sql).arg(id), dao::dbFailOnError);
}

void BM_ReCalcPAYE(benchmark::State& state) {
  PayRun& run = PayRun::Get();
  ShowPayWithFiveLines(run);
  for (auto _ : state) wagebook::ReCalcPAYE(run.session, run.c);
  if (run.c.lblDeduct->Caption().isEmpty()) state.SkipWithError("no deductions shown");
}
BENCHMARK(BM_ReCalcPAYE)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(korimo::bench::Runs(5))
    ->ReportAggregatesOnly(true);

void BM_ReCalcPAYERaw(benchmark::State& state) {
  PayRun& run = PayRun::Get();
  const std::int32_t wageID = run.session.CurrentWageID;
  sqlite3* db = OpenRaw(run.Data(QStringLiteral("Wage32.mdb")));
  const QByteArray id = QByteArray::number(wageID);
  const QByteArray work[] = {
      "SELECT DeductNameID, AmountCalcOn, Percentage, Deductions FROM DeductionDetails WHERE WageID = " + id,
      "UPDATE DeductionDetails SET AmountCalcOn = 13050000, Deductions = Percentage * 130500 WHERE WageID = " + id,
      "SELECT ContributionNameID, AmountCalcOn, Percentage, Contributions FROM ContributionDetails WHERE WageID = " +
          id,
      "UPDATE ContributionDetails SET AmountCalcOn = 13050000, Contributions = Percentage * 130500, ESCT = 0 "
      "WHERE WageID = " +
          id,
      "DELETE FROM TaxDetails WHERE WageID = " + id,
      "INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) VALUES (" + id +
          ", 1, 13050000, 1, 2647300)",
  };
  for (auto _ : state) {
    Exec(db, "BEGIN IMMEDIATE");
    for (const QByteArray& sql : work) Exec(db, sql.constData());
    Exec(db, "COMMIT");
  }
  sqlite3_close(db);
}
BENCHMARK(BM_ReCalcPAYERaw)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(korimo::bench::Runs(5))
    ->ReportAggregatesOnly(true);

}  // namespace
