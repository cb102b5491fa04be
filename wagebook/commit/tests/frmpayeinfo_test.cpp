// The PAYE payment settings window: what it shows on loading, its information texts, the
// adjustment guard, and what it writes when it closes.
#include "wagebook/commit/frmPayeInfo.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/DateTime.h"
#include "wagebook/commit/PAYEDetails.h"
#include "wagebook/commit/tests/commit_support.h"

#include <QTest>

#include <memory>

namespace wagebook {
namespace {

// The unticked information text when the three accounts hold their default names. The wage,
// holding and payment account names in it follow cmbWage1, cmbHolding1 and cmbPayment, as
// TickingSwitchesBothTexts shows by changing each one.
const QString kManualInfo =
    "To enter WAGES manually in either the Cashbook or e-Payments \r\n\r\n"
    "Make a 'withdrawal' entry for the Net Wage amount and split it:\r\n"
    "    - Taxable amount debited into PAYE : Wage Account\r\n"
    "    - PAYE amount credited into PAYE : PAYE Account\r\n\r\n"
    "Use the Rovevudo to automatically generate above entries\r\n\r\n"
    "PAYE PAYMENTS\r\n"
    "Use a Cashbook 'Withdrawal' to debit PAYE payments into PAYE : PAYE Payment Account.";
// The ticked information text with default names. It lays out two transactions, and the payment
// account named in the ePayment step follows cmbPayment, as StoredSettingsAreShown checks.
const QString kElectronicInfo =
    "To enter WAGES manually in either the Cashbook or e-Payments \r\n\r\n"
    " Make two transactions\r\n"
    "1.Make a 'withdrawal' entry for the Net Wage amount and split it:\r\n"
    "    - Taxable amount debited into PAYE : Wage Account\r\n"
    "    - PAYE amount credited into PAYE : PAYE Account\r\n"
    "2.  An ePayment 'Payable' entry of the PAYE amount into PAYE : PAYE Payment Account\r\n\r\n"
    "Use the Rovevudo to automatically generate above entries\r\n\r\n"
    "PAYE PAYMENTS\r\n"
    "Use ePayments to process PAYE.";
// Follows two CRLF pairs after the tick or untick prompt in lblPayeNoncash, in both states.
const QString kWageNote = "NB Wage payments may be set to cash or electronic for each employee in the Address Book";

// Settings are set up through the base's db and SetIni, and results are read back through its
// PayeRows and Stored helpers, so each test asserts on what reached the PayeInfo table.
class PayeInfoWindowTest : public test::FarmTest {
 protected:
  // A loaded window, as ShowPayeInfo makes it (not modal, so the test can act on it).
  frmPayeInfo& Open() {
    // Assigning here destroys any earlier window, so a reference returned by an earlier Open must
    // not be used after the next Open; the tests switch to the new reference each time.
    window = std::make_unique<frmPayeInfo>();
    window->Load();
    return *window;
  }
  // Passing forms::vbFormControlMenu acts like the close box; the default acts like closing from
  // code. A failed ASSERT here returns only from this helper, not from the test.
  void Close(int mode = forms::vbFormCode) {
    ASSERT_TRUE(window->Unload(mode));
  }
  // Selecting through SetListIndex runs the window's change handling, as a user's pick would, so
  // labels update and the adjustment guard fires. The assertion reports any text missing from the
  // list.
  static void Choose(forms::ComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->SetListIndex(index);
  }
  // Owns the window under test for the whole test, so its fields such as Cancelmsg stay readable
  // after it unloads.
  std::unique_ptr<frmPayeInfo> window;
};

// With no PayeInfo row and no [TAX] settings, every list falls back to a default and the texts use
// the name PAYE.
TEST_F(PayeInfoWindowTest, EmptySettingsShowTheDefaults) {
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.Caption(), "Tax Information");
  EXPECT_EQ(w.vse_frame->Caption(), "Taxation");
  EXPECT_EQ(w.cmbHolding1->Text(), "PAYE : PAYE Account");
  EXPECT_EQ(w.cmbWage1->Text(), "PAYE : Wage Account");
  EXPECT_EQ(w.cmbPayment->Text(), "PAYE : PAYE Payment Account");
  EXPECT_EQ(w.cmbAdjust->Text(), "PAYE : Adjust Account");
  EXPECT_EQ(w.cmbFreq1->Text(), "Monthly");
  // Monthly's item data is 1, the same value OkWritesTheRow finds stored as PayeFreq, so the
  // frequency is saved by item data, not by list position.
  EXPECT_EQ(w.cmbFreq1->ItemData(w.cmbFreq1->ListIndex()), 1);
  EXPECT_EQ(w.cmbTaxOffice->Text(), "Central Hawke's Bay Accountants");  // the first business by name
  EXPECT_EQ(w.cmbTaxOffice->ListCount(), 3);
  // The same default GetPayeStartDefault returns for this farm, shown day first.
  EXPECT_EQ(w.txt_GSTDate->Text(), "1/07/2026");  // the financial year's start
  EXPECT_EQ(w.chkNonCash->Value(), forms::vbUnchecked);
  EXPECT_EQ(w.lblPAYE1->Caption(), "PAYE");
  EXPECT_EQ(w.lblTaxOffice->Caption(), "Pay PAYE to:");
  EXPECT_EQ(w.lblHolding->Caption(), "PAYE Heading");
  EXPECT_EQ(w.lblpayment->Caption(), "PAYE Payment Heading");
  EXPECT_EQ(w.lblNoncash->Caption(), "PAYE made electronically");
  EXPECT_EQ(w.lblPAYEStart->Caption(), "Start Date");
  EXPECT_EQ(w.Label1->Caption(), "Frequency");
  EXPECT_EQ(w.Label16->Caption(), "Wage Heading");
  EXPECT_EQ(w.lblAdjust->Caption(), "Wage Deductions Heading");
  EXPECT_EQ(w.cmbAdjust->ToolTipText(), "Non taxable wage adjustments");
  EXPECT_EQ(w.lbltaxationInfo->Caption(), kManualInfo);
  EXPECT_EQ(w.lblPayeNoncash->Caption(), "Tick to pay PAYE electronically\r\n\r\n" + kWageNote);
  // Load must put the mouse pointer back once it finishes.
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  EXPECT_EQ(PayeRows(), 0);  // loading writes nothing
  EXPECT_TRUE(components.messageBox.Calls().empty());
  Close();
}

// Controls are found by name and array index. The two buttons share one name at indexes 0 and 2,
// so index 1 finds nothing.
TEST_F(PayeInfoWindowTest, TheControlsAreFoundByTheirNames) {
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.Find<forms::TextBox>("txt_GSTDate", 2), w.txt_GSTDate);
  EXPECT_EQ(w.Find<forms::ComboBox>("cmbFreq1", 0), w.cmbFreq1);
  EXPECT_EQ(w.Find<forms::CommandButton>("cmdPartners", 0), w.cmdOK);
  EXPECT_EQ(w.Find<forms::CommandButton>("cmdPartners", 2), w.cmdCancel);
  EXPECT_EQ(w.Find<forms::CommandButton>("cmdPartners", 1), nullptr);
  EXPECT_EQ(w.cmdOK->Caption(), "&OK");
  EXPECT_EQ(w.cmdCancel->Caption(), "Cancel");
  // The default and cancel buttons are checked after the window is shown.
  w.show();
  EXPECT_EQ(w.DefaultButton(), w.cmdOK);
  EXPECT_EQ(w.CancelButton(), w.cmdCancel);
  for (forms::ComboBox* list : {w.cmbFreq1, w.cmbWage1, w.cmbHolding1, w.cmbPayment, w.cmbTaxOffice, w.cmbAdjust})
    EXPECT_EQ(list->BackColor(), 0xE0FFFF) << list->Name().toStdString();
  EXPECT_EQ(w.txt_GSTDate->BackColor(), 0xE0FFFF);
  Close();
}

