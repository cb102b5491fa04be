// Tables rebuilt through an underscore copy: copied and dropped once, made anew by the table
// phase and refilled in TableOrder with their numbers; a refill that must wait for its parent is
// done by the leftover restore, and rows that can never go back leave the file as it was.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "update/driver/Leftovers.h"
#include "update/schema/AutoNumberTables.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Parent
  field ParentID autonumber
  field Name text(20) allowzerolength
  index PrimaryKey primary unique fields "+ParentID"
table Child
  field ChildID autonumber
  field ParentID long
  field Note text(20) allowzerolength
  index PrimaryKey primary unique fields "+ChildID"
rows Parent columns (ParentID, Name)
  (3, "three")
  (9, "nine")
rows Child columns (ChildID, ParentID, Note)
  (1, 3, "a")
  (4, 9, "b")
  (6, 3, "c")
)");

class AutoNumberTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    // Each named point the code under test passes through is recorded, so the tests can count how
    // often a table was copied, dropped or restored.
    session.FaultPoint = [this](const QString& point) { points << point; };
  }
  // Both tables rebuilt through their copies, the child refilled first when `childFirst`.
  void Build(bool childFirst) {
    // The template relates the two tables.
    farm = SchemaTest::Build(
        kTarget, kTarget + "relation ParentChild table Parent foreigntable Child attributes 0 fields ParentID = ParentID\n");
    // With childFirst, Child gets TableOrder 1 and Parent 2, so the refill reaches Child while
    // Parent is still empty and the template's relation cannot yet hold Child's rows.
    Exec(Description(),
         {QStringLiteral("UPDATE myTABLE SET AutoNumber = 'Y', TableOrder = %1 WHERE tablename = 'Parent'")
              .arg(childFirst ? 2 : 1),
          QStringLiteral("UPDATE myTABLE SET AutoNumber = 'Y', TableOrder = %1 WHERE tablename = 'Child'")
              .arg(childFirst ? 1 : 2)});
  }
  // Each table the file lists, joined by commas; comparing this with "Child,Parent" shows that no
  // underscore copy is left behind.
  QString Tables() {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    QStringList names;
    for (int i = 0; i < db.TableDefs().Count(); ++i) names << db.TableDefs(i).Name();
    db.Close();
    return names.join(QLatin1Char(','));
  }
  QStringList points;
  QString farm;
};

TEST_F(AutoNumberTest, TablesComeBackWithTheirRowsAndNumbers) {
  Build(false);
  // Both tables' rows are taken before the pass, so the comparison after it covers the kept
  // ChildIDs 1, 4 and 6 and ParentIDs 3 and 9, gaps included.
  const QString rows = Rows(farm, QStringLiteral("SELECT * FROM Child ORDER BY ChildID")) + "/" +
                       Rows(farm, QStringLiteral("SELECT * FROM Parent ORDER BY ParentID"));

  EXPECT_TRUE(UpdateDBSchema(session, QStringLiteral("Farm32.mdb"), farm));
  session.DescriptionDB.Close();

  // Three "Y" rows of each table: one copy and one drop each.
  EXPECT_EQ(points.count("copy Parent"), 1);
  EXPECT_EQ(points.count("drop Parent"), 1);
  EXPECT_EQ(points.count("copy Child"), 1);
  EXPECT_EQ(Rows(farm, QStringLiteral("SELECT * FROM Child ORDER BY ChildID")) + "/" +
                Rows(farm, QStringLiteral("SELECT * FROM Parent ORDER BY ParentID")),
            rows);
  EXPECT_EQ(Tables(), "Child,Parent");
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Child")).Fields(QStringLiteral("ChildID")).Attributes(), 17);
  // Parent's largest kept number is 9, so a new row numbered 10 shows the counter carries on from
  // the refilled numbers instead of starting again.
  db.Execute(QStringLiteral("INSERT INTO Parent (Name) VALUES ('ten')"), dao::dbFailOnError);
  EXPECT_EQ(vb::CLng(korimo::test::FirstValue(db, QStringLiteral("SELECT ParentID FROM Parent WHERE Name = 'ten'"))),
            10);
  // No Parent has ParentID 5, so this insert failing with the related-record error shows the
  // template's relation is in force on the rebuilt tables.
  EXPECT_EQ(korimo::test::ErrorOf(
                [&] { db.Execute(QStringLiteral("INSERT INTO Child (ParentID) VALUES (5)"), dao::dbFailOnError); }),
            dao::kErrRelatedRecordRequired);
  db.Close();
  EXPECT_TRUE(components.errorLog.Reports().empty()) << qPrintable(Reports());
}

