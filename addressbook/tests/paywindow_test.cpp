// The pay details in both hosts on the demo data and on small fixtures: what loading shows and
// seeds, the e-payment box, the closing check, the save's transaction, field edits with their
// history lines, and the page's ESCT box.
#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "addressbook/frmAddresses.h"
#include "addressbook/frmPaydetails.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Calls.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "tests/support/ErrorBoxes.h"
#include "tools/dbdump/DbDump.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <functional>
#include <memory>

namespace addressbook::test {
namespace {

// The window with its protected events reachable.
class PayWindow : public frmPaydetails {
 public:
  using frmPaydetails::frmPaydetails;
  using frmPaydetails::cmdOK_Click;
  using frmPaydetails::Form_Activate;
  using frmPaydetails::Form_KeyPress;
};

// The address window's pay page; the notes page's reload is recorded.
class PageWindow : public frmAddresses {
 public:
  using frmAddresses::frmAddresses;
  using frmAddresses::FormatPayCurrency;
  using frmAddresses::LoadWageTab;
  using frmAddresses::OpenDatabases;
  using frmAddresses::SaveWageTab;
  using frmAddresses::SetDefaultPayIDs;
  int notesLoaded = 0;

 protected:
  void LoadAddressNotes() override { ++notesLoaded; }
};

class PayWindowTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    book.FixedToday = vb::DateSerial(2012, 3, 15);
  }
  void Demo() { mkdata::AddDemoRows(FarmPath(), WagePath()); }
  void DefaultBanks() {
    dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath());
    LoadDefaultBankIDs(book, farm);
    farm.Close();
  }

  PayWindow& Open(std::int32_t addressID) {
    DefaultBanks();
    window = std::make_unique<PayWindow>(book);
    window->SetAddressID(addressID);
    window->Load();
    window->Form_Activate();
    return *window;
  }
  PayDetailsEditor& Editor() const { return window->Editor(); }

  QStringList Wage(const QString& sql) const { return Rows(WagePath(), sql); }
  QStringList Farm(const QString& sql) const { return Rows(FarmPath(), sql); }
  // The employee's row and KiwiSaver and deduction rows, to tell whether a save changed them.
  QStringList Stored(int employeeID) const {
    const QString id = QString::number(employeeID);
    return Wage("SELECT * FROM Employees WHERE EmployeeID = " + id) +
           Wage("SELECT * FROM EmployeeDeductions WHERE EmployeeID = " + id + " ORDER BY EmployeeDeductID") +
           Wage("SELECT * FROM EmployerContributions WHERE EmployeeID = " + id + " ORDER BY EmployerContributionID");
  }
  static void Choose(forms::ComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->SetListIndex(index);
  }
  static QStringList Entries(const forms::ComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->ListCount(); ++i) out << combo->List(i);
    return out;
  }
  // Types into a text box as the user does: focus, text, focus away.
  void Type(int index, const QString& text) {
    Editor().Text_GotFocus(index);
    Editor().Text(index)->SetText(text);
    Editor().Text_LostFocus(index);
  }
  // The employee's Employees row, one "field=value" a field.
  QStringList EmployeeFields(int employeeID) const {
    QStringList fields;
    dao::Database wage = dao::DBEngine().OpenDatabase(WagePath());
    dao::Recordset rs = wage.OpenRecordset("SELECT * FROM Employees WHERE EmployeeID = " + QString::number(employeeID),
                                           dao::dbOpenSnapshot);
    for (int i = 0; !rs.EOF_() && i < rs.Fields().Count(); ++i)
      fields << rs.Fields(i).Name() + "=" + dbdump::FormatValue(rs.Fields(i).Value());
    rs.Close();
    wage.Close();
    return fields;
  }
  void ExpectSaveFailedMessage(const suite::MessageBoxCall& call, const QString& description) {
    EXPECT_EQ(call.prompt, "The pay details could not be saved. Nothing was changed.\r\n\r\n" + description);
    EXPECT_EQ(call.buttons, 0);
    EXPECT_EQ(call.title, "Korimo");
    EXPECT_EQ(call.heading, "An Error has Occurred");
    EXPECT_TRUE(call.detail.startsWith("Error "));
    EXPECT_EQ(call.style, 6);
    EXPECT_TRUE(call.launchFlag);
  }

  std::unique_ptr<PayWindow> window;
};

TEST_F(PayWindowTest, ABlankEmployeeSeedsEmptyListsOnce) {
  Exec(WagePath(),
       {"DELETE FROM EmployeeAwardType", "DELETE FROM PayInterval", "DELETE FROM TaxSteps", "DELETE FROM TaxTypes"});
  Exec(FarmPath(), {"INSERT INTO Addresses (AddressID, BusName, WageFlag) VALUES (30, 'New Hand', True)"});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    PayWindow& w = Open(30);
    EXPECT_EQ(Editor().Combo(0)->Text(), "Shearer");
    EXPECT_EQ(Editor().Combo(1)->Text(), "General");
    EXPECT_EQ(Editor().Combo(2)->Text(), "Weekly");
    for (int i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(Editor().Text(i)->Text(), "") << i;
    EXPECT_EQ(Editor().Text(4)->Text(), "15/03/2012");
    EXPECT_EQ(Editor().Combo(3)->Text(), "Cheque Account");
    EXPECT_EQ(Editor().chkNonCash()->Value(), forms::vbUnchecked);
    EXPECT_EQ(Editor().Combo(6)->Text(), "Not Enrolled");
    EXPECT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbUnchecked);
    EXPECT_FALSE(Editor().Combo(7)->Visible());
    EXPECT_FALSE(Editor().Combo(8)->Visible());
    EXPECT_EQ(w.Caption(), "Employee Pay Information");
    EXPECT_EQ(Editor().Payslabel(4)->Caption(), "Pay Rate");
    EXPECT_EQ(Editor().Payslabel(13)->Caption(), "Cashbook");
    window.reset();
  }
  EXPECT_EQ(Wage("SELECT EmployeeType, UnitOfPay FROM EmployeeAwardType"), QStringList{"Shearer|Head"});
  EXPECT_EQ(Wage("SELECT IntervalName, NumberOfDays, PaysPerYear, [Order] FROM PayInterval"),
            QStringList{"Weekly|7|52.14|1"});
  EXPECT_EQ(Wage("SELECT Taxname, [Order], CountryPhone FROM TaxTypes"), QStringList{"General|0|0"});
  EXPECT_TRUE(Wage("SELECT * FROM Employees").isEmpty());  // loading adds no employee
}

