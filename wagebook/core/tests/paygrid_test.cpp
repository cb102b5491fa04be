// The detail grid of a pay on the window's control set: saving by kind, totals after an edit,
// new deduction and contribution rows, the pay's hours and gross, and the chosen total label.
#include "wagebook/core/modPayDetails.h"

#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

// Formats an amount with the "Currency" named format, so expected captions follow the same
// regional format the labels are written with; for example, Money(50.05) is compared with
// lblDeduct after a deduction edit.
QString Money(double v) { return vb::Format(vb::Variant(Cur(v)), QStringLiteral("Currency")); }

// Runs the pay detail routines against real controls built on employee 1's pays. Each window
// routine is replaced by a lambda that appends a line to calls, so a test can check both the
// controls and the exact order of the routines reached.
class PayGridTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    // Employee 1 comes with the pay WageID 1. UpdateGross later writes Hours and Gross into that
    // pay, and UpdateTaxable reads its Reference.
    Employee(1, 1, QStringLiteral("M"), 1000);
    c = BuildWageControls(&window);
    // The data control is bound to the wage file and narrowed to employee 1's pays; Refresh loads
    // them so a current pay record exists before any test runs.
    c.datPays->SetDatabaseName(wagebook::test::WagePath(temp));
    c.datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = 1"));
    c.datPays->Refresh();
    // The deduction and contribution row routines receive their taxable amount from this caption,
    // which is why 1000 appears as the last number of the recorded "deduction 3 4 1000".
    c.lblTotalTaxable->SetCaption(QStringLiteral("1000"));
    // Doubles of the window's routines: each call recorded.
    windows.onSaveWageXArray = [this](WageSession&, const QString& table) { calls << QStringLiteral("save ") + table; };
    windows.onReCalcPAYE = [this](WageSession&, WageControls&) { calls << QStringLiteral("paye"); };
    windows.onRefreshPaySlip = [this](WageSession&, WageControls&) { calls << QStringLiteral("slip"); };
    // Payment and allowance rows record only the column and the edited text; the deduction and
    // contribution lambdas below also record the taxable amount as a plain number.
    windows.onRecalcPaymentRow = [this](WageSession&, grid::TDBGrid&, std::int16_t col, const QString& text) {
      calls << QStringLiteral("payment %1 %2").arg(col).arg(text);
    };
    windows.onRecalcAllowanceRow = [this](WageSession&, grid::TDBGrid&, std::int16_t col, const QString& text) {
      calls << QStringLiteral("allowance %1 %2").arg(col).arg(text);
    };
    windows.onRecalcDeductionRow = [this](WageSession&, grid::TDBGrid&, std::int16_t col, const QString& text,
                                        vb::Currency taxable) {
      calls << QStringLiteral("deduction %1 %2 %3").arg(col).arg(text).arg(taxable.ToDouble());
    };
    windows.onRecalcContributionRow = [this](WageSession&, grid::TDBGrid&, std::int16_t col, const QString& text,
                                           vb::Currency taxable) {
      calls << QStringLiteral("contribution %1 %2 %3").arg(col).arg(text).arg(taxable.ToDouble());
    };
  }
  // Closes the data control before the base tear-down, so its recordset is released before the
  // base fixture cleans up.
  void TearDown() override {
    c.datPays->Close();
    PayeTest::TearDown();
  }

  // The detail grid with the rows given (columns 0 up to the last value of the first row).
  void Rows(const std::vector<std::vector<vb::Variant>>& rows) {
    grid::XArray a;
    // ReDim bounds are inclusive, so two rows of five values give rows 0 to 1 and columns 0 to 4.
    // The column count comes from the first row alone, so no later row may be longer.
    a.ReDim(0, static_cast<int>(rows.size()) - 1, 0, static_cast<int>(rows.at(0).size()) - 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int col = 0; col < static_cast<int>(rows[r].size()); ++col) a.SetValue(r, col, rows[r][col]);
    // The same array goes into session.WageXArray and into the grid. ReBind and SetRow(0) then
    // make the grid show it with the first row current, which is the row the edit and row-default
    // routines below act on.
    session.WageXArray = a;
    c.tgrdwages->SetArray(a);
    c.tgrdwages->ReBind();
    c.tgrdwages->SetRow(0);
  }

  QWidget window;
  WageControls c;
  QStringList calls;
};

