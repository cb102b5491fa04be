// The one-off pay dialog: its lists, the PAYE worked out when the amount box is left or a tax
// type chosen, what OK, the close box and Cancel write, the checks before anything is written,
// a save that fails as a whole, and a PAYE that cannot be worked out.
#include "wagebook/windows/frmOneOff.h"

#include "wagebook/core/tests/PayeFixture.h"
#include "wagebook/windows/tests/WindowsFixture.h"

#include "CommonCode/KRDatePicker.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ErrorBoxes.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

#include <QTest>
#include <QTimer>


namespace wagebook {
namespace {

vb::Currency OneOffCur(double v) { return vb::CCur(vb::Variant(v)); }

class OneOffTest : public test::WindowsTest {
 protected:
  void SetUp() override {
    OpenSkeletons();
    mkdata::BuildDatabase(test::Definition(QStringLiteral("Modules.mdb")), test::ModulesPath(temp));
    test::Exec(test::ModulesPath(temp), "DELETE FROM TaxEquations");
    // A flat 15 % type listed first, a flat 0 % type last.
    Run("INSERT INTO TaxTypes (TaxTypeID, Taxname, TaxCode, CountryPhone, [Order]) VALUES (20, 'Flat 15', 'F', 64, 0)");
    Run("INSERT INTO TaxSteps (taxtypeID, upperlimit, taxrate) VALUES (20, 1000000, 15)");
    Run("INSERT INTO TaxTypes (TaxTypeID, Taxname, TaxCode, CountryPhone, [Order]) VALUES (21, 'Flat 0', 'Z', 64, 50)");
    Run("INSERT INTO TaxSteps (taxtypeID, upperlimit, taxrate) VALUES (21, 1000000, 0)");
    Run("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (4, 'Bonus', 1, False)");
    Run("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (5, 'Back Pay', 1, False)");
    // Employee 1: weekly, tax code M, the current one.
    Run("INSERT INTO Employees (EmployeeID, AddressID, TaxTypeID, PayIntervalID, TaxCode) VALUES (1, 1, 1, 1, 'M')");
    EmployeeRec rec;
    rec.EmployeeID = 1;
    rec.TaxTypeID = 1;
    rec.PayIntervalID = 1;
    rec.TaxCode = "M";
    session.EmpArray.push_back(rec);
    session.CurrentEmpIndex = 1;
    session.CurrentEmployeeID = 1;
  }
  void TearDown() override {
    dialog.reset();
    test::WindowsTest::TearDown();
  }

  // The dialog as AddOneOffPayment shows it, but not modal, activated.
  frmOneOff& Open(vb::Date payDate = vb::DateSerial(2026, 12, 9)) {
    dialog = std::make_unique<frmOneOff>(session);
    dialog->Load();
    dialog->PayDate = payDate;
    dialog->Show();
    QApplication::setActiveWindow(dialog.get());
    return *dialog;
  }
  // Types into a box as the user does: the focus comes in, the text changes, the focus leaves.
  void Type(forms::TextBox* box, const QString& text, QWidget* next) {
    box->setFocus();
    box->SetText(text);
    next->setFocus();
  }
  void ChooseTaxType(const QString& name) {
    const int index = dialog->cmbTaxType->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    dialog->cmbTaxType->SetListIndex(index);
  }

