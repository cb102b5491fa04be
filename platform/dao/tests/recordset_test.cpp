// Recordsets over tables: moving, counting, bookmarks, adding and editing, what a snapshot and a
// dynaset see of later edits, Seek on an index, field assignment rules, closed objects.
#include <sqlite3.h>

#include <functional>

#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// Fixture for every test below: a fresh cashbook database whose Transactions table starts with
// five rows, R1 to R5, which the tests take to have TransactionsID 1 to 5.
class RecordsetTest : public DaoTest {
 protected:
  // Amounts are i * 100, so R1 holds 100 (raw Currency 1000000) and R5 holds 500; later tests
  // count on these exact values and ids.
  void SetUp() override {
    db = CashbookDatabase();
    for (int i = 1; i <= 5; ++i) AddTransaction(db, QStringLiteral("R%1").arg(i), i * 100.0);
  }
  Database db;
};

// Runs once per recordset type against the same db, so the table pass sees the row the dynaset
// pass already added.
TEST_F(RecordsetTest, DynasetMoveLastAfterAddNewReadsTheNewAutoNumber) {
  for (int type : {dbOpenDynaset, dbOpenTable}) {
    SCOPED_TRACE(type);
    // Opened without moving, so the bookmark taken next is that of the first row.
    Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), type);
    const QByteArray before = rs.Bookmark();
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), dbEditAdd);
    rs["Reference"] = "new";
    // Raw Currency is scaled by 10,000, so -5000000 is -500.00.
    rs["Amount"] = vb::Currency::FromRaw(-5000000);
    rs.Update();
    EXPECT_EQ(rs.EditMode(), dbEditNone);
    // Update after AddNew leaves the cursor on the row it was on before AddNew rather than on the
    // new row.
    EXPECT_EQ(rs.Bookmark(), before);  // the current row stays where it was
    rs.MoveLast();
    const int id = rs["TransactionsID"].Value().Get<std::int32_t>();
    // The dynaset pass adds row 6; the table pass runs second and adds row 7 on top of it.
    EXPECT_EQ(id, type == dbOpenDynaset ? 6 : 7);
    EXPECT_EQ(rs["Amount"].Value().Get<vb::Currency>().raw, -5000000);
    // LastModified points at the added row, which MoveLast has just made current.
    EXPECT_EQ(rs.LastModified(), rs.Bookmark());
  }
}

TEST_F(RecordsetTest, AutoNumbersAreNeverReused) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // Deletes R5 (id 5); the row added next must get id 6, not 5.
  rs.MoveLast();
  rs.Delete();
  AddTransaction(db, QStringLiteral("after"), 1.0);
  // Requery is needed because the row added through db after opening is not yet in this dynaset.
  rs.Requery();
  rs.MoveLast();
  EXPECT_EQ(rs["TransactionsID"].Value().Get<std::int32_t>(), 6);
}

TEST_F(RecordsetTest, RecordCountIsExactAfterMoveLast) {
  for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
    Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), type);
    // Before MoveLast, dynaset and snapshot count only the rows visited so far, which is just the
    // first.
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 5);
    // AbsolutePosition is zero-based, so the fifth row reads 4.
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    rs.MoveFirst();
    EXPECT_EQ(rs.RecordCount(), 5);
  }
  // A table-type recordset reports the full count at once, without a MoveLast.
  EXPECT_EQ(db.OpenRecordset(QStringLiteral("Transactions"), dbOpenTable).RecordCount(), 5);
  // No seeded amount is negative, so this snapshot is empty and BOF and EOF are both true from the
  // start.
  Recordset empty = db.OpenRecordset(QStringLiteral("SELECT * FROM Transactions WHERE Amount < 0"), dbOpenSnapshot);
  EXPECT_TRUE(empty.BOF());
  EXPECT_TRUE(empty.EOF_());
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { empty.MoveFirst(); }), kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty["Amount"].Value(); }), kErrNoCurrentRecord);
}

TEST_F(RecordsetTest, MovingPastTheEndsSetsBofAndEofThenRaises) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenSnapshot);
  EXPECT_FALSE(rs.BOF());
  // One step before the first row sets BOF; a second step, or reading a field there, raises.
  rs.MovePrevious();
  EXPECT_TRUE(rs.BOF());
  EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs["Reference"].Value(); }), kErrNoCurrentRecord);
  rs.MoveFirst();
  // From R1, Move(3) lands on R4, and Move(-2) then goes back to R2.
  rs.Move(3);
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "R4");
  rs.Move(-2);
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "R2");
  // Moving past the last row leaves the cursor at EOF instead of raising; only the next MoveNext
  // raises.
  rs.Move(10);
  EXPECT_TRUE(rs.EOF_());
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), kErrNoCurrentRecord);
  // Zero-based, so 2 is R3; with five rows, 5 is out of range.
  rs.SetAbsolutePosition(2);
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "R3");
  EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(5); }), kErrInvalidArgument);
}