// Kinds 0, 3 and 6 only refresh the payslip. Each other kind saves its own details table, then
// recalculates PAYE, then refreshes the payslip, in that order.
TEST_F(PayGridTest, SaveWageGridByKind) {
  const struct {
    std::int16_t kind;
    QStringList expected;
  } cases[] = {
      {0, {"slip"}},
      {1, {"save PaymentDetails", "paye", "slip"}},
      {2, {"save TaxAllowDetails", "paye", "slip"}},
      {3, {"slip"}},
      {4, {"save NonTaxAllowDetails", "paye", "slip"}},
      {5, {"save DeductionDetails", "paye", "slip"}},
      {6, {"slip"}},
      {7, {"save ContributionDetails", "paye", "slip"}},
  };
  for (const auto& k : cases) {
    // calls is cleared for each kind so an expectation holds just that kind's routines; the
    // streamed kind names a failing case.
    calls.clear();
    session.CurrentDetailKind = k.kind;
    SaveWageGrid(session, c);
    EXPECT_EQ(calls, k.expected) << k.kind;
  }
  // A window that did not install its routines gets an error, not a save reported as done.
  windows.onRefreshPaySlip = nullptr;
  // The loop leaves kind 7 current, and with the payslip routine removed the call ends in a
  // VbError.
  EXPECT_THROW(SaveWageGrid(session, c), vb::VbError);
}

