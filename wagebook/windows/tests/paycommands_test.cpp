// The main wage window's pay commands on the demo data set: the memo, the history and the commit
// dialog opened from their buttons, the tax-code rule of New Zealand pays, deleting a pay with its
// lines, and a date chosen in the calendar.
#include "WageWindowFixture.h"

#include "wagebook/commit/frmCommit.h"
#include "wagebook/commit/tests/commit_support.h"
#include "wagebook/windows/basPayChanges.h"
#include "wagebook/windows/frmAddEdit.h"
#include "wagebook/windows/frmMemo.h"
#include "wagebook/windows/frmQuickView.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Form.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "wagebook/core/modPayDetails.h"

#include <sqlite3.h>

#include <QWindow>

#include <functional>

namespace wagebook {
namespace {

using test::ModalDriver;

// The seven tables a pay is kept in, with Wages first. Rows counts them in this order, so
// Rows(id)[0] is the pay's own Wages row and a fully deleted pay gives seven zeros.
const char* const kPayTables[] = {
    "Wages",     "PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails", "ContributionDetails",
    "TaxDetails"};

class PayCommandsTest : public test::WageWindowTest {
 protected:
  // James McKenzie shown, on his last pay, with PAYE worked out as the program does it.
  void StartOnJames() {
    Start();
    windows.onReCalcPAYE = nullptr;  // the core's own routine
    Choose("McKenzie, James");
    // calls is cleared after the choice, so whatever choosing the employee put there is not seen
    // by the test.
    calls.clear();
  }
  // Counts the pays of every employee, not only the one shown.
  int Pays() { return vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages"))); }
  // Rows of each pay table for one pay.
  std::vector<int> Rows(int wageID) {
    std::vector<int> rows;
    for (const char* table : kPayTables)
      rows.push_back(
          vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM %1 WHERE WageID = %2").arg(table).arg(wageID))));
    return rows;
  }
  // Every line table given one more row for the pay, so that each delete has something to remove.
  void GiveEveryKindALine(int wageID) {
    // Rows counts only by WageID, so what each insert must carry is the pay's id. The pay line is
    // 1 hour at 43.5, giving 43.5.
    Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) "
                        "VALUES (%1, 2, 1, 43.5, 43.5)")
             .arg(wageID));
    Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) "
                        "VALUES (%1, 1, 10, 1, 10)")
             .arg(wageID));
    Wage(QStringLiteral("INSERT INTO NonTaxAllowDetails (WageID, NonTaxNameID, Amountcalcon, NonTaxRate, NonTaxAllow) "
                        "VALUES (%1, 1, 5, 1, 5)")
             .arg(wageID));
    Wage(QStringLiteral("INSERT INTO DeductionDetails (WageID, DeductNameID) VALUES (%1, 8)").arg(wageID));
    Wage(QStringLiteral("INSERT INTO ContributionDetails (WageID) VALUES (%1)").arg(wageID));
    Wage(QStringLiteral("INSERT INTO TaxDetails (WageID) VALUES (%1)").arg(wageID));
  }
  // A trigger of the test's own on the wage file.
  void Sqlite(const QByteArray& sql) {
    // Opens a connection of its own to the wage file, and if that fails the ASSERT ends the helper
    // at once. An error text from sqlite3_exec is printed with the failed check and then freed;
    // sqlite3_free accepts null when there was none.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(test::WagePath(temp).toUtf8().constData(), &raw), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(raw);
  }
  // A Null Reference makes the pay uncommitted; the delete tests show that a Reference of "" is
  // taken the same way.
  void Uncommit(int wageID) { Wage(QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = %1").arg(wageID)); }
  void SetCountry(const char* code) {
    // Written to the WINDOWS section of the ini file; "64" brings in the tax-code rule and "61"
    // does not.
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QString::fromLatin1(code), GetIniPath());
  }
  // The employee's entry read again, after a change made behind the window's back.
  void ReadListsAgain(std::int32_t address) { window->GotMessage(address); }
  // The stored date of one pay, read straight from the wage file.
  vb::Date StoredDate(int wageID) {
    return vb::CDate(WageValue(QStringLiteral("SELECT [Date] FROM Wages WHERE WageID = %1").arg(wageID)));
  }
};

// --- the windows of the buttons -------------------------------------------------------------------

