// The database layer against plain SQLite on the same files, in one run. Every pair reads or
// writes the same rows into the same kinds of values (Null told apart, money as Currency, texts
// made into strings); the raw connections are opened and set up as the layer opens its own
// (no mutex, WAL, synchronous=FULL, foreign keys on), so only the layer's own work differs.
//   Scan8*     a 100,000-row table of eight columns with Nulls, texts, money, dates and Yes/No
//   Small5*    a 5-row snapshot opened, read and closed (also the heap it holds while open)
//   Join5*     the wage book's five-table join of pays, tax details, employees, tax types and pay
//              intervals, over 150,000 pays of 500 employees (tables as the wage database has them)
//   EditUpdate* a dynaset's Edit/Update loop over 10,000 rows in one transaction
//   Seek*, FindIndexed*, FindUnindexed*   at 10,000, 100,000 and 1,000,000 rows
//   Add*       10,000 AddNew/Update rows in one transaction
// `bench/dao_ratios.py` turns a JSON run (with repetitions) into the layer-to-raw ratios.
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "tools/mkdata/Builder.h"

namespace {

// Each row count goes through korimo::bench::Sized with a full and a small figure; the fill loops
// and the row-count checks in the benchmarks read these same constants, so a change here carries
// through both.
const int kScanRows = korimo::bench::Sized(100000, 100);
const int kAddRows = korimo::bench::Sized(10000, 10);
const int kEditRows = korimo::bench::Sized(10000, 10);
const int kPays = korimo::bench::Sized(150000, 150);
const int kEmployees = korimo::bench::Sized(500, 5);
// The layer's scans take every column, while the raw scan names the eight columns in the order
// MakePays8 defines them. ReadLayerRow's column indexes and ReadRaw8's therefore refer to the same
// fields.
const QString kScanSql = QStringLiteral("SELECT * FROM Pays8");

// The wage book's join of a pay's tax details, over every pay.
const QString kJoinJet = QStringLiteral(
    "SELECT DISTINCTROW TaxDetails.TaxableAmount, TaxDetails.PAYE, TaxTypes.Taxname, PayInterval.Intervalname, "
    "Employees.TaxCode, Wages.Date FROM (Employees INNER JOIN Wages ON Employees.EmployeeID = Wages.EmployeeID) "
    "INNER JOIN ((TaxDetails INNER JOIN TaxTypes ON TaxDetails.TaxTypeID = TaxTypes.TaxTypeID) INNER JOIN "
    "PayInterval ON TaxDetails.PayIntervalID = PayInterval.PayIntervalID) ON (PayInterval.PayIntervalID = "
    "Employees.PayIntervalID) AND (TaxTypes.TaxTypeID = Employees.TaxTypeID) AND (Wages.WageID = TaxDetails.WageID)");
// The same join written for plain SQLite: no DISTINCTROW, chained JOINs, and the outer join's
// three ON conditions moved into WHERE. MakeWage gives each pay one TaxDetails row whose interval
// and tax type are its employee's, so both forms yield one row per pay (kPays, checked by both
// Join5 benchmarks).
const char* const kJoinRaw =
    "SELECT TaxDetails.TaxableAmount, TaxDetails.PAYE, TaxTypes.Taxname, PayInterval.IntervalName, "
    "Employees.TaxCode, Wages.Date FROM Employees JOIN Wages ON Employees.EmployeeID = Wages.EmployeeID "
    "JOIN TaxDetails ON Wages.WageID = TaxDetails.WageID JOIN TaxTypes ON TaxDetails.TaxTypeID = TaxTypes.TaxTypeID "
    "JOIN PayInterval ON TaxDetails.PayIntervalID = PayInterval.PayIntervalID "
    "WHERE PayInterval.PayIntervalID = Employees.PayIntervalID AND TaxTypes.TaxTypeID = Employees.TaxTypeID";

// Any failing statement prints its SQL and SQLite's message, or "?" when none was given, then
// aborts. Setup and timed loops stop outright rather than carry on from a half-done step.
void Exec(sqlite3* raw, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(raw, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    std::abort();
  }
}

// Opens an existing file read-write without SQLITE_OPEN_CREATE, so the path must already exist. It
// sets the same connection options the layer uses: no mutex, a 10-second busy timeout, extended
// result codes, WAL, synchronous=FULL and foreign keys.
sqlite3* OpenRawAt(const QString& path) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_busy_timeout(raw, 10000);
  sqlite3_extended_result_codes(raw, 1);
  Exec(raw, "PRAGMA journal_mode=WAL");
  Exec(raw, "PRAGMA synchronous=FULL");
  Exec(raw, "PRAGMA foreign_keys=ON");
  return raw;
}

