// One edit of a payment cell as the wage window runs it: the row recalculated and the pay's
// hours and gross written (AfterDetailEdit), then the grid saved with the PAYE worked out again
// and the payslip rebuilt (SaveWageGrid). The goal is under 10 ms on a large station's data (500
// employees, 150,000 pays with their lines and tax details, built by mkdata's scaled demo); the
// same edit on the plain demo (five staff, fifteen pays) runs beside it, so that their ratio
// shows whether the cost grows with the stored pays.
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/ScaledStation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tools/mkdata/Builder.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/windows/WageBookWindows.h"
#include "wagebook/windows/basWagePAy.h"

namespace {

// A data set in a folder of its own; the configuration is pointed at it while it is used.
class Station {
 public:
  Station(int employees, int paysEach) {
    QDir().mkpath(Windows());
    Use();
    const auto defs = mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR));
    if (employees == 5 && paysEach == 3)
      mkdata::BuildDemo(defs, Public());
    else
      mkdata::BuildScaledDemo(defs, Public(), employees, paysEach);
  }
  void Use() const {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", Public().toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", Windows().toUtf8());
  }

 private:
  QString Public() const { return QDir(dir_.path()).filePath(QStringLiteral("public")); }
  QString Windows() const { return QDir(dir_.path()).filePath(QStringLiteral("windows")); }
  QTemporaryDir dir_;
};

const Station& Demo() {
  static const Station station(5, 3);
  return station;
}
const Station& Scaled() {
  static const Station station(500, 300);
  return station;
}

void PaymentCellEdit(benchmark::State& state, const Station& station) {
  station.Use();
  const auto quit = forms::SetQuitAction([] {});
  wagebook::WageSession session;
  // The main window as far as the detail grid needs it; the detail grid's routines the program's own.
  struct Windows : wagebook::WageBookWindows {
    korimo::bench::BareWageWindow* window = nullptr;
    forms::Form* CreateMainWindow(wagebook::WageSession& s) override {
      window = new korimo::bench::BareWageWindow(s);
      window->controls.tgrdwages->resize(600, 200);
      return window;
    }
  } windows;
  session.SetWindows(windows);
  korimo::bench::BareWageWindow*& window = windows.window;
  try {
    wagebook::StartSession(session, QStringLiteral("demo"));
    if (window == nullptr) throw vb::VbError(5, QStringLiteral("no pay shown"));
    wagebook::WageControls& c = window->controls;
    session.CurrentWageID = vb::CLng(window->controls.datPays->Recordset().Fields(QStringLiteral("WageID")).Value());
    // The shown pay made uncommitted, so that its PAYE is worked out again on every edit.
    session.WageDB.Execute(QStringLiteral("UPDATE Wages SET Reference = Null, PaymentDate = Null WHERE WageID = ") +
                           QString::number(session.CurrentWageID));
    session.CurrentDetailKind = wagebook::kDetailPayments;
    wagebook::RefreshPaySlip(session, c);
    wagebook::LoadPaymentGrid(session, c);
    grid::TDBGrid& grid = *c.tgrdwages;
    int n = 0;
    for (auto _ : state) {
      // The first line's units typed anew, alternately 40 and 41.
      const QString units = (n++ % 2 == 0) ? QStringLiteral("41") : QStringLiteral("40");
      grid.SetRow(0);
      grid.Columns(2).SetValue(vb::Variant(units));
      wagebook::AfterDetailEdit(session, c, 2, units, grid);
      wagebook::SaveWageGrid(session, c);
    }
    // The last edit reached the lines, the pay's gross and its tax details.
    const QString id = QString::number(session.CurrentWageID);
    const auto value = [&](const QString& sql) {
      dao::Recordset rs = session.WageDB.OpenRecordset(sql, dao::dbOpenSnapshot);
      const vb::Variant v = rs.EOF_() ? vb::Variant::Null() : rs.Fields(0).Value();
      rs.Close();
      return v.IsNull() ? QString() : vb::CStr(v);
    };
    const QString units = value(QStringLiteral("SELECT Max(DetailHours) FROM PaymentDetails WHERE WageID = ") + id);
    const QString gross = value(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = ") + id);
    const QString lines = value(QStringLiteral("SELECT Sum(Payment) FROM PaymentDetails WHERE WageID = ") + id);
    const QString taxable = value(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = ") + id);
    const QString total = value(QStringLiteral("SELECT TotalTaxable FROM Wages WHERE WageID = ") + id);
    if (gross != lines || taxable != total || taxable.isEmpty() || (units != "40" && units != "41"))
      state.SkipWithError(QStringLiteral("the edit did not reach the pay: units %1, gross %2, lines %3, taxed %4 of %5")
                              .arg(units, gross, lines, taxable, total)
                              .toStdString()
                              .c_str());
  } catch (const vb::VbError& e) {
    state.SkipWithError(e.Description().toStdString().c_str());
  }
  if (window != nullptr) {
    window->Unload();
    delete window;
  }
  forms::SetQuitAction(quit);
}

void BM_PaymentCellEditDemo(benchmark::State& state) { PaymentCellEdit(state, Demo()); }
void BM_PaymentCellEditScaled(benchmark::State& state) { PaymentCellEdit(state, Scaled()); }
BENCHMARK(BM_PaymentCellEditDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentCellEditScaled)->Unit(benchmark::kMillisecond);

}  // namespace
