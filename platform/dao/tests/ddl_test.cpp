// Data definition in the dialect: CREATE TABLE, CREATE INDEX, ALTER TABLE, DROP, recorded in the
// catalogue exactly as the object model records the same tables, indexes and relations.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using DdlTest = DaoTest;

// A table's fields and indexes as text, without its name.
QString Describe(Database& db, const QString& table) {
  // Describe reads fields in collection order and then indexes in collection order, so two tables
  // compare equal only when both the attributes and the order of fields and indexes agree. The
  // table's name is left out so that tables made in different ways can be compared directly.
  QStringList out;
  TableDef td = db.TableDefs(table);
  for (int f = 0; f < td.Fields().Count(); ++f) {
    Field fld = td.Fields(f);
    // Eight placeholders, filled one at a time. Booleans and numbers print in whatever form
    // QString::arg gives them, which is enough for an equality check.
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
    // The two-argument arg fills %1 with the index name and %2 with its field text (for example
    // "+ID"). The four flags then fill %3 to %6.
    out << QStringLiteral("index %1 %2 %3 %4 %5 %6")
               .arg(idx.Name(), idx.Fields().Text())
               .arg(idx.Primary())
               .arg(idx.Unique())
               .arg(idx.Required())
               .arg(idx.IgnoreNulls());
  }
  return out.join(u'\n');
}

// The same table is built twice, once through TableDefs and once by one CREATE TABLE. Their
// descriptions must match line for line.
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
  // Indexes are appended PrimaryKey first, then ByName, because Describe lists them in collection
  // order. The DDL table is expected to end up with the same order.
  TableDef td = db.TableDefs(QStringLiteral("ByObjects"));
  Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
  pk.SetPrimary(true);
  pk.SetFields(QStringLiteral("+ID"));
  td.Indexes().Append(pk);
  Index byName = td.CreateIndex(QStringLiteral("ByName"));
  byName.SetUnique(true);
  // A leading "-" means descending, matching "Name DESC" in the statement. "+ID" matches the
  // ascending primary key.
  byName.SetFields(QStringLiteral("-Name"));
  td.Indexes().Append(byName);

  // "Code TEXT" has no size, so it is expected to take size 255 like the object-made Code field.
  // "DEFAULT 0" has to match the "0" default given to Num.
  db.Execute(QStringLiteral(
      "CREATE TABLE ByDdl (ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(40) NOT NULL, Notes MEMO, Age BYTE, "
      "Qty SHORT, Num LONG DEFAULT 0, Ratio SINGLE, Big DOUBLE, Pay CURRENCY, Born DATETIME, Active YESNO, Code TEXT, "
      "CONSTRAINT ByName UNIQUE (Name DESC))"));
  EXPECT_EQ(Describe(db, QStringLiteral("ByDdl")), Describe(db, QStringLiteral("ByObjects")));
}

