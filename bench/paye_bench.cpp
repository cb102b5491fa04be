// PAYE of one pay on the shipped tax data, in one run with its parts: the whole calculation
// (steps, two stored equations, the TaxDetails row rewritten in a transaction), one stored
// equation looked up and worked out (the modules database opened for the call), the same
// equation read by a raw SQLite open-prepare-step-close, and the evaluator alone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "platform/dao/Dao.h"
#include "tools/mkdata/Builder.h"
#include "wagebook/core/TaxEvaluator.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modTaxEquations.h"

namespace {

struct PayeData {
  QTemporaryDir dir;
  QString modules;
  wagebook::WageSession session;
  PayeData() {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.path().toUtf8());
    const QString common = dir.path() + QStringLiteral("/Korimo/Common");
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(common);
    QDir().mkpath(data);
    for (const auto& def : mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR))) {
      if (def.name == u"Wage32.mdb") mkdata::BuildDatabase(def, data + QStringLiteral("/Wage32.mdb"));
      if (def.name == u"Modules.mdb") mkdata::BuildDatabase(def, common + QStringLiteral("/Modules.mdb"));
    }
    modules = common + QStringLiteral("/Modules.mdb");
    // The keys the calculation reads, as an installed data set has them.
    QFile ini(common + QStringLiteral("/Korimo.ini"));
    if (ini.open(QIODevice::WriteOnly)) {
      ini.write(QStringLiteral("[KORIMO]\r\nModuleFileName=%1\r\nWageFileName=%2/Wage32.mdb\r\n[WINDOWS]\r\nCountry=64\r\n"
                               "[DEBUG]\r\nDebug=N\r\n")
                    .arg(modules, data)
                    .toUtf8());
      ini.close();
    }
    session.WageDB = dao::DBEngine().OpenDatabase(data + QStringLiteral("/Wage32.mdb"));
    session.WageDB.Execute(QStringLiteral("INSERT INTO Employees (EmployeeID, TaxTypeID, PayIntervalID, TaxCode) "
                                          "VALUES (1, 1, 1, 'M')"),
                           dao::dbFailOnError);
    session.WageDB.Execute(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID) VALUES (1, 1)"), dao::dbFailOnError);
    wagebook::EmployeeRec rec;
    rec.EmployeeID = 1;
    rec.TaxCode = QStringLiteral("M");
    session.EmpArray.push_back(rec);
    session.CurrentEmpIndex = 1;
    session.CurrentEmployeeID = 1;
    session.CurrentWageID = 1;
  }
};

PayeData& Data() {
  static PayeData data;
  return data;
}

void BM_CalcPAYE(benchmark::State& state) {
  PayeData& d = Data();
  for (auto _ : state) {
    auto text = wagebook::CalcPAYE(d.session, 1, 1, vb::Currency::FromDouble(1000), 52.14f);
    if (!text) state.SkipWithError("PAYE not calculated");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_CalcPAYE)->Unit(benchmark::kMicrosecond);

void BM_CountrySpecificEquation(benchmark::State& state) {
  PayeData& d = Data();
  for (auto _ : state)
    benchmark::DoNotOptimize(wagebook::CountrySpecificEquation(d.session, vb::Currency::FromDouble(8918), 52.14f, 2, {}));
}
BENCHMARK(BM_CountrySpecificEquation)->Unit(benchmark::kMicrosecond);

// Baseline: the same row read with raw SQLite, the file opened and closed each time.
void BM_EquationRawLookup(benchmark::State& state) {
  const QByteArray path = Data().modules.toUtf8();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Equation FROM TaxEquations WHERE TaxProcessID = 2 AND CountryPhone = 64", -1, &stmt,
                       nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_EquationRawLookup)->Unit(benchmark::kMicrosecond);

void BM_TaxEvaluator(benchmark::State& state) {
  for (auto _ : state) {
    wagebook::TaxEvaluator eval;
    eval.SetExpression(QStringLiteral("PAYE(PAYE(8918/52+0.00004)*52/INT(52.14)+0.00004)"));
    benchmark::DoNotOptimize(eval.Result());
  }
}
BENCHMARK(BM_TaxEvaluator)->Unit(benchmark::kMicrosecond);

}  // namespace
