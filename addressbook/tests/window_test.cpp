// The address window on the demo data set: its pages in both modes, what is saved on a pick, a
// page switch and closing, the keys, the notes, and adding, deleting and flagging addresses.
#include "CommonCode/Messages.h"
#include "CommonCode/krPayeInfo.h"
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "addressbook/frmPaydetails.h"
#include "addressbook/Startup.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace addressbook::test {
namespace {

// The window with its protected events reachable; the pay-details window it opens is counted and
// closed again as soon as it shows.
class Window : public frmAddresses {
 public:
  using frmAddresses::frmAddresses;
  using frmAddresses::datEmployee_Error;
  using frmAddresses::datPrimaryRS;
  using frmAddresses::datPrimaryRS_Error;
  using frmAddresses::Form_Activate;
  using frmAddresses::Text1_GotFocus;
  using frmAddresses::Text1_LostFocus;

  // Counts each ShowPayDetails call, so a test can tell whether ticking the box or the pay button
  // got as far as opening the pay-details window.
  int payDetailsShown = 0;
  // When set, SavePrimary raises the VB error below before the base save runs, so nothing of the
  // page is written. The defaults give error 3021 with "No current record.".
  bool failPrimary = false;
  int failPrimaryNumber = 3021;
  QString failPrimaryText = "No current record.";

  // The controls are looked up by their form names; Text1 takes the index within that control
  // array.
  forms::ComboBox* Names() const { return Control<forms::ComboBox>("cmbName"); }
  forms::IndexTab* Tabs() const { return Control<forms::IndexTab>("Tab1"); }
  forms::TextBox* Text1(int index) const { return Control<forms::TextBox>("Text1", index); }
  forms::CheckBox* Check2() const { return Control<forms::CheckBox>("Check2"); }
  forms::MemoBox* Notes() const { return Control<forms::MemoBox>("txtNotes"); }
  forms::CommandButton* Button(const char* name) const { return Control<forms::CommandButton>(name); }
  // Reads every entry in list order, so the tests compare the whole list, including its sorting.
  // An empty list gives an empty QStringList.
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < Names()->ListCount(); ++i) names << Names()->List(i);
    return names;
  }
  // The captions in tab order. Employees mode shows three pages and address mode two, so the count
  // tells the two modes apart.
  QStringList TabCaptions() const {
    QStringList captions;
    for (int i = 0; i < Tabs()->NumTabs(); ++i) captions << Tabs()->TabCaption(i);
    return captions;
  }
  // findText gives -1 for a name not in the list. The assertion records the missing name and
  // returns from this helper only. Setting the index runs the window's pick handling, which saves
  // the shown page and then shows the new address.
  void Pick(const QString& name) {
    const int index = Names()->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    Names()->SetListIndex(index);
  }

  // Public here so a test can call the save directly, as the heading test does. The raise comes
  // before the base call, so a failing save writes nothing to the farm file.
  void SavePrimary() override {
    if (failPrimary) vb::Raise(failPrimaryNumber, failPrimaryText);
    frmAddresses::SavePrimary();
  }

 protected:
  // The zero-delay timer is queued before the base call. Once the event loop runs while the
  // details window shows, the timer unloads every loaded frmPaydetails top-level window, so the
  // test never waits on it.
  void ShowPayDetails(std::int32_t AddressID) override {
    ++payDetailsShown;
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* details = qobject_cast<frmPaydetails*>(w); details != nullptr && details->Loaded()) details->Unload();
      }
    });
    frmAddresses::ShowPayDetails(AddressID);
  }
};

class WindowTest : public DemoBookTest {
 protected:
  // A window still loaded at the end is closed here. Before that last unload,
  // requireAllAnswersUsed is cleared, so whatever the close does with the queued answers does not
  // decide the test's result.
  void TearDown() override {
    if (window && window->Loaded()) {
      components.requireAllAnswersUsed = false;
      window->Unload();
    }
    window.reset();
    DemoBookTest::TearDown();
  }

  // Appends a newline and then the given text to the shared ini file. Tests call it before Open,
  // so the window reads the added section when it loads.
  void AppendIni(const QByteArray& text) const {
    const QByteArray ini = temp.ReadFile("public/Korimo/Common/Korimo.ini");
    temp.WriteFile("public/Korimo/Common/Korimo.ini", ini + "\n" + text);
  }

  // The mode and the address ID are set on the shared book before the window is built. In these
  // tests mode 1 is employees mode and mode 0 is address mode, and ID 0 lets the window show the
  // first listed name. A second Open replaces, and so destroys, the previous window.
  Window& Open(std::int16_t mode, std::int32_t addressID = 0) {
    book.BookMode = mode;
    book.BookAddressID = addressID;
    window = std::make_unique<Window>(book);
    window->Show(forms::vbModeless);
    QApplication::setActiveWindow(window.get());
    // Form_Activate is called directly after the window is made active, so the activation steps
    // have run before the test goes on.
    window->Form_Activate();
    return *window;
  }

