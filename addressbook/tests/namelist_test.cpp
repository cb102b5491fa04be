// The address window's name list, its letter strip and the current-employees check box.
#include "addressbook/AlphaList.h"
#include "addressbook/tests/fixture.h"
#include "addressbook/tests/window_support.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Runtime.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/profile/WriteRefused.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>

namespace addressbook::test {
namespace {

// Address tests on a farm file seeded with seven addresses: mixed-case names, a Null name, a name
// led by a digit and one holding double quotes. The window records each handler it runs as a line
// in its calls list, which the tests compare in order.
class NameListTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    // The Null name is flagged for wages but has no text, so no letter pattern lists it: "*" lists
    // six of the seven rows.
    Exec(FarmPath(), {
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('Zed Contracting', True)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('apple Ltd', False)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('Acme', True)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES (Null, True)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('1st Choice', True)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('Bravo \"B\" Ltd', True)",
                         "INSERT INTO Addresses (BusName, WageFlag) VALUES ('Kahu Station', True)",
                     });
    // AddressIDs 1 to 7 in the order above.
  }

  // Each value is pasted in as the literal text of the AddressID and DateFinished columns. So "3,
  // Null" gives address 3 a current row, and "7, #12/30/1899#" writes a date literal.
  void Employees(const QStringList& values) {
    QStringList statements;
    for (const QString& v : values) statements << "INSERT INTO Employees (AddressID, DateFinished) VALUES (" + v + ")";
    Exec(WagePath(), statements);
  }

  // The window is built on the fixture's book, so the BookMode, Title and BookAddressID a test
  // sets before Show decide the caption, pages and selected name.
  RecordingWindow window{book};
};

// In mode 0 the pattern sits in a double-quoted LIKE with each quote inside it doubled, so Say
// "hi* becomes "Say ""hi*". Mode 1 drops the pattern and filters on WageFlag instead. The
// current-employees query treats a zero finishing date the same as Null.
TEST_F(NameListTest, QueriesAreTheListsOwnTexts) {
  EXPECT_EQ(frmAddresses::NameListSql(0, "A*"),
            "SELECT DISTINCTROW Addresses.AddressID, Addresses.BusName FROM Addresses WHERE Addresses.busname LIKE "
            "\"A*\" ORDER BY Addresses.busname;");
  EXPECT_EQ(frmAddresses::NameListSql(0, "Say \"hi*"),
            "SELECT DISTINCTROW Addresses.AddressID, Addresses.BusName FROM Addresses WHERE Addresses.busname LIKE "
            "\"Say \"\"hi*\" ORDER BY Addresses.busname;");
  EXPECT_EQ(frmAddresses::NameListSql(1, "A*"),
            "SELECT DISTINCTROW Addresses.AddressID, Addresses.BusName From Addresses WHERE "
            "(((Addresses.WageFlag)=True)) ORDER BY Addresses.busname;");
  EXPECT_EQ(frmAddresses::CurrentEmployeesSql(),
            "SELECT DISTINCTROW Employees.AddressID From Employees WHERE Employees.[Datefinished] Is Null Or "
            "Employees.[Datefinished]=0 ORDER BY Employees.AddressID;");
}

// The LIKE match ignores case, so "apple Ltd" joins "Acme". ItemData holds each AddressID (3 and
// 2). Filling clicks the first entry exactly once before the call returns.
TEST_F(NameListTest, LetterPatternListsNamesOfEitherCaseAndSelectsOnceInsideTheCall) {
  window.FillNameList(false, 0, "A*");
  EXPECT_EQ(window.Listed(), (QStringList{"Acme", "apple Ltd"}));
  EXPECT_EQ(window.Names()->ItemData(0), 3);
  EXPECT_EQ(window.Names()->ItemData(1), 2);
  EXPECT_EQ(window.calls, QStringList{"cmbName_Click Acme 0 of 2"});
}

// The sort puts the digit-led name first and orders "Acme" before "apple Ltd" regardless of case.
TEST_F(NameListTest, StarListsEveryNamedAddress) {
  window.FillNameList(false, 0, "*");
  EXPECT_EQ(window.Listed(),
            (QStringList{"1st Choice", "Acme", "apple Ltd", "Bravo \"B\" Ltd", "Kahu Station", "Zed Contracting"}));
}

