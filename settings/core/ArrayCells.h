#pragma once
// A cell of a grid array as text: what the settings program's arrays hold, read back for a write.
#include "platform/grid/XArray.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Variant.h"

#include <QString>

namespace settings {

// A cell's text as the array holds it ("" for Null and Empty).
inline QString CellText(const grid::XArray& rows, int row, int col) {
  const vb::Variant& value = rows.Value(row, col);
  return value.IsNull() || value.IsEmpty() ? QString() : vb::CStr(value);
}

}  // namespace settings
