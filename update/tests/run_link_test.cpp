// A link laid in a data folder by a user who may write there reaches nothing past it, whoever runs
// the update: at each name a run removes, writes, gives its permissions and owner to or copies
// (an unfinished backup, the backup folder, a backup beyond the three kept, a run's copy, the map
// folder, the error log and the settings file), laid before the run or while
// it waits at one of its steps, a file and a folder of the victim's outside the set keep their
// contents, owners and permissions, and a run that does not come through names the link.
//   - The administrator over a set another user owns: the update refuses the set and changes
//     nothing in it, and so does the start of any program over a set that user's stopped update
//     left; the owner's own programs then finish and update it.
//   - The administrator over his own set in folders a user's group may write, and a user over his
//     own set where another may lay links: the run goes on, and no link is followed.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "CommonCode/UpdateRenames.h"
#include "tests/support/OtherUser.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

using korimo::test::kNobody;

using korimo::test::NobodysGroup;



void Own(const QString& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
}
void OwnTree(const QString& root, uid_t uid, gid_t gid) {
  for (const QString& path : Tree(root)) Own(path, uid, gid);
}

// Lays a link at `at` to `target` as the user `uid` lays it (its owner), the folders above it
// made where missing; what stood there is moved out of the way into `aside`.
void LayLink(const QString& target, const QString& at, uid_t uid, gid_t gid, const QString& aside) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(at).absolutePath()));
  if (QFileInfo(at).exists() || QFileInfo(at).isSymLink()) {
    ASSERT_TRUE(QDir().mkpath(aside));
    ASSERT_EQ(::rename(QFile::encodeName(at).constData(), QFile::encodeName(aside + "/" + QFileInfo(at).fileName()).constData()), 0)
        << at.toStdString();
  }
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
  Own(at, uid, gid);
}


// Where a case lays its link, relative to the test's folders: the data set (`data/`) or the
// common folder (`common/`); "<old>" is the oldest of four earlier backups.
struct LinkCase {
  const char* name;
  const char* at;
  bool toFolder;  // the link leads to the victim's folder, else to his file
  const char* step;  // "" before the run, else the run's step at which it is laid
};

const LinkCase kCases[] = {
    {"an unfinished backup", "data/backup/.incomplete-x", true, ""},
    {"the backup folder", "data/backup", true, ""},
    {"a backup beyond the three kept", "<old>", true, ""},
    {"the map folder", "data/map", true, ""},
    {"the error log", "common/KRErrors.log", false, ""},
    {"the settings file", "common/Korimo.ini", false, ""},
    {"a run's copy, while the run works on it", "data/WizardsStaged.mdb", false, "copy WizardsStaged.mdb"},
    {"the map folder, while the run works", "data/map", true, "copy WizardsStaged.mdb"},
    {"the error log, while the run works", "common/KRErrors.log", false, "copy WizardsStaged.mdb"},
};

class LinkTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
    program = std::make_unique<korimo::test::ProgramForNobody>(RUN_CHILD);
    ASSERT_FALSE(program->Path().isEmpty()) << program->Why().toStdString();
    // Four earlier backups of the set, the oldest of which goes in the next run.
    for (const char* at : {"2020-01-01 00.00.00", "2020-01-02 00.00.00", "2020-01-03 00.00.00", "2020-01-04 00.00.00"}) {
      ASSERT_TRUE(QDir().mkpath(folder + "/backup/" + at));
      temp.WriteFile(QStringLiteral("public/data/backup/%1/DataSet.txt").arg(at), "");
    }
    ASSERT_TRUE(QDir().mkpath(temp.Path("out")));
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Path("out")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
    QFile::remove(temp.CommonFolder() + "/KRErrors.log");
    Save();
    savedCommon = temp.Path("savedCommon");
    korimo::test::CopyTree(temp.CommonFolder(), savedCommon);
  }

  // The set and the common folder as saved, owned as the setting has them; the victim's file and
  // folder made anew, his.
  void Lay(uid_t setOwner, gid_t setGroup, uid_t victimOwner, gid_t victimGroup) {
    for (const QString& path : {folder, temp.CommonFolder(), temp.Path("victim"), temp.Path("aside")}) {
      QDir(path).removeRecursively();
      QFile::remove(path);
    }
    QFile::remove(temp.Path("victim.txt"));
    korimo::test::CopyTree(saved, folder);
    korimo::test::CopyTree(savedCommon, temp.CommonFolder());
    for (const QString& path : {temp.PublicDocuments(), temp.Path("prog"), temp.WindowsDir()})
      OwnTree(path, setOwner, setGroup);
    temp.WriteFile("victim.txt", "the victim's own file\n");
    temp.WriteFile("victim/kept.txt", "kept\n");
    temp.WriteFile("victim/sub/deeper.txt", "deeper\n");
    temp.WriteFile("victim/MapStaged.mdb", "not a database\n");
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Path("victim.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Path("victim/kept.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Path("victim/sub")).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Path("victim")).constData(), 0700), 0);
    OwnTree(temp.Path("victim"), victimOwner, victimGroup);
    Own(temp.Path("victim.txt"), victimOwner, victimGroup);
    victimBefore = Victim();
  }
  QStringList Victim() const { return Described(Tree(temp.Path("victim")) + QStringList{temp.Path("victim.txt")}); }

  QString Place(const QString& at) const {
    QString path = at;
    if (path == "<old>") return folder + "/backup/2020-01-01 00.00.00";
    return path.replace("data/", folder + "/").replace("common/", temp.CommonFolder() + "/");
  }
  void LayCaseLink(const LinkCase& c, uid_t uid, gid_t gid) {
    const QString at = Place(c.at);
    ASSERT_FALSE(at.isEmpty()) << c.at;
    LayLink(temp.Path(c.toFolder ? "victim" : "victim.txt"), at, uid, gid, temp.Path("aside"));
  }

  // Runs the update on the set as `runAs` (the administrator: 0), the case's link laid by `layer`
  // before it or at its step: its exit status, what it printed and showed (its boxes) and logged.
  struct Run {
    int status = -1;
    QString told;
  };
  Run RunWithLink(const LinkCase& c, uid_t runAs, uid_t layer, gid_t layerGroup, const QStringList& extra = {}) {
    Run run;
    QFile::remove(temp.Path("out/transcript.txt"));
    QProcess child;
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("out/transcript.txt"));
    env.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(env);
    if (runAs != 0) {
      child.setChildProcessModifier([] {
        if (!korimo::test::BecomeNobody()) ::_exit(99);
      });
    }
    QStringList arguments{folder, QString::number(edition)};
    if (*c.step != '\0') arguments << "stop" << QString::number(steps.indexOf(c.step));
    child.start(runAs != 0 ? program->Path() : QStringLiteral(RUN_CHILD), arguments + extra);
    if (!child.waitForStarted()) return run;
    if (*c.step != '\0') {
      if (!WaitUntilStopped(child.processId())) {
        ADD_FAILURE() << "the run did not come to " << c.step;
      } else {
        LayCaseLink(c, layer, layerGroup);
        ::kill(static_cast<pid_t>(child.processId()), SIGCONT);
      }
    }
    EXPECT_TRUE(child.waitForFinished(180000));
    run.status = child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
    run.told = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError()) +
               temp.ReadLines("out/transcript.txt").join('\n');
    const QString log = temp.CommonFolder() + "/KRErrors.log";
    if (!QFileInfo(log).isSymLink()) run.told += temp.ReadLines(log).join('\n');
    return run;
  }

  // The victim's file and folder as they were; a run that did not come through named the link.
  void ExpectVictimKeptAndLinkTold(const LinkCase& c, const Run& run) {
    EXPECT_EQ(Victim(), victimBefore);
    // A run's copy is named as the copy, or by its file's name where a box tells it.
    const QString link = QFileInfo(Place(c.at)).fileName();
    const QString name = QString(link).replace("Staged.mdb", ".mdb");
    if (run.status != 0) {
      EXPECT_TRUE(run.told.contains(link) || run.told.contains(name))
          << "the link is not named (status " << run.status << ") in:\n"
          << run.told.toStdString();
    }
  }

  // The steps of an uninterrupted run, one a line.
  void CountSteps() {
    QString printed;
    ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
    steps = printed.split('\n', Qt::SkipEmptyParts);
    QDir(folder).removeRecursively();
    Restore();
    for (const LinkCase& c : kCases)
      if (*c.step != '\0') {
        ASSERT_GT(steps.indexOf(c.step), 0) << c.step;
      }
  }

  std::unique_ptr<korimo::test::ProgramForNobody> program;
  QString savedCommon;
  QStringList victimBefore;
  QStringList steps;
};

