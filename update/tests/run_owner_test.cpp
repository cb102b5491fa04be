// An update the administrator runs over a data set a user owns leaves every file it replaces or
// makes the user's: the set's databases, its backups and the files of the common folder, so that
// the user opens and writes each of them and runs the next update himself.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/OtherUser.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

using korimo::test::kNobody;

// Everything in the folder and below it, the folder itself included.
QStringList Tree(const QString& root) {
  QStringList paths{root};
  for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    paths << it.next();
  return paths;
}

TEST_F(RunTest, AnUpdateByTheAdministratorLeavesTheUsersSetHis) {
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
  QFile::remove(temp.CommonFolder() + "/KRErrors.log");
  for (const QString& path : Tree(temp.Root()))
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, group), 0) << path.toStdString();
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);

  ASSERT_EQ(RunChild({}), 0) << temp.ReadLines("transcript.txt").join("\n").toStdString();
  // It backed the set up, the files it replaced in the program directory too, and logged.
  ASSERT_EQ(DataSetBackups(folder).size(), 2);
  ASSERT_TRUE(QFileInfo(temp.Path("prog/backup")).isDir());
  ASSERT_TRUE(QFileInfo::exists(temp.CommonFolder() + "/KRErrors.log"));
  const QStringList users = Tree(temp.PublicDocuments()) + Tree(temp.Path("prog"));
  for (const QString& path : users) {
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
  QProcess child;
  QProcessEnvironment env =
      korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("out/transcript.txt"));
  env.remove("XDG_RUNTIME_DIR");
  child.setProcessEnvironment(env);
  child.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
  });
  child.start(program.Path(), {folder, QString::number(edition)});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 0) << temp.ReadLines("out/transcript.txt").join("\n").toStdString()
                                 << child.readAllStandardError().toStdString();
  EXPECT_EQ(DataSetBackups(folder).size(), 3);
}

}  // namespace
}  // namespace update::test
