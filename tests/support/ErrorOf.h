#pragma once
// The number of the error a piece of code raises, for tables of error cases in any folder's tests.
#include <utility>

#include "platform/vb/VbError.h"

namespace korimo::test {

// The number of the VbError that `body` raises; 0 when it raises none.
template <typename Body>
int ErrorOf(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const vb::VbError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace korimo::test
