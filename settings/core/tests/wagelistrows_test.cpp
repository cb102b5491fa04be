// The wage lists' rules on a wage file built from its definition, on the rows as their data
// controls hold them: an ESCT band deleted by its key, that row only, and whether a tax rate may be
// deleted; a new row filled by its kind, a row that cannot be written not left pending, the
// current row as its delete sees it, and a row other rows refer to kept by the database.
#include "settings/core/WageListRows.h"

#include "SettingsFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings::test {
namespace {

// Each test gets a fresh Wage32.mdb built from its definition in the data folder, with the six
// tables the tests fill emptied, so only the test's own rows are present.
class WageListRowsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), WagePath());
    wages = dao::DBEngine().OpenDatabase(WagePath());
    for (const char* table : {"ESCT", "TaxSteps", "TaxTypes", "DeductionDetails", "DeductNames", "ContributionNames"})
      Wage(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  }
  void TearDown() override {
    // A SetUp that failed before the open leaves nothing to close.
    if (!wages.IsNothing()) wages.Close();
    SettingsTest::TearDown();
  }
  QString WagePath() const { return DataFolder(temp) + QStringLiteral("/Wage32.mdb"); }
  // dbFailOnError makes a failing statement throw, so a setup step cannot fail silently.
  void Wage(const QString& sql) { wages.Execute(sql, dao::dbFailOnError); }
  std::int32_t Key(const QString& sql) { return vb::CLng(FirstValue(wages, sql)); }
  QStringList WageRows(const QString& sql) { return korimo::test::Rows(wages, sql); }
  // An updatable dynaset on the whole table, holding the rows the way a list's data control would.
  dao::Recordset List(const char* table) {
    return wages.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table)), dao::dbOpenDynaset);
  }
  // Ordered by key, so before[i] names the same band across calls.
  QStringList Bands() {
    return korimo::test::Rows(wages, QStringLiteral("SELECT ESCTID, Salary, Rate FROM ESCT ORDER BY ESCTID"));
  }

  dao::Database wages;
};

TEST_F(WageListRowsTest, AnEsctBandIsDeletedByItsKeyAndNoOtherRowWithIt) {
  // Two bands alike in every value but the key.
  for (const char* band : {"(0, 0.105)", "(18720, 0.175)", "(18720, 0.175)", "(64200, 0.3)"})
    Wage(QStringLiteral("INSERT INTO ESCT (Salary, Rate) VALUES ") + QString::fromLatin1(band));
  const QStringList before = Bands();
  // The smaller key of the two equal 18720 bands is before[1]. Deleting it must keep its twin
  // before[2].
  const std::int32_t second = Key(QStringLiteral("SELECT MIN(ESCTID) FROM ESCT WHERE Salary = 18720"));
  DeleteESCTBand(wages, second);
  EXPECT_EQ(Bands(), QStringList({before[0], before[2], before[3]}));
  // A band no longer there (another program deleted it) leaves the others.
  DeleteESCTBand(wages, second);
  EXPECT_EQ(Bands().size(), 3);
  // The largest key is before[3], which leaves before[0] and before[2].
  DeleteESCTBand(wages, Key(QStringLiteral("SELECT MAX(ESCTID) FROM ESCT")));
  EXPECT_EQ(Bands(), QStringList({before[0], before[2]}));
}

TEST_F(WageListRowsTest, AnEsctBandAFileRefusesStaysAndTheErrorReachesTheCaller) {
  Wage(QStringLiteral("INSERT INTO ESCT (Salary, Rate) VALUES (0, 0.105)"));
  const std::int32_t key = Key(QStringLiteral("SELECT ESCTID FROM ESCT"));
  // The third argument opens the file read-only, so the delete fails with a VbError. The band
  // still counts through the writable connection.
  dao::Database readOnly = dao::DBEngine().OpenDatabase(WagePath(), false, true);
  EXPECT_THROW(DeleteESCTBand(readOnly, key), vb::VbError);
  readOnly.Close();
  EXPECT_EQ(Bands().size(), 1);
}

