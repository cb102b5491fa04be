// Finding rows in every kind of recordset after rows were edited, deleted and added; Seek on
// every comparison over an index with repeated values; counts and positions as rows come and
// go; the values of every kind, many rows and long texts, as a snapshot keeps them and as a
// dynaset and Seek read them.
#include <QSet>

#include <algorithm>
#include <functional>

#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

class FindSeekTest : public DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase();
    AddTable(db, QStringLiteral("People"),
             {{"ID", dbLong, 0, dbFixedField | dbAutoIncrField},
              {"Name", dbText, 50},
              {"Team", dbLong},
              {"Pay", dbCurrency}});
    AddTable(db, QStringLiteral("Teams"), {{"TeamID", dbLong}, {"TeamName", dbText, 50}});
    TableDef td = db.TableDefs(QStringLiteral("People"));
    Index team = td.CreateIndex(QStringLiteral("TeamName"));
    team.SetFields(QStringLiteral("+Team;-Name"));
    td.Indexes().Append(team);
    // Teams 1..3 with repeated members; a name with letters beyond ASCII.
    const char* names[] = {"Ana", "Bob", "Cy", "Dee", "Ed", "Māori Ltd", "Flo", "Gus"};
    for (int i = 0; i < 8; ++i)
      db.Execute(QStringLiteral("INSERT INTO People (Name, Team, Pay) VALUES ('%1', %2, %3)")
                     .arg(QString::fromUtf8(names[i]))
                     .arg(i % 3 + 1)
                     .arg(100 * (i + 1)),
                 dbFailOnError);
    for (int t = 1; t <= 3; ++t)
      db.Execute(QStringLiteral("INSERT INTO Teams (TeamID, TeamName) VALUES (%1, 'Team %1')").arg(t), dbFailOnError);
  }
  QString NameOf(const Recordset& rs) { return vb::CStr(rs["Name"].Value()); }
  // Every row FindFirst/FindNext visit, then FindLast/FindPrevious back.
  QStringList Visits(Recordset& rs, const QString& criteria, bool backwards = false) {
    QStringList out;
    if (backwards) rs.FindLast(criteria);
    else rs.FindFirst(criteria);
    while (!rs.NoMatch()) {
      out << NameOf(rs);
      if (backwards) rs.FindPrevious(criteria);
      else rs.FindNext(criteria);
    }
    return out;
  }
  Database db;
};

// Every kind of recordset, in table order and in other orders (an index, an ORDER BY, a join).
struct Source {
  const char* text;
  int type;
  const char* index;
};
const Source kSources[] = {
    {"People", dbOpenDynaset, nullptr},
    {"People", dbOpenTable, nullptr},
    {"People", dbOpenTable, "TeamName"},
    {"People", dbOpenSnapshot, nullptr},
    {"SELECT * FROM People ORDER BY Name DESC", dbOpenDynaset, nullptr},
    {"SELECT People.*, Teams.TeamName FROM People INNER JOIN Teams ON People.Team = Teams.TeamID ORDER BY ID",
     dbOpenDynaset, nullptr},
    {"SELECT * FROM People ORDER BY Name DESC", dbOpenSnapshot, nullptr},
};

Recordset Open(Database& db, const Source& s) {
  Recordset rs = db.OpenRecordset(QString::fromUtf8(s.text), s.type);
  if (s.index) rs.SetIndex(QString::fromUtf8(s.index));
  return rs;
}

// The names in the order each source has them: what FindNext must visit, matches only.
QStringList InOrder(Database& db, const Source& s, const std::function<bool(const Recordset&)>& match) {
  QStringList out;
  for (Recordset rs = Open(db, s); !rs.EOF_(); rs.MoveNext())
    if (match(rs)) out << vb::CStr(rs["Name"].Value());
  return out;
}

