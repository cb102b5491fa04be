// Statements that differ only in the constants they compare a column with share one translation
// (and so one prepared statement), the constants bound; constants whose meaning the translation
// reads stay written. Every statement must return the rows its own translation returns.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/Connection.h"
#include "platform/dao/internal/SqlDialect.h"
#include "platform/jet/JetSql.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/JetTestDb.h"

namespace dao::jet::test {
namespace {

class SharedTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    db.CreateTable(QStringLiteral("People"), {{QStringLiteral("ID"), dbLong, 4, dbAutoIncrField},
                                              {QStringLiteral("Name"), dbText, 50, 0},
                                              {QStringLiteral("Rate"), dbCurrency, 8, 0},
                                              {QStringLiteral("Started"), dbDate, 8, 0},
                                              {QStringLiteral("Order"), dbInteger, 2, 0},
                                              {QStringLiteral("Code"), dbText, 10, 0}});
    db.Exec(QStringLiteral(
        "INSERT INTO People VALUES (1,'Smith',12.5,39903,2,'7'),(2,'Jones',20,NULL,1,'07'),"
        "(3,'smythe',NULL,0,3,'x'),(4,'Brown',7.25,40000,NULL,'40000'),(5,'adams',1,39904,5,NULL)"));
    db.CreateTable(QStringLiteral("Pays"), {{QStringLiteral("PayID"), dbLong, 4, dbAutoIncrField},
                                            {QStringLiteral("PersonID"), dbLong, 4, 0},
                                            {QStringLiteral("Kind"), dbLong, 4, 0}});
    db.Exec(QStringLiteral("INSERT INTO Pays VALUES (1,1,1),(2,1,2),(3,2,1),(4,9,3),(5,40000,2)"));
  }

  vb::ScopedRegional nz{QStringLiteral("en_NZ")};
  TestDb db;
  TranslationCache cache;
};

struct PairCase {
  const char* first;
  const char* second;  // the same statement with other constants
  bool shared;         // whether the two share one translation
  const char* firstRows;
  const char* secondRows;
};

