/*
 * Makes sure the four PAYE accounts exist in the farm's [Secondary Codes] before a pay is posted.
 * CheckWageAccounts reads the first PayeInfo row, or the configured defaults when there is none,
 * and AccountsFound looks each id up. EnsureWageAccounts opens the farm database and repeats a
 * cycle: it checks, shows the settings window, checks again, then asks the user. It stops when the
 * check passes, when the window returns a cancel text, or when the user answers Cancel.
 */
#include "wagebook/commit/PAYEinform.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "wagebook/commit/frmPayeInfo.h"

#include <array>
#include <memory>

namespace wagebook {

namespace {


// Whether every id is set and names an account of [Secondary Codes].
bool AccountsFound(dao::Recordset& accounts, const std::array<vb::Variant, 4>& ids) {
  // The ids are tried in order, and the first null one or the first FindFirst without a match ends
  // with false. For example, a wage id that is found followed by a null PAYE id gives false
  // without looking further.
  for (const vb::Variant& id : ids) {
    if (id.IsNull()) return false;
    accounts.FindFirst(QStringLiteral("[Secondary Codes ID] = ") + vb::CStr(id));
    if (accounts.NoMatch()) return false;
  }
  return true;
}

}  // namespace

bool CheckWageAccounts(dao::Database& db) {
  bool result = false;
  dao::Recordset paye;
  dao::Recordset accounts;
  // Both recordsets are closed on every way out, the catch included.
  dao::ScopedClose closing(accounts, paye);
  try {
    paye = db.OpenRecordset(QStringLiteral("Select Distinctrow Wageaccount, PayeAccount, PaymentAccount, AdjustAccount ") +
                                QStringLiteral("From Payeinfo"),
                            dao::dbOpenSnapshot);
    accounts = db.OpenRecordset(QStringLiteral("Select Distinctrow  * from [Secondary codes] "), dao::dbOpenSnapshot);
    // Only the first PayeInfo row is checked.
    if (!paye.EOF_()) {
      result = AccountsFound(accounts, {paye.Fields(0).Value(), paye.Fields(1).Value(), paye.Fields(2).Value(),
                                        paye.Fields(3).Value()});
    } else {
      // Without a row the posting charges the configured defaults, so those must exist.
      result = AccountsFound(accounts, {vb::Variant(GetWageAccount()), vb::Variant(GetPayeAccount()),
                                        vb::Variant(GetPaymentAccount()), vb::Variant(GetAdjustAccount())});
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral(" CheckWageAccounts"));
  }
  // result is assigned only after AccountsFound returns, so any error leaves it false.
  return result;
}

QString ShowPayeInfo(dao::Database& /*db*/, QWidget* owner) {
  auto window = std::make_unique<frmPayeInfo>();
  // The window is loaded before it is shown modally, and it is destroyed only after Cancelmsg has
  // been read.
  window->Load();
  window->Show(forms::vbModal, owner);
  return window->Cancelmsg;
}

QString EnsureWageAccounts(QWidget* owner) {
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName(), false, false);
  // Closed however the loop ends; errors go on to the caller.
  dao::ScopedClose closing(db);

  QString r;
  bool ok = CheckWageAccounts(db);
  while (!ok) {
    r = ShowPayeInfo(db, owner);
    // A non-empty text from the window, such as "Cancelled", ends the loop at once and is
    // returned.
    if (!r.isEmpty()) break;
    ok = CheckWageAccounts(db);
    if (ok) break;
    // The window closed without cancelling, yet the accounts are still missing. OK goes round to
    // show the window again; Cancel stops with "Cancelled".
    const std::int32_t answer =
        MsgBoxStub(QStringLiteral("Need account information to update the Cashbook") + QStringLiteral("\r\n\r\n") +
                       QStringLiteral("OR Cancel then turn 'Update Cashbook' off to continue"),
                   vbOKCancel, GetFirmName(), QStringLiteral("Information Required"), QString(), kMsgStyleInformation,
                   true);
    if (answer == vbCancel) {
      r = QStringLiteral("Cancelled");
      break;
    }
  }
  return r;
}

}  // namespace wagebook