TEST_F(PayWindowTest, TheDemoManagerAndANonMember) {
  Demo();
  Open(1);  // Aroha Ngata
  EXPECT_EQ(Editor().Combo(6)->Text(), "Automatically Enrolled");
  EXPECT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbChecked);
  EXPECT_EQ(Editor().Combo(7)->Text(), "KiwiSaver 3.5%");
  EXPECT_EQ(Editor().Combo(8)->Text(), "KiwiSaver Employer 3.5%");
  EXPECT_TRUE(Editor().Combo(7)->Visible());
  EXPECT_TRUE(Editor().Combo(8)->Visible());
  EXPECT_TRUE(Editor().Payslabel(19)->Visible());
  EXPECT_EQ(Editor().Text(2)->Text(), "$6,250.00");
  EXPECT_EQ(Editor().Text(4)->Text(), "4/03/2019");
  EXPECT_EQ(Editor().Text(7)->Text(), "4/03/2019");
  EXPECT_EQ(Editor().Text(6)->Text(), "M");
  EXPECT_EQ(Editor().Combo(0)->Text(), "Farm Manager");
  EXPECT_EQ(Editor().Combo(2)->Text(), "Monthly");
  EXPECT_EQ(Editor().Combo(3)->Text(), "Cheque Account");
  EXPECT_EQ(Editor().Picker(4)->DateSelected().days, vb::DateSerial(2019, 3, 4).days);
  // The heading list: "None", then the cached names by name, the farm's wage account chosen.
  const QStringList headings = Entries(Editor().Combo(4));
  ASSERT_EQ(headings.size(), 14);
  EXPECT_EQ(headings.first(), "None");
  EXPECT_EQ(headings.at(1), "Cattle Sales : Cattle Sales");
  EXPECT_EQ(headings.last(), "Wages : Wages");
  EXPECT_EQ(Editor().Combo(4)->Text(), "PAYE : Wage Account");
  // The grid offers the ordinary deductions of the country.
  EXPECT_EQ(Editor().tgrdDeductions()->Columns(1).ValueItems().Count(), 1);
  window.reset();

  Open(3);  // Priya Sharma
  EXPECT_EQ(Editor().Combo(6)->Text(), "Not Enrolled");
  EXPECT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbUnchecked);
  EXPECT_FALSE(Editor().Combo(7)->Visible());
  EXPECT_FALSE(Editor().Combo(8)->Visible());
  EXPECT_FALSE(Editor().Payslabel(20)->Visible());
}

// Enrolling an employee offers the rate in force for a new member, his and the employer's,
// and OK stores them; rates already chosen stay.
TEST_F(PayWindowTest, ANewMemberStartsAtTheRateInForceOnTheDay) {
  Demo();
  const struct {
    vb::Date today;
    const char* employee;
    const char* employer;
    int deductID;
    int employerID;
  } cases[] = {{vb::DateSerial(2026, 12, 11), "KiwiSaver 3.5%", "KiwiSaver Employer 3.5%", 5, 7},
               {vb::DateSerial(2026, 4, 1), "KiwiSaver 3.5%", "KiwiSaver Employer 3.5%", 5, 7},
               {vb::DateSerial(2026, 3, 31), "KiwiSaver 3%", "KiwiSaver Employer 3%", 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.employee + std::string(" on ") + std::to_string(c.today.days));
    Exec(WagePath(), {"UPDATE Employees SET KiwiSaverEnrolID = 6, KiwiSaverEnrolled = False, "
                      "KiwiSaverEmployerRateID = Null WHERE AddressID = 3",
                      "DELETE FROM EmployeeDeductions WHERE EmployeeID = 3 AND TaxName = 'KiwiSaver'",
                      "DELETE FROM EmployerContributions WHERE EmployeeID = 3"});
    book.FixedToday = c.today;
    PayWindow& w = Open(3);  // Priya Sharma, not enrolled
    Choose(Editor().Combo(6), "Opted In Voluntarily");
    EXPECT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbChecked);
    EXPECT_EQ(Editor().Combo(7)->Text(), c.employee);
    EXPECT_EQ(Editor().Combo(8)->Text(), c.employer);
    w.cmdOK_Click();
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(Wage("SELECT KiwiSaverEnrolled, KiwiSaverEmployerRateID FROM Employees WHERE EmployeeID = 3"),
              QStringList{QString("True|%1").arg(c.employerID)});
    EXPECT_EQ(Wage("SELECT DeductID FROM EmployeeDeductions WHERE EmployeeID = 3 AND TaxName = 'KiwiSaver'"),
              QStringList{QString::number(c.deductID)});
    window.reset();
  }
  // A member's own rates are kept.
  book.FixedToday = vb::DateSerial(2026, 12, 11);
  Exec(WagePath(), {"UPDATE EmployeeDeductions SET DeductID = 7 WHERE EmployeeID = 3 AND TaxName = 'KiwiSaver'",
                    "UPDATE Employees SET KiwiSaverEmployerRateID = 4 WHERE EmployeeID = 3"});
  Open(3);
  EXPECT_EQ(Editor().Combo(7)->Text(), "KiwiSaver 10%");
  EXPECT_EQ(Editor().Combo(8)->Text(), "KiwiSaver Employer 4%");
}

