// The table phase of the full pass: missing tables and fields made from their rows with their
// starting values, differing fields rebuilt with their values (an AutoNumber with its numbers), a
// rebuild that cannot finish leaving the field as it was, and every row's mark ending "  DONE".
#include <gtest/gtest.h>

#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Code text(20) allowzerolength
  field Note text(10) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByCode fields "+Code"
table Employees
  field EmployeeID long
table Pays
  field PayID autonumber
  field StaffID long
  index PrimaryKey primary unique fields "+PayID"
relation StaffPays table Staff foreigntable Pays attributes 0 fields StaffID = StaffID
rows Staff columns (StaffID, Code, Note)
  (1, "A", "abc")
  (2, "B", "def")
  (7, "C", "ghi")
rows Employees columns (EmployeeID)
  (10)
  (20)
rows Pays columns (PayID, StaffID)
  (1, 1)
  (2, 7)
)");

// Code wider and first, the AutoNumber key second, Note a number, new fields of each kind, a new
// table.
const QString kWanted = QStringLiteral(R"(
table Staff
  field Code text(50) allowzerolength
  field StaffID autonumber
  field Note long
  field Qty long
  field Colour text(10) allowzerolength default "'red'"
  field Blank text(10) allowzerolength
  field When datetime
  field Small integer
  field Big double
  field Remarks memo allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByCode fields "+Code"
table Employees
  field EmployeeID long
  field Seq autonumber
  field Colour text(10) allowzerolength default "'red'"
table Pays
  field PayID autonumber
  field StaffID long
  index PrimaryKey primary unique fields "+PayID"
table Extras
  field ExtraID long
  field Label text(10) allowzerolength
relation StaffPays table Staff foreigntable Pays attributes 0 fields StaffID = StaffID
)");

class TablesTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    farm = Build(kTarget, kWanted);
  }
  dao::Field FieldOf(dao::Database& db, const char* table, const char* field) {
    return db.TableDefs(QString::fromLatin1(table)).Fields(QString::fromLatin1(field));
  }
  QString farm;
};

TEST_F(TablesTest, TheTargetTakesItsDescribedTablesAndFields) {
  EXPECT_TRUE(UpdateDBSchema(session, QStringLiteral("Farm32.mdb"), farm));
  session.DescriptionDB.Close();

  struct Case {
    const char* sql;
    const char* rows;
  } cases[] = {
      // A rebuilt Text field keeps its values; a Text field described as Long over text stays as it was.
      {"SELECT Code, Note FROM Staff ORDER BY StaffID", "A,abc|B,def|C,ghi"},
      // The AutoNumber key rebuilt keeps its numbers, and the rows that point at them still find them.
      {"SELECT Pays.PayID, Staff.Code FROM Pays INNER JOIN Staff ON Pays.StaffID = Staff.StaffID ORDER BY PayID",
       "1,A|2,C"},
      // New fields: Long 0, a quoted text default, zero-length text "", the rest Null.
      {"SELECT StaffID, Qty, Colour, Blank = '', IsNull([When]), IsNull(Small), IsNull(Big), IsNull(Remarks) FROM "
       "Staff "
       "ORDER BY StaffID",
       "1,0,red,True,True,True,True,True|2,0,red,True,True,True,True,True|7,0,red,True,True,True,True,True"},
      // A new AutoNumber numbers the rows; the default of Employees goes into its rows too.
      {"SELECT EmployeeID, Seq, Colour FROM Employees ORDER BY EmployeeID", "10,1,red|20,2,red"},
      // Every row of the description passed the phase.
      {"SELECT Count(*) FROM myTABLE WHERE Status NOT LIKE '*  DONE'", "0"},
      {"SELECT tablename & '.' & Fieldname & '=' & Status FROM myTABLE WHERE Status <> 'NEW  DONE' AND Status <> "
       "'------  DONE' ORDER BY tablename, Fieldname",
       "Staff.Code=---U-U  DONE|Staff.Note=UU-UU-  DONE|Staff.StaffID=-----U  DONE"},
  };
  for (const Case& c : cases) {
    const bool onDescription = QString::fromLatin1(c.sql).contains(QLatin1String("myTABLE"));
    EXPECT_EQ(Rows(onDescription ? Description() : farm, QString::fromLatin1(c.sql)), QString::fromLatin1(c.rows))
        << c.sql;
  }

  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  // The new table, with its fields in their places.
  dao::TableDef extras = db.TableDefs(QStringLiteral("Extras"));
  ASSERT_EQ(extras.Fields().Count(), 2);
  EXPECT_EQ(extras.Fields(1).Name(), "Label");
  EXPECT_EQ(FieldOf(db, "Staff", "Code").Size(), 50);
  EXPECT_EQ(FieldOf(db, "Staff", "Note").Type(), dao::dbText);
  EXPECT_EQ(FieldOf(db, "Staff", "Note").OrdinalPosition(), 2);
  EXPECT_EQ(FieldOf(db, "Staff", "StaffID").Attributes(), 17);
  EXPECT_EQ(FieldOf(db, "Staff", "StaffID").OrdinalPosition(), 1);
  EXPECT_EQ(FieldOf(db, "Staff", "Colour").DefaultValue(), "");
  EXPECT_EQ(FieldOf(db, "Employees", "Colour").DefaultValue(), "'red'");
  for (const char* parked : {"Code_x", "StaffID_x", "Note_x"}) {
    EXPECT_EQ(korimo::test::ErrorOf([&] { FieldOf(db, "Staff", parked); }), dao::kErrItemNotFound) << parked;
  }
  // Every index of a table with a rebuilt field is gone until the index pass.
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Indexes().Count(), 0);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Pays")).Indexes().Count(), 1);
  // A new row is numbered past the highest number.
  db.Execute(QStringLiteral("INSERT INTO Staff (Code) VALUES ('D')"), dao::dbFailOnError);
  EXPECT_EQ(vb::CLng(korimo::test::FirstValue(db, QStringLiteral("SELECT StaffID FROM Staff WHERE Code = 'D'"))), 8);
  EXPECT_TRUE(vb::CBool(db.Properties(QStringLiteral("DBUpdated")).Value()));
  db.Close();

  // One report: the text that is no number.
  ASSERT_EQ(components.errorLog.Reports().size(), 1u) << qPrintable(Reports());
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" UpdateDBSchema"));
  EXPECT_TRUE(display.actions.contains("Updating Tables ... Farm32.mdb"));
  EXPECT_TRUE(display.actions.contains("Updating Fields ... Staff.Code"));

}

TEST_F(TablesTest, ANameNoBracketCanHoldIsReportedAndLeftAlone) {
  Exec(Description(), {QStringLiteral("UPDATE myTABLE SET tablename = 'Odd]Name' WHERE tablename = 'Extras'")});
  EXPECT_TRUE(UpdateDBSchema(session, QStringLiteral("Farm32.mdb"), farm));
  session.DescriptionDB.Close();
  EXPECT_EQ(Rows(Description(), QStringLiteral("SELECT Count(*) FROM myTABLE WHERE Status = 'NEW  DONE' AND "
                                               "tablename = 'Odd]Name'")),
            "2");
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(korimo::test::ErrorOf([&] { db.TableDefs(QStringLiteral("Odd]Name")); }), dao::kErrItemNotFound);
  db.Close();
  int odd = 0;
  for (const auto& r : components.errorLog.Reports()) odd += r.description.contains(QLatin1String("Odd]Name"));
  EXPECT_EQ(odd, 2) << qPrintable(Reports());
}

}  // namespace
}  // namespace update::test