  // Each helper queries one file and returns one string per row, with the fields joined by '|'.
  // Null shows as "Null" and flags as "True" or "False".
  QStringList Farm(const QString& sql) const { return Rows(FarmPath(), sql); }
  QStringList Wage(const QString& sql) const { return Rows(WagePath(), sql); }
  static void Exec(const QString& path, const QStringList& statements) { korimo::test::Exec(path, statements); }
  // Everything both files hold of the rows a delete may touch.
  QStringList Snapshot() const {
    // The rows of both files that an add or a delete touches. Comparing a snapshot taken before
    // with one taken after shows that a refused or failed action changed nothing.
    return Farm("SELECT AddressID, BusName FROM Addresses ORDER BY AddressID") +
           Wage("SELECT EmployeeID, AddressID FROM Employees ORDER BY EmployeeID") +
           Wage("SELECT EmployeeID, DeductID FROM EmployeeDeductions ORDER BY EmployeeDeductID") +
           Wage("SELECT EmployeeID, ContributionID FROM EmployerContributions ORDER BY EmployerContributionID") +
           Wage("SELECT EmployeeID FROM LeaveDetails ORDER BY EmployeeID");
  }
  // A trigger of the test's own: the file refuses to delete rows of the table.
  static void RefuseDeletes(const QString& path, const char* table) {
    // The trigger name is fixed, so this can be used only once per file. Any DELETE on the table
    // then aborts with "delete refused".
    RawSql(path, QByteArray("CREATE TRIGGER refuse_delete BEFORE DELETE ON ") + table +
                     " BEGIN SELECT RAISE(ABORT, 'delete refused'); END;");
  }
  // SQLite's own statement on the file, past the dialect.
  static void RawSql(const QString& path, const QByteArray& sql) {
    // The file is opened through the SQLite C API, so the statement runs as plain SQLite rather
    // than through the dao dialect.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    char* message = nullptr;
    // A failed statement is reported with SQLite's own message. The connection is still closed,
    // and sqlite3_free accepts a null message.
    EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(raw);
  }

  // Records a failure unless exactly one box was shown, then returns the last recorded call.
  const suite::MessageBoxCall& OnlyMessage() const {
    EXPECT_EQ(components.messageBox.Calls().size(), 1u);
    return components.messageBox.Calls().back();
  }

  std::unique_ptr<Window> window;
};

