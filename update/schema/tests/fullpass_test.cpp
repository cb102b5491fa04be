// The structure step from end to end (the full pass, then the index pass, on the work copy):
// relations follow the relations template, stored queries myQUERY, indexes myINDEX, and a step
// that cannot give the file its relations leaves it as it was.
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "update/driver/Leftovers.h"
#include "update/driver/UpdateSequence.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(20) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByName fields "+Name"
  index Undescribed fields "+Code;+Name"
table Pays
  field PayID autonumber
  field StaffID long
  index PrimaryKey primary unique fields "+PayID"
relation Stale table Staff foreigntable Pays attributes 0 fields StaffID = StaffID
query Same sql "SELECT * FROM Staff;"
query Changed sql "SELECT Name FROM Staff;"
query Kept sql "SELECT Code FROM Staff;"
rows Staff columns (StaffID, Name, Code)
  (1, "Ann", "A")
  (2, "Bob", "B")
rows Pays columns (PayID, StaffID)
  (1, 1)
  (2, 2)
)");

// The same tables, Name `NameSize` characters wide; the relation StaffPays in place of Stale;
// Changed with other SQL and Fresh a query more; Undescribed no longer described.
QString Wanted(int NameSize = 20, const QString& more = QString()) {
  return QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(%1) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByName fields "+Name"
table Pays
  field PayID autonumber
  field StaffID long
  index PrimaryKey primary unique fields "+PayID"
relation StaffPays table Staff foreigntable Pays attributes 0 fields StaffID = StaffID
query Same sql "SELECT * FROM Staff;"
query Changed sql "SELECT Name, Code FROM Staff;"
query Fresh sql "SELECT StaffID FROM Staff;"
)")
             .arg(NameSize) +
         more;
}

class FullPassTest : public SchemaTest {
 public:
  // The structure step as the data set's update runs it: its status, False also when a failure
  // ended it.
  bool RunStep(const QString& fileName) {
    bool status = false;
    try {
      status = StructurePasses(session, fileName, file);
    } catch (const std::exception&) {
      status = false;
    }
    for (dao::Database* db : {&session.TargetDB, &session.DescriptionDB}) {
      dao::CloseHandle(*db);
      *db = dao::Database();
    }
    return status;
  }

  QStringList Names(const std::function<QStringList(dao::Database&)>& of) {
    dao::Database db = dao::DBEngine().OpenDatabase(file);
    const QStringList names = of(db);
    db.Close();
    return names;
  }
  QStringList RelationNames() {
    return Names([](dao::Database& db) {
      QStringList names;
      for (int i = 0; i < db.Relations().Count(); ++i) names << db.Relations(i).Name();
      return names;
    });
  }
  QStringList IndexNames() {
    return Names([](dao::Database& db) {
      QStringList names;
      dao::Indexes indexes = db.TableDefs(QStringLiteral("Staff")).Indexes();
      for (int i = 0; i < indexes.Count(); ++i) names << indexes.Item(i).Name();
      names.sort();
      return names;
    });
  }
  QString QuerySql(const QString& name) {
    return Names([&](dao::Database& db) {
             try {
               return QStringList{db.QueryDefs(name).SQL()};
             } catch (const std::exception&) {
               return QStringList{QStringLiteral("missing")};
             }
           })
        .join(QString());
  }
  QString Template(const QString& name) const { return temp.CommonFolder() + QLatin1Char('/') + name; }

  QString file;
};

struct Case {
  const char* name;
  const char* fileName;
  QString wanted;
  // What the case changes after the files are built.
  std::function<void(FullPassTest&)> arrange;
  std::function<void(FullPassTest&, bool status, const QString& before)> check;
};

