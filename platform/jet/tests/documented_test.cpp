// The dialect as its documentation describes it, beyond the statements the programs send today:
// each table row is a statement on a small payroll fixture and the exact rows (or error) the
// documentation gives for it.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "platform/jet/JetSql.h"
#include "tests/support/JetTestDb.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

namespace dao::jet::test {
namespace {



// Fixture shared by every test below. Each test gets a fresh instance, so SetUp rebuilds both
// tables and the rows each time. Nz is declared before db, so the regional setting is in place
// before the database exists and is destroyed after it. The case tables read rows back as text,
// with rows joined by '|', columns by ',' and Null written as Null.
class JetDocumented : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any table is made. MoneyIsStoredAsTenThousandths checks the effect: it reads
    // Currency values raw, as integers in ten-thousandths, so 22.25 is read back as 222500.
    db.scaledMoney = true;
    // Staff holds five people. Later cases depend on its gaps: StaffID 4 has no Started date, and
    // StaffID 5 has neither Rate nor Hours. Those Nulls produce the Null group in GROUP BY Rate,
    // the false ALL, the Nz case and the <> crosstab heading.
    db.CreateTable(QStringLiteral("Staff"), {{QStringLiteral("StaffID"), dbLong, 4, 0},
                                             {QStringLiteral("Name"), dbText, 50, 0},
                                             {QStringLiteral("Rate"), dbCurrency, 8, 0},
                                             {QStringLiteral("Started"), dbDate, 8, 0},
                                             {QStringLiteral("Hours"), dbDouble, 8, 0}});
    // A #...# literal is read month first whatever the region. #1/15/2020# is 15 January 2020,
    // which FormatDateTime later shows as 15/01/2020 under en_NZ.
    Run("INSERT INTO Staff VALUES (1, 'Tūhoe', 25.5, #1/15/2020#, 40)");
    Run("INSERT INTO Staff VALUES (2, 'Māori', 30, #3/1/2021#, 37.5)");
    Run("INSERT INTO Staff VALUES (3, 'Mata', 22.25, #7/1/2019#, 20)");
    // Rate 25.5 matches StaffID 1, so two rows share a value. That tie drives the DISTINCTROW,
    // GROUP BY Rate and TOP 40 PERCENT cases.
    Run("INSERT INTO Staff VALUES (4, 'Ōtāhuhu', 25.5, Null, 10)");
    // Null Rate and Null Hours are inserted on purpose. Sums and Min/Max skip this row, but it
    // still counts in Count(*).
    Run("INSERT INTO Staff VALUES (5, 'Zebra', Null, #12/24/2022#, Null)");
    // Ledger rows belong to StaffID 1 or 2 only. A join on StaffID therefore pairs Staff 1 with 11
    // lines and Staff 2 with 3, which the subquery count case expects (1,11|2,3).
    db.CreateTable(QStringLiteral("Ledger"), {{QStringLiteral("LineID"), dbLong, 4, 0},
                                              {QStringLiteral("StaffID"), dbLong, 4, 0},
                                              {QStringLiteral("Debit"), dbCurrency, 8, 0},
                                              {QStringLiteral("Credit"), dbCurrency, 8, 0},
                                              {QStringLiteral("Posted"), dbDate, 8, 0}});
    // ten dimes against one dollar, then a wage against its two parts
    for (int i = 1; i <= 10; ++i)
      Run(QStringLiteral("INSERT INTO Ledger VALUES (%1, 1, 0.1, 0, #1/%1/2024#)").arg(i).toUtf8().constData());
    // A credit of 1 balances the ten 0.1 debits of StaffID 1, dated 1 to 10 January. Added as
    // binary doubles those dimes give 0.9999999999999999, so exact equality with 1 in HAVING only
    // holds if money stays exact.
    Run("INSERT INTO Ledger VALUES (11, 1, 0, 1, #2/1/2024#)");
    // The 0.7 and 0.2 debits below balance the 0.9 credit of StaffID 2. Debits over all lines then
    // total 1.0 + 0.9 = 1.9, the "a sum is Currency" case.
    Run("INSERT INTO Ledger VALUES (12, 2, 0.7, 0, #2/2/2024#)");
    Run("INSERT INTO Ledger VALUES (13, 2, 0.2, 0, #3/2/2024#)");
    // The 0 debit still counts as a row. This is why Count(*) for March is 2 for StaffID 2 in the
    // crosstab.
    Run("INSERT INTO Ledger VALUES (14, 2, 0, 0.9, #3/3/2024#)");
  }

  // The SQL is read as UTF-8, so the macron and accent literals in the case tables reach the
  // dialect intact. The result is the row text produced by db.Run.
  QString Run(const char* sql) { return db.Run(QString::fromUtf8(sql)); }

  // Each case runs on its own and a failure is recorded without stopping the loop, so one bad case
  // cannot hide the rest. SCOPED_TRACE labels a failure with the case's what text. A raised
  // VbError is reported with its number and description, and any other std::exception with its
  // what() text.
  void ExpectRows(const RowCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(cases[i].what);
      try {
        EXPECT_EQ(Run(cases[i].sql).toStdString(), cases[i].rows) << cases[i].sql;
      } catch (const vb::VbError& e) {
        ADD_FAILURE() << cases[i].sql << " raised " << e.Number() << " " << e.Description().toStdString();
      } catch (const std::exception& e) {
        ADD_FAILURE() << cases[i].sql << " failed: " << e.what();
      }
    }
  }

  // Mirror of ExpectRows for statements that must be refused. A statement that runs counts as a
  // failure and the rows it gave are printed. A VbError must carry the case's number, and its
  // description is compared only when text is not null, so a nullptr entry checks the number
  // alone. Other exceptions are reported as failures.
  void ExpectErrors(const ErrorCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(cases[i].what);
      try {
        const QString rows = Run(cases[i].sql);
        ADD_FAILURE() << cases[i].sql << " ran, giving " << rows.toStdString();
      } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number(), cases[i].number) << cases[i].sql << ": " << e.Description().toStdString();
        if (cases[i].text) {
          EXPECT_EQ(e.Description().toStdString(), cases[i].text) << cases[i].sql;
        }
      } catch (const std::exception& e) {
        ADD_FAILURE() << cases[i].sql << " failed in SQLite: " << e.what();
      }
    }
  }

  // The region behind the day-first date text ('15/01/2020'), the grouping and currency formats
  // ($25.50, 1,234.50) and the regional text sort that the cases expect.
  vb::ScopedRegional nz{QStringLiteral("en_NZ")};
  TestDb db;
};