// A non-member's employer rate shows and keeps "<Please Select>", whatever rate the row still
// holds (an OK that changed nothing leaves the row as it was); a member without a rate is offered
// the rate in force, as is one enrolled in the window.
TEST_F(PayWindowTest, OnlyAMemberIsOfferedTheEmployerRateInForce) {
  Demo();
  book.FixedToday = vb::DateSerial(2026, 12, 11);
  Exec(WagePath(), {"UPDATE Employees SET KiwiSaverEnrolID = 6, KiwiSaverEnrolled = False, "
                    "KiwiSaverEmployerRateID = 3 WHERE AddressID = 3",
                    "DELETE FROM EmployerContributions WHERE EmployeeID = 3"});
  PayWindow& w = Open(3);  // Priya Sharma, not a member
  EXPECT_EQ(Editor().Combo(8)->Text(), "<Please Select>");
  EXPECT_EQ(Editor().Combo(8)->ItemData(Editor().Combo(8)->ListIndex()), 6);
  w.cmdOK_Click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Wage("SELECT KiwiSaverEnrolled, KiwiSaverEmployerRateID FROM Employees WHERE EmployeeID = 3"),
            QStringList{"False|3"});
  EXPECT_TRUE(Wage("SELECT ContributionID FROM EmployerContributions WHERE EmployeeID = 3").isEmpty());
  window.reset();

  Open(3);
  EXPECT_EQ(Editor().Combo(8)->Text(), "<Please Select>");
  Choose(Editor().Combo(6), "Opted In Voluntarily");  // ticks the member box
  EXPECT_EQ(Editor().Combo(8)->Text(), "KiwiSaver Employer 3.5%");
  window.reset();

  for (const char* rate : {"Null", "6"}) {
    SCOPED_TRACE(rate);
    Exec(WagePath(), {QString("UPDATE Employees SET KiwiSaverEmployerRateID = %1 WHERE EmployeeID = 1").arg(rate)});
    Open(1);  // Aroha Ngata, a member
    EXPECT_EQ(Editor().Combo(8)->Text(), "KiwiSaver Employer 3.5%");
    window.reset();
  }
}

// What a save writes: the fields the user changed and the rows that hang on them, nothing else.
TEST_F(PayWindowTest, ChangingOneFieldChangesThatFieldsRowsOnly) {
  Demo();
  book.FixedToday = vb::DateSerial(2026, 12, 11);
  const struct {
    const char* name;
    std::function<void()> change;
    QStringList fields;  // of the Employees row
    bool deductions;     // the employee's EmployeeDeductions rows
    bool contributions;  // the employee's EmployerContributions rows
  } cases[] = {
      {"pay rate", [this] { Type(2, "30"); }, {"PayRate"}, false, false},
      {"tax code", [this] { Type(6, "ME"); }, {"TaxCode"}, false, false},
      {"pay interval", [this] { Choose(Editor().Combo(2), "Two Weekly"); }, {"PayIntervalID"}, false, false},
      {"employer rate",
       [this] { Choose(Editor().Combo(8), "KiwiSaver Employer 4%"); },
       {"KiwiSaverEmployerRateID"},
       false,
       true},
      {"employee rate", [this] { Choose(Editor().Combo(7), "KiwiSaver 6%"); }, {}, true, false},
      // Another membership type: he stays a member, so his rates' rows stay as they are.
      {"enrolment type",
       [this] { Choose(Editor().Combo(6), "Automatically Enrolled"); },
       {"KiwiSaverEnrolID"},
       false,
       false},
      {"a deduction added",
       [this] {
         grid::XArray array = book.DeductXArray;
         array.SetValue(0, 1, vb::Variant(std::int32_t{8}));  // Union Fees
         array.SetValue(0, 3, vb::Variant("1"));
         Editor().tgrdDeductions()->ReBind();
       },
       {},
       true,
       false},
      {"membership ended",
       [this] { Choose(Editor().Combo(6), "Not Enrolled"); },
       {"KiwiSaverEnrolID", "KiwiSaverEnrolled", "KiwiSaverEmployerRateID"},
       true,
       true},
  };
  const QString others = "SELECT * FROM Employees WHERE EmployeeID <> 2 ORDER BY EmployeeID";
  const QString deductions = "SELECT * FROM EmployeeDeductions WHERE EmployeeID = 2 ORDER BY EmployeeDeductID";
  const QString contributions =
      "SELECT * FROM EmployerContributions WHERE EmployeeID = 2 ORDER BY EmployerContributionID";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList fieldsBefore = EmployeeFields(2);
    const QStringList othersBefore = Wage(others);
    const QStringList deductionsBefore = Wage(deductions);
    const QStringList contributionsBefore = Wage(contributions);
    const QStringList otherRowsBefore = Wage("SELECT * FROM EmployeeDeductions WHERE EmployeeID <> 2") +
                                        Wage("SELECT * FROM EmployerContributions WHERE EmployeeID <> 2");
    PayWindow& w = Open(2);  // James McKenzie, a member
    c.change();
    w.cmdOK_Click();
    ASSERT_FALSE(w.Loaded());
    window.reset();
    const QStringList fieldsAfter = EmployeeFields(2);
    ASSERT_EQ(fieldsAfter.size(), fieldsBefore.size());
    QStringList changed;
    for (int i = 0; i < fieldsBefore.size(); ++i)
      if (fieldsBefore[i] != fieldsAfter[i]) changed << fieldsBefore[i].section('=', 0, 0);
    EXPECT_EQ(changed, c.fields);
    EXPECT_EQ(Wage(others), othersBefore);
    EXPECT_EQ(Wage(deductions) != deductionsBefore, c.deductions);
    EXPECT_EQ(Wage(contributions) != contributionsBefore, c.contributions);
    EXPECT_EQ(Wage("SELECT * FROM EmployeeDeductions WHERE EmployeeID <> 2") +
                  Wage("SELECT * FROM EmployerContributions WHERE EmployeeID <> 2"),
              otherRowsBefore);
    EXPECT_TRUE(components.messageBox.Calls().empty());
    EXPECT_TRUE(components.errorLog.Reports().empty());
  }
  // The last case left him a non-member without KiwiSaver rows.
  EXPECT_EQ(Wage("SELECT KiwiSaverEnrolled, KiwiSaverEmployerRateID FROM Employees WHERE EmployeeID = 2"),
            QStringList{"False|Null"});
  EXPECT_TRUE(Wage("SELECT * FROM EmployeeDeductions WHERE EmployeeID = 2 AND TaxName = 'KiwiSaver'").isEmpty());
  EXPECT_TRUE(Wage(contributions).isEmpty());
  // The deduction added earlier is his.
  EXPECT_EQ(Wage("SELECT DeductID, SpecialRate FROM EmployeeDeductions WHERE EmployeeID = 2"), QStringList{"8|1"});
}

