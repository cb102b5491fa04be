// Recordsets over SQL text: FindFirst and its kin, and a dynaset over a DISTINCTROW join that
// adds and edits rows of its base tables.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// Each test gets a fresh Farm32.mdb with three tables. Secondary Codes has four rows. Addresses
// has two rows, and Employees has one row that points at Addresses 1.
class DynasetTest : public DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase(QStringLiteral("Farm32.mdb"));
    AddTable(db, QStringLiteral("Secondary Codes"),
             {{"Secondary Codes ID", dbLong}, {"Main Code ID", dbLong}, {"Description", dbText, 50}});
    // Three codes have Main Code ID 4 and one has 5. The find tests rely on this: with Main Code
    // ID 4 the first match is 401001 and the last is 402001.
    const int codes[][2] = {{401001, 4}, {401002, 4}, {402001, 4}, {501002, 5}};
    Recordset rs = db.OpenRecordset(QStringLiteral("Secondary Codes"), dbOpenTable);
    for (const auto& c : codes) {
      rs.AddNew();
      rs["Secondary Codes ID"] = c[0];
      rs["Main Code ID"] = c[1];
      rs["Description"] = QStringLiteral("Code %1").arg(c[0]);
      rs.Update();
    }
    // The inserts give no key, so the table numbers its rows. Smith gets AddressID 1, Jones gets
    // 2, and the one employee gets EmployeeID 1 at a Rate of 25. The join test expects these
    // numbers.
    AddTable(db, QStringLiteral("Addresses"), {{"AddressID", dbLong, 0, 17}, {"BusName", dbText, 100}});
    AddTable(db, QStringLiteral("Employees"),
             {{"EmployeeID", dbLong, 0, 17}, {"AddressID", dbLong}, {"Rate", dbCurrency}});
    db.Execute(QStringLiteral("INSERT INTO Addresses (BusName) VALUES ('Smith')"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO Addresses (BusName) VALUES ('Jones')"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO Employees (AddressID, Rate) VALUES (1, 25)"), dbFailOnError);
  }
  Database db;
};

TEST_F(DynasetTest, FindFirstAndItsKinSetNoMatch) {
  // Dynaset, snapshot and table recordsets must all give the same find results, starting from the
  // row each find lands on.
  for (int type : {dbOpenDynaset, dbOpenSnapshot, dbOpenTable}) {
    SCOPED_TRACE(type);
    Recordset rs = db.OpenRecordset(QStringLiteral("Secondary Codes"), type);
    rs.FindFirst(QStringLiteral("[Secondary Codes ID] = 401002"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(vb::CStr(rs["Description"].Value()), "Code 401002");
    // FindNext searches forward from the current row (401002), so it skips 401001 and stops at
    // 402001. FindPrevious then goes back to 401002.
    rs.FindNext(QStringLiteral("[Main Code ID] = 4"));
    EXPECT_EQ(vb::CLng(rs["Secondary Codes ID"].Value()), 402001);
    rs.FindPrevious(QStringLiteral("[Main Code ID] = 4"));
    EXPECT_EQ(vb::CLng(rs["Secondary Codes ID"].Value()), 401002);
    rs.FindLast(QStringLiteral("[Main Code ID] = 4"));
    EXPECT_EQ(vb::CLng(rs["Secondary Codes ID"].Value()), 402001);
    const QByteArray at = rs.Bookmark();
    // A find that fails sets NoMatch and leaves the row from FindLast current. The bookmark
    // comparison below checks this.
    rs.FindFirst(QStringLiteral("[Secondary Codes ID] = 999999"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Bookmark(), at);  // the current row stays
    rs.FindFirst(QStringLiteral("Description = 'code 501002'"));  // text compares without case
    EXPECT_FALSE(rs.NoMatch());
  }
}

TEST_F(DynasetTest, DistinctRowJoinAddsAndEditsRowsOfTheBaseTables) {
  // Both base tables must take writes. Ordering by EmployeeID makes the added employee the last
  // row for MoveLast.
  Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW Employees.*, Addresses.BusName FROM Employees INNER JOIN Addresses "
                     "ON Employees.AddressID = Addresses.AddressID ORDER BY Employees.EmployeeID;"),
      dbOpenDynaset);
  ASSERT_TRUE(rs.Updatable());
  EXPECT_EQ(rs["BusName"].SourceTable(), "Addresses");
  rs.AddNew();
  // The new employee points at Jones (AddressID 2). Rate is given as text, which the Currency
  // field converts.
  rs["AddressID"] = 2;
  rs["Rate"] = "30.50";
  rs.Update();
  rs.MoveLast();
  // The added row gets EmployeeID 2, after the existing employee 1. Its BusName comes from the
  // joined Addresses row and is not stored in Employees.
  EXPECT_EQ(vb::CLng(rs["EmployeeID"].Value()), 2);
  EXPECT_EQ(vb::CStr(rs["BusName"].Value()), "Jones");  // read through the join
  rs.Edit();
  rs["Rate"] = 31;
  // One Update writes Rate to the Employees row and BusName to Addresses row 2. The count check
  // below shows that no new address row was made.
  rs["BusName"] = "Jones Ltd";
  rs.Update();

  Recordset employees = db.OpenRecordset(QStringLiteral("SELECT * FROM Employees WHERE EmployeeID = 2"), dbOpenSnapshot);
  // Currency is held scaled by 10000, so 31 is stored as 310000.
  EXPECT_EQ(employees["Rate"].Value().Get<vb::Currency>().raw, 310000);
  Recordset addresses = db.OpenRecordset(QStringLiteral("SELECT BusName FROM Addresses WHERE AddressID = 2"), dbOpenSnapshot);
  EXPECT_EQ(vb::CStr(addresses["BusName"].Value()), "Jones Ltd");
  EXPECT_EQ(db.OpenRecordset(QStringLiteral("Addresses"), dbOpenTable).RecordCount(), 2);
}

TEST_F(DynasetTest, ComputedColumnsAndQueriesThatCannotBeEditedSaySo) {
  Recordset sum = db.OpenRecordset(QStringLiteral("SELECT Sum(Rate) AS Total FROM Employees"), dbOpenDynaset);
  EXPECT_FALSE(sum.Updatable());
  // The only rate is 25, so the sum's raw value is 250000.
  EXPECT_EQ(sum["Total"].Value().Get<vb::Currency>().raw, 250000);
  EXPECT_EQ(ErrorOf([&] { sum.Edit(); }), kErrReadOnly);
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT EmployeeID, Rate * 2 AS Doubled FROM Employees"), dbOpenDynaset);
  // Edit works on a query with a computed column. Only assigning to the computed field itself
  // raises an error.
  rs.Edit();
  EXPECT_EQ(ErrorOf([&] { rs["Doubled"] = 1; }), kErrFieldCannotBeUpdated);
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Nowhere")); }), kErrInputTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Employees WHERE Nobody = 1")); }),
            kErrTooFewParameters);
  // A table-type recordset needs a table name, so SQL text is refused.
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Employees"), dbOpenTable); }),
            kErrInvalidOperation);
}

