/*
 * Lists the account headings in name order, with a vector of their codes in the same order, and
 * selects the entry whose code equals NewbgtGSTAcct. The caller sets NewbgtGSTAcct before showing
 * the window and reads it after. Form_Activate refills both lists, and OK writes back the selected
 * entry's code.
 */
#include "settings/windows/frm_ListAccounts.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"

namespace settings {

frm_ListAccounts::frm_ListAccounts(QWidget* parent) : forms::Form(parent, QStringLiteral("frm_ListAccounts")) {
  SetCaption(QStringLiteral("Headings"));
  // Sizes and positions are in twips.
  Move(0, 0, 4320, 5220);
  els_Form = new forms::Frame(this, QStringLiteral("els_Form"));
  els_Form->SetBorderStyle(0);
  els_Form->Move(0, 0, 4320, 5220);
  lst_Accounts = new forms::ListBox(els_Form, QStringLiteral("lst_Accounts"));
  lst_Accounts->Move(240, 240, 3840, 4080);
  lst_Accounts->SetTabIndex(0);
  cmd_Ok = new forms::CommandButton(els_Form, QStringLiteral("cmd_Ok"));
  cmd_Ok->SetCaption(QStringLiteral("&OK"));
  cmd_Ok->Move(1440, 4560, 1215, 375);
  cmd_Ok->SetTabIndex(1);
  cmd_cancel = new forms::CommandButton(els_Form, QStringLiteral("cmd_cancel"));
  cmd_cancel->SetCaption(QStringLiteral("Cancel"));
  cmd_cancel->Move(2865, 4560, 1215, 375);
  cmd_cancel->SetTabIndex(2);
  // Enter takes the account chosen, Escape none.
  cmd_Ok->SetDefault(true);
  cmd_cancel->SetCancel(true);
  connect(cmd_Ok, &forms::CommandButton::Click, this, &frm_ListAccounts::cmd_Ok_Click);
  connect(cmd_cancel, &forms::CommandButton::Click, this, &frm_ListAccounts::cmd_cancel_Click);
}

void frm_ListAccounts::Form_Load() {
  CentreForm(this);
  ApplySkin(this);
}

void frm_ListAccounts::Form_Activate() {
  lst_Accounts->Clear();
  codes_.clear();
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM [Account Codes] ORDER BY [Account Codes].[Account Name] ASC"), dao::dbOpenSnapshot);
  if (!(rs.BOF() && rs.EOF_())) {
    // MoveLast then MoveFirst, so that RecordCount is the full count for the reserve.
    rs.MoveLast();
    rs.MoveFirst();
    codes_.reserve(static_cast<std::size_t>(rs.RecordCount()));
    while (!rs.EOF_()) {
      const std::int16_t code = vb::CInt(rs.Fields(QStringLiteral("Account Code")).Value());
      codes_.push_back(code);
      // A heading without a name still has its entry, so the entries stay in step with the codes.
      const vb::Variant name = rs.Fields(QStringLiteral("Account Name")).Value();
      lst_Accounts->AddItem(name.IsNull() ? QString() : vb::CStr(name));
      // When several headings have the caller's code, the last one listed ends up selected.
      if (code == NewbgtGSTAcct) lst_Accounts->SetListIndex(lst_Accounts->NewIndex());
      rs.MoveNext();
    }
  }
  rs.Close();
  db.Close();
}

void frm_ListAccounts::cmd_Ok_Click() {
  const int index = lst_Accounts->ListIndex();
  // -1 means nothing is selected; the code then stays as the caller gave it.
  if (index != -1 && index < static_cast<int>(codes_.size())) NewbgtGSTAcct = codes_[static_cast<std::size_t>(index)];
  Unload();
}

// Closes without touching NewbgtGSTAcct.
void frm_ListAccounts::cmd_cancel_Click() { Unload(); }

}  // namespace settings
