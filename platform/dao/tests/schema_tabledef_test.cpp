// Table definitions changed in place: fields appended to tables with rows (an AutoNumber
// numbering them), renamed and deleted with their data; tables renamed and deleted; indexes with
// their field text and flags, reported back exactly as they were written.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// Each test starts from a new file holding Stock with four fields in this order, Code (text of
// 10), Head, Price and Notes, and three rows whose Notes is never set.
class SchemaTableTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db = NewDatabase();
    AddTable(db, QStringLiteral("Stock"),
             {{"Code", dbText, 10}, {"Head", dbLong}, {"Price", dbCurrency}, {"Notes", dbMemo}});
    // The Head values 120, 4, 210 and the Price values 85.5, 400, 62.25 make ordering by Head give
    // RAM, EWE, LAMB and ordering by Price give LAMB, EWE, RAM, both different from insertion
    // order.
    const struct {
      const char* code;
      int head;
      double price;
    } rows[] = {{"EWE", 120, 85.5}, {"RAM", 4, 400}, {"LAMB", 210, 62.25}};
    Recordset rs = db.OpenRecordset(QStringLiteral("Stock"), dbOpenDynaset);
    // Rows go in as EWE, RAM, LAMB, and an AutoNumber appended later numbers them 1, 2, 3 in that
    // order.
    for (const auto& r : rows) {
      rs.AddNew();
      rs["Code"] = QString::fromUtf8(r.code);
      rs["Head"] = r.head;
      rs["Price"] = r.price;
      rs.Update();
    }
  }
  // Closes the database and opens the file at PathOf("Test.mdb") again, so the checks after it see
  // what was written to the file; tests fetch their TableDef and Field handles again afterwards.
  Database Reopen() {
    db.Close();
    db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
    return db;
  }
  // Gives the first column of each row of a snapshot query as text, in query order, with a Null
  // written as "Null" so it can be told apart from text.
  QStringList Column(const QString& sql) {
    QStringList out;
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    while (!rs.EOF_()) {
      out << (rs.Fields(0).Value().IsNull() ? QStringLiteral("Null") : vb::CStr(rs.Fields(0).Value()));
      rs.MoveNext();
    }
    return out;
  }
  Database db;
};

TEST_F(SchemaTableTest, AnAutoNumberAddedToATableWithRowsNumbersThem) {
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  Field id = td.CreateField(QStringLiteral("StockID"), dbLong);
  // Together the fixed and AutoNumber flags read back as 17, which is the value the refused second
  // field is given below.
  id.SetAttributes(dbFixedField | dbAutoIncrField);
  td.Fields().Append(id);
  Reopen();
  Field f = db.TableDefs(QStringLiteral("Stock")).Fields(QStringLiteral("StockID"));
  EXPECT_EQ(f.Attributes(), 17);
  // The field is appended after the four fields at positions 0 to 3.
  EXPECT_EQ(f.OrdinalPosition(), 4);
  // Ordering by Head gives RAM (4), EWE (120), LAMB (210), and their numbers 2, 1, 3 show the
  // existing rows were numbered in stored order: EWE 1, RAM 2, LAMB 3.
  EXPECT_EQ(Column(QStringLiteral("SELECT StockID FROM Stock ORDER BY Head")), (QStringList{"2", "1", "3"}));
  EXPECT_EQ(Column(QStringLiteral("SELECT Code FROM Stock ORDER BY StockID")), (QStringList{"EWE", "RAM", "LAMB"}));
  // The next row takes the next number; the other fields kept their values and properties.
  Recordset rs = db.OpenRecordset(QStringLiteral("Stock"), dbOpenDynaset);
  rs.AddNew();
  rs["Code"] = QStringLiteral("HOGG");
  rs.Update();
  // The three rows took 1 to 3, so the first new row gets 4.
  EXPECT_EQ(Column(QStringLiteral("SELECT StockID FROM Stock WHERE Code = 'HOGG'")), QStringList{"4"});
  EXPECT_EQ(Column(QStringLiteral("SELECT Price FROM Stock WHERE Code = 'LAMB'")), QStringList{"62.25"});
  EXPECT_EQ(db.TableDefs(QStringLiteral("Stock")).Fields(QStringLiteral("Code")).Size(), 10);
  rs.AddNew();
  // Eleven characters exceed Code's size of 10, and the error comes on assignment, before Update.
  EXPECT_EQ(ErrorOf([&] { rs["Code"] = QStringLiteral("ELEVEN CHAR"); }), kErrFieldTooSmall);
  // Discards the pending new row so the recordset is not left in add mode.
  rs.CancelUpdate();
  // A second AutoNumber is refused.
  td = db.TableDefs(QStringLiteral("Stock"));
  Field again = td.CreateField(QStringLiteral("Other"), dbLong);
  again.SetAttributes(17);
  // The table already has an AutoNumber, so Append refuses this one.
  EXPECT_EQ(ErrorOf([&] { td.Fields().Append(again); }), kErrInvalidOperation);
}