// The administrator runs the update over a set the user "nobody" owns, whose links lead to the
// administrator's file and folder: the set is refused before anything of it is touched, told in a
// box (a comma-switch run logs it and prints it), and every file of the set stays as it was.
TEST_F(LinkTest, TheAdministratorRefusesASetAnotherUserOwnsWhateverItsLinks) {
  const gid_t group = NobodysGroup();
  for (const bool bySwitch : {false, true}) {
    for (const LinkCase& c : kCases) {
      // A refused run comes to no step; the common folder is the administrator's, as an
      // installation leaves it, and a link there is laid only by himself.
      if (*c.step != '\0' || QString(c.at).startsWith("common/")) continue;
      SCOPED_TRACE(QStringLiteral("%1%2").arg(c.name, bySwitch ? " (comma switch)" : "").toStdString());
      Lay(kNobody, group, 0, 0);
      OwnTree(temp.CommonFolder(), 0, 0);
      LayCaseLink(c, kNobody, group);
      const QStringList setBefore = Described(Tree(folder));
      const Run run = RunWithLink(c, 0, kNobody, group, bySwitch ? QStringList{"switch"} : QStringList{});
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.told.contains("The data set in " + folder + " belongs to the user nobody."))
          << run.told.toStdString();
      EXPECT_TRUE(run.told.contains("Log in as nobody and start the update program there")) << run.told.toStdString();
      EXPECT_EQ(temp.ReadLines("out/transcript.txt").size(), bySwitch ? 0 : 1);
      EXPECT_EQ(Victim(), victimBefore);
      // Nothing of the set was touched, the link included: no mark, hold, backup or copy.
      EXPECT_EQ(Described(Tree(folder)), setBefore);
    }
  }
}

// An update "nobody" ran on his set was killed in its last renames, and he lays a link at the
// working name a put-back writes and at the map folder: the start of any program the administrator
// runs leaves the set to him (its record included) and tells in one box to start the update
// program as him; his own program's start then finishes that update.
TEST_F(LinkTest, TheAdministratorsProgramsLeaveAStoppedUpdateOfAnotherUsersSetToHim) {
  CountSteps();
  const gid_t group = NobodysGroup();
  Lay(kNobody, group, 0, 0);
  OwnTree(temp.CommonFolder(), kNobody, group);
  const LinkCase killed{"killed", "", false, ""};
  const Run run = RunWithLink(killed, kNobody, 0, 0, {QString::number(steps.lastIndexOf("rename Wage32Staged.mdb"))});
  ASSERT_EQ(run.status, -1) << run.told.toStdString();
  ASSERT_TRUE(QFileInfo::exists(UpdateRenamesPath(folder)));
  // The administrator's own common folder: a common folder of the user's is refused before any
  // set is looked at.
  OwnTree(temp.CommonFolder(), 0, 0);
  for (const LinkCase& c : {LinkCase{"the put-back's working file", "data/.Wage32.mdb.restore", false, ""},
                            LinkCase{"the map folder", "data/map", true, ""}})
    LayCaseLink(c, kNobody, group);
  const QStringList setBefore = Described(Tree(folder));
  for (const OtherProgram& p : OtherPrograms()) {
    const QString box = RefusedBox(p);
    EXPECT_TRUE(box.contains("The data set in " + folder + " belongs to the user nobody.")) << box.toStdString();
    EXPECT_TRUE(box.contains("the update that was stopped in it has not been finished")) << box.toStdString();
    EXPECT_TRUE(box.contains("Log in as nobody and start the update program there: it finishes that update."))
        << box.toStdString();
    EXPECT_EQ(Described(Tree(folder)), setBefore) << p.name;
    EXPECT_EQ(Victim(), victimBefore) << p.name;
  }
  // His own start (as every program of the suite starts) finishes the update.
  OwnTree(temp.CommonFolder(), kNobody, group);
  QDir(folder + "/map").removeRecursively();
  QFile::remove(folder + "/map");
  QFile::remove(folder + "/.Wage32.mdb.restore");
  ASSERT_EQ(::rename(QFile::encodeName(temp.Path("aside/map")).constData(), QFile::encodeName(folder + "/map").constData()), 0);
  EXPECT_EQ(RunWithLink(killed, kNobody, 0, 0, {"start"}).status, 0);
  EXPECT_FALSE(QFileInfo::exists(UpdateRenamesPath(folder)));
}

