// The commit dialog over a wage window's control set: the proposed reference, the checks before
// anything is stored, the commit with and without the cashbook, and the reprint of a committed
// pay that stores nothing.
#include "wagebook/commit/frmCommit.h"

#include "CommonCode/KRDatePicker.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "wagebook/commit/basCashbook.h"
#include "wagebook/commit/frmPayeInfo.h"
#include "wagebook/commit/tests/CashbookFixture.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/core/tests/WindowsDouble.h"
#include "platform/vb/Format.h"
#include "tests/support/Money.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace wagebook {
namespace {

// One call the window's print double received: the period text, the reference, the payment date
// and whether the memo was asked for. Tests count these to tell a commit that printed from one
// that did not.
struct Printed {
  QString period, reference;
  vb::Date date;
  bool memo = false;
};

// Fixture that puts a wage window's control set over pay 1 of the test wage file, with doubles for
// printing. Each test opens the commit dialog over that window and reads the files afterwards to
// see what was stored.
class CommitDialogTest : public test::CashbookTest {
 protected:
  void SetUp() override {
    CashbookTest::SetUp();
    // The pay's PAYE as its calculation leaves it: a row of tax details on its total taxable.
    TaxDetails(1, 620, 130);
    // The window is a bare form named "frmWage". The dialog is built over it and reads the pay
    // through its controls.
    window = std::make_unique<forms::Form>(nullptr, QStringLiteral("frmWage"));
    controls = BuildWageControls(window.get());
    // The data control is pointed at the test wage file before ShowPay gives it a record source
    // and refreshes it.
    controls.datPays->SetDatabaseName(test::WagePath(temp));
    ShowPay(1);
    // The print double first checks that the dialog passed the test's own window, then keeps the
    // call so tests can check the period, reference, date and memo.
    windows.onPrintPayslip = [this](WageSession&, forms::Form& w, const QString& period, const QString& reference,
                                  vb::Date date, bool memo) {
      EXPECT_EQ(&w, window.get());
      printed.push_back({period, reference, date, memo});
    };
    // Each move of the window's data control records the Reference it now shows, so a test can see
    // the window refreshed onto the committed pay. Moves with no recordset or at EOF are skipped,
    // since there is no field to read.
    QObject::connect(controls.datPays, &forms::DataControl::Reposition, [this] {
      if (controls.datPays->HasRecordset() && !controls.datPays->Recordset().EOF_())
        repositioned << Text(controls.datPays->Recordset().Fields("Reference").Value());
    });
  }
  // The window and its controls were built after the base fixture, so they are destroyed before
  // its teardown runs.
  void TearDown() override {
    window.reset();
    CashbookTest::TearDown();
  }
  // Shows one pay in the window. repositioned is cleared after the refresh so that only moves
  // caused by the dialog are counted, not the move from showing the pay.
  void ShowPay(std::int32_t wageID) {
    controls.datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE WageID = %1").arg(wageID));
    controls.datPays->Refresh();
    repositioned.clear();
  }
  // The dialog is loaded but not shown. The caller owns it, so a dialog that stays loaded after a
  // refused commit is destroyed when its pointer goes out of scope.
  std::unique_ptr<frmCommit> Open() {
    auto dialog = std::make_unique<frmCommit>(session, *window);
    dialog->Load();
    return dialog;
  }
  // Reads the pay as "Reference|PaymentDate"; an uncommitted pay reads "Null|Null".
  QString PayRow(std::int32_t wageID = 1) {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT Reference, PaymentDate FROM Wages WHERE WageID = %1").arg(wageID), dao::dbOpenSnapshot);
    const QString row = Text(rs[0].Value()) + "|" + Text(rs[1].Value());
    rs.Close();
    return row;
  }
  // Opens the Reference table by name and reads its first row; "none" means the table is empty.
  QString LastReference() {
    dao::Recordset rs = session.WageDB.OpenRecordset("Reference", dao::dbOpenSnapshot);
    const QString last = rs.EOF_() ? QString("none") : Text(rs[0].Value());
    rs.Close();
    return last;
  }
  // Adds a pay for employee 1 with take-home 100, taxable 120 and PAYE 20, and a matching
  // tax-details row so its PAYE stands as worked out. The date is given month first, as the #
  // literal reads it.
  void AddPay(std::int32_t wageID, const char* date) {
    Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], TakeHome, TotalTaxable, PAYE) "
                        "VALUES (%1, 1, #%2#, 100, 120, 20)")
             .arg(wageID)
             .arg(date));
    TaxDetails(wageID, 120, 20);
  }
  // One tax-details row on interval 1 and tax type 1. QString::arg formats the doubles, so 620
  // goes into the SQL as "620".
  void TaxDetails(std::int32_t wageID, double taxable, double paye) {
    Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                        "VALUES (%1, 1, %2, 1, %3)")
             .arg(wageID)
             .arg(taxable)
             .arg(paye));
  }

  std::unique_ptr<forms::Form> window;
  WageControls controls;
  // Filled by the print double, in call order.
  std::vector<Printed> printed;
  // References shown by the data control since the last ShowPay.
  QStringList repositioned;
};

