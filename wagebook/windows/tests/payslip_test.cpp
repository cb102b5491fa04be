// The payslip table of the current pay and the summary labels set while it is written.
#include "wagebook/windows/basWagePAy.h"
#include "CommonCode/krGrid.h"
#include "platform/forms/Geometry.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/QtPrint.h"
#include "tests/support/ErrorBoxes.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace wagebook;

// Fixture for the payslip routines: each test seeds one pay (WageID 1, employee 1), runs
// RefreshPaySlip or LoadPaySlipGrid against the controls built here, then reads back the PaySlip
// table and the labels.
class PaySlipTest : public wagebook::test::PayeTest {
 protected:
  // The name rows seeded here give the descriptions the slip prints: payment names 1 Hour and 2
  // Refund, taxable allowance 2 Dog Allowance, non-taxable allowance 1 Tools and deduction 8 Union
  // Fees. The detail rows inserted by the tests refer to these IDs.
  void SetUp() override {
    PayeTest::SetUp();
    // The controls are built on `window`, which is declared before `c`, so the window is
    // constructed first and destroyed last.
    c = BuildWageControls(&window);
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (1, 'Hour', 0, False)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (2, 'Refund', 0, False)"));
    Wage(QStringLiteral("INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate) VALUES (2, 'Dog Allowance', 0.5)"));
    Wage(QStringLiteral("INSERT INTO NonTaxAllowName (NonTaxNameID, NonTaxallowname, NonTaxRate) VALUES (1, 'Tools', 2)"));
    Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) VALUES (8, 'Union Fees', 1, 'Union', 0)"));
  }

  // The first edge case: one line Hour of 40 x 25.00, PAYE 150.00, nothing else.
  void OrdinaryPay(bool kiwiSaver) {
    // The KiwiSaver flag decides whether the slip gets an Employer Contributions section and
    // whether the KiwiSaver and tax credit labels are touched at all.
    Employee(1, 1, QStringLiteral("M"), 1000, kiwiSaver);
    // Columns by position: WageID 1, PaymentNameID 1 (Hour), 40 units, rate 25, payment 1000. The
    // slip prints them as "    Hour|40.00|25.00|1000.00|".
    Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 40, 25, 1000)"));
    // A PAYE of 150 on 1000 taxable gives the slip's PAYE row -150.00 and its Net row 850.00.
    Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) VALUES (1, 1, 1000, 1, 150)"));
  }

  // Reads the table with the same SQL that LoadPaySlipGrid stores in DetailGridSQL, taking the
  // rows in the order the snapshot gives them. Each row becomes its five fields joined by '|'.
  QStringList Slip() {
    QStringList rows;
    dao::Recordset rs = session.WageDB.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Description, number, rate, Amount, Total FROM PaySlip;"),
                                                     dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList f;
      // A Null field shows as "<Null>". None of the expected rows holds one, so the blank cells of
      // spacer and heading rows are stored as empty text, not Null.
      for (int i = 0; i < 5; ++i) f << (rs.Fields(i).Value().IsNull() ? QStringLiteral("<Null>") : vb::CStr(rs.Fields(i).Value()));
      rows << f.join(QLatin1Char('|'));
    }
    // The snapshot is closed before the rows are returned, so a following RefreshPaySlip finds no
    // recordset of this test still open on PaySlip.
    rs.Close();
    return rows;
  }

  QWidget window;
  WageControls c;
};

// Fourteen rows for a pay with one payment line. Gross lists its lines and puts their total in the
// Total column. A section with no lines shows its 0.00 in the Amount column beside its heading,
// followed by a blank spacer. Net is 1000 - 150 = 850, and with no allowances or deductions
// take-home is 850 as well.
const QStringList kOrdinarySlip = {
    "Gross||||",
    "    Hour|40.00|25.00|1000.00|",
    "||||1000.00",
    "Taxable Allowances|||0.00|",
    "||||",
    "Total Taxable||||1000.00",
    "PAYE||||-150.00",
    "Net||||850.00",
    "||||",
    "Non Taxable Allowances|||0.00|",
    "||||",
    "Deductions|||0.00|",
    "||||",
    "Take Home Pay||||850.00",
};

