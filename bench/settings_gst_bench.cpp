// The GST page's removal of tax returns on the demo farm grown by INSERT ... SELECT to 200,000
// transaction lines and 600 returns (one a month from January 2001, the kinds in turn, so that the
// returns from number 304 on start on or after 1 April 2026; the lines spread over every return):
//   - BM_ResetTaxReturns: the returns from 1 April 2026 found, the question answered Yes, and
//     each kind's returns deleted and its column of TransactionDetails cleared in one
//     transaction; the goal is at most three times BM_ResetTaxReturnsRawSqlite, the same three
//     DELETE/UPDATE pairs in one transaction as plain SQLite on the same file.
// Every run starts from a copy of the grown file, made outside the timing.
//   korimo_bench --benchmark_filter='ResetTaxReturns'
#include "bench/support/Smoke.h"
#include "bench/support/VacuumInto.h"
#include "settings/core/GSTTypes.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/ProgramWindows.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/Components.h"
#include "platform/suite/Scripted.h"
#include "platform/vb/DateTime.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>

namespace {

const int kLines = korimo::bench::Sized(200000, 200);
constexpr int kReturnsEach = 200;

sqlite3* OpenFile(const QString& path) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(raw, 10000);
  return raw;
}

std::int64_t Count(sqlite3* raw, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
  std::int64_t value = -1;
  if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

// The demo data set whose farm file has kReturnsEach returns of each kind (numbered by start
// date, the kinds interleaved) and kLines transaction lines, each in one return of every kind.
// The grown file is kept beside the data set; Fresh() puts a copy in the farm file's place.
struct ReturnsData {
  QTemporaryDir dir;
  QString keep;

  ReturnsData() {
    Use();
    mkdata::BuildDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)), Folder("public"));
    sqlite3* raw = OpenFile(GetDataFileName());
    const auto run = [raw](const QString& sql) {
      sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("DELETE FROM TaxReturns"));
    run(QStringLiteral("DELETE FROM TransactionDetails"));
    // Return n (1-based) starts in month n of 2001 onwards; its kind is n mod 3.
    for (int n = 1; n <= 3 * kReturnsEach; ++n) {
      const double start = vb::DateSerial(2001, n, 1).days;
      run(QStringLiteral("INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (%1, %2, %3)")
              .arg(n)
              .arg(start, 0, 'f', 1)
              .arg(n % 3));
    }
    run(
        QStringLiteral("INSERT INTO TransactionDetails (TransactionsID, TaxReturnID, PAYERtnID, IncomeTaxRtnID) "
                       "VALUES (1, 1, 1, 1)"));
    while (Count(raw, "SELECT Count(*) FROM TransactionDetails") < kLines)
      run(
          QStringLiteral("INSERT INTO TransactionDetails (TransactionsID, TaxReturnID, PAYERtnID, IncomeTaxRtnID) "
                         "SELECT TransactionsID + (SELECT Max(TransactionsID) FROM TransactionDetails), 0, 0, 0 "
                         "FROM TransactionDetails"));
    run(QStringLiteral("DELETE FROM TransactionDetails WHERE TransactionsID > %1").arg(kLines));
    run(
        QStringLiteral("UPDATE TransactionDetails SET TaxReturnID = TransactionsID % 600 + 1, "
                       "PAYERtnID = (TransactionsID + 1) % 600 + 1, IncomeTaxRtnID = (TransactionsID + 2) % 600 + 1"));
    run(QStringLiteral("COMMIT"));
    sqlite3_close(raw);
    keep = Folder("Farm32.keep");
    QFile::copy(GetDataFileName(), keep);
  }
  void Use() const {
    QDir().mkpath(Folder("windows"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder("public").toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Folder("windows").toUtf8());
  }
  QString Folder(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
  void Fresh() const {
    const QString farm = GetDataFileName();
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(farm + QString::fromLatin1(suffix));
    QFile::copy(keep, farm);
  }
};

ReturnsData& Data() {
  static ReturnsData data;
  data.Use();
  return data;
}

const vb::Date kFrom = vb::DateSerial(2026, 4, 1);

// Whether the run left no return from the date and no line in a removed one: the first returns
// from 1 April 2026 are 304 (PAYE), 305 (income tax) and 306 (GST).
bool Removed() {
  sqlite3* raw = OpenFile(GetDataFileName());
  const bool returns =
      Count(raw, QStringLiteral("SELECT Count(*) FROM TaxReturns WHERE StartDate >= %1").arg(kFrom.days).toUtf8()) == 0;
  const bool lines = Count(raw,
                           "SELECT Count(*) FROM TransactionDetails WHERE TaxReturnID >= 306 OR PAYERtnID >= 304 "
                           "OR IncomeTaxRtnID >= 305") == 0;
  const bool kept = Count(raw, "SELECT Count(*) FROM TaxReturns") == 303;
  sqlite3_close(raw);
  return returns && lines && kept;
}

void BM_ResetTaxReturns(benchmark::State& state) {
  ReturnsData& data = Data();
  settings::SettingsSession session;
  session.gGSTTrans = true;
  // The question asked as the program asks it, through its windows.
  settings::ProgramWindows windows;
  session.SetWindows(windows);
  const suite::MessageBoxFactory previous = suite::CurrentMessageBoxFactory();
  suite::ScriptedMessageBox box;
  suite::SetMessageBoxFactory([box] { return box.MakeComponent(); });
  bool removed = true;
  for (auto _ : state) {
    state.PauseTiming();
    data.Fresh();
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    box.Answer(vbYes);
    state.ResumeTiming();
    // As the GST page's save does: asked, deleted, then told.
    if (const auto from = settings::AskTaxReturnsReset(session, farm, kFrom)) {
      settings::SaveNotices told;
      settings::DeleteTaxReturns(farm, *from, told);
      told.Tell(session);
    }
    state.PauseTiming();
    farm.Close();
    removed = removed && box.PendingAnswers() == 0 && Removed();
    state.ResumeTiming();
  }
  suite::SetMessageBoxFactory(previous);
  if (!removed) state.SkipWithError("the returns from the date were not removed");
}
BENCHMARK(BM_ResetTaxReturns)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(10));