// Each case is run under its own regional settings. A number in the user's form goes up by one;
// anything else comes back unchanged. Examples: "" gives "1", " 9" gives "10", "+4" gives "5", and
// "1e3" is read as 1000 and gives "1001". "0.10" gives "1.1" because the result is printed without
// the trailing zero. In en_NZ "1,000" and "$5" are not read as numbers. In pt_BR "7,5" gives "8,5"
// but "7.5" is left as it is.
TEST(ProposeReferenceTest, NumbersInTheUsersFormGoUpByOne) {
  struct Case {
    const char* locale;
    const char* last;
    const char* proposed;
  } cases[] = {
      {"en_NZ", "", "1"},
      {"en_NZ", "41", "42"},
      {"en_NZ", " 9", "10"},
      {"en_NZ", "9 ", "10"},
      {"en_NZ", "7.5", "8.5"},
      {"en_NZ", "INV-7", "INV-7"},
      {"en_NZ", "-3", "-2"},
      {"en_NZ", "+4", "5"},
      {"en_NZ", "1e3", "1001"},
      {"en_NZ", "1,000", "1,000"},
      {"en_NZ", "$5", "$5"},
      {"en_NZ", "0.10", "1.1"},
      {"en_NZ", "123456789012345678", "1.23456789012346E+17"},
      {"pt_BR", "7,5", "8,5"},
      {"pt_BR", "7.5", "7.5"},
      {"pt_BR", "41", "42"},
  };
  // The region object is made inside the loop, so each case gets its own locale and the next case
  // starts from a fresh one.
  for (const Case& c : cases) {
    vb::ScopedRegional region{QString::fromLatin1(c.locale)};
    // The locale and input are streamed into the failure message to show which case failed.
    EXPECT_EQ(ProposeReference(QString::fromUtf8(c.last)), QString::fromUtf8(c.proposed)) << c.locale << " " << c.last;
  }
}

// The dialog takes its help context from the session's window help context, so 4711 set before
// opening must appear as its property.
TEST_F(CommitDialogTest, TheControlsTopToBottom) {
  suite::ScopedComponents components;
  session.WindowHelpContext = 4711;
  auto dialog = Open();
  EXPECT_EQ(dialog->property("HelpContextID").toInt(), 4711);
  EXPECT_EQ(dialog->Caption(), "Commit Pay");
  EXPECT_EQ(dialog->lblReference->Caption(), "Reference");
  EXPECT_EQ(dialog->lblPayDate->Caption(), "Payment Date");
  EXPECT_EQ(dialog->lbl_chk_print->Caption(), "Generate  pay slip");
  EXPECT_EQ(dialog->LblChkMemo->Caption(), "Show Memo");
  EXPECT_EQ(dialog->lblChkCashbook->Caption(), "Update Cashbook");
  EXPECT_EQ(dialog->cmdCommit->Caption(), "Commit");
  EXPECT_EQ(dialog->cmdCancel->Caption(), "Cancel");
  // Commit is the default button and Cancel the cancel button; this is what lets Enter and Escape
  // reach them.
  EXPECT_TRUE(dialog->cmdCommit->Default());
  EXPECT_TRUE(dialog->cmdCancel->Cancel());
  EXPECT_EQ(dialog->txtReference->MaxLength(), 20);
  EXPECT_EQ(dialog->KRDatePicker_PayDate->DescriptionFormat(), "dd mmm yyyy");
  // The pay's own date while it has no payment date; the memo choice since it has a memo.
  EXPECT_EQ(vb::CStr(vb::Variant(dialog->KRDatePicker_PayDate->DateSelected())), "14/03/2010");
  EXPECT_TRUE(dialog->chkMemo->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->chkCashbook->isVisibleTo(dialog.get()));
  // The expected tab order, top to bottom.
  const QList<QWidget*> order{dialog->txtReference, dialog->KRDatePicker_PayDate, dialog->chk_Print,
                              dialog->chkMemo,      dialog->chkCashbook,          dialog->cmdCommit,
                              dialog->cmdCancel};
  // Each control's TabIndex must equal its place in the list. The "+ 1" makes the height check
  // "not below the next control", so two controls on the same row pass.
  for (int i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(order[i]->property("TabIndex").toInt(), i);
    EXPECT_LT(order[i]->y(), order[i + 1]->y() + 1) << i;
  }
  Wage("UPDATE Wages SET Details = Null");
  auto second = Open();
  EXPECT_FALSE(second->chkMemo->isVisibleTo(second.get()));
}

