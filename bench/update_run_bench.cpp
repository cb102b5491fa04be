// The whole update of a data set on the large station (the scaled demo, its diary grown to
// 20,000 PaddockDiary rows), each against plain SQLite in the same run:
// - One UpdateDataSet of the station as it was built (full structure passes, installations, the
//   diary and map rebuilt, corrections, translation) against the sum of one VACUUM INTO of each
//   database of the set: the goal is 3x at most.
// - A second UpdateDataSet over the then up-to-date set against the same: 3x at most.
// - The 20,000 diary rows carried into the template's copy (AddRecords with the auto-number check,
//   in one transaction) against a raw prepared INSERT loop of the same rows in one transaction:
//   3x at most.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/Smoke.h"
#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/krFunctions.h"
#include "bench/support/ScaledStation.h"
#include "bench/support/VacuumInto.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "tests/support/Files.h"
#include "update/ProgramSteps.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"
#include "update/rebuild/RowCopy.h"
#include "update/windows/KorimoUpdateWindows.h"

namespace {

const int kDiaryRows = korimo::bench::Sized(20000, 200);

using korimo::test::CopyTree;

// The station with its grown diary, the program directory's map pictures, and a copy of the data
// folder as built to start each first run from.
struct UpdateStation {
  korimo::bench::ScaledStation station;
  QString folder;
  QString built;

  UpdateStation() {
    station.Use();
    folder = QFileInfo(station.Data(QStringLiteral("Farm32.mdb"))).absolutePath();
    dao::Database diary = dao::DBEngine().OpenDatabase(station.Data(QStringLiteral("Diary.mdb")));
    dao::Transaction transaction(dao::DBEngine().Workspaces(0));
    for (int id = 1; id <= kDiaryRows; ++id) {
      diary.Execute(QStringLiteral("INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID, RptStatement) VALUES "
                                   "(%1, %2, 'Topdressed 250 kg/ha of superphosphate')")
                        .arg(id)
                        .arg(id % 12),
                    dao::dbFailOnError);
    }
    transaction.Commit();
    diary.Close();
    const QString program = QDir::cleanPath(folder + QStringLiteral("/../program"));
    QDir().mkpath(program + QStringLiteral("/Templates/map"));
    for (const QString& name : QDir(QStringLiteral(KORIMO_MAP_PICTURES_DIR)).entryList(QDir::Files))
      QFile::copy(QStringLiteral(KORIMO_MAP_PICTURES_DIR "/") + name, program + QStringLiteral("/Templates/map/") + name);
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), QDir(program).absolutePath(), GetIniPath());
    built = QDir::cleanPath(folder + QStringLiteral("/../built"));
    CopyTree(folder, built);
  }
  void Restore() { CopyTree(built, folder); }
};

UpdateStation& Station() {
  static UpdateStation station;
  station.station.Use();
  return station;
}

// The sum of one VACUUM INTO of each database of the set; seconds.
double SetVacuumSeconds(const QString& folder, benchmark::State& state) {
  double seconds = 0;
  for (const QString& file : update::DataSetDatabases(folder, folder + QStringLiteral("/Farm32.mdb")))
    seconds += korimo::bench::VacuumIntoSeconds(file, state);
  return seconds;
}

// The status window's list and last action line, for the message of a run that did not end Done.
class KeptStatus : public update::StatusDisplay {
 public:
  QString list;
  QString action;
  QString DataList() const override { return list; }
  void SetDataList(const QString& text) override { list = text; }
  void SetAction(const QString& text) override { action = text; }
  void Repaint() override {}
};

// One update of the set; "" when it ended Done, else what the status window showed.
QString UpdateOnce(const QString& folder) {
  KeptStatus status;
  update::KorimoUpdateWindows windows;
  update::UpdateSession session;
  session.SetWindows(windows);
  update::InstallProgramSteps(session.Steps);
  session.EditionCode = 14;
  session.StatusWindow = &status;
  // The translation window waits a second before it starts: a pause on the clock, not work.
  session.TranslationPauseMs = 1;
  if (update::UpdateDataSet(session, folder, 0) && session.DataSetDone) return QString();
  return status.list + QStringLiteral(" at ") + status.action;
}

// The benchmark library keeps the message's pointer: the text lives on.
void Skip(benchmark::State& state, const QString& why) {
  static std::string message;
  message = why.toStdString();
  state.SkipWithError(message.c_str());
}

