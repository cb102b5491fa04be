#include "wagebook/windows/frmAddEdit.h"

#include "wagebook/core/WageSession.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"


namespace wagebook {

frmAddEdit::frmAddEdit(WageSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frmAddEdit")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("Add or Edit"));
  SetStartUpPosition(forms::vbStartUpOwner);
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  // One row per choice: the option button, its label beside it.
  auto row = [this](const char* option, const char* label, const char* caption, int r, OptionButton*& opt, Label*& lbl) {
    opt = new OptionButton(this, QString::fromLatin1(option));
    opt->Move(360, 300 + r * 420, 255, 255);
    opt->SetTabIndex(r);
    lbl = new Label(this, QString::fromLatin1(label));
    lbl->SetCaption(QString::fromLatin1(caption));
    lbl->Move(720, 315 + r * 420, 2880, 255);
  };
  row("optAdd", "lblOptAdd", "Add a Regular payment", 0, optAdd, lblOptAdd);
  row("optAddOneOFf", "lblOptAddOneOff", "Add 'One Off' payment", 1, optAddOneOFf, lblOptAddOneOff);
  row("optEdit", "lblOptEdit", "Edit payment date", 2, optEdit, lblOptEdit);
  optAdd->SetValue(true);

  cmdOKAY = new CommandButton(this, QStringLiteral("cmdOKAY"));
  cmdOKAY->SetCaption(QStringLiteral("&OK"));
  cmdOKAY->Move(600, 1620, 1215, 375);
  cmdOKAY->SetDefault(true);
  cmdOKAY->SetTabIndex(3);
  cmdCancel = new CommandButton(this, QStringLiteral("cmdCancel"));
  cmdCancel->SetCaption(QStringLiteral("Cancel"));
  cmdCancel->Move(2040, 1620, 1215, 375);
  cmdCancel->SetCancel(true);
  cmdCancel->SetTabIndex(4);
  // Sized only: placed by the window system over the main window, not centred by code (a position
  // of its own would pin it to the screen's corner).
  resize(TwipsToPixels(3900), TwipsToPixels(2520));

  connect(cmdOKAY, &CommandButton::Click, this, &frmAddEdit::cmdOKAY_Click);
  connect(cmdCancel, &CommandButton::Click, this, &frmAddEdit::cmdCancel_Click);
}

void frmAddEdit::Form_Load() {
  answered_ = false;
  setProperty("HelpContextID", session_.WindowHelpContext);
  ApplySkin(this);
}

void frmAddEdit::ClearFlags() {
  session_.AddPayFlag = false;
  session_.EditPayFlag = false;
  session_.OneOffPayFlag = false;
}

void frmAddEdit::cmdOKAY_Click() {
  ClearFlags();
  if (optAdd->Value()) {
    session_.AddPayFlag = true;
  } else if (optAddOneOFf->Value()) {
    session_.OneOffPayFlag = true;
  } else {
    session_.EditPayFlag = true;
  }
  answered_ = true;
  Unload();
}

void frmAddEdit::cmdCancel_Click() {
  ClearFlags();
  Unload();
}

void frmAddEdit::Form_Unload(int& /*cancel*/) {
  // The close box and Escape are a Cancel.
  if (!answered_) ClearFlags();
}

}  // namespace wagebook