// With no last reference the first proposal is "1". Committing pay 1 stores "1" as the last
// reference, so pay 2 is then offered "2".
TEST_F(CommitDialogTest, FirstCommitProposesOneThenTwo) {
  AddPay(2, "3/21/2010");
  suite::ScopedComponents components;
  {
    auto dialog = Open();
    EXPECT_EQ(dialog->txtReference->Text(), "1");
    // No cashbook switch has been stored in this test, and the check opens unticked.
    EXPECT_EQ(dialog->chkCashbook->Value(), 0);
    // Setting the button's value to true clicks it. A successful commit unloads the dialog.
    dialog->cmdCommit->SetValue(true);
    EXPECT_FALSE(dialog->Loaded());
  }
  EXPECT_EQ(PayRow(1), "1|14/03/2010");
  EXPECT_EQ(LastReference(), "1");
  // Exactly one move, onto the committed reference, means the window was refreshed once after the
  // commit.
  EXPECT_EQ(repositioned, QStringList({"1"}));  // the window shows it committed at once
  ShowPay(2);
  auto dialog = Open();
  EXPECT_EQ(dialog->txtReference->Text(), "2");
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// The last reference 41 gives a proposal of "42". The user's typed "100" goes on the pay, but the
// Reference table keeps the proposed 42, not the typed value.
TEST_F(CommitDialogTest, ATypedReferenceIsStoredAndTheProposedOneIsTheLast) {
  Wage("INSERT INTO Reference (LastReference) VALUES ('41')");
  suite::ScopedComponents components;
  auto dialog = Open();
  EXPECT_EQ(dialog->txtReference->Text(), "42");
  dialog->txtReference->SetText("100");
  // The picker is set to the fixture's payment date, so the stored PaymentDate differs from the
  // pay's own date.
  dialog->KRDatePicker_PayDate->SetDateSelected(payDate);
  dialog->cmdCommit->SetValue(true);
  EXPECT_EQ(PayRow(), "100|17/03/2010");
  EXPECT_EQ(LastReference(), "42");
  ASSERT_EQ(printed.size(), 1u);  // the print switch is missing: print
  EXPECT_EQ(printed[0].period, "Weekly up to 14/03/2010");
  EXPECT_EQ(printed[0].reference, "100");
  EXPECT_EQ(printed[0].date, payDate);
  EXPECT_FALSE(printed[0].memo);
}

// "INV-7" is not a number in en_NZ, so it is offered again as it is.
TEST_F(CommitDialogTest, ATextReferenceIsProposedUnchanged) {
  Wage("INSERT INTO Reference (LastReference) VALUES ('INV-7')");
  suite::ScopedComponents components;
  EXPECT_EQ(Open()->txtReference->Text(), "INV-7");
}

// With the Reference table dropped, opening the dialog makes the table again, leaves it empty
// ("none") and proposes "1" without logging an error.
TEST_F(CommitDialogTest, AMissingReferenceTableIsMade) {
  Wage("DROP TABLE Reference");
  suite::ScopedComponents components;
  EXPECT_EQ(Open()->txtReference->Text(), "1");
  EXPECT_EQ(LastReference(), "none");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// An empty reference is refused before either file is touched. The identity is made first so that
// making it inside the commit cannot change the dumps.
TEST_F(CommitDialogTest, ChecksBeforeAnythingIsStored) {
  WageFileID(session, true);
  const QString wage = WageDump();
  const QString farm = FarmDump();
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  auto dialog = Open();
  dialog->show();
  // The dialog is made the active window so that QApplication::focusWidget can report where focus
  // went after the box.
  QApplication::setActiveWindow(dialog.get());
  dialog->txtReference->SetText("");
  dialog->cmdCommit->SetValue(true);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Need reference");
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "An Error has Occurred");
  EXPECT_EQ(components.messageBox.Calls()[0].buttons, 0);
  EXPECT_EQ(components.messageBox.Calls()[0].style, 6);
  EXPECT_TRUE(components.messageBox.Calls()[0].launchFlag);
  EXPECT_TRUE(dialog->Loaded());
  // Focus goes back to the reference box so the user can type one.
  EXPECT_EQ(QApplication::focusWidget(), dialog->txtReference);

  EXPECT_EQ(WageDump(), wage);
  EXPECT_EQ(FarmDump(), farm);
  EXPECT_TRUE(printed.empty());
}

// A pay whose PAYE does not stand worked out on what it holds (no tax details, details on another
// amount or with another PAYE, or a calculation that failed and marked it) is never committed as
// it stands: the dialog has the window work it out again (doubles here) before anything is stored.
// The same PAYE commits with no box; a new one is shown with the take-home pay and committed only
// on Yes; a calculation that fails again commits nothing (the recalculation told why). A PAYE
// that stands is not worked out again.
TEST_F(CommitDialogTest, APayWhosePayeWasNeverWorkedOutIsWorkedOutAgainBeforeItIsCommitted) {
  // The cashbook is switched on and the identity made up front, so every case below can post.
  SwitchWageCash(session, true);
  WageFileID(session, true);
  suite::ScopedComponents components;
  // Counts how often the window's recalculation is asked for in each case. failing picks which
  // branch the double takes.
  int recalculations = 0;
  bool failing = false;
  // The window's recalculation: the PAYE worked out on the total taxable (130 on 620) and shown,
  // or a failure that marks the pay and is told.
  windows.onReCalcPAYE = [&](WageSession&, WageControls& w) {
    ++recalculations;
    // The failure branch marks the pay and reports the reason. The dialog's refusal box ends with
    // that reason, as the case's prompt shows.
    if (failing) {
      Wage("UPDATE Wages SET PayeNotCalculated = True");
      ShowPayeNotCalculated("Invalid use of Null");
      return;
    }
    // The success branch puts back tax details that agree with PAYE 130 on taxable 620, so the pay
    // stands again after the recalculation.
    Wage("DELETE FROM TaxDetails WHERE WageID = 1");
    TaxDetails(1, 620, 130);
    // The labels are only rewritten when the shown PAYE is not already 130. The take-home is shown
    // as 500.
    if (vb::CCur(vb::Variant(w.lblPaye->Caption())) != Cur(130)) {
      w.lblPaye->SetCaption(::Money(130));
      w.lblTakehome->SetCaption(::Money(500));
    }
  };
  // The pay-slip grid refresh is a no-op double, because the test only checks what is stored.
  windows.onShowPaySlipGrid = [](WageSession&, WageControls&) {};
  // Built with the same Money formatting the dialog uses, so the expected text follows the
  // locale's currency format.
  const QString newFigures = "The PAYE of this pay has been worked out again on its total taxable of " + ::Money(620) +
                             ": PAYE " + ::Money(130) + ", take-home pay " + ::Money(500) +
                             ".\r\n\r\nCommit the pay with these figures?";
  // A case gives the SQL that spoils the pay, how many recalculations to expect, the box expected
  // (nullptr for none, "new" for the new-figures text), the answer to give, and whether the pay
  // ends up committed.
  const struct {
    const char* name;
    QStringList changes;
    int recalculations;
    const char* prompt;  // the box the commit shows, answered by `answer`
    int answer;
    bool committed;
  } cases[] = {
      {"no tax details", {"DELETE FROM TaxDetails"}, 1, nullptr, 0, true},
      {"details on another amount", {"UPDATE TaxDetails SET TaxableAmount = 6.2"}, 1, nullptr, 0, true},
      {"details with another PAYE", {"UPDATE TaxDetails SET PAYE = 13"}, 1, nullptr, 0, true},
      // As a taxable amount misread as nothing leaves it: no PAYE, no details, no mark.
      {"no PAYE and no details, answered No", {"UPDATE Wages SET PAYE = 0", "DELETE FROM TaxDetails"}, 1, "new", suite::kAnswerNo,
       false},
      {"no PAYE and no details, answered Yes", {"UPDATE Wages SET PAYE = 0", "DELETE FROM TaxDetails"}, 1, "new",
       suite::kAnswerYes, true},
      {"a calculation that failed and fails again", {"UPDATE Wages SET PayeNotCalculated = True"}, 1,
       "The PAYE of this pay could not be calculated. It cannot be committed until it is.\r\n\r\nInvalid use of Null",
       suite::kAnswerOk, false},
      {"worked out to four decimals, shown to the cent", {"UPDATE TaxDetails SET PAYE = 129.9951"}, 0, nullptr, 0, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Changes are applied to the baseline restored at the end of the previous case.
    for (const QString& change : k.changes) Wage(change);
    // Only the failed-calculation case makes the double fail.
    failing = QLatin1String(k.name).startsWith(QLatin1String("a calculation that failed"));
    // The pay is shown again so the window's controls carry the changed row before the dialog
    // reads them.
    ShowPay(1);
    const QString farm = FarmDump();
    // Boxes from earlier cases stay in the log, so only the calls after this point belong to this
    // case.
    const std::size_t seen = components.messageBox.Calls().size();
    // An answer is only queued when a box is expected, so a box that was not expected finds
    // nothing queued.
    if (k.prompt) components.messageBox.Answer(k.answer);
    recalculations = 0;
    auto dialog = Open();
    dialog->cmdCommit->SetValue(true);
    // The four-decimal case expects no recalculation: PAYE 129.9951 shows as 130.00, the same as
    // the pay's PAYE, so it stands.
    EXPECT_EQ(recalculations, k.recalculations);
    if (k.prompt) {
      ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
      EXPECT_EQ(components.messageBox.Calls()[seen].prompt,
                QLatin1String(k.prompt) == QLatin1String("new") ? newFigures : QString::fromLatin1(k.prompt));
    } else {
      EXPECT_EQ(components.messageBox.Calls().size(), seen);
    }
    // A commit unloads the dialog; a refusal leaves it loaded.
    EXPECT_EQ(dialog->Loaded(), !k.committed);
    if (k.committed) {
      EXPECT_NE(PayRow().section('|', 0, 0), "Null");
      EXPECT_EQ(PayRow().section('|', 1), "14/03/2010");
      // After a commit, no part of the pay is still marked as not worked out.
      EXPECT_EQ(NotCalculatedPart(session, 1), "");
      EXPECT_EQ(vb::CCur(test::FirstValue(session.WageDB, "SELECT PAYE FROM Wages WHERE WageID = 1")), Cur(130));
    } else {
      // A refused commit stores nothing on the pay and posts nothing to the farm.
      EXPECT_EQ(PayRow(), "Null|Null");
      EXPECT_EQ(FarmDump(), farm);
    }
    // The dialog goes first. The rest restores pay 1 to its fixture figures (PAYE 130, take-home
    // 500, no reference, no date, no mark) and its tax details to 620/130.
    dialog.reset();
    Wage("UPDATE Wages SET Reference = Null, PaymentDate = Null, PAYE = 130, TakeHome = 500, PayeNotCalculated = False");
    Wage("DELETE FROM TaxDetails");
    TaxDetails(1, 620, 130);
    // Transaction details are deleted before the transactions they point at, because the inner
    // select needs those transactions to find them.
    Farm("DELETE FROM TransactionDetails WHERE TransactionsID IN (SELECT TransactionsID FROM Transactions WHERE "
         "Reference IS NOT NULL AND Reference <> '')");
    Farm("DELETE FROM Transactions WHERE Reference IS NOT NULL AND Reference <> ''");
    // The posting record goes too, so the next case posts the same pay afresh and is not refused
    // as a second posting.
    Farm("DELETE FROM WagePostings");
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Lines that could not be worked out are worked out again the same way: refused while they still
// cannot be, committed once they are.
TEST_F(CommitDialogTest, APayWithLinesThatCouldNotBeWorkedOutIsWorkedOutAgainBeforeItIsCommitted) {
  WageFileID(session, true);
  suite::ScopedComponents components;
  bool failing = true;
  const char* mark = nullptr;
  // Once no longer failing, the double clears the case's mark. While failing it only reports,
  // leaving the mark set so the dialog refuses.
  windows.onReCalcPAYE = [&](WageSession&, WageControls&) {
    if (!failing) {
      Wage(QStringLiteral("UPDATE Wages SET %1 = False").arg(QString::fromLatin1(mark)));
      return;
    }
    // The part named in the report follows the mark's column, matching the "deductions" or
    // "employer contributions" wording in the prompts below.
    ShowNotCalculated(mark == QLatin1String("DeductionsNotCalculated") ? "deductions" : "employer contributions",
                      "The deduction's item is missing.");
  };
  windows.onShowPaySlipGrid = [](WageSession&, WageControls&) {};
  const struct {
    const char* mark;
    const char* prompt;
  } cases[] = {
      {"DeductionsNotCalculated",
       "The deductions of this pay could not be calculated. It cannot be committed until it is.\r\n\r\nThe deduction's "
       "item is missing."},
      {"ContributionsNotCalculated",
       "The employer contributions of this pay could not be calculated. It cannot be committed until it "
       "is.\r\n\r\nThe deduction's item is missing."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mark);
    mark = k.mark;
    failing = true;
    // The mark is set in the file before the pay is shown, so the dialog sees a pay with lines
    // that could not be worked out.
    Wage(QStringLiteral("UPDATE Wages SET %1 = True").arg(QString::fromLatin1(k.mark)));
    ShowPay(1);
    auto dialog = Open();
    // The cashbook is asked for (the box stores its switch as it is ticked): nothing is posted.
    dialog->chkCashbook->SetValue(1);
    const QString farm = FarmDump();
    const std::size_t seen = components.messageBox.Calls().size();
    // OK is queued for the refusal box.
    components.messageBox.Answer(suite::kAnswerOk);
    // A reference is typed so that the only reason to refuse is the mark.
    dialog->txtReference->SetText("5");
    dialog->cmdCommit->SetValue(true);
    ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
    EXPECT_EQ(components.messageBox.Calls()[seen].prompt, k.prompt);
    EXPECT_EQ(components.messageBox.Calls()[seen].heading, "An Error has Occurred");
    EXPECT_TRUE(dialog->Loaded());
    EXPECT_EQ(PayRow(), "Null|Null");
    EXPECT_EQ(FarmDump(), farm);
    // Worked out at last: committed with no box.
    failing = false;
    // The cashbook is unticked for the second try, so the commit stores only the pay.
    dialog->chkCashbook->SetValue(0);
    dialog->cmdCommit->SetValue(true);
    // Still one box: the second, successful commit shows none.
    EXPECT_EQ(components.messageBox.Calls().size(), seen + 1);
    EXPECT_FALSE(dialog->Loaded());
    EXPECT_EQ(PayRow().section('|', 0, 0), "5");
    // The reference and date are cleared so the next case's pay is uncommitted again.
    Wage("UPDATE Wages SET Reference = Null, PaymentDate = Null");
  }
  // One print per case's successful commit; the refused tries print nothing.
  EXPECT_EQ(printed.size(), 2u);
}

TEST_F(CommitDialogTest, CancelInThePayeWindowShowsNothingAndStoresNothing) {
  Farm("UPDATE PayeInfo SET WageAccount = 999999");
  SwitchWageCash(session, true);
  WageFileID(session, true);
  const QString wage = WageDump();
  const QString farm = FarmDump();
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);  // the window's own "Cancel Selected"
  // When the PAYE window is shown modally, the driver clicks its Cancel. The window's own "Cancel
  // Selected" box takes the queued OK.
  test::ModalDriver<frmPayeInfo> payeWindow{"frmPayeInfo"};
  payeWindow.Then([](frmPayeInfo& w) { w.cmdCancel->SetValue(true); });
  auto dialog = Open();
  EXPECT_EQ(dialog->chkCashbook->Value(), 1);
  dialog->cmdCommit->SetValue(true);
  EXPECT_EQ(payeWindow.Shown(), 1);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "Cancel Selected");
  // After the cancel the dialog stays loaded and the pay is not committed.
  EXPECT_TRUE(dialog->Loaded());
  EXPECT_EQ(PayRow(), "Null|Null");
  EXPECT_EQ(WageDump(), wage);
  // The PAYE window saves what it shows when it closes; the cashbook is untouched.
  EXPECT_EQ(Rows("Transactions", {"TransactionsID"}).size(), 3);
  (void)farm;
}

// With electronic PAYE and the cashbook on, the commit posts two transactions: the take-home of
// 500 out of the bank and the PAYE of 130 to the tax payee. It also records the posting with the
// pay's reference and proposed reference, "1|1|1".
TEST_F(CommitDialogTest, CommitWithTheCashbookPostsAndShowsThePayCommitted) {
  Payee(true);
  SwitchWageCash(session, true);
  suite::ScopedComponents components;
  auto dialog = Open();
  EXPECT_EQ(dialog->chkCashbook->Value(), 1);
  EXPECT_EQ(dialog->txtReference->Text(), "1");
  // Ticking the memo check is passed on to the print as memo = true.
  dialog->chkMemo->SetValue(1);
  dialog->cmdCommit->SetValue(true);
  EXPECT_FALSE(dialog->Loaded());
  EXPECT_EQ(PayRow(), "1|14/03/2010");
  EXPECT_EQ(NewTransactions(), QStringList({"14/03/2010|1|1|-500|3||Null|Null|500|8",
                                            "14/03/2010|6|1|-130|999|Inland Revenue|14/03/2010|1|-330|4"}));
  EXPECT_EQ(Rows("WagePostings", {"WageID", "Reference", "ProposedReference"}), QStringList({"1|1|1"}));
  EXPECT_EQ(repositioned, QStringList({"1"}));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_TRUE(printed[0].memo);
  // The eighth detail field carries the pay's period text.
  EXPECT_EQ(Details()[0].section('|', 7, 7), "Weekly up to 14/03/2010");
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// An employee with no bank makes the posting fail. The error's own text, "Invalid use of Null", is
// shown in a box, and the dialog stays with nothing stored or printed.
TEST_F(CommitDialogTest, APostingErrorIsShownAndTheDialogStays) {
  SwitchWageCash(session, true);
  Wage("UPDATE Employees SET BankID = Null");
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  auto dialog = Open();
  dialog->cmdCommit->SetValue(true);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Invalid use of Null");
  EXPECT_TRUE(dialog->Loaded());
  EXPECT_EQ(PayRow(), "Null|Null");
  EXPECT_TRUE(printed.empty());
}

// An account whose last cashbook row has no running balance or count (old data brought up to
// date) stops the posting: a plain box says which account and row and what to do, and nothing
// is stored.
TEST_F(CommitDialogTest, ALastCashbookRowWithoutItsRunningValuesIsToldInWords) {
  Payee(true);
  // The cheque account's rows get a date and a reference so the box can name them.
  Farm("UPDATE Transactions SET [Date] = #2/26/2010#, Reference = 'CHQ 88' WHERE BanksID = 3");
  SwitchWageCash(session, true);
  WageFileID(session, true);
  const QString wage = WageDump();
  const QString farm = FarmDump();
  const struct {
    const char* update;
    const char* told;
  } cases[] = {
      {"UPDATE Transactions SET Balance = Null WHERE BanksID = 3",
       "the last entry of bank account Farm Cheque (3) (date 26/02/2010, reference CHQ 88) has no running balance"},
      {"UPDATE Transactions SET [Count] = Null WHERE BanksID = 3",
       "the last entry of bank account Farm Cheque (3) (date 26/02/2010, reference CHQ 88) has no running count"},
      {"UPDATE Transactions SET Balance = Null WHERE BanksID = 999",
       "the last entry of bank account PAYE Payments (999) (no date, no reference) has no running balance"},
  };
  suite::ScopedComponents components;
  // One dialog serves all three cases, because a refusal leaves it loaded.
  auto dialog = Open();
  // Each case blanks one running value and expects a box naming the account, its last row and the
  // missing value. The PAYE account's rows have no date or reference, so its case reads "no date,
  // no reference".
  for (const auto& k : cases) {
    SCOPED_TRACE(k.update);
    Farm(QString::fromLatin1(k.update));
    const std::size_t seen = components.messageBox.Calls().size();
    components.messageBox.Answer(suite::kAnswerOk);
    dialog->cmdCommit->SetValue(true);
    ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
    const auto& call = components.messageBox.Calls()[seen];
    EXPECT_TRUE(call.prompt.contains(QString::fromLatin1(k.told))) << call.prompt.toStdString();
    EXPECT_TRUE(call.prompt.contains("untick \"Update Cashbook\"")) << call.prompt.toStdString();
    // A heading of its own marks this as a plain explanation, not the "An Error has Occurred" box.
    EXPECT_EQ(call.heading, "Cashbook Not Updated");  // not the error box
    EXPECT_EQ(call.style, 6);
    EXPECT_TRUE(dialog->Loaded());
    EXPECT_EQ(PayRow(), "Null|Null");
    EXPECT_EQ(WageDump(), wage);
    EXPECT_EQ(Rows("Transactions", {"TransactionsID"}).size(), 3);
    EXPECT_TRUE(components.errorLog.Reports().empty());
    // The running values are put back as the fixture had them (balance 1000 and count 7 on account
    // 3, -200 and 3 on account 999), so the next case starts from the same farm file, as the dump
    // comparison checks.
    Farm("UPDATE Transactions SET Balance = 1000, [Count] = 7 WHERE BanksID = 3");
    Farm("UPDATE Transactions SET Balance = -200, [Count] = 3 WHERE BanksID = 999");
    EXPECT_EQ(FarmDump(), farm);
  }
  EXPECT_TRUE(printed.empty());
}

// A pay with a reference is a committed pay. The dialog opens as "Pay Slip" with an OK button,
// every input greyed, and the reference shown as stored. OK only prints.
TEST_F(CommitDialogTest, ACommittedPayReprintsItsPayslipAndStoresNothing) {
  Wage("UPDATE Wages SET Reference = '12' WHERE WageID = 1");
  Wage("INSERT INTO Reference (LastReference) VALUES ('41')");
  SwitchWageCash(session, true);
  // PrintPaySlip=N is stored, yet the reprint's print check shows 1 and the ini file is left byte
  // for byte as it was.
  SetIni("[WAGE]\r\nPrintPaySlip=N\r\n");
  ShowPay(1);
  const QString wage = WageDump();
  const QString farm = FarmDump();
  const QByteArray ini = temp.ReadFile("public/Korimo/Common/Korimo.ini");
  suite::ScopedComponents components;
  auto dialog = Open();
  EXPECT_EQ(dialog->Caption(), "Pay Slip");
  EXPECT_EQ(dialog->cmdCommit->Caption(), "&OK");
  EXPECT_EQ(dialog->txtReference->Text(), "12");
  // The boxes' own captions are greyed with them.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->txtReference, dialog->chk_Print, dialog->lblReference,
                                                    dialog->lblPayDate, dialog->chkCashbook, dialog->lbl_chk_print,
                                                    dialog->lblChkCashbook})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(dialog->KRDatePicker_PayDate->Enabled());
  EXPECT_EQ(dialog->chk_Print->Value(), 1);
  // The cashbook check shows 0 even though the session's cashbook switch is on: it follows the
  // pay, and stays 1 in the session afterwards.
  EXPECT_EQ(dialog->chkCashbook->Value(), 0);
  dialog->cmdCommit->SetValue(true);
  EXPECT_FALSE(dialog->Loaded());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].reference, "12");
  EXPECT_EQ(printed[0].period, "Weekly up to 14/03/2010");
  EXPECT_EQ(WageDump(), wage);
  EXPECT_EQ(FarmDump(), farm);
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), ini);
  EXPECT_EQ(getWageCash(session), 1);
  // A reference of no characters is no commit.
  Wage("UPDATE Wages SET Reference = '' WHERE WageID = 1");
  ShowPay(1);
  auto again = Open();
  EXPECT_EQ(again->Caption(), "Commit Pay");
  EXPECT_EQ(again->txtReference->Text(), "42");
}

