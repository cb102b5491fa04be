// The refresh of translated texts on copies of the demo data set: BirthRank and Version made
// where an older file lacks them, the listed tables' language columns matched row by row, and a
// failure that leaves the data file as it was.
#include "update/language/krRefreshLang.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace update::test {
namespace {

using korimo::test::Exec;

// Each test works on a fresh copy of the demo data set: the data file under public documents and
// FarmTemplate.mdb in the common folder, with country 64 and English set in Korimo.ini.
class RefreshTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    farm = temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb");
    farmTemplate = temp.CommonFolder() + QStringLiteral("/FarmTemplate.mdb");
    ini = temp.CommonFolder() + QStringLiteral("/Korimo.ini");
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("64"), ini);
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("English"), ini);
  }
  // Only the template's file name is passed; the refresh finds the template in the common folder.
  bool Refresh(bool allTables = false) {
    return RefreshFarmTrans(session, farm, QStringLiteral("FarmTemplate.mdb"), allTables);
  }
  QString Dump() const { return dbdump::DumpFile(farm, {true}); }
  // Each row of a query as its values joined by "|", Null as "null".
  QStringList Rows(const QString& sql) const {
    QStringList rows;
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const vb::Variant v = rs.Fields(i).Value();
        values << (v.IsNull() ? QStringLiteral("null") : vb::CStr(v));
      }
      rows << values.join(QLatin1Char('|'));
    }
    db.Close();
    return rows;
  }
  // Tests match these names by their ending to tell which function made a report.
  QStringList Procedures() const {
    QStringList names;
    for (const suite::ErrorReport& r : components.errorLog.Reports()) names << r.sourceAndProcedure;
    return names;
  }
  // A table with a text key and two language columns in both files; the template lists it.
  void AddGrades() {
    for (const QString& file : {farm, farmTemplate}) {
      Exec(file, "CREATE TABLE Grades (Code TEXT(20), EnglishName TEXT(50), SpanishName TEXT(50))");
    }
    Exec(farmTemplate, "INSERT INTO Grades VALUES ('A', 'Prime', 'Primera')");
    // In SQL, the doubled quote stores one single quote, so the key is B"x' or 1=1; it matches the
    // data row only if the refresh uses it as a plain value.
    Exec(farmTemplate, "INSERT INTO Grades VALUES ('B\"x'' or 1=1', 'Second', 'Segunda')");
    // D exists only in the template, so no data row matches it and the test expects no new row; C,
    // below, exists only in the data file and keeps its texts.
    Exec(farmTemplate, "INSERT INTO Grades VALUES ('D', 'Missing', 'Falta')");
    Exec(farm, "INSERT INTO Grades VALUES ('A', 'old', 'viejo')");
    Exec(farm, "INSERT INTO Grades VALUES ('B\"x'' or 1=1', 'old', 'viejo')");
    Exec(farm, "INSERT INTO Grades VALUES ('C', 'kept', 'guardado')");
    // Listed as a system table, so a refresh without AllTables includes it.
    Exec(farmTemplate, "INSERT INTO LanguageTables (TableName, IDField, SystemTable) VALUES ('Grades', 'Code', True)");
  }

  suite::ScopedComponents components;
  UpdateSession session;
  QString farm;
  QString farmTemplate;
  QString ini;
};

