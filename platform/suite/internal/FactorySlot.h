#pragma once
// The one replaceable factory of a component (empty: the component's default).
#include <QMutex>
#include <QMutexLocker>

namespace suite {

template <typename Factory>
class FactorySlot {
 public:
  Factory Get() const {
    QMutexLocker lock(&mutex_);
    return factory_;
  }
  void Set(Factory factory) {
    QMutexLocker lock(&mutex_);
    factory_ = std::move(factory);
  }

 private:
  mutable QMutex mutex_;
  Factory factory_;
};

}  // namespace suite
