// Filling an unbound grid from a query: sizes, hidden columns, cell formats, colours, errors.
#include "CommonCode/krGrid.h"

#include "CommonCode/tests/krgrid_support.h"
#include "platform/forms/Colours.h"
#include "platform/forms/Geometry.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using krgrid::test::GridFillTest;
using vb::Variant;

// Tests fillgridarray, which runs a query into an XArray and binds it to an unbound grid, along
// with the width rule GridColumnWidth, the text fit FitTextColumn and the grid's back colours. The
// GridFillTest fixture supplies the grid, a wage database and AddPayment, whose arguments fill
// WageID, Description, Amount, Rate, Code and optionally Hours. Each fill takes the query, the
// array, the grid, an out width, the editable flag, the column count n and the number h of leading
// columns to hide. Errors inside a fill are logged and shown under the routine's name rather than
// thrown. Text turns a cell into its string, or a marker when it is no string, so a wrong type
// fails as a readable value.
QString Text(const Variant& v) { return v.IsString() ? v.Get<QString>() : QStringLiteral("<not a text>"); }

TEST(GridColumnWidthTest, EqualSharesOfTheWidthLess500HalvesToEven) {
  struct Case {
    std::int32_t gridWidth, n, h, expected;
  };
  // The share is (gridWidth - 500) / (n - h), rounded half to even: 4545 gives 4045 / 2 = 2022.5,
  // kept at 2022, while 4515 gives 2007.5, raised to 2008; a width of 500 or less gives 0 or a
  // negative share.
  const Case cases[] = {
      {5000, 5, 2, 1500},  // 4500 / 3
      {4995, 5, 2, 1498},  // 1498.33
      {4545, 3, 1, 2022},  // 2022.5 -> even below
      {4515, 3, 1, 2008},  // 2007.5 -> even above
      {500, 4, 0, 0},
      {200, 2, 0, -150},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridColumnWidth(c.gridWidth, c.n, c.h), c.expected) << c.gridWidth << " " << c.n << " " << c.h;
  }
  // With n equal to h no column is visible to share the width, and error 11 is raised.
  try {
    GridColumnWidth(5000, 3, 3);
    ADD_FAILURE() << "no error for n = h";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 11);
  }
}