// The pay slip of a pay that was posted shows "Update Cashbook" as the pay is: ticked, greyed with
// its caption; nothing is stored by showing it.
TEST_F(CommitDialogTest, APostedPaysSlipShowsUpdateCashbookTickedAndGreyed) {
  // Pay 1 is committed and posted first, so its posting record exists.
  Payee(true);
  SwitchWageCash(session, true);
  suite::ScopedComponents components;
  Open()->cmdCommit->SetValue(true);
  ASSERT_EQ(Rows("WagePostings", {"WageID", "Reference"}), QStringList({"1|1"}));
  SwitchWageCash(session, false);  // the next new commit's choice: not the posted pay's
  ShowPay(1);
  const QString wage = WageDump();
  const QString farm = FarmDump();
  auto dialog = Open();
  EXPECT_EQ(dialog->Caption(), "Pay Slip");
  EXPECT_EQ(dialog->chkCashbook->Value(), 1);
  // Both the check and its caption must be disabled, and their disabled text colour must differ
  // from an enabled label's, so they are drawn greyed.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->chkCashbook, dialog->lblChkCashbook}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Drawn greyed: its disabled caption colour is not the enabled one.
    EXPECT_NE(w->palette().color(QPalette::Disabled, QPalette::WindowText),
              dialog->lblReference->palette().color(QPalette::Active, QPalette::WindowText))
        << w->objectName().toStdString();
  }
  // Cancelling the slip stores nothing and leaves the session's switch off.
  dialog->cmdCancel->SetValue(true);
  EXPECT_EQ(WageDump(), wage);
  EXPECT_EQ(FarmDump(), farm);
  EXPECT_EQ(getWageCash(session), 0);
  // A committed pay that was not posted: unticked.
  AddPay(2, "03/21/2010");
  Wage("UPDATE Wages SET Reference = '7' WHERE WageID = 2");
  ShowPay(2);
  auto unposted = Open();
  EXPECT_EQ(unposted->Caption(), "Pay Slip");
  EXPECT_EQ(unposted->chkCashbook->Value(), 0);
  EXPECT_FALSE(unposted->chkCashbook->isEnabled());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Clicking a check stores its switch at once: the print switch reads 0 and the cashbook switch 1
