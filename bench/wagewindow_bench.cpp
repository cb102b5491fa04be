// The main wage window's start-up on a large station's data: 500 employees with 300 pays each
// (150,000 pays with their lines and tax details, from mkdata's scaled demo). One iteration is
// StartSession with the real window (offscreen) up to the first employee's last pay shown; the
// goal is under half a second. The baseline is the same start on a bare window holding only the
// control set, so the ratio is what the window's layout, loading and events add.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "tools/mkdata/Builder.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/windows/WindowRoutines.h"
#include "wagebook/windows/frmWage.h"

namespace {

constexpr int kEmployees = 500;
constexpr int kPaysEach = 300;

// The scaled data set, built once per run in a folder of its own. Every benchmark points the
// configuration at it first (other benchmarks of the run may have pointed it elsewhere).
class WindowStation {
 public:
  static WindowStation& Get() {
    static WindowStation station;
    station.Use();
    return station;
  }

 private:
  WindowStation() {
    Use();
    QDir().mkpath(QDir(dir_.path()).filePath(QStringLiteral("windows")));
    mkdata::BuildScaledDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)),
                            QDir(dir_.path()).filePath(QStringLiteral("public")), kEmployees, kPaysEach);
  }
  void Use() const {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", QDir(dir_.path()).filePath(QStringLiteral("public")).toUtf8());
    qputenv("KORIMO_WINDOWS_DIR", QDir(dir_.path()).filePath(QStringLiteral("windows")).toUtf8());
  }
  QTemporaryDir dir_;
};

bool ShowsTheLastPay(wagebook::WageSession& session, wagebook::WageControls& c) {
  return session.EmpCount() == kEmployees && c.cboEmployee->ListCount() == kEmployees &&
         vb::CDate(c.datPays->Recordset().Fields(QStringLiteral("Date")).Value()) == vb::DateSerial(2026, 11, 27) &&
         c.datPays->Caption() == QStringLiteral("%1 of %1").arg(kPaysEach);
}

void BM_WageWindowStartToFirstPay(benchmark::State& state) {
  WindowStation::Get();
  const auto quit = forms::SetQuitAction([] {});
  for (auto _ : state) {
    wagebook::WageSession session;
    wagebook::InstallWindowRoutines(session);
    session.CreateMainWindow = [](wagebook::WageSession& s) { return wagebook::CreateWageWindow(s); };
    wagebook::StartSession(session, QStringLiteral("demo"));
    state.PauseTiming();
    auto* window = static_cast<wagebook::frmWage*>(session.MainWindow.data());
    if (window == nullptr || !ShowsTheLastPay(session, window->Controls())) {
      state.SkipWithError("the first employee's last pay is not shown");
    }
    if (window != nullptr) window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_WageWindowStartToFirstPay)->Unit(benchmark::kMillisecond);

// The baseline: the control set on a bare window, loaded as the window loads it.
class BareWindow : public forms::Form {
 public:
  explicit BareWindow(wagebook::WageSession& session) : session_(session) {
    controls = wagebook::BuildWageControls(this);
    QObject::connect(controls.cboEmployee, &forms::ComboBox::Click, this,
                     [this] { wagebook::SelectEmployee(session_, controls); });
  }
  wagebook::WageControls controls;

 protected:
  void Form_Load() override { wagebook::SetUpWageWindow(session_, controls); }
  void Form_Unload(int&) override { wagebook::CloseSession(session_); }

 private:
  wagebook::WageSession& session_;
};

void BM_WageWindowStartBareBaseline(benchmark::State& state) {
  WindowStation::Get();
  const auto quit = forms::SetQuitAction([] {});
  for (auto _ : state) {
    wagebook::WageSession session;
    BareWindow* window = nullptr;
    session.CreateMainWindow = [&window](wagebook::WageSession& s) -> forms::Form* { return window = new BareWindow(s); };
    wagebook::StartSession(session, QStringLiteral("demo"));
    state.PauseTiming();
    if (window == nullptr || session.EmpCount() != kEmployees) state.SkipWithError("the employees are not listed");
    if (window != nullptr) {
      window->Unload();
      delete window;
    }
    state.ResumeTiming();
  }
  forms::SetQuitAction(quit);
}
BENCHMARK(BM_WageWindowStartBareBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