TEST_F(PaySlipTest, OrdinaryPayGivesTheFourteenRowsAndLabels) {
  OrdinaryPay(false);
  c.lblKiwiSaver->SetCaption(QStringLiteral("kept"));
  c.lblTaxCredit->SetCaption(QStringLiteral("kept too"));
  RefreshPaySlip(session, c);
  EXPECT_EQ(Slip(), kOrdinarySlip);
  // The labels use three formats: gross, taxable, non-taxable and deductions as plain numbers
  // without trailing zeros ("1000", "0"); total taxable with two decimals; PAYE and take-home as
  // currency with a dollar sign.
  EXPECT_EQ(c.lblGross->Caption(), "1000");
  EXPECT_EQ(c.lblTaxable->Caption(), "0");
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1000.00");
  EXPECT_EQ(c.lblPaye->Caption(), "$150.00");
  EXPECT_EQ(c.lblNonTax->Caption(), "0");
  EXPECT_EQ(c.lblDeduct->Caption(), "0");
  EXPECT_EQ(c.lblTakehome->Caption(), "$850.00");
  // Not a KiwiSaver member: no contributions section, and those labels are left alone.
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "kept");
  EXPECT_EQ(c.lblTaxCredit->Caption(), "kept too");

  // Twice gives the same table.
  RefreshPaySlip(session, c);
  // A second refresh yields the same fourteen rows, not twenty-eight: the table is rewritten, not
  // appended to.
  EXPECT_EQ(Slip(), kOrdinarySlip);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// A refund is an ordinary payment line with a negative rate. It goes into gross (1000 - 50 = 950)
// and so into take-home (950 - 150 = 800). The slip grows by one line, to 15 rows.
TEST_F(PaySlipTest, RefundLineIsPrintedAndCounted) {
  OrdinaryPay(false);
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 2, 1, -50, -50)"));
  RefreshPaySlip(session, c);
  const QStringList slip = Slip();
  ASSERT_EQ(slip.size(), 15);
  // Rows 1 to 3 are the two payment lines in insertion order and the gross total beneath them.
  EXPECT_EQ(slip.mid(1, 3), QStringList({"    Hour|40.00|25.00|1000.00|", "    Refund|1.00|-50.00|-50.00|", "||||950.00"}));
  EXPECT_EQ(slip.at(14), "Take Home Pay||||800.00");
  EXPECT_EQ(c.lblGross->Caption(), "950");
  EXPECT_EQ(c.lblTakehome->Caption(), "$800.00");
}

