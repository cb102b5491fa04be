// Sums over a grid array's column, with money kept to the cent.
#include "CommonCode/krGrid.h"

#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

namespace {

using vb::Variant;

// Checks SumXArrayColumn, SumXArrayColumns and SumXArrayColumnWhere, which add up the numeric
// cells of an XArray column: currency texts are read in the regional form, while Null, Empty,
// words, blank texts and dates add nothing. Most results are compared exactly, so cents must not
// drift however many cells are added. Column builds an array with one row per given cell, placed
// in the chosen column of a given number of columns, the other columns left for the test to fill;
// an empty list gives an array with no rows. Money past the currency range raises error 6, a
// column outside the array error 9.
grid::XArray Column(const std::vector<Variant>& cells, int columns = 1, int column = 0) {
  grid::XArray array;
  array.ReDim(0, static_cast<int>(cells.size()) - 1, 0, columns - 1);
  for (int row = 0; row < static_cast<int>(cells.size()); ++row) array.SetValue(row, column, cells[row]);
  return array;
}

TEST(SumXArrayColumnTest, NumericCellsCountOthersAreSkipped) {
  vb::ScopedRegional region("en_NZ");
  struct Case {
    const char* label;
    std::vector<Variant> cells;
    double sum;
  };
  // Worked: "$1,234.50", an Empty cell and "$0.25" give 1234.75; "-$20.00" and "$5.00" give -15;
  // the text "7" counts while "Wages" and "" do not.
  const Case cases[] = {
      {"currency texts and an empty cell", {Variant("$1,234.50"), Variant(), Variant("$0.25")}, 1234.75},
      {"negative currency text", {Variant("-$20.00"), Variant("$5.00")}, -15.0},
      {"fixed texts", {Variant("12.00"), Variant("0.33")}, 12.33},
      {"Null and words skipped", {Variant::Null(), Variant("Wages"), Variant(""), Variant("7")}, 7.0},
      {"numbers of every type", {Variant(std::int16_t{2}), Variant(std::int32_t{40}), Variant(0.5), Variant(vb::Currency::FromDouble(1.25))}, 43.75},
      {"single-precision value", {Variant(0.5f), Variant(0.25f)}, 0.75},
      {"one empty row", {Variant()}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SumXArrayColumn(Column(c.cells), 0), c.sum) << c.label;
}

TEST(SumXArrayColumnTest, ManyAmountsKeepTheirCents) {
  vb::ScopedRegional region("en_NZ");
  // 200000 cells of $1.01 must sum to exactly 202000, so the binary rounding of 1.01 must not pile
  // up across the additions.
  std::vector<Variant> texts(200000, Variant("$1.01"));
  const double fromTexts = SumXArrayColumn(Column(texts), 0);
  EXPECT_EQ(fromTexts, 202000.0);
  // Formatted as currency the sum shows no stray cents.
  EXPECT_EQ(vb::Format(Variant(fromTexts), "Currency"), "$202,000.00");

  std::vector<Variant> money(200000, Variant(vb::Currency::FromDouble(1.01)));
  EXPECT_EQ(SumXArrayColumn(Column(money), 0), 202000.0);

  std::vector<Variant> doubles(200000, Variant(1.01));
  EXPECT_EQ(SumXArrayColumn(Column(doubles), 0), 202000.0);

  // Beyond about $100,000 single precision has no cents left to give.
  EXPECT_EQ(SumXArrayColumn(Column({Variant("$123,456.78"), Variant("$0.01")}), 0), 123456.79);
  // 1,048,576 is 2 to the 20th, where single precision steps by 0.125, so .01 plus .02 would be
  // lost there; the sum must still end in .03.
  EXPECT_EQ(vb::Format(Variant(SumXArrayColumn(Column({Variant("$1,048,576.01"), Variant("$0.02")}), 0)), "Currency"),
            "$1,048,576.03");
}

// Columns as a history read from the wage table holds them: money, hours in single precision,
// dates, gaps, in the middle of a wider array whose other columns hold money that must not count.
TEST(SumXArrayColumnTest, TableColumnsByTheirTypes) {
  vb::ScopedRegional region("en_NZ");
  // FromRaw counts ten-thousandths, hence cents times 100: money(130500) is $1305.00, and the
  // first case's four amounts make 158224 cents, 1582.24.
  const auto money = [](std::int64_t cents) { return Variant(vb::Currency::FromRaw(cents * 100)); };
  struct Case {
    const char* label;
    std::vector<Variant> cells;
    double sum;
  };
  // Money around Nulls: -2000 + 5099 = 3099 cents, 30.99; the single 0.1f is widened as it is, not
  // rounded to 0.1, so the expected hours sum adds the same widened value.
  const Case cases[] = {
      {"money with cents", {money(130500), money(1250), money(26473), money(1)}, 1582.24},
      {"money around Nulls", {Variant::Null(), money(-2000), Variant::Null(), money(5099), Variant::Null()}, 30.99},
      {"money with an empty row", {money(10), Variant(), money(20)}, 0.30},
      {"hours with fractions", {Variant(37.5f), Variant(7.25f), Variant(0.1f)}, 44.75 + static_cast<double>(0.1f)},
      {"hours as doubles", {Variant(45.0), Variant(0.125), Variant(1.0 / 3.0)}, 45.125 + 1.0 / 3.0},
      {"dates are no amounts", {Variant(vb::Date{45000.0}), money(700), Variant(vb::Date{45007.5})}, 7.0},
      {"texts as before", {Variant("$12.50"), Variant("Wages"), money(50), Variant("")}, 13.0},
      {"every cell Null", {Variant::Null(), Variant::Null()}, 0.0},
      {"no rows", {}, 0.0},
  };
  for (const Case& c : cases) {
    // Column 1 of three; columns 0 and 2 hold a dollar in every row.
    grid::XArray array = Column(c.cells, 3, 1);
    for (int row = 0; row < static_cast<int>(c.cells.size()); ++row) {
      array.SetValue(row, 0, money(100));
      array.SetValue(row, 2, money(100));
    }
    EXPECT_EQ(SumXArrayColumn(array, 1), c.sum) << c.label;
  }
}

TEST(SumXArrayColumnTest, MoneyBeyondTheCurrencyRangeRaises) {
  // Raw INT64_MAX is the largest currency value; one more raw unit passes it.
  const Variant most(vb::Currency::FromRaw(INT64_MAX));
  // In the second list INT64_MIN plus -1 already overflows, so the later INT64_MAX, which would
  // bring the total back, must not save it: the range is checked as the total runs.
  for (const std::vector<Variant>& cells :
       {std::vector<Variant>{most, Variant(vb::Currency::FromRaw(1))},
        std::vector<Variant>{Variant(vb::Currency::FromRaw(INT64_MIN)), Variant(vb::Currency::FromRaw(-1)), most}}) {
    try {
      SumXArrayColumn(Column(cells), 0);
      ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), 6);
    }
  }
}

