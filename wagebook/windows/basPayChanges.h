#pragma once
// What the main window does to the pay it shows on the user's word: a date chosen in its calendar
// (a new regular pay on that date, the shown pay moved to it, or a one-off pay on it) and the
// deletion of the shown pay with its lines.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include <QString>

namespace wagebook {

// The date chosen in CalWage. For an employee still employed the add-or-edit dialog (frmAddEdit)
// asks what it is for, its answer starting from none; for one with a finish date the shown pay is
// moved without asking. A new pay is added on the chosen date (no time of day); the shown pay is
// moved only while uncommitted: a committed one is refused with the "Already Committed" message and
// the calendar shows its date again. Cancelled comes back True only when the user chose nothing.
void ChangePayDate(WageSession& session, WageControls& Form, bool& Cancelled);

// Asks whether the shown pay is to go (the only pay's question says the employee goes with it)
// and on Yes deletes it with its lines of every kind, all or nothing. Afterwards the last pay left
// is shown; after the only pay the pays' reposition offers a first pay or the employee's removal.
// A failed delete changes nothing, is reported and told.
void DeletePay(WageSession& session, WageControls& Form, bool Committed, const QString& EmployeeName);

// The refusal of any change to a committed pay.
void TellAlreadyCommitted();

}  // namespace wagebook
