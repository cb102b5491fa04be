// What exact money and the regional text compare cost inside SQL: a 150,000-row Sum of a
// Currency column in ten-thousandths against the same Sum over REAL amounts (the former storage),
// and a 100,000-row ORDER BY of a text column by the connection's NOCASE against SQLite's own.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>

#include "bench/support/Smoke.h"
#include "platform/jet/JetSql.h"
#include "tests/support/JetTestDb.h"

namespace {

using namespace dao::jet;
using namespace dao::jet::test;

const int kSumRows = korimo::bench::Sized(150000, 150);
const int kSortRows = korimo::bench::Sized(100000, 100);

const char* const kNames[] = {"Tūhoe", "Smith", "Māori", "Mata", "Ōtāhuhu", "Zebra", "Ngāti Porou", "Brown",
                              "Ēnoka", "jones", "Whānau", "Ātaahua", "O'Connor", "van der Berg", "Élise", "Tāne"};

void Exec(sqlite3* db, const QString& sql) {
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

// Steps a statement to its end; the number of rows.
int64_t StepAll(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
  int64_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_value(st, 0));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

// Amounts of up to $999.99 in cents, the same in both forms.
void FillAmounts(sqlite3* db, const char* table, bool tenThousandths) {
  Exec(db, QStringLiteral("BEGIN"));
  Exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO %2 (Amount) SELECT %3 FROM n")
               .arg(kSumRows)
               .arg(QString::fromLatin1(table))
               .arg(tenThousandths ? QStringLiteral("(i * 7919 % 99999) * 100") : QStringLiteral("(i * 7919 % 99999) / 100.0")));
  Exec(db, QStringLiteral("COMMIT"));
}

struct MoneyTables {
  TestDb db;
  QString scaledSql, realSql;
  MoneyTables() {
    db.scaledMoney = true;
    db.CreateTable(QStringLiteral("Pays"), {{QStringLiteral("Amount"), dao::dbCurrency, 8, 0}});
    FillAmounts(db.Handle(), "Pays", true);
    scaledSql = Translate(QStringLiteral("SELECT Sum(Amount) FROM Pays"), db.Catalog()).sql;
    // the former storage: REAL amounts summed by SQLite as doubles
    Exec(db.Handle(), QStringLiteral("CREATE TABLE RealPays (Amount REAL)"));
    FillAmounts(db.Handle(), "RealPays", false);
    realSql = QStringLiteral("SELECT sum(\"RealPays\".\"Amount\") AS \"Expr1000\" FROM \"RealPays\"");
  }
};

MoneyTables& Money() {
  static MoneyTables t;
  return t;
}

void BM_Money_Sum150kRealBaseline(benchmark::State& state) {
  MoneyTables& t = Money();
  for (auto _ : state) benchmark::DoNotOptimize(StepAll(t.db.Handle(), t.realSql));
}
BENCHMARK(BM_Money_Sum150kRealBaseline)->Unit(benchmark::kMicrosecond);

void BM_Money_Sum150kTenThousandths(benchmark::State& state) {
  MoneyTables& t = Money();
  for (auto _ : state) benchmark::DoNotOptimize(StepAll(t.db.Handle(), t.scaledSql));
}
BENCHMARK(BM_Money_Sum150kTenThousandths)->Unit(benchmark::kMicrosecond);

// 100,000 names, two thirds of them with macrons or accents.
void FillNames(sqlite3* db) {
  Exec(db, QStringLiteral("CREATE TABLE People (Name TEXT COLLATE NOCASE)"));
  Exec(db, QStringLiteral("BEGIN"));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO People (Name) VALUES (?1)", -1, &st, nullptr);
  for (int i = 0; i < kSortRows; ++i) {
    const QByteArray name = (QString::fromUtf8(kNames[i % 16]) + QString::number(i * 7919 % 100003)).toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Exec(db, QStringLiteral("COMMIT"));
}

struct NameTables {
  sqlite3* plain = nullptr;  // SQLite's own NOCASE (the former comparison)
  sqlite3* dialect = nullptr;
  NameTables() {
    sqlite3_open(":memory:", &plain);
    sqlite3_open(":memory:", &dialect);
    RegisterFunctions(dialect);
    FillNames(plain);
    FillNames(dialect);
  }
};

NameTables& Names() {
  static NameTables t;
  return t;
}

const QString kOrderBy = QStringLiteral("SELECT \"People\".\"Name\" AS \"Name\" FROM \"People\" ORDER BY \"People\".\"Name\" COLLATE NOCASE");

void BM_Text_OrderBy100kAsciiNocaseBaseline(benchmark::State& state) {
  NameTables& t = Names();
  for (auto _ : state) benchmark::DoNotOptimize(StepAll(t.plain, kOrderBy));
}
BENCHMARK(BM_Text_OrderBy100kAsciiNocaseBaseline)->Unit(benchmark::kMillisecond);

void BM_Text_OrderBy100kRegional(benchmark::State& state) {
  NameTables& t = Names();
  for (auto _ : state) benchmark::DoNotOptimize(StepAll(t.dialect, kOrderBy));
}
BENCHMARK(BM_Text_OrderBy100kRegional)->Unit(benchmark::kMillisecond);

}  // namespace
