// The catalogue kept in each file: every field property reported back as written, after the
// file is closed and opened again; hidden catalogue tables; plain SQLite files.
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/vb/Conversions.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

// Fixture for the catalogue tests: DaoTest's helpers, plus a maker of a small known file that the
// loops below rebuild under one name for each case.
class CatalogTest : public DaoTest {
 protected:
  // A fresh file of that name holding the table Stock (an AutoNumber ID, a Name of 20 characters).
  Database NewStockFile(const QString& file) {
    // Each case of a loop reuses the same file name, so whatever an earlier case left there is
    // removed first and every case starts from the two-field table alone.
    QFile::remove(PathOf(file));
    Database db = NewDatabase(file);
    AddTable(db, QStringLiteral("Stock"), {{"ID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"Name", dbText, 20}});
    return db;
  }
};

// What one field is written with (spec) against what it must report after reopening; size and
// attributes can differ from what was written, as with a text field of size 0.
struct PropertyCase {
  FieldSpec spec;
  int size;        // reported
  int attributes;  // reported
};

// A -1 in the attributes place leaves them unset, because the loop sets them only when not
// negative; such fields then report dbFixedField for fixed-width types and dbVariableField for
// text and memo. A text field written with size 0 ("Loose") comes back as 50, and a memo ("Notes")
// keeps 0.
const PropertyCase kPropertyCases[] = {
    {{"Key", dbLong, 0, dbFixedField | dbAutoIncrField}, 4, 17},
    {{"Flag", dbBoolean, 0, -1, false, false, "No"}, 1, dbFixedField},
    {{"Small", dbByte, 0, -1, true, false, "3"}, 1, dbFixedField},
    {{"Short", dbInteger}, 2, dbFixedField},
    {{"Whole", dbLong, 0, 1, true}, 4, 1},
    {{"Money", dbCurrency, 0, -1, false, false, "0"}, 8, dbFixedField},
    {{"Rate", dbSingle}, 4, dbFixedField},
    {{"Factor", dbDouble}, 8, dbFixedField},
    {{"When", dbDate, 0, -1, false, false, "=Date()"}, 8, dbFixedField},
    {{"Title", dbText, 25, 2, true, false, "\"none\""}, 25, 2},
    {{"Loose", dbText, 0, -1, false, true}, 50, dbVariableField},
    {{"Notes", dbMemo, 0, -1, false, true}, 0, dbVariableField},
};

// Writes one field of every type with all its properties, closes the file, and checks each
// property against a fresh read of the file's catalogue.
TEST_F(CatalogTest, EveryPropertyOfEveryTypeSurvivesReopening) {
  {
    Database db = NewDatabase();
    TableDef td = db.CreateTableDef(QStringLiteral("Every Type"));
    for (const PropertyCase& c : kPropertyCases) {
      Field f = td.CreateField(QString::fromUtf8(c.spec.name), c.spec.type, c.spec.size);
      if (c.spec.attributes >= 0) f.SetAttributes(c.spec.attributes);
      f.SetRequired(c.spec.required);
      f.SetAllowZeroLength(c.spec.allowZeroLength);
      if (c.spec.defaultValue) f.SetDefaultValue(QString::fromUtf8(c.spec.defaultValue));
      td.Fields().Append(f);
    }
    db.TableDefs().Append(td);
    // Closed before reopening, so the checks read what the file holds and not what this connection
    // kept in memory.
    db.Close();
  }
  Database db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  // Looked up in lower case while Name must keep the case it was written with.
  TableDef td = db.TableDefs(QStringLiteral("every type"));
  EXPECT_EQ(td.Name(), "Every Type");
  ASSERT_EQ(td.Fields().Count(), static_cast<int>(std::size(kPropertyCases)));
  for (size_t i = 0; i < std::size(kPropertyCases); ++i) {
    const PropertyCase& c = kPropertyCases[i];
    SCOPED_TRACE(c.spec.name);
    Field f = td.Fields(QString::fromUtf8(c.spec.name));
    EXPECT_EQ(f.Name(), QString::fromUtf8(c.spec.name));
    EXPECT_EQ(f.Type(), c.spec.type);
    EXPECT_EQ(f.Size(), c.size);
    EXPECT_EQ(f.Attributes(), c.attributes);
    EXPECT_EQ(f.Required(), c.spec.required);
    EXPECT_EQ(f.AllowZeroLength(), c.spec.allowZeroLength);
    EXPECT_EQ(f.DefaultValue(), c.spec.defaultValue ? QString::fromUtf8(c.spec.defaultValue) : QString());
    // Appended in table order without explicit positions, so each ordinal equals its index in
    // kPropertyCases.
    EXPECT_EQ(f.OrdinalPosition(), static_cast<int>(i));
    // A recordset's field reports the same.
    Recordset rs = db.OpenRecordset(QStringLiteral("Every Type"), dbOpenSnapshot);
    Field rf = rs.Fields(static_cast<int>(i));
    EXPECT_EQ(rf.Name(), f.Name());
    EXPECT_EQ(rf.Type(), f.Type());
    EXPECT_EQ(rf.Size(), f.Size());
    EXPECT_EQ(rf.SourceTable(), "Every Type");
  }
}

// Defaults from the definition must fill both a row inserted by SQL and a row added through a
// recordset; "=Date()" is an expression, evaluated when the row is made.
TEST_F(CatalogTest, NewRowsTakeTheDefaultsOfTheDefinition) {
  Database db = NewDatabase();
  AddTable(db, QStringLiteral("T"),
           {{"ID", dbLong, 0, 17}, {"Flag", dbBoolean, 0, -1, false, true, "Yes"}, {"Qty", dbInteger, 0, -1, false, true, "7"},
            {"Name", dbText, 10, -1, false, true, "\"n/a\""}, {"Day", dbDate, 0, -1, false, true, "=Date()"}});
  // Through a statement, which leaves the fields out.
  db.Execute(QStringLiteral("INSERT INTO T (ID) VALUES (5)"), dbFailOnError);
  // Through a recordset, which shows them at AddNew.
  Recordset rs = db.OpenRecordset(QStringLiteral("T"), dbOpenDynaset);
  rs.AddNew();
  // The default already shows in the buffer at AddNew, before Update writes the row.
  EXPECT_EQ(rs["Qty"].Value().Get<std::int16_t>(), 7);
  rs.Update();
  rs.Requery();
  // Two rows exist, but right after Requery only the current row has been visited, so the count is
  // 1.
  ASSERT_EQ(rs.RecordCount(), 1 + 0);  // rows visited so far
  // Walks both rows, the statement's first, and expects the same defaults in each.
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(rs["Flag"].Value().Get<bool>());
    EXPECT_EQ(rs["Qty"].Value().Get<std::int16_t>(), 7);
    EXPECT_EQ(rs["Name"].Value().Get<QString>(), "n/a");
    // Only checks that the date default was evaluated into a real date, well above zero, rather
    // than left empty.
    EXPECT_GT(rs["Day"].Value().Get<vb::Date>().days, 40000.0);
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.EOF_());
}

// Fields appended in the order C, A, B with positions 2, 0, 1; every recordset type and the
// TableDef must list them by position, so A, B, C.
TEST_F(CatalogTest, SelectStarListsFieldsInOrdinalOrder) {
  Database db = NewDatabase();
  TableDef td = db.CreateTableDef(QStringLiteral("T"));
  const char* names[] = {"C", "A", "B"};
  const int positions[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    Field f = td.CreateField(QString::fromUtf8(names[i]), dbLong);
    f.SetOrdinalPosition(positions[i]);
    td.Fields().Append(f);
  }
  db.TableDefs().Append(td);
  for (int type : {dbOpenTable, dbOpenDynaset, dbOpenSnapshot}) {
    Recordset rs = db.OpenRecordset(QStringLiteral("T"), type);
    ASSERT_EQ(rs.Fields().Count(), 3);
    EXPECT_EQ(rs.Fields(0).Name(), "A");
    EXPECT_EQ(rs.Fields(1).Name(), "B");
    EXPECT_EQ(rs.Fields(2).Name(), "C");
  }
  EXPECT_EQ(db.TableDefs("T").Fields(0).Name(), "A");
}

// CashbookDatabase brings Transactions, and adding Banks makes two; the catalogue's own tables are
// never counted, listed or found by name.
TEST_F(CatalogTest, CatalogueTablesAreHiddenAndLookupsIgnoreCase) {
  Database db = CashbookDatabase();
  AddTable(db, QStringLiteral("Banks"), {{"BanksID", dbLong}});
  TableDefs defs = db.TableDefs();
  ASSERT_EQ(defs.Count(), 2);
  // Listed by name, as the old engine listed them.
  EXPECT_EQ(defs(0).Name(), "Banks");
  EXPECT_EQ(defs(1).Name(), "Transactions");
  EXPECT_EQ(defs("BANKS").Name(), "Banks");
  EXPECT_EQ(ErrorOf([&] { defs("MSysTables"); }), kErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { defs("Nope"); }), kErrItemNotFound);
  // The name differs only in case, so it counts as the same table.
  EXPECT_EQ(ErrorOf([&] { AddTable(db, QStringLiteral("banks"), {{"X", dbLong}}); }), kErrTableExists);
  // A table with no fields is refused at Append.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs().Append(db.CreateTableDef(QStringLiteral("Empty"))); }), kErrNoFields);
  // Fields appended to an existing table and removed again.
  TableDef banks = defs("Banks");
  banks.Fields().Append(banks.CreateField(QStringLiteral("Name"), dbText, 30));
  EXPECT_EQ(banks.Fields("name").Size(), 30);
  // Goes after BanksID, which holds position 0.
  EXPECT_EQ(banks.Fields("Name").OrdinalPosition(), 1);
  banks.Fields().Delete(QStringLiteral("Name"));
  EXPECT_EQ(banks.Fields().Count(), 1);
  db.TableDefs().Delete(QStringLiteral("Banks"));
  EXPECT_EQ(db.TableDefs().Count(), 1);
}

// Opening a file under a folder that does not exist must fail with the engine's message, and must
// make neither the file nor the folder.
TEST_F(CatalogTest, MissingFileRaises3024AndCreatesNothing) {
  const QString path = PathOf("data/Farm32.mdb");
  try {
    DBEngine().OpenDatabase(path);
    FAIL() << "opened a missing file";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
    EXPECT_EQ(e.Description(), QStringLiteral("Could not find file '%1'.").arg(path));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(PathOf("data")));
}

// The file is made as Wage32.mdb and opened by an all-upper-case name; it holds no tables.
TEST_F(CatalogTest, FileNameIsFoundWithoutRegardToCase) {
  NewDatabase(QStringLiteral("Wage32.mdb")).Close();
  Database db = DBEngine().OpenDatabase(PathOf("WAGE32.MDB"));
  EXPECT_EQ(db.TableDefs().Count(), 0);
}

// The opening bytes imitate a header's words, but the file is no database, so it is refused with
// 3343 rather than read or turned into an empty one.
TEST_F(CatalogTest, AFileThatIsNoDatabaseRaises3343) {
  const QString path = temp.WriteFile("Farm32.mdb", QByteArray("Standard Jet DB") + QByteArray(200, '\x01'));
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path); }), kErrUnrecognizedFormat);
}

