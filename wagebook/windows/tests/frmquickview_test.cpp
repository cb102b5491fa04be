// The history window: its rows and totals on the demo data, the two orders and how the order
// outlives the window, the date range for the report, an employee without pays, a history that
// cannot be read, and the layout when the window is resized.
#include "wagebook/windows/frmQuickView.h"

#include "wagebook/windows/basQuickV.h"
#include "wagebook/windows/tests/WindowsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "tests/support/ErrorBoxes.h"

namespace wagebook {
namespace {

class QuickViewTest : public test::WindowsTest {
 protected:
  void TearDown() override {
    view.reset();
    test::WindowsTest::TearDown();
  }
  // The window as the history button opens it (not modal), activated.
  frmQuickView& Open() {
    view = std::make_unique<frmQuickView>(session);
    view->Show();
    QApplication::setActiveWindow(view.get());
    return *view;
  }
  QStringList Column(int col) const {
    QStringList cells;
    for (int row = 0; row < view->tgrdQuickV->RowCount(); ++row) cells << view->tgrdQuickV->CellText(row, col);
    return cells;
  }
  std::unique_ptr<frmQuickView> view;
};

// An amount with a part of a cent shows as the currency format rounds it (halves away from
// zero), in a row and in the total, under either decimal mark.
TEST_F(QuickViewTest, AnAmountWithAPartOfACentShowsAsTheCurrencyFormatRoundsIt) {
  OpenDemo();
  OpenDemoMainWindow();
  Choose("McKenzie, James");
  const QString id = QString::number(session.CurrentEmployeeID);
  Run("UPDATE Wages SET KiwiSaverContribution = 0 WHERE EmployeeID = " + id);
  Run("UPDATE Wages SET KiwiSaverContribution = 45.675 WHERE WageID = (SELECT Min(WageID) FROM Wages WHERE EmployeeID = " +
      id + ")");
  const struct {
    const char* region;
    const char* shown;
  } cases[] = {{"en_NZ", "$45.68"}, {"de_DE", "45,68 \u20ac"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.region);
    vb::ScopedRegional regional{QString::fromLatin1(k.region)};
    frmQuickView& w = Open();
    EXPECT_EQ(Column(9).first(), QString::fromUtf8(k.shown));
    EXPECT_EQ(w.Text1[8]->Text(), QString::fromUtf8(k.shown));
    view.reset();
  }
}

TEST_F(QuickViewTest, JamesMcKenziesHistoryOnTheDemoData) {
  OpenDemo();
  OpenDemoMainWindow();
  Choose("McKenzie, James");
  frmQuickView& w = Open();
  EXPECT_EQ(w.Caption(), "History");
  EXPECT_EQ(w.txtEmployee->Text(), "McKenzie, James");
  EXPECT_EQ(w.EmployeeID, session.CurrentEmployeeID);
  // Entry order at the first opening of the run.
  EXPECT_FALSE(session.QVDateOrder);
  EXPECT_FALSE(w.cmdEntryOrder->isEnabled());
  EXPECT_TRUE(w.cmdDateOrder->isEnabled());
  EXPECT_EQ(w.cmdDateOrder->Caption(), "&Date Order");
  EXPECT_EQ(w.cmdEntryOrder->Caption(), "&Entry Order");
  EXPECT_EQ(w.cmdPrint->Caption(), "&Report");
  EXPECT_EQ(w.cmdOK->Caption(), "Close");

  const QString captions[] = {"Date", "Total Hour", "Gross", "Taxable Allowances", "PAYE", "NET",
                              "Non Taxable Allowances", "Deductions", "Take Home", "KiwiSaver Contributions"};
  ASSERT_EQ(w.tgrdQuickV->Columns().Count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w.tgrdQuickV->Columns(i).Caption(), captions[i]) << i;
  for (int i = 1; i < 10; ++i) EXPECT_EQ(w.tgrdQuickV->Columns(i).Alignment(), grid::dbgRight) << i;

  const int pays = vb::CLng(Scalar(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = %1").arg(w.EmployeeID)));
  EXPECT_EQ(w.tgrdQuickV->RowCount(), pays);
  EXPECT_EQ(session.QVXArray.Count(1), pays);
  EXPECT_EQ(session.QVXArray.Count(2), 10);

  // The totals, shown on activation; the focus on Close.
  EXPECT_EQ(w.Text1[0]->Text(), "135.00");
  EXPECT_EQ(w.Text1[1]->Text(), "$3,915.00");
  // Three weekly pays of $1,305.00 with PAYE $264.73 each (Inland Revenue's figure for 2026/27).
  EXPECT_EQ(w.Text1[3]->Text(), "$794.19");
  EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);
  const vb::Variant net = Scalar(QStringLiteral("SELECT Sum(TotalTaxable - PAYE) FROM Wages WHERE EmployeeID = %1").arg(w.EmployeeID));
  EXPECT_EQ(w.Text1[4]->Text(), vb::Format(net, "Currency"));
  const vb::Variant takeHome = Scalar(QStringLiteral("SELECT Sum(TakeHome) FROM Wages WHERE EmployeeID = %1").arg(w.EmployeeID));
  EXPECT_EQ(w.Text1[7]->Text(), vb::Format(takeHome, "Currency"));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(w.Find<forms::TextBox>("Text1", i), w.Text1[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(w.Text1[static_cast<std::size_t>(i)]->Locked());
  }
}

class QuickViewOrderTest : public QuickViewTest {
 protected:
  void SetUp() override {
    OpenSkeletons();
    // Entered out of date order; the third has more PAYE than its taxable total.
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, Gross, TotalTaxable, PAYE, TakeHome) "
        "VALUES (1, 3, #11/27/2026#, 40, 1000, 1000, 150, 850)");
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, Gross, TotalTaxable, PAYE, TakeHome) "
        "VALUES (2, 3, #11/13/2026#, 37.5, 937.5, 937.5, 140.25, 797.25)");
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, Gross, TotalTaxable, PAYE, TakeHome, OneOff) "
        "VALUES (3, 3, #11/20/2026#, 1, 100, 100, 120, -20, True)");
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, Gross, TotalTaxable, PAYE) "
        "VALUES (4, 5, #11/20/2026#, 8, 200, 200, 30)");
    session.CurrentEmployeeID = 3;
  }
};