TEST_F(SharedTranslation, StatementsDifferingInConstantsShareOneTranslationAndKeepTheirRows) {
  const PairCase cases[] = {
      {"SELECT ID FROM People WHERE ID = 2", "SELECT ID FROM People WHERE ID = 4", true, "2", "4"},
      {"SELECT ID FROM People WHERE Name = 'smith'", "SELECT ID FROM People WHERE Name = 'JONES'", true, "1", "2"},
      {"SELECT PayID FROM Pays WHERE PersonID = 1 AND Kind = 2", "SELECT PayID FROM Pays WHERE PersonID = 2 AND Kind = 1",
       true, "2", "3"},
      {"SELECT PayID FROM Pays WHERE PersonID = 40000 ORDER BY PayID", "SELECT PayID FROM Pays WHERE PersonID = 99999 ORDER BY PayID",
       true, "5", ""},
      // the same value twice: each place keeps its own constant
      {"SELECT ID FROM People WHERE ID = 2 OR [Order] = 2 ORDER BY ID", "SELECT ID FROM People WHERE ID = 5 OR [Order] = 1 ORDER BY ID",
       true, "1|2", "2|5"},
      // the column in brackets, as the query designer writes it
      {"SELECT ID FROM People WHERE (((People.[ID])=2));", "SELECT ID FROM People WHERE (((People.[ID])=3));", true,
       "2", "3"},
      // the column named by position stays written while the compared constant is bound
      {"SELECT Name, ID FROM People WHERE ID > 1 ORDER BY 2 DESC", "SELECT Name, ID FROM People WHERE ID > 3 ORDER BY 2 DESC",
       true, "adams,5|Brown,4|smythe,3|Jones,2", "adams,5|Brown,4"},
      {"SELECT p.ID FROM People AS p INNER JOIN Pays ON p.ID = Pays.PersonID WHERE Pays.Kind = 1 ORDER BY p.ID",
       "SELECT p.ID FROM People AS p INNER JOIN Pays ON p.ID = Pays.PersonID WHERE Pays.Kind = 2 ORDER BY p.ID",
       true, "1|2", "1"},
      // a number compared with a text column
      {"SELECT ID FROM People WHERE Code = 7 ORDER BY ID", "SELECT ID FROM People WHERE Code = 40000 ORDER BY ID",
       true, "1", "4"},
      // patterns, row counts, function arguments, money, dates and texts read as numbers are
      // translated as written
      {"SELECT ID FROM People WHERE Name LIKE 'S*' ORDER BY ID", "SELECT ID FROM People WHERE Name LIKE 'J*' ORDER BY ID",
       false, "1|3", "2"},
      {"SELECT TOP 2 ID FROM People ORDER BY ID", "SELECT TOP 3 ID FROM People ORDER BY ID", false, "1|2", "1|2|3"},
      {"SELECT ID FROM People WHERE IIf(ID = 2, 1, 0) = 1", "SELECT ID FROM People WHERE IIf(ID = 3, 1, 0) = 1", false,
       "2", "3"},
      {"SELECT ID FROM People WHERE Format(ID, '0.0') = '2.0'", "SELECT ID FROM People WHERE Format(ID, '0.0') = '3.0'",
       false, "2", "3"},
      {"SELECT ID FROM People WHERE (Abs(ID)) = 2", "SELECT ID FROM People WHERE (Abs(ID)) = 3", false, "2", "3"},
      {"SELECT ID FROM People WHERE 1 + ID = 3", "SELECT ID FROM People WHERE 1 + ID = 4", false, "2", "3"},
      {"SELECT ID FROM People WHERE Rate = 20 ORDER BY ID", "SELECT ID FROM People WHERE Rate = 1 ORDER BY ID", false,
       "2", "5"},
      {"SELECT ID FROM People WHERE ID = '2'", "SELECT ID FROM People WHERE ID = '3'", false, "2", "3"},
      {"SELECT ID FROM People WHERE Started = '31/03/2009'", "SELECT ID FROM People WHERE Started = '1/04/2009'", false,
       "1", "5"},
      {"SELECT ID FROM People WHERE Started = #3/31/2009#", "SELECT ID FROM People WHERE Started = #4/1/2009#", false,
       "1", "5"},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.first);
    const QString first = QString::fromUtf8(c.first), second = QString::fromUtf8(c.second);
    const auto a = cache.Get(first, db.Catalog());
    const auto b = cache.Get(second, db.Catalog());
    EXPECT_EQ(db.RunSql(*a).toStdString(), c.firstRows);
    EXPECT_EQ(db.RunSql(*b).toStdString(), c.secondRows);
    // each as its own translation, with its constants written, gives the same rows
    EXPECT_EQ(db.Run(first).toStdString(), c.firstRows);
    EXPECT_EQ(db.Run(second).toStdString(), c.secondRows);
    if (c.shared) {
      EXPECT_EQ(a->sql, b->sql);
      EXPECT_FALSE(a->literals.empty());
    } else {
      EXPECT_NE(a->sql, b->sql);
      EXPECT_TRUE(a->literals.empty());
      EXPECT_TRUE(b->literals.empty());
    }
    // and again, from the cache
    EXPECT_EQ(db.RunSql(*cache.Get(first, db.Catalog())).toStdString(), c.firstRows);
  }
}

TEST_F(SharedTranslation, ActionQueriesBindTheirConstants) {
  const auto a = cache.Get(QStringLiteral("UPDATE Pays SET Kind = 7 WHERE PayID = 1"), db.Catalog());
  const auto b = cache.Get(QStringLiteral("UPDATE Pays SET Kind = 7 WHERE PayID = 3"), db.Catalog());
  EXPECT_EQ(a->sql, b->sql);
  EXPECT_EQ(db.RunSql(*a).toStdString(), "changes=1");
  EXPECT_EQ(db.RunSql(*b).toStdString(), "changes=1");
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID FROM Pays WHERE Kind = 7 ORDER BY PayID")).toStdString(), "1|3");
  EXPECT_EQ(db.RunSql(*cache.Get(QStringLiteral("DELETE FROM Pays WHERE PersonID = 9"), db.Catalog())).toStdString(),
            "changes=1");
  EXPECT_EQ(db.RunSql(*cache.Get(QStringLiteral("DELETE FROM Pays WHERE PersonID = 1"), db.Catalog())).toStdString(),
            "changes=2");
  EXPECT_EQ(db.Raw(QStringLiteral("SELECT PayID FROM Pays ORDER BY PayID")).toStdString(), "3|5");
}

