// The main wage window's start-up on a large station's data: 500 employees with 300 pays each
// (150,000 pays with their lines and tax details; the shared station of support/ScaledStation.h).
// One iteration is StartSession with the real window (offscreen) up to the first employee's last
// pay shown; the goal is under half a second. Its baseline is the same start on a bare window
// holding only the control set, BM_WageBookStartToLastPay (wagebook_bench.cpp), so the ratio is
// what the window's layout, loading and events add; run the two together:
//   korimo_bench --benchmark_filter='WageWindowStartToFirstPay|WageBookStartToLastPay$'
// The start as the user waits for it, BM_WageBookExecToFirstPaint: the program (KRWageBook) started
// on the same station as a child process on the offscreen platform, timed from its start until
// its main window's first paint (it writes "first paint" when KORIMO_FIRST_PAINT asks it to, and
// then closes). Its baseline, BM_PlainExecToFirstPaint, starts a plain Qt process
// (support/PlainFirstPaint.cpp) that opens the same files with plain SQLite, reads the same rows
// and paints one window; wall time, run them together:
//   korimo_bench --benchmark_filter='ExecToFirstPaint'
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>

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

// Starts the program and waits for its "first paint" line (timed), then for its end (untimed).
void ExecToFirstPaint(benchmark::State& state, const QString& program, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("KORIMO_FIRST_PAINT"), QStringLiteral("quit"));
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("first paint\n") && process.waitForReadyRead(30000)) out += process.readAllStandardOutput();
    state.PauseTiming();
    if (!out.contains("first paint\n")) state.SkipWithError(("no first paint from " + program).toStdString().c_str());
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      state.SkipWithError(("the program did not end: " + program).toStdString().c_str());
    }
    state.ResumeTiming();
    if (state.error_occurred()) break;
  }
}

void BM_WageBookExecToFirstPaint(benchmark::State& state) {
  ScaledStation::Shared();
  ExecToFirstPaint(state, QStringLiteral(KORIMO_WAGEBOOK_PROGRAM), {QStringLiteral("demo")});
}
BENCHMARK(BM_WageBookExecToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainExecToFirstPaint(benchmark::State& state) {
  const ScaledStation& station = ScaledStation::Shared();
  ExecToFirstPaint(state, QStringLiteral(KORIMO_PLAIN_FIRST_PAINT_PROGRAM),
                   {station.Data(QStringLiteral("Wage32.mdb")), station.Data(QStringLiteral("Farm32.mdb"))});
}
BENCHMARK(BM_PlainExecToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