  std::unique_ptr<frmOneOff> dialog;
};

TEST_F(OneOffTest, TheListsAndTheDateOnActivation) {
  frmOneOff& w = Open();
  EXPECT_EQ(w.Caption(), "One Off Payments");
  EXPECT_EQ(w.Text1[0]->Text(), "9/12/2026");
  EXPECT_EQ(w.KRDatePicker1->DateSelected(), vb::DateSerial(2026, 12, 9));
  EXPECT_FALSE(w.cmdOK->TabStop());
  EXPECT_TRUE(w.cmdOK->isEnabled());
  EXPECT_EQ(w.cmdOK->Caption(), "&OK");
  EXPECT_EQ(w.cmdCancel->Caption(), "Cancel");
  EXPECT_EQ(w.Label1[0]->Caption(), "Date");
  EXPECT_EQ(w.Label1[3]->Caption(), "Payment Type");
  EXPECT_EQ(w.Label1[1]->Caption(), "Amount");
  EXPECT_EQ(w.Label1[4]->Caption(), "Tax Type");
  EXPECT_EQ(w.Label1[2]->Caption(), "PAYE");

  ASSERT_EQ(w.cmbPayName->ListCount(), 2);
  EXPECT_EQ(w.cmbPayName->ListIndex(), 0);
  EXPECT_EQ(w.cmbPayName->ItemData(0), 4);
  // Only the types with one step, in their order; the main scale never.
  QStringList types;
  for (int i = 0; i < w.cmbTaxType->ListCount(); ++i) types << w.cmbTaxType->List(i);
  EXPECT_EQ(types, QStringList({"Flat 15", "Secondary Bottom - SB", "Secondary - S", "Secondary Higher - SH",
                                "Secondary Top - ST", "Schedular Payment @ 10.5%", "Secondary Additional - SA",
                                "No Declaration - ND", "Casual Agricultural - CAE", "Lump Sum @ 12.54%", "Flat 0"}))
      << types.join(", ").toStdString();
  EXPECT_EQ(w.cmbTaxType->ListIndex(), 0);
  EXPECT_EQ(w.cmbTaxType->ItemData(0), 20);
  EXPECT_EQ(w.Text1[2]->Text(), "$0.00");

  // A date chosen in the calendar goes into the date box.
  w.KRDatePicker1->SetDateSelected(vb::DateSerial(2026, 12, 24));
  EXPECT_EQ(w.Text1[0]->Text(), "24/12/2026");
}

TEST_F(OneOffTest, CentredOverItsOwner) {
  frmOneOff& w = Open();
  // Window managers put a window without a position in the corner: it places itself.
  EXPECT_EQ(w.StartUpPosition(), forms::vbStartUpOwner);
  EXPECT_GT(w.width(), w.cmdCancel->geometry().right());
  EXPECT_GT(w.height(), w.cmdCancel->geometry().bottom());
}

TEST_F(OneOffTest, LeavingTheAmountShowsItAndItsPayeAndOkWritesThePay) {
  suite::ScopedComponents components;
  frmOneOff& w = Open();
  Type(w.Text1[1], "100", w.Text1[2]);
  EXPECT_EQ(w.Text1[1]->Text(), "$100.00");
  EXPECT_EQ(w.Text1[2]->Text(), "$15.00");
  // All three boxes valid: OK is back in the tab order and has the focus.
  EXPECT_TRUE(w.cmdOK->TabStop());
  EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);

  w.cmdOK->SetValue(true);
  EXPECT_FALSE(w.Loaded());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  ASSERT_EQ(Count("Wages"), 1);
  EXPECT_EQ(vb::CBool(Scalar("SELECT OneOff FROM Wages")), true);
  EXPECT_EQ(vb::CDate(Scalar("SELECT [Date] FROM Wages")), vb::DateSerial(2026, 12, 9));
  EXPECT_EQ(vb::CLng(Scalar("SELECT EmployeeID FROM Wages")), 1);
  EXPECT_EQ(vb::CCur(Scalar("SELECT Rate FROM Wages")), OneOffCur(1));
  EXPECT_EQ(vb::CCur(Scalar("SELECT Gross FROM Wages")), OneOffCur(100));
  EXPECT_EQ(vb::CCur(Scalar("SELECT TotalTaxable FROM Wages")), OneOffCur(100));
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM Wages")), OneOffCur(15));
  EXPECT_EQ(vb::CCur(Scalar("SELECT TakeHome FROM Wages")), OneOffCur(85));
  EXPECT_EQ(vb::CStr(Scalar("SELECT PayInterval FROM Wages")), "Weekly");
  EXPECT_EQ(vb::CStr(Scalar("SELECT TaxCode FROM Wages")), "M");
  const int wageID = vb::CLng(Scalar("SELECT WageID FROM Wages"));