// Everything a translation tells its caller, as one text.
std::string Described(const Translation& t) {
  QStringList out{QString::number(static_cast<int>(t.kind)), t.sql, t.intoTable, t.targetTable,
                  QString::number(t.updatable)};
  for (const OutputColumn& c : t.columns)
    out << c.name + u'/' + QString::number(c.type) + u'/' + c.sourceTable + u'.' + c.sourceField + u'/' +
               QString::number(c.baseIndex);
  for (const BaseTable& b : t.baseTables) out << b.table + u'/' + b.alias + u'/' + QString::number(b.rowidColumn);
  for (const QString& p : t.parameters) out << u'?' + p;
  for (const CriteriaLiteral& l : t.literals)
    out << QString::number(l.kind) + u'=' + QString::number(l.integer) + u'/' + QString::number(l.real) + u'/' +
               QString::fromUtf8(l.text);
  return out.join(u'\n').toStdString();
}

// A text asked for again gets the translation it was given the first time, shared rather than
// made or copied again: the same as its shape's with its own constants bound, for each set of
// options that changes the SQL.
TEST_F(SharedTranslation, ATextAskedForAgainGetsItsFirstTranslation) {
  const char* texts[] = {
      "UPDATE Pays SET Kind = 7 WHERE PayID = 1",
      "UPDATE Pays SET Kind = 7 WHERE PayID = 3",
      "SELECT ID, Name FROM People WHERE Name = 'smith' AND ID < 40000",
      "SELECT ID, Name FROM People WHERE Name = 'JONES' AND ID < 3",
      "SELECT ID FROM People WHERE Name LIKE 'S*' ORDER BY ID",
  };
  struct Options {
    bool failOnError;
    bool unknownNamesAreParameters;
  };
  const Options optionSets[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  std::map<std::string, std::shared_ptr<const Translation>> first;
  for (int round = 0; round < 2; ++round) {
    for (const char* text : texts) {
      for (const Options& o : optionSets) {
        SCOPED_TRACE(std::string(text) + " fail=" + std::to_string(o.failOnError) +
                     " names=" + std::to_string(o.unknownNamesAreParameters) + " round=" + std::to_string(round));
        TranslateOptions options;
        options.failOnError = o.failOnError;
        options.unknownNamesAreParameters = o.unknownNamesAreParameters;
        const auto got = cache.Get(QString::fromUtf8(text), db.Catalog(), options);
        // a cache that has seen no other text: the shape made for this one alone
        TranslationCache alone;
        EXPECT_EQ(Described(*got), Described(*alone.Get(QString::fromUtf8(text), db.Catalog(), options)));
        const std::string key = std::string(text) + char('0' + o.failOnError) + char('0' + o.unknownNamesAreParameters);
        if (round == 0) {
          first[key] = got;
        } else {
          EXPECT_EQ(got.get(), first[key].get());
        }
      }
    }
  }
  // the options are part of what is kept: the action without dbFailOnError skips rows it cannot write
  TranslateOptions fail;
  fail.failOnError = true;
  const QString update = QString::fromUtf8(texts[0]);
  EXPECT_NE(cache.Get(update, db.Catalog())->sql, cache.Get(update, db.Catalog(), fail)->sql);
}

TEST_F(SharedTranslation, ErrorsStillQuoteTheStatementAsWritten) {
  for (const char* sql : {"SELECT ID FROM People WHERE Nosuch = 2", "SELECT ID FROM People WHERE Nosuch = 3"}) {
    TranslateOptions fail;
    try {
      cache.Get(QString::fromUtf8(sql), db.Catalog(), fail);
      ADD_FAILURE() << "unknown name accepted: " << sql;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), 3061) << sql;
    }
  }
}

}  // namespace
}  // namespace dao::jet::test