// Each stored code is shown by its account text. For example, 401000 shows as PAYE : PAYE,
// frequency 3 as Three Monthly, and 467000 as GST : GST. The # date literal is read month first by
// the database, and the window shows it day first.
TEST_F(PayeInfoWindowTest, StoredSettingsAreShown) {
  db.Execute("INSERT INTO PayeInfo (PayeAccount, PayeFreq, WageAccount, PaymentAccount, PayeStart, PayeNonCash, "
             "PayeAddressID, AdjustAccount) VALUES (401000, 3, 201000, 610000, #04/01/2026#, True, 6, 467000)",
             dao::dbFailOnError);
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.cmbHolding1->Text(), "PAYE : PAYE");
  EXPECT_EQ(w.cmbFreq1->Text(), "Three Monthly");
  EXPECT_EQ(w.cmbWage1->Text(), "Wages : Wages");
  EXPECT_EQ(w.cmbPayment->Text(), "Cheque Account : Cheque Account");
  EXPECT_EQ(w.cmbAdjust->Text(), "GST : GST");
  EXPECT_EQ(w.cmbTaxOffice->Text(), "Inland Revenue");
  EXPECT_EQ(w.txt_GSTDate->Text(), "1/04/2026");
  EXPECT_EQ(w.chkNonCash->Value(), forms::vbChecked);
  // When ticked, the stored payment account replaces the default name in the ePayment step.
  EXPECT_TRUE(w.lbltaxationInfo->Caption().contains("2.  An ePayment 'Payable' entry of the PAYE amount into Cheque Account : Cheque Account\r\n"));
  EXPECT_TRUE(w.lblPayeNoncash->Caption().startsWith("Untick to pay PAYE manually\r\n\r\n"));
  Close();
}