// before any commit.
TEST_F(CommitDialogTest, ThePrintSwitchIsStoredWhenClicked) {
  suite::ScopedComponents components;
  auto dialog = Open();
  EXPECT_EQ(dialog->chk_Print->Value(), 1);
  dialog->chk_Print->SetValue(0);
  EXPECT_EQ(ReadPrintPaySlip(), 0);
  dialog->chkCashbook->SetValue(1);
  EXPECT_EQ(getWageCash(session), 1);
  // Payee is not called here, so the cashbook posting uses the fixture's defaults and adds one
  // transaction.
  dialog->cmdCommit->SetValue(true);  // the cashbook: posted with the defaults
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(PayRow(), "1|14/03/2010");
  EXPECT_EQ(NewTransactions().size(), 1);
}

// The entry point shows the dialog modally and releases it when it closes. Afterwards no form
// named "frmCommit" is left among the open forms.
TEST_F(CommitDialogTest, ThePrintPayButtonsEntryShowsTheDialogModallyAndReleasesIt) {
  suite::ScopedComponents components;
  test::ModalDriver<frmCommit> dialog{"frmCommit"};
  dialog.Then([](frmCommit& d) {
    // Either form of modality counts.
    EXPECT_TRUE(d.isModal() || d.windowModality() != Qt::NonModal);
    EXPECT_EQ(d.txtReference->Text(), "1");
    d.cmdCommit->SetValue(true);
  });
  ShowCommitDialog(session, *window);
  EXPECT_EQ(dialog.Shown(), 1);
  EXPECT_EQ(PayRow(), "1|14/03/2010");
  for (forms::Form* f : forms::Forms()) EXPECT_NE(f->objectName(), "frmCommit");
}