// A criteria's values are bound, not written into the statement, so one prepared statement
// serves finds that differ in their values: each find still gives the rows a query with the same
// WHERE gives, for every type, Null and texts that look like parameters.
TEST_F(FindSeekTest, FindsDifferingOnlyInTheirValuesGiveWhatTheQueryGives) {
  AddTable(db, QStringLiteral("Mixed"),
           {{"ID", dbLong}, {"Name", dbText, 50}, {"Qty", dbLong}, {"Pay", dbCurrency}, {"Born", dbDate},
            {"Active", dbBoolean}, {"Ratio", dbDouble}});
  TableDef td = db.TableDefs(QStringLiteral("Mixed"));
  Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
  pk.SetPrimary(true);
  pk.SetFields(QStringLiteral("+ID"));
  td.Indexes().Append(pk);
  Index byQty = td.CreateIndex(QStringLiteral("Qty"));
  byQty.SetFields(QStringLiteral("+Qty"));
  td.Indexes().Append(byQty);
  for (const char* row : {"1, 'Ann', 1, 10.5, #1/15/2020#, True, 0.1", "2, 'Bob', 2, 20, #3/1/2021#, False, 0.2",
                          "3, 'it''s', Null, Null, Null, True, Null", "4, 'Cyd', 3, 30.25, #12/31/2021#, False, 0.1",
                          "5, ':l1', 1, 10.5, Null, True, 0.3", "6, Null, 2, Null, #1/15/2020#, False, Null"})
    db.Execute(QStringLiteral("INSERT INTO Mixed VALUES (%1)").arg(QString::fromUtf8(row)), dbFailOnError);
  const char* const criteria[] = {
      "Qty = 1", "Qty = 2", "Qty = 1", "ID = 5", "ID = 2", "Qty > 1.5", "Qty = '2'", "Pay = 10.5", "Pay = 20",
      "Pay >= 10.5 AND Pay < 30", "Name = 'Bob'", "Name = 'BOB'", "Name Like 'b*'", "Name = 'it''s'",
      "Name = ':l1'", "Name = \"?1\"", "Born = #1/15/2020#", "Born > #2020-01-02# AND Born < #12/31/2021#",
      "Active = True", "Active = False", "Active", "Ratio = 0.1", "Ratio * 3 > 0.25", "Qty Is Null",
      "Pay Is Null OR Born Is Null", "Nz(Qty, -1) = -1", "Qty = Null", "IIf(Qty Is Null, 'none', 'some') = 'none'",
      "Qty In (1, 3)", "Name In ('Ann', 'Cyd')", "Qty Between 1 And 2", "Format(Born, 'yyyy') = '2020'",
      "Len(Name) = 3", "Qty * 1.5 = 4.5", "Qty = 1E0 + 1"};
  const Source sources[] = {{"Mixed", dbOpenDynaset, nullptr},
                            {"Mixed", dbOpenTable, nullptr},
                            {"Mixed", dbOpenTable, "Qty"},
                            {"Mixed", dbOpenSnapshot, nullptr},
                            {"SELECT * FROM Mixed ORDER BY Name DESC", dbOpenDynaset, nullptr},
                            {"SELECT * FROM Mixed ORDER BY Name DESC", dbOpenSnapshot, nullptr}};
  for (const Source& s : sources) {
    SCOPED_TRACE(std::string(s.text) + (s.index ? " by index" : "") + " type " + std::to_string(s.type));
    Recordset rs = Open(db, s);
    for (const char* c : criteria) {
      SCOPED_TRACE(c);
      const QString text = QString::fromUtf8(c);
      QSet<int> matching;
      for (Recordset q = db.OpenRecordset(QStringLiteral("SELECT ID FROM Mixed WHERE ") + text, dbOpenSnapshot); !q.EOF_();
           q.MoveNext())
        matching.insert(vb::CLng(q["ID"].Value()));
      QList<int> expected, visited;
      for (Recordset all = Open(db, s); !all.EOF_(); all.MoveNext())
        if (matching.contains(vb::CLng(all["ID"].Value()))) expected << vb::CLng(all["ID"].Value());
      for (rs.FindFirst(text); !rs.NoMatch(); rs.FindNext(text)) visited << vb::CLng(rs["ID"].Value());
      EXPECT_EQ(visited, expected);
    }
  }
}