TEST_F(PayWindowTest, TickingEPaymentOffersTheEPaymentBanks) {
  Demo();
  Exec(FarmPath(), {"DELETE FROM Banks", "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (1, 'One', 0)",
                    "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (3, 'Three', 0)"});
  Open(1);
  EXPECT_EQ(book.DefaultCashBankID, 1);
  EXPECT_EQ(book.DefaultEPaymentBankID, 995);
  Editor().chkNonCash()->SetValue(forms::vbChecked);
  EXPECT_EQ(Editor().Payslabel(13)->Caption(), "Payments (Net)");
  EXPECT_EQ(Editor().Combo(3)->ListCount(), 0);
  EXPECT_EQ(Editor().chkNonCash()->Value(), forms::vbChecked);
  Editor().chkNonCash()->SetValue(forms::vbUnchecked);
  EXPECT_EQ(Editor().Payslabel(13)->Caption(), "Cashbook (Gross)");
  EXPECT_EQ(Editor().Combo(3)->Text(), "One");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(PayWindowTest, ADefaultBankOfTheOtherKindTurnsTheBoxBack) {
  Demo();
  const struct {
    const char* banks;  // two rows: (BanksID, Name, AccountType)
    int tick;           // the value set by the user, after the other one
    int box;
    const char* caption;
    const char* chosen;
  } cases[] = {
      {"(1, 'Cash', 0)|(3, 'Epay3', 1)", forms::vbChecked, forms::vbUnchecked, "Cashbook (Gross)", "Epay3"},
      {"(995, 'Cash995', 0)|(996, 'Epay996', 1)", forms::vbUnchecked, forms::vbChecked, "Payments (Net)", "Epay996"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.banks);
    QStringList statements{"DELETE FROM Banks"};
    for (const QString& row : QString(c.banks).split('|'))
      statements << "INSERT INTO Banks (BanksID, Name, AccountType) VALUES " + row;
    Exec(FarmPath(), statements);
    Open(1);
    Editor().chkNonCash()->SetValue(c.tick == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
    Editor().chkNonCash()->SetValue(c.tick);
    EXPECT_EQ(Editor().chkNonCash()->Value(), c.box);
    EXPECT_EQ(Editor().Payslabel(13)->Caption(), c.caption);
    EXPECT_EQ(Editor().Combo(3)->Text(), c.chosen);
    window.reset();
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(PayWindowTest, BanksThatSendEachKindToTheOtherSettle) {
  Demo();
  Exec(FarmPath(), {"DELETE FROM Banks", "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (995, 'Cash', 0)",
                    "INSERT INTO Banks (BanksID, Name, AccountType) VALUES (3, 'Epay', 1)"});
  Open(1);
  // The Banks table that cannot settle is told once.
  components.messageBox.Answer(vbOK);
  for (int value : {forms::vbChecked, forms::vbUnchecked, forms::vbChecked}) {
    SCOPED_TRACE(value);
    if (Editor().chkNonCash()->Value() == value) continue;
    Editor().chkNonCash()->SetValue(value);
    const bool nonCash = Editor().chkNonCash()->Value() != forms::vbUnchecked;
    EXPECT_EQ(Editor().Payslabel(13)->Caption(), nonCash ? "Payments (Net)" : "Cashbook (Gross)");
  }
  // A notice, not a failure: nothing in the error log, and not the error box.
  EXPECT_TRUE(components.errorLog.Reports().empty());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt,
            "The default cashbook bank is an e-payment account and the default e-payment bank is a cashbook account, "
            "so the bank list cannot keep to one kind of account. Please check the default banks.");
  EXPECT_EQ(call.heading, "Default Banks");
  EXPECT_EQ(call.title, "Korimo");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 6);
}

TEST_F(PayWindowTest, AMemberMustChooseTheEmployerRateBeforeClosing) {
  Demo();
  PayWindow& w = Open(1);
  const QStringList before = Stored(1);
  Editor().Text(6)->SetText("ME");
  Choose(Editor().Combo(8), "<Please Select>");
  components.messageBox.Answer(vbOK);
  EXPECT_FALSE(w.Unload());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "KiwiSaver Employer Contribution Rate has not been selected");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Korimo");
  EXPECT_EQ(call.heading, "Incomplete Data");
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(Stored(1), before);

  // Coming back to the window keeps the entries; the next OK saves them.
  w.Form_Activate();
  EXPECT_EQ(Editor().Text(6)->Text(), "ME");
  Choose(Editor().Combo(8), "KiwiSaver Employer 3.5%");
  w.cmdOK_Click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Wage("SELECT TaxCode, KiwiSaverEmployerRateID FROM Employees WHERE EmployeeID = 1"), QStringList{"ME|7"});
}

