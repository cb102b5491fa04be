// The routines the windows give the payroll core through the session's hooks.
#pragma once

namespace wagebook {

class WageSession;

// Sets every hook of the session that a routine of the windows fills (the detail grid's saving,
// the payslip, the row recalculations, printing). The program calls it once before the session starts.
void InstallWindowRoutines(WageSession& session);

}  // namespace wagebook
