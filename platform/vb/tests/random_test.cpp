#include "platform/vb/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vb {
namespace {

// The numbers the old runtime gave: Rnd(-1) and the first two after a seed of -1, and the repeat
// of the last number by Rnd(0).
TEST(RndTest, ASeedGivesTheOldRuntimesSequence) {
  EXPECT_FLOAT_EQ(Rnd(-1.0f), 0.224007f);
  const float first = Rnd();
  EXPECT_EQ(Rnd(0.0f), first);
  EXPECT_EQ(Rnd(0.0f), first);
  const float second = Rnd(5.0f);
  EXPECT_NE(second, first);
  EXPECT_FLOAT_EQ(Rnd(-1.0f), 0.224007f);
  EXPECT_EQ(Rnd(), first);
  EXPECT_EQ(Rnd(), second);
}

TEST(RndTest, EachNegativeNumberIsItsOwnSeed) {
  const float three = Rnd(-3.0f);
  const float four = Rnd(-4.0f);
  EXPECT_NE(three, four);
  EXPECT_EQ(Rnd(-3.0f), three);
  // A number too small for a Single is 0: the last number again, not the next.
  EXPECT_EQ(Rnd(static_cast<float>(1e-50)), three);
}

TEST(RndTest, NumbersLieInTheUnitRangeAndAreExactSingles) {
  Rnd(-7.0f);
  for (int i = 0; i < 1000; ++i) {
    const float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    const double steps = static_cast<double>(r) * 16777216.0;
    EXPECT_EQ(steps, std::floor(steps));
  }
}

}  // namespace
}  // namespace vb
