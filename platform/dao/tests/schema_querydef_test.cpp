// Stored queries: their SQL kept byte for byte, run by name, opened as recordsets and used as
// tables by other queries; redefined, deleted, refused when their SQL does not parse.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// Three rows are added for each test: wages 100, fuel 40 and wages 120, so the totals by reference
// are fuel 40 and wages 220.
class SchemaQueryTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db = CashbookDatabase();
    AddTransaction(db, QStringLiteral("wages"), 100);
    AddTransaction(db, QStringLiteral("fuel"), 40);
    AddTransaction(db, QStringLiteral("wages"), 120);
  }
  Database db;
};

// Each text checks exact storage of one feature: a trailing semicolon, CRLF line breaks with
// doubled quotes and DISTINCTROW, lower case with extra spaces before, inside and after, and an
// action query.
const char* const kTexts[] = {
    "SELECT Reference, Sum(Amount) AS Total FROM Transactions GROUP BY Reference;",
    "SELECT DISTINCTROW Transactions.*\r\nFROM Transactions\r\nWHERE (((Transactions.Reference)=\"wages\"));\r\n",
    "  select *   from transactions  ",
    "UPDATE Transactions SET Transactions.Paid = True WHERE Transactions.Amount > 50",
};

TEST_F(SchemaQueryTest, SqlComesBackByteForByte) {
  for (size_t i = 0; i < std::size(kTexts); ++i) db.CreateQueryDef(QStringLiteral("q%1").arg(i), QString::fromUtf8(kTexts[i]));
  db.Close();
  // Reopening makes the SQL come back from the file rather than from the objects still in memory.
  db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  ASSERT_EQ(db.QueryDefs().Count(), static_cast<int>(std::size(kTexts)));
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(i);
    // Looking up "Q0" for a query made as "q0" checks that names match without case, and the
    // lookup by index checks that creation order and spelling are kept.
    EXPECT_EQ(db.QueryDefs(QStringLiteral("Q%1").arg(i)).SQL(), QString::fromUtf8(kTexts[i]));
    EXPECT_EQ(db.QueryDefs(static_cast<int>(i)).Name(), QStringLiteral("q%1").arg(i));
  }
  // q3 holds the UPDATE text, so it gets the same type value the next test expects for UPDATE, and
  // it returns no records.
  EXPECT_EQ(db.QueryDefs(QStringLiteral("q3")).Type(), 48);
  EXPECT_FALSE(db.QueryDefs(QStringLiteral("q3")).ReturnsRecords());
}

// The expected value depends on the kind of statement: SELECT with INTO differs from a plain
// SELECT, and CREATE, ALTER and DROP share one value.
TEST_F(SchemaQueryTest, EachKindOfStatementStoresItsQueryType) {
  const struct {
    const char* sql;
    int type;
  } kCases[] = {
      {"SELECT * FROM Transactions", 0},
      {"SELECT * INTO Copied FROM Transactions", 80},
      {"TRANSFORM Sum(Amount) SELECT Paid FROM Transactions GROUP BY Paid PIVOT Reference", 16},
      {"DELETE FROM Transactions WHERE Paid = True", 32},
      {"UPDATE Transactions SET Paid = True", 48},
      {"INSERT INTO Transactions (Amount) VALUES (1)", 64},
      {"CREATE TABLE Made (ID LONG)", 96},
      {"ALTER TABLE Transactions ADD COLUMN Note TEXT(20)", 96},
      {"DROP TABLE Transactions", 96},
  };
  // n gives each case its own name from k0 to k8, since reusing a name would be refused with
  // kErrObjectExists.
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sql);
    const QString name = QStringLiteral("k%1").arg(n++);
    db.CreateQueryDef(name, QString::fromUtf8(c.sql));
    // Type is read straight after creation, without reopening.
    EXPECT_EQ(db.QueryDefs(name).Type(), c.type);
  }
}

