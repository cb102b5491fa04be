// Translation of the dialect: every statement the programs send, uncached and through the cache,
// against SQLite's own preparation of the translated text as the baseline.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "platform/jet/JetSql.h"
#include "platform/vb/IgnoreError.h"
#include "tests/support/JetCorpus.h"

namespace {

using namespace dao::jet;
using namespace dao::jet::test;

struct Job {
  QString sql;
  TestDb* db;
  bool criteria;
  std::vector<OutputColumn> columns;  // for a criteria text: the recordset it searches
  QString translated;                 // the SQLite text (baseline)
};

struct Corpus {
  std::map<QString, std::unique_ptr<TestDb>> dbs;
  std::vector<Job> jobs;

  Corpus() {
    const auto schema = LoadSchema();
    for (const CorpusEntry& e : LoadCorpus()) {
      Job job;
      job.sql = e.sql;
      job.criteria = e.kind.startsWith(QStringLiteral("criteria"));
      for (const QString& file : FixtureFiles(e.database)) {
        auto& db = dbs[file];
        if (!db) db = BuildFixture(schema, file);
        // A text the translator refuses on this file's fixture is tried on the next file. Any
        // failure: the benchmark times only the texts it can translate and writes nothing.
        bool added = false;
        vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
          if (job.criteria) {
            // A criteria text searches the first table whose columns it can be translated against.
            for (const CatalogTable* t : Tables(*db)) {
              const Translation tr = Translate(QStringLiteral("SELECT * FROM [") + t->name + u']', db->Catalog());
              const bool fits = vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
                job.translated = TranslateCriteria(e.sql, tr.columns).sqlExpr;
                job.columns = tr.columns;
              });
              if (fits) break;
            }
            if (job.columns.empty()) return;
          } else {
            TranslateOptions opt;
            opt.connection = db->Handle();
            const Translation tr = Translate(e.sql, db->Catalog(), opt);
            if (tr.kind == StatementKind::SelectInto) job.translated = QStringLiteral("CREATE TABLE IF NOT EXISTS \"__into\" AS ") + tr.sql;
            else job.translated = tr.sql;
          }
          job.db = db.get();
          jobs.push_back(job);
          added = true;
        });
        if (added) break;
      }
    }
  }

  static std::vector<const CatalogTable*> Tables(TestDb& db) {
    std::vector<const CatalogTable*> out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.Handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      out.push_back(db.Catalog().FindTable(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))));
    sqlite3_finalize(stmt);
    return out;
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

void Finish(benchmark::State& state, size_t statements) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * statements));
  // seconds per statement (shown with SI prefixes: "15u" is 15 microseconds)
  state.counters["per_statement"] = benchmark::Counter(static_cast<double>(statements) * state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: SQLite preparing (and discarding) the translated text of each statement.
void BM_JetSql_SqlitePrepareBaseline(benchmark::State& state) {
  Corpus& c = TheCorpus();
  std::vector<QByteArray> texts;
  for (const Job& j : c.jobs) texts.push_back((j.criteria ? QStringLiteral("SELECT ") + j.translated : j.translated).toUtf8());
  for (auto _ : state) {
    for (size_t i = 0; i < c.jobs.size(); ++i) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(c.jobs[i].db->Handle(), texts[i].constData(), static_cast<int>(texts[i].size()), &stmt, nullptr);
      sqlite3_finalize(stmt);
    }
  }
  Finish(state, c.jobs.size());
}
BENCHMARK(BM_JetSql_SqlitePrepareBaseline)->Unit(benchmark::kMicrosecond);

void BM_JetSql_TranslateUncached(benchmark::State& state) {
  Corpus& c = TheCorpus();
  for (auto _ : state) {
    for (const Job& j : c.jobs) {
      if (j.criteria) {
        benchmark::DoNotOptimize(TranslateCriteria(j.sql, j.columns));
      } else {
        TranslateOptions opt;
        opt.connection = j.db->Handle();
        benchmark::DoNotOptimize(Translate(j.sql, j.db->Catalog(), opt));
      }
    }
  }
  Finish(state, c.jobs.size());
}
BENCHMARK(BM_JetSql_TranslateUncached)->Unit(benchmark::kMicrosecond);

void BM_JetSql_TranslateCached(benchmark::State& state) {
  Corpus& c = TheCorpus();
  std::map<TestDb*, std::unique_ptr<TranslationCache>> caches;
  for (const Job& j : c.jobs)
    if (!caches[j.db]) caches[j.db] = std::make_unique<TranslationCache>();
  size_t statements = 0;
  for (auto _ : state) {
    statements = 0;
    for (const Job& j : c.jobs) {
      if (j.criteria) continue;
      TranslateOptions opt;
      opt.connection = j.db->Handle();
      benchmark::DoNotOptimize(caches[j.db]->Get(j.sql, j.db->Catalog(), opt));
      ++statements;
    }
  }
  Finish(state, statements);
}
BENCHMARK(BM_JetSql_TranslateCached)->Unit(benchmark::kMicrosecond);

}  // namespace
