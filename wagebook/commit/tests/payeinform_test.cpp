// The account check before posting: the four PAYE accounts must exist, else the PAYE payment
// settings window is shown until they do or the user gives up.
#include "wagebook/commit/PAYEinform.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "wagebook/commit/frmPayeInfo.h"
#include "wagebook/commit/tests/commit_support.h"
#include "tests/support/ErrorBoxes.h"

namespace wagebook {
namespace {

using test::ModalDriver;

const QString kNeedAccounts =
    "Need account information to update the Cashbook\r\n\r\nOR Cancel then turn 'Update Cashbook' off to continue";

class PayeInformTest : public test::FarmTest {
 protected:
  // Selects a list entry by the text it shows, not by its stored account id. ASSERT_GE leaves only
  // Choose, so a missing entry fails the test while the caller still goes on to press OK.
  static void Choose(forms::ComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->SetListIndex(index);
  }
  // Then queues one action for each showing of the window, in order, and Shown counts the
  // showings. Two queued actions with Shown() == 2 mean the window was shown once per action.
  ModalDriver<frmPayeInfo> window{"frmPayeInfo"};
};

// An empty string from EnsureWageAccounts means posting goes on. Neither the defaults nor a valid
// row may open the window, ask anything or log an error.
TEST_F(PayeInformTest, ValidAccountsOrNoRowPassWithoutWindowOrMessage) {
  suite::ScopedComponents components;
  EXPECT_EQ(EnsureWageAccounts(nullptr), "");  // no row: the defaults, which the chart holds
  SetAccounts(401001, 401002, 401005, 401008);
  EXPECT_TRUE(CheckWageAccounts(db));
  EXPECT_EQ(EnsureWageAccounts(nullptr), "");
  EXPECT_EQ(window.Shown(), 0);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Any one of the four set to 999999 or -1 fails the check. The last row passes with four other
// ids, so the check is not bound to one fixed set of accounts.
TEST_F(PayeInformTest, WhichAccountsFailTheCheck) {
  struct Case {
    int wage, paye, payment, adjust;
    bool ok;
  } cases[] = {
      {401001, 401002, 401005, 401008, true},  {999999, 401002, 401005, 401008, false},
      {401001, 401002, 401005, 999999, false}, {401001, -1, 401005, 401008, false},
      {401001, 401002, 401005, -1, false},     {201000, 401000, 610000, 467000, true},
  };
  suite::ScopedComponents components;
  for (const Case& c : cases) {
    SetAccounts(c.wage, c.paye, c.payment, c.adjust);
    EXPECT_EQ(CheckWageAccounts(db), c.ok) << c.wage << " " << c.paye << " " << c.payment << " " << c.adjust;
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// With no PayeInfo row the defaults are checked, and the [TAX] ini section can override one of
// them. Deleting Secondary Codes 401005 fails the restored defaults, so that id is among them and
// is looked up there.
TEST_F(PayeInformTest, WithoutARowTheConfiguredDefaultsAreChecked) {
  suite::ScopedComponents components;
  EXPECT_TRUE(CheckWageAccounts(db));
  SetIni("[TAX]\r\nWageAccount=999999\r\n");
  EXPECT_FALSE(CheckWageAccounts(db));
  db.Execute("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] = 401005", dao::dbFailOnError);
  SetIni("");
  EXPECT_FALSE(CheckWageAccounts(db));
}

// One showing fixes the account: picking "PAYE : Wage Account" by its text stores 401001. An OK
// that fixes the account asks nothing further.
TEST_F(PayeInformTest, MissingAccountOpensTheWindowAndOkWithTheAccountSetGoesOn) {
  SetAccounts(999999, 401002, 401005, 401008);
  suite::ScopedComponents components;
  window.Then([](frmPayeInfo& w) {
    Choose(w.cmbWage1, "PAYE : Wage Account");
    w.cmdOK->SetValue(true);
  });
  EXPECT_EQ(EnsureWageAccounts(nullptr), "");
  EXPECT_EQ(window.Shown(), 1);
  EXPECT_EQ(vb::CLng(Stored("WageAccount")), 401001);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// Cancel ends the loop at once with "Cancelled". The only message box is the window's own "Cancel
// Selected", answered OK here, and the "Information Required" prompt never appears.
TEST_F(PayeInformTest, CancelInTheWindowGivesUpAtOnce) {
  SetAccounts(999999, 401002, 401005, 401008);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  window.Then([](frmPayeInfo& w) { w.cmdCancel->SetValue(true); });
  EXPECT_EQ(EnsureWageAccounts(nullptr), "Cancelled");
  EXPECT_EQ(window.Shown(), 1);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);  // the window's own message only
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "Cancel Selected");
}

// The first answer, OK, reopens the window. The second, Cancel, gives up, so there are two
// showings and two identical prompts.
TEST_F(PayeInformTest, OkWithoutAFixAsksAndShowsTheWindowAgainOrGivesUp) {
  SetAccounts(401001, 401002, -1, 401008);
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerCancel});
  // The window chooses an account for the Null one (its first entry when none matches), so the
  // test puts a missing one back before OK.
  auto breakPayment = [this](frmPayeInfo& w) {
    w.cmdOK->SetValue(true);
    // Breaks the payment account again, so the recheck after this OK still fails.
    db.Execute("UPDATE PayeInfo SET PaymentAccount = 999999", dao::dbFailOnError);
  };
  window.Then(breakPayment);
  window.Then(breakPayment);
  EXPECT_EQ(EnsureWageAccounts(nullptr), "Cancelled");
  EXPECT_EQ(window.Shown(), 2);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  for (const suite::MessageBoxCall& call : components.messageBox.Calls()) {
    EXPECT_EQ(call.prompt, kNeedAccounts);
    EXPECT_EQ(call.buttons, 1);
    EXPECT_EQ(call.title, "Korimo");
    EXPECT_EQ(call.heading, "Information Required");
    EXPECT_EQ(call.detail, "");
    EXPECT_EQ(call.style, 6);
    EXPECT_TRUE(call.launchFlag);
  }
}

// An OK that leaves the adjust account failing draws one prompt, answered OK. The second showing
// picks "PAYE : Adjust Account", which stores 401008 and ends with "".
TEST_F(PayeInformTest, SecondWindowCanSetTheAccounts) {
  SetAccounts(401001, 401002, 401005, 999999);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  window.Then([this](frmPayeInfo& w) {
    w.cmdOK->SetValue(true);
    db.Execute("UPDATE PayeInfo SET AdjustAccount = 999999", dao::dbFailOnError);
  });
  window.Then([](frmPayeInfo& w) {
    Choose(w.cmbAdjust, "PAYE : Adjust Account");
    w.cmdOK->SetValue(true);
  });
  EXPECT_EQ(EnsureWageAccounts(nullptr), "");
  EXPECT_EQ(window.Shown(), 2);
  EXPECT_EQ(vb::CLng(Stored("AdjustAccount")), 401008);
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
}

// With the PayeInfo table gone, the check returns false instead of throwing. It logs one report
// with a nonzero error number and shows one error box naming the engine's message and the
// procedure.
TEST_F(PayeInformTest, CheckErrorsAreReportedAndShownWithTheResultSoFar) {
  suite::ScopedComponents components;
  db.Execute("DROP TABLE PayeInfo", dao::dbFailOnError);
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(CheckWageAccounts(db));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const suite::ErrorReport& report = components.errorLog.Reports()[0];
  EXPECT_NE(report.number, 0);
  // The procedure name follows its source after two spaces, so the match includes both spaces.
  EXPECT_TRUE(report.sourceAndProcedure.endsWith("  CheckWageAccounts")) << report.sourceAndProcedure.toStdString();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0],
                                       "The database engine cannot find the input table", "CheckWageAccounts"));
}

// Pointing DataFileName at a missing file makes the window's load fail. ShowPayeInfo passes the
// VbError up with the file-not-found number.
TEST_F(PayeInformTest, WindowLoadErrorsReachTheCaller) {
  suite::ScopedComponents components;
  SetIni("[KORIMO]\r\nDataFileName=" + temp.Path("missing/Farm32.mdb").toUtf8() + "\r\n");
  int number = 0;
  try {
    ShowPayeInfo(db, nullptr);
  } catch (const vb::VbError& e) {
    number = e.Number();
  }
  EXPECT_EQ(number, dao::kErrFileNotFound);
  // After the failure the mouse pointer is back to default, no form is left open and the window
  // never counts as shown. EnsureWageAccounts also lets the error through rather than returning a
  // result.
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  EXPECT_EQ(window.Shown(), 0);
  EXPECT_TRUE(forms::Forms().isEmpty());
  EXPECT_THROW(EnsureWageAccounts(nullptr), vb::VbError);
}

}  // namespace
}  // namespace wagebook