TEST_F(WageListRowsTest, ATaxRateMayBeDeletedOnlyWithoutACountryUnlessInDevelopment) {
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('Local', 64)"));
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('Every country', 0)"));
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('None', Null)"));
  const auto id = [this](const char* name) {
    return Key(QStringLiteral("SELECT TaxTypeID FROM TaxTypes WHERE Taxname = '%1'").arg(QString::fromLatin1(name)));
  };
  // One past the largest key, so no row has it.
  const std::int32_t missing = Key(QStringLiteral("SELECT MAX(TaxTypeID) + 1 FROM TaxTypes"));
  struct Case {
    std::int32_t taxTypeId;
    const char* ini;
    bool deletable;
  };
  // A set CountryPhone, 0 included, blocks the delete unless Development is Y in either case;
  // "Yes" does not count. A Null CountryPhone and a missing row are both deletable.
  const Case cases[] = {
      {id("Local"), "", false},
      {id("Every country"), "", false},
      {id("None"), "", true},
      {missing, "", true},
      {id("Local"), "[DEBUG]\r\nDevelopment=Y", true},
      {id("Every country"), "[DEBUG]\r\nDevelopment=y", true},
      {id("Local"), "[DEBUG]\r\nDevelopment=Yes", false},
  };
  for (const Case& c : cases) {
    // The INI is rewritten for every case, so each case sees only its own setting.
    WriteIni(c.ini);
    EXPECT_EQ(TaxRateDeletable(wages, c.taxTypeId), c.deletable) << c.taxTypeId << " " << c.ini;
  }
}