// ---- money ------------------------------------------------------------------------------------

const RowCase kMoney[] = {
    {"ten dimes sum to exactly one in HAVING",
     "SELECT StaffID FROM Ledger WHERE Debit > 0 GROUP BY StaffID HAVING Sum(Debit) = 1", "1"},
    {"a sum in a subquery compared with 1",
     "SELECT Name FROM Staff WHERE (SELECT Sum(Debit) FROM Ledger WHERE StaffID = 1) = 1", "Tūhoe|Māori|Mata|Ōtāhuhu|Zebra"},
    {"balanced books are balanced", "SELECT StaffID FROM Ledger GROUP BY StaffID HAVING Sum(Debit) <> Sum(Credit)", ""},
    {"a difference of sums is exactly zero", "SELECT StaffID, Sum(Debit) - Sum(Credit) FROM Ledger GROUP BY StaffID", "1,0|2,0"},
    {"a sum is Currency", "SELECT Sum(Debit) FROM Ledger", "1.9"},
    {"a product with a whole number", "SELECT Debit * 3 FROM Ledger WHERE LineID = 1 AND Debit * 3 = 0.3", "0.3"},
    {"a whole number times money", "SELECT 7 * Rate FROM Staff WHERE StaffID = 3", "155.75"},
    {"Currency times Currency rounds to four places, halves to even",
     "SELECT Rate * CCur(0.0002) FROM Staff WHERE StaffID = 3", "0.0044"},
    {"a comparison with a literal", "SELECT LineID FROM Ledger WHERE Debit = 0.7", "12"},
    {"a literal of more places compares as written", "SELECT Count(*) FROM Ledger WHERE Debit = 0.70001", "0"},
    {"Between with literals", "SELECT StaffID FROM Staff WHERE Rate Between 22.25 And 25.5 ORDER BY StaffID", "1|3|4"},
    {"In with literals", "SELECT StaffID FROM Staff WHERE Rate In (30, 22.25) ORDER BY StaffID", "2|3"},
    {"Currency with Currency", "SELECT a.StaffID FROM Staff AS a, Staff AS b WHERE a.Rate = b.Rate AND a.StaffID < b.StaffID", "1"},
    {"Avg is the exact mean, rounded to four places", "SELECT Avg(Debit) FROM Ledger WHERE StaffID = 2", "0.3"},
    {"Avg of thirds", "SELECT Avg(Rate) FROM Staff WHERE StaffID In (1, 2, 3)", "25.9167"},
    {"Min and Max", "SELECT Min(Rate), Max(Rate) FROM Staff", "22.25,30"},
    {"GROUP BY a Currency column", "SELECT Rate, Count(*) FROM Staff GROUP BY Rate ORDER BY Rate", "Null,1|22.25,1|25.5,2|30,1"},
    {"computed amounts group with stored ones",
     "SELECT Count(*) FROM Ledger WHERE Debit + 0 In (SELECT Debit FROM Ledger WHERE LineID = 13) OR Debit - Debit + 0.2 = Debit", "1"},
    {"Currency with a Double is a Double", "SELECT Rate * Hours FROM Staff WHERE StaffID = 1", "1020"},
    {"money written as text", "SELECT Rate & '' FROM Staff WHERE StaffID = 3", "22.25"},
    {"money formatted", "SELECT Format(Rate, 'Currency') FROM Staff WHERE StaffID = 1", "$25.50"},
    {"money through IIf", "SELECT IIf(Rate > 25, Rate, 0) FROM Staff WHERE StaffID In (1, 3) ORDER BY StaffID", "25.5|0"},
    {"money through Nz", "SELECT Nz(Rate, 0) + 1 FROM Staff WHERE StaffID = 5", "1"},
    {"Abs and Int of money stay money", "SELECT Abs(-Rate), Int(Rate) FROM Staff WHERE StaffID = 3", "22.25,22"},
    {"negated money", "SELECT -Rate FROM Staff WHERE StaffID = 3", "-22.25"},
    {"the top of the range, exactly",
     "SELECT CCur(900000000000000) + CCur(22337203685477.5807) FROM Staff WHERE StaffID = 1", "922337203685477.5807"},
    {"the bottom of the range, exactly",
     "SELECT -CCur(922337203685477.5807) - CCur(0.0001) FROM Staff WHERE StaffID = 1", "-922337203685477.5808"},
};

// Traced examples: 7 * 22.25 = 155.75. The average (25.5 + 30 + 22.25) / 3 = 25.91666… shows as
// 25.9167. 22.25 * 0.0002 = 0.00445 rounds half to even at four places, giving 0.0044.
// 900000000000000 + 22337203685477.5807 reaches 922337203685477.5807, which is 2^63 − 1 in
// ten-thousandths. Rate * Hours for StaffID 1 is 25.5 * 40 = 1020.
TEST_F(JetDocumented, MoneyIsExactInsideSql) { ExpectRows(kMoney, std::size(kMoney)); }

// Raw bypasses the dialect and returns what SQLite stores, so typeof shows integer. One
// ten-thousandth is the smallest step: 222500 becomes 222501. A whole number 2 is stored as 20000.
// Assigning the Double Hours 37.5 of StaffID 2 to Rate stores 375000.
TEST_F(JetDocumented, MoneyIsStoredAsTenThousandths) {
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate, typeof(Rate) FROM Staff WHERE StaffID = 3")), QStringLiteral("222500,integer"));
  Run("UPDATE Staff SET Rate = Rate + 0.0001 WHERE StaffID = 3");
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate FROM Staff WHERE StaffID = 3")), QStringLiteral("222501"));
  Run("UPDATE Staff SET Rate = 2 WHERE StaffID = 3");
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate FROM Staff WHERE StaffID = 3")), QStringLiteral("20000"));
  Run("UPDATE Staff SET Rate = Hours WHERE StaffID = 2");
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT Rate FROM Staff WHERE StaffID = 2")), QStringLiteral("375000"));
}

