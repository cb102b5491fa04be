#include "wagebook/windows/WindowRoutines.h"

#include "wagebook/core/WageSession.h"

namespace wagebook {

void InstallWindowRoutines(WageSession& session) {
  // One line per hook, kept in the order the session declares them.
  (void)session;
}

}  // namespace wagebook