namespace dao::test {
namespace {

// Through the object model: recordsets, finds, rows added to a join and action queries whose
// statements share one translation.
class SharedStatementTest : public DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase(QStringLiteral("Wages.mdb"));
    AddTable(db, QStringLiteral("Employees"), {{"EmployeeID", dbLong, 0, 17}, {"Name", dbText, 50}});
    AddTable(db, QStringLiteral("Wages"),
             {{"WageID", dbLong, 0, 17}, {"EmployeeID", dbLong}, {"Hours", dbDouble}, {"Note", dbText, 50}});
    for (const char* name : {"Smith", "Jones", "Brown"})
      db.Execute(QStringLiteral("INSERT INTO Employees (Name) VALUES ('%1')").arg(QString::fromUtf8(name)), dbFailOnError);
    for (int e = 1; e <= 3; ++e)
      for (int k = 1; k <= e + 1; ++k)
        db.Execute(QStringLiteral("INSERT INTO Wages (EmployeeID, Hours, Note) VALUES (%1, %2, 'w%1.%2')").arg(e).arg(k * 10),
                   dbFailOnError);
  }
  QStringList Notes(Recordset& rs) {
    QStringList out;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) out << vb::CStr(rs["Note"].Value());
    return out;
  }
  Database db;
};

TEST_F(SharedStatementTest, EachEmployeesRecordsetHoldsHisOwnRows) {
  for (int round = 0; round < 2; ++round) {
    for (int e = 1; e <= 3; ++e) {
      SCOPED_TRACE(e);
      Recordset rs = db.OpenRecordset(
          QStringLiteral("SELECT * FROM Wages WHERE EmployeeID = %1 ORDER BY WageID").arg(e), dbOpenDynaset);
      EXPECT_EQ(rs.RecordCount() > 0, true);
      QStringList expected;
      for (int k = 1; k <= e + 1; ++k) expected << QStringLiteral("w%1.%2").arg(e).arg(k * 10);
      EXPECT_EQ(Notes(rs), expected);
      // a find over the query's rows
      rs.FindFirst(QStringLiteral("Hours = 20"));
      ASSERT_FALSE(rs.NoMatch());
      EXPECT_EQ(vb::CStr(rs["Note"].Value()), QStringLiteral("w%1.20").arg(e));
      rs.FindFirst(QStringLiteral("Hours > 10"));
      EXPECT_EQ(vb::CStr(rs["Note"].Value()), QStringLiteral("w%1.20").arg(e));
    }
  }
}

TEST_F(SharedStatementTest, RowsAddedToAJoinFindTheirPartners) {
  for (int e = 1; e <= 2; ++e) {
    SCOPED_TRACE(e);
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT Wages.*, Employees.Name FROM Wages INNER JOIN Employees ON Wages.EmployeeID = "
                       "Employees.EmployeeID WHERE Employees.EmployeeID = %1")
            .arg(e),
        dbOpenDynaset);
    rs.AddNew();
    rs["EmployeeID"] = e;
    rs["Note"] = QStringLiteral("new%1").arg(e);
    rs.Update();
    rs.Requery();
    QStringList names;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) names << vb::CStr(rs["Name"].Value());
    EXPECT_EQ(names.size(), e + 2);
    EXPECT_EQ(names.removeDuplicates(), e + 1);
  }
}

TEST_F(SharedStatementTest, ActionQueriesChangeTheRowsTheyName) {
  db.Execute(QStringLiteral("UPDATE Wages SET Note = 'paid' WHERE EmployeeID = 2"), dbFailOnError);
  EXPECT_EQ(db.RecordsAffected(), 3);
  db.Execute(QStringLiteral("UPDATE Wages SET Note = 'paid' WHERE EmployeeID = 3"), dbFailOnError);
  EXPECT_EQ(db.RecordsAffected(), 4);
  db.Execute(QStringLiteral("DELETE FROM Wages WHERE EmployeeID = 1"), dbFailOnError);
  EXPECT_EQ(db.RecordsAffected(), 2);
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Wages WHERE Note = 'paid'"), dbOpenSnapshot);
  EXPECT_EQ(Notes(rs).size(), 7);
  Recordset left = db.OpenRecordset(QStringLiteral("SELECT * FROM Wages WHERE Note = 'w1.10'"), dbOpenSnapshot);
  EXPECT_TRUE(left.EOF_());
}