TEST_F(PayWindowTest, ANonMemberLosesTheKiwiSaverRows) {
  Demo();
  const struct {
    const char* name;
    bool deleteType;  // the enrolment type is deleted after loading instead of another chosen
  } cases[] = {{"Not Enrolled", false}, {"type deleted", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(WagePath(),
         {"UPDATE Employees SET KiwiSaverEnrolID = 1, KiwiSaverEnrolled = True, KiwiSaverEmployerRateID = 7 "
          "WHERE EmployeeID = 1",
          "DELETE FROM KiwiSaverEnrollType WHERE KSEnrollTypeID = 1",
          "INSERT INTO KiwiSaverEnrollType (KSEnrollTypeID, KSEnrollType, KSMember) "
          "VALUES (1, 'Automatically Enrolled', True)"});
    Exec(WagePath(),
         {"DELETE FROM EmployeeDeductions WHERE EmployeeID = 1",
          "DELETE FROM EmployerContributions WHERE EmployeeID = 1",
          "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
          "VALUES (1, 5, 0, 3.5, 'KiwiSaver')",
          "INSERT INTO EmployerContributions (EmployeeID, ContributionID, FixedAmount, SpecialRate, TaxName) "
          "VALUES (1, 7, 0, 3.5, 'KiwiSaver')"});
    PayWindow& w = Open(1);
    ASSERT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbChecked);
    if (c.deleteType) {
      Exec(WagePath(), {"DELETE FROM KiwiSaverEnrollType WHERE KSEnrollTypeID = 1"});
    } else {
      Choose(Editor().Combo(6), "Not Enrolled");
      EXPECT_EQ(Editor().chkKiwiSaverEnrolled()->Value(), forms::vbUnchecked);
    }
    EXPECT_TRUE(w.Unload());
    EXPECT_EQ(Wage("SELECT KiwiSaverEnrolled, KiwiSaverEmployerRateID FROM Employees WHERE EmployeeID = 1"),
              QStringList{"False|Null"});
    EXPECT_TRUE(Wage("SELECT * FROM EmployeeDeductions WHERE EmployeeID = 1 AND TaxName = 'KiwiSaver'").isEmpty());
    EXPECT_TRUE(Wage("SELECT * FROM EmployerContributions WHERE EmployeeID = 1").isEmpty());
    window.reset();
  }
}

TEST_F(PayWindowTest, AFailedSaveChangesNothingAndKeepsTheWindowOpen) {
  Demo();
  PayWindow& w = Open(1);
  const QStringList before = Stored(1);
  Editor().Text(6)->SetText("ME");
  Choose(Editor().Combo(7), "KiwiSaver 6%");
  grid::XArray array = book.DeductXArray;
  array.SetValue(0, 1, vb::Variant(std::int32_t{8}));  // Union Fees
  array.SetValue(0, 2, vb::Variant("abc"));
  Editor().tgrdDeductions()->ReBind();
  components.messageBox.Answer(vbOK);
  EXPECT_FALSE(w.Unload());
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
  EXPECT_EQ(Stored(1), before);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  ExpectSaveFailedMessage(components.messageBox.Calls()[0], components.errorLog.Reports().at(0).description);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("SaveWageForm  1"))
      << components.errorLog.Reports()[0].sourceAndProcedure.toStdString();
  EXPECT_EQ(Editor().Text(6)->Text(), "ME");
}

TEST_F(PayWindowTest, AReportNamesMinusOneForAListWithoutAChoice) {
  Demo();
  PayWindow& w = Open(1);
  Editor().Combo(6)->SetListIndex(-1);  // no enrolment type: its id cannot be stored
  components.messageBox.Answer(vbOK);
  EXPECT_FALSE(w.Unload());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("SaveWageForm  -1"))
      << components.errorLog.Reports()[0].sourceAndProcedure.toStdString();
}

TEST_F(PayWindowTest, FieldEditsWriteHistoryLines) {
  Demo();
  Exec(FarmPath(), {"UPDATE Addresses SET notes = 'Started well' WHERE AddressID = 2"});
  Open(2);  // James McKenzie, a shepherd paid by the hour
  Type(2, "18.5");
  EXPECT_EQ(Editor().Text(2)->Text(), "$18.50");
  Type(2, "abc");
  EXPECT_EQ(Editor().Text(2)->Text(), "$18.50");
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 2"),
            QStringList{"Started well\r\n[15/03/2012] Pay rate amended to $18.50 Hour"});

  Type(5, "1/01/2020");  // before the hire date of 14/08/2023
  EXPECT_EQ(Editor().Text(5)->Text(), "");
  Type(4, "32/13/2020");
  EXPECT_EQ(Editor().Text(4)->Text(), "14/08/2023");
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 2"),
            QStringList{"Started well\r\n[15/03/2012] Pay rate amended to $18.50 Hour"});

  // A picker's day goes into its box without a line.
  Editor().Picker(0)->SetDateSelected(vb::DateSerial(1990, 5, 6));
  EXPECT_EQ(Editor().Text(0)->Text(), "6/05/1990");

  // Leaving the pay interval after choosing another writes one line.
  Editor().cmbWage_GotFocus(2);
  Choose(Editor().Combo(2), "Two Weekly");
  Editor().cmbWage_LostFocus(2);
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 2"),
            QStringList{"Started well\r\n[15/03/2012] Pay rate amended to $18.50 Hour\r\n"
                        "[15/03/2012] Pay interval changed to Two Weekly"});
}

TEST_F(PayWindowTest, TheGridRuleAfterAnEdit) {
  Demo();
  Open(1);
  grid::TDBGrid* grid = Editor().tgrdDeductions();
  grid::XArray array = book.DeductXArray;
  array.SetValue(0, 1, vb::Variant(std::int32_t{8}));
  array.SetValue(0, 2, vb::Variant("$2.00"));
  array.SetValue(0, 3, vb::Variant("5"));
  grid->ReBind();
  grid->SetBookmark(vb::Variant(std::int32_t{0}));
  Editor().tgrdDeductions_AfterColUpdate(1);  // the chosen deduction's rate
  EXPECT_EQ(vb::CStr(array.Value(0, 3)), "1");
  Editor().tgrdDeductions_AfterColUpdate(2);
  EXPECT_EQ(vb::CStr(array.Value(0, 3)), "0");
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayWindowTest, ExcludingFromIr348SavesAtOnce) {
  Demo();
  Open(1);
  Editor().Text(6)->SetText("ME");
  Editor().chkExcludeIR348()->SetValue(forms::vbChecked);
  EXPECT_EQ(Wage("SELECT TaxCode, ExcludeIR348 FROM Employees WHERE EmployeeID = 1"), QStringList{"ME|True"});
}

