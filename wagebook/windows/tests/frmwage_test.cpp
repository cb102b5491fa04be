// The main wage window on the demo data set: its controls, loading and unloading, the pay shown
// with its commit state, the totals in money, the detail kinds, the detail grid's refusals and
// the typed PAYE.
#include "WageWindowFixture.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Menu.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/windows/DetailArea.h"
#include "tests/support/Money.h"
#include "tests/support/ErrorBoxes.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProfileSeams.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QKeyEvent>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace wagebook {
namespace {

using test::WageWindowTest;

TEST_F(WageWindowTest, EveryControlOfTheWindowIsThereUnderItsName) {
  Start();
  EXPECT_EQ(window->Caption(), "Rovevudo");
  EXPECT_EQ(window->Name(), "frmWage");
  // Every control found again by name from the window.
  const WageControls found = FindWageControls(window);
  EXPECT_EQ(found.txtPAYE, c->txtPAYE);
  EXPECT_EQ(found.tgrdLeave, c->tgrdLeave);
  EXPECT_EQ(found.mnu_help, c->mnu_help);
  EXPECT_EQ(c->tabMain->Caption(), "&Wages|&Leave|&Employees");
  EXPECT_EQ(c->tabLeave->Caption(), "Annual Leave|Sick Leave|Special Leave|In Lieu|Leave without Pay");
  EXPECT_EQ(c->tabLeave->CurrTab(), 0);
  const char* const titles[] = {"Modules", "Tools", "Reports", "Help"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c->els_TitleButton[i]->Caption(), titles[i]);
  EXPECT_EQ(c->els_TitleBar->Caption(), " Wages");
  EXPECT_EQ(c->mnu_modules->Caption(), "Cashbook") << "the menus filled from the provider";
  EXPECT_FALSE(c->mnu_modulesmain->Visible());
  EXPECT_EQ(c->cmdClose->Caption(), "Close");
  EXPECT_EQ(c->cmdOneOff->Caption(), "&One Off");
  EXPECT_EQ(c->lblScroll->Caption(), "Scroll the records");
  EXPECT_EQ(c->optWhichYears[1]->Caption(), "All Years");
  EXPECT_TRUE(c->optWhichYears[1]->Value());
  EXPECT_EQ(c->lblpayment[4]->Caption(), "PAYE");
  EXPECT_TRUE(window->KeyPreview());
  // The containers hold what the window's routines expect to hide and show with them.
  EXPECT_TRUE(c->vseWage[0]->isAncestorOf(c->tgrdwages));
  EXPECT_TRUE(c->vseWage[1]->isAncestorOf(c->tgrdLeave));
  EXPECT_TRUE(c->vseCentreWDisplay->isAncestorOf(c->lblPaye));
  EXPECT_TRUE(c->vsePAYE->isAncestorOf(c->txtPAYE));
  EXPECT_TRUE(c->vseBottom->isAncestorOf(c->datPays));
  // The pay date starts as the chosen total with its select button pressed.
  EXPECT_EQ(session.HighlightedTotalLabel, c->lblPayDate);
  EXPECT_EQ(c->lblPayDate->BackColor(), kHighlightBackColor);
  EXPECT_EQ(c->lblGross->BackColor(), kTotalLabelBackColor);
  EXPECT_TRUE(c->cmdSelect[0]->Value());
  EXPECT_EQ(session.CurrentDetailKind, 0);
  EXPECT_GT(session.FormWidth, 0);
  EXPECT_GT(session.FormHeight, 0);
}

// The title bar is the skin's strip, its caption readable on it as the settings window's is, and
// the menu buttons on the caption's line at its right end.
TEST_F(WageWindowTest, TheTitleBarsCaptionReadsOnItsPicture) {
  Start();
  QApplication::processEvents();
  QWidget* bar = c->els_TitleBar;
  // As the window draws it: what shows through a bar that draws no background of its own too.
  const QImage drawn = window->grab(QRect(bar->mapTo(window, QPoint(0, 0)), bar->size())).toImage();
  const QFontMetrics metrics(bar->font());
  // Behind the caption's line, between the caption and the buttons.
  const QColor behind =
      drawn.pixelColor(metrics.horizontalAdvance(c->els_TitleBar->Caption()) + 40, metrics.height() / 2);
  const QColor caption = bar->palette().color(QPalette::WindowText);
  EXPECT_GE(ColourContrast(caption, behind), 4.5)
      << caption.name().toStdString() << " on " << behind.name().toStdString();
  const QRect buttons = c->els_Buttons->geometry();
  EXPECT_TRUE(bar->rect().contains(buttons));
  EXPECT_LT(buttons.top(), metrics.height()) << "on the caption's line";
  EXPECT_LE(bar->width() - buttons.right(), 12);
}

// The window's data controls read and write through the session's connection to the wage file:
// a change made in the session's transaction is the row the pay list shows, and its rollback too.
TEST_F(WageWindowTest, ThePayListSharesTheSessionsConnection) {
  Start();
  const auto shownGross = [this] { return vb::CDbl(c->datPays->Recordset().Fields(QStringLiteral("Gross")).Value()); };
  ASSERT_EQ(shownGross(), 6250);
  {
    dao::Transaction transaction(session.WageDB);
    Wage(QStringLiteral("UPDATE Wages SET Gross = 7000 WHERE WageID = 3"));
    Requery();
    c->datPays->Recordset().MoveLast();
    EXPECT_EQ(shownGross(), 7000) << "the pay list sees what the session's transaction wrote";
  }
  Requery();
  c->datPays->Recordset().MoveLast();
  EXPECT_EQ(shownGross(), 6250) << "and not what it rolled back";
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(WageWindowTest, TheLastPayIsShownWithItsCommitState) {
  Start();
  EXPECT_EQ(c->cboEmployee->Text(), "Ngata, Aroha");
  EXPECT_EQ(c->datPays->Caption(), "3 of 3");
  EXPECT_EQ(c->lblpayment[8]->Caption(), "Committed, reference: 3");
  EXPECT_EQ(c->cmdPrintPay->Caption(), "&Pay Slip");
  EXPECT_TRUE(c->txtPAYE->Locked());
  EXPECT_EQ(c->txtPAYE->BackColor(), 0xE0FFFF);
  EXPECT_FALSE(PayeEditable(session));
  EXPECT_EQ(c->CalWage->Value(), vb::DateSerial(2026, 11, 27));
  EXPECT_EQ(c->lblGross->Caption(), Money(6250));
  EXPECT_EQ(c->lblPaye->Caption(), Money(1336.05));
  EXPECT_EQ(c->cmdMemo->Look(), 0) << "a pay without a memo";

  c->datPays->Recordset().MoveFirst();
  EXPECT_EQ(c->datPays->Caption(), "1 of 3");
  EXPECT_EQ(c->lblpayment[8]->Caption(), "Committed, reference: 1");
  EXPECT_EQ(session.CurrentWageID, 1);

  // A Reference of "" (and Null) is uncommitted everywhere.
  struct Case {
    const char* reference;
    const char* details;
    int look;
  } cases[] = {{"''", "Null", 0}, {"Null", "''", 2}};
  for (const Case& k : cases) {
    Wage(QStringLiteral("UPDATE Wages SET Reference = %1, Details = %2 WHERE WageID = 3").arg(k.reference, k.details));
    Requery();
    c->datPays->Recordset().MoveLast();
    SCOPED_TRACE(k.reference);
    EXPECT_EQ(c->datPays->Caption(), "3 of 3");
    EXPECT_EQ(c->lblpayment[8]->Caption(), "Uncommitted");
    EXPECT_EQ(c->cmdPrintPay->Caption(), "&Commit");
    EXPECT_FALSE(c->txtPAYE->Locked());
    EXPECT_EQ(c->txtPAYE->BackColor(), forms::vbWindowBackground);
    EXPECT_TRUE(PayeEditable(session));
    EXPECT_FALSE(ShownPayCommitted(*c));
    EXPECT_EQ(c->cmdMemo->Look(), k.look);
  }
}

TEST_F(WageWindowTest, TotalsShowMoneyAndNoughtAtTheEndOfThePays) {
  Start();
  // Captions set as plain numbers by the pay routines show as money.
  c->lblTaxCredit->SetCaption(QStringLiteral("0"));
  EXPECT_EQ(c->lblTaxCredit->Caption(), Money(0));
  c->lblDeduct->SetCaption(QStringLiteral("1000"));
  EXPECT_EQ(c->lblDeduct->Caption(), Money(1000));
  // The date and the ESCT stay as bound.
  EXPECT_EQ(c->lblPayDate->Caption(), forms::FieldText(vb::Variant(vb::DateSerial(2026, 11, 27))));

  components.messageBox.Answer(suite::kAnswerOk);  // the warning of no pay to show
  c->datPays->Recordset().MoveNext();
  ASSERT_TRUE(c->datPays->Recordset().EOF_());
  for (forms::Label* money : {c->lblGross, c->lblTaxable, c->lblTotalTaxable, c->lblPaye, c->lblNonTax, c->lblDeduct,
                              c->lblTakehome, c->lblKiwiSaver, c->lblTaxCredit}) {
    EXPECT_EQ(money->Caption(), Money(0)) << money->Name().toStdString();
  }
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Please close the Rovevudo down until you have entered more employees");
}

TEST_F(WageWindowTest, ChoosingEmployeesShowsTheirLastPayAndKeepsTheDetailKind) {
  Start();
  window->lblGross_Click();
  calls.clear();
  Choose("McKenzie, James");
  EXPECT_EQ(c->datPays->Caption(), "3 of 3");
  EXPECT_EQ(c->lblpayment[10]->Caption(), "Weekly (M SL)");
  EXPECT_EQ(session.CurrentDetailKind, 1);
  EXPECT_EQ(c->tgrdwages->Columns(1).Caption(), "Payment") << "the payments of his pay";
  EXPECT_TRUE(calls.contains("SaveLeaveXArray")) << "the leave of the employee shown until then";
  EXPECT_FALSE(calls.contains("FillLeaveData")) << "the Leave tab is not shown";
}

TEST_F(WageWindowTest, TotalClicksChooseTheirDetailKind) {
  Start();
  struct Case {
    std::function<void()> click;
    int kind;
    const char* loaded;
    int pressed;  // -1: the buttons keep their state
    QWidget* front;
  } cases[] = {
      {[this] { window->lblGross_Click(); }, 1, "Payment", 1, c->tgrdwages},
      {[this] { window->lblTaxable_Click(); }, 2, nullptr, 2, c->tgrdwages},
      {[this] { window->lblPaye_Click(); }, 3, nullptr, 3, c->vsePAYE},
      {[this] { window->lblNonTax_Click(); }, 4, nullptr, 4, c->tgrdwages},
      {[this] { window->lblTotalTaxable_Click(); }, 3, nullptr, -1, c->vsePAYE},
      {[this] { window->lblDeduct_Click(); }, 5, nullptr, 5, c->tgrdwages},
      {[this] { window->lblKiwiSaver_Click(); }, 7, nullptr, 7, c->tgrdwages},
      {[this] { window->lblTakehome_Click(); }, 6, nullptr, 6, c->tgrdwages},
      {[this] { window->lblPayDate_Click(); }, 0, nullptr, 0, c->CalWage},
  };
  int previouslyPressed = 0;
  for (const auto& k : cases) {
    calls.clear();
    k.click();
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(session.CurrentDetailKind, k.kind);
    if (k.loaded != nullptr) { EXPECT_EQ(c->tgrdwages->Columns(1).Caption(), k.loaded); }
    const int pressed = k.pressed >= 0 ? k.pressed : previouslyPressed;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c->cmdSelect[i]->Value(), i == pressed) << i;
    previouslyPressed = pressed;
    // The detail view is in front of the other two.
    QWidget* front = k.front;
    const QObjectList siblings = front->parentWidget()->children();
    int frontIndex = -1, otherIndex = -1;
    for (int i = 0; i < siblings.size(); ++i) {
      if (siblings[i] == front) frontIndex = i;
      if ((siblings[i] == c->tgrdwages || siblings[i] == c->vsePAYE || siblings[i] == c->CalWage) && siblings[i] != front)
        otherIndex = std::max(otherIndex, i);
    }
    EXPECT_GT(frontIndex, otherIndex) << "the detail view is in front";
  }
  // The chosen label carries the chosen colours; the one before has the plain ones again.
  window->lblDeduct_Click();
  EXPECT_EQ(c->lblDeduct->BackColor(), kHighlightBackColor);
  EXPECT_EQ(c->lblPayDate->BackColor(), kTotalLabelBackColor);
  // Captions pass their clicks on; the status lines do nothing.
  window->lblpayment_Click(9);
  EXPECT_EQ(session.CurrentDetailKind, 7);
  window->lblpayment_Click(8);
  window->lblpayment_Click(10);
  EXPECT_EQ(session.CurrentDetailKind, 7);
  window->lblpayment_Click(3);
  EXPECT_EQ(session.CurrentDetailKind, 3);
  EXPECT_TRUE(c->cmdSelect[7]->Value());
  // The select buttons by mouse and keyboard.
  QTest::mouseClick(c->cmdSelect[1], Qt::LeftButton);
  EXPECT_EQ(session.CurrentDetailKind, 1);
  c->cmdSelect[4]->setFocus();
  QTest::keyClick(c->cmdSelect[4], Qt::Key_Space);
  EXPECT_EQ(session.CurrentDetailKind, 4);
  EXPECT_TRUE(c->cmdSelect[4]->Value());
}

TEST_F(WageWindowTest, JamesPaymentsAreShownByHisGross) {
  Start();
  Choose("McKenzie, James");
  window->lblGross_Click();
  grid::TDBGrid& g = *c->tgrdwages;
  const char* const captions[] = {"Payment", "Units (Hour)", "Rate", "Amount"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.Columns(i + 1).Caption(), captions[i]);
  const char* const line[] = {"Ordinary Time (x1)", "45.00", "$29.00", "$1,305.00"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.CellText(0, i + 1), line[i]);
  EXPECT_EQ(c->lblpayment[10]->Caption(), "Weekly (M SL)");
  EXPECT_EQ(c->lblGross->Caption(), Money(1305));
}

TEST_F(WageWindowTest, ACommittedPayRefusesEveryChangeInTheGrid) {
  Start();
  Choose("McKenzie, James");
  window->lblGross_Click();
  const QString before = c->tgrdwages->CellText(0, 2);
  components.messageBox.Answer(suite::kAnswerOk);
  c->tgrdwages->SetRow(0);
  c->tgrdwages->SetCol(2);
  TypeInGrid(QStringLiteral("9"));
  EXPECT_EQ(CellEditor(), nullptr) << "no edit starts";
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt,
            "This pay has already been committed (recorded as paid).\r\n\r\n"
            "You therefore cannot alter any details relating to this pay.");
  EXPECT_EQ(call.heading, "Already Committed");
  EXPECT_EQ(call.style, 6);
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(c->tgrdwages->CellText(0, 2), before);

