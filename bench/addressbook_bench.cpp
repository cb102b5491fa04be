// The address book's name list in employees mode, current employees only, in the loaded address
// window: the demo scaled to 1,000 employees (every tenth finished) with addresses added up to
// 5,000 (every second one shown in the wage book), against reading the same two snapshots into
// plain lists in the same run.
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

const int kAddresses = korimo::bench::Sized(5000, 50);
const int kEmployees = korimo::bench::Sized(1000, 5);

struct NameListData {
  QTemporaryDir dir;
  NameListData() {
    QDir().mkpath(dir.filePath("public"));
    // The variable is set before any Settings below is built, so the databases it names are looked
    // for under this run's temporary folder.
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.filePath("public").toUtf8());
    mkdata::BuildScaledDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)),
                            dir.filePath("public"), kEmployees, 3);
    const addressbook::Settings settings;
    dao::Database wage = dao::DBEngine().OpenDatabase(settings.WageDataBase());
    // Every finish date is cleared first, so afterwards the finished employees are exactly those
    // whose EmployeeID is a multiple of ten.
    wage.Execute(QStringLiteral("UPDATE Employees SET DateFinished = Null"), dao::dbFailOnError);
    wage.Execute(QStringLiteral("UPDATE Employees SET DateFinished = #1/6/2023# WHERE EmployeeID Mod 10 = 0"),
                 dao::dbFailOnError);
    wage.Close();
    dao::Database farm = dao::DBEngine().OpenDatabase(settings.DatabaseName());
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    // The appends below run in one transaction on the default workspace and are committed only
    // after the last row.
    dao::Transaction transaction(ws);
    dao::Recordset count = farm.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Addresses"), dao::dbOpenSnapshot);
    // The rows already there are counted so that only the missing ones are added; when the table
    // already holds kAddresses or more, the loop adds none.
    const int have = vb::CLng(count.Fields(0).Value());
    count.Close();
    dao::Recordset rs = farm.OpenRecordset(QStringLiteral("Addresses"), dao::dbOpenDynaset, dao::dbAppendOnly);
    for (int i = have + 1; i <= kAddresses; ++i) {
      rs.AddNew();
      // The names are not added in sorted order: i = 1 gives 7919 % 5000 = 2919, so "Address
      // 02919", and i = 2 gives 15838 % 5000 = 838, so "Address 00838".
      rs["BusName"] = vb::Variant(QStringLiteral("Address %1").arg((i * 7919) % kAddresses, 5, 10, QLatin1Char('0')));
      // Only the rows added here get WageFlag, set on every even i; rows the demo already had keep
      // their own value.
      rs["WageFlag"] = vb::Variant(i % 2 == 0);
      rs.Update();
    }
    rs.Close();
    transaction.Commit();
    farm.Close();
  }
};

// The data is built once, on the first call, and its temporary folder lives until the program
// ends.
NameListData& Data() {
  static NameListData data;
  return data;
}

// The baseline: both snapshots read into plain lists; the names the list shows, counted.
int ReadPlain() {
  const addressbook::Settings settings;
  dao::Database farm = dao::DBEngine().OpenDatabase(settings.DatabaseName());
  dao::Database wage = dao::DBEngine().OpenDatabase(settings.WageDataBase());
  QStringList names;
  QList<std::int32_t> ids;
  // Mode 1 and "*" are the same arguments the window's list is filled with below, so both read the
  // same names; field 0 holds the ID and field 1 the name.
  dao::Recordset rs = farm.OpenRecordset(addressbook::frmAddresses::NameListSql(1, "*"), dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) {
    ids << vb::CLng(rs.Fields(0).Value());
    names << vb::CStr(rs.Fields(1).Value());
  }
  rs.Close();
  QSet<std::int32_t> current;
  rs = wage.OpenRecordset(addressbook::frmAddresses::CurrentEmployeesSql(), dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) current << vb::CLng(rs.Fields(0).Value());
  rs.Close();
  farm.Close();
  wage.Close();
  benchmark::DoNotOptimize(names);
  int listed = 0;
  // Only the IDs that are also in the current set are counted, which is the number the filled list
  // is checked against.
  for (std::int32_t id : ids) listed += current.contains(id) ? 1 : 0;
  return listed;
}

// Returns the mean wall time of one call; what the work returns is dropped.
double SecondsOf(const std::function<int()>& work, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

class Window : public addressbook::frmAddresses {
 public:
  using frmAddresses::Form_Activate;
  using frmAddresses::frmAddresses;
};

void BM_FillNameListCurrentEmployees(benchmark::State& state) {
  Data();
  addressbook::BookState book;
  book.BookMode = 1;
  Window window(book);
  window.Load();
  // Form_Activate is run after Load so that cmbName is filled as it would be when the window is
  // first shown.
  window.Form_Activate();
  auto* names = window.Control<forms::ComboBox>("cmbName");
  // The plain read is timed before the loop, in the same process and on the same data, so the
  // ratio compares like with like.
  const double plain = SecondsOf(ReadPlain, korimo::bench::Runs(5));
  // A stopwatch of its own spans the whole loop, so the time per fill can be divided by the plain
  // time.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) window.FillNameList(true, 0, "*");
  const double perFill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  // The check runs after the stopwatch has stopped, so this second ReadPlain is not counted.
  if (names->ListCount() != ReadPlain() || names->ListCount() == 0)
    state.SkipWithError("the list does not show the current employees");
  state.counters["ms_per_fill"] = perFill * 1000;
  // A value above 1 means that filling is slower than the plain read: for example, 0.012 s per
  // fill against 0.004 s gives 3.
  state.counters["ratio_to_plain_read"] = perFill / plain;
  window.Unload();
}
BENCHMARK(BM_FillNameListCurrentEmployees)->Unit(benchmark::kMillisecond);

}  // namespace
