// An aged data set whose update was killed while its copies took their files' names, its record of
// the renames then cut short: until the update program has decided it, the other programs open
// nothing of it; the update asks, and either answer keeps every employee, pay and address.
#include "tests/support/ScriptedProgram.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

class UndecidedUpdateTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    QDir(temp.PublicDocuments()).removeRecursively();
    mkdata::BuildAgedDemo(korimo::test::Definitions(), temp.PublicDocuments());
    WriteIni("KORIMO", "ProgramDirectory", temp.Path("prog"), Ini());
  }

  // What the farmer has entered: employees, pays and addresses.
  QStringList Entered() const {
    return Rows("Wage32.mdb", "SELECT EmployeeID, AddressID FROM Employees ORDER BY EmployeeID") +
           Rows("Wage32.mdb", "SELECT WageID, EmployeeID, [Date], Gross FROM Wages ORDER BY WageID") +
           Rows("Farm32.mdb", "SELECT AddressID, BusName FROM Addresses ORDER BY AddressID");
  }

  // Kills the update at its rename of the wage database's copy, the renames before it made, and
  // cuts the record of the renames short.
  void KillBeforeTheWageRename() {
    Save();
    QString printed;
    ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
    const QStringList steps = printed.split('\n', Qt::SkipEmptyParts);
    const qsizetype at = steps.lastIndexOf("rename Wage32Staged.mdb");
    ASSERT_GT(at, steps.indexOf("rename Farm32Staged.mdb"));
    ASSERT_GT(steps.indexOf("rename Farm32Staged.mdb"), steps.indexOf("write KorimoUpdate.renames"));
    QDir(folder).removeRecursively();
    Restore();
    ASSERT_EQ(RunChild({QString::number(at)}), -1);
    ASSERT_TRUE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));
    ASSERT_FALSE(QFileInfo::exists(folder + "/Farm32Staged.mdb"));
    QFile record(folder + "/KorimoUpdate.renames");
    ASSERT_TRUE(record.open(QIODevice::ReadWrite));
    ASSERT_TRUE(record.resize(record.size() / 2));
  }
};

TEST_F(UndecidedUpdateTest, NoProgramOpensTheSetAndEitherAnswerKeepsEveryEntry) {
  const QStringList entered = Entered();
  ASSERT_GE(entered.size(), 10);
  KillBeforeTheWageRename();
  const Dumps killed = DumpSet();

  for (const OtherProgram& p : OtherPrograms()) {
    const QString box = RefusedBox(p);
    EXPECT_TRUE(box.contains("The last update of " + folder + " was stopped while it renamed")) << p.name;
    EXPECT_TRUE(box.contains("Nothing has been opened")) << p.name;
    EXPECT_TRUE(box.contains("Start the update program: it asks whether to finish that update or to put back"))
        << p.name;
  }
  const Dumps afterStarts = DumpSet();
  for (const QString& name : kDatabases) EXPECT_EQ(afterStarts.at(name), killed.at(name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));

  // The update asks; either answer keeps what was entered. Putting back keeps the wage database
  // the backup lost (backups cleared to make room) and installs no empty one over it.
  const QString killedSet = temp.Path("killed");
  korimo::test::CopyTree(folder, killedSet);
  const struct {
    const char* answer;
    bool wageBackupRemoved;
    const char* told;  // what the question says besides its answers
  } answers[] = {
      {"No", true, "Wage32.mdb is not in the backup and is kept as it is."},
      {"Yes", false, "Yes finishes the renames"},
  };
  for (const auto& a : answers) {
    QDir(folder).removeRecursively();
    korimo::test::CopyTree(killedSet, folder);
    if (a.wageBackupRemoved) {
      const QStringList backups = QDir(folder + "/backup").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
      ASSERT_FALSE(backups.isEmpty());
      ASSERT_TRUE(QFile::remove(folder + "/backup/" + backups.last() + "/Wage32.mdb"));
    }
    temp.WriteFile("script.txt", QByteArray(a.answer) + "\n");
    QFile::remove(temp.Path("transcript.txt"));
    EXPECT_EQ(RunChild({}), 0) << a.answer;
    const QStringList boxes = temp.ReadLines("transcript.txt");
    ASSERT_EQ(boxes.size(), 1) << a.answer;
    EXPECT_TRUE(boxes[0].contains(a.told)) << a.answer << ": " << boxes[0].toStdString();
    EXPECT_EQ(Entered(), entered) << a.answer;
    EXPECT_EQ(CopiesLeft(), QStringList()) << a.answer;
    EXPECT_FALSE(QFileInfo::exists(folder + "/KorimoUpdate.renames")) << a.answer;
  }
}

}  // namespace
}  // namespace update::test
