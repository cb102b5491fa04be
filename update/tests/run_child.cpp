// The update of one data set as the program runs it, for the tests that kill it: with "count" it
// prints the name of each write step the run reaches, one a line, and with a folder copies the
// data set's databases (with their logs) into <folder>/<step> at each step but the structure
// pass's field marks; with a number it kills itself (SIGKILL) when the run reaches that write
// step. The exit status is 0 when the data set ended "Done", 1 otherwise.
//
//   update_run_child <data-set folder> <edition code> [count [<snapshot folder>] | <step to die at>]
#include "update/ProgramSteps.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"

#include "CommonCode/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  StartProgram(QStringLiteral("KorimoUpdate"));
  update::UpdateSession session;
  update::InstallProgramSteps(session.Steps);
  session.EditionCode = std::atoi(argv[2]);
  // The translation window's pause is a wait of a second in every run, and these runs are many.
  session.TranslationPauseMs = 1;
  int step = 0;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (argc > 3 && std::strcmp(argv[3], "count") == 0) {
    const QString snapshots = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    session.FaultPoint = [&step, folder, snapshots](const QString& point) {
      std::printf("%s\n", qPrintable(point));
      std::fflush(stdout);
      if (!snapshots.isEmpty() && !point.startsWith(QLatin1String("done "))) {
        const QString at = QDir(snapshots).filePath(QString::number(step));
        for (const QString& file : update::DataSetDatabases(folder, folder + QStringLiteral("/Farm32.mdb")) +
                                       update::DataSetDatabases(folder, folder + QStringLiteral("/Cashbook.mdb"))) {
          for (const char* side : {"", "-wal"}) {
            const QString from = file + QLatin1String(side);
            const QString to = at + QLatin1Char('/') + QDir(folder).relativeFilePath(from);
            if (!QFileInfo::exists(from) || QFileInfo::exists(to)) continue;
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
          }
        }
      }
      ++step;
    };
  } else if (argc > 3) {
    const int dieAt = std::atoi(argv[3]);
    session.FaultPoint = [&step, dieAt](const QString&) {
      if (step++ == dieAt) std::raise(SIGKILL);
    };
  }
  const bool done = update::UpdateDataSet(session, folder, 0) && session.DataSetDone;
  std::fflush(stdout);
  return done ? 0 : 1;
}
