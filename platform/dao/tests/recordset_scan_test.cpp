// Reading many rows: every value of every row in both directions for each kind of recordset,
// Null in any row of any column type, a dynaset's rows read ahead giving way to later edits and
// deletions, and the field handles a recordset hands out; a statement of the connection's cache
// still stepping while others of any text run, and statements still held when their connection closes.
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/internal/Connection.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

// Enough rows that a forward or backward scan reads ahead several times, the largest batch
// included.
constexpr int kRows = 700;

QString NameOf(int id) { return QStringLiteral("Row %1").arg(id); }

class RecordsetScanTest : public DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase();
    AddTable(db, QStringLiteral("Items"),
             {{"ItemID", dbLong, 0, dbFixedField | dbAutoIncrField},
              {"Name", dbText, 50},
              {"Amount", dbCurrency},
              {"Day", dbDate},
              {"Flag", dbBoolean}});
    Workspace ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    Recordset rs = db.OpenRecordset(QStringLiteral("Items"), dbOpenDynaset);
    for (int id = 1; id <= kRows; ++id) {
      rs.AddNew();
      rs["Name"] = NameOf(id);
      rs["Amount"] = vb::Currency::FromRaw(id * 125);
      rs["Day"] = vb::Date{40000.0 + id};
      rs["Flag"] = id % 3 == 0;
      rs.Update();
    }
    ws.CommitTrans();
  }

  // Checks the current row against the row with this key; false (with a failure) when wrong.
  static bool RowIs(const Recordset& rs, int id) {
    const vb::Variant key = rs.Fields(0).Value();
    EXPECT_EQ(key.Get<std::int32_t>(), id);
    EXPECT_EQ(rs.Fields(1).Value().Get<QString>(), NameOf(id));
    EXPECT_EQ(rs.Fields(2).Value().Get<vb::Currency>().raw, id * 125);
    EXPECT_EQ(rs.Fields(3).Value().Get<vb::Date>().days, 40000.0 + id);
    EXPECT_EQ(rs.Fields(4).Value().Get<bool>(), id % 3 == 0);
    return key.Get<std::int32_t>() == id;
  }

  // Moves on row by row, reading each row as a program scanning them would.
  static void ReadOn(Recordset& rs, int rows) {
    for (int i = 0; i < rows; ++i) {
      rs.MoveNext();
      rs.Fields(1).Value();
    }
  }

  // Runs SQL through a connection of its own, as another program writing the file would.
  void RunOutside(const QString& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(PathOf(QStringLiteral("Test.mdb")).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(raw, 5000);
    EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
  }
  void RenameOutside(int id, const char* name) {
    RunOutside(QStringLiteral("UPDATE Items SET Name = '%1' WHERE ItemID = %2").arg(name).arg(id));
  }

  Database db;
};

struct ScanCase {
  const char* source;
  int type;
  int first = 1;  // the key of the first row
  int step = 1;   // and from one row to the next
};

TEST_F(RecordsetScanTest, EveryRowReadsBackForwardAndBackward) {
  const char* kSelect = "SELECT ItemID, Name, Amount, Day, Flag FROM Items";
  const ScanCase cases[] = {
      {"Items", dbOpenTable},
      {"Items", dbOpenDynaset},
      {"Items", dbOpenSnapshot},
      {kSelect, dbOpenDynaset},
      {kSelect, dbOpenSnapshot},
      // Keys far apart, and keys in falling order, for the rows read ahead.
      {"SELECT ItemID, Name, Amount, Day, Flag FROM Items WHERE ItemID Mod 3 = 0", dbOpenDynaset, 3, 3},
      {"SELECT ItemID, Name, Amount, Day, Flag FROM Items ORDER BY ItemID DESC", dbOpenDynaset, kRows, -1},
      {"SELECT ItemID, Name, Amount, Day, Flag FROM Items ORDER BY ItemID DESC", dbOpenSnapshot, kRows, -1},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " type " + std::to_string(c.type));
    const auto keyAt = [&](int position) { return c.first + position * c.step; };
    Recordset rs = db.OpenRecordset(QString::fromUtf8(c.source), c.type);
    int count = 0;
    for (; !rs.EOF_(); rs.MoveNext())
      if (!RowIs(rs, keyAt(count++))) break;
    const int expected = c.step == 3 ? kRows / 3 : kRows;
    EXPECT_EQ(count, expected);
    rs.MoveLast();
    int position = expected - 1;
    for (; !rs.BOF(); rs.MovePrevious())
      if (!RowIs(rs, keyAt(position--))) break;
    EXPECT_EQ(position, -1);
    // Jumping about reads the row asked for, not a neighbour read with it.
    for (int target : {120, 121, 119, expected - 1, 0, 1}) {
      rs.SetAbsolutePosition(target);
      RowIs(rs, keyAt(target));
    }
  }
}