TEST_F(GridFillTest, FiveFieldsTwoHiddenOnTheGridsWidth) {
  dao::Database db = WageDatabase();
  AddPayment(db, 7, "Wages", 1234.5, 12.0f, "12");
  AddPayment(db, 7, "Bonus", vb::Variant::Null(), 0.5f, "B1");
  // 4995 twips less 500 is 4495 for three visible columns, 1498.33 each, so 1498.
  forms::MoveTwips(grid, 0, 0, 4995, 3000);  // 333 pixels of 15 twips
  grid::XArray array;
  std::int32_t gridWidth = 0;
  suite::ScopedComponents components;

  fillgridarray(db, "SELECT PaymentDetailsID, WageID, Description, Amount, Rate FROM PaymentDetails ORDER BY PaymentDetailsID;",
                array, grid, gridWidth, true, 5, 2);

  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(gridWidth, 4995);
  ASSERT_GE(grid->Columns().Count(), 5);
  for (int c = 0; c < 5; ++c) {
    // Hidden columns get the same share as visible ones, though the share is counted over the
    // visible three only.
    EXPECT_EQ(grid->Columns(c).Width(), 1498) << c;
    EXPECT_EQ(grid->Columns(c).Visible(), c >= 2) << c;
    EXPECT_EQ(grid->Columns(c).ValueItems().Presentation(), grid::dbgNormal);
  }
  // Rows 0 to 1 for the two payments, columns 0 to 4 for the five fields.
  EXPECT_EQ(array.UpperBound(1), 1);
  EXPECT_EQ(array.UpperBound(2), 4);
  EXPECT_TRUE(grid->Array().SameAs(array));
  EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(GridFillTest, CellsAreFormattedByFieldTypeAndAligned) {
  dao::Database db = WageDatabase();
  AddPayment(db, 7, "Wages", 1234.5, 12.0f, "12", 7.25);
  // A Null description, a negative amount and a Rate of 0.333 that must come out as 0.33; no hours
  // are given, so Hours stays Null.
  AddPayment(db, 8, vb::Variant::Null(), -20, 0.333f, "B1");
  // Paid True on the first payment and False on the second, to see how Yes/No cells are formatted.
  db.Execute("UPDATE PaymentDetails SET Paid = True WHERE WageID = 7;");
  db.Execute("UPDATE PaymentDetails SET Paid = False WHERE WageID = 8;");
  grid::XArray array;
  std::int32_t gridWidth = 0;
  suite::ScopedComponents components;
  // n = 7 and h = 0: every field is shown.
  fillgridarray(db,
                "SELECT WageID, Description, Amount, Rate, Code, Hours, Paid FROM PaymentDetails "
                "ORDER BY PaymentDetailsID;",
                array, grid, gridWidth, false, 7, 0);
  ASSERT_TRUE(components.errorLog.Reports().empty());

  // Row 0: Long as it is, text, money, Single, a text of digits, a Double, a Yes/No.
  EXPECT_EQ(array.Value(0, 0).Type(), vb::VarType::Long);
  // The Long field keeps its type instead of being formatted as text.
  EXPECT_EQ(vb::CLng(array.Value(0, 0)), 7);
  EXPECT_EQ(Text(array.Value(0, 1)), "Wages");
  EXPECT_EQ(Text(array.Value(0, 2)), "$1,234.50");
  EXPECT_EQ(Text(array.Value(0, 3)), "12.00");
  // Code is a text field, yet "12" is formatted like a number to two places, while "B1" in the
  // next row stays as it is.
  EXPECT_EQ(Text(array.Value(0, 4)), "12.00");
  EXPECT_EQ(Text(array.Value(0, 5)), "7.25");
  EXPECT_EQ(Text(array.Value(0, 6)), "-1.00");  // Yes is the number -1
  // Row 1: Null stays Null, negative money in the regional form, Single to two places, a code.
  EXPECT_TRUE(array.Value(1, 1).IsNull());
  EXPECT_EQ(Text(array.Value(1, 2)), "-$20.00");
  EXPECT_EQ(Text(array.Value(1, 3)), "0.33");
  EXPECT_EQ(Text(array.Value(1, 4)), "B1");  // the column's last row decides its alignment
  EXPECT_TRUE(array.Value(1, 5).IsNull());
  EXPECT_EQ(Text(array.Value(1, 6)), "0.00");

  // Columns 4 and 5 end on "B1" and Null and so go left, though their first row holds numbers;
  // WageID, a Long, is left too.
  const int alignments[] = {grid::dbgLeft, grid::dbgLeft, grid::dbgRight, grid::dbgRight,
                            grid::dbgLeft, grid::dbgLeft, grid::dbgRight};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid->Columns(c).Alignment(), alignments[c]) << c;
  // The grid shows the cell's formatted text.
  EXPECT_EQ(grid->CellText(0, 2), "$1,234.50");
}

