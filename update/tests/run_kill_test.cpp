// The whole update of a data set killed at every write step and at random moments: every database
// of the set stays whole, as it was before the run or as the uninterrupted run leaves it; the next
// start of a program makes the whole set so (a run killed while its copies took their files'
// names is finished or put back), and the next run finishes the update.
#include <QCryptographicHash>

#include "tests/support/TestPart.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

// The sanitized build runs every kind of write step and one in kKillSample of the rest, and one
// in kKillSample of the random kills: each run there is several times slower. Of the copies'
// flushes that open the last steps it runs the first, the last and one in kKillSample between.
#ifdef KORIMO_KILL_SAMPLE
constexpr int kKillSample = KORIMO_KILL_SAMPLE;
#else
constexpr int kKillSample = 1;
#endif
constexpr int kRandomKills = 40 / kKillSample;

// The first of the run's last steps: each copy flushed, the record of the renames written, the
// renames, the record removed. -1 when the steps have no record.
int LastPhase(const QStringList& steps) {
  int step = static_cast<int>(steps.indexOf("write KorimoUpdate.renames"));
  if (step < 0) return -1;
  while (step > 0 && steps[step - 1].startsWith("sync ") && steps[step - 1].endsWith("Staged.mdb")) --step;
  return step;
}

// Whether a kill among the last steps is run. Before the record of the renames is written, the
// flushes find the set alike: every file as before the run, every copy whole and staged, no record;
// one more copy flushed changes nothing the next start or run reads. The first flush (every copy
// just made) and the last (next to the record) stand for the others, which the sanitized build
// samples as the rest. From the record on, every step is run: each leaves a different number of
// copies renamed, which the record's reader finishes or puts back.
bool RunsAmongTheLast(const QStringList& steps, int lastPhase, int step) {
  const int record = static_cast<int>(steps.indexOf("write KorimoUpdate.renames"));
  if (step >= record || step == lastPhase || step + 1 == record) return true;
  return (step - lastPhase) % kKillSample == 0;
}

