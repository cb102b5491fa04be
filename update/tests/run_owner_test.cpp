// An update the administrator runs over a data set a user owns refuses the set and changes
// nothing in it: the box says whose the set is and to run the update as him. The user's own run
// then updates it, leaves every file his, and he opens and writes each of them and runs the next
// update himself. No other program the administrator starts works in the user's folders either.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/OtherUser.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

using korimo::test::kNobody;

// The checksum of each of the files under a folder, as Described gives it.
QStringList Checksums(const QString& root, const QStringList& names) {
  QStringList sums;
  for (const QString& name : names) sums << Described({root + "/" + name}).first().section(' ', -1);
  return sums;
}

class OwnerTest : public RunTest {
 protected:
  // The update program run by the user "nobody" on the set (by default as the tests' child runs
  // it): its exit status.
  int RunAsNobody(const QString& program, const QStringList& arguments = {}) {
    QProcess child;
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.Path("out/script.txt"), temp.Path("out/transcript.txt"));
    env.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] {
      if (!korimo::test::BecomeNobody()) ::_exit(99);
    });
    child.start(program, arguments.isEmpty() ? QStringList{folder, QString::number(edition)} : arguments);
    if (!child.waitForFinished(120000)) return -1;
    EXPECT_EQ(child.exitCode(), 0) << temp.ReadLines("out/transcript.txt").join("\n").toStdString()
                                   << child.readAllStandardError().toStdString();
    return child.exitCode();
  }
};

TEST_F(OwnerTest, AnUpdateByTheAdministratorRefusesTheUsersSetWhichHeUpdatesHimself) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  const korimo::test::ProgramForNobody program(RUN_CHILD);
  ASSERT_FALSE(program.Path().isEmpty()) << program.Why().toStdString();
  const passwd* user = ::getpwuid(kNobody);
  ASSERT_NE(user, nullptr);
  const gid_t group = user->pw_gid;
  // The user's data set, common folder and program directory, and an earlier backup of the set.
  const QString earlier = folder + "/backup/2020-01-01 00.00.00";
  ASSERT_TRUE(QDir().mkpath(earlier));
  ASSERT_TRUE(QFile::copy(folder + "/Wage32.mdb", earlier + "/Wage32.mdb"));
  ASSERT_TRUE(QDir().mkpath(temp.Path("out")));
  temp.WriteFile("out/script.txt", "");
  QFile::remove(temp.CommonFolder() + "/KRErrors.log");
  for (const QString& path : Tree(temp.Root()))
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, group), 0) << path.toStdString();
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);

  const QStringList users = Tree(temp.PublicDocuments()) + Tree(temp.Path("prog"));
  const QStringList before = Described(users);

  // His common folder is told at the start, before the set is looked at.
  ASSERT_EQ(RunChild({}), 1);
  const QStringList boxes = temp.ReadLines("transcript.txt");
  ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
  EXPECT_TRUE(boxes[0].contains("The common folder " + temp.CommonFolder() +
                                ", which holds the settings of the data sets, belongs to the user nobody. This "
                                "program runs as the administrator (root), who does no work in a data set another "
                                "user owns, so it has opened nothing there: nothing in it has been changed. Log in "
                                "as nobody and start the program there."))
      << boxes[0].toStdString();
  // Every file and folder of the user's as it was: contents, owner, group and permissions.
  EXPECT_EQ(Described(Tree(temp.PublicDocuments()) + Tree(temp.Path("prog"))), before);

  // The user runs the update himself: it backs the set up, the files it replaced in the program
  // directory too, and logs; everything stays his.
  ASSERT_EQ(RunAsNobody(program.Path()), 0);
  ASSERT_EQ(DataSetBackups(folder).size(), 2);
  ASSERT_TRUE(QFileInfo(temp.Path("prog/backup")).isDir());
  ASSERT_TRUE(QFileInfo::exists(temp.CommonFolder() + "/KRErrors.log"));
  for (const QString& path : Tree(temp.PublicDocuments()) + Tree(temp.Path("prog"))) {
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    EXPECT_EQ(st.st_uid, kNobody) << path.toStdString();
    EXPECT_EQ(st.st_gid, group) << path.toStdString();
  }
  // The user writes every file and folder of the set and of the common folder (each is his: no
  // group of the administrator's that he keeps here comes into it), each database through the
  // engine, and runs the next update himself: it backs the set up and replaces its files.
  const QStringList written = Tree(folder) + Tree(temp.CommonFolder());
  EXPECT_EQ(korimo::test::RunAsNobody([&written] {
              for (const QString& path : written)
                if (::access(QFile::encodeName(path).constData(), W_OK) != 0) return 1;
              return 0;
            }),
            0);
  for (const QString& name : kDatabases) {
    const int opened = korimo::test::RunAsNobody([this, &name] {
      dao::Database db = dao::DBEngine().OpenDatabase(folder + "/" + name);
      db.Execute("CREATE TABLE UserWasHere (Id LONG)", dao::dbFailOnError);
      db.Execute("DROP TABLE UserWasHere", dao::dbFailOnError);
      db.Close();
      return 0;
    });
    EXPECT_EQ(opened, 0) << name.toStdString();
  }
  EXPECT_EQ(RunAsNobody(program.Path()), 0);
  EXPECT_EQ(DataSetBackups(folder).size(), 3);
}

