// The shown pay worked out again: total taxable and PAYE from the labels, deduction and
// contribution lines with their totals and ESCT, a committed pay left alone, a PAYE that cannot be
// worked out; the take-home view and the reposition of the pays.
#include "wagebook/core/modReCalc.h"

#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"
#include "tests/support/ErrorBoxes.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

// Runs ReCalcPAYE and its neighbours against real controls for employee 1, a weekly KiwiSaver
// member on tax code M whose pay 1 is the shown pay. The gross and taxable allowance captions are
// what the recalculation starts from, and the two window routines only record their calls.
class ReCalcTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    Employee(1, 1, QStringLiteral("M"), 0, true);
    c = BuildWageControls(&window);
    Shown(QStringLiteral("1000"), QStringLiteral("0"));
    c.lblPayDate->SetCaption(QStringLiteral("4/12/2026"));
    windows.onShowPaySlipGrid = [this](WageSession&, WageControls&) { calls << QStringLiteral("slip"); };
    windows.onShowPayDetail = [this](WageSession& s, WageControls&, grid::TDBGrid& g) {
      // The detail routine records the current wage id and whether the grid it got is tgrdwages,
      // so a test can see which pay and grid a reposition showed.
      calls << QStringLiteral("detail %1 %2").arg(s.CurrentWageID).arg(&g == c.tgrdwages ? "tgrdwages" : "other");
    };
  }

  // ReCalcPAYE reads the gross and the taxable allowances from these captions: 1000 and 0 give a
  // total taxable of 1000.
  void Shown(const QString& gross, const QString& taxAllow) {
    c.lblGross->SetCaption(gross);
    c.lblTaxable->SetCaption(taxAllow);
  }
  // Values go in as SQL text, so "Null" leaves a field Null; every line belongs to pay 1.
  void Deduction(int item, const QString& calcOn, const QString& percentage, const QString& amount) {
    Wage(QStringLiteral("INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) "
                        "VALUES (1, %1, %2, %3, %4)")
             .arg(item)
             .arg(calcOn, percentage, amount));
  }
  // Each contribution line starts with AmountCalcOn 0 and an ESCT of 99, so reading back 99 shows
  // the line's ESCT was not rewritten.
  void Contribution(int item, const QString& percentage, const QString& amount) {
    Wage(QStringLiteral("INSERT INTO ContributionDetails (WageID, ContributionNameID, AmountCalcOn, Percentage, ESCT, "
                        "Contributions) VALUES (1, %1, 0, %2, 99, %3)")
             .arg(item)
             .arg(percentage, amount));
  }
  vb::Currency Money(const QString& sql) { return vb::CCur(Value(sql)); }

  QWidget window;
  WageControls c;
  QStringList calls;
};

TEST_F(ReCalcTest, NoDeductionLinesShowNoDeductions) {
  // The stale 12.50 is replaced by "0" when there are no lines; the tax details row of pay 1
  // records the 1000 that was taxed.
  c.lblDeduct->SetCaption(QStringLiteral("12.50"));
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblDeduct->Caption(), "0");
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1000");
  EXPECT_EQ(c.lblPaye->Caption(), "$171.50");  // M weekly on $1,000
  EXPECT_EQ(Money(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1")), Cur(1000));
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "0");
  EXPECT_EQ(c.lblESCT->Caption(), "0");
  EXPECT_EQ(c.lblTaxCredit->Caption(), "0");
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A line whose item has a fixed amount set for the employee keeps its amount. A line with an item
// but a Null percentage keeps its amount and AmountCalcOn. A line without an item is not counted
// at all.
TEST_F(ReCalcTest, FixedLinesKeepTheirAmountAndCountInTheTotal) {
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (60, 'Union', 2)"));
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (61, 'Rent', 5)"));
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (62, 'Club', 1)"));
  // Only the fixed line has a setting of its own; the 2 % line is worked out from its item.
  Wage(QStringLiteral(
      "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate) VALUES (1, 61, 50, 0)"));
  Deduction(61, QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("50"));
  Deduction(60, QStringLiteral("900"), QStringLiteral("3"), QStringLiteral("27"));
  Deduction(62, QStringLiteral("10"), QStringLiteral("Null"), QStringLiteral("4.25"));
  Wage(QStringLiteral("INSERT INTO DeductionDetails (WageID, DeductNameID, Deductions) VALUES (1, Null, 1000)"));
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblDeduct->Caption(), "74.25");  // 50 kept, 2 % of 1,000, 4.25 kept; no item: not counted
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE DeductNameID = 60")), Cur(20));
  EXPECT_EQ(Money(QStringLiteral("SELECT AmountCalcOn FROM DeductionDetails WHERE DeductNameID = 60")), Cur(1000));
  EXPECT_EQ(vb::CSng(Value(QStringLiteral("SELECT Percentage FROM DeductionDetails WHERE DeductNameID = 60"))), 2.0f);
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE DeductNameID = 61")), Cur(50));
  EXPECT_EQ(Money(QStringLiteral("SELECT AmountCalcOn FROM DeductionDetails WHERE DeductNameID = 62")), Cur(10));
  EXPECT_TRUE(Value(QStringLiteral("SELECT Percentage FROM DeductionDetails WHERE DeductNameID = 62")).IsNull());

  Wage(QStringLiteral("DELETE FROM DeductionDetails WHERE DeductNameID = 62 OR DeductNameID Is Null"));
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblDeduct->Caption(), "70");
}