// The quote doubling turns the text " OR ""=" into one literal name to search for. It matches
// nothing and raises no error box.
TEST_F(NameListTest, QuoteInThePatternIsMatchedNotBrokenOut) {
  window.FillNameList(false, 0, "Bravo \"*");
  EXPECT_EQ(window.Listed(), QStringList{"Bravo \"B\" Ltd"});
  window.FillNameList(false, 0, "\" OR \"\"=\"");
  EXPECT_TRUE(window.Listed().isEmpty());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A nonzero AddressID selects that row, so 7 gives Kahu Station. Zero keeps the current entry
// while it is still listed, otherwise the first row; Kahu is not in "A*", so Acme is taken. Each
// of the four fills fires one click.
TEST_F(NameListTest, TargetRule) {
  window.FillNameList(false, 7, "*");
  EXPECT_EQ(window.Names()->Text(), "Kahu Station");
  // AddressID 0: the entry selected now is selected again while it is listed.
  window.FillNameList(false, 0, "*");
  EXPECT_EQ(window.Names()->Text(), "Kahu Station");
  window.FillNameList(false, 0, "A*");
  EXPECT_EQ(window.Names()->Text(), "Acme");
  window.FillNameList(false, 2, "A*");
  EXPECT_EQ(window.Names()->Text(), "apple Ltd");
  EXPECT_EQ(window.calls.size(), 4);
}

// With no match the list is emptied, ListIndex is -1 and no click fires, so no handler reads a
// selected row.
TEST_F(NameListTest, NoMatchEmptiesTheListAndPicksNothing) {
  window.FillNameList(false, 7, "*");
  window.calls.clear();
  window.FillNameList(false, 0, "Q*");
  EXPECT_TRUE(window.Listed().isEmpty());
  EXPECT_EQ(window.Names()->ListIndex(), -1);
  EXPECT_TRUE(window.calls.isEmpty());
}

// In mode 1 the letter pattern is ignored and only WageFlag rows are listed, so apple Ltd stays
// out although it has a current row.
TEST_F(NameListTest, EmployeesModeListsFlaggedAddressesAndCurrentOnesWhenAsked) {
  book.BookMode = 1;
  // Acme (3): two current rows; Kahu (7): finishing date 30/12/1899 (0) counts as none;
  // Zed (1): finished; 1st Choice (5): no Employees row; apple (2): current but not flagged.
  Employees({"3, Null", "3, Null", "7, #12/30/1899#", "1, #3/15/2025#", "2, Null"});
  window.FillNameList(false, 0, "A*");
  EXPECT_EQ(window.Listed(), (QStringList{"1st Choice", "Acme", "Bravo \"B\" Ltd", "Kahu Station", "Zed Contracting"}));
  window.calls.clear();
  // With the first argument true, only flagged addresses with a Null or zero finishing date
  // remain. Acme appears once despite its two rows, and target 7 lands on index 1 of 2.
  window.FillNameList(true, 7, "A*");
  EXPECT_EQ(window.Listed(), (QStringList{"Acme", "Kahu Station"}));
  EXPECT_EQ(window.calls, QStringList{"cmbName_Click Kahu Station 1 of 2"});
}

// Once the farm file is gone, the fill fails with error 3024. The handler shows one box whose
// title takes the Firm value from [START], and it leaves the list, the selection and the calls
// untouched.
TEST_F(NameListTest, MissingFarmFileShowsTheWindowsMessageAndKeepsTheList) {
  WriteIni("[START]\r\nFirm=Rovevudo Station\r\n");
  window.FillNameList(false, 3, "A*");
  window.calls.clear();
  // The file is removed only after a successful fill, so the test can see that the earlier two
  // entries survive the failure.
  QFile::remove(FarmPath());
  // The error handler shows a message box, so an OK answer is queued for the fake before the call.
  components.messageBox.Answer(suite::kAnswerOk);
  window.FillNameList(false, 0, "*");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_TRUE(call.prompt.startsWith("Description - ")) << call.prompt.toStdString();
  EXPECT_TRUE(call.prompt.endsWith("(3024) was generated in frmAddresses.FillNameList")) << call.prompt.toStdString();
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Rovevudo Station Error");
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.detail, "Error 3024");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
  EXPECT_EQ(window.Listed(), (QStringList{"Acme", "apple Ltd"}));
  EXPECT_EQ(window.Names()->Text(), "Acme");
  EXPECT_TRUE(window.calls.isEmpty());
}

// Employees mode with only Acme current. calls is cleared after Load, so the events of loading are
// not part of the checks.
class CheckBoxTest : public NameListTest {
 protected:
  void SetUp() override {
    NameListTest::SetUp();
    book.BookMode = 1;
    Employees({"3, Null"});
    window.Load();
    window.calls.clear();
  }
  forms::CheckBox* Box() const { return window.Control<forms::CheckBox>("chk_employee"); }
};

