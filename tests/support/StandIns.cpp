#include "tests/support/StandIns.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <csignal>

namespace korimo::test {

StandIns::StandIns(TempFolder& temp, const QByteArray& programDir, const QByteArray& title) : temp_(temp) {
  temp_.SetEnv("KORIMO_PROGRAM_PATH", programDir);
  temp_.SetEnv("KORIMO_STANDIN_RECORD", temp_.Path("record.txt").toUtf8());
  temp_.SetEnv("KORIMO_STANDIN_TITLE", title);
  temp_.SetEnv("KORIMO_STANDIN_DELAY_MS", "0");
}

StandIns::~StandIns() { EndAll(); }

void StandIns::EndAll() {
  // The second space-separated field of a start line is the pid; for example, "start 4321 a|b"
  // gives 4321.
  for (const QString& line : Starts()) ::kill(line.section(' ', 1, 1).toInt(), SIGTERM);
  QFile::remove(temp_.Path("record.txt"));
}

QStringList StandIns::Lines() const { return temp_.ReadLines("record.txt"); }

QStringList StandIns::Starts() const {
  QStringList starts;
  for (const QString& line : Lines())
    if (line.startsWith("start ")) starts << line;
  return starts;
}

bool StandIns::WaitFor(const QString& prefix, int count, int timeoutMs) const {
  QDeadlineTimer deadline(timeoutMs);
  auto matching = [&] {
    int n = 0;
    for (const QString& line : Lines()) n += line.startsWith(prefix) ? 1 : 0;
    return n;
  };
  while (matching() < count) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

}  // namespace korimo::test
