// The dialect, checked by the rows the translated statements return on a real SQLite database.
#include <gtest/gtest.h>

#include "platform/jet/JetSql.h"
#include "tests/support/JetTestDb.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

namespace dao::jet::test {
namespace {

// Fixture for the dialect tests: three small tables in a TestDb, with People, Pays and Kinds
// linked by PersonID and Kind. gtest builds a new JetDialect for each TEST_F, so every test starts
// from the rows SetUp inserts, and changes made in one test never reach another. Cases inside one
// test share the same db, though, and must reset what they change.
class JetDialect : public ::testing::Test {
 protected:
  // Builds the three tables and their rows. Each field is given as name, type, size and
  // attributes; only the two ID keys carry dbAutoIncrField. The rows are chosen so the expected
  // results in the tests below can be traced by hand.
  void SetUp() override {
    // People holds the awkward names: Order is a reserved word and Full Name has a blank, so both
    // need the bracket and bare-name rules. Notes is a Memo column, so its Null and empty values
    // take the text rules.
    db.CreateTable(QStringLiteral("People"), {{QStringLiteral("ID"), dbLong, 4, dbAutoIncrField},
                                              {QStringLiteral("Name"), dbText, 50, 0},
                                              {QStringLiteral("WageFlag"), dbBoolean, 1, 0},
                                              {QStringLiteral("Rate"), dbCurrency, 8, 0},
                                              {QStringLiteral("Hours"), dbSingle, 4, 0},
                                              {QStringLiteral("Started"), dbDate, 8, 0},
                                              {QStringLiteral("Order"), dbInteger, 2, 0},
                                              {QStringLiteral("Full Name"), dbText, 50, 0},
                                              {QStringLiteral("Notes"), dbMemo, 0, 0}});
    // Row 3 (smythe) has Null Rate, Hours and Full Name and a zero date, so it shows up in the
    // Null cases. Row 4 has a Null Order and an empty Notes. Dates are day numbers: 39903 is read
    // back as 31/03/2009 in the date cases, and 0 matches #12/30/1899#. Booleans are stored as -1
    // and 0.
    db.Exec(QStringLiteral(
        "INSERT INTO People VALUES (1,'Smith',-1,12.5,1.5,39903,2,'John Smith',NULL),"
        "(2,'Jones',0,20,2,NULL,1,'Ann Jones','x'),(3,'smythe',-1,NULL,NULL,0,3,NULL,NULL),"
        "(4,'Brown',0,7.25,0.25,40000,NULL,'Bob Brown',''),(5,'adams',0,1,3,39904,5,'Al Adams',NULL)"));
    // PersonID 9 in Pays has no People row. It is the row the outer joins keep with a Null
    // partner, shown as "Null,4" in the RIGHT JOIN case and as -1 in the left-join updates.
    db.CreateTable(QStringLiteral("Pays"), {{QStringLiteral("PayID"), dbLong, 4, dbAutoIncrField},
                                            {QStringLiteral("PersonID"), dbLong, 4, 0},
                                            {QStringLiteral("Amount"), dbCurrency, 8, 0},
                                            {QStringLiteral("Date"), dbDate, 8, 0},
                                            {QStringLiteral("OneOff"), dbBoolean, 1, 0},
                                            {QStringLiteral("Kind"), dbLong, 4, 0}});
    // Three payments share date 39903, so "TOP 1 ... ORDER BY Date" returns all three tied rows.
    // Only PayID 2 is OneOff, which the self-join update relies on.
    db.Exec(QStringLiteral("INSERT INTO Pays VALUES (1,1,100,39903,0,1),(2,1,50.5,39910,-1,2),(3,2,70,39903,0,1),"
                           "(4,9,5,39903,0,3)"));
    // Kinds 1 and 2 are Added (-1) and 3 is not. The updates and deletes filtered on Added = True
    // therefore reach the Pays rows of kinds 1 and 2: PayIDs 1, 2 and 3.
    db.CreateTable(QStringLiteral("Kinds"), {{QStringLiteral("KindID"), dbLong, 4, 0},
                                             {QStringLiteral("KindName"), dbText, 50, 0},
                                             {QStringLiteral("Added"), dbBoolean, 1, 0}});
    db.Exec(QStringLiteral("INSERT INTO Kinds VALUES (1,'Pay',-1),(2,'Bonus',-1),(3,'Taken',0)"));
  }

  // Runs a statement and returns the VbError number it raises, or 0 if it raises none. The
  // description is written to text only when an error is caught and text is not null. Exceptions
  // of other types pass through to the caller.
  int ErrorOf(const QString& sql, QString* text = nullptr) {
    try {
      db.Run(sql);
    } catch (const vb::VbError& e) {
      if (text) *text = e.Description();
      return e.Number();
    }
    return 0;
  }