// With no row, the [TAX] settings supply the defaults, and PayAsYouEarn replaces the word PAYE in
// every label. CodeOrder=false sorts the account lists by name instead of by code.
TEST_F(PayeInfoWindowTest, ConfiguredNamesDefaultsAndOrder) {
  SetIni("[TAX]\r\nPayAsYouEarn=PAYG\r\nPAYEStart=1/04/2026\r\nPAYEFreq=2\r\nPAYENonCash=Y\r\nPAYEAddressID=7\r\n"
         "PaymentAccount=610000\r\n[OPTIONS]\r\nCodeOrder=false\r\n");
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.lblPAYE1->Caption(), "PAYG");
  EXPECT_EQ(w.lblTaxOffice->Caption(), "Pay PAYG to:");
  EXPECT_EQ(w.lblHolding->Caption(), "PAYG Heading");
  EXPECT_EQ(w.txt_GSTDate->Text(), "1/04/2026");
  EXPECT_EQ(w.cmbFreq1->Text(), "Two Monthly");
  EXPECT_EQ(w.chkNonCash->Value(), forms::vbChecked);
  EXPECT_EQ(w.cmbTaxOffice->Text(), "Waipukurau Farm Supplies Ltd");
  EXPECT_EQ(w.cmbPayment->Text(), "Cheque Account : Cheque Account");
  EXPECT_EQ(w.cmbWage1->List(0), "Cattle Sales : Cattle Sales");  // by name
  EXPECT_TRUE(w.lblPayeNoncash->Caption().startsWith("Untick to pay PAYG manually"));
  Close();
}

// Ticking and unticking each rebuild both texts, and so does a change in any of the three
// accounts.
TEST_F(PayeInfoWindowTest, TickingSwitchesBothTexts) {
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  w.chkNonCash->SetValue(forms::vbChecked);
  EXPECT_EQ(w.lbltaxationInfo->Caption(), kElectronicInfo);
  EXPECT_EQ(w.lblPayeNoncash->Caption(), "Untick to pay PAYE manually\r\n\r\n" + kWageNote);
  w.chkNonCash->SetValue(forms::vbUnchecked);
  EXPECT_EQ(w.lbltaxationInfo->Caption(), kManualInfo);
  EXPECT_EQ(w.lblPayeNoncash->Caption(), "Tick to pay PAYE electronically\r\n\r\n" + kWageNote);
  // A chosen account shows at once.
  Choose(w.cmbPayment, "Cheque Account : Cheque Account");
  EXPECT_TRUE(w.lbltaxationInfo->Caption().endsWith("debit PAYE payments into Cheque Account : Cheque Account."));
  Choose(w.cmbWage1, "Wages : Wages");
  EXPECT_TRUE(w.lbltaxationInfo->Caption().contains("- Taxable amount debited into Wages : Wages\r\n"));
  Choose(w.cmbHolding1, "PAYE : PAYE");
  EXPECT_TRUE(w.lbltaxationInfo->Caption().contains("- PAYE amount credited into PAYE : PAYE\r\n"));
  Close();
}