TEST_F(PayCommandsTest, MemoEditsTheShownPaysMemoInItsModalWindow) {
  StartOnJames();
  const int shown = ShownWageID();
  // The driver is set up before the click. Its Then handler runs while the memo is shown, and
  // Shown counts how often it appeared.
  ModalDriver<frmMemo> memo{QStringLiteral("frmMemo")};
  memo.Then([this](frmMemo& m) {
    EXPECT_TRUE(m.isModal() || m.windowModality() != Qt::NonModal);
    ASSERT_NE(m.windowHandle(), nullptr);
    EXPECT_EQ(m.windowHandle()->transientParent(), window->windowHandle()) << "owned by the wage window";
    // The text is typed and the save button's value set, and the text then lands in the pay's
    // Details column.
    m.txtMemo->SetText(QStringLiteral("Fencing week"));
    m.cmdSave->SetValue(true);
  });
  QTest::mouseClick(c->cmdMemo, Qt::LeftButton);
  EXPECT_EQ(memo.Shown(), 1);
  EXPECT_EQ(vb::CStr(WageValue(QStringLiteral("SELECT Details FROM Wages WHERE WageID = %1").arg(shown))),
            "Fencing week");
}

TEST_F(PayCommandsTest, HistoryWritesThePendingChangeOfAnUncommittedPayAndOpensModeless) {
  StartOnJames();
  const int shown = ShownWageID();
  // When committed, Gross keeps its stored 1305 even though the label says 1400. When uncommitted,
  // the history button writes the label's 1400 first.
  struct Case {
    bool committed;
    double stored;
  } cases[] = {{true, 1305}, {false, 1400}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.committed ? "committed" : "uncommitted");
    if (!k.committed) {
      Uncommit(shown);
      // After Requery the record is moved to the last again, so the pay shown is still the
      // employee's last.
      Requery();
      c->datPays->Recordset().MoveLast();
    }
    // A caption changed on the window but not yet written.
    c->lblGross->SetCaption(QStringLiteral("1400"));
    QTest::mouseClick(c->cmdQuick, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(vb::CDbl(WageValue(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = %1").arg(shown))),
                     k.stored);
    auto* history = window->findChild<frmQuickView*>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->windowModality(), Qt::NonModal);
    EXPECT_EQ(history->EmployeeID, 2);
    // Unloaded and deferred deletes flushed, so findChild in the next round can't find this
    // round's history window.
    history->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PayCommandsTest, CommitShowsThePayslipThenTheCommitDialogModallyOverTheWindow) {
  StartOnJames();
  const int shown = ShownWageID();
  Uncommit(shown);
  Requery();
  c->datPays->Recordset().MoveLast();
  window->lblGross_Click();
  ModalDriver<frmCommit> dialog{QStringLiteral("frmCommit")};
  // Inside the dialog, the take-home detail is already the shown kind, and Cancel closes the
  // dialog without committing.
  dialog.Then([this](frmCommit& d) {
    EXPECT_TRUE(d.isModal() || d.windowModality() != Qt::NonModal);
    EXPECT_EQ(session.CurrentDetailKind, kDetailTakeHome) << "the payslip is shown first";
    d.cmdCancel->SetValue(true);
  });
  QTest::mouseClick(c->cmdPrintPay, Qt::LeftButton);
  EXPECT_EQ(dialog.Shown(), 1);
  // No form named frmCommit may remain once the dialog has closed.
  for (forms::Form* f : forms::Forms()) EXPECT_NE(f->objectName(), "frmCommit") << "released when closed";
  // Cancelled, so the pay's Reference stays Null and no message box was raised.
  EXPECT_TRUE(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(shown)).IsNull());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// --- the tax-code rule -----------------------------------------------------------------------------

TEST_F(PayCommandsTest, ANewZealandEmployeeWithoutATaxCodeGetsNoPayAndNoCommit) {
  StartOnJames();
  // The tax code is cleared in the file and the entry read again, so the window works from the
  // changed employee.
  Wage(QStringLiteral("UPDATE Employees SET TaxCode = Null WHERE EmployeeID = 2"));
  ReadListsAgain(2);
  Uncommit(ShownWageID());
  Requery();
  c->datPays->Recordset().MoveLast();
  int oneOffDialogs = 0;
  // The one-off dialog is replaced by a counter, so the test sees whether it would have opened.
  windows.onShowOneOffDialog = [&oneOffDialogs](WageSession&, WageControls&, vb::Date) { ++oneOffDialogs; };
  enum Command { kAdd, kOneOff, kCommit };
  const auto click = [this](Command command) {
    switch (command) {
      case kAdd: window->cmdAddPay_Click(); break;
      case kOneOff: window->cmdOneOff_Click(); break;
      case kCommit: window->cmdPrintPay_Click(); break;
    }
  };
  struct Case {
    const char* name;
    Command command;
    bool paye;  // PayeEditable set before the refusal
  } cases[] = {{"Add", kAdd, true}, {"One Off", kOneOff, true}, {"Commit", kCommit, false}};
  // Add and One Off turn PayeEditable on before refusing, while Commit refuses with it still off.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetCountry("64");
    const int pays = Pays();
    const int oneOffsBefore = oneOffDialogs;
    const std::size_t seen = components.messageBox.Calls().size();
    // PayeEditable is reset each round, so its state after the refusal shows which command set it.
    wagebook::SetPayeEditable(session, false);
    ModalDriver<frmCommit> dialog{QStringLiteral("frmCommit")};
    // OK is the reply for the Missing Tax Code box.
    components.messageBox.Answer(suite::kAnswerOk);
    click(k.command);
    ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
    const suite::MessageBoxCall& call = components.messageBox.Calls()[seen];
    EXPECT_EQ(call.heading, "Missing Tax Code");
    EXPECT_EQ(call.prompt, "This employee doesn't have a valid Tax Code entered.\r\n\r\nPlease Enter a valid Tax Code");
    EXPECT_EQ(call.buttons, 0);
    EXPECT_EQ(call.style, 3);
    // Refused: no pay is added, and neither the one-off dialog nor the commit dialog opens.
    EXPECT_EQ(Pays(), pays);
    EXPECT_EQ(oneOffDialogs, oneOffsBefore);
    EXPECT_EQ(dialog.Shown(), 0);
    EXPECT_EQ(PayeEditable(session), k.paye);

    // Elsewhere the code is not asked for.
    SetCountry("61");
    // In the second round a commit dialog is cancelled as soon as it shows.
    dialog.Then([](frmCommit& d) { d.cmdCancel->SetValue(true); });
    click(k.command);
    EXPECT_EQ(components.messageBox.Calls().size(), seen + 1);
    // Outside the rule each command goes ahead with no box: Add adds one pay, One Off opens its
    // dialog once, and Commit shows the commit dialog once.
    EXPECT_EQ(Pays(), pays + (k.command == kAdd ? 1 : 0));
    EXPECT_EQ(dialog.Shown(), k.command == kCommit ? 1 : 0);
    EXPECT_EQ(oneOffDialogs, oneOffsBefore + (k.command == kOneOff ? 1 : 0));
  }
}

TEST_F(PayCommandsTest, OneOffOpensTheOneOffDialogForToday) {
  // The session's clock is fixed, so the day the one-off dialog is given is known in advance.
  session.Clock = [] { return vb::DateSerial(2026, 12, 9); };
  StartOnJames();
  std::vector<vb::Date> dates;
  windows.onShowOneOffDialog = [&dates](WageSession&, WageControls&, vb::Date d) { dates.push_back(d); };
  wagebook::SetPayeEditable(session, false);
  QTest::mouseClick(c->cmdOneOff, Qt::LeftButton);
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(dates[0], vb::DateSerial(2026, 12, 9));
  EXPECT_EQ(c->datPays->Caption(), "3 of 3") << "the pays read again, the last shown";
}

// --- deleting a pay --------------------------------------------------------------------------------

TEST_F(PayCommandsTest, TheOnlyPaysQuestionNamesTheEmployeeAndNoKeepsIt) {
  Start();  // Aroha Ngata: three committed pays
  // Only her pay with WageID 3 is left, so the question speaks of the only pay.
  Wage(QStringLiteral("DELETE FROM Wages WHERE EmployeeID = 1 AND WageID <> 3"));
  Requery();
  ASSERT_EQ(c->datPays->Caption(), "1 of 1");
  components.messageBox.Answer(suite::kAnswerNo);
  // Called directly, DeletePay names the employee passed to it rather than the one listed, and the
  // No reply keeps the pay.
  DeletePay(session, *c, true, QStringLiteral("Jane Smith"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt,
            "This payment has already been committed.  Are you sure you want to delete it?\r\n\r\n"
            "As this is the only pay it will remove Jane Smith from the Rovevudo");
  EXPECT_EQ(call.heading, "Please Confirm");
  EXPECT_EQ(call.detail, "Delete from Rovevudo?");
  EXPECT_EQ(call.buttons, 4);
  EXPECT_EQ(call.style, 9);
  // Her Wages row is still there.
  EXPECT_EQ(Rows(3)[0], 1);
  EXPECT_EQ(c->datPays->Caption(), "1 of 1");

  // The button asks with the listed name; a Reference of "" is no commit.
  Wage(QStringLiteral("UPDATE Wages SET Reference = '' WHERE WageID = 3"));
  Requery();
  components.messageBox.Answer(suite::kAnswerNo);
  // The button names her as the list shows her, and with an empty Reference the already-committed
  // sentence is left out.
  QTest::mouseClick(c->cmdDelete, Qt::LeftButton);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt,
            "Are you sure you want to delete this payment?\r\n\r\n"
            "As this is the only pay it will remove Ngata, Aroha from the Rovevudo");
  EXPECT_EQ(Rows(3)[0], 1);
  // The shown pay's label is unchanged.
  EXPECT_EQ(c->lblpayment[10]->Caption(), "Monthly (M)");
}

TEST_F(PayCommandsTest, WithoutAPayDeleteAndMemoDoNothing) {
  StartOnJames();
  // The pay list read on a set without rows (the window warns that there is no pay to show).
  components.messageBox.Answer(suite::kAnswerOk);
  // Employee 99 has no pays, so the list reads an empty set and the window's warning takes the OK.
  c->datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = 99"));
  c->datPays->Refresh();
  // Counted only after the warning, so any later box would show up in the count.
  const std::size_t seen = components.messageBox.Calls().size();
  const int pays = Pays();
  ModalDriver<frmMemo> memo{QStringLiteral("frmMemo")};
  QTest::mouseClick(c->cmdDelete, Qt::LeftButton);
  QTest::mouseClick(c->cmdMemo, Qt::LeftButton);
  EXPECT_EQ(components.messageBox.Calls().size(), seen) << "no question";
  EXPECT_EQ(Pays(), pays);
  // With no pay shown, the label is empty.
  EXPECT_EQ(c->lblpayment[10]->Caption(), "");
  EXPECT_EQ(memo.Shown(), 0);
}

TEST_F(PayCommandsTest, YesDeletesThePayWithItsLinesAndShowsTheLastPay) {
  StartOnJames();
  // Moves to the middle of the three pays and notes it, then to the last, then back to the middle,
  // which is the pay the delete acts on.
  c->datPays->Recordset().MoveFirst();
  c->datPays->Recordset().MoveNext();
  const int middle = ShownWageID();
  c->datPays->Recordset().MoveLast();
  const int last = ShownWageID();
  c->datPays->Recordset().MoveFirst();
  c->datPays->Recordset().MoveNext();
  GiveEveryKindALine(middle);
  // Every table holds a row for the middle pay before the delete.
  for (int rows : Rows(middle)) ASSERT_GT(rows, 0);
  const std::vector<int> lastRows = Rows(last);

  components.messageBox.Answer(suite::kAnswerYes);
  QTest::mouseClick(c->cmdDelete, Qt::LeftButton);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "This payment has already been committed.  Are you sure you want to delete it?");
  EXPECT_EQ(components.messageBox.Calls()[0].detail, "Delete Payment");
  // Seven zeros: the pay and all its lines are gone.
  EXPECT_EQ(Rows(middle), std::vector<int>(7, 0));
  EXPECT_EQ(Rows(last), lastRows) << "the other pays keep their lines";
  // Two pays are left, with the last one shown and made current.
  EXPECT_EQ(c->datPays->Caption(), "2 of 2");
  EXPECT_EQ(ShownWageID(), last);
  EXPECT_EQ(session.CurrentWageID, last);
  EXPECT_EQ(c->lblpayment[10]->Caption(), "Weekly (M SL)");
}