// Contribution 7 is recalculated at 3.5 % of 1000 = 35 and item 20 at 1 % = 10, giving 45. Only
// the KiwiSaver line draws ESCT: 6.125 is stored and shown as 6.12, and the union line's 99
// becomes 0.
TEST_F(ReCalcTest, EsctOfEachContributionLine) {
  Wage(
      QStringLiteral("INSERT INTO ContributionNames (ContributionNameID, ContributionName, Percentage, TaxName) "
                     "VALUES (20, 'Union', 1, 'UNION')"));
  Contribution(7, QStringLiteral("3.5"), QStringLiteral("0"));
  Contribution(20, QStringLiteral("1"), QStringLiteral("0"));
  ReCalcPAYE(session, c);
  // Weekly $1,000 is $52,140 a year: 17.5 % of the KiwiSaver line's whole $35.
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "45");
  EXPECT_EQ(c.lblESCT->Caption(), "6.12");
  EXPECT_EQ(Money(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE ContributionNameID = 7")), Cur(6.12));
  EXPECT_EQ(Money(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE ContributionNameID = 20")), Cur(0));
  EXPECT_EQ(Money(QStringLiteral("SELECT Contributions FROM ContributionDetails WHERE ContributionNameID = 7")),
            Cur(35));
  // The credit is the smaller of the KiwiSaver credit (none) and the total.
  EXPECT_EQ(c.lblTaxCredit->Caption(), "0");

  // A line kept at 100 % keeps its amount, and its ESCT is that amount's.
  Wage(QStringLiteral(
      "UPDATE ContributionDetails SET Percentage = 100, Contributions = 20 WHERE ContributionNameID = 7"));
  // The 100 % line's 20 plus the union line's 10 gives 30, and its ESCT is 17.5 % of 20 = 3.5.
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "30");
  EXPECT_EQ(c.lblESCT->Caption(), "3.5");
}

// Allowance 1 raises the total taxable, and the tax details, to 1100. The KiwiSaver deduction and
// the KiwiSaver employer contribution are still worked on the 1000 without it: 3 % gives 30 and
// 3.5 % gives 35.
TEST_F(ReCalcTest, KiwiSaverLeavesOutExcludedAllowancesPayeDoesNot) {
  Wage(
      QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                     "VALUES (1, 4, 0, 0, 'KiwiSaver')"));
  Deduction(4, QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0"));
  Contribution(7, QStringLiteral("3.5"), QStringLiteral("0"));
  // Allowance 1 is marked ExcludeKiwiSaver in the shipped list.
  Wage(
      QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) VALUES "
                     "(1, 1, 100, 1, 100)"));
  Shown(QStringLiteral("1000"), QStringLiteral("100"));
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1100");
  EXPECT_EQ(Money(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1")), Cur(1100));
  EXPECT_EQ(Money(QStringLiteral("SELECT AmountCalcOn FROM DeductionDetails WHERE DeductNameID = 4")), Cur(1000));
  EXPECT_EQ(c.lblDeduct->Caption(), "30");
  EXPECT_EQ(Money(QStringLiteral("SELECT AmountCalcOn FROM ContributionDetails WHERE ContributionNameID = 7")),
            Cur(1000));
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "35");

  // Without the employee's KiwiSaver name the deduction is on the whole taxable pay.
  Wage(QStringLiteral("UPDATE EmployeeDeductions SET TaxName = 'KIWISAVER'"));
  ReCalcPAYE(session, c);
  // 3 % of 1100 is 33; the only change is the letter case of the name.
  EXPECT_EQ(c.lblDeduct->Caption(), "33");
}

// A Reference of "R1" or a single space leaves the pay as it was: no label changes, the deduction
// stays 27, the ESCT stays 99, and no tax details row is written.
TEST_F(ReCalcTest, ACommittedPayIsLeftAlone) {
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (60, 'Union', 2)"));
  Deduction(60, QStringLiteral("900"), QStringLiteral("3"), QStringLiteral("27"));
  Contribution(7, QStringLiteral("3.5"), QStringLiteral("1"));
  for (const char* reference : {"R1", " "}) {
    // The reference is written as a quoted literal, so the space stays a space rather than
    // becoming Null or empty.
    Wage(QStringLiteral("UPDATE Wages SET Reference = '%1' WHERE WageID = 1").arg(QString::fromLatin1(reference)));
    for (forms::Label* l : {c.lblTotalTaxable, c.lblPaye, c.lblDeduct, c.lblKiwiSaver, c.lblESCT, c.lblTaxCredit})
      l->SetCaption(QStringLiteral("kept"));
    ReCalcPAYE(session, c);
    for (forms::Label* l : {c.lblTotalTaxable, c.lblPaye, c.lblDeduct, c.lblKiwiSaver, c.lblESCT, c.lblTaxCredit})
      EXPECT_EQ(l->Caption(), "kept") << l->objectName().toStdString() << " " << reference;
    EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = 1")), Cur(27));
    EXPECT_EQ(Money(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = 1")), Cur(99));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails WHERE WageID = 1")), 0);
  }
  // An empty reference is not a commitment.
  Wage(QStringLiteral("UPDATE Wages SET Reference = '' WHERE WageID = 1"));
  // With an empty Reference, the line is recalculated at 2 % of 1000 = 20.
  ReCalcPAYE(session, c);
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = 1")), Cur(20));
}