  // Holds the en_NZ regional setting for the life of the fixture. The cases rely on day-first
  // dates: DateValue('31/03/2009') gives 39903, and '1/07/2024' is stored as 45474. Declared
  // before db, so it is built first and destroyed last.
  vb::ScopedRegional nz{QStringLiteral("en_NZ")};
  // The database all tests of this fixture run on; SetUp fills it.
  TestDb db;
};


// One case per dialect item, each checked by the rows it returns.
const RowCase kSelects[] = {
    {"bracketed name with a blank", "SELECT [Full Name] FROM People WHERE ID = 1", "John Smith"},
    {"bang reference", "SELECT [People]![Name] FROM [People] WHERE [People]![ID]=2", "Jones"},
    {"table.column", "SELECT People.Name FROM People WHERE People.ID=2", "Jones"},
    {"reserved word Order bare, Null sorts first", "SELECT Name FROM People ORDER BY People.Order, ID", "Brown|Jones|Smith|smythe|adams"},
    {"bare reserved word in the select list", "select top 1 Name, Order from People order by people.order desc", "adams,5"},
    {"names without regard to case", "select NAME from PEOPLE where id=2", "Jones"},
    {"quoted literals with doubled quotes", "SELECT \"a\"\"b\" & 'c''d' AS x FROM Kinds WHERE KindID=1", "a\"bc'd"},
    {"#mm/dd/yyyy# date", "SELECT Name FROM People WHERE Started = #03/31/2009#", "Smith"},
    {"#m/d/yyyy# date", "SELECT Name FROM People WHERE Started=#3/31/2009#", "Smith"},
    {"#yyyy-mm-dd# date", "SELECT Name FROM People WHERE Started = #2009-03-31#", "Smith"},
    {"date with time", "SELECT #2009-03-31 18:00# AS d FROM Kinds WHERE KindID=1", "39903.75"},
    {"zero date", "SELECT Name FROM People WHERE Started = #12/30/1899#", "smythe"},
    {"= True finds -1", "SELECT Name FROM People WHERE WageFlag = True ORDER BY ID", "Smith|smythe"},
    {"= false (lower case)", "SELECT Name FROM People WHERE WageFlag = false ORDER BY ID", "Jones|Brown|adams"},
    {"comparison as a value is -1/0", "SELECT Name, Rate > 10 AS Big FROM People ORDER BY ID",
     "Smith,-1|Jones,-1|smythe,Null|Brown,0|adams,0"},
    {"(a>b)=True", "SELECT Name FROM People WHERE (((Rate>Hours)=True)) ORDER BY ID", "Smith|Jones|Brown"},
    {"Null & text", "SELECT Null & \"x\" AS a FROM Kinds WHERE KindID=1", "x"},
    {"Null column & text", "SELECT Notes & \"!\" FROM People WHERE ID=1", "!"},
    {"Null & Null is Null", "SELECT Null & Notes AS a FROM People WHERE ID=1", "Null"},
    {"& keeps letters beyond ASCII", "SELECT 'Tāne' & ' – ' & Name & 'ā' FROM People WHERE ID=2", "Tāne – Jonesā"},
    {"& writes numbers as the runtime does", "SELECT Rate & '/' & Hours & '/' & ID FROM People WHERE ID=1", "12.5/1.5/1"},
    {"IIf with & of a Single", "SELECT IIf(Hours>1, Name & ' (x' & Hours & ')', Name) AS P FROM People WHERE ID IN (1,4) ORDER BY ID",
     "Smith (x1.5)|Brown"},
    {"+ joins texts", "SELECT Name + [Full Name] FROM People WHERE ID=1", "SmithJohn Smith"},
    {"+ with a Null text is Null", "SELECT Name + [Full Name] FROM People WHERE ID=3", "Null"},
    {"+ adds numbers", "SELECT ID + Rate FROM People WHERE ID=1", "13.5"},
    {"Like with *", "SELECT Name FROM People WHERE Name Like \"Sm*\" ORDER BY ID", "Smith|smythe"},
    {"Like with ?", "SELECT Name FROM People WHERE Name Like '?o*' ORDER BY ID", "Jones"},
    {"Like with [!]", "SELECT Name FROM People WHERE Name Like '[!s]*' ORDER BY ID", "Jones|Brown|adams"},
    {"Like with a range", "SELECT Name FROM People WHERE Name Like '[a-c]*' ORDER BY ID", "Brown|adams"},
    {"Like with #", "SELECT KindID FROM Kinds WHERE 'a1' Like 'a#' AND KindID=1", "1"},
    {"Like: % and _ are plain", "SELECT KindID FROM Kinds WHERE '50x' Like '5_%' OR KindID=2", "2"},
    {"Like matches % itself", "SELECT KindID FROM Kinds WHERE 'Urea 46%' Like '*46%*' AND KindID=1", "1"},
    {"Not Like", "SELECT Name FROM People WHERE Name Not Like 'S*' ORDER BY ID", "Jones|Brown|adams"},
    {"Is Null / Is Not Null", "SELECT ID FROM People WHERE Rate Is Null OR [Full Name] is not null AND ID > 4", "3|5"},
    {"In list", "SELECT ID FROM People WHERE ID in (2,4,4,9) ORDER BY ID", "2|4"},
    {"In texts without regard to case", "SELECT ID FROM People WHERE Name In ('SMITH','JONES') ORDER BY ID", "1|2"},
    {"Not In", "SELECT ID FROM People WHERE ID Not In (1,2,3)", "4|5"},
    {"Between", "SELECT ID FROM People WHERE Rate Between 7 And 13 ORDER BY ID", "1|4"},
    {"Mod, \\, ^, unary minus", "SELECT 7 Mod 3, 7 \\ 2, 2^3, -ID, -2^2 FROM People WHERE ID=1", "1,3,8,-1,-4"},
    {"\\ and Mod round halves to even", "SELECT 7.5 \\ 2, 6.5 Mod 4 FROM Kinds WHERE KindID=1", "4,2"},
    {"/ always divides exactly", "SELECT 7 / 2 FROM Kinds WHERE KindID=1", "3.5"},
    {"Not, And, Or precedence", "SELECT ID FROM People WHERE Not WageFlag And ID < 3 Or ID = 5 ORDER BY ID", "2|5"},
    {"Xor, Eqv", "SELECT ID FROM People WHERE (WageFlag Xor ID > 2) ORDER BY ID", "1|4|5"},
    {"Eqv", "SELECT ID FROM People WHERE (WageFlag Eqv ID > 2) ORDER BY ID", "2|3"},
    {"text = text without regard to case", "SELECT Name FROM People WHERE Name = \"SMITH\"", "Smith"},
    {"two literals compared without regard to case", "SELECT KindID FROM Kinds WHERE \"kiwisaver\" = \"KiwiSaver\" AND KindID=1", "1"},
    {"<> without regard to case", "SELECT Count(*) FROM People WHERE Name <> 'smith'", "4"},
    {"ORDER BY text without regard to case", "SELECT Name FROM People ORDER BY Name", "adams|Brown|Jones|Smith|smythe"},
    {"ORDER BY a text expression without regard to case", "SELECT Name FROM People ORDER BY Name & '' DESC", "smythe|Smith|Jones|Brown|adams"},
    {"GROUP BY text without regard to case", "SELECT Count(*) FROM People GROUP BY Left(Name,1) ORDER BY Count(*) DESC, Left(Name,1)", "2|1|1|1"},
    {"nested parenthesised joins",
     "SELECT Pays.PayID, People.Name, Kinds.KindName FROM (Pays INNER JOIN People ON Pays.PersonID = People.ID) LEFT JOIN Kinds ON Pays.Kind = Kinds.KindID ORDER BY Pays.PayID",
     "1,Smith,Pay|2,Smith,Bonus|3,Jones,Pay"},
    {"join nested on the right", 
     "SELECT Kinds.KindName, People.Name FROM Kinds INNER JOIN (People INNER JOIN Pays ON People.ID = Pays.PersonID) ON Kinds.KindID = Pays.Kind WHERE Pays.Amount > 60 ORDER BY Pays.PayID",
     "Pay,Smith|Pay,Jones"},
    {"RIGHT JOIN keeps the right's rows",
     "SELECT People.Name, Pays.PayID FROM People RIGHT JOIN Pays ON People.ID = Pays.PersonID ORDER BY Pays.PayID",
     "Smith,1|Smith,2|Jones,3|Null,4"},
    {"LEFT JOIN (lower case)", "SELECT People.ID, Pays.PayID FROM People left JOIN Pays ON People.ID = Pays.PersonID WHERE Pays.PayID Is Null ORDER BY People.ID",
     "3,Null|4,Null|5,Null"},
    {"SELECT * in ordinal order", "SELECT * FROM Kinds WHERE KindID = 2", "2,Bonus,-1"},
    {"t.* plus a column", "SELECT Kinds.*, Pays.Amount FROM Kinds INNER JOIN Pays ON Kinds.KindID = Pays.Kind WHERE Pays.PayID=2", "2,Bonus,-1,50.5"},
    {"GROUP BY / HAVING", "SELECT PersonID, Sum(Amount) AS S FROM Pays GROUP BY PersonID HAVING Sum(Amount) > 60 ORDER BY PersonID", "1,150.5|2,70"},
    {"HAVING on a grouped column", "SELECT PersonID, Count(*) FROM Pays GROUP BY PersonID HAVING PersonID=1", "1,2"},
    {"aggregate without GROUP BY", "SELECT Max(Amount) AS M, Min(Amount), Avg(Amount), Count(Rate) FROM Pays, People WHERE People.ID = 5", "100,5,56.375,4"},
    {"First / Last", "SELECT First(PayID), Last(PayID) FROM Pays", "1,4"},
    {"TOP n", "SELECT TOP 2 Name FROM People ORDER BY ID", "Smith|Jones"},
    {"TOP n returns the rows that tie", "Select top 1 Date from Pays Order by Pays.Date", "39903|39903|39903"},
    {"TOP n, ties on every key only", "Select top 2 PayID from Pays Order by Pays.Date, PayID DESC", "4|3"},
    {"TOP n with ties on text, without regard to case", "SELECT TOP 1 ID FROM People WHERE ID IN (1,2) ORDER BY UCase(Left(Name,0)) & 'x'", "1|2"},
    {"TOP n without an order", "SELECT TOP 3 Name FROM People", "Smith|Jones|smythe"},
    {"TOP n PERCENT", "SELECT TOP 40 PERCENT Name FROM People ORDER BY ID", "Smith|Jones"},
    {"DISTINCT", "SELECT DISTINCT PersonID FROM Pays ORDER BY PersonID", "1|2|9"},
    {"DISTINCTROW never merges rows", "SELECT DISTINCTROW PersonID FROM Pays ORDER BY PersonID", "1|1|2|9"},
    {"DISTINCT texts without regard to case", "SELECT DISTINCT Left(Name,1) FROM People WHERE Name Like 's*'", "S"},
    {"In (subquery)", "SELECT Name FROM People WHERE ID IN (SELECT PersonID FROM Pays) ORDER BY ID", "Smith|Jones"},
    {"correlated scalar subquery", "SELECT Name, (SELECT Count(*) FROM Pays WHERE Pays.PersonID = People.ID) AS N FROM People WHERE ID < 3 ORDER BY ID",
     "Smith,2|Jones,1"},
    {"Exists", "SELECT ID FROM People WHERE Not Exists (SELECT * FROM Pays WHERE PersonID = People.ID) ORDER BY ID", "3|4|5"},
    {"UNION", "SELECT Name FROM People WHERE ID=1 UNION SELECT KindName FROM Kinds WHERE KindID<3 ORDER BY Name", "Bonus|Pay|Smith"},
    {"UNION ALL", "SELECT KindID FROM Kinds UNION ALL SELECT KindID FROM Kinds WHERE KindID=1 ORDER BY KindID", "1|1|2|3"},
    {"three selects joined by UNION ALL, each once",
     "SELECT KindID FROM Kinds WHERE KindID=1 UNION ALL SELECT KindID FROM Kinds WHERE KindID=2 UNION ALL SELECT 7 FROM Kinds WHERE KindID=3",
     "1|2|7"},
    {"four selects, UNION ALL then UNION",
     "SELECT 1 FROM Kinds WHERE KindID=1 UNION ALL SELECT 2 FROM Kinds WHERE KindID=1 UNION SELECT 2 FROM Kinds WHERE KindID=1 "
     "UNION ALL SELECT 4 FROM Kinds WHERE KindID=1 ORDER BY 1",
     "1|2|4"},
    {"a Currency column with whole numbers and a Single after it",
     "SELECT Amount FROM Pays WHERE PayID=2 UNION ALL SELECT 1 FROM Kinds WHERE KindID=1 UNION ALL SELECT Hours FROM People WHERE ID=1",
     "50.5|1|1.5"},
    {"a whole-number column with Currency after it",
     "SELECT KindID FROM Kinds WHERE KindID=3 UNION ALL SELECT Amount FROM Pays WHERE PayID=2", "3|50.5"},
    {"AS with brackets, arithmetic", "SELECT Name AS [Who], Rate*2 AS Twice FROM People WHERE ID = 1", "Smith,25"},
    {"an alias used in WHERE", "SELECT Rate*2 AS Twice FROM People WHERE Twice > 30", "40"},
    {"missing blanks between tokens", "SELECT DISTINCTROW [Name]From People Where((ID)=1)ORDER BY ID", "Smith"},
    {"Access-style redundant parentheses", "SELECT Name FROM People WHERE (((People.ID)=2) AND ((People.WageFlag)=False));", "Jones"},
    {"FROM a subquery", "SELECT q.N FROM (SELECT Name AS N FROM People WHERE ID=2) AS q", "Jones"},
    {"a date compared with a number", "SELECT ID FROM People WHERE Started Is Null Or Started=0 ORDER BY ID", "2|3"},
    {"AND binds before OR", "SELECT ID FROM People WHERE ID = 1 or ID = 2 AND Name <> \"jones\" ORDER BY ID", "1"},
    {"trailing blank and semicolon", "Select distinctrow Name From People Where ID= 4; ", "Brown"},
};

// Each entry of kSelects gives a label, a statement and the expected rows. In the expected rows,
// values in a row are joined by ',' and rows by '|', and Null is written as "Null". A thrown
// std::exception is reported as a failure of that case only, so the loop still runs the remaining
// cases.
TEST_F(JetDialect, SelectsReturnTheRowsTheOldEngineReturned) {
  // SCOPED_TRACE names the case in any failure raised inside the loop body.
  for (const RowCase& c : kSelects) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(db.Run(QString::fromUtf8(c.sql)).toStdString(), c.rows) << c.sql;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.sql << ": " << e.what();
    }
  }
}