// A long description gets the width it needs from the number columns, which keep theirs; a
// description that fits, or columns with nothing to spare, change nothing.
TEST_F(GridFillTest, ATextColumnTakesTheWidthItsTextNeedsFromTheOthers) {
  struct Case {
    const char* description;
    int gridTwips;
    bool widened;
  } cases[] = {{"KiwiSaver Employer 3.5% of gross", 6000, true},
               {"Wages", 6000, false},
               {"KiwiSaver Employer 3.5% of gross", 1500, false}};
  // At 6000 twips each of the three visible columns starts at (6000 - 500) / 3, 1833; at 1500 only
  // 333, too little for the number columns to give any up.
  dao::Database db = WageDatabase();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.description);
    // Each case starts from a single payment, so column 1 holds only this case's description.
    db.Execute("DELETE FROM PaymentDetails;");
    AddPayment(db, 7, k.description, 1234.5, 12.0f, "12");
    forms::MoveTwips(grid, 0, 0, k.gridTwips, 3000);
    grid::XArray array;
    std::int32_t gridWidth = 0;
    suite::ScopedComponents components;
    fillgridarray(db, "SELECT WageID, Description, Amount, Rate FROM PaymentDetails;", array, grid, gridWidth, true, 4, 1);
    // Column 1's width before fitting, the equal share all three visible columns start with.
    const double equal = grid->Columns(1).Width();
    FitTextColumn(grid, 1);
    const QFontMetrics metrics = grid->fontMetrics();
    double total = 0;
    for (int c = 1; c < 4; ++c) total += grid->Columns(c).Width();
    // Fitting moves width between the visible columns without changing their total, within one
    // twip of rounding.
    EXPECT_NEAR(total, 3 * equal, 1);
    if (k.widened) {
      EXPECT_GE(grid->Columns(1).Width(), forms::PixelsToTwips(metrics.horizontalAdvance(k.description)));
      for (int c = 2; c < 4; ++c) {
        EXPECT_LT(grid->Columns(c).Width(), equal);
        // The number columns give up width but stay wider than their own text.
        EXPECT_GT(grid->Columns(c).Width(), forms::PixelsToTwips(metrics.horizontalAdvance(grid->CellText(0, c)))) << c;
      }
    } else {
      for (int c = 1; c < 4; ++c) EXPECT_EQ(grid->Columns(c).Width(), equal) << c;
    }
  }
}

TEST_F(GridFillTest, CurrencyFollowsTheUsersRegion) {
  // Brazilian regional settings use a comma for decimals and a dot for thousands, so every
  // formatted number changes with them.
  vb::ScopedRegional brazil("pt_BR");
  dao::Database db = WageDatabase();
  AddPayment(db, 7, "Salário", 1234.5, 2.5f, "12");
  grid::XArray array;
  std::int32_t gridWidth = 0;
  suite::ScopedComponents components;
  fillgridarray(db, "SELECT Amount, Rate, Code FROM PaymentDetails;", array, grid, gridWidth, true, 3, 0);
  // The currency text is compared with Format's own Currency output rather than a literal, so its
  // symbol and spacing are whatever the region gives.
  EXPECT_EQ(Text(array.Value(0, 0)), vb::Format(Variant(vb::Currency::FromDouble(1234.5)), "Currency"));
  EXPECT_TRUE(Text(array.Value(0, 0)).contains("1.234,50")) << Text(array.Value(0, 0)).toStdString();
  EXPECT_EQ(Text(array.Value(0, 1)), "2,50");
  EXPECT_EQ(Text(array.Value(0, 2)), "12,00");
}

TEST_F(GridFillTest, QueryWithoutRowsLeavesOneEmptyRow) {
  dao::Database db = WageDatabase();
  grid::XArray array;
  // Ten rows by two columns with a value in them, to show the fill redimensions the array afresh.
  array.ReDim(0, 9, 0, 1);
  array.SetValue(3, 1, Variant("old"));
  std::int32_t gridWidth = 0;
  suite::ScopedComponents components;
  fillgridarray(db, "SELECT WageID, Description, Amount FROM PaymentDetails;", array, grid, gridWidth, true, 3, 1);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  // Bounds 0 and 2: a single row of three Empty cells, and the old ten rows and their value are
  // gone.
  EXPECT_EQ(array.UpperBound(1), 0);
  EXPECT_EQ(array.UpperBound(2), 2);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(array.Value(0, c).IsEmpty()) << c;
}