// Returns a prepared statement or aborts with SQLite's error. Callers never see a null statement.
sqlite3_stmt* Prepare(sqlite3* raw, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(raw));
    std::abort();
  }
  return stmt;
}

// One field for MakeTable. `size` matters for texts, and `autoNumber` makes the field an
// auto-increment key.
struct FieldSpec {
  const char* name;
  int type;
  int size = 0;
  bool autoNumber = false;
};

// Tables are defined through the layer rather than with raw CREATE TABLE, so both sides read
// tables typed as the layer types them. Each index takes its single field's name and a uniqueness
// flag.
void MakeTable(dao::Database& db, const QString& name, std::initializer_list<FieldSpec> fields,
               std::initializer_list<std::pair<const char*, bool>> indexes = {}) {
  dao::TableDef td = db.CreateTableDef(name);
  for (const FieldSpec& f : fields) {
    dao::Field field = td.CreateField(QString::fromLatin1(f.name), f.type, f.size);
    // Auto-increment fields are also flagged fixed, as a counter field is.
    if (f.autoNumber) field.SetAttributes(dao::dbFixedField | dao::dbAutoIncrField);
    // Texts and memos accept empty strings as well as Null.
    if (f.type == dao::dbText || f.type == dao::dbMemo) field.SetAllowZeroLength(true);
    td.Fields().Append(field);
  }
  for (const auto& [field, unique] : indexes) {
    dao::Index index = td.CreateIndex(QString::fromLatin1(field));
    index.SetFields(QString::fromLatin1(field));
    index.SetUnique(unique);
    td.Indexes().Append(index);
  }
  // The table is appended only once all its fields and indexes are attached.
  db.TableDefs().Append(td);
}

// Money kept as the layer keeps it: whole ten-thousandths.
qint64 Money(qint64 cents) { return cents * 100; }

