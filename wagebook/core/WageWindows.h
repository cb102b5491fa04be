#pragma once
// What the payroll core needs of the wage book's windows, as one interface: the core (and the
// commit dialog) call it through the session (session.Windows()), wagebook/windows implements it
// (WageBookWindows) and main.cpp hands that to the session; tests hand the session recorders
// derived from it. A routine nobody provides raises "<routine> is not available" (error 5): a
// missing wiring fails loudly, never as a silent success.
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace forms {
class Form;
}

namespace grid {
class TDBGrid;
}

namespace wagebook {

class WageSession;
struct WageControls;

class WageWindows {
 public:
  virtual ~WageWindows() = default;

  // The main window for the session; StartSession asks once, when there is an employee to show.
  virtual forms::Form* CreateMainWindow(WageSession& session);

  // The detail grid: its rows written over the pay's rows of a table, the payslip rebuilt, and
  // one edited row of a kind recalculated (deductions and contributions on the taxable total).
  virtual void SaveWageXArray(WageSession& session, const QString& table);
  virtual void RefreshPaySlip(WageSession& session, WageControls& window);
  virtual void RecalcPaymentRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                const QString& CellText);
  virtual void RecalcAllowanceRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                  const QString& CellText);
  virtual void RecalcDeductionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                  const QString& CellText, vb::Currency TaxableTotal);
  virtual void RecalcContributionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                     const QString& CellText, vb::Currency TaxableTotal);
  // The shown pay's PAYE and totals worked out again. The core's own routine (modReCalc) unless
  // a test records the call instead.
  virtual void ReCalcPAYE(WageSession& session, WageControls& window);

  // The shown pay's detail of CurrentDetailKind, the payslip in the grid, and the one-off dialog
  // shown modally for a pay date (it writes the one-off pay itself or nothing).
  virtual void ShowPayDetail(WageSession& session, WageControls& window, grid::TDBGrid& grid);
  virtual void ShowPaySlipGrid(WageSession& session, WageControls& window);
  virtual void ShowOneOffDialog(WageSession& session, WageControls& window, vb::Date PayDate);

  // The main window's pay date chosen in the calendar, and the leave tab's load and save.
  virtual void ChangePayDate(WageSession& session, WageControls& window, bool& Cancelled);
  virtual void FillLeaveData(WageSession& session, WageControls& window, int LeaveTab);
  virtual void InitLeave(WageSession& session, WageControls& window, int LeaveTab);
  virtual void SaveLeaveXArray(WageSession& session, WageControls& window);

  // Printing: the history window's wage history, and the payslip of the wage window's shown pay
  // (pay-period text, reference, payment date, memo switch) for the commit dialog.
  virtual void PrintQView(WageSession& session, forms::Form& historyWindow);
  virtual void PrintPayslip(WageSession& session, forms::Form& wageWindow, const QString& payPeriod,
                            const QString& reference, vb::Date payDate, bool memo);

  // The windows a session has until it is given others: every routine raises, ReCalcPAYE runs.
  static WageWindows& None();
};

}  // namespace wagebook
