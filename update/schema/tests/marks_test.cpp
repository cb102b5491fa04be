// The structure descriptions: a data file opened with its description, the marks the marking
// step writes for each field, index and query against its description row, and the DBUpdated
// property.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/ErrorOf.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

// The target as built: Name 30 wide, Code 20 wide and next after Name, no Extra, a table whose
// name holds a quote, and two stored queries.
const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(30) allowzerolength
  field Rate currency
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
table "O'Brien"
  field ID long
query qrySame sql "SELECT * FROM Staff;"
query qryBreak sql "SELECT Name FROM Staff;"
)");

// Name wider (but described without a size), Code wider and one place further on, Extra new,
// the key's fields in other letters.
const QString kWanted = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(40) allowzerolength
  field Rate currency
  field Extra long
  field Code text(50) allowzerolength
  index PrimaryKey primary unique fields "+staffid"
table "O'Brien"
  field ID long
query qrySame sql "SELECT * FROM Staff;"
query qryBreak sql "SELECT Name FROM Staff;"
)");

// Builds on SchemaTest's session, description and error log; each test sets farm to the file it
// built before using Marks.
class MarksTest : public SchemaTest {
 protected:
  // Marks the target against its description; what the query of the description gives then.
  QString Marks(const QString& sql) {
    EXPECT_TRUE(OpenAllDB(session, QStringLiteral("Farm32.mdb"), farm));
    {
      // The block ends these three recordsets before the description database is closed below.
      dao::Recordset tables =
          session.DescriptionDB.OpenRecordset(QStringLiteral("select * from myTABLE"), dao::dbOpenDynaset);
      dao::Recordset indexes =
          session.DescriptionDB.OpenRecordset(QStringLiteral("select * from myINDEX"), dao::dbOpenDynaset);
      dao::Recordset queries =
          session.DescriptionDB.OpenRecordset(QStringLiteral("select * from myQUERY"), dao::dbOpenDynaset);
      MarkStructure(session, QStringLiteral("Farm32.mdb"), tables, indexes, queries);
    }
    session.DescriptionDB.Close();
    // An empty Database takes the place of the closed one, so Rows reads the marks straight from
    // the description file.
    session.DescriptionDB = dao::Database();
    return Rows(Description(), sql);
  }
  QString farm;
};

TEST_F(MarksTest, EachFieldIndexAndQueryIsMarkedAgainstItsRow) {
  farm = Build(kTarget, kWanted);
  // A Null Size, a QueryDef with a trailing CR LF, a duplicated Rate row whose copy is marked NEW,
  // and two rows of tables whose names start with MSys in different letter case.
  Exec(Description(),
       {
           QStringLiteral("UPDATE myTABLE SET [Size] = Null WHERE Fieldname = 'Name'"),
           QStringLiteral("UPDATE myQUERY SET QueryDef = QueryDef & Chr(13) & Chr(10) WHERE QueryName = 'qryBreak'"),
           // A second row of one pair, and rows of tables the pass never compares.
           QStringLiteral("INSERT INTO myTABLE (tablename, Fieldname, FieldType, Attributes, Required, [Size], "
                          "AllowZeroLength, SeqNum, Status) SELECT tablename, Fieldname, FieldType, Attributes, "
                          "Required, [Size], AllowZeroLength, SeqNum, 'NEW' FROM myTABLE WHERE Fieldname = 'Rate'"),
           QStringLiteral(
               "INSERT INTO myTABLE (tablename, Fieldname, FieldType, Status) VALUES ('MSysX', 'ID', 4, 'NEW')"),
           QStringLiteral(
               "INSERT INTO myTABLE (tablename, Fieldname, FieldType, Status) VALUES ('msysY', 'ID', 4, 'NEW')"),
       });

  const QString fields =
      Marks(QStringLiteral("SELECT tablename & '.' & Fieldname & '=' & Status FROM myTABLE ORDER BY "
                           "tablename, Fieldname, Status"));
  // Sorted by name and then mark. Name stays unmarked because a Null Size is not compared against
  // the width. Code has two positions marked U. Extra is missing from the target and stays NEW. Of
  // the two Rate rows, one keeps NEW. Both MSys rows keep NEW, whatever their letter case, and the
  // quoted table name is found.
  EXPECT_EQ(fields.split('|'),
            QStringList({"MSysX.ID=NEW", "msysY.ID=NEW", "O'Brien.ID=------", "Staff.Code=---U-U", "Staff.Extra=NEW",
                         "Staff.Name=------", "Staff.Rate=------", "Staff.Rate=NEW", "Staff.StaffID=------"}));
  // Described as "+staffid" and built as "+StaffID": the key's letter case alone does not mark it.
  EXPECT_EQ(Rows(Description(), QStringLiteral("SELECT Indexname & '=' & Status FROM myINDEX")), "PrimaryKey=------");
  // The trailing line break alone marks qryBreak U, while qrySame gets five dashes.
  EXPECT_EQ(Rows(Description(), QStringLiteral("SELECT QueryName & '=' & Status FROM myQUERY ORDER BY QueryName")),
            "qryBreak=U|qrySame=-----");
  EXPECT_EQ(display.actions.first(), "Checking ... Farm32.mdb");
  // Twice here, with two queries described.
  EXPECT_EQ(display.actions.count("Checking Queries ... Farm32.mdb"), 2);
  EXPECT_TRUE(components.errorLog.Reports().empty()) << qPrintable(Reports());
}