// Ticking first saves the page shown (the primary one here), then rebuilds the list with current
// employees and clicks Acme. The WAGE/AllEmployees setting becomes "N", the tooltip turns to SHOW,
// and the settings object reports EmployeeOnly.
TEST_F(CheckBoxTest, TickingListsCurrentEmployeesAndWritesTheSetting) {
  Box()->SetValue(forms::vbChecked);
  EXPECT_EQ(window.calls, (QStringList{"SavePrimary", "cmbName_Click Acme 0 of 1"}));
  EXPECT_EQ(ReadIni("WAGE", "AllEmployees", IniPath()), "N");
  EXPECT_EQ(Box()->ToolTipText(), "Click to SHOW those no longer employeed");
  EXPECT_TRUE(BookSettings(book).EmployeeOnly());

  window.calls.clear();
  // Unticking writes "Y" and relists all five flagged names. Acme stays selected, now at index 1.
  Box()->SetValue(forms::vbUnchecked);
  EXPECT_EQ(ReadIni("WAGE", "AllEmployees", IniPath()), "Y");
  EXPECT_EQ(Box()->ToolTipText(), "Click to HIDE those no longer employeed");
  EXPECT_FALSE(BookSettings(book).EmployeeOnly());
  EXPECT_EQ(window.Listed().size(), 5);
  // The address shown stays selected.
  EXPECT_EQ(window.calls, (QStringList{"SavePrimary", "cmbName_Click Acme 1 of 5"}));
}

// The save that runs depends on the page shown when the box changes: the pay page gives
// SaveWageTab and the notes page gives SaveAddressNotes.
TEST_F(CheckBoxTest, SavesThePageShownFirst) {
  auto* tabs = window.Control<forms::IndexTab>("Tab1");
  tabs->SetCurrTab(window.PayPage());
  Box()->SetValue(forms::vbChecked);
  tabs->SetCurrTab(window.NotesPage());
  Box()->SetValue(forms::vbUnchecked);
  EXPECT_EQ(window.calls.filter("Save"), (QStringList{"SaveWageTab", "SaveAddressNotes"}));
}

// With a read-only ini file the write is refused and the installed handler shows "Settings Not
// Saved". The setting keeps "Y", yet the list is still rebuilt to current employees only.
TEST_F(CheckBoxTest, UnwritableSettingStillRefillsTheList) {
  profile::SetWriteRefusedHandler(TellSettingsNotSaved);
  WriteIni("[WAGE]\r\nAllEmployees=Y\r\n");
  QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  components.messageBox.Answer(suite::kAnswerOk);
  Box()->SetValue(forms::vbChecked);
  EXPECT_EQ(window.Listed(), QStringList{"Acme"});
  EXPECT_EQ(ReadIni("WAGE", "AllEmployees", IniPath()), "Y");
  // Told once that settings cannot be saved; the list is rebuilt all the same.
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "Settings Not Saved");
  Box()->SetValue(forms::vbUnchecked);
  // The second toggle is refused as well but shows no further box.
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
}

// failSave makes the save step fail with 3021. The error stops in chk_employee_Click's own
// handler, which shows one box and skips the refill, so calls hold only SavePrimary.
TEST_F(CheckBoxTest, ErrorStopsAtTheHandlerWithTheWindowsMessage) {
  WriteIni("[START]\r\nFirm=Rovevudo Station\r\n");
  window.failSave = true;
  components.messageBox.Answer(suite::kAnswerOk);
  Box()->SetValue(forms::vbChecked);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Description - No current record.(3021) was generated in frmAddresses.chk_employee_Click");
  EXPECT_EQ(call.title, "Rovevudo Station Error");
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.detail, "Error 3021");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
  EXPECT_EQ(window.calls, QStringList{"SavePrimary"});
}