TEST_F(FindSeekTest, FindVisitsMatchesInTheRecordsetsOwnOrderBothWays) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(std::string(s.text) + (s.index ? " by index" : "") + " type " + std::to_string(s.type));
    Recordset rs = Open(db, s);
    const QStringList team2 = InOrder(db, s, [](const Recordset& r) { return vb::CLng(r["Team"].Value()) == 2; });
    ASSERT_EQ(team2.size(), 3);
    EXPECT_EQ(Visits(rs, QStringLiteral("Team = 2")), team2);
    QStringList back = team2;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(Visits(rs, QStringLiteral("Team = 2"), true), back);
    // Texts compare without case (and match letters beyond ASCII); quoted texts that look like parameters or
    // hold quotes are taken as they are.
    rs.FindFirst(QString::fromUtf8("Name = 'MāORI LTD'"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(NameOf(rs), QString::fromUtf8("Māori Ltd"));
    rs.FindFirst(QStringLiteral("Name = '?1' OR Name = 'it''s' OR Name = \"[Team]\""));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(NameOf(rs), QString::fromUtf8("Māori Ltd"));  // the current row stays
    rs.FindFirst(QStringLiteral("Pay > 250 AND Pay < 450"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(Visits(rs, QStringLiteral("Pay > 250 AND Pay < 450")),
              InOrder(db, s, [](const Recordset& r) {
                const double pay = vb::CDbl(r["Pay"].Value());
                return pay > 250 && pay < 450;
              }));
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("Nothing = 1")); }), 3070);
  }
}

