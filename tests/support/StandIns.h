#pragma once
// The tests' stand-in programs: small programs of the test build that a program under test starts
// in place of a suite program (found through KORIMO_PROGRAM_PATH). Each records what happens to it,
// one line an event ("start <pid> <arguments>" first), in record.txt of the test's folder.
// The object points the programs at the stand-ins and ends the ones it recorded when it goes.
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korimo::test {

class StandIns {
 public:
  // programDir: the folder of the stand-in programs; title: the caption of their window.
  StandIns(TempFolder& temp, const QByteArray& programDir, const QByteArray& title = "Address Book");
  ~StandIns();
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // Ends the recorded stand-ins and clears the record.
  void EndAll();
  QStringList Lines() const;
  QStringList Starts() const;
  // Waits (events running) until the record has `count` lines starting with `prefix`.
  bool WaitFor(const QString& prefix, int count, int timeoutMs = 10000) const;

 private:
  TempFolder& temp_;
};

}  // namespace korimo::test
