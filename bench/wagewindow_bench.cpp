// The main wage window's start-up on a large station's data: 500 employees with 300 pays each
// (150,000 pays with their lines and tax details; the shared station of support/ScaledStation.h).
// One iteration is StartSession with the real window (offscreen) up to the first employee's last
// pay shown; the goal is under half a second. Its baseline is the same start on a bare window
// holding only the control set, BM_WageBookStartToLastPay (wagebook_bench.cpp), so the ratio is
// what the window's layout, loading and events add; run the two together:
//   korimo_bench --benchmark_filter='WageWindowStartToFirstPay|WageBookStartToLastPay$'
#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <optional>

#include "bench/support/ScaledStation.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modMain.h"
#include "wagebook/windows/WageBookWindows.h"
#include "wagebook/windows/frmWage.h"

namespace {

using korimo::bench::kScaledEmployees;
using korimo::bench::kScaledPaysEach;
using korimo::bench::ScaledStation;

bool ShowsTheLastPay(wagebook::WageSession& session, wagebook::WageControls& c) {
  return session.EmpCount() == kScaledEmployees && c.cboEmployee->ListCount() == kScaledEmployees &&
         vb::CDate(c.datPays->Recordset().Fields(QStringLiteral("Date")).Value()) == vb::DateSerial(2026, 11, 27) &&
         c.datPays->Caption() == QStringLiteral("%1 of %1").arg(kScaledPaysEach);
}

void BM_WageWindowStartToFirstPay(benchmark::State& state) {
  ScaledStation::Shared();
  const auto quit = forms::SetQuitAction([] {});
  for (auto _ : state) {
    // As the program runs: its files kept open from one open to the next (closed untimed).
    std::optional<dao::KeepFilesOpen> keepFiles(std::in_place, dao::KeptLogs::LeftOpen);
    wagebook::WageSession session;
    wagebook::WageBookWindows windows;
    session.SetWindows(windows);
    wagebook::StartSession(session, QStringLiteral("demo"));
    state.PauseTiming();
    auto* window = static_cast<wagebook::frmWage*>(session.MainWindow.data());
    if (window == nullptr || !ShowsTheLastPay(session, window->Controls())) {
      state.SkipWithError("the first employee's last pay is not shown");
    }
    if (window != nullptr) window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    keepFiles.reset();
    state.ResumeTiming();
  }
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_WageWindowStartToFirstPay)->Unit(benchmark::kMillisecond);

}  // namespace