// The realistic table: about a sixth of the names, a third of the notes and a tenth of the
// amounts are Null.
void FillPays8(sqlite3* raw, const char* table, int rows) {
  // All rows go in one transaction, so the fill costs one commit rather than one per row.
  Exec(raw, "BEGIN");
  const QByteArray sql = QByteArray("INSERT INTO ") + table +
                         " (EmpName, Code, Amount, Hours, PayDate, Paid, Notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
  sqlite3_stmt* insert = Prepare(raw, sql.constData());
  // A fixed seed gives every run the same names, amounts and hours, so timings compare file to
  // file.
  std::mt19937 random(42);
  for (int i = 0; i < rows; ++i) {
    const QByteArray name = "Employee " + QByteArray::number(static_cast<int>(random() % 500)) + " Smith-Jones";
    // Rows with i % 6 == 5 get a Null name: one in six.
    if (i % 6 == 5) sqlite3_bind_null(insert, 1);
    else sqlite3_bind_text(insert, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const QByteArray code = "M" + QByteArray::number(i % 7);
    sqlite3_bind_text(insert, 2, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    // Rows with i % 10 == 9 get a Null amount. The rest get 0 to 4,999.99 in cents, stored through
    // Money as ten-thousandths.
    if (i % 10 == 9) sqlite3_bind_null(insert, 3);
    else sqlite3_bind_int64(insert, 3, Money(static_cast<qint64>(random() % 500000)));
    // Hours run from 0 to 79.99 in hundredths.
    sqlite3_bind_double(insert, 4, (random() % 8000) / 100.0);
    // PayDate is a day number cycling through 3650 consecutive days.
    sqlite3_bind_double(insert, 5, 45000.0 + i % 3650);
    // Yes/No is stored as -1 for True, on every fourth row, and 0 otherwise.
    sqlite3_bind_int(insert, 6, i % 4 == 0 ? -1 : 0);
    const QByteArray notes = "Back pay for week " + QByteArray::number(i % 52);
    // Notes are given only where i % 3 == 0, one row in three; every other row's Notes is Null.
    if (i % 3 == 0) sqlite3_bind_text(insert, 7, notes.constData(), static_cast<int>(notes.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(insert, 7);
    // The step result is not checked. Reset then lets the one prepared insert take the next row's
    // bindings.
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(raw, "COMMIT");
}

// The scan, edit and add tables all share this eight-field layout, with ID as the auto-increment
// key.
void MakePays8(dao::Database& db, const QString& name) {
  MakeTable(db, name,
            {{"ID", dao::dbLong, 0, true},
             {"EmpName", dao::dbText, 50},
             {"Code", dao::dbText, 10},
             {"Amount", dao::dbCurrency},
             {"Hours", dao::dbDouble},
             {"PayDate", dao::dbDate},
             {"Paid", dao::dbBoolean},
             {"Notes", dao::dbMemo}});
}

// Three sizes of keyed table, each its own table. Sizes registers them as the Seek and Find
// arguments.
const int kKeyedSizes[] = {korimo::bench::Sized(10000, 10), korimo::bench::Sized(100000, 100),
                           korimo::bench::Sized(1000000, 1000)};

// The table for a size, e.g. 10000 gives "Keyed10000".
QString KeyedName(int rows) { return QStringLiteral("Keyed%1").arg(rows); }

// Code: a unique indexed key in shuffled order; Amount: unique, not indexed.
void FillKeyed(sqlite3* raw, int rows) {
  Exec(raw, "BEGIN");
  const QByteArray sql = "INSERT INTO " + KeyedName(rows).toLatin1() + " (Code, Name, Amount) VALUES (?1, ?2, ?3)";
  sqlite3_stmt* insert = Prepare(raw, sql.constData());
  for (int i = 0; i < rows; ++i) {
    // Multiplying by 7919 modulo rows gives a permutation of 0..rows-1 only when 7919 shares no
    // factor with rows. Every size here is made of 2s and 5s, and 7919 is odd and does not end in
    // 5. Example with rows = 10: i = 1 gives 9, i = 2 gives 8. The unique Code index depends on
    // this.
    const int code = static_cast<int>((static_cast<qint64>(i) * 7919) % rows);
    sqlite3_bind_int(insert, 1, code);
    const QByteArray name = "Name " + QByteArray::number(code);
    sqlite3_bind_text(insert, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    // 3·code+1 rises with code, so Amount is unique too. For example, code 9 gives 28 cents,
    // stored as 2800.
    sqlite3_bind_int64(insert, 3, Money(code * 3 + 1));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(raw, "COMMIT");
}

// Collects the first column of every row as an int, in the order SQLite returns them.
std::vector<int> Ids(sqlite3* raw, const char* sql) {
  std::vector<int> ids;
  sqlite3_stmt* stmt = Prepare(raw, sql);
  while (sqlite3_step(stmt) == SQLITE_ROW) ids.push_back(sqlite3_column_int(stmt, 0));
  sqlite3_finalize(stmt);
  return ids;
}
// Spreads employees over tax types by remainder and over intervals in runs of three. With 8 ids,
// employee 10 gets tax type index 2 and interval index 10/3 = 3.
int TaxTypeOf(const std::vector<int>& ids, int employee) { return ids[static_cast<size_t>(employee) % ids.size()]; }
int IntervalOf(const std::vector<int>& ids, int employee) { return ids[static_cast<size_t>(employee / 3) % ids.size()]; }

// The temporary directory holds both files and removes them when the BenchFile is destroyed.
// File() keeps one for the whole process.
struct BenchFile {
  QTemporaryDir dir;
  QString path;
  QString wagePath;
  double scanBytesPerRow = 0;  // the scan table's record bytes per row in the file

  // Order matters here: tables are defined through the layer and that handle is closed, then the
  // raw connection fills them, measures the scan table and closes, and last the wage file is
  // built.
  BenchFile() {
    path = dir.path() + QStringLiteral("/Bench.mdb");
    dao::Database db = dao::DBEngine().CreateDatabase(path);
    MakePays8(db, QStringLiteral("Pays8"));
    MakePays8(db, QStringLiteral("EditDao"));
    MakePays8(db, QStringLiteral("EditRaw"));
    // AddDao and AddRaw are left empty; the Add benchmarks fill and clear them.
    for (const char* name : {"AddDao", "AddRaw"}) MakePays8(db, QString::fromLatin1(name));
    for (int rows : kKeyedSizes)
      MakeTable(db, KeyedName(rows),
                {{"ID", dao::dbLong, 0, true}, {"Code", dao::dbLong}, {"Name", dao::dbText, 50}, {"Amount", dao::dbCurrency}},
                {{"Code", true}});
    // The layer's handle is closed before the raw connection opens the file to fill it.
    db.Close();
    sqlite3* raw = OpenRawAt(path);
    FillPays8(raw, "Pays8", kScanRows);
    FillPays8(raw, "EditDao", kEditRows);
    FillPays8(raw, "EditRaw", kEditRows);
    for (int rows : kKeyedSizes) FillKeyed(raw, rows);
    // The dbstat virtual table sums the payload bytes of Pays8's pages. If it returns no row,
    // scanBytesPerRow stays 0.
    sqlite3_stmt* size = Prepare(raw, "SELECT sum(payload) FROM dbstat WHERE name = 'Pays8'");
    if (sqlite3_step(size) == SQLITE_ROW) scanBytesPerRow = sqlite3_column_double(size, 0) / kScanRows;
    sqlite3_finalize(size);
    sqlite3_close(raw);
    MakeWage();
  }

  // The wage database as its definition builds it, with 500 employees and 150,000 pays.
  void MakeWage() {
    // The wage file is built from its definition file, so its tables, types and keys are the real
    // ones, not MakeTable's.
    wagePath = dir.path() + QStringLiteral("/Wage32.mdb");
    const QString definitions = QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR);
    mkdata::BuildDatabase(mkdata::LoadDefinitionFile(definitions + QStringLiteral("/Wage32.def")), wagePath);
    sqlite3* raw = OpenRawAt(wagePath);
    // All lookup rows, employees, pays and tax details go in one transaction.
    Exec(raw, "BEGIN");
    // The tax types and pay intervals the definition brings, with a few more of each.
    for (int t = 1; t <= 4; ++t)
      Exec(raw, ("INSERT INTO TaxTypes (Taxname, TaxRate, TaxCode) VALUES ('Tax code " + QByteArray::number(t) +
                 "', 0.105, 'M')")
                    .constData());
    // Four intervals are added to whatever the definition already brings.
    for (int p = 1; p <= 4; ++p)
      Exec(raw, ("INSERT INTO PayInterval (IntervalName, NumberOfDays, PaysPerYear) VALUES ('Interval " +
                 QByteArray::number(p) + "', 7, 52)")
                    .constData());
    // Ids are read after the inserts, so they include both the definition's rows and the added
    // ones.
    const std::vector<int> taxTypes = Ids(raw, "SELECT TaxTypeID FROM TaxTypes");
    const std::vector<int> intervals = Ids(raw, "SELECT PayIntervalID FROM PayInterval");
    // ?1 serves as both EmployeeID and AddressID.
    sqlite3_stmt* employee = Prepare(
        raw, "INSERT INTO Employees (EmployeeID, AddressID, TaxTypeID, PayIntervalID, TaxCode, PayRate, DateHired) "
             "VALUES (?1, ?1, ?2, ?3, 'M', 25.5, 44000)");
    // Employees are numbered 1..kEmployees, matching the EmployeeIDs the pays use below.
    for (int e = 1; e <= kEmployees; ++e) {
      sqlite3_bind_int(employee, 1, e);
      sqlite3_bind_int(employee, 2, TaxTypeOf(taxTypes, e));
      sqlite3_bind_int(employee, 3, IntervalOf(intervals, e));
      sqlite3_step(employee);
      sqlite3_reset(employee);
    }
    sqlite3_finalize(employee);
    sqlite3_stmt* wage = Prepare(raw,
                                 "INSERT INTO Wages (WageID, EmployeeID, Date, Rate, TaxCode, Gross, PAYE, TakeHome) "
                                 "VALUES (?1, ?2, ?3, 25.5, 'M', ?4, ?5, ?6)");
    sqlite3_stmt* tax = Prepare(
        raw, "INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) VALUES (?1, ?2, ?3, ?4, ?5)");
    // Pays go round the employees: w = 1 goes to employee 1, w = 500 to 500, and w = 501 back to
    // 1. Each employee thus gets kPays/kEmployees pays.
    for (int w = 1; w <= kPays; ++w) {
      const int e = (w - 1) % kEmployees + 1;
      // Gross runs from 500.00 to 1,499.99. Example: w = 1 gives 50037 cents, stored as 5003700;
      // its PAYE is 11 cents (1100); take-home is their difference.
      const qint64 gross = Money(50000 + (w * 37) % 100000);
      const qint64 paye = Money((w * 11) % 20000);
      sqlite3_bind_int(wage, 1, w);
      sqlite3_bind_int(wage, 2, e);
      // The integer division comes first, so each run of kEmployees pays shares a date a week
      // after the previous run's. With 500 employees, w = 499 gives 44000 and w = 500 gives 44007.
      sqlite3_bind_double(wage, 3, 44000.0 + w / kEmployees * 7);
      sqlite3_bind_int64(wage, 4, gross);
      sqlite3_bind_int64(wage, 5, paye);
      sqlite3_bind_int64(wage, 6, gross - paye);
      sqlite3_step(wage);
      sqlite3_reset(wage);
      sqlite3_bind_int(tax, 1, w);
      // The tax detail takes its employee's interval and tax type, which makes the join's WHERE
      // conditions true for every pay.
      sqlite3_bind_int(tax, 2, IntervalOf(intervals, e));
      sqlite3_bind_int64(tax, 3, gross);
      sqlite3_bind_int(tax, 4, TaxTypeOf(taxTypes, e));
      sqlite3_bind_int64(tax, 5, paye);
      sqlite3_step(tax);
      sqlite3_reset(tax);
    }
    sqlite3_finalize(wage);
    sqlite3_finalize(tax);
    Exec(raw, "COMMIT");
    sqlite3_close(raw);
  }
};

// Builds both files on first use, once per process; every benchmark shares them.
BenchFile& File() {
  static BenchFile file;
  return file;
}

sqlite3* OpenRaw() { return OpenRawAt(File().path); }

// glibc's count of bytes in allocated chunks. Differences taken around an open give the heap the
// open holds.
size_t HeapInUse() { return mallinfo2().uordblks; }

bool Present(sqlite3_stmt* stmt, int column) { return sqlite3_column_type(stmt, column) != SQLITE_NULL; }
// Null becomes a null QString. Otherwise the text is copied with its byte length, not read up to a
// terminator.
QString RawText(sqlite3_stmt* stmt, int column) {
  return Present(stmt, column) ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                                   sqlite3_column_bytes(stmt, column))
                               : QString();
}
// Null money becomes zero. A present value is already in ten-thousandths, as Currency::FromRaw
// takes it.
vb::Currency RawMoney(sqlite3_stmt* stmt, int column) {
  return vb::Currency::FromRaw(Present(stmt, column) ? sqlite3_column_int64(stmt, column) : 0);
}
double RawDouble(sqlite3_stmt* stmt, int column) { return Present(stmt, column) ? sqlite3_column_double(stmt, column) : 0; }

// One row of the realistic table read raw, as the layer's reader must: Null first, then the
// value in its field's kind.
double ReadRaw8(sqlite3_stmt* stmt) {
  // Every column is read into its field's kind and summed, so the compiler cannot skip any read.
  // Texts count by length, as Number counts the layer's strings.
  const int id = Present(stmt, 0) ? sqlite3_column_int(stmt, 0) : 0;
  const QString name = RawText(stmt, 1);
  const QString code = RawText(stmt, 2);
  const vb::Currency amount = RawMoney(stmt, 3);
  const double hours = RawDouble(stmt, 4);
  const double day = RawDouble(stmt, 5);
  const bool paid = Present(stmt, 6) && sqlite3_column_int(stmt, 6) != 0;
  const QString notes = RawText(stmt, 7);
  return id + name.size() + code.size() + amount.ToDouble() + hours + day + (paid ? 1 : 0) + notes.size();
}

// Turns each Variant the layer returns into a number that matches what the raw readers sum: Null
// is 0, Currency its value, Date its day count, strings their length, and Yes/No 1 or 0. Any other
// kind counts 0.
double Number(const vb::Variant& v) {
  if (v.IsNull()) return 0;
  if (v.Holds<vb::Currency>()) return v.Get<vb::Currency>().ToDouble();
  if (v.Holds<vb::Date>()) return v.Get<vb::Date>().days;
  if (v.Holds<QString>()) return static_cast<double>(v.Get<QString>().size());
  if (v.Holds<bool>()) return v.Get<bool>() ? 1 : 0;
  if (v.Holds<double>()) return v.Get<double>();
  if (v.Holds<std::int32_t>()) return v.Get<std::int32_t>();
  if (v.Holds<std::int16_t>()) return v.Get<std::int16_t>();
  if (v.Holds<float>()) return v.Get<float>();
  return 0;
}

// Sums the first `columns` fields of the current row through Number.
double ReadLayerRow(const dao::Recordset& rs, int columns) {
  double total = 0;
  for (int c = 0; c < columns; ++c) total += Number(rs.Fields(c).Value());
  return total;
}

// --- the realistic table scanned ----------------------------------------------------------

void BM_Scan8_Raw(benchmark::State& state) {
  // The connection is opened once. Preparing the statement falls inside each iteration, as the
  // layer's open does.
  sqlite3* raw = OpenRaw();
  for (auto _ : state) {
    sqlite3_stmt* stmt = Prepare(raw, "SELECT ID, EmpName, Code, Amount, Hours, PayDate, Paid, Notes FROM Pays8");
    double total = 0;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      total += ReadRaw8(stmt);
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(total);
    if (rows != kScanRows) state.SkipWithError("wrong row count");
  }
  sqlite3_close(raw);
}

// Serves both snapshot and dynaset scans. The heap is measured between the open and the first
// read, and the value kept is the last iteration's.
void ScanThroughLayer(benchmark::State& state, int type) {
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  double heapPerRow = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    dao::Recordset rs = db.OpenRecordset(kScanSql, type);
    // Heap per row is the open's growth divided by the table's row count.
    heapPerRow = static_cast<double>(HeapInUse() - before) / kScanRows;
    double total = 0;
    int rows = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
      total += ReadLayerRow(rs, 8);
      ++rows;
    }
    rs.Close();
    benchmark::DoNotOptimize(total);
    if (rows != kScanRows) state.SkipWithError("wrong row count");
  }
  // The reported counters set the open's heap per row against the file's record bytes per row from
  // BenchFile.
  state.counters["heap_bytes_per_row"] = heapPerRow;
  state.counters["record_bytes_per_row"] = File().scanBytesPerRow;
  state.counters["heap_to_record"] = heapPerRow / File().scanBytesPerRow;
  db.Close();
}

void BM_Scan8_Snapshot(benchmark::State& state) { ScanThroughLayer(state, dao::dbOpenSnapshot); }
void BM_Scan8_Dynaset(benchmark::State& state) { ScanThroughLayer(state, dao::dbOpenDynaset); }

// --- a small snapshot opened, read and closed ----------------------------------------------

constexpr int kSmallKeys = 50;
// The k-th window of five IDs: k = 0 asks for 1..5, and k = 49 for 48854..48858. The five-row
// check holds only where all five IDs exist.
QByteArray SmallSql(int k) {
  const int from = 1 + k * 997;
  return "SELECT ID, EmpName, Code, Amount, Hours, PayDate, Paid, Notes FROM Pays8 WHERE ID BETWEEN " +
         QByteArray::number(from) + " AND " + QByteArray::number(from + 4);
}

void BM_Small5_Raw(benchmark::State& state) {
  sqlite3* raw = OpenRaw();
  std::vector<QByteArray> sql;
  for (int k = 0; k < kSmallKeys; ++k) sql.push_back(SmallSql(k));
  int k = 0;
  for (auto _ : state) {
    // The statement cycles through the 50 windows, so no single one is read every time.
    sqlite3_stmt* stmt = Prepare(raw, sql[k++ % kSmallKeys].constData());
    double total = 0;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      total += ReadRaw8(stmt);
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(total);
    if (rows != 5) state.SkipWithError("wrong row count");
  }
  sqlite3_close(raw);
}

void BM_Small5_Snapshot(benchmark::State& state) {
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  std::vector<QString> sql;
  for (int k = 0; k < kSmallKeys; ++k) sql.push_back(QString::fromLatin1(SmallSql(k)));
  // The heap an open snapshot holds, asked of the allocator outside the timing (the question
  // costs a quarter of an open and read of five rows), once every statement has been seen.
  size_t heap = 0;
  // The loop runs kSmallKeys + 1 times: each statement once, then statement 0 again. The heap kept
  // comes from that last open, measured while it is still open and after every statement has been
  // seen.
  for (int warm = 0; warm <= kSmallKeys; ++warm) {
    const size_t before = HeapInUse();
    dao::Recordset rs = db.OpenRecordset(sql[warm % kSmallKeys], dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) benchmark::DoNotOptimize(ReadLayerRow(rs, 8));
    heap = HeapInUse() - before;
    rs.Close();
  }
  int k = 0;
  for (auto _ : state) {
    dao::Recordset rs = db.OpenRecordset(sql[k++ % kSmallKeys], dao::dbOpenSnapshot);
    double total = 0;
    int rows = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
      total += ReadLayerRow(rs, 8);
      ++rows;
    }
    rs.Close();
    benchmark::DoNotOptimize(total);
    if (rows != 5) state.SkipWithError("wrong row count");
  }
  state.counters["heap_bytes_open"] = static_cast<double>(heap);
  db.Close();
}

// --- the wage book's five-table join --------------------------------------------------------

void BM_Join5_Raw(benchmark::State& state) {
  File();
  sqlite3* raw = OpenRawAt(File().wagePath);
  for (auto _ : state) {
    sqlite3_stmt* stmt = Prepare(raw, kJoinRaw);
    double total = 0;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Columns are read as the layer would type them: money for the two amounts, texts by length,
      // the date as a double.
      total += RawMoney(stmt, 0).ToDouble() + RawMoney(stmt, 1).ToDouble() + RawText(stmt, 2).size() +
               RawText(stmt, 3).size() + RawText(stmt, 4).size() + RawDouble(stmt, 5);
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(total);
    if (rows != kPays) state.SkipWithError("wrong row count");
  }
  sqlite3_close(raw);
}

void BM_Join5_Snapshot(benchmark::State& state) {
  dao::Database db = dao::DBEngine().OpenDatabase(File().wagePath);
  for (auto _ : state) {
    dao::Recordset rs = db.OpenRecordset(kJoinJet, dao::dbOpenSnapshot);
    double total = 0;
    int rows = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
      total += ReadLayerRow(rs, 6);
      ++rows;
    }
    rs.Close();
    benchmark::DoNotOptimize(total);
    if (rows != kPays) state.SkipWithError("wrong row count");
  }
  db.Close();
}

// --- a dynaset's Edit/Update loop ------------------------------------------------------------

void BM_EditUpdate_Raw(benchmark::State& state) {
  sqlite3* raw = OpenRaw();
  for (auto _ : state) {
    // BEGIN IMMEDIATE takes the write lock before the first read, as a writing transaction does.
    Exec(raw, "BEGIN IMMEDIATE");
    // The rowid is selected so each update can address the row just read.
    sqlite3_stmt* read = Prepare(raw, "SELECT ID, EmpName, Code, Amount, Hours, PayDate, Paid, Notes, _rowid_ FROM EditRaw");
    sqlite3_stmt* update = Prepare(raw, "UPDATE EditRaw SET Amount = ?1, Hours = ?2 WHERE _rowid_ = ?3");
    int rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      benchmark::DoNotOptimize(ReadRaw8(read));
      // Adds 100 ten-thousandths, one cent. A Null amount reads as 0 and becomes 100, as in the
      // dynaset loop.
      const vb::Currency amount = vb::Currency::FromRaw(RawMoney(read, 3).raw + 100);
      sqlite3_bind_int64(update, 1, amount.raw);
      sqlite3_bind_double(update, 2, RawDouble(read, 4) + 0.25);
      sqlite3_bind_int64(update, 3, sqlite3_column_int64(read, 8));
      if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("update failed");
      sqlite3_reset(update);
      ++rows;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    Exec(raw, "COMMIT");
    if (rows != kEditRows) state.SkipWithError("wrong row count");
  }
  sqlite3_close(raw);
}

void BM_EditUpdate_Dynaset(benchmark::State& state) {
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  for (auto _ : state) {
    // Every edit in the round goes into this one transaction, committed after the recordset
    // closes.
    dao::Transaction transaction(ws);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("EditDao"), dao::dbOpenDynaset);
    int rows = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
      // Edit comes before the row is read, so the read is of the row being edited.
      rs.Edit();
      benchmark::DoNotOptimize(ReadLayerRow(rs, 8));
      const vb::Variant amount = rs["Amount"].Value();
      // Null amounts start from 0, matching RawMoney's treatment on the raw side.
      rs["Amount"] = vb::Currency::FromRaw((amount.IsNull() ? 0 : amount.Get<vb::Currency>().raw) + 100);
      // The fill never leaves Hours Null, so it is read as a double directly.
      rs["Hours"] = rs["Hours"].Value().Get<double>() + 0.25;
      rs.Update();
      ++rows;
    }
    rs.Close();
    transaction.Commit();
    if (rows != kEditRows) state.SkipWithError("wrong row count");
  }
  db.Close();
}

