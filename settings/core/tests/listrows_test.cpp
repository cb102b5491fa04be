// The wage lists' rows on a wage file built from its definition, as their data controls hold
// them: a new row filled by its kind, a row that cannot be written not left pending, the current
// row as its delete sees it, and a row other rows refer to kept by the database.
#include "settings/core/WageListRows.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings::test {
namespace {

// Each test gets a fresh wage file built from its definition, with the list tables emptied so
// every case starts from rows it inserts itself.
class ListRowsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    const QString path = DataFolder(temp) + QStringLiteral("/Wage32.mdb");
    mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), path);
    wage = dao::DBEngine().OpenDatabase(path);
    // Each referring table is emptied before the table it refers to (TaxSteps before TaxTypes,
    // DeductionDetails before DeductNames); the last test shows the database keeps a row that
    // other rows refer to.
    for (const char* table : {"TaxSteps", "TaxTypes", "DeductionDetails", "DeductNames", "ContributionNames"})
      Wage(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
  }
  void TearDown() override {
    // The database is closed before the base teardown runs, so no handle on the file outlives the
    // fixture.
    wage.Close();
    SettingsTest::TearDown();
  }
  // With dbFailOnError, a refused statement raises instead of passing silently, so a bad setup
  // fails the test where it happens.
  void Wage(const QString& sql) { wage.Execute(sql, dao::dbFailOnError); }
  QStringList WageRows(const QString& sql) { return korimo::test::Rows(wage, sql); }
  // A dynaset is an updatable recordset, which the adding, finding and deleting of rows below
  // need.
  dao::Recordset List(const char* table) {
    return wage.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table)), dao::dbOpenDynaset);
  }

  dao::Database wage;
};

// A deduction and a contribution serve every country, sort first and have no empty amounts; a
// tax rate gets only its name. The name field takes the text, a Long field the number.
TEST_F(ListRowsTest, ANewRowIsFilledByItsKind) {
  struct Case {
    const char* name;
    const char* table;
    NewRecordField field;
    vb::Variant value;
    const char* kind;
    const char* stored;  // the SELECT of the stored row
    QStringList rows;
  };
  // Worked cases: the deduction's amounts and CountryPhone are stored as 0, while the tax rate
  // leaves CountryPhone and Order Null. In the Long case the text "61" is stored as the number 61.
  // With kind 0 the value is ignored, yet a row is still written with Taxname Null.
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
    // TaxTypes serves three cases, so each case empties its table and the stored SELECT sees only
    // the row just added.
    Wage(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(c.table)));
    dao::Recordset rows = List(c.table);
    // The lambda is the write step AddListRow runs to store the pending row; here it is a plain
    // Update.
    AddListRow(rows, c.field, c.value, QString::fromLatin1(c.kind), [&] { rows.Update(); });
    // The recordset is closed before the rows are read back through a separate query.
    rows.Close();
    EXPECT_EQ(WageRows(QString::fromLatin1(c.stored)), c.rows);
  }
}

TEST_F(ListRowsTest, ARowThatCannotBeWrittenIsNotLeftPendingAndTheListGoesToItsLastRow) {
  for (const char* name : {"'Union fees'", "'KiwiSaver'"})
    Wage(QStringLiteral("INSERT INTO DeductNames (Deductionname) VALUES (%1)").arg(QLatin1String(name)));
  // Ordering by DeductNameID fixes which row is last; the expectation below takes it to be
  // KiwiSaver, the second row inserted.
  dao::Recordset rows = wage.OpenRecordset("SELECT * FROM DeductNames ORDER BY DeductNameID", dao::dbOpenDynaset);
  const NewRecordField field{"Deductionname", {}, kNewRecordText, "Deduction", 30};
  // The write step raises instead of updating, and AddListRow is expected to pass the VbError on
  // to its caller.
  EXPECT_THROW(AddListRow(rows, field, vb::Variant(QStringLiteral("Refused")), "Deductions",
                          [] { vb::Raise(vb::kErrInvalidProcedureCall, QStringLiteral("refused")); }),
               vb::VbError);
  // An edit mode of none shows the pending new row was dropped, not left waiting for a later
  // Update.
  EXPECT_EQ(rows.EditMode(), dao::dbEditNone);
  EXPECT_EQ(vb::CStr(rows.Fields(QStringLiteral("Deductionname")).Value()), "KiwiSaver");
  rows.Close();
  // The table still holds only the two original rows, so the refused row was never stored.
  EXPECT_EQ(WageRows("SELECT Deductionname FROM DeductNames ORDER BY DeductNameID"),
            (QStringList{"Union fees", "KiwiSaver"}));
}

// A list keeps its last row; the row's name is given for the question when the field names it.
TEST_F(ListRowsTest, TheCurrentRowAsItsDeleteSeesIt) {
  struct Case {
    const char* name;
    QStringList rows;  // Deductionname values, SQL literals
    const char* fieldName;
    bool deletable;
    bool named;
    const char* shown;
  };
  // A lone row is never deletable. A row is named only when a field is given and its value is not
  // Null.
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
    dao::Recordset rows = wage.OpenRecordset("SELECT * FROM DeductNames ORDER BY DeductNameID", dao::dbOpenDynaset);
    // The recordset opens on its first row by ID, so the "two rows" case expects "Union fees".
    const ListRowDeletion row = RowToDelete(rows, QString::fromLatin1(c.fieldName));
    rows.Close();
    EXPECT_EQ(row.deletable, c.deletable);
    EXPECT_EQ(row.named, c.named);
    EXPECT_EQ(row.name, c.shown);
  }
}

TEST_F(ListRowsTest, ARowOtherRowsReferToIsKeptAndAnyOtherDeleted) {
  for (const char* row :
       {"TaxTypes (Taxname) VALUES ('M')", "TaxTypes (Taxname) VALUES ('ND')",
        "DeductNames (Deductionname) VALUES ('Union fees')", "DeductNames (Deductionname) VALUES ('KiwiSaver')"})
    Wage(QStringLiteral("INSERT INTO ") + QLatin1String(row));
  // The TaxSteps row refers to M by its generated ID, so M is kept while ND, with nothing
  // referring to it, can go.
  Wage("INSERT INTO TaxSteps (taxtypeID) SELECT TaxTypeID FROM TaxTypes WHERE Taxname = 'M'");
  // Likewise a DeductionDetails row refers to 'Union fees', leaving 'KiwiSaver' free to delete.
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
    // The same condition both finds the row and counts it afterwards.
    const QString where = QStringLiteral("%1 = '%2'").arg(QLatin1String(c.field), QLatin1String(c.name));
    dao::Recordset rows = List(c.table);
    rows.FindFirst(where);
    // ASSERT stops the case if the row is not found, so DeleteListRow never acts on some other
    // current row.
    ASSERT_FALSE(rows.NoMatch());
    EXPECT_EQ(DeleteListRow(rows), c.deleted);
    rows.Close();
    // A count of 0 confirms the delete; a count of 1 means the database kept the row and
    // DeleteListRow reported false.
    EXPECT_EQ(WageRows(QStringLiteral("SELECT Count(*) FROM [%1] WHERE %2").arg(QLatin1String(c.table), where)),
              QStringList{c.deleted ? "0" : "1"});
  }
}

}  // namespace
}  // namespace settings::test
