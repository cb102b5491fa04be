// The structure synchroniser on the large station (the scaled demo: 500 employees, 300 pays
// each), each against plain SQLite doing the same work on the same file in the same run:
// - CompactDatabase of Wage32.mdb (the engine's copy, flushed, taking the file's name) against
//   SQLite's own VACUUM INTO of the file with the copy flushed to disk; the goal is 1.1x at most.
// - One Text field of Wages rebuilt through the table phase (parked, made anew, copied, parked
//   column dropped) against the same rename, add, update and drop in plain SQLite; the goal is
//   2x at most.
// - The whole structure step of Wage32.mdb (work copy, full pass, index pass, their compactions,
//   the rename) against one VACUUM INTO of the same file, measured in the same benchmark: the
//   goal is 4x at most. The index pass's marking phase alone against the same: 0.1x at most.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/support/Smoke.h"
#include "bench/support/ScaledStation.h"
#include "bench/support/VacuumInto.h"
#include "platform/dao/Dao.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"
#include "update/schema/Compaction.h"
#include "update/schema/IndexPass.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/TablePhase.h"
#include "update/schema/UpdateDBSchema.h"

namespace {

using korimo::bench::Flush;
using korimo::bench::RunSql;
using korimo::bench::VacuumIntoSeconds;

// The station of its own (the benchmarks rewrite its wage database).
korimo::bench::ScaledStation& Station() {
  static korimo::bench::ScaledStation station;
  station.Use();
  return station;
}

// Runs `measured` once an iteration, `prepare` before it untimed, and sets its time against
// the median of five VACUUM INTO runs of the file taken before (ms_vacuum_into,
// ratio_to_vacuum_into).
void AgainstVacuumInto(benchmark::State& state, const QString& path, const std::function<void()>& prepare,
                       const std::function<void()>& measured) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(VacuumIntoSeconds(path, state));
  std::sort(runs.begin(), runs.end());
  const double baseline = runs[2];
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    measured();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_vacuum_into"] = baseline * 1000;
  state.counters["ratio_to_vacuum_into"] = seconds / static_cast<double>(state.iterations()) / baseline;
}

void CloseAll(update::UpdateSession& session) {
  update::CloseTarget(session);
  if (!session.DescriptionDB.IsNothing()) session.DescriptionDB.Close();
  session.DescriptionDB = dao::Database();
}

void BM_StructureStepWage32(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  update::UpdateSession session;
  session.Steps = update::UpdateSteps::Program();
  update::InstallStructureSteps(session.Steps);
  AgainstVacuumInto(
      state, wage, [&] { CloseAll(session); },
      [&] {
        if (!update::StructurePasses(session, QStringLiteral("Wage32.mdb"), wage)) state.SkipWithError("the step failed");
      });
  CloseAll(session);
}
BENCHMARK(BM_StructureStepWage32)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(3));

void BM_IndexPassMarkingWage32(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  update::UpdateSession session;
  AgainstVacuumInto(
      state, wage, [&] { update::OpenAllDB(session, QStringLiteral("Wage32.mdb"), wage); },
      [&] { update::MarkIndexes(session, QStringLiteral("Wage32.mdb")); });
  CloseAll(session);
}
BENCHMARK(BM_IndexPassMarkingWage32)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

void BM_CompactDatabaseWage32(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  update::UpdateSession session;
  for (auto _ : state) {
    if (update::CompactDatabase(session, wage) <= 0) state.SkipWithError("the compaction failed");
  }
}
BENCHMARK(BM_CompactDatabaseWage32)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

void BM_SqliteVacuumIntoWage32(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  const QString copy = Station().Data(QStringLiteral("Wage32Vacuum.mdb"));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(wage).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    RunSql(db, QStringLiteral("VACUUM INTO '%1'").arg(copy).toUtf8().constData(), state);
    sqlite3_close(db);
    Flush(copy);
    state.PauseTiming();
    QFile::remove(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqliteVacuumIntoWage32)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

// Each iteration describes TaxCode of Wages with the other of two sizes, so the table phase
// rebuilds it every time.
void BM_TablePhaseRebuildsATextFieldOfWages(benchmark::State& state) {
  korimo::bench::ScaledStation& station = Station();
  update::UpdateSession session;
  int size = 10;
  for (auto _ : state) {
    state.PauseTiming();
    size = size == 10 ? 20 : 10;
    session.TargetDB = dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("Wage32.mdb")));
    session.DescriptionDB =
        dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("../Korimo/Common/KRDBWage32.mdb")));
    session.DescriptionDB.Execute(QStringLiteral("UPDATE myTABLE SET [Size] = %1, Status = '---U--' WHERE tablename = "
                                                 "'Wages' AND Fieldname = 'TaxCode'")
                                      .arg(size),
                                  dao::dbFailOnError);
    dao::Recordset rows = session.DescriptionDB.OpenRecordset(
        QStringLiteral("select * from myTABLE where tablename = 'Wages' and Fieldname = 'TaxCode'"),
        dao::dbOpenDynaset);
    state.ResumeTiming();
    update::UpdateTables(session, QStringLiteral("Wage32.mdb"), rows);
    state.PauseTiming();
    rows.Close();
    if (session.TargetDB.TableDefs(QStringLiteral("Wages")).Fields(QStringLiteral("TaxCode")).Size() != size)
      state.SkipWithError("the field was not rebuilt");
    session.TargetDB.Close();
    session.DescriptionDB.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TablePhaseRebuildsATextFieldOfWages)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

void BM_SqliteRebuildsATextFieldOfWages(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(wage).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  RunSql(db, "PRAGMA journal_mode=WAL", state);
  RunSql(db, "PRAGMA synchronous=FULL", state);
  for (auto _ : state) {
    RunSql(db, "ALTER TABLE Wages RENAME COLUMN TaxCode TO TaxCode_x", state);
    RunSql(db, "ALTER TABLE Wages ADD COLUMN TaxCode TEXT COLLATE NOCASE", state);
    RunSql(db, "UPDATE Wages SET TaxCode = TaxCode_x", state);
    RunSql(db, "ALTER TABLE Wages DROP COLUMN TaxCode_x", state);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteRebuildsATextFieldOfWages)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

}  // namespace
