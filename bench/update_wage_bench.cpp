// The thirteen corrections of the wage database on the large station (the scaled demo: 500
// employees, 300 pays each), each run against a plain SQLite program making the same changes
// with equivalent statements on a copy of the same file, in the same run:
// - on an aged file (every pay's ESCT and complying-fund credit empty, every tenth pay's
//   KiwiSaver credit above its contribution): the goal is 3x at most;
// - on the up-to-date file, where they find nothing to change: the goal is 1.5x at most.
// Each correction opens the wage file, reads or changes a small table and lets go of it: the
// OpenWageFile pair sets the layer's open, one small read and close against plain SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <chrono>
#include <functional>

#include "bench/support/Smoke.h"
#include "bench/support/ScaledStation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/internal/FileLayer.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"
#include "update/migrations/MigrationSteps.h"

namespace {

korimo::bench::ScaledStation& Station() {
  static korimo::bench::ScaledStation station;
  station.Use();
  return station;
}

void RunSql(sqlite3* db, const char* sql, benchmark::State& state) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    state.SkipWithError(error);
    sqlite3_free(error);
  }
}

sqlite3* Open(const QString& path, benchmark::State& state, const char* vfs = nullptr) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, vfs);
  RunSql(db, "PRAGMA journal_mode=WAL", state);
  RunSql(db, "PRAGMA synchronous=FULL", state);
  return db;
}

// What older programs left: currency is held in ten-thousandths.
void Age(const QString& path, benchmark::State& state) {
  sqlite3* db = Open(path, state);
  RunSql(db, "UPDATE Wages SET ESCTDeductions = NULL, TaxCreditComplying = NULL", state);
  RunSql(db, "UPDATE Wages SET TaxCreditKiwiSaver = KiwiSaverContribution + 10000 WHERE WageID % 10 = 0", state);
  sqlite3_close(db);
}

// The same changes as the thirteen, each procedure's in one transaction, with their existence
// tests and the reading of the skeleton's and the template's rows they compare against.
void PlainPass(const QString& path, const QString& common, benchmark::State& state) {
  sqlite3* db = Open(path, state);
  const char* const kProcedures[] = {
      "UPDATE DeductNames SET Deductionname = 'KiwiSaver 4%', CountryPhone = 64, TaxName = 'KiwiSaver', \"Order\" = 3 "
      "WHERE Deductionname IN ('kiwi saver 4%', 'kiwisaver 4%');"
      "UPDATE DeductNames SET Deductionname = 'KiwiSaver 8%', CountryPhone = 64, TaxName = 'KiwiSaver', \"Order\" = 4 "
      "WHERE Deductionname IN ('kiwi saver 8%', 'kiwisaver 8%');"
      "SELECT DeductNameID FROM DeductNames WHERE Deductionname = 'Kiwi Saver 2%';"
      "UPDATE DeductNames SET Deductionname = 'KiwiSaver 2%', CountryPhone = 64, TaxName = 'KiwiSaver', \"Order\" = 1 "
      "WHERE Deductionname IN ('kiwi saver 2%', 'kiwisaver 2%');"
      "UPDATE DeductNames SET Deductionname = 'KiwiSaver 3%', CountryPhone = 64, TaxName = 'KiwiSaver', \"Order\" = 2 "
      "WHERE Deductionname IN ('kiwi saver 3%', 'kiwisaver 3%');",
      "SELECT 1 FROM KiwiSaverEnrollType LIMIT 1;",
      "SELECT 1 FROM KiwiSaverContributionRates LIMIT 1;",
      "UPDATE PayInterval SET KiwiSaverCredit = 1 WHERE PayIntervalID = 1 AND IntervalName = 'Weekly';"
      "UPDATE PayInterval SET KiwiSaverCredit = 2 WHERE PayIntervalID = 2 AND IntervalName = 'Two Weekly';"
      "UPDATE PayInterval SET KiwiSaverCredit = 4 WHERE PayIntervalID = 3 AND IntervalName = 'Four Weekly';",
      "SELECT 1 FROM ContributionNames LIMIT 1; SELECT ContributionName FROM ContributionNames;",
      "UPDATE Wages SET ESCTDeductions = 0 WHERE ESCTDeductions IS NULL;"
      "UPDATE Wages SET TaxCreditComplying = 0 WHERE TaxCreditComplying IS NULL;"
      "UPDATE Employees SET KiwiSaverEnrolID = 6 WHERE KiwiSaverEnrolID IS NULL;",
      "UPDATE Wages SET TaxCreditKiwiSaver = KiwiSaverContribution WHERE TaxCreditKiwiSaver > KiwiSaverContribution;",
      "SELECT 1 FROM EarnerPremium WHERE EndOfYear = 39903; SELECT 1 FROM EarnerPremium WHERE EndOfYear = 40268;"
      "SELECT EndOfYear FROM EarnerPremium;",
      "SELECT 1 FROM TaxAllowName WHERE taxAllowancename = 'Accommodation Benefit';",
      "UPDATE DeductNames SET CountryPhone = 0 WHERE CountryPhone = 64 AND TaxName IS NULL;"
      "UPDATE DeductNames SET \"Order\" = 0 WHERE \"Order\" IS NULL;"
      "UPDATE DeductNames SET LowerThreshold = 0 WHERE LowerThreshold IS NULL;"
      "UPDATE DeductNames SET UpperThreshold = 0 WHERE UpperThreshold IS NULL;"
      "UPDATE DeductNames SET MaxPercent = 0 WHERE MaxPercent IS NULL;",
      "UPDATE EmployeeDeductions SET FixedAmount = 0 WHERE FixedAmount IS NULL;"
      "UPDATE EmployeeDeductions SET SpecialRate = 0 WHERE SpecialRate IS NULL;",
      "UPDATE TaxTypes SET \"Order\" = 3 WHERE Taxname = 'Secondary Bottom - SB';"
      "UPDATE TaxTypes SET Taxname = 'Lump Sum @ 12.54%' WHERE Taxname = 'Lump Sum @ 14.5%';"
      "SELECT 1 FROM TaxTypes WHERE Taxname = 'Lump Sum @ 12.54%';"
      "SELECT Taxname FROM TaxTypes WHERE Taxname LIKE 'Withholding%';"
      "SELECT 1 FROM TaxTypes WHERE Taxname = 'Schedular Payment @ 10.5%';",
      "SELECT 1 FROM ESCT LIMIT 1;",
  };
  for (const char* statements : kProcedures) {
    RunSql(db, "BEGIN IMMEDIATE", state);
    RunSql(db, statements, state);
    RunSql(db, "COMMIT", state);
  }
  sqlite3_close(db);
  // The shipped rows the file's lists are compared with.
  for (const char* file : {"Wage32.mdb", "WageTemplate.mdb"}) {
    sqlite3* shipped = nullptr;
    sqlite3_open_v2(QFile::encodeName(common + QLatin1String(file)).constData(), &shipped, SQLITE_OPEN_READONLY,
                    nullptr);
    RunSql(shipped,
           "SELECT * FROM DeductNames WHERE TaxName = 'KiwiSaver'; SELECT * FROM EarnerPremium;"
           "SELECT * FROM ContributionNames WHERE TaxName = 'KIWISAVER'; SELECT * FROM ESCT;",
           state);
    sqlite3_close(shipped);
  }
}