// With both tables gone, the refresh makes BirthRank with six fields and a primary key on
// BirthingID, fills its four rows and writes Version 2. Because the language is English, only
// EnglishRank is filled. A second run leaves the dump as the first left it.
TEST_F(RefreshTest, AnOlderFileGetsBirthRankAndVersionWithTheTemplatesTexts) {
  Exec(farm, "DROP TABLE BirthRank");
  Exec(farm, "DROP TABLE Version");
  EXPECT_TRUE(Refresh());
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  const dao::TableDef birthRank = db.TableDefs(QStringLiteral("BirthRank"));
  QStringList fields;
  for (int i = 0; i < birthRank.Fields().Count(); ++i) fields << birthRank.Fields(i).Name();
  EXPECT_EQ(fields, QStringList({"BirthingID", "BirthRank", "EnglishRank", "SpanishRank", "PortugueseRank", "EnsaRank"}));
  ASSERT_EQ(birthRank.Indexes().Count(), 1);
  const dao::Index index = birthRank.Indexes(0);
  EXPECT_EQ(index.Name(), "BirthingID");
  EXPECT_TRUE(index.Primary());
  EXPECT_TRUE(index.Unique());
  EXPECT_EQ(index.Fields().Text(), "+BirthingID");
  db.Close();
  EXPECT_EQ(Rows("SELECT * FROM BirthRank ORDER BY BirthingID"),
            QStringList({"0|null|Unknown|null|null|null", "1|null|Single|null|null|null", "2|null|Twin|null|null|null",
                         "3|null|Triplet|null|null|null"}));
  EXPECT_EQ(Rows("SELECT Version, Language FROM Version"), QStringList({"2|English"}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
  const QString after = Dump();
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Dump(), after);
}

// Emptied tables get their rows again. Country 27 makes the language Ensa even though the ini
// still says English, so EnsaRank is filled, EnglishRank stays null and Version records "Ensa".
TEST_F(RefreshTest, TablesTheStructurePassMadeEmptyGetTheirRows) {
  Exec(farm, "DELETE FROM BirthRank");
  Exec(farm, "DELETE FROM Version");
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("27"), ini);
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Rows("SELECT BirthingID, EnglishRank, EnsaRank FROM BirthRank ORDER BY BirthingID"),
            QStringList({"0|null|Unknown", "1|null|Single", "2|null|Twin", "3|null|Triplet"}));
  EXPECT_EQ(Rows("SELECT Version, Language FROM Version"), QStringList({"2|Ensa"}));
}

// Only the English columns change: A and the quoted key take the template's English texts but keep
// "viejo", C is untouched, and D is not added.
TEST_F(RefreshTest, RowsAreMatchedOnATextKeyAsALiteral) {
  AddGrades();
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Rows("SELECT Code, EnglishName, SpanishName FROM Grades ORDER BY Code"),
            QStringList({"A|Prime|viejo", "B\"x' or 1=1|Second|viejo", "C|kept|guardado"}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// A template row with a null key fails the whole run. The data file is rolled back, and the report
// comes from Refreshtranslations.
TEST_F(RefreshTest, ATemplateRowWithoutAnIdLeavesTheDataFileAsItWas) {
  AddGrades();
  Exec(farmTemplate, "INSERT INTO Grades VALUES (Null, 'None', 'Ninguno')");
  // Nulling EnglishRank means any BirthRank refresh that outlived the failure would show up in the
  // dump.
  Exec(farm, "UPDATE BirthRank SET EnglishRank = Null");
  const QString before = Dump();
  EXPECT_FALSE(Refresh());
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(Procedures()[0].endsWith("  Refreshtranslations")) << Procedures()[0].toStdString();
}

TEST_F(RefreshTest, AnIdFieldTheDataTableLacksIsReported) {
  AddGrades();
  // The IDField names no field of the data table, so the run fails with one report and the data
  // file unchanged.
  Exec(farmTemplate, "UPDATE LanguageTables SET IDField = 'Code] OR 1=1 OR [Code' WHERE TableName = 'Grades'");
  const QString before = Dump();
  EXPECT_FALSE(Refresh());
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(components.errorLog.Reports().size(), 1u);
}

// Without an IDField, only the first template row's texts (Prime) go to the first data row; "old"
// and "kept" stay, read in insertion order.
TEST_F(RefreshTest, ATableWithoutAnIdFieldRefreshesItsFirstRowOnly) {
  AddGrades();
  Exec(farmTemplate, "UPDATE LanguageTables SET IDField = Null WHERE TableName = 'Grades'");
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Rows("SELECT EnglishName FROM Grades"), QStringList({"Prime", "old", "kept"}));
}

// With no system tables listed, the refresh succeeds and writes nothing, not even BirthRank's
// nulled texts.
TEST_F(RefreshTest, NothingListedIsNothingToDo) {
  Exec(farmTemplate, "UPDATE LanguageTables SET SystemTable = False");
  Exec(farm, "UPDATE BirthRank SET EnglishRank = Null");
  const QString before = Dump();
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Dump(), before);
  // All tables: BirthRank is listed after all.
  EXPECT_TRUE(Refresh(true));
  EXPECT_EQ(Rows("SELECT EnglishRank FROM BirthRank WHERE BirthingID = 2"), QStringList({"Twin"}));
}