// Text fields made by CREATE TABLE or ALTER TABLE ... ADD COLUMN show AllowZeroLength No but take
// "" from statements and recordsets, also after the file is opened again; the same field made
// through TableDefs refuses it.
TEST_F(DdlTest, DdlTextFieldsTakeAZeroLengthStringTableDefFieldsRefuseIt) {
  // Each of the two rounds adds two rows to ByDdl: one from INSERT and one from AddNew. Each round
  // ends by closing and reopening the file, so the second round checks that the behaviour survives
  // a reopen.
  Database db = NewDatabase();
  AddTable(db, QStringLiteral("ByObjects"), {{"Name", dbText, 40, -1, false, false}});
  db.Execute(QStringLiteral("CREATE TABLE ByDdl (Name TEXT(40), Notes MEMO)"), dbFailOnError);
  db.Execute(QStringLiteral("ALTER TABLE ByDdl ADD COLUMN Extra TEXT(10)"), dbFailOnError);
  // The catalogue reports AllowZeroLength as false for all three DDL fields, even though the
  // statements below store "" in them.
  for (const char* field : {"Name", "Notes", "Extra"})
    EXPECT_FALSE(db.TableDefs(QStringLiteral("ByDdl")).Fields(QString::fromLatin1(field)).AllowZeroLength()) << field;
  const QString path = db.Name();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    db.Execute(QStringLiteral("INSERT INTO ByDdl (Name, Notes, Extra) VALUES ('', '', '')"), dbFailOnError);
    // The UPDATE touches every row present at that point. In the second round this includes the
    // row the first round added through the recordset.
    db.Execute(QStringLiteral("UPDATE ByDdl SET Name = \"\", Extra = \"\""), dbFailOnError);
    Recordset rs = db.OpenRecordset(QStringLiteral("ByDdl"), dbOpenDynaset);
    rs.AddNew();
    // The final count of 4 requires this row, set from an empty QString, to compare equal to '' as
    // well. The fourth row is added after the last UPDATE, so the UPDATE cannot account for it.
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QString()));
    rs.Fields(QStringLiteral("Extra")).SetValue(vb::Variant(QString("")));
    rs.Update();
    rs.Close();
    // The same value is refused by the TableDefs-made field, both through a statement and through
    // a recordset. So ByObjects never gains a row.
    EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO ByObjects (Name) VALUES ('')"), dbFailOnError); }),
              kErrZeroLengthString);
    Recordset objects = db.OpenRecordset(QStringLiteral("ByObjects"), dbOpenDynaset);
    objects.AddNew();
    EXPECT_EQ(ErrorOf([&] { objects.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QString(""))); objects.Update(); }),
              kErrZeroLengthString);
    // CancelUpdate throws away the refused pending row before the recordset and database are
    // closed.
    objects.CancelUpdate();
    objects.Close();
    db.Close();
    // Reassigning db reopens the same file. The next round, and the count below, run against the
    // reopened database.
    db = DBEngine().OpenDatabase(path);
  }
  // ByDdl holds two rows per round, four in all, and each must read as ''.
  Recordset count = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM ByDdl WHERE Name = ''"), dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(count.Fields(0).Value()), 4);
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
  // Each type gets its own table, T1, T2 and so on, because CREATE TABLE on an existing name is
  // refused (see TheEngineErrors).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QString table = QStringLiteral("T%1").arg(++n);
    db.Execute(QStringLiteral("CREATE TABLE %1 (F %2)").arg(table, QString::fromLatin1(c.type)));
    Field f = db.TableDefs(table).Fields(0);
    EXPECT_EQ(f.Type(), c.fieldType);
    // Sizes are in bytes for fixed types. A bare TEXT gets 255, and MEMO or LONGTEXT report 0.
    EXPECT_EQ(f.Size(), c.size);
    // Only COUNTER and AUTOINCREMENT are expected to carry dbAutoIncrField. Both still report type
    // dbLong.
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
  // Staff has no row with StaffID 9, so the StaffPays relation refuses the payment row.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Pays (StaffID, Amount) VALUES (9, 1)"), dbFailOnError); }), 3201);
  EXPECT_EQ(db.Relations(QStringLiteral("StaffPays")).ForeignTable(), QStringLiteral("Pays"));

  db.Execute(QStringLiteral("CREATE UNIQUE INDEX ByName ON Staff (Name ASC) WITH IGNORE NULL"));
  Index ix = db.TableDefs(QStringLiteral("Staff")).Indexes(QStringLiteral("ByName"));
  EXPECT_TRUE(ix.Unique());
  EXPECT_TRUE(ix.IgnoreNulls());
  // 'TŪHOE' differs from the stored 'Tūhoe' only in case, including a non-ASCII letter. The unique
  // ByName index therefore treats them as the same and refuses the row.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Staff VALUES (2, 'TŪHOE')"), dbFailOnError); }), 3022);

  db.Execute(QStringLiteral("ALTER TABLE Staff ADD COLUMN Rate CURRENCY NOT NULL DEFAULT 0"));
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields(QStringLiteral("Rate")).Type(), dbCurrency);
  db.Execute(QStringLiteral("ALTER TABLE Staff ADD Started DATETIME"));
  db.Execute(QStringLiteral("ALTER TABLE Staff DROP COLUMN Started"));
  // 3 fields: StaffID, Name and Rate. Started was added and then dropped again.
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields().Count(), 3);

  db.Execute(QStringLiteral("ALTER TABLE Pays ADD CONSTRAINT OnePay UNIQUE (StaffID, Amount)"));
  EXPECT_TRUE(db.TableDefs(QStringLiteral("Pays")).Indexes(QStringLiteral("OnePay")).Unique());
  db.Execute(QStringLiteral("ALTER TABLE Pays DROP CONSTRAINT OnePay"));
  db.Execute(QStringLiteral("ALTER TABLE Pays DROP CONSTRAINT StaffPays"));
  // The OnePay drop removes only an index. Dropping StaffPays removes the table's only relation,
  // so the count falls to 0.
  EXPECT_EQ(db.Relations().Count(), 0);
  db.Execute(QStringLiteral("DROP INDEX ByName ON Staff"));
  db.Execute(QStringLiteral("DROP TABLE Pays"));
  // After Pays is dropped, only Staff is left in TableDefs.
  EXPECT_EQ(db.TableDefs().Count(), 1);
}

