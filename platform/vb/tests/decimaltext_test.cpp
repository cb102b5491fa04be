#include "platform/vb/internal/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vb::detail {
namespace {

// A double's digits as the runtime's rounding rules read them: the significant digits asked for
// (at most the seventeen that tell every double apart), the point placed by the exponent.
TEST(DecimalTextTest, DoubleGivesItsSignificantDigitsAndPoint) {
  struct Case {
    double value;
    int significant;
    bool negative;
    std::string digits;
    int pointPos;
  } cases[] = {
      {123.456, 15, false, "123456", 3},
      {-0.000125, 7, true, "125", -3},
      {1.5e20, 15, false, "15", 21},
      {2.0 / 3.0, 7, false, "6666667", 0},
      {1e-300, 15, false, "1", -299},
      {std::numeric_limits<double>::max(), 15, false, "179769313486232", 309},
      {0.1, 17, false, "10000000000000001", 0},
      {0.1, 60, false, "10000000000000001", 0},
      {-2.5, 0, true, "2", 1},
  };
  for (const auto& c : cases) {
    const DecimalText d = DecimalText::FromDouble(c.value, c.significant);
    EXPECT_EQ(d.negative, c.negative) << c.value << " to " << c.significant;
    EXPECT_EQ(d.digits, c.digits) << c.value << " to " << c.significant;
    EXPECT_EQ(d.pointPos, c.pointPos) << c.value << " to " << c.significant;
  }
}

}  // namespace
}  // namespace vb::detail
