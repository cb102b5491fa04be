// The update program at work on a data set, stopped where a farmer starting another program meets
// it: at its first step, early in its run (the set held, no record of renames yet), in its middle,
// in its last renames (the record standing) and at its last step. Each program then says, in the
// plain box of an update in progress and not as an error, that the update program is updating the
// data set and to start again when it has finished, and changes nothing; let go on, the update
// ends "Done" and the programs open the set again.
#include <QDeadlineTimer>
#include <QThread>

#include <signal.h>

#include "update/tests/RunFixture.h"

namespace update::test {
namespace {


// Every file of the folder with its size and time of change, the lock files the programs make
// beside the databases left out.
QStringList Listing(const QString& root) {
  QStringList listing;
  for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QFileInfo info(it.next());
    if (info.fileName().startsWith(".korimo-")) continue;
    listing << QStringLiteral("%1 %2 %3")
                   .arg(info.filePath())
                   .arg(info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
  }
  listing.sort();
  return listing;
}

TEST_F(RunTest, AProgramStartedWhileTheUpdateIsAtWorkSaysSoAndChangesNothing) {
  Save();
  QString printed;
  ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
  const QStringList steps = printed.split('\n', Qt::SkipEmptyParts);
  const qsizetype recorded = steps.indexOf("write KorimoUpdate.renames");
  const qsizetype wageRename = steps.lastIndexOf("rename Wage32Staged.mdb");
  ASSERT_GT(wageRename, steps.indexOf("rename Farm32Staged.mdb"));
  ASSERT_GT(steps.indexOf("rename Farm32Staged.mdb"), recorded);
  const QString atWork = "The update program is updating the data set in " + folder +
                         " now. Start this program again when the update has finished.";
  const struct {
    const char* where;
    qsizetype step;
    bool recordStands;
  } stops[] = {
      {"at the first step", 0, false},
      {"early in the run", steps.indexOf("copy Wage32Staged.mdb"), false},
      {"in the middle of the run", (steps.indexOf("copy Wage32Staged.mdb") + recorded) / 2, false},
      {"in the last renames", wageRename, true},
      {"at the last step", steps.size() - 1, true},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.where);
    ASSERT_GE(stop.step, 0);
    QDir(folder).removeRecursively();
    Restore();
    QProcess update;
    update.setProcessEnvironment(
        korimo::test::ScriptedProgramEnvironment(temp.WriteFile("script.txt", ""), temp.Path("transcript.txt")));
    update.start(RUN_CHILD, {folder, QString::number(edition), "stop", QString::number(stop.step)});
    ASSERT_TRUE(update.waitForStarted());
    ASSERT_TRUE(WaitUntilStopped(update.processId()));
    EXPECT_EQ(QFileInfo::exists(folder + "/KorimoUpdate.renames"), stop.recordStands);
    const QStringList before = Listing(folder);
    for (const OtherProgram& p : OtherPrograms()) {
      // The box's fields: kind, prompt, buttons, title, heading, detail, style, ...
      const QStringList box = RefusedBox(p).split('\t');
      EXPECT_EQ(box.value(0), "MsgBox") << p.name;
      EXPECT_EQ(box.value(1), atWork) << p.name;
      EXPECT_EQ(box.value(4), "Update in Progress") << p.name;
      EXPECT_EQ(box.value(5), "") << p.name << ": no error number";
      EXPECT_EQ(Listing(folder), before) << p.name;
    }
    ::kill(static_cast<pid_t>(update.processId()), SIGCONT);
    ASSERT_TRUE(update.waitForFinished(120000));
    EXPECT_EQ(update.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
    // The update done, the wage book opens the set.
    const Started after = Start(KORIMO_WAGEBOOK, {"demo"}, "wage book after");
    EXPECT_EQ(after.status, 0) << after.boxes.join('\n').toStdString();
    EXPECT_TRUE(after.printed.contains("first paint"));
  }
}

}  // namespace
}  // namespace update::test
