#include "wagebook/windows/MenuHost.h"

#include "wagebook/core/WageSession.h"

#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/FileUse.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "platform/link/Programs.h"
#include "platform/profile/Paths.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>

#include <functional>
#include <set>

namespace wagebook {

namespace {

// The program that updates the data set: it needs the set to itself.
constexpr const char* kUpdateProgram = "KorimoUpdate";

// What a choice comes to once the hourglass is gone: a box, or work whose windows may ask.
using Then = std::function<void()>;

// A plain box about the choice's program.
Then Tell(const QString& prompt, const QString& heading) {
  return [prompt, heading] {
    MsgBoxStub(prompt, vbOKOnly, GetFirmName(), heading, QString(), kMsgStyleInformation, true);
  };
}

// The program was looked for and not found; nothing was closed.
Then TellNotFound(const QString& caption, const QString& program) {
  QStringList folders = krlink::ProgramSearchPath(program);
  folders.removeDuplicates();  // the program's own folder may be on the search path too
  return Tell(caption + QStringLiteral(" needs the program ") + program +
                  QStringLiteral(", which was not found. It was looked for in: ") + folders.join(QStringLiteral(", ")) +
                  QStringLiteral(".\r\n\r\nNothing was closed or changed. Install ") + program +
                  QStringLiteral(" with the other Korimo programs, then choose ") + caption + QStringLiteral(" again."),
              QStringLiteral("Program Not Found"));
}

// The program was found and could not be started; `after` tells what became of the wage book and
// what to do.
Then TellNotStarted(const QString& caption, const QString& program, const QString& error, const QString& after) {
  return Tell(caption + QStringLiteral(" needs the program ") + program +
                  QStringLiteral(", which was found but could not be started (") + error + QStringLiteral(").\r\n\r\n") +
                  after,
              QStringLiteral("Program Not Started"));
}

// "a", "a and b", "a, b and c".
QString JoinNames(const QStringList& names) {
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// The caption of the menu item that starts the program that runs as the process, else the name
// of the program's file.
QString ProgramCaption(suite::MenuProviderComponent& provider, const QString& program, std::int64_t processId) {
  // A process that ended meanwhile has no program to name (and no menu item's empty program).
  if (program.isEmpty()) return QString();
  for (const suite::MenuItem& item : provider.Items())
    if (item.program.compare(program, Qt::CaseInsensitive) == 0) return vb::RTrim(item.caption);
  return krlink::ProcessProgramName(processId);
}

// The databases of the data set the update takes on, as it finds them: the main data file and the
// wage file as configured, then those of the data set's folder.
QStringList DataSetFiles() {
  QStringList files{GetDataFileName(), GetWageFileName()};
  for (const QString& name : DataSetFileNames())
    files << profile::ResolveCase(profile::NativePath(GetDataRoot() + QLatin1Char('/') + name));
  files.removeDuplicates();
  return files;
}

// The programs that keep the update from the data set now, by name: those the wage book started
// that still run (they work on the set, and would meet it held by the update), and any other
// program that has one of its databases open or holds it.
QStringList ProgramsUsingTheSet(WageSession& session, suite::MenuProviderComponent& provider) {
  QStringList names;
  std::set<std::int64_t> told;
  for (const auto& [program, processId] : session.StartedPrograms) {
    if (!krlink::IsProcessAlive(processId)) continue;
    names << ProgramCaption(provider, program, processId);
    told.insert(processId);
  }
  for (const QString& file : DataSetFiles()) {
    for (const std::int64_t processId : dao::ProcessesUsingFile(file)) {
      if (!told.insert(processId).second) continue;
      names << ProgramCaption(provider, krlink::ProcessProgramName(processId), processId);
    }
  }
  names.removeAll(QString());  // ended meanwhile
  names.removeDuplicates();
  return names;
}

// Starts the program, or raises the window of the one started before while it still runs.
Then StartOrRaise(WageSession& session, const QString& caption, const QString& program, const QStringList& arguments) {
  const QString key = program.toLower();
  const auto started = session.StartedPrograms.find(key);
  if (started != session.StartedPrograms.end() && krlink::IsProcessAlive(started->second)) {
    // A program still opening its window is left to finish; a second copy would be wrong.
    const krlink::WindowHandle window = krlink::FindProcessWindow(started->second);
    if (window != 0) krlink::ActivateAppWindow(krlink::GetWindowTitle(window), window);
    return {};
  }
  const QString path = krlink::FindProgram(program);
  if (path.isEmpty()) return TellNotFound(caption, program);
  krlink::ProgramProcess process;
  QString error;
  if (!process.Start(path, arguments, &error)) {
    return TellNotStarted(caption, program, error,
                          QStringLiteral("Nothing was closed or changed. Install ") + program +
                              QStringLiteral(" again with the other Korimo programs, then choose ") + caption +
                              QStringLiteral(" again."));
  }
  session.StartedPrograms[key] = process.ProcessId();
  return {};
}

// The update program refuses a data set another program has open, and the wage book has it open.
// So the wage book first makes sure the update can have the set: the program is there, and no
// other program of the suite uses the set (else a box says which, and the wage book stays open).
// Then it lets go of the set as a hosting menu program closes it (its windows unloaded, each with
// its own closing, the last one ending the program once this choice has run, its box answered),
// closes the files it keeps open, and starts the update.
Then LetGoAndUpdate(WageSession& session, suite::MenuProviderComponent& provider, const QString& caption,
                    const QString& program, const QStringList& arguments) {
  const QString path = krlink::FindProgram(program);
  if (path.isEmpty()) return TellNotFound(caption, program);
  const QStringList users = ProgramsUsingTheSet(session, provider);
  if (!users.isEmpty()) {
    const QString them = JoinNames(users);
    return Tell(caption + QStringLiteral(" needs the data set to itself, and ") + them +
                    (users.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                    QStringLiteral(" using it.\r\n\r\nNothing was closed or changed. Close ") + them +
                    QStringLiteral(", then choose ") + caption + QStringLiteral(" again."),
                QStringLiteral("Data Set In Use"));
  }
  return [&session, caption, program, path, arguments] {
    // A window that refuses to close has said why, and an error in a window's closing has been
    // told at the runtime's edge: the set may still be open, and nothing is started.
    if (!forms::UnloadAllForms() || !session.MainWindow.isNull()) return;
    dao::CloseKeptFiles();
    krlink::ProgramProcess process;
    QString error;
    if (!process.Start(path, arguments, &error)) {
      TellNotStarted(caption, program, error,
                     QStringLiteral("The wage book has been closed, and nothing was changed. Install ") + program +
                         QStringLiteral(" again with the other Korimo programs and start it, or start the wage "
                                        "book and choose ") +
                         caption + QStringLiteral(" again."))();
      return;
    }
    session.StartedPrograms[program.toLower()] = process.ProcessId();
  };
}

// What the choice comes to, worked out under the hourglass.
Then Choose(WageSession& session, const QString& caption) {
  const auto provider = suite::CreateMenuProvider();
  if (caption == vb::RTrim(provider->ClosingCaption())) {
    return [&session] {
      if (!session.MainWindow.isNull()) session.MainWindow->Unload(forms::vbFormControlMenu);
    };
  }
  suite::MenuItem item;
  if (provider->FindItem(caption, item) && !item.program.isEmpty()) {
    if (item.program.compare(QLatin1String(kUpdateProgram), Qt::CaseInsensitive) == 0)
      return LetGoAndUpdate(session, *provider, caption, item.program, item.arguments);
    if (item.program.compare(QLatin1String("KRWageBook"), Qt::CaseInsensitive) != 0)
      return StartOrRaise(session, caption, item.program, item.arguments);
    return {};
  }
  return [] {
    MsgBoxStub(QStringLiteral("That choice needs the Korimo menu program, which is not running."), 0, GetFirmName(),
               QStringLiteral("Information Required"), QString(), kMsgStyleInvalidEntry, true);
  };
}

}  // namespace

void HostMenuChoice(WageSession& session, const QString& caption) {
  Then then;
  {
    forms::MousePointer hourglass(forms::vbHourglass);
    then = Choose(session, vb::RTrim(caption));
  }
  // No box waits under the hourglass, nor a window's own question on closing.
  if (then) then();
}

}  // namespace wagebook
