// The captions of the address window and of either host of the pay details.
#include "addressbook/tests/fixture.h"
#include "addressbook/tests/window_support.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"

namespace addressbook::test {
namespace {

// Each test builds a recording address window on the book. Label, Text, Hyphen and Tabs fetch its
// controls by name and index.
class CaptionsTest : public BookTest {
 protected:
  forms::Label* Label(int i) const { return window.Control<forms::Label>("label1", i); }
  forms::TextBox* Text(int i) const { return window.Control<forms::TextBox>("Text1", i); }
  forms::Label* Hyphen() const { return window.Control<forms::Label>("lblHyphen"); }
  forms::IndexTab* Tabs() const { return window.Control<forms::IndexTab>("Tab1"); }

  RecordingWindow window{book};
};

TEST_F(CaptionsTest, LabelsButtonsAndTabsInEmployeesMode) {
  // BookMode 1 is the employees mode here. Labels 0 to 27 get their fixed captions in this order,
  // so label 18 is Branch, 20 Suffix, 25 the tax number and 26 Bank.
  book.BookMode = 1;
  // The translation drops the unit suffix set here, giving "Pay Rate" at index 4 of the pay
  // labels.
  window.Control<forms::Label>("Payslabel", 4)->SetCaption("Pay Rate (per Hour)");
  TranslateAddressCaptions(book, window);
  const QStringList expected = {
      "Company/Employee", "Title",       "Initials",       "First Names", "Last Name",        "Street Address",
      "PO Box",           "City",        "State",          "Country",     "Post Code/Zip",    "Phone",
      "Fax",              "Mobile",      "E-mail",         "Website",     "Bank Account Name", "Bank Number",
      "Branch",           "Account",     "Suffix",         "Customer Number", "Show in Cashbook", "Show in Rovevudo",
      "Cashbook Heading", "GST Number",  "Bank",           "Required for electronic payments "};
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(Label(i)->Caption(), expected[i]) << i;
  // Employees mode has three tabs, including the pay tab.
  EXPECT_EQ(Tabs()->Caption(), "Addresses|Pay Information|Notes");
  EXPECT_EQ(window.Control<forms::CommandButton>("cmdEditPays")->Caption(), "&Edit Pay Details");
  EXPECT_EQ(window.Control<forms::CommandButton>("cmdAdd")->Caption(), "&Add");
  EXPECT_EQ(window.Control<forms::CommandButton>("cmdDelete")->Caption(), "&Delete");
  EXPECT_EQ(window.Control<forms::CommandButton>("cmdClose")->Caption(), "&Close");
  EXPECT_EQ(window.Control<forms::Label>("lblCtrlEnter")->Caption(), "Ctrl Enter for a new line");
  EXPECT_EQ(window.Control<forms::Label>("lblmerge")->Caption(),
            "Address Book information can be merged into Notepad files");
  const QStringList pay = {"Birth Date", "Tax Office Number", "Occupation", "Tax Type",  "Pay Rate",
                           "Salary",     "Pay Interval",      "Date Hired", "Date Finished", "Bank",
                           "Tax Code",   "Heading",           "Enterprise", "Cashbook"};
  for (int i = 0; i < pay.size(); ++i) EXPECT_EQ(window.Control<forms::Label>("Payslabel", i)->Caption(), pay[i]) << i;
}

TEST_F(CaptionsTest, AddressModeHasTwoTabs) {
  // A window set up with two tabs keeps them after the translation.
  Tabs()->SetCaption("Addresses|Notes");
  TranslateAddressCaptions(book, window);
  EXPECT_EQ(Tabs()->Caption(), "Addresses|Notes");
}

TEST_F(CaptionsTest, TaxNumberCaptionFollowsTheConfiguredName) {
  // Each case writes the whole ini afresh, so only one key is set at a time. With neither key set,
  // label 25 reads "GST Number".
  struct Case {
    const char* ini;
    const char* caption;
  } cases[] = {{"[TAX]\r\nTaxNumberName=ABN\r\n", "ABN Number"},
               {"[TAX]\r\nTaxName=VAT\r\n", "VAT Number"},
               {"", "GST Number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    book.BookMode = 1;
    TranslateAddressCaptions(book, window);
    EXPECT_EQ(Label(25)->Caption(), c.caption);
  }
}

TEST_F(CaptionsTest, AustraliaReadsBankAndBranchAsOneBsb) {
  // Country 61 is the test's Australia. Label 26 becomes BSB, the Branch and Suffix labels go
  // blank, text 22 hides, the hyphen shows, and text 20 takes 3 characters at text 19's width.
  WriteIni("[WINDOWS]\r\nCountry=61\r\n");
  book.BookMode = 1;
  // The widths differ first, so the equal width afterwards is the translation's work.
  ASSERT_NE(Text(20)->Width(), Text(19)->Width());
  TranslateAddressCaptions(book, window);
  EXPECT_EQ(Label(26)->Caption(), "BSB");
  EXPECT_EQ(Label(18)->Caption(), "");
  EXPECT_EQ(Label(20)->Caption(), "");
  EXPECT_FALSE(Text(22)->Visible());
  EXPECT_TRUE(Hyphen()->Visible());
  EXPECT_EQ(Text(20)->MaxLength(), 3);
  EXPECT_EQ(Text(20)->Width(), Text(19)->Width());
}

TEST_F(CaptionsTest, DesignLayoutInNewZealandAndTheLongBranchOf27) {
  // Country 64 keeps the design layout: Bank and Branch labels, text 22 shown, no hyphen and 4
  // characters in text 20.
  WriteIni("[WINDOWS]\r\nCountry=64\r\n");
  book.BookMode = 1;
  TranslateAddressCaptions(book, window);
  EXPECT_EQ(Label(26)->Caption(), "Bank");
  EXPECT_EQ(Label(18)->Caption(), "Branch");
  EXPECT_TRUE(Text(22)->Visible());
  EXPECT_FALSE(Hyphen()->Visible());
  EXPECT_EQ(Text(20)->MaxLength(), 4);

  // Translating again with country 27 on the same window shows the hyphen, allows 6 characters and
  // keeps text 22 visible.
  WriteIni("[WINDOWS]\r\nCountry=27\r\n");
  TranslateAddressCaptions(book, window);
  EXPECT_TRUE(Hyphen()->Visible());
  EXPECT_EQ(Text(20)->MaxLength(), 6);
  EXPECT_TRUE(Text(22)->Visible());
}

TEST_F(CaptionsTest, PayDetailsWindowCaptions) {
  // A bare form with 16 pay labels and an OK button is all SetPayDetailsCaptions needs here.
  forms::Form details(nullptr, "frmPaydetails");
  for (int i = 0; i < 16; ++i) new forms::Label(&details, "Payslabel", i);
  new forms::CommandButton(&details, "cmdOK");
  // Label 4 loses its unit and label 13 reads Cashbook, while label 14 keeps the "Own" set here.
  details.Control<forms::Label>("Payslabel", 4)->SetCaption("Pay Rate (per Hour)");
  details.Control<forms::Label>("Payslabel", 14)->SetCaption("Own");
  SetPayDetailsCaptions(details);
  EXPECT_EQ(details.Caption(), "Employee Pay Information");
  EXPECT_EQ(details.Control<forms::CommandButton>("cmdOK")->Caption(), "&OK");
  EXPECT_EQ(details.Control<forms::Label>("Payslabel", 4)->Caption(), "Pay Rate");
  EXPECT_EQ(details.Control<forms::Label>("Payslabel", 13)->Caption(), "Cashbook");
  EXPECT_EQ(details.Control<forms::Label>("Payslabel", 14)->Caption(), "Own");
}

}  // namespace
}  // namespace addressbook::test