// Positions count from 1. "------" at 1 gives "U-----" and at 6 gives "-----U". "---" at 5 lies
// past its end, so U is appended as "---U" without padding. An existing U stays: "U-----" at 3
// gives "U-U---".
TEST(MarkStatusChangedTest, PutsUAtThePositionOrAfterAShortStatus) {
  struct Case {
    const char* status;
    std::int16_t position;
    const char* result;
  } cases[] = {{"------", 1, "U-----"}, {"------", 6, "-----U"}, {"---", 5, "---U"}, {"U-----", 3, "U-U---"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarkStatusChanged(QString::fromLatin1(c.status), c.position), QString::fromLatin1(c.result)) << c.status;
  }
}

// The first call creates the missing property with False, the second only changes its value, and
// the type stays dbBoolean.
TEST_F(MarksTest, SetDBPropertyCreatesThenUpdates) {
  farm = Build(kTarget);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(korimo::test::ErrorOf([&] { db.Properties(QStringLiteral("DBUpdated")); }), dao::kErrPropertyNotFound);
  EXPECT_TRUE(SetDBProperty(db, QStringLiteral("DBUpdated"), dao::dbBoolean, vb::Variant(false)));
  EXPECT_FALSE(vb::CBool(db.Properties(QStringLiteral("DBUpdated")).Value()));
  EXPECT_TRUE(SetDBProperty(db, QStringLiteral("DBUpdated"), dao::dbBoolean, vb::Variant(true)));
  EXPECT_TRUE(vb::CBool(db.Properties(QStringLiteral("DBUpdated")).Value()));
  EXPECT_EQ(db.Properties(QStringLiteral("DBUpdated")).Type(), dao::dbBoolean);
  db.Close();
  // A closed database: no report, False.
  EXPECT_FALSE(SetDBProperty(db, QStringLiteral("DBUpdated"), dao::dbBoolean, vb::Variant(true)));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// IsDBUpdated gives False for a file whose DBUpdated is True and for a file that does not exist,
// and reports neither.
TEST_F(MarksTest, IsDBUpdatedIsFalseEvenForAFileThatCarriesTheProperty) {
  farm = Build(kTarget);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  ASSERT_TRUE(SetDBProperty(db, QStringLiteral("DBUpdated"), dao::dbBoolean, vb::Variant(true)));
  db.Close();
  EXPECT_FALSE(IsDBUpdated(session, farm));
  EXPECT_FALSE(IsDBUpdated(session, data + QStringLiteral("/Missing.mdb")));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(MarksTest, OpenAllDBChoosesTheDescriptionByTheExactFileName) {
  farm = Build(kTarget);
  const QString before = dbdump::DumpFile(farm, {true});
  // Only the letter case differs from "Cashbook.mdb", yet no description is found: the target is
  // still opened, the description is not, and no report is written.
  EXPECT_FALSE(OpenAllDB(session, QStringLiteral("cashbook.mdb"), farm));
  EXPECT_FALSE(session.TargetDB.IsNothing());
  EXPECT_TRUE(session.DescriptionDB.IsNothing());
  // The full pass ends on the same lookup, and the file's dump shows it unchanged afterwards.
  EXPECT_FALSE(UpdateDBSchema(session, QStringLiteral("cashbook.mdb"), farm));
  EXPECT_TRUE(OpenAllDB(session, QStringLiteral("Cashbook.mdb"), farm));
  session.TargetDB.Close();
  EXPECT_EQ(dbdump::DumpFile(farm, {true}), before);
  EXPECT_TRUE(components.errorLog.Reports().empty());

  // With the description file gone, OpenAllDB fails with exactly one file-not-found report from
  // OpenAllDB, and the target is still left open.
  ASSERT_TRUE(QFile::remove(Description()));
  EXPECT_FALSE(OpenAllDB(session, QStringLiteral("Farm32.mdb"), farm));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, dao::kErrFileNotFound);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" OpenAllDB"));
  EXPECT_FALSE(session.TargetDB.IsNothing());
}