// Functions, each evaluated on one row.
const RowCase kFunctions[] = {
    {"IIf", "IIf(1>2,'a','b')", "b"},
    {"Nz", "Nz(Null, 5) & '/' & Nz('x', 5)", "5/x"},
    {"IsNull", "IsNull(Null) & IsNull(1)", "-10"},
    {"Left/Right/Mid", "Left('Korimo',3) & Right('Korimo',2) & Mid('Korimo',2,3) & Mid('Korimo',5)", "Kormoorimo"},
    {"Len/InStr", "Len('abc') & ',' & InStr('abcabc','C') & ',' & InStr(3,'abcabc','b') & ',' & InStr('abc','z')", "3,3,5,0"},
    {"UCase/LCase/Trim", "UCase('ab') & LCase('CD') & '[' & Trim('  x ') & LTrim(' y') & RTrim('z ') & ']'", "ABcd[xyz]"},
    {"Val/Str/CStr", "Val(' 12.5kg') & '|' & Str(5) & '|' & CStr(1.5) & '|' & Str(-2)", "12.5| 5|1.5|-2"},
    {"CLng rounds halves to even", "CLng(2.5) & CLng(3.5) & CInt(-1.5)", "24-2"},
    {"CDbl/CCur/CSng", "CDbl('2.25') + CCur(1.23456) + CSng(0.5)", "3.9846"},
    {"CBool (joined as the number it stores)", "CBool(5) & CBool(0) & CStr(CBool(1))", "-10True"},
    {"Int/Fix/Abs/Sgn", "Int(-1.5) & Fix(-1.5) & Abs(-3) & Sgn(-7)", "-2-13-1"},
    {"Round halves to even", "Round(2.5) & Round(1.255, 2) & Round(3.5)", "21.264"},
    {"Year/Month/Day", "Year(#03/31/2009#) & '-' & Month(#03/31/2009#) & '-' & Day(#03/31/2009#)", "2009-3-31"},
    {"Hour/Minute/Second", "Hour(#2009-03-31 13:45:10#) & ':' & Minute(#2009-03-31 13:45:10#) & ':' & Second(#2009-03-31 13:45:10#)", "13:45:10"},
    {"DateSerial", "CDbl(DateSerial(2009,3,31))", "39903"},
    {"DateSerial rolls over", "DateSerial(2009,13,1) = #01/01/2010#", "-1"},
    {"DateAdd", "CDbl(DateAdd('m', 1, #01/31/2009#))", "39872"},
    {"DateDiff", "DateDiff('d', #03/01/2009#, #03/31/2009#) & ',' & DateDiff('yyyy', #12/31/2008#, #01/01/2009#)", "30,1"},
    {"DatePart/Weekday", "DatePart('q', #03/31/2009#) & Weekday(#03/31/2009#)", "13"},
    {"DateValue", "CDbl(DateValue('31/03/2009'))", "39903"},
    {"Format", "Format(1234.5, 'Fixed') & '|' & Format(#03/31/2009#, 'yyyy-mm-dd')", "1234.50|2009-03-31"},
    {"Format of a date column", "(SELECT Format(Started, 'dd/mm/yyyy') FROM People WHERE ID=1)", "31/03/2009"},
    {"Space/String/Chr/Asc", "'[' & Space(2) & String(3,'z') & Chr(65) & Asc('a') & ']'", "[  zzzA97]"},
    {"& of a date writes the short date", "(SELECT Started & '' FROM People WHERE ID=1)", "31/03/2009"},
    {"& of a Currency", "(SELECT Amount & '' FROM Pays WHERE PayID=2)", "50.5"},
    {"IsNumeric/IsDate", "IsNumeric('12') & IsNumeric('x') & IsDate('31/03/2009')", "-10-1"},
};

// Each function case is one expression, so the check compares the single value it yields on one
// row.
TEST_F(JetDialect, FunctionsKeepTheRuntimeSemantics) {
  for (const RowCase& c : kFunctions) {
    SCOPED_TRACE(c.what);
    // Wraps the expression as the column of a select restricted to KindID=1, which gives exactly
    // one row. The cases that need a column, such as Format of a date column, use a scalar
    // subquery instead.
    const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.sql) + QStringLiteral(" AS v FROM Kinds WHERE KindID=1");
    try {
      EXPECT_EQ(db.Run(sql).toStdString(), c.rows) << c.sql;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.sql << ": " << e.what();
    }
  }
}