// Address ID 3 is Priya Sharma. Only the five staff are listed, in sorted order. Text1(3) holds
// the first name and Text1(5) the first address line.
TEST_F(WindowTest, EmployeesModeListsTheStaffOnThreePages) {
  Window& w = Open(1, 3);
  EXPECT_EQ(w.Listed(), (QStringList{"Aroha Ngata", "James McKenzie", "Mere Tipene", "Priya Sharma", "Tom Whitaker"}));
  EXPECT_EQ(w.TabCaptions(), (QStringList{"Addresses", "Pay Information", "Notes"}));
  EXPECT_EQ(w.Names()->Text(), "Priya Sharma");
  EXPECT_EQ(w.Text1(3)->Text(), "Priya");
  EXPECT_EQ(w.Text1(5)->Text(), "9 Takapau Road");
  EXPECT_EQ(book.BookAddressID, 3);
  EXPECT_EQ(w.Caption(), "Address Book");
  EXPECT_FALSE(w.LoadError());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// Address mode lists all eight addresses. Started with ID 0, the window shows the first entry,
// Aroha Ngata, and writes its ID 1 back to the book.
TEST_F(WindowTest, AddressModeListsEveryAddressOnTwoPages) {
  Window& w = Open(0);
  EXPECT_EQ(w.Listed(), (QStringList{"Aroha Ngata", "Central Hawke's Bay Accountants", "Inland Revenue",
                                     "James McKenzie", "Mere Tipene", "Priya Sharma", "Tom Whitaker",
                                     "Waipukurau Farm Supplies Ltd"}));
  EXPECT_EQ(w.TabCaptions(), (QStringList{"Addresses", "Notes"}));
  EXPECT_EQ(w.AddressFilter(), "*");
  // The first name is shown; a staff address offers its pay details, a business does not.
  EXPECT_EQ(book.BookAddressID, 1);
  EXPECT_TRUE(w.Button("cmdEditPays")->Visible());
  // Picking the business with ID 6 hides cmdEditPays, because a business has no pay details.
  w.Pick("Inland Revenue");
  EXPECT_FALSE(w.Button("cmdEditPays")->Visible());
  EXPECT_EQ(w.Text1(0)->Text(), "Inland Revenue");
  EXPECT_EQ(book.BookAddressID, 6);
}

// The typed line is not saved until the pick. Picking Priya again reads the stored line back from
// the file, while Tom's row (ID 4) keeps its own address.
TEST_F(WindowTest, TypedTextIsStoredWhenAnotherNameIsPicked) {
  Window& w = Open(1, 3);
  w.Text1(5)->SetText("12 Mill Road");
  w.Pick("Tom Whitaker");
  EXPECT_EQ(w.Text1(5)->Text(), "315 State Highway 2");
  EXPECT_EQ(Farm("SELECT BusAddress1 FROM Addresses WHERE AddressID = 3"), QStringList{"12 Mill Road"});
  w.Pick("Priya Sharma");
  EXPECT_EQ(w.Text1(5)->Text(), "12 Mill Road");
  // The other address is untouched.
  EXPECT_EQ(Farm("SELECT BusAddress1 FROM Addresses WHERE AddressID = 4"), QStringList{"315 State Highway 2"});
  // Nothing failed: no box, and nothing in the error log.
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Text1(0) is the business name and Text1(4) the last name. Each is emptied by real keys, and
// moving the focus to the next box puts the earlier text back.
TEST_F(WindowTest, BusinessAndLastNameCannotBeLeftEmpty) {
  Window& w = Open(1, 3);
  for (int index : {0, 4}) {
    const QString before = w.Text1(index)->Text();
    w.Text1(index)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.Text1(index));
    QTest::keyClick(w.Text1(index), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.Text1(index), Qt::Key_Delete);
    EXPECT_EQ(w.Text1(index)->Text(), "");
    // This focus move fires the lost-focus step that refuses the empty value.
    w.Text1(index + 1)->setFocus();
    EXPECT_EQ(w.Text1(index)->Text(), before) << index;
  }
  // Other boxes may be emptied.
  w.Text1_GotFocus(3);
  w.Text1(3)->SetText("");
  w.Text1_LostFocus(3);
  EXPECT_EQ(w.Text1(3)->Text(), "");
}

// Ctrl+Tab from an address box moves to page 1. Its frame shows and cmdAdd is disabled while the
// pay page is up.
TEST_F(WindowTest, CtrlTabWalksThePagesAndWrapsToTheAddressPage) {
  Window& w = Open(1, 3);
  w.Text1(1)->setFocus();
  QTest::keyClick(w.Text1(1), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w.Tabs()->CurrTab(), 1);
  EXPECT_TRUE(w.Control<forms::Frame>("Frame1", 1)->isVisible());
  EXPECT_FALSE(w.Control<forms::Frame>("Frame1", 0)->isVisible());
  EXPECT_FALSE(w.Button("cmdAdd")->isEnabled());
  w.Tabs()->SetCurrTab(2);
  EXPECT_TRUE(w.Control<forms::Frame>("vseNotes")->isVisible());
  // After a page switch the focused control may be hidden, which leaves no focus widget, so the
  // keys then go to the window itself.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab, Qt::ControlModifier);
  // Ctrl+Tab from the last page, 2, wraps back to page 0, where add and delete are enabled again
  // and screen updates are not left turned off.
  EXPECT_EQ(w.Tabs()->CurrTab(), 0);
  EXPECT_TRUE(w.Control<forms::Frame>("Frame1", 0)->isVisible());
  EXPECT_TRUE(w.Button("cmdAdd")->isEnabled());
  EXPECT_TRUE(w.Button("cmdDelete")->isEnabled());
  EXPECT_TRUE(w.updatesEnabled());
}

// processEvents lets any queued focus moves run, so the check shows that Enter moved exactly one
// box, from Text1(1) to Text1(2).
TEST_F(WindowTest, EnterMovesTheFocusOnceAndCtrlEnterBreaksANotesLine) {
  Window& w = Open(0);
  w.Text1(1)->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.Text1(1));
  QTest::keyClick(w.Text1(1), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), w.Text1(2));
  w.Tabs()->SetCurrTab(w.NotesPage());
  w.Notes()->setFocus();
  QTest::keyClicks(w.Notes(), "one");
  // In the notes, Ctrl+Enter breaks the line with CR LF and keeps the focus in the memo.
  QTest::keyClick(w.Notes(), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(w.Notes(), "two");
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), w.Notes());
  EXPECT_EQ(w.Notes()->Text(), "one\r\ntwo");
}

