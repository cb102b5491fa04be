// The address window in employees mode on the demo scaled to 500 employees: picking another name
// while the pay page shows (the page saved for the address left, the address found, the pay page
// loaded for the next), against reading the rows the page shows with plain snapshots in the same
// run.
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

struct ScaledData {
  QTemporaryDir dir;
  ScaledData() {
    QDir().mkpath(dir.filePath("public"));
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.filePath("public").toUtf8());
    // The demo is scaled to 500 employees, the number the list is checked against below.
    mkdata::BuildScaledDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)), dir.filePath("public"),
                            500, 3);
  }
};

ScaledData& Data() {
  static ScaledData data;
  return data;
}

class Window : public addressbook::frmAddresses {
 public:
  using frmAddresses::frmAddresses;
  using frmAddresses::Form_Activate;
};

// The baseline: the address row, the Employees row and the lists the pay page shows, read into
// plain lists.
void ReadPlain(dao::Database& farm, dao::Database& wage, std::int32_t addressID) {
  // The ID is put into the SQL as text, and the subquery in the last wage statement ties the
  // deductions to the employees of that address.
  const QString id = QString::number(addressID);
  const QStringList wageSql = {
      "SELECT * FROM Employees WHERE AddressID = " + id,
      "Select distinctrow EmployeeTypeID, EmployeeType from EmployeeAwardType ORDER BY Employeetype;",
      "Select distinctrow TaxTypeID, TaxName from TaxTypes where CountryPhone = 64 or CountryPhone=0 ORDER BY "
      "TaxTypes.[Order]",
      "Select distinctrow PayIntervalID, IntervalName from PayInterval ORDER BY PayInterval.[order];",
      "SELECT KiwiSaverEnrollType.* From KiwiSaverEnrollType",
      "SELECT * FROM EmployeeDeductions WHERE EmployeeID IN (SELECT EmployeeID FROM Employees WHERE AddressID = " + id +
          ")"};
  const QStringList farmSql = {"SELECT * FROM Addresses WHERE AddressID = " + id, "SELECT BanksID, Name FROM Banks",
                               "SELECT [Secondary Codes ID], [Cached Name] FROM [Secondary Codes]",
                               "SELECT Code, Name FROM [tbl No Enterprises]"};
  QStringList texts;
  // As on the pay page, each field becomes text and Null becomes empty, so conversion is counted
  // in the baseline.
  auto read = [&texts](dao::Database& db, const QString& sql) {
    dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const vb::Variant value = rs.Fields(i).Value();
        texts << (value.IsNull() ? QString() : vb::CStr(value));
      }
    }
    rs.Close();
  };
  for (const QString& sql : wageSql) read(wage, sql);
  for (const QString& sql : farmSql) read(farm, sql);
  benchmark::DoNotOptimize(texts);
}

void BM_AddressWindowPickOnPayPage(benchmark::State& state) {
  Data();
  addressbook::BookState book;
  book.BookMode = 1;
  book.BookAddressID = 1;
  Window window(book);
  window.Load();
  window.Form_Activate();
  auto* names = window.Control<forms::ComboBox>("cmbName");
  // With fewer than 500 names the run fails and returns before anything is timed.
  if (names->ListCount() < 500) {
    state.SkipWithError("the scaled demo's staff are not listed");
    return;
  }
  // The pay page is made current so that each pick saves the page for the address being left and
  // loads it for the next.
  window.Control<forms::IndexTab>("Tab1")->SetCurrTab(window.PayPage());
  // Two names far apart in the list, picked in turn.
  const int first = 0;
  // The first and last entries are used so that the two picks land far apart in the list.
  const int second = names->ListCount() - 1;
  dao::Database farm = window.FarmDatabase();
  dao::Database wage = window.WageDatabase();
  const double plain = [&] {
    const auto start = std::chrono::steady_clock::now();
    // Even runs read the first name's address and odd runs the last's; ItemData gives the address
    // ID kept with each list entry.
    for (int i = 0; i < 20; ++i) ReadPlain(farm, wage, names->ItemData(i % 2 == 0 ? first : second));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20;
  }();
  int turn = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // On turn 1 the last name is picked, on turn 2 the first, and so on, so no two picks in a row
    // are the same entry.
    names->SetListIndex(++turn % 2 == 0 ? first : second);
    // The pick must have set the book's current address to the entry's ID; if not, the run fails
    // and the loop ends.
    if (book.BookAddressID != names->ItemData(names->ListIndex())) {
      state.SkipWithError("the picked address is not shown");
      break;
    }
  }
  // The division uses the iterations actually run, which after a break can be fewer than asked
  // for.
  const double perPick = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["ms_per_pick"] = perPick * 1000;
  state.counters["ratio_to_plain_read"] = perPick / plain;
  window.Unload();
}
BENCHMARK(BM_AddressWindowPickOnPayPage)->Unit(benchmark::kMillisecond);

}  // namespace