// A committed pay, so the dialog opens as the pay slip.
TEST_F(CommitDialogTest, ThePaySlipDialogIsCentredOverTheWageWindow) {
  Wage("UPDATE Wages SET Reference = '12' WHERE WageID = 1");
  ShowPay(1);
  // Away from the middle of the screen, so that centring on the screen shows.
  window->setGeometry(20, 20, 500, 400);
  window->Show();
  suite::ScopedComponents components;
  test::ModalDriver<frmCommit> dialog{"frmCommit"};
  QPoint centre;
  dialog.Then([&](frmCommit& d) {
    EXPECT_EQ(d.Caption(), "Pay Slip");
    centre = d.frameGeometry().center();
    d.cmdCancel->SetValue(true);
  });
  ShowCommitDialog(session, *window);
  ASSERT_EQ(dialog.Shown(), 1);
  // A slack of two pixels allows for rounding when the centre is worked out.
  EXPECT_LE(std::abs(centre.x() - window->frameGeometry().center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - window->frameGeometry().center().y()), 2);
}

TEST_F(CommitDialogTest, APendingCommitIsFinishedWhenTheDialogLoads) {
  SwitchWageCash(session, true);
  suite::ScopedComponents components;
  // The wage file fails from its commit on.
  bool full = false;
  // From the wage file's commit step on, every step fails: the farm file's posting is kept, but
  // the pay's reference cannot be written.
  session.CommitStepSeam = [&full](const QString& step) {
    if (step == "commit Wage32") full = true;
    if (full) vb::Raise(3026, "Disk full");
  };
  components.messageBox.Answer(suite::kAnswerOk);
  {
    auto dialog = Open();
    dialog->cmdCommit->SetValue(true);
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    // The box says the posting stands and the reference waits. The dialog still unloads, because
    // the pay was posted.
    EXPECT_EQ(components.messageBox.Calls()[0].prompt,
              "The pay was posted to the cashbook. Its reference will be saved when the wage book next starts.");
    EXPECT_EQ(components.messageBox.Calls()[0].heading, "An Error has Occurred");
    EXPECT_FALSE(dialog->Loaded());
  }
  session.CommitStepSeam = nullptr;
  // The pay is still uncommitted on disk until the next dialog load.
  EXPECT_EQ(PayRow(), "Null|Null");
  // Loading the dialog first finishes the pending commit, so the pay reads committed and the
  // dialog opens as its pay slip.
  auto dialog = Open();
  EXPECT_EQ(PayRow(), "1|14/03/2010");
  EXPECT_EQ(dialog->Caption(), "Pay Slip");
}

}  // namespace
}  // namespace wagebook