TEST_F(DdlTest, TheEngineErrors) {
  Database db = NewDatabase();
  // Staff gets two rows sharing StaffID 1 with names differing only in case, plus a row with a
  // Null StaffID. Several cases below depend on this data for their refusal.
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
    // No dbFailOnError option is passed, yet each refusal still has to come out as the given error
    // number.
    EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(c.sql)); }), c.number);
  }
  // nothing of a refused statement stays
  EXPECT_EQ(db.TableDefs().Count(), 1);
  // None of the index-creating statements above left an index behind.
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Indexes().Count(), 0);
}

// The rows of a query as text: "a,b|c,d".
QString Rows(Database& db, const QString& sql) {
  // Cells are joined by ',' and rows by '|'. Null prints as "Null" and any other value goes
  // through vb::CStr, so a Yes/No value reads "True" or "False".
  Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
  QStringList rows;
  while (!rs.EOF_()) {
    QStringList cells;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const vb::Variant v = rs.Fields(i).Value();
      cells << (v.IsNull() ? QStringLiteral("Null") : vb::CStr(v));
    }
    rows << cells.join(u',');
    rs.MoveNext();
  }
  return rows.join(u'|');
}

// A Yes/No field holds No until it is given a value, however it was made: a row added by a
// statement or a recordset without it reads No, not Null. A Null stored explicitly stays Null,
// also when the table is rebuilt.
TEST_F(DdlTest, AYesNoFieldWithoutAValueHoldsNo) {
  Database db = NewDatabase();
  // ByDdl gives no default to either Yes/No field. ByObjects gives Bit a default of "Yes", which
  // is why its Bit column reads True below.
  db.Execute(QStringLiteral("CREATE TABLE ByDdl (ID COUNTER, Name TEXT(10), Flag YESNO, Bit BIT)"), dbFailOnError);
  AddTable(db, QStringLiteral("ByObjects"),
           {{"ID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"Name", dbText, 10}, {"Flag", dbBoolean},
            {"Bit", dbBoolean, 0, -1, false, true, "Yes"}});
  db.Execute(QStringLiteral("CREATE TABLE Later (ID COUNTER, Name TEXT(10))"), dbFailOnError);
  // The 'before' row exists before Flag is added by ALTER TABLE and before Bit is appended through
  // TableDefs. It still has to read False in both.
  db.Execute(QStringLiteral("INSERT INTO Later (Name) VALUES ('before')"), dbFailOnError);
  db.Execute(QStringLiteral("ALTER TABLE Later ADD COLUMN Flag YESNO"), dbFailOnError);
  TableDef later = db.TableDefs(QStringLiteral("Later"));
  later.Fields().Append(later.CreateField(QStringLiteral("Bit"), dbBoolean));

  for (const char* table : {"ByDdl", "ByObjects", "Later"}) {
    SCOPED_TRACE(table);
    const QString name = QString::fromLatin1(table);
    // The INSERT names only Name, so Flag and Bit get no value from either the statement or the
    // recordset.
    db.Execute(QStringLiteral("INSERT INTO %1 (Name) VALUES ('statement')").arg(name), dbFailOnError);
    Recordset rs = db.OpenRecordset(name, dbOpenDynaset);
    rs.AddNew();
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QStringLiteral("recordset")));
    rs.Update();
    rs.Close();
  }
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Name, Flag, Bit FROM ByDdl ORDER BY ID")),
            QStringLiteral("statement,False,False|recordset,False,False"));
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Name, Flag, Bit FROM ByObjects ORDER BY ID")),
            QStringLiteral("statement,False,True|recordset,False,True"));
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Name, Flag, Bit FROM Later ORDER BY ID")),
            QStringLiteral("before,False,False|statement,False,False|recordset,False,False"));
  // Both rows of ByDdl match Flag = False, so the No they read is a stored value, not Null shown
  // as False.
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Count(*) FROM ByDdl WHERE Flag = False")), QStringLiteral("2"));
  // The field's own default stays as it was made: none.
  EXPECT_EQ(db.TableDefs(QStringLiteral("ByDdl")).Fields(QStringLiteral("Flag")).DefaultValue(), QString());

  db.Execute(QStringLiteral("INSERT INTO ByDdl (Name, Flag) VALUES ('null', Null)"), dbFailOnError);
  // Widening Name rebuilds the table. The explicit Null stored in Flag must survive that rebuild.
  db.Execute(QStringLiteral("ALTER TABLE ByDdl ALTER COLUMN Name TEXT(20)"), dbFailOnError);
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Flag FROM ByDdl WHERE Name = 'null'")), QStringLiteral("Null"));
}