// Two connections to one file read its catalogue alike and share its translations: a text sent
// on one is found translated on the other, the very translation its first sending was given, and
// that is what a cache that has seen no other text makes of it. Texts that differ only in a
// constant, or in something that changes the translation, each get their own.
class TranslationsOfOneCatalogueTest : public DaoTest {
 protected:
  void SetUp() override {
    Database db = NewDatabase(QStringLiteral("Pays.mdb"));
    AddTable(db, QStringLiteral("Wages"),
             {{"WageID", dbLong, 0, 17}, {"EmployeeID", dbLong}, {"Hours", dbDouble}, {"Note", dbText, 50},
              {"Paid", dbDate}, {"Gross", dbCurrency}});
    db.CreateQueryDef(QStringLiteral("Notes"), QStringLiteral("SELECT Note FROM Wages"));
    db.Close();
    first = Connection::Open(PathOf(QStringLiteral("Pays.mdb")), false, QStringLiteral("test"));
    second = Connection::Open(PathOf(QStringLiteral("Pays.mdb")), false, QStringLiteral("test"));
  }
  // The text as a cache that has seen no other text translates it on `connection`.
  static std::string Fresh(Connection& connection, const QString& text, bool failOnError) {
    jet::TranslateOptions options;
    options.failOnError = failOnError;
    jet::TranslationCache alone;
    return jet::test::Described(*alone.Get(text, connection.Catalogue(), options));
  }
  // The text translated as the object model translates it on `connection`: against its catalogue.
  static std::shared_ptr<const jet::Translation> Translated(Connection& connection, const QString& text,
                                                            bool failOnError) {
    return TranslateStatement(connection.Catalogue(), connection.Handle(), connection.parameterValues, text,
                              failOnError);
  }
  // The error number and text a translation raises; empty when it raises none.
  static std::string Raised(Connection& connection, const QString& text) {
    try {
      Translated(connection, text, true);
    } catch (const vb::VbError& e) {
      return std::to_string(e.Number()) + ' ' + e.Description().toStdString();
    }
    return {};
  }
  std::shared_ptr<Connection> first;
  std::shared_ptr<Connection> second;
};

TEST_F(TranslationsOfOneCatalogueTest, ATextSentAgainOnAnyConnectionGetsItsOwnFirstTranslation) {
  struct Case {
    const char* text;
    bool failOnError;
  };
  // Neighbours differ in one constant, or in what changes the SQL.
  const Case cases[] = {
      {"SELECT Note FROM Wages WHERE EmployeeID = 2 ORDER BY WageID", false},
      {"SELECT Note FROM Wages WHERE EmployeeID = 3 ORDER BY WageID", false},
      {"SELECT Note FROM Wages WHERE EmployeeID = 3 ORDER BY Hours", false},
      {"SELECT Hours FROM Wages WHERE EmployeeID = 3 ORDER BY Hours", false},
      {"SELECT Note FROM Wages WHERE Note = 'it''s paid'", false},
      {"SELECT Note FROM Wages WHERE Note = 'it''s due'", false},
      {"SELECT Note FROM Wages WHERE Note = 'EmployeeID = 2'", false},
      {"SELECT Note FROM Wages WHERE Note = 'EmployeeID = 3'", false},
      {"SELECT Note FROM Wages WHERE Hours = 7.5", false},
      {"SELECT Note FROM Wages WHERE Hours = 8.5", false},
      {"SELECT Note FROM Wages WHERE Hours = -2", false},
      {"SELECT Note FROM Wages WHERE Hours = -3", false},
      {"SELECT Note FROM Wages WHERE Paid = #3/31/2026#", false},
      {"SELECT Note FROM Wages WHERE Paid = #4/1/2026#", false},
      {"SELECT Note FROM Wages WHERE Gross = 12.5", false},
      {"SELECT Note FROM Wages WHERE Gross = 13", false},
      {"SELECT * FROM Notes WHERE Note = 'x'", false},
      {"Notes", false},
      {"UPDATE Wages SET Hours = 1 WHERE EmployeeID = 2", false},
      {"UPDATE Wages SET Hours = 1 WHERE EmployeeID = 2", true},
      {"UPDATE Wages SET Hours = 1 WHERE EmployeeID = 40000", true},
      {"DELETE FROM Wages WHERE Note = 'old'", true},
  };
  std::vector<std::shared_ptr<const jet::Translation>> given;
  std::set<std::string> described;
  for (int round = 0; round < 2; ++round) {
    for (Connection* connection : {first.get(), second.get()}) {
      for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.text) + " failOnError=" + std::to_string(c.failOnError) + " round " +
                     std::to_string(round) + (connection == first.get() ? " first" : " second"));
        const QString text = QString::fromUtf8(c.text);
        const auto got = Translated(*connection, text, c.failOnError);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(jet::test::Described(*got), Fresh(*connection, text, c.failOnError));
        if (given.size() <= i) {
          given.push_back(got);
          // no two cases are translated alike: a text never gets another's translation
          EXPECT_TRUE(described.insert(jet::test::Described(*got)).second);
        } else {
          EXPECT_EQ(got.get(), given[i].get());
        }
      }
    }
  }
}