// Over KindID 1, 2 and 3 the mean is 2 and the squared deviations sum to 2. So Var = 2/2 = 1, VarP
// = 2/3 = 0.666666666666667, and StDev = sqrt(1) = 1 after Round(...,4).
TEST_F(JetDialect, StDevAndVarAggregates) {
  EXPECT_EQ(db.Run(QStringLiteral("SELECT Round(StDev(KindID),4), VarP(KindID), Var(KindID) FROM Kinds")), QStringLiteral("1,0.666666666666667,1"));
}


// Each error case gives a label, a statement, the error number and the exact description. An empty
// description means only the number is checked.
const ErrorCase kErrors[] = {
    {"ORDER BY []", "SELECT * FROM People ORDER BY []", 3061, "Too few parameters. Expected 1."},
    {"unknown column", "SELECT Nosuch FROM People", 3061, "Too few parameters. Expected 1."},
    {"two unknown names", "SELECT Nosuch, [Other one] FROM People WHERE Nosuch = 1", 3061, "Too few parameters. Expected 2."},
    {"unknown column of a known table", "SELECT People.Nosuch FROM People", 3061, ""},
    {"unknown table", "SELECT * FROM Nosuch", 3078,
     "The database engine cannot find the input table or query 'Nosuch'.  Make sure it exists and that its name is spelled correctly."},
    {"unknown table by name alone", "qry nothing here", 3078, ""},
    {"syntax error in an expression", "SELECT Name FROM People WHERE ID = = 1", 3075,
     "Syntax error (missing operator) in query expression 'ID = = 1'."},
    {"decimal comma", "SELECT Name FROM People WHERE Rate > 4,24", 3075, ""},
    {"apostrophe inside a single-quoted name", "SELECT Name FROM People WHERE Name = 'Ewe's'", 3075, ""},
    {"bad date", "SELECT Name FROM People WHERE Started = #13/45/2009#", 3075, ""},
    {"join without ON", "SELECT * FROM People INNER JOIN Pays", 3131, "Syntax error in FROM clause."},
    {"INSERT without values", "INSERT INTO Kinds VALUES", 3134, "Syntax error in INSERT INTO statement."},
    {"UPDATE without SET", "UPDATE People Name = 1", 3144, "Syntax error in UPDATE statement."},
    {"not a statement", "FOO BAR(1)", 3129, ""},
    {"ambiguous name", "SELECT ID FROM People INNER JOIN People AS p2 ON People.ID = p2.ID", 3079, ""},
    {"unknown function", "SELECT Frobnicate(1) FROM Kinds", 3085, "Undefined function 'Frobnicate' in expression."},
    {"unknown INSERT column", "INSERT INTO Kinds (KindID, Nosuch) VALUES (1, 2)", 3127, ""},
    {"DELETE over a join without a table", "DELETE FROM Pays INNER JOIN Kinds ON Pays.Kind = Kinds.KindID", 3128, ""},
};

// For each case, expects the error number and, when the case gives one, the exact description
// text.
TEST_F(JetDialect, ErrorsCarryTheOldEngineNumbersAndTexts) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.what);
    QString text;
    // The description is streamed with the failure so that a wrong number shows what was actually
    // raised.
    EXPECT_EQ(ErrorOf(QString::fromUtf8(c.sql), &text), c.number) << c.sql << " -> " << text.toStdString();
    // An empty c.text (first char zero) skips the text check.
    if (*c.text) {
      EXPECT_EQ(text.toStdString(), c.text);
    }
  }
}

// Kinds 1 and 2 are Added, so the join matches Pays 1, 2 and 3. Those three are deleted
// (changes=3), PayID 4 is left, and Kinds keeps all three rows because only Pays.* is named.
TEST_F(JetDialect, DeleteDistinctRowOverAJoinDeletesOnlyTheNamedTable) {
  EXPECT_EQ(db.Run(QStringLiteral("DELETE DISTINCTROW Pays.* FROM Pays INNER JOIN Kinds ON Pays.Kind = Kinds.KindID "
                                  "WHERE ((Kinds.Added)=True);")),
            QStringLiteral("changes=3"));
  // Raw is fed SQLite's own syntax (double-quoted names, group_concat, count), so these checks
  // read the stored rows directly.
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID FROM Pays")), QStringLiteral("4"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT count(*) FROM Kinds")), QStringLiteral("3"));
  // the other table's column in the list names nothing to delete
  EXPECT_EQ(db.Run(QStringLiteral("DELETE DISTINCTROW Kinds.*, Pays.Amount FROM Kinds INNER JOIN Pays ON Pays.Kind = Kinds.KindID")),
            QStringLiteral("changes=1"));
  // The remaining Pays row 4 has Kind 3, so the second delete removes only Kinds 3. Pays.Amount in
  // its list does not make Pays a target, which is why Pays still has its one row.
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT KindID FROM Kinds ORDER BY KindID")), QStringLiteral("1|2"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT count(*) FROM Pays")), QStringLiteral("1"));
}

// Each case gets a fresh TestDb with its own Pays table (no Date column), so the deletes do not
// build on one another. From PayIDs 1 to 4: PayID=1 leaves 2,3,4; Kind=1 leaves 2,4; Amount=5
// leaves 1,2,3; PersonID=1 leaves 3,4; OneOff=True leaves 1,3,4.
TEST_F(JetDialect, DeleteForms) {
  const RowCase cases[] = {
      {"DELETE *", "Delete * From Pays WHERE PayID =1", "2,3,4"},
      {"DELETE t.* FROM t", "DELETE Pays.* FROM Pays WHERE Pays.Kind = 1;", "2,4"},
      {"DELETE with a column list", "DELETE DISTINCTROW Pays.Amount  FROM Pays  WHERE ((Pays.Amount=5));", "1,2,3"},
      {"DELETE FROM", "Delete FROM Pays WHERE Pays.PersonID = 1", "3,4"},
      {"DELETE with an alias", "DELETE p.* FROM Pays AS p WHERE p.OneOff = True", "1,3,4"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb fresh;
    fresh.CreateTable(QStringLiteral("Pays"), {{QStringLiteral("PayID"), dbLong, 4, dbAutoIncrField},
                                               {QStringLiteral("PersonID"), dbLong, 4, 0},
                                               {QStringLiteral("Amount"), dbCurrency, 8, 0},
                                               {QStringLiteral("OneOff"), dbBoolean, 1, 0},
                                               {QStringLiteral("Kind"), dbLong, 4, 0}});
    fresh.Exec(QStringLiteral("INSERT INTO Pays VALUES (1,1,100,0,1),(2,1,50.5,-1,2),(3,2,70,0,1),(4,9,5,0,3)"));
    // A column list, as in DELETE Pays.Amount, still deletes whole rows, as the "1,2,3" result
    // shows.
    fresh.Run(QString::fromUtf8(c.sql));
    // Orders the ids in a subquery and then joins them with group_concat, giving one comma-joined
    // value to compare with c.rows.
    EXPECT_EQ(fresh.Raw(QStringLiteral("SELECT group_concat(PayID) FROM (SELECT PayID FROM Pays ORDER BY PayID)")).toStdString(), c.rows);
  }
}

// Kinds 1 and 2 are Added, so Pays 1 and 3 (Kind 1) get 1000 and Pays 2 (Kind 2) gets 2000. Pays 4
// (Kind 3) keeps its 5, and Kinds itself is left unchanged.
TEST_F(JetDialect, UpdateOverAJoinSetsTheNamedTable) {
  db.Run(QStringLiteral("UPDATE DISTINCTROW Kinds INNER JOIN Pays ON Kinds.KindID = Pays.Kind SET Pays.Amount = Kinds.KindID * 1000 "
                        "WHERE Kinds.Added = True"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID, Amount FROM Pays ORDER BY PayID")), QStringLiteral("1,1000|2,2000|3,1000|4,5"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT KindID FROM Kinds ORDER BY KindID")), QStringLiteral("1|2|3"));
  // & with a single-quoted literal, unqualified column of the other table
  db.Run(QStringLiteral("UPDATE People INNER JOIN Pays ON People.ID = Pays.PersonID SET People.[Full Name] = [Name] & ' : ' & Amount "
                        "WHERE Pays.PayID = 3"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT \"Full Name\" FROM People WHERE ID=2")), QStringLiteral("Jones : 1000"));
}