TEST_F(SchemaTableTest, FieldsAppendedToATableWithRowsHoldNull) {
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  // Born goes at position 4, after the four fields, and the existing rows are given no value.
  td.Fields().Append(td.CreateField(QStringLiteral("Born"), dbDate));
  Field text = td.CreateField(QStringLiteral("Tag"), dbText, 20);
  // Allowing zero-length text does not give the existing rows an empty string: the count below
  // finds Null in both new fields for all three rows.
  text.SetAllowZeroLength(true);
  td.Fields().Append(text);
  Reopen();
  TableDef again = db.TableDefs(QStringLiteral("Stock"));
  EXPECT_EQ(again.Fields().Count(), 6);
  EXPECT_EQ(again.Fields(QStringLiteral("Tag")).Size(), 20);
  EXPECT_TRUE(again.Fields(QStringLiteral("Tag")).AllowZeroLength());
  EXPECT_EQ(again.Fields(QStringLiteral("Born")).OrdinalPosition(), 4);
  EXPECT_EQ(Column(QStringLiteral("SELECT Count(*) FROM Stock WHERE Born Is Null AND Tag Is Null")), QStringList{"3"});
}

TEST_F(SchemaTableTest, ARenamedFieldKeepsItsDataAndProperties) {
  db.TableDefs(QStringLiteral("Stock")).Fields(QStringLiteral("Head")).SetName(QStringLiteral("Head_x"));
  Reopen();
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  // The old name is gone rather than kept as an alias.
  EXPECT_EQ(ErrorOf([&] { td.Fields(QStringLiteral("Head")); }), kErrItemNotFound);
  Field f = td.Fields(QStringLiteral("Head_x"));
  EXPECT_EQ(f.Type(), dbLong);
  EXPECT_EQ(f.OrdinalPosition(), 1);
  // The values moved with the rename: 4, 120, 210 are the Head values in numeric order.
  EXPECT_EQ(Column(QStringLiteral("SELECT Head_x FROM Stock ORDER BY Head_x")), (QStringList{"4", "120", "210"}));
  // Only the letter case changes: the column follows.
  td.Fields(QStringLiteral("Code")).SetName(QStringLiteral("CODE"));
  // Fields(1 - 1) is position 0, where Code stood, so the case-only rename kept the field in
  // place; it is read through a fresh lookup without reopening.
  EXPECT_EQ(db.TableDefs(QStringLiteral("Stock")).Fields(1 - 1).Name(), "CODE");
  // Field names compare without case, so "code" collides with "CODE" and Price keeps its name.
  EXPECT_EQ(ErrorOf([&] { td.Fields(QStringLiteral("Price")).SetName(QStringLiteral("code")); }), kErrFieldDefinedTwice);
}

TEST_F(SchemaTableTest, TheRebuildOfAFieldThroughAParkedColumn) {
  // How the update program rebuilds a field that differs: park it, add the new one, copy, drop.
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  // Parking the old field frees the name Code for the wider field.
  td.Fields(QStringLiteral("Code")).SetName(QStringLiteral("Code_x"));
  Field wider = td.CreateField(QStringLiteral("Code"), dbText, 50);
  // Position 0 puts the new field where the parked one stood, and this is checked after Reopen.
  wider.SetOrdinalPosition(0);
  td.Fields().Append(wider);
  // With dbFailOnError a row that fails to copy raises the error instead of being skipped.
  db.Execute(QStringLiteral("update [Stock] set [Code] = [Code_x]"), dbFailOnError);
  td.Fields().Delete(QStringLiteral("Code_x"));
  Reopen();
  TableDef after = db.TableDefs(QStringLiteral("Stock"));
  EXPECT_EQ(after.Fields().Count(), 4);
  EXPECT_EQ(after.Fields(QStringLiteral("Code")).Size(), 50);
  EXPECT_EQ(after.Fields(0).Name(), "Code");
  // These are the copied values in Head order: RAM (4), EWE (120), LAMB (210).
  EXPECT_EQ(Column(QStringLiteral("SELECT Code FROM Stock ORDER BY Head")), (QStringList{"RAM", "EWE", "LAMB"}));
}

