// The user's action counter, on its own so that whatever numbers actions (the tests' main among
// them) takes nothing else of the runtime with it.
#include "platform/forms/Runtime.h"

namespace forms {

namespace {
std::uint64_t gUserAction = 0;
}  // namespace

std::uint64_t CurrentUserAction() { return gUserAction; }
void BeginUserAction() { ++gUserAction; }

}  // namespace forms