TEST_F(DdlTest, AlterColumnGivesAFieldAnotherTypeAndSize) {
  Database db = NewDatabase();
  db.Execute(QStringLiteral("CREATE TABLE Staff (StaffID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Code TEXT(10), "
                            "Num TEXT(10), Pay DOUBLE, Hired TEXT(20), CONSTRAINT ByCode UNIQUE (Code))"));
  // Row 1 holds text that converts: '12' becomes a number and '15/01/2020' a date. Row 2 holds
  // Nulls, which must stay Null.
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'abc', '12', 10.25, '15/01/2020')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (2, 'xyz', Null, 0.1, Null)"), dbFailOnError);
  db.Execute(QStringLiteral("ALTER TABLE Staff ALTER COLUMN Code TEXT(40)"));
  db.Execute(QStringLiteral("ALTER TABLE Staff ALTER COLUMN Num LONG"));
  db.Execute(QStringLiteral("ALTER TABLE Staff ALTER Pay CURRENCY"));
  db.Execute(QStringLiteral("ALTER TABLE Staff ALTER COLUMN Hired DATETIME"));
  // recorded as a table made with those types
  db.Execute(QStringLiteral("CREATE TABLE Fresh (StaffID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Code TEXT(40), "
                            "Num LONG, Pay CURRENCY, Hired DATETIME, CONSTRAINT ByCode UNIQUE (Code))"));
  // The altered table must describe exactly like Fresh, including the ByCode index. toStdString
  // makes gtest print the two texts when they differ.
  EXPECT_EQ(Describe(db, QStringLiteral("Staff")).toStdString(), Describe(db, QStringLiteral("Fresh")).toStdString());
  // the values converted as the dialect converts them, the index kept
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT Code, Num + 1, Pay * 3, Year(Hired) FROM Staff ORDER BY StaffID")),
            QStringLiteral("abc,13,30.75,2020|xyz,Null,0.3,Null"));
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Pay FROM Staff WHERE StaffID = 1"), dbOpenSnapshot);
  EXPECT_TRUE(rs.Fields(0).Value().Holds<vb::Currency>());
  // 'ABC' matches the existing 'abc' under the case-insensitive ByCode index, which the type
  // change kept.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Staff (StaffID, Code) VALUES (3, 'ABC')"), dbFailOnError); }),
            3022);
}

TEST_F(DdlTest, AlterColumnThatCannotConvertChangesNothing) {
  Database db = NewDatabase();
  db.Execute(QStringLiteral("CREATE TABLE Staff (StaffID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(50), Qty LONG)"));
  db.Execute(QStringLiteral("CREATE TABLE Pays (PayID LONG, StaffID LONG, "
                            "CONSTRAINT StaffPays FOREIGN KEY (StaffID) REFERENCES Staff (StaffID))"));
  db.Execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'Tūhoe', 40000)"), dbFailOnError);
  // Snapshot taken so that, after every refused statement, the table can be checked as unchanged.
  const QString before = Describe(db, QStringLiteral("Staff"));
  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      {"ALTER TABLE Staff ALTER COLUMN Name LONG", 3421},      // text that is no number
      {"ALTER TABLE Staff ALTER COLUMN Qty SHORT", 3421},      // a number past the new type's range
      {"ALTER TABLE Staff ALTER COLUMN Name TEXT(3)", 3163},   // a text longer than the new size
      {"ALTER TABLE Staff ALTER COLUMN Nosuch LONG", 3381},
      {"ALTER TABLE Pays ALTER COLUMN StaffID DOUBLE", 3303},  // a related field keeps its type
      {"ALTER TABLE Staff ALTER COLUMN Qty WHATEVER", 3292},
      // CHECK belongs to the ANSI-92 mode of the later OLE DB provider, not to this dialect
      {"ALTER TABLE Staff ADD CONSTRAINT Positive CHECK (Qty > 0)", 3289},
      {"CREATE TABLE T (X LONG, CONSTRAINT Positive CHECK (X > 0))", 3289},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(c.sql)); }), c.number);
  }
  // None of the refused statements changed the table definition or the stored row.
  EXPECT_EQ(Describe(db, QStringLiteral("Staff")), before);
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT * FROM Staff")), QStringLiteral("1,Tūhoe,40000"));
}

