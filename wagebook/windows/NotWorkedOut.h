#pragma once
// A pay whose PAYE was not worked out (marked PayeNotCalculated) as the main wage window shows it:
// its PAYE, and the take-home that hangs on it, in words, never as figures.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include <QString>

namespace wagebook {

// What the window shows for a figure of a pay that hangs on a PAYE not worked out.
QString NotWorkedOutText();

// Reads whether the shown pay (CurrentWageID) is uncommitted and marked as its PAYE not worked
// out (PayeNotCalculated), keeps it in PayeNotWorkedOutWageID, and shows it (ShowPayeNotWorkedOut).
// Returns whether it is.
bool PayeNotWorkedOut(WageSession& session, WageControls& window);

// As last read: for a pay whose PAYE was not worked out, lblPaye and lblTakehome show "Not worked
// out" (their captions keep the figures stored with the pay, as a PAYE of 0) and the status line
// says so; for any other pay the labels show their captions and an uncommitted pay's status is
// "Uncommitted". A committed pay's status is left as it is.
void ShowPayeNotWorkedOut(WageSession& session, WageControls& window);

}  // namespace wagebook
