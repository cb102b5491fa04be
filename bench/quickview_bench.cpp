// The history window for an employee with 1,000 pays: one iteration makes the window, loads it
// (the history query into the grid array, bound to the grid, captions) and shows its totals, then
// closes it; the goal is under 100 ms. The baseline reads the same rows with plain SQLite, in the
// same order as the window's query for that argument (by date, or by entry), and sums the nine
// columns.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "tools/mkdata/Builder.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basQuickV.h"
#include "wagebook/windows/frmQuickView.h"

namespace {

const int kPays = korimo::bench::Sized(1000, 10);
constexpr int kEmployee = 3;

// A wage database with one employee's 1,000 weekly pays, built once per run.
class LongHistory {
 public:
  static LongHistory& Get() {
    static LongHistory history;
    return history;
  }
  QString Path() const { return QDir(dir_.path()).filePath(QStringLiteral("Wage32.mdb")); }

  // The window reads its settings from an installed Korimo.ini, as on a farmer's machine; other
  // benchmarks of the run point the folders elsewhere, so each use points them here again.
  void Install() const {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", QDir(dir_.path()).filePath(QStringLiteral("public")).toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", QDir(dir_.path()).filePath(QStringLiteral("windows")).toUtf8());
  }

 private:
  LongHistory() {
    for (const mkdata::DatabaseDef& def : mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)))
      if (def.name.compare(QStringLiteral("Wage32.mdb"), Qt::CaseInsensitive) == 0) mkdata::BuildDatabase(def, Path());
    dao::Database db = dao::DBEngine().OpenDatabase(Path());
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    dao::Transaction transaction(ws);
    for (int i = 0; i < kPays; ++i) {
      // Entered newest first, so entry and date order differ.
      db.Execute(QStringLiteral("INSERT INTO Wages (EmployeeID, [Date], Hours, Gross, TaxAllow, TotalTaxable, PAYE, "
                                "NonTaxAllow, Deductions, TakeHome, KiwiSaverContribution) VALUES (%1, #01/01/2045# - %2, "
                                "45, 1305, 12.5, 1317.5, 264.73, 20, 52.2, 1020.57, 45.67)")
                     .arg(kEmployee)
                     .arg(i * 7),
                 dao::dbFailOnError);
    }
    transaction.Commit();
    db.Close();
    const QString common = QDir(dir_.path()).filePath(QStringLiteral("public/Korimo/Common"));
    QDir().mkpath(common);
    QDir().mkpath(QDir(dir_.path()).filePath(QStringLiteral("windows")));
    QFile ini(QDir(common).filePath(QStringLiteral("Korimo.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
      ini.write(QStringLiteral("[KORIMO]\r\nWageFileName=%1\r\n[WINDOWS]\r\nCountry=64\r\n[TAX]\r\nPayAsYouEarn=PAYE\r\n")
                    .arg(Path())
                    .toUtf8());
      ini.close();
    }
  }
  QTemporaryDir dir_;
};

void BM_QuickViewLoadAndTotals(benchmark::State& state) {
  LongHistory& history = LongHistory::Get();
  history.Install();
  const auto quit = forms::SetQuitAction([] {});
  wagebook::WageSession session;
  session.WageDB = dao::DBEngine().OpenDatabase(history.Path());
  session.CurrentEmployeeID = kEmployee;
  session.QVDateOrder = state.range(0) != 0;
  for (auto _ : state) {
    wagebook::frmQuickView window(session);
    window.Load();
    wagebook::ShowQuickViewTotals(session, window);
    benchmark::DoNotOptimize(window.Text1[8]->Text());
    window.Unload();
  }
  if (session.QVXArray.Count(1) != kPays) state.SkipWithError("the history is not whole");
  session.WageDB.Close();
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_QuickViewLoadAndTotals)->Arg(0)->Arg(1)->ArgName("date_order")->Unit(benchmark::kMillisecond);

// The window made and closed with nothing loaded: what its controls cost to build and take down,
// the part of BM_QuickViewLoadAndTotals that the baseline has no counterpart for.
void BM_QuickViewWindowOnly(benchmark::State& state) {
  LongHistory& history = LongHistory::Get();
  history.Install();
  const auto quit = forms::SetQuitAction([] {});
  wagebook::WageSession session;
  for (auto _ : state) {
    wagebook::frmQuickView window(session);
    benchmark::DoNotOptimize(window.Text1[8]);
  }
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_QuickViewWindowOnly)->Unit(benchmark::kMillisecond);

void BM_QuickViewRaw(benchmark::State& state) {
  LongHistory& history = LongHistory::Get();
  sqlite3* db = nullptr;
  sqlite3_open_v2(history.Path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  // The window sorts by date or by entry; the baseline's query sorts the same way.
  const char* sql = state.range(0) != 0
                        ? "SELECT \"Date\", \"Hours\", \"Gross\", \"TaxAllow\", \"PAYE\", \"TotalTaxable\" - \"PAYE\", "
                          "\"NonTaxAllow\", \"Deductions\", \"TakeHome\", \"KiwiSaverContribution\" FROM Wages WHERE "
                          "EmployeeID = 3 ORDER BY \"Date\""
                        : "SELECT \"Date\", \"Hours\", \"Gross\", \"TaxAllow\", \"PAYE\", \"TotalTaxable\" - \"PAYE\", "
                          "\"NonTaxAllow\", \"Deductions\", \"TakeHome\", \"KiwiSaverContribution\" FROM Wages WHERE "
                          "EmployeeID = 3 ORDER BY WageID";
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    double hours = 0;
    long long money[8] = {};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
      hours += sqlite3_column_double(stmt, 1);
      for (int c = 2; c < 10; ++c) money[c - 2] += sqlite3_column_int64(stmt, c);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(hours);
    benchmark::DoNotOptimize(money);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_QuickViewRaw)->Arg(0)->Arg(1)->ArgName("date_order")->Unit(benchmark::kMillisecond);

}  // namespace