TEST_F(SchemaQueryTest, StoredQueriesRunOpenAndServeAsTables) {
  db.CreateQueryDef(QStringLiteral("qryTotals"), QString::fromUtf8(kTexts[0]));
  db.CreateQueryDef(QStringLiteral("qry Paid"), QString::fromUtf8(kTexts[3]));
  // As a recordset by name, through the QueryDef, and as a table of another query.
  Recordset byName = db.OpenRecordset(QStringLiteral("qryTotals"), dbOpenSnapshot);
  // The first grouped row is fuel, so the test relies on fuel coming before wages.
  EXPECT_EQ(vb::CStr(byName["Reference"].Value()), "fuel");
  // The lower-case name finds qryTotals.
  Recordset viaDef = db.QueryDefs(QStringLiteral("qrytotals")).OpenRecordset(dbOpenSnapshot);
  // The recordset is moved to its last row before RecordCount is read, so the count of 2 covers
  // both fuel and wages.
  viaDef.MoveLast();
  EXPECT_EQ(viaDef.RecordCount(), 2);
  Recordset joined = db.OpenRecordset(
      QStringLiteral("SELECT q.Total FROM qryTotals AS q WHERE q.Reference = 'wages'"), dbOpenSnapshot);
  // The stored query works as a table: its wages total is 100 + 120 = 220.
  EXPECT_EQ(vb::CDbl(joined["Total"].Value()), 220.0);
  // Executing: by name through the database and through the QueryDef.
  QueryDef paid = db.QueryDefs(QStringLiteral("qry Paid"));
  paid.Execute(dbFailOnError);
  // Only the rows with amounts 100 and 120 exceed 50, so two rows are affected.
  EXPECT_EQ(paid.RecordsAffected(), 2);
  // A stored action query, even with a space in its name, runs through Database.Execute by name;
  // it marks the same two rows again.
  db.Execute(QStringLiteral("qry Paid"));
  Recordset check = db.OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Transactions WHERE Paid"), dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(check["N"].Value()), 2);
  // A select query cannot be executed and raises kErrCannotExecuteSelect.
  EXPECT_EQ(ErrorOf([&] { db.QueryDefs(QStringLiteral("qryTotals")).Execute(); }), kErrCannotExecuteSelect);
}

TEST_F(SchemaQueryTest, RedefinedDeletedAndRefused) {
  QueryDef q = db.CreateQueryDef(QStringLiteral("qry Update Secondary heading names"),
                                 QStringLiteral("SELECT * FROM Transactions"));
  // SetSQL stores the new text at once, so it is visible through the collection without closing q.
  q.SetSQL(QStringLiteral("UPDATE Transactions SET Reference = 'x' WHERE Amount = 40;"));
  EXPECT_EQ(db.QueryDefs(QStringLiteral("qry Update Secondary heading names")).SQL(),
            "UPDATE Transactions SET Reference = 'x' WHERE Amount = 40;");
  // Changes the fuel row's Reference to 'x'; the row keeps its amount of 40.
  q.Execute();
  q.Close();
  struct Refusal {
    const char* name;
    const char* sql;
    int error;
  } refusals[] = {
      {"qry Update Secondary heading names", "SELECT 1", kErrObjectExists},
      {"transactions", "SELECT 1", kErrObjectExists},
      {"qryBroken", "SELEKT * FROM Transactions", 3129},
      {"qryBroken", "SELECT * FROM Transactions WHERE (Amount > ", 3075},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.sql);
    EXPECT_EQ(ErrorOf([&] { db.CreateQueryDef(QString::fromUtf8(r.name), QString::fromUtf8(r.sql)); }), r.error);
  }
  // A refused creation stores nothing under the name.
  EXPECT_EQ(ErrorOf([&] { db.QueryDefs(QStringLiteral("qryBroken")); }), kErrItemNotFound);
  // A redefinition that does not parse leaves the query as it was.
  EXPECT_NE(ErrorOf([&] { db.QueryDefs(0).SetSQL(QStringLiteral("UPDATE SET")); }), 0);
  EXPECT_TRUE(db.QueryDefs(0).SQL().startsWith(QStringLiteral("UPDATE Transactions")));
  // A query of a table the file lacks is kept; it fails when it runs.
  db.CreateQueryDef(QStringLiteral("qry_transbank"), QStringLiteral("SELECT * FROM Banks"));
  // The query was stored without checking for the Banks table; the missing table is reported only
  // when the query is opened.
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("qry_transbank")); }), kErrInputTableNotFound);
  // Deleting matches names without regard to case; deleting again finds nothing, and the count is
  // back to the single update query.
  db.QueryDefs().Delete(QStringLiteral("QRY_TRANSBANK"));
  EXPECT_EQ(ErrorOf([&] { db.QueryDefs().Delete(QStringLiteral("qry_transbank")); }), kErrItemNotFound);
  EXPECT_EQ(db.QueryDefs().Count(), 1);
  // A temporary query runs without being stored, and is stored when appended with a name.
  QueryDef temp = db.CreateQueryDef(QString(), QStringLiteral("DELETE FROM Transactions WHERE Amount = 40"));
  temp.Execute();
  EXPECT_EQ(db.QueryDefs().Count(), 1);
  temp.SetName(QStringLiteral("qryDelete"));
  // Giving the temporary query a name and appending it stores it with its SQL.
  db.QueryDefs().Append(temp);
  EXPECT_EQ(db.QueryDefs(QStringLiteral("qryDelete")).SQL(), "DELETE FROM Transactions WHERE Amount = 40");
}