TEST_F(RecordsetTest, SnapshotKeepsItsCopyWhileDynasetShowsLaterEdits) {
  Recordset snap = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenSnapshot);
  Recordset dyn = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // Edits by a statement, by another recordset, and through another connection to the file.
  db.Execute(QStringLiteral("UPDATE Transactions SET Reference = 'stmt' WHERE TransactionsID = 1"), dbFailOnError);
  // The snapshot still shows the value it copied at open, while the dynaset rereads the row.
  EXPECT_EQ(snap["Reference"].Value().Get<QString>(), "R1");
  EXPECT_EQ(dyn["Reference"].Value().Get<QString>(), "stmt");

  Recordset other = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenTable);
  other.Edit();
  // The table recordset is on row 1, the row both other recordsets are on; 1.25 becomes raw 12500,
  // and the snapshot keeps R1's 100 (raw 1000000).
  other["Amount"] = 1.25;
  other.Update();
  EXPECT_EQ(dyn["Amount"].Value().Get<vb::Currency>().raw, 12500);
  EXPECT_EQ(snap["Amount"].Value().Get<vb::Currency>().raw, 1000000);

  // A second Database on the same file stands in for another connection writing row 2.
  Database second = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  second.Execute(QStringLiteral("UPDATE Transactions SET Reference = 'elsewhere' WHERE TransactionsID = 2"), dbFailOnError);
  dyn.MoveNext();
  snap.MoveNext();
  EXPECT_EQ(dyn["Reference"].Value().Get<QString>(), "elsewhere");
  EXPECT_EQ(snap["Reference"].Value().Get<QString>(), "R2");
  // A snapshot is read-only, so both Edit and AddNew raise.
  EXPECT_EQ(ErrorOf([&] { snap.Edit(); }), kErrReadOnly);
  EXPECT_EQ(ErrorOf([&] { snap.AddNew(); }), kErrReadOnly);
}

TEST_F(RecordsetTest, DeletedRowsRaise3167AndAreSkipped) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  Recordset clone = rs.Clone();
  // rs started on R1, so this step makes R2 current before the Delete.
  rs.MoveNext();  // R2
  rs.Delete();
  // After Delete the cursor stays on the deleted row, and reading any field of it raises.
  EXPECT_EQ(ErrorOf([&] { rs["Reference"].Value(); }), kErrRecordDeleted);
  rs.MoveNext();
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "R3");
  // MovePrevious from R3 skips the deleted R2 and lands on R1.
  rs.MovePrevious();
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "R1");
  rs.MoveLast();
  EXPECT_EQ(rs.RecordCount(), 4);
  clone.MoveFirst();
  // The clone shares the rows, so it too steps over the deleted R2 to R3.
  clone.MoveNext();
  EXPECT_EQ(clone["Reference"].Value().Get<QString>(), "R3");
  // A row deleted by someone else shows as deleted when read.
  db.Execute(QStringLiteral("DELETE FROM Transactions WHERE Reference = 'R3'"), dbFailOnError);
  // The clone still sits on R3, which the statement has just deleted, so reading it raises.
  EXPECT_EQ(ErrorOf([&] { clone["Reference"].Value(); }), kErrRecordDeleted);
  EXPECT_EQ(db.RecordsAffected(), 1);
}

// Rows edited one after another in a transaction: each Edit holds the row as it stands then,
// whatever changed it after this recordset read it (R4's Reference becomes "changed" before
// its Edit; R1 to R3 are edited first, R4 read ahead with R3).
struct ChangeBeforeEdit {
  // Label passed to SCOPED_TRACE so a failure names the case.
  const char* what;
  // When true, change runs before BeginTrans; the trigger case installs its trigger then, but the
  // trigger only fires during row 3's Update.
  bool beforeTransaction;  // else after the third row's Update
  // Receives the test's db and the file path, so a case can write through db or through
  // RunElsewhere with the path.
  std::function<void(Database&, const QString&)> change;
};