// Without the SystemTable column, every listed table is refreshed, BirthRank and Grades alike, and
// nothing is reported.
TEST_F(RefreshTest, AnOlderTemplateWithoutSystemTableRefreshesEveryListedTable) {
  AddGrades();
  Exec(farmTemplate, "ALTER TABLE LanguageTables DROP COLUMN SystemTable");
  Exec(farm, "UPDATE BirthRank SET EnglishRank = Null");
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Rows("SELECT EnglishRank FROM BirthRank WHERE BirthingID = 1"), QStringList({"Single"}));
  EXPECT_EQ(Rows("SELECT EnglishName FROM Grades WHERE Code = 'A'"), QStringList({"Prime"}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Without TableName, RefreshFarmTrans reports once, returns false and leaves the data file
// unchanged.
TEST_F(RefreshTest, ATemplateListWithoutTableNamesIsReportedOnce) {
  Exec(farmTemplate, "ALTER TABLE LanguageTables DROP COLUMN TableName");
  const QString before = Dump();
  EXPECT_FALSE(Refresh());
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(Procedures()[0].endsWith("  RefreshFarmTrans continuing...")) << Procedures()[0].toStdString();
}

// Under Spanish, SpanishRank gets the template's text and the English column keeps its "x".
TEST_F(RefreshTest, AnotherLanguagesColumnsAreLeftAlone) {
  Exec(farm, "UPDATE BirthRank SET EnglishRank = 'x', SpanishRank = 'y'");
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("Spanish"), ini);
  EXPECT_TRUE(Refresh());
  EXPECT_EQ(Rows("SELECT EnglishRank, SpanishRank FROM BirthRank WHERE BirthingID = 1"), QStringList({"x|Único"}));
}

}  // namespace
}  // namespace update::test

namespace update::test {
namespace {

// Under German regional settings a decimal key is still written as the engine reads it.
TEST(RefreshRegionalTest, ADecimalKeyMatchesUnderGermanSettings) {
  // The temp folder runs under German regional settings, whose decimal separator is a comma.
  korimo::test::TempFolder temp(QStringLiteral("de_DE.UTF-8"));
  suite::ScopedComponents components;
  korimo::test::CopyDemo(temp);
  const QString farm = temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb");
  const QString farmTemplate = temp.CommonFolder() + QStringLiteral("/FarmTemplate.mdb");
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("English"), GetIniPath());
  for (const QString& file : {farm, farmTemplate}) Exec(file, "CREATE TABLE Weights (Grade DOUBLE, EnglishName TEXT(50))");
  Exec(farmTemplate, "INSERT INTO Weights VALUES (1.5, 'Heavy')");
  Exec(farm, "INSERT INTO Weights VALUES (1.5, 'old')");
  // A row at 15 sits beside the 1.5 row, so a key read at the wrong scale would send "Heavy" to
  // the wrong row; the checks expect 15 to stay "kept".
  Exec(farm, "INSERT INTO Weights VALUES (15, 'kept')");
  Exec(farmTemplate, "INSERT INTO LanguageTables (TableName, IDField, SystemTable) VALUES ('Weights', 'Grade', True)");
  UpdateSession session;
  // The refresh succeeds without AllTables because Weights is listed as a system table.
  EXPECT_TRUE(RefreshFarmTrans(session, farm, QStringLiteral("FarmTemplate.mdb"), false));
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(vb::CStr(korimo::test::FirstValue(db, QStringLiteral("SELECT EnglishName FROM Weights WHERE Grade > 10"))), "kept");
  EXPECT_EQ(vb::CStr(korimo::test::FirstValue(db, QStringLiteral("SELECT EnglishName FROM Weights WHERE Grade < 10"))), "Heavy");
  db.Close();
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace update::test
