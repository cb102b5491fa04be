#pragma once
// The one replaceable factory of a component (empty: the component's default). Set and read on
// the GUI thread only, like the rest of the platform.
#include <utility>

namespace suite {

template <typename Factory>
class FactorySlot {
 public:
  Factory Get() const { return factory_; }
  void Set(Factory factory) { factory_ = std::move(factory); }

 private:
  Factory factory_;
};

}  // namespace suite