  ASSERT_EQ(Count("PaymentDetails"), 1);
  EXPECT_EQ(vb::CLng(Scalar("SELECT WageID FROM PaymentDetails")), wageID);
  EXPECT_EQ(vb::CLng(Scalar("SELECT PaymentNameID FROM PaymentDetails")), 4);
  EXPECT_EQ(vb::CDbl(Scalar("SELECT DetailHours FROM PaymentDetails")), 1.0);
  EXPECT_EQ(vb::CCur(Scalar("SELECT EquivPayRate FROM PaymentDetails")), OneOffCur(100));
  EXPECT_EQ(vb::CCur(Scalar("SELECT Payment FROM PaymentDetails")), OneOffCur(100));

  ASSERT_EQ(Count("TaxDetails"), 1);
  EXPECT_EQ(vb::CLng(Scalar("SELECT WageID FROM TaxDetails")), wageID);
  EXPECT_EQ(vb::CCur(Scalar("SELECT TaxableAmount FROM TaxDetails")), OneOffCur(100));
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM TaxDetails")), OneOffCur(15));
  EXPECT_EQ(vb::CLng(Scalar("SELECT TaxTypeID FROM TaxDetails")), 20);
  EXPECT_EQ(vb::CLng(Scalar("SELECT PayIntervalID FROM TaxDetails")), 5);  // the one-off interval
}

TEST_F(OneOffTest, AnEntryThatIsNotOneIsToldAndNothingIsWritten) {
  struct Case {
    QString date;
    QString amount;  // "" leaves the box as it is
    QString message;
  } cases[] = {
      {"9/12/2026", "", "The amount of a one-off payment must be a number."},
      {"31/02/2026", "100", "The date of a one-off payment must be a date."},
      {"next week", "50", "The date of a one-off payment must be a date."},
      {"9/12/2026", "lots", "The amount of a one-off payment must be a number."},
  };
  for (const Case& c : cases) {
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    frmOneOff& w = Open();
    // Set without leaving the boxes, as a keyboard shortcut to OK would.
    w.Text1[0]->SetText(c.date);
    if (!c.amount.isEmpty()) w.Text1[1]->SetText(c.amount);
    w.cmdOK->SetValue(true);
    EXPECT_TRUE(w.Loaded()) << c.message.toStdString();
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
    EXPECT_EQ(call.prompt, c.message);
    EXPECT_EQ(call.heading, "Invalid Entry");
    EXPECT_EQ(call.buttons, 0);
    EXPECT_EQ(call.style, 3);
    EXPECT_EQ(Count("Wages"), 0);
    EXPECT_EQ(Count("PaymentDetails"), 0);
    w.cmdCancel->SetValue(true);
    EXPECT_FALSE(w.Loaded());
  }
}

TEST_F(OneOffTest, AFailedSaveLeavesNothingAndKeepsTheDialogOpen) {
  suite::ScopedComponents components;
  frmOneOff& w = Open();
  Type(w.Text1[1], "100", w.Text1[2]);
  Run("DROP TABLE TaxDetails");  // the last of the three writes fails
  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdOK->SetValue(true);
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(Count("Wages"), 0);
  EXPECT_EQ(Count("PaymentDetails"), 0);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_TRUE(call.prompt.startsWith("The one-off pay could not be saved. Nothing was changed.\r\n\r\n"))
      << call.prompt.toStdString();
  EXPECT_GT(call.prompt.size(), QString("The one-off pay could not be saved. Nothing was changed.\r\n\r\n").size());
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.style, 6);

  // The close box on the same entry fails the same way and keeps it for another try.
  components.messageBox.Answer(suite::kAnswerOk);
  w.close();
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(Count("Wages"), 0);
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
}

