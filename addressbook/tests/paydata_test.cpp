// The pay editor's module procedures on real databases: the defaults of a new employee, the
// KiwiSaver lookups and writers, the bank, heading and enterprise lists, the deduction rows and
// the history lines.
#include "addressbook/basAddress.h"
#include "addressbook/basDeductions.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "tests/support/ErrorBoxes.h"

namespace addressbook::test {
namespace {

// Each test opens its own wage and farm handles and passes them to the module procedures. Results
// are then read back through Rows on those handles or on the file path.
class PayDataTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    wage = dao::DBEngine().OpenDatabase(WagePath());
    farm = dao::DBEngine().OpenDatabase(FarmPath());
  }
  void TearDown() override {
    wage.Close();
    farm.Close();
  }

  // Copies a combo's entries in list order, so the tests can compare both contents and order.
  static QStringList Entries(const forms::ComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->ListCount(); ++i) out << combo->List(i);
    return out;
  }

  dao::Database wage;
  dao::Database farm;
};

// With the four tables emptied, each default getter inserts one seed row and returns its id:
// Shearer paid per Head, Weekly with 7 days and 52.14 pays at Order 1, and General with Order 0
// and country 0.
TEST_F(PayDataTest, EmptyWageListsAreSeededOnceEach) {
  Exec(WagePath(),
       {"DELETE FROM EmployeeAwardType", "DELETE FROM PayInterval", "DELETE FROM TaxSteps", "DELETE FROM TaxTypes"});
  const std::int32_t type = GetDefaultEmployeeTypeID(wage);
  const std::int32_t interval = GetDefaultPayIntervalID(wage);
  const std::int32_t tax = GetDefaultTaxTypeID(wage);
  EXPECT_EQ(Rows(wage, "SELECT EmployeeTypeID, EmployeeType, UnitOfPay FROM EmployeeAwardType"),
            QStringList{QString("%1|Shearer|Head").arg(type)});
  EXPECT_EQ(Rows(wage, "SELECT PayIntervalID, IntervalName, NumberOfDays, PaysPerYear, [Order] FROM PayInterval"),
            QStringList{QString("%1|Weekly|7|52.14|1").arg(interval)});
  EXPECT_EQ(Rows(wage, "SELECT TaxTypeID, Taxname, [Order], CountryPhone FROM TaxTypes"),
            QStringList{QString("%1|General|0|0").arg(tax)});
  // A second call finds the seeded rows and adds nothing.
  EXPECT_EQ(GetDefaultEmployeeTypeID(wage), type);
  // The repeated calls find the seeded rows, so each table still holds one row.
  EXPECT_EQ(GetDefaultPayIntervalID(wage), interval);
  EXPECT_EQ(GetDefaultTaxTypeID(wage), tax);
  EXPECT_EQ(Rows(wage, "SELECT Count(*) FROM EmployeeAwardType"), QStringList{"1"});
  EXPECT_EQ(Rows(wage, "SELECT Count(*) FROM PayInterval"), QStringList{"1"});
  EXPECT_EQ(Rows(wage, "SELECT Count(*) FROM TaxTypes"), QStringList{"1"});
}

// For tax types the result is 12 ('NZ', country 64). 'Oz' has a lower Order but country 61, and
// 'Any' has country 0. The employee type is 3 although 4 was inserted first; the untouched pay
// interval gives 1.
TEST_F(PayDataTest, DefaultsAreTheFirstRowsAndTheCountrysLowestOrder) {
  Exec(WagePath(), {"DELETE FROM TaxSteps", "DELETE FROM TaxTypes",
                    "INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (10, 'Oz', 61, 0)",
                    "INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (11, 'Any', 0, 5)",
                    "INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone, [Order]) VALUES (12, 'NZ', 64, 2)",
                    "INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType) VALUES (4, 'B')",
                    "INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType) VALUES (3, 'A')"});
  EXPECT_EQ(GetDefaultTaxTypeID(wage), 12);
  EXPECT_EQ(GetDefaultEmployeeTypeID(wage), 3);
  EXPECT_EQ(GetDefaultPayIntervalID(wage), 1);
}