TEST_F(RecordsetScanTest, JoinRowsSharingABaseRowReadBack) {
  AddTable(db, QStringLiteral("Parts"), {{"PartID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"ItemID", dbLong}});
  Workspace ws = DBEngine().Workspaces(0);
  ws.BeginTrans();
  Recordset add = db.OpenRecordset(QStringLiteral("Parts"), dbOpenDynaset);
  for (int part = 1; part <= kRows; ++part) {  // two parts to an item
    add.AddNew();
    add["ItemID"] = (part + 1) / 2;
    add.Update();
  }
  ws.CommitTrans();
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Parts.PartID, Items.Name, Items.Amount FROM Parts INNER JOIN "
                                                 "Items ON Parts.ItemID = Items.ItemID ORDER BY Parts.PartID"),
                                  dbOpenDynaset);
  int part = 0;
  for (; !rs.EOF_(); rs.MoveNext()) {
    ++part;
    ASSERT_EQ(rs["PartID"].Value().Get<std::int32_t>(), part);
    ASSERT_EQ(rs["Name"].Value().Get<QString>(), NameOf((part + 1) / 2));
    ASSERT_EQ(rs["Amount"].Value().Get<vb::Currency>().raw, (part + 1) / 2 * 125);
  }
  EXPECT_EQ(part, kRows);
  // An edit through the join lands on the shared row: both its parts show it.
  rs.SetAbsolutePosition(9);  // part 10, item 5
  rs.Edit();
  rs["Name"] = "shared";
  rs.Update();
  rs.MovePrevious();
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "shared");
  rs.MovePrevious();
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), NameOf(4));
}

TEST_F(RecordsetScanTest, DeletedRowsAreSkippedWhereverTheyFall) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Items"), dbOpenDynaset);
  const std::vector<int> gone = {2, 3, 4, 40, 300, 699, 700};
  for (size_t k = 0; k < gone.size(); ++k) {
    rs.SetAbsolutePosition(gone[k] - 1 - static_cast<int>(k));  // the rows before it that are gone
    ASSERT_TRUE(RowIs(rs, gone[k]));
    rs.Delete();
  }
  int seen = 0;
  int id = 0;
  for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext(), ++seen) {
    do ++id;
    while (std::find(gone.begin(), gone.end(), id) != gone.end());
    if (!RowIs(rs, id)) break;
  }
  EXPECT_EQ(seen, kRows - static_cast<int>(gone.size()));
}

TEST_F(RecordsetScanTest, RowsReadAheadGiveWayToLaterEdits) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Items"), dbOpenDynaset);
  // Far enough in that the rows ahead are already read.
  ReadOn(rs, 20);
  ASSERT_TRUE(RowIs(rs, 21));

  // Written through the layer (a statement, another recordset): seen at once.
  db.Execute(QStringLiteral("UPDATE Items SET Name = 'statement' WHERE ItemID = 22"), dbFailOnError);
  rs.MoveNext();
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "statement");
  Recordset other = db.OpenRecordset(QStringLiteral("SELECT * FROM Items WHERE ItemID = 23"), dbOpenDynaset);
  other.Edit();
  other["Amount"] = 7;
  other.Update();
  rs.MoveNext();
  EXPECT_EQ(rs["Amount"].Value().Get<vb::Currency>().raw, 70000);

  // Deleted by a statement while it was read ahead: 3167 on reaching it, then on as before.
  ReadOn(rs, 5);
  ASSERT_TRUE(RowIs(rs, 28));
  db.Execute(QStringLiteral("DELETE FROM Items WHERE ItemID = 29"), dbFailOnError);
  rs.MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs["Name"].Value(); }), kErrRecordDeleted);
  rs.MoveNext();
  EXPECT_TRUE(RowIs(rs, 30));

  // Written by another program: seen once the rows read ahead have had their moment.
  ReadOn(rs, 10);
  ASSERT_TRUE(RowIs(rs, 40));
  RenameOutside(41, "elsewhere");
  QThread::msleep(250);
  rs.MoveNext();
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "elsewhere");

  // Move 0 reads the current row again.
  RenameOutside(41, "again");
  rs.Move(0);
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "again");
}

TEST_F(RecordsetScanTest, EditReadsTheRowFreshAndUpdateIsSeenByTheScan) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Items"), dbOpenDynaset);
  ReadOn(rs, 10);
  RenameOutside(12, "outside");
  rs.MoveNext();  // row 12, perhaps from the rows read ahead
  rs.Edit();      // but Edit starts from what the file holds
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "outside");
  rs["Amount"] = 1;
  rs.Update();
  EXPECT_EQ(rs["Amount"].Value().Get<vb::Currency>().raw, 10000);
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), "outside");
  rs.MoveNext();
  EXPECT_TRUE(RowIs(rs, 13));
}

