// Data definition in the dialect: CREATE TABLE, CREATE INDEX, ALTER TABLE, DROP, recorded in the
// catalogue exactly as the object model records the same tables, indexes and relations.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using DdlTest = DaoTest;

// A table's fields and indexes as text, without its name.
QString Describe(Database& db, const QString& table) {
  QStringList out;
  TableDef td = db.TableDefs(table);
  for (int f = 0; f < td.Fields().Count(); ++f) {
    Field fld = td.Fields(f);
    out << QStringLiteral("field %1 %2 %3 %4 %5 %6 %7 %8")
               .arg(fld.Name())
               .arg(fld.Type())
               .arg(fld.Size())
               .arg(fld.Attributes())
               .arg(fld.Required())
               .arg(fld.AllowZeroLength())
               .arg(fld.DefaultValue())
               .arg(fld.OrdinalPosition());
  }
  for (int i = 0; i < td.Indexes().Count(); ++i) {
    Index idx = td.Indexes(i);
    out << QStringLiteral("index %1 %2 %3 %4 %5 %6")
               .arg(idx.Name(), idx.Fields().Text())
               .arg(idx.Primary())
               .arg(idx.Unique())
               .arg(idx.Required())
               .arg(idx.IgnoreNulls());
  }
  return out.join(u'\n');
}

TEST_F(DdlTest, ATableMadeByDdlIsRecordedAsTableDefsRecordIt) {
  Database db = NewDatabase();
  // fields as CreateField makes them (zero-length texts not allowed)
  AddTable(db, QStringLiteral("ByObjects"),
           {{"ID", dbLong, 0, dbFixedField | dbAutoIncrField, false, false},
            {"Name", dbText, 40, -1, true, false},
            {"Notes", dbMemo, 0, -1, false, false},
            {"Age", dbByte, 0, -1, false, false},
            {"Qty", dbInteger, 0, -1, false, false},
            {"Num", dbLong, 0, -1, false, false, "0"},
            {"Ratio", dbSingle, 0, -1, false, false},
            {"Big", dbDouble, 0, -1, false, false},
            {"Pay", dbCurrency, 0, -1, false, false},
            {"Born", dbDate, 0, -1, false, false},
            {"Active", dbBoolean, 0, -1, false, false},
            {"Code", dbText, 255, -1, false, false}});
  TableDef td = db.TableDefs(QStringLiteral("ByObjects"));
  Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
  pk.SetPrimary(true);
  pk.SetFields(QStringLiteral("+ID"));
  td.Indexes().Append(pk);
  Index byName = td.CreateIndex(QStringLiteral("ByName"));
  byName.SetUnique(true);
  byName.SetFields(QStringLiteral("-Name"));
  td.Indexes().Append(byName);

  db.Execute(QStringLiteral(
      "CREATE TABLE ByDdl (ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(40) NOT NULL, Notes MEMO, Age BYTE, "
      "Qty SHORT, Num LONG DEFAULT 0, Ratio SINGLE, Big DOUBLE, Pay CURRENCY, Born DATETIME, Active YESNO, Code TEXT, "
      "CONSTRAINT ByName UNIQUE (Name DESC))"));
  EXPECT_EQ(Describe(db, QStringLiteral("ByDdl")), Describe(db, QStringLiteral("ByObjects")));
}

TEST_F(DdlTest, TypeNamesOfTheDialect) {
  struct Case {
    const char* type;
    int fieldType;
    int size;
    bool autoNumber;
  } cases[] = {
      {"TEXT(10)", dbText, 10, false},  {"CHAR(3)", dbText, 3, false},      {"TEXT", dbText, 255, false},
      {"MEMO", dbMemo, 0, false},       {"LONGTEXT", dbMemo, 0, false},     {"BYTE", dbByte, 1, false},
      {"SHORT", dbInteger, 2, false},   {"SMALLINT", dbInteger, 2, false},  {"LONG", dbLong, 4, false},
      {"INTEGER", dbLong, 4, false},    {"SINGLE", dbSingle, 4, false},     {"REAL", dbSingle, 4, false},
      {"DOUBLE", dbDouble, 8, false},   {"FLOAT", dbDouble, 8, false},      {"CURRENCY", dbCurrency, 8, false},
      {"MONEY", dbCurrency, 8, false},  {"DATETIME", dbDate, 8, false},     {"YESNO", dbBoolean, 1, false},
      {"BIT", dbBoolean, 1, false},     {"COUNTER", dbLong, 4, true},       {"AUTOINCREMENT", dbLong, 4, true},
  };
  Database db = NewDatabase();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QString table = QStringLiteral("T%1").arg(++n);
    db.Execute(QStringLiteral("CREATE TABLE %1 (F %2)").arg(table, QString::fromLatin1(c.type)));
    Field f = db.TableDefs(table).Fields(0);
    EXPECT_EQ(f.Type(), c.fieldType);
    EXPECT_EQ(f.Size(), c.size);
    EXPECT_EQ((f.Attributes() & dbAutoIncrField) != 0, c.autoNumber);
  }
}