void Thirteen(update::UpdateSession& session, const QString& wage) { update::WageCorrections(session, wage); }

// Each iteration: `prepare` on both files untimed, then the thirteen on the station's
// Wage32.mdb and the plain program on its copy, each timed (ms_sqlite, ratio_to_sqlite).
void AgainstPlainSqlite(benchmark::State& state, const std::function<void(const QString&)>& prepare) {
  korimo::bench::ScaledStation& station = Station();
  const QString wage = station.Data(QStringLiteral("Wage32.mdb"));
  const QString plain = station.Data(QStringLiteral("WagePlain.mdb"));
  const QString common = station.Data(QStringLiteral("../Korimo/Common/"));
  update::UpdateSession session;
  update::InstallWageSteps(session.Steps);
  // Both files start up to date and alike.
  Thirteen(session, wage);
  QFile::remove(plain);
  QFile::copy(wage, plain);
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(wage);
    prepare(plain);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    Thirteen(session, wage);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    PlainPass(plain, common, state);
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["ms_sqlite"] = theirs * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio_to_sqlite"] = ours / theirs;
}

void BM_WageCorrectionsOnAgedFile(benchmark::State& state) {
  AgainstPlainSqlite(state, [&state](const QString& path) { Age(path, state); });
}
BENCHMARK(BM_WageCorrectionsOnAgedFile)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

void BM_WageCorrectionsOnUpToDateFile(benchmark::State& state) {
  AgainstPlainSqlite(state, [](const QString&) {});
}
BENCHMARK(BM_WageCorrectionsOnUpToDateFile)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(5));

void BM_OpenWageFile_Dao(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  for (auto _ : state) {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM PayInterval"), dao::dbOpenSnapshot);
    benchmark::DoNotOptimize(rs.RecordCount());
    rs.Close();
    db.Close();
  }
}
BENCHMARK(BM_OpenWageFile_Dao)->Unit(benchmark::kMillisecond);

void BM_OpenWageFile_Raw(benchmark::State& state) {
  const QString wage = Station().Data(QStringLiteral("Wage32.mdb"));
  // Plain SQLite, as it reaches its files without the engine's walk.
  const dao::testing::PlainSqliteFiles plain;
  for (auto _ : state) {
    sqlite3* db = Open(wage, state, "unix");
    RunSql(db, "PRAGMA foreign_keys=ON", state);
    RunSql(db, "SELECT * FROM PayInterval", state);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenWageFile_Raw)->Unit(benchmark::kMillisecond);

}  // namespace
