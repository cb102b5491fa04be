// The diary conversion of an old diary with 20,000 fertiliser entries (items in the master
// table's columns) and 20,000 soil tests, against a farm file of 500 items, beside a plain SQLite
// program doing the same work on a copy of the same files in the same run: the item list copied,
// each entry's item looked up by the same LIKE and added when missing, its grid row inserted, the
// report statements filled, each test looked up in the grid and its name among the tests, its
// row inserted, the version written; prepared statements, one transaction per step. The goal is
// 3x at most (ratio_to_sqlite).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <set>
#include <utility>

#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"
#include "update/diary/DiarySteps.h"
#include "update/diary/tests/OldDiary.h"
#include "update/driver/UpdateSession.h"

namespace {

// Both old tables get this many rows (200 in the smoke run), and the check after each conversion
// expects exactly this many ActivityItems and TestDetails rows.
const int kEntries = korimo::bench::Sized(20000, 200);
const int kFarmItems = korimo::bench::Sized(500, 5);

// Every tenth entry names a product the farm does not have: 50 items are added.
QString Product(int entry) {
  // For example entry 13 gives "Fert 13" and "Grade 6", which together match farm item 13, "Fert
  // 13 Grade 6"; entry 20 gives "New 20" and "Bulk", which no farm item matches.
  return entry % 10 == 0 ? QStringLiteral("New %1").arg(entry % 50) : QStringLiteral("Fert %1").arg(entry % kFarmItems);
}
QString Grade(int entry) {
  return entry % 10 == 0 ? QStringLiteral("Bulk") : QStringLiteral("Grade %1").arg((entry % kFarmItems) % 7);
}

// Builds the old files once, in a temporary folder, and hands out fresh copies of them for each
// iteration.
class OldDiary {
 public:
  // The configuration variables point into the temporary folder before anything is built, so the
  // conversion reads this folder's Korimo.ini.
  OldDiary() {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Path(QStringLiteral("public")).toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Path(QStringLiteral("windows")).toUtf8());
    QDir().mkpath(Path(QStringLiteral("public/Korimo/Common")));
    QDir().mkpath(Path(QStringLiteral("windows")));
    QDir().mkpath(Path(QStringLiteral("base")));
    QFile ini(Path(QStringLiteral("public/Korimo/Common/Korimo.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[START]\nFirm=Bench\n[WINDOWS]\nCountry=64\n");
    ini.close();
    const QString definitions = QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR);
    mkdata::BuildDatabase(mkdata::ParseDefinition(QString::fromUtf8(update::test::kOldDiaryTables),
                                                  QStringLiteral("Old.def"), definitions),
                          Base(QStringLiteral("Diary.mdb")));
    mkdata::BuildDatabase(
        mkdata::ParseDefinition(QString::fromUtf8(update::test::kFarmTables), QStringLiteral("Farm.def"), definitions),
        Base(QStringLiteral("Farm32.mdb")));
    {
      dao::Database db = dao::DBEngine().OpenDatabase(Base(QStringLiteral("Diary.mdb")));
      dao::Transaction rows(db);
      // These version values put the diary where the conversion is expected to start; a finished
      // conversion writes ConvertVersion 6, which the benchmark checks.
      db.Execute(QStringLiteral("UPDATE Version SET DiaryVersion = 6"));
      db.Execute(QStringLiteral("UPDATE ConvertVer SET ConvertVersion = 5.5"));
      dao::Recordset fert = db.OpenRecordset(QStringLiteral("Fert Master"), dao::dbOpenDynaset);
      dao::Recordset soil = db.OpenRecordset(QStringLiteral("Soil Master"), dao::dbOpenDynaset);
      // All rows go in under one transaction; each entry adds one fertiliser row and one soil test
      // row.
      for (int i = 0; i < kEntries; ++i) {
        fert.AddNew();
        fert[1] = 100000 + i;
        fert[2] = Product(i);
        fert[3] = Grade(i);
        // With rate 2.5, cost 480 (read as 0.48 after dividing by 1000) and number 4, each grid
        // row gets a total of 1.2 and an average value of 0.3.
        fert[4] = 2.5f;
        fert[5] = 480.0f;
        fert[6] = 4;
        fert[7] = 0;
        fert[8] = i;
        fert.Update();
        soil.AddNew();
        soil[1] = 200000 + i;
        // Only 20 test names recur, so most entries find their name already in Tests, while each
        // entry has its own PaddockDiaryID of 200000 + i.
        soil[2] = QStringLiteral("Test %1").arg(i % 20);
        soil[3] = static_cast<float>(i % 100) / 10;
        soil[4] = QStringLiteral("ok");
        soil.Update();
      }
      fert.Close();
      soil.Close();
      rows.Commit();
      db.Close();
    }
    {
      dao::Database db = dao::DBEngine().OpenDatabase(Base(QStringLiteral("Farm32.mdb")));
      dao::Transaction rows(db);
      dao::Recordset items = db.OpenRecordset(QStringLiteral("Item"), dao::dbOpenDynaset);
      // Farm items use account code 4510 and country 64, which the items step turns into secondary
      // code 451000, the code the entry lookups search for.
      for (int k = 0; k < kFarmItems; ++k) {
        items.AddNew();
        items[0] = QStringLiteral("Fert %1 Grade %2").arg(k).arg(k % 7);
        items[1] = 4510;
        items[2] = 64;
        items.Update();
      }
      items.Close();
      rows.Commit();
      db.Close();
    }
  }

