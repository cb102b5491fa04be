// The wage lists of the wage database on copies of the demo data set: each case of a procedure
// one row of its table; every write failing in turn leaves the file as it was, and a second run
// over a procedure's own result changes nothing.
#include "update/migrations/basWageLists.h"

#include "update/migrations/tests/WageFixture.h"

#include "platform/vb/DateTime.h"

#include <vector>

namespace update::test {
namespace {

using Procedure = void (*)(UpdateSession&, const QString&);

// Fixture for the wage list procedures. It adds a runner for procedures that return nothing, a
// check that a procedure leaves the file alone, and the path of the wage template.
class WageListsTest : public WageFixture {
 protected:
  // Wraps a procedure that returns nothing in a lambda so that it goes through RunCase the same
  // way a bool procedure does. The lambda captures by reference and calls the procedure on the
  // fixture's session and wage file.
  void Run(Procedure procedure, const QString& name, const char* caseName, const std::vector<const char*>& statements,
           const std::vector<const char*>& queries, const QStringList& wanted) {
    RunCase([&] { procedure(session, wage); }, name, caseName, statements, queries, wanted);
  }
  // A case in which the procedure finds nothing to do: the file stays, nothing is logged.
  void Untouched(const std::function<void()>& call, const char* caseName, const std::vector<const char*>& statements) {
    SCOPED_TRACE(caseName);
    // Starts from a fresh copy of the demo so that changes made by earlier cases do not carry over
    // into this one.
    korimo::test::CopyDemo(temp);
    // The setup statements run before the snapshot, so only the procedure's own changes can show
    // up in the comparison.
    for (const char* sql : statements) Exec(wage, QString::fromUtf8(sql));
    const QString before = Dump();
    // Counts the reports already logged, so that reports from earlier cases in the same test are
    // not charged to this call.
    const std::size_t reports = components.errorLog.Reports().size();
    call();
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(components.errorLog.Reports().size(), reports);
  }
  // The template lives in the temp folder's common folder. The empty-table case expects
  // CheckESCTRates to take its bands from this file.
  QString templateFile() const { return temp.CommonFolder() + QStringLiteral("/WageTemplate.mdb"); }
};

// Salary|Rate rows, in ESCTID order, that the template's ESCT table yields. The case with the wage
// file's table emptied expects exactly these rows.
const QStringList kTemplateBands = {"0|0.105", "18720|0.175", "64200|0.3", "93720|0.33", "216000|0.39"};

// CheckESCTRates reports back through a bool. It returns true when it fills the table or finds
// bands already there, and false with one log entry when neither the wage file nor the template
// has any.
TEST_F(WageListsTest, CheckESCTRates) {
  bool result = false;
  RunCase([&] { result = CheckESCTRates(session, wage); }, QStringLiteral("CheckESCTRates"),
          "empty: the template's bands", {"DELETE FROM ESCT"}, {"SELECT Salary, Rate FROM ESCT ORDER BY ESCTID"},
          kTemplateBands);
  EXPECT_TRUE(result);
  // Keeps only the band at salary 0 and gives it a rate of 0.12. The table is then non-empty but
  // unlike the template, and it must stay as it is while the call still returns true.
  Untouched([&] { result = CheckESCTRates(session, wage); }, "a band of its own",
            {"DELETE FROM ESCT WHERE Salary > 0", "UPDATE ESCT SET Rate = 0.12"});
  EXPECT_TRUE(result);

  // Both empty: False, logged, the file as it was.
  korimo::test::CopyDemo(temp);
  Exec(wage, "DELETE FROM ESCT");
  Exec(templateFile(), "DELETE FROM ESCT");
  const QString before = Dump();
  // The count is taken before the call so that exactly one new report can be checked for.
  const int reports = static_cast<int>(Reported().size());
  EXPECT_FALSE(CheckESCTRates(session, wage));
  EXPECT_EQ(Dump(), before);
  // ASSERT rather than EXPECT, because the next line reads back(), which needs the new entry to
  // exist.
  ASSERT_EQ(Reported().size(), reports + 1);
  // A report line ends with two spaces followed by the procedure name.
  EXPECT_TRUE(Reported().back().endsWith("  CheckESCTRates")) << Reported().back().toStdString();
  // An open of either file that fails is the update sequence's to handle.
  EXPECT_THROW(CheckESCTRates(session, temp.Path("none/Wage32.mdb")), vb::VbError);
  // The wage file's ESCT table is still empty from the earlier delete, so the procedure must now
  // open the template. That open fails because the file has been removed.
  QFile::remove(templateFile());
  EXPECT_THROW(CheckESCTRates(session, wage), vb::VbError);
  // The throw leaves the wage file as it was dumped before the logged case.
  EXPECT_EQ(Dump(), before);
}

// Every credit starts at 9. Key 1 renamed to WEEKLY still gets its credit of 1, so the name is
// matched without regard to letter case. Key 2, renamed Fortnightly, keeps 9, and keys 4 and 5 are
// not among the three.
TEST_F(WageListsTest, CheckPayInterval) {
  Run(CheckPayInterval, QStringLiteral("CheckPayInterval"), "the three standard intervals by key and name",
      {"UPDATE PayInterval SET KiwiSaverCredit = 9",
       "UPDATE PayInterval SET IntervalName = 'WEEKLY' WHERE PayIntervalID = 1",
       "UPDATE PayInterval SET IntervalName = 'Fortnightly' WHERE PayIntervalID = 2"},
      {"SELECT PayIntervalID, IntervalName, KiwiSaverCredit FROM PayInterval ORDER BY 1"},
      {"1|WEEKLY|1", "2|Fortnightly|9", "3|Four Weekly|4", "4|Monthly|9", "5|One Off|9"});
  // With the table empty, nothing is inserted.
  Untouched([&] { CheckPayInterval(session, wage); }, "no intervals", {"DELETE FROM PayInterval"});
}

// The missing row is appended after Tools with rate 1 and ExcludeKiwiSaver true. Tools itself
// keeps its values.
TEST_F(WageListsTest, CheckAccommodationBenefit) {
  Run(CheckAccommodationBenefit, QStringLiteral("CheckAccommodationBenefit"), "missing",
      {"DELETE FROM TaxAllowName", "INSERT INTO TaxAllowName (taxAllowancename, taxallowrate) VALUES ('Tools', 5)"},
      {"SELECT taxAllowancename, taxallowrate, ExcludeKiwiSaver FROM TaxAllowName ORDER BY TaxNameID"},
      {"Tools|5|False", "Accommodation Benefit|1|True"});
  // An upper-case name counts as present, and its rate of 2 is not reset.
  Untouched([&] { CheckAccommodationBenefit(session, wage); }, "there in other letters",
            {"UPDATE TaxAllowName SET taxAllowancename = 'ACCOMMODATION BENEFIT', taxallowrate = 2"});
}

// EndOfYear is split into year, month and day so that the rows do not depend on date formatting.
// The German-settings test relies on this.
const char* const kPremiums =
    "SELECT Year(EndOfYear), Month(EndOfYear), Day(EndOfYear), Rate, CountryPhone FROM EarnerPremium "
    "ORDER BY EndOfYear";

// Years already in the table keep their rates. In the second case, 2009 stays at 1.5 while 2010
// and the skeleton's 2026 and 2027 are added. In the third case, only 2009 and 2010 remain and the
// later years come back.
TEST_F(WageListsTest, CheckEarnerPremium) {
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    QStringList wanted;
  };
  const Case cases[] = {
      {"empty: the two years, then the skeleton's others",
       {"DELETE FROM EarnerPremium"},
       {"2009|3|31|1.4|64", "2010|3|31|1.7|64", "2026|3|31|1.67|64", "2027|3|31|1.75|64"}},
      {"only 2009, at another rate: kept",
       {"DELETE FROM EarnerPremium WHERE EndOfYear > #3/31/2009#", "UPDATE EarnerPremium SET Rate = 1.5"},
       {"2009|3|31|1.5|64", "2010|3|31|1.7|64", "2026|3|31|1.67|64", "2027|3|31|1.75|64"}},
      {"the skeleton's years missing",
       {"DELETE FROM EarnerPremium WHERE EndOfYear > #3/31/2010#"},
       {"2009|3|31|1.4|64", "2010|3|31|1.7|64", "2026|3|31|1.67|64", "2027|3|31|1.75|64"}},
  };
  for (const Case& c : cases)
    Run(CheckEarnerPremium, QStringLiteral("CheckEarnerPremium"), c.name, c.statements, {kPremiums}, c.wanted);
  // The demo already has every year, so no setup is needed.
  Untouched([&] { CheckEarnerPremium(session, wage); }, "every year there", {});
}

// Order is bracketed because ORDER is a reserved word in Access SQL.
const char* const kContributions =
    "SELECT ContributionNameID, ContributionName, Percentage, [Order], CountryPhone, TaxName FROM ContributionNames "
    "ORDER BY 1";
// The rows expected under their own keys once the table is emptied: keys 1 to 4 and 6, with no row
// under key 5.
const QStringList kSeeded = {"1|KiwiSaver Employer 1%|1|1|64|KIWISAVER", "2|KiwiSaver Employer 2%|2|2|64|KIWISAVER",
                             "3|KiwiSaver Employer 3%|3|3|64|KIWISAVER", "4|KiwiSaver Employer 4%|4|4|64|KIWISAVER",
                             "6|<Please Select>|0|0|64|KIWISAVER"};

TEST_F(WageListsTest, CheckContributionNames) {
  const std::vector<const char*> emptied = {"DELETE FROM ContributionDetails", "DELETE FROM ContributionNames"};
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    QStringList wanted;
  };
  // The seeded rows keep their keys, while the 3.5% row draws an auto-number from the table's
  // counter. In the demo that gives 8. In the second case, inserting and deleting key 12 leaves
  // the counter at 12, so the row gets 13. In the third case, the upper-case 2% row counts as
  // present and keeps its 2.5; Super takes 8, and the four missing skeleton rows follow as 9 to
  // 12.
  const Case cases[] = {
      {"emptied: the rows under their keys, then the skeleton's 3.5%", emptied,
       kSeeded + QStringList{"8|KiwiSaver Employer 3.5%|3.5|5|64|KIWISAVER"}},
      {"emptied with its counter at 12",
       {"DELETE FROM ContributionDetails", "INSERT INTO ContributionNames (ContributionNameID) VALUES (12)",
        "DELETE FROM ContributionNames"},
       kSeeded + QStringList{"13|KiwiSaver Employer 3.5%|3.5|5|64|KIWISAVER"}},
      {"a table with rows gets the skeleton's KiwiSaver rows it lacks, by name, and nothing else",
       {"DELETE FROM ContributionDetails", "DELETE FROM ContributionNames WHERE ContributionNameID > 2",
        "UPDATE ContributionNames SET ContributionName = 'KIWISAVER EMPLOYER 2%', Percentage = 2.5 "
        "WHERE ContributionNameID = 2",
        "INSERT INTO ContributionNames (ContributionName, Percentage) VALUES ('Super', 5)"},
       {"1|KiwiSaver Employer 1%|1|1|64|KIWISAVER", "2|KIWISAVER EMPLOYER 2%|2.5|2|64|KIWISAVER",
        "8|Super|5|Null|Null|Null", "9|KiwiSaver Employer 3%|3|3|64|KIWISAVER",
        "10|KiwiSaver Employer 4%|4|4|64|KIWISAVER", "11|<Please Select>|0|0|64|KIWISAVER",
        "12|KiwiSaver Employer 3.5%|3.5|5|64|KIWISAVER"}},
  };
  for (const Case& c : cases)
    Run(CheckContributionNames, QStringLiteral("CheckContributionNames"), c.name, c.statements, {kContributions},
        c.wanted);
  Untouched([&] { CheckContributionNames(session, wage); }, "every rate there", {});
}