TEST_F(PayWindowTest, EnterMovesOnAsTab) {
  Demo();
  PayWindow& w = Open(1);
  EXPECT_TRUE(w.KeyPreview());
  const struct {
    int key;
    int after;
  } cases[] = {{13, 0}, {65, 65}, {9, 9}};
  for (const auto& c : cases) {
    int key = c.key;
    w.Form_KeyPress(key);
    EXPECT_EQ(key, c.after) << c.key;
  }
}

TEST_F(PayWindowTest, AnEventThatFailsShowsTheWindowsMessage) {
  Demo();
  Open(1);
  Editor().SetDatabases(dao::Database(), dao::Database());  // no databases: every lookup fails
  components.messageBox.Answer(vbOK);
  Choose(Editor().Combo(6), "Not Enrolled");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_TRUE(call.prompt.startsWith("Description - ")) << call.prompt.toStdString();
  EXPECT_TRUE(call.prompt.endsWith(") was generated in frmPaydetails.cmbWage_Click")) << call.prompt.toStdString();
  EXPECT_EQ(call.title, "Korimo Error");
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.detail, "Error 91");
}

class PayPageTest : public PayWindowTest {
 protected:
  PageWindow& Page(std::int32_t addressID) {
    DefaultBanks();
    if (!page) {
      page = std::make_unique<PageWindow>(book);
      page->OpenDatabases();
    }
    book.BookMode = 1;
    book.BookAddressID = addressID;
    page->LoadWageTab();
    return *page;
  }
  PayDetailsEditor& PageEditor() const { return page->PayEditor(); }
  std::unique_ptr<PageWindow> page;
};

// A text its field does not take (left in the box as the close box closes, with no focus change
// to put the old text back) refuses the whole save in either host: an Invalid Entry box names
// the box, the text and the reason, nothing of the employee is written (the rate chosen with it
// neither), the error log stays empty, and the user stays with what was typed. Put right, the
// next save stores it all.
TEST_F(PayPageTest, ATextItsFieldDoesNotTakeRefusesTheSaveAndIsTold) {
  Demo();
  const QString tooLong = QStringLiteral("The field is too small to accept the amount of data you attempted to add.  "
                                         "Try inserting or pasting less data.");
  const QString conversion = QStringLiteral("Data type conversion error.");
  const struct {
    bool page;
    int box;
    const char* text;
    const char* label;
    QString reason;
    const char* rate;  // chosen with it: another than the stored one
    const char* rateID;
  } cases[] = {
      {false, 2, "abc", "Pay Rate", conversion, "KiwiSaver 6%", "6"},
      {false, 1, "123-456-789-000-111-222", "Tax Office Number", tooLong, "KiwiSaver 4%", "1"},
      {true, 6, "ME SL PLUS X", "Tax Code", tooLong, "KiwiSaver 6%", "6"},
      {true, 0, "someday", "Birth Date", conversion, "KiwiSaver 4%", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t shown = components.messageBox.Calls().size();
    const QStringList before = Stored(1);
    if (c.page) {
      Page(1);
    } else {
      Open(1);
    }
    PayDetailsEditor& editor = c.page ? PageEditor() : Editor();
    Choose(editor.Combo(7), c.rate);
    editor.Text(c.box)->SetText(QString::fromLatin1(c.text));
    components.messageBox.Answer(vbOK);
    EXPECT_FALSE(c.page ? page->SaveWageTab() : window->Unload());
    EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
    EXPECT_EQ(Stored(1), before);
    ASSERT_EQ(components.messageBox.Calls().size(), shown + 1);
    const suite::MessageBoxCall& call = components.messageBox.Calls()[shown];
    EXPECT_EQ(call.prompt, QString::fromLatin1(c.label) + " cannot be stored as \"" + c.text + "\": " + c.reason +
                               " Nothing of the pay details was saved.");
    EXPECT_EQ(call.heading, "Invalid Entry");
    EXPECT_EQ(call.title, "Korimo");
    EXPECT_EQ(call.style, 3);
    EXPECT_TRUE(components.errorLog.Reports().empty());
    EXPECT_EQ(editor.Text(c.box)->Text(), c.text);
    if (!c.page) {
      EXPECT_TRUE(window->Loaded());
    }

    editor.Text(c.box)->SetText(c.box == 6 ? "ME SL" : "");
    EXPECT_TRUE(c.page ? page->SaveWageTab() : window->Unload());
    EXPECT_EQ(components.messageBox.Calls().size(), shown + 1);
    EXPECT_EQ(Wage("SELECT DeductID FROM EmployeeDeductions WHERE EmployeeID = 1 AND TaxName = 'KiwiSaver'"),
              QStringList{c.rateID});
    window.reset();
  }
}

// The KiwiSaver rate lists show their longest rate whole, clear of the list's arrow, in either
// host; the room comes from their labels, which stay before them, and the lists end where they
// were designed to.
TEST_F(PayPageTest, EveryKiwiSaverRateShowsWholeBesideItsLabel) {
  Demo();
  for (const bool onPage : {false, true}) {
    SCOPED_TRACE(onPage ? "page" : "window");
    if (onPage) {
      Page(1);
    } else {
      Open(1);
    }
    PayDetailsEditor& editor = onPage ? PageEditor() : Editor();
    for (int i : {7, 8}) {
      forms::ComboBox* list = editor.Combo(i);
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = list->isEditable();
      option.frame = list->hasFrame();
      const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      ASSERT_GT(list->ListCount(), 1);
      for (int item = 0; item < list->ListCount(); ++item)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->List(item)), text.width()) << list->List(item).toStdString();
      EXPECT_EQ(list->geometry().right(), 414 + 174 - 1);
      const forms::Label* label = editor.Payslabel(i + 12);
      EXPECT_LT(label->geometry().right(), list->geometry().left());
      EXPECT_GE(label->width(), 92);
    }
    EXPECT_TRUE(Entries(editor.Combo(8)).contains("KiwiSaver Employer 3.5%"));
    window.reset();
  }
}

