// The settings window's stock page on demo data sets grown by INSERT ... SELECT:
//   - 3,000 classes on the Sheep tab, each with two season rows:
//     - BM_StockSetUpTab: the tab set up (its list read and shown, captions, picture); the goal is
//       under 100 ms a call.
//     - BM_StockSortReload: the sort box clicked, the list read again in the other order; the goal
//       is under 100 ms a call.
//   - a class Hoggets with 40 season rows, 100,000 AnimalMultipleList rows in the diary (2,000 on
//     Hoggets' rows) and 10,000 rows in each of the four name tables (500 named Hoggets), and Ewes
//     with 20 of the 40 seasons:
//     - BM_StockDeletion: the deletion after Ewes was chosen (Ewes' missing season rows, the
//       diary's entries moved, the renames and the deletes); the goal is at most three times
//       BM_StockDeletionRawSqlite, the same inserts, updates and deletes in three transactions
//       through prepared sqlite3 statements on the same files. The data is put back between runs,
//       outside the timing.
//   korimo_bench --benchmark_filter='Stock'
#include "bench/support/Smoke.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/ProgramWindows.h"
#include "settings/windows/StockPage.h"
#include "settings/windows/bas_StockSetup.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Calls.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include "bench/support/RawSqlite.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// The end-of-run checks compare against these counts rather than the numbers in the header.
const int kClasses = korimo::bench::Sized(3000, 30);
constexpr int kSeasons = 40;
// Total rows aimed for in AnimalMultipleList; 2,000 of them, 40 seasons × 50, are added by
// Restore, and the rest are filler.
const int kDiaryRows = korimo::bench::Sized(100000, 2100);
constexpr int kDiaryPerSeason = 50;  // on each of Hoggets' season rows: 2,000
// Rows in each name table; 500 carry the name Hoggets, so the filler is the rest, e.g. 9,500 at
// full size or 100 at the smoke size of 600.
const int kNameRows = korimo::bench::Sized(10000, 600);
constexpr int kNamedHoggets = 500;
constexpr int kFirstSeason = 1990;
// Restore deletes every entry at or above this id, and the filler's ids stay far below it.
constexpr int kMarker = 900000;  // AnimalDiaryID of Hoggets' entries: the marker and the season's index

void Execute(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

std::int32_t Number(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  // Returns 0 when the query yields no row or a Null, as a Max over an empty set does.
  const std::int32_t value = rs.EOF_() || rs.Fields(0).Value().IsNull() ? 0 : vb::CLng(rs.Fields(0).Value());
  rs.Close();
  return value;
}

// Doubles a table by INSERT ... SELECT until it holds at least `rows`.
void Grow(dao::Database& db, const QString& table, const QString& insert, int rows) {
  while (Number(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(table)) < rows) Execute(db, insert);
}

// A demo data set in a folder of its own, made the configured one on every use.
struct StockData {
  // Each data set has a folder of its own; Use points the environment at it.
  QTemporaryDir dir;
  void Use() const {
    QDir().mkpath(Folder("windows"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder("public").toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Folder("windows").toUtf8());
  }
  void Build() {
    Use();
    mkdata::BuildDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)), Folder("public"));
  }
  QString Folder(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

// 3,000 classes of type 1 (Sheep), each with the seasons 2026 and 2027.
StockData& ListData() {
  // Allocated once by the lambda on the first call and never destroyed.
  static StockData* data = [] {
    auto* d = new StockData;
    d->Build();
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    // One seed class, then each round copies every class with names offset by the current highest
    // id, e.g. id 1 becomes 'Class 2' while 1 is the highest; the excess is trimmed by id.
    Execute(farm, QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                                 "VALUES ('Class 1', 1, 'F', False)"));
    while (Number(farm, QStringLiteral("SELECT Count(*) FROM [Stock Class Names]")) < kClasses) {
      const std::int32_t last = Number(farm, QStringLiteral("SELECT Max([Class ID]) FROM [Stock Class Names]"));
      Execute(farm, QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                                   "SELECT 'Class ' & ([Class ID] + %1), 1, Sex, Individual FROM [Stock Class Names]")
                        .arg(last));
    }
    Execute(farm, QStringLiteral("DELETE FROM [Stock Class Names] WHERE [Class ID] > %1").arg(kClasses));
    // Adds two season rows, each with 10 in the mob, to every class in the table, the demo's own
    // classes among them.
    for (int season : {2026, 2027})
      Execute(farm, QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) "
                                   "SELECT [Class ID], %1, 10 FROM [Stock Class Names]")
                        .arg(season));
    farm.Close();
    return d;
  }();
  // Each call points the environment back at this folder, since the deletion data set uses the
  // same variables.
  data->Use();
  return *data;
}

