#include "platform/link/Programs.h"

#include "platform/profile/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace krlink {
namespace {

QString BareName(const QString& program) {
  QString name = profile::FileNameOf(program);
  if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return name;
}

bool WaitGone(std::int64_t processId, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (IsProcessAlive(processId)) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

QStringList ProgramSearchPath(const QString& program) {
  QStringList folders;
  for (const QString& folder : qEnvironmentVariable("KORIMO_PROGRAM_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    folders << QDir::cleanPath(folder);
  const QString own = QCoreApplication::applicationDirPath();
  folders << own << QDir::cleanPath(own + QStringLiteral("/../") + BareName(program));
  return folders;
}

QString FindProgram(const QString& program) {
  const QString name = BareName(program);
  if (name.isEmpty()) return {};
  for (const QString& folder : ProgramSearchPath(program)) {
    const QString candidate = profile::ResolveCase(profile::JoinPath(folder, name));
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
  }
  return {};
}

bool ProgramProcess::Start(const QString& program, const QStringList& arguments, QString* error) {
  // A program found by its caller in a folder of its own is started from there.
  const QFileInfo given(program);
  const QString path = given.isAbsolute() ? (given.isFile() && given.isExecutable() ? given.absoluteFilePath() : QString())
                                          : FindProgram(program);
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("%1 was not found in %2").arg(program, ProgramSearchPath(program).join(QStringLiteral(", ")));
    return false;
  }
  QProcess process;
  process.setProgram(path);
  process.setArguments(arguments);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) {
    if (error) *error = QStringLiteral("%1 could not be started: %2").arg(path, process.errorString());
    return false;
  }
  processId_ = pid;
  return true;
}

bool ProgramProcess::IsRunning() const { return IsProcessAlive(processId_); }

WindowHandle ProgramProcess::Window() const { return processId_ > 0 ? FindProcessWindow(processId_) : 0; }

WindowHandle ProgramProcess::WaitForWindow(int timeoutMs) const {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    if (const WindowHandle window = Window()) return window;
    if (!IsRunning() || deadline.hasExpired()) return 0;
    QThread::msleep(20);
  }
}

bool ProgramProcess::Raise() const {
  const WindowHandle window = Window();
  if (!window) return false;
  ActivateAppWindow(QString(), window);
  return true;
}

bool ProgramProcess::Close(int graceMs) {
  if (!IsRunning()) return true;
  if (const WindowHandle window = Window()) {
    CloseAppWindow(window);
    if (WaitGone(processId_, graceMs)) return true;
  }
  ::kill(static_cast<pid_t>(processId_), SIGTERM);
  if (WaitGone(processId_, 2000)) return true;
  ::kill(static_cast<pid_t>(processId_), SIGKILL);
  return WaitGone(processId_, 2000);
}

}  // namespace krlink
