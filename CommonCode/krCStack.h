#pragma once
// A stack of values (numbers or texts) for the expression evaluator. Storage grows ten
// places at a time and never shrinks; a pop leaves the vacated place as it was.
#include "platform/vb/Variant.h"

#include <cstdint>
#include <vector>

class krCStack {
 public:
  // vbObjectError + 1: a pop of an empty stack, which the evaluator reports as a syntax error.
  static constexpr int kErrSyntax = static_cast<int>(0x80040001u);

  krCStack() = default;

  // The number of values on the stack.
  std::int16_t StackSize() const { return count_; }
  // Places allocated; grows by 10 whenever a push needs more room.
  std::int16_t Capacity() const { return capacity_; }

  // Raises 6 (Overflow) when the count would pass the 16-bit limit.
  void Push(const vb::Variant& value);
  // The top value, removed; raises 0x80040001 on an empty stack.
  vb::Variant Pop();
  // The top value, left in place; raises 0x80040001 on an empty stack.
  const vb::Variant& GetPopValue() const;

 private:
  std::vector<vb::Variant> items_;  // items_[i - 1] holds element i
  std::int16_t capacity_ = 0;
  std::int16_t count_ = 0;
};