TEST_F(OneOffTest, TheCloseBoxSavesAValidEntryAndCloseQuietlyOtherwise) {
  suite::ScopedComponents components;
  frmOneOff& w = Open();
  Type(w.Text1[1], "250", w.Text1[2]);
  w.close();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Count("Wages"), 1);
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM Wages")), OneOffCur(37.5));

  frmOneOff& empty = Open();
  empty.close();
  EXPECT_FALSE(empty.Loaded());
  EXPECT_EQ(Count("Wages"), 1);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(OneOffTest, CancelAndEscapeWriteNothing) {
  frmOneOff& w = Open();
  Type(w.Text1[1], "100", w.Text1[2]);
  w.cmdCancel->SetValue(true);
  EXPECT_FALSE(w.Loaded());
  frmOneOff& e = Open();
  Type(e.Text1[1], "100", e.Text1[2]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(e.Loaded());
  EXPECT_EQ(Count("Wages"), 0);
}

TEST_F(OneOffTest, BoxesPutBackWhatTheyHadAndDatesAreReformatted) {
  frmOneOff& w = Open();
  Type(w.Text1[1], "abc", w.Text1[2]);
  EXPECT_EQ(w.Text1[1]->Text(), "$0.00");  // nothing numeric before: 0
  Type(w.Text1[1], "1234.5", w.Text1[2]);
  EXPECT_EQ(w.Text1[1]->Text(), "$1,234.50");
  Type(w.Text1[1], "12x", w.Text1[2]);
  EXPECT_EQ(w.Text1[1]->Text(), "$1,234.50");
  // Worked out again for what the box holds, with its cents: 15 % of $1,234.50 is 185.175, which
  // this data set, with no equation to cut it to cents, rounds.
  EXPECT_EQ(w.Text1[2]->Text(), "$185.18");

  Type(w.Text1[0], "5/1/27", w.cmbPayName);
  EXPECT_EQ(w.Text1[0]->Text(), "5/01/2027");
  session.Clock = [] { return vb::DateSerial(2026, 12, 4); };  // the session's today
  Type(w.Text1[0], "someday", w.cmbPayName);
  EXPECT_EQ(w.Text1[0]->Text(), "4/12/2026");
  // The calendar is not moved by typing.
  EXPECT_EQ(w.KRDatePicker1->DateSelected(), vb::DateSerial(2026, 12, 9));
}

TEST_F(OneOffTest, ChoosingATaxTypeWorksThePayeOutAgain) {
  frmOneOff& w = Open();
  Type(w.Text1[1], "100", w.Text1[2]);
  ChooseTaxType("Secondary - S");
  EXPECT_EQ(w.Text1[2]->Text(), "$19.25");
  ChooseTaxType("Flat 0");
  EXPECT_EQ(w.Text1[2]->Text(), "$0.00");
  w.cmdOK->SetValue(true);
  // A positive amount at a rate of 0 still gets its TaxDetails row.
  EXPECT_EQ(Count("TaxDetails"), 1);
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM TaxDetails")), OneOffCur(0));
  EXPECT_EQ(vb::CLng(Scalar("SELECT TaxTypeID FROM TaxDetails")), 21);
}

TEST_F(OneOffTest, APayOfNothingGetsNoTaxDetails) {
  frmOneOff& w = Open();
  Type(w.Text1[1], "0", w.Text1[2]);
  w.cmdOK->SetValue(true);
  EXPECT_EQ(Count("Wages"), 1);
  EXPECT_EQ(Count("PaymentDetails"), 1);
  EXPECT_EQ(Count("TaxDetails"), 0);
}

TEST_F(OneOffTest, OkWorksThePayeOutForAnAmountTypedButNotLeft) {
  frmOneOff& w = Open();
  Type(w.Text1[1], "100", w.Text1[2]);
  w.Text1[1]->SetText("200");  // changed, and OK pressed by its shortcut
  w.cmdOK->SetValue(true);
  EXPECT_EQ(vb::CCur(Scalar("SELECT Gross FROM Wages")), OneOffCur(200));
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM Wages")), OneOffCur(30));
  EXPECT_EQ(vb::CCur(Scalar("SELECT TaxableAmount FROM TaxDetails")), OneOffCur(200));
}

TEST_F(OneOffTest, APayeThatCannotBeWorkedOutIsNeverSaved) {
  suite::ScopedComponents components;
  test::Exec(test::ModulesPath(temp), "INSERT INTO TaxEquations (TaxProcessID, CountryPhone, Equation) VALUES (3, 64, 'FOO(t)')");
  frmOneOff& w = Open();
  // Leaving the amount shows the failure as it happens.
  components.messageBox.Answer(suite::kAnswerOk);
  Type(w.Text1[1], "100", w.Text1[2]);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0],
                                       "The tax equation \"FOO(t)\" cannot be worked out", "CALCOneOffPAYE"));
  EXPECT_FALSE(components.errorLog.Reports().empty());
  bool reported = false;
  for (const auto& r : components.errorLog.Reports()) reported |= r.sourceAndProcedure.contains("CALCOneOffPAYE");
  EXPECT_TRUE(reported);

  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdOK->SetValue(true);
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(Count("Wages"), 0);
  // OK works it out again and tells the failure once, in the payment's own words.
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt,
            "The PAYE of this payment could not be worked out, so it has not been saved.");
  EXPECT_EQ(components.messageBox.Calls()[1].heading, "An Error has Occurred");

  // The close box tells it too, and closes without saving.
  components.messageBox.Answer(suite::kAnswerOk);
  w.close();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Count("Wages"), 0);
  EXPECT_EQ(components.messageBox.Calls().size(), 3u);

  // Once the equation works, the same entry saves.
  test::Exec(test::ModulesPath(temp), "DELETE FROM TaxEquations");
  frmOneOff& again = Open();
  Type(again.Text1[1], "100", again.Text1[2]);
  again.cmdOK->SetValue(true);
  EXPECT_FALSE(again.Loaded());
  EXPECT_EQ(vb::CCur(Scalar("SELECT PAYE FROM Wages")), OneOffCur(15));
}

