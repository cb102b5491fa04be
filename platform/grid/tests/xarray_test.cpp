// The grid array: bounds, cells of any value, and rows and columns put in and taken out.
#include "platform/grid/XArray.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace grid {
namespace {

using korimo::test::ErrorOf;

// Fills each cell with row * 10 + col so moved cells can be traced.
XArray Numbered(int rows, int cols) {
  // For example, Numbered(3, 2) holds 0, 1 / 10, 11 / 20, 21, so a cell's value tells which row
  // and column it came from.
  XArray a;
  a.ReDim(0, rows - 1, 0, cols - 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) a.SetValue(r, c, vb::Variant(static_cast<std::int32_t>(r * 10 + c)));
  return a;
}

TEST(XArrayTest, ReDimSetsBoundsAndClearsEveryCell) {
  struct Case {
    int rowLow, rowHigh, colLow, colHigh, rows, cols;
  } cases[] = {{0, 2, 0, 3, 3, 4}, {1, 5, 2, 2, 5, 1}, {0, -1, 0, 7, 0, 8}, {0, 0, 0, -1, 1, 0}};
  for (const Case& c : cases) {
    // The array starts filled, so every cell found Empty afterwards proves that ReDim cleared the
    // old values.
    XArray a = Numbered(2, 2);
    a.ReDim(c.rowLow, c.rowHigh, c.colLow, c.colHigh);
    EXPECT_EQ(a.LowerBound(1), c.rowLow);
    EXPECT_EQ(a.UpperBound(1), c.rowHigh);
    EXPECT_EQ(a.LowerBound(2), c.colLow);
    EXPECT_EQ(a.UpperBound(2), c.colHigh);
    EXPECT_EQ(a.Count(1), c.rows);
    EXPECT_EQ(a.Count(2), c.cols);
    for (int r = c.rowLow; r <= c.rowHigh; ++r)
      for (int k = c.colLow; k <= c.colHigh; ++k) EXPECT_TRUE(a.Value(r, k).IsEmpty());
  }
  XArray a;
  EXPECT_EQ(a.Count(1), 0);
  // Only a high bound of low - 1 means empty. Two below low raises error 9.
  EXPECT_EQ(ErrorOf([&] { a.ReDim(0, -2, 0, 1); }), 9);
}

TEST(XArrayTest, CellsKeepAnyValueIncludingNull) {
  XArray a;
  a.ReDim(0, 1, 0, 2);
  a.SetValue(0, 0, vb::Variant::Null());
  a.SetValue(0, 1, vb::Variant(7.125));
  a.SetValue(1, 2, vb::Variant(QStringLiteral("Hours")));
  EXPECT_TRUE(a.Value(0, 0).IsNull());
  EXPECT_EQ(a.Value(0, 1).Get<double>(), 7.125);
  EXPECT_EQ(a.Value(1, 2).Get<QString>(), QStringLiteral("Hours"));
  EXPECT_TRUE(a.Value(1, 0).IsEmpty());
}

TEST(XArrayTest, IndexesOutsideTheBoundsRaiseNine) {
  XArray a;
  a.ReDim(1, 2, 0, 1);
  const std::pair<int, int> bad[] = {{0, 0}, {3, 0}, {1, -1}, {1, 2}};
  for (const auto& [r, c] : bad) {
    EXPECT_EQ(ErrorOf([&] { a.Value(r, c); }), 9) << r << "," << c;
    EXPECT_EQ(ErrorOf([&] { a.SetValue(r, c, vb::Variant(1)); }), 9) << r << "," << c;
    // Unlike Value, At returns Empty for a cell outside the bounds and does not raise.
    EXPECT_TRUE(a.At(r, c).IsEmpty());
  }
  // A two-dimensional array has no third dimension, so asking for its bound raises 9.
  EXPECT_EQ(ErrorOf([&] { a.UpperBound(3); }), 9);
}

TEST(XArrayTest, InsertAndDeleteRowsKeepTheOtherRowsInOrder) {
  XArray a = Numbered(3, 2);
  // The first argument is the dimension, 1 for rows. The rows become 0, 1 / Empty / 10, 11 / 20,
  // 21.
  a.Insert(1, 1);  // before row 1
  ASSERT_EQ(a.UpperBound(1), 3);
  EXPECT_EQ(vb::CLng(a.Value(0, 1)), 1);
  EXPECT_TRUE(a.Value(1, 0).IsEmpty());
  EXPECT_EQ(vb::CLng(a.Value(2, 0)), 10);
  EXPECT_EQ(vb::CLng(a.Value(3, 1)), 21);
  // Index 4 is one past the upper bound of 3, which appends a row.
  a.Insert(1, 4);  // appends
  EXPECT_EQ(a.Count(1), 5);
  EXPECT_TRUE(a.Value(4, 1).IsEmpty());
  // Removing row 0 moves the empty row inserted above up to index 0, and the row holding 10, 11 to
  // index 1.
  a.Delete(1, 0);
  EXPECT_EQ(a.Count(1), 4);
  EXPECT_TRUE(a.Value(0, 0).IsEmpty());
  EXPECT_EQ(vb::CLng(a.Value(1, 0)), 10);
  // Four rows remain, bounds 0 to 3, so inserting at 6 (past 4) and deleting 4 (past 3) both raise
  // 9.
  EXPECT_EQ(ErrorOf([&] { a.Insert(1, 6); }), 9);
  EXPECT_EQ(ErrorOf([&] { a.Delete(1, 4); }), 9);
}

TEST(XArrayTest, InsertAndDeleteColumnsMoveEveryRowsCells) {
  XArray a = Numbered(2, 3);
  // Dimension 2 is columns. Each row r becomes r*10, Empty, r*10+1, r*10+2.
  a.Insert(2, 1);
  ASSERT_EQ(a.Count(2), 4);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(vb::CLng(a.Value(r, 0)), r * 10);
    EXPECT_TRUE(a.Value(r, 1).IsEmpty());
    EXPECT_EQ(vb::CLng(a.Value(r, 2)), r * 10 + 1);
    EXPECT_EQ(vb::CLng(a.Value(r, 3)), r * 10 + 2);
  }
  // Deleting column 0 leaves row 1 as Empty, 11, 12.
  a.Delete(2, 0);
  EXPECT_EQ(a.Count(2), 3);
  EXPECT_TRUE(a.Value(1, 0).IsEmpty());
  EXPECT_EQ(vb::CLng(a.Value(1, 2)), 12);
}

TEST(XArrayTest, CopiesShareOneArrayAndANewOneIsSeparate) {
  XArray a = Numbered(1, 1);
  // Copying shares one array, so writes made through b and, below, its ReDim are both seen through
  // a.
  XArray b = a;
  b.SetValue(0, 0, vb::Variant(99));
  EXPECT_EQ(vb::CLng(a.Value(0, 0)), 99);
  EXPECT_TRUE(a.SameAs(b));
  XArray c;
  EXPECT_FALSE(a.SameAs(c));
  b.ReDim(0, 4, 0, 0);
  EXPECT_EQ(a.Count(1), 5);
}

}  // namespace
}  // namespace grid