// The largest Currency plus 1 goes past 2^63 − 1 ten-thousandths, so it must raise rather than
// wrap round. EXPECT_THROW accepts any std::exception here.
TEST_F(JetDocumented, MoneyBeyondTheRangeOverflows) {
  EXPECT_THROW(Run("SELECT CCur(922337203685477.5807) + 1 FROM Staff WHERE StaffID = 1"), std::exception);
}

// ---- text compared beyond ASCII ---------------------------------------------------------------

const RowCase kText[] = {
    {"= without regard to case beyond ASCII", "SELECT StaffID FROM Staff WHERE Name = 'TŪHOE'", "1"},
    {"macron letters in both cases", "SELECT Count(*) FROM Staff WHERE 'ā' = 'Ā' AND 'é' = 'É' AND StaffID = 1", "1"},
    {"accents still tell letters apart", "SELECT Count(*) FROM Staff WHERE 'e' = 'é' OR 'Mata' = 'Māta'", "0"},
    {"ORDER BY by the regional sort", "SELECT Name FROM Staff ORDER BY Name", "Māori|Mata|Ōtāhuhu|Tūhoe|Zebra"},
    {"ORDER BY DESC", "SELECT Name FROM Staff WHERE StaffID < 4 ORDER BY Name DESC", "Tūhoe|Mata|Māori"},
    {"< and > by the regional sort", "SELECT Name FROM Staff WHERE Name < 'N' ORDER BY StaffID", "Māori|Mata"},
    {"accented letter before the next letter", "SELECT Count(*) FROM Staff WHERE 'à' < 'B' AND 'Ōtāhuhu' < 'Zebra'", "5"},
    {"LIKE without regard to case", "SELECT Name FROM Staff WHERE Name Like 'TŪ*'", "Tūhoe"},
    {"LIKE with ? over a macron", "SELECT Name FROM Staff WHERE Name Like 'M?ori'", "Māori"},
    {"GROUP BY puts cases together",
     "SELECT Count(*) FROM Staff GROUP BY IIf(StaffID = 1, 'TŪHOE', IIf(StaffID = 2, 'tūhoe', Name)) ORDER BY Count(*) DESC", "2|1|1|1"},
    {"DISTINCT puts cases together", "SELECT DISTINCT IIf(StaffID = 1, 'TŪHOE', 'tūhoe') FROM Staff WHERE StaffID < 3", "TŪHOE"},
    {"In without regard to case", "SELECT StaffID FROM Staff WHERE Name In ('ōtāhuhu', 'māori') ORDER BY StaffID", "2|4"},
    {"StrComp in text mode agrees", "SELECT StrComp(Name, 'MĀORI', 1), StrComp('à', 'B', 1) FROM Staff WHERE StaffID = 2", "0,-1"},
};

// Worked order: Māori and Mata both begin with M, and ā weighs as a, so the next letters decide
// it. 'o' < 't' puts Māori first. Ō sorts as O, which puts Ōtāhuhu after N, so Name < 'N' keeps
// only Māori and Mata. In the GROUP BY case StaffID 1 and 2 become TŪHOE and tūhoe and fall in one
// group of 2. The comparisons of literals hold on all five rows, which gives the count 5.
TEST_F(JetDocumented, TextComparesAsTheRegionalSort) { ExpectRows(kText, std::size(kText)); }

// ---- depth and length -------------------------------------------------------------------------

QString Chain(const QString& first, const QString& op, const QString& term, int n) {
  // The result holds n terms: first, then n − 1 copies of op followed by term. An n of 1 or less
  // returns first alone.
  QString s = first;
  for (int i = 1; i < n; ++i) s += op + term;
  return s;
}

// Traced results: Len of 'Mata' plus 999 'x' is 1003. 1 + 999 ones gives 1000. Chain(" + 2 - ",
// "1", 5000) adds 4999 × (2 − 1) to StaffID 1, giving 5000. 22.25 + 999 × 0.1 = 122.15 exactly.
// -#12/25/1899# is 5 because that date is day −5 from 12/30/1899. Choose and Switch give Null past
// their lists.
TEST_F(JetDocumented, LongChainsRunFlat) {
  // Local case type. sql is a QString because most statements are built at run time from Chain or
  // a lambda.
  struct Case {
    const char* what;
    QString sql;
    const char* rows;
  } cases[] = {
      {"32 texts joined with &",
       QStringLiteral("SELECT ") + Chain(QStringLiteral("'a'"), QStringLiteral(" & "), QStringLiteral("'a'"), 32) +
           QStringLiteral(" = '") + QString(32, u'a') + QStringLiteral("' FROM Staff WHERE StaffID = 1"),
       "-1"},
      {"1,000 texts joined with &",
       QStringLiteral("SELECT Len(") + Chain(QStringLiteral("Name"), QStringLiteral(" & "), QStringLiteral("'x'"), 1000) +
           QStringLiteral(") FROM Staff WHERE StaffID = 3"),
       "1003"},
      {"1,000 OR terms",
       QStringLiteral("SELECT StaffID FROM Staff WHERE ") +
           Chain(QStringLiteral("StaffID = 0"), QStringLiteral(" OR "), QStringLiteral("StaffID = 0"), 999) +
           QStringLiteral(" OR StaffID = 2"),
       "2"},
      {"1,000 AND terms",
       QStringLiteral("SELECT Count(*) FROM Staff WHERE ") +
           Chain(QStringLiteral("StaffID > 0"), QStringLiteral(" AND "), QStringLiteral("Name <> 'x'"), 1000),
       "5"},
      {"1,000 + terms", QStringLiteral("SELECT ") + Chain(QStringLiteral("StaffID"), QStringLiteral(" + "), QStringLiteral("1"), 1000) +
                            QStringLiteral(" FROM Staff WHERE StaffID = 1"),
       "1000"},
      {"10,000 + and - terms",
       QStringLiteral("SELECT ") + Chain(QStringLiteral("StaffID"), QStringLiteral(" + 2 - "), QStringLiteral("1"), 5000) +
           QStringLiteral(" FROM Staff WHERE StaffID = 1"),
       "5000"},
      {"1,000 money terms stay exact",
       QStringLiteral("SELECT ") + Chain(QStringLiteral("Rate"), QStringLiteral(" + "), QStringLiteral("0.1"), 1000) +
           QStringLiteral(" FROM Staff WHERE StaffID = 3"),
       "122.15"},
      {"IIf nested 19 deep", [] {
         // Innermost default, returned for any StaffID the 19 tests miss.
         QString s = QStringLiteral("'none'");
         // The loop wraps from the inside out, counting down, so the outermost IIf tests StaffID =
         // 1 and the innermost tests 19.
         for (int i = 19; i >= 1; --i) s = QStringLiteral("IIf(StaffID = %1, 'n%1', %2)").arg(i).arg(s);
         return QStringLiteral("SELECT ") + s + QStringLiteral(" FROM Staff ORDER BY StaffID");
       }(),
       "n1|n2|n3|n4|n5"},
      {"unary minus on Yes/No and dates", QStringLiteral("SELECT -True, Abs(-True), -#12/25/1899# FROM Staff WHERE StaffID = 1"),
       "1,1,5"},
      {"Switch and Choose", QStringLiteral("SELECT Switch(StaffID < 2, 'low', StaffID < 4, 'mid'), Choose(StaffID, 'a', 'b', 'c') "
                                           "FROM Staff ORDER BY StaffID"),
       "low,a|mid,b|mid,c|Null,Null|Null,Null"},
  };
  // Runs each case through db.Run with the built QString directly, since Run only takes a C
  // string. Failures are recorded per case, as in ExpectRows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(db.Run(c.sql).toStdString(), c.rows);
    } catch (const vb::VbError& e) {
      ADD_FAILURE() << "raised " << e.Number() << " " << e.Description().toStdString();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "failed: " << e.what();
    }
  }
}