TEST_F(SchemaQueryTest, SelectIntoCopiesTypesAndSizesWithoutKeys) {
  // Creates _Transactions from every column and all three rows of Transactions.
  db.Execute(QStringLiteral("SELECT [Transactions].* INTO [_Transactions] FROM [Transactions]"), dbFailOnError);
  TableDef copy = db.TableDefs(QStringLiteral("_Transactions"));
  TableDef original = db.TableDefs(QStringLiteral("Transactions"));
  // Fields are compared by position, so the copy must keep field order as well as each name, type
  // and size.
  ASSERT_EQ(copy.Fields().Count(), original.Fields().Count());
  for (int i = 0; i < copy.Fields().Count(); ++i) {
    SCOPED_TRACE(original.Fields(i).Name().toStdString());
    EXPECT_EQ(copy.Fields(i).Name(), original.Fields(i).Name());
    EXPECT_EQ(copy.Fields(i).Type(), original.Fields(i).Type());
    EXPECT_EQ(copy.Fields(i).Size(), original.Fields(i).Size());
  }
  // The copied TransactionsID loses the AutoNumber attribute, and no index, primary key included,
  // is copied.
  EXPECT_EQ(copy.Fields(QStringLiteral("TransactionsID")).Attributes() & dbAutoIncrField, 0);
  EXPECT_EQ(copy.Indexes().Count(), 0);
  EXPECT_EQ(copy.RecordCount(), 3);
  EXPECT_EQ(ErrorOf([&] {
              // Running the same SELECT INTO again is refused because the target table now exists.
              db.Execute(QStringLiteral("SELECT [Transactions].* INTO [_Transactions] FROM [Transactions]"), dbFailOnError);
            }),
            kErrTableExists);
  // Poured back, AutoNumber values included, and dropped.
  db.Execute(QStringLiteral("DELETE FROM Transactions"), dbFailOnError);
  // The copied TransactionsID values are inserted as given, so the maximum of 3 matches the
  // original three rows.
  db.Execute(QStringLiteral("INSERT INTO [Transactions] SELECT [_Transactions].* FROM [_Transactions]"), dbFailOnError);
  db.Execute(QStringLiteral("DROP TABLE [_Transactions]"), dbFailOnError);
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Max(TransactionsID) AS M FROM Transactions"), dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(rs["M"].Value()), 3);
  // Dropping _Transactions leaves Transactions as the only table counted.
  EXPECT_EQ(db.TableDefs().Count(), 1);
}

}  // namespace
}  // namespace dao::test
