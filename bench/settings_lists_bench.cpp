// The settings window's occupations tab on a demo data set grown by INSERT ... SELECT to 2,000
// payments, 500 of them assigned to the first occupation:
//   - BM_OccupationsUpdateSelections: both lists of the payments read and shown (tab 0); the
//     goal is under 50 ms a call.
//   - BM_OccupationsSaveSelections: the 500 assignments written again; the goal is at most three
//     times BM_OccupationsSaveSelectionsRawSqlite, the same 500 rows deleted and inserted in one
//     transaction through prepared sqlite3 statements on the same file.
//   korimo_bench --benchmark_filter='Occupations'
// The grid editor and the table editor on a demo data set grown by INSERT ... SELECT to 10,000
// payments and 2,000 rebates of the local country:
//   - BM_GridSheetStart: the payments sheet made, shown (offscreen) and its rows read; the goal
//     is under 300 ms.
//   - BM_RebatesLoad: "Rebates" shown and its 2,000 rows loaded; the goal is under 100 ms.
//   - BM_RebatesSaveData: every row's rate changed and the rows saved; the goal is at most three
//     times BM_RebatesSaveRawSqlite, the 2,000 UPDATEs in one transaction through a prepared
//     sqlite3 statement on the same file.
//   korimo_bench --benchmark_filter='GridSheet|Rebates'
#include "bench/support/Smoke.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/WagesPage.h"
#include "settings/windows/frm_Rebates.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/editors/ColumnDefinitions.h"
#include "platform/editors/internal/GridSheet.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/support/RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The checks at each benchmark's end compare against these counts rather than the literal 2,000
// and 500 of the header.
const int kPayments = korimo::bench::Sized(2000, 20);
const int kSelected = korimo::bench::Sized(500, 5);

