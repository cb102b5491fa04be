// The whole update of a data set killed at every write step and at random moments: every database
// of the set stays whole, as it was before the run or as the uninterrupted run leaves it; the next
// start of a program makes the whole set so (a run killed while its copies took their files'
// names is finished or put back), and the next run finishes the update.
#include "tests/support/TestPart.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

// The sanitized build runs every kind of write step and one in kKillSample of the rest, and one
// in kKillSample of the random kills: each run there is several times slower.
#ifdef KORIMO_KILL_SAMPLE
constexpr int kKillSample = KORIMO_KILL_SAMPLE;
#else
constexpr int kKillSample = 1;
#endif
constexpr int kRandomKills = 40 / kKillSample;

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
  // The last steps, from the record of the renames on, are each a kill of their own.
  int renames = 0;
  bool renaming = false;
  for (int step = 0; step < steps.size(); ++step) {
    renaming = renaming || steps[step] == "write KorimoUpdate.renames";
    if (renaming) {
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
    StartInLanes(lanes, count);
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
    StartInLanes(lanes, count);
    for (size_t i = 0; i < count; ++i) ExpectSetBeforeOrAfter(DumpSet(lanes[i].folder), before, after, where[i]);
    ExpectFinishedInLanes(lanes, count, after, where);
  }
  std::printf("killed at random over %d ms: %d of %d runs ended by the kill\n", runMs, killed, kills);
}

}  // namespace
}  // namespace update::test