// Each depth is tried with three forms of nesting: parentheses, repeated unary minus and repeated
// Not. Every form must raise 3360 "Query is too complex." rather than run or exhaust the stack. An
// exception other than VbError is not caught in the loop and ends the test.
TEST_F(JetDocumented, DeepNestingIsRefusedNotACrash) {
  for (int depth : {3500, 100000}) {
    SCOPED_TRACE(depth);
    // Depth opening parentheses around 1, then the same number closing them, so the statement
    // stays well formed and only its depth is at issue.
    const QString parens = QStringLiteral("SELECT ") + QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')') +
                           QStringLiteral(" FROM Staff");
    const QString minus = QStringLiteral("SELECT ") + QString(depth, u'-') + QStringLiteral("1 FROM Staff");
    const QString nots = QStringLiteral("SELECT * FROM Staff WHERE ") + QString(QStringLiteral("Not ")).repeated(depth) +
                         QStringLiteral("True");
    // A statement that runs is a failure. A refusal must carry both the number and the exact text.
    for (const QString& sql : {parens, minus, nots}) {
      try {
        db.Run(sql);
        ADD_FAILURE() << "ran";
      } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number(), 3360);
        EXPECT_EQ(e.Description(), QStringLiteral("Query is too complex."));
      }
    }
  }
  // nesting within the limit runs
  EXPECT_EQ(db.Run(QStringLiteral("SELECT ") + QString(150, u'(') + QStringLiteral("StaffID") + QString(150, u')') +
                   QStringLiteral(" FROM Staff WHERE StaffID = 2")),
            QStringLiteral("2"));
}

// ---- ORDER BY a column position, DISTINCTROW -------------------------------------------------

const RowCase kOrderAndDistinctRow[] = {
    {"ORDER BY a position", "SELECT Name, Rate FROM Staff WHERE Rate Is Not Null ORDER BY 2 DESC, 1",
     "Māori,30|Ōtāhuhu,25.5|Tūhoe,25.5|Mata,22.25"},
    {"ORDER BY a position after UNION",
     "SELECT Name, StaffID FROM Staff WHERE StaffID < 3 UNION SELECT 'Extra', 9 FROM Staff WHERE StaffID = 1 ORDER BY 2 DESC",
     "Extra,9|Māori,2|Tūhoe,1"},
    {"ORDER BY a position of a computed column", "SELECT StaffID, -StaffID FROM Staff ORDER BY 2", "5,-5|4,-4|3,-3|2,-2|1,-1"},
    {"DISTINCTROW over a join gives each selected row once",
     "SELECT DISTINCTROW Staff.Name FROM Staff INNER JOIN Ledger ON Staff.StaffID = Ledger.StaffID ORDER BY Staff.StaffID",
     "Tūhoe|Māori"},
    {"DISTINCTROW keeps rows of equal values",
     "SELECT DISTINCTROW Staff.Rate FROM Staff INNER JOIN Ledger ON Staff.StaffID = Ledger.StaffID OR Staff.StaffID = 4 "
     "ORDER BY Staff.Rate",
     "25.5|25.5|30"},
    {"DISTINCT merges them", "SELECT DISTINCT Staff.Rate FROM Staff INNER JOIN Ledger ON Staff.StaffID = Ledger.StaffID OR Staff.StaffID = 4",
     "25.5|30"},
    {"DISTINCTROW with fields of both tables keeps every joined row",
     "SELECT DISTINCTROW Staff.StaffID, Ledger.LineID FROM Staff INNER JOIN Ledger ON Staff.StaffID = Ledger.StaffID WHERE Ledger.LineID > 11",
     "2,12|2,13|2,14"},
    {"DISTINCTROW on one table", "SELECT DISTINCTROW Rate FROM Staff WHERE Rate = 25.5", "25.5|25.5"},
};

// Traced rows: ORDER BY 2 DESC, 1 puts 30 first, then the two 25.5 rows by name, then 22.25. Zebra
// is left out by Is Not Null. With OR StaffID = 4, Staff 4 joins every ledger line. DISTINCTROW
// keeps one row per Staff row, giving 25.5 for Staff 1, 25.5 for Staff 4 and 30 for Staff 2, while
// DISTINCT merges the equal 25.5 values.
TEST_F(JetDocumented, OrderByPositionAndDistinctRow) { ExpectRows(kOrderAndDistinctRow, std::size(kOrderAndDistinctRow)); }

// ---- what the old engine refused ---------------------------------------------------------------