namespace wagebook {
namespace {

// The demo data set: James McKenzie's last pay made new again and committed with "Update
// Cashbook", as a user would after adding it.
class DemoCommitTest : public korimo::test::TempFolderTest {};

// Runs against a copy of the demo files under en_NZ. One employee's latest pay is made uncommitted
// again, then committed with the cashbook ticked as a user would.
TEST_F(DemoCommitTest, JamesMcKenziesPayIsPostedAndShownCommitted) {
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  test::CopyDemo(temp);
  WageSession session;
  test::WindowsDouble windows{session};
  session.WageDB = dao::DBEngine().OpenDatabase(GetWageFileName());
  dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
  // The employee is found through the farm file's address, then through the wage file's Employees
  // row that points at that address.
  dao::Recordset address =
      farm.OpenRecordset("SELECT AddressID FROM Addresses WHERE ContactLastName = 'McKenzie'", dao::dbOpenSnapshot);
  const std::int32_t addressID = vb::CLng(address[0].Value());
  address.Close();
  farm.Close();
  dao::Recordset employee = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT EmployeeID FROM Employees WHERE AddressID = %1").arg(addressID), dao::dbOpenSnapshot);
  session.CurrentEmployeeID = vb::CLng(employee[0].Value());
  employee.Close();
  // The latest pay by date. Its take-home and PAYE are kept to check the amounts posted.
  dao::Recordset last = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT TOP 1 WageID, TakeHome, PAYE FROM Wages WHERE EmployeeID = %1 ORDER BY [Date] DESC")
          .arg(session.CurrentEmployeeID),
      dao::dbOpenSnapshot);
  const std::int32_t wageID = vb::CLng(last[0].Value());
  const vb::Currency takeHome = vb::CCur(last[1].Value());
  const vb::Currency paye = vb::CCur(last[2].Value());
  last.Close();
  // Clearing Reference and PaymentDate makes the pay uncommitted, so the dialog offers a commit,
  // not a slip.
  session.WageDB.Execute(
      QStringLiteral("UPDATE Wages SET Reference = Null, PaymentDate = Null WHERE WageID = %1").arg(wageID),
      dao::dbFailOnError);