TEST_F(QuickViewOrderTest, TheOrderButtonsReloadAndTheOrderOutlivesTheWindow) {
  frmQuickView& w = Open();
  EXPECT_EQ(Column(0), QStringList({"27/11/2026", "13/11/2026", "20/11/2026"}));
  w.cmdDateOrder->SetValue(true);
  EXPECT_TRUE(session.QVDateOrder);
  EXPECT_FALSE(w.cmdDateOrder->isEnabled());
  EXPECT_TRUE(w.cmdEntryOrder->isEnabled());
  EXPECT_EQ(Column(0), QStringList({"13/11/2026", "20/11/2026", "27/11/2026"}));
  EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);

  // Closed and opened again: still date order.
  w.cmdOK->SetValue(true);
  EXPECT_FALSE(w.Loaded());
  frmQuickView& again = Open();
  EXPECT_TRUE(session.QVDateOrder);
  EXPECT_FALSE(again.cmdDateOrder->isEnabled());
  EXPECT_EQ(Column(0), QStringList({"13/11/2026", "20/11/2026", "27/11/2026"}));

  again.cmdEntryOrder->SetValue(true);
  EXPECT_FALSE(session.QVDateOrder);
  EXPECT_TRUE(again.cmdDateOrder->isEnabled());
  EXPECT_FALSE(again.cmdEntryOrder->isEnabled());
  EXPECT_EQ(Column(0), QStringList({"27/11/2026", "13/11/2026", "20/11/2026"}));
}