class FullPassCases : public FullPassTest, public testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"TheFileTakesTheTemplatesRelationsAndTheDescribedQueries", "Farm32.mdb", Wanted(), nullptr,
     [](FullPassTest& t, bool status, const QString&) {
       EXPECT_TRUE(status);
       // A relation the template lacks is gone; the template's is there and enforced.
       EXPECT_EQ(t.RelationNames(), QStringList{"StaffPays"});
       EXPECT_EQ(korimo::test::ErrorOf([&] {
                   FullPassTest::Exec(t.file, {QStringLiteral("INSERT INTO Pays (StaffID) VALUES (9)")});
                 }),
                 dao::kErrRelatedRecordRequired);
       // A differing query is made again from its description without a word; a new one is
       // announced; one the description does not list is left alone.
       EXPECT_EQ(t.QuerySql("Changed"), "SELECT Name, Code FROM Staff;");
       EXPECT_EQ(t.QuerySql("Fresh"), "SELECT StaffID FROM Staff;");
       EXPECT_EQ(t.QuerySql("Kept"), "SELECT Code FROM Staff;");
       EXPECT_EQ(t.QuerySql("Same"), "SELECT * FROM Staff;");
       EXPECT_TRUE(t.display.actions.contains("Creating Query ... Fresh"));
       EXPECT_FALSE(t.display.actions.join('\n').contains("Changed"));
       EXPECT_FALSE(t.display.actions.join('\n').contains("Same"));
       // Undescribed indexes of a table without a rebuilt field stay.
       EXPECT_EQ(t.IndexNames(), QStringList({"ByName", "PrimaryKey", "Undescribed"}));
       EXPECT_EQ(t.Reports(), "");
     }},
    {"ATemplateRelationOverAMissingTableIsLeftOutAndReported", "Farm32.mdb",
     Wanted(20, "table Ghost\n  field StaffID long\n"
                "relation StaffGhost table Staff foreigntable Ghost attributes 0 fields StaffID = StaffID\n"),
     [](FullPassTest& t) {
       // The description does not know Ghost, so the target never has it.
       FullPassTest::Exec(t.Description(), {QStringLiteral("DELETE FROM myTABLE WHERE tablename = 'Ghost'")});
     },
     [](FullPassTest& t, bool status, const QString&) {
       EXPECT_TRUE(status);
       EXPECT_EQ(t.RelationNames(), QStringList{"StaffPays"});
       ASSERT_EQ(t.components.errorLog.Reports().size(), 1u) << qPrintable(t.Reports());
       const auto& report = t.components.errorLog.Reports()[0];
       EXPECT_TRUE(report.sourceAndProcedure.endsWith(" CopyRelations")) << qPrintable(report.sourceAndProcedure);
       EXPECT_EQ(report.extra, "StaffGhost");
     }},
    {"CashbookTakesTheFarmTemplatesRelations", "Cashbook.mdb", Wanted(), nullptr,
     [](FullPassTest& t, bool status, const QString&) {
       EXPECT_TRUE(status);
       EXPECT_FALSE(QFileInfo::exists(t.Template(QStringLiteral("CashbookTemplate.mdb"))));
       EXPECT_EQ(t.RelationNames(), QStringList{"StaffPays"});
     }},
    {"AWidenedTextFieldsTableGetsItsDescribedIndexesBackOnly", "Farm32.mdb", Wanted(40), nullptr,
     [](FullPassTest& t, bool status, const QString&) {
       EXPECT_TRUE(status);
       EXPECT_EQ(t.IndexNames(), QStringList({"ByName", "PrimaryKey"}));
       EXPECT_EQ(t.Names([](dao::Database& db) {
         return QStringList{QString::number(db.TableDefs(QStringLiteral("Staff")).Fields(QStringLiteral("Name")).Size())};
       }),
                 QStringList{"40"});
       EXPECT_EQ(FullPassTest::Rows(t.file, QStringLiteral("SELECT StaffID, Name FROM Staff ORDER BY StaffID")),
                 "1,Ann|2,Bob");
       EXPECT_EQ(t.RelationNames(), QStringList{"StaffPays"});
       EXPECT_EQ(t.Reports(), "");
     }},
    {"AMissingTemplateBeforeAnyArmingPointLeavesTheFileAsItWas", "Wage32.mdb", Wanted(),
     [](FullPassTest& t) { QFile::remove(t.Template(QStringLiteral("WageTemplate.mdb"))); },
     [](FullPassTest& t, bool status, const QString& before) {
       EXPECT_FALSE(status);
       EXPECT_EQ(dbdump::DumpFile(t.file, {true}), before);
       EXPECT_EQ(t.RelationNames(), QStringList{"Stale"});
     }},
    {"AMissingTemplateAfterARebuiltFieldLeavesTheFileAsItWas", "Wage32.mdb", Wanted(40),
     [](FullPassTest& t) { QFile::remove(t.Template(QStringLiteral("WageTemplate.mdb"))); },
     [](FullPassTest& t, bool status, const QString& before) {
       EXPECT_FALSE(status);
       EXPECT_EQ(dbdump::DumpFile(t.file, {true}), before);
       EXPECT_EQ(t.RelationNames(), QStringList{"Stale"});
       // The copy's failure is told; the file is not compacted or renamed into place.
       EXPECT_EQ(t.Reports().count(" UpdateDBSchema"), 1) << qPrintable(t.Reports());
       EXPECT_FALSE(QFileInfo::exists(WorkCopyPath(t.file)));
     }},
};