// The answer is trimmed to "Smith Farm Ltd". Its last word, "Ltd", becomes the contact last name,
// WageFlag is set, and a matching Employees row with types 1|1|1 is made.
TEST_F(WindowTest, AddInEmployeesModeMakesTheAddressAndItsEmployee) {
  Window& w = Open(1, 3);
  components.inputBox.Answer("  Smith Farm Ltd ");
  w.cmdAdd_Click();
  ASSERT_EQ(components.inputBox.Calls().size(), 1u);
  const suite::InputBoxCall& ask = components.inputBox.Calls()[0];
  EXPECT_EQ(ask.prompt, "Enter the Company/Employee name for the New Entry");
  EXPECT_EQ(ask.title, "Kowhai Downs Station");
  EXPECT_EQ(ask.kind, suite::InputKind::kSecond);
  EXPECT_EQ(ask.e, "Add New Address");
  EXPECT_EQ(ask.defaultText, "");
  const QStringList added =
      Farm("SELECT AddressID, busname, contactlastname, WageFlag FROM Addresses WHERE BusName = 'Smith Farm Ltd'");
  ASSERT_EQ(added.size(), 1);
  // The first joined field is the new AddressID, which the Employees query and the book's ID are
  // checked against.
  const QString id = added[0].section('|', 0, 0);
  EXPECT_EQ(added[0].section('|', 1), "Smith Farm Ltd|Ltd|True");
  EXPECT_EQ(Wage("SELECT EmployeeTypeID, PayIntervalID, TaxTypeID FROM Employees WHERE AddressID = " + id),
            QStringList{"1|1|1"});
  EXPECT_EQ(w.Names()->Text(), "Smith Farm Ltd");
  EXPECT_EQ(book.BookAddressID, id.toInt());
  EXPECT_EQ(w.Text1(0)->Text(), "Smith Farm Ltd");
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// An answer of only spaces counts as no name. One box is shown and the list, the shown name and
// both files stay as they were.
TEST_F(WindowTest, AddWithoutANameAddsNothing) {
  Window& w = Open(1, 3);
  const QStringList before = Snapshot();
  components.inputBox.Answer("   ");
  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdAdd_Click();
  const suite::MessageBoxCall& call = OnlyMessage();
  EXPECT_EQ(call.prompt, "Enter the Company/Employee name for the New Entry");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Kowhai Downs Station");
  EXPECT_EQ(call.heading, "No Name Entered!");
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(w.Listed().size(), 5);
  EXPECT_EQ(w.Names()->Text(), "Priya Sharma");
}

// A trigger of the test's own refuses every insert into Employees. The address row must not stay
// behind either, so the snapshot is unchanged and the window keeps showing ID 3.
TEST_F(WindowTest, AnEmployeeRowThatCannotBeWrittenAddsNoAddressEither) {
  Window& w = Open(1, 3);
  const QStringList before = Snapshot();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(WagePath().toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER refuse_insert BEFORE INSERT ON Employees BEGIN SELECT RAISE(ABORT, "
                              "'insert refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  components.inputBox.Answer("Smith Farm Ltd");
  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdAdd_Click();
  // The error box names cmdAdd_Click as the place the error was raised.
  EXPECT_TRUE(OnlyMessage().prompt.endsWith(") was generated in frmAddresses.cmdAdd_Click")) << OnlyMessage().prompt.toStdString();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(w.Names()->Text(), "Priya Sharma");
  EXPECT_EQ(book.BookAddressID, 3);
  // The window goes on working: another pick shows and saves as before.
  w.Text1(5)->SetText("12 Mill Road");
  w.Pick("Tom Whitaker");
  EXPECT_EQ(Farm("SELECT BusAddress1 FROM Addresses WHERE AddressID = 3"), QStringList{"12 Mill Road"});
}

// An entry is added with item data 0, meaning no address. It is selected under a QSignalBlocker so
// the pick handling does not run for it.
TEST_F(WindowTest, AnEntryWithoutAnAddressIsRefusedByTheBoxAndThePayButton) {
  Window& w = Open(0);
  w.Names()->AddItem("(no address)");
  w.Names()->SetItemData(w.Names()->NewIndex(), 0);
  {
    const QSignalBlocker quiet(w.Names());
    w.Names()->SetListIndex(w.Names()->NewIndex());
  }
  const QStringList before = Snapshot();
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  // Ticking the box with no address behind the entry unticks it again and shows the first message.
  // The pay button then shows the second, and no details open.
  w.Check2()->SetValue(forms::vbChecked);
  w.Check2_MouseUp();
  EXPECT_EQ(w.Check2()->Value(), forms::vbUnchecked);
  w.cmdEditPays_Click();
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Please Select Record From The Selection Box !");
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, "Select Record From The List");
  EXPECT_EQ(w.payDetailsShown, 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowTest, WithNothingSelectedDeleteAndTheBoxDoNothing) {
  Window& w = Open(0);
  // No name in the demo data starts with Q, so the filtered list is empty and nothing is selected
  // (-1).
  w.FillNameList(false, 0, "Q*");
  ASSERT_EQ(w.Names()->ListIndex(), -1);
  const QStringList before = Snapshot();
  w.cmdDelete_Click();
  // Toggles the box whichever state it started in, so the click steps run either way, yet no box
  // shows and no file changes.
  w.Check2()->SetValue(w.Check2()->Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
  w.Check2_MouseUp();
  w.Check2_LostFocus();
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Wage("SELECT Count(*) FROM Employees"), QStringList{"5"});
}

TEST_F(WindowTest, DataControlErrorsAreShownInsteadOfTheControlsOwnMessage) {
  Window& w = Open(0);
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  int response = 1;
  // The error handlers set the response to 0, so only the window's own box shows and not the data
  // control's message. datPrimaryRS reports in the general error format, datEmployee as "Data
  // error:".
  w.datPrimaryRS_Error(3021, response);
  EXPECT_EQ(response, 0);
  response = 1;
  w.datEmployee_Error(3021, response);
  EXPECT_EQ(response, 0);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Description - No current record.(3021) was generated in frmAddresses.datPrimaryRS_Error");
  EXPECT_EQ(components.messageBox.Calls()[0].detail, "Error 3021");
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, "Data error: No current record.");
}

// Address mode adds no Employees row and no pay button. The farm row is checked after closing,
// with the quote doubled inside the SQL literal and "Vets" as the last name.
TEST_F(WindowTest, AddInAddressModeMakesNoEmployee) {
  Window& w = Open(0);
  components.inputBox.Answer("Hawke's Bay Vets");
  w.cmdAdd_Click();
  EXPECT_EQ(w.Names()->Text(), "Hawke's Bay Vets");
  EXPECT_FALSE(w.Button("cmdEditPays")->Visible());
  ASSERT_TRUE(w.Unload());
  EXPECT_EQ(Farm("SELECT contactlastname, WageFlag FROM Addresses WHERE BusName = 'Hawke''s Bay Vets'"),
            QStringList{"Vets|False"});
  EXPECT_EQ(Wage("SELECT Count(*) FROM Employees WHERE AddressID = " + QString::number(book.BookAddressID)),
            QStringList{"0"});
}

TEST_F(WindowTest, DeleteIsRefusedWhilePaysOrCashbookEntriesExist) {
  // Cashbook rows go to ID 7 and to ID 1. In the demo data Aroha Ngata (1) also has wages and
  // James McKenzie has wages only, so each case meets a different refusal.
  Exec(FarmPath(), {"INSERT INTO Transactions (AddressID, [Date]) VALUES (7, #2026-11-01#)",
                    "INSERT INTO Transactions (AddressID, [Date]) VALUES (1, #2026-11-01#)"});
  Window& w = Open(0);
  const QStringList before = Snapshot();
  struct Case {
    const char* name;
    const char* prompt;
    const char* detail;
  } cases[] = {
      {"Aroha Ngata", "Need to delete Cashbook and Rovevudo entries for Aroha Ngata first", "Wages/Cashbook Data Exists"},
      {"James McKenzie", "Need to delete wages for James McKenzie first", "Wages Exist"},
      {"Waipukurau Farm Supplies Ltd", "Need to delete Cashbook entries for Waipukurau Farm Supplies Ltd first",
       "Cashbook Data Exists"},
  };
  // Each refused delete shows exactly one box, three in all, and the snapshot shows nothing was
  // removed.
  for (const Case& c : cases) {
    w.Pick(c.name);
    components.messageBox.Answer(suite::kAnswerOk);
    w.cmdDelete_Click();
    const suite::MessageBoxCall& call = components.messageBox.Calls().back();
    EXPECT_EQ(call.prompt, c.prompt);
    EXPECT_EQ(call.heading, "Cannot Delete Employee");
    EXPECT_EQ(call.detail, c.detail);
  }
  EXPECT_EQ(components.messageBox.Calls().size(), 3u);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowTest, TheTaxOfficeOfThePayeSettingsIsNotDeleted) {
  dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath());
  // Records ID 6, Inland Revenue, as the PAYE tax office in the farm file before the window opens.
  SavePayeInfo(farm, "PayeAddressID", vb::Variant(6));
  farm.Close();
  Window& w = Open(0);
  const QStringList before = Snapshot();
  w.Pick("Inland Revenue");
  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdDelete_Click();
  const suite::MessageBoxCall& call = OnlyMessage();
  EXPECT_EQ(call.prompt,
            "Inland Revenue is the tax office that PAYE is paid to. Choose another tax office in the PAYE settings first");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Kowhai Downs Station");
  EXPECT_EQ(call.heading, "Cannot Delete Address");
  EXPECT_EQ(call.detail, "PAYE Tax Office");
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.launchFlag);
  EXPECT_EQ(Snapshot(), before);
}

