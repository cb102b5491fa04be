#include "wagebook/windows/WindowRoutines.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basQuickVPrint.h"

namespace wagebook {

void InstallWindowRoutines(WageSession& session) {
  // One line per hook, kept in the order the session declares them.
  session.PrintQView = PrintQView;
  session.PrintPayslip = PrintPayslip;
}

}  // namespace wagebook