// The four reporting procedures: any error, a file that cannot be opened included, is logged
// under the procedure's name and leaves the file as it was.
TEST_F(WageListsTest, FailuresAreLoggedAndUndone) {
  struct Case {
    Procedure procedure;
    const char* name;
    std::vector<const char*> statements;
  };
  // Each statement list empties or alters the table that the procedure writes to, so that its
  // write fails.
  const Case cases[] = {
      {CheckPayInterval, "CheckPayInterval", {"ALTER TABLE PayInterval DROP COLUMN KiwiSaverCredit"}},
      {CheckAccommodationBenefit,
       "CheckAccommodationBenefit",
       {"DELETE FROM TaxAllowName", "ALTER TABLE TaxAllowName DROP COLUMN ExcludeKiwiSaver"}},
      {CheckEarnerPremium, "CheckEarnerPremium", {"DELETE FROM EarnerPremium", "DROP TABLE EarnerPremium"}},
      {CheckContributionNames,
       "CheckContributionNames",
       {"DELETE FROM ContributionDetails", "DELETE FROM ContributionNames",
        "ALTER TABLE ContributionNames DROP COLUMN MaxPercent",
        "CREATE UNIQUE INDEX OneName ON ContributionNames (Percentage)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korimo::test::CopyDemo(temp);
    std::size_t reports = components.errorLog.Reports().size();
    // An open that fails is logged here, not thrown. CheckESCTRates behaves differently and
    // throws.
    c.procedure(session, temp.Path("none/Wage32.mdb"));
    ASSERT_EQ(components.errorLog.Reports().size(), reports + 1);
    for (const char* sql : c.statements) Exec(wage, QString::fromUtf8(sql));
    const QString before = Dump();
    c.procedure(session, wage);
    EXPECT_EQ(Dump(), before);
    // The count is cumulative: one report for the missing file and one for the failed write.
    ASSERT_EQ(components.errorLog.Reports().size(), reports + 2);
    EXPECT_TRUE(Reported().back().endsWith(QStringLiteral("  ") + QString::fromUtf8(c.name)))
        << Reported().back().toStdString();
  }
}

}  // namespace
}  // namespace update::test

namespace update::test {
namespace {

// Under German regional settings the years end on 31 March.
TEST(WageListsRegionalTest, EarnerPremiumUnderGermanSettings) {
  // The temp folder runs under the de_DE locale, whose dates put the day before the month.
  korimo::test::TempFolder temp(QStringLiteral("de_DE.UTF-8"));
  suite::ScopedComponents components;
  korimo::test::CopyDemo(temp);
  // This test has no fixture, so the wage path is built by hand.
  const QString wage = temp.PublicDocuments() + QStringLiteral("/data/Wage32.mdb");
  Exec(wage, "DELETE FROM EarnerPremium");
  UpdateSession session;
  CheckEarnerPremium(session, wage);
  EXPECT_EQ(korimo::test::Rows(wage, kPremiums),
            QStringList({"2009|3|31|1.4|64", "2010|3|31|1.7|64", "2026|3|31|1.67|64", "2027|3|31|1.75|64"}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
  // A second run finds every year.
  const QString once = dbdump::DumpFile(wage, {true});
  CheckEarnerPremium(session, wage);
  EXPECT_EQ(dbdump::DumpFile(wage, {true}), once);
}

}  // namespace
}  // namespace update::test