// The guard compares cmbAdjust against the account currently in cmbWage1. Choosing that account
// shows one message and puts back the earlier choice. The window is shown, activated and focused
// first, as a user would have it.
TEST_F(PayeInfoWindowTest, AdjustmentsMayNotGoToTheWageAccount) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  frmPayeInfo& w = Open();
  w.show();
  QApplication::setActiveWindow(&w);
  w.cmbAdjust->SetFocus();
  const int before = w.cmbAdjust->ListIndex();
  Choose(w.cmbAdjust, "PAYE : Wage Account");
  EXPECT_EQ(w.cmbAdjust->ListIndex(), before);
  EXPECT_EQ(w.cmbAdjust->Text(), "PAYE : Adjust Account");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Adjustments should not be put into the same account as the taxable Wage amount");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Korimo");
  EXPECT_EQ(call.heading, "Invalid Entry");
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 3);
  EXPECT_TRUE(call.launchFlag);
  // GST : GST is code 467000, which is what the close then stores as AdjustAccount.
  Choose(w.cmbAdjust, "GST : GST");  // any other account is taken
  EXPECT_EQ(w.cmbAdjust->Text(), "GST : GST");
  Close();
  EXPECT_EQ(vb::CLng(Stored("AdjustAccount")), 467000);
}

// The defaults are written as codes: 401002 for the holding account, 401001 for wages, 401005 for
// payment and 401008 for adjustments. The tax office with ID 8 is written, while TaxFreq and
// ITaxStart are left Null.
TEST_F(PayeInfoWindowTest, OkWritesTheRow) {
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  w.cmdOK->SetValue(true);
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(w.Cancelmsg, "");
  ASSERT_EQ(PayeRows(), 1);
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);
  EXPECT_EQ(vb::CLng(Stored("PayeFreq")), 1);
  EXPECT_EQ(vb::CLng(Stored("WageAccount")), 401001);
  EXPECT_EQ(vb::CLng(Stored("PaymentAccount")), 401005);
  EXPECT_EQ(Stored("PayeStart").Get<vb::Date>(), vb::DateSerial(2026, 7, 1));
  EXPECT_EQ(vb::CLng(Stored("AdjustAccount")), 401008);
  EXPECT_EQ(Stored("PayeNonCash").Get<bool>(), false);
  EXPECT_EQ(vb::CLng(Stored("PayeAddressID")), 8);
  EXPECT_TRUE(Stored("TaxFreq").IsNull());
  EXPECT_TRUE(Stored("ITaxStart").IsNull());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// Text that is no real date, such as day 31 in February, leaves PayeStart Null while the other
// fields are still saved.
TEST_F(PayeInfoWindowTest, StartTextIsReadByTheRegionAndOnlyADateIsWritten) {
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  w.txt_GSTDate->SetText("31/02/2026");
  w.cmdOK->SetValue(true);
  EXPECT_TRUE(Stored("PayeStart").IsNull());
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);  // the rest is written

  // Closing from code saves as OK does, and the day-first text is read with the day first.
  frmPayeInfo& again = Open();
  again.txt_GSTDate->SetText("15/03/2026");
  Close();
  EXPECT_EQ(Stored("PayeStart").Get<vb::Date>(), vb::DateSerial(2026, 3, 15));
  {
    // Under a month-first region the stored date is both shown and read month first, so 4/2 is
    // saved as the second of April.
    vb::ScopedRegional us(QStringLiteral("en_US"));
    frmPayeInfo& american = Open();
    EXPECT_EQ(american.txt_GSTDate->Text(), "3/15/2026");
    american.txt_GSTDate->SetText("4/2/2026");
    Close();
  }
  EXPECT_EQ(Stored("PayeStart").Get<vb::Date>(), vb::DateSerial(2026, 4, 2));
}