// dbFailOnError makes a failing statement raise instead of passing quietly, so a broken setup step
// cannot leave a half-grown data set behind unnoticed.
void Execute(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

// Reads the first column of the first row and converts it with CLng; every caller passes a
// Count(*), Max(...) or TOP 1 query.
std::int32_t Number(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  const std::int32_t value = vb::CLng(rs.Fields(0).Value());
  rs.Close();
  return value;
}

// The demo data set grown to kPayments payments, the first kSelected of them assigned (with
// standard hours) to the first occupation by name. Built once; made the configured data set on
// every call.
struct OccupationsData {
  // Holds both the "public" and "windows" folders; because the object is a function-local static,
  // the folder lasts until the program ends.
  QTemporaryDir dir;
  // The first occupation by name, found in the constructor and used by every occupations
  // benchmark.
  std::int32_t occupation = 0;

  // Use runs first so the environment already names this folder when the demo is built and when
  // the wage file's name is looked up.
  OccupationsData() {
    Use();
    mkdata::BuildDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)), Folder("public"));
    dao::Database db = dao::DBEngine().OpenDatabase(GetWageFileName());
    // The highest id the demo itself shipped; only rows above it are copies and get renamed below.
    const std::int32_t shipped = Number(db, QStringLiteral("SELECT Max(PaymentNameID) FROM PaymentNames"));
    // Each INSERT ... SELECT copies every row, doubling the table, so the count can overshoot; for
    // example, 30 demo rows grow to 60, 120 and so on up to 3,840, then the excess is trimmed.
    while (Number(db, QStringLiteral("SELECT Count(*) FROM PaymentNames")) < kPayments)
      Execute(db, QStringLiteral("INSERT INTO PaymentNames (PayUnitname, Calculation, Salary) "
                                 "SELECT 'Payment', Calculation, Salary FROM PaymentNames"));
    // The id of the kPayments-th payment in id order, so deleting everything above it leaves
    // exactly kPayments rows.
    const std::int32_t last = Number(
        db, QStringLiteral("SELECT Max(PaymentNameID) FROM (SELECT TOP %1 PaymentNameID FROM PaymentNames "
                           "ORDER BY PaymentNameID)")
                .arg(kPayments));
    Execute(db, QStringLiteral("DELETE FROM PaymentNames WHERE PaymentNameID > %1").arg(last));
    // Gives each copy a distinct name from its own id, e.g. 'Payment 1234', with & as string
    // concatenation; the demo's rows keep their names.
    Execute(db, QStringLiteral("UPDATE PaymentNames SET PayUnitname = 'Payment ' & PaymentNameID "
                               "WHERE PaymentNameID > %1")
                    .arg(shipped));
    // The occupation's assignments are replaced wholesale, so whatever the demo assigned to it
    // does not change the count of kSelected.
    occupation = Number(db, QStringLiteral("SELECT TOP 1 EmployeeTypeID FROM EmployeeAwardType ORDER BY Employeetype"));
    // The id of the kSelected-th payment; every payment at or below it gets assigned, each with 40
    // hours and its own id as its order.
    const std::int32_t lastSelected = Number(
        db, QStringLiteral("SELECT Max(PaymentNameID) FROM (SELECT TOP %1 PaymentNameID FROM PaymentNames "
                           "ORDER BY PaymentNameID)")
                .arg(kSelected));
    Execute(db, QStringLiteral("DELETE FROM PaymentTypes WHERE EmployeeTypeID = %1").arg(occupation));
    Execute(db, QStringLiteral("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) "
                               "SELECT %1, PaymentNameID, 40, PaymentNameID FROM PaymentNames "
                               "WHERE PaymentNameID <= %2")
                    .arg(occupation)
                    .arg(lastSelected));
    // Closed before any benchmark opens the same file through the window or raw sqlite3.
    db.Close();
  }
  // Called on every access because the lists data set below points the same two variables at its
  // own folder.
  void Use() const {
    QDir().mkpath(Folder("windows"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder("public").toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Folder("windows").toUtf8());
  }
  QString Folder(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

// The data set is built on the first call only; later calls just point the environment back at it.
OccupationsData& Data() {
  static OccupationsData data;
  data.Use();
  return data;
}

// The settings window on the data set, showing the wages page's occupations tab; unloaded when
// the benchmark ends, while the application still runs.
struct OccupationsWindow {
  settings::SettingsSession session;
  std::unique_ptr<settings::frm_setup> window;
  settings::WagesPage* page = nullptr;
  // This initializer calls Data() before the constructor body runs, so the data set exists and is
  // configured before GetDataFileName is asked for the farm file.
  std::int32_t occupation = Data().occupation;

  OccupationsWindow() {
    // The farm file's GST setting is read into the session before the window that uses the session
    // is made.
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    session.gGSTTrans = settings::getGSTTrans(farm);
    farm.Close();
    session.CommandLine = QStringLiteral("/TRUE");
    settings::PageTable pages = settings::ProgramPages();
    settings::AddWagesPage(pages);
    window = std::make_unique<settings::frm_setup>(session, std::move(pages));
    window->Show(forms::vbModeless);
    // Selects every tab whose page has Frame 8; if several match, the last one wins, and if none
    // does, the current tab stays.
    for (int tab = 0; tab < static_cast<int>(session.SetupPages.size()); ++tab)
      if (session.SetupPages[static_cast<std::size_t>(tab)].Frame == 8) window->C().tab_Setup->SetCurrTab(tab);
    page = &settings::WagesPageOf(*window);
    // Index 1 of the page's own tab control; processEvents lets the show and tab switches settle
    // before anything is timed.
    page->tab_wage->SetCurrTab(1);
    QApplication::processEvents();
  }
  // processEvents after the reset runs events left over from the unload while the application
  // still exists.
  ~OccupationsWindow() {
    window->Pages() = settings::PageTable{};
    window->Unload();
    window.reset();
    QApplication::processEvents();
  }
  // True when the page holds the benchmark's occupation and the two lists split the payments, e.g.
  // 500 selected and 1,500 in the master list out of 2,000.
  bool ShowsTheSelection() const {
    return page->mOccupationID == occupation && page->tgrd_selected->RowCount() == kSelected &&
           page->tgrd_master->RowCount() == kPayments - kSelected;
  }
};

// The window is built outside the loop, so each timed call only re-reads and re-fills both lists
// for tab 0.
void BM_OccupationsUpdateSelections(benchmark::State& state) {
  OccupationsWindow data;
  for (auto _ : state) data.page->UpdateSelections(0, data.occupation);
  if (!data.ShowsTheSelection()) state.SkipWithError("the lists do not show the occupation's payments");
}
BENCHMARK(BM_OccupationsUpdateSelections)->Unit(benchmark::kMillisecond);

// UpdateSelections runs once first so the selected list holds the occupation's 500 payments; each
// timed save then writes that same set again.
void BM_OccupationsSaveSelections(benchmark::State& state) {
  OccupationsWindow data;
  data.page->UpdateSelections(0, data.occupation);
  for (auto _ : state) data.page->SaveSelections(0, data.occupation);
  if (!data.ShowsTheSelection()) state.SkipWithError("the lists do not show the occupation's payments");
  dao::Database db = dao::DBEngine().OpenDatabase(GetWageFileName());
  // Confirms in the file itself that repeated saves kept exactly kSelected assignments with their
  // 40 hours.
  if (Number(db, QStringLiteral("SELECT Count(*) FROM PaymentTypes WHERE EmployeeTypeID = %1 AND Standardhours = 40")
                     .arg(data.occupation)) != kSelected)
    state.SkipWithError("the save did not keep the 500 rows with their hours");
  db.Close();
}
BENCHMARK(BM_OccupationsSaveSelections)->Unit(benchmark::kMillisecond);

using bench::Check;

// The same 500 rows rewritten in one transaction through prepared statements, their keys,
// positions and hours known beforehand.
void BM_OccupationsSaveSelectionsRawSqlite(benchmark::State& state) {
  // Called for its side effects: the data set built and configured, and the occupation's id.
  OccupationsData& data = Data();
  sqlite3* raw = nullptr;
  // Opened read-write without the create flag, so a missing file fails here instead of making an
  // empty one.
  Check(raw, sqlite3_open_v2(GetWageFileName().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), "open");
  // Waits up to 10 seconds for a lock instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(raw, 10000);
  // As the database layer opens its files.
  Check(raw, sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "pragma");
  Check(raw, sqlite3_exec(raw, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr), "pragma");
  // The payment ids and hours are read once, outside the timing, in the occupation's stored order.
  std::vector<std::pair<std::int64_t, double>> rows;
  sqlite3_stmt* read = nullptr;
  Check(raw,
        sqlite3_prepare_v2(raw,
                           "SELECT PaymentNameID, Standardhours FROM PaymentTypes WHERE EmployeeTypeID = ?1 "
                           "ORDER BY \"Order\"",
                           -1, &read, nullptr),
        "prepare read");
  sqlite3_bind_int(read, 1, data.occupation);
  while (sqlite3_step(read) == SQLITE_ROW) rows.emplace_back(sqlite3_column_int64(read, 0), sqlite3_column_double(read, 1));
  sqlite3_finalize(read);
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* insert = nullptr;
  Check(raw, sqlite3_prepare_v2(raw, "DELETE FROM PaymentTypes WHERE EmployeeTypeID = ?1", -1, &remove, nullptr),
        "prepare delete");
  Check(raw,
        sqlite3_prepare_v2(raw,
                           "INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, \"Order\") "
                           "VALUES (?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr),
        "prepare insert");
  // BEGIN IMMEDIATE takes the write lock at the start; the delete and every insert then share one
  // commit.
  for (auto _ : state) {
    Check(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_bind_int(remove, 1, data.occupation);
    Check(raw, sqlite3_step(remove), "delete");
    // Reset lets the same prepared statement run again on the next iteration.
    sqlite3_reset(remove);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      sqlite3_bind_int(insert, 1, data.occupation);
      sqlite3_bind_int64(insert, 2, rows[i].first);
      sqlite3_bind_double(insert, 3, rows[i].second);
      // The order written is the 0-based position in the list read, not the payment id the setup
      // used.
      sqlite3_bind_int(insert, 4, static_cast<int>(i));
      Check(raw, sqlite3_step(insert), "insert");
      sqlite3_reset(insert);
    }
    Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
  }
  sqlite3_finalize(remove);
  sqlite3_finalize(insert);
  sqlite3_close(raw);
  // Checked after the run because rows was read from whatever the file held when the benchmark
  // started.
  if (rows.size() != static_cast<size_t>(kSelected)) state.SkipWithError("the occupation does not hold 500 payments");
}
BENCHMARK(BM_OccupationsSaveSelectionsRawSqlite)->Unit(benchmark::kMillisecond);

const int kSheetPayments = korimo::bench::Sized(10000, 100);
const int kRebates = korimo::bench::Sized(2000, 20);

// The demo data set with 10,000 payments and 2,000 New Zealand rebates; built once.
struct ListsData {
  QTemporaryDir dir;

  ListsData() {
    Use();
    mkdata::BuildDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)), Folder("public"));
    dao::Database wages = dao::DBEngine().OpenDatabase(GetWageFileName());
    // Each copy is named after the id of the row it copies, not its own new id; the table is
    // trimmed afterwards like the occupations data.
    while (Number(wages, QStringLiteral("SELECT Count(*) FROM PaymentNames")) < kSheetPayments)
      Execute(wages, QStringLiteral("INSERT INTO PaymentNames (PayUnitname, Calculation, Salary) "
                                    "SELECT 'Payment ' & PaymentNameID, Calculation, Salary FROM PaymentNames"));
    const std::int32_t last =
        Number(wages, QStringLiteral("SELECT Max(PaymentNameID) FROM (SELECT TOP %1 PaymentNameID FROM PaymentNames "
                                     "ORDER BY PaymentNameID)")
                          .arg(kSheetPayments));
    Execute(wages, QStringLiteral("DELETE FROM PaymentNames WHERE PaymentNameID > %1").arg(last));
    wages.Close();
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    // The table is emptied and seeded with one row, then doubled: 1, 2, 4 up to 2,048 for 2,000
    // (32 for the smoke size of 20), and the excess is deleted by id.
    Execute(farm, QStringLiteral("DELETE FROM TaxRebates"));
    Execute(farm, QStringLiteral("INSERT INTO TaxRebates (RebateName, SecCode, Rate, IsQuantity, Country) "
                                 "VALUES ('Rebate', 0, 1, False, 64)"));
    while (Number(farm, QStringLiteral("SELECT Count(*) FROM TaxRebates")) < kRebates)
      Execute(farm, QStringLiteral("INSERT INTO TaxRebates (RebateName, SecCode, Rate, IsQuantity, Country) "
                                   "SELECT 'Rebate ' & RebateID, SecCode, Rate, IsQuantity, Country FROM TaxRebates"));
    Execute(farm, QStringLiteral("DELETE FROM TaxRebates WHERE RebateID > %1").arg(kRebates));
    farm.Close();
    // BM_GridSheetStart reads this column file back on every iteration, so reading it counts
    // toward the timing.
    editors::WriteColumnDefinitions(
        editors::ColumnDefinitionPath(GetDataRoot(), QStringLiteral("PaymentNames")),
        {{QStringLiteral("Payment"), QStringLiteral("PayUnitname"), 30, editors::kColumnText, 2000, 1, {}},
         {QStringLiteral("Calculation"), QStringLiteral("Calculation"), 10, editors::kColumnSingle, 1000, 0, {}},
         {QStringLiteral("Salary"), QStringLiteral("Salary"), 5, editors::kColumnYesNo, 500, 0, {}},
         {QStringLiteral("PaymentNameID"), QStringLiteral("PaymentNameID"), 0, editors::kColumnText, 0, 0, {}}});
  }
  void Use() const {
    QDir().mkpath(Folder("windows"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder("public").toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Folder("windows").toUtf8());
  }
  QString Folder(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

// Built once; every call points the environment back at this folder, since the occupations data
// set uses the same variables.
ListsData& Lists() {
  static ListsData data;
  data.Use();
  return data;
}

// Lists() is called only for its side effects, building the data set and pointing the environment
// at it.
void BM_GridSheetStart(benchmark::State& state) {
  Lists();
  editors::SheetOptions options;
  options.Caption = QStringLiteral("Payments");
  options.DatabasePath = GetWageFileName();
  options.Table = QStringLiteral("PaymentNames");
  options.Sql = QStringLiteral(
      "SELECT DISTINCTROW PaymentNames.[PaymentNameID], PaymentNames.[PayUnitname], "
      "PaymentNames.Calculation, PaymentNames.Salary FROM PaymentNames "
      "ORDER BY PaymentNames.[PayUnitname]");
  int rows = 0;
  for (auto _ : state) {
    // Read inside the loop, so each timed start includes loading the column file as well as
    // making, showing and filling the sheet.
    options.Columns =
        editors::ReadColumnDefinitions(editors::ColumnDefinitionPath(GetDataRoot(), QStringLiteral("PaymentNames")));
    editors::GridSheet sheet(options, nullptr);
    sheet.show();
    // Lets the shown sheet handle its pending events before its rows are counted.
    QApplication::processEvents();
    rows = sheet.Grid()->RowCount();
    sheet.CloseSheet();
  }
  // Only the last iteration's row count is checked.
  if (rows != kSheetPayments) state.SkipWithError("the sheet does not show the 10,000 payments");
}
BENCHMARK(BM_GridSheetStart)->Unit(benchmark::kMillisecond);

// "Rebates" as the taxation page opens it, shown modeless so that the run goes on.
struct RebatesWindow {
  settings::SettingsSession session;
  std::unique_ptr<settings::frm_Rebates> window;

  // The database fields are set after Load and before Show.
  RebatesWindow() {
    Lists();
    window = std::make_unique<settings::frm_Rebates>(session);
    window->Load();
    window->DBName = GetDataFileName();
    window->DBTablename = QStringLiteral("TaxRebates");
    window->DefSQL = QStringLiteral(
        "SELECT DISTINCTROW RebateID, RebateName, SecCode, Rate, IsQuantity, Country "
        "From TaxRebates WHERE TaxRebates.Country=64;");
    window->NumColumns = 5;
    window->IDColumn = 0;
    window->IDColName = QStringLiteral("RebateID");
    window->Show(forms::vbModeless);
    window->activateWindow();
    QApplication::processEvents();
  }
  ~RebatesWindow() {
    window->Unload();
    window.reset();
    QApplication::processEvents();
  }
  // The row count of the window's array, compared with kRebates by both rebates benchmarks.
  int Rows() const { return window->Rows().Count(1); }
};

// Each iteration makes, loads and shows a new window; the explicit Unload is paused, but the
// destructor's unload, reset and event processing at the end of the scope are still timed.
void BM_RebatesLoad(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    RebatesWindow rebates;
    rows = rebates.Rows();
    state.PauseTiming();
    rebates.window->Unload();
    state.ResumeTiming();
  }
  if (rows != kRebates) state.SkipWithError("the window does not hold the 2,000 rebates");
}
BENCHMARK(BM_RebatesLoad)->Unit(benchmark::kMillisecond);

// Only SaveData is timed; the rate edits are paused.
void BM_RebatesSaveData(benchmark::State& state) {
  RebatesWindow rebates;
  grid::XArray rows = rebates.window->Rows();
  bool saved = true;
  float rate = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // The rate goes up on each iteration, 2, 3, 4 and so on, so every save writes values that
    // differ from what the file holds.
    rate += 1;
    // Column 3 is Rate in the window's SELECT order: RebateID, RebateName, SecCode, Rate.
    for (int r = 0; r <= rows.UpperBound(1); ++r) rows.SetValue(r, 3, vb::Variant(rate));
    state.ResumeTiming();
    // The call comes before `&& saved`, so it runs on every iteration even after an earlier save
    // failed.
    saved = rebates.window->SaveData() && saved;
  }
  if (rebates.Rows() != kRebates || !saved) state.SkipWithError("the save did not store the 2,000 rebates");
  dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
  // The last rate written, e.g. 6 after five iterations, must be on every row in the file.
  if (Number(farm, QStringLiteral("SELECT Count(*) FROM TaxRebates WHERE Rate = %1").arg(rate)) != kRebates)
    state.SkipWithError("not every rebate took its new rate");
  farm.Close();
}
BENCHMARK(BM_RebatesSaveData)->Unit(benchmark::kMillisecond);

// The same 2,000 rows written by key in one transaction through a prepared statement, their
// values known beforehand.
void BM_RebatesSaveRawSqlite(benchmark::State& state) {
  // Lists() builds and configures the data set; the keys are read once, outside the timing.
  Lists();
  sqlite3* raw = nullptr;
  Check(raw, sqlite3_open_v2(GetDataFileName().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), "open");
  sqlite3_busy_timeout(raw, 10000);
  Check(raw, sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "pragma");
  Check(raw, sqlite3_exec(raw, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr), "pragma");
  std::vector<std::int64_t> keys;
  sqlite3_stmt* read = nullptr;
  Check(raw, sqlite3_prepare_v2(raw, "SELECT RebateID FROM TaxRebates WHERE Country = 64", -1, &read, nullptr),
        "prepare read");
  while (sqlite3_step(read) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(read, 0));
  sqlite3_finalize(read);
  sqlite3_stmt* update = nullptr;
  Check(raw,
        sqlite3_prepare_v2(raw,
                           "UPDATE TaxRebates SET RebateName = ?1, SecCode = ?2, Rate = ?3, IsQuantity = ?4, "
                           "Country = ?5 WHERE RebateID = ?6",
                           -1, &update, nullptr),
        "prepare update");
  double rate = 1;
  // Each iteration writes every column of every row by key under one BEGIN IMMEDIATE, with a rate
  // one higher than before.
  for (auto _ : state) {
    rate += 1;
    Check(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    for (std::int64_t key : keys) {
      // SQLITE_STATIC fits here because the string literal outlives the statement.
      sqlite3_bind_text(update, 1, "Rebate", -1, SQLITE_STATIC);
      sqlite3_bind_int(update, 2, 0);
      sqlite3_bind_double(update, 3, rate);
      sqlite3_bind_int(update, 4, 0);
      sqlite3_bind_int(update, 5, 64);
      sqlite3_bind_int64(update, 6, key);
      Check(raw, sqlite3_step(update), "update");
      sqlite3_reset(update);
    }
    Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
  }
  sqlite3_finalize(update);
  sqlite3_close(raw);
  if (static_cast<int>(keys.size()) != kRebates) state.SkipWithError("the file does not hold 2,000 rebates");
}
BENCHMARK(BM_RebatesSaveRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
