#include "wagebook/windows/WindowRoutines.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/core/basWagePAy.h"
#include "wagebook/windows/basLeave.h"
#include "wagebook/windows/basPayChanges.h"
#include "wagebook/windows/basQuickVPrint.h"
#include "wagebook/windows/basWagePAy.h"
#include "wagebook/windows/basWagePAyDisplay.h"
#include "wagebook/windows/frmOneOff.h"

namespace wagebook {

void InstallWindowRoutines(WageSession& session) {
  // One line per hook, kept in the order the session declares them.
  session.SaveWageXArray = SaveWageXArray;
  session.RefreshPaySlip = RefreshPaySlip;
  session.RecalcPaymentRow = RecalcPaymentRow;
  session.RecalcAllowanceRow = RecalcAllowanceRow;
  session.RecalcDeductionRow = RecalcDeductionRow;
  session.RecalcContributionRow = RecalcContributionRow;
  session.ChangePayDate = ChangePayDate;
  session.FillLeaveData = FillLeaveData;
  session.InitLeave = InitLeave;
  session.SaveLeaveXArray = SaveLeaveXArray;
  session.PrintQView = PrintQView;
  session.PrintPayslip = PrintPayslip;
  session.ShowPayDetail = ShowPayDetail;
  session.ShowPaySlipGrid = ShowPaySlipGrid;
  session.ShowOneOffDialog = ShowOneOffDialog;
}

}  // namespace wagebook