// Cancel still saves the choices. It also sets Cancelmsg and shows one message, answered in
// advance so the call returns. The chosen Wages : Wages is stored as 201000.
TEST_F(PayeInfoWindowTest, CancelAndTheCloseBoxSaveToo) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  frmPayeInfo& w = Open();
  Choose(w.cmbWage1, "Wages : Wages");
  w.cmdCancel->SetValue(true);
  EXPECT_EQ(w.Cancelmsg, "Cancelled");
  EXPECT_EQ(vb::CLng(Stored("WageAccount")), 201000);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Turn 'Update Cashbook' off to continue");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Korimo");
  EXPECT_EQ(call.heading, "Cancel Selected");
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);

  // The close box saves too, including the tick, but leaves Cancelmsg empty.
  frmPayeInfo& again = Open();
  Choose(again.cmbWage1, "PAYE : Wage Account");
  again.chkNonCash->SetValue(forms::vbChecked);
  Close(forms::vbFormControlMenu);
  EXPECT_EQ(again.Cancelmsg, "");
  EXPECT_EQ(vb::CLng(Stored("WageAccount")), 401001);
  EXPECT_EQ(Stored("PayeNonCash").Get<bool>(), true);
}

// Return in the date box acts as OK, and Escape in a list acts as Cancel. The pre-set answer lets
// Cancel's message return.
TEST_F(PayeInfoWindowTest, EnterIsOkAndEscapeIsCancel) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  frmPayeInfo& w = Open();
  w.show();
  QApplication::setActiveWindow(&w);
  w.txt_GSTDate->SetFocus();
  QTest::keyClick(w.txt_GSTDate, Qt::Key_Return);
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(w.Cancelmsg, "");
  EXPECT_EQ(PayeRows(), 1);

  frmPayeInfo& again = Open();
  again.show();
  QApplication::setActiveWindow(&again);
  again.cmbWage1->SetFocus();
  QTest::keyClick(again.cmbWage1, Qt::Key_Escape);
  EXPECT_FALSE(again.Loaded());
  EXPECT_EQ(again.Cancelmsg, "Cancelled");
}

// The window is opened with Show here rather than through Open. Ten Tab presses pass the eight
// settings and then both buttons, which share the name cmdPartners.
TEST_F(PayeInfoWindowTest, TheKeyboardReachesEverySetting) {
  suite::ScopedComponents components;
  window = std::make_unique<frmPayeInfo>();
  frmPayeInfo& w = *window;
  w.Show();
  QApplication::setActiveWindow(&w);
  w.txt_GSTDate->SetFocus();
  QStringList order;
  for (int i = 0; i < 10; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    order << focus->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  EXPECT_EQ(order, (QStringList{"txt_GSTDate", "cmbFreq1", "cmbWage1", "cmbHolding1", "cmbPayment", "chkNonCash",
                                "cmbTaxOffice", "cmbAdjust", "cmdPartners", "cmdPartners"}));
  // A key chooses in a list, and the texts follow; Space ticks.
  w.cmbPayment->SetFocus();
  // Down moves from the default payment account to the next item in code order, PAYE : Adjust
  // Account. That is code 401008, which the close then stores.
  QTest::keyClick(w.cmbPayment, Qt::Key_Down);
  EXPECT_EQ(w.cmbPayment->Text(), "PAYE : Adjust Account");
  EXPECT_TRUE(w.lbltaxationInfo->Caption().endsWith("debit PAYE payments into PAYE : Adjust Account."));
  w.chkNonCash->SetFocus();
  QTest::keyClick(w.chkNonCash, Qt::Key_Space);
  EXPECT_EQ(w.chkNonCash->Value(), forms::vbChecked);
  // Only the last 30 characters are compared, because the payment account shown earlier in the
  // text has changed.
  EXPECT_EQ(w.lbltaxationInfo->Caption().right(30), kElectronicInfo.right(30));
  Close();
  EXPECT_EQ(vb::CLng(Stored("PaymentAccount")), 401008);
  EXPECT_EQ(Stored("PayeNonCash").Get<bool>(), true);
}

// With no secondary codes the holding list has no selection, and the text is built with empty
// names, so only its first 20 characters still match.
TEST_F(PayeInfoWindowTest, NothingIsWrittenWithoutAHoldingAccount) {
  db.Execute("DELETE FROM [Secondary Codes]", dao::dbFailOnError);
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.cmbHolding1->ListIndex(), -1);
  EXPECT_EQ(w.lbltaxationInfo->Caption().left(20), kManualInfo.left(20));  // built with empty names
  // A missing holding account stops the save before any row is written.
  w.cmdOK->SetValue(true);
  EXPECT_EQ(PayeRows(), 0);
}