TEST_F(AutoNumberTest, AChildRefilledBeforeItsParentIsRestoredAtTheEndWithoutAReport) {
  Build(true);
  const QString rows = Rows(farm, QStringLiteral("SELECT * FROM Child ORDER BY ChildID"));
  EXPECT_TRUE(UpdateDBSchema(session, QStringLiteral("Farm32.mdb"), farm));
  // Here Child's refill had to wait, and the restore point shows the leftover restore refilled it
  // once Parent held its rows again.
  EXPECT_TRUE(points.contains("restore Child")) << qPrintable(points.join("\n"));
  EXPECT_EQ(Rows(farm, QStringLiteral("SELECT * FROM Child ORDER BY ChildID")), rows);
  EXPECT_EQ(Tables(), "Child,Parent");
  // The template's relation, copied while both tables were empty, holds the restored rows.
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(db.Relations().Count(), 1);
  EXPECT_EQ(korimo::test::ErrorOf(
                [&] { db.Execute(QStringLiteral("INSERT INTO Child (ParentID) VALUES (5)"), dao::dbFailOnError); }),
            dao::kErrRelatedRecordRequired);
  db.Close();
  EXPECT_TRUE(components.errorLog.Reports().empty()) << qPrintable(Reports());
}

TEST_F(AutoNumberTest, RowsThatCanNeverGoBackLeaveTheFileAsItWas) {
  Build(false);
  // ParentID 99 has no Parent row, so this Child row breaks the template's relation and can never
  // be refilled.
  Exec(farm, {QStringLiteral("INSERT INTO Child (ChildID, ParentID, Note) VALUES (8, 99, 'orphan')")});
  const QString before = dbdump::DumpFile(farm, {true});

  // The pass ignores UpdateDBSchema's result and always returns true, so the False here comes from
  // how the unrestorable rows are handled inside the pass, not from the lambda.
  EXPECT_FALSE(RunOnWorkCopy(session, QStringLiteral("Farm32.mdb"), farm, [&](const QString& work) {
    UpdateDBSchema(session, QStringLiteral("Farm32.mdb"), work);
    return true;
  }));

  EXPECT_EQ(dbdump::DumpFile(farm, {true}), before);
  // Neither the work copy nor a Back file of it is left beside the data file.
  EXPECT_FALSE(QFileInfo::exists(WorkCopyPath(farm)));
  EXPECT_FALSE(QFileInfo::exists(BackPath(WorkCopyPath(farm))));
  // Exactly one UpdateDBSchema report names Child, so the failure is told once and only for the
  // table that could not be refilled.
  int naming = 0;
  for (const auto& r : components.errorLog.Reports())
    naming += r.sourceAndProcedure.endsWith(QLatin1String(" UpdateDBSchema")) &&
              r.description.contains(QLatin1String("Child"));
  EXPECT_EQ(naming, 1) << qPrintable(Reports());
}

TEST_F(AutoNumberTest, TableNamesAreFoundWithTheirCase) {
  farm = SchemaTest::Build(kTarget);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_TRUE(FindTableName(db, QStringLiteral("Parent")));
  // The lookup matches case exactly: "parent" is not found, although a table named Parent exists.
  EXPECT_FALSE(FindTableName(db, QStringLiteral("parent")));
  EXPECT_FALSE(FindTableName(db, QStringLiteral("Nothing")));
  // An underscore table that is no copy: the restore reports it and stops.
  db.Execute(QStringLiteral("SELECT * INTO [_Lonely] FROM Parent"), dao::dbFailOnError);
  // An underscore table whose name matches no table being restored makes the restore stop with one
  // report; as the table list below shows, _Lonely is left in the file.
  EXPECT_EQ(FindTempTableName(session, db), 1);
  db.Close();
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" FindTempTableName"));
  EXPECT_EQ(Tables(), "_Lonely,Child,Parent");
}

}  // namespace
}  // namespace update::test
