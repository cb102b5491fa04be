#pragma once
// The moments of the database engine a test may act in (after the engine's checks of a file and
// before it takes the file's lock, opens it or writes a copy of it), for the tests of the folders
// above the engine: what a user of the folder may do in between.
#include "platform/dao/internal/FileLayer.h"

namespace korimo::test {

using dao::testing::EngineStep;
using dao::testing::SetEngineStepHook;

// Installs a hook for the life of the object.
class ScopedEngineStepHook {
 public:
  explicit ScopedEngineStepHook(dao::testing::EngineStepHook hook)
      : previous_(SetEngineStepHook(std::move(hook))) {}
  ~ScopedEngineStepHook() { SetEngineStepHook(std::move(previous_)); }
  ScopedEngineStepHook(const ScopedEngineStepHook&) = delete;
  ScopedEngineStepHook& operator=(const ScopedEngineStepHook&) = delete;

 private:
  dao::testing::EngineStepHook previous_;
};

}  // namespace korimo::test
