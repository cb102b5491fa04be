// Filling a grid from a 10,000-row snapshot (grid array filled from the recordset, shown by the
// grid) against filling a plain QStandardItemModel with the texts of the same rows, in one run.
#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/grid/Fill.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int kRows = korimo::bench::Sized(10000, 100);
const QString kSql = QStringLiteral("SELECT LineID, Item, Hours, Amount, Paid FROM PayLines ORDER BY LineID");

// Builds a temporary database holding table PayLines with five fields and kRows rows. dir is
// declared before db, so the folder exists before the database is created in it and outlives the
// database on destruction.
struct GridData {
  QTemporaryDir dir;
  dao::Database db;
  GridData() {
    db = dao::DBEngine().CreateDatabase(dir.filePath(QStringLiteral("Wage32.mdb")));
    dao::TableDef td = db.CreateTableDef(QStringLiteral("PayLines"));
    const std::pair<const char*, int> fields[] = {
        {"LineID", dao::dbLong}, {"Item", dao::dbText}, {"Hours", dao::dbDouble}, {"Amount", dao::dbCurrency}, {"Paid", dao::dbBoolean}};
    // Only the text field gets a size (30); the other fields are passed 0.
    for (const auto& [name, type] : fields) td.Fields().Append(td.CreateField(QString::fromLatin1(name), type, type == dao::dbText ? 30 : 0));
    db.TableDefs().Append(td);
    // All inserts run in one transaction, committed only after the recordset is closed.
    dao::Transaction transaction(dao::DBEngine().Workspaces(0));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("PayLines"), dao::dbOpenDynaset);
    for (int i = 0; i < kRows; ++i) {
      rs.AddNew();
      rs["LineID"] = vb::Variant(static_cast<std::int32_t>(i));
      // The values cycle by row number; for example, row 301 gives Item "Item 10" (301 % 97),
      // Hours 8.125, Amount 12.5 and Paid false.
      rs["Item"] = vb::Variant(QStringLiteral("Item %1").arg(i % 97));
      rs["Hours"] = vb::Variant(7.125 + i % 5);
      rs["Amount"] = vb::Variant(vb::Currency::FromDouble(12.5 * (i % 300)));
      rs["Paid"] = vb::Variant(i % 2 == 0);
      rs.Update();
    }
    rs.Close();
    transaction.Commit();
  }
};

GridData& Data() {
  // The function-local static builds the database once, on first use, and both benchmarks read the
  // same rows.
  static GridData data;
  return data;
}

// The baseline: the same snapshot's rows as texts in a plain item model.
void FillPlainModel(QStandardItemModel& model) {
  dao::Recordset rs = Data().db.OpenRecordset(kSql, dao::dbOpenSnapshot);
  const int cols = rs.Fields().Count();
  // clear() also drops the column count, so the count is set again before rows are appended.
  model.clear();
  model.setColumnCount(cols);
  int row = 0;
  for (; !rs.EOF_(); rs.MoveNext(), ++row) {
    QList<QStandardItem*> items;
    items.reserve(cols);
    for (int c = 0; c < cols; ++c) items << new QStandardItem(vb::CStr(rs.Fields(c).Value()));
    model.appendRow(items);
  }
}

void FillGrid(grid::TDBGrid& grid) {
  dao::Recordset rs = Data().db.OpenRecordset(kSql, dao::dbOpenSnapshot);
  grid::XArray array;
  grid::FillXArray(array, rs);
  grid.SetArray(array);
  grid.ReBind();
}

// Returns the mean seconds per call over times calls; times must be above zero.
double SecondsOf(const std::function<void()>& work, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void BM_PlainModelFill(benchmark::State& state) {
  QStandardItemModel model;
  for (auto _ : state) FillPlainModel(model);
}
BENCHMARK(BM_PlainModelFill)->Unit(benchmark::kMillisecond);

void BM_GridFill(benchmark::State& state) {
  QStandardItemModel model;
  // The baseline is timed five times before the state loop, so it stays out of the benchmark's own
  // timing.
  const double plain = SecondsOf([&] { FillPlainModel(model); }, 5);
  grid::TDBGrid view(nullptr, QStringLiteral("tgrdwages"));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) FillGrid(view);
  // Wall time per fill, measured apart from the library's timer; 30 ms against a 10 ms baseline
  // gives a ratio of 3.
  const double perFill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  state.counters["rows"] = view.RowCount();
  state.counters["ratio_to_plain_model"] = perFill / plain;
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

}  // namespace