TEST_F(RecordsetScanTest, FindReadsEveryRowAndLeavesTheCurrentOneAsItWas) {
  for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
    SCOPED_TRACE(type);
    Recordset rs = db.OpenRecordset(QStringLiteral("Items"), type);
    ReadOn(rs, 4);
    ASSERT_TRUE(RowIs(rs, 5));
    rs.FindNext(QStringLiteral("Name = 'nobody'"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_TRUE(RowIs(rs, 5));
    rs.FindPrevious(QStringLiteral("ItemID = 3"));
    EXPECT_TRUE(RowIs(rs, 3));
    rs.FindNext(QStringLiteral("Amount > 80"));  // 80 / 0.0125 = 6400: past the last row
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_TRUE(RowIs(rs, 3));
    rs.FindLast(QStringLiteral("Flag = True AND ItemID < 500"));
    EXPECT_TRUE(RowIs(rs, 498));
  }
}

TEST_F(RecordsetScanTest, ManyThousandRowsReadBackWithNullsWhereverTheyFall) {
  // More rows than the row store keeps in one block, with Nulls on and around block edges.
  constexpr int kMany = 9000;
  const auto nameIsNull = [](int id) { return id % 7 == 0 || id == 4096 || id == 4097 || id == 8193; };
  const auto amountIsNull = [](int id) { return id % 11 == 0 || id == 4095 || id == 8192; };
  AddTable(db, QStringLiteral("Many"), {{"ManyID", dbLong}, {"Name", dbText, 50}, {"Amount", dbCurrency}});
  Workspace ws = DBEngine().Workspaces(0);
  ws.BeginTrans();
  Recordset add = db.OpenRecordset(QStringLiteral("Many"), dbOpenDynaset);
  for (int id = 1; id <= kMany; ++id) {
    add.AddNew();
    add["ManyID"] = id;
    add["Name"] = nameIsNull(id) ? vb::Variant::Null() : vb::Variant(NameOf(id));
    add["Amount"] = amountIsNull(id) ? vb::Variant::Null() : vb::Variant(vb::Currency::FromRaw(id * 3));
    add.Update();
  }
  ws.CommitTrans();
  for (int type : {dbOpenSnapshot, dbOpenDynaset}) {
    SCOPED_TRACE(type);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Many ORDER BY ManyID"), type);
    int id = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
      ++id;
      ASSERT_EQ(rs["ManyID"].Value().Get<std::int32_t>(), id);
      const vb::Variant name = rs["Name"].Value();
      ASSERT_EQ(name.IsNull(), nameIsNull(id)) << id;
      if (!name.IsNull()) {
        ASSERT_EQ(name.Get<QString>(), NameOf(id));
      }
      const vb::Variant amount = rs["Amount"].Value();
      ASSERT_EQ(amount.IsNull(), amountIsNull(id)) << id;
      if (!amount.IsNull()) {
        ASSERT_EQ(amount.Get<vb::Currency>().raw, id * 3);
      }
    }
    EXPECT_EQ(id, kMany);
  }
}

TEST_F(RecordsetScanTest, ALargeDynasetHoldsItsRowsInTheOrderOfItsStatement) {
  // Thousands of rows, and an index on names that orders them as the table does for the first
  // few thousand and the other way round after that: a walk over that index gives another order
  // than the statement's own only well into the rows.
  AddTable(db, QStringLiteral("Big"),
           {{"BigID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"Name", dbText, 20}, {"Amount", dbCurrency},
            {"Flag", dbBoolean}});
  RunOutside(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7000) "
                            "INSERT INTO Big (Name, Amount, Flag) SELECT CASE WHEN i <= 3000 THEN printf('N%05d', i) "
                            "ELSE printf('P%05d', 10000 - i) END, i % 50, i % 3 = 0 FROM n"));
  db.Execute(QStringLiteral("CREATE INDEX ByName ON Big (Name)"), dbFailOnError);
  const char* const statements[] = {
      "SELECT * FROM Big",
      "SELECT BigID, Name, Amount FROM Big WHERE BigID > 5",
      "SELECT * FROM Big WHERE Name >= 'N00100'",
      "SELECT Name, BigID FROM Big ORDER BY Name DESC",
      "SELECT * FROM Big ORDER BY Flag, Amount DESC",
  };
  for (const char* statement : statements) {
    SCOPED_TRACE(statement);
    const QString sql = QString::fromUtf8(statement);
    // A snapshot keeps the rows as the statement gives them.
    std::vector<std::pair<std::int32_t, QString>> expected;
    Recordset snapshot = db.OpenRecordset(sql, dbOpenSnapshot);
    for (; !snapshot.EOF_(); snapshot.MoveNext())
      expected.emplace_back(snapshot["BigID"].Value().Get<std::int32_t>(), snapshot["Name"].Value().Get<QString>());
    ASSERT_GT(expected.size(), 6000u);
    Recordset rs = db.OpenRecordset(sql, dbOpenDynaset);
    size_t k = 0;
    for (; !rs.EOF_(); rs.MoveNext(), ++k) {
      ASSERT_LT(k, expected.size());
      ASSERT_EQ(rs["BigID"].Value().Get<std::int32_t>(), expected[k].first) << k;
      ASSERT_EQ(rs["Name"].Value().Get<QString>(), expected[k].second) << k;
    }
    EXPECT_EQ(k, expected.size());
    EXPECT_EQ(rs.RecordCount(), static_cast<int>(expected.size()));
  }
}

