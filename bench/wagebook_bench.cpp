// The wage book's start-up on a large station's data: the demo set grown to 500 employees with
// 300 pays each (150,000 pays with their lines and tax details; the shared station of
// support/ScaledStation.h). One iteration is StartSession up to the first employee's last pay
// bound in the main window's controls on a bare window (offscreen); the goal is under half a
// second. It is also the baseline of the real window's start (wagewindow_bench.cpp).
// The baseline reads the same rows with plain SQLite: the employee join, the listed addresses
// and the first employee's pays in date order.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench/support/ScaledStation.h"
#include "bench/support/StartRows.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/dao/internal/FileLayer.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "wagebook/core/modMain.h"

namespace {

using korimo::bench::BareWageWindow;
using korimo::bench::kScaledEmployees;
using korimo::bench::ScaledStation;

void BM_WageBookStartToLastPay(benchmark::State& state) {
  ScaledStation::Shared();
  const auto quit = forms::SetQuitAction([] {});
  for (auto _ : state) {
    // As the program runs: its files kept open from one open to the next (closed untimed).
    std::optional<dao::KeepFilesOpen> keepFiles(std::in_place, dao::KeptLogs::LeftOpen);
    wagebook::WageSession session;
    korimo::bench::BareWindows windows(session);
    wagebook::StartSession(session, QStringLiteral("demo"));
    BareWageWindow* window = windows.window;
    state.PauseTiming();
    if (window == nullptr || session.EmpCount() != kScaledEmployees ||
        window->controls.cboEmployee->ListCount() != kScaledEmployees ||
        vb::CDate(window->controls.datPays->Recordset().Fields(QStringLiteral("Date")).Value()) !=
            vb::DateSerial(2026, 11, 27)) {
      state.SkipWithError("the first employee's last pay is not shown");
    }
    if (window != nullptr) {
      window->Unload();
      delete window;
    }
    keepFiles.reset();
    state.ResumeTiming();
  }
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_WageBookStartToLastPay)->Unit(benchmark::kMillisecond);

void BM_WageBookStartToLastPayRaw(benchmark::State& state) {
  const ScaledStation& station = ScaledStation::Shared();
  // Plain SQLite, as it reaches its files without the engine's walk.
  const dao::testing::PlainSqliteFiles plain;
  for (auto _ : state) {
    sqlite3* wage = nullptr;
    sqlite3* farm = nullptr;
    sqlite3_open_v2(station.Data(QStringLiteral("Wage32.mdb")).toUtf8().constData(), &wage, SQLITE_OPEN_READONLY, "unix");
    sqlite3_open_v2(station.Data(QStringLiteral("Farm32.mdb")).toUtf8().constData(), &farm, SQLITE_OPEN_READONLY, "unix");
    const auto readAll = [](sqlite3* db, const char* sql) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::abort();
      }
      long cells = 0;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
          if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
          ++cells;
        }
      }
      sqlite3_finalize(stmt);
      return cells;
    };
    benchmark::DoNotOptimize(readAll(farm, korimo::bench::kStartAddressesSql));
    benchmark::DoNotOptimize(readAll(wage, korimo::bench::kStartEmployeesSql));
    benchmark::DoNotOptimize(readAll(wage, korimo::bench::kStartPaysSql));
    sqlite3_close(farm);
    sqlite3_close(wage);
  }
}
BENCHMARK(BM_WageBookStartToLastPayRaw)->Unit(benchmark::kMillisecond);

}  // namespace