// The record of the renames as a damaged disk or a hostile hand leaves it: cut short, bytes at
// random, one byte changed, or whole with a right checksum but Farm32's and Wage32's copies
// named for each other's file. Nothing when there is no record.
void DamageRecord(const QString& folder, const QString& how) {
  QFile file(folder + "/KorimoUpdate.renames");
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArray text = file.readAll();
  file.close();
  if (how == "cut short") {
    text.chop(text.size() / 3);
  } else if (how == "random") {
    QRandomGenerator random(20261216);
    for (char& c : text) c = static_cast<char>(random.bounded(256));
  } else if (how == "one byte") {
    text[text.size() / 2] = static_cast<char>(text[text.size() / 2] ^ 0x01);
  } else {
    const QList<QByteArray> lines = text.split('\n');
    QByteArray body;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
      QByteArray line = lines[i];
      if (line.startsWith("rename\tFarm32Staged.mdb\tFarm32.mdb\t")) {
        line.replace("\tFarm32.mdb\t", "\tWage32.mdb\t");
      } else if (line.startsWith("rename\tWage32Staged.mdb\tWage32.mdb\t")) {
        line.replace("\tWage32.mdb\t", "\tFarm32.mdb\t");
      }
      body += line + '\n';
    }
    text = body + "sha256\t" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\n";
  }
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// A killed run leaves each database whole and as before the run or as after an uninterrupted
// one, never as the run leaves it between two of its steps on that file.
TEST_F(RunTest, KilledAtEveryWriteStepTheSetIsWholeAndTheNextRunFinishesIt) {
  Save();
  const Dumps before = DumpSet();
  QString printed;
  ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
  const Dumps after = DumpSet();
  const QStringList steps = printed.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(steps.isEmpty());
  std::vector<int> chosen;
  int doneMarks = 0;
  QSet<QString> kinds;
  int others = 0;
  // The last steps, from the copies' flushes before the record of the renames on, are each a kill
  // of their own.
  int renames = 0;
  bool renaming = false;
  const int lastPhase = LastPhase(steps);
  ASSERT_GE(lastPhase, 0);
  for (int step = 0; step < steps.size(); ++step) {
    renaming = renaming || step == lastPhase;
    if (renaming) {
      if (!RunsAmongTheLast(steps, lastPhase, step)) continue;
      ++renames;
      chosen.push_back(step);
      continue;
    }
    // The marks are hundreds alike: every 64th of them stands for the others.
    if (steps[step].startsWith("done ") && doneMarks++ % 64 != 0) continue;
    const QString kind = steps[step].section(' ', 0, 0);
    if (kinds.contains(kind) && others++ % kKillSample != 0) continue;
    kinds.insert(kind);
    chosen.push_back(step);
  }
  EXPECT_GE(renames, 10);
  // This run's part of the chosen steps (the test runs in parts side by side).
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();
  std::vector<int> own;
  for (size_t i = 0; i < chosen.size(); ++i)
    if (part.Takes(static_cast<int>(i))) own.push_back(chosen[i]);
  chosen = own;
  const std::vector<Lane> lanes = MakeLanes(kLanes);
  std::map<QString, int> kills;
  int between = 0;
  int asAfter = 0;
  for (size_t first = 0; first < chosen.size(); first += kLanes) {
    const size_t count = std::min<size_t>(kLanes, chosen.size() - first);
    std::vector<QStringList> args;
    QStringList where;
    for (size_t i = 0; i < count; ++i) {
      const int step = chosen[first + i];
      korimo::test::CopyTree(saved, lanes[i].folder);
      args.push_back({QString::number(step)});
      where << QStringLiteral("killed at %1 (%2)").arg(step).arg(steps[step]);
    }
    const std::vector<int> statuses = RunInLanes(lanes, args, std::vector<int>(count, -1));
    for (size_t i = 0; i < count; ++i) {
      const int step = chosen[first + i];
      EXPECT_EQ(statuses[i], -1) << where[i].toStdString();
      const Dumps killed = DumpSet(lanes[i].folder);
      ExpectBeforeOrAfter(killed, before, after, where[i]);
      bool allBeforeOrAfter = true;
      for (const QString& name : kDatabases) {
        allBeforeOrAfter =
            allBeforeOrAfter && (killed.at(name) == before.at(name) || killed.at(name) == after.at(name));
        if (killed.at(name) != before.at(name) && killed.at(name) == after.at(name)) ++asAfter;
      }
      if (!allBeforeOrAfter) ++between;
      ++kills[steps[step].section(' ', 0, 0)];
    }
    StartInLanesWhole(lanes, count);
    for (size_t i = 0; i < count; ++i) ExpectSetBeforeOrAfter(DumpSet(lanes[i].folder), before, after, where[i]);
    ExpectFinishedInLanes(lanes, count, after, where);
  }
  // The files the run changes take its work only at the end.
  EXPECT_GT(asAfter, 0);
  EXPECT_EQ(between, 0);
  int total = 0;
  for (const auto& kill : kills) total += kill.second;
  std::printf("killed at %d of %lld write steps:", total, static_cast<long long>(steps.size()));
  for (const auto& [kind, count] : kills) std::printf(" %s %d,", qPrintable(kind), count);
  std::printf(" %d of them between two steps of the sequence on one file; %d files left as after; %d in the last "
              "renames\n",
              between, asAfter, renames);
}

