#include "CommonCode/krCStack.h"

#include "platform/vb/VbError.h"

#include <algorithm>
#include <limits>

void krCStack::Push(const vb::Variant& value) {
  if (count_ == std::numeric_limits<std::int16_t>::max()) vb::Raise(vb::kErrOverflow);
  const std::int16_t next = static_cast<std::int16_t>(count_ + 1);
  if (next > capacity_) {
    // The capacity is 16-bit as well; the last step stops at the limit instead of wrapping.
    const int grown = capacity_ + 10;
    capacity_ = static_cast<std::int16_t>(std::min(grown, int{std::numeric_limits<std::int16_t>::max()}));
    items_.resize(static_cast<std::size_t>(capacity_));
  }
  count_ = next;
  items_[static_cast<std::size_t>(count_ - 1)] = value;
}

vb::Variant krCStack::Pop() {
  if (count_ == 0) throw vb::VbError(kErrSyntax, QStringLiteral("Pop method invoked on empty stack"));
  const vb::Variant value = items_[static_cast<std::size_t>(count_ - 1)];
  --count_;
  return value;
}

const vb::Variant& krCStack::GetPopValue() const {
  if (count_ == 0)
    throw vb::VbError(kErrSyntax, QStringLiteral("GetPopValue method invoked on empty stack"));
  return items_[static_cast<std::size_t>(count_ - 1)];
}
