#include "wagebook/windows/MenuHost.h"

#include "wagebook/core/WageSession.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "platform/link/Programs.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

namespace wagebook {

namespace {

// The program that updates the data set: it needs the set to itself.
constexpr const char* kUpdateProgram = "KorimoUpdate";

// Tells that the choice's program could not be started, and why; nothing was closed.
void TellNotStarted(const QString& caption, const QString& program, const QString& why) {
  MsgBoxStub(caption + QStringLiteral(" needs the program ") + program + QStringLiteral(", which ") + why +
                 QStringLiteral("\r\n\r\nNothing was closed or changed. Install ") + program +
                 QStringLiteral(" with the other Korimo programs, then choose ") + caption + QStringLiteral(" again."),
             vbOKOnly, GetFirmName(), QStringLiteral("Program Not Found"), QString(), kMsgStyleInformation, true);
}

// The program's file, or "" after telling that it cannot be found.
QString FindOrTell(const QString& caption, const QString& program) {
  const QString path = krlink::FindProgram(program);
  if (path.isEmpty()) {
    TellNotStarted(caption, program,
                   QStringLiteral("was not found. It was looked for in: ") +
                       krlink::ProgramSearchPath(program).join(QStringLiteral(", ")) + QLatin1Char('.'));
  }
  return path;
}

// Starts the program, or raises the window of the one started before while it still runs.
void StartOrRaise(WageSession& session, const QString& caption, const QString& program, const QStringList& arguments) {
  const QString key = program.toLower();
  const auto started = session.StartedPrograms.find(key);
  if (started != session.StartedPrograms.end() && krlink::IsProcessAlive(started->second)) {
    // A program still opening its window is left to finish; a second copy would be wrong.
    const krlink::WindowHandle window = krlink::FindProcessWindow(started->second);
    if (window != 0) krlink::ActivateAppWindow(krlink::GetWindowTitle(window), window);
    return;
  }
  const QString path = FindOrTell(caption, program);
  if (path.isEmpty()) return;
  krlink::ProgramProcess process;
  QString error;
  if (!process.Start(path, arguments, &error)) {
    TellNotStarted(caption, program, QStringLiteral("could not be started: ") + error);
    return;
  }
  session.StartedPrograms[key] = process.ProcessId();
}

// The update program refuses a data set another program has open, and the wage book has it open.
// So the wage book lets go of it first, as a hosting menu program closes it (its windows unloaded,
// each with its own closing, the last one ending the program) and closes the files it keeps open;
// then it starts the update. A program that cannot be found keeps the wage book as it is.
void LetGoAndUpdate(WageSession& session, const QString& caption, const QString& program,
                    const QStringList& arguments) {
  const QString path = FindOrTell(caption, program);
  if (path.isEmpty()) return;
  // A failure to close is the choice's to report: nothing is started then.
  forms::UnloadAllForms();
  // A window that stayed has said why: the set is still open, and nothing is started.
  if (!session.MainWindow.isNull()) return;
  dao::CloseKeptFiles();
  krlink::ProgramProcess process;
  QString error;
  if (!process.Start(path, arguments, &error)) {
    TellNotStarted(caption, program, QStringLiteral("could not be started: ") + error);
    return;
  }
  session.StartedPrograms[program.toLower()] = process.ProcessId();
}

}  // namespace

void HostMenuChoice(WageSession& session, const QString& caption) {
  bool needsHost = false;
  {
    forms::MousePointer hourglass(forms::vbHourglass);
    const auto provider = suite::CreateMenuProvider();
    suite::MenuItem item;
    if (vb::RTrim(caption) == vb::RTrim(provider->ClosingCaption())) {
      if (!session.MainWindow.isNull()) session.MainWindow->Unload(forms::vbFormControlMenu);
      return;
    }
    if (provider->FindItem(caption, item) && !item.program.isEmpty()) {
      if (item.program.compare(QLatin1String(kUpdateProgram), Qt::CaseInsensitive) == 0) {
        LetGoAndUpdate(session, vb::RTrim(caption), item.program, item.arguments);
      } else if (item.program.compare(QLatin1String("KRWageBook"), Qt::CaseInsensitive) != 0) {
        StartOrRaise(session, vb::RTrim(caption), item.program, item.arguments);
      }
      return;
    }
    needsHost = true;
  }
  if (needsHost) {
    MsgBoxStub(QStringLiteral("That choice needs the Korimo menu program, which is not running."), 0, GetFirmName(),
               QStringLiteral("Information Required"), QString(), kMsgStyleInvalidEntry, true);
  }
}

}  // namespace wagebook