TEST_F(QuickViewOrderTest, EveryPayIsListedWithItsNetAndTheTotalsSumThem) {
  frmQuickView& w = Open();
  ASSERT_EQ(w.tgrdQuickV->RowCount(), 3);  // the one-off pay too, not employee 5's
  EXPECT_EQ(vb::CCur(session.QVXArray.Value(2, 5)), vb::CCur(vb::Variant(-20.0)));  // PAYE above the taxable total
  EXPECT_EQ(vb::CCur(session.QVXArray.Value(1, 5)), vb::CCur(vb::Variant(797.25)));
  EXPECT_EQ(w.Text1[0]->Text(), "78.50");
  EXPECT_EQ(w.Text1[1]->Text(), "$2,037.50");
  EXPECT_EQ(w.Text1[3]->Text(), "$410.25");
  EXPECT_EQ(w.Text1[4]->Text(), "$1,627.25");
  EXPECT_EQ(w.Text1[7]->Text(), "$1,627.25");
  EXPECT_EQ(w.Text1[8]->Text(), "$0.00");
}

// A total beyond the currency range: the boxes before its column show their totals, the rest
// stay as they were, and the overflow reaches the caller.
TEST_F(QuickViewOrderTest, ATotalBeyondTheCurrencyRangeFillsTheBoxesBeforeItAndRaises) {
  frmQuickView& w = Open();
  const vb::Variant most(vb::Currency::FromRaw(INT64_MAX));
  grid::XArray history;
  history.ReDim(0, 1, 0, 9);
  for (int row = 0; row < 2; ++row) {
    history.SetValue(row, 1, vb::Variant(7.5f));
    for (int col = 2; col <= 9; ++col) history.SetValue(row, col, vb::Variant(vb::Currency::FromRaw(12345600)));
    history.SetValue(row, 4, most);  // PAYE, the fourth box
  }
  session.QVXArray = history;
  for (std::size_t i = 3; i < 9; ++i) w.Text1[i]->SetText(QStringLiteral("before"));
  try {
    ShowQuickViewTotals(session, w);
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 6);
  }
  EXPECT_EQ(w.Text1[0]->Text(), "15.00");
  EXPECT_EQ(w.Text1[1]->Text(), "$2,469.12");
  EXPECT_EQ(w.Text1[2]->Text(), "$2,469.12");
  for (std::size_t i = 3; i < 9; ++i) EXPECT_EQ(w.Text1[i]->Text(), "before") << i;
}

TEST_F(QuickViewOrderTest, TheDateRangeOfTheReport) {
  suite::ScopedComponents components;
  EXPECT_EQ(GetWageHistoryRange(session), "13/11/2026 to 27/11/2026");
  EXPECT_EQ(GetWageHistoryRange(session, 5), "20/11/2026 to 20/11/2026");
  EXPECT_TRUE(components.messageBox.Calls().empty());

  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_EQ(GetWageHistoryRange(session, 8), "No entries for this employee!");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "No entries for this employee!");
  EXPECT_EQ(call.heading, "Information Required");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 6);
  EXPECT_EQ(call.detail, "");
}

TEST_F(QuickViewOrderTest, AnEmployeeWithoutPaysGivesAnEmptyGrid) {
  session.CurrentEmployeeID = 8;
  frmQuickView& w = Open();
  EXPECT_EQ(w.tgrdQuickV->RowCount(), 0);
  EXPECT_EQ(session.QVXArray.Count(1), 0);
  EXPECT_EQ(w.tgrdQuickV->Columns().Count(), 10);
  EXPECT_EQ(w.tgrdQuickV->Columns(9).Caption(), "KiwiSaver Contributions");
  EXPECT_EQ(w.Text1[0]->Text(), "0.00");
  EXPECT_EQ(w.Text1[1]->Text(), "$0.00");
}

