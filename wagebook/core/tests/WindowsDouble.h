/*
 * Routes every WageWindows routine through its own std::function: when the test has set that
 * handler the call goes there, otherwise it is forwarded unchanged to the object fallback points
 * at. Constructing the object registers it with the session, so the session calls it for its
 * windows from then on, and it must stay alive as long as the session may call them. Each override
 * checks its handler at the moment of the call, so a test can set, replace or clear handlers
 * between calls and the change applies to the very next call.
 */
#pragma once
// The windows a test gives the session: each routine runs the test's own version when it set one
// (on<Routine>), else the fallback's (by default WageWindows::None(): it raises, and ReCalcPAYE runs
// the core's routine). Tests record the calls they care about in their versions.
#include "wagebook/core/WageSession.h"
#include "wagebook/core/WageWindows.h"

#include <functional>

namespace wagebook::test {

// Derives from WageWindows so the session can hold it as it holds any windows; every override
// below has the same test-then-forward shape.
class WindowsDouble : public WageWindows {
 public:
  // Becomes the session's windows.
  explicit WindowsDouble(WageSession& session) { session.SetWindows(*this); }

  // Where routines without a handler go; a test may point it at another WageWindows. It is
  // dereferenced without a check, so it must not be null while the session can call in.
  WageWindows* fallback = &WageWindows::None();

  // An empty std::function converts to false, which is what sends a routine to the fallback; each
  // handler takes the same arguments as the routine it replaces.
  std::function<forms::Form*(WageSession&)> onCreateMainWindow;
  std::function<void(WageSession&, const QString&)> onSaveWageXArray;
  std::function<void(WageSession&, WageControls&)> onRefreshPaySlip;
  std::function<void(WageSession&, grid::TDBGrid&, std::int16_t, const QString&)> onRecalcPaymentRow;
  std::function<void(WageSession&, grid::TDBGrid&, std::int16_t, const QString&)> onRecalcAllowanceRow;
  std::function<void(WageSession&, grid::TDBGrid&, std::int16_t, const QString&, vb::Currency)> onRecalcDeductionRow;
  std::function<void(WageSession&, grid::TDBGrid&, std::int16_t, const QString&, vb::Currency)> onRecalcContributionRow;
  std::function<void(WageSession&, WageControls&)> onReCalcPAYE;
  std::function<void(WageSession&, WageControls&, grid::TDBGrid&)> onShowPayDetail;
  std::function<void(WageSession&, WageControls&)> onShowPaySlipGrid;
  std::function<void(WageSession&, WageControls&, vb::Date)> onShowOneOffDialog;
  std::function<void(WageSession&, WageControls&, bool&)> onChangePayDate;
  std::function<void(WageSession&, WageControls&, int)> onFillLeaveData;
  std::function<void(WageSession&, WageControls&, int)> onInitLeave;
  std::function<void(WageSession&, WageControls&)> onSaveLeaveXArray;
  std::function<void(WageSession&, forms::Form&)> onPrintQView;
  std::function<void(WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool)> onPrintPayslip;

  // Drops every version the test set: each routine runs the fallback's again.
  void UseFallbackOnly() {
    // Assigning nullptr empties each std::function; fallback itself stays wherever the test
    // pointed it.
    onCreateMainWindow = nullptr;
    onSaveWageXArray = nullptr;
    onRefreshPaySlip = nullptr;
    onRecalcPaymentRow = nullptr;
    onRecalcAllowanceRow = nullptr;
    onRecalcDeductionRow = nullptr;
    onRecalcContributionRow = nullptr;
    onReCalcPAYE = nullptr;
    onShowPayDetail = nullptr;
    onShowPaySlipGrid = nullptr;
    onShowOneOffDialog = nullptr;
    onChangePayDate = nullptr;
    onFillLeaveData = nullptr;
    onInitLeave = nullptr;
    onSaveLeaveXArray = nullptr;
    onPrintQView = nullptr;
    onPrintPayslip = nullptr;
  }

