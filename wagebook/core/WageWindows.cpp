#include "wagebook/core/WageWindows.h"

#include "CommonCode/NotAvailable.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/modReCalc.h"

namespace wagebook {

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
  RaiseNotAvailable(QString::fromLatin1(routine), QStringLiteral("Wage"));
}

}  // namespace

forms::Form* WageWindows::CreateMainWindow(WageSession&) {
  vb::Raise(vb::kErrObjectVariableNotSet);
}
void WageWindows::SaveWageXArray(WageSession&, const QString&) { NotAvailable("SaveWageXArray"); }
void WageWindows::RefreshPaySlip(WageSession&, WageControls&) { NotAvailable("RefreshPaySlip"); }
void WageWindows::RecalcPaymentRow(WageSession&, grid::TDBGrid&, std::int16_t, const QString&) {
  NotAvailable("RecalcPaymentRow");
}
void WageWindows::RecalcAllowanceRow(WageSession&, grid::TDBGrid&, std::int16_t, const QString&) {
  NotAvailable("RecalcAllowanceRow");
}
void WageWindows::RecalcDeductionRow(WageSession&, grid::TDBGrid&, std::int16_t, const QString&, vb::Currency) {
  NotAvailable("RecalcDeductionRow");
}
void WageWindows::RecalcContributionRow(WageSession&, grid::TDBGrid&, std::int16_t, const QString&, vb::Currency) {
  NotAvailable("RecalcContributionRow");
}
void WageWindows::ReCalcPAYE(WageSession& session, WageControls& window) {
  ::wagebook::ReCalcPAYE(session, window, true);
}
void WageWindows::ShowPayDetail(WageSession&, WageControls&, grid::TDBGrid&) { NotAvailable("ShowPayDetail"); }
void WageWindows::ShowPaySlipGrid(WageSession&, WageControls&) { NotAvailable("ShowPaySlipGrid"); }
void WageWindows::ShowOneOffDialog(WageSession&, WageControls&, vb::Date) { NotAvailable("ShowOneOffDialog"); }
void WageWindows::ChangePayDate(WageSession&, WageControls&, bool&) { NotAvailable("ChangePayDate"); }
void WageWindows::FillLeaveData(WageSession&, WageControls&, int) { NotAvailable("FillLeaveData"); }
void WageWindows::InitLeave(WageSession&, WageControls&, int) { NotAvailable("InitLeave"); }
void WageWindows::SaveLeaveXArray(WageSession&, WageControls&) { NotAvailable("SaveLeaveXArray"); }
void WageWindows::PrintQView(WageSession&, forms::Form&) { NotAvailable("PrintQView"); }
void WageWindows::PrintPayslip(WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool) {
  NotAvailable("PrintPayslip");
}

WageWindows& WageWindows::None() {
  static WageWindows none;
  return none;
}

}  // namespace wagebook
