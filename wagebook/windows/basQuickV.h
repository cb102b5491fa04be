#pragma once
// Loading the history window: its pays into the session's grid array (QVXArray), the order
// buttons, the column totals, and the date range of an employee's pays for the report.
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace forms {
class ComboBox;
}

namespace wagebook {

class frmQuickView;

// The history query of an employee's pays: by date (QVDateOrder) or in the order they were entered.
QString QuickViewSQL(std::int32_t EmployeeID, bool DateOrder);

// SetOrderButtons, AssignQVData for the current employee (who becomes the window's), then the
// name box shows the text of employeeCombo (the main window's employee list; none: empty).
void LoadQuickView(WageSession& session, frmQuickView& form, forms::ComboBox* employeeCombo);

// A new QVXArray filled with the window's employee's pays in the chosen order, bound to the grid.
// A query that fails is reported and leaves the grid empty.
void AssignQVData(WageSession& session, frmQuickView& form);

// The button of the order shown is the disabled one.
void SetOrderButtons(WageSession& session, frmQuickView& form);

// Text1(0) the total units ("fixed"), Text1(1..8) the money columns ("Currency").
void ShowQuickViewTotals(WageSession& session, frmQuickView& form);

// "<first pay's date> to <last pay's date>" in short dates; without pays the message
// "No entries for this employee!" is shown and its text returned.
QString GetWageHistoryRange(WageSession& session, std::int32_t EmployeeID);
// The same for the current employee.
QString GetWageHistoryRange(WageSession& session);

}  // namespace wagebook