  forms::Form window(nullptr, QStringLiteral("frmWage"));
  WageControls controls = BuildWageControls(&window);
  controls.datPays->SetDatabaseName(GetWageFileName());
  controls.datPays->SetRecordSource(
      QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = %1 ORDER BY Wages.Date")
          .arg(session.CurrentEmployeeID));
  controls.datPays->Refresh();
  // The source is ordered by date, so the last row is the pay just made uncommitted.
  controls.datPays->Recordset().MoveLast();
  QStringList shown;
  // The handler is connected after MoveLast so that only moves caused by the commit are recorded.
  QObject::connect(controls.datPays, &forms::DataControl::Reposition,
                   [&] { shown << forms::FieldText(controls.datPays->Recordset().Fields("Reference").Value()); });
  int printed = 0;
  windows.onPrintPayslip = [&](WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool) { ++printed; };

  suite::ScopedComponents components;
  frmCommit dialog(session, window);
  dialog.Load();
  dialog.chkCashbook->SetValue(1);
  const QString reference = dialog.txtReference->Text();
  EXPECT_FALSE(reference.isEmpty());
  dialog.cmdCommit->SetValue(true);
  EXPECT_FALSE(dialog.Loaded());
  // One move onto the new reference: the window refreshed once onto the committed pay.
  EXPECT_EQ(shown, QStringList({reference}));
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(components.messageBox.Calls().empty());

  // The Transactions rows of the farm dump are printed for inspection. The search for the next
  // section starts at 5 to step past this section's own leading "rows".
  const QString dump = dbdump::DumpFile(GetDataFileName(), {true});
  const QString rows = dump.mid(dump.indexOf("rows \"Transactions\""));
  std::printf("%s\n", qPrintable(rows.left(rows.indexOf("\nrows ", 5))));
  dao::Database check = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
  dao::Recordset posted = check.OpenRecordset(
      "SELECT Amount, Reference, BanksID FROM Transactions ORDER BY TransactionsID DESC", dao::dbOpenSnapshot);
  // The newest transaction is the take-home paid out, so its amount is the negative take-home, and
  // it carries the reference.
  EXPECT_EQ(vb::CCur(posted[0].Value()), -takeHome);
  EXPECT_EQ(vb::CStr(posted[1].Value()), reference);
  posted.Close();
  dao::Recordset details =
      check.OpenRecordset("SELECT [Net Amount] FROM TransactionDetails WHERE PAYERtnID = -1", dao::dbOpenSnapshot);
  EXPECT_EQ(vb::CCur(details[0].Value()), paye);
  details.Close();
  check.Close();
  session.WageDB.Close();
}

}  // namespace
}  // namespace wagebook