  // Inserting, writing and deleting rows are refused the same way.
  const std::function<void(bool&)> refusals[] = {[this](bool& cancel) { window->tgrdwages_BeforeInsert(cancel); },
                                                  [this](bool& cancel) { window->tgrdwages_BeforeUpdate(cancel); },
                                                  [this](bool& cancel) { window->tgrdwages_BeforeDelete(cancel); }};
  for (const auto& refuse : refusals) {
    components.messageBox.Answer(suite::kAnswerOk);
    bool cancel = false;
    refuse(cancel);
    EXPECT_TRUE(cancel);
  }
  components.messageBox.Answer(suite::kAnswerOk);
  bool cancel = false;
  window->tgrdwages_BeforeColUpdate(2, vb::Variant(QStringLiteral("45.00")), cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(components.messageBox.Calls().size(), 5u);
  EXPECT_FALSE(calls.contains("SaveWageXArray PaymentDetails"));
}

class UncommittedPayTest : public WageWindowTest {
 protected:
  void SetUp() override {
    WageWindowTest::SetUp();
    Start();
    Choose("McKenzie, James");
    // His last pay not yet committed, with a PAYE of 120.00 worked out.
    Wage(QStringLiteral("UPDATE Wages SET Reference = Null, PAYE = 120 WHERE WageID = 6"));
    Wage(QStringLiteral("UPDATE TaxDetails SET PAYE = 120 WHERE WageID = 6"));
    Requery();
    c->datPays->Recordset().MoveLast();
    ASSERT_EQ(session.CurrentWageID, 6);
    ASSERT_TRUE(PayeEditable(session));
  }
  double Stored(const char* table) {
    return vb::CDbl(WageValue(QStringLiteral("SELECT PAYE FROM %1 WHERE WageID = 6").arg(QLatin1String(table))));
  }
  void PressInPaye(Qt::Key key) { QTest::keyClick(c->txtPAYE, key); }
};

TEST_F(UncommittedPayTest, AnEntryThatIsNotANumberIsRefusedAndTheOldValueKept) {
  window->lblGross_Click();
  c->tgrdwages->SetRow(0);
  c->tgrdwages->SetCol(2);
  components.messageBox.Answer(suite::kAnswerOk);
  TypeInGrid(QStringLiteral("abc"));
  ASSERT_NE(CellEditor(), nullptr);
  PressInCell(Qt::Key_Return);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Invalid entry in column 3\r\n\r\nThe previous value has been restored");
  EXPECT_EQ(call.heading, "Invalid Entry");
  EXPECT_EQ(call.style, 3);
  EXPECT_EQ(c->tgrdwages->CellText(0, 2), "45.00");
  EXPECT_FALSE(c->tgrdwages->DataChanged());

  // A number goes through: the row is recalculated and take-home is T - P + N - D of the
  // totals shown.
  windows.onRecalcPaymentRow = [this](WageSession&, grid::TDBGrid&, std::int16_t col, const QString& text) {
    calls << QStringLiteral("RecalcPaymentRow %1 %2").arg(col).arg(text);
  };
  Wage(QStringLiteral("UPDATE Wages SET TotalTaxable = 1000, PAYE = 150, NonTaxAllow = 20, Deductions = 30 "
                      "WHERE WageID = 6"));
  PressInCell(Qt::Key_Escape);
  Requery();
  c->datPays->Recordset().MoveLast();
  window->lblGross_Click();
  c->tgrdwages->SetRow(0);
  c->tgrdwages->SetCol(2);
  TypeInGrid(QStringLiteral("40"));
  PressInCell(Qt::Key_Return);
  EXPECT_TRUE(calls.contains("RecalcPaymentRow 2 40")) << calls.join(",").toStdString();
  EXPECT_EQ(c->lblTakehome->Caption(), Money(1000 - 150 + 20 - 30));
}

TEST_F(UncommittedPayTest, TheNumberCheckCoversTheItemColumn) {
  window->lblDeduct_Click();
  // The item column's cells hold the item's id, so a text there is refused like any other.
  c->tgrdwages->SetRow(0);
  c->tgrdwages->Columns(1).SetValue(vb::Variant(QStringLiteral("abc")));
  components.messageBox.Answer(suite::kAnswerOk);
  bool cancel = false;
  window->tgrdwages_BeforeColUpdate(1, vb::Variant(7), cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Invalid entry in column 2\r\n\r\nThe previous value has been restored");
}

TEST_F(UncommittedPayTest, ATypedPayeConfirmedIsStoredAndTheNonTaxableAllowancesShown) {
  window->lblPaye_Click();
  EXPECT_EQ(c->txtPAYE->Text(), Money(120));
  EXPECT_EQ(QApplication::focusWidget(), c->txtPAYE);
  EXPECT_EQ(window->OldPayeText(), Money(120));
  EXPECT_EQ(c->txtCalcOn->Text(), Money(1305));
  EXPECT_EQ(c->txtpayInterval->Text(), "Weekly");
  EXPECT_EQ(c->txtTaxCode->Text(), "M SL");
  EXPECT_FALSE(c->txtPAYE->Locked());

  // 120.004 is the same cent: nothing is asked.
  c->txtPAYE->SetText(QStringLiteral("120.004"));
  PressInPaye(Qt::Key_Return);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(session.CurrentDetailKind, 3);

  // No: the box shows the old text, nothing is stored.
  c->txtPAYE->SetText(QStringLiteral("125"));
  components.messageBox.Answer(suite::kAnswerNo);
  PressInPaye(Qt::Key_Return);
  EXPECT_EQ(c->txtPAYE->Text(), Money(120));
  EXPECT_DOUBLE_EQ(Stored("Wages"), 120);
  EXPECT_EQ(session.CurrentDetailKind, 3);

  c->txtPAYE->SetText(QStringLiteral("125"));
  components.messageBox.Answer(suite::kAnswerYes);
  calls.clear();
  PressInPaye(Qt::Key_Return);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, "Are you sure you want to overwrite the calculated PAYE?");
  EXPECT_EQ(c->lblPaye->Caption(), Money(125));
  EXPECT_DOUBLE_EQ(Stored("Wages"), 125);
  EXPECT_DOUBLE_EQ(Stored("TaxDetails"), 125);
  EXPECT_EQ(calls.value(0), "RefreshPaySlip");
  EXPECT_EQ(session.CurrentDetailKind, 4) << "the non-taxable allowances come next";
  EXPECT_EQ(c->lblNonTax->BackColor(), kHighlightBackColor);
}

TEST_F(UncommittedPayTest, LeavingThePayeBoxStoresAConfirmedAmountAndIsNeverRefused) {
  window->lblPaye_Click();
  c->txtPAYE->SetText(QStringLiteral("130"));
  components.messageBox.Answer(suite::kAnswerYes);
  calls.clear();
  bool cancel = false;
  window->txtPAYE_Validate(cancel);
  EXPECT_FALSE(cancel);
  EXPECT_DOUBLE_EQ(Stored("Wages"), 130);
  EXPECT_EQ(calls, QStringList{"RefreshPaySlip"});
  // Text that is not a number stays in the box; nothing is asked.
  c->txtPAYE->SetText(QStringLiteral("abc"));
  window->txtPAYE_Validate(cancel);
  EXPECT_EQ(c->txtPAYE->Text(), "abc");
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
}

TEST_F(UncommittedPayTest, NoughtTypedOnAPayWithoutTaxDetailsIsStoredInBoth) {
  Wage(QStringLiteral("DELETE FROM TaxDetails WHERE WageID = 6"));
  window->lblPaye_Click();
  // Five empty boxes, the five captions set.
  for (forms::TextBox* box : {c->txtCalcOn, c->txtPAYE, c->txtTaxType, c->txtTaxCode, c->txtpayInterval})
    EXPECT_EQ(box->Text(), "") << box->Name().toStdString();
  EXPECT_EQ(c->lblPayrollTax->Caption(), "PAYE");
  EXPECT_EQ(c->lblpayrollCalc->Caption(), "Total Taxable");
  EXPECT_EQ(c->lblTaxType->Caption(), "Tax Type");
  EXPECT_EQ(c->lblTaxCode->Caption(), "Tax Code");
  EXPECT_EQ(c->lblPayInterval->Caption(), "Pay Interval");

  c->txtPAYE->SetText(QStringLiteral("0"));
  components.messageBox.Answer(suite::kAnswerYes);
  PressInPaye(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Stored("Wages"), 0);
  EXPECT_FALSE(WageValue(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = 6")).IsNull());
  EXPECT_DOUBLE_EQ(Stored("TaxDetails"), 0);
  EXPECT_EQ(c->lblPaye->Caption(), Money(0));
}

TEST_F(UncommittedPayTest, TabInTheGridMovesOnToTheNextKind) {
  struct Case {
    std::function<void()> from;
    int next;
  } cases[] = {{[this] { window->lblGross_Click(); }, 2}, {[this] { window->lblTaxable_Click(); }, 3}, {[this] { window->lblNonTax_Click(); }, 5},
               {[this] { window->lblDeduct_Click(); }, 6}, {[this] { window->lblTakehome_Click(); }, 7}, {[this] { window->lblKiwiSaver_Click(); }, 7},
               {[this] { window->lblPayDate_Click(); }, 0}};
  for (const Case& k : cases) {
    k.from();
    int key = forms::vbKeyTab;
    window->tgrdwages_KeyDown(key, 0);
    EXPECT_EQ(session.CurrentDetailKind, k.next);
    EXPECT_EQ(key, forms::vbKeyTab) << "the key goes on";
  }
  // Through the keyboard: the payments grid with the focus, Tab shows the taxable allowances.
  window->lblGross_Click();
  calls.clear();
  QTest::keyClick(c->tgrdwages, Qt::Key_Tab);
  EXPECT_EQ(session.CurrentDetailKind, 2);
  EXPECT_EQ(c->lblTaxable->BackColor(), kHighlightBackColor);
}

TEST_F(UncommittedPayTest, GridWritesSaveTheKindAndItsDataErrorShowsNoMessage) {
  window->lblGross_Click();
  calls.clear();
  window->tgrdwages_AfterUpdate();
  EXPECT_EQ(calls, (QStringList{"SaveWageXArray PaymentDetails", "ReCalcPAYE", "RefreshPaySlip"}));
  int response = 1;
  window->tgrdwages_Error(grid::kDataErrorRowWrite, response);
  EXPECT_EQ(response, 0);
  response = 1;
  window->tgrdwages_Error(7, response);
  EXPECT_EQ(response, 1);
}

TEST_F(WageWindowTest, ACommittedPayIsNeverWrittenFromItsLabels) {
  Start();
  // A caption rebuilt for viewing on the committed pay shown, then a move.
  c->lblGross->SetCaption(QStringLiteral("1"));
  c->datPays->Recordset().MoveFirst();
  EXPECT_DOUBLE_EQ(vb::CDbl(WageValue(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = 3"))), 6250);
  // An uncommitted pay keeps the data control's saving.
  Wage(QStringLiteral("UPDATE Wages SET Reference = Null WHERE WageID = 1"));
  Requery();
  c->lblDeduct->SetCaption(QStringLiteral("200"));
  c->datPays->Recordset().MoveNext();
  EXPECT_DOUBLE_EQ(vb::CDbl(WageValue(QStringLiteral("SELECT Deductions FROM Wages WHERE WageID = 1"))), 200);
}

TEST_F(WageWindowTest, AnErrorWhileShowingAPayIsReportedWithTheStepReached) {
  Start();
  // A pay list without the memo field: reading the memo fails.
  c->datPays->SetRecordSource(QStringLiteral("SELECT WageID, [Date], PayInterval, TaxCode, Reference FROM Wages "
                                             "WHERE EmployeeID = 1 ORDER BY [Date]"));
  // The totals bound to fields the list has not: the user is told once.
  components.messageBox.Answer(suite::kAnswerOk);
  c->datPays->Refresh();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Item not found in this collection.",
                                       "datPays Gross,TaxAllow,TotalTaxable,PAYE,NonTaxAllow,Deductions,Takehome,"
                                       "KiwiSaverContribution,TaxCreditKiwiSaver,ESCTDeductions"));
  ASSERT_FALSE(components.errorLog.Reports().empty());
  const suite::ErrorReport& report = components.errorLog.Reports().back();
  EXPECT_TRUE(report.sourceAndProcedure.endsWith(" repositionedpay datpays_reposition ")) << report.sourceAndProcedure.toStdString();
  EXPECT_EQ(report.number, 3265);
  // The steps after the failing one did not run.
  EXPECT_EQ(c->datPays->Caption(), "3 of 3");
}

TEST_F(WageWindowTest, ACancelledDateChoiceShowsTodayAndAnErrorInAHandlerGoesNoFurther) {
  Start();
  windows.onChangePayDate = [](WageSession&, WageControls&, bool& cancelled) { cancelled = true; };
  window->CalWage_DateChosen();
  EXPECT_EQ(c->CalWage->Value(), vb::Today());
  EXPECT_DOUBLE_EQ(vb::CDbl(WageValue(QStringLiteral("SELECT Date FROM Wages WHERE WageID = 3"))),
                   vb::DateSerial(2026, 11, 27).days);
  // Enter in the calendar chooses as a click does.
  int chosen = 0;
  windows.onChangePayDate = [&chosen](WageSession&, WageControls&, bool&) { ++chosen; };
  QWidget* days = c->CalWage->findChild<QAbstractItemView*>();
  ASSERT_NE(days, nullptr);
  QTest::keyClick(days, Qt::Key_Return);
  EXPECT_EQ(chosen, 1);
  // A failing routine is reported under the event's name and shown; the program goes on.
  windows.onChangePayDate = [](WageSession&, WageControls&, bool&) {
    vb::Raise(5, QStringLiteral("Invalid procedure call or argument"));
  };
  components.messageBox.Answer(suite::kAnswerOk);
  emit c->CalWage->DateClick(vb::Today());
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("CalWage_DateChosen"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Invalid procedure call or argument",
                                       "CalWage_DateChosen"));
}

TEST_F(WageWindowTest, KeysOfTheWindow) {
  Start();
  // Ctrl+Tab on the Wages tab does nothing; on the Leave tab it cycles the leave tabs.
  int key = forms::vbKeyTab;
  window->Form_KeyDown(key, forms::vbCtrlMask);
  EXPECT_EQ(c->tabLeave->CurrTab(), 0);
  c->tabMain->SetCurrTab(1);
  for (int expected : {1, 2, 3, 4, 0}) {
    key = forms::vbKeyTab;
    window->Form_KeyDown(key, forms::vbCtrlMask);
    EXPECT_EQ(c->tabLeave->CurrTab(), expected);
  }
  // Arrows reach the control with the focus.
  key = forms::vbKeyDown;
  window->Form_KeyDown(key, 0);
  EXPECT_EQ(key, forms::vbKeyDown);
}

// Plain arrows are not dropped at window level (the old window set their key code to 0): here the
// window's key handling runs before the control's, and a dropped arrow would never reach the grid.
TEST_F(WageWindowTest, PlainArrowsReachTheDetailGrid) {
  Start();
  // A second payment line on the pay shown, so Down has a row to move to.
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) "
                      "VALUES (3, 2, 1, 10, 10)"));
  window->show();
  QApplication::setActiveWindow(window);
  c->lblGross->Click();
  ASSERT_GE(c->tgrdwages->RowCount(), 2);
  c->tgrdwages->setFocus();
  c->tgrdwages->setCurrentIndex(c->tgrdwages->model()->index(0, 2));
  QTest::keyClick(c->tgrdwages, Qt::Key_Down);
  EXPECT_EQ(c->tgrdwages->currentIndex().row(), 1);
  QTest::keyClick(c->tgrdwages, Qt::Key_Right);
  EXPECT_EQ(c->tgrdwages->currentIndex().column(), 3);
}