// An equation text for tax process 1 that cannot be worked out makes PAYE fail. The PAYE caption
// keeps $150.00, one error box gives the fixed opening followed by the reason, and the pay is
// marked so NotCalculatedPart names "PAYE".
TEST_F(ReCalcTest, APayeThatCannotBeWorkedOutIsToldOnceAndKeepsItsLabel) {
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+' WHERE TaxProcessID = 1"));
  c.lblPaye->SetCaption(QStringLiteral("$150.00"));
  // The OK answer is queued in advance because the box is shown during ReCalcPAYE.
  components.messageBox.Answer(suite::kAnswerOk);
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblPaye->Caption(), "$150.00");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_TRUE(call.prompt.startsWith(
      QStringLiteral("The PAYE of this pay could not be calculated. It cannot be committed until it is.\r\n\r\n")))
      << call.prompt.toStdString();
  EXPECT_GT(call.prompt.size(), 90);  // the reason follows
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.style, 6);
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
  // A caller that has told already: nothing more.
  ReCalcPAYE(session, c, false);
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(c.lblDeduct->Caption(), "0");  // the lines are still worked out
}

// In debug mode the trace of a shown one-off pay's PAYE is shown once its tax details are
// written, not while the wage file is held for them.
TEST_F(ReCalcTest, AOneOffPaysDebugTraceIsShownAfterItsTaxDetailsAreWritten) {
  // The DEBUG setting of "Y" turns on the trace box; the pay is made one-off and given an earlier
  // tax details row with a taxable of 900.
  WriteSetting(QStringLiteral("DEBUG"), QStringLiteral("Debug"), QStringLiteral("Y"));
  Wage(QStringLiteral("UPDATE Wages SET OneOff = True WHERE WageID = 1"));
  Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                      "VALUES (1, 5, 900, 1, 0)"));
  // The single queued OK answers the trace box, and only one box may appear.
  components.messageBox.Answer(suite::kAnswerOk);
  ReCalcPAYE(session, c);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(components.messageBox.Calls()[0].prompt.startsWith(QStringLiteral("lowerlimit=")))
      << components.messageBox.Calls()[0].prompt.toStdString();
  // The row now holds the 1000 taxable, and the PAYE caption is the stored PAYE in the "Currency"
  // format.
  EXPECT_EQ(Money(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1")), Cur(1000));
  EXPECT_EQ(c.lblPaye->Caption(),
            vb::Format(Money(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = 1")), QStringLiteral("Currency")));
}

// A mark never written (a pay from before the field) is set all the same.
TEST_F(ReCalcTest, APayWhoseMarkWasNeverWrittenIsMarkedWhenItsPayeFails) {
  Wage(QStringLiteral("UPDATE Wages SET PayeNotCalculated = Null WHERE WageID = 1"));
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+' WHERE TaxProcessID = 1"));
  components.messageBox.Answer(suite::kAnswerOk);
  ReCalcPAYE(session, c);
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
}

// PAYE is still $171.50 and unmarked, while two boxes follow in order: first for deductions, then
// for employer contributions.
TEST_F(ReCalcTest, LinesThatCannotBeWorkedOutKeepTheirAmountsMarkThePayAndAreTold) {
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (60, 'Union', 2)"));
  Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage) VALUES (61, 'Club', 1)"));
  Deduction(60, QStringLiteral("900"), QStringLiteral("3"), QStringLiteral("27"));
  Deduction(61, QStringLiteral("900"), QStringLiteral("1"), QStringLiteral("9"));
  Contribution(7, QStringLiteral("3.5"), QStringLiteral("31.5"));
  for (forms::Label* l : {c.lblDeduct, c.lblKiwiSaver, c.lblESCT}) l->SetCaption(QStringLiteral("kept"));
  // The rounding equation every line's amount goes through (the PAYE of this pay does not).
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+' WHERE TaxProcessID = 3"));
  // Two OK answers are queued, one for each box.
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  ReCalcPAYE(session, c);
  EXPECT_EQ(c.lblPaye->Caption(), "$171.50");
  EXPECT_FALSE(vb::CBool(Value(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = 1"))));
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  const char* const told[] = {"deductions", "employer contributions"};
  for (int i = 0; i < 2; ++i) {
    const auto& call = components.messageBox.Calls()[static_cast<std::size_t>(i)];
    EXPECT_TRUE(call.prompt.startsWith(QStringLiteral("The %1 of this pay could not be calculated. It cannot be "
                                                      "committed until it is.\r\n\r\nThe tax equation")
                                           .arg(QString::fromLatin1(told[i]))))
        << call.prompt.toStdString();
    EXPECT_EQ(call.heading, "An Error has Occurred");
    EXPECT_EQ(call.style, 6);
  }
  // Nothing of the lines is worked out half: each keeps what it had, and so do the labels.
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE DeductNameID = 60")), Cur(27));
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE DeductNameID = 61")), Cur(9));
  EXPECT_EQ(Money(QStringLiteral("SELECT Contributions FROM ContributionDetails WHERE WageID = 1")), Cur(31.5));
  EXPECT_EQ(Money(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = 1")), Cur(99));
  for (forms::Label* l : {c.lblDeduct, c.lblKiwiSaver, c.lblESCT}) EXPECT_EQ(l->Caption(), "kept");
  // Both line marks are set; NotCalculatedPart names deductions before contributions.
  EXPECT_TRUE(vb::CBool(Value(QStringLiteral("SELECT DeductionsNotCalculated FROM Wages WHERE WageID = 1"))));
  EXPECT_TRUE(vb::CBool(Value(QStringLiteral("SELECT ContributionsNotCalculated FROM Wages WHERE WageID = 1"))));
  EXPECT_EQ(NotCalculatedPart(session, 1), "deductions");

  // Worked out once the equation is mended: the marks go.
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(t+0.00004)' WHERE TaxProcessID = 3"));
  ReCalcPAYE(session, c);
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE DeductNameID = 60")), Cur(20));
  EXPECT_EQ(c.lblDeduct->Caption(), "30");
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "35");
  EXPECT_EQ(NotCalculatedPart(session, 1), "");
}

// NotCalculatedPart checks the marks in the order PAYE, deductions, employer contributions and
// names the first one set. With none set, or for a pay id with no row, it returns "".
TEST_F(ReCalcTest, NotCalculatedPartNamesThePayeFirstThenTheDeductionsThenTheContributions) {
  struct Case {
    const char* marks;
    const char* part;
  } cases[] = {{"False, False, False", ""},
               {"True, True, True", "PAYE"},
               {"False, True, True", "deductions"},
               {"False, False, True", "employer contributions"}};
  for (const Case& k : cases) {
    // Each marks string splits into three SQL literals, written into the pay's three mark fields.
    const QStringList marks = QString::fromLatin1(k.marks).split(QStringLiteral(", "));
    Wage(QStringLiteral("UPDATE Wages SET PayeNotCalculated = %1, DeductionsNotCalculated = %2, "
                        "ContributionsNotCalculated = %3 WHERE WageID = 1")
             .arg(marks[0], marks[1], marks[2]));
    EXPECT_EQ(NotCalculatedPart(session, 1), QString::fromLatin1(k.part)) << k.marks;
  }
  EXPECT_EQ(NotCalculatedPart(session, 2), "") << "no such pay";
}

// SetTakeHome makes take-home the current kind and lblTakehome the highlighted label, sets select
// button 6 and clears button 0, and shows the payslip grid once; without that window routine it
// throws VbError.
TEST_F(ReCalcTest, SetTakeHomeShowsThePayslip) {
  session.CurrentDetailKind = kDetailDeductions;
  int clicks = 0;
  // The counter proves button 6 is set without its Click signal firing.
  QObject::connect(c.cmdSelect[6], &forms::CommandButton::Click, [&clicks] { ++clicks; });
  SetTakeHome(session, c);
  EXPECT_EQ(session.CurrentDetailKind, kDetailTakeHome);
  EXPECT_EQ(session.HighlightedTotalLabel.data(), c.lblTakehome);
  // The select buttons are an option group: pressed from code, without a click of their own.
  EXPECT_TRUE(c.cmdSelect[6]->Value());
  EXPECT_FALSE(c.cmdSelect[0]->Value());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(calls, QStringList{QStringLiteral("slip")});
  windows.onShowPaySlipGrid = nullptr;
  EXPECT_THROW(SetTakeHome(session, c), vb::VbError);
}

// RepositionPay sets the current WageID from the record moved to and shows its detail on the grid
// passed; during a reload with RefreshingPays set, it sets the id but shows nothing.
TEST_F(ReCalcTest, RepositionKeepsTheShownPayAndShowsItsDetail) {
  Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date]) VALUES (2, 1, #12/4/2026#)"));
  c.datPays->SetDatabaseName(wagebook::test::WagePath(temp));
  c.datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = 1 ORDER BY WageID"));
  // Each record move of the data control runs RepositionPay with the grid and controls.
  QObject::connect(c.datPays, &forms::DataControl::Reposition,
                   [this] { RepositionPay(session, c.datPays->Recordset(), *c.tgrdwages, c, QStringLiteral("X")); });
  // RefreshingPays is set only around the Refresh, so the later moves show the detail.
  session.RefreshingPays = true;
  c.datPays->Refresh();
  session.RefreshingPays = false;
  EXPECT_EQ(session.CurrentWageID, 1);
  EXPECT_TRUE(calls.isEmpty());  // a reload shows nothing
  // MoveLast reaches pay 2 because the list is ordered by WageID.
  c.datPays->Recordset().MoveLast();
  EXPECT_EQ(session.CurrentWageID, 2);
  EXPECT_EQ(calls, QStringList{QStringLiteral("detail 2 tgrdwages")});
  // Moved past the last pay of a list that still has pays: nothing asked, nothing changed.
  calls.clear();
  c.datPays->Recordset().MoveNext();
  EXPECT_EQ(session.CurrentWageID, 2);
  EXPECT_TRUE(calls.isEmpty());
  // Every error is reported and shown, none escapes.
  windows.onShowPayDetail = nullptr;
  const auto before = components.errorLog.Reports().size();
  components.messageBox.Answer(suite::kAnswerOk);
  // With the detail routine removed, the reposition from MoveFirst fails inside RepositionPay,
  // which adds one log report under its name and shows an error box instead of throwing.
  c.datPays->Recordset().MoveFirst();
  ASSERT_EQ(components.errorLog.Reports().size(), before + 1);
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith(QStringLiteral("RepositionPay")));
  ASSERT_FALSE(components.messageBox.Calls().empty());
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls().back(), "ShowPayDetail is not available",
                                       "RepositionPay"));
  c.datPays->Close();
}

// With no pays, a reload asks for the date of a first pay for the name passed to RepositionPay.
// With the employee index past the list, error 9, "Subscript out of range", is then logged and
// shown under RepositionPay, and no pay is added.
TEST_F(ReCalcTest, AFirstPayNeedsTheCurrentEmployeesEntry) {
  Wage(QStringLiteral("DELETE FROM Wages"));
  c.datPays->SetDatabaseName(wagebook::test::WagePath(temp));
  c.datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = 1"));
  QObject::connect(c.datPays, &forms::DataControl::Reposition, [this] {
    RepositionPay(session, c.datPays->Recordset(), *c.tgrdwages, c, QStringLiteral("Smith, John"));
  });
  session.CurrentEmpIndex = 2;  // past the list
  // The answered date lets the flow get past the prompt, so the failure comes after it.
  components.inputBox.Answer(QStringLiteral("4/12/2026"));
  components.messageBox.Answer(suite::kAnswerOk);
  session.RefreshingPays = true;
  c.datPays->Refresh();
  session.RefreshingPays = false;
  ASSERT_EQ(components.inputBox.Calls().size(), 1u);
  EXPECT_EQ(components.inputBox.Calls()[0].prompt, "Enter date of first pay for Smith, John");
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages")), 0);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, 9);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(QStringLiteral("RepositionPay")));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Subscript out of range", "RepositionPay"));
  c.datPays->Close();
}

}  // namespace

