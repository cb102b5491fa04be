// Relations: kept as given, enforced as their attributes say (3201 for a foreign row without its
// related row, 3200 for a related row that foreign rows need), cascading when asked, checked
// against the rows already there when appended.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// DeductNames holds IDs 1 and 2, and both DeductionDetails rows point at ID 1, so ID 2 starts with
// no related rows.
class SchemaRelationTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db = NewDatabase();
    AddTable(db, QStringLiteral("DeductNames"), {{"DeductNameID", dbLong}, {"Deductionname", dbText, 30}});
    AddTable(db, QStringLiteral("DeductionDetails"), {{"WageID", dbLong}, {"DeductNameID", dbLong}, {"Deductions", dbCurrency}});
    db.Execute(QStringLiteral("INSERT INTO DeductNames VALUES (1, 'Union fees')"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO DeductNames VALUES (2, 'Child support')"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (10, 1, 5)"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (11, 1, 5)"), dbFailOnError);
  }
  // Builds a one-field relation from DeductNames.DeductNameID to DeductionDetails.DeductNameID.
  // Appending it is the step that can refuse it: for a duplicate name, a missing table or existing
  // rows that break it.
  void Relate(int attributes, const QString& name = QStringLiteral("DeductNamesDeductionDetails")) {
    Relation r = db.CreateRelation(name, QStringLiteral("DeductNames"), QStringLiteral("DeductionDetails"), attributes);
    Field f = r.CreateField(QStringLiteral("DeductNameID"));
    f.SetForeignName(QStringLiteral("DeductNameID"));
    r.Fields().Append(f);
    db.Relations().Append(r);
  }
  // Returns the first field of the first row, so it is meant for single-value queries such as
  // Count(*).
  int Count(const QString& sql) {
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    return vb::CLng(rs.Fields(0).Value());
  }
  Database db;
};

TEST_F(SchemaRelationTest, EnforcedRelationRefusesOrphansAndParentsWithChildren) {
  // Attributes of 0 give an enforced relation without cascades; reopening the file shows that
  // enforcement comes from the stored relation.
  Relate(0);
  db.Close();
  db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  // The cases run in order on shared rows: the fifth adds a row related to ID 2, and the sixth
  // adds one whose DeductNameID is Null.
  struct Case {
    const char* sql;
    int error;
    const char* table;  // named in the message
  } cases[] = {
      {"INSERT INTO DeductionDetails VALUES (12, 9, 1)", kErrRelatedRecordRequired, "DeductNames"},
      {"UPDATE DeductionDetails SET DeductNameID = 7 WHERE WageID = 10", kErrRelatedRecordRequired, "DeductNames"},
      {"DELETE FROM DeductNames WHERE DeductNameID = 1", kErrRelatedRecordsExist, "DeductionDetails"},
      {"UPDATE DeductNames SET DeductNameID = 5 WHERE DeductNameID = 1", kErrRelatedRecordsExist, "DeductionDetails"},
      {"INSERT INTO DeductionDetails VALUES (12, 2, 1)", 0, nullptr},
      {"INSERT INTO DeductionDetails (WageID) VALUES (13)", 0, nullptr},  // a Null needs no related row
      {"UPDATE DeductNames SET Deductionname = 'Union' WHERE DeductNameID = 1", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      db.Execute(QString::fromUtf8(c.sql), dbFailOnError);
      // Reaching this line means the statement succeeded, which only a case expecting 0 allows.
      EXPECT_EQ(c.error, 0);
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.error);
      if (c.table) {
        // The message names the other table in each refusal: the one lacking the related row, or
        // the one holding the related rows.
        EXPECT_TRUE(e.Description().contains(QStringLiteral("table '%1'").arg(QString::fromUtf8(c.table))))
            << e.Description().toStdString();
      }
    }
  }
  // The two starting rows plus the two successful inserts give 4.
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails")), 4);
  // Through a recordset, the same refusal; the row stays.
  Recordset rs = db.OpenRecordset(QStringLiteral("DeductNames"), dbOpenDynaset);
  // The dynaset starts on the row with ID 1, which has related rows, so the delete is refused and
  // the row stays.
  EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), kErrRelatedRecordsExist);
  rs.MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), kErrRelatedRecordsExist);  // row 2 now has a child too
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductNames")), 2);
}