// Four ways R4's Reference becomes "changed" after rs has read it: two set up before the
// transaction and two run inside it.
const ChangeBeforeEdit kChangesBeforeEdit[] = {
    {"another program, before the transaction's first write", true,
     [](Database&, const QString& path) {
       RunElsewhere(path, "UPDATE Transactions SET Reference = 'changed' WHERE TransactionsID = 4");
     }},
    {"a trigger the third row's update fires", true,
     [](Database&, const QString& path) {
       RunElsewhere(path,
              "CREATE TRIGGER Touch AFTER UPDATE OF Amount ON Transactions WHEN NEW.TransactionsID = 3 BEGIN "
              "UPDATE Transactions SET Reference = 'changed' WHERE TransactionsID = 4; END");
     }},
    {"a statement of this program", false,
     [](Database& db, const QString&) {
       db.Execute(QStringLiteral("UPDATE Transactions SET Reference = 'changed' WHERE TransactionsID = 4"),
                  dbFailOnError);
     }},
    {"another recordset of this program", false,
     [](Database& db, const QString&) {
       Recordset other = db.OpenRecordset(QStringLiteral("SELECT * FROM Transactions WHERE TransactionsID = 4"),
                                          dbOpenDynaset);
       other.Edit();
       other["Reference"] = "changed";
       other.Update();
     }},
};

// Each case must leave the file as it found it, because all four cases share one db.
TEST_F(RecordsetTest, EditInATransactionHoldsTheRowAsItStandsThen) {
  for (const ChangeBeforeEdit& c : kChangesBeforeEdit) {
    SCOPED_TRACE(c.what);
    // Restores R4, which the previous case set to "changed".
    db.Execute(QStringLiteral("UPDATE Transactions SET Reference = 'R4' WHERE TransactionsID = 4"), dbFailOnError);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Transactions ORDER BY TransactionsID"), dbOpenDynaset);
    // Reads every row, R4 included, so the dynaset holds the old Reference before the change; the
    // loop ends at EOF.
    for (; !rs.EOF_(); rs.MoveNext()) EXPECT_FALSE(rs["Reference"].Value().IsNull());
    if (c.beforeTransaction) c.change(db, PathOf("Test.mdb"));
    Workspace ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    // Needed because the reading loop above left rs at EOF.
    rs.MoveFirst();
    // Edits ids 1 to 3; the last MoveNext leaves rs on id 4 for the Edit below.
    for (int row = 1; row <= 3; ++row, rs.MoveNext()) {
      rs.Edit();
      rs["Amount"] = 7.0;
      rs.Update();
    }
    if (!c.beforeTransaction) c.change(db, PathOf("Test.mdb"));
    rs.Edit();
    // Edit must pick up the row as it stands now, not the "R4" that rs read earlier.
    EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "changed");
    rs["Amount"] = 7.0;
    rs.Update();
    ws.CommitTrans();
    Recordset check = db.OpenRecordset(
        QStringLiteral("SELECT Count(*) AS N FROM Transactions WHERE Amount = 7 AND TransactionsID <= 4"), dbOpenSnapshot);
    // All four rows must hold 7, so no Update was lost to the change or to the trigger.
    EXPECT_EQ(vb::CLng(check["N"].Value()), 4);
    // Resets Amount so the next case's count starts from zero matches.
    db.Execute(QStringLiteral("UPDATE Transactions SET Amount = 0"), dbFailOnError);
    // IF EXISTS because only the trigger case creates Touch; dropping it stops it firing in later
    // cases.
    RunElsewhere(PathOf("Test.mdb"), "DROP TRIGGER IF EXISTS Touch");
  }
}

TEST_F(RecordsetTest, BookmarksAndLastModifiedReturnToRows) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // Move(2) from R1 makes R3 current.
  rs.Move(2);
  const QByteArray third = rs.Bookmark();
  rs.Edit();
  rs["Memo"] = "edited";
  rs.Update();
  EXPECT_EQ(rs.LastModified(), third);
  rs.MoveFirst();
  rs.SetBookmark(third);
  EXPECT_EQ(rs["Memo"].Value().Get<QString>(), "edited");
  // A clone shares the rows and takes the same bookmarks; it starts without a current row.
  Recordset clone = rs.Clone();
  // A new clone has no current row until it moves or is given a bookmark.
  EXPECT_EQ(ErrorOf([&] { clone["Memo"].Value(); }), kErrNoCurrentRecord);
  clone.SetBookmark(third);
  EXPECT_EQ(clone["Reference"].Value().Get<QString>(), "R3");
  // After Requery the old bookmarks no longer fit.
  rs.Requery();
  // Requery rebuilds the set, so a bookmark taken before it, like one made from arbitrary bytes,
  // raises; LastModified is cleared as well.
  EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(third); }), kErrNotValidBookmark);
  EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(QByteArray("junk")); }), kErrNotValidBookmark);
  EXPECT_EQ(ErrorOf([&] { rs.LastModified(); }), kErrNoCurrentRecord);
}

