#pragma once
// The settings write's wait on another program's lock, made short for the tests of the programs
// above it.
#include "platform/profile/internal/Seams.h"

#include <chrono>

namespace korimo::test {

// Sets the wait for the life of the object.
class ScopedProfileLockWait {
 public:
  explicit ScopedProfileLockWait(std::chrono::milliseconds wait)
      : previous_(profile::testing::SetProfileLockWait(wait)) {}
  ~ScopedProfileLockWait() { profile::testing::SetProfileLockWait(previous_); }
  ScopedProfileLockWait(const ScopedProfileLockWait&) = delete;
  ScopedProfileLockWait& operator=(const ScopedProfileLockWait&) = delete;

 private:
  std::chrono::milliseconds previous_;
};

}  // namespace korimo::test
