// An aged data set whose update was killed while its copies took their files' names, its record of
// the renames then cut short: until the update program has decided it, the other programs open
// nothing of it; the update asks, and either answer keeps every employee, pay and address. An older
// backup, a damaged backup copy, or a set whose files are named in other letters never gives a
// put-back over what the files hold.
#include <utility>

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

  // Kills the update `after` steps after (0: at) its step `step` of the last renames, those
  // before it made.
  void KillAt(const QString& step, int after) {
    Save();
    QString printed;
    ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
    const QStringList steps = printed.split('\n', Qt::SkipEmptyParts);
    const qsizetype at = steps.lastIndexOf(step);
    ASSERT_GT(at, steps.indexOf("write KorimoUpdate.renames")) << qPrintable(step);
    ASSERT_GE(steps.indexOf("write KorimoUpdate.renames"), 0);
    QDir(folder).removeRecursively();
    Restore();
    killedAt = static_cast<int>(at) + after;
    ASSERT_EQ(RunChild({QString::number(killedAt)}), -1);
  }
  int killedAt = -1;
  void CutTheRecordShort() {
    QFile record(folder + "/KorimoUpdate.renames");
    ASSERT_TRUE(record.open(QIODevice::ReadWrite));
    ASSERT_TRUE(record.resize(record.size() / 2));
  }
  // Kills the update at its rename of the wage database's copy, the renames before it made, and
  // cuts the record of the renames short.
  void KillBeforeTheWageRename() {
    KillAt("rename Wage32Staged.mdb", 0);
    ASSERT_TRUE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));
    ASSERT_FALSE(QFileInfo::exists(folder + "/Farm32Staged.mdb"));
    CutTheRecordShort();
  }

  // Enters a row like the table's last one under the next key, as the farmer does after an
  // update.
  void EnterLike(const QString& file, const QString& table, const QString& key) {
    dao::Database db = dao::DBEngine().OpenDatabase(folder + "/" + file);
    dao::Recordset rs =
        db.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY [" + key + "]", dao::dbOpenDynaset);
    rs.MoveLast();
    std::vector<vb::Variant> values;
    for (int i = 0; i < rs.Fields().Count(); ++i) values.push_back(rs.Fields(i).Value());
    const std::int32_t next = vb::CLng(rs.Fields(key).Value()) + 1;
    rs.AddNew();
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      dao::Field& field = rs.Fields(i);
      if ((field.Attributes() & dao::dbAutoIncrField) != 0) continue;
      field.SetValue(field.Name() == key ? vb::Variant(next) : values[static_cast<size_t>(i)]);
    }
    rs.Update();
    rs.Close();
    db.Close();
  }

  // The box the update showed, with the answer the script gave; none when it showed none.
  QString AskedBox() const {
    const QStringList boxes = temp.ReadLines("transcript.txt");
    EXPECT_LE(boxes.size(), 1) << boxes.join('\n').toStdString();
    return boxes.isEmpty() ? QString() : boxes[0];
  }
  // Runs the update with one answer to its boxes: its exit status.
  int UpdateAnswering(const QString& answer) {
    temp.WriteFile("script.txt", answer.toUtf8() + "\n");
    QFile::remove(temp.Path("transcript.txt"));
    return RunChild({});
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

  // The update asks; either answer keeps what was entered. Putting back needs no copy of the wage
  // database, whose copy had not yet taken its name (its copy in the backup removed). Each answer
  // on a set killed anew: a copy of the killed folder would give every file a new identity, by
  // which no backup would be known for that update's.
  const struct {
    const char* answer;
    bool wageBackupRemoved;
    const char* told;  // what the question says besides its answers
  } answers[] = {
      {"No", true, "No puts back that update's backup"},
      {"Yes", false, "Yes finishes the renames"},
  };
  bool first = true;
  for (const auto& a : answers) {
    if (!std::exchange(first, false)) {
      QDir(folder).removeRecursively();
      Restore();
      ASSERT_EQ(RunChild({QString::number(killedAt)}), -1);
      CutTheRecordShort();
    }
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

// A whole update, then pays, an employee and an address entered; the next update killed after its
// wage database took its copy, its own backup removed to make room and its record cut short. The
// older backup is not that update's: putting back is not offered (it would lose what was entered
// since), the box says why, and finishing keeps every entry.
TEST_F(UndecidedUpdateTest, AnOlderBackupIsNeverPutBackOverWhatWasEnteredSince) {
  ASSERT_EQ(RunChild({}), 0);
  for (int pay = 0; pay < 3; ++pay) EnterLike("Wage32.mdb", "Wages", "WageID");
  EnterLike("Wage32.mdb", "Employees", "EmployeeID");
  EnterLike("Farm32.mdb", "Addresses", "AddressID");
  const QStringList entered = Entered();
  KillAt("rename Wage32Staged.mdb", 1);
  ASSERT_FALSE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));
  ASSERT_TRUE(QFileInfo::exists(folder + "/InternetStaged.mdb"));
  const QStringList backups = QDir(folder + "/backup").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_EQ(backups.size(), 2);
  ASSERT_TRUE(QDir(folder + "/backup/" + backups.last()).removeRecursively());
  CutTheRecordShort();
  const Dumps killed = DumpSet();

  // No is no answer here: the set stays as the stop left it.
  EXPECT_EQ(UpdateAnswering("No"), 1);
  const QString box = AskedBox();
  EXPECT_TRUE(box.contains("The data set cannot be put back as it was before that update: no backup made by that "
                           "update is left."))
      << box.toStdString();
  EXPECT_FALSE(box.contains("No puts back")) << box.toStdString();
  const Dumps left = DumpSet();
  for (const QString& name : kDatabases) EXPECT_EQ(left.at(name), killed.at(name)) << name.toStdString();
  EXPECT_EQ(Entered(), entered);

  EXPECT_EQ(UpdateAnswering("OK"), 0);
  EXPECT_TRUE(AskedBox().contains("OK finishes the renames"));
  EXPECT_EQ(Entered(), entered);
  EXPECT_EQ(CopiesLeft(), QStringList());
  EXPECT_FALSE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
}