// A fresh employee is added first and given one row in each standing table, so the delete has
// every kind of row to remove.
TEST_F(WindowTest, DeleteRemovesTheAddressWithItsEmployeeAndStandingRows) {
  Window& w = Open(1, 3);
  components.inputBox.Answer("Hemi Walker");
  w.cmdAdd_Click();
  const QString id = QString::number(book.BookAddressID);
  // value(0) gives an empty string when no row came back, which the assertion catches.
  const QString employee = Wage("SELECT EmployeeID FROM Employees WHERE AddressID = " + id).value(0);
  ASSERT_FALSE(employee.isEmpty());
  Exec(WagePath(), {"INSERT INTO EmployeeDeductions (EmployeeID, DeductID, TaxName) VALUES (" + employee + ", 8, Null)",
                    "INSERT INTO EmployerContributions (EmployeeID, ContributionID) VALUES (" + employee + ", 7)",
                    "INSERT INTO LeaveDetails (EmployeeID) VALUES (" + employee + ")"});
  // Answering Yes to the confirmation removes the address and every Employees, deduction,
  // contribution and leave row of that employee.
  components.messageBox.Answer(suite::kAnswerYes);
  w.cmdDelete_Click();
  const suite::MessageBoxCall& call = OnlyMessage();
  EXPECT_EQ(call.prompt, "Are you sure you want to delete Hemi Walker");
  EXPECT_EQ(Farm("SELECT Count(*) FROM Addresses WHERE AddressID = " + id), QStringList{"0"});
  for (const char* table : {"Employees", "EmployeeDeductions", "EmployerContributions", "LeaveDetails"}) {
    EXPECT_EQ(Wage(QString("SELECT Count(*) FROM %1 WHERE EmployeeID = %2").arg(table, employee)), QStringList{"0"})
        << table;
  }
  EXPECT_EQ(w.Listed().size(), 5);
  EXPECT_FALSE(w.Listed().contains("Hemi Walker"));
  // After the delete the first entry is selected, and the book's ID follows that entry's item
  // data.
  EXPECT_EQ(w.Names()->ListIndex(), 0);
  EXPECT_EQ(book.BookAddressID, w.Names()->ItemData(0));
}

