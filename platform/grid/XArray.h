#pragma once
// The grid array: a two-dimensional array of values (rows by columns) behind an unbound grid.
// A handle, like the object it stands in for: copies share one array, so the code that fills
// it and the grid that shows it see the same cells. A default-made XArray is a new, empty array.
// Dimension 1 is the rows, 2 the columns. Bad indexes raise 9 (subscript out of range).
#include "platform/vb/ObjectRef.h"
#include "platform/vb/Variant.h"

#include <memory>
#include <vector>

namespace grid {

class XArray {
 public:
  XArray();

  // New bounds, every cell Empty. A high bound one below its low bound gives no rows (or no
  // columns); lower than that raises 9.
  void ReDim(int rowLow, int rowHigh, int colLow, int colHigh);

  const vb::Variant& Value(int row, int col) const { return s_->cells[Offset(row, col)]; }
  void SetValue(int row, int col, const vb::Variant& value) { s_->cells[Offset(row, col)] = value; }

  // The cells from `row` to the last row, row after row, Count(2) to a row: for filling the
  // array in one pass. Raises 9 for a row outside the bounds.
  vb::Variant* RowCells(int row) { return s_->cells.data() + Offset(row, s_->colLow); }
  // The cell of column `col` in `row`, the same column's cell of each later row Count(2) cells
  // further on: for reading a column in one pass. Raises 9 for a cell outside the bounds.
  const vb::Variant* ColumnCells(int row, int col) const { return s_->cells.data() + Offset(row, col); }

  int LowerBound(int dim) const;
  int UpperBound(int dim) const;
  int Count(int dim) const;

  // Inserts one empty row (dim 1) or column (dim 2) before `index`; index = UpperBound + 1
  // appends. The bounds grow by one at the top.
  void Insert(int dim, int index);
  // Removes the row or column at `index`; the bounds shrink by one at the top.
  void Delete(int dim, int index);

  // Whether two handles refer to the same array.
  bool SameAs(const XArray& other) const { return s_ == other.s_; }
  // A quiet read for display: Empty for an index outside the bounds.
  const vb::Variant& At(int row, int col) const;

 private:
  struct State {
    int rowLow = 0;
    int rowCount = 0;
    int colLow = 0;
    int colCount = 0;
    std::vector<vb::Variant> cells;  // row-major
  };
  // Where a cell is kept; raises 9 outside the bounds. Here, so that a loop over the cells
  // pays no call for each.
  size_t Offset(int row, int col) const {
    const State& s = *s_;
    const int r = row - s.rowLow;
    const int c = col - s.colLow;
    if (r < 0 || r >= s.rowCount || c < 0 || c >= s.colCount) [[unlikely]]
      RaiseOutOfRange();
    return static_cast<size_t>(r) * static_cast<size_t>(s.colCount) + static_cast<size_t>(c);
  }
  [[noreturn]] static void RaiseOutOfRange();
  void CheckDim(int dim) const;
  vb::ObjectRef<State> s_;  // a moved-from array raises 91
};

}  // namespace grid