// A deduction and a contribution serve every country, sort first and have no empty amounts; a
// tax rate gets only its name. The name field takes the text, a Long field the number.
TEST_F(WageListRowsTest, ANewRowIsFilledByItsKind) {
  struct Case {
    const char* name;
    const char* table;
    NewRecordField field;
    vb::Variant value;
    const char* kind;
    const char* stored;  // the SELECT of the stored row
    QStringList rows;
  };
  // The deduction and contribution get CountryPhone, Order and every amount 0, while a tax rate
  // keeps CountryPhone and Order Null. The text "61" lands as the number 61 in the Long field with
  // the name left Null. A field of kind 0 takes no value, but the row is still written.
  const Case cases[] = {
      {"deduction",
       "DeductNames",
       {"Deductionname", {}, kNewRecordText, "Deduction", 30},
       vb::Variant(QStringLiteral("Union fees")),
       "Deductions",
       "SELECT Deductionname & '|' & CountryPhone & '|' & [Order] & '|' & Percentage & '|' & LowerThreshold & '|' & "
       "UpperThreshold & '|' & MaxPercent FROM DeductNames",
       {"Union fees|0|0|0|0|0|0"}},
      {"contribution",
       "ContributionNames",
       {"ContributionName", {}, kNewRecordText, "Contribution", 30},
       vb::Variant(QStringLiteral("Farm Super")),
       "Contributions",
       "SELECT ContributionName & '|' & CountryPhone & '|' & [Order] & '|' & Percentage & '|' & LowerThreshold & "
       "'|' & UpperThreshold & '|' & MaxPercent & '|' & Amount FROM ContributionNames",
       {"Farm Super|0|0|0|0|0|0|0"}},
      {"tax rate",
       "TaxTypes",
       {"Taxname", {}, kNewRecordText, "Tax Rate", 255},
       vb::Variant(QStringLiteral("Secondary")),
       "TaxRate",
       "SELECT Taxname & '|' & IIf(IsNull(CountryPhone), 'null', 'set') & '|' & IIf(IsNull([Order]), 'null', 'set') "
       "FROM TaxTypes",
       {"Secondary|null|null"}},
      {"a Long field",
       "TaxTypes",
       {"CountryPhone", {}, kNewRecordLong, "Country", 0},
       vb::Variant(QStringLiteral("61")),
       "TaxRate",
       "SELECT IIf(IsNull(Taxname), 'null', Taxname) & '|' & CountryPhone FROM TaxTypes",
       {"null|61"}},
      {"a field of another type",
       "TaxTypes",
       {"Taxname", {}, 0, "Tax Rate", 0},
       vb::Variant(QStringLiteral("Ignored")),
       "TaxRate",
       "SELECT IIf(IsNull(Taxname), 'null', Taxname) FROM TaxTypes",
       {"null"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is emptied so the stored SELECT sees only the new row.
    Wage(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(c.table)));
    dao::Recordset rows = List(c.table);
    // The callback is the step that writes the pending row; here it is the recordset's own Update.
    AddListRow(rows, c.field, c.value, QString::fromLatin1(c.kind), [&] { rows.Update(); });
    rows.Close();
    EXPECT_EQ(WageRows(QString::fromLatin1(c.stored)), c.rows);
  }
}

TEST_F(WageListRowsTest, ARowThatCannotBeWrittenIsNotLeftPendingAndTheListGoesToItsLastRow) {
  for (const char* name : {"'Union fees'", "'KiwiSaver'"})
    Wage(QStringLiteral("INSERT INTO DeductNames (Deductionname) VALUES (%1)").arg(QLatin1String(name)));
  // Ordered by key, so KiwiSaver is the last row.
  dao::Recordset rows = wages.OpenRecordset("SELECT * FROM DeductNames ORDER BY DeductNameID", dao::dbOpenDynaset);
  const NewRecordField field{"Deductionname", {}, kNewRecordText, "Deduction", 30};
  // The callback raises instead of writing, and the error must reach the caller.
  EXPECT_THROW(AddListRow(rows, field, vb::Variant(QStringLiteral("Refused")), "Deductions",
                          [] { vb::Raise(vb::kErrInvalidProcedureCall, QStringLiteral("refused")); }),
               vb::VbError);
  // The new row is cancelled rather than left in AddNew, and the list stands on its last row. The
  // table still holds only the two inserted rows.
  EXPECT_EQ(rows.EditMode(), dao::dbEditNone);
  EXPECT_EQ(vb::CStr(rows.Fields(QStringLiteral("Deductionname")).Value()), "KiwiSaver");
  rows.Close();
  EXPECT_EQ(WageRows("SELECT Deductionname FROM DeductNames ORDER BY DeductNameID"),
            (QStringList{"Union fees", "KiwiSaver"}));
}

// A list keeps its last row; the row's name is given for the question when the field names it.
TEST_F(WageListRowsTest, TheCurrentRowAsItsDeleteSeesIt) {
  struct Case {
    const char* name;
    QStringList rows;  // Deductionname values, SQL literals
    const char* fieldName;
    bool deletable;
    bool named;
    const char* shown;
  };
  // A lone row cannot be deleted. With two rows, the current row after opening is the first, so
  // "Union fees" is shown. Without a field or with a Null name the row is deletable but unnamed.
  const Case cases[] = {
      {"the only row", {"'Union fees'"}, "Deductionname", false, false, ""},
      {"two rows", {"'Union fees'", "'KiwiSaver'"}, "Deductionname", true, true, "Union fees"},
      {"no field", {"'Union fees'", "'KiwiSaver'"}, "", true, false, ""},
      {"no name", {"Null", "'KiwiSaver'"}, "Deductionname", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wage("DELETE FROM DeductNames");
    for (const QString& row : c.rows) Wage("INSERT INTO DeductNames (Deductionname) VALUES (" + row + ")");
    dao::Recordset rows = wages.OpenRecordset("SELECT * FROM DeductNames ORDER BY DeductNameID", dao::dbOpenDynaset);
    // The recordset has just been opened, so RowToDelete sees its first row as current.
    const ListRowDeletion row = RowToDelete(rows, QString::fromLatin1(c.fieldName));
    rows.Close();
    EXPECT_EQ(row.deletable, c.deletable);
    EXPECT_EQ(row.named, c.named);
    EXPECT_EQ(row.name, c.shown);
  }
}

TEST_F(WageListRowsTest, ARowOtherRowsReferToIsKeptAndAnyOtherDeleted) {
  for (const char* row :
       {"TaxTypes (Taxname) VALUES ('M')", "TaxTypes (Taxname) VALUES ('ND')",
        "DeductNames (Deductionname) VALUES ('Union fees')", "DeductNames (Deductionname) VALUES ('KiwiSaver')"})
    Wage(QStringLiteral("INSERT INTO ") + QLatin1String(row));
  // The tax step refers to M and the deduction detail to Union fees, so those two must be kept.
  Wage("INSERT INTO TaxSteps (taxtypeID) SELECT TaxTypeID FROM TaxTypes WHERE Taxname = 'M'");
  Wage(
      "INSERT INTO DeductionDetails (WageID, DeductNameID) SELECT 1, DeductNameID FROM DeductNames WHERE "
      "Deductionname = 'Union fees'");
  struct Case {
    const char* table;
    const char* field;
    const char* name;
    bool deleted;
  };
  const Case cases[] = {{"TaxTypes", "Taxname", "M", false},
                        {"TaxTypes", "Taxname", "ND", true},
                        {"DeductNames", "Deductionname", "Union fees", false},
                        {"DeductNames", "Deductionname", "KiwiSaver", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString where = QStringLiteral("%1 = '%2'").arg(QLatin1String(c.field), QLatin1String(c.name));
    dao::Recordset rows = List(c.table);
    // FindFirst makes the named row current, which is the row DeleteListRow acts on.
    rows.FindFirst(where);
    ASSERT_FALSE(rows.NoMatch());
    // DeleteListRow returns whether it deleted; the count that follows checks the table agrees.
    EXPECT_EQ(DeleteListRow(rows), c.deleted);
    rows.Close();
    EXPECT_EQ(WageRows(QStringLiteral("SELECT Count(*) FROM [%1] WHERE %2").arg(QLatin1String(c.table), where)),
              QStringList{c.deleted ? "0" : "1"});
  }
}

}  // namespace
}  // namespace settings::test