TEST_F(WindowTest, AFailedWageSideDeleteLeavesBothFilesAsTheyWere) {
  Window& w = Open(1, 3);
  components.inputBox.Answer("Hemi Walker");
  w.cmdAdd_Click();
  const QStringList before = Snapshot();
  // The wage file now refuses to delete employees. After the Yes, the error box is the second
  // call, and the farm row must survive as well.
  RefuseDeletes(WagePath(), "Employees");
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerOk});
  w.cmdDelete_Click();
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[1];
  EXPECT_TRUE(call.prompt.startsWith("Description - ")) << call.prompt.toStdString();
  EXPECT_TRUE(call.prompt.endsWith(") was generated in frmAddresses.cmdDelete_Click")) << call.prompt.toStdString();
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(w.Names()->Text(), "Hemi Walker");
}

TEST_F(WindowTest, TheHeadingIsStoredByTheChosenEntry) {
  // HeadingSql only builds the UPDATE text for the given value and ID, with the value placed as
  // given, here Null.
  EXPECT_EQ(frmAddresses::HeadingSql("Null", 7),
            "UPDATE DISTINCTROW Addresses SET Addresses.HeadingAccount = Null WHERE (((Addresses.AddressID)=7));");
  Exec(FarmPath(), {"UPDATE Addresses SET HeadingAccount = 123 WHERE AddressID = 7"});
  Window& w = Open(0);
  w.Pick("Waipukurau Farm Supplies Ltd");
  auto* heading = w.Control<forms::ComboBox>("cmbHeading");
  ASSERT_GE(heading->ListCount(), 1);
  ASSERT_EQ(heading->List(0), "None");
  // An entry whose item data is 0 stores nothing.
  heading->AddItem("Nothing behind it");
  heading->SetItemData(heading->NewIndex(), 0);
  heading->SetListIndex(heading->NewIndex());
  w.SavePrimary();
  EXPECT_EQ(Farm("SELECT HeadingAccount FROM Addresses WHERE AddressID = 7"), QStringList{"123"});
  heading->SetListIndex(0);
  w.SavePrimary();
  EXPECT_EQ(Farm("SELECT HeadingAccount FROM Addresses WHERE AddressID = 7"), QStringList{"Null"});
}