const ErrorCase kRefused[] = {
    {"a total beside a field that is not grouped", "SELECT Name, Sum(Rate) FROM Staff", 3122,
     "You tried to execute a query that does not include the specified expression 'Name' as part of an aggregate function."},
    {"a field not in the GROUP BY", "SELECT StaffID, Name, Count(*) FROM Staff GROUP BY StaffID", 3122,
     "You tried to execute a query that does not include the specified expression 'Name' as part of an aggregate function."},
    {"an expression of a field not grouped", "SELECT Rate * 2, Count(*) FROM Staff GROUP BY Name", 3122,
     "You tried to execute a query that does not include the specified expression 'Rate * 2' as part of an aggregate function."},
    {"all fields beside a total", "SELECT *, Count(*) FROM Staff", 3122, nullptr},
    {"HAVING a field not grouped", "SELECT StaffID, Count(*) FROM Ledger GROUP BY StaffID HAVING Debit > 0", 3122,
     "You tried to execute a query that does not include the specified expression 'Debit > 0' as part of an aggregate function."},
    {"HAVING a field with no GROUP BY", "SELECT Count(*) FROM Staff HAVING Rate > 1 AND Count(*) > 1", 3122,
     "You tried to execute a query that does not include the specified expression 'Rate > 1 AND Count(*) > 1' as part of an aggregate function."},
    {"ORDER BY a field not grouped", "SELECT StaffID, Sum(Debit) FROM Ledger GROUP BY StaffID ORDER BY Posted", 3122,
     "You tried to execute a query that does not include the specified expression 'Posted' as part of an aggregate function."},
    {"ORDER BY a field beside a total", "SELECT Count(*) FROM Staff ORDER BY Name DESC", 3122,
     "You tried to execute a query that does not include the specified expression 'Name' as part of an aggregate function."},
    {"ORDER BY an expression of a field not grouped", "SELECT Count(*) FROM Staff GROUP BY Rate ORDER BY Hours * 2", 3122,
     "You tried to execute a query that does not include the specified expression 'Hours * 2' as part of an aggregate function."},
    {"a field added to a total", "SELECT Sum(Debit) + Credit FROM Ledger GROUP BY StaffID", 3122,
     "You tried to execute a query that does not include the specified expression 'Sum(Debit) + Credit' as part of an aggregate function."},
    {"ORDER BY a field not in a DISTINCT list", "SELECT DISTINCT Name FROM Staff ORDER BY Rate", 3093,
     "ORDER BY clause (Rate) conflicts with DISTINCT."},
    {"a date compared with text that is no date", "SELECT Name FROM Staff WHERE Started = 'soon'", 3464,
     "Data type mismatch in criteria expression."},
    {"a date compared with text the other way round", "SELECT Name FROM Staff WHERE 'x' < Started", 3464, nullptr},
    {"a number compared with text that is no number", "SELECT Name FROM Staff WHERE StaffID = 'one'", 3464,
     "Data type mismatch in criteria expression."},
    {"a bare name with a blank", "SELECT Full Name FROM Staff", 3075,
     "Syntax error (missing operator) in query expression 'Full Name'."},
    {"a bare name with a blank in WHERE", "SELECT Name FROM Staff WHERE Start Date > #1/1/2020#", 3075,
     "Syntax error (missing operator) in query expression 'Start Date > #1/1/2020#'."},
    {"an operator left out", "SELECT Name FROM Staff WHERE Rate 2", 3075, nullptr},
    {"UPDATE from a total", "UPDATE Staff SET Rate = (SELECT Max(Debit) FROM Ledger)", 3073,
     "Operation must use an updatable query."},
    {"ORDER BY a position past the list", "SELECT Name FROM Staff ORDER BY 3", 3138, nullptr},
};

// Each description quotes the offending expression as written, including the whole HAVING
// condition or the total it was added to. Cases with nullptr text check the error number only.
TEST_F(JetDocumented, RefusedAsTheOldEngineRefused) { ExpectErrors(kRefused, std::size(kRefused)); }

// A criteria (FindFirst) in error quotes the term that is wrong, not the sound terms around it.
struct CriteriaErrorCase {
  // Criteria text as given to FindFirst, without the SELECT around it.
  const char* criteria;
  // Full description expected, quoting only the term the parser could not take.
  const char* text;
};

// Every entry raises 3075, whether the message concerns an operator, a string, a date or an
// argument count. In the nested IIf entry the inner call is quoted, because it is the one missing
// an argument.
const CriteriaErrorCase kCriteriaErrors[] = {
    {"StaffID = = 1", "Syntax error (missing operator) in query expression 'StaffID = = 1'."},
    {"StaffID = 1 AND Start Date > #1/1/2020#",
     "Syntax error (missing operator) in query expression 'Start Date > #1/1/2020#'."},
    {"Name = 'O'Brien'", "Syntax error (missing operator) in query expression 'Name = 'O'Brien''."},
    {"StaffID > 2 AND Name = 'O'Brien' OR Rate > 1",
     "Syntax error (missing operator) in query expression 'Name = 'O'Brien' OR Rate > 1'."},
    {"StaffID = 1 OR Name = 'Smith", "Syntax error in string in query expression 'Name = 'Smith'."},
    {"Rate > 20 AND Started = #13/45/2020#", "Syntax error in date in query expression 'Started = #13/45/2020#'."},
    {"Rate > 20 AND Started > #1/1/2020", "Syntax error in date in query expression 'Started > #1/1/2020'."},
    {"Rate > 20 AND (Hours > 10 OR Name Smith)", "Syntax error (missing operator) in query expression 'Name Smith'."},
    {"Rate Between 20 And 30 AND Hours 10", "Syntax error (missing operator) in query expression 'Hours 10'."},
    {"Hours Between 10 And 30 x AND Rate > 1",
     "Syntax error (missing operator) in query expression 'Hours Between 10 And 30 x'."},
    {"NOT Hours 10", "Syntax error (missing operator) in query expression 'Hours 10'."},
    {"StaffID = 1 AND", "Syntax error (missing operator) in query expression 'AND'."},
    {"StaffID = 1 AND (Hours > 10", "Syntax error (missing operator) in query expression '(Hours > 10'."},
    {"StaffID = 1 AND Left(Name, 2 3) = 'Tu'", "Syntax error (missing operator) in query expression '2 3'."},
    {"Hours > 1 AND Rate > 4,24", "Syntax error (comma) in query expression 'Rate > 4,24'."},
    {"Hours > 1 AND Name Is 5", "Syntax error (missing operator) in query expression 'Name Is 5'."},
    {"Hours > 1 AND Name = 'x' @", "Syntax error (missing operator) in query expression 'Name = 'x' @'."},
    {"Hours > 1 AND [Name = 'x'", "Syntax error (missing operator) in query expression '[Name = 'x''."},
    {"Rate > 20 AND Hours In (1, 2", "Syntax error (missing operator) in query expression 'Hours In (1, 2'."},
    {"Rate > 20 AND Left(Name, 2", "Syntax error (missing operator) in query expression 'Left(Name, 2'."},
    {"Rate > 20 AND Hours In (1, 2,", "Syntax error (missing operator) in query expression 'Hours In (1, 2,'."},
    {"Rate > 20 AND Left(Name) = 'A'", "Wrong number of arguments used with function in query expression 'Left(Name)'."},
    {"Hours > 1 OR IIf(Rate > 2, 1) = 1", "Wrong number of arguments used with function in query expression 'IIf(Rate > 2, 1)'."},
    {"Hours > 1 OR Nz() = 1", "Wrong number of arguments used with function in query expression 'Nz()'."},
    {"Hours > 1 OR IIf(Rate > 2, 1, IIf(Rate > 3, 2)) = 1",
     "Wrong number of arguments used with function in query expression 'IIf(Rate > 3, 2)'."},
};