// A dynaset of a statement that sorts its rows reads their keys alone, sorted by the same
// values: its rows come in the statement's order, rows of equal sort values included (in the
// order of the index the statement reads them by, not that of their keys), with the values as
// they are when reached. Another program's change after the open moves no row, and a row it
// deleted reads as deleted.
TEST_F(RecordsetScanTest, ADynasetThatSortsItsRowsHoldsThemInTheOrderOfItsStatement) {
  AddTable(db, QStringLiteral("Pays"),
           {{"PayID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"Emp", dbLong}, {"Day", dbDate},
            {"Note", dbText, 20}, {"Amount", dbCurrency}});
  AddTable(db, QStringLiteral("Emps"), {{"EmpID", dbLong, 0, dbFixedField | dbAutoIncrField}, {"EmpName", dbText, 20}});
  // Few days among many rows, and notes that run against the row order: an index on employee and
  // note hands rows of one day over in another order than their keys'.
  RunOutside(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                            "INSERT INTO Pays (Emp, Day, Note, Amount) SELECT i % 3, 46000 + i % 7, "
                            "printf('n%04d', 1000 - i), i % 11 FROM n"));
  RunOutside(QStringLiteral("INSERT INTO Emps (EmpName) VALUES ('Ann'), ('Bob'), ('Cy')"));
  db.Execute(QStringLiteral("CREATE INDEX ByEmpNote ON Pays (Emp, Note)"), dbFailOnError);
  const char* const statements[] = {
      "SELECT * FROM Pays WHERE Emp = 2 ORDER BY Day",
      "SELECT Pays.* FROM Pays WHERE Pays.Emp = 1 AND Note > 'n0500' ORDER BY Pays.Day DESC, Amount",
      "SELECT * FROM Pays ORDER BY Day, Amount DESC",
      "SELECT Note, PayID, Day FROM Pays WHERE Emp = 0 ORDER BY Note",
      "SELECT Pays.PayID, Pays.Day, Emps.EmpName FROM Emps INNER JOIN Pays ON Emps.EmpID = Pays.Emp ORDER BY Pays.Day",
  };
  for (const char* statement : statements) {
    SCOPED_TRACE(statement);
    const QString sql = QString::fromUtf8(statement);
    // A snapshot keeps the rows as the statement gives them.
    std::vector<std::pair<std::int32_t, double>> expected;
    Recordset snapshot = db.OpenRecordset(sql, dbOpenSnapshot);
    for (; !snapshot.EOF_(); snapshot.MoveNext())
      expected.emplace_back(snapshot["PayID"].Value().Get<std::int32_t>(), snapshot["Day"].Value().Get<vb::Date>().days);
    ASSERT_GT(expected.size(), 100u);
    Recordset rs = db.OpenRecordset(sql, dbOpenDynaset);
    // After the open, another program moves the tenth row to another day and deletes the
    // twentieth: the rows keep their places.
    const std::int32_t moved = expected[9].first;
    const std::int32_t gone = expected[19].first;
    RunOutside(QStringLiteral("UPDATE Pays SET Day = 1 WHERE PayID = %1; DELETE FROM Pays WHERE PayID = %2")
                   .arg(moved)
                   .arg(gone));
    size_t k = 0;
    for (; !rs.EOF_(); rs.MoveNext(), ++k) {
      ASSERT_LT(k, expected.size());
      if (expected[k].first == gone) {
        EXPECT_EQ(ErrorOf([&] { rs["PayID"].Value(); }), kErrRecordDeleted) << k;
        continue;
      }
      ASSERT_EQ(rs["PayID"].Value().Get<std::int32_t>(), expected[k].first) << k;
      EXPECT_EQ(rs["Day"].Value().Get<vb::Date>().days, expected[k].first == moved ? 1.0 : expected[k].second) << k;
    }
    EXPECT_EQ(k, expected.size());
    RunOutside(QStringLiteral("UPDATE Pays SET Day = %1 WHERE PayID = %2").arg(expected[9].second).arg(moved));
    RunOutside(QStringLiteral("INSERT INTO Pays (PayID, Emp, Day, Note, Amount) SELECT %1, %1 % 3, 46000 + %1 % 7, "
                              "printf('n%04d', 1000 - %1), %1 % 11")
                   .arg(gone));
  }
}

