#pragma once
// Running a step whose failure is expected and harmless (a file that may not exist, a handle
// that may already be closed, a setting that may be missing), naming what may be passed over:
// the error numbers the step means; any error only where any failure is harmless, said why.
// Running out of memory is never passed over, whatever the step names: the step did not fail
// as expected, the program is in trouble.
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vb {

// The failures a step may end in and be passed over.
class IgnoredErrors {
 public:
  // Any runtime error (a VbError) but running out of memory (kErrOutOfMemory).
  static IgnoredErrors AnyRuntimeError();
  // Any std::exception but running out of memory (std::bad_alloc, kErrOutOfMemory): a runtime
  // error, or what Qt or the standard library raise (a conversion, a file system call).
  static IgnoredErrors AnyError();
  // Runtime errors of these numbers only.
  IgnoredErrors(std::initializer_list<int> numbers) : numbers_(numbers) {}
  // Those of `these` and the numbers `more`.
  IgnoredErrors(const IgnoredErrors& these, std::initializer_list<int> more) : IgnoredErrors(these) {
    numbers_.insert(numbers_.end(), more);
  }

  // Whether `error` is one of these failures.
  bool Covers(const std::exception& error) const noexcept;

 private:
  enum class Kind { kNumbers, kAnyRuntimeError, kAnyError };
  explicit IgnoredErrors(Kind kind) : kind_(kind) {}
  Kind kind_ = Kind::kNumbers;
  std::vector<int> numbers_;
};

// Runs `step`: true when it finished, false when it failed with one of `ignored`. Every other
// failure, running out of memory among them, passes on to the caller.
template <class Step>
bool TryIgnoring(const IgnoredErrors& ignored, Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& e) {
    if (!ignored.Covers(e)) throw;
    return false;
  }
}

}  // namespace vb