// Worked: gross 1000 + 123456.78 = 124456.78, plus the 50 allowance gives total taxable 124506.78,
// and less the PAYE gives Net 124356.78. Take-home is 124356.78 + 20.26 - 30 = 124347.04, using
// the non-taxable line as rounded to the cent (20.255 shows as 20.26), not its exact value.
TEST_F(PaySlipTest, SectionsWithLinesGetTheirTotals) {
  OrdinaryPay(false);
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails VALUES (1, 2, 100, 0.5, 50)"));
  Wage(QStringLiteral("INSERT INTO NonTaxAllowDetails VALUES (1, 1, 10, 2, 20.255)"));
  Wage(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 8, 1000, 3, 30)"));
  // A deduction line whose amount is 0 is left off the slip.
  Wage(QStringLiteral("INSERT INTO DeductionDetails VALUES (1, 8, 0, 0, 0)"));  // not printed
  // This line puts gross above 100,000. The slip writes the figure with no thousands separator,
  // while the take-home label below shows "$124,347.04".
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 1, 123456.78, 123456.78)"));
  RefreshPaySlip(session, c);
  // A section with lines gets an empty Amount beside its heading and a total row of its own. The
  // deductions total is written negative.
  EXPECT_EQ(Slip(), QStringList({
                        "Gross||||",
                        "    Hour|40.00|25.00|1000.00|",
                        "    Hour|1.00|123456.78|123456.78|",
                        "||||124456.78",
                        "Taxable Allowances||||",
                        "    Dog Allowance|100.00|0.50|50.00|",
                        "||||50.00",
                        "||||",
                        "Total Taxable||||124506.78",
                        "PAYE||||-150.00",
                        "Net||||124356.78",
                        "||||",
                        "Non Taxable Allowances||||",
                        "    Tools|10.00|2.00|20.26|",
                        "||||20.26",
                        "||||",
                        "Deductions||||",
                        "    Union Fees|1000.00|3.00|30.00|",
                        "||||-30.00",
                        "||||",
                        "Take Home Pay||||124347.04",
                    }));
  EXPECT_EQ(c.lblGross->Caption(), "124456.78");
  EXPECT_EQ(c.lblTaxable->Caption(), "50");
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "124506.78");
  EXPECT_EQ(c.lblNonTax->Caption(), "20.26");
  EXPECT_EQ(c.lblDeduct->Caption(), "30");
  EXPECT_EQ(c.lblTakehome->Caption(), "$124,347.04");
}

// Member slip: 17 rows, where the take-home row (index 13) is followed by a spacer, the
// contributions heading and one line with an empty Total. The row's values are contribution name
// 7, calculated on 1000 at 3.5 %, ESCT 5.25 and contribution 35.
TEST_F(PaySlipTest, KiwiSaverMembersGetTheirContributions) {
  OrdinaryPay(true);
  Wage(QStringLiteral("INSERT INTO ContributionDetails VALUES (1, 7, 1000, 3.5, 5.25, 35)"));
  // A member's slip reads the tax credit for the date this caption shows, so it must hold a date
  // (see the next test).
  c.lblPayDate->SetCaption(QStringLiteral("27/11/2026"));
  RefreshPaySlip(session, c);
  const QStringList slip = Slip();
  ASSERT_EQ(slip.size(), 17);
  EXPECT_EQ(slip.mid(13), QStringList({"Take Home Pay||||850.00", "||||", "Employer Contributions||||",
                                       "    KiwiSaver Employer 3.5%|1000.00|3.50|35.00|"}));
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "35");
  EXPECT_EQ(c.lblTaxCredit->Caption(), "0");  // the credit is 0 and the smaller
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// The tax credit is that of the date the pay date label shows, read only for a KiwiSaver member:
// a caption that is no date (empty, or any other text) fails a member's payslip at its tax credit,
// as the credit's click fails. The failure is reported, the table left empty, the labels reached
// (the contributions among them) show the pay and the credit stays as it was. Another employee's
// payslip never reads the date.
TEST_F(PaySlipTest, APayDateThatIsNoDateFailsAMembersPayslipAtItsTaxCredit) {
  // The contribution row stays in place in every round, and only the employee's flag changes. The
  // box and report counts are taken at the start of each round, so each round's checks are
  // relative to what came before.
  OrdinaryPay(false);
  Wage(QStringLiteral("INSERT INTO ContributionDetails VALUES (1, 7, 1000, 3.5, 5.25, 35)"));
  for (const bool member : {false, true}) {
    Wage(QStringLiteral("UPDATE Employees SET KiwiSaverEnrolled = %1").arg(member ? "True" : "False"));
    for (const char* caption : {"", "no date"}) {
      SCOPED_TRACE(std::string(caption) + (member ? ", a member" : ", not a member"));
      const std::size_t boxes = components.messageBox.Calls().size();
      const std::size_t reports = components.errorLog.Reports().size();
      c.lblPayDate->SetCaption(QString::fromLatin1(caption));
      c.lblKiwiSaver->SetCaption(QStringLiteral("before"));
      c.lblTaxCredit->SetCaption(QStringLiteral("kept"));
      // An answer is queued only for a member, because only a member's round shows the error box.
      if (member) components.messageBox.Answer(suite::kAnswerOk);
      forms::BeginUserAction();  // each round the user's own: its failure has its own box
      RefreshPaySlip(session, c);
      // In both branches the take-home label is reached before the tax credit is read, and the
      // credit label keeps its "kept".
      EXPECT_EQ(c.lblTakehome->Caption(), "$850.00");
      EXPECT_EQ(c.lblTaxCredit->Caption(), "kept");
      if (!member) {
        EXPECT_EQ(Slip(), kOrdinarySlip);
        EXPECT_EQ(c.lblKiwiSaver->Caption(), "before");
        EXPECT_EQ(components.errorLog.Reports().size(), reports);
        EXPECT_EQ(components.messageBox.Calls().size(), boxes);
        continue;
      }
      // The contributions label shows 35 even though the refresh fails afterwards: the
      // contributions are written before the tax credit is read.
      EXPECT_EQ(c.lblKiwiSaver->Caption(), "35");
      EXPECT_TRUE(Slip().isEmpty());
      ASSERT_EQ(components.messageBox.Calls().size(), boxes + 1);
      EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls().back(), "Type mismatch", "RefreshPaySlip"));
      ASSERT_EQ(components.errorLog.Reports().size(), reports + 1);
      EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("RefreshPaySlip"));
    }
  }
}