// Every shape of join an UPDATE may name its table in, inner joins in any order and nesting,
// aliases, a self-join and outer joins, each checked by the amounts it leaves.
TEST_F(JetDialect, UpdateOverJoinsOfEveryShape) {
  // Worked rows: in the chain, PayID 1 is person 1 with kind 1, giving 101, and PayID 4 has no
  // People row so it stays 0. In the aliased case PayID 2 gives KindID 2 + PayID 2 = 4. In the
  // self-join only PayID 2 is OneOff, and it belongs to person 1, so PayIDs 1 and 2 both get 2.
  const RowCase cases[] = {
      {"three tables in a chain",
       "UPDATE (People INNER JOIN Pays ON People.ID = Pays.PersonID) INNER JOIN Kinds ON Pays.Kind = Kinds.KindID "
       "SET Pays.Amount = People.ID * 100 + Kinds.KindID WHERE Kinds.Added = True",
       "1,101|2,102|3,201|4,0"},
      {"the target aliased within a nested join",
       "UPDATE People AS p INNER JOIN (Pays AS x INNER JOIN Kinds AS k ON x.Kind = k.KindID) ON p.ID = x.PersonID "
       "SET x.Amount = k.KindID + x.PayID",
       "1,2|2,4|3,4|4,0"},
      {"a condition of the join in the WHERE",
       "UPDATE Pays INNER JOIN Kinds ON Pays.Kind = Kinds.KindID SET Pays.Amount = Kinds.KindID * 10 "
       "WHERE Kinds.KindName <> 'Pay' AND Pays.PersonID = 9",
       "1,0|2,0|3,0|4,30"},
      {"the table joined to itself",
       "UPDATE Pays INNER JOIN Pays AS o ON Pays.PersonID = o.PersonID SET Pays.Amount = o.PayID WHERE o.OneOff = True",
       "1,2|2,2|3,0|4,0"},
      {"a left join keeps the unmatched rows",
       "UPDATE Pays LEFT JOIN People ON Pays.PersonID = People.ID SET Pays.Amount = IIf(People.ID Is Null, -1, People.ID)",
       "1,1|2,1|3,2|4,-1"},
      {"a right join to the target",
       "UPDATE People RIGHT JOIN Pays ON People.ID = Pays.PersonID SET Pays.Amount = Pays.PayID * 10 "
       "WHERE People.ID Is Null",
       "1,0|2,0|3,0|4,40"},
  };
  // All cases run on the same db, so each begins by resetting every Amount to 0. The expected rows
  // assume that zero baseline.
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    db.Exec(QStringLiteral("UPDATE Pays SET Amount = 0"));
    // ErrorOf returns 0 only when no VbError was raised, so this checks that the statement was
    // accepted before its effect is read.
    EXPECT_EQ(ErrorOf(QString::fromUtf8(c.sql)), 0);
    EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID, Amount FROM Pays ORDER BY PayID")).toStdString(), c.rows);
  }
}

// Tables listed with commas and joined by the WHERE change the same rows as the INNER JOIN form.
TEST_F(JetDialect, UpdateOverTablesListedWithCommas) {
  // Pairs a comma-listed UPDATE with its INNER JOIN form; both must leave the same rows.
  struct CommaCase {
    const char* what;
    const char* commas;
    const char* joined;
    const char* rows;
  };
  // In the alias case there is no Added filter, so PayID 4 (Kind 3) gets 3 + 4 = 7. In the
  // left-join case, PayID 4 has no People row and gets -1.
  const CommaCase cases[] = {
      {"two tables",
       "UPDATE Pays, Kinds SET Pays.Amount = Kinds.KindID * 10 WHERE Pays.Kind = Kinds.KindID AND Kinds.Added = True",
       "UPDATE Pays INNER JOIN Kinds ON Pays.Kind = Kinds.KindID SET Pays.Amount = Kinds.KindID * 10 "
       "WHERE Kinds.Added = True",
       "1,10|2,20|3,10|4,0"},
      {"three tables, the target in the middle",
       "UPDATE People, Pays, Kinds SET Pays.Amount = People.ID * 100 + Kinds.KindID "
       "WHERE People.ID = Pays.PersonID AND Pays.Kind = Kinds.KindID AND Kinds.Added = True",
       "UPDATE (People INNER JOIN Pays ON People.ID = Pays.PersonID) INNER JOIN Kinds ON Pays.Kind = Kinds.KindID "
       "SET Pays.Amount = People.ID * 100 + Kinds.KindID WHERE Kinds.Added = True",
       "1,101|2,102|3,201|4,0"},
      {"aliases, the target set from the other table",
       "UPDATE DISTINCTROW Kinds AS k, Pays AS x SET x.Amount = k.KindID + x.PayID WHERE x.Kind = k.KindID",
       "UPDATE DISTINCTROW Kinds AS k INNER JOIN Pays AS x ON x.Kind = k.KindID SET x.Amount = k.KindID + x.PayID",
       "1,2|2,4|3,4|4,7"},
      {"a join in parentheses and a comma",
       "UPDATE (People INNER JOIN Pays ON People.ID = Pays.PersonID), Kinds SET Pays.Amount = Kinds.KindID "
       "WHERE Pays.Kind = Kinds.KindID AND Kinds.KindName <> 'Pay'",
       "UPDATE (People INNER JOIN Pays ON People.ID = Pays.PersonID) INNER JOIN Kinds ON Pays.Kind = Kinds.KindID "
       "SET Pays.Amount = Kinds.KindID WHERE Kinds.KindName <> 'Pay'",
       "1,0|2,2|3,0|4,0"},
      {"a left join in parentheses and a comma",
       "UPDATE (Pays LEFT JOIN People ON Pays.PersonID = People.ID), Kinds "
       "SET Pays.Amount = IIf(People.ID Is Null, -1, Kinds.KindID) WHERE Pays.Kind = Kinds.KindID",
       "UPDATE (Pays LEFT JOIN People ON Pays.PersonID = People.ID) INNER JOIN Kinds ON Pays.Kind = Kinds.KindID "
       "SET Pays.Amount = IIf(People.ID Is Null, -1, Kinds.KindID)",
       "1,1|2,2|3,1|4,-1"},
  };
  for (const CommaCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both spellings run from the same zeroed Amounts and are compared with the same rows.
    for (const char* sql : {c.commas, c.joined}) {
      db.Exec(QStringLiteral("UPDATE Pays SET Amount = 0"));
      EXPECT_EQ(ErrorOf(QString::fromUtf8(sql)), 0) << sql;
      EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID, Amount FROM Pays ORDER BY PayID")).toStdString(), c.rows) << sql;
    }
  }
  // A comma list is still an UPDATE's tables: a SET is wanted after them.
  EXPECT_EQ(ErrorOf(QStringLiteral("UPDATE Pays, SET Pays.Amount = 1")), 3144);
  EXPECT_EQ(ErrorOf(QStringLiteral("UPDATE Pays, Kinds WHERE Pays.Kind = Kinds.KindID")), 3144);
}