TEST_F(SchemaRelationTest, CascadesAndUnenforcedRelationsFollowTheirAttributes) {
  // With both cascades, changing or deleting a DeductNames row carries the change through to its
  // related rows.
  Relate(dbRelationUpdateCascade | dbRelationDeleteCascade);
  db.Execute(QStringLiteral("UPDATE DeductNames SET DeductNameID = 5 WHERE DeductNameID = 1"), dbFailOnError);
  // Both related rows follow the change of ID from 1 to 5.
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails WHERE DeductNameID = 5")), 2);
  db.Execute(QStringLiteral("DELETE FROM DeductNames WHERE DeductNameID = 5"), dbFailOnError);
  // Deleting ID 5 removes both related rows with it.
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails")), 0);
  // The cascades do not switch off checking: an insert pointing at a missing ID 9 is still
  // refused.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 9, 1)"), dbFailOnError); }),
            kErrRelatedRecordRequired);

  db.Relations().Delete(QStringLiteral("DeductNamesDeductionDetails"));
  Relate(dbRelationDontEnforce, QStringLiteral("Loose"));
  // The unenforced relation lets the unmatched row in and lets every DeductNames row go, so that
  // row stays as the only one.
  db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 9, 1)"), dbFailOnError);
  db.Execute(QStringLiteral("DELETE FROM DeductNames"), dbFailOnError);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails")), 1);
}

TEST_F(SchemaRelationTest, RelationsReadBackAsGivenAndComeAndGoWithTheirTables) {
  Relate(dbRelationUpdateCascade);
  db.Close();
  db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  ASSERT_EQ(db.Relations().Count(), 1);
  Relation r = db.Relations(0);
  EXPECT_EQ(r.Name(), "DeductNamesDeductionDetails");
  EXPECT_EQ(r.Table(), "DeductNames");
  EXPECT_EQ(r.ForeignTable(), "DeductionDetails");
  // The attributes come back exactly as given after reopening.
  EXPECT_EQ(r.Attributes(), dbRelationUpdateCascade);
  ASSERT_EQ(r.Fields().Count(), 1);
  EXPECT_EQ(r.Fields()(0).Name(), "DeductNameID");
  EXPECT_EQ(r.Fields()(0).ForeignName(), "DeductNameID");
  // A second relation under the same name is refused with kErrObjectExists.
  EXPECT_EQ(ErrorOf([&] { Relate(0); }), kErrObjectExists);
  // A table that is part of a relation cannot be deleted.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs().Delete(QStringLiteral("DeductNames")); }), kErrInRelationship);
  EXPECT_EQ(ErrorOf([&] { db.Relations().Delete(QStringLiteral("Nothing")); }), kErrItemNotFound);
  // Renaming a table keeps the relation and its enforcement.
  db.TableDefs(QStringLiteral("DeductNames")).SetName(QStringLiteral("Deductions"));
  EXPECT_EQ(db.Relations(0).Table(), "Deductions");
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 9, 1)"), dbFailOnError); }),
            kErrRelatedRecordRequired);
  // The delete matches the name without regard to case; with the relation gone, the unmatched row
  // goes in and the table can be deleted.
  db.Relations().Delete(QStringLiteral("deductnamesdeductiondetails"));
  EXPECT_EQ(db.Relations().Count(), 0);
  db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 9, 1)"), dbFailOnError);
  db.TableDefs().Delete(QStringLiteral("Deductions"));
}

TEST_F(SchemaRelationTest, AppendingIsRefusedWhenRowsAlreadyBreakTheRelation) {
  // ID 3 has no row in DeductNames, so appending an enforced relation is checked against this row
  // and refused.
  db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (12, 3, 1)"), dbFailOnError);
  EXPECT_EQ(ErrorOf([&] { Relate(0); }), kErrRelatedRecordRequired);
  EXPECT_EQ(db.Relations().Count(), 0);
  // Nothing of the refused relation stays behind.
  db.Execute(QStringLiteral("INSERT INTO DeductionDetails VALUES (13, 4, 1)"), dbFailOnError);
  // Missing tables or fields, and no fields at all.
  Relation r = db.CreateRelation(QStringLiteral("Bad"), QStringLiteral("DeductNames"), QStringLiteral("Nowhere"));
  Field f = r.CreateField(QStringLiteral("DeductNameID"));
  f.SetForeignName(QStringLiteral("DeductNameID"));
  r.Fields().Append(f);
  EXPECT_EQ(ErrorOf([&] { db.Relations().Append(r); }), kErrItemNotFound);
  // A relation with no fields is refused with kErrNoFields on append.
  Relation empty = db.CreateRelation(QStringLiteral("Empty"), QStringLiteral("DeductNames"), QStringLiteral("DeductionDetails"));
  EXPECT_EQ(ErrorOf([&] { db.Relations().Append(empty); }), kErrNoFields);
  // Not enforced: the rows do not matter.
  Relate(dbRelationDontEnforce);
  EXPECT_EQ(db.Relations().Count(), 1);
}

}  // namespace
}  // namespace dao::test