// Lines of 50 and -50 total 0, so the section shows its heading with 0.00 beside it, as an empty
// section does, but still lists both lines and has no total row. That gives 14 + 2 = 16 rows, with
// take-home unchanged at 850.
TEST_F(PaySlipTest, LinesThatCancelOutShowTheirNilTotalBesideTheHeading) {
  OrdinaryPay(false);
  Wage(QStringLiteral("INSERT INTO NonTaxAllowDetails VALUES (1, 1, 10, 5, 50)"));
  Wage(QStringLiteral("INSERT INTO NonTaxAllowDetails VALUES (1, 1, 10, -5, -50)"));
  RefreshPaySlip(session, c);
  const QStringList slip = Slip();
  ASSERT_EQ(slip.size(), 16);
  EXPECT_EQ(slip.mid(9, 4), QStringList({"Non Taxable Allowances|||0.00|", "    Tools|10.00|5.00|50.00|",
                                          "    Tools|10.00|-5.00|-50.00|", "||||"}));
  EXPECT_EQ(slip.at(15), "Take Home Pay||||850.00");
}

// With no TaxDetails row, PAYE counts as 0 and Net equals gross, 1000.
TEST_F(PaySlipTest, PayWithoutTaxDetailsHasANilPaye) {
  Employee(1, 1, QStringLiteral("M"), 1000);
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 40, 25, 1000)"));
  RefreshPaySlip(session, c);
  const QStringList slip = Slip();
  ASSERT_EQ(slip.size(), 14);
  EXPECT_EQ(slip.at(6), "PAYE||||0.00");
  EXPECT_EQ(slip.at(7), "Net||||1000.00");
  EXPECT_EQ(c.lblPaye->Caption(), "$0.00");
}

