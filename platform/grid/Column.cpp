#include "platform/grid/Column.h"

#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <algorithm>

namespace grid {

namespace {
constexpr int kErrInvalidPropertyValue = 380;

}  // namespace

void Style::Merge(const Style& over) {
  if (over.BackColor != kNoColour) BackColor = over.BackColor;
  if (over.ForeColor != kNoColour) ForeColor = over.ForeColor;
  if (over.FontBold) FontBold = true;
  if (!over.ForegroundPicture.isNull()) ForegroundPicture = over.ForegroundPicture;
}

QString ValueItem::Shown() const { return DisplayText.isEmpty() ? forms::FieldText(Value) : DisplayText; }

bool SameValue(const vb::Variant& a, const vb::Variant& b) {
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.IsNull() == b.IsNull() && a.IsNullOrEmpty() && b.IsNullOrEmpty();
  if (a.Holds<bool>() || b.Holds<bool>()) {
    try {
      return vb::CBool(a) == vb::CBool(b);
    } catch (const vb::VbError&) {
      // a text that is no Boolean: compared as text below
    }
  }
  if (vb::IsNumeric(a) && vb::IsNumeric(b)) {
    try {
      return vb::CDbl(a) == vb::CDbl(b);
    } catch (const vb::VbError&) {
      return false;
    }
  }
  return forms::FieldText(a) == forms::FieldText(b);
}

void ValueItems::SetPresentation(int value) {
  if (value < dbgNormal || value > dbgCheckBox) vb::Raise(kErrInvalidPropertyValue);
  presentation_ = value;
}

const ValueItem& ValueItems::Item(int index) const {
  if (index < 0 || index >= Count()) vb::Raise(vb::kErrSubscriptOutOfRange);
  return items_[static_cast<size_t>(index)];
}

int ValueItems::Find(const vb::Variant& value) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameValue(items_[static_cast<size_t>(i)].Value, value)) return i;
  }
  return -1;
}

int ValueItems::FindShown(const QString& text) const {
  for (int i = 0; i < Count(); ++i) {
    const ValueItem& item = items_[static_cast<size_t>(i)];
    if (item.Listed && item.Shown().compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

std::vector<int> ValueItems::ListOrder() const {
  std::vector<int> order;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].Listed) order.push_back(static_cast<int>(i));
  }
  if (presentation_ == dbgSortedComboBox) {
    std::stable_sort(order.begin(), order.end(), [this](int x, int y) {
      return items_[static_cast<size_t>(x)].Shown().compare(items_[static_cast<size_t>(y)].Shown(),
                                                            Qt::CaseInsensitive) < 0;
    });
  }
  return order;
}

// --- Column ----------------------------------------------------------------------------------
void Column::SetCaption(const QString& caption) {
  caption_ = caption;
  Changed(Change::Heading);
}

void Column::SetDataField(const QString& field) {
  dataField_ = field;
  Changed();
}

void Column::SetVisible(bool value) {
  visible_ = value;
  Changed();
}

void Column::SetWidth(double twips) {
  if (twips < 0) vb::Raise(kErrInvalidPropertyValue);
  width_ = twips;
  Changed();
}

void Column::SetAlignment(int value) {
  if (value < dbgLeft || value > dbgGeneral) vb::Raise(kErrInvalidPropertyValue);
  alignment_ = value;
  Changed(Change::Cells);
}

void Column::SetNumberFormat(const QString& format) {
  numberFormat_ = format;
  Changed(Change::Cells);
}

void Column::SetButton(bool value) {
  button_ = value;
  Changed(Change::Cells);
}

void Column::SetFetchStyle(bool value) {
  fetchStyle_ = value;
  Changed(Change::Cells);
}

void Column::Changed(Change change) {
  const int col = ColIndex();
  if (col >= 0) grid_->ColumnLookChanged(col, change);
}

int Column::ColIndex() const {
  for (size_t i = 0; i < grid_->columns_.size(); ++i) {
    if (grid_->columns_[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

vb::Variant Column::Value() const {
  const int row = grid_->Row();
  if (row < 0) return vb::Variant::Null();
  return grid_->CellValue(row, ColIndex());
}

void Column::SetValue(const vb::Variant& value) { grid_->SetPending(ColIndex(), value); }

QString Column::Text() const {
  const int row = grid_->Row();
  if (row < 0) return QString();
  return grid_->CellText(row, ColIndex());
}

vb::Variant Column::CellValue(const vb::Variant& bookmark) const {
  const int row = grid_->RowOfBookmark(bookmark);
  if (row < 0) return vb::Variant::Null();
  return grid_->CellValue(row, ColIndex());
}

QString Column::CellText(const vb::Variant& bookmark) const {
  const int row = grid_->RowOfBookmark(bookmark);
  if (row < 0) return QString();
  return grid_->CellText(row, ColIndex());
}

// --- Columns ---------------------------------------------------------------------------------
int Columns::Count() const { return static_cast<int>(grid_->columns_.size()); }

Column& Columns::Item(int index) const {
  if (index < 0 || index >= Count()) vb::Raise(vb::kErrSubscriptOutOfRange);
  return *grid_->columns_[static_cast<size_t>(index)];
}

Column& Columns::Item(const QString& captionOrField) const {
  for (const auto& c : grid_->columns_) {
    if (c->caption_.compare(captionOrField, Qt::CaseInsensitive) == 0) return *c;
  }
  for (const auto& c : grid_->columns_) {
    if (!c->dataField_.isEmpty() && c->dataField_.compare(captionOrField, Qt::CaseInsensitive) == 0) return *c;
  }
  vb::Raise(vb::kErrSubscriptOutOfRange);
}

Column& Columns::Add(int position) const {
  if (position < 0 || position > Count()) vb::Raise(vb::kErrSubscriptOutOfRange);
  std::vector<std::unique_ptr<Column>> columns;
  columns.push_back(std::unique_ptr<Column>(new Column(grid_)));
  Column& added = *columns.front();
  grid_->InsertColumns(position, std::move(columns));
  return added;
}

void Columns::Add(int position, int count) const {
  if (position < 0 || position > Count() || count < 0) vb::Raise(vb::kErrSubscriptOutOfRange);
  std::vector<std::unique_ptr<Column>> columns;
  columns.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) columns.push_back(std::unique_ptr<Column>(new Column(grid_)));
  grid_->InsertColumns(position, std::move(columns));
}

void Columns::Remove(int position) const {
  if (position < 0 || position >= Count()) vb::Raise(vb::kErrSubscriptOutOfRange);
  grid_->columns_.erase(grid_->columns_.begin() + position);
  grid_->ColumnsChanged();
}

}  // namespace grid
