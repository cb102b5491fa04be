#pragma once
// The number (or the whole error) a piece of code raises, for tables of error cases in any folder's tests.
#include <QString>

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

// The VbError that `body` raises, to look at its text too; one numbered 0 when it raises none.
template <typename Body>
vb::VbError ErrorRaisedBy(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const vb::VbError& e) {
    return e;
  }
  return vb::VbError(0, QString());
}

}  // namespace korimo::test