  QString Path(const QString& relative) const { return dir_.path() + u'/' + relative; }
  QString Base(const QString& name) const { return Path(QStringLiteral("base/") + name); }
  // A fresh copy of the old files under `folder`.
  std::pair<QString, QString> Copy(const QString& folder) const {
    QDir().mkpath(Path(folder));
    const QString diary = Path(folder + QStringLiteral("/Diary.mdb"));
    const QString farm = Path(folder + QStringLiteral("/Farm32.mdb"));
    // The stale copies are removed first because QFile::copy does not overwrite an existing file.
    for (const QString& name : {diary, farm}) QFile::remove(name);
    QFile::copy(Base(QStringLiteral("Diary.mdb")), diary);
    QFile::copy(Base(QStringLiteral("Farm32.mdb")), farm);
    return {diary, farm};
  }

 private:
  QTemporaryDir dir_;
};

// Built on first use and kept for the whole run, so the old files are made only once.
OldDiary& Files() {
  static OldDiary files;
  return files;
}

// A bare connection opened read-write and closed on destruction; return codes are not checked.
class Sqlite {
 public:
  explicit Sqlite(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Sqlite() { sqlite3_close(db_); }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    return s;
  }
  sqlite3* db_ = nullptr;
};

void BindText(sqlite3_stmt* s, int i, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take its own copy, since the local byte array is gone once this
  // returns.
  sqlite3_bind_text(s, i, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}
QString Text(sqlite3_stmt* s, int i) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// The LIKE pattern of an item text, as the dialect turns the conversion's pattern into SQLite's.
QString Contains(const QString& text) {
  // For example "50%_x" becomes "%50\%\_x%", matching any description that contains the text, with
  // the escape character that the find statement declares.
  QString like = QStringLiteral("%");
  for (const QChar c : text) {
    if (c == u'%' || c == u'_' || c == u'\\') like += u'\\';
    like += c;
  }
  return like + u'%';
}

// The same conversion written straight on SQLite.
void PlainConversion(const QString& diaryPath, const QString& farmPath) {
  Sqlite diary(diaryPath);
  Sqlite farm(farmPath);
  // Only the diary is written, so only its connection gets the journal and sync settings.
  diary.Exec("PRAGMA journal_mode=WAL");
  diary.Exec("PRAGMA synchronous=FULL");
  // The items step.
  diary.Exec("BEGIN");
  // The subquery leaves out NULL ItemIDs because NOT IN against a set holding NULL is never true
  // and would delete nothing.
  diary.Exec(
      "DELETE FROM Item WHERE (Country = 0 OR \"Item Description\" = ' ') AND ItemID NOT IN "
      "(SELECT ItemID FROM ActivityItems WHERE ItemID IS NOT NULL)");
  sqlite3_stmt* farmItems = farm.Prepare(
      "SELECT \"Item Description\", \"Account Code\", Country FROM Item WHERE Country = 64 "
      "ORDER BY \"Item Description\"");
  sqlite3_stmt* known = diary.Prepare(
      "SELECT ItemID FROM Item WHERE Country = 64 AND \"Item Description\" = ? "
      "COLLATE NOCASE LIMIT 1");
  sqlite3_stmt* unit = diary.Prepare("SELECT UnitID FROM ActivityType WHERE AccountCode = ?");
  sqlite3_stmt* addItem = diary.Prepare(
      "INSERT INTO Item (\"Item Description\", SecondaryCode, \"Account Code\", Country, UnitID) VALUES (?, ?, ?, ?, "
      "?)");
  // A farm item is copied only when the diary has no country 64 item of the same description,
  // compared without case.
  while (sqlite3_step(farmItems) == SQLITE_ROW) {
    BindText(known, 1, Text(farmItems, 0));
    const bool found = sqlite3_step(known) == SQLITE_ROW;
    sqlite3_reset(known);
    if (found) continue;
    // Account code 4510 becomes secondary code 451000, and dividing by 100 gives back the account
    // code that is stored.
    const int code = sqlite3_column_int(farmItems, 1) * 100;
    sqlite3_bind_int(unit, 1, code);
    // An account code with no activity type gives a UnitID of 0.
    const int unitID = sqlite3_step(unit) == SQLITE_ROW ? sqlite3_column_int(unit, 0) : 0;
    sqlite3_reset(unit);
    BindText(addItem, 1, Text(farmItems, 0));
    sqlite3_bind_int(addItem, 2, code);
    sqlite3_bind_int(addItem, 3, code / 100);
    sqlite3_bind_int(addItem, 4, 64);
    sqlite3_bind_int(addItem, 5, unitID);
    sqlite3_step(addItem);
    sqlite3_reset(addItem);
  }
  sqlite3_finalize(farmItems);
  // Columns are read by position: 1 is the diary ID, 2 and 3 the product and grade, 4 to 6 rate,
  // cost and number, 7 and 8 withhold and batch.
  sqlite3_stmt* master = diary.Prepare("SELECT * FROM \"Fert Master\"");
  sqlite3_stmt* find = diary.Prepare(
      "SELECT ItemID FROM Item WHERE \"Item Description\" LIKE ? ESCAPE '\\' AND SecondaryCode = ? AND Country = ?");
  sqlite3_stmt* addRow = diary.Prepare(
      "INSERT INTO ActivityItems (ActivityTypeID, DiaryID, TransTypeID, ItemID, Rate, UnitID, CostPerUnit, Total, "
      "Number, WithHold, BatchID, AvValue) VALUES (21, ?, 2, ?, ?, 3, ?, ?, ?, ?, ?, ?)");
  while (sqlite3_step(master) == SQLITE_ROW) {
    // The trim drops the space when the grade is empty.
    const QString item = (Text(master, 2) + u' ' + Text(master, 3)).trimmed();
    BindText(find, 1, Contains(item));
    sqlite3_bind_int(find, 2, 451000);
    sqlite3_bind_int(find, 3, 64);
    qint64 itemID = 0;
    // Only the first matching row is used when several descriptions contain the text.
    if (sqlite3_step(find) == SQLITE_ROW) {
      itemID = sqlite3_column_int64(find, 0);
    } else {
      // A missing item is added once; later entries with the same text, such as entries 10 and 60
      // (both "New 10 Bulk"), then find it through the same connection.
      BindText(addItem, 1, item.left(100));
      sqlite3_bind_int(addItem, 2, 451000);
      sqlite3_bind_int(addItem, 3, 4510);
      sqlite3_bind_int(addItem, 4, 64);
      sqlite3_bind_int(addItem, 5, 3);
      sqlite3_step(addItem);
      sqlite3_reset(addItem);
      // addItem still holds the diary connection's last insert, so its rowid is the new item's ID.
      itemID = sqlite3_last_insert_rowid(diary.db_);
    }
    sqlite3_reset(find);
    // Total is rate times cost, and the average value is that total divided by the number.
    const double rate = sqlite3_column_double(master, 4);
    const double cost = sqlite3_column_double(master, 5) / 1000;
    const double number = sqlite3_column_double(master, 6);
    sqlite3_bind_int(addRow, 1, sqlite3_column_int(master, 1));
    sqlite3_bind_int64(addRow, 2, itemID);
    sqlite3_bind_double(addRow, 3, rate);
    sqlite3_bind_double(addRow, 4, cost);
    sqlite3_bind_double(addRow, 5, rate * cost);
    sqlite3_bind_double(addRow, 6, number);
    sqlite3_bind_int(addRow, 7, sqlite3_column_int(master, 7));
    sqlite3_bind_int(addRow, 8, sqlite3_column_int(master, 8));
    sqlite3_bind_double(addRow, 9, rate * cost / number);
    sqlite3_step(addRow);
    sqlite3_reset(addRow);
  }
  // addItem is finalized only here because both the farm items loop and the entry loop use it.
  for (sqlite3_stmt* s : {master, find, addRow, known, unit, addItem}) sqlite3_finalize(s);
  // SQLite reads the double-quoted text as a string literal when no column has that name.
  diary.Exec("UPDATE PaddockDiary SET RptStatement = \"Generated Statement\" WHERE RptStatement IS NULL");
  diary.Exec("UPDATE AnimalDiary SET RptStatement = \"Generated Statement\" WHERE RptStatement IS NULL");
  diary.Exec("UPDATE InventoryDiary SET RptStatement = \"Generated Statement\" WHERE RptStatement IS NULL");
  diary.Exec("COMMIT");
  // The tests step.
  diary.Exec("BEGIN");
  // Pairs already in TestDetails are loaded first, so a test converted before is not inserted
  // twice.
  std::set<std::pair<qint64, qint64>> converted;
  sqlite3_stmt* existing = diary.Prepare("SELECT ActivityDiaryID, ActivityTypeID FROM TestDetails");
  while (sqlite3_step(existing) == SQLITE_ROW)
    converted.emplace(sqlite3_column_int64(existing, 0), sqlite3_column_int64(existing, 1));
  sqlite3_finalize(existing);
  sqlite3_stmt* tests = diary.Prepare("SELECT \"SoilID\", PaddockDiaryID, TestName, Result, Note FROM \"Soil Master\"");
  sqlite3_stmt* testName =
      diary.Prepare("SELECT TestID FROM Tests WHERE TestName = ? COLLATE NOCASE AND ActivityTypeID = 22 LIMIT 1");
  sqlite3_stmt* addTest = diary.Prepare("INSERT INTO Tests (TestName, ActivityTypeID) VALUES (?, 22)");
  sqlite3_stmt* addDetail = diary.Prepare(
      "INSERT INTO TestDetails (ActivityDiaryID, ActivityTypeID, TestName, TestValue, TestText) VALUES (?, 22, ?, ?, "
      "?)");
  while (sqlite3_step(tests) == SQLITE_ROW) {
    const qint64 id = sqlite3_column_int64(tests, 1);
    // A PaddockDiaryID seen before, whether already converted or repeated in Soil Master, is
    // skipped.
    if (!converted.emplace(id, 22).second) continue;
    const QString name = Text(tests, 2);
    BindText(testName, 1, name);
    const bool knownTest = sqlite3_step(testName) == SQLITE_ROW;
    sqlite3_reset(testName);
    // A test name not yet listed for activity type 22 is added to Tests before its detail row.
    if (!knownTest) {
      BindText(addTest, 1, name);
      sqlite3_step(addTest);
      sqlite3_reset(addTest);
    }
    sqlite3_bind_int64(addDetail, 1, id);
    BindText(addDetail, 2, name);
    sqlite3_bind_double(addDetail, 3, sqlite3_column_double(tests, 3));
    BindText(addDetail, 4, Text(tests, 4));
    sqlite3_step(addDetail);
    sqlite3_reset(addDetail);
  }
  for (sqlite3_stmt* s : {tests, testName, addTest, addDetail}) sqlite3_finalize(s);
  // The version is written last, inside the tests step's transaction.
  diary.Exec("UPDATE ConvertVer SET ConvertVersion = 6");
  diary.Exec("COMMIT");
}

// Seconds elapsed since start on the steady clock.
double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DiaryConversion(benchmark::State& state) {
  OldDiary& files = Files();
  double converted = 0;
  double plain = 0;
  for (auto _ : state) {
    // Copying the files and making the session fall outside the benchmark's own timing.
    state.PauseTiming();
    auto [diary, farm] = files.Copy(QStringLiteral("work"));
    update::UpdateSession session;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    // Only this call is timed, both by the benchmark and by the steady clock for the ratio.
    update::ConvertDiaryToGrid(session, diary, farm);
    converted += Seconds(start);
    state.PauseTiming();
    {
      // A paused check of the converted copy: the row counts and the version must show a
      // conversion that ran to its end, otherwise the run is marked as failed.
      dao::Database db = dao::DBEngine().OpenDatabase(diary, false, true);
      dao::Recordset rs = db.OpenRecordset(
          QStringLiteral("SELECT (SELECT Count(*) FROM ActivityItems), (SELECT Count(*) FROM TestDetails), "
                         "(SELECT ConvertVersion FROM ConvertVer)"),
          dao::dbOpenSnapshot);
      if (vb::CDbl(rs[0].Value()) != kEntries || vb::CDbl(rs[1].Value()) != kEntries || vb::CDbl(rs[2].Value()) != 6)
        state.SkipWithError("the conversion did not run to its end");
      db.Close();
    }
    // The plain program works on its own copy in another folder, timed by the steady clock alone
    // while the benchmark's timer is paused.
    auto [plainDiary, plainFarm] = files.Copy(QStringLiteral("plain"));
    start = std::chrono::steady_clock::now();
    PlainConversion(plainDiary, plainFarm);
    plain += Seconds(start);
    state.ResumeTiming();
  }
  // The counters are means per iteration; for example 9 s converted and 3 s plain over 3
  // iterations give 3000 ms, 1000 ms and a ratio of 3, the limit of the goal.
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ms_sqlite"] = plain / iterations * 1000;
  state.counters["ms_conversion"] = converted / iterations * 1000;
  state.counters["ratio_to_sqlite"] = converted / plain;
}
// Three iterations, or one in the smoke run.
BENCHMARK(BM_DiaryConversion)->Unit(benchmark::kMillisecond)->Iterations(korimo::bench::Runs(3));

}  // namespace