// These updates touch rows 1, 2 and 4. Row 1 loses its Rate. Row 2 gets Notes 'n' and Hours 2*2=4.
// Row 4 is the only row with a Null Order, so it gets 0. Row 4's empty Notes shows as nothing
// between two commas.
TEST_F(JetDialect, UpdateForms) {
  db.Run(QStringLiteral("UPDATE DISTINCTROW People SET People.Rate = Null WHERE (((People.ID)=1));"));
  db.Run(QStringLiteral("update People set [notes] = 'n', Hours = Hours * 2 where ID = 2"));
  // People.[Order] in the SET and a bare People.Order in the WHERE both name the reserved-word
  // column.
  db.Run(QStringLiteral("UPDATE People SET People.[Order] = 0 WHERE (((People.Order) Is Null));"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT ID, Rate, Notes, Hours, \"Order\" FROM People WHERE ID IN (1,2,4) ORDER BY ID")),
            QStringLiteral("1,Null,Null,1.5,2|2,20,n,4,1|4,7.25,,0.25,0"));
}

// Each assignment is converted to the type of the target field.
TEST_F(JetDialect, AssignmentsConvertToTheFieldType) {
  // a regional date text into a date column, a fraction into an Integer (halves to even), a
  // number into a text column, a number into a Yes/No column
  db.Run(QStringLiteral("UPDATE People SET Started = '1/07/2024', [Order] = 2.5, Name = 12.5, WageFlag = 5 WHERE ID = 2"));
  // '1/07/2024' is read day-first as 1 July 2024, stored as 45474. 2.5 goes to the Integer Order
  // as 2 (halves to even). 12.5 becomes the text "12.5", and 5 in a Yes/No column becomes -1.
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Started, \"Order\", Name, WageFlag FROM People WHERE ID=2")), QStringLiteral("45474,2,12.5,-1"));
  // without fail-on-error a value that cannot be converted leaves Null; with it the statement fails
  db.Run(QStringLiteral("UPDATE People SET Rate = 'abc' WHERE ID = 2"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate FROM People WHERE ID=2")), QStringLiteral("Null"));
  // With failOnError the failed conversion throws std::runtime_error. Row 1's Rate keeps 12.5, so
  // the statement made no change.
  TranslateOptions fail;
  fail.failOnError = true;
  EXPECT_THROW(db.Run(QStringLiteral("UPDATE People SET Rate = 'abc' WHERE ID = 1"), fail), std::runtime_error);
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate FROM People WHERE ID=1")), QStringLiteral("12.5"));
}

// Target lists the Kinds fields in a different order. Each value must land under its own name, as
// the KindName, Added, KindID read-back shows.
TEST_F(JetDialect, InsertSelectMatchesColumnsByName) {
  db.CreateTable(QStringLiteral("Target"), {{QStringLiteral("KindName"), dbText, 50, 0},
                                            {QStringLiteral("Added"), dbBoolean, 1, 0},
                                            {QStringLiteral("KindID"), dbLong, 4, 0}});
  db.Run(QStringLiteral("INSERT INTO [Target] SELECT [Kinds].* FROM [Kinds]"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT KindName, Added, KindID FROM Target ORDER BY KindID")),
            QStringLiteral("Pay,-1,1|Bonus,-1,2|Taken,0,3"));
  QString text;
  // Narrow has only KindID, so the Kinds.* columns KindName and Added have no home and raise 3127,
  // the unknown INSERT column error.
  db.CreateTable(QStringLiteral("Narrow"), {{QStringLiteral("KindID"), dbLong, 4, 0}});
  EXPECT_EQ(ErrorOf(QStringLiteral("INSERT INTO Narrow SELECT Kinds.* FROM Kinds"), &text), 3127);
}

// Columns left out of a column list (Added here) stay Null. True is stored as -1, and 'p' & PayID
// joins text and number into p1 and p2.
TEST_F(JetDialect, InsertValuesAndColumnLists) {
  db.Run(QStringLiteral("INSERT INTO Kinds VALUES (4, 'Four', True)"));
  db.Run(QStringLiteral("INSERT INTO Kinds (KindName, KindID) VALUES (\"Five\", 5)"));
  db.Run(QStringLiteral("INSERT INTO Kinds (KindID, KindName) SELECT PayID + 10, 'p' & PayID FROM Pays WHERE PayID < 3"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT KindID, KindName, Added FROM Kinds WHERE KindID > 3 ORDER BY KindID")),
            QStringLiteral("4,Four,-1|5,Five,Null|11,p1,Null|12,p2,Null"));
}

// SELECT KindID + 2 yields PayIDs 3, 4 and 5. Without fail-on-error, 3 and 4 already exist and are
// skipped, so only 5 is inserted (changes=1).
TEST_F(JetDialect, FailOnErrorMakesTheStatementAtomic) {
  // AutoNumber values included: the duplicates are skipped without the option, and the whole
  // statement fails with it
  const QString sql = QStringLiteral("INSERT INTO Pays (PayID, PersonID) SELECT KindID + 2, 7 FROM Kinds");
  EXPECT_EQ(db.Run(sql), QStringLiteral("changes=1"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID, PersonID FROM Pays WHERE PayID >= 3 ORDER BY PayID")),
            QStringLiteral("3,2|4,9|5,7"));
  // KindID + 3 yields 4, 5 and 6, where 4 and 5 now clash. With failOnError the statement throws
  // and none of the three rows with PersonID 8 remain.
  TranslateOptions fail;
  fail.failOnError = true;
  EXPECT_THROW(db.Run(QStringLiteral("INSERT INTO Pays (PayID, PersonID) SELECT KindID + 3, 8 FROM Kinds"), fail), std::runtime_error);
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT count(*) FROM Pays WHERE PersonID = 8")), QStringLiteral("0"));
  // The translated text with failOnError must not contain an OR IGNORE clause.
  const Translation t = Translate(sql, db.Catalog(), fail);
  EXPECT_FALSE(t.sql.contains(QStringLiteral("OR IGNORE")));
}

// Translate alone reports the target name, as written and without brackets, and the column types;
// the types are the source's, so Added stays dbBoolean. RunSql yields the rows that would fill the
// target.
TEST_F(JetDialect, SelectIntoNamesTheTargetAndTheRows) {
  const Translation t = Translate(QStringLiteral("SELECT [Kinds].* INTO [_Kinds] FROM [Kinds]"), db.Catalog());
  EXPECT_EQ(t.kind, StatementKind::SelectInto);
  EXPECT_EQ(t.intoTable, QStringLiteral("_Kinds"));
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[2].type, dbBoolean);
  EXPECT_EQ(db.RunSql(t), QStringLiteral("1,Pay,-1|2,Bonus,-1|3,Taken,0"));
  // The DROP target is resolved against the catalogue, so [kinds] is reported with the catalogue's
  // spelling, Kinds.
  const Translation drop = Translate(QStringLiteral("DROP TABLE [kinds]"), db.Catalog());
  EXPECT_EQ(drop.kind, StatementKind::DropTable);
  EXPECT_EQ(drop.targetTable, QStringLiteral("Kinds"));
}

// qry_Loop1 and qry_Loop2 select from each other; expanding either one raises 3103. The order
// matters here: qry_Rename runs before Kinds is opened by name, so the last check sees TAKEN.
TEST_F(JetDialect, StoredQueriesRunByNameAndServeAsTables) {
  db.CreateQuery(QStringLiteral("qry Paid People"), QStringLiteral("SELECT People.ID, People.Name FROM People WHERE ID IN (SELECT PersonID FROM Pays)"));
  db.CreateQuery(QStringLiteral("qry_Rename"), QStringLiteral("UPDATE Kinds SET KindName = UCase(KindName) WHERE KindID = 3"));
  db.CreateQuery(QStringLiteral("qry_Loop1"), QStringLiteral("SELECT * FROM qry_Loop2"));
  db.CreateQuery(QStringLiteral("qry_Loop2"), QStringLiteral("SELECT * FROM qry_Loop1"));
  EXPECT_EQ(db.Run(QStringLiteral("qry Paid People")), QStringLiteral("1,Smith|2,Jones"));
  // A stored query referred to in brackets in another case of letters serves as a table in a join.
  // PayID 3 belongs to person 2, Jones.
  EXPECT_EQ(db.Run(QStringLiteral("SELECT q.Name FROM [qry paid people] AS q INNER JOIN Pays ON q.ID = Pays.PersonID WHERE Pays.PayID = 3")),
            QStringLiteral("Jones"));
  db.Run(QStringLiteral("qry_Rename"));
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT KindName FROM Kinds WHERE KindID=3")), QStringLiteral("TAKEN"));
  EXPECT_EQ(ErrorOf(QStringLiteral("SELECT * FROM qry_Loop1")), 3103);
  // a table named alone opens the table
  EXPECT_EQ(db.Run(QStringLiteral("Kinds")), QStringLiteral("1,Pay,-1|2,Bonus,-1|3,TAKEN,0"));
}

// Values bind to parameters in PARAMETERS order. "2" goes to [Which Kind], which finds Bonus, and
// "taken" goes to Nm, which finds Taken without regard to case.
TEST_F(JetDialect, ParametersAreBoundInDeclaredOrder) {
  const Translation t = Translate(QStringLiteral("PARAMETERS [Which Kind] Long, Nm Text; SELECT KindName FROM Kinds WHERE KindID = [Which Kind] OR KindName = Nm"),
                                  db.Catalog());
  ASSERT_EQ(t.parameters.size(), 2u);
  EXPECT_EQ(t.parameters[0], QStringLiteral("Which Kind"));
  EXPECT_EQ(db.RunSql(t, {QStringLiteral("2"), QStringLiteral("taken")}), QStringLiteral("Bonus|Taken"));
  // With unknownNamesAreParameters, a bracketed name that no table has, [Enter id], becomes a
  // parameter instead of raising 3061.
  TranslateOptions loose;
  loose.unknownNamesAreParameters = true;
  const Translation u = Translate(QStringLiteral("SELECT KindName FROM Kinds WHERE KindID = [Enter id]"), db.Catalog(), loose);
  ASSERT_EQ(u.parameters.size(), 1u);
  EXPECT_EQ(db.RunSql(u, {QStringLiteral("3")}), QStringLiteral("Taken"));
}

// The pivot headings 1 and 2 are values of Pays.Kind found in the rows, not names in the
// catalogue, so the translation is handed the connection. The WHERE keeps only kinds 1 and 2, so
// PersonID 9 (kind 3) is absent.
TEST_F(JetDialect, CrosstabColumnsAreThePivotValues) {
  TranslateOptions opt;
  opt.connection = db.Handle();
  const Translation t = Translate(QStringLiteral("TRANSFORM Sum(Pays.Amount) AS [SumOfAmount] SELECT Pays.PersonID From Pays "
                                                 "Where (((Pays.Kind) = 1 Or (Pays.Kind) = 2)) GROUP BY Pays.PersonID "
                                                 "ORDER BY Pays.Kind PIVOT Pays.Kind;"),
                                  db.Catalog(), opt);
  // One row-heading column plus one column per pivot value; each value column takes the
  // aggregate's type, Currency for Sum(Amount).
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[1].name, QStringLiteral("1"));
  EXPECT_EQ(t.columns[2].name, QStringLiteral("2"));
  EXPECT_EQ(t.columns[1].type, dbCurrency);
  EXPECT_TRUE(t.crosstab);
  // Person 1 has 100 under Kind 1 and 50.5 under Kind 2. Person 2 has 70 under Kind 1 and no Kind
  // 2 payment, so that cell is Null.
  EXPECT_EQ(db.RunSql(t), QStringLiteral("1,100,50.5|2,70,Null"));
}

// A statement, the index of the output column to check, and the db type expected for it.
struct TypeCase {
  const char* sql;
  int column;
  int type;
};

// Worked types from the cases below: Currency times a whole number stays Currency, but Currency
// times Single is Double. A date plus 1 stays a Date, while a date minus a date is Double. A Memo
// joined with '' stays Memo, and Year gives an Integer.
TEST_F(JetDialect, TypesOfComputedColumns) {
  const TypeCase cases[] = {
      {"SELECT Rate FROM People", 0, dbCurrency},
      {"SELECT Sum(Rate) FROM People", 0, dbCurrency},
      {"SELECT Sum(ID) FROM People", 0, dbLong},
      {"SELECT Sum(Hours) FROM People", 0, dbDouble},
      {"SELECT Count(*) FROM People", 0, dbLong},
      {"SELECT Avg(ID) FROM People", 0, dbDouble},
      {"SELECT Max(Started) FROM People", 0, dbDate},
      {"SELECT 0 AS x FROM People", 0, dbLong},
      {"SELECT 1.5 AS x FROM People", 0, dbDouble},
      {"SELECT 'a' AS x FROM People", 0, dbText},
      {"SELECT IIf(ID>1,'a','b') FROM People", 0, dbText},
      {"SELECT IIf(ID>1,1,2.5) FROM People", 0, dbDouble},
      {"SELECT Name & ID FROM People", 0, dbText},
      {"SELECT Rate * 2 FROM People", 0, dbCurrency},
      {"SELECT Rate * Hours FROM People", 0, dbDouble},
      {"SELECT ID + [Order] FROM People", 0, dbLong},
      {"SELECT Started + 1 FROM People", 0, dbDate},
      {"SELECT Started - Started FROM People", 0, dbDouble},
      {"SELECT ID / 2 FROM People", 0, dbDouble},
      {"SELECT ID \\ 2 FROM People", 0, dbLong},
      {"SELECT Format(ID) FROM People", 0, dbText},
      {"SELECT DateAdd('d', 1, Started) FROM People", 0, dbDate},
      {"SELECT Year(Started) FROM People", 0, dbInteger},
      {"SELECT CLng(Rate) FROM People", 0, dbLong},
      {"SELECT ID > 2 AS b FROM People", 0, dbBoolean},
      {"SELECT Notes & '' FROM People", 0, dbMemo},
      {"SELECT Pays.PayID, Pays.Date, Pays.OneOff FROM Pays", 2, dbBoolean},
  };
  for (const TypeCase& c : cases) {
    const Translation t = Translate(QString::fromUtf8(c.sql), db.Catalog());
    // Checks the column exists before indexing, so a short column list fails this case instead of
    // reading past the end.
    ASSERT_GT(t.columns.size(), static_cast<size_t>(c.column)) << c.sql;
    EXPECT_EQ(t.columns[c.column].type, c.type) << c.sql;
  }
}

// Pays.* expands in its field order at index 4, giving 4 + 6 = 10 columns. The column name takes
// the catalogue's spelling (Name for people.name). An unaliased expression is named Expr1000 and
// has no source table.
TEST_F(JetDialect, ColumnNamesAndSources) {
  const Translation t = Translate(QStringLiteral("SELECT people.name, Rate*2, 0 AS [Zero], Kinds.KindID, Pays.* FROM (People INNER JOIN Pays ON People.ID = Pays.PersonID) INNER JOIN Kinds ON Kinds.KindID = Pays.Kind"),
                                  db.Catalog());
  ASSERT_EQ(t.columns.size(), 10u);
  EXPECT_EQ(t.columns[0].name, QStringLiteral("Name"));
  EXPECT_EQ(t.columns[0].sourceTable, QStringLiteral("People"));
  EXPECT_EQ(t.columns[0].sourceField, QStringLiteral("Name"));
  EXPECT_EQ(t.columns[0].size, 50);
  EXPECT_EQ(t.columns[1].name, QStringLiteral("Expr1000"));
  EXPECT_TRUE(t.columns[1].sourceTable.isEmpty());
  EXPECT_EQ(t.columns[2].name, QStringLiteral("Zero"));
  EXPECT_EQ(t.columns[3].name, QStringLiteral("KindID"));
  EXPECT_EQ(t.columns[4].name, QStringLiteral("PayID"));
  // the same field from two sources is named after each source
  const Translation self = Translate(QStringLiteral("SELECT Pays.PayID, p2.PayID, Pays.Amount FROM Pays INNER JOIN Pays AS p2 ON Pays.PayID = p2.PayID"),
                                     db.Catalog());
  ASSERT_EQ(self.columns.size(), 3u);
  // PayID comes from both Pays and p2, so each is named after its source. Amount comes from one
  // source only and keeps its bare name.
  EXPECT_EQ(self.columns[0].name, QStringLiteral("Pays.PayID"));
  EXPECT_EQ(self.columns[1].name, QStringLiteral("p2.PayID"));
  EXPECT_EQ(self.columns[2].name, QStringLiteral("Amount"));
  EXPECT_EQ(db.RunSql(self), QStringLiteral("1,1,100|2,2,50.5|3,3,70|4,4,5"));
}

// For an updatable DISTINCTROW join, one rowid column is appended per base table after the three
// output columns, at 3 (People) and 4 (Pays). baseTables follows FROM order, and baseIndex points
// each column at its table's entry, or -1 for the computed Twice.
TEST_F(JetDialect, DynasetsCarryOneRowidPerBaseTable) {
  const Translation t = Translate(QStringLiteral("SELECT DISTINCTROW Pays.Amount, People.Name, Pays.Amount * 2 AS Twice FROM People INNER JOIN Pays ON People.ID = Pays.PersonID"),
                                  db.Catalog());
  ASSERT_TRUE(t.updatable);
  ASSERT_EQ(t.baseTables.size(), 2u);
  EXPECT_EQ(t.baseTables[0].table, QStringLiteral("People"));
  EXPECT_EQ(t.baseTables[1].table, QStringLiteral("Pays"));
  EXPECT_EQ(t.baseTables[0].rowidColumn, 3);
  EXPECT_EQ(t.baseTables[1].rowidColumn, 4);
  EXPECT_EQ(t.columns[0].baseIndex, 1);
  EXPECT_EQ(t.columns[1].baseIndex, 0);
  EXPECT_EQ(t.columns[2].baseIndex, -1);
  // the rowids are those of the rows shown
  sqlite3_stmt* stmt = nullptr;
  // ORDER BY 5 sorts on the Pays rowid column. The first row is the first Pays row, whose person
  // is People row 1, so both rowid columns read 1.
  ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), (t.sql + QStringLiteral(" ORDER BY 5")).toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 3), 1);
  EXPECT_EQ(sqlite3_column_int(stmt, 4), 1);
  sqlite3_finalize(stmt);

  // DISTINCT, an aggregate, GROUP BY and UNION each yield rows that cannot be traced to single
  // base rows. None is updatable, and none carries base tables.
  for (const char* sql : {"SELECT DISTINCT Name FROM People", "SELECT Count(*) FROM People", "SELECT PersonID FROM Pays GROUP BY PersonID",
                          "SELECT Name FROM People UNION SELECT KindName FROM Kinds"}) {
    const Translation n = Translate(QString::fromUtf8(sql), db.Catalog());
    EXPECT_FALSE(n.updatable) << sql;
    EXPECT_TRUE(n.baseTables.empty()) << sql;
  }
  // a plain stored query over one table is updatable through its base table
  db.CreateQuery(QStringLiteral("qry Names"), QStringLiteral("SELECT ID, Name FROM People WHERE ID < 3"));
  const Translation q = Translate(QStringLiteral("SELECT * FROM [qry Names]"), db.Catalog());
  ASSERT_TRUE(q.updatable);
  ASSERT_EQ(q.baseTables.size(), 1u);
  EXPECT_EQ(q.baseTables[0].table, QStringLiteral("People"));
  EXPECT_EQ(q.columns[1].sourceField, QStringLiteral("Name"));
  EXPECT_EQ(q.columns[1].baseIndex, 0);
}

