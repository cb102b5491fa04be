#pragma once
// The C library's locale set for one scope, as QApplication sets it from the user's environment:
// what strtod, printf and their kin read and write. Put back when the object goes.
#include <clocale>
#include <string>

namespace korimo::test {

class ScopedCLocale {
 public:
  explicit ScopedCLocale(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedCLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  // False when the locale is not installed (tools/install-deps.sh generates the ones the tests use).
  bool Ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

}  // namespace korimo::test