// The three pairs with the first return of each kind known beforehand.
void BM_ResetTaxReturnsRawSqlite(benchmark::State& state) {
  ReturnsData& data = Data();
  const char* const columns[3] = {"TaxReturnID", "PAYERtnID", "IncomeTaxRtnID"};
  bool removed = true;
  for (auto _ : state) {
    state.PauseTiming();
    data.Fresh();
    sqlite3* raw = OpenFile(GetDataFileName());
    korimo::bench::RunSql(raw, "PRAGMA journal_mode=WAL", state);
    korimo::bench::RunSql(raw, "PRAGMA synchronous=FULL", state);
    std::array<std::int64_t, 3> first{};
    for (int kind = 0; kind < 3; ++kind)
      first[static_cast<std::size_t>(kind)] =
          Count(raw, QStringLiteral("SELECT Min(TaxReturnID) FROM TaxReturns WHERE StartDate >= %1 AND RtnType = %2")
                         .arg(kFrom.days)
                         .arg(kind)
                         .toUtf8());
    state.ResumeTiming();
    korimo::bench::RunSql(raw, "BEGIN IMMEDIATE", state);
    for (int kind = 0; kind < 3; ++kind) {
      const std::int64_t from = first[static_cast<std::size_t>(kind)];
      korimo::bench::RunSql(raw,
                            QStringLiteral("DELETE FROM TaxReturns WHERE RtnType = %1 AND TaxReturnID >= %2")
                                .arg(kind)
                                .arg(from)
                                .toUtf8(),
                            state);
      korimo::bench::RunSql(raw,
                            QStringLiteral("UPDATE TransactionDetails SET %1 = 0 WHERE %1 >= %2")
                                .arg(QString::fromLatin1(columns[kind]))
                                .arg(from)
                                .toUtf8(),
                            state);
    }
    korimo::bench::RunSql(raw, "COMMIT", state);
    state.PauseTiming();
    sqlite3_close(raw);
    removed = removed && Removed();
    state.ResumeTiming();
  }
  if (!removed) state.SkipWithError("the returns from the date were not removed");
}
BENCHMARK(BM_ResetTaxReturnsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(10));

}  // namespace
