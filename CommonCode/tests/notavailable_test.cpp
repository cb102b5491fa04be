// A routine nobody provided raises error 5 naming itself, under the source its caller gives.
#include "CommonCode/NotAvailable.h"

#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

namespace {

TEST(NotAvailableTest, RaisesInvalidProcedureCallNamingTheRoutineUnderTheCallersSource) {
  try {
    RaiseNotAvailable(QStringLiteral("ChooseStockClass"), QStringLiteral("Setup"));
    FAIL() << "nothing was raised";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), vb::kErrInvalidProcedureCall);
    EXPECT_EQ(e.Description(), "ChooseStockClass is not available");
    EXPECT_EQ(e.Source(), "Setup");
  }
}

}  // namespace