// The first refresh fills the table with 14 rows, so the test can show that a failed refresh
// leaves it empty rather than keeping the earlier pay's slip.
TEST_F(PaySlipTest, FailureLeavesTheTableEmptyAndIsReported) {
  // Another pay's payslip stands in the table.
  OrdinaryPay(false);
  RefreshPaySlip(session, c);
  ASSERT_EQ(Slip().size(), 14);
  sqlite3* raw = nullptr;
  // The trigger is created through a separate sqlite3 connection on the wage file, which is closed
  // again before the refresh. From then on, any insert into PaySlip is aborted once the table
  // holds two rows.
  ASSERT_EQ(sqlite3_open(wagebook::test::WagePath(temp).toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TRIGGER refuse_third BEFORE INSERT ON PaySlip WHEN (SELECT count(*) FROM PaySlip) >= 2 "
                         "BEGIN SELECT RAISE(ABORT, 'row refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  components.messageBox.Answer(suite::kAnswerOk);
  RefreshPaySlip(session, c);
  EXPECT_TRUE(Slip().isEmpty());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports().front().sourceAndProcedure.endsWith("RefreshPaySlip"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(
      korimo::test::IsErrorBox(components.messageBox.Calls()[0], "The changes you requested", "RefreshPaySlip"));
  // After the failure no transaction is left open on the default workspace.
  EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
}

// A section that fails leaves the labels it did not reach as they were, and those reached before
// it show this pay; the table is left empty and the failure reported.
TEST_F(PaySlipTest, AFailureKeepsTheLabelsReachedBeforeIt) {
  // The labels are filled in section order: gross, taxable, total taxable, PAYE, non-taxable,
  // deductions, take-home.
  OrdinaryPay(false);
  for (forms::Label* label :
       {c.lblGross, c.lblTaxable, c.lblTotalTaxable, c.lblPaye, c.lblNonTax, c.lblDeduct, c.lblTakehome})
    label->SetCaption(QStringLiteral("before"));
  // Dropping the name column makes the deductions section fail when it reads its names. Every
  // label up to non-taxable shows this pay, while deductions and take-home keep "before".
  Wage(QStringLiteral("ALTER TABLE DeductNames DROP COLUMN Deductionname"));
  components.messageBox.Answer(suite::kAnswerOk);
  RefreshPaySlip(session, c);
  EXPECT_EQ(c.lblGross->Caption(), "1000");
  EXPECT_EQ(c.lblTaxable->Caption(), "0");
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1000.00");
  EXPECT_EQ(c.lblPaye->Caption(), "$150.00");
  EXPECT_EQ(c.lblNonTax->Caption(), "0");
  EXPECT_EQ(c.lblDeduct->Caption(), "before");
  EXPECT_EQ(c.lblTakehome->Caption(), "before");
  EXPECT_TRUE(Slip().isEmpty());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports().front().sourceAndProcedure.endsWith("RefreshPaySlip"));
}

// Employer contributions are a KiwiSaver member's alone: no one else's payslip reads his pay's
// contribution lines, so contributions the data set cannot give (their ESCT missing) stop a
// member's payslip, never another employee's.
TEST_F(PaySlipTest, OnlyAKiwiSaverMembersPayslipReadsTheContributions) {
  // A non-member's slip comes out whole even with the ESCT column gone, and nothing is reported.
  OrdinaryPay(false);
  Wage(QStringLiteral("ALTER TABLE ContributionDetails DROP COLUMN ESCT"));
  c.lblKiwiSaver->SetCaption(QStringLiteral("kept"));
  RefreshPaySlip(session, c);
  EXPECT_EQ(Slip(), kOrdinarySlip);
  EXPECT_EQ(c.lblTakehome->Caption(), "$850.00");
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "kept");
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.messageBox.Calls().empty());

  Wage(QStringLiteral("UPDATE Employees SET KiwiSaverEnrolled = True WHERE EmployeeID = 1"));
  components.messageBox.Answer(suite::kAnswerOk);
  RefreshPaySlip(session, c);
  // Unlike the bad-date case, where this label reaches 35, it keeps "kept" here, so the member's
  // slip fails at the contribution lines themselves.
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "kept");
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports().front().sourceAndProcedure.endsWith("RefreshPaySlip"));
}