TEST_F(RecordsetTest, RequeryShowsRowsAddedElsewhere) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  AddTransaction(db, QStringLiteral("later"), 7.0);
  rs.MoveLast();
  // Still 5: a dynaset's membership is fixed at open, so the row added afterwards shows only after
  // Requery.
  EXPECT_EQ(rs.RecordCount(), 5);
  rs.Requery();
  rs.MoveLast();
  EXPECT_EQ(rs.RecordCount(), 6);
  EXPECT_EQ(rs["Reference"].Value().Get<QString>(), "later");
}

TEST_F(RecordsetTest, SeekFindsRowsOnThePrimaryKey) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenTable);
  // Seek raises until SetIndex has named an existing index.
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", 3); }), kErrNoCurrentIndex);
  EXPECT_EQ(ErrorOf([&] { rs.SetIndex(QStringLiteral("Nothing")); }), kErrNotAnIndex);
  rs.SetIndex(QStringLiteral("PrimaryKey"));
  struct Case {
    const char* op;
    vb::Variant key;
    // Cases run in order on one recordset, each Seek starting over; the string "4" matches id 4
    // after conversion, ">" 2 gives 3 and "<" 3 gives 2, the nearest key on that side.
    int expected;  // 0: no match
  } cases[] = {{"=", 3, 3}, {"=", "4", 4}, {"=", 9, 0}, {">=", 2, 2}, {">", 2, 3},
               {"<", 3, 2}, {"<=", 3, 3}, {"<", 1, 0}, {">", 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    rs.Seek(QString::fromUtf8(c.op), c.key);
    EXPECT_EQ(rs.NoMatch(), c.expected == 0);
    if (c.expected) {
      EXPECT_EQ(rs["TransactionsID"].Value().Get<std::int32_t>(), c.expected);
    }
  }
  // The found row is the recordset's own: moving on goes in index order.
  rs.Seek("=", 2);
  // After Seek, moving goes in index order from the found row, so id 2 is followed by id 3.
  rs.MoveNext();
  EXPECT_EQ(rs["TransactionsID"].Value().Get<std::int32_t>(), 3);
  // Seek works only on a table-type recordset; a dynaset raises.
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset).Seek("=", 1); }),
            kErrNotSupported);
}

struct AssignCase {
  const char* field;
  vb::Variant value;
  // 0 means the assignment succeeded and the case goes on to Update and read back.
  int error;              // raised at assignment
  vb::Variant expected;   // read back after Update
};

TEST_F(RecordsetTest, FieldAssignmentConvertsOrFailsAtOnce) {
  // Each case opens a fresh dynaset on row 1; 12.34567 rounds to four decimals, 12.3457 (raw
  // 123457), and "$1,000.00" becomes raw 10000000.
  const AssignCase cases[] = {
      {"Amount", "$1,000.00", 0, vb::Currency::FromRaw(10000000)},
      {"Amount", "abc", kErrConversion, {}},
      {"Amount", 12.34567, 0, vb::Currency::FromRaw(123457)},
      {"Quantity", "4.50", 0, 4.5f},
      {"Date", "15/03/2012", 0, vb::Date{40983.0}},
      {"Date", "not a date", kErrConversion, {}},
      {"Reference", "twenty-one characters", kErrFieldTooSmall, {}},
      {"Reference", 42, 0, "42"},
      {"Count", "3000000000", kErrNumericOverflow, {}},
      {"Paid", true, 0, true},
      {"TransactionsID", 99, kErrFieldCannotBeUpdated, {}},
      {"Memo", vb::Variant::Null(), 0, vb::Variant::Null()},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
    rs.Edit();
    // Conversion and length rules are checked at assignment, not left for Update.
    const int error = ErrorOf([&] { rs[c.field] = c.value; });
    EXPECT_EQ(error, c.error);
    // A failed assignment keeps the edit open, so the program can assign again.
    EXPECT_EQ(rs.EditMode(), dbEditInProgress);
    // On error no Update runs; the pending edit is dropped with rs at the end of the iteration.
    if (error) continue;
    rs.Update();
    const vb::Variant back = rs[c.field].Value();
    EXPECT_EQ(back.Raw(), c.expected.Raw());
  }
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // Assigning to a field without Edit or AddNew raises at once.
  EXPECT_EQ(ErrorOf([&] { rs["Amount"] = 1; }), kErrUpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs["NoSuchField"].Value(); }), kErrItemNotFound);
  // Field lookup ignores case and reports the name as declared.
  EXPECT_EQ(rs["reference"].Name(), "Reference");
}

