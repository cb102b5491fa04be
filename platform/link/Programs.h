#pragma once
// Starting another program of the suite and keeping hold of it: raising its window, asking it
// to close and ending it when it does not.
//
// Programs are found by name in an explicit search list: the folders of $KORIMO_PROGRAM_PATH
// (separated by ":"), then the folder of the running program, then "../<name>" beside it (the
// build keeps each program in a folder of its own). A name given with the old ".exe" is looked
// up without it; letter case is not regarded.
#include "platform/link/Link.h"

#include <QString>
#include <QStringList>

namespace krlink {

QStringList ProgramSearchPath(const QString& program);
// The program's file, "" when it is in none of the folders.
QString FindProgram(const QString& program);

class ProgramProcess {
 public:
  // A process started before (0: none).
  explicit ProgramProcess(std::int64_t processId = 0) : processId_(processId) {}

  // Starts the program with the arguments (no shell is involved): a name is looked up as above,
  // an absolute path is started as it is. The started program outlives
  // this object, as it outlived its starter before. False, with a reason, when it cannot start.
  bool Start(const QString& program, const QStringList& arguments, QString* error = nullptr);

  std::int64_t ProcessId() const { return processId_; }
  bool IsRunning() const;
  // The process's main window now (FindProcessWindow); WaitForWindow waits up to `timeoutMs`
  // for it to show.
  WindowHandle Window() const;
  WindowHandle WaitForWindow(int timeoutMs) const;
  // Restores and brings the main window forward; false when it has none.
  bool Raise() const;
  // Asks the main window to close; ends the process (terminate, then kill) when it is still
  // running after `graceMs`. True when the process is gone.
  bool Close(int graceMs = 5000);

 private:
  std::int64_t processId_ = 0;
};

}  // namespace krlink