// An append-only dynaset reads none of the table's rows, yet adds rows whose AutoNumber, bookmark
// and values read back as a full dynaset's would; its own rows are found, moved to and edited.
TEST_F(DynasetTest, AppendOnlyShowsOnlyTheRowsAddedThroughIt) {
  // An append-only dynaset behaves the same whether opened on a table name or on SQL text. Each
  // pass adds two rows to Addresses.
  for (const QString& source : {QStringLiteral("Addresses"), QStringLiteral("SELECT * FROM Addresses")}) {
    SCOPED_TRACE(source.toStdString());
    Recordset rs = db.OpenRecordset(source, dbOpenDynaset, dbAppendOnly);
    EXPECT_TRUE(rs.Updatable());
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), kErrNoCurrentRecord);
    rs.FindFirst(QStringLiteral("BusName = 'Smith'"));
    EXPECT_TRUE(rs.NoMatch());

    rs.AddNew();
    rs["BusName"] = "Brown";
    rs.Update();
    // LastModified is the bookmark of the row just saved. Setting it makes that row current, so
    // its AutoNumber can be read.
    rs.SetBookmark(rs.LastModified());
    const std::int32_t brown = vb::CLng(rs["AddressID"].Value());
    EXPECT_EQ(vb::CStr(rs["BusName"].Value()), "Brown");
    rs.AddNew();
    rs["BusName"] = "Green";
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    // In the first pass Brown gets 3 and Green gets 4. In the second pass they get 5 and 6.
    EXPECT_EQ(vb::CLng(rs["AddressID"].Value()), brown + 1);  // numbered after the rows it does not show

    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveFirst();
    EXPECT_EQ(vb::CStr(rs["BusName"].Value()), "Brown");
    rs.FindFirst(QStringLiteral("BusName = 'Jones'"));
    EXPECT_TRUE(rs.NoMatch());
    rs.FindFirst(QStringLiteral("BusName = 'Green'"));
    ASSERT_FALSE(rs.NoMatch());
    rs.Edit();
    rs["BusName"] = "Green Ltd";
    rs.Update();
    // Requery reads the table again but still shows none of its rows, including those added
    // through this recordset.
    rs.Requery();
    EXPECT_TRUE(rs.EOF_());  // read again: still none of the table's rows
    rs.Close();
  }
  Recordset all = db.OpenRecordset(QStringLiteral("SELECT BusName FROM Addresses ORDER BY AddressID"), dbOpenSnapshot);
  QStringList names;
  for (; !all.EOF_(); all.MoveNext()) names << vb::CStr(all["BusName"].Value());
  // Each of the two passes left Brown and Green Ltd, after the two fixture rows.
  EXPECT_EQ(names, QStringList({"Smith", "Jones", "Brown", "Green Ltd", "Brown", "Green Ltd"}));
}

TEST_F(DynasetTest, AppendOnlyIsForDynasetsAlone) {
  // Only the dynaset type accepts dbAppendOnly; every other type is refused with an
  // invalid-argument error.
  for (int type : {dbOpenSnapshot, dbOpenTable, dbOpenForwardOnly}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Addresses"), type, dbAppendOnly); }), kErrInvalidArgument);
  }
}

}  // namespace
}  // namespace dao::test