// Killed at each of the last steps, its record of the renames then damaged or forged: the set is
// whole and finishable. Another program's start removes what stands for nothing and tells the
// rest in one box, opening nothing; a comma-switch run asks no one and ends unfinished; the next
// update asks once where the choice is the user's (finish, or put the backup back) and ends "Done".
TEST_F(RunTest, KilledInTheLastStepsWithTheRecordDamagedTheSetIsFinishable) {
  Save();
  const Dumps before = DumpSet();
  QString printed;
  ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
  const Dumps after = DumpSet();
  const QStringList steps = printed.split('\n', Qt::SkipEmptyParts);
  const int lastPhase = LastPhase(steps);
  ASSERT_GE(lastPhase, 0);
  const QStringList damages = {"cut short", "random", "one byte", "forged"};
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();
  std::vector<int> own;
  // The number of this part's first point among all: the parts answer alternately from there, so
  // that both answers meet every kind of last step, however few batches a part runs.
  int firstPoint = -1;
  for (int step = lastPhase, point = 0; step < steps.size(); ++step) {
    if (!RunsAmongTheLast(steps, lastPhase, step)) continue;
    if (part.Takes(point)) {
      own.push_back(step);
      if (firstPoint < 0) firstPoint = point;
    }
    ++point;
  }
  const std::vector<Lane> lanes = MakeLanes(kLanes);
  const auto boxes = [this](size_t lane) {
    return temp.ReadLines(QStringLiteral("transcript%1.txt").arg(lane)).size();
  };
  const auto clearTranscripts = [this] {
    for (int i = 0; i < kLanes; ++i) QFile::remove(temp.Path(QStringLiteral("transcript%1.txt").arg(i)));
  };
  int asked = 0, toldAtStart = 0;
  for (size_t first = 0; first < own.size(); first += kLanes) {
    const size_t count = std::min<size_t>(kLanes, own.size() - first);
    // Each batch answers the update's question its own way: finish, or put the backup back.
    const bool finish = (static_cast<int>(first) / kLanes + firstPoint) % 2 == 0;
    temp.WriteFile("script.txt", finish ? "Yes\n" : "No\n");
    std::vector<QStringList> args;
    QStringList where;
    for (size_t i = 0; i < count; ++i) {
      const int step = own[first + i];
      korimo::test::CopyTree(saved, lanes[i].folder);
      args.push_back({QString::number(step)});
      const QString damage = damages[(step - lastPhase) % damages.size()];
      where << QStringLiteral("killed at %1 (%2), record %3").arg(step).arg(steps[step], damage);
    }
    const std::vector<int> killed = RunInLanes(lanes, args, std::vector<int>(count, -1));
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(killed[i], -1) << where[i].toStdString();
      ExpectBeforeOrAfter(DumpSet(lanes[i].folder), before, after, where[i]);
      DamageRecord(lanes[i].folder, damages[(own[first + i] - lastPhase) % damages.size()]);
    }
    // Another program's start: at most one box, and each database still before or after.
    clearTranscripts();
    const std::vector<int> startStatuses = StartInLanes(lanes, count);
    std::vector<QStringList> switchArgs;
    std::vector<bool> pending;
    std::vector<Dumps> started;
    for (size_t i = 0; i < count; ++i) {
      EXPECT_LE(boxes(i), 1) << where[i].toStdString();
      toldAtStart += boxes(i) == 1 ? 1 : 0;
      started.push_back(DumpSet(lanes[i].folder));
      ExpectBeforeOrAfter(started.back(), before, after, where[i]);
      pending.push_back(QFileInfo::exists(lanes[i].folder + "/KorimoUpdate.renames"));
      // A set left for the update program to decide is told, and the program opens nothing.
      EXPECT_EQ(startStatuses[i], pending.back() ? 1 : 0) << where[i].toStdString();
      EXPECT_EQ(boxes(i), pending.back() ? 1 : 0) << where[i].toStdString();
      // Where nothing is left for the user to choose, the start has made the set whole.
      if (!pending.back()) {
        ExpectSetBeforeOrAfter(started.back(), before, after, where[i]);
        EXPECT_EQ(CopiesLeft(lanes[i].folder), QStringList()) << where[i].toStdString();
      }
      switchArgs.push_back({pending.back() ? "switch" : "start"});
    }
    // A comma-switch run shows no box and leaves a set it cannot finish alone as it is.
    clearTranscripts();
    const std::vector<int> switched = RunInLanes(lanes, switchArgs, std::vector<int>(count, -1));
    for (size_t i = 0; i < count; ++i) {
      if (!pending[i]) continue;
      EXPECT_EQ(switched[i], 1) << where[i].toStdString();
      EXPECT_EQ(boxes(i), 0) << where[i].toStdString();
      const Dumps now = DumpSet(lanes[i].folder);
      for (const QString& name : kDatabases)
        EXPECT_EQ(now.at(name), started[i].at(name)) << where[i].toStdString() << ": " << name.toStdString();
    }
    // The next update asks once where the choice is the user's, and ends "Done".
    clearTranscripts();
    const std::vector<int> updated = RunInLanes(lanes, std::vector<QStringList>(count), std::vector<int>(count, -1));
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(updated[i], 0) << where[i].toStdString();
      EXPECT_EQ(boxes(i), pending[i] ? 1 : 0) << where[i].toStdString();
      asked += pending[i] ? 1 : 0;
      const Dumps finished = DumpSet(lanes[i].folder);
      for (const QString& name : kDatabases)
        EXPECT_EQ(finished.at(name), after.at(name)) << where[i].toStdString() << ": " << name.toStdString();
      EXPECT_EQ(CopiesLeft(lanes[i].folder), QStringList()) << where[i].toStdString();
      EXPECT_FALSE(QFileInfo::exists(lanes[i].folder + "/KorimoUpdate.renames")) << where[i].toStdString();
    }
  }
  std::printf(
      "killed at %d of the last %lld steps, the record damaged: %d told at the next start, %d asked by the "
      "next update\n",
      static_cast<int>(own.size()), static_cast<long long>(steps.size() - lastPhase), toldAtStart, asked);
}