// A row of totals read in one pass gives each column's sum as summing the column alone does.
TEST(SumXArrayColumnTest, ColumnsSummedInOnePassAsOneByOne) {
  vb::ScopedRegional region("en_NZ");
  const auto money = [](std::int64_t cents) { return Variant(vb::Currency::FromRaw(cents * 100)); };
  const std::vector<std::vector<Variant>> rows = {
      {Variant(vb::Date{46000.0}), Variant(37.5f), money(130500), Variant::Null(), Variant("$1.05"), Variant()},
      {Variant(vb::Date{46007.0}), Variant(0.1f), money(1), money(26473), Variant("Wages"), Variant(0.125)},
      {Variant(vb::Date{46014.0}), Variant::Null(), money(-99), money(27), Variant(""), Variant(1.0 / 3.0)},
  };
  grid::XArray array;
  array.ReDim(0, 2, 0, 5);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 6; ++col) array.SetValue(row, col, rows[row][col]);
  // One sum per column from first to last, here six, each equal to summing that column alone.
  const std::vector<double> sums = SumXArrayColumns(array, 0, 5);
  ASSERT_EQ(sums.size(), 6u);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(sums[col], SumXArrayColumn(array, col)) << col;
  // Column 2: 130500 + 1 - 99 = 130402 cents, 1304.02; column 3 skips its Null: 26473 + 27 = 26500
  // cents, 265.0.
  EXPECT_EQ(sums[2], 1304.02);
  EXPECT_EQ(SumXArrayColumns(array, 2, 3), std::vector<double>({1304.02, 265.0}));

  // No rows: nothing to sum, whatever the columns; a column outside the array raises 9, money
  // beyond the currency range 6.
  EXPECT_EQ(SumXArrayColumns(Column({}, 10), 1, 9), std::vector<double>(9, 0.0));
  // Column 0 of two holds money that overflows once summed; column 1 is Empty.
  grid::XArray over = Column({Variant(vb::Currency::FromRaw(INT64_MAX)), Variant(vb::Currency::FromRaw(1))}, 2);
  const struct {
    int first, last, error;
  } bad[] = {{0, 2, 9}, {-1, 1, 9}, {0, 1, 6}};
  // 0..2 and -1..1 reach past the two columns and raise 9; 0..1 stays inside, but column 0
  // overflows and raises 6.
  for (const auto& b : bad) {
    try {
      SumXArrayColumns(over, b.first, b.last);
      ADD_FAILURE() << "no error for " << b.first << ".." << b.last;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), b.error) << b.first << ".." << b.last;
    }
  }
}

