// The update program: started from outside the suite, with or without a switch on its command
// line.
#include "update/ProgramSteps.h"
#include "update/driver/StartUp.h"
#include "update/driver/UpdateSession.h"
#include "update/windows/KorimoUpdateWindows.h"

#include "CommonCode/Messages.h"
#include "platform/forms/Runtime.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  forms::LeaveClearlyWithoutDisplay(argv[0]);
  QApplication app(argc, argv);
  // A common folder of another user's, run by the administrator, is told and left alone.
  if (!StartProgram(QStringLiteral("KorimoUpdate"), InterruptedUpdates::Logged)) return 1;
  update::KorimoUpdateWindows windows;
  update::UpdateSession session;
  session.SetWindows(windows);
  update::InstallProgramSteps(session.Steps);
  // The switch is the whole command line after the program's path.
  const QString command = app.arguments().mid(1).join(QLatin1Char(' '));
  if (const std::optional<int> status = update::Main(session, command)) return *status;
  const int status = app.exec();
  // A data set the run refused, or one that failed (put back) or was left as it is, ends it with a
  // failure once the summary's box is answered: 0 only when every data set ended "Done".
  return status == 0 && (session.RefusedDataSet || session.FailedDataSet) ? 1 : status;
}
