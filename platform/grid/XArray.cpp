/*
 * Stores the grid array as one shared State of bounds plus a row-major cell vector. ReDim replaces
 * that State wholesale, while Insert and Delete reshape it in place. Every handle points at the
 * same State, so a change made through one handle is seen by all. Bad bounds, dimensions or
 * indexes raise subscript out of range, except in At, which returns a shared Empty for reads
 * outside the bounds.
 */
#include "platform/grid/XArray.h"

#include "platform/vb/VbError.h"

namespace grid {

namespace {
// A function-local static, so that At can hand back a reference that outlives the call for a cell
// outside the bounds.
const vb::Variant& EmptyValue() {
  static const vb::Variant empty;
  return empty;
}
}  // namespace

XArray::XArray() : s_(std::make_shared<State>()) {}

void XArray::ReDim(int rowLow, int rowHigh, int colLow, int colHigh) {
  // A high bound exactly one below its low bound is allowed and gives zero rows or columns:
  // ReDim(0, -1, 0, 2) gives 0 rows of 3 columns, while ReDim(0, -2, 0, 2) raises.
  if (rowHigh < rowLow - 1 || colHigh < colLow - 1) vb::Raise(vb::kErrSubscriptOutOfRange);
  State fresh;
  fresh.rowLow = rowLow;
  fresh.rowCount = rowHigh - rowLow + 1;
  fresh.colLow = colLow;
  fresh.colCount = colHigh - colLow + 1;
  fresh.cells.resize(static_cast<size_t>(fresh.rowCount) * static_cast<size_t>(fresh.colCount));
  *s_ = std::move(fresh);
}

void XArray::RaiseOutOfRange() { vb::Raise(vb::kErrSubscriptOutOfRange); }

const vb::Variant& XArray::At(int row, int col) const {
  const int r = row - s_->rowLow;
  const int c = col - s_->colLow;
  if (r < 0 || r >= s_->rowCount || c < 0 || c >= s_->colCount) return EmptyValue();
  return s_->cells[static_cast<size_t>(r) * static_cast<size_t>(s_->colCount) + static_cast<size_t>(c)];
}

void XArray::CheckDim(int dim) const {
  if (dim != 1 && dim != 2) vb::Raise(vb::kErrSubscriptOutOfRange);
}

int XArray::LowerBound(int dim) const {
  CheckDim(dim);
  return dim == 1 ? s_->rowLow : s_->colLow;
}

int XArray::UpperBound(int dim) const {
  CheckDim(dim);
  return dim == 1 ? s_->rowLow + s_->rowCount - 1 : s_->colLow + s_->colCount - 1;
}

int XArray::Count(int dim) const {
  CheckDim(dim);
  return dim == 1 ? s_->rowCount : s_->colCount;
}

void XArray::Insert(int dim, int index) {
  CheckDim(dim);
  State& s = *s_;
  if (dim == 1) {
    const int r = index - s.rowLow;
    // r equal to rowCount is allowed and appends; the row's colCount Empty cells go in at offset r
    // * colCount.
    if (r < 0 || r > s.rowCount) vb::Raise(vb::kErrSubscriptOutOfRange);
    const auto at = s.cells.begin() + static_cast<std::ptrdiff_t>(r) * s.colCount;
    s.cells.insert(at, static_cast<size_t>(s.colCount), vb::Variant());
    ++s.rowCount;
    return;
  }
  // A column cannot be inserted in place in a row-major vector, so the cells are rebuilt row by
  // row: for a 2x2 array [a b / c d] with index colLow + 1, each row becomes its first c cells,
  // one Empty, then the rest: [a E b / c E d].
  const int c = index - s.colLow;
  if (c < 0 || c > s.colCount) vb::Raise(vb::kErrSubscriptOutOfRange);
  std::vector<vb::Variant> cells;
  cells.reserve(static_cast<size_t>(s.rowCount) * static_cast<size_t>(s.colCount + 1));
  for (int r = 0; r < s.rowCount; ++r) {
    const auto row = s.cells.begin() + static_cast<std::ptrdiff_t>(r) * s.colCount;
    cells.insert(cells.end(), std::make_move_iterator(row), std::make_move_iterator(row + c));
    cells.emplace_back();
    cells.insert(cells.end(), std::make_move_iterator(row + c), std::make_move_iterator(row + s.colCount));
  }
  s.cells = std::move(cells);
  ++s.colCount;
}

void XArray::Delete(int dim, int index) {
  CheckDim(dim);
  State& s = *s_;
  if (dim == 1) {
    const int r = index - s.rowLow;
    if (r < 0 || r >= s.rowCount) vb::Raise(vb::kErrSubscriptOutOfRange);
    const auto at = s.cells.begin() + static_cast<std::ptrdiff_t>(r) * s.colCount;
    s.cells.erase(at, at + s.colCount);
    --s.rowCount;
    return;
  }
  const int c = index - s.colLow;
  // Unlike Insert, c must name an existing column, so an array with no columns raises for any
  // index.
  if (c < 0 || c >= s.colCount) vb::Raise(vb::kErrSubscriptOutOfRange);
  std::vector<vb::Variant> cells;
  cells.reserve(static_cast<size_t>(s.rowCount) * static_cast<size_t>(s.colCount - 1));
  for (int r = 0; r < s.rowCount; ++r) {
    const auto row = s.cells.begin() + static_cast<std::ptrdiff_t>(r) * s.colCount;
    for (int k = 0; k < s.colCount; ++k) {
      if (k != c) cells.push_back(std::move(row[k]));
    }
  }
  s.cells = std::move(cells);
  --s.colCount;
}

}  // namespace grid
