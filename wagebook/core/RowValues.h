#pragma once
// Small conversions the wage rules share when they write statements and read rows.
#include <QString>

#include <cstdint>

#include "platform/vb/Variant.h"

namespace wagebook::rows {

// A row's number as a statement writes it.
inline QString Id(std::int32_t id) { return QString::number(id); }

}  // namespace wagebook::rows