TEST_F(PayCommandsTest, ADeleteThatFailsPartWayLeavesEveryTableAsItWas) {
  StartOnJames();
  const int shown = ShownWageID();
  GiveEveryKindALine(shown);
  const std::vector<int> before = Rows(shown);
  // The trigger makes any delete on DeductionDetails fail with 'locked', so the delete stops at
  // that table.
  Sqlite("CREATE TRIGGER refuse_delete BEFORE DELETE ON DeductionDetails BEGIN SELECT RAISE(ABORT, 'locked'); END;");
  // Yes to the question, then OK for the error box.
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerOk});
  QTest::mouseClick(c->cmdDelete, Qt::LeftButton);
  // Every count matches the one taken before, so nothing the failed delete did remains.
  EXPECT_EQ(Rows(shown), before);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[1];
  EXPECT_TRUE(call.prompt.startsWith("The pay could not be deleted. Nothing was changed.\r\n\r\n"))
      << call.prompt.toStdString();
  // The prompt runs on past its fixed opening.
  EXPECT_GT(call.prompt.size(), QStringLiteral("The pay could not be deleted. Nothing was changed.\r\n\r\n").size());
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 6);
  // The failure is also reported to the error log, from a procedure whose name ends in DeletePay.
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("DeletePay"));
  // The list and the shown pay stay where they were.
  EXPECT_EQ(c->datPays->Caption(), "3 of 3");
  EXPECT_EQ(ShownWageID(), shown);
}