TEST_F(RecordsetScanTest, RealsInWholeNumberColumnsReadAlikeInEveryKindOfRecordset) {
  // Files written by other tools may hold reals where the field is a whole number.
  AddTable(db, QStringLiteral("Odd"),
           {{"B", dbByte}, {"I", dbInteger}, {"L", dbLong}, {"C", dbCurrency}, {"Y", dbBoolean}});
  RunOutside(QStringLiteral("INSERT INTO Odd (B, I, L, C, Y) VALUES (2.6, -2.5, 7.5, 1.23456, 2)"));
  for (int type : {dbOpenSnapshot, dbOpenDynaset, dbOpenTable}) {
    SCOPED_TRACE(type);
    Recordset rs = db.OpenRecordset(QStringLiteral("Odd"), type);
    EXPECT_EQ(rs["B"].Value().Raw(), vb::Variant(std::uint8_t{3}).Raw());
    EXPECT_EQ(rs["I"].Value().Raw(), vb::Variant(std::int16_t{-3}).Raw());
    EXPECT_EQ(rs["L"].Value().Raw(), vb::Variant(std::int32_t{8}).Raw());
    EXPECT_EQ(rs["C"].Value().Raw(), vb::Variant(vb::Currency::FromRaw(12346)).Raw());
    EXPECT_EQ(rs["Y"].Value().Raw(), vb::Variant(true).Raw());
  }
}

struct NullCase {
  const char* name;
  int type;
  vb::Variant value;
};

TEST_F(RecordsetScanTest, NullReadsBackInAnyRowOfAnyColumnType) {
  const NullCase cases[] = {
      {"Long", dbLong, 7},
      {"Money", dbCurrency, vb::Currency::FromRaw(12345)},
      {"Real", dbDouble, 2.5},
      {"Day", dbDate, vb::Date{41000.25}},
      {"Words", dbText, "text"},
      {"YesNo", dbBoolean, true},
      {"Bytes", dbLongBinary, QByteArray("\x01\x02", 2)},
  };
  // Which of eight rows hold Null: none, the first, the last, some, all.
  const char* patterns[] = {"--------", "N-------", "-------N", "-N--NN-N", "NNNNNNNN"};
  AddTable(db, QStringLiteral("Holes"),
           {{"Row", dbLong},
            {"Long", dbLong},
            {"Money", dbCurrency},
            {"Real", dbDouble},
            {"Day", dbDate},
            {"Words", dbText, 20},
            {"YesNo", dbBoolean},
            {"Bytes", dbLongBinary}});
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    db.Execute(QStringLiteral("DELETE FROM Holes"), dbFailOnError);
    Recordset add = db.OpenRecordset(QStringLiteral("Holes"), dbOpenDynaset);
    for (int row = 0; row < 8; ++row) {
      add.AddNew();
      add["Row"] = row;
      for (const NullCase& c : cases)
        add[c.name] = pattern[row] == 'N' ? vb::Variant::Null() : c.value;
      add.Update();
    }
    for (int type : {dbOpenSnapshot, dbOpenDynaset}) {
      Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Holes ORDER BY Row"), type);
      for (int row = 0; row < 8; ++row, rs.MoveNext()) {
        for (const NullCase& c : cases) {
          SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(row) + " type " + std::to_string(type));
          const vb::Variant expected = pattern[row] == 'N' ? vb::Variant::Null() : c.value;
          EXPECT_EQ(rs[c.name].Value().Raw(), expected.Raw());
        }
      }
      EXPECT_TRUE(rs.EOF_());
    }
  }
}

TEST_F(RecordsetScanTest, FieldHandlesStayUsable) {
  Recordset rs = db.OpenRecordset(QStringLiteral("Items"), dbOpenSnapshot);
  // The same handle each time, by position or by name in any case.
  EXPECT_EQ(&rs.Fields(1), &rs["Name"]);
  EXPECT_EQ(&rs.Fields(1), &rs[QStringLiteral("NAME")]);
  EXPECT_EQ(ErrorOf([&] { rs.Fields(5); }), kErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs.Fields(-1); }), kErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs["Nothing"]; }), kErrItemNotFound);

  // A copy of a handle outlives the recordset object and follows its rows.
  Field kept = rs["Name"];
  Recordset copy = rs;
  rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Items WHERE ItemID > 600"), dbOpenSnapshot);
  EXPECT_EQ(kept.Value().Get<QString>(), NameOf(1));
  copy.MoveNext();
  EXPECT_EQ(kept.Value().Get<QString>(), NameOf(2));
  EXPECT_EQ(copy["Name"].Value().Get<QString>(), NameOf(2));
  EXPECT_EQ(rs["Name"].Value().Get<QString>(), NameOf(601));
  copy = Recordset();
  EXPECT_EQ(kept.Value().Get<QString>(), NameOf(2));

  // Assigning a field of another recordset sets the value, through the handle.
  Recordset target = db.OpenRecordset(QStringLiteral("Items"), dbOpenDynaset);
  target.Edit();
  target["Name"] = rs["Name"];
  target.Update();
  EXPECT_EQ(target["Name"].Value().Get<QString>(), NameOf(601));

  // A closed recordset's handles raise 3420.
  Field& name = rs["Name"];
  rs.Close();
  EXPECT_EQ(ErrorOf([&] { name.Value(); }), kErrObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { rs.Fields(0); }), kErrObjectInvalid);
}

