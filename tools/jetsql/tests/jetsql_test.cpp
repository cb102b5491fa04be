// The jetsql tool run as a separate process on a fixture file.
#include <QProcess>

#include "tests/support/DaoFixture.h"

namespace {

using dao::test::AddTable;

// SetUp writes Farm32.mdb with one table of two rows: 401001 Wages 1000.5, and 401002 PAYE with a
// Null budget. It closes the file before any test runs the tool on it as a separate process.
class JetSqlTool : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    dao::Database db = NewDatabase(QStringLiteral("Farm32.mdb"));
    AddTable(db, QStringLiteral("Secondary Codes"),
             {{"Secondary Codes ID", dao::dbLong}, {"Description", dao::dbText, 50}, {"Budget", dao::dbCurrency}});
    db.Execute(QStringLiteral("INSERT INTO [Secondary Codes] VALUES (401001, 'Wages', 1000.5)"), dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO [Secondary Codes] VALUES (401002, 'PAYE', Null)"), dao::dbFailOnError);
    db.Close();
  }

  struct Result {
    int exitCode;
    QString out;
    QString err;
  };
  // Starts the executable whose path JETSQL_EXECUTABLE gives and waits up to 60 s. A timeout fails
  // the test, but the exit code and both streams, decoded as UTF-8, are still returned.
  Result Run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(JETSQL_EXECUTABLE), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  QString Db() const { return PathOf("Farm32.mdb"); }
};

// The Null budget of 401002 prints as Null, and each header column carries its type.
TEST_F(JetSqlTool, PrintsColumnsWithTypesAndRowsSeparatedByTabs) {
  const Result r = Run({Db(), QStringLiteral("SELECT * FROM [Secondary Codes] ORDER BY [Secondary Codes ID]")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            "Secondary Codes ID (Long)\tDescription (Text)\tBudget (Currency)\n"
            "401001\tWages\t1000.5\n"
            "401002\tPAYE\tNull\n");
}

TEST_F(JetSqlTool, ActionStatementsPrintTheRowsAffected) {
  // Only 401002 has a Null budget, so one row changes.
  const Result r = Run({Db(), QStringLiteral("UPDATE [Secondary Codes] SET Budget = 0 WHERE Budget Is Null")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "1 row(s) affected\n");
}

TEST_F(JetSqlTool, CriteriaListsTheRowsFindFirstVisits) {
  const Result r = Run({Db(), QStringLiteral("--criteria"), QStringLiteral("Secondary Codes"),
                        QStringLiteral("[Secondary Codes ID] = 401002")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split('\n').value(1), "401002\tPAYE\tNull");
}

TEST_F(JetSqlTool, FileStatementsRunInOrderAndStopAtTheFirstFailure) {
  // The comment line is skipped. The INSERT ends at its ';' (statement 1), and the count ends at
  // the blank line (statement 2, giving 3 rows with the new one). Statement 3 reads a table the
  // fixture lacks, so the DELETE never runs.
  const QString file = temp.WriteFile(
      "script.sql",
      "-- two statements, one ended by a blank line, then a failing one\n"
      "INSERT INTO [Secondary Codes] ([Secondary Codes ID], Description)\n"
      "  VALUES (501001, 'Rent');\n"
      "SELECT Count(*) AS N\n"
      "FROM [Secondary Codes]\n"
      "\n"
      "SELECT * FROM Nowhere;\n"
      "DELETE FROM [Secondary Codes];\n");
  const Result r = Run({Db(), QStringLiteral("--file"), file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "1 row(s) affected\nN (Long)\n3\n");
  EXPECT_TRUE(r.err.startsWith("Statement 3: Error 3078: ")) << r.err.toStdString();
}

// errorStart is a prefix that stderr must begin with, so 'Error 3' accepts any number starting
// with 3.
struct FailureCase {
  const char* name;
  QStringList args;
  int exitCode;
  const char* errorStart;
};

// Least=1000.5 reaches the declared Currency parameter, so only Wages matches, since the Null
// budget never compares true. Code=401002 placed before the database shows that --param is taken
// out wherever it stands. The quoted text is bound as one value and matches nothing.
TEST_F(JetSqlTool, ParameterValuesAreTypedByTheDialect) {
  struct Case {
    const char* what;
    QStringList args;
    int exitCode;
    const char* out;
    const char* err;
  } cases[] = {
      {"a declared parameter takes its type",
       {Db(), QStringLiteral("PARAMETERS [Least] Currency; SELECT Description FROM [Secondary Codes] WHERE Budget >= [Least]"),
        QStringLiteral("--param"), QStringLiteral("Least=1000.5")},
       0, "Description (Text)\nWages\n", ""},
      {"an undeclared one is a number when written as one",
       {QStringLiteral("--param"), QStringLiteral("Code=401002"), Db(),
        QStringLiteral("SELECT Description FROM [Secondary Codes] WHERE [Secondary Codes ID] = Code")},
       0, "Description (Text)\nPAYE\n", ""},
      {"text, quotes and all, is a value and never SQL",
       {Db(), QStringLiteral("SELECT Count(*) AS N FROM [Secondary Codes] WHERE Description = Who"), QStringLiteral("--param"),
        QStringLiteral("Who=x' OR 'a'='a")},
       0, "N (Long)\n0\n", ""},
      {"an action with a parameter", {Db(), QStringLiteral("UPDATE [Secondary Codes] SET Budget = NewBudget WHERE Budget Is Null"),
                                      QStringLiteral("--param"), QStringLiteral("NewBudget=12.25")},
       0, "1 row(s) affected\n", ""},
      {"a parameter without a value", {Db(), QStringLiteral("SELECT Description FROM [Secondary Codes] WHERE Budget > Least")}, 1, "",
       "Error 3061: Too few parameters. Expected 1.\n"},
      {"a value that does not fit the declared type",
       {Db(), QStringLiteral("PARAMETERS Least Currency; SELECT Description FROM [Secondary Codes] WHERE Budget >= Least"),
        QStringLiteral("--param"), QStringLiteral("Least=lots")},
       1, "", "Error 3421: Data type conversion error.\n"},
      {"--param without a name", {Db(), QStringLiteral("SELECT 1"), QStringLiteral("--param"), QStringLiteral("=1")}, 2, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), c.out);
    // A null err leaves stderr unchecked, as for the usage text of the =1 case, which exits 2.
    if (c.err) {
      EXPECT_EQ(r.err.toStdString(), c.err);
    }
  }
}

TEST_F(JetSqlTool, FailuresGiveNumberDescriptionAndNonZeroStatus) {
  const FailureCase cases[] = {
      {"missing file", {QStringLiteral("nowhere.mdb"), QStringLiteral("SELECT 1")}, 1,
       "Error 3024: Could not find file 'nowhere.mdb'."},
      {"syntax", {Db(), QStringLiteral("SELECT FROM WHERE")}, 1, "Error 3"},
      {"duplicate",
       {Db(), QStringLiteral("INSERT INTO [Secondary Codes] ([Secondary Codes ID]) VALUES ('x')")}, 1, "Error 3"},
      {"usage", {Db()}, 2, "Usage:"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.errorStart))) << r.err.toStdString();
  }
  // The missing-file case must not have created that file as a side effect.
  EXPECT_FALSE(QFile::exists(QStringLiteral("nowhere.mdb")));  // relative to both processes
}

}  // namespace
