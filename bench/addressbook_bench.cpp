// The address book's name list in employees mode, current employees only: 5,000 addresses (every
// second one shown in the wage book) and 1,000 Employees rows, against reading the same two
// snapshots into plain lists in the same run.
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int kAddresses = 5000;
constexpr int kEmployees = 1000;

struct NameListData {
  QTemporaryDir dir;
  NameListData() {
    const QString common = dir.filePath("public/Korimo/Common");
    QDir().mkpath(common);
    QDir().mkpath(dir.filePath("public/data"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.filePath("public").toUtf8());
    const QString farm = dir.filePath("public/data/Farm32.mdb");
    const QString wage = dir.filePath("public/data/Wage32.mdb");
    QFile ini(common + "/Korimo.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write(("[KORIMO]\r\nDataFileName=" + farm + "\r\nWageFileName=" + wage + "\r\n[WAGE]\r\nAllEmployees=N\r\n").toUtf8());
    ini.close();

    dao::Database db = dao::DBEngine().CreateDatabase(farm);
    dao::TableDef addresses = db.CreateTableDef("Addresses");
    addresses.Fields().Append(addresses.CreateField("AddressID", dao::dbLong));
    addresses.Fields().Append(addresses.CreateField("BusName", dao::dbText, 255));
    addresses.Fields().Append(addresses.CreateField("WageFlag", dao::dbBoolean));
    db.TableDefs().Append(addresses);
    dao::DBEngine().BeginTrans();
    dao::Recordset rs = db.OpenRecordset("Addresses", dao::dbOpenDynaset);
    for (int i = 1; i <= kAddresses; ++i) {
      rs.AddNew();
      rs["AddressID"] = vb::Variant(static_cast<std::int32_t>(i));
      rs["BusName"] = vb::Variant(QStringLiteral("Address %1").arg((i * 7919) % kAddresses, 5, 10, QLatin1Char('0')));
      rs["WageFlag"] = vb::Variant(i % 2 == 0);
      rs.Update();
    }
    rs.Close();
    dao::DBEngine().CommitTrans();
    db.Close();

    db = dao::DBEngine().CreateDatabase(wage);
    dao::TableDef employees = db.CreateTableDef("Employees");
    employees.Fields().Append(employees.CreateField("AddressID", dao::dbLong));
    employees.Fields().Append(employees.CreateField("DateFinished", dao::dbDate));
    db.TableDefs().Append(employees);
    dao::DBEngine().BeginTrans();
    rs = db.OpenRecordset("Employees", dao::dbOpenDynaset);
    for (int i = 1; i <= kEmployees; ++i) {
      rs.AddNew();
      rs["AddressID"] = vb::Variant(static_cast<std::int32_t>(i * 4));
      rs["DateFinished"] = i % 10 == 0 ? vb::Variant(vb::Date{45000}) : vb::Variant::Null();
      rs.Update();
    }
    rs.Close();
    dao::DBEngine().CommitTrans();
    db.Close();
  }
};

NameListData& Data() {
  static NameListData data;
  return data;
}

// The baseline: both snapshots read into plain lists.
void ReadPlain() {
  const addressbook::Settings settings;
  dao::Database farm = dao::DBEngine().OpenDatabase(settings.DatabaseName());
  dao::Database wage = dao::DBEngine().OpenDatabase(settings.WageDataBase());
  QStringList names;
  QList<std::int32_t> ids;
  dao::Recordset rs = farm.OpenRecordset(addressbook::frmAddresses::NameListSql(1, "*"), dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) {
    ids << vb::CLng(rs.Fields(0).Value());
    names << vb::CStr(rs.Fields(1).Value());
  }
  rs.Close();
  rs = wage.OpenRecordset(addressbook::frmAddresses::CurrentEmployeesSql(), dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) ids << vb::CLng(rs.Fields(0).Value());
  rs.Close();
  farm.Close();
  wage.Close();
  benchmark::DoNotOptimize(names);
}

double SecondsOf(const std::function<void()>& work, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void BM_FillNameListCurrentEmployees(benchmark::State& state) {
  Data();
  addressbook::BookState book;
  book.BookMode = 1;
  addressbook::frmAddresses window(book);
  const double plain = SecondsOf(ReadPlain, 5);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) window.FillNameList(true, 0, "*");
  const double perFill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["ms_per_fill"] = perFill * 1000;
  state.counters["ratio_to_plain_read"] = perFill / plain;
}
BENCHMARK(BM_FillNameListCurrentEmployees)->Unit(benchmark::kMillisecond);

}  // namespace