TEST_F(TranslationsOfOneCatalogueTest, ATextThatFailedFailsAgainTheSameWay) {
  const char* texts[] = {"SELECT Nosuch FROM Wages WHERE EmployeeID = 2", "SELECT Note FROM Wages WHERE EmployeeID = ",
                         "SELECT Note FROM Nosuch WHERE EmployeeID = 2", "UPDATE Wages SET Hours = WHERE EmployeeID = 2"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QString sql = QString::fromUtf8(text);
    const std::string raised = Raised(*first, sql);
    EXPECT_FALSE(raised.empty());
    EXPECT_EQ(Raised(*first, sql), raised);
    EXPECT_EQ(Raised(*second, sql), raised);
  }
  // and a good text of the same shape is still translated as its own
  const QString good = QStringLiteral("SELECT Note FROM Wages WHERE EmployeeID = 2");
  EXPECT_EQ(jet::test::Described(*Translated(*first, good, true)), Fresh(*first, good, true));
}

TEST_F(TranslationsOfOneCatalogueTest, TextsReadAsDatesOrNumbersAreReadAgainUnderOtherRegionalSettings) {
  // the same text, a day and month apart or ten times the number, under New Zealand's, the
  // United States' and Germany's settings
  const QString texts[] = {QStringLiteral("SELECT Note FROM Wages WHERE Paid = '1/2/2026'"),
                           QStringLiteral("SELECT Note FROM Wages WHERE Hours = '7,5'")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    std::set<std::string> seen;
    for (const char* locale : {"en_NZ", "en_US", "de_DE", "en_NZ"}) {
      SCOPED_TRACE(locale);
      vb::ScopedRegional regional{QString::fromUtf8(locale)};
      for (Connection* connection : {first.get(), second.get()}) {
        const std::string got = jet::test::Described(*Translated(*connection, text, true));
        EXPECT_EQ(got, Fresh(*connection, text, true));
        seen.insert(got);
      }
    }
    EXPECT_EQ(seen.size(), 2u);  // New Zealand's reading differs from one of the others'
  }
}

TEST_F(TranslationsOfOneCatalogueTest, AChangedCatalogueIsTranslatedAnewOnEveryConnection) {
  const QString all = QStringLiteral("SELECT * FROM Wages WHERE EmployeeID = 2");
  const QString notes = QStringLiteral("SELECT * FROM Notes WHERE Note = 'x'");
  EXPECT_EQ(Translated(*first, all, true)->columns.size(), 6u);
  EXPECT_EQ(Translated(*first, notes, true)->columns.size(), 1u);
  // the other connection adds a field and gives the stored query other SQL
  FieldInfo field;
  field.name = QStringLiteral("Extra");
  field.type = dbLong;
  field.size = 4;
  second->Catalogue().AddField(QStringLiteral("Wages"), field, QStringLiteral("test"));
  second->Catalogue().SetQuerySql(QStringLiteral("Notes"), QStringLiteral("SELECT Note, Hours FROM Wages"),
                                  QStringLiteral("test"));
  for (Connection* connection : {first.get(), second.get()}) {
    SCOPED_TRACE(connection == first.get() ? "first" : "second");
    connection->Catalogue().Refresh();
    for (int round = 0; round < 2; ++round) {
      const auto got = Translated(*connection, all, true);
      EXPECT_EQ(got->columns.size(), 7u);
      EXPECT_EQ(jet::test::Described(*got), Fresh(*connection, all, true));
      EXPECT_EQ(Translated(*connection, notes, true)->columns.size(), 2u);
    }
  }
  // a query dropped is not found any more
  second->Catalogue().DropQuery(QStringLiteral("Notes"), QStringLiteral("test"));
  first->Catalogue().Refresh();
  EXPECT_EQ(Raised(*first, notes).substr(0, 4), "3078");
  EXPECT_EQ(Raised(*second, notes).substr(0, 4), "3078");
}

}  // namespace
}  // namespace dao::test
