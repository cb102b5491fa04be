#include "wagebook/windows/basPayChanges.h"

#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modPays.h"
#include "wagebook/windows/frmAddEdit.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"

#include <cmath>
#include <optional>

namespace wagebook {

namespace {

// The tables that hold a pay's rows, its lines first so that no line is ever left without its pay.
const char* const kPayTables[] = {
    "PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails", "ContributionDetails", "TaxDetails",
    "Wages"};

bool HasCurrentPay(forms::DataRecordset& pays) { return !pays.IsNothing() && !pays.EOF_() && !pays.BOF(); }

}  // namespace

void TellAlreadyCommitted() {
  MsgBoxStub(QStringLiteral("This pay has already been committed (recorded as paid).\r\n\r\n"
                            "You therefore cannot alter any details relating to this pay."),
             vbOKOnly, GetFirmName(), QStringLiteral("Already Committed"), QString(), kMsgStyleInformation, true);
}

void ChangePayDate(WageSession& session, WageControls& Form, bool& Cancelled) {
  // Copied: the lists may be read again while the dialog is up (a message of the address book).
  const EmployeeRec employee = session.EmpArray.at(static_cast<std::size_t>(session.CurrentEmpIndex));
  if (employee.DateFinished == vb::Date{}) {
    // An answer of an earlier choice is never taken for this one.
    session.AddPayFlag = false;
    session.EditPayFlag = false;
    session.OneOffPayFlag = false;
    frmAddEdit dialog(session);
    dialog.Show(forms::vbModal, session.MainWindow);
  } else {
    session.AddPayFlag = false;
    session.OneOffPayFlag = false;
    session.EditPayFlag = true;
  }
  // The day chosen, without a time of day.
  const vb::Date chosen{std::floor(Form.CalWage->Value().days)};

  if (session.AddPayFlag) {
    std::optional<vb::Date> payDate = chosen;
    AddPayment(session, employee.EmployeeID, payDate, false, Form);
  } else if (session.EditPayFlag) {
    forms::DataRecordset pays = Form.datPays->Recordset();
    if (!HasCurrentPay(pays)) vb::Raise(dao::kErrNoCurrentRecord, dao::DaoErrorText(dao::kErrNoCurrentRecord));
    if (ShownPayCommitted(Form)) {
      TellAlreadyCommitted();
      Form.CalWage->SetValue(vb::CDate(pays.Fields(QStringLiteral("Date")).Value()));
      return;
    }
    pays.Edit();
    pays.Fields(QStringLiteral("Date")).SetValue(vb::Variant(chosen));
    pays.Update();
  } else if (session.OneOffPayFlag) {
    AddOneOffPayment(session, Form, chosen);
  } else {
    Cancelled = true;
  }
}

void DeletePay(WageSession& session, WageControls& Form, bool Committed, const QString& EmployeeName) {
  forms::DataRecordset pays = Form.datPays->Recordset();
  if (!HasCurrentPay(pays)) return;
  const bool onlyPay = pays.RecordCount() == 1;
  QString prompt = Committed
                       ? QStringLiteral("This payment has already been committed.  Are you sure you want to delete it?")
                       : QStringLiteral("Are you sure you want to delete this payment?");
  QString detail = QStringLiteral("Delete Payment");
  if (onlyPay) {
    prompt += QStringLiteral("\r\n\r\n") +
              TranslateText(QStringLiteral("As this is the only pay it will remove |0| from the Rovevudo"),
                            {vb::Variant(EmployeeName)});
    detail = QStringLiteral("Delete from Rovevudo?");
  }
  if (MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), detail, kMsgStyleQuestion, true) !=
      vbYes)
    return;

  const QString wageID = QString::number(vb::CLng(pays.Fields(QStringLiteral("WageID")).Value()));
  try {
    dao::Transaction transaction(session.WageDB);
    for (const char* table : kPayTables) {
      session.WageDB.Execute(
          QStringLiteral("DELETE * FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE WageID = ") + wageID,
          dao::dbFailOnError);
    }
    transaction.Commit();
  } catch (const vb::VbError& e) {
    LogError(e, QStringLiteral("DeletePay"));
    MsgBoxStub(QStringLiteral("The pay could not be deleted. Nothing was changed.\r\n\r\n") + e.Description(), vbOKOnly,
               GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
    return;
  }
  // The only pay gone, the reposition finds none and offers a first pay or the employee's removal.
  ReloadPaysShowingLast(session, Form, !onlyPay);
}

}  // namespace wagebook