// Opening an employee's pay details, looking at the KiwiSaver tab and closing them without a
// change leaves both files as they were, row for row: members and a non-member, closed by OK, by
// the window's close box, or saved by the page.
TEST_F(PayPageTest, ARecordOnlyLookedAtStaysAsItWas) {
  Demo();
  book.FixedToday = vb::DateSerial(2026, 12, 11);
  const struct {
    int addressID;
    const char* name;
  } employees[] = {{1, "Aroha Ngata"}, {2, "James McKenzie"}, {5, "Mere Tipene"}, {3, "Priya Sharma"}};
  enum class Closing { kOK, kCloseBox, kPage };
  const struct {
    Closing how;
    const char* name;
  } closings[] = {{Closing::kOK, "OK"}, {Closing::kCloseBox, "close box"}, {Closing::kPage, "page saved"}};
  for (const auto& e : employees) {
    for (const auto& c : closings) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.name);
      const QString before = Dumps(FarmPath(), WagePath());
      if (c.how == Closing::kPage) {
        PageWindow& p = Page(e.addressID);
        PageEditor().tabWages()->SetCurrTab(1);
        EXPECT_TRUE(p.SaveWageTab());
      } else {
        PayWindow& w = Open(e.addressID);
        Editor().tabWages()->SetCurrTab(1);
        if (c.how == Closing::kOK) {
          w.cmdOK_Click();
        } else {
          w.close();
        }
        EXPECT_FALSE(w.Loaded());
        window.reset();
      }
      EXPECT_EQ(Dumps(FarmPath(), WagePath()), before);
    }
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// A row stored as a non-member shows "<Please Select>" as the employer's rate, whatever rate it
// still holds and whether or not the enrolment type that loading chooses is a membership; only
// a stored member without a rate is offered the rate in force.
TEST_F(PayPageTest, ARowStoredAsANonMemberIsNotOfferedTheEmployerRate) {
  Demo();
  // Aroha: a membership type but not enrolled; Priya: no type, so the page chooses the list's
  // first, a membership.
  Exec(WagePath(), {"UPDATE Employees SET KiwiSaverEnrolled = False, KiwiSaverEmployerRateID = 7 WHERE AddressID = 1",
                    "UPDATE Employees SET KiwiSaverEnrolID = Null, KiwiSaverEmployerRateID = 7 WHERE AddressID = 3"});
  const struct {
    int addressID;
    bool page;
  } cases[] = {{1, false}, {1, true}, {3, false}, {3, true}};
  for (const vb::Date today : {vb::DateSerial(2012, 3, 15), vb::DateSerial(2026, 12, 11)}) {
    book.FixedToday = today;
    for (const auto& c : cases) {
      SCOPED_TRACE(QString("address %1 %2 on %3")
                       .arg(c.addressID)
                       .arg(c.page ? "page" : "window")
                       .arg(today.days)
                       .toStdString());
      PayDetailsEditor& editor = c.page ? (Page(c.addressID), PageEditor()) : (Open(c.addressID), Editor());
      EXPECT_EQ(editor.Combo(8)->Text(), "<Please Select>");
      EXPECT_EQ(editor.Combo(8)->ItemData(editor.Combo(8)->ListIndex()), 6);
      window.reset();
    }
  }
}

// A row stored as a non-member under a membership type shows the type, ticked as a member; only
// looked at and saved by the page, it stays as it was: the membership's rows are written when the
// user changes the type, never for what loading showed.
TEST_F(PayPageTest, ARowStoredAsANonMemberUnderAMembershipTypeOnlyLookedAtStaysAsItWas) {
  Demo();
  book.FixedToday = vb::DateSerial(2026, 12, 11);
  Exec(WagePath(), {"UPDATE Employees SET KiwiSaverEnrolled = False, KiwiSaverEmployerRateID = 7 WHERE AddressID = 1"});
  const QString before = Dumps(FarmPath(), WagePath());
  PageWindow& p = Page(1);
  EXPECT_EQ(PageEditor().Combo(6)->Text(), "Automatically Enrolled");
  EXPECT_EQ(PageEditor().chkKiwiSaverEnrolled()->Value(), forms::vbChecked);
  EXPECT_TRUE(p.SaveWageTab());
  EXPECT_EQ(Dumps(FarmPath(), WagePath()), before);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(PayPageTest, TheEsctBoxIsStored) {
  Demo();
  PageWindow& p = Page(1);
  forms::CheckBox* esct = PageEditor().chkIncudeESCT();
  EXPECT_EQ(esct->Value(), forms::vbChecked);
  EXPECT_TRUE(esct->Enabled());
  EXPECT_EQ(PageEditor().Payslabel(16)->Caption(), "e-Payment");
  esct->SetValue(forms::vbUnchecked);
  EXPECT_TRUE(p.SaveWageTab());
  EXPECT_EQ(Wage("SELECT IncludeESCT FROM Employees WHERE AddressID = 1"), QStringList{"False"});
  esct->SetValue(forms::vbChecked);
  EXPECT_TRUE(p.SaveWageTab());
  EXPECT_EQ(Wage("SELECT IncludeESCT FROM Employees WHERE AddressID = 1"), QStringList{"True"});
}

TEST_F(PayPageTest, WithoutTheEsctFieldTheBoxIsDisabledAndSavingWorks) {
  Demo();
  Exec(WagePath(), {"ALTER TABLE Employees DROP COLUMN IncludeESCT"});
  PageWindow& p = Page(1);
  EXPECT_FALSE(PageEditor().chkIncudeESCT()->Enabled());
  PageEditor().Text(6)->SetText("ME");
  EXPECT_TRUE(p.SaveWageTab());
  EXPECT_EQ(Wage("SELECT TaxCode FROM Employees WHERE AddressID = 1"), QStringList{"ME"});
}

TEST_F(PayPageTest, ABlankEmployeeKeepsNothingOfThePreviousOne) {
  Demo();
  Page(1);
  ASSERT_EQ(PageEditor().Text(7)->Text(), "4/03/2019");
  Page(6);  // Inland Revenue: no employee
  EXPECT_EQ(PageEditor().Text(7)->Text(), "");
  EXPECT_EQ(PageEditor().Text(0)->Text(), "");
  EXPECT_EQ(PageEditor().chkIncudeESCT()->Value(), forms::vbUnchecked);
  EXPECT_EQ(PageEditor().chkExcludeIR348()->Value(), forms::vbUnchecked);
  EXPECT_EQ(PageEditor().Text(4)->Text(), "15/03/2012");
  EXPECT_EQ(PageEditor().Combo(6)->ListIndex(), 0);  // the first type of the list
  EXPECT_EQ(PageEditor().Picker(0)->DateSelected().days, vb::DateSerial(2012, 3, 15).days);
}

TEST_F(PayPageTest, LoadingTheIr348BoxSavesNothing) {
  Demo();
  Exec(WagePath(), {"UPDATE Employees SET ExcludeIR348 = True WHERE AddressID = 5"});
  Page(1);
  const QStringList before = Stored(5);
  Page(5);  // the box is ticked by loading, not by the user
  EXPECT_EQ(PageEditor().chkExcludeIR348()->Value(), forms::vbChecked);
  EXPECT_EQ(Stored(5), before);
  // A click by the user saves at once.
  PageEditor().Text(6)->SetText("ME");
  PageEditor().chkExcludeIR348()->SetValue(forms::vbUnchecked);
  EXPECT_EQ(Wage("SELECT TaxCode, ExcludeIR348 FROM Employees WHERE AddressID = 5"), QStringList{"ME|False"});
}

TEST_F(PayPageTest, ListEditsWriteLinesAndTheNotesPageFollows) {
  Demo();
  PageWindow& p = Page(2);
  auto* tabs = p.Control<forms::IndexTab>("Tab1");
  // A typed change of the pay interval writes its line at once.
  PageEditor().cmbWage_GotFocus(2);
  PageEditor().Combo(2)->SetText("Weekly x");  // raises Change
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 2"),
            QStringList{"[15/03/2012] Pay interval changed to Weekly x"});
  // Leaving the occupation: its unit of pay in the caption, a line, and the notes page reloaded
  // when it shows.
  tabs->SetCurrTab(p.NotesPage());
  p.notesLoaded = 0;  // the switch itself loads the notes; only the reload after a line counts here
  PageEditor().cmbWage_GotFocus(0);
  Choose(PageEditor().Combo(0), "Farm Manager");
  PageEditor().cmbWage_LostFocus(0);
  EXPECT_EQ(PageEditor().Payslabel(4)->Caption(), "Pay Rate (per Month)");
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 2"),
            QStringList{"[15/03/2012] Pay interval changed to Weekly x\r\n"
                        "[15/03/2012] Occupation changed to Farm Manager"});
  EXPECT_EQ(p.notesLoaded, 1);
  tabs->SetCurrTab(0);
  PageEditor().cmbWage_GotFocus(1);
  PageEditor().cmbWage_LostFocus(1);  // unchanged: no line
  EXPECT_EQ(p.notesLoaded, 1);
}

