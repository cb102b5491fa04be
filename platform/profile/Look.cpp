#include "platform/profile/internal/Look.h"

#include <utility>

// The test seam at each act by name (internal/Look.h).
namespace profile {

namespace detail {

testing::LookHook* lookHook = nullptr;

}  // namespace detail

namespace testing {

LookHook SetLookHook(LookHook hook) {
  // Kept on the heap and never left to the statics' end: the engine may still act as they go.
  LookHook* old = detail::lookHook;
  detail::lookHook = hook ? new LookHook(std::move(hook)) : nullptr;
  LookHook previous = old != nullptr ? std::move(*old) : LookHook();
  delete old;
  return previous;
}

}  // namespace testing
}  // namespace profile