// Each criteria text becomes a standalone expression whose placeholders are the row's columns.
// columnRefs[k] names the result column bound to parameter k+1, and a nonzero result means the row
// matches.
TEST_F(JetDialect, CriteriaBindColumnsAsParameters) {
  const Translation t = Translate(QStringLiteral("SELECT * FROM People"), db.Catalog());
  struct Case {
    const char* criteria;
    const char* ids;
  };
  // Worked hits: 'SMITH' matches Smith without regard to case. Rate > 10 keeps 12.5 and 20 but not
  // smythe's Null Rate. WageFlag = True keeps the two rows stored as -1.
  const Case cases[] = {
      {"[ID]=2", "2"},
      {"Name Like 'Sm*'", "1,3"},
      {"[Started] = #03/31/2009#", "1"},
      {"name = 'SMITH'", "1"},
      {" [Name] = 'Jones' and  [Rate] = 20", "2"},
      {"People.Rate > 10", "1,2"},
      {"WageFlag = True", "1,3"},
  };
  for (const Case& c : cases) {
    const CriteriaTranslation ct = TranslateCriteria(QString::fromUtf8(c.criteria), t.columns);
    QStringList hits;
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), t.sql.toUtf8().constData(), -1, &rows, nullptr), SQLITE_OK);
    sqlite3_stmt* test = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), (QStringLiteral("SELECT ") + ct.sqlExpr).toUtf8().constData(), -1, &test, nullptr), SQLITE_OK)
        << ct.sqlExpr.toStdString();
    while (sqlite3_step(rows) == SQLITE_ROW) {
      // Resets the test statement before binding the next row, so it can be stepped again for that
      // row.
      sqlite3_reset(test);
      for (size_t k = 0; k < ct.columnRefs.size(); ++k)
        sqlite3_bind_value(test, static_cast<int>(k + 1), sqlite3_column_value(rows, ct.columnRefs[k]));
      // Column 0 of SELECT * FROM People is ID, so the hits are the matching row IDs.
      if (sqlite3_step(test) == SQLITE_ROW && sqlite3_column_int(test, 0) != 0) hits << QString::number(sqlite3_column_int(rows, 0));
    }
    sqlite3_finalize(test);
    sqlite3_finalize(rows);
    EXPECT_EQ(hits.join(u',').toStdString(), c.ids) << c.criteria;
  }
  // A name no column carries raises VbError 3070. If nothing is thrown, the case fails instead.
  try {
    TranslateCriteria(QStringLiteral("Nosuch = 1"), t.columns);
    ADD_FAILURE() << "unknown field accepted";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 3070);
  }
}