// Every program the administrator starts on a user's folders, the data set's folder alone his or
// the common folder too (the whole public documents folder). A program that would work there says
// in one box and on its standard error whose the folder is and to start the program as him, ends
// with 1, and leaves every file and folder of the user's as it was, with nothing made there (no
// error log, settings lock, database lock or journal). With the common folder the administrator's,
// the update refuses the user's set in its run as before (a comma-switch run prints it, no box).
TEST_F(OwnerTest, NoProgramOfTheAdministratorsWorksInTheUsersFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to give folders to a user";
  const passwd* user = ::getpwuid(kNobody);
  ASSERT_NE(user, nullptr);
  const QString owned =
      " belongs to the user nobody. This program runs as the administrator (root), who does no work in a data set "
      "another user owns, so ";
  const QString opened =
      "it has opened nothing there: nothing in it has been changed. Log in as nobody and start the program there.";
  const QString dataSet = "The data set in " + folder + owned + opened;
  const QString common =
      "The common folder " + temp.CommonFolder() + ", which holds the settings of the data sets," + owned + opened;
  const QString notUpdated = "The data set in " + folder + owned + "it has not been updated: nothing in it";
  const QStringList update = {"EN64," + folder};
  const struct {
    const char* name;
    const char* program;
    QStringList arguments;
    bool commonFolderHis;  // else the data set's folder alone
    QString told;          // in the box and on the standard error
    int boxes;
  } cases[] = {
      {"wage book", KORIMO_WAGEBOOK, {"demo"}, false, dataSet, 1},
      {"address book", KORIMO_ADDRESS_BOOK, {"0,0,False,False"}, false, dataSet, 1},
      {"settings", KORIMO_SETTINGS, {"/TRUE"}, false, dataSet, 1},
      {"update", KORIMO_UPDATE, update, false, notUpdated, 0},
      {"wage book", KORIMO_WAGEBOOK, {"demo"}, true, common, 1},
      {"address book", KORIMO_ADDRESS_BOOK, {"0,0,False,False"}, true, common, 1},
      {"settings", KORIMO_SETTINGS, {"/TRUE"}, true, common, 1},
      {"update", KORIMO_UPDATE, update, true, common, 1},
  };
  for (const auto& c : cases) {
    const QString what = QString(c.name) + (c.commonFolderHis ? " in his common folder" : " on his data set");
    const QString his = c.commonFolderHis ? temp.PublicDocuments() : folder;
    for (const QString& path : Tree(temp.PublicDocuments()))
      ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 0, 0), 0) << path.toStdString();
    for (const QString& path : Tree(his))
      ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, user->pw_gid), 0) << path.toStdString();
    const QStringList before = Described(Tree(his));

    const Started started = Start(c.program, c.arguments, c.name);
    EXPECT_EQ(started.status, 1) << qPrintable(what);
    EXPECT_FALSE(started.printed.contains("first paint")) << qPrintable(what);
    EXPECT_TRUE(started.errors.contains(c.told)) << qPrintable(what) << ": " << started.errors.toStdString();
    EXPECT_EQ(started.boxes.size(), c.boxes) << qPrintable(what) << ": " << started.boxes.join('\n').toStdString();
    if (c.boxes == 1 && started.boxes.size() == 1) {
      EXPECT_TRUE(started.boxes[0].contains(c.told)) << started.boxes[0].toStdString();
    }
    EXPECT_EQ(Described(Tree(his)), before) << qPrintable(what);
  }
}