TEST_F(SchemaTableTest, TablesRenamedAndDeletedAndListedByName) {
  AddTable(db, QStringLiteral("animals"), {{"ID", dbLong}});
  AddTable(db, QStringLiteral("Banks"), {{"ID", dbLong}});
  // Lists the table names by position, and it is called again after each change to see how the
  // collection is ordered.
  auto names = [&] {
    QStringList out;
    for (int i = 0; i < db.TableDefs().Count(); ++i) out << db.TableDefs(i).Name();
    return out;
  };
  // Only the three tables are listed, by name regardless of case and not by creation order, since
  // Stock was made first.
  EXPECT_EQ(names(), (QStringList{"animals", "Banks", "Stock"}));
  TableDef stock = db.TableDefs(QStringLiteral("Stock"));
  stock.SetName(QStringLiteral("_Stock"));
  EXPECT_EQ(stock.Name(), "_Stock");
  // The renamed table moves in the listing, which follows the names.
  EXPECT_EQ(names(), (QStringList{"_Stock", "animals", "Banks"}));
  // The rows came along with the rename.
  EXPECT_EQ(Column(QStringLiteral("SELECT Count(*) FROM [_Stock]")), QStringList{"3"});
  // Table names compare without case, so ANIMALS collides with animals.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Banks")).SetName(QStringLiteral("ANIMALS")); }), kErrObjectExists);
  db.TableDefs(QStringLiteral("animals")).SetName(QStringLiteral("Animals"));
  // The lookup for Delete also ignores case, so BANKS finds Banks.
  db.TableDefs().Delete(QStringLiteral("BANKS"));
  Reopen();
  EXPECT_EQ(names(), (QStringList{"_Stock", "Animals"}));
  // Deleting a table that is already gone raises an error instead of doing nothing.
  EXPECT_EQ(ErrorOf([&] { db.TableDefs().Delete(QStringLiteral("Banks")); }), kErrItemNotFound);
}

// Describes one index to set on Stock: fields is the text given to SetFields and reported is what
// Fields gives back after Reopen; required is never set, only expected on reading back.
struct IndexCase {
  const char* name;
  const char* fields;     // as set
  const char* reported;   // as read back
  bool primary, unique, ignoreNulls, required;
};

// The cases cover one ascending field, two fields with one descending, a field without a sign
// (read back with +), a bracketed field (read back bare), and a unique index; only the primary key
// should report Required.
const IndexCase kIndexCases[] = {
    {"PrimaryKey", "+Code", "+Code", true, true, false, true},
    {"HeadPrice", "+Head;-Price", "+Head;-Price", false, false, false, false},
    {"Plain", "Price", "+Price", false, false, false, false},
    {"Bracketed", "[Notes]", "+Notes", false, false, true, false},
    {"UniqueHead", "+Head", "+Head", false, true, true, false},
};