  // Returns the handler's form when one is set, otherwise whatever the fallback returns.
  forms::Form* CreateMainWindow(WageSession& s) override {
    return onCreateMainWindow ? onCreateMainWindow(s) : fallback->CreateMainWindow(s);
  }
  void SaveWageXArray(WageSession& s, const QString& table) override {
    // Both arms of the conditional are void calls, which the language allows, so the expression
    // only picks which one runs.
    onSaveWageXArray ? onSaveWageXArray(s, table) : fallback->SaveWageXArray(s, table);
  }
  void RefreshPaySlip(WageSession& s, WageControls& w) override {
    onRefreshPaySlip ? onRefreshPaySlip(s, w) : fallback->RefreshPaySlip(s, w);
  }
  void RecalcPaymentRow(WageSession& s, grid::TDBGrid& g, std::int16_t c, const QString& t) override {
    onRecalcPaymentRow ? onRecalcPaymentRow(s, g, c, t) : fallback->RecalcPaymentRow(s, g, c, t);
  }
  void RecalcAllowanceRow(WageSession& s, grid::TDBGrid& g, std::int16_t c, const QString& t) override {
    onRecalcAllowanceRow ? onRecalcAllowanceRow(s, g, c, t) : fallback->RecalcAllowanceRow(s, g, c, t);
  }
  void RecalcDeductionRow(WageSession& s, grid::TDBGrid& g, std::int16_t c, const QString& t,
                          vb::Currency taxable) override {
    // The taxable amount is passed on as given, so a handler sees the value the fallback would
    // have seen.
    onRecalcDeductionRow ? onRecalcDeductionRow(s, g, c, t, taxable) : fallback->RecalcDeductionRow(s, g, c, t, taxable);
  }
  void RecalcContributionRow(WageSession& s, grid::TDBGrid& g, std::int16_t c, const QString& t,
                             vb::Currency taxable) override {
    onRecalcContributionRow ? onRecalcContributionRow(s, g, c, t, taxable)
                            : fallback->RecalcContributionRow(s, g, c, t, taxable);
  }
  void ReCalcPAYE(WageSession& s, WageControls& w) override {
    onReCalcPAYE ? onReCalcPAYE(s, w) : fallback->ReCalcPAYE(s, w);
  }
  void ShowPayDetail(WageSession& s, WageControls& w, grid::TDBGrid& g) override {
    onShowPayDetail ? onShowPayDetail(s, w, g) : fallback->ShowPayDetail(s, w, g);
  }
  void ShowPaySlipGrid(WageSession& s, WageControls& w) override {
    onShowPaySlipGrid ? onShowPaySlipGrid(s, w) : fallback->ShowPaySlipGrid(s, w);
  }
  void ShowOneOffDialog(WageSession& s, WageControls& w, vb::Date d) override {
    onShowOneOffDialog ? onShowOneOffDialog(s, w, d) : fallback->ShowOneOffDialog(s, w, d);
  }
  // cancelled goes by reference to whichever side runs, so a handler can set it for the caller to
  // read.
  void ChangePayDate(WageSession& s, WageControls& w, bool& cancelled) override {
    onChangePayDate ? onChangePayDate(s, w, cancelled) : fallback->ChangePayDate(s, w, cancelled);
  }
  void FillLeaveData(WageSession& s, WageControls& w, int tab) override {
    onFillLeaveData ? onFillLeaveData(s, w, tab) : fallback->FillLeaveData(s, w, tab);
  }
  void InitLeave(WageSession& s, WageControls& w, int tab) override {
    onInitLeave ? onInitLeave(s, w, tab) : fallback->InitLeave(s, w, tab);
  }
  void SaveLeaveXArray(WageSession& s, WageControls& w) override {
    onSaveLeaveXArray ? onSaveLeaveXArray(s, w) : fallback->SaveLeaveXArray(s, w);
  }
  void PrintQView(WageSession& s, forms::Form& f) override { onPrintQView ? onPrintQView(s, f) : fallback->PrintQView(s, f); }
  void PrintPayslip(WageSession& s, forms::Form& f, const QString& period, const QString& reference, vb::Date d,
                    bool memo) override {
    // All six arguments go through unchanged to whichever side runs.
    onPrintPayslip ? onPrintPayslip(s, f, period, reference, d, memo)
                   : fallback->PrintPayslip(s, f, period, reference, d, memo);
  }
};

}  // namespace wagebook::test
