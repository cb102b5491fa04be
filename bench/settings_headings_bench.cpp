// The settings window's chart of accounts on the skeleton farm file grown to 1,000 headings with
// 20 secondary codes each (20,000 rows of [Secondary Codes]):
//   - BM_UpdateSecondaryHeadings: the secondary headings' cached names and the main rows' GST
//     types brought up to date, as leaving an edited heading row does; the goal is at most 1.5
//     times BM_UpdateSecondaryHeadingsRawSqlite, the same two updates as plain SQLite
//     UPDATE ... FROM in one transaction on the same file.
//   - BM_HeadingsFirstShowing: the headings page (frame 10) shown for the first time in a
//     window: the grid bound, its columns and lists set, the headings read and drawn; the goal is
//     under 100 ms.
//   korimo_bench --benchmark_filter='Headings'
#include "bench/support/Smoke.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/HeadingsPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/support/RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int kHeadings = korimo::bench::Sized(1000, 10);
constexpr int kSecondaryEach = 20;
constexpr int kCashbookLaunch = 11;  // the module whose headings page is frame 10 itself

using bench::Check;
using bench::OpenRaw;

// The demo data set with its farm file replaced by the skeleton one, whose chart of accounts is
// then kHeadings headings (codes 1000, 1010, ...) of kSecondaryEach secondary codes each (the
// main row [Account Code] x 100 first). Built once; made the configured data set on every call.
struct HeadingsData {
  QTemporaryDir dir;

