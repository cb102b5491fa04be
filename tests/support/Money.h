#pragma once
// Amounts written in a test as plain numbers: 12.34 is twelve dollars thirty-four.
#include <QString>

#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

inline vb::Currency Cur(double v) { return vb::Currency::FromDouble(v); }
// The amount as the windows show money, in the test's region.
inline QString Money(double v) { return vb::Format(vb::Variant(Cur(v)), QStringLiteral("Currency")); }