TEST_F(QuickViewOrderTest, AHistoryThatCannotBeReadIsReportedAndLeavesTheGridEmpty) {
  frmQuickView& w = Open();
  ASSERT_EQ(w.tgrdQuickV->RowCount(), 3);
  suite::ScopedComponents components;
  Run("ALTER TABLE Wages DROP COLUMN KiwiSaverContribution");
  components.messageBox.Answer(suite::kAnswerOk);
  w.cmdDateOrder->SetValue(true);
  EXPECT_EQ(w.tgrdQuickV->RowCount(), 0);
  EXPECT_EQ(session.QVXArray.Count(1), 0);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.contains("AssignQVData"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Too few parameters.", "AssignQVData"));
}

TEST_F(QuickViewOrderTest, ReloadsAndTheReportStayWithTheEmployeeTheWindowLoaded) {
  frmQuickView& w = Open();
  session.CurrentEmployeeID = 5;  // the main window chose another employee meanwhile
  w.cmdDateOrder->SetValue(true);
  EXPECT_EQ(w.EmployeeID, 3);
  EXPECT_EQ(w.tgrdQuickV->RowCount(), 3);

  // "&Report" hands the window to the report routines.
  std::vector<std::int32_t> printed;
  windows.onPrintQView = [&](WageSession&, forms::Form& window) {
    printed.push_back(qobject_cast<frmQuickView*>(&window)->EmployeeID);
  };
  w.cmdPrint->SetValue(true);
  EXPECT_EQ(printed, std::vector<std::int32_t>({3}));
  windows.onPrintQView = nullptr;
  EXPECT_THROW(w.cmdPrint->SetValue(true), vb::VbError);
}

TEST_F(QuickViewOrderTest, ResizingLaysTheWindowOutAndSpringsBackBelowItsLeastSize) {
  frmQuickView& w = Open();
  w.Move(w.Left(), w.Top(), 12000, 8000);
  QApplication::processEvents();
  EXPECT_NEAR(w.tgrdQuickV->Width(), w.ScaleWidth() - 525, 15);
  EXPECT_NEAR(w.tgrdQuickV->Height(), w.ScaleHeight() - 2370, 15);
  const double colWidth = w.tgrdQuickV->Columns(0).Width();
  EXPECT_NEAR(colWidth, (w.tgrdQuickV->Width() - 300) / 10.0, 1);
  for (int i = 0; i < 9; ++i) {
    const forms::TextBox* box = w.Text1[static_cast<std::size_t>(i)];
    EXPECT_NEAR(box->Left(), (i + 1) * colWidth + 270, 15) << i;
    EXPECT_NEAR(box->Width(), colWidth - 20, 15) << i;
    EXPECT_NEAR(box->Top(), w.ScaleHeight() - 1335, 15) << i;
  }
  EXPECT_NEAR(w.cmdOK->Left(), w.Width() - 1560, 15);
  EXPECT_NEAR(w.cmdDateOrder->Left(), w.Width() - 5520, 15);
  EXPECT_NEAR(w.cmdPrint->Top(), w.Height() - 1020, 15);

  w.Move(w.Left(), w.Top(), 6000, 4000);
  QApplication::processEvents();
  EXPECT_GE(w.Width(), frmQuickView::kMinWidth - 15);
  EXPECT_GE(w.Height(), frmQuickView::kMinHeight - 15);
  EXPECT_NEAR(w.tgrdQuickV->Width(), w.ScaleWidth() - 525, 15);
}

TEST_F(QuickViewOrderTest, TheNameAndTotalBoxesSendTheFocusToClose) {
  frmQuickView& w = Open();
  w.tgrdQuickV->setFocus();
  emit w.Text1[4]->Click();
  EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);
  w.tgrdQuickV->setFocus();
  emit w.txtEmployee->Click();
  EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);
}

}  // namespace
}  // namespace wagebook