// The settings window on the configured data set, showing its stock page; unloaded when the
// benchmark ends, while the application still runs.
struct StockWindow {
  settings::SettingsSession session;
  settings::ProgramWindows windows;
  std::unique_ptr<settings::frm_setup> window;
  settings::StockPage* page = nullptr;

  StockWindow() {
    // The session is handed the window set before the settings window that uses it is made.
    session.SetWindows(windows);
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    session.gGSTTrans = settings::getGSTTrans(farm);
    farm.Close();
    session.CommandLine = QStringLiteral("/TRUE");
    settings::PageTable pages = settings::ProgramPages();
    settings::AddStockPage(pages);
    window = std::make_unique<settings::frm_setup>(session, std::move(pages));
    window->Show(forms::vbModeless);
    // Selects every tab whose page has Frame 6, the last match winning; no match leaves the
    // current tab.
    for (int tab = 0; tab < static_cast<int>(session.SetupPages.size()); ++tab)
      if (session.SetupPages[static_cast<std::size_t>(tab)].Frame == 6) window->C().tab_Setup->SetCurrTab(tab);
    page = &settings::StockPageOf(*window);
    QApplication::processEvents();
  }
  ~StockWindow() {
    window->Pages() = settings::PageTable{};
    window->Unload();
    window.reset();
    QApplication::processEvents();
  }
};

// A true result from SetUpStockTab is treated as a failed set-up.
void BM_StockSetUpTab(benchmark::State& state) {
  ListData();
  StockWindow w;
  for (auto _ : state) {
    if (settings::SetUpStockTab(0, *w.window, settings::StockPageOf(*w.window).Controls()))
      state.SkipWithError("the tab's set-up failed");
  }
  // Checked once after the run, against the count built by ListData.
  if (w.page->tgrd_StockNames->RowCount() != kClasses) state.SkipWithError("the list does not show the 3,000 classes");
}
BENCHMARK(BM_StockSetUpTab)->Unit(benchmark::kMillisecond);

// The tab is set up once outside the timing, so only the sort reloads are measured.
void BM_StockSortReload(benchmark::State& state) {
  ListData();
  StockWindow w;
  // The sheep's list shown, as the user sees it before clicking the box.
  if (settings::SetUpStockTab(0, *w.window, settings::StockPageOf(*w.window).Controls()))
    state.SkipWithError("the tab's set-up failed");
  for (auto _ : state) {
    // Toggles the box on each iteration, so the runs alternate between the two orders.
    w.page->chk_StockSort->SetValue(w.page->chk_StockSort->Value() == forms::vbChecked ? forms::vbUnchecked
                                                                                       : forms::vbChecked);
  }
  if (w.page->tgrd_StockNames->RowCount() != kClasses) state.SkipWithError("the list does not show the 3,000 classes");
}
BENCHMARK(BM_StockSortReload)->Unit(benchmark::kMillisecond);

// --- the deletion ---------------------------------------------------------------------------------

struct DeletionData : StockData {
  std::int32_t ewes = 0;
  std::int32_t hoggets = 0;
  std::vector<std::int32_t> hoggetsRows;  // Mob Details ID by season index

