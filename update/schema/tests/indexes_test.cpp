// The index pass: each index myINDEX lists marked against the target, the changed ones made
// again, the new ones made, the others left alone, then the target compacted.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "update/schema/IndexPass.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(30) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByName fields "+Name"
  index ByCode fields "+Code"
  index Undescribed fields "+Code;+Name"
)");

// The key's fields in other letters, ByName unique and descending, NewOne not yet made.
const QString kWanted = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(30) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+staffid"
  index ByName unique fields "-Name"
  index ByCode fields "+Code"
  index NewOne fields "+Name;+Code"
)");

class IndexesTest : public SchemaTest {
 protected:
  bool Run(const QString& fileName = QStringLiteral("Farm32.mdb")) {
    compacted = false;
    session.FaultPoint = [this](const QString& point) {
      if (point.startsWith(QLatin1String("compact "))) compacted = true;
    };
    const bool result = UpdateDBIndexes(session, fileName, farm);
    if (!session.DescriptionDB.IsNothing()) session.DescriptionDB.Close();
    session.DescriptionDB = dao::Database();
    return result;
  }
  QString Marks() {
    return Rows(Description(), QStringLiteral("SELECT Indexname, Status FROM myINDEX ORDER BY Indexname"));
  }
  QString Index(const QString& name) {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    QString text;
    try {
      const dao::Index index = db.TableDefs().Item(QStringLiteral("Staff")).Indexes().Item(name);
      text = index.Fields().Text() + (index.Primary() ? QStringLiteral(" primary") : QString()) +
             (index.Unique() ? QStringLiteral(" unique") : QString());
    } catch (const std::exception&) {
      text = QStringLiteral("missing");
    }
    db.Close();
    return text;
  }
  QString farm;
  bool compacted = false;
};

TEST_F(IndexesTest, DifferingIndexesAreMadeAgainAndNewOnesMadeTheRestUntouched) {
  farm = Build(kTarget, kWanted);

  EXPECT_TRUE(Run());

  EXPECT_TRUE(compacted);
  EXPECT_EQ(Marks(), "ByCode,------|ByName,U-U---|NewOne,NEW|PrimaryKey,------");
  EXPECT_EQ(Rows(Description(), "SELECT DISTINCT Status FROM myTABLE") +
                Rows(Description(), "SELECT DISTINCT Status FROM myQUERY"),
            "NEW");
  struct Case {
    const char* index;
    const char* expected;
  };
  for (const Case& c : {Case{"PrimaryKey", "+StaffID primary unique"}, Case{"ByName", "-Name unique"},
                        Case{"ByCode", "+Code"}, Case{"NewOne", "+Name;+Code"}, Case{"Undescribed", "+Code;+Name"}})
    EXPECT_EQ(Index(QString::fromLatin1(c.index)), QString::fromLatin1(c.expected)) << c.index;
  EXPECT_TRUE(display.actions.contains("Creating Indexes ... Staff.NewOne")) << display.actions.join('\n').toStdString();
  EXPECT_FALSE(display.actions.join('\n').contains("Staff.ByName"));
  EXPECT_TRUE(display.actions.contains("Checking ... Farm32.mdb"));
  EXPECT_EQ(Reports(), "");

  // A second run finds everything as described.
  const QString after = dbdump::DumpFile(farm, {true});
  display.actions.clear();
  EXPECT_TRUE(Run());
  EXPECT_EQ(Marks(), "ByCode,------|ByName,------|NewOne,------|PrimaryKey,------");
  EXPECT_FALSE(display.actions.join('\n').contains("Creating"));
  EXPECT_EQ(dbdump::DumpFile(farm, {true}), after);
}

TEST_F(IndexesTest, AnEmptyDescriptionChangesNoIndexButStillCompacts) {
  farm = Build(kTarget, kWanted);
  Exec(Description(), {QStringLiteral("DELETE FROM myINDEX")});
  const QString before = dbdump::DumpFile(farm, {false});

  EXPECT_TRUE(Run());

  EXPECT_TRUE(compacted);
  EXPECT_EQ(dbdump::DumpFile(farm, {false}), before);
  EXPECT_EQ(Rows(Description(), "SELECT DISTINCT Status FROM myTABLE"), "NEW");
}

TEST_F(IndexesTest, AnUnknownFileNameChangesNothing) {
  farm = Build(kTarget, kWanted);
  const QString before = dbdump::DumpFile(farm, {true});

  EXPECT_FALSE(Run(QStringLiteral("Other.mdb")));

  EXPECT_FALSE(compacted);
  session.TargetDB.Close();
  session.TargetDB = dao::Database();
  EXPECT_EQ(dbdump::DumpFile(farm, {true}), before);
}

TEST_F(IndexesTest, ARowOfAMissingTableIsReportedAndTheNextRowStillHandled) {
  farm = Build(kTarget, kWanted);
  // The changed ByName comes first and arms the pass; the missing table's row, then a new index.
  Exec(Description(),
       {QStringLiteral("DELETE FROM myINDEX WHERE Indexname <> 'ByName'"),
        QStringLiteral("INSERT INTO myINDEX (tablename, Indexname, Fields, [Primary], [Unique], Status) "
                       "VALUES ('Ghost', 'IX', '+ID', False, False, 'NEW')"),
        QStringLiteral("INSERT INTO myINDEX (tablename, Indexname, Fields, [Primary], [Unique], Status) "
                       "VALUES ('Staff', 'Late''One', '+Code', False, True, 'NEW')")});

  EXPECT_TRUE(Run());

  EXPECT_EQ(Reports().count("UpdateDBIndexes"), 1) << Reports().toStdString();
  EXPECT_EQ(Index(QStringLiteral("Late'One")), "+Code unique");
  EXPECT_EQ(Index(QStringLiteral("ByName")), "-Name unique");
  EXPECT_TRUE(compacted);

  // A name with a quote is found by the marking (the Ghost row, unarmed now, would end the pass).
  Exec(Description(), {QStringLiteral("DELETE FROM myINDEX WHERE tablename = 'Ghost'")});
  EXPECT_TRUE(Run());
  EXPECT_EQ(Rows(Description(), "SELECT Status FROM myINDEX WHERE Indexname = 'Late''One'"), "------");
}

}  // namespace
}  // namespace update::test
