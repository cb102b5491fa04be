#include "wagebook/windows/MenuHost.h"

#include "wagebook/core/WageSession.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "platform/link/Programs.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

namespace wagebook {

namespace {

// Starts the program, or raises the window of the one started before while it still runs.
void StartOrRaise(WageSession& session, const QString& program, const QStringList& arguments) {
  const QString key = program.toLower();
  const auto started = session.StartedPrograms.find(key);
  if (started != session.StartedPrograms.end() && krlink::IsProcessAlive(started->second)) {
    // A program still opening its window is left to finish; a second copy would be wrong.
    const krlink::WindowHandle window = krlink::FindProcessWindow(started->second);
    if (window != 0) krlink::ActivateAppWindow(krlink::GetWindowTitle(window), window);
    return;
  }
  const QString path = krlink::FindProgram(program);
  if (path.isEmpty()) vb::Raise(vb::kErrFileNotFound, QStringLiteral("File not found: ") + program, QStringLiteral("HostMenuChoice"));
  krlink::ProgramProcess process;
  QString error;
  if (!process.Start(path, arguments, &error)) vb::Raise(vb::kErrPathFileAccess, error, QStringLiteral("HostMenuChoice"));
  session.StartedPrograms[key] = process.ProcessId();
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
      if (item.program.compare(QLatin1String("KRWageBook"), Qt::CaseInsensitive) != 0) {
        StartOrRaise(session, item.program, item.arguments);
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