TEST_F(SchemaTableTest, IndexesReportTheirTextAndFlagsAsWritten) {
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  for (const IndexCase& c : kIndexCases) {
    Index idx = td.CreateIndex(QString::fromUtf8(c.name));
    idx.SetFields(QString::fromUtf8(c.fields));
    idx.SetPrimary(c.primary);
    idx.SetUnique(c.unique);
    idx.SetIgnoreNulls(c.ignoreNulls);
    // Indexes are appended in array order, which is the order they are read back by position
    // below.
    td.Indexes().Append(idx);
  }
  Reopen();
  TableDef again = db.TableDefs(QStringLiteral("Stock"));
  // ASSERT stops the test when the count is off, so the loop cannot read past the collection.
  ASSERT_EQ(again.Indexes().Count(), static_cast<int>(std::size(kIndexCases)));
  for (size_t i = 0; i < std::size(kIndexCases); ++i) {
    const IndexCase& c = kIndexCases[i];
    SCOPED_TRACE(c.name);
    Index idx = again.Indexes(static_cast<int>(i));
    EXPECT_EQ(idx.Name(), QString::fromUtf8(c.name));
    // Converting Fields to QString gives its text form, which is compared with reported.
    EXPECT_EQ(QString(idx.Fields()), QString::fromUtf8(c.reported));
    EXPECT_EQ(idx.Primary(), c.primary);
    EXPECT_EQ(idx.Unique(), c.unique);
    EXPECT_EQ(idx.IgnoreNulls(), c.ignoreNulls);
    EXPECT_EQ(idx.Required(), c.required);
  }
  // The lower-case name finds HeadPrice, so index lookup ignores case.
  Index two = again.Indexes(QStringLiteral("headprice"));
  ASSERT_EQ(two.Fields().Count(), 2);
  EXPECT_EQ(two.Fields()(1).Name(), "Price");
  // The minus in "+Head;-Price" became the descending flag on Price.
  EXPECT_EQ(two.Fields()(1).Attributes() & dbDescending, dbDescending);
  // The index orders a table-type recordset.
  Recordset rs = db.OpenRecordset(QStringLiteral("Stock"), dbOpenTable);
  // Seek follows the index order of Heads 4, 120, 210, so the first one above 100 is 120, which is
  // EWE.
  rs.SetIndex(QStringLiteral("UniqueHead"));
  rs.Seek(">", 100);
  EXPECT_EQ(vb::CStr(rs["Code"].Value()), "EWE");
}

TEST_F(SchemaTableTest, IndexesBuiltFromFieldsOfTheIndexOrOfTheTable) {
  // The table is built in full before it is appended, so its fields, the AutoNumber and both
  // indexes are created together.
  TableDef td = db.CreateTableDef(QStringLiteral("TaxTypes"));
  Field key = td.CreateField(QStringLiteral("TaxTypeID"), dbLong);
  key.SetAttributes(dbAutoIncrField);
  td.Fields().Append(key);
  td.Fields().Append(td.CreateField(QStringLiteral("TaxNumber"), dbLong));
  Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
  // The key's field comes from the table's CreateField, with no type, and only names the table
  // field.
  pk.Fields().Append(td.CreateField(QStringLiteral("TaxTypeID")));
  pk.SetPrimary(true);
  pk.SetRequired(true);
  pk.SetUnique(true);
  td.Indexes().Append(pk);
  Index number = td.CreateIndex(QStringLiteral("TaxNumber"));
  // This field comes from the index's own CreateField, and its descending flag becomes a minus in
  // the text form.
  Field down = number.CreateField(QStringLiteral("TaxNumber"));
  down.SetAttributes(dbDescending);
  number.Fields().Append(down);
  number.SetUnique(true);
  td.Indexes().Append(number);
  db.TableDefs().Append(td);
  // This is read before Reopen, from the appended index object.
  EXPECT_EQ(pk.Fields().Text(), "+TaxTypeID");
  Reopen();
  TableDef again = db.TableDefs(QStringLiteral("TaxTypes"));
  // Only the AutoNumber bit is checked; it was set here without the fixed flag.
  EXPECT_EQ(again.Fields(QStringLiteral("TaxTypeID")).Attributes() & dbAutoIncrField, dbAutoIncrField);
  EXPECT_EQ(QString(again.Indexes(QStringLiteral("PrimaryKey")).Fields()), "+TaxTypeID");
  EXPECT_TRUE(again.Indexes(QStringLiteral("PrimaryKey")).Primary());
  EXPECT_EQ(QString(again.Indexes(QStringLiteral("TaxNumber")).Fields()), "-TaxNumber");
  db.Execute(QStringLiteral("INSERT INTO TaxTypes (TaxNumber) VALUES (1)"), dbFailOnError);
  // The AutoNumber gives each insert its own key, so only the unique TaxNumber index collides on
  // the second 1.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO TaxTypes (TaxNumber) VALUES (1)"), dbFailOnError); }),
            kErrDuplicateValue);
}