void RunAgainstVacuum(benchmark::State& state, bool fromBuilt) {
  UpdateStation& station = Station();
  if (fromBuilt) station.Restore();
  const double baseline = SetVacuumSeconds(station.folder, state);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (fromBuilt) station.Restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const QString failed = UpdateOnce(station.folder);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!failed.isEmpty()) {
      Skip(state, failed);
      break;
    }
  }
  state.counters["ms_vacuum_into_set"] = baseline * 1000;
  state.counters["ratio_to_vacuum_into_set"] = seconds / static_cast<double>(state.iterations()) / baseline;
}

void BM_UpdateDataSetFirstRun(benchmark::State& state) { RunAgainstVacuum(state, true); }
BENCHMARK(BM_UpdateDataSetFirstRun)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(2));

void BM_UpdateDataSetSecondRun(benchmark::State& state) {
  UpdateStation& station = Station();
  station.Restore();
  const QString failed = UpdateOnce(station.folder);
  if (!failed.isEmpty()) {
    Skip(state, failed);
    return;
  }
  RunAgainstVacuum(state, false);
}
BENCHMARK(BM_UpdateDataSetSecondRun)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(2));

// The rows as plain SQLite would insert them: prepared once, bound per row, one transaction, on
// a fresh copy of the template; seconds.
double RawInsertSeconds(const QString& templatePath, const QString& work, const std::vector<std::pair<int, int>>& rows,
                        const QByteArray& statement, benchmark::State& state) {
  QFile::remove(work);
  QFile::copy(templatePath, work);
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(work).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  korimo::bench::RunSql(db, "PRAGMA journal_mode=WAL", state);
  korimo::bench::RunSql(db, "PRAGMA synchronous=FULL", state);
  korimo::bench::RunSql(db, "BEGIN", state);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID, RptStatement) VALUES (?, ?, ?)",
                     -1, &insert, nullptr);
  for (const auto& [id, type] : rows) {
    sqlite3_bind_int(insert, 1, id);
    sqlite3_bind_int(insert, 2, type);
    sqlite3_bind_text(insert, 3, statement.constData(), static_cast<int>(statement.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("the insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  korimo::bench::RunSql(db, "COMMIT", state);
  sqlite3_close(db);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  QFile::remove(work);
  return seconds;
}

void BM_CarryDiaryRows(benchmark::State& state) {
  UpdateStation& station = Station();
  station.Restore();
  const QString diaryPath = station.station.Data(QStringLiteral("Diary.mdb"));
  const QString templatePath = GetCommonFolder() + QStringLiteral("/DiaryTemplate.mdb");
  const QString work = station.folder + QStringLiteral("/DiaryTemplate.mdb");
  std::vector<std::pair<int, int>> rows;
  for (int id = 1; id <= kDiaryRows; ++id) rows.emplace_back(id, id % 12);
  std::vector<double> raw;
  for (int i = 0; i < 3; ++i)
    raw.push_back(RawInsertSeconds(templatePath, work, rows, "Topdressed 250 kg/ha of superphosphate", state));
  std::sort(raw.begin(), raw.end());
  const double baseline = raw[1];
  update::UpdateSession session;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(work);
    QFile::copy(templatePath, work);
    dao::Workspace workspace = dao::DBEngine().Workspaces(0);
    dao::Database oldDb = workspace.OpenDatabase(diaryPath, true);
    dao::Database newDb = workspace.OpenDatabase(work);
    dao::Recordset source =
        oldDb.OpenRecordset(QStringLiteral("SELECT * FROM [PaddockDiary] ORDER BY [PaddockDiaryID]"), dao::dbOpenSnapshot);
    dao::Recordset target =
        newDb.OpenRecordset(QStringLiteral("SELECT * FROM [PaddockDiary] ORDER BY [PaddockDiaryID]"), dao::dbOpenDynaset);
    source.MoveLast();
    const std::int32_t count = source.RecordCount();
    source.MoveFirst();
    std::int32_t counter = 0;
    QString note;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    dao::Transaction transaction(workspace);
    update::AddRecords(session, 100.0F / static_cast<float>(count), count, counter, note, QStringLiteral("Diary.mdb"),
                       QStringLiteral("PaddockDiary"), source, target, true);
    transaction.Commit();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    source.Close();
    target.Close();
    newDb.Close();
    oldDb.Close();
    if (!note.isEmpty() || counter != count + 1) {
      state.SkipWithError("the rows did not keep their numbers");
      break;
    }
    state.ResumeTiming();
  }
  QFile::remove(work);
  state.counters["ms_raw_insert"] = baseline * 1000;
  state.counters["ratio_to_raw_insert"] = seconds / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_CarryDiaryRows)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(3));

}  // namespace