// Waipukurau Farm Supplies Ltd (ID 7) has no last name. Ticking "show in Rovevudo" makes one
// Employees row, opens the pay details once, fills the last name from the business name's last
// word and sets WageFlag.
TEST_F(WindowTest, ShowInRovevudoMakesTheEmployeeOnce) {
  Window& w = Open(0);
  w.Pick("Waipukurau Farm Supplies Ltd");
  ASSERT_EQ(w.Text1(4)->Text(), "");
  w.Check2()->SetValue(forms::vbChecked);
  w.Check2_MouseUp();
  w.Check2_LostFocus();
  EXPECT_EQ(Wage("SELECT EmployeeTypeID, PayIntervalID, TaxTypeID FROM Employees WHERE AddressID = 7"),
            QStringList{"1|1|1"});
  EXPECT_EQ(w.payDetailsShown, 1);
  EXPECT_EQ(Farm("SELECT contactlastname, WageFlag FROM Addresses WHERE AddressID = 7"), QStringList{"Ltd|True"});
  EXPECT_TRUE(w.Button("cmdEditPays")->Visible());
  // The mouse pointer is back to default once the tick's steps have finished.
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  // Cleared: the button goes, the Employees row stays.
  w.Check2()->SetValue(forms::vbUnchecked);
  w.Check2_LostFocus();
  EXPECT_FALSE(w.Button("cmdEditPays")->Visible());
  EXPECT_EQ(Wage("SELECT Count(*) FROM Employees WHERE AddressID = 7"), QStringList{"1"});
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A real mouse click reaches the box through Qt events. For Central Hawke's Bay Accountants (ID 8)
// it ticks the box, opens the pay details and makes the employee, as the direct event calls do.
TEST_F(WindowTest, ARealClickOnTheBoxRunsItsSteps) {
  Window& w = Open(0);
  w.Pick("Central Hawke's Bay Accountants");
  QTest::mouseClick(w.Check2(), Qt::LeftButton);
  EXPECT_EQ(w.Check2()->Value(), forms::vbChecked);
  EXPECT_EQ(w.payDetailsShown, 1);
  EXPECT_EQ(Wage("SELECT Count(*) FROM Employees WHERE AddressID = 8"), QStringList{"1"});
}

TEST_F(WindowTest, AHelpContextThatIsNoNumberOpensTheContents) {
  // A help context that is not a number neither fails the load nor shows a box. The window's
  // context stays 0, so F1 asks for context 0 in the book's help file.
  AppendIni("[HELPCONTEXTIDS]\nAddressBook=abc\n");
  Window& w = Open(1, 3);
  EXPECT_FALSE(w.LoadError());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(w.Listed().size(), 5);
  EXPECT_EQ(w.HelpContextID(), 0);
  w.Text1(1)->setFocus();
  QTest::keyClick(w.Text1(1), Qt::Key_F1);
  ASSERT_EQ(components.help.Calls().size(), 1u);
  EXPECT_EQ(components.help.Calls()[0].kind, suite::HelpCall::kContext);
  EXPECT_EQ(components.help.Calls()[0].contextId, 0);
  EXPECT_EQ(components.help.Calls()[0].helpFile, book.BookHelpFile);
  EXPECT_TRUE(book.BookHelpFile.endsWith("/KRPastora.chm")) << book.BookHelpFile.toStdString();
  // Help was shown, so closing the window closes all help windows, recorded as the second help
  // call.
  ASSERT_TRUE(w.Unload());
  ASSERT_EQ(components.help.Calls().size(), 2u);
  EXPECT_EQ(components.help.Calls()[1].kind, suite::HelpCall::kCloseAll);
}

// With the numeric context 4100 and no help shown, closing makes no help call at all.
TEST_F(WindowTest, ANumericHelpContextIsTheWindows) {
  AppendIni("[HELPCONTEXTIDS]\nAddressBook=4100\n");
  Window& w = Open(0);
  EXPECT_EQ(w.HelpContextID(), 4100);
  ASSERT_TRUE(w.Unload());
  EXPECT_TRUE(components.help.Calls().empty());  // no help shown, none closed
}

// The line is written to the file while the notes page is open. Leaving the page without typing
// keeps it, so untouched notes are not written back over the file.
TEST_F(WindowTest, UntouchedNotesKeepALineAddedMeanwhileTypedNotesAreSaved) {
  Window& w = Open(0);
  w.Pick("Priya Sharma");
  w.Tabs()->SetCurrTab(w.NotesPage());
  EXPECT_EQ(w.Notes()->Text(), "");
  Exec(FarmPath(), {"UPDATE Addresses SET notes = '[15/03/2026] Tax code changed to M' WHERE AddressID = 3"});
  w.Tabs()->SetCurrTab(0);
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 3"), QStringList{"[15/03/2026] Tax code changed to M"});
  w.Tabs()->SetCurrTab(w.NotesPage());
  EXPECT_EQ(w.Notes()->Text(), "[15/03/2026] Tax code changed to M");
  w.Notes()->setFocus();
  // Ctrl+End puts the cursor after the loaded line, so the typed text is appended and the whole
  // note is saved on the next page switch.
  QTest::keyClick(w.Notes(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(w.Notes(), " ok");
  w.Tabs()->SetCurrTab(0);
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 3"),
            QStringList{"[15/03/2026] Tax code changed to M ok"});
}

// Notes typed for ID 3 are saved when Tom (ID 4) is picked, and Tom's notes when the window
// closes.
TEST_F(WindowTest, NotesAreSavedWhenAnotherNameIsPickedAndOnClosing) {
  Window& w = Open(0);
  w.Pick("Priya Sharma");
  w.Tabs()->SetCurrTab(w.NotesPage());
  w.Notes()->setFocus();
  QTest::keyClicks(w.Notes(), "Call after lambing");
  w.Pick("Tom Whitaker");
  EXPECT_EQ(w.Notes()->Text(), "");
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 3"), QStringList{"Call after lambing"});
  QTest::keyClicks(w.Notes(), "Ute");
  ASSERT_TRUE(w.Unload());
  EXPECT_EQ(Farm("SELECT notes FROM Addresses WHERE AddressID = 4"), QStringList{"Ute"});
}

TEST_F(WindowTest, AFailedSaveKeepsTheShownAddressAndPage) {
  Window& w = Open(1, 3);
  // Every primary save now raises 3021. The pick reports it under cmbName_Click and stays on
  // Priya's address and ID.
  w.failPrimary = true;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk, suite::kAnswerOk});
  w.Pick("Tom Whitaker");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Description - No current record.(3021) was generated in frmAddresses.cmbName_Click");
  EXPECT_EQ(w.Names()->Text(), "Priya Sharma");
  EXPECT_EQ(w.Text1(3)->Text(), "Priya");
  EXPECT_EQ(book.BookAddressID, 3);
  // A page switch stays on the page, reported under the old name too.
  w.Tabs()->SetCurrTab(w.NotesPage());
  EXPECT_EQ(w.Tabs()->CurrTab(), 0);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt,
            "Description - No current record.(3021) was generated in frmAddresses.Tab1_Click");
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(w.updatesEnabled());
  // Closing stays open.
  EXPECT_FALSE(w.Unload());
  EXPECT_TRUE(w.Loaded());
  // Cleared so the TearDown unload can save and close.
  w.failPrimary = false;
}

