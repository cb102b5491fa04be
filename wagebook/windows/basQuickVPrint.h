#pragma once
// Printing from the wage book (module basQuickV, its report half): the wage history of the
// history window's employee and the payslip of the shown pay, each through the report window
// frm_crystal, and the small steps both share.
//
// Every value handed to a report is a formula slot (a name and the text printed), never formula
// source: names, references, IRD numbers, date lines and memos print exactly as stored or typed.
#include "platform/report/CrystalReport.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace forms {
class Form;
}

namespace wagebook {

class WageSession;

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
