#pragma once
// The history window's module: loading the window (its pays into the session's grid array
// QVXArray, the order buttons, the column totals, the date range of an employee's pays) and
// printing from the wage book (the wage history of the history window's employee and the payslip
// of the shown pay, each through the report window frm_crystal, and the small steps both share).
//
// Every value handed to a report is a formula slot (a name and the text printed), never formula
// source: names, references, IRD numbers, date lines and memos print exactly as stored or typed.
#include "platform/report/CrystalReport.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace forms {
class ComboBox;
class Form;
}  // namespace forms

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

// ---- printing ----
// The report of the wage history and of the payslip, for their customised headings.
inline constexpr std::int32_t kWageHistoryReportID = 126;
inline constexpr std::int32_t kPayslipReportID = 127;

// Prints the wage history of the history window's employee (the one the window loaded, which
// need not be the current one any more): wg_quickview.rpt in date order, wg_QViewUnsort.rpt in
// entry order, the report window shown modally, owned by the history window. Errors are
// reported; the session's CurrentReportForm is cleared in every case.
void PrintQView(WageSession& session, forms::Form& historyWindow);

// Prints the payslip of the current pay of mainWindow (the pay's lines rebuilt first): the
// report window is shown modally, owned by mainWindow, with wg_payslip.rpt prepared. Errors
// reach the caller; the session's CurrentReportForm is cleared in every case.
void PrintPayslip(WageSession& session, forms::Form& mainWindow, const QString& dateLine, const QString& reference,
                  vb::Date payDate, bool withMemo);

// Empties the formula slots up to the first one already empty, the selection, then the sort
// fields up to the first one already empty.
void ClearReport(report::CrystalReport& control);
// ReportFileName = the report folder, ending in exactly one separator, then fileName.
void SetReportFile(const QString& fileName, report::CrystalReport& control);
// Lets pending window events run, sets the destination of the report window being prepared
// (0 screen, 1 printer) and starts its count to the run. Without a report window raises 91.
void PrintReport(WageSession& session, std::int16_t destination);
// ("UserName", "<the user's login name> - <farm name>"); only the login name when the farm
// name cannot be read.
report::Formula SetUserNameFormula();
// The user's login name.
QString ReportUserName();
// The employer's three address lines (each left as passed when the farm details have none).
void GetEmployerDetails(QString& line1, QString& line2, QString& line3);
// The memo (Wages.Details) of the session's current pay; "" when Null.
QString GetPayMemo(WageSession& session);
// ("page", "Page ") and ("of", " of ") at index and index + 1; index moves on by 2.
void SetPageFormulas(report::CrystalReport& control, std::int32_t& index);

}  // namespace wagebook