// With deductions current, a non-numeric edit such as "abc" reaches no row routine and leaves the
// total label as it was.
TEST_F(PayGridTest, AfterDetailEditRecalculatesOnlyNumbers) {
  session.CurrentDetailKind = kDetailDeductions;
  Rows({{1, 5, Cur(1000), 3.0f, Cur(30)}, {1, 6, Cur(1000), 2.0f, Cur(20.05)}});
  c.lblDeduct->SetCaption(QStringLiteral("before"));
  AfterDetailEdit(session, c, 3, QStringLiteral("abc"), *c.tgrdwages);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(c.lblDeduct->Caption(), QStringLiteral("before"));

  // A numeric edit of column 3 passes column, text and the 1000 taxable to the deduction routine.
  // The recorder leaves the grid unchanged, so lblDeduct is the column 4 sum, 30 + 20.05 = 50.05.
  AfterDetailEdit(session, c, 3, QStringLiteral("4"), *c.tgrdwages);
  EXPECT_EQ(calls, QStringList{QStringLiteral("deduction 3 4 1000")});
  EXPECT_EQ(c.lblDeduct->Caption(), Money(50.05));

  calls.clear();
  session.CurrentDetailKind = kDetailContributions;
  // Contribution rows hold ESCT in column 4 and the contribution in column 5: lblKiwiSaver becomes
  // 35 + 10 = 45 and lblESCT becomes 4.59 + 1.31 = 5.90.
  Rows({{1, 7, Cur(1000), 3.5f, Cur(4.59), Cur(35)}, {1, 8, Cur(1000), 1.0f, Cur(1.31), Cur(10)}});
  AfterDetailEdit(session, c, 3, QStringLiteral("3.5"), *c.tgrdwages);
  EXPECT_EQ(calls, QStringList{QStringLiteral("contribution 3 3.5 1000")});
  EXPECT_EQ(c.lblKiwiSaver->Caption(), Money(45));
  EXPECT_EQ(c.lblESCT->Caption(), Money(5.90));

  calls.clear();
  session.CurrentDetailKind = kDetailNonTaxAllowances;
  // Non-taxable allowance rows are recalculated without a taxable amount, and lblNonTax sums
  // column 4: 10.1 + 0.2 = 10.3.
  Rows({{1, 1, Cur(10), 1.0f, Cur(10.1)}, {1, 2, Cur(10), 1.0f, Cur(0.2)}});
  AfterDetailEdit(session, c, 2, QStringLiteral("10"), *c.tgrdwages);
  EXPECT_EQ(calls, QStringList{QStringLiteral("allowance 2 10")});
  EXPECT_EQ(c.lblNonTax->Caption(), Money(10.3));

  calls.clear();
  // The pay date kind has no row routine, so the same numeric edit records nothing.
  session.CurrentDetailKind = kDetailPayDate;
  AfterDetailEdit(session, c, 2, QStringLiteral("10"), *c.tgrdwages);
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PayGridTest, NewDeductionAndContributionRows) {
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (60, 'Union', 2)"));
  // The employee's own SpecialRate of 3 for item 60 takes the place of the item's Percentage of 2
  // in the row defaults below.
  Wage(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (1, 60, 0, 3)"));
  Rows({{1, 60, vb::Variant(), vb::Variant(), vb::Variant()}});
  SetDeductionRowDefaults(session, 2, Cur(1000), *c.tgrdwages);  // not the item column: nothing
  // Update commits the grid's edits into session.WageXArray, which is where the assertions read
  // them.
  c.tgrdwages->Update();
  EXPECT_TRUE(session.WageXArray.Value(0, 4).IsEmpty());
  // Column 1, the item column, fills the row: column 2 takes the 1000 taxable, column 3 the rate
  // 3, and column 4 the amount 3 % of 1000 = 30.
  SetDeductionRowDefaults(session, 1, Cur(1000), *c.tgrdwages);
  c.tgrdwages->Update();
  EXPECT_EQ(vb::CCur(session.WageXArray.Value(0, 2)), Cur(1000));
  EXPECT_EQ(vb::CSng(session.WageXArray.Value(0, 3)), 3.0f);
  EXPECT_EQ(vb::CCur(session.WageXArray.Value(0, 4)), Cur(30));

  // Contribution item 7, the KiwiSaver employer 3.5 %: the amount into column 5, ESCT left.
  Rows({{1, 7, vb::Variant(), vb::Variant(), Cur(9.99), vb::Variant()}});
  SetContributionRowDefaults(session, 1, Cur(1000), *c.tgrdwages);
  c.tgrdwages->Update();
  // Column 3 takes the 3.5 rate and column 5 the 3.5 % of 1000 = 35, while the 9.99 already in
  // column 4 stays.
  EXPECT_EQ(vb::CCur(session.WageXArray.Value(0, 2)), Cur(1000));
  EXPECT_EQ(vb::CSng(session.WageXArray.Value(0, 3)), 3.5f);
  EXPECT_EQ(vb::CCur(session.WageXArray.Value(0, 4)), Cur(9.99));
  EXPECT_EQ(vb::CCur(session.WageXArray.Value(0, 5)), Cur(35));
}

// For payment rows, UpdateGross sums hours from column 2 and gross from column 4 and writes both
// to the shown pay. Here that is 8 + 0.5 = 8.5 hours and a gross of 0, which is not positive, so
// PAYE is not recalculated.
TEST_F(PayGridTest, UpdateGrossWritesThePayAndRecalculatesOnlyAPositiveGross) {
  session.CurrentDetailKind = kDetailPayments;
  Rows({{1, 11, 8.0f, Cur(0), Cur(0)}, {1, 12, 0.5f, Cur(0), Cur(0)}});
  UpdateGross(session, c);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(vb::CSng(Value(QStringLiteral("SELECT Hours FROM Wages WHERE WageID = 1"))), 8.5f);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = 1"))), Cur(0));

  // Now 40 + 1 = 41 hours and 1000.01 + 100 = 1100.01 gross; a positive gross recalculates PAYE
  // once, and lblGross shows the gross in the "currency" format.
  Rows({{1, 11, 40.0f, Cur(25), Cur(1000.01)}, {1, 12, 1.0f, Cur(100), Cur(100)}});
  UpdateGross(session, c);
  EXPECT_EQ(calls, QStringList{QStringLiteral("paye")});
  EXPECT_EQ(vb::CSng(Value(QStringLiteral("SELECT Hours FROM Wages WHERE WageID = 1"))), 41.0f);
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = 1"))), Cur(1100.01));
  EXPECT_EQ(c.lblGross->Caption(), vb::Format(vb::Variant(Cur(1100.01)), QStringLiteral("currency")));
}

// Negative hours (a correction) give a gross below nothing: no PAYE is worked out, but the total
// taxable shows the new gross with the taxable allowances at once.
TEST_F(PayGridTest, AGrossBelowNothingStillMovesTheTotalTaxable) {
  session.CurrentDetailKind = kDetailPayments;
  // The stored TaxAllow of 40 is what gets added to the new gross; the stored TotalTaxable of 640
  // plays no part. Refresh makes the data control see both changes.
  Wage(QStringLiteral("UPDATE Wages SET TaxAllow = 40, TotalTaxable = 640 WHERE WageID = 1"));
  c.datPays->Refresh();
  Rows({{1, 11, -30.0f, Cur(40), Cur(-1200)}, {1, 12, -5.0f, Cur(60), Cur(-300)}});
  UpdateGross(session, c);
  EXPECT_TRUE(calls.isEmpty());
  // The gross is -1200 + -300 = -1500, shown and saved, and the total taxable label becomes -1500
  // + 40 = -1460 even though no PAYE routine runs.
  EXPECT_EQ(c.lblGross->Caption(), vb::Format(vb::Variant(Cur(-1500)), QStringLiteral("currency")));
  EXPECT_EQ(vb::CCur(vb::Variant(c.lblTotalTaxable->Caption())), Cur(-1460));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = 1"))), Cur(-1500));
}

// In each case here lblTaxable is rewritten with the column 4 sum, 100 + 20.5 = 120.5. Saving, the
// PAYE recalculation and the slip refresh happen only when the Reference is empty or Null; a
// reference such as "R12" leaves the pay unsaved.
TEST_F(PayGridTest, UpdateTaxableSavesOnlyAPayNotCommitted) {
  session.CurrentDetailKind = kDetailTaxableAllowances;
  Rows({{1, 1, Cur(100), 1.0f, Cur(100)}, {1, 1, Cur(20), 1.0f, Cur(20.5)}});
  const QStringList saved{QStringLiteral("save TaxAllowDetails"), QStringLiteral("paye"), QStringLiteral("slip")};
  const struct {
    const char* reference;  // nullptr: Null
    bool saves;
  } cases[] = {{"R12", false}, {"", true}, {nullptr, true}};
  for (const auto& k : cases) {
    // A reference becomes a quoted SQL literal; a nullptr becomes the keyword Null.
    Wage(QStringLiteral("UPDATE Wages SET Reference = %1 WHERE WageID = 1")
             .arg(k.reference ? QStringLiteral("'%1'").arg(QString::fromLatin1(k.reference)) : QStringLiteral("Null")));
    c.datPays->Refresh();
    calls.clear();
    // The caption is reset on each pass, so the check proves it was written again.
    c.lblTaxable->SetCaption(QStringLiteral("before"));
    UpdateTaxable(session, c);
    EXPECT_EQ(c.lblTaxable->Caption(), Money(120.5)) << (k.reference ? k.reference : "Null");
    EXPECT_EQ(calls, k.saves ? saved : QStringList{}) << (k.reference ? k.reference : "Null");
  }
}

// With PAYE editable, each call saves the current kind's details table even when the label is
// already the highlighted one, so two calls give two saves.
TEST_F(PayGridTest, HighlightTotalLabel) {
  session.CurrentDetailKind = kDetailDeductions;
  Rows({{1, 5, Cur(1000), 3.0f, Cur(30)}});
  session.HighlightedTotalLabel = c.lblPayDate;
  SetPayeEditable(session, true);
  for (int i = 0; i < 2; ++i) HighlightTotalLabel(session, c, *c.lblDeduct, *c.tgrdwages);
  EXPECT_EQ(calls.count(QStringLiteral("save DeductionDetails")), 2);
  // The newly chosen label takes the highlight colours, and lblPayDate, highlighted before, goes
  // back to the plain colours.
  EXPECT_EQ(c.lblDeduct->BackColor(), 0x808000);
  EXPECT_EQ(c.lblDeduct->ForeColor(), 0xFFFFFF);
  EXPECT_EQ(c.lblPayDate->BackColor(), 0xC0FFFF);
  EXPECT_EQ(c.lblPayDate->ForeColor(), 0);

  calls.clear();
  // With PAYE not editable nothing is saved, yet the highlight still moves: lblGross becomes the
  // highlighted label and lblDeduct returns to the plain colours.
  SetPayeEditable(session, false);
  HighlightTotalLabel(session, c, *c.lblGross, *c.tgrdwages);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(session.HighlightedTotalLabel.data(), c.lblGross);
  EXPECT_EQ(c.lblGross->BackColor(), 0x808000);
  EXPECT_EQ(c.lblDeduct->BackColor(), 0xC0FFFF);
  EXPECT_EQ(c.lblDeduct->ForeColor(), 0);
}

}  // namespace