// --- Seek and FindFirst by size --------------------------------------------------------------

// Keys visited in a fixed pseudo-random order.
struct Keys {
  // Seed 7 and a uniform pick over 0..rows-1. FillKeyed's codes cover that whole range, so every
  // pick has a row.
  explicit Keys(int rows) : random(7), pick(0, rows - 1) {}
  int Next() { return pick(random); }
  std::mt19937 random;
  std::uniform_int_distribution<int> pick;
};

// One statement is prepared, then rebound for each key and reset after each step.
void BM_Seek_Raw(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  sqlite3* raw = OpenRaw();
  const QByteArray sql = "SELECT ID, Code, Name, Amount FROM " + KeyedName(rows).toLatin1() + " WHERE Code = ?1";
  sqlite3_stmt* stmt = Prepare(raw, sql.constData());
  Keys keys(rows);
  for (auto _ : state) {
    sqlite3_bind_int(stmt, 1, keys.Next());
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(RawText(stmt, 2));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

void BM_Seek_Table(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  // A table-type recordset, so Seek can use the Code index.
  dao::Recordset rs = db.OpenRecordset(KeyedName(rows), dao::dbOpenTable);
  rs.SetIndex(QStringLiteral("Code"));
  Keys keys(rows);
  const QString eq = QStringLiteral("=");
  for (auto _ : state) {
    rs.Seek(eq, vb::Variant(keys.Next()));
    if (rs.NoMatch()) state.SkipWithError("no row");
    benchmark::DoNotOptimize(rs["Name"].Value());
  }
  rs.Close();
  db.Close();
}

// The raw side as a program with a criteria text does it: the text built and prepared per call.
void FindRaw(benchmark::State& state, const char* field, double scale) {
  const int rows = static_cast<int>(state.range(0));
  sqlite3* raw = OpenRaw();
  Keys keys(rows);
  for (auto _ : state) {
    const int code = keys.Next();
    // Code compares as the plain key. Amount compares as the stored integer, e.g. code 9 gives
    // 2800.
    const QByteArray value = scale == 0 ? QByteArray::number(code) : QByteArray::number(Money(code * 3 + 1));
    const QByteArray sql = "SELECT ID, Code, Name, Amount FROM " + KeyedName(rows).toLatin1() + " WHERE " + field +
                           " = " + value;
    sqlite3_stmt* stmt = Prepare(raw, sql.constData());
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(RawText(stmt, 2));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(raw);
}

void FindLayer(benchmark::State& state, const char* field, double scale, int type) {
  const int rows = static_cast<int>(state.range(0));
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  dao::Recordset rs = db.OpenRecordset(KeyedName(rows), type);
  Keys keys(rows);
  for (auto _ : state) {
    const int code = keys.Next();
    // The layer's criterion gives money as currency text: code 9 gives 28 cents, written "0.28",
    // which matches the stored 2800.
    const QString value = scale == 0 ? QString::number(code) : QString::number((code * 3 + 1) / 100.0, 'f', 2);
    // Each call searches the whole recordset from its first row for the criterion.
    rs.FindFirst(QString::fromLatin1(field) + QStringLiteral(" = ") + value);
    if (rs.NoMatch()) state.SkipWithError("no row");
    benchmark::DoNotOptimize(rs["Name"].Value());
  }
  rs.Close();
  db.Close();
}

// Indexed finds go on Code, unindexed ones on Amount; the scale flag chooses the Amount literal
// form.
void BM_FindIndexed_Raw(benchmark::State& state) { FindRaw(state, "Code", 0); }
void BM_FindIndexed_Dynaset(benchmark::State& state) { FindLayer(state, "Code", 0, dao::dbOpenDynaset); }
void BM_FindUnindexed_Raw(benchmark::State& state) { FindRaw(state, "Amount", 1); }
void BM_FindUnindexed_Dynaset(benchmark::State& state) { FindLayer(state, "Amount", 1, dao::dbOpenDynaset); }
void BM_FindUnindexed_Snapshot(benchmark::State& state) { FindLayer(state, "Amount", 1, dao::dbOpenSnapshot); }

// --- rows added ---------------------------------------------------------------------------------

void BM_Add_Raw(benchmark::State& state) {
  sqlite3* raw = OpenRaw();
  for (auto _ : state) {
    Exec(raw, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = Prepare(raw, "INSERT INTO AddRaw (EmpName, Amount, Hours, PayDate) VALUES (?1, ?2, ?3, ?4)");
    for (int i = 0; i < kAddRows; ++i) {
      const QString name = QStringLiteral("Added %1").arg(i);
      // Binds the UTF-16 text with its byte length: two bytes per code unit.
      sqlite3_bind_text16(insert, 1, name.utf16(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, Money(i));
      sqlite3_bind_double(insert, 3, i * 0.25);
      sqlite3_bind_double(insert, 4, 41000.0);
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(raw, "COMMIT");
    state.PauseTiming();
    // The table is emptied untimed, so every round inserts into an empty table.
    Exec(raw, "DELETE FROM AddRaw");
    state.ResumeTiming();
  }
  sqlite3_close(raw);
}

void BM_Add_Dynaset(benchmark::State& state) {
  dao::Database db = dao::DBEngine().OpenDatabase(File().path);
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  for (auto _ : state) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("AddDao"), dao::dbOpenDynaset);
    dao::Transaction transaction(ws);
    for (int i = 0; i < kAddRows; ++i) {
      rs.AddNew();
      rs["EmpName"] = QStringLiteral("Added %1").arg(i);
      // i·100 ten-thousandths equals the raw side's Money(i).
      rs["Amount"] = vb::Currency::FromRaw(i * 100);
      rs["Hours"] = i * 0.25;
      rs["PayDate"] = vb::Date{41000.0};
      rs.Update();
    }
    transaction.Commit();
    rs.Close();
    // Each round starts from an empty table, as the raw round does.
    state.PauseTiming();
    db.Execute(QStringLiteral("DELETE FROM AddDao"), dao::dbFailOnError);
    state.ResumeTiming();
  }
  db.Close();
}

// Registers each keyed table size as an argument, in kKeyedSizes order.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int rows : kKeyedSizes) b->Arg(rows);
}

}  // namespace

BENCHMARK(BM_Scan8_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan8_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan8_Dynaset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Small5_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Small5_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Join5_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join5_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUpdate_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUpdate_Dynaset)->Unit(benchmark::kMillisecond);
// These take Sizes, so each runs once per keyed table, and state.range(0) picks the table.
BENCHMARK(BM_Seek_Raw)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Seek_Table)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindIndexed_Raw)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindIndexed_Dynaset)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnindexed_Raw)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnindexed_Dynaset)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnindexed_Snapshot)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add_Dynaset)->Unit(benchmark::kMillisecond);