// The strip's handlers turn the selected letter into an upper-case pattern with a star, so "a"
// becomes "A*", and "*" stays "*".
TEST_F(NameListTest, StripEventsApplyTheChosenLetter) {
  window.Load();
  auto* strip = window.Control<AlphaList>("AlphaListFilter");
  window.show();
  strip->SetSelectedLetter("a");
  window.AlphaListFilter_MouseUp();
  EXPECT_EQ(window.AddressFilter(), "A*");
  EXPECT_EQ(window.Listed(), (QStringList{"Acme", "apple Ltd"}));

  // A real click on "K" and its release.
  window.calls.clear();
  // Three pixels into cell 11 of the strip, a cell the test expects to select "K". The window was
  // shown above, so mapToGlobal gives screen coordinates.
  const QPointF at(11 * strip->CellSize() + 3, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Press and release go straight to the strip. The release refills the list, which clicks its
  // only entry.
  QCoreApplication::sendEvent(strip, &press);
  QCoreApplication::sendEvent(strip, &release);
  EXPECT_EQ(window.AddressFilter(), "K*");
  EXPECT_EQ(window.calls, QStringList{"cmbName_Click Kahu Station 0 of 1"});

  strip->SetSelectedLetter("*");
  window.AlphaListFilter_KeyUp();
  EXPECT_EQ(window.AddressFilter(), "*");
  EXPECT_EQ(window.Listed().size(), 6);
}

// DoEvents lets the activation run after Show. In address mode it sets the "*" filter, lists six
// names, shows two pages and the strip, and hides the employee box.
TEST_F(NameListTest, AddressModeActivationListsEveryNameWithTheStrip) {
  window.Show();
  forms::DoEvents();
  EXPECT_EQ(window.AddressFilter(), "*");
  EXPECT_EQ(window.Listed().size(), 6);
  EXPECT_EQ(window.Caption(), "Address Book");
  EXPECT_EQ(window.Control<forms::IndexTab>("Tab1")->Caption(), "Addresses|Notes");
  EXPECT_TRUE(window.Control<AlphaList>("AlphaListFilter")->isVisible());
  EXPECT_FALSE(window.Control<forms::CheckBox>("chk_employee")->isVisible());
  EXPECT_FALSE(window.LoadError());
  window.Unload();
}

// In employees mode, AllEmployees=N ticks the box during activation, so only Acme and Kahu are
// listed. BookAddressID 7 then selects Kahu, and the strip is hidden.
TEST_F(NameListTest, EmployeesModeActivationTicksTheBoxFromTheSetting) {
  book.BookMode = 1;
  book.Title = "Employees";
  book.BookAddressID = 7;
  WriteIni("[WAGE]\r\nAllEmployees=N\r\n");
  Employees({"3, Null", "7, Null"});
  window.Show();
  forms::DoEvents();
  EXPECT_EQ(window.Control<forms::CheckBox>("chk_employee")->Value(), forms::vbChecked);
  EXPECT_EQ(window.Listed(), (QStringList{"Acme", "Kahu Station"}));
  EXPECT_EQ(window.Names()->Text(), "Kahu Station");
  EXPECT_EQ(window.Caption(), "Employees");
  EXPECT_EQ(window.Control<forms::IndexTab>("Tab1")->Caption(), "Addresses|Pay Information|Notes");
  EXPECT_FALSE(window.Control<AlphaList>("AlphaListFilter")->isVisible());
  window.Unload();
}

// ClearAddressFields empties all 25 Text1 boxes, both check boxes and the heading text, and it
// hides cmdEditPays although ShowEditPays(true) made it visible.
TEST_F(NameListTest, ClearAddressFieldsAndShowEditPays) {
  auto* name = window.Control<forms::TextBox>("Text1", 0);
  name->SetText("Acme");
  window.Control<forms::TextBox>("Text1", 24)->SetText("123");
  window.Control<forms::CheckBox>("Check2")->SetValue(forms::vbChecked);
  window.Control<forms::CheckBox>("Check3")->SetValue(forms::vbChecked);
  auto* heading = window.Control<forms::ComboBox>("cmbHeading");
  heading->AddItem("None");
  heading->SetListIndex(0);
  window.ShowEditPays(true);
  EXPECT_TRUE(window.Control<forms::CommandButton>("cmdEditPays")->Visible());
  window.ClearAddressFields();
  for (int i = 0; i <= 24; ++i) EXPECT_EQ(window.Control<forms::TextBox>("Text1", i)->Text(), "");
  EXPECT_EQ(window.Control<forms::CheckBox>("Check2")->Value(), 0);
  EXPECT_EQ(window.Control<forms::CheckBox>("Check3")->Value(), 0);
  EXPECT_FALSE(window.Control<forms::CommandButton>("cmdEditPays")->Visible());
  EXPECT_EQ(heading->Text(), "");
  window.ShowEditPays(false);
  EXPECT_FALSE(window.Control<forms::CommandButton>("cmdEditPays")->Visible());
}

}  // namespace
}  // namespace addressbook::test