// Before the load, column 1 is given a value-item translation of 40 to "Hour". Its cell then
// showing "40.00" proves that the load discards the translation.
TEST_F(PaySlipTest, PaySlipGridShowsTheTableReadOnly) {
  OrdinaryPay(false);
  grid::TDBGrid& g = *c.tgrdwages;
  // The item list of a detail grid shown before must not turn the numbers into item names.
  g.Columns().Add(0);
  g.Columns().Add(1);
  g.Columns(1).ValueItems().SetTranslate(true);
  g.Columns(1).ValueItems().Add(grid::ValueItem(vb::Variant(40), QStringLiteral("Hour")));
  LoadPaySlipGrid(session, c);
  EXPECT_EQ(session.DetailGridSQL, "SELECT DISTINCTROW Description, number, rate, Amount, Total FROM PaySlip;");
  QStringList captions;
  for (int i = 0; i < 5; ++i) captions << g.Columns(i).Caption();
  EXPECT_EQ(captions, QStringList({"Description", "Number", "Rate", "Amount", "Total"}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.Columns(i).Visible()) << i;
  EXPECT_FALSE(g.AllowUpdate());
  EXPECT_FALSE(g.AllowAddNew());
  // An upper bound of 13 in the first dimension means rows 0 to 13: the fourteen slip rows.
  ASSERT_EQ(session.WageXArray.UpperBound(1), 13);
  EXPECT_EQ(g.CellText(1, 0), "    Hour");
  EXPECT_EQ(g.CellText(1, 1), "40.00");
  EXPECT_EQ(g.CellText(13, 4), "850.00");
  EXPECT_EQ(c.lblTakehome->Caption(), "$850.00");
}

// The figures stand right whatever the last row holds: the take-home total of a non-member, the
// contribution line of a member (its total empty).
TEST_F(PaySlipTest, ThePaySlipGridsFiguresAreRightAligned) {
  OrdinaryPay(false);
  for (const bool kiwiSaver : {false, true}) {
    SCOPED_TRACE(kiwiSaver);
    if (kiwiSaver) {
      // The flag is set on every employee. A contribution row and a pay date caption are added so
      // that the member's slip completes with a contribution line as its last row.
      Wage(QStringLiteral("UPDATE Employees SET KiwiSaverEnrolled = True"));
      Wage(QStringLiteral("INSERT INTO ContributionDetails VALUES (1, 7, 1000, 3.5, 5.25, 35)"));
      c.lblPayDate->SetCaption(QStringLiteral("27/11/2026"));
    }
    LoadPaySlipGrid(session, c);
    grid::TDBGrid& g = *c.tgrdwages;
    EXPECT_EQ(g.Columns(0).Alignment(), grid::dbgLeft);
    for (int col = 1; col < 5; ++col) EXPECT_EQ(g.Columns(col).Alignment(), grid::dbgRight) << col;
  }
}

// The descriptions get the width they need from the number columns, so none wraps.
TEST_F(PaySlipTest, TheDescriptionsShowOnOneLine) {
  OrdinaryPay(false);
  grid::TDBGrid& g = *c.tgrdwages;
  g.resize(560, 300);
  LoadPaySlipGrid(session, c);
  // The widest description's width is measured in pixels with the grid's own font and compared in
  // twips with the column widths.
  int widest = 0;
  for (int row = 0; row < g.RowCount(); ++row)
    widest = std::max(widest, g.fontMetrics().horizontalAdvance(g.CellText(row, 0)));
  // This guards the test's premise: if no description were wider than an equal fifth of the
  // 560-pixel grid, the width checks below would prove nothing.
  ASSERT_GT(forms::PixelsToTwips(widest), GridColumnWidth(forms::PixelsToTwips(560), 5, 0))
      << "a description longer than an equal share";
  EXPECT_GE(g.Columns(0).Width(), forms::PixelsToTwips(widest));
  // Each number column ends up narrower than the description column.
  for (int i = 1; i < 5; ++i) EXPECT_LT(g.Columns(i).Width(), g.Columns(0).Width()) << i;
}

}  // namespace
