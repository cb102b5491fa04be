#include "platform/vb/IgnoreError.h"

#include <algorithm>
#include <new>

#include "platform/vb/VbError.h"

namespace vb {

IgnoredErrors IgnoredErrors::AnyRuntimeError() { return IgnoredErrors(Kind::kAnyRuntimeError); }

IgnoredErrors IgnoredErrors::AnyError() { return IgnoredErrors(Kind::kAnyError); }

bool IgnoredErrors::Covers(const std::exception& error) const noexcept {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return false;
  const auto* runtime = dynamic_cast<const VbError*>(&error);
  if (runtime != nullptr && runtime->Number() == kErrOutOfMemory) return false;
  switch (kind_) {
    case Kind::kAnyError: return true;
    case Kind::kAnyRuntimeError: return runtime != nullptr;
    case Kind::kNumbers:
      return runtime != nullptr && std::find(numbers_.begin(), numbers_.end(), runtime->Number()) != numbers_.end();
  }
  return false;
}

}  // namespace vb