TEST_F(FindSeekTest, FindSkipsDeletedRowsAndSeesEditsAndAddedRows) {
  for (const Source& s : kSources) {
    if (s.type == dbOpenSnapshot) continue;
    SCOPED_TRACE(std::string(s.text) + (s.index ? " by index" : "") + " type " + std::to_string(s.type));
    db.Execute(QStringLiteral("DELETE FROM People"), dbFailOnError);
    for (const char* name : {"Ana", "Bob", "Cy"})
      db.Execute(QStringLiteral("INSERT INTO People (Name, Team, Pay) VALUES ('%1', 1, 10)").arg(QLatin1String(name)),
                 dbFailOnError);
    Recordset rs = Open(db, s);
    rs.FindFirst(QStringLiteral("Name = 'Bob'"));
    ASSERT_FALSE(rs.NoMatch());
    rs.Delete();
    rs.FindFirst(QStringLiteral("Name = 'Bob'"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(Visits(rs, QStringLiteral("Team = 1")).size(), 2);
    // An edit through the recordset is found at once, under its new value only.
    rs.FindFirst(QStringLiteral("Name = 'Cy'"));
    ASSERT_FALSE(rs.NoMatch());
    rs.Edit();
    rs["Name"] = "Cyril";
    rs["Pay"] = 77;
    rs.Update();
    rs.FindFirst(QStringLiteral("Pay = 77"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(NameOf(rs), "Cyril");
    rs.FindFirst(QStringLiteral("Name = 'Cy'"));
    EXPECT_TRUE(rs.NoMatch());
    // An edit made elsewhere shows too; a row added elsewhere is not one of this recordset's.
    db.Execute(QStringLiteral("UPDATE People SET Pay = 88 WHERE Name = 'Ana'"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO People (Name, Team, Pay) VALUES ('Zed', 1, 88)"), dbFailOnError);
    EXPECT_EQ(Visits(rs, QStringLiteral("Pay = 88")), QStringList{"Ana"});
    if (s.type == dbOpenDynaset && std::string(s.text) == "People") {
      rs.AddNew();
      rs["Name"] = "Added";
      rs["Pay"] = 88;
      rs.Update();
      EXPECT_EQ(Visits(rs, QStringLiteral("Pay = 88")), (QStringList{"Ana", "Added"}));
    }
  }
}

TEST_F(FindSeekTest, FindOverComputedColumnsOfAQuery) {
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name, Pay * 2 AS Twice, Team FROM People ORDER BY Pay DESC"),
                                  dbOpenDynaset);
  rs.FindFirst(QStringLiteral("Twice = 600"));
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(NameOf(rs), "Cy");
  EXPECT_EQ(rs.AbsolutePosition(), 5);
  rs.FindPrevious(QStringLiteral("Twice >= 600"));
  EXPECT_EQ(NameOf(rs), "Dee");  // back in the query's order: pay rises
}

TEST_F(FindSeekTest, SnapshotFindsInItsKeptCopy) {
  Recordset rs = db.OpenRecordset(QStringLiteral("People"), dbOpenSnapshot);
  db.Execute(QStringLiteral("UPDATE People SET Name = 'Changed' WHERE Name = 'Bob'"), dbFailOnError);
  rs.FindFirst(QStringLiteral("Name = 'Bob'"));
  EXPECT_FALSE(rs.NoMatch());
  rs.FindFirst(QStringLiteral("Name = 'Changed'"));
  EXPECT_TRUE(rs.NoMatch());
  rs.FindFirst(QStringLiteral("Pay Is Null"));
  EXPECT_TRUE(rs.NoMatch());
}

// Over an index of repeated team numbers, names descending within a team.
TEST_F(FindSeekTest, SeekOnEveryComparisonOverRepeatedKeys) {
  Recordset rs = db.OpenRecordset(QStringLiteral("People"), dbOpenTable);
  rs.SetIndex(QStringLiteral("TeamName"));
  // Index order: team 1: Flo, Dee, Ana; team 2: Gus, Ed, Bob; team 3: Māori Ltd, Cy.
  struct Case {
    const char* op;
    std::vector<vb::Variant> keys;
    const char* expected;  // nullptr: no match
  } cases[] = {
      {"=", {2}, "Gus"},        {">=", {2}, "Gus"},      {">", {2}, "Māori Ltd"}, {"<=", {2}, "Bob"},
      {"<", {2}, "Ana"},        {"=", {4}, nullptr},     {">", {3}, nullptr},     {"<", {1}, nullptr},
      {"=", {1, "Dee"}, "Dee"}, {" = ", {3, "Cy"}, "Cy"}, {"<=", {0}, nullptr},    {"=", {"3"}, "Māori Ltd"},
      {">=", {0}, "Flo"},       {"<=", {9}, "Cy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.keys.size()));
    rs.Seek(QString::fromUtf8(c.op), c.keys);
    EXPECT_EQ(rs.NoMatch(), c.expected == nullptr);
    if (c.expected) {
      EXPECT_EQ(NameOf(rs), QString::fromUtf8(c.expected));
    }
  }
  EXPECT_EQ(ErrorOf([&] { rs.Seek("==", 1); }), kErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", 1, "Ana", 3); }), kErrInvalidArgument);
  // From the row found the recordset moves on in index order, and reads what it moves to.
  rs.Seek("=", 2);
  rs.MoveNext();
  EXPECT_EQ(NameOf(rs), "Ed");
  // A row edited after the Seek shows its new values; one added elsewhere is found and kept.
  rs.Seek("=", 3, "Cy");
  rs.Edit();
  rs["Pay"] = 1;
  rs.Update();
  EXPECT_EQ(vb::CDbl(rs["Pay"].Value()), 1.0);
  db.Execute(QStringLiteral("INSERT INTO People (Name, Team, Pay) VALUES ('Hal', 9, 5)"), dbFailOnError);
  rs.Seek("=", 9);
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(NameOf(rs), "Hal");
  const QByteArray hal = rs.Bookmark();
  rs.Seek("=", 9);
  EXPECT_EQ(rs.Bookmark(), hal);
  rs.MoveFirst();
  rs.SetBookmark(hal);
  EXPECT_EQ(NameOf(rs), "Hal");
  rs.Delete();
  rs.Seek("=", 9);
  EXPECT_TRUE(rs.NoMatch());
}

TEST_F(FindSeekTest, CountsAndPositionsFollowDeletesAndAdds) {
  for (int type : {dbOpenDynaset, dbOpenTable}) {
    SCOPED_TRACE(type);
    Recordset rs = db.OpenRecordset(QStringLiteral("People"), type);
    Recordset clone = rs.Clone();
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 8);
    rs.SetAbsolutePosition(1);
    rs.Delete();  // Bob
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(NameOf(rs), "Ed");
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 6);
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(NameOf(rs), QString::fromUtf8("Māori Ltd"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 5);
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(6); }), kErrInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(-1); }), kErrInvalidArgument);
    rs.AddNew();
    rs["Name"] = "New";
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 7);
    rs.SetAbsolutePosition(6);
    EXPECT_EQ(NameOf(rs), "New");
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 6);
    // A clone shares the rows: the deletes show there too.
    clone.MoveLast();
    EXPECT_EQ(clone.RecordCount(), 6);
    db.Execute(QStringLiteral("DELETE FROM People"), dbFailOnError);
    for (int i = 0; i < 8; ++i)
      db.Execute(QStringLiteral("INSERT INTO People (Name, Team) VALUES ('%1', 1)")
                     .arg(QStringList{"Ana", "Bob", "Cy", "Dee", "Ed", "Māori Ltd", "Flo", "Gus"}[i]),
                 dbFailOnError);
  }
  // A dynaset counts the rows it has visited: deletes beyond them do not count yet.
  Recordset rs = db.OpenRecordset(QStringLiteral("People"), dbOpenDynaset);
  rs.Move(2);
  EXPECT_EQ(rs.RecordCount(), 3);
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 2);
  rs.MoveNext();
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.AbsolutePosition(), 2);
}

