#include "platform/grid/Fill.h"

#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"

#include <vector>

namespace grid {

int FillXArray(XArray& array, dao::Recordset& rs, int fieldCount, int emptyRows, const CellConverter& convert) {
  const dao::Fields fields = rs.Fields();
  const int cols = fieldCount < 0 ? fields.Count() : fieldCount;
  int rows = 0;
  if (!(rs.BOF() && rs.EOF_())) {
    // The count is exact only once the last row has been visited.
    rs.MoveLast();
    rows = rs.RecordCount();
    rs.MoveFirst();
  }
  array.ReDim(0, (rows > 0 ? rows : emptyRows) - 1, 0, cols - 1);
  if (!convert) {
    // The values go straight into the array's cells, which are in the recordset's row order.
    vb::Variant* cells = rows > 0 && cols > 0 ? array.RowCells(0) : nullptr;
    return rs.ReadRows(cells, cols, rows);
  }
  std::vector<dao::Field> handles;
  handles.reserve(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) handles.push_back(rs.Fields(c));
  int row = 0;
  for (; row < rows && !rs.EOF_(); ++row) {
    for (int c = 0; c < cols; ++c) {
      const dao::Field& field = handles[static_cast<size_t>(c)];
      array.SetValue(row, c, convert ? convert(field, field.Value()) : field.Value());
    }
    rs.MoveNext();
  }
  return row;
}

namespace {

template <class Box>
int FillEntries(Box& box, dao::Recordset& rs, const QString& displayField, const QString& idField) {
  if (rs.BOF() && rs.EOF_()) return 0;
  rs.MoveFirst();
  const dao::Field display = rs.Fields(displayField);
  const dao::Field id = idField.isEmpty() ? dao::Field() : rs.Fields(idField);
  int added = 0;
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Variant text = display.Value();
    if (text.IsNull()) continue;
    box.AddItem(forms::FieldText(text));
    if (!idField.isEmpty()) {
      const vb::Variant data = id.Value();
      box.SetItemData(box.NewIndex(), data.IsNull() ? 0 : vb::CLng(data));
    }
    ++added;
  }
  return added;
}

}  // namespace

int FillList(forms::ComboBox& box, dao::Recordset& rs, const QString& displayField, const QString& idField) {
  return FillEntries(box, rs, displayField, idField);
}

int FillList(forms::ListBox& box, dao::Recordset& rs, const QString& displayField, const QString& idField) {
  return FillEntries(box, rs, displayField, idField);
}

}  // namespace grid