  // Ewes gets the even-index seasons 1990, 1992 up to 2028, 20 rows with 10 in the mob; the
  // deletion adds the odd ones.
  DeletionData() {
    Build();
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    Execute(farm, QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                                 "VALUES ('Ewes', 1, 'F', False)"));
    ewes = Number(farm, QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] WHERE [Class Name] = 'Ewes'"));
    for (int i = 0; i < kSeasons; i += 2)
      Execute(farm,
              QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, 10)")
                  .arg(ewes)
                  .arg(kFirstSeason + i));
    // Filler names and the numbers the restore reads.
    Execute(farm, QStringLiteral("CREATE TABLE BenchNumbers (n LONG)"));
    Execute(farm, QStringLiteral("INSERT INTO BenchNumbers (n) VALUES (1)"));
    Grow(farm, QStringLiteral("BenchNumbers"),
         QStringLiteral("INSERT INTO BenchNumbers (n) SELECT n + (SELECT Max(n) FROM BenchNumbers) FROM BenchNumbers"),
         kNameRows);
    const struct {
      const char* table;
      const char* insert;
    } names[] = {
        {"Feed Demand", "INSERT INTO [Feed Demand] ([Stock Name]) SELECT %1 FROM BenchNumbers WHERE n <= %2"},
        {"Feed Demand Profile",
         "INSERT INTO [Feed Demand Profile] ([Class Name]) SELECT %1 FROM BenchNumbers WHERE n <= %2"},
        {"Feed Profile", "INSERT INTO [Feed Profile] ([Class Name]) SELECT %1 FROM BenchNumbers WHERE n <= %2"},
        {"Budget Details",
         "INSERT INTO [Budget Details] ([Account Code], Description) SELECT 1010, %1 FROM BenchNumbers "
         "WHERE n <= %2"}};
    // Fills each of the four name tables with kNameRows - kNamedHoggets rows named 'Mob n';
    // Restore adds the 500 Hoggets rows.
    for (const auto& t : names)
      Execute(farm, QString::fromLatin1(t.insert).arg(QStringLiteral("'Mob ' & n")).arg(kNameRows - kNamedHoggets));
    farm.Close();
    dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
    // Emptied and seeded, then doubled; the filler's MobIDs fall in 100000..104999 and its
    // AnimalDiaryIDs stay small. Doubling can overshoot and is not trimmed, e.g. 98,000 becomes
    // 131,072.
    Execute(diary, QStringLiteral("DELETE FROM AnimalMultipleList"));
    Execute(diary, QStringLiteral("INSERT INTO AnimalMultipleList (AnimalDiaryID, MobID) VALUES (1, 1)"));
    Grow(diary, QStringLiteral("AnimalMultipleList"),
         QStringLiteral("INSERT INTO AnimalMultipleList (AnimalDiaryID, MobID) SELECT AnimalDiaryID + 1, "
                        "(AnimalMultipleListID Mod 5000) + 100000 FROM AnimalMultipleList"),
         kDiaryRows - kSeasons * kDiaryPerSeason);
    diary.Close();
    // Hoggets does not exist yet, so this first Restore creates the class, its season rows and
    // hoggetsRows.
    Restore();
    hoggets = ClassId();
  }
  // Opens and closes the farm file for this one lookup.
  static std::int32_t ClassId() {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    const std::int32_t id =
        Number(farm, QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] WHERE [Class Name] = 'Hoggets'"));
    farm.Close();
    return id;
  }
  // Puts Hoggets back as the deletion found it: its row, 40 season rows, 500 names in each name
  // table, its reconciliation and its 2,000 diary entries; Ewes without the rows it gained.
  void Restore() {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    // Removes only the Ewes rows with 0 in the mob, the ones the deletion adds, while the 20 set
    // up with 10 stay.
    Execute(farm,
            QStringLiteral("DELETE FROM [Stock Details] WHERE [Class ID] = %1 AND [Number In Mob] = 0").arg(ewes));
    for (const char* sql : {"DELETE FROM [Feed Demand] WHERE [Stock Name] IN ('Ewes', 'Hoggets')",
                            "DELETE FROM [Feed Demand Profile] WHERE [Class Name] IN ('Ewes', 'Hoggets')",
                            "DELETE FROM [Feed Profile] WHERE [Class Name] IN ('Ewes', 'Hoggets')",
                            "DELETE FROM [Budget Details] WHERE Description IN ('Ewes', 'Hoggets')",
                            "DELETE FROM [Stock Reconciliations]"})
      Execute(farm, QString::fromLatin1(sql));
    // n <= 500 on the unbroken BenchNumbers run yields exactly 500 Hoggets rows per table.
    for (const char* sql :
         {"INSERT INTO [Feed Demand] ([Stock Name]) SELECT 'Hoggets' FROM BenchNumbers WHERE n <= %1",
          "INSERT INTO [Feed Demand Profile] ([Class Name]) SELECT 'Hoggets' FROM BenchNumbers WHERE n <= %1",
          "INSERT INTO [Feed Profile] ([Class Name]) SELECT 'Hoggets' FROM BenchNumbers WHERE n <= %1",
          "INSERT INTO [Budget Details] ([Account Code], Description) SELECT 1010, 'Hoggets' FROM "
          "BenchNumbers WHERE n <= %1"})
      Execute(farm, QString::fromLatin1(sql).arg(kNamedHoggets));
    Execute(farm, QStringLiteral("INSERT INTO [Stock Reconciliations] ([Class Name], Season, Purchases, Sales) "
                                 "VALUES ('Hoggets', 2026, 1, 2)"));
    // The class and its 40 season rows are recreated only when a deletion removed them; otherwise
    // hoggets and hoggetsRows keep their values.
    if (Number(farm, QStringLiteral("SELECT Count(*) FROM [Stock Class Names] WHERE [Class Name] = 'Hoggets'")) == 0) {
      Execute(farm, QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                                   "VALUES ('Hoggets', 1, 'F', False)"));
      const std::int32_t id =
          Number(farm, QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] WHERE [Class Name] = 'Hoggets'"));
      hoggetsRows.clear();
      for (int i = 0; i < kSeasons; ++i) {
        Execute(farm,
                QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, 5)")
                    .arg(id)
                    .arg(kFirstSeason + i));
        // Records each new row's id right after its insert by taking the class's highest id, which
        // relies on ids increasing.
        hoggetsRows.push_back(Number(
            farm, QStringLiteral("SELECT Max([Mob Details ID]) FROM [Stock Details] WHERE [Class ID] = %1").arg(id)));
      }
      // Updated here because every deletion gives Hoggets a new id, which the benchmarks read
      // after each Restore.
      hoggets = id;
    }
    farm.Close();
    dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
    // Drops the marker entries, whether moved or not, then adds 50 per season: the select over ids
    // 1 to 50 copies one row for each, e.g. AnimalDiaryID 900003 pointing to Hoggets' fourth
    // season row.
    Execute(diary, QStringLiteral("DELETE FROM AnimalMultipleList WHERE AnimalDiaryID >= %1").arg(kMarker));
    for (int i = 0; i < kSeasons; ++i)
      Execute(diary, QStringLiteral("INSERT INTO AnimalMultipleList (AnimalDiaryID, MobID) SELECT %1, %2 FROM "
                                    "AnimalMultipleList WHERE AnimalMultipleListID <= %3")
                         .arg(kMarker + i)
                         .arg(hoggetsRows[static_cast<std::size_t>(i)])
                         .arg(kDiaryPerSeason));
    diary.Close();
  }
  // Whether the last deletion did its work.
  bool Deleted() const {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    const bool gone =
        Number(farm, QStringLiteral("SELECT Count(*) FROM [Stock Class Names] WHERE [Class Name] = 'Hoggets'")) == 0 &&
        Number(farm, QStringLiteral("SELECT Count(*) FROM [Feed Profile] WHERE [Class Name] = 'Ewes'")) ==
            kNamedHoggets &&
        Number(farm, QStringLiteral("SELECT Count(*) FROM [Stock Details] WHERE [Class ID] = %1").arg(ewes)) ==
            kSeasons;
    farm.Close();
    return gone;
  }
};