TEST_F(GridFillTest, EditableFlagDrivesEditingAndBackColour) {
  dao::Database db = WageDatabase();
  AddPayment(db, 7, "Wages", 10, 1.0f, "A");
  // A grid with more columns than the query fills: the extra ones are hidden.
  for (int i = 0; i < 6; ++i) grid->Columns().Add(i);
  struct Case {
    bool editable;
    std::int64_t backColour;
  };
  // Editable fills must allow updating, adding and deleting and use one back colour; read-only
  // fills forbid all three and use the other.
  for (const Case c : {Case{true, forms::RGB(255, 255, 192)}, Case{false, forms::RGB(255, 255, 224)}}) {
    grid::XArray array;
    std::int32_t gridWidth = 0;
    suite::ScopedComponents components;
    fillgridarray(db, "SELECT WageID, Description, Amount FROM PaymentDetails;", array, grid, gridWidth, c.editable, 3, 1);
    EXPECT_EQ(grid->AllowUpdate(), c.editable);
    EXPECT_EQ(grid->AllowAddNew(), c.editable);
    EXPECT_EQ(grid->AllowDelete(), c.editable);
    EXPECT_EQ(grid->GridBackColor(), c.backColour);
    for (int col = 0; col < grid->Columns().Count(); ++col) {
      // With h = 1 only columns 1 and 2 show; column 0 and every column past the three the query
      // fills are hidden.
      EXPECT_EQ(grid->Columns(col).Visible(), col == 1 || col == 2) << col;
    }
  }
  EXPECT_EQ(EditableGridBackColor(), 0xC0FFFF);
  EXPECT_EQ(ReadOnlyGridBackColor(), 0xE0FFFF);
}

TEST_F(GridFillTest, ErrorsAreReportedUnderTheRoutinesName) {
  dao::Database db = WageDatabase();
  AddPayment(db, 7, "Wages", 10, 1.0f, "A");
  struct Case {
    const char* label;
    const char* sql;
    std::int32_t n, h;
    int number;
  };
  // "all columns hidden" raises 11 just as GridColumnWidth does for n = h; the missing table and
  // the query with fewer fields than n bring their own numbers.
  const Case cases[] = {
      {"all columns hidden", "SELECT WageID FROM PaymentDetails;", 2, 2, 11},
      {"missing table", "SELECT * FROM Nowhere;", 2, 0, 3078},
      {"fewer fields than columns", "SELECT WageID FROM PaymentDetails;", 3, 0, 3265},
  };
  for (const Case& c : cases) {
    suite::ScopedComponents components;
    // Answers the error box in advance so the fill returns.
    components.messageBox.Answer(suite::kAnswerOk);
    grid::XArray array;
    std::int32_t gridWidth = -1;
    // Each failing fill must catch its error, leaving one log report and one message box and
    // throwing nothing.
    EXPECT_NO_THROW(fillgridarray(db, c.sql, array, grid, gridWidth, true, c.n, c.h)) << c.label;
    ASSERT_EQ(components.errorLog.Reports().size(), 1u) << c.label;
    const suite::ErrorReport& report = components.errorLog.Reports()[0];
    EXPECT_EQ(report.number, c.number) << c.label;
    ASSERT_EQ(components.messageBox.Calls().size(), 1u) << c.label;
    EXPECT_TRUE(components.messageBox.Calls()[0].prompt.endsWith(") was generated in fillgridarray")) << c.label;
    EXPECT_TRUE(report.sourceAndProcedure.endsWith("fillgridarray")) << report.sourceAndProcedure.toStdString();
    EXPECT_FALSE(report.description.isEmpty()) << c.label;
  }
  // The database is still usable: the failed fills left no recordset behind that blocks it.
  dao::Recordset rs = db.OpenRecordset("PaymentDetails", dao::dbOpenDynaset);
  rs.Edit();
  rs["Description"] = Variant("Changed");
  EXPECT_NO_THROW(rs.Update());
}

}  // namespace