TEST_F(RecordsetTest, RequiredAndZeroLengthAreCheckedAtUpdate) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  rs.AddNew();
  rs["Reference"] = "no amount";
  try {
    rs.Update();
    FAIL() << "stored a Null in a required field";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), kErrFieldRequired);
    EXPECT_EQ(e.Description(),
              "The field 'Transactions.Amount' cannot contain a Null value because the Required property for this "
              "field is set to True.  Enter a value in this field.");
  }
  // A failed Update leaves AddNew in force with its values, so assigning Amount and retrying is
  // possible.
  EXPECT_EQ(rs.EditMode(), dbEditAdd);  // still adding: the program can mend and retry
  rs["Amount"] = 1;
  rs["Reference"] = "";
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), kErrZeroLengthString);
  // CancelUpdate ends the add, so a further Update has no edit to save and raises.
  rs.CancelUpdate();
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), kErrUpdateWithoutEdit);
  // Statements meet the same rules in the file itself.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Transactions (Reference) VALUES ('x')"), dbFailOnError); }),
            kErrFieldRequired);
  EXPECT_EQ(ErrorOf([&] {
              db.Execute(QStringLiteral("UPDATE Transactions SET Reference = 'much too long for twenty'"), dbFailOnError);
            }),
            kErrFieldTooSmall);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("UPDATE Transactions SET Reference = ''"), dbFailOnError); }),
            kErrZeroLengthString);
  // None of the failed adds or statements stored a row, so the count is still the seeded 5.
  rs.MoveLast();
  EXPECT_EQ(rs.RecordCount(), 5);
}

TEST_F(RecordsetTest, ValuesReadBackInTheirTypes) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  rs.Edit();
  // Currency holds up to four decimals exactly, so all eleven digits come back unchanged.
  rs["Amount"] = vb::Currency::FromRaw(12345678901);  // 1,234,567.8901
  rs["Quantity"] = 0.1f;
  rs["Paid"] = true;
  rs["Date"] = vb::Date{41000.75};
  rs.Update();
  Recordset snap = db.OpenRecordset(QStringLiteral("SELECT * FROM Transactions WHERE TransactionsID = 1"), dbOpenSnapshot);
  EXPECT_EQ(snap["Amount"].Value().Get<vb::Currency>().raw, 12345678901);
  EXPECT_EQ(snap["Quantity"].Value().Get<float>(), 0.1f);
  EXPECT_TRUE(snap["Paid"].Value().Get<bool>());
  EXPECT_EQ(snap["Date"].Value().Get<vb::Date>().days, 41000.75);
  // Stored as the plain values other tools expect: -1 for True, 0.1 for the Single.
  Recordset raw = db.OpenRecordset(
      QStringLiteral("SELECT Paid + 0 AS P, Quantity = 0.1 AS Q FROM Transactions WHERE TransactionsID = 1"), dbOpenSnapshot);
  // Paid + 0 exposes True as -1; Quantity = 0.1 yields True (-1) only if the Single was stored as
  // 0.1.
  EXPECT_EQ(vb::CDbl(raw["P"].Value()), -1.0);
  EXPECT_EQ(vb::CDbl(raw["Q"].Value()), -1.0);  // True
}

TEST_F(RecordsetTest, ClosedObjectsRaise3420) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // A Field taken before Close becomes invalid along with its recordset.
  Field amount = rs["Amount"];
  Recordset other = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenSnapshot);
  rs.Close();
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { amount.Value(); }), kErrObjectInvalid);
  // Closing a second time raises as well.
  EXPECT_EQ(ErrorOf([&] { rs.Close(); }), kErrObjectInvalid);
  // Closing the database invalidates its other open recordsets and its own methods.
  db.Close();
  EXPECT_EQ(ErrorOf([&] { other.MoveNext(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Transactions")); }), kErrObjectInvalid);
  // A default-constructed Recordset is not set, which raises a different error from a closed one.
  EXPECT_EQ(ErrorOf([&] { Recordset().MoveNext(); }), vb::kErrObjectVariableNotSet);
}

}  // namespace
}  // namespace dao::test
