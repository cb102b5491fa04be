#include "wagebook/windows/frmMemo.h"

#include "wagebook/core/WageSession.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/dao/DaoErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"


namespace wagebook {

namespace {

// The main window's pays, when it has them open.
forms::DataControl* ShownPays(WageSession& session) {
  if (session.MainWindow.isNull()) return nullptr;
  auto* pays = session.MainWindow->Find<forms::DataControl>(QStringLiteral("datPays"));
  return (pays != nullptr && pays->HasRecordset()) ? pays : nullptr;
}

bool HasCurrentRow(dao::Recordset& rs) { return !rs.IsNothing() && !rs.EOF_() && !rs.BOF(); }

}  // namespace

frmMemo::frmMemo(WageSession& session, QWidget* parent) : forms::Form(parent, QStringLiteral("frmMemo")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("Memo"));
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  txtMemo = new MemoBox(this, QStringLiteral("txtMemo"));
  txtMemo->Move(120, 120, 5280, 2280);
  txtMemo->SetTabIndex(0);
  cmdSave = new CommandButton(this, QStringLiteral("cmdSave"));
  cmdSave->SetCaption(QStringLiteral("&OK"));
  cmdSave->Move(2760, 2520, 1215, 375);
  cmdSave->SetTabIndex(1);
  cmdCancel = new CommandButton(this, QStringLiteral("cmdCancel"));
  cmdCancel->SetCaption(QStringLiteral("Cancel"));
  cmdCancel->Move(4185, 2520, 1215, 375);
  cmdCancel->SetCancel(true);
  cmdCancel->SetTabIndex(2);
  Move(0, 0, 5640, 3420);
  // Enter makes a new line in the memo, so neither button is the default one.

  connect(cmdSave, &CommandButton::Click, this, &frmMemo::cmdSave_Click);
  connect(cmdCancel, &CommandButton::Click, this, &frmMemo::cmdCancel_Click);
}

void frmMemo::Form_Load() {
  forms::DataControl* pays = ShownPays(session_);
  if (pays == nullptr) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("frmMemo"));
  pays_ = pays->Recordset();
  if (!HasCurrentRow(pays_)) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("frmMemo"));
  const vb::Variant details = pays_.Fields(QStringLiteral("Details")).Value();
  memo_ = details.IsNull() ? QString() : vb::CStr(details);
  CentreForm(this);
  ApplySkin(this);
  setProperty("HelpContextID", session_.WindowHelpContext);
}

void frmMemo::Form_Activate() {
  txtMemo->SetText(memo_);
  txtMemo->SetFocus();
}

void frmMemo::cmdSave_Click() {
  const QString text = txtMemo->Text();
  pays_.Edit();
  // Stored as typed, blanks too; only an empty memo is Null.
  pays_.Fields(QStringLiteral("Details")).SetValue(text.isEmpty() ? vb::Variant::Null() : vb::Variant(text));
  pays_.Update();
  Unload();
}

void frmMemo::cmdCancel_Click() { Unload(); }

void frmMemo::Form_Unload(int& /*cancel*/) { pays_ = forms::DataRecordset(); }

bool HasShownPay(WageSession& session) {
  forms::DataControl* pays = ShownPays(session);
  if (pays == nullptr) return false;
  forms::DataRecordset rs = pays->Recordset();
  return HasCurrentRow(rs);
}

void ShowMemo(WageSession& session) {
  if (!HasShownPay(session)) return;
  frmMemo memo(session);
  memo.Show(forms::vbModal, session.MainWindow);
}

}  // namespace wagebook