// A Long field made AutoNumber takes over the row number with its values: a former AutoNumber
// keeps its values as a plain Long, and new rows are numbered past every number the table gave.
TEST_F(DdlTest, AlterColumnToCounterKeepsTheNumbersAndTheCounter) {
  Database db = NewDatabase();
  // OldID numbers the four rows 1 to 4. Deleting c and d leaves 1 and 2. NewID then gets 3 and 6.
  db.Execute(QStringLiteral("CREATE TABLE Staff (OldID COUNTER, NewID LONG, Name TEXT(20))"));
  for (const char* name : {"a", "b", "c", "d"})
    db.Execute(QStringLiteral("INSERT INTO Staff (Name) VALUES ('%1')").arg(QLatin1String(name)), dbFailOnError);
  db.Execute(QStringLiteral("DELETE FROM Staff WHERE Name IN ('c', 'd')"), dbFailOnError);
  db.Execute(QStringLiteral("UPDATE Staff SET NewID = OldID * 3"), dbFailOnError);

  db.Execute(QStringLiteral("ALTER TABLE Staff ALTER COLUMN NewID COUNTER"), dbFailOnError);

  // 17 is dbFixedField (1) plus dbAutoIncrField (16). OldID keeps only dbFixedField, so it becomes
  // a plain Long.
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields(QStringLiteral("NewID")).Attributes(), 17);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Staff")).Fields(QStringLiteral("OldID")).Attributes(), 1);
  // OldID is set by hand because it no longer numbers rows. NewID gets 7, one past its highest
  // value 6, even though OldID once handed out 4.
  db.Execute(QStringLiteral("INSERT INTO Staff (OldID, Name) VALUES (9, 'e')"), dbFailOnError);
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT OldID, NewID, Name FROM Staff ORDER BY NewID")),
            QStringLiteral("1,3,a|2,6,b|9,7,e"));

  // The counter stays past numbers the table gave and no longer holds.
  db.Execute(QStringLiteral("CREATE TABLE Gaps (ID LONG, Name TEXT(20))"));
  db.Execute(QStringLiteral("INSERT INTO Gaps VALUES (2, 'x')"), dbFailOnError);
  // Gaps has only the value 2, so the first number the new counter gives is 3.
  db.Execute(QStringLiteral("ALTER TABLE Gaps ALTER COLUMN ID COUNTER"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Gaps (Name) VALUES ('y')"), dbFailOnError);
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT ID, Name FROM Gaps ORDER BY ID")), QStringLiteral("2,x|3,y"));

  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      {"ALTER TABLE Twice ALTER COLUMN ID COUNTER", 3022},
      {"ALTER TABLE Nulls ALTER COLUMN ID COUNTER", 3058},
      {"ALTER TABLE Twice ALTER COLUMN Name COUNTER", 3219},
  };
  // Twice holds ID 1 twice and Nulls holds a row with no ID. This gives the first two cases their
  // refusals, and the third tries to make a text field a counter.
  db.Execute(QStringLiteral("CREATE TABLE Twice (ID LONG, Name TEXT(20))"));
  db.Execute(QStringLiteral("INSERT INTO Twice VALUES (1, 'x')"), dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Twice VALUES (1, 'y')"), dbFailOnError);
  db.Execute(QStringLiteral("CREATE TABLE Nulls (ID LONG, Name TEXT(20))"));
  db.Execute(QStringLiteral("INSERT INTO Nulls (Name) VALUES ('x')"), dbFailOnError);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(c.sql)); }), c.number);
  }
  // The refused conversions left Twice's rows, including the duplicate IDs, as they were.
  EXPECT_EQ(Rows(db, QStringLiteral("SELECT ID, Name FROM Twice ORDER BY Name")), QStringLiteral("1,x|1,y"));
}

}  // namespace
}  // namespace dao::test