// With no tax periods the frequency list has no selection. Saving stops at that step, after
// PayeAccount is written, yet the window still closes.
TEST_F(PayeInfoWindowTest, AFailingStepEndsTheSaving) {
  db.Execute("DELETE FROM [Tax Periods]", dao::dbFailOnError);
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.cmbFreq1->ListIndex(), -1);
  w.cmdOK->SetValue(true);
  EXPECT_FALSE(w.Loaded());  // the window still closes
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);
  EXPECT_TRUE(Stored("WageAccount").IsNull());
  EXPECT_FALSE(Stored("PayeNonCash").Get<bool>());  // never written: No, as a new row holds it
}

// With no business addresses the tax office list is empty. PayeAddressID stays Null while the
// fields before it are still saved.
TEST_F(PayeInfoWindowTest, TheTaxOfficeIsWrittenOnlyWhenOneIsChosen) {
  db.Execute("UPDATE Addresses SET BusinessFlag = False", dao::dbFailOnError);
  suite::ScopedComponents components;
  frmPayeInfo& w = Open();
  EXPECT_EQ(w.cmbTaxOffice->ListCount(), 0);
  w.cmdOK->SetValue(true);
  EXPECT_TRUE(Stored("PayeAddressID").IsNull());
  EXPECT_EQ(Stored("PayeNonCash").Get<bool>(), false);
}

// A data file path that does not exist makes Load throw. The window is left unloaded, and the
// mouse pointer is restored before the error reaches the caller.
TEST_F(PayeInfoWindowTest, LoadErrorPutsThePointerBackAndReachesTheOpener) {
  SetIni("[KORIMO]\r\nDataFileName=" + temp.Path("nowhere/Farm32.mdb").toUtf8() + "\r\n");
  suite::ScopedComponents components;
  window = std::make_unique<frmPayeInfo>();
  EXPECT_THROW(window->Load(), vb::VbError);
  EXPECT_FALSE(window->Loaded());
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

// The financial year's start is used unless [TAX] PAYEStart parses as a date; text that does not
// parse falls back to it. With no financial year at all, a fixed date is returned.
TEST_F(PayeInfoWindowTest, StartDefault) {
  EXPECT_EQ(GetPayeStartDefault(db), vb::DateSerial(2026, 7, 1));
  SetIni("[TAX]\r\nPAYEStart=1/04/2027\r\n");
  EXPECT_EQ(GetPayeStartDefault(db), vb::DateSerial(2027, 4, 1));
  SetIni("[TAX]\r\nPAYEStart=soon\r\n");
  EXPECT_EQ(GetPayeStartDefault(db), vb::DateSerial(2026, 7, 1));
  db.Execute("UPDATE [Farm Details] SET [Financial Year] = Null", dao::dbFailOnError);
  EXPECT_EQ(GetPayeStartDefault(db), vb::DateSerial(1995, 7, 1));
}

}  // namespace
}  // namespace wagebook
