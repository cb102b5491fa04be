#pragma once
// An object variable: what a handle of the object models (a recordset, a field, a table
// definition ...) holds. Reaching through one that is not set raises 91 "Object variable or With
// block variable not set", as the old runtime did, so no method of a handle can forget the test.
#include <memory>
#include <utility>

namespace vb {

[[noreturn, gnu::cold, gnu::noinline]] void RaiseObjectNotSet();

template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::shared_ptr<T> p) : p_(std::move(p)) {}  // NOLINT: a handle is made from its state

  // The object; 91 when the variable is not set.
  [[gnu::always_inline]] T& operator*() const {
    if (!p_) [[unlikely]]
      RaiseObjectNotSet();
    return *p_;
  }
  [[gnu::always_inline]] T* operator->() const { return &**this; }

  // Whether it is set, and the shared state to hand on (both without raising).
  bool IsNothing() const { return !p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }
  const std::shared_ptr<T>& Shared() const { return p_; }
  operator const std::shared_ptr<T>&() const { return p_; }  // NOLINT: handed on as it is

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.p_ == b.p_; }

 private:
  std::shared_ptr<T> p_;
};

}  // namespace vb