// A field is found by its name as written first, else by the first name that matches without
// regard to case; the same for a recordset of a few columns as for one of many.
TEST_F(RecordsetScanTest, FieldsAreFoundByNameAsWrittenThenInAnyCase) {
  // Columns 1..: ItemID, Name, Amount, then names that differ only in case, a name given twice,
  // and names with letters beyond ASCII.
  const QString many = QStringLiteral(
      "SELECT ItemID, Name, Amount, 1 AS Total, 2 AS TOTAL, 3 AS total, 4 AS Twice, 5 AS Twice, "
      "6 AS [\u00c4rger], 7 AS [\u00e4rger], 8 AS [Stra\u00dfe], 9 AS [\u00b5s] FROM Items WHERE ItemID = 1");
  const struct {
    const char* name;  // UTF-8
    int column;        // -1: not found (3265)
  } cases[] = {
      {"ItemID", 0},  {"itemid", 0},  {"NAME", 1},    {"Total", 3},   {"TOTAL", 4},   {"total", 5},
      {"ToTaL", 3},   {"Twice", 6},   {"twice", 6},   {"\u00c4rger", 8}, {"\u00e4rger", 9},
      {"\u00c4RGER", 8}, {"STRA\u00dfE", 10}, {"Strasse", -1}, {"\u039cS", 11}, {"\u03bcs", 11},
      {"Nothing", -1}, {"", -1},      {"Item", -1},   {"ItemID ", -1},
  };
  for (const QString& sql : {many, QStringLiteral("SELECT ItemID, Name, Amount FROM Items WHERE ItemID = 1")}) {
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    const int count = rs.Fields().Count();
    for (const auto& c : cases) {
      const QString name = QString::fromUtf8(c.name);
      SCOPED_TRACE(c.name);
      const int expected = c.column < count ? c.column : -1;
      if (expected < 0) {
        EXPECT_EQ(ErrorOf([&] { rs.Fields(name); }), kErrItemNotFound);
        continue;
      }
      EXPECT_EQ(&rs.Fields(name), &rs.Fields(expected));
      EXPECT_EQ(rs.Fields().Item(name).Name(), rs.Fields(expected).Name());
      // A name as plain Latin-1 text is found alike.
      const QByteArray latin1 = name.toLatin1();
      if (QString::fromLatin1(latin1) == name) {
        EXPECT_EQ(&rs[latin1.constData()], &rs.Fields(expected));
      }
    }
  }
}

// Programs read fields by the same texts row after row. A text written over in place between two
// look-ups, or looked up again in a recordset opened on other columns, is found as it now reads:
// by another name, in another case, as a prefix or an extension of the name it held, or as no
// name at all.
TEST_F(RecordsetScanTest, AFieldNameIsFoundAsItsTextNowReads) {
  const QString many = QStringLiteral(
      "SELECT ItemID, Name, Amount, 1 AS Total, 2 AS TOTAL, 3 AS total, 4 AS Twice, 5 AS Twice, "
      "6 AS [Pay Rate], 7 AS NameOfRow, 8 AS TheNameOfThisColumnRunsOnForFortyFourLetters FROM Items "
      "WHERE ItemID = 1");
  const QString few = QStringLiteral("SELECT Amount, ItemID, 1 AS Total, 7 AS NameOfRow, Name FROM Items WHERE ItemID = 1");
  const struct {
    const QString* sql;  // opened before the look-up; nullptr: the same recordset
    const char* text;
    int column;          // -1: not found (3265)
  } steps[] = {
      {&many, "Name", 1},     {nullptr, "Amount", 2},  {nullptr, "Name", 1},      {nullptr, "NAME", 1},
      {nullptr, "Name", 1},   {nullptr, "NameOfRow", 9}, {nullptr, "Nam", -1},    {nullptr, "Name", 1},
      {nullptr, "TOTAL", 4},  {nullptr, "Total", 3},   {nullptr, "ToTaL", 3},     {nullptr, "total", 5},
      {nullptr, "Twice", 6},  {nullptr, "Pay Rate", 8}, {nullptr, "pay rate", 8}, {nullptr, "PayRate", -1},
      {nullptr, "[Pay Rate]", -1}, {nullptr, "Pay Rate ", -1}, {nullptr, "Pay Rate", 8}, {nullptr, "Nothing", -1},
      {nullptr, "Name", 1},   {&few, "Name", 4},       {nullptr, "Amount", 0},    {nullptr, "Total", 2},
      {nullptr, "TOTAL", 2},  {nullptr, "Name", 4},    {nullptr, "NameOfRow", 3}, {nullptr, "Twice", -1},
      {nullptr, "Name", 4},   {&many, "Name", 1},      {nullptr, "Amount", 2},
      {nullptr, "TheNameOfThisColumnRunsOnForFortyFourLetters", 10},
      {nullptr, "TheNameOfThisColumnRunsOnForFortyFourLetterz", -1},
      {nullptr, "THENameOfThisColumnRunsOnForFortyFourLetters", 10},
  };
  // The text as a Latin-1 buffer and as a QString, each written over in place.
  char buffer[64] = {};
  QString text;
  text.reserve(64);
  const QChar* textData = text.constData();
  Recordset rs;
  // Twice over: the second time each text is looked up where it was found before.
  for (int round = 0; round < 2; ++round) {
    for (const auto& step : steps) {
      SCOPED_TRACE(step.text);
      if (step.sql) rs = db.OpenRecordset(*step.sql, dbOpenSnapshot);
      ASSERT_LT(std::strlen(step.text), sizeof buffer);
      std::strcpy(buffer, step.text);
      text.resize(0);
      text.append(QLatin1StringView(step.text));
      ASSERT_EQ(text.constData(), textData);  // the same memory, written over
      if (step.column < 0) {
        EXPECT_EQ(ErrorOf([&] { rs[buffer]; }), kErrItemNotFound);
        EXPECT_EQ(ErrorOf([&] { rs.Fields(text); }), kErrItemNotFound);
        EXPECT_EQ(ErrorOf([&] { rs.Fields()(text); }), kErrItemNotFound);
        continue;
      }
      EXPECT_EQ(&rs[buffer], &rs.Fields(step.column));
      EXPECT_EQ(&rs.Fields(text), &rs.Fields(step.column));
      EXPECT_EQ(rs.Fields()(text).Name(), rs.Fields(step.column).Name());
    }
  }
}