// A file made by plain SQLite, with no catalogue of its own, is described from its declared column
// types: INTEGER PRIMARY KEY as an AutoNumber Long, VARCHAR(30) as Text 30, NUMERIC as Double,
// DATETIME as Date, TEXT as Text 255, INT as Long.
TEST_F(CatalogTest, PlainSqliteFileIsDescribedFromDeclaredTypes) {
  const QString path = PathOf("plain.db");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE Stock (ID INTEGER PRIMARY KEY, Name VARCHAR(30) NOT NULL, Price NUMERIC, "
                         "Counted DATETIME, Tag TEXT DEFAULT 'x', Qty INT);"
                         "INSERT INTO Stock (Name, Price, Counted, Qty) VALUES ('Ewes', 12.5, 40000.5, 3);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  Database db = DBEngine().OpenDatabase(path);
  TableDef td = db.TableDefs(QStringLiteral("stock"));
  struct Expect {
    const char* name;
    int type;
    int size;
  } expected[] = {{"ID", dbLong, 4}, {"Name", dbText, 30}, {"Price", dbDouble, 8},
                  {"Counted", dbDate, 8}, {"Tag", dbText, 255}, {"Qty", dbLong, 4}};
  ASSERT_EQ(td.Fields().Count(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(td.Fields(i).Name(), expected[i].name);
    EXPECT_EQ(td.Fields(i).Type(), expected[i].type);
    EXPECT_EQ(td.Fields(i).Size(), expected[i].size);
  }
  EXPECT_EQ(td.Fields("ID").Attributes() & dbAutoIncrField, dbAutoIncrField);
  EXPECT_TRUE(td.Fields("Name").Required());
  // The SQL default 'x' is reported in quoted form, as field defaults are written.
  EXPECT_EQ(td.Fields("Tag").DefaultValue(), "\"x\"");
  Recordset rs = db.OpenRecordset(QStringLiteral("Stock"));
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "Ewes");
  // The stored REAL 40000.5 reads back as a Date with the same day value.
  EXPECT_EQ(rs["Counted"].Value().Get<vb::Date>().days, 40000.5);
  // Adding a table installs the catalogue beside the existing one, which keeps working.
  AddTable(db, QStringLiteral("Mobs"), {{"MobID", dbLong}});
  EXPECT_EQ(db.TableDefs().Count(), 2);
  rs.AddNew();
  rs["Name"] = "Rams";
  rs.Update();
  rs.MoveLast();
  // SQLite gives the INTEGER PRIMARY KEY the next rowid after the one existing row, so 2.
  EXPECT_EQ(rs["ID"].Value().Get<std::int32_t>(), 2);
}

// Opening a file again shares the catalogue read before only while the file still holds it: a
// change made by another tool between the two opens is seen, however small.
struct OutsideChange {
  const char* what;
  const char* sql;  // run by plain SQLite while the file is closed
  std::function<void(Database&)> check;
};

const OutsideChange kOutsideChanges[] = {
    {"a field made required in the catalogue's rows", "UPDATE MSysFields SET Required = 1 WHERE Name = 'Name'",
     [](Database& db) { EXPECT_TRUE(db.TableDefs("Stock").Fields("Name").Required()); }},
    {"a field's size in the catalogue's rows", "UPDATE MSysFields SET Size = 30 WHERE Name = 'Name'",
     [](Database& db) { EXPECT_EQ(db.TableDefs("Stock").Fields("Name").Size(), 30); }},
    {"a stored query's text", "UPDATE MSysQueries SET SqlText = 'SELECT ID FROM Stock' WHERE Name = 'Names'",
     [](Database& db) {
       EXPECT_EQ(db.QueryDefs("Names").SQL(), "SELECT ID FROM Stock");
       EXPECT_EQ(db.OpenRecordset(QStringLiteral("Names"), dbOpenSnapshot).Fields().Count(), 1);
     }},
    {"a stored query's text made longer than the whole catalogue was",
     "UPDATE MSysQueries SET SqlText = printf('SELECT ID FROM Stock WHERE Name <> ''%.40000c''', 'x') WHERE Name = 'Names'",
     [](Database& db) {
       const QString sql = QStringLiteral("SELECT ID FROM Stock WHERE Name <> '%1'").arg(QString(40000, QLatin1Char('x')));
       EXPECT_EQ(db.QueryDefs("Names").SQL(), sql);
       EXPECT_EQ(db.OpenRecordset(QStringLiteral("Names"), dbOpenSnapshot).Fields().Count(), 1);
     }},
    {"a column added", "ALTER TABLE Stock ADD COLUMN Extra INTEGER",
     [](Database& db) { EXPECT_EQ(db.TableDefs("Stock").Fields().Count(), 3); }},
    {"a table dropped with its catalogue rows", "DROP TABLE Stock; DELETE FROM MSysTables WHERE Name = 'Stock'",
     [](Database& db) { EXPECT_EQ(db.TableDefs().Count(), 0); }},
};

// For each change: a fresh file with a stored query, one open so a reading of its catalogue exists
// to be reused, the change made elsewhere, then a reopen that must show it.
TEST_F(CatalogTest, ACatalogueChangedByAnotherToolIsReadAnewOnOpening) {
  for (const OutsideChange& c : kOutsideChanges) {
    SCOPED_TRACE(c.what);
    const QString path = PathOf(QStringLiteral("Outside.mdb"));
    {
      Database db = NewStockFile(QStringLiteral("Outside.mdb"));
      db.CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT ID, Name FROM Stock"));
      db.Close();
    }
    // Read once as it was built.
    DBEngine().OpenDatabase(path).Close();
    RunElsewhere(path, c.sql);
    Database db = DBEngine().OpenDatabase(path);
    c.check(db);
    db.Close();
  }
}


// A file last changed long before it is read: its next open may take the reading by the file's
// state alone, and a change by another tool, of the same size and in the same second, is still
// seen.
TEST_F(CatalogTest, ACatalogueChangedByAnotherToolLongAfterTheFileWasWrittenIsReadAnew) {
  std::vector<QString> paths;
  for (size_t i = 0; i < std::size(kOutsideChanges); ++i) {
    const QString file = QStringLiteral("Settled%1.mdb").arg(i);
    Database db = NewStockFile(file);
    db.CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT ID, Name FROM Stock"));
    db.Close();
    paths.push_back(PathOf(file));
  }
  // Puts each file's last write seconds in the past before any of them is opened again.
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  for (size_t i = 0; i < std::size(kOutsideChanges); ++i) {
    const OutsideChange& c = kOutsideChanges[i];
    SCOPED_TRACE(c.what);
    // Read twice as it was built, the second time by its state.
    DBEngine().OpenDatabase(paths[i]).Close();
    // The second open may reuse the first reading by the file's state alone; it must still show
    // the size as built.
    EXPECT_EQ(DBEngine().OpenDatabase(paths[i]).TableDefs("Stock").Fields("Name").Size(), 20);
    // Some of these changes leave the file's size as it was and land within the same second.
    RunElsewhere(paths[i], c.sql);
    Database db = DBEngine().OpenDatabase(paths[i]);
    c.check(db);
    db.Close();
  }
}

}  // namespace
}  // namespace dao::test

