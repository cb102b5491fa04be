// The KiwiSaver corrections of the wage database on copies of the demo data set: each case of a
// procedure one row of its table; every write failing in turn leaves the file as it was, and a
// second run over a procedure's own result changes nothing.
#include "update/migrations/basKiwiSaver.h"

#include "update/migrations/tests/WageFixture.h"

#include "platform/vb/DateTime.h"

#include <vector>

namespace update::test {
namespace {

using Procedure = void (*)(UpdateSession&, const QString&);

// Named fixture for the tests that call procedures directly; KiwiSaverCases adds Run on top of it.
class KiwiSaverTest : public WageFixture {};

// Each case of a procedure through the fixture's RunCase.
class KiwiSaverCases : public KiwiSaverTest {
 protected:
  // Binds session and the fixture's wage path into a callable with no arguments for RunCase, so
  // one helper serves every procedure of the Procedure signature. name is the procedure name that
  // reports are matched against, and caseName labels the case.
  void Run(Procedure procedure, const QString& name, const char* caseName, const std::vector<const char*>& statements,
           const std::vector<const char*>& queries, const QStringList& wanted) {
    RunCase([&] { procedure(session, wage); }, name, caseName, statements, queries, wanted);
  }
};

// Its columns fix the order within each wanted string: key, name, percentage, order, country, tax
// name, as in "9|KiwiSaver 4%|4|3|64|KiwiSaver".
const char* const kDeductNames =
    "SELECT DeductNameID, Deductionname, Percentage, [Order], CountryPhone, TaxName "
    "FROM DeductNames ORDER BY DeductNameID";

TEST_F(KiwiSaverCases, UpdateKiwiSaverDeductNames) {
  // The rows that point at deduction names are deleted before the names themselves.
  const std::vector<const char*> empty = {"DELETE FROM DeductionDetails", "DELETE FROM EmployeeDeductions",
                                          "DELETE FROM DeductNames"};
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    QStringList wanted;
  };
  // In the first case, keys continue after the demo's last, 8: the four rates take 9 to 12 and the
  // other three take 13 to 15, each with its own Order. In the second, 'KIWISAVER 4%' keeps
  // percentage 5 and key 1 but gets Order 3, country 64 and tax name KiwiSaver. Both 3% rows stay.
  // 'Kiwi-Saver 6%' keeps its name, and a new 'KiwiSaver 6%' row 21 is added.
  const Case cases[] = {
      {"empty: the four in their order, then the skeleton's other rates",
       empty,
       {"9|KiwiSaver 4%|4|3|64|KiwiSaver", "10|KiwiSaver 8%|8|4|64|KiwiSaver", "11|KiwiSaver 2%|2|1|64|KiwiSaver",
        "12|KiwiSaver 3%|3|2|64|KiwiSaver", "13|KiwiSaver 3.5%|3.5|5|64|KiwiSaver", "14|KiwiSaver 6%|6|6|64|KiwiSaver",
        "15|KiwiSaver 10%|10|7|64|KiwiSaver"}},
      {"other forms of the names take the exact name and keep their rate and key",
       {"UPDATE DeductNames SET Deductionname = 'KIWISAVER 4%', Percentage = 5, CountryPhone = 0, TaxName = Null, "
        "[Order] = 9 WHERE DeductNameID = 1",
        "UPDATE DeductNames SET Deductionname = 'kiwi saver 8%' WHERE DeductNameID = 2",
        "UPDATE DeductNames SET Deductionname = 'kiwisaver 3%' WHERE DeductNameID = 4",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (20, 'kiwi saver 3%', 3)",
        "UPDATE DeductNames SET Deductionname = 'Kiwi-Saver 6%' WHERE DeductNameID = 6"},
       {"1|KiwiSaver 4%|5|3|64|KiwiSaver", "2|KiwiSaver 8%|8|4|64|KiwiSaver", "3|KiwiSaver 2%|2|1|64|KiwiSaver",
        "4|KiwiSaver 3%|3|2|64|KiwiSaver", "5|KiwiSaver 3.5%|3.5|5|64|KiwiSaver", "6|Kiwi-Saver 6%|6|6|64|KiwiSaver",
        "7|KiwiSaver 10%|10|7|64|KiwiSaver", "8|Union Fees|1|0|64|Null", "20|KiwiSaver 3%|3|2|64|KiwiSaver",
        "21|KiwiSaver 6%|6|6|64|KiwiSaver"}},
      {"an old 2% alone keeps its key and takes the name",
       {"UPDATE DeductNames SET Deductionname = 'Kiwi Saver 2%', CountryPhone = 0 WHERE DeductNameID = 3"},
       {"1|KiwiSaver 4%|4|3|64|KiwiSaver", "2|KiwiSaver 8%|8|4|64|KiwiSaver", "3|KiwiSaver 2%|2|1|64|KiwiSaver",
        "4|KiwiSaver 3%|3|2|64|KiwiSaver", "5|KiwiSaver 3.5%|3.5|5|64|KiwiSaver", "6|KiwiSaver 6%|6|6|64|KiwiSaver",
        "7|KiwiSaver 10%|10|7|64|KiwiSaver", "8|Union Fees|1|0|64|Null"}},
  };
  // Runs each case through Run.
  for (const Case& c : cases)
    Run(UpdateKiwiSaverDeductNames, QStringLiteral("UpdateKiwiSaverDeductNames"), c.name, c.statements, {kDeductNames},
        c.wanted);
}

// "Kiwi Saver 2%" (7) beside "KiwiSaver 2%" (12): its pay lines and employees' deductions go to
// 12 and the row goes; with any write failing, among them the repointing of the employees'
// deductions, nothing of it.
TEST_F(KiwiSaverCases, TheOldTwoPercentIsMergedWholeOrNotAtAll) {
  // Row 7 holds the old form and row 12 the exact name; three pay lines and one employee deduction
  // point at 7.
  const std::vector<const char*> statements = {
      "DELETE FROM DeductionDetails",
      "DELETE FROM EmployeeDeductions",
      "DELETE FROM DeductNames",
      "INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, CountryPhone) VALUES (7, 'Kiwi Saver 2%', 2, "
      "0)",
      "INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, CountryPhone) VALUES (12, 'KiwiSaver 2%', 2, "
      "0)",
      "INSERT INTO DeductionDetails (WageID, DeductNameID, Deductions) VALUES (1, 7, 10)",
      "INSERT INTO DeductionDetails (WageID, DeductNameID, Deductions) VALUES (2, 7, 11)",
      "INSERT INTO DeductionDetails (WageID, DeductNameID, Deductions) VALUES (3, 7, 12)",
      "INSERT INTO EmployeeDeductions (EmployeeID, DeductID) VALUES (1, 7)"};
  Run(UpdateKiwiSaverDeductNames, QStringLiteral("UpdateKiwiSaverDeductNames"), "merge", statements,
      {"SELECT WageID, DeductNameID FROM DeductionDetails ORDER BY WageID",
       "SELECT EmployeeID, DeductID FROM EmployeeDeductions",
       "SELECT Deductionname, DeductNameID, [Order] FROM DeductNames WHERE DeductNameID < 13"},
      {"1|12", "2|12", "3|12", "1|12", "KiwiSaver 2%|12|1"});
  // Row 12 plus the six other rates added after it: 1 + 6 = 7.
  EXPECT_EQ(Count("SELECT Count(*) FROM DeductNames"), 7);
}

TEST_F(KiwiSaverCases, TheNullRepairs) {
  struct Case {
    const char* name;
    Procedure procedure;
    const char* procedureName;
    std::vector<const char*> statements;
    std::vector<const char*> queries;
    QStringList wanted;
  };
  // First case: wages 1 and 4 get ESCT 0, wage 2 gets a complying credit of 0 while its ESCT of
  // 65.4 stays, and employee 4 gets enrolment type 6. Second case: a credit of 7.5 over a
  // contribution of 2.1 becomes 2.1, while 1 under 2 and 20.01 under 45.67 stay. Third case: row 8
  // goes from country 64 to 0, the KiwiSaver row 1 keeps 64, row 30 keeps 61, and every Null order
  // or limit becomes 0.
  const Case cases[] = {
      {"empty ESCT and complying credits of pays become 0; an employee without enrolment type gets 6",
       FillWageNulls,
       "FillWageNulls",
       {"UPDATE Wages SET ESCTDeductions = Null WHERE WageID IN (1, 4)",
        "UPDATE Wages SET TaxCreditComplying = Null WHERE WageID = 2",
        "UPDATE Employees SET KiwiSaverEnrolID = Null WHERE EmployeeID = 4"},
       {"SELECT WageID, ESCTDeductions, TaxCreditComplying FROM Wages WHERE WageID <= 4",
        "SELECT EmployeeID, KiwiSaverEnrolID FROM Employees ORDER BY EmployeeID"},
       {"1|0|0", "2|65.4|0", "3|65.4|0", "4|0|0", "1|1", "2|2", "3|6", "4|6", "5|2"}},
      {"a credit above its contribution is lowered to it; an empty contribution keeps the credit",
       FixKiwiSaverTaxCredit,
       "FixKiwiSaverTaxCredit",
       {"UPDATE Wages SET TaxCreditKiwiSaver = 7.5, KiwiSaverContribution = 2.1 WHERE WageID = 1",
        "UPDATE Wages SET TaxCreditKiwiSaver = 7.5, KiwiSaverContribution = Null WHERE WageID = 2",
        "UPDATE Wages SET TaxCreditKiwiSaver = 1, KiwiSaverContribution = 2 WHERE WageID = 3",
        "UPDATE Wages SET TaxCreditKiwiSaver = 20.01 WHERE WageID = 4"},
       {"SELECT WageID, TaxCreditKiwiSaver, KiwiSaverContribution FROM Wages WHERE WageID <= 5 ORDER BY WageID"},
       {"1|2.1|2.1", "2|7.5|Null", "3|1|2", "4|20.01|45.67", "5|0|45.67"}},
      {"ordinary deductions of New Zealand go to country 0; empty limits become 0",
       FixDeductNames,
       "FixDeductNames",
       {"INSERT INTO DeductNames (DeductNameID, Deductionname, CountryPhone, [Order], LowerThreshold, "
        "UpperThreshold, MaxPercent) VALUES (30, 'Rent', 61, Null, Null, Null, Null)",
        "UPDATE DeductNames SET LowerThreshold = Null WHERE DeductNameID = 1"},
       {"SELECT DeductNameID, CountryPhone, [Order], LowerThreshold, UpperThreshold, MaxPercent FROM DeductNames "
        "WHERE DeductNameID IN (1, 8, 30) ORDER BY DeductNameID"},
       {"1|64|3|0|0|0", "8|0|0|0|0|0", "30|61|0|0|0|0"}},
      {"empty amounts and rates of employees' deductions become 0",
       FixEmployeeDeductions,
       "FixEmployeeDeductions",
       {"UPDATE EmployeeDeductions SET FixedAmount = Null WHERE EmployeeDeductID = 1",
        "UPDATE EmployeeDeductions SET SpecialRate = Null, FixedAmount = 12.5 WHERE EmployeeDeductID = 2"},
       {"SELECT EmployeeDeductID, FixedAmount, SpecialRate FROM EmployeeDeductions ORDER BY 1"},
       {"1|0|0", "2|12.5|0", "3|0|0"}},
  };
  for (const Case& c : cases)
    Run(c.procedure, QString::fromUtf8(c.procedureName), c.name, c.statements, c.queries, c.wanted);
}

// The five pass an error opening the file on to the update sequence; once it is open, a failure
// is logged under the procedure's name and the file stays as it was.
TEST_F(KiwiSaverTest, FailuresOfTheSilentProcedures) {
  // Each case pairs a procedure with a statement that removes a table or column the procedure
  // needs.
  struct Case {
    Procedure procedure;
    const char* name;
    const char* breaking;  // a statement that leaves the procedure a table or field short
  };
  const Case cases[] = {
      {UpdateKiwiSaverDeductNames, "UpdateKiwiSaverDeductNames", "DROP TABLE EmployeeDeductions"},
      {FillWageNulls, "FillWageNulls", "ALTER TABLE Employees DROP COLUMN KiwiSaverEnrolID"},
      {FixKiwiSaverTaxCredit, "FixKiwiSaverTaxCredit", "ALTER TABLE Wages DROP COLUMN KiwiSaverContribution"},
      {FixDeductNames, "FixDeductNames", "ALTER TABLE DeductNames DROP COLUMN MaxPercent"},
      {FixEmployeeDeductions, "FixEmployeeDeductions", "ALTER TABLE EmployeeDeductions DROP COLUMN SpecialRate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file that cannot be opened throws out to the caller.
    EXPECT_THROW(c.procedure(session, temp.Path("none/Wage32.mdb")), vb::VbError);
    // A fresh copy for each case, since the previous case removed a table or column.
    korimo::test::CopyDemo(temp);
    // Something for each to change before it meets the gap.
    Exec(wage, "UPDATE Wages SET ESCTDeductions = Null, TaxCreditKiwiSaver = 999");
    Exec(wage, "UPDATE DeductNames SET [Order] = Null, Deductionname = 'kiwi saver 4%' WHERE DeductNameID = 1");
    Exec(wage, "INSERT INTO DeductNames (DeductNameID, Deductionname) VALUES (40, 'Kiwi Saver 2%')");
    Exec(wage, "UPDATE EmployeeDeductions SET FixedAmount = Null");
    Exec(wage, QString::fromUtf8(c.breaking));
    const QString before = Dump();
    // The log accumulates across cases, so the count is taken just before the call and exactly one
    // more report is required.
    const std::size_t reports = components.errorLog.Reports().size();
    c.procedure(session, wage);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(components.errorLog.Reports().size(), reports + 1);
    // The report name must end with two spaces and the procedure's name.
    EXPECT_TRUE(Reported().back().endsWith(QStringLiteral("  ") + QString::fromUtf8(c.name)))
        << Reported().back().toStdString();
  }
}

// --- The enrolment types and contribution rates ---

const char* const kEnrollTypes = "SELECT * FROM KiwiSaverEnrollType ORDER BY 1";
// Rows as key, type and member flag, in the order kEnrollTypes returns them.
const QStringList kSixTypes = {
    "1|Automatically Enrolled|True",   "2|Opted In Voluntarily|True", "3|Exempt|False", "4|Opted Out|False",
    "5|On Contribution Holiday|False", "6|Not Enrolled|False"};

TEST_F(KiwiSaverCases, CheckKiwiSaverEnrollType) {
  struct Case {
    const char* name;
    std::vector<const char*> statements;
  };
  // The three inserts move the counter past the demo's keys before the delete, yet the wanted keys
  // are 1 to 6 in every case, so the six rows get those keys whatever the counter holds.
  const Case cases[] = {
      {"emptied", {"DELETE FROM KiwiSaverEnrollType"}},
      {"emptied with its counter at 9",
       {"INSERT INTO KiwiSaverEnrollType (KSEnrollType) VALUES ('a')",
        "INSERT INTO KiwiSaverEnrollType (KSEnrollType) VALUES ('b')",
        "INSERT INTO KiwiSaverEnrollType (KSEnrollType) VALUES ('c')", "DELETE FROM KiwiSaverEnrollType"}},
      {"made anew",
       {"DROP TABLE KiwiSaverEnrollType",
        "CREATE TABLE KiwiSaverEnrollType (KSEnrollTypeID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
        "KSEnrollType TEXT(50), KSMember YESNO)"}},
  };
  for (const Case& c : cases)
    Run(CheckKiwiSaverEnrollType, QStringLiteral("CheckKiwiSaverEnrollType"), c.name, c.statements, {kEnrollTypes},
        kSixTypes);
}

TEST_F(KiwiSaverTest, AnEnrolmentTableWithAnyRowOrNoneAtAllIsLeftAlone) {
  // With a single Exempt row left, the table is not completed and nothing is reported.
  Exec(wage, "DELETE FROM KiwiSaverEnrollType WHERE KSEnrollType <> 'Exempt'");
  const QString exempt = Dump();
  CheckKiwiSaverEnrollType(session, wage);
  EXPECT_EQ(Dump(), exempt);
  EXPECT_TRUE(Reported().isEmpty());

  // Without the table nothing is created, and one report names the procedure.
  Exec(wage, "DROP TABLE KiwiSaverEnrollType");
  const QString none = Dump();
  CheckKiwiSaverEnrollType(session, wage);
  EXPECT_EQ(Dump(), none);
  ASSERT_EQ(Reported().size(), 1);
  EXPECT_TRUE(Reported()[0].endsWith("  CheckKiwiSaverEnrollType")) << Reported()[0].toStdString();

  // A file that cannot be opened: one report from each, and the update goes on.
  CheckKiwiSaverEnrollType(session, temp.Path("none/Wage32.mdb"));
  // Unlike the five procedures above, these two log a file they cannot open instead of throwing,
  // one report each: 1 + 2 = 3.
  CheckKiwiSaverContributionRates(session, temp.Path("none/Wage32.mdb"));
  ASSERT_EQ(Reported().size(), 3);
  EXPECT_TRUE(Reported()[2].endsWith("  CheckKiwiSaverContributionRates")) << Reported()[2].toStdString();
}

// Dates are split into year, month and day so that the comparison does not depend on any
// date-to-text format; the open last period gives Null end parts.
const char* const kRatePeriods =
    "SELECT Year(StartPeriod), Month(StartPeriod), Day(StartPeriod), Year(EndPeriod), Month(EndPeriod), "
    "Day(EndPeriod), EmployerContribution FROM KiwiSaverContributionRates ORDER BY StartPeriod";
// From 1 July 2007 to 31 March 2008 at 0, then April-to-March years at 1, 2 and 3, and from 1
// April 2011 open-ended at 4.
const QStringList kFivePeriods = {"2007|7|1|2008|3|31|0", "2008|4|1|2009|3|31|1", "2009|4|1|2010|3|31|2",
                                  "2010|4|1|2011|3|31|3", "2011|4|1|Null|Null|Null|4"};

TEST_F(KiwiSaverCases, CheckKiwiSaverContributionRates) {
  Run(CheckKiwiSaverContributionRates, QStringLiteral("CheckKiwiSaverContributionRates"), "empty",
      {"DELETE FROM KiwiSaverContributionRates"}, {kRatePeriods}, kFivePeriods);
  // A table with one row is not completed.
  Exec(wage, "DELETE FROM KiwiSaverContributionRates WHERE EmployerContribution <> 2");
  CheckKiwiSaverContributionRates(session, wage);
  EXPECT_EQ(Rows(QString::fromUtf8(kRatePeriods)), QStringList{"2009|4|1|2010|3|31|2"});
}

}  // namespace
}  // namespace update::test