// Every stop of the Tab chain from the tabs to the first total's button shows its focus: a control
// that is hidden, of no size or covered by another is no stop.
TEST_F(WageWindowTest, EveryTabStopFromTheTabsToTheFirstTotalButtonIsSeen) {
  Start();
  window->show();
  QApplication::setActiveWindow(window);
  c->tabMain->setFocus();
  QStringList stops;
  for (int i = 0; i < 12 && QApplication::focusWidget() != c->cmdSelect[0]; ++i) {
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    stops << f->objectName() + QStringLiteral("/") + QString::fromLatin1(f->metaObject()->className());
    QWidget* shown = window->childAt(f->mapTo(window, f->rect().center()));
    EXPECT_TRUE(f->isVisible() && !f->size().isEmpty() && (shown == f || f->isAncestorOf(shown)))
        << stops.last().toStdString();
  }
  EXPECT_EQ(QApplication::focusWidget(), c->cmdSelect[0]) << stops.join(", ").toStdString();
}

// The employee list is as wide as its longest name with the arrow beside it.
TEST_F(WageWindowTest, TheEmployeeListShowsALongNameWhole) {
  Start();
  window->resize(900, 640);
  window->show();
  const QString name = QStringLiteral("O'Brien-Ngāti Kahungunu, Rangi");
  c->cboEmployee->AddItem(name);
  QApplication::processEvents();
  QStyleOptionComboBox option;
  option.initFrom(c->cboEmployee);
  const QRect text = c->cboEmployee->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, c->cboEmployee);
  EXPECT_GE(text.width(), c->cboEmployee->fontMetrics().horizontalAdvance(name));
}