// The columns of SELECT * FROM Staff are translated once and give the names the criteria may use.
// Each criteria is then translated against them and must raise 3075 with the exact description. A
// criteria that translates counts as a failure.
TEST_F(JetDocumented, CriteriaErrorsQuoteTheWrongTerm) {
  // Translating against the catalog only resolves the column list. No rows are read.
  const Translation staff = Translate(QStringLiteral("SELECT * FROM Staff"), db.Catalog());
  for (const CriteriaErrorCase& c : kCriteriaErrors) {
    try {
      TranslateCriteria(QString::fromUtf8(c.criteria), staff.columns);
      ADD_FAILURE() << c.criteria << " was accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), 3075) << c.criteria;
      EXPECT_EQ(e.Description().toStdString(), c.text) << c.criteria;
    }
  }
}

// Traced rows: '15/01/2020' is read day first under en_NZ and matches Tūhoe's 15 January 2020.
// Rate * 2 groups as Null, 44.5 (22.25 × 2), 51 (twice 25.5 × 2) and 60. In ORDER BY Total DESC,
// 1, the totals of 1 and 0.9 put StaffID 1 first.
const RowCase kAccepted[] = {
    {"a date compared with a date written as text", "SELECT Name FROM Staff WHERE Started = '15/01/2020'", "Tūhoe"},
    {"a number compared with a number written as text", "SELECT Name FROM Staff WHERE StaffID = '2'", "Māori"},
    {"a grouped expression beside a total", "SELECT Rate * 2, Count(*) FROM Staff GROUP BY Rate * 2 ORDER BY 1", "Null,1|44.5,1|51,2|60,1"},
    {"fields of a grouped table in a subquery", "SELECT StaffID, (SELECT Count(*) FROM Ledger WHERE Ledger.StaffID = Staff.StaffID) FROM Staff WHERE StaffID < 3",
     "1,11|2,3"},
    {"HAVING and ORDER BY a grouped field and totals",
     "SELECT StaffID, Sum(Debit) FROM Ledger GROUP BY StaffID HAVING StaffID > 1 AND Sum(Debit) > 0 ORDER BY Sum(Debit) DESC",
     "2,0.9"},
    {"HAVING and ORDER BY a grouped expression",
     "SELECT Rate * 2, Count(*) FROM Staff GROUP BY Rate * 2 HAVING Rate * 2 > 50 ORDER BY Rate * 2 DESC", "60,1|51,2"},
    {"ORDER BY a total's alias and a position",
     "SELECT StaffID, Sum(Debit) AS Total FROM Ledger GROUP BY StaffID ORDER BY Total DESC, 1", "1,1|2,0.9"},
    {"a grouped field added to totals", "SELECT Sum(Debit) - Sum(Credit) + StaffID FROM Ledger GROUP BY StaffID ORDER BY StaffID",
     "1|2"},
    {"ORDER BY a total with no GROUP BY", "SELECT Count(*) FROM Staff HAVING Count(*) > 1 ORDER BY Count(*)", "5"},
    {"ORDER BY a listed field of a DISTINCT list", "SELECT DISTINCT Rate FROM Staff WHERE Rate > 25 ORDER BY Rate DESC", "30|25.5"},
};

// Each statement here passes the same checks that refused the statements in kRefused, because
// every field outside a total is grouped or is listed.
TEST_F(JetDocumented, AcceptedAsTheOldEngineAccepted) { ExpectRows(kAccepted, std::size(kAccepted)); }

// ---- the rest of the language ------------------------------------------------------------------

const RowCase kLanguage[] = {
    {"> ALL", "SELECT Name FROM Staff WHERE Rate > ALL (SELECT Rate FROM Staff WHERE StaffID In (1, 3))", "Māori"},
    {">= ALL over money", "SELECT Name FROM Staff WHERE Rate >= ALL (SELECT Rate FROM Staff WHERE Rate Is Not Null)", "Māori"},
    {"= ANY", "SELECT Name FROM Staff WHERE Rate = ANY (SELECT Rate FROM Staff WHERE StaffID = 1) ORDER BY StaffID", "Tūhoe|Ōtāhuhu"},
    {"< SOME with no row true", "SELECT Name FROM Staff WHERE Rate < SOME (SELECT Rate FROM Staff WHERE StaffID = 3)", ""},
    {"ALL of no rows is true", "SELECT Count(*) FROM Staff WHERE StaffID > ALL (SELECT StaffID FROM Staff WHERE StaffID > 10)", "5"},
    {"ALL over a Null is not true", "SELECT Count(*) FROM Staff WHERE StaffID > ALL (SELECT Rate FROM Staff)", "0"},
    {"text with ALL", "SELECT Name FROM Staff WHERE Name < ALL (SELECT Name FROM Staff WHERE StaffID In (1, 5)) ORDER BY Name",
     "Māori|Mata|Ōtāhuhu"},
    {"correlated ANY", "SELECT Name FROM Staff AS s WHERE 0.7 = ANY (SELECT Debit FROM Ledger WHERE Ledger.StaffID = s.StaffID)", "Māori"},
    {"TOP n PERCENT with ties at the boundary", "SELECT TOP 40 PERCENT Rate FROM Staff ORDER BY Rate DESC", "30|25.5|25.5"},
    {"TOP n PERCENT rounds up", "SELECT TOP 10 PERCENT Name FROM Staff ORDER BY StaffID", "Tūhoe"},
    {"TOP n PERCENT without ties", "SELECT TOP 20 PERCENT Rate FROM Staff ORDER BY Rate DESC", "30"},
    {"functions of the expression service",
     "SELECT Hex(255), Oct(8), Replace('a-b-c', '-', '+'), InStrRev('a-b-c', '-'), StrReverse('abc'), MonthName(2), "
     "MonthName(12, True), Round(Atn(1) * 4, 4), Sin(0), Cos(0), Tan(0) FROM Staff WHERE StaffID = 1",
     "FF,10,a+b+c,4,cba,February,Dec,3.1416,0,1,0"},
};