// A farm file that another program holds locked, or that cannot be written at all: the user is
// told that the page was not saved, and the window closes all the same.
TEST_F(WindowTest, AFileThatCannotBeWrittenIsToldAndTheWindowStillCloses) {
  // The read-only and locked errors, each raised by the primary save as the window closes.
  const struct {
    int number;
    const char* text;
  } cases[] = {{3027, "Cannot update.  Database or object is read-only."}, {3218, "Could not update; currently locked."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Each round opens a new window, replacing the one closed in the round before.
    Window& w = Open(1, 3);
    w.failPrimary = true;
    w.failPrimaryNumber = c.number;
    w.failPrimaryText = c.text;
    const size_t before = components.messageBox.Calls().size();
    components.messageBox.Answer(suite::kAnswerOk);
    // Despite the failing save, Unload returns true and exactly one box names Form_Unload with the
    // error's text and number.
    EXPECT_TRUE(w.Unload());
    EXPECT_FALSE(w.Loaded());
    ASSERT_EQ(components.messageBox.Calls().size(), before + 1);
    EXPECT_EQ(components.messageBox.Calls().back().prompt,
              QString("Description - %1(%2) was generated in frmAddresses.Form_Unload").arg(c.text).arg(c.number));
  }
}

// Starting in employees mode ticks the box, which saves the page shown: with nothing shown yet,
// nothing is written, so a farm file that refuses every change starts without a message.
TEST_F(WindowTest, StartingInEmployeesModeWritesNothingToTheFarmFile) {
  // Adds a WAGE section with AllEmployees=N to the ini. Each round opens with no address (0) and
  // with ID 3.
  AppendIni("[WAGE]\r\nAllEmployees=N\r\n");
  for (const int addressID : {0, 3}) {
    SCOPED_TRACE(addressID);
    // Any update to Addresses aborts. The trigger is dropped before closing, so the close's own
    // save can succeed, and it is made again in the next round.
    RawSql(FarmPath(), "CREATE TRIGGER refuse_update BEFORE UPDATE ON Addresses BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Window& w = Open(1, addressID);
    EXPECT_EQ(w.Control<forms::CheckBox>("chk_employee")->Value(), forms::vbChecked);
    EXPECT_TRUE(components.messageBox.Calls().empty());
    RawSql(FarmPath(), "DROP TRIGGER refuse_update;");
    EXPECT_TRUE(w.Unload());
  }
}

// The employee picker as the wage book starts it: the pay details of two members looked at on
// both tabs, then the window closed, write nothing to either file.
TEST_F(WindowTest, PayDetailsOnlyLookedAtInThePickerWriteNothing) {
  // Dumps covers both files whole, so any write at all would show in the comparison.
  const QString before = Dumps(FarmPath(), WagePath());
  Window& w = Open(1, 2);  // James McKenzie
  auto* payTabs = w.PayEditor().tabWages();
  w.Tabs()->SetCurrTab(w.PayPage());
  payTabs->SetCurrTab(1);
  payTabs->SetCurrTab(0);
  // Picking another member keeps the pay page up. Mere Tipene is ID 5.
  w.Pick("Mere Tipene");
  ASSERT_EQ(book.BookAddressID, 5);
  ASSERT_EQ(w.Tabs()->CurrTab(), w.PayPage());
  payTabs->SetCurrTab(1);
  w.Tabs()->SetCurrTab(0);
  w.Tabs()->SetCurrTab(w.PayPage());
  ASSERT_TRUE(w.Unload());
  EXPECT_EQ(Dumps(FarmPath(), WagePath()), before);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Inland Revenue has no last name. Closing stores "Revenue", the business name's last word.
TEST_F(WindowTest, ClosingFillsAnEmptyLastNameFromTheBusinessName) {
  Window& w = Open(0);
  w.Pick("Inland Revenue");
  ASSERT_EQ(w.Text1(4)->Text(), "");
  ASSERT_TRUE(w.Unload());
  EXPECT_EQ(Farm("SELECT ContactLastName FROM Addresses WHERE AddressID = 6"), QStringList{"Revenue"});
}

TEST_F(WindowTest, AFailedLoadLeavesOnlyClose) {
  // The files open; what the window reads of them fails.
  Exec(FarmPath(), {"DROP TABLE Addresses"});
  components.messageBox.Answer(suite::kAnswerOk);
  Window& w = Open(0);
  EXPECT_TRUE(w.LoadError());
  EXPECT_TRUE(OnlyMessage().prompt.endsWith("was generated in frmAddresses.Form_Load")) << OnlyMessage().prompt.toStdString();
  // After the failed load, adding and the name list are disabled while Close still works and
  // unloads the window.
  EXPECT_FALSE(w.Button("cmdAdd")->isEnabled());
  EXPECT_FALSE(w.Names()->isEnabled());
  EXPECT_TRUE(w.Button("cmdClose")->isEnabled());
  w.Button("cmdClose")->click();
  EXPECT_FALSE(w.Loaded());
}

TEST_F(WindowTest, ThePickerReportsTheNamePickedToTheWageWindow) {
  // The wage window writes what it receives to received.txt.
  StartWageWindow("received.txt");

  QStringList seen;
  // Runs when the picker shows. It records the caption and the name first shown, picks Priya
  // Sharma and closes through cmdClose.
  WhenShown([&seen](frmAddresses& picker) {
    seen << picker.Caption();
    auto* names = picker.Control<forms::ComboBox>("cmbName");
    seen << names->Text();
    names->SetListIndex(names->findText("Priya Sharma"));
    picker.Control<forms::CommandButton>("cmdClose")->click();
  });
  // The picker starts on ID 1, Aroha Ngata. It returns ID 3 through the reference and reports
  // "message 3 0" to the wage window.
  std::int32_t id = 1;
  RunEmployeePicker(book, id);
  EXPECT_EQ(seen, (QStringList{"Employees", "Aroha Ngata"}));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(temp.ReadLines("received.txt"), QStringList{"message 3 0"});
}

}  // namespace
}  // namespace addressbook::test
