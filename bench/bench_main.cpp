// Benchmark main: a QApplication on the offscreen platform, so benchmarks of widgets and
// models run without a display.
//
// No benchmark may wait on a person. A message or input box that a benchmark starts is refused:
// the suite's boxes answer at once as dismissed, and any other dialog shown modally is closed as
// soon as its loop runs. The benchmark that started it is reported failed, naming the box, as is one that
// failed its own check (SkipWithError); the program then ends with status 1.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Smoke.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/Components.h"
#include "platform/suite/Scripted.h"

namespace {

// What the benchmark running now started that would have waited on a person: the first such box
// and how many there were.
struct Refusals {
  std::string first;
  long count = 0;
};
Refusals& Refused() {
  static Refusals refused;
  return refused;
}

void Refuse(const QString& what) {
  if (Refused().count++ == 0) Refused().first = what.simplified().toStdString();
}

// Closes every dialog that waits in its own loop (exec: a message box drawn by Qt, a file or input
// dialog) once the loop runs. Benchmarks run no event loop themselves, so a loop running then is
// the dialog's; a dialog a benchmark only shows, it closes itself.
class ModalCloser : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || dialog->windowModality() == Qt::NonModal) return false;
    QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog)] {
      if (!d || !d->isVisible() || QThread::currentThread()->loopLevel() == 0) return;
      Refuse(QStringLiteral("a dialog: ") + d->windowTitle());
      d->reject();
    });
    return false;
  }
};

// Passes the runs on to the chosen reporter, each marked failed when a box was refused in it;
// remembers whether any run failed.
class FailingRuns : public benchmark::BenchmarkReporter {
 public:
  explicit FailingRuns(std::unique_ptr<benchmark::BenchmarkReporter> inner) : inner_(std::move(inner)) {}
  bool ReportContext(const Context& context) override {
    inner_->SetOutputStream(&GetOutputStream());
    inner_->SetErrorStream(&GetErrorStream());
    return inner_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> marked = runs;
    if (Refused().count > 0) {
      std::string message = "started a box that waits on a person: " + Refused().first;
      if (Refused().count > 1) message += " (and " + std::to_string(Refused().count - 1) + " more)";
      for (Run& run : marked) {
        run.error_occurred = true;
        run.error_message = message;
      }
      Refused() = {};
    }
    for (const Run& run : marked) failed_ = failed_ || run.error_occurred;
    inner_->ReportRuns(marked);
  }
  void Finalize() override { inner_->Finalize(); }
  bool Failed() const { return failed_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> inner_;
  bool failed_ = false;
};

// The reporter --benchmark_format asks for.
std::unique_ptr<benchmark::BenchmarkReporter> ChosenReporter(int argc, char** argv) {
  std::string format = "console";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_Tabular);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The programs a run starts find each other through a link folder of the run's own, never the
  // user's, where the programs the user has open would take their messages.
  QTemporaryDir links;
  if (qEnvironmentVariableIsEmpty("KORIMO_LINK_DIR") && links.isValid()) qputenv("KORIMO_LINK_DIR", links.path().toUtf8());
  forms::UseQtEventLoop();
  QApplication app(argc, argv);
  ModalCloser closer;
  app.installEventFilter(&closer);
  suite::ScriptedMessageBox boxes;
  boxes.SetUnexpectedHandler([](const QString& call) { Refuse(call); });
  suite::SetMessageBoxFactory([boxes] { return boxes.MakeComponent(); });
  suite::ScriptedInputBox inputs;
  inputs.SetUnexpectedHandler([](const QString& call) { Refuse(call); });
  suite::SetInputBoxFactory([inputs] { return inputs.MakeComponent(); });

  FailingRuns reporter(ChosenReporter(argc, argv));
  // The smoke run: one iteration of each benchmark that does not set its own count or time.
  std::vector<char*> args(argv, argv + argc);
  char smokeTime[] = "--benchmark_min_time=0.000000001";
  if (korimo::bench::Smoke()) args.insert(args.begin() + 1, smokeTime);
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks(&reporter);
  ::benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