// Built on the first call and never destroyed; each call points the environment back at it.
DeletionData& Deletion() {
  static DeletionData* data = new DeletionData;
  data->Use();
  return *data;
}

void BM_StockDeletion(benchmark::State& state) {
  DeletionData& data = Deletion();
  // Every message box is answered with 1 without a user; the previous factory is put back after
  // the run.
  const suite::MessageBoxFactory previous = suite::CurrentMessageBoxFactory();
  suite::SetMessageBoxFactory(
      [] { return suite::MessageBoxFromFunction([](const suite::MessageBoxCall&) { return 1; }); });
  StockWindow w;
  bool done = true;
  for (auto _ : state) {
    state.PauseTiming();
    data.Restore();
    state.ResumeTiming();
    // DeleteTheMob runs only if the rename succeeded; `&& done` comes last so both calls still run
    // on later iterations after a failure.
    done = settings::RenameMobEntries(w.session, data.ewes, data.hoggets, QStringLiteral("Ewes"),
                                      QStringLiteral("Hoggets")) &&
           settings::DeleteTheMob(w.session, data.hoggets, QStringLiteral("Hoggets"), QStringLiteral("Ewes")) && done;
  }
  suite::SetMessageBoxFactory(previous);
  if (!done || !data.Deleted()) state.SkipWithError("the deletion did not complete");
}
BENCHMARK(BM_StockDeletion)->Unit(benchmark::kMillisecond);

using bench::Check;
using bench::OpenRaw;

// The SQL text doubles as Check's label, so a failure names the statement.
sqlite3_stmt* Prepare(sqlite3* raw, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  Check(raw, sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr), sql);
  return stmt;
}

// Resetting after the step lets a prepared statement run again with new bindings.
void Run(sqlite3* raw, sqlite3_stmt* stmt) {
  Check(raw, sqlite3_step(stmt), "step");
  sqlite3_reset(stmt);
}