// The descriptions the suite ships describe its data files as the builder makes them: a full
// pass on the demo data set finds every field as described and changes nothing but DBUpdated.
TEST_F(MarksTest, TheShippedDescriptionsFindTheDemoFilesAsDescribed) {
  // Runs the real step program with the structure steps installed, recording every fault point the
  // pass passes through.
  CopyOfDemo(temp);
  session.Steps = UpdateSteps::Program();
  InstallStructureSteps(session.Steps);
  QStringList points;
  session.FaultPoint = [&](const QString& point) { points << point; };
  // Drops every dump line that mentions DBUpdated, since the pass is expected to add that property
  // and nothing else.
  const auto withoutMark = [](QString dump) {
    QStringList lines = dump.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.contains(QLatin1String("DBUpdated")); });
    return lines.join(QLatin1Char('\n'));
  };
  for (const char* name : {"Farm32.mdb", "Wage32.mdb"}) {
    SCOPED_TRACE(name);
    const QString path = data + QLatin1Char('/') + QLatin1String(name);
    const QString before = dbdump::DumpFile(path, {true});
    points.clear();
    EXPECT_TRUE(UpdateDBSchema(session, QString::fromLatin1(name), path));
    // The name is read before the description is closed and replaced.
    const QString description = session.DescriptionDB.Name();
    session.DescriptionDB.Close();
    session.DescriptionDB = dao::Database();
    EXPECT_NE(Rows(description, QStringLiteral("SELECT Count(*) FROM myTABLE")), "0");
    // Every described field must end marked "------  DONE".
    EXPECT_EQ(Rows(description, QStringLiteral("SELECT Count(*) FROM myTABLE WHERE Status <> '------  DONE'")), "0");
    // No field was added, nothing was parked and no table was copied; copying relations is the one
    // copy allowed.
    for (const QString& point : points) {
      EXPECT_FALSE(point.startsWith(QLatin1String("new field")) || point.startsWith(QLatin1String("park")) ||
                   (point.startsWith(QLatin1String("copy ")) && point != QLatin1String("copy relations")))
          << qPrintable(point);
    }
    const QString after = dbdump::DumpFile(path, {true});
    EXPECT_TRUE(after.contains(QLatin1String("DBUpdated")));
    EXPECT_EQ(withoutMark(after), withoutMark(before));
  }
  EXPECT_TRUE(components.errorLog.Reports().empty()) << qPrintable(Reports());
}

}  // namespace
}  // namespace update::test