TEST_F(PayPageTest, AmountsInTheCurrencyFormAfterAMove) {
  Demo();
  PageWindow& p = Page(2);
  PageEditor().Text(2)->SetText("18.5");
  PageEditor().Text(3)->SetText("a lot");
  p.FormatPayCurrency();
  EXPECT_EQ(PageEditor().Text(2)->Text(), "$18.50");
  EXPECT_EQ(PageEditor().Text(3)->Text(), "a lot");
}

TEST_F(PayPageTest, ANewEmployeeRowTakesTheDefaults) {
  Demo();
  PageWindow& p = Page(1);
  dao::Database wage = p.WageDatabase();
  dao::Recordset rs = wage.OpenRecordset("Employees", dao::dbOpenDynaset);
  rs.AddNew();
  rs.Fields("AddressID").SetValue(vb::Variant(std::int32_t{30}));
  p.SetDefaultPayIDs(rs);
  rs.Update();
  rs.Close();
  EXPECT_EQ(Wage("SELECT EmployeeTypeID, PayIntervalID, TaxTypeID FROM Employees WHERE AddressID = 30"),
            QStringList{"1|1|1"});
}

TEST_F(PayPageTest, AStartDateThatIsNoDateStopsThePagesSave) {
  Demo();
  PageWindow& p = Page(1);
  const QStringList before = Stored(1);
  PageEditor().Text(6)->SetText("ME");
  PageEditor().Text(7)->SetText("soon");
  components.messageBox.Answer(vbOK);
  EXPECT_FALSE(p.SaveWageTab());
  EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
  EXPECT_EQ(Stored(1), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("SaveWageTAb 1"))
      << components.errorLog.Reports()[0].sourceAndProcedure.toStdString();
}

TEST_F(PayPageTest, ANewEmployeeRowGetsItsKiwiSaverRows) {
  Demo();
  Exec(FarmPath(), {"INSERT INTO Addresses (AddressID, BusName, WageFlag) VALUES (30, 'New Hand', True)"});
  PageWindow& p = Page(30);
  Choose(PageEditor().Combo(6), "Automatically Enrolled");
  Choose(PageEditor().Combo(7), "KiwiSaver 3.5%");
  Choose(PageEditor().Combo(8), "KiwiSaver Employer 3.5%");
  PageEditor().Text(2)->SetText("$25.00");
  EXPECT_TRUE(p.SaveWageTab());
  const QStringList row = Wage(
      "SELECT EmployeeID, PayRate, KiwiSaverEnrolled, KiwiSaverEmployerRateID, DateHired "
      "FROM Employees WHERE AddressID = 30");
  ASSERT_EQ(row.size(), 1);
  const QString id = row[0].section('|', 0, 0);
  EXPECT_EQ(row[0].section('|', 1), "25|True|7|15/03/2012");
  EXPECT_EQ(Wage("SELECT DeductID, SpecialRate, TaxName FROM EmployeeDeductions WHERE EmployeeID = " + id),
            QStringList{"5|3.5|KiwiSaver"});
  EXPECT_EQ(Wage("SELECT ContributionID, SpecialRate, TaxName FROM EmployerContributions WHERE EmployeeID = " + id),
            QStringList{"7|3.5|KiwiSaver"});
}

}  // namespace
}  // namespace addressbook::test