TEST(SumXArrayColumnTest, BadColumnRaises) {
  const grid::XArray array = Column({Variant(1)}, 2);
  // Column 1 exists but holds only Empty, so its sum is 0 rather than an error.
  EXPECT_EQ(SumXArrayColumn(array, 1), 0.0);
  try {
    SumXArrayColumn(array, 2);
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 9);
  }
}

TEST(SumXArrayColumnWhereTest, RowsWhoseKeyEqualsTheNumber) {
  vb::ScopedRegional region("en_NZ");
  // Leave rows: column 3 the transaction type, column 4 the hours.
  grid::XArray leave;
  // Seven rows of columns 0 to 4; only columns 3 and 4 are filled.
  leave.ReDim(0, 6, 0, 4);
  const Variant keys[] = {Variant(std::int32_t{4}), Variant("4"), Variant(3.0), Variant::Null(),
                          Variant("four"), Variant(4.0), Variant()};
  const Variant hours[] = {Variant("8.00"), Variant("4.50"), Variant("2.00"), Variant("100.00"),
                           Variant("100.00"), Variant(1.25), Variant("16.00")};
  for (int row = 0; row < 7; ++row) {
    leave.SetValue(row, 3, keys[row]);
    leave.SetValue(row, 4, hours[row]);
  }
  // Key 4 matches the Long 4, the text "4" and the Double 4.0: 8.00 + 4.50 + 1.25 = 13.75; "four"
  // and Null match nothing.
  EXPECT_DOUBLE_EQ(SumXArrayColumnWhere(leave, 4, 3, 4), 13.75);
  EXPECT_DOUBLE_EQ(SumXArrayColumnWhere(leave, 4, 3, 3), 2.0);
  // Null in row 3 does not count as 0, so its 100 hours stay out.
  EXPECT_DOUBLE_EQ(SumXArrayColumnWhere(leave, 4, 3, 0), 16.0);  // Empty counts as 0
  EXPECT_DOUBLE_EQ(SumXArrayColumnWhere(leave, 4, 3, 2), 0.0);
}

}  // namespace