// The administrator updates his own set and common folder, which the group of the user "nobody"
// may write, and "nobody" lays links to the administrator's file and folder: no link is followed.
TEST_F(LinkTest, TheAdministratorFollowsNoLinkAUsersGroupLaysInHisSet) {
  CountSteps();
  const gid_t group = NobodysGroup();
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Lay(0, group, 0, 0);
    for (const QString& shared : {folder, folder + "/map", folder + "/backup", temp.CommonFolder()})
      ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    if (*c.step == '\0') LayCaseLink(c, kNobody, group);
    ExpectVictimKeptAndLinkTold(c, RunWithLink(c, 0, kNobody, group));
  }
}

// The administrator keeps the backups' folder, or the map folder, of his set that a user's group
// may write on another disk, behind a link of his own to a folder of his own: the update follows
// it and is done, and the backup and the map go where the link leads.
TEST_F(LinkTest, TheAdministratorsOwnLinkAtTheBackupOrMapFolderIsFollowed) {
  const gid_t group = NobodysGroup();
  for (const char* at : {"data/backup", "data/map"}) {
    SCOPED_TRACE(at);
    Lay(0, group, 0, 0);
    for (const QString& shared : {folder, folder + "/map", folder + "/backup", temp.CommonFolder()})
      ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    // What stood there is moved aside, and the link leads to it.
    const QString disk = temp.Path("aside/" + QFileInfo(at).fileName());
    LayLink(disk, Place(at), 0, 0, temp.Path("aside"));
    const Run run = RunWithLink(LinkCase{at, at, true, ""}, 0, 0, 0);
    EXPECT_EQ(run.status, 0) << run.told.toStdString();
    EXPECT_TRUE(QFileInfo(Place(at)).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(UpdateRenamesPath(folder)));
    const QStringList backups = DataSetBackups(folder);
    ASSERT_EQ(backups.size(), 3);
    const QString latest = QFileInfo(backups.last()).fileName();
    EXPECT_FALSE(latest.startsWith("2020-"));
    const QString backup = QString(at) == "data/backup" ? disk + "/" + latest : backups.last();
    EXPECT_TRUE(QFileInfo(backup + "/DataSet.txt").isFile());
    EXPECT_TRUE(QFileInfo(backup + "/map/Map.mdb").isFile());
    EXPECT_TRUE(QFileInfo(disk + (QString(at) == "data/map" ? "/Map.mdb" : "/" + latest + "/Wage32.mdb")).isFile());
    EXPECT_TRUE(QDir(disk).entryList({"*Staged*"}, QDir::Files | QDir::Hidden).isEmpty());
  }
}

// The user "nobody" updates his own set and common folder, which a group he shares with another
// user may write, and that user lays links to nobody's own file and folder: no link is followed.
TEST_F(LinkTest, AUserFollowsNoLinkAnotherLaysInHisSet) {
  CountSteps();
  const gid_t group = NobodysGroup();
  // Another user of the group, with no name on the system: the links are his.
using korimo::test::kOtherUser;
  for (const LinkCase& c : kCases) {
    // His run writes no setting through a link another laid at his settings file: nothing to
    // show here.
    if (QString(c.at) == "common/Korimo.ini") continue;
    SCOPED_TRACE(c.name);
    Lay(kNobody, group, kNobody, group);
    for (const QString& shared : {folder, folder + "/map", folder + "/backup", temp.CommonFolder()})
      ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    if (*c.step == '\0') LayCaseLink(c, kOtherUser, group);
    ExpectVictimKeptAndLinkTold(c, RunWithLink(c, kNobody, kOtherUser, group));
  }
}

}  // namespace
}  // namespace update::test