TEST_P(FullPassCases, Step) {
  const Case& c = GetParam();
  const QString fileName = QString::fromLatin1(c.fileName);
  file = Build(kTarget, c.wanted, fileName,
               fileName == QLatin1String("Wage32.mdb") ? QStringLiteral("KRDBWage32.mdb")
                                                       : QStringLiteral("KRDBFarm32.mdb"));
  if (c.arrange) c.arrange(*this);
  const QString before = dbdump::DumpFile(file, {true});
  const bool status = RunStep(fileName);
  c.check(*this, status, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullPassCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A dump without the lines that name any of `names`.
QString Without(const QString& dump, const QStringList& names) {
  QStringList lines = dump.split(QLatin1Char('\n'));
  lines.removeIf([&](const QString& line) {
    return std::any_of(names.begin(), names.end(), [&](const QString& name) { return line.contains(name); });
  });
  return lines.join(QLatin1Char('\n'));
}

// The suite's own descriptions and templates describe its files as the builder makes them: the
// step changes nothing but the DBUpdated mark, finds every described index, and a second step
// finds nothing to do.
TEST_F(FullPassTest, TheShippedStructureRoundTrips) {
  CopyOfDemo(temp);
  for (const char* name : {"Farm32.mdb", "Wage32.mdb"}) {
    SCOPED_TRACE(name);
    file = data + QLatin1Char('/') + QLatin1String(name);
    const QString before = dbdump::DumpFile(file, {true});
    // The index pass's marks, as they stand when its work is about to be kept (the step puts the
    // shipped marks back at its end).
    const QString description = Description(DescriptionFileName(QString::fromLatin1(name)));
    QString unmatched;
    session.FaultPoint = [&](const QString& point) {
      if (point.startsWith(QLatin1String("sync ")))
        unmatched = Rows(description, QStringLiteral("SELECT Count(*) FROM myINDEX WHERE Status <> '------'"));
    };
    ASSERT_TRUE(RunStep(QString::fromLatin1(name)));
    session.FaultPoint = nullptr;
    const QString after = dbdump::DumpFile(file, {true});
    EXPECT_TRUE(after.contains(QLatin1String("\"DBUpdated\" type=1 value=true")));
    EXPECT_EQ(Without(after, {"DBUpdated"}), Without(before, {"DBUpdated"}));
    EXPECT_NE(Rows(description, QStringLiteral("SELECT Count(*) FROM myINDEX")), "0");
    EXPECT_EQ(unmatched, "0");

    ASSERT_TRUE(RunStep(QString::fromLatin1(name)));
    EXPECT_EQ(dbdump::DumpFile(file, {true}), after);
  }
  EXPECT_FALSE(display.actions.join('\n').contains(QLatin1String("Creating")));
  EXPECT_EQ(Reports(), "");
}

// An older wage database: a table, a field, an index and a relation fewer, a relation and a
// stored query more, a query with other SQL. The step brings it to the current structure with
// its rows; the query nobody describes stays, the relation nobody ships goes.
TEST_F(FullPassTest, AnOlderWageDatabaseBecomesTheCurrentOne) {
  const QString definitions = QStringLiteral(KORIMO_DATA_DEFINITIONS);
  const mkdata::DatabaseDef current = mkdata::ParseDefinition(
      QStringLiteral("database \"Wage32.mdb\"\ninclude \"Wage32.def\"\n"
                     "query qryTransTypes sql \"SELECT * FROM TransType;\"\n"
                     "query qryAdded sql \"SELECT TransType FROM TransType WHERE Added;\"\n"),
      QStringLiteral("Current.def"), definitions);

  mkdata::DatabaseDef older = current;
  const auto drop = [](auto& items, const QString& name) {
    const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.name == name; });
    ASSERT_NE(at, items.end()) << qPrintable(name);
    items.erase(at);
  };
  drop(older.tables, QStringLiteral("Version"));
  older.rowSets.erase(std::remove_if(older.rowSets.begin(), older.rowSets.end(),
                                     [](const mkdata::RowSet& rows) { return rows.table == QLatin1String("Version"); }),
                      older.rowSets.end());
  for (mkdata::TableDef& table : older.tables) {
    if (table.name == QLatin1String("Employees")) drop(table.fields, QStringLiteral("WageAccount"));
    if (table.name == QLatin1String("Wages")) drop(table.indexes, QStringLiteral("Date"));
  }
  drop(older.relations, QStringLiteral("TaxTypesTaxSteps"));
  mkdata::RelationDef extra;
  extra.name = QStringLiteral("PayIntervalEmployees");
  extra.table = QStringLiteral("PayInterval");
  extra.foreignTable = QStringLiteral("Employees");
  extra.fields = {{QStringLiteral("PayIntervalID"), QStringLiteral("PayIntervalID")}};
  older.relations.push_back(extra);
  older.queries[1].sql = QStringLiteral("SELECT TransTypeID FROM TransType;");
  older.queries.push_back({QStringLiteral("qryOwn"), QStringLiteral("SELECT * FROM PayInterval;"), {}, 0});

  // The common folder's description, relations template and skeleton are the current structure.
  QString header = ReadText(definitions + QStringLiteral("/KRDBWage32.def"));
  header.replace(QStringLiteral("describe \"Wage32.def\""), QString());
  mkdata::DatabaseDef description = mkdata::ParseDefinition(header, QStringLiteral("KRDBWage32.def"), definitions);
  for (mkdata::RowSet& rows : mkdata::DescriptionRows(current)) {
    rows.rowLines.assign(rows.rows.size(), 1);
    description.rowSets.push_back(rows);
  }
  mkdata::BuildDatabase(description, Description(QStringLiteral("KRDBWage32.mdb")));
  mkdata::BuildDatabase(current, Template(QStringLiteral("WageTemplate.mdb")));
  const QString skeleton = temp.Path(QStringLiteral("skeleton/Wage32.mdb"));
  mkdata::BuildDatabase(current, skeleton);
  file = data + QStringLiteral("/Wage32.mdb");
  mkdata::BuildDatabase(older, file);
  Exec(file, {QStringLiteral("INSERT INTO Employees (AddressID, PayIntervalID, TaxCode) VALUES (7, 1, 'M')"),
              QStringLiteral("INSERT INTO TaxSteps (TaxStepsID, taxtypeID, upperlimit, taxrate) VALUES (999, 1, 1, 0)")});
  const QString kept = QStringLiteral("SELECT * FROM TaxSteps ORDER BY TaxStepsID");
  const QString keptRows = Rows(file, kept);
  const QString employees = QStringLiteral("SELECT EmployeeID, AddressID, PayIntervalID, TaxCode FROM Employees");
  const QString employeeRows = Rows(file, employees);

  ASSERT_NE(dbdump::DumpFile(file), dbdump::DumpFile(skeleton));

  EXPECT_TRUE(RunStep(QStringLiteral("Wage32.mdb")));

  EXPECT_EQ(Without(dbdump::DumpFile(file), {"DBUpdated", "qryOwn"}), dbdump::DumpFile(skeleton));
  EXPECT_EQ(QuerySql(QStringLiteral("qryOwn")), "SELECT * FROM PayInterval;");
  EXPECT_EQ(Rows(file, kept), keptRows);
  EXPECT_EQ(Rows(file, employees), employeeRows);
  EXPECT_EQ(Reports(), "");
}

}  // namespace
}  // namespace update::test
