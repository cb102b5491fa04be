#pragma once
// The leave records of the main window's Leave tab: one leave type of the current employee at a
// time, for the current leave year or for all years, loaded into a grid array behind tgrdLeave,
// checked and completed cell by cell, summed into the four total boxes, and written back to
// LeaveDetails when the user leaves the shown set.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace grid {
class TDBGrid;
}

namespace wagebook {

// The columns of the leave grid (and of its array), in the order of the query.
inline constexpr int kLeaveIDColumn = 0;
inline constexpr int kLeaveEmployeeColumn = 1;
inline constexpr int kLeaveTypeColumn = 2;
inline constexpr int kLeaveDescriptionColumn = 3;  // TransTypeID, shown by its TransType text
inline constexpr int kLeaveDaysColumn = 4;
inline constexpr int kLeaveDateFromColumn = 5;
inline constexpr int kLeaveDateToColumn = 6;
inline constexpr int kLeaveCommentsColumn = 7;

// The kinds of booking the totals rely on (TransType.TransTypeID).
inline constexpr std::int32_t kLeaveOpeningBalance = 1;
inline constexpr std::int32_t kLeaveTaken = 2;
inline constexpr std::int32_t kLeaveDeducted = 3;
inline constexpr std::int32_t kLeaveAllocated = 4;
// The leave type counted in hours rather than days.
inline constexpr std::int32_t kLeaveInLieu = 4;

struct LeaveYear {
  vb::Date start{};
  vb::Date end{};
};

// The current leave year of the current employee: the year from an anniversary of the hire date
// to the day before the next; on an anniversary the year that ends the day before. A hire date
// still to come starts the year. Errors are reported; the zero dates come back then.
LeaveYear GetCurrentYear(WageSession& session);

// Loads the records of leave type tabIndex + 1 of the current employee for the chosen period into
// a new LeaveXArray, lays out tgrdLeave and shows the totals. Errors are reported.
void FillLeaveData(WageSession& session, WageControls& form, int tabIndex);
// The first load of the tab, and the load after the employee was changed from outside.
void InitLeave(WageSession& session, WageControls& form, int tabIndex);

// Commits the grid's pending edit and fills the total boxes; a step that fails is passed over.
// An opening balance among the shown records counts as carried forward, so that both year
// choices give one balance. Over all years the Carried Forward box shows only when such a balance
// is there (its amount then), so that the boxes add up.
void ShowLeaveTotals(WageSession& session, WageControls& form);

// The balance of the employee's bookings of the leave type that ended before the day given as a
// date text in the user's regional form: added kinds count up, the others down.
float GetLeaveCarriedForward(WageSession& session, const QString& startText, std::int32_t leaveType,
                             std::int32_t employeeID);

// Checks and completes the row whose cell in `column` is being committed; false (after an error
// was reported) when the cell cannot be taken. yearEnd after the zero date keeps a Date From
// inside yearStart..yearEnd.
bool ValidateLeaveField(WageSession& session, std::int16_t column, grid::TDBGrid& grid, vb::Date yearEnd,
                        vb::Date yearStart);

// Completes the row about to be written; false when it has no kind of booking. Errors reach the
// caller.
bool FormatLeaveDates(WageSession& session, WageControls& form, vb::Date yearStart, vb::Date yearEnd);

// Writes the loaded set back: the set as loaded is deleted and the grid's rows with a kind of
// booking are inserted, all in one transaction. A failure changes nothing and tells the user.
void SaveLeaveXArray(WageSession& session, WageControls& form);

// Hides the pay commands and the pay list while the Leave tab is shown.
void HidePayControls(const WageControls& form);

// A grid date cell (a date, or a date text in the user's regional form) read back as a date.
vb::Date LeaveCellDate(const vb::Variant& value);

}  // namespace wagebook
