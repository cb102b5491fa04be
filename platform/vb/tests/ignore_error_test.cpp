// Passing over an expected failure: what each kind of ignored error covers, and that running out
// of memory always passes on.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

namespace vb::test {
namespace {

struct IgnoreCase {
  const char* name;
  IgnoredErrors ignored;
  std::function<void()> failure;
  bool passedOver;
};

// Whether the failure is passed over (TryIgnoring gives false) rather than passed on.
bool PassedOver(const IgnoreCase& c) {
  try {
    EXPECT_FALSE(TryIgnoring(c.ignored, c.failure));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(IgnoreError, CoversWhatItNamesAndNeverRunningOutOfMemory) {
  const auto runtime = [](int number) { return [number] { Raise(number); }; };
  const IgnoreCase cases[] = {
      {"any runtime error: 3265", IgnoredErrors::AnyRuntimeError(), runtime(3265), true},
      {"any runtime error: a std exception", IgnoredErrors::AnyRuntimeError(), [] { throw std::runtime_error("x"); },
       false},
      {"any runtime error: 7", IgnoredErrors::AnyRuntimeError(), runtime(kErrOutOfMemory), false},
      {"any runtime error: bad_alloc", IgnoredErrors::AnyRuntimeError(), [] { throw std::bad_alloc(); }, false},
      {"any error: a std exception", IgnoredErrors::AnyError(), [] { throw std::runtime_error("x"); }, true},
      {"any error: 53", IgnoredErrors::AnyError(), runtime(kErrFileNotFound), true},
      {"any error: 7", IgnoredErrors::AnyError(), runtime(kErrOutOfMemory), false},
      {"any error: bad_alloc", IgnoredErrors::AnyError(), [] { throw std::bad_alloc(); }, false},
      {"numbers: named", IgnoredErrors{3265, kErrFileNotFound}, runtime(kErrFileNotFound), true},
      {"numbers: not named", IgnoredErrors{3265}, runtime(kErrFileNotFound), false},
      {"numbers: 7 named", IgnoredErrors{kErrOutOfMemory}, runtime(kErrOutOfMemory), false},
      {"numbers: a std exception", IgnoredErrors{kErrInternal}, [] { throw std::runtime_error("x"); }, false},
      {"numbers and more: the first", IgnoredErrors({3265}, {kErrFileNotFound}), runtime(3265), true},
      {"numbers and more: the added", IgnoredErrors({3265}, {kErrFileNotFound}), runtime(kErrFileNotFound), true},
      {"numbers and more: neither", IgnoredErrors({3265}, {kErrFileNotFound}), runtime(kErrPathNotFound), false},
  };
  for (const IgnoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PassedOver(c), c.passedOver);
  }
}

TEST(IgnoreError, AStepThatFinishesGivesTrue) {
  int ran = 0;
  EXPECT_TRUE(TryIgnoring(IgnoredErrors::AnyError(), [&] { ++ran; }));
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace vb::test