namespace dao::test {
namespace {

// A file kept open while another program or another connection of this one changes its
// structure: the next use of the catalogue sees the change, whether it moved SQLite's schema or
// only the catalogue's rows and generation.
struct ChangeWhileOpen {
  const char* what;
  std::function<void(const QString& path)> change;
  std::function<void(Database&)> check;
};

const ChangeWhileOpen kChangesWhileOpen[] = {
    {"another program adds a column", [](const QString& path) { RunElsewhere(path, "ALTER TABLE Stock ADD COLUMN Extra INTEGER"); },
     [](Database& db) {
       EXPECT_EQ(db.TableDefs("Stock").Fields().Count(), 3);
       // A recordset on the table has the new column and writes it.
       Recordset rs = db.OpenRecordset(QStringLiteral("Stock"), dbOpenDynaset);
       EXPECT_EQ(rs.Fields().Count(), 3);
       rs.AddNew();
       rs["Name"] = QStringLiteral("added");
       // Lower case on purpose: the recordset finds the new column without regard to case.
       rs["extra"] = 7;
       rs.Update();
       rs.Close();
       Recordset added = db.OpenRecordset(QStringLiteral("SELECT Extra FROM Stock WHERE Name = 'added'"), dbOpenSnapshot);
       EXPECT_EQ(vb::CLng(added.Fields(0).Value()), 7);
     }},
    {"another program changes a field's row and the generation",
     [](const QString& path) {
       // The second statement raises the catalogue's generation along with the field row, so both
       // the rows and the generation move.
       RunElsewhere(path,
              "UPDATE MSysFields SET Size = 30 WHERE Name = 'Name'; UPDATE MSysCatalogVersion SET Value = "
              "CAST(Value AS INTEGER) + 1 WHERE Name = 'Generation'");
     },
     [](Database& db) {
       EXPECT_EQ(db.TableDefs("Stock").Fields("Name").Size(), 30);
       EXPECT_EQ(db.OpenRecordset(QStringLiteral("Stock"), dbOpenTable).Fields("Name").Size(), 30);
     }},
    {"another connection adds a field",
     [](const QString& path) {
       Database other = DBEngine().OpenDatabase(path);
       TableDef stock = other.TableDefs(QStringLiteral("Stock"));
       stock.Fields().Append(stock.CreateField(QStringLiteral("Count"), dbLong));
       other.Close();
     },
     [](Database& db) {
       Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Stock"), dbOpenSnapshot);
       EXPECT_EQ(rs.Fields().Count(), 3);
       EXPECT_EQ(rs.Fields(2).Name(), "Count");
     }},
    {"another connection stores a query",
     [](const QString& path) {
       Database other = DBEngine().OpenDatabase(path);
       other.CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT Name FROM Stock"));
       other.Close();
     },
     [](Database& db) { EXPECT_EQ(db.QueryDefs(QStringLiteral("Names")).SQL(), "SELECT Name FROM Stock"); }},
};

// Each case first writes rows and uses the catalogue with the file open, then has the change made
// and checks it twice: once at once, and once after another write by this connection.
TEST_F(CatalogTest, AnOpenFileSeesTheStructureAnotherConnectionChanged) {
  for (const ChangeWhileOpen& c : kChangesWhileOpen) {
    SCOPED_TRACE(c.what);
    Database db = NewStockFile(QStringLiteral("Open.mdb"));
    // Rows written and read by this connection before and after: its own commits move the file's
    // data version as another's do.
    AddTable(db, QStringLiteral("Log"), {{"Line", dbLong}});
    db.Execute(QStringLiteral("INSERT INTO Log (Line) VALUES (1)"), dbFailOnError);
    EXPECT_EQ(db.TableDefs("Stock").Fields().Count(), 2);
    EXPECT_EQ(db.TableDefs("Stock").Fields("Name").Size(), 20);
    // A row added through a recordset on the table before the change.
    Recordset before = db.OpenRecordset(QStringLiteral("Stock"), dbOpenDynaset);
    before.AddNew();
    before["Name"] = QStringLiteral("before");
    before.Update();
    EXPECT_EQ(before.Fields("Name").Size(), 20);
    before.Close();
    c.change(PathOf(QStringLiteral("Open.mdb")));
    c.check(db);
    // Checked again after a write of its own, so what was noticed of the change is not lost at
    // this connection's next commit.
    db.Execute(QStringLiteral("INSERT INTO Log (Line) VALUES (2)"), dbFailOnError);
    c.check(db);
    db.Close();
  }
}

}  // namespace
}  // namespace dao::test