// Ids 1 and 2 are members, 3 and 6 are not. A row with Null KSMember (7) counts as a member, and
// ids with no row (99, -1) give false.
TEST_F(PayDataTest, KiwiSaverMembershipByTheTypesId) {
  Exec(WagePath(),
       {"INSERT INTO KiwiSaverEnrollType (KSEnrollTypeID, KSEnrollType, KSMember) VALUES (7, 'Unknown', Null)"});
  const struct {
    std::int32_t id;
    bool member;
  } cases[] = {{1, true}, {2, true}, {3, false}, {6, false}, {7, true}, {99, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(GetKiwiSaverMember(wage, c.id), c.member) << c.id;
}

// The TaxName match ignores case, the Null row of employee 5 is passed over, and an employee with
// no KiwiSaver row gives 0.
TEST_F(PayDataTest, KiwiSaverDeductionIdIgnoresCase) {
  Exec(WagePath(), {"INSERT INTO EmployeeDeductions (EmployeeID, DeductID, TaxName) VALUES (5, 9, Null)",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, TaxName) VALUES (5, 3, 'KIWISAVER')",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, TaxName) VALUES (6, 4, 'KiwiSaver')"});
  EXPECT_EQ(GetKiwiSaverDeductID(wage, 5), 3);
  EXPECT_EQ(GetKiwiSaverDeductID(wage, 6), 4);
  EXPECT_EQ(GetKiwiSaverDeductID(wage, 7), 0);
}

// Running both writers twice leaves one KiwiSaver row each, so they replace their row rather than
// add one. The stored 3.5 is the rate the percentage getters return for ids 5 and 7; rows 60 and
// 61 are left alone.
TEST_F(PayDataTest, KiwiSaverWritersKeepOneRowEachWithTheStoredRate) {
  Exec(WagePath(), {"INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                    "VALUES (5, 60, 12, 0, 'Union')",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                    "VALUES (5, 61, 3, 0, Null)"});
  for (int i = 0; i < 2; ++i) {
    SaveKiwiSaverDeductions(wage, 5, 5, false);     // "KiwiSaver 3.5%"
    SaveKiwiSaverContributions(wage, 5, 7, false);  // "KiwiSaver Employer 3.5%"
  }
  EXPECT_EQ(Rows(wage,
                 "SELECT DeductID, FixedAmount, SpecialRate, TaxName FROM EmployeeDeductions WHERE EmployeeID = 5 "
                 "ORDER BY DeductID"),
            (QStringList{"5|0|3.5|KiwiSaver", "60|12|0|Union", "61|3|0|Null"}));
  EXPECT_EQ(Rows(wage,
                 "SELECT ContributionID, FixedAmount, SpecialRate, TaxName FROM EmployerContributions "
                 "WHERE EmployeeID = 5"),
            QStringList{"7|0|3.5|KiwiSaver"});
  EXPECT_FLOAT_EQ(GetDeductNamePercentage(wage, 5), 3.5f);
  EXPECT_FLOAT_EQ(GetContributionPercentage(wage, 7), 3.5f);
  // An id with no row gives 0.
  EXPECT_FLOAT_EQ(GetDeductNamePercentage(wage, 999), 0.0f);

  // With the last argument true, both writers remove the KiwiSaver rows and leave the others.
  SaveKiwiSaverDeductions(wage, 5, 5, true);
  SaveKiwiSaverContributions(wage, 5, 7, true);
  EXPECT_EQ(Rows(wage, "SELECT DeductID FROM EmployeeDeductions WHERE EmployeeID = 5 ORDER BY DeductID"),
            (QStringList{"60", "61"}));
  EXPECT_TRUE(Rows(wage, "SELECT * FROM EmployerContributions WHERE EmployeeID = 5").isEmpty());
}

// For country 64, rows from country 61 (B, E) and the KiwiSaver row are left out. A, C and F
// remain, as country 0 also counts.
TEST_F(PayDataTest, DeductionValueListLeavesOutKiwiSaverAndOtherCountries) {
  Exec(WagePath(),
       {"DELETE FROM DeductNames",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (1, 'A', Null, 64)",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (2, 'B', Null, 61)",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (3, 'C', 'Union', 64)",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (4, 'D', 'KiwiSaver', 0)",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (5, 'E', 'Union', 61)",
        "INSERT INTO DeductNames (DeductNameID, Deductionname, TaxName, CountryPhone) VALUES (6, 'F', Null, 0)"});
  EXPECT_EQ(Rows(wage, DeductValueListSql(64)), (QStringList{"1|A", "3|C", "6|F"}));
}

// A form holding a deductions grid, as either host does.
class GridHost : public forms::Form {
 public:
  GridHost() {
    grid = new grid::TDBGrid(this, "tgrdDeductions");
    grid->resize(400, 150);
  }
  grid::TDBGrid* grid;
};

// The grid gets two rows, Union Fees and Club; the KiwiSaver row is not shown. GetDeductRate reads
// the Percentage of the deduction name, so 60 gives 1, and an unknown id gives 0.
TEST_F(PayDataTest, GridShowsOrdinaryRowsAndSavingReplacesThem) {
  Exec(WagePath(), {"INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) "
                    "VALUES (60, 'Union Fees', 1, Null, 64)",
                    "INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) "
                    "VALUES (61, 'Club', 0, 'Club', 64)",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                    "VALUES (5, 60, 0, 1, Null)",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                    "VALUES (5, 61, 7, 0, 'Club')",
                    "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                    "VALUES (5, 5, 0, 3.5, 'KiwiSaver')"});
  GridHost host;
  FillDeductGrid(book, wage, 5, host.grid);
  grid::XArray array = book.DeductXArray;
  ASSERT_EQ(array.UpperBound(1), 1);  // Union Fees and Club; the KiwiSaver row is not shown
  EXPECT_EQ(host.grid->Columns(1).Caption(), "Deduction");
  EXPECT_EQ(host.grid->Columns(2).Caption(), "Fixed Amount");
  EXPECT_EQ(host.grid->Columns(3).Caption(), "Percent");
  EXPECT_FALSE(host.grid->Columns(0).Visible());
  EXPECT_FLOAT_EQ(GetDeductRate(book, 60), 1.0f);
  EXPECT_FLOAT_EQ(GetDeductRate(book, 12345), 0.0f);

  // Club: a row with amounts but no deduction; Union Fees with empty amounts.
  array.ReDim(0, 2, 0, 3);
  // Row 0 names deduction 60 with empty amounts. Row 1 holds $5.00 but no deduction, and row 2
  // names 61 with $25.00.
  array.SetValue(0, 1, vb::Variant(std::int32_t{60}));
  array.SetValue(1, 2, vb::Variant("$5.00"));
  array.SetValue(2, 1, vb::Variant(std::int32_t{61}));
  array.SetValue(2, 2, vb::Variant("$25.00"));
  // ReBind makes the grid read the reshaped array before the save walks it.
  host.grid->ReBind();
  SaveDeductXArray(book, host.grid, wage, 5);
  // Saving dropped the row without a deduction and stored "$25.00" as 25 and an empty amount as 0.
  // It replaced only the rows with Null TaxName: the old 60 row goes, while the 'Club' and
  // 'KiwiSaver' rows stay.
  EXPECT_EQ(Rows(wage,
                 "SELECT DeductID, FixedAmount, SpecialRate, TaxName FROM EmployeeDeductions WHERE EmployeeID = 5 "
                 "ORDER BY DeductID, TaxName"),
            (QStringList{"5|0|3.5|KiwiSaver", "60|0|0|Null", "61|25|0|Null", "61|7|0|Club"}));
}

// "abc" cannot be converted to an amount, and the save lets the VbError reach the caller instead
// of showing a box.
TEST_F(PayDataTest, AnAmountThatIsNoNumberReachesTheCaller) {
  GridHost host;
  FillDeductGrid(book, wage, 5, host.grid);
  grid::XArray array = book.DeductXArray;
  array.SetValue(0, 1, vb::Variant(std::int32_t{1}));
  array.SetValue(0, 2, vb::Variant("abc"));
  host.grid->ReBind();
  EXPECT_THROW(SaveDeductXArray(book, host.grid, wage, 5), vb::VbError);
}

// Editing one amount column clears the other only for a value other than zero or negative. "25" in
// column 2 zeroes column 3, while "0" there leaves the percent at 9. Choosing deduction 60 in
// column 1 loads its 1.5 percent and keeps the fixed 9.
TEST_F(PayDataTest, ARowEditClearsTheOtherAmount) {
  Exec(WagePath(), {"INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, CountryPhone) "
                    "VALUES (60, 'Union Fees', 1.5, 64)"});
  GridHost host;
  FillDeductGrid(book, wage, 5, host.grid);
  grid::XArray array = book.DeductXArray;
  const struct {
    int column;
    vb::Variant value;
    const char* fixed;    // column 2 afterwards
    const char* percent;  // column 3 afterwards
  } cases[] = {{2, vb::Variant("25"), "25", "0"},
               {3, vb::Variant("3"), "0", "3"},
               {2, vb::Variant("0"), "0", "9"},
               {3, vb::Variant("-1"), "9", "-1"},
               {1, vb::Variant(std::int32_t{60}), "9", "1.5"}};
  for (const auto& c : cases) {
    array.SetValue(0, 1, vb::Variant(std::int32_t{60}));
    array.SetValue(0, 2, vb::Variant("9"));
    array.SetValue(0, 3, vb::Variant("9"));
    array.SetValue(0, c.column, c.value);
    host.grid->ReBind();
    // The bookmark points the edit at row 0, the row every case rewrites first.
    host.grid->SetBookmark(vb::Variant(std::int32_t{0}));
    UpdateDeductRow(book, host.grid, static_cast<std::int16_t>(c.column));
    EXPECT_EQ(vb::CStr(array.Value(0, 2)), c.fixed) << c.column << " " << vb::CStr(c.value).toStdString();
    EXPECT_EQ(vb::CStr(array.Value(0, 3)), c.percent) << c.column << " " << vb::CStr(c.value).toStdString();
  }
}

// A form with the controls the bank list works on.
class BankHost : public forms::Form {
 public:
  // FillPaymentBankCombo is given the whole form and sets its chkNonCash box, so the check box
  // needs that name.
  BankHost() {
    nonCash = new forms::CheckBox(this, "chkNonCash");
    label = new forms::Label(this, "Payslabel", 13);
    combo = new forms::ComboBox(this, "cmbWage", 3);
  }
  forms::CheckBox* nonCash;
  forms::Label* label;
  forms::ComboBox* combo;
};

// On the fixture data the cash default is 1 and the e-payment default is 995. With only banks 3
// and 1 the cash default stays 1; with no banks it becomes 0, while 995 stays.
TEST_F(PayDataTest, DefaultBanksAndTheBankList) {
  LoadDefaultBankIDs(book, farm);
  EXPECT_EQ(book.DefaultCashBankID, 1);
  EXPECT_EQ(book.DefaultEPaymentBankID, 995);

  Exec(FarmPath(), {"DELETE FROM Banks", "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (3, 'Three', 0)",
                    "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (1, 'One', 0)"});
  LoadDefaultBankIDs(book, farm);
  EXPECT_EQ(book.DefaultCashBankID, 1);
  EXPECT_EQ(book.DefaultEPaymentBankID, 995);
  BankHost host;
  std::int32_t bank = 0;
  // true picks the e-payment default and the "Payments (Net)" caption. Filling with 995 then ticks
  // non-cash and leaves the combo empty.
  SetPaymentLabel(book, true, host.label, bank);
  EXPECT_EQ(bank, 995);
  EXPECT_EQ(host.label->Caption(), "Payments (Net)");
  FillPaymentBankCombo(host, bank, host.combo, farm);
  EXPECT_EQ(host.nonCash->Value(), forms::vbChecked);
  EXPECT_EQ(host.combo->ListCount(), 0);
  // false picks the cash default, 1. Filling with 3 unticks non-cash, lists both banks and selects
  // "Three".
  SetPaymentLabel(book, false, host.label, bank);
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(host.label->Caption(), "Cashbook (Gross)");
  FillPaymentBankCombo(host, 3, host.combo, farm);
  EXPECT_EQ(host.nonCash->Value(), forms::vbUnchecked);
  EXPECT_EQ(Entries(host.combo), (QStringList{"One", "Three"}));
  EXPECT_EQ(host.combo->Text(), "Three");

  Exec(FarmPath(), {"DELETE FROM Banks"});
  LoadDefaultBankIDs(book, farm);
  EXPECT_EQ(book.DefaultCashBankID, 0);
  EXPECT_EQ(book.DefaultEPaymentBankID, 995);
}

// "None" comes first, followed by 13 headings sorted without regard to case. Code 401001 selects
// "PAYE : Wage Account" and 0 selects "None".
TEST_F(PayDataTest, HeadingAndEnterpriseLists) {
  forms::Form host;
  auto* headings = new forms::ComboBox(&host, "cmbWage", 4);
  FillHeadingCombo(farm, headings, 401001);
  const QStringList listed = Entries(headings);
  ASSERT_EQ(listed.size(), 14);
  EXPECT_EQ(listed.first(), "None");
  QStringList sorted = listed.mid(1);
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(listed.mid(1), sorted);
  EXPECT_EQ(headings->Text(), "PAYE : Wage Account");
  FillHeadingCombo(farm, headings, 0);
  EXPECT_EQ(headings->Text(), "None");
  // Once account 4010 is hidden from the cashbook, 401001 finds no entry and "None" is selected.
  Exec(FarmPath(), {"UPDATE [Account Codes] SET [Show in CashBk] = False WHERE [Account Code] = 4010"});
  FillHeadingCombo(farm, headings, 401001);
  EXPECT_EQ(headings->Text(), "None");

  Exec(FarmPath(), {"INSERT INTO [tbl No Enterprises] (Code, Name) VALUES (2, 'Beef')"});
  // "--- none ---" comes first. Code 1 and the unknown 77 both select it, and 2 selects "Beef".
  auto* enterprises = new forms::ComboBox(&host, "cmbWage", 5);
  FillEnterpriseCombo(farm, enterprises, 1);
  EXPECT_EQ(Entries(enterprises), (QStringList{"--- none ---", "Beef"}));
  EXPECT_EQ(enterprises->Text(), "--- none ---");
  FillEnterpriseCombo(farm, enterprises, 77);
  EXPECT_EQ(enterprises->Text(), "--- none ---");
  FillEnterpriseCombo(farm, enterprises, 2);
  EXPECT_EQ(enterprises->Text(), "Beef");
}

// Boxes 2 and 3 are formatted as money with two decimals and thousands separators, and an empty
// box 3 gives $0.00. Box 4 reformats dates to d/mm/yyyy, and box 5 may stay empty. Text that
// cannot be read reverts ("abc", 31/02), box 0 always reverts, and boxes 1 and 6 are kept as
// typed.
TEST_F(PayDataTest, FieldTextsAfterAnEdit) {
  const struct {
    int index;
    const char* text;
    const char* revert;
    const char* shown;
  } cases[] = {{2, "18.5", "$1.00", "$18.50"},
               {2, "$1,234.5", "$1.00", "$1,234.50"},
               {2, "abc", "$1.00", "$1.00"},
               {3, "", "$1.00", "$0.00"},
               {4, "3/4/2020", "1/01/2019", "3/04/2020"},
               {4, "31/02/2020", "1/01/2019", "1/01/2019"},
               {5, "", "1/01/2019", ""},
               {0, "xyz", "abc", "abc"},
               {6, "  m ", "", "  m "},
               {1, "123", "", "123"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFieldText(static_cast<std::int16_t>(c.index), c.text, c.revert, c.revert), c.shown)
        << c.index << " " << c.text;
  }
}

// Only boxes 4 and 5 check the dates. A finish earlier than the hire date is emptied, the same day
// is kept, and an empty hire date leaves the finish alone.
TEST_F(PayDataTest, FinishDateBeforeHireDateIsEmptied) {
  forms::Form host;
  auto* hired = new forms::TextBox(&host, "TxtWage", 4);
  auto* finished = new forms::TextBox(&host, "TxtWage", 5);
  const struct {
    int index;
    const char* hire;
    const char* finish;
    const char* after;
  } cases[] = {{5, "1/05/2020", "30/04/2020", ""},
               {4, "1/05/2020", "30/04/2020", ""},
               {5, "1/05/2020", "1/05/2020", "1/05/2020"},
               {5, "", "30/04/2020", "30/04/2020"},
               {3, "1/05/2020", "30/04/2020", "30/04/2020"}};
  for (const auto& c : cases) {
    hired->SetText(c.hire);
    finished->SetText(c.finish);
    ValidateDateText(static_cast<std::int16_t>(c.index), hired, finished);
    EXPECT_EQ(finished->Text(), c.after) << c.index << " " << c.hire << " " << c.finish;
  }
}

// FixedToday fixes the date stamp. The first text is the one the note shows, so "$18.50" over
// "$17.00" gives "amended to $18.50". Equal texts and box 1 write nothing. Kind 3 writes no label
// before "changed to", and texts differing only in case still write a line. Lines are joined with
// CRLF and have no trailing break.
TEST_F(PayDataTest, HistoryLinesAreAppendedToTheNotes) {
  Exec(FarmPath(), {"INSERT INTO Addresses (AddressID, BusName) VALUES (20, 'Someone')"});
  book.FixedToday = vb::DateSerial(2012, 3, 15);
  book.CurrentPayUnit = "Hour";
  NotePayChange(book, 2, "$18.50", "$18.50", 20);  // unchanged: nothing
  NotePayChange(book, 2, "$18.50", "$17.00", 20);
  NotePayChange(book, 5, "", "1/05/2020", 20);
  NotePayChange(book, 1, "X", "Y", 20);  // no line for this box
  NoteFieldChange(book, "Weekly", "Weekly", 2, 20);
  NoteFieldChange(book, "Cheque Account", "Other", 3, 20);
  NoteFieldChange(book, "weekly", "Weekly", 2, 20);
  EXPECT_EQ(Rows(farm, "SELECT notes FROM Addresses WHERE AddressID = 20"),
            QStringList{"[15/03/2012] Pay rate amended to $18.50 Hour\r\n"
                        "[15/03/2012] Finished on \r\n"
                        "[15/03/2012]  changed to Cheque Account\r\n"
                        "[15/03/2012] Pay interval changed to weekly"});
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// AddressID 999 has no row, so the write fails with 3021. AppendAddressNote logs it once under its
// own name and shows one error box rather than throwing.
TEST_F(PayDataTest, ALineThatCannotBeWrittenIsReportedAndShown) {
  components.messageBox.Answer(suite::kAnswerOk);
  AppendAddressNote(book, "[1/01/2020] Hired on 1/01/2020", 999);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("AppendAddressNote"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "No current record.", "AppendAddressNote"));
}

}  // namespace
}  // namespace addressbook::test
