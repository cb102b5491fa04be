// The tax types and steps of the wage database on copies of the demo data set: each case of a
// procedure one row of its table; every write failing in turn leaves the file as it was, and a
// second run over a procedure's own result changes nothing.
#include "update/migrations/basTaxTypes.h"

#include "update/migrations/tests/WageFixture.h"

#include <vector>

namespace update::test {
namespace {

// Adds nothing to WageFixture; the tests use its session, wage file, skeleton and ini.
class TaxTypesTest : public WageFixture {};

// The types the corrections touch (SB 2, schedular 6, lump sum 9) and any added, then the steps
// added after the demo's fifteen.
const char* const kTouchedTypes =
    "SELECT TaxTypeID, Taxname, [Order], CountryPhone, EarnerPremium, TaxCode FROM TaxTypes "
    "WHERE TaxTypeID IN (2, 6, 9) OR TaxTypeID > 10 ORDER BY TaxTypeID";
const char* const kAddedSteps = "SELECT taxtypeID, upperlimit, taxrate FROM TaxSteps WHERE TaxStepsID > 15 ORDER BY 1";
// Count(TaxCode) counts only non-null codes, so "10|9" means ten types, nine of them with a code.
const char* const kTypeCount = "SELECT Count(*), Count(TaxCode) FROM TaxTypes";

// The three touched rows as the demo has them. A case lists them when the procedure must leave
// them, or bring them back to, this state.
const QStringList kDemoTypes = {"2|Secondary Bottom - SB|3|64|True|SB", "6|Schedular Payment @ 10.5%|7|64|False|WT",
                                "9|Lump Sum @ 12.54%|11|64|True|Null"};

TEST_F(TaxTypesTest, CheckNZTaxTypes) {
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    QStringList wanted;  // kTouchedTypes, kAddedSteps, kTypeCount
  };
  // Withholding names become Schedular Payment with the rest of the name kept, whatever their
  // case. This happens only when the new name is free: 'Withholding @ 10.5%' beside key 6 stays.
  // Added types take the next keys, and in the last case the lump sum is added first (11), then
  // the schedular type (12).
  const Case cases[] = {
      {"no SB: added with the skeleton's step of this year",
       {"DELETE FROM TaxSteps WHERE taxtypeID = 2", "DELETE FROM TaxTypes WHERE TaxTypeID = 2"},
       {"6|Schedular Payment @ 10.5%|7|64|False|WT", "9|Lump Sum @ 12.54%|11|64|True|Null",
        "11|Secondary Bottom - SB|3|64|True|SB", "11|14000|12.25", "10|9"}},
      {"SB at 5 goes to 3; its steps are not looked at",
       {"UPDATE TaxTypes SET [Order] = 5 WHERE TaxTypeID = 2", "DELETE FROM TaxSteps WHERE taxtypeID = 2"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "10|9"}},
      {"withholding names become schedular ones",
       {"INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (20, 'Withholding @ 20%', 64, 12)",
        "INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (21, 'withholding tax', 64, 13)",
        "INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (22, 'Withholding', 64, 14)"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "20|Schedular Payment @ 20%|12|64|False|Null",
        "21|Schedular Payment tax|13|64|False|Null", "22|Schedular Payment|14|64|False|Null", "13|9"}},
      {"a withholding name whose new name is taken keeps its own",
       {"INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (20, 'Withholding @ 10.5%', 64, 12)"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "20|Withholding @ 10.5%|12|64|False|Null", "11|9"}},
      {"an old withholding type alone becomes the schedular type and nothing is added",
       {"UPDATE TaxTypes SET Taxname = 'Withholding @ 10.5%' WHERE TaxTypeID = 6"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "10|9"}},
      {"the old lump sum beside the new one keeps its name",
       {"INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (20, 'Lump Sum @ 14.5%', 64, 12)"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "20|Lump Sum @ 14.5%|12|64|False|Null", "11|9"}},
      {"the old lump sum alone is renamed and keeps its steps",
       {"UPDATE TaxTypes SET Taxname = 'Lump Sum @ 14.5%' WHERE TaxTypeID = 9",
        "UPDATE TaxSteps SET taxrate = 14.5 WHERE taxtypeID = 9"},
       {kDemoTypes[0], kDemoTypes[1], kDemoTypes[2], "10|9"}},
      {"no lump sum and no schedular type: both added with the skeleton's steps",
       {"DELETE FROM TaxSteps WHERE taxtypeID IN (6, 9)", "DELETE FROM TaxTypes WHERE TaxTypeID IN (6, 9)"},
       {kDemoTypes[0], "11|Lump Sum @ 12.54%|11|64|True|Null", "12|Schedular Payment @ 10.5%|7|64|False|WT",
        "11|14000|12.54", "12|1000000|10.5", "10|9"}},
  };
  for (const Case& c : cases) {
    bool result = false;
    RunCase([&] { result = CheckNZTaxTypes(session, wage); }, QStringLiteral("CheckNZTaxTypes"), c.name, c.statements,
            {kTouchedTypes, kAddedSteps, kTypeCount}, c.wanted);
    // Every case in New Zealand returns true.
    EXPECT_TRUE(result) << c.name;
  }
  // The lump sum's steps stay as they were.
  EXPECT_EQ(Rows("SELECT upperlimit, taxrate FROM TaxSteps WHERE taxtypeID = 11"), QStringList{"14000|12.54"});
}

TEST_F(TaxTypesTest, CheckNZTaxTypesOutsideNewZealandOrWithoutItsFile) {
  // With the ini's country set to 61, the call returns false and leaves the file unchanged even
  // though SB is missing.
  WriteIni("WINDOWS", "Country", "61", ini);
  Exec(wage, "DELETE FROM TaxSteps WHERE taxtypeID = 2");
  Exec(wage, "DELETE FROM TaxTypes WHERE TaxTypeID = 2");
  const QString before = Dump();
  EXPECT_FALSE(CheckNZTaxTypes(session, wage));
  EXPECT_EQ(Dump(), before);
  // A wage file that cannot be opened throws, whatever the country.
  EXPECT_THROW(CheckNZTaxTypes(session, temp.Path("none/Wage32.mdb")), vb::VbError);
  // Once open, a failure is logged and the file stays.
  WriteIni("WINDOWS", "Country", "64", ini);
  Exec(wage, "ALTER TABLE TaxSteps DROP COLUMN taxrate");
  const QString narrower = Dump();
  EXPECT_FALSE(CheckNZTaxTypes(session, wage));
  EXPECT_EQ(Dump(), narrower);
  // Only the failed write is logged; the false returned under country 61 logged nothing.
  ASSERT_EQ(Reported().size(), 1);
  EXPECT_TRUE(Reported()[0].endsWith("  CheckNZTaxTypes")) << Reported()[0].toStdString();
}

// The skeleton's types with their steps, by name.
const char* const kTypesWithSteps =
    "SELECT Taxname, TaxCode, CountryPhone, [Order], EarnerPremium, TaxRate FROM TaxTypes ORDER BY TaxTypeID";
// Steps are joined to their types by name because the keys differ between the wage file and the
// skeleton.
const char* const kStepsByType =
    "SELECT TaxTypes.Taxname, TaxSteps.upperlimit, TaxSteps.taxrate FROM TaxTypes INNER JOIN TaxSteps ON "
    "TaxTypes.TaxTypeID = TaxSteps.taxtypeID ORDER BY TaxSteps.TaxStepsID";

TEST_F(TaxTypesTest, AFileWithoutTheCountrysTypesGetsTheSkeletonsWhole) {
  Exec(wage, "DELETE FROM TaxSteps");
  Exec(wage, "DELETE FROM TaxTypes");
  // A skeleton type without steps is copied without steps.
  Exec(skeleton, "DELETE FROM TaxSteps WHERE taxtypeID = 9");
  int writes = EachWriteFailing([&] { CheckWagetaxRates(session, wage, QStringLiteral("Wage32.mdb")); },
                                QStringLiteral("CheckWagetaxRates"));
  // The copy makes 24 writes, counted here in the two groups of ten and fourteen.
  EXPECT_EQ(writes, 10 + 14);
  EXPECT_EQ(Rows(kTypesWithSteps), korimo::test::Rows(skeleton, kTypesWithSteps));
  EXPECT_EQ(Rows(kStepsByType), korimo::test::Rows(skeleton, kStepsByType));
  // Keys continue from the wage file's counter at 11 instead of reusing the skeleton's keys. That
  // puts the skeleton's type 9 at 19, which is why 19 has no steps.
  EXPECT_EQ(Count("SELECT Min(TaxTypeID) FROM TaxTypes"), 11);
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxSteps WHERE taxtypeID = 19"), 0);
  // The address book's default type: the country's type of lowest list position.
  EXPECT_EQ(Text("SELECT TOP 1 Taxname FROM TaxTypes WHERE CountryPhone = 64 ORDER BY [Order]"), "Main - M");
  const QString once = Dump();
  // A second run over its own result changes nothing.
  CheckWagetaxRates(session, wage, QStringLiteral("Wage32.mdb"));
  EXPECT_EQ(Dump(), once);
}

TEST_F(TaxTypesTest, CheckWagetaxRatesLeavesAFileWithAnyTypeOfTheCountry) {
  struct Case {
    const char* name;
    const char* country;
    std::vector<const char*> statements;
    int reports;
  };
  // Each case leaves the file as it was. Only the last case, with no types in the file and a
  // skeleton name that does not exist, logs a report.
  const Case cases[] = {
      {"one type of the country",
       "64",
       {"DELETE FROM TaxSteps WHERE taxtypeID > 1", "DELETE FROM TaxTypes WHERE TaxTypeID > 1"},
       0},
      {"a country the skeleton has no types of", "61", {}, 0},
      {"no skeleton", "64", {"DELETE FROM TaxSteps", "DELETE FROM TaxTypes"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korimo::test::CopyDemo(temp);
    WriteIni("WINDOWS", "Country", c.country, ini);
    for (const char* sql : c.statements) Exec(wage, QString::fromUtf8(sql));
    const QString before = Dump();
    const std::size_t reports = components.errorLog.Reports().size();
    // A non-zero expected report count selects the missing skeleton name.
    CheckWagetaxRates(session, wage, c.reports ? QStringLiteral("Missing.mdb") : QStringLiteral("Wage32.mdb"));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(components.errorLog.Reports().size(), reports + c.reports);
    if (c.reports) {
      EXPECT_TRUE(Reported().back().endsWith("  CheckWagetaxRates")) << Reported().back().toStdString();
    }
  }
}

}  // namespace
}  // namespace update::test