TEST_F(WageWindowTest, ClosingWritesTheYearChoiceSavesTheLeaveShownAndEndsTheSession) {
  struct Case {
    int year;
    bool leaveTab;
    const char* setting;
  } cases[] = {{1, false, "Y"}, {0, true, "N"}};
  // Outlives the loop: the next round's start-up calls the double set in this one.
  bool databaseOpenAtSave = false;
  for (const Case& k : cases) {
    Start();
    // Opening the Leave tab chooses the years kept; the choice made after it is the one written.
    if (k.leaveTab) c->tabMain->SetCurrTab(1);
    c->optWhichYears[k.year]->SetValue(true);
    calls.clear();
    databaseOpenAtSave = false;
    windows.onSaveLeaveXArray = [&](WageSession& s, WageControls&) {
      calls << QStringLiteral("SaveLeaveXArray");
      databaseOpenAtSave = !s.WageDB.IsNothing();
    };
    window->Unload();
    EXPECT_EQ(ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), GetIniPath()), k.setting);
    EXPECT_EQ(calls.contains("SaveLeaveXArray"), k.leaveTab);
    if (k.leaveTab) { EXPECT_TRUE(databaseOpenAtSave); }
    EXPECT_TRUE(session.WageDB.IsNothing());
    EXPECT_TRUE(session.MainWindow.isNull());
    EXPECT_EQ(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Another program (another user's, on purpose) holds the settings file's lock without end: the
// window's closing waits no longer than the settings write's wait, tells in one box that the
// settings were not saved, naming the lock, and closes all the same, the settings file unchanged.
TEST_F(WageWindowTest, ClosingWithTheSettingsLockHeldElsewhereTellsItInOneBoxAndCloses) {
  Start();
  const QString ini = profile::ProfileFilePath(GetIniPath());
  const QString before = ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), GetIniPath());
  c->optWhichYears[before == "Y" ? 0 : 1]->SetValue(true);
  korimo::test::ChildProcess holder([&](const auto& keep) {
    const int fd = ::open(QFile::encodeName(ini + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw vb::VbError(75, QString(), QString());
    keep();
    ::close(fd);
  });
  ASSERT_EQ(holder.Ready(), 0);
  {
    const korimo::test::ScopedProfileLockWait noWait(std::chrono::milliseconds(0));
    components.messageBox.Answer(suite::kAnswerOk);
    window->Unload();
  }
  EXPECT_EQ(holder.Release(), 0);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_EQ(box.heading, "Settings Not Saved");
  EXPECT_TRUE(box.prompt.contains(QDir::toNativeSeparators(ini + ".lock"))) << box.prompt.toStdString();
  EXPECT_TRUE(box.prompt.contains("nothing in it has been changed")) << box.prompt.toStdString();
  EXPECT_EQ(ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), GetIniPath()), before);
  EXPECT_TRUE(session.WageDB.IsNothing());
  EXPECT_TRUE(session.MainWindow.isNull());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WageWindowTest, AddShowsTheNextPayWithItsPayslip) {
  Start();
  windows.onReCalcPAYE = nullptr;  // the core's own routine
  Choose("McKenzie, James");
  const int last = vb::CLng(WageValue(QStringLiteral("SELECT Max(WageID) FROM Wages")));
  calls.clear();
  QTest::mouseClick(c->cmdAddPay, Qt::LeftButton);
  const int added = vb::CLng(WageValue(QStringLiteral("SELECT Max(WageID) FROM Wages")));
  ASSERT_EQ(added, last + 1);
  EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT EmployeeID FROM Wages WHERE WageID = %1").arg(added))), 2);
  EXPECT_EQ(session.CurrentWageID, added);
  EXPECT_EQ(c->lblPayDate->Caption(), forms::FieldText(vb::Variant(vb::DateSerial(2026, 12, 4))));
  EXPECT_EQ(c->lblGross->Caption(), Money(1305));
  EXPECT_EQ(c->lblPaye->Caption(), Money(264.73));
  EXPECT_EQ(c->lblpayment[8]->Caption(), "Uncommitted");
  EXPECT_EQ(c->cmdPrintPay->Caption(), "&Commit");
  EXPECT_EQ(c->datPays->Caption(), "4 of 4");
  // The new pay is shown with its payslip.
  EXPECT_EQ(session.CurrentDetailKind, 6);
  EXPECT_TRUE(c->cmdSelect[6]->Value());
  EXPECT_GT(c->tgrdwages->RowCount(), 0) << "the payslip's lines";
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(WageWindowTest, ANewZealandPayNeedsTheEmployeesTaxCode) {
  Start();
  Wage(QStringLiteral("UPDATE Employees SET TaxCode = Null WHERE EmployeeID = 2"));
  std::int32_t address = 2;  // the lists read again, so the missing code is seen
  window->GotMessage(address);
  ASSERT_EQ(c->cboEmployee->Text(), "McKenzie, James");
  const int pays = vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages")));
  wagebook::SetPayeEditable(session, false);
  components.messageBox.Answer(suite::kAnswerOk);
  window->cmdAddPay_Click();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "Missing Tax Code");
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "This employee doesn't have a valid Tax Code entered.\r\n\r\nPlease Enter a valid Tax Code");
  EXPECT_EQ(components.messageBox.Calls()[0].style, 3);
  EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages"))), pays);
  EXPECT_TRUE(PayeEditable(session)) << "set before the refusal";
}