// The interactive update the administrator starts on a data root a user owns: its one box says
// whose the set is and that nothing in it was changed, and the program ends with 1, as every
// refusal does.
TEST_F(OwnerTest, TheInteractiveUpdateRefusingTheUsersSetEndsWithAFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to give folders to a user";
  const passwd* user = ::getpwuid(kNobody);
  ASSERT_NE(user, nullptr);
  for (const QString& path : Tree(folder))
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, user->pw_gid), 0) << path.toStdString();
  const QStringList before = Described(Tree(folder));
  ASSERT_TRUE(QDir().mkpath(temp.Path("out")));
  QProcess child;
  child.setProcessEnvironment(
      korimo::test::ScriptedProgramEnvironment(temp.WriteFile("out/script.txt", ""), temp.Path("out/transcript.txt")));
  child.start(KORIMO_UPDATE, {"CURRENT"});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 1) << child.readAllStandardError().toStdString();
  const QStringList boxes = temp.ReadLines("out/transcript.txt");
  ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
  EXPECT_TRUE(boxes[0].contains("The data set in " + folder +
                                " belongs to the user nobody. This program runs as the administrator (root), who "
                                "does no work in a data set another user owns, so it has not been updated: nothing "
                                "in it has been changed."))
      << boxes[0].toStdString();
  EXPECT_EQ(Described(Tree(folder)), before);
}

// The programs as an administrator installs them: his, in a folder only he may write (with a
// backup folder of his, or none yet). The user updates his own set with them: the run ends
// "Done", the earlier copies of the files it replaces stay in the set's backup of the run, and
// nothing in the program folder changes.
TEST_F(OwnerTest, TheUserUpdatesHisSetWithTheProgramsTheAdministratorInstalled) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  const QString programs = temp.Path("prog");
  const QString update = programs + "/KorimoUpdate";
  ASSERT_TRUE(QFile::copy(KORIMO_UPDATE, update));
  ASSERT_EQ(::chmod(QFile::encodeName(update).constData(), 0755), 0);
  const passwd* user = ::getpwuid(kNobody);
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(QDir().mkpath(temp.Path("out")));
  temp.WriteFile("out/script.txt", "");
  for (const QString& path : Tree(temp.PublicDocuments()) + Tree(temp.Path("out")))
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, user->pw_gid), 0) << path.toStdString();
  for (const QString& path : Tree(temp.Root()))
    if (QFileInfo(path).isDir()) ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
  ASSERT_TRUE(korimo::test::NobodyCanRun(update));

  // The databases a run replaces whole from the common folder or rebuilds from a template.
  const QStringList replaced = {"Modules.mdb", "Import.mdb", "Diary.mdb", "map/Map.mdb"};
  for (const bool backupFolder : {false, true}) {
    SCOPED_TRACE(backupFolder ? "with the program folder's backup folder" : "without it");
    if (backupFolder) {
      ASSERT_TRUE(QDir().mkdir(programs + "/backup"));
    }
    const QStringList before = Described(Tree(programs));
    const QStringList earlier = Checksums(folder, replaced);
    ASSERT_EQ(RunAsNobody(update, {"CURRENT"}), 0);
    // No summary box: the data set ended "Done".
    EXPECT_EQ(temp.ReadLines("out/transcript.txt"), QStringList());
    EXPECT_EQ(Described(Tree(programs)), before);
    const QStringList backups = DataSetBackups(folder);
    ASSERT_EQ(backups.size(), backupFolder ? 2 : 1);
    // The run's backup holds each replaced file as it was before the run. The first run changes
    // each of them; the second replaces them with the same.
    EXPECT_EQ(Checksums(backups.last(), replaced), earlier);
    const QStringList now = Checksums(folder, replaced);
    for (qsizetype i = 0; i < replaced.size() && !backupFolder; ++i)
      EXPECT_NE(now[i], earlier[i]) << replaced[i].toStdString();
    EXPECT_EQ(CopiesLeft(), QStringList());
  }
}

}  // namespace
}  // namespace update::test