// A dynaset reads its table twice, its keys when it opens and its rows as it moves on: a table
// of a few megabytes (more than SQLite keeps by default) has its pages read from the file once,
// the second pass finding them in the connection's memory.
TEST_F(RecordsetScanTest, ATableOfAFewMegabytesIsReadFromTheFileOnceForTwoPasses) {
  RunOutside(QStringLiteral("CREATE TABLE Wide (WideID INTEGER PRIMARY KEY, Note TEXT)"));
  RunOutside(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16000) "
                            "INSERT INTO Wide (Note) SELECT printf('%.250c', 'a') FROM n"));
  const auto connection = Connection::Open(PathOf(QStringLiteral("Test.mdb")), true, QStringLiteral("test"));
  sqlite3* h = connection->Handle();
  const auto readFromFile = [&](const char* sql) {
    int misses = 0;
    int highest = 0;
    sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &q, nullptr), SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) ++rows;
    sqlite3_finalize(q);
    EXPECT_EQ(rows, 16000) << sql;
    sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    return misses;
  };
  // Over 3 MB of pages.
  EXPECT_GT(readFromFile("SELECT WideID FROM Wide"), 800);
  EXPECT_EQ(readFromFile("SELECT WideID, Note FROM Wide WHERE WideID BETWEEN 1 AND 16000"), 0);
}

