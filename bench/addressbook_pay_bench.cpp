// The address book's pay page on the demo data set: showing an employee (the Employees row, the
// nine lists, the bank, heading and enterprise lists, the deductions grid) and saving it in one
// transaction, against reading the same rows with plain snapshots on the same open databases in
// the same run.
#include "addressbook/AddressGlobals.h"
#include "addressbook/PayDetailsEditor.h"
#include "addressbook/frmAddresses.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

struct PayData {
  QTemporaryDir dir;
  PayData() {
    QDir().mkpath(dir.filePath("public"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.filePath("public").toUtf8());
    // This builds the demo at its normal size, with no scaling.
    mkdata::BuildDemo(mkdata::LoadDefinitions(KORIMO_DATA_DEFINITIONS_DIR), dir.filePath("public"));
  }
};

PayData& Data() {
  static PayData data;
  return data;
}

// The pay page with its databases open.
class Page : public addressbook::frmAddresses {
 public:
  // The databases are opened in the constructor so that LoadWageTab and SaveWageTab can be called
  // without Load, and FarmDatabase and WageDatabase return them open.
  explicit Page(addressbook::BookState& book) : frmAddresses(book) { OpenDatabases(); }
  using frmAddresses::LoadWageTab;
  using frmAddresses::SaveWageTab;
};

// The baseline: the rows the page shows, read into plain lists.
void ReadPlain(dao::Database& farm, dao::Database& wage) {
  // Address 1 and employee 1 are fixed here, to match the BookAddressID of 1 that both benchmarks
  // set.
  static const char* const kWage[] = {
      "Select Distinctrow * from Employees where AddressID = 1",
      "Select distinctrow EmployeeTypeID, EmployeeType from EmployeeAwardType ORDER BY Employeetype;",
      "Select distinctrow TaxTypeID, TaxName from TaxTypes where CountryPhone = 64 or CountryPhone=0 ORDER BY "
      "TaxTypes.[Order]",
      "Select distinctrow PayIntervalID, IntervalName from PayInterval ORDER BY PayInterval.[order];",
      "SELECT DeductNames.* From DeductNames WHERE DeductNames.TaxName=\"kiwisaver\"",
      "SELECT ContributionNames.* From ContributionNames WHERE ContributionNames.TaxName=\"kiwisaver\"",
      "SELECT KiwiSaverEnrollType.* From KiwiSaverEnrollType",
      "SELECT * FROM EmployeeDeductions WHERE EmployeeID = 1",
      "Select distinctrow DeductNameID, Percentage from DeductNames"};
  static const char* const kFarm[] = {"SELECT BanksID, Name FROM Banks",
                                      "SELECT [Secondary Codes ID], [Cached Name] FROM [Secondary Codes]",
                                      "SELECT Code, Name FROM [tbl No Enterprises]", "SELECT * FROM PayeInfo"};
  QStringList texts;
  // Every field of every row is turned into text, with Null becoming an empty string, so the cost
  // of conversion is part of the baseline.
  auto read = [&texts](dao::Database& db, const char* sql) {
    dao::Recordset rs = db.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const vb::Variant value = rs.Fields(i).Value();
        texts << (value.IsNull() ? QString() : vb::CStr(value));
      }
    }
    rs.Close();
  };
  for (const char* sql : kWage) read(wage, sql);
  for (const char* sql : kFarm) read(farm, sql);
  // This keeps the texts from being optimised away, since nothing else uses them.
  benchmark::DoNotOptimize(texts);
}

double SecondsOf(const std::function<void()>& work, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void BM_PayPageLoad(benchmark::State& state) {
  Data();
  addressbook::BookState book;
  book.BookMode = 1;
  book.BookAddressID = 1;
  Page page(book);
  dao::Database farm = page.FarmDatabase();
  dao::Database wage = page.WageDatabase();
  // The default bank IDs are loaded before the tab, outside any timing, in both benchmarks.
  addressbook::LoadDefaultBankIDs(book, farm);
  // Twenty plain reads run on the very databases the page holds open, so the cost of opening is in
  // neither figure.
  const double plain = SecondsOf([&] { ReadPlain(farm, wage); }, 20);
  const auto start = std::chrono::steady_clock::now();
  // Each iteration loads the same employee again.
  for (auto _ : state) page.LoadWageTab();
  const double perLoad = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["ms_per_load"] = perLoad * 1000;
  // A value above 1 means that the page is slower than the plain snapshots.
  state.counters["ratio_to_plain_read"] = perLoad / plain;
}
BENCHMARK(BM_PayPageLoad)->Unit(benchmark::kMillisecond);

void BM_PayPageSave(benchmark::State& state) {
  Data();
  addressbook::BookState book;
  book.BookMode = 1;
  book.BookAddressID = 1;
  Page page(book);
  dao::Database farm = page.FarmDatabase();
  addressbook::LoadDefaultBankIDs(book, farm);
  // The tab is loaded once before the loop, so each save writes back the same loaded values.
  page.LoadWageTab();
  for (auto _ : state) {
    // A failed save marks the run as failed.
    if (!page.SaveWageTab()) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_PayPageSave)->Unit(benchmark::kMillisecond);

}  // namespace
