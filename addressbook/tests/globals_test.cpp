// The address book's settings, help lookups, name splitting, pay-rate caption and messages.
#include "addressbook/AddressGlobals.h"
#include "addressbook/basAddress.h"
#include "addressbook/krHelpFile.h"
#include "addressbook/tests/fixture.h"
#include "platform/vb/Conversions.h"
#include "tests/support/ErrorBoxes.h"

#include <QCoreApplication>

namespace addressbook::test {
namespace {

using GlobalsTest = BookTest;

// Only "y" or "Y" turns EmployeeOnly off. "Yes", an empty value and a missing key all keep it
// true.
TEST_F(GlobalsTest, EmployeeOnlyIsFalseOnlyForY) {
  struct Case {
    const char* ini;
    bool employeeOnly;
  } cases[] = {
      {"[WAGE]\r\nAllEmployees=y\r\n", false},
      {"[WAGE]\r\nAllEmployees=Y\r\n", false},
      {"[WAGE]\r\nAllEmployees=N\r\n", true},
      {"[WAGE]\r\nAllEmployees=\r\n", true},
      {"[WAGE]\r\nAllEmployees=Yes\r\n", true},
      {"[START]\r\nFirm=Korimo\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    EXPECT_EQ(BookSettings(book).EmployeeOnly(), c.employeeOnly);
  }
}

// Both data files resolve into the fixture's public data folder.
TEST_F(GlobalsTest, SettingsNameTheDataFiles) {
  EXPECT_EQ(BookSettings(book).DatabaseName(), FarmPath());
  EXPECT_EQ(BookSettings(book).WageDataBase(), WagePath());
}

TEST_F(GlobalsTest, HelpFileComesFromTheModulesDatabase) {
  // Blanks are trimmed from both ends of the menu-1 row, and the menu-2 row is never read.
  Exec(ModulesPath(), {"DELETE FROM Help",
                       "INSERT INTO Help (module, mnuNumber, commandline) VALUES ('ALL', 1, '  Farm.chm  ')",
                       "INSERT INTO Help (module, mnuNumber, commandline) VALUES ('ALL', 2, 'Other.chm')"});
  EXPECT_EQ(GetHelpFileName(), "Farm.chm");
  // A module without a row gets the default with no report. The quote in "It's" is escaped in the
  // query, so that lookup does not fail either.
  EXPECT_EQ(GetHelpCommandLine("WAGE"), "KRPastora.chm");
  EXPECT_EQ(GetHelpCommandLine("It's"), "KRPastora.chm");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(GlobalsTest, HelpFileWithoutRowIsTheSuitesOwn) {
  // Only a menu-2 row exists, so the default comes back with nothing logged.
  Exec(ModulesPath(), {"DELETE FROM Help", "INSERT INTO Help (module, mnuNumber, commandline) VALUES ('ALL', 2, 'x')"});
  EXPECT_EQ(GetHelpFileName(), "KRPastora.chm");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(GlobalsTest, MissingModulesDatabaseOrNullCommandLineIsReportedOnce) {
  // ModuleFileName points at a file that does not exist. Two OK answers are queued, but only one
  // error box appears.
  WriteIni("[KORIMO]\r\nModuleFileName=" + temp.Path("nowhere/Modules.mdb").toUtf8() + "\r\n");
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  EXPECT_EQ(GetHelpFileName(), "KRPastora.chm");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("GetHelpCommandLine"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Could not find file", "GetHelpCommandLine"));

  // Clearing the ini sends the lookup back to the common folder's Modules.mdb.
  WriteIni("");
  // A menu-1 row with no commandline holds Null, which is reported as error 94.
  Exec(ModulesPath(), {"DELETE FROM Help", "INSERT INTO Help (module, mnuNumber) VALUES ('ALL', 1)"});
  EXPECT_EQ(GetHelpFileName(), "KRPastora.chm");
  ASSERT_EQ(components.errorLog.Reports().size(), 2u);
  EXPECT_EQ(components.errorLog.Reports()[1].number, 94);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[1], "Invalid use of Null", "GetHelpCommandLine"));
}

TEST_F(GlobalsTest, HelpProgramFolderIsTheConfiguredOneElseTheProgramsOwn) {
  // With no ProgramDirectory set, the program's own folder is used.
  EXPECT_EQ(GetHelpProgramFolder(), QCoreApplication::applicationDirPath());
  WriteIni("[KORIMO]\r\nProgramDirectory=" + temp.Path("prog").toUtf8() + "\r\n");
  EXPECT_EQ(GetHelpProgramFolder(), temp.Path("prog"));
}

TEST_F(GlobalsTest, ModulesDatabaseFallsBackToTheCommonFolder) {
  EXPECT_EQ(GetModulesDatabase(), ModulesPath());
}

// A trailing blank stays with the last name, a leading blank is dropped, and an empty name gives
// empty. With false, the first word comes back, or the whole name when it has one word.
TEST(SplitNameTest, LastNameIsTheTextAfterTheLastInnerBlank) {
  struct Case {
    const char* name;
    const char* last;
  } cases[] = {
      {"John Smith", "Smith"}, {"Anna Maria Smith", "Smith"}, {"Smith", "Smith"},
      {"", ""},                {"John Smith ", "Smith "},     {"Smith ", "Smith "},
      {" Smith", "Smith"},     {"a b", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitName(c.name, true), c.last);
  }
  EXPECT_EQ(SplitName("John Smith", false), "John");
  EXPECT_EQ(SplitName("Smith", false), "Smith");
}

TEST_F(GlobalsTest, AddressUnitsCaptionsThePayRateAndKeepsTheUnit) {
  // Shepherd has no unit, and Manager is paid by the week.
  Exec(WagePath(), {"INSERT INTO EmployeeAwardType (EmployeeType, UnitOfPay) VALUES ('Shepherd', Null)",
                    "INSERT INTO EmployeeAwardType (EmployeeType, UnitOfPay) VALUES ('Manager', 'Week')"});
  dao::Database wage = dao::DBEngine().OpenDatabase(WagePath());
  // Ordered by EmployeeType, Manager comes before Shepherd, which sets the order of the two reads
  // below.
  dao::Recordset ids = wage.OpenRecordset("SELECT EmployeeTypeID FROM EmployeeAwardType ORDER BY EmployeeType",
                                          dao::dbOpenSnapshot);
  const std::int32_t manager = vb::CLng(ids.Fields(0).Value());
  ids.MoveNext();
  const std::int32_t shepherd = vb::CLng(ids.Fields(0).Value());
  ids.Close();

  // A Null unit reads as Hour, and CurrentPayUnit keeps the unit of the last type found.
  EXPECT_EQ(AddressUnits(book, shepherd, wage), "Pay Rate (per Hour)");
  EXPECT_EQ(book.CurrentPayUnit, "Hour");
  EXPECT_EQ(AddressUnits(book, manager, wage), "Pay Rate (per Week)");
  EXPECT_EQ(book.CurrentPayUnit, "Week");
  // Id 0 and an unknown id give an empty caption and leave CurrentPayUnit at Week, with no report
  // and no box.
  EXPECT_EQ(AddressUnits(book, 0, wage), "");
  EXPECT_EQ(AddressUnits(book, 9999, wage), "");
  EXPECT_EQ(book.CurrentPayUnit, "Week");
  EXPECT_TRUE(components.errorLog.Reports().empty());

  EXPECT_TRUE(components.messageBox.Calls().empty());

  // Without the table the lookup fails: it gives an empty caption, one report ending in "
  // AddressUnits" and one error box.
  wage.Execute("DROP TABLE EmployeeAwardType");
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_EQ(AddressUnits(book, shepherd, wage), "");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" AddressUnits"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0],
                                       "The database engine cannot find the input table", "AddressUnits"));
  wage.Close();
}

TEST_F(GlobalsTest, MessagesPassTheirSevenValues) {
  WriteIni("[START]\r\nFirm=Rovevudo Station\r\n");
  // LoadAddressPrompts reads the firm name, which becomes the title of every box except
  // MsgSelectFromList's.
  LoadAddressPrompts(book);
  const QString firm = "Rovevudo Station";
  struct Case {
    std::function<void()> call;
    suite::MessageBoxCall expected;
  };
  // Builds an expected call; every box here has the launch flag set.
  auto box = [](QString prompt, int buttons, QString title, QString heading, QString detail, int style) {
    suite::MessageBoxCall c;
    c.prompt = prompt;
    c.buttons = buttons;
    c.title = title;
    c.heading = heading;
    c.detail = detail;
    c.style = style;
    c.launchFlag = true;
    return c;
  };
  // The delete confirmation is the only case with other buttons and style. MsgDataError(6) turns
  // the number into its description, Overflow.
  const std::vector<Case> cases = {
      {[] { MsgSelectionRequired(); },
       box("Please Select Record From The Selection Box !", 0, firm, "Selection Required", "", 6)},
      {[this] { MsgNoNameEntered(book); },
       box("Enter the Company/Employee name for the New Entry", 0, firm, "No Name Entered!", "", 6)},
      {[] { ConfirmDeleteAddress("Smith Farm"); },
       box("Are you sure you want to delete Smith Farm", 4, firm, "Confirm Deletion?", "", 9)},
      {[] { MsgWagesExist("Ann"); },
       box("Need to delete wages for Ann first", 0, firm, "Cannot Delete Employee", "Wages Exist", 6)},
      {[] { MsgCashbookExists("Ann"); },
       box("Need to delete Cashbook entries for Ann first", 0, firm, "Cannot Delete Employee", "Cashbook Data Exists",
           6)},
      {[] { MsgWagesAndCashbookExist("Ann"); },
       box("Need to delete Cashbook and Rovevudo entries for Ann first", 0, firm, "Cannot Delete Employee",
           "Wages/Cashbook Data Exists", 6)},
      {[] { MsgSelectFromList(); }, box("Select Record From The List", 0, "", "Selection Required", "", 6)},
      {[] { MsgDataError(6); }, box("Data error: Overflow", 0, firm, "An Error has Occurred", "", 6)},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // An OK answer is queued before each call so that the box returns at once.
    components.messageBox.Answer(suite::kAnswerOk);
    cases[i].call();
    ASSERT_EQ(components.messageBox.Calls().size(), i + 1);
    const suite::MessageBoxCall& got = components.messageBox.Calls()[i];
    const suite::MessageBoxCall& want = cases[i].expected;
    EXPECT_EQ(got.prompt, want.prompt);
    EXPECT_EQ(got.buttons, want.buttons);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.heading, want.heading);
    EXPECT_EQ(got.detail, want.detail);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.launchFlag, want.launchFlag);
  }
}

TEST_F(GlobalsTest, ConfirmDeleteIsTrueOnlyForYes) {
  // Yes gives true; No and OK both give false.
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerNo, suite::kAnswerOk});
  EXPECT_TRUE(ConfirmDeleteAddress("Smith Farm"));
  EXPECT_FALSE(ConfirmDeleteAddress("Smith Farm"));
  EXPECT_FALSE(ConfirmDeleteAddress("Smith Farm"));
}

}  // namespace
}  // namespace addressbook::test