TEST_F(DdlTest, IndexesColumnsAndConstraints) {
  Database db = NewDatabase();
  db.Execute(QStringLiteral("CREATE TABLE Staff (StaffID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(50))"));
  db.Execute(QStringLiteral("CREATE TABLE Pays (PayID COUNTER PRIMARY KEY, StaffID LONG, Amount MONEY, "
                            "CONSTRAINT StaffPays FOREIGN KEY (StaffID) REFERENCES Staff (StaffID))"));
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'Tūhoe')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Pays (StaffID, Amount) VALUES (1, 10.5)"), dbFailOnError);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Pays (StaffID, Amount) VALUES (9, 1)"), dbFailOnError); }), 3201);
  EXPECT_EQ(db.Relations(QStringLiteral("StaffPays")).ForeignTable(), QStringLiteral("Pays"));

  db.Execute(QStringLiteral("CREATE UNIQUE INDEX ByName ON Staff (Name ASC) WITH IGNORE NULL"));
  Index ix = db.TableDefs(QStringLiteral("Staff")).Indexes(QStringLiteral("ByName"));
  EXPECT_TRUE(ix.Unique());
  EXPECT_TRUE(ix.IgnoreNulls());
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Staff VALUES (2, 'TŪHOE')"), dbFailOnError); }), 3022);

  db.Execute(QStringLiteral("ALTER TABLE Staff ADD COLUMN Rate CURRENCY NOT NULL DEFAULT 0"));
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields(QStringLiteral("Rate")).Type(), dbCurrency);
  db.Execute(QStringLiteral("ALTER TABLE Staff ADD Started DATETIME"));
  db.Execute(QStringLiteral("ALTER TABLE Staff DROP COLUMN Started"));
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields().Count(), 3);

  db.Execute(QStringLiteral("ALTER TABLE Pays ADD CONSTRAINT OnePay UNIQUE (StaffID, Amount)"));
  EXPECT_TRUE(db.TableDefs(QStringLiteral("Pays")).Indexes(QStringLiteral("OnePay")).Unique());
  db.Execute(QStringLiteral("ALTER TABLE Pays DROP CONSTRAINT OnePay"));
  db.Execute(QStringLiteral("ALTER TABLE Pays DROP CONSTRAINT StaffPays"));
  EXPECT_EQ(db.Relations().Count(), 0);
  db.Execute(QStringLiteral("DROP INDEX ByName ON Staff"));
  db.Execute(QStringLiteral("DROP TABLE Pays"));
  EXPECT_EQ(db.TableDefs().Count(), 1);
}

TEST_F(DdlTest, TheEngineErrors) {
  Database db = NewDatabase();
  db.Execute(QStringLiteral("CREATE TABLE Staff (StaffID LONG, Name TEXT(50))"));
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'A')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'a')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Staff (Name) VALUES ('B')"), dbFailOnError);
  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      {"CREATE TABLE Staff (X LONG)", 3010},
      {"CREATE UNIQUE INDEX One ON Staff (StaffID)", 3022},
      {"CREATE UNIQUE INDEX One ON Staff (Name)", 3022},
      {"CREATE INDEX Key ON Staff (StaffID) WITH PRIMARY", 3058},
      {"ALTER TABLE Staff ADD CONSTRAINT PrimaryKey PRIMARY KEY (StaffID)", 3058},
      {"ALTER TABLE Staff ADD COLUMN Name TEXT(10)", 3380},
      {"ALTER TABLE Staff DROP COLUMN Rate", 3381},
      {"ALTER TABLE Nobody ADD COLUMN Rate MONEY", 3376},
      {"CREATE INDEX One ON Nobody (X)", 3376},
      {"CREATE TABLE T (X WHATEVER)", 3292},
      {"CREATE TABLE T (X TEXT(300))", 3292},
      {"CREATE TABLE T X LONG", 3290},
      {"ALTER TABLE Staff RENAME X", 3293},
      {"CREATE INDEX One Staff (X)", 3291},
      {"ALTER TABLE Staff DROP CONSTRAINT Nothing", 3371},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(c.sql)); }), c.number);
  }
  // nothing of a refused statement stays
  EXPECT_EQ(db.TableDefs().Count(), 1);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Indexes().Count(), 0);
}

}  // namespace
}  // namespace dao::test