// A statement stepping through rows keeps its own prepared statement whatever runs meanwhile:
// the cache filling up with other texts, the same text scanned again inside it, or both.
TEST_F(RecordsetScanTest, AStatementStillSteppingKeepsItsPlace) {
  const auto connection = Connection::Open(PathOf(QStringLiteral("Test.mdb")), true, QStringLiteral("test"));
  Connection& conn = *connection;
  const QString scan = QStringLiteral("SELECT ItemID FROM Items WHERE ItemID <= 3 ORDER BY ItemID");
  const auto liveStatements = [&] {
    int n = 0;
    for (sqlite3_stmt* p = sqlite3_next_stmt(conn.Handle(), nullptr); p; p = sqlite3_next_stmt(conn.Handle(), p)) ++n;
    return n;
  };
  const auto isLive = [&](sqlite3_stmt* s) {
    for (sqlite3_stmt* p = sqlite3_next_stmt(conn.Handle(), nullptr); p; p = sqlite3_next_stmt(conn.Handle(), p))
      if (p == s) return QString::fromUtf8(sqlite3_sql(p)) == scan;
    return false;
  };
  const auto runOthers = [&](int from) {
    for (int i = from; i < from + 257; ++i) {
      Statement other(conn, QStringLiteral("SELECT %1").arg(i), QStringLiteral("test"));
      ASSERT_TRUE(other.Step());
      EXPECT_EQ(other.Int64(0), i);
    }
  };
  const auto scanAgain = [&] {
    const int before = liveStatements();
    {
      Statement inner(conn, scan, QStringLiteral("test"));
      std::vector<qint64> ids;
      while (inner.Step()) ids.push_back(inner.Int64(0));
      EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 3}));
    }
    EXPECT_EQ(liveStatements(), before);  // the inner scan's statement goes with it
  };
  const struct {
    const char* meanwhile;
    std::function<void()> run;
  } cases[] = {
      {"257 other texts", [&] { runOthers(0); }},
      {"the same text in full", scanAgain},
      {"257 other texts, then the same text", [&] {
         runOthers(1000);
         scanAgain();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    {
      auto outer = std::make_unique<Statement>(conn, scan, QStringLiteral("test"));
      ASSERT_TRUE(outer->Step());
      EXPECT_EQ(outer->Int64(0), 1);
      c.run();
      if (!isLive(outer->Handle())) {
        outer.release();  // finalized under it: not even its reset may run
        ADD_FAILURE() << "the statement was finalized while stepping";
        continue;
      }
      ASSERT_TRUE(outer->Step());
      EXPECT_EQ(outer->Int64(0), 2);
      ASSERT_TRUE(outer->Step());
      EXPECT_EQ(outer->Int64(0), 3);
      EXPECT_FALSE(outer->Step());
    }
    // The text runs from its start again afterwards.
    Statement after(conn, scan, QStringLiteral("test"));
    ASSERT_TRUE(after.Step());
    EXPECT_EQ(after.Int64(0), 1);
  }
}

// Closing a connection finalizes every statement it made, the cache's and those made for a second
// use of a text alike, so the file is let go at once (its log removed with the last connection);
// a Statement that outlives the close touches nothing of it and reports the closed object when used.
TEST_F(RecordsetScanTest, ClosingAConnectionFinalizesTheStatementsStillInUse) {
  Database other = NewDatabase(QStringLiteral("Closing.mdb"));
  AddTable(other, QStringLiteral("Numbers"), {{"N", dbLong}});
  other.Execute(QStringLiteral("INSERT INTO Numbers (N) VALUES (1)"));
  other.Execute(QStringLiteral("INSERT INTO Numbers (N) VALUES (2)"));
  other.Close();
  const QString path = PathOf(QStringLiteral("Closing.mdb"));
  const QString scan = QStringLiteral("SELECT N FROM Numbers ORDER BY N");
  const struct {
    const char* held;
    int statements;  // the cached statement, then one of its own for each further use
  } cases[] = {{"the cached statement", 1}, {"a statement of its own beside the cached one", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    auto connection = Connection::Open(path, false, QStringLiteral("test"));
    std::vector<std::unique_ptr<Statement>> held;
    for (int i = 0; i < c.statements; ++i) {
      held.push_back(std::make_unique<Statement>(*connection, scan, QStringLiteral("test")));
      ASSERT_TRUE(held.back()->Step());
    }
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    connection->Close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << "a statement keeps the file open";
    for (const auto& statement : held) {
      EXPECT_EQ(ErrorOf([&] { statement->Step(); }), 3420);
      EXPECT_EQ(ErrorOf([&] { statement->BindInt64(1, 1); }), 3420);
      EXPECT_EQ(ErrorOf([&] { statement->Run(); }), 3420);
    }
    // The connection itself goes before its statements: their ends touch neither.
    connection.reset();
    held.clear();
  }
}

// A statement's places are empty again for the next use of its text, however they were bound,
// also in a text with constants lifted out of it (bound from ?201 on by every use).
TEST_F(RecordsetScanTest, TheNextUseOfATextFindsItsPlacesEmpty) {
  const auto connection = Connection::Open(PathOf(QStringLiteral("Test.mdb")), true, QStringLiteral("test"));
  Connection& conn = *connection;
  const QString text = QStringLiteral("SELECT ?1 IS NULL, ?%1").arg(jet::kLiftedLiteralBase + 1);
  jet::CriteriaLiteral lifted;
  lifted.kind = jet::CriteriaLiteral::Integer;
  lifted.integer = 42;
  const struct {
    const char* bound;
    std::function<void(Statement&)> bind;
  } cases[] = {
      {"through Bind", [](Statement& q) { q.Bind(1, vb::Variant(5)); }},
      {"through BindInt64", [](Statement& q) { q.BindInt64(1, 5); }},
      {"through the handle", [](Statement& q) { sqlite3_bind_int64(q.Handle(), 1, 5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    {
      Statement first(conn, text, QStringLiteral("test"));
      c.bind(first);
      first.BindLifted({lifted});
      ASSERT_TRUE(first.Step());
      EXPECT_EQ(first.Int64(0), 0);
    }
    Statement next(conn, text, QStringLiteral("test"));
    next.BindLifted({lifted});
    ASSERT_TRUE(next.Step());
    EXPECT_EQ(next.Int64(0), 1) << "a place bound by the first use was left bound";
    EXPECT_EQ(next.Int64(1), 42);
  }
}

}  // namespace
}  // namespace dao::test