TEST_F(RunTest, KilledAtRandomMomentsTheSetIsWholeAndTheNextRunFinishesIt) {
  Save();
  const Dumps before = DumpSet();
  // How long a run takes, to spread the kills over it.
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(RunChild({}), 0);
  const int runMs = std::max<int>(50, static_cast<int>(timer.elapsed()));
  const Dumps after = DumpSet();
  // Every kill's moment is drawn in turn, so that a part's kills fall as they would in a whole run.
  QRandomGenerator random(20261213);
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();
  std::vector<int> own;
  for (int k = 0; k < kRandomKills; ++k) {
    const int moment = static_cast<int>(random.bounded(runMs));
    if (part.Takes(k)) own.push_back(moment);
  }
  const int kills = static_cast<int>(own.size());
  const std::vector<Lane> lanes = MakeLanes(kLanes);
  int killed = 0;
  for (int first = 0; first < kills; first += kLanes) {
    const size_t count = static_cast<size_t>(std::min(kLanes, kills - first));
    std::vector<int> moments;
    QStringList where;
    for (size_t i = 0; i < count; ++i) {
      korimo::test::CopyTree(saved, lanes[i].folder);
      moments.push_back(own[first + i]);
      where << QStringLiteral("killed after %1 ms").arg(moments.back());
    }
    const std::vector<int> statuses = RunInLanes(lanes, std::vector<QStringList>(count), moments);
    for (size_t i = 0; i < count; ++i) {
      if (statuses[i] == -1) ++killed;
      ExpectBeforeOrAfter(DumpSet(lanes[i].folder), before, after, where[i]);
    }
    StartInLanesWhole(lanes, count);
    for (size_t i = 0; i < count; ++i) ExpectSetBeforeOrAfter(DumpSet(lanes[i].folder), before, after, where[i]);
    ExpectFinishedInLanes(lanes, count, after, where);
  }
  std::printf("killed at random over %d ms: %d of %d runs ended by the kill\n", runMs, killed, kills);
}

}  // namespace
}  // namespace update::test