// The tax credit is that of the date the pay date label shows: a caption that is no date fails
// the click on the contributions (logged and shown as the error of that event) and leaves the
// credit shown as it was.
TEST_F(WageWindowTest, TheTaxCreditOfACaptionThatIsNoDateFailsTheEvent) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));  // a KiwiSaver member
  const QString credit = c->lblTaxCredit->Caption();
  c->lblPayDate->SetCaption(QStringLiteral("no date"));
  components.messageBox.Answer(suite::kAnswerOk);
  QTest::mouseClick(c->lblKiwiSaver, Qt::LeftButton);
  EXPECT_EQ(session.CurrentDetailKind, 7);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Type mismatch", "lblKiwiSaver_Click"));
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("lblKiwiSaver_Click"));
  EXPECT_EQ(c->lblTaxCredit->Caption(), credit);
}

TEST_F(WageWindowTest, TheTaxCreditIsTheSmallerOfCreditAndContribution) {
  Start();
  c->lblKiwiSaver->SetCaption(QStringLiteral("25"));
  ShowTaxCredit(session, *c);
  EXPECT_EQ(c->lblTaxCredit->Caption(), Money(0));
  // SetPayeEditable twice locked stays pale yellow and read-only; unlocked takes typing.
  SetPayeEditable(*c->txtPAYE, false);
  SetPayeEditable(*c->txtPAYE, false);
  EXPECT_TRUE(c->txtPAYE->Locked());
  EXPECT_EQ(c->txtPAYE->BackColor(), 0xE0FFFF);
  SetPayeEditable(*c->txtPAYE, true);
  EXPECT_FALSE(c->txtPAYE->Locked());
  c->txtPAYE->SetText(QString());
  c->txtPAYE->setFocus();
  QTest::keyClicks(c->txtPAYE, QStringLiteral("12"));
  EXPECT_EQ(c->txtPAYE->Text(), "12");
}

}  // namespace
}  // namespace wagebook
