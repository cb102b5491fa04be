// The wage book program: started by the suite's menu with a command line, which it keeps.
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modMain.h"
#include "wagebook/windows/WageBookWindows.h"
#include "wagebook/windows/frmWage.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QStringList>

#include <exception>

namespace wagebook {
namespace {

int Main(QApplication& app) {
  // The command line after the program's own path; its text only travels with the main window.
  const QString command = app.arguments().mid(1).join(QLatin1Char(' '));
  if (command.isEmpty()) {
    // Refused, as every program refuses a start it cannot make: the program fails.
    ShowInvalidExecution(QStringLiteral("Rovevudo"));
    return 1;
  }
  QCoreApplication::setApplicationName(QStringLiteral("RoveVudo"));
  // The farm's file is opened by each lookup and each commit: it stays open between them, as the
  // wage file does, instead of being opened and its catalogue read again every time.
  dao::KeepFilesOpen keepFiles(dao::KeptLogs::LeftOpen);
  WageBookWindows windows;
  WageSession session;
  session.SetWindows(windows);
  try {
    // A start that did not start has told why: the program fails.
    if (!StartSession(session, command)) return 1;
    // The user was sent to the address book to enter employees: nothing more to do here.
    if (session.MainWindow.isNull()) return 0;
    return app.exec();
  } catch (const std::exception& e) {
    // Shown once, as the other programs show an error at their start; the program then fails.
    const vb::VbError error = vb::ToVbError(e);
    ShowErrorMessage(error.Number(), error.Description());
  }
  return 1;
}

}  // namespace
}  // namespace wagebook

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  forms::LeaveClearlyWithoutDisplay(argv[0]);
  QApplication app(argc, argv);
  // A data set an update left partly done, or a folder of another user's that the administrator
  // would work in, is told, and nothing is opened.
  if (!StartProgram(QString())) return 1;
  return wagebook::Main(app);
}