TEST_F(PayCommandsTest, AfterTheOnlyPayTheEmployeesRemovalIsOffered) {
  StartOnJames();
  // All of the employee's pays but the shown one are deleted, leaving a single pay.
  Wage(QStringLiteral("DELETE FROM Wages WHERE EmployeeID = 2 AND WageID <> %1").arg(ShownWageID()));
  Requery();
  ASSERT_EQ(c->datPays->Caption(), "1 of 1");
  // Yes to deleting the pay, then Yes to removing the employee.
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerYes});
  QTest::mouseClick(c->cmdDelete, Qt::LeftButton);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt,
            "Are you sure you want to remove McKenzie, James completely from the Rovevudo?");
  // The employee row is gone, and so is the entry in the employee list.
  EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Employees WHERE EmployeeID = 2"))), 0);
  for (int i = 0; i < c->cboEmployee->ListCount(); ++i) EXPECT_NE(c->cboEmployee->List(i), "McKenzie, James");
}

// --- a date chosen in the calendar -----------------------------------------------------------------

class ChosenDateTest : public PayCommandsTest {
 protected:
  // Sets the calendar's value and emits DateClick with it, as a click on a day would. This
  // overload hides the base Choose, so the using-declaration below brings the by-name one back.
  void Choose(vb::Date date) {
    c->CalWage->SetValue(date);
    emit c->CalWage->DateClick(date);
  }
  using PayCommandsTest::Choose;
  // A finish date entered while his entry is listed (the list leaves finished employees out when
  // it is read again).
  void FinishJames() {
    // Checks that the current entry is employee 2. The finish date is set only in the session's
    // array, not in the file, so the list still shows him.
    ASSERT_EQ(session.EmpArray.at(session.CurrentEmpIndex).EmployeeID, 2);
    session.EmpArray[session.CurrentEmpIndex].DateFinished = vb::DateSerial(2026, 12, 31);
  }
  // The add-or-edit dialog answered with one of its choices.
  std::function<void(frmAddEdit&)> Answer(forms::OptionButton* frmAddEdit::*option) {
    // option points to one of the dialog's option buttons; the returned handler selects that
    // button and then presses OK.
    return [option](frmAddEdit& d) {
      (d.*option)->SetValue(true);
      d.cmdOKAY->SetValue(true);
    };
  }
};

