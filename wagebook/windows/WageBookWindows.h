#pragma once
// The wage book's windows as the payroll core reaches them (WageWindows): each routine is the
// windows' own. The program hands one to its session before the session starts.
#include "wagebook/core/WageWindows.h"

namespace wagebook {

class WageBookWindows : public WageWindows {
 public:
  forms::Form* CreateMainWindow(WageSession& session) override;
  void SaveWageXArray(WageSession& session, const QString& table) override;
  void RefreshPaySlip(WageSession& session, WageControls& window) override;
  void RecalcPaymentRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                        const QString& CellText) override;
  void RecalcAllowanceRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                          const QString& CellText) override;
  void RecalcDeductionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex, const QString& CellText,
                          vb::Currency TaxableTotal) override;
  void RecalcContributionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex, const QString& CellText,
                             vb::Currency TaxableTotal) override;
  void ShowPayDetail(WageSession& session, WageControls& window, grid::TDBGrid& grid) override;
  void ShowPaySlipGrid(WageSession& session, WageControls& window) override;
  void ShowOneOffDialog(WageSession& session, WageControls& window, vb::Date PayDate) override;
  void ChangePayDate(WageSession& session, WageControls& window, bool& Cancelled) override;
  void FillLeaveData(WageSession& session, WageControls& window, int LeaveTab) override;
  void InitLeave(WageSession& session, WageControls& window, int LeaveTab) override;
  void SaveLeaveXArray(WageSession& session, WageControls& window) override;
  void PrintQView(WageSession& session, forms::Form& historyWindow) override;
  void PrintPayslip(WageSession& session, forms::Form& wageWindow, const QString& payPeriod, const QString& reference,
                    vb::Date payDate, bool memo) override;
};

}  // namespace wagebook