namespace dao::test {
namespace {

// Changes this connection makes inside a transaction of the workspace that has written (the
// file's write lock held, so no other connection changes the file meanwhile): its next use of the
// catalogue sees each, and what a failed statement takes back is gone again.
struct OwnChange {
  const char* what;
  std::function<void(Database&)> change;
  std::function<void(Database&)> check;
};

const OwnChange kOwnChanges[] = {
    {"a column added by SQL",
     [](Database& db) { db.Execute(QStringLiteral("ALTER TABLE Stock ADD COLUMN Extra LONG"), dbFailOnError); },
     [](Database& db) {
       Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Stock"), dbOpenSnapshot);
       EXPECT_EQ(rs.Fields().Count(), 3);
     }},
    {"a stored query", [](Database& db) { db.CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT Name FROM Stock")); },
     [](Database& db) { EXPECT_EQ(db.QueryDefs(QStringLiteral("Names")).SQL(), "SELECT Name FROM Stock"); }},
    {"a table made by SELECT INTO whose rows fail, taken back",
     [](Database& db) {
       // CInt of 100000 or more, which every ID of 1 or more gives, overflows CInt's range, so the
       // statement fails partway and the table it began must be taken back.
       EXPECT_NE(ErrorOf([&] { db.Execute(QStringLiteral("SELECT CInt(ID * 100000) AS Big INTO Copy FROM Stock"), dbFailOnError); }),
                 0);
     },
     [](Database& db) {
       EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Copy")); }), kErrItemNotFound);
       // Only Stock and Log remain.
       EXPECT_EQ(db.TableDefs().Count(), 2);
     }},
    {"a table made by DDL whose key names no field of it, taken back",
     [](Database& db) {
       EXPECT_NE(ErrorOf([&] {
                   // The key names a field the table lacks, so the DDL fails, and neither the
                   // catalogue nor SQLite may keep Made.
                   db.Execute(QStringLiteral("CREATE TABLE Made (A LONG, CONSTRAINT Key PRIMARY KEY (Missing))"),
                              dbFailOnError);
                 }),
                 0);
     },
     [](Database& db) {
       EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Made")); }), kErrItemNotFound);
       EXPECT_NE(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Made"), dbOpenDynaset); }), 0);
     }},
};

// BeginTrans alone takes no lock; the first insert opens the transaction and takes the write lock,
// so every change in the case happens inside it.
TEST_F(CatalogTest, ItsOwnStructureChangesInsideItsTransactionAreSeenAtOnce) {
  for (const OwnChange& c : kOwnChanges) {
    SCOPED_TRACE(c.what);
    Database db = NewStockFile(QStringLiteral("Own.mdb"));
    AddTable(db, QStringLiteral("Log"), {{"Line", dbLong}});
    db.Execute(QStringLiteral("INSERT INTO Stock (Name) VALUES ('first')"), dbFailOnError);
    Workspace ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    // A row written, and the catalogue used, in the transaction before the change.
    db.Execute(QStringLiteral("INSERT INTO Log (Line) VALUES (1)"), dbFailOnError);
    EXPECT_EQ(db.TableDefs("Stock").Fields().Count(), 2);
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Stock"), dbOpenTable).Fields("Name").Size(), 20);
    c.change(db);
    c.check(db);
    db.Execute(QStringLiteral("INSERT INTO Log (Line) VALUES (2)"), dbFailOnError);
    c.check(db);
    // Checked a third time after the commit, once the write lock is given up.
    ws.CommitTrans();
    c.check(db);
    db.Close();
  }
}

}  // namespace
}  // namespace dao::test