  HeadingsData() {
    Use();
    const std::vector<mkdata::DatabaseDef> defs = mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR));
    mkdata::BuildDemo(defs, Folder("public"));
    const QString farm = GetDataFileName();
    QFile::remove(farm);
    for (const mkdata::DatabaseDef& def : defs)
      if (def.name.compare(QStringLiteral("Farm32.mdb"), Qt::CaseInsensitive) == 0) mkdata::BuildDatabase(def, farm);

    sqlite3* raw = OpenRaw(farm);
    Check(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    Check(raw,
          sqlite3_exec(raw,
                       // A named farm: leaving its first page asks for nothing.
                       "UPDATE \"Farm Details\" SET \"Farm Name\" = 'Bench Station'; DELETE FROM \"Secondary Codes\"; "
                       "DELETE FROM \"Account Codes\"",
                       nullptr, nullptr, nullptr),
          "clear");
    sqlite3_stmt* heading = nullptr;
    Check(
        raw,
        sqlite3_prepare_v2(raw,
                           "INSERT INTO \"Account Codes\" (\"Account Code\", \"Account Name\", EnglishAccountName, "
                           "TaxNumber, \"GST Percentage\", \"Show in CashBk\", IncomeTax, \"Account Level\", "
                           "\"Planner Use ID\", \"Account Category ID\") VALUES (?1, ?2, ?2, ?3, ?4, -1, -1, 'Level', "
                           "?5, ?6)",
                           -1, &heading, nullptr),
        "prepare heading");
    sqlite3_stmt* secondary = nullptr;
    Check(raw,
          sqlite3_prepare_v2(raw,
                             "INSERT INTO \"Secondary Codes\" (\"Secondary Codes ID\", \"Main Code ID\", Name, "
                             "\"Cached Name\", TaxNumID) VALUES (?1, ?2, ?3, '', 0)",
                             -1, &secondary, nullptr),
          "prepare secondary");
    for (int i = 0; i < kHeadings; ++i) {
      const int code = 1000 + 10 * i;
      const QByteArray name = QStringLiteral("Heading %1").arg(i).toUtf8();
      sqlite3_bind_int(heading, 1, code);
      sqlite3_bind_text(heading, 2, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(heading, 3, 1 + i % 4);
      sqlite3_bind_int(heading, 4, i % 2 == 0 ? 100 : 0);
      sqlite3_bind_int(heading, 5, i % 3);
      sqlite3_bind_int(heading, 6, 1 + i % 4);
      Check(raw, sqlite3_step(heading), "heading");
      sqlite3_reset(heading);
      for (int j = 0; j < kSecondaryEach; ++j) {
        const QByteArray sub = j == 0 ? name : QStringLiteral("Sub %1").arg(j).toUtf8();
        sqlite3_bind_int(secondary, 1, code * 100 + j);
        sqlite3_bind_int(secondary, 2, code);
        sqlite3_bind_text(secondary, 3, sub.constData(), -1, SQLITE_TRANSIENT);
        Check(raw, sqlite3_step(secondary), "secondary");
        sqlite3_reset(secondary);
      }
    }
    sqlite3_finalize(heading);
    sqlite3_finalize(secondary);
    Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(raw);
  }
  void Use() const {
    QDir().mkpath(Folder("windows"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder("public").toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Folder("windows").toUtf8());
    suite::SetLaunchOption(kCashbookLaunch);
  }
  QString Folder(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

HeadingsData& Data() {
  static HeadingsData data;
  data.Use();
  return data;
}

// The settings window of the cashbook module on the data set, on its first page; unloaded when
// the benchmark ends, while the application still runs.
struct HeadingsWindow {
  settings::SettingsSession session;
  std::unique_ptr<settings::frm_setup> window;

  HeadingsWindow() {
    Data();
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    session.gGSTTrans = settings::getGSTTrans(farm);
    farm.Close();
    session.CommandLine = QStringLiteral("/TRUE");
    window = std::make_unique<settings::frm_setup>(session);
    window->Show(forms::vbModeless);
    QApplication::processEvents();
  }
  ~HeadingsWindow() {
    window->Pages() = settings::PageTable{};
    window->Unload();
    window.reset();
    QApplication::processEvents();
  }
  void ShowHeadings() {
    for (int tab = 0; tab < static_cast<int>(session.SetupPages.size()); ++tab)
      if (session.SetupPages[static_cast<std::size_t>(tab)].Frame == 10) window->C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
  }
  bool ShowsEveryHeading() const {
    return window->C().vse_frame[10]->isVisible() && window->C().tgrd_codes2->RowCount() == kHeadings;
  }
};

QString FarmValue(const QString& sql) {
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  const QString value = rs.EOF_() ? QString() : vb::CStr(rs.Fields(0).Value());
  rs.Close();
  db.Close();
  return value;
}

// The last heading's rows: its last secondary code named after it, its main row given the heading's
// tax number (1 + i % 4, as built).
bool SecondaryHeadingsUpToDate() {
  const int last = (1000 + 10 * (kHeadings - 1)) * 100;
  const QString at = QStringLiteral("SELECT %1 FROM [Secondary Codes] WHERE [Secondary Codes ID] = %2");
  return FarmValue(at.arg(QStringLiteral("[Cached Name]")).arg(last + kSecondaryEach - 1)) ==
             QStringLiteral("Heading %1 : Sub %2").arg(kHeadings - 1).arg(kSecondaryEach - 1) &&
         FarmValue(at.arg(QStringLiteral("TaxNumID")).arg(last)) == QString::number(1 + (kHeadings - 1) % 4) &&
         FarmValue(at.arg(QStringLiteral("TaxNumID")).arg(last + 1)) == QLatin1String("0");
}

void ResetSecondaryHeadings() {
  sqlite3* raw = OpenRaw(GetDataFileName());
  Check(
      raw,
      sqlite3_exec(raw, "UPDATE \"Secondary Codes\" SET \"Cached Name\" = '', TaxNumID = 0", nullptr, nullptr, nullptr),
      "reset");
  sqlite3_close(raw);
}

void BM_UpdateSecondaryHeadings(benchmark::State& state) {
  HeadingsWindow data;
  data.ShowHeadings();
  ResetSecondaryHeadings();
  for (auto _ : state) settings::UpdateSecondaryHeadings(*data.window);
  if (!data.ShowsEveryHeading()) state.SkipWithError("the page does not show the 1,000 headings");
  if (!SecondaryHeadingsUpToDate()) state.SkipWithError("the secondary headings were not brought up to date");
}
BENCHMARK(BM_UpdateSecondaryHeadings)->Unit(benchmark::kMillisecond);

void BM_UpdateSecondaryHeadingsRawSqlite(benchmark::State& state) {
  Data();
  ResetSecondaryHeadings();
  sqlite3* raw = OpenRaw(GetDataFileName());
  const char* names =
      "UPDATE \"Secondary Codes\" SET \"Cached Name\" = a.\"Account Name\" || ' : ' || \"Secondary Codes\".Name "
      "FROM \"Account Codes\" AS a WHERE a.\"Account Code\" = \"Secondary Codes\".\"Main Code ID\"";
  const char* taxNumbers =
      "UPDATE \"Secondary Codes\" SET TaxNumID = a.TaxNumber FROM \"Account Codes\" AS a "
      "WHERE a.\"Account Code\" = \"Secondary Codes\".\"Main Code ID\" "
      "AND \"Secondary Codes\".\"Secondary Codes ID\" = \"Secondary Codes\".\"Main Code ID\" * 100";
  for (auto _ : state) {
    Check(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    Check(raw, sqlite3_exec(raw, names, nullptr, nullptr, nullptr), "names");
    Check(raw, sqlite3_exec(raw, taxNumbers, nullptr, nullptr, nullptr), "tax numbers");
    Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
  }
  sqlite3_close(raw);
  if (!SecondaryHeadingsUpToDate()) state.SkipWithError("the secondary headings were not brought up to date");
}
BENCHMARK(BM_UpdateSecondaryHeadingsRawSqlite)->Unit(benchmark::kMillisecond);

void BM_HeadingsFirstShowing(benchmark::State& state) {
  bool shown = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<HeadingsWindow>();
    state.ResumeTiming();
    data->ShowHeadings();
    state.PauseTiming();
    shown = shown && data->ShowsEveryHeading();
    data.reset();
    state.ResumeTiming();
  }
  if (!shown) state.SkipWithError("the page does not show the 1,000 headings");
}
BENCHMARK(BM_HeadingsFirstShowing)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(20));

}  // namespace