TEST_F(FindSeekTest, SnapshotKeepsEveryKindOfValueOverManyRows) {
  AddTable(db, QStringLiteral("Kinds"),
           {{"N", dbLong}, {"B", dbBoolean}, {"Y", dbByte}, {"I", dbInteger}, {"C", dbCurrency}, {"S", dbSingle},
            {"D", dbDouble}, {"T", dbDate}, {"X", dbText, 50}, {"M", dbMemo}, {"G", dbLongBinary}});
  const QString longText = QString(70000, QChar(u'ā')) + QStringLiteral("end");
  constexpr int kRows = 5000;  // past the small blocks into full ones
  Recordset add = db.OpenRecordset(QStringLiteral("Kinds"), dbOpenTable);
  Workspace ws = DBEngine().Workspaces(0);
  ws.BeginTrans();
  for (int i = 0; i < kRows; ++i) {
    add.AddNew();
    add["N"] = i;
    if (i % 7 != 3) {  // every seventh row Null throughout, but for the Yes/No field: No
      add["B"] = i % 2 == 0;
      add["Y"] = static_cast<std::uint8_t>(i % 256);
      add["I"] = static_cast<std::int16_t>(-i);
      add["C"] = vb::Currency::FromRaw(i * 12345LL - 5);
      add["S"] = 0.1f * static_cast<float>(i);
      add["D"] = i / 3.0;
      add["T"] = vb::Date{45000.25 + i};
      add["X"] = i % 5 == 0 ? QString() : QStringLiteral("Text %1 ü").arg(i);
      add["M"] = i == 4001 ? longText : QStringLiteral("m%1").arg(i);
      add["G"] = QByteArray(i % 4, static_cast<char>(i));
    }
    add.Update();
  }
  ws.CommitTrans();
  // The values of row i, read from the current row.
  const auto check = [&](const Recordset& rs, int i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(rs["N"].Value().Get<std::int32_t>(), i);
    if (i % 7 == 3) {
      EXPECT_FALSE(rs["B"].Value().Get<bool>());
      for (const char* f : {"Y", "I", "C", "S", "D", "T", "X", "M", "G"}) EXPECT_TRUE(rs[f].Value().IsNull()) << f;
      return;
    }
    EXPECT_EQ(rs["B"].Value().Get<bool>(), i % 2 == 0);
    EXPECT_EQ(rs["Y"].Value().Get<std::uint8_t>(), i % 256);
    EXPECT_EQ(rs["I"].Value().Get<std::int16_t>(), -i);
    EXPECT_EQ(rs["C"].Value().Get<vb::Currency>().raw, i * 12345LL - 5);
    EXPECT_EQ(rs["S"].Value().Get<float>(), 0.1f * static_cast<float>(i));
    EXPECT_EQ(rs["D"].Value().Get<double>(), i / 3.0);
    EXPECT_EQ(rs["T"].Value().Get<vb::Date>().days, 45000.25 + i);
    EXPECT_EQ(rs["X"].Value().Get<QString>(), i % 5 == 0 ? QString() : QStringLiteral("Text %1 ü").arg(i));
    EXPECT_EQ(rs["M"].Value().Get<QString>(), i == 4001 ? longText : QStringLiteral("m%1").arg(i));
    if (i % 4 == 0) {
      EXPECT_TRUE(rs["G"].Value().IsNull() || rs["G"].Value().Get<QByteArray>().isEmpty());
    }
    else EXPECT_EQ(rs["G"].Value().Get<QByteArray>(), QByteArray(i % 4, static_cast<char>(i)));
  };
  // A dynaset reads the same values a batch at a time, the long text among them.
  Recordset dynaset = db.OpenRecordset(QStringLiteral("SELECT * FROM Kinds ORDER BY N"), dbOpenDynaset);
  int read = 0;
  for (; !dynaset.EOF_(); dynaset.MoveNext(), ++read) check(dynaset, read);
  EXPECT_EQ(read, kRows);
  // Seek reads one row at a time: rows of Nulls, of long and short texts, one after another.
  TableDef td = db.TableDefs(QStringLiteral("Kinds"));
  Index byN = td.CreateIndex(QStringLiteral("ByN"));
  byN.SetFields(QStringLiteral("N"));
  td.Indexes().Append(byN);
  Recordset table = db.OpenRecordset(QStringLiteral("Kinds"), dbOpenTable);
  table.SetIndex(QStringLiteral("ByN"));
  for (int n : {3, 4000, 4001, 10, 4001, 4001, 17, 3, 0, 4999, 4001, 1}) {
    table.Seek("=", n);
    ASSERT_FALSE(table.NoMatch());
    check(table, n);
  }
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Kinds ORDER BY N"), dbOpenSnapshot);
  int i = 0;
  for (; !rs.EOF_(); rs.MoveNext(), ++i) check(rs, i);
  EXPECT_EQ(i, kRows);
  // An empty text is kept apart from Null, and both are found as such.
  rs.FindFirst(QStringLiteral("X = ''"));
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs["N"].Value().Get<std::int32_t>(), 0);
  rs.FindNext(QStringLiteral("X Is Null"));
  EXPECT_EQ(rs["N"].Value().Get<std::int32_t>(), 3);
  rs.FindFirst(QString::fromUtf8("X = 'TEXT 4999 ü'"));
  EXPECT_EQ(rs["N"].Value().Get<std::int32_t>(), 4999);
  rs.FindFirst(QStringLiteral("M = '%1'").arg(longText));
  EXPECT_EQ(rs["N"].Value().Get<std::int32_t>(), 4001);
  rs.FindLast(QStringLiteral("C < 0"));
  EXPECT_EQ(rs["N"].Value().Get<std::int32_t>(), 0);
}

}  // namespace
}  // namespace dao::test