// The same writes, their keys known beforehand: Ewes' 20 season rows, the 40 diary moves, the four
// renames and the three deletes, in three transactions.
void BM_StockDeletionRawSqlite(benchmark::State& state) {
  DeletionData& data = Deletion();
  for (auto _ : state) {
    state.PauseTiming();
    data.Restore();
    sqlite3* farm = OpenRaw(GetDataFileName());
    sqlite3* diary = OpenRaw(GetDiaryFileName());
    std::vector<std::pair<std::int32_t, std::int32_t>> moves;  // old, new Mob Details ID
    state.ResumeTiming();

    Check(farm, sqlite3_exec(farm, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt* season = Prepare(farm,
                                   "INSERT INTO \"Stock Details\" (\"Class ID\", Season, \"Number In Mob\") "
                                   "VALUES (?1, ?2, 0)");
    // Odd-index seasons 1991 to 2029 complete Ewes' 40; the 0 in the mob marks them for Restore to
    // remove.
    for (int i = 1; i < kSeasons; i += 2) {
      sqlite3_bind_int(season, 1, data.ewes);
      sqlite3_bind_int(season, 2, kFirstSeason + i);
      Run(farm, season);
    }
    sqlite3_finalize(season);
    Check(farm, sqlite3_exec(farm, "COMMIT", nullptr, nullptr, nullptr), "commit");
    // Runs after the commit, so each of the 40 seasons finds an Ewes row to pair with Hoggets' row
    // of the same index; a season without one is skipped.
    sqlite3_stmt* ewesRow = Prepare(farm,
                                    "SELECT \"Mob Details ID\" FROM \"Stock Details\" WHERE \"Class ID\" = ?1 AND "
                                    "Season = ?2");
    for (int i = 0; i < kSeasons; ++i) {
      sqlite3_bind_int(ewesRow, 1, data.ewes);
      sqlite3_bind_int(ewesRow, 2, kFirstSeason + i);
      if (sqlite3_step(ewesRow) == SQLITE_ROW)
        moves.emplace_back(data.hoggetsRows[static_cast<std::size_t>(i)], sqlite3_column_int(ewesRow, 0));
      sqlite3_reset(ewesRow);
    }
    sqlite3_finalize(ewesRow);

    // The diary is a separate file, so its moves take a transaction of their own.
    Check(diary, sqlite3_exec(diary, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt* move = Prepare(diary, "UPDATE AnimalMultipleList SET MobID = ?1 WHERE MobID = ?2");
    for (const auto& [from, to] : moves) {
      sqlite3_bind_int(move, 1, to);
      sqlite3_bind_int(move, 2, from);
      Run(diary, move);
    }
    sqlite3_finalize(move);
    Check(diary, sqlite3_exec(diary, "COMMIT", nullptr, nullptr, nullptr), "commit");

    Check(farm, sqlite3_exec(farm, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    for (const char* sql : {"UPDATE \"Feed Demand\" SET \"Stock Name\" = 'Ewes' WHERE \"Stock Name\" = ?1",
                            "UPDATE \"Feed Demand Profile\" SET \"Class Name\" = 'Ewes' WHERE \"Class Name\" = ?1",
                            "UPDATE \"Feed Profile\" SET \"Class Name\" = 'Ewes' WHERE \"Class Name\" = ?1",
                            "UPDATE \"Budget Details\" SET Description = 'Ewes' WHERE Description = ?1",
                            "DELETE FROM \"Stock Reconciliations\" WHERE \"Class Name\" = ?1"}) {
      sqlite3_stmt* stmt = Prepare(farm, sql);
      sqlite3_bind_text(stmt, 1, "Hoggets", -1, SQLITE_STATIC);
      Run(farm, stmt);
      sqlite3_finalize(stmt);
    }
    // The season rows go before the class row that they name by id.
    for (const char* sql : {"DELETE FROM \"Stock Details\" WHERE \"Class ID\" = ?1",
                            "DELETE FROM \"Stock Class Names\" WHERE \"Class ID\" = ?1"}) {
      sqlite3_stmt* stmt = Prepare(farm, sql);
      sqlite3_bind_int(stmt, 1, data.hoggets);
      Run(farm, stmt);
      sqlite3_finalize(stmt);
    }
    Check(farm, sqlite3_exec(farm, "COMMIT", nullptr, nullptr, nullptr), "commit");

    // Closing both connections is paused; each iteration reopens them after Restore.
    state.PauseTiming();
    sqlite3_close(farm);
    sqlite3_close(diary);
    state.ResumeTiming();
  }
  // The same check as the window's deletion, so both benchmarks must leave the files in one state.
  if (!data.Deleted()) state.SkipWithError("the deletion did not complete");
}
BENCHMARK(BM_StockDeletionRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