// TOP n PERCENT of five rows: 40% is 2 rows, and the tie at 25.5 adds a third. 10% is 0.5 row,
// rounded up to 1. 20% is 1 row with no tie. ALL over a subquery that includes Zebra's Null Rate
// is never true, so the count is 0. No Rate is below 22.25, the smallest, so < SOME returns no
// rows.
TEST_F(JetDocumented, TheRestOfTheLanguage) { ExpectRows(kLanguage, std::size(kLanguage)); }

// The expression service's functions for queries, as its documentation gives their results.
const RowCase kServiceFunctions[] = {
    {"Partition before, after and at the end of the ranges",
     "SELECT Partition(-3, 0, 99, 5) & '|' & Partition(100, 0, 99, 5) & '|' & Partition(1000, 100, 1010, 20) & '|' & "
     "Partition(7, 0, 99, 5) & '|' & Partition(55, 0, 500, 1) FROM Staff WHERE StaffID = 1",
     "   : -1|100:   |1000:1010|  5:  9| 55: 55"},
    {"Partition grouping amounts (rounded to even)",
     "SELECT Partition(Rate, 20, 30, 5), Count(*) FROM Staff WHERE Rate Is Not Null GROUP BY Partition(Rate, 20, 30, 5)",
     "20:24,1|25:29,2|30:30,1"},
    {"Partition of Null", "SELECT Partition(Rate, 0, 99, 5) FROM Staff WHERE StaffID = 5", "Null"},
    {"WeekdayName", "SELECT WeekdayName(1) & ' ' & WeekdayName(2, True) & ' ' & WeekdayName(1, False, 2) & ' ' & "
     "WeekdayName(7, True, 0) FROM Staff WHERE StaffID = 1", "Sunday Mon Monday Sun"},
    {"FormatNumber with the regional defaults", "SELECT FormatNumber(1234.5) FROM Staff WHERE StaffID = 1", "1,234.50"},
    {"FormatNumber to one place", "SELECT FormatNumber(-1234.567, 1) FROM Staff WHERE StaffID = 1", "-1,234.6"},
    {"FormatNumber without the leading 0", "SELECT FormatNumber(0.5, 2, 0) FROM Staff WHERE StaffID = 1", ".50"},
    {"FormatNumber in parentheses", "SELECT FormatNumber(-3, 0, -2, -1) FROM Staff WHERE StaffID = 1", "(3)"},
    {"FormatNumber ungrouped", "SELECT FormatNumber(1234.5, 2, -2, -2, 0) FROM Staff WHERE StaffID = 1", "1234.50"},
    {"FormatNumber of money", "SELECT FormatNumber(Rate * 1000) FROM Staff WHERE StaffID = 3", "22,250.00"},
    {"FormatCurrency of money", "SELECT FormatCurrency(Rate) FROM Staff WHERE StaffID = 3", "$22.25"},
    {"FormatCurrency of a negative amount", "SELECT FormatCurrency(-Rate, 0) FROM Staff WHERE StaffID = 3", "-$22"},
    {"FormatCurrency in parentheses", "SELECT FormatCurrency(-1234.5, 2, -2, -1) FROM Staff WHERE StaffID = 1",
     "($1,234.50)"},
    {"FormatPercent", "SELECT FormatPercent(0.256) & ' ' & FormatPercent(1/3, 1) FROM Staff WHERE StaffID = 1",
     "25.60% 33.3%"},
    {"FormatDateTime", "SELECT FormatDateTime(Started) & ' / ' & FormatDateTime(Started, 1) & ' / ' & "
     "FormatDateTime(#1/15/2020 14:05#, 4) FROM Staff WHERE StaffID = 1",
     "15/01/2020 / Wednesday, 15 January 2020 / 14:05"},
    {"StrConv to proper case", "SELECT StrConv('mary o''brien-SMITH', 3) FROM Staff WHERE StaffID = 1",
     "Mary O'brien-smith"},
    {"StrConv to upper and lower case", "SELECT StrConv(Name, 1) & ' ' & StrConv(Name, 2) FROM Staff WHERE StaffID = 4",
     "ŌTĀHUHU ōtāhuhu"},
    {"IsEmpty of values and Null", "SELECT IsEmpty(Rate) & IsEmpty(Name) FROM Staff WHERE StaffID = 5", "00"},
};

// Partition(Rate, 20, 30, 5) rounds half to even before choosing a range. 22.25 falls in 20:24.
// 25.5 becomes 26 and both such rows fall in 25:29. 30 is the stop value and forms its own range,
// 30:30.
TEST_F(JetDocumented, ExpressionServiceFunctions) { ExpectRows(kServiceFunctions, std::size(kServiceFunctions)); }

// Expected runtime error numbers only. These errors surface through SQLite, so
// ExpressionServiceFunctionErrors matches descriptions within the message rather than a VbError.
const ErrorCase kServiceFunctionErrors[] = {
    {"Partition with stop before start", "SELECT Partition(1, 10, 5, 1) FROM Staff", 5, nullptr},
    {"WeekdayName past Saturday", "SELECT WeekdayName(8) FROM Staff", 5, nullptr},
    {"FormatNumber of text", "SELECT FormatNumber(Name) FROM Staff", 13, nullptr},
    {"StrConv to wide characters", "SELECT StrConv(Name, 4) FROM Staff", 5, nullptr},
};

// The number is turned into its runtime description with vb::ErrorDescription. The check only asks
// that the exception's message contains that description.
TEST_F(JetDocumented, ExpressionServiceFunctionErrors) {
  for (const ErrorCase& c : kServiceFunctionErrors) {
    SCOPED_TRACE(c.what);
    try {
      Run(c.sql);
      ADD_FAILURE() << c.sql << " ran";
    } catch (const std::exception& e) {
      // raised inside SQLite: the runtime's text comes back as the statement's error
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.contains(vb::ErrorDescription(c.number))) << c.sql << ": " << e.what();
    }
  }
}