TEST_F(ChosenDateTest, AddAddsARegularPayOnTheChosenDayInEveryRegion) {
  // Runs under New Zealand and United States regional settings; in both, the stored date must be
  // the chosen day.
  for (const char* region : {"en_NZ", "en_US"}) {
    SCOPED_TRACE(region);
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    StartOnJames();
    session.AddPayFlag = true;  // an answer left from before is not taken for this one
    bool clearedBefore = false;
    ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
    dialog.Then([&](frmAddEdit& d) {
      clearedBefore = !session.AddPayFlag && !session.EditPayFlag && !session.OneOffPayFlag;
      // The handler that Answer returns is called at once on the dialog.
      Answer (&frmAddEdit::optAdd)(d);
    });
    const int pays = Pays();
    Choose(vb::DateSerial(2026, 12, 3));
    EXPECT_EQ(dialog.Shown(), 1);
    EXPECT_TRUE(clearedBefore);
    ASSERT_EQ(Pays(), pays + 1);
    const int added = vb::CLng(WageValue(QStringLiteral("SELECT Max(WageID) FROM Wages")));
    EXPECT_EQ(StoredDate(added), vb::DateSerial(2026, 12, 3));
    EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT EmployeeID FROM Wages WHERE WageID = %1").arg(added))), 2);
    EXPECT_EQ(session.CurrentWageID, added);
    // Each round unloads the window and flushes deferred deletes before the next region starts.
    window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ChosenDateTest, EditMovesTheShownUncommittedPayAndNothingElse) {
  StartOnJames();
  const int shown = ShownWageID();
  Uncommit(shown);
  Requery();
  c->datPays->Recordset().MoveLast();
  // Gross is noted first to show that the edit changes only the date.
  const double gross = vb::CDbl(WageValue(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = %1").arg(shown)));
  ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
  dialog.Then(Answer(&frmAddEdit::optEdit));
  const int pays = Pays();
  Choose(vb::DateSerial(2026, 11, 29));
  EXPECT_EQ(dialog.Shown(), 1);
  EXPECT_EQ(Pays(), pays);
  EXPECT_EQ(StoredDate(shown), vb::DateSerial(2026, 11, 29));
  EXPECT_DOUBLE_EQ(vb::CDbl(WageValue(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = %1").arg(shown))), gross);
  // The pay date label shows the new date as FieldText formats it.
  EXPECT_EQ(c->lblPayDate->Caption(), forms::FieldText(vb::Variant(vb::DateSerial(2026, 11, 29))));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(ChosenDateTest, OneOffOpensTheOneOffDialogOnTheChosenDay) {
  StartOnJames();
  std::vector<vb::Date> dates;
  windows.onShowOneOffDialog = [&dates](WageSession&, WageControls&, vb::Date d) { dates.push_back(d); };
  ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
  dialog.Then(Answer(&frmAddEdit::optAddOneOFf));
  // Choosing one-off passes the chosen day itself to the one-off dialog.
  Choose(vb::DateSerial(2026, 12, 15));
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(dates[0], vb::DateSerial(2026, 12, 15));
}

TEST_F(ChosenDateTest, CancelChangesNothingAndTheCalendarShowsToday) {
  session.Clock = [] { return vb::DateSerial(2026, 12, 13); };
  StartOnJames();
  ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
  dialog.Then([](frmAddEdit& d) { d.cmdCancel->SetValue(true); });
  const int pays = Pays();
  const int shown = ShownWageID();
  const vb::Date date = StoredDate(shown);
  // After Cancel the calendar shows the clock's today rather than the chosen day or the pay's
  // date.
  Choose(vb::DateSerial(2026, 12, 20));
  EXPECT_EQ(dialog.Shown(), 1);
  EXPECT_EQ(Pays(), pays);
  EXPECT_EQ(StoredDate(shown), date);
  EXPECT_EQ(c->CalWage->Value(), vb::DateSerial(2026, 12, 13));
}

TEST_F(ChosenDateTest, ACommittedPayKeepsItsDateWithOrWithoutTheDialog) {
  struct Case {
    const char* employee;
    bool finished;
  } cases[] = {{"still employed", false}, {"with a finish date", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.employee);
    StartOnJames();
    // With a finish date the dialog is skipped, so no Then is set for that case.
    if (k.finished) {
      FinishJames();
    }
    const int shown = ShownWageID();
    const vb::Date date = StoredDate(shown);
    ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
    // The employee who is still employed answers Edit in the dialog.
    if (!k.finished) dialog.Then(Answer(&frmAddEdit::optEdit));
    const std::size_t seen = components.messageBox.Calls().size();
    // OK is the reply for the Already Committed box.
    components.messageBox.Answer(suite::kAnswerOk);
    Choose(vb::DateSerial(2026, 12, 20));
    EXPECT_EQ(dialog.Shown(), k.finished ? 0 : 1);
    ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
    EXPECT_EQ(components.messageBox.Calls()[seen].heading, "Already Committed");
    EXPECT_EQ(StoredDate(shown), date);
    EXPECT_EQ(c->CalWage->Value(), date) << "the calendar shows the pay's date again";
    window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ChosenDateTest, AnEmployeeWithAFinishDateHasTheShownPayMovedWithoutTheDialog) {
  StartOnJames();
  FinishJames();
  const int shown = ShownWageID();
  Uncommit(shown);
  Requery();
  c->datPays->Recordset().MoveLast();
  ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
  const int pays = Pays();
  // With a finish date, the shown uncommitted pay is moved at once without the dialog, and
  // EditPayFlag is left set.
  Choose(vb::DateSerial(2026, 12, 1));
  EXPECT_EQ(dialog.Shown(), 0);
  EXPECT_EQ(Pays(), pays);
  EXPECT_EQ(StoredDate(shown), vb::DateSerial(2026, 12, 1));
  EXPECT_TRUE(session.EditPayFlag);
}

}  // namespace
}  // namespace wagebook