TEST_F(OneOffTest, EnterInTheAmountGoesOnToTheTaxType) {
  frmOneOff& w = Open();
  w.Text1[1]->setFocus();
  QTest::keyClicks(w.Text1[1], "40");
  QTest::keyClick(w.Text1[1], Qt::Key_Return);
  EXPECT_EQ(w.Text1[1]->Text(), "$40.00");
  EXPECT_EQ(w.Text1[2]->Text(), "$6.00");
  EXPECT_NE(QApplication::focusWidget(), w.Text1[1]);
}

TEST_F(OneOffTest, TheDialogShownModallyReturnsWhenClosed) {
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<frmOneOff*>(top); d && d->isVisible()) d->cmdCancel->SetValue(true);
  });
  WageControls none;
  ShowOneOffDialog(session, none, vb::DateSerial(2026, 12, 9));
  EXPECT_EQ(Count("Wages"), 0);
}

class OneOffDemoTest : public test::WindowsTest {};

TEST_F(OneOffDemoTest, TheTaxTypesStartWithSecondaryBottomAndNeverListTheMainScale) {
  OpenDemo();
  frmOneOff w(session);
  w.Load();
  ASSERT_GT(w.cmbTaxType->ListCount(), 0);
  EXPECT_EQ(w.cmbTaxType->List(0), "Secondary Bottom - SB");
  EXPECT_EQ(w.cmbTaxType->ListIndex(), 0);
  EXPECT_EQ(w.cmbTaxType->findText("Main - M"), -1);
  EXPECT_GT(w.cmbPayName->ListCount(), 0);
  EXPECT_EQ(w.cmbPayName->ListIndex(), 0);
  w.Unload();
}

}  // namespace
}  // namespace wagebook
