#include "wagebook/windows/WageBookWindows.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basLeave.h"
#include "wagebook/windows/basPayChanges.h"
#include "wagebook/windows/basQuickV.h"
#include "wagebook/windows/basWagePAy.h"
#include "wagebook/windows/DetailArea.h"
#include "wagebook/windows/frmOneOff.h"
#include "wagebook/windows/frmWage.h"

namespace wagebook {

// Each calls the windows' routine of the same name, in the order the interface declares them.
forms::Form* WageBookWindows::CreateMainWindow(WageSession& session) { return CreateWageWindow(session); }
void WageBookWindows::SaveWageXArray(WageSession& session, const QString& table) {
  ::wagebook::SaveWageXArray(session, table);
}
void WageBookWindows::RefreshPaySlip(WageSession& session, WageControls& window) {
  ::wagebook::RefreshPaySlip(session, window);
}
void WageBookWindows::RecalcPaymentRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                       const QString& CellText) {
  ::wagebook::RecalcPaymentRow(session, grid, ColIndex, CellText);
}
void WageBookWindows::RecalcAllowanceRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                         const QString& CellText) {
  ::wagebook::RecalcAllowanceRow(session, grid, ColIndex, CellText);
}
void WageBookWindows::RecalcDeductionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                         const QString& CellText, vb::Currency TaxableTotal) {
  ::wagebook::RecalcDeductionRow(session, grid, ColIndex, CellText, TaxableTotal);
}
void WageBookWindows::RecalcContributionRow(WageSession& session, grid::TDBGrid& grid, std::int16_t ColIndex,
                                            const QString& CellText, vb::Currency TaxableTotal) {
  ::wagebook::RecalcContributionRow(session, grid, ColIndex, CellText, TaxableTotal);
}
void WageBookWindows::ShowPayDetail(WageSession& session, WageControls& window, grid::TDBGrid& grid) {
  ::wagebook::ShowPayDetail(session, window, grid);
}
void WageBookWindows::ShowPaySlipGrid(WageSession& session, WageControls& window) {
  ::wagebook::ShowPaySlipGrid(session, window);
}
void WageBookWindows::ShowOneOffDialog(WageSession& session, WageControls& window, vb::Date PayDate) {
  ::wagebook::ShowOneOffDialog(session, window, PayDate);
}
void WageBookWindows::ChangePayDate(WageSession& session, WageControls& window, bool& Cancelled) {
  ::wagebook::ChangePayDate(session, window, Cancelled);
}
void WageBookWindows::FillLeaveData(WageSession& session, WageControls& window, int LeaveTab) {
  ::wagebook::FillLeaveData(session, window, LeaveTab);
}
void WageBookWindows::InitLeave(WageSession& session, WageControls& window, int LeaveTab) {
  ::wagebook::InitLeave(session, window, LeaveTab);
}
void WageBookWindows::SaveLeaveXArray(WageSession& session, WageControls& window) {
  ::wagebook::SaveLeaveXArray(session, window);
}
void WageBookWindows::PrintQView(WageSession& session, forms::Form& historyWindow) {
  ::wagebook::PrintQView(session, historyWindow);
}
void WageBookWindows::PrintPayslip(WageSession& session, forms::Form& wageWindow, const QString& payPeriod,
                                   const QString& reference, vb::Date payDate, bool memo) {
  ::wagebook::PrintPayslip(session, wageWindow, payPeriod, reference, payDate, memo);
}

}  // namespace wagebook