TEST_F(SchemaTableTest, PrimaryKeysComeAndGoWithoutRebuildingTheTable) {
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
  pk.SetFields(QStringLiteral("+Code"));
  pk.SetPrimary(true);
  // The key is added to a table that already holds rows.
  td.Indexes().Append(pk);
  // Primary was set but Unique was not, yet a primary key reports itself unique.
  EXPECT_TRUE(td.Indexes(QStringLiteral("PrimaryKey")).Unique());
  // Each entry names the error Append raises: a second primary key, a name that differs from
  // PrimaryKey only in case, a field the table lacks, and no fields at all.
  struct Refusal {
    const char* name;
    const char* fields;
    bool primary;
    int error;
  } refusals[] = {
      {"Second", "+Head", true, kErrPrimaryKeyExists},
      {"primarykey", "+Head", false, kErrIndexExists},
      {"Missing", "+Nothing", false, kErrItemNotFound},
      {"Empty", "", false, kErrNoFields},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Index idx = td.CreateIndex(QString::fromUtf8(r.name));
    idx.SetFields(QString::fromUtf8(r.fields));
    idx.SetPrimary(r.primary);
    EXPECT_EQ(ErrorOf([&] { td.Indexes().Append(idx); }), r.error);
  }
  // The key refuses duplicates and Nulls.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Stock (Code) VALUES ('ewe')"), dbFailOnError); }),
            kErrDuplicateValue);
  // 'ewe' above collided with EWE despite its case; this row leaves Code Null and is refused
  // because a key field may not be Null.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Stock (Head) VALUES (1)"), dbFailOnError); }),
            kErrIndexNull);
  td.Indexes().Delete(QStringLiteral("PrimaryKey"));
  Reopen();
  EXPECT_EQ(db.TableDefs(QStringLiteral("Stock")).Indexes().Count(), 0);
  // With no key, a second EWE row is accepted, which gives duplicates.
  db.Execute(QStringLiteral("INSERT INTO Stock (Code) VALUES ('EWE')"), dbFailOnError);
  // Duplicates now present: a unique index on them is refused, a plain one is not.
  TableDef again = db.TableDefs(QStringLiteral("Stock"));
  Index unique = again.CreateIndex(QStringLiteral("Code"));
  unique.SetFields(QStringLiteral("+Code"));
  unique.SetUnique(true);
  // Building the unique index finds the two EWE rows and is refused.
  EXPECT_EQ(ErrorOf([&] { again.Indexes().Append(unique); }), kErrDuplicateValue);
  EXPECT_EQ(again.Indexes().Count(), 0);
  // There are three original rows plus the second EWE: the failed append left the data untouched.
  EXPECT_EQ(Column(QStringLiteral("SELECT Count(*) FROM Stock")), QStringList{"4"});
}

TEST_F(SchemaTableTest, AFieldInAnIndexIsDeletedOnlyAfterItsIndex) {
  TableDef td = db.TableDefs(QStringLiteral("Stock"));
  Index idx = td.CreateIndex(QStringLiteral("Head"));
  idx.SetFields(QStringLiteral("+Head"));
  td.Indexes().Append(idx);
  // Head is named by an index, so it cannot be deleted while that index exists.
  EXPECT_EQ(ErrorOf([&] { td.Fields().Delete(QStringLiteral("Head")); }), kErrFieldInIndex);
  // A renamed field takes its index along.
  td.Fields(QStringLiteral("Head")).SetName(QStringLiteral("Count"));
  // The field text follows the rename to Count, while the index keeps its own name Head.
  EXPECT_EQ(QString(td.Indexes(QStringLiteral("Head")).Fields()), "+Count");
  // Dropped by the dialect's statement, found by its table.
  db.Execute(QStringLiteral("DROP INDEX [Head] ON [Stock]"), dbFailOnError);
  // The SQL drop is seen through the same TableDef handle, with no Reopen.
  EXPECT_EQ(ErrorOf([&] { td.Indexes(QStringLiteral("Head")); }), kErrItemNotFound);
  td.Fields().Delete(QStringLiteral("Count"));
  Reopen();
  EXPECT_EQ(db.TableDefs(QStringLiteral("Stock")).Fields().Count(), 3);
  // The Price order 62.25, 85.5, 400 gives LAMB, EWE, RAM, and the remaining fields are intact.
  EXPECT_EQ(Column(QStringLiteral("SELECT Code FROM Stock ORDER BY Price")), (QStringList{"LAMB", "EWE", "RAM"}));
}

}  // namespace
}  // namespace dao::test
