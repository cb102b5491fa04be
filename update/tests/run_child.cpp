// The update of one data set as the program runs it, for the tests that kill it: with "count" it
// prints the name of each write step the run reaches, one a line; with a number it kills itself
// (SIGKILL) when the run reaches that write step. The exit status is 0 when the data set ended
// "Done", 1 otherwise. With "start" it does only what every other program of the suite does
// first (StartProgram) and ends, 1 when that opens nothing (a data set an update left partly
// done); with "switch" it runs as a comma switch does, with no one to answer a
// box; with "stop" and a number it stops itself (SIGSTOP) at that write step, until it is let go on
// (SIGCONT).
//
//   update_run_child <data-set folder> <edition code> [count | start | switch | stop <step> | <step to die at>]
#include "update/ProgramSteps.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"
#include "update/windows/KorimoUpdateWindows.h"

#include "CommonCode/Messages.h"
#include "platform/forms/Runtime.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  if (argc > 3 && std::strcmp(argv[3], "start") == 0) {
    // As any other program of the suite starts.
    return StartProgram(QStringLiteral("KRWageBook")) ? 0 : 1;
  }
  if (!StartProgram(QStringLiteral("KorimoUpdate"), InterruptedUpdates::Logged)) return 1;
  update::KorimoUpdateWindows windows;
  update::UpdateSession session;
  session.SetWindows(windows);
  update::InstallProgramSteps(session.Steps);
  session.EditionCode = std::atoi(argv[2]);
  // The translation window's pause is a wait of a second in every run, and these runs are many.
  session.TranslationPauseMs = 1;
  int step = 0;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (argc > 3 && std::strcmp(argv[3], "switch") == 0) {
    session.SwitchRun = true;
  } else if (argc > 3 && std::strcmp(argv[3], "count") == 0) {
    session.FaultPoint = [](const QString& point) {
      std::printf("%s\n", qPrintable(point));
      std::fflush(stdout);
    };
  } else if (argc > 4 && std::strcmp(argv[3], "stop") == 0) {
    const int stopAt = std::atoi(argv[4]);
    session.FaultPoint = [&step, stopAt](const QString&) {
      if (step++ == stopAt) std::raise(SIGSTOP);
    };
  } else if (argc > 3) {
    const int dieAt = std::atoi(argv[3]);
    session.FaultPoint = [&step, dieAt](const QString&) {
      if (step++ == dieAt) std::raise(SIGKILL);
    };
  }
  const bool done = update::UpdateDataSet(session, folder, 0) && session.DataSetDone;
  // What the summary would tell of a set that did not end "Done", for the tests to read.
  if (!done) {
    for (const QString& report : session.DataSetReports) std::printf("%s\n", qPrintable(report));
    for (const auto& [set, reason] : session.ProblemReasons) std::printf("%s: %s\n", qPrintable(set), qPrintable(reason));
  }
  std::fflush(stdout);
  return done ? 0 : 1;
}