// Rnd(StaffID) gives a value in [0, 1) for each row, and the five values must not all be equal.
// Rnd() with no argument is evaluated once, so every row shares one value. Rnd(-1) reseeds, so two
// statements give the same value, and its rounded value is pinned. Timer counts seconds since
// midnight, which keeps it in [0, 86400).
TEST_F(JetDocumented, RndAndTimerAreSinglesInTheirRanges) {
  // Rnd of a field: a number in [0, 1) for each row; of no field: one number for the statement
  const QStringList perRow = Run("SELECT Rnd(StaffID) FROM Staff").split(u'|');
  ASSERT_EQ(perRow.size(), 5);
  for (const QString& v : perRow) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    EXPECT_TRUE(ok && d >= 0 && d < 1) << v.toStdString();
  }
  // Holds only if at least two of the five per-row values differ.
  EXPECT_GT(QSet<QString>(perRow.begin(), perRow.end()).size(), 1);
  const QStringList once = Run("SELECT Rnd() FROM Staff").split(u'|');
  EXPECT_EQ(QSet<QString>(once.begin(), once.end()).size(), 1) << once.join(u' ').toStdString();
  // a negative argument seeds the sequence: the same number each time
  EXPECT_EQ(Run("SELECT Rnd(-1) FROM Staff WHERE StaffID = 1"), Run("SELECT Rnd(-1) FROM Staff WHERE StaffID = 2"));
  EXPECT_EQ(Run("SELECT Round(Rnd(-1), 6) FROM Staff WHERE StaffID = 1"), QStringLiteral("0.224007"));
  // Each form must be typed as Single at translation, including Timer written without parentheses.
  for (const char* sql : {"SELECT Rnd(StaffID) FROM Staff", "SELECT Timer() FROM Staff", "SELECT Timer FROM Staff"})
    EXPECT_EQ(Translate(QString::fromUtf8(sql), db.Catalog()).columns.at(0).type, dbSingle) << sql;
  const double seconds = Run("SELECT Timer FROM Staff WHERE StaffID = 1").toDouble();
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
}

// ---- crosstab headings -------------------------------------------------------------------------

TEST_F(JetDocumented, CrosstabHeadingsListedWithInAreFixed) {
  // Adds the expected column names to each crosstab case, because the headings come from the PIVOT
  // and are not fixed by the SELECT.
  struct Case {
    const char* what;
    const char* sql;
    const char* headings;
    const char* rows;
  } cases[] = {
      {"months in the listed order, those without data empty",
       "TRANSFORM Sum(Debit) SELECT StaffID FROM Ledger GROUP BY StaffID "
       "PIVOT Format(Posted, \"mmm\") In (\"Jan\", \"Feb\", \"Mar\", \"Apr\")",
       "StaffID,Jan,Feb,Mar,Apr", "1,1,0,Null,Null|2,Null,0.7,0.2,Null"},
      {"a count without rows is empty too",
       "TRANSFORM Count(*) AS N SELECT StaffID FROM Ledger GROUP BY StaffID PIVOT Format(Posted, 'mmm') In ('Mar', 'Jan')",
       "StaffID,Mar,Jan", "1,Null,10|2,2,Null"},
      {"headings match without regard to case",
       "TRANSFORM Count(LineID) SELECT StaffID FROM Ledger GROUP BY StaffID PIVOT Format(Posted, 'mmm') In ('FEB')",
       "StaffID,FEB", "1,1|2,1"},
      {"number headings", "TRANSFORM Count(*) SELECT Name FROM Staff WHERE StaffID < 3 GROUP BY Name PIVOT StaffID In (2, 7)",
       "Name,2,7", "Māori,1,Null|Tūhoe,Null,Null"},
      {"money headings", "TRANSFORM Count(*) SELECT Name FROM Staff WHERE StaffID < 3 GROUP BY Name PIVOT Rate In (25.5)",
       "Name,25.5", "Māori,Null|Tūhoe,1"},
      {"the headings of the data, a Null one as <>",
       "TRANSFORM Count(*) SELECT 'All' AS Everyone FROM Staff GROUP BY 'All' PIVOT Rate", "Everyone,<>,22.25,25.5,30",
       "All,1,1,2,1"},
  };
  // Each statement is translated with the open connection. The column names are checked first,
  // then RunSql runs that same translation. Jan to Apr are listed in order, and months with no
  // postings come out as Null columns. The Null Rate in the data is headed <>.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      TranslateOptions opt;
      opt.connection = db.Handle();
      const Translation tr = Translate(QString::fromUtf8(c.sql), db.Catalog(), opt);
      QStringList names;
      for (const OutputColumn& col : tr.columns) names << col.name;
      EXPECT_EQ(names.join(u',').toStdString(), c.headings);
      EXPECT_EQ(db.RunSql(tr).toStdString(), c.rows);
    } catch (const vb::VbError& e) {
      ADD_FAILURE() << "raised " << e.Number() << " " << e.Description().toStdString();
    }
  }
}

// Parameter Who is given as 2 at translation, so only StaffID 2's postings choose the headings:
// February (0.7) and March (0.2). January has no column. RunSql receives "2" again as the
// parameter when the rows are run.
TEST_F(JetDocumented, CrosstabParametersChooseItsHeadings) {
  TranslateOptions opt;
  opt.connection = db.Handle();
  opt.parameterValues = {vb::Variant(2)};
  const Translation tr = Translate(QStringLiteral("PARAMETERS Who Long; TRANSFORM Sum(Debit) SELECT StaffID FROM Ledger "
                                                  "WHERE StaffID = Who GROUP BY StaffID PIVOT Format(Posted, 'mmm')"),
                                   db.Catalog(), opt);
  QStringList names;
  for (const OutputColumn& col : tr.columns) names << col.name;
  EXPECT_EQ(names.join(u','), QStringLiteral("StaffID,Feb,Mar"));
  EXPECT_EQ(db.RunSql(tr, {QStringLiteral("2")}), QStringLiteral("2,0.7,0.2"));
}

}  // namespace
}  // namespace dao::jet::test