// Same text, options and catalogue give back the same shared translation. Changing failOnError
// gives a separate one.
TEST_F(JetDialect, CacheKeysOnTextOptionsAndCatalogueVersion) {
  TranslationCache cache;
  auto a = cache.Get(QStringLiteral("SELECT * FROM Kinds"), db.Catalog());
  auto b = cache.Get(QStringLiteral("SELECT * FROM Kinds"), db.Catalog());
  EXPECT_EQ(a.get(), b.get());
  TranslateOptions fail;
  fail.failOnError = true;
  auto c = cache.Get(QStringLiteral("SELECT * FROM Kinds"), db.Catalog(), fail);
  EXPECT_NE(a.get(), c.get());
  // the catalogue changes: the table gains a field
  db.Exec(QStringLiteral("ALTER TABLE Kinds ADD COLUMN Extra INTEGER"));
  // Copies the catalogue's Kinds entry, adds the field, and puts it back.
  CatalogTable k = *db.Catalog().FindTable(QStringLiteral("Kinds"));
  k.fields.push_back({QStringLiteral("Extra"), dbLong, 4, 0});
  db.Catalog().Put(k);
  // After the catalogue change the cached three-column result is not reused; the fresh translation
  // sees Extra, giving four columns.
  auto d = cache.Get(QStringLiteral("SELECT * FROM Kinds"), db.Catalog());
  EXPECT_EQ(d->columns.size(), 4u);
}

}  // namespace
}  // namespace dao::jet::test
