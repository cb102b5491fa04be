/*
 * Handles the Planner page's budget GST account: the code box, the name label beside it, the check
 * box that turns it on and the button that changes it. ShowGSTAccountName fills the label from the
 * farm file, or puts the default code in an empty box. The change button opens the account picker
 * modally; only when a different code comes back are the old account's budget lines removed from
 * the window's farm database, and only after that are the new code and its name shown.
 */
#include "settings/windows/BudgetGSTAccount.h"

#include "settings/core/BudgetGSTAccountRules.h"
#include "settings/core/Reporting.h"
#include "settings/windows/frm_ListAccounts.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

#include <optional>

namespace settings {

namespace {

// Put in the box when it holds no code, that is when BoxCode gives 0.
constexpr std::int16_t kDefaultBudgetGSTAccount = 4670;

// The code in the box as a 16-bit number (0 for an empty or non-numeric text; beyond the range
// the runtime's overflow).
std::int16_t BoxCode(forms::TextBox* box) { return vb::CInt(vb::Variant(vb::Val(box->Text()))); }

}  // namespace

void ShowGSTAccountName(frm_setup& frm) {
  SetupControls& c = frm.C();
  const std::int16_t code = BoxCode(c.txt_GSTAccount);
  if (code == 0) {
    c.txt_GSTAccount->SetText(QString::number(kDefaultBudgetGSTAccount));
    return;
  }
  // A negative code shows nothing and leaves the label as it was.
  if (code < 0) return;
  // The lookup opens its own connection to the farm file and closes it before the label is set.
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
  const std::optional<vb::Variant> name = BudgetGSTAccountName(db, code);
  db.Close();
  // No name found leaves the label unchanged, so it can still show an earlier account's name.
  if (name) c.lbl_AccountName->SetCaption(EscapeAmpersands(*name));
}

void frm_setup::ConnectBudgetGSTAccount() {
  connect(c_.chk_PlannerGST, &forms::CheckBox::Click, this, [this] { chk_PlannerGST_Click(); });
  connect(c_.chk_PlannerGST, &forms::CheckBox::KeyPress, this, [this](int& key) { chk_PlannerGST_KeyPress(key); });
  connect(c_.cmd_ChangeGSTAcct, &forms::CommandButton::Click, this, [this] { cmd_ChangeGSTAcct_Click(); });
}

void frm_setup::chk_PlannerGST_Click() {
  RunReported(QStringLiteral("frm_setup.chk_PlannerGST_Click"), [&] {
    if (c_.chk_PlannerGST->Value() == forms::vbChecked) {
      ShowGSTAccountName(*this);
    } else {
      c_.lbl_AccountName->SetCaption(QString());
    }
  });
}

void frm_setup::chk_PlannerGST_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.chk_PlannerGST_KeyPress"), [&] {
    if (KeyAscii == 13) {
      c_.cmd_ChangeGSTAcct->SetFocus();
      KeyAscii = 0;
    }
  });
}

void frm_setup::cmd_ChangeGSTAcct_Click() {
  RunReported(QStringLiteral("frm_setup.cmd_ChangeGSTAcct_Click"), [&] {
    const std::int16_t old = BoxCode(c_.txt_GSTAccount);
    // Changing the account ticks the check box first, so the account is in use whatever the user
    // picks.
    if (c_.chk_PlannerGST->Value() != forms::vbChecked) c_.chk_PlannerGST->SetValue(forms::vbChecked);
    std::int16_t chosen = old;
    {
      frm_ListAccounts picker;
      picker.Load();
      // The picker starts on the current code and hands back its choice in the same field.
      picker.NewbgtGSTAcct = old;
      picker.Show(forms::vbModal, this);
      chosen = picker.NewbgtGSTAcct;
    }
    // The same code coming back removes nothing and leaves the box as it was.
    if (chosen == old) return;
    forms::Screen::SetMousePointer(forms::vbHourglass);
    try {
      // The old account's budget lines go first: when they cannot, the box keeps the old account
      // and the budget keeps its lines.
      RemoveBudgetLines(session_.gFarmDatabase, old);
      c_.txt_GSTAccount->SetText(QString::number(chosen));
      ShowGSTAccountName(*this);
    } catch (...) {
      forms::Screen::SetMousePointer(forms::vbDefault);
      throw;
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
  });
}

}  // namespace settings