// Killed between the renames with a later rename on the disk and an earlier one lost (as a power
// cut may leave them), and the run's backup copy of the farm file cut to 8 KB: no program lays the
// damaged copy over the good farm file. Another program's start opens nothing and changes
// nothing; the update says why the set cannot be put back, and finishing keeps every entry.
TEST_F(UndecidedUpdateTest, ADamagedBackupCopyIsNeverLaidOverAFile) {
  const QStringList entered = Entered();
  KillAt("rename Wage32Staged.mdb", 0);
  ASSERT_TRUE(QFile::remove(folder + "/map/Map.mdb"));
  ASSERT_TRUE(QFile::rename(folder + "/map/MapStaged.mdb", folder + "/map/Map.mdb"));
  const QStringList backups = QDir(folder + "/backup").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_EQ(backups.size(), 1);
  const QString damaged = folder + "/backup/" + backups.last() + "/Farm32.mdb";
  {
    QFile copy(damaged);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.resize(8 * 1024));
  }
  const Dumps killed = DumpSet();
  ASSERT_FALSE(killed.at("Farm32.mdb").startsWith("unreadable"));

  const Started started = Start(KORIMO_WAGEBOOK, {"demo"}, "wage book");
  EXPECT_EQ(started.status, 1);
  ASSERT_EQ(started.boxes.size(), 1);
  EXPECT_TRUE(started.boxes[0].contains("Nothing has been opened")) << started.boxes[0].toStdString();
  const Dumps afterStart = DumpSet();
  for (const QString& name : kDatabases) EXPECT_EQ(afterStart.at(name), killed.at(name)) << name.toStdString();

  EXPECT_EQ(UpdateAnswering("No"), 1);
  const QString box = AskedBox();
  EXPECT_TRUE(box.contains("and one of the renames its record names was lost (" + folder + "/KorimoUpdate.renames)"))
      << box.toStdString();
  EXPECT_TRUE(box.contains("The data set cannot be put back as it was before that update: the backup's copy " +
                           damaged + " is damaged (it is not as it was when it was made)."))
      << box.toStdString();
  EXPECT_EQ(DumpSet().at("Farm32.mdb"), killed.at("Farm32.mdb"));

  EXPECT_EQ(UpdateAnswering("OK"), 0);
  EXPECT_FALSE(DumpSet().at("Farm32.mdb").startsWith("unreadable"));
  EXPECT_EQ(Entered(), entered);
  EXPECT_EQ(CopiesLeft(), QStringList());
}

// A data set copied from another system whose farm file is named farm32.MDB: the update is killed
// right after that file's rename and its record cut short. The set is not taken for one no rename
// acted on: another program's start opens nothing, and the update asks; putting back gives the set
// back as before that update, under the folder's own names, and the update then ends "Done".
TEST_F(UndecidedUpdateTest, ASetWhoseFilesAreNamedInOtherLettersIsFoundWhateverTheCase) {
  ASSERT_TRUE(QFile::rename(folder + "/Farm32.mdb", folder + "/farm32.MDB"));
  const QStringList entered = Entered();
  KillAt("rename farm32Staged.MDB", 1);
  ASSERT_FALSE(QFileInfo::exists(folder + "/farm32Staged.MDB"));
  ASSERT_TRUE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));
  CutTheRecordShort();

  const Started started = Start(KORIMO_WAGEBOOK, {"demo"}, "wage book");
  EXPECT_EQ(started.status, 1);
  EXPECT_FALSE(started.printed.contains("first paint"));
  ASSERT_EQ(started.boxes.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(folder + "/KorimoUpdate.renames"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/Wage32Staged.mdb"));

  EXPECT_EQ(UpdateAnswering("No"), 0);
  EXPECT_TRUE(AskedBox().contains("No puts back that update's backup"));
  EXPECT_EQ(Entered(), entered);
  EXPECT_EQ(CopiesLeft(), QStringList());
  EXPECT_EQ(QDir(folder).entryList({"farm32.mdb"}, QDir::Files), QStringList{"farm32.MDB"});
}

}  // namespace
}  // namespace update::test
