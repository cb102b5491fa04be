#include "wagebook/windows/basQuickV.h"

#include "wagebook/windows/frmQuickView.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

namespace wagebook {

QString QuickViewSQL(std::int32_t EmployeeID, bool DateOrder) {
  return QStringLiteral("SELECT DISTINCTROW Date, Hours, Gross, TaxAllow, PAYE, [TotalTaxable]-[PAYE] AS Net, ") +
         QStringLiteral("NonTaxAllow, Deductions, takehome, KiwiSaverContribution ") + QStringLiteral("FROM Wages ") +
         QStringLiteral("WHERE EmployeeID = ") + QString::number(EmployeeID) +
         (DateOrder ? QStringLiteral(" ORDER BY Wages.Date;") : QStringLiteral(" ORDER BY Wages.WageID;"));
}

void LoadQuickView(WageSession& session, frmQuickView& form, forms::ComboBox* employeeCombo) {
  form.EmployeeID = session.CurrentEmployeeID;
  SetOrderButtons(session, form);
  AssignQVData(session, form);
  form.txtEmployee->SetText(employeeCombo != nullptr ? employeeCombo->Text() : QString());
}

void AssignQVData(WageSession& session, frmQuickView& form) {
  session.QVXArray = grid::XArray();
  dao::Recordset rs;
  try {
    rs = session.WageDB.OpenRecordset(QuickViewSQL(form.EmployeeID, session.QVDateOrder), dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      rs.MoveLast();
      const int n = rs.RecordCount();
      const int c = rs.Fields().Count() - 1;
      grid::XArray rows;
      rows.ReDim(0, n - 1, 0, c);
      rs.MoveFirst();
      for (int i = 0; i < n && !rs.EOF_(); ++i) {
        for (int j = 0; j <= c; ++j) rows.SetValue(i, j, rs.Fields(j).Value());
        rs.MoveNext();
      }
      session.QVXArray = rows;
    }
  } catch (const vb::VbError& e) {
    // The history stays empty rather than half filled.
    ReportError(e, QStringLiteral("AssignQVData"));
    session.QVXArray = grid::XArray();
  }
  form.tgrdQuickV->SetArray(session.QVXArray);
  form.tgrdQuickV->ReBind();
  CloseQuietly(rs);
}

void SetOrderButtons(WageSession& session, frmQuickView& form) {
  form.cmdDateOrder->SetEnabled(!session.QVDateOrder);
  form.cmdEntryOrder->SetEnabled(session.QVDateOrder);
}

void ShowQuickViewTotals(WageSession& session, frmQuickView& form) {
  form.Text1[0]->SetText(vb::Format(SumXArrayColumn(session.QVXArray, 1), QStringLiteral("fixed")));
  for (int j = 2; j <= 9; ++j)
    form.Text1[static_cast<std::size_t>(j - 1)]->SetText(
        vb::Format(SumXArrayColumn(session.QVXArray, j), QStringLiteral("Currency")));
}

QString GetWageHistoryRange(WageSession& session, std::int32_t EmployeeID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT * FROM Wages WHERE Wages.[EmployeeID] = ") + QString::number(EmployeeID) +
          QStringLiteral(" ORDER BY Wages.Date"),
      dao::dbOpenSnapshot);
  QString range;
  if (rs.BOF() || rs.EOF_()) {
    CloseQuietly(rs);
    const QString none = QStringLiteral("No entries for this employee!");
    MsgBoxStub(none, vbOKOnly, GetFirmName(), QStringLiteral("Information Required"), QString(), kMsgStyleInformation,
               true);
    return none;
  }
  const QString first = vb::Format(rs.Fields(QStringLiteral("Date")).Value(), QStringLiteral("Short Date"));
  rs.MoveLast();
  const QString last = vb::Format(rs.Fields(QStringLiteral("Date")).Value(), QStringLiteral("Short Date"));
  CloseQuietly(rs);
  return TranslateText(QStringLiteral("|0| to |1|"), {vb::Variant(first), vb::Variant(last)});
}

QString GetWageHistoryRange(WageSession& session) { return GetWageHistoryRange(session, session.CurrentEmployeeID); }

}  // namespace wagebook