namespace update::test {
namespace {

// Under German regional settings the periods are the same calendar dates.
TEST(KiwiSaverRegionalTest, RatePeriodsUnderGermanSettings) {
  // German regional settings; the fixture is not used, so the folder, components and session are
  // made here.
  korimo::test::TempFolder temp(QStringLiteral("de_DE.UTF-8"));
  suite::ScopedComponents components;
  korimo::test::CopyDemo(temp);
  const QString wage = temp.PublicDocuments() + QStringLiteral("/data/Wage32.mdb");
  Exec(wage, "DELETE FROM KiwiSaverContributionRates");
  UpdateSession session;
  CheckKiwiSaverContributionRates(session, wage);
  dao::Database db = dao::DBEngine().OpenDatabase(wage);
  dao::Recordset rs = db.OpenRecordset("SELECT * FROM KiwiSaverContributionRates ORDER BY StartPeriod");
  // The table must not be empty before its fields are read.
  ASSERT_FALSE(rs.EOF_());
  EXPECT_EQ(vb::CDate(rs["StartPeriod"].Value()), vb::DateSerial(2007, 7, 1));
  EXPECT_EQ(vb::CDate(rs["EndPeriod"].Value()), vb::DateSerial(2008, 3, 31));
  // Ordered by StartPeriod, the last row is the open period starting 1 April 2011.
  rs.MoveLast();
  EXPECT_EQ(vb::CDate(rs["StartPeriod"].Value()), vb::DateSerial(2011, 4, 1));
  EXPECT_TRUE(rs["EndPeriod"].Value().IsNull());
  rs.Close();
  db.Close();
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace update::test
