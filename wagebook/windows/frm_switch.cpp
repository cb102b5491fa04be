#include "wagebook/windows/frm_switch.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"
#include "platform/vb/IgnoreError.h"


namespace wagebook {

frm_switch::frm_switch(QWidget* parent) : forms::Form(parent, QStringLiteral("frm_switch")) {
  using namespace forms;
  setWindowFlag(Qt::FramelessWindowHint);
  Move(0, 0, 3600, 600);

  shpBorder = new Shape(this, QStringLiteral("shpBorder"));
  shpBorder->Move(0, 0, 3600, 600);
  shpBorder->SetBorderColor(vbBlack);

  lbl_load = new Label(this, QStringLiteral("lbl_load"));
  lbl_load->SetCaption(QStringLiteral("Loading Reports"));
  lbl_load->setFont(forms::DesignFont(QStringLiteral("Tahoma"), 12));
  lbl_load->SetAlignment(vbCenter);
  lbl_load->SetBackStyle(0);
  lbl_load->Move(0, 0, 3600, 600);

  Timer1 = new TimerControl(this, QStringLiteral("Timer1"));
}

void frm_switch::Form_Load() {
  CentreForm(this);
  ApplySkin(this);
}

void frm_switch::Form_Activate() {}

void frm_switch::Form_Resize() {
  // A size the label cannot take leaves it where it was.
  vb::TryIgnoring(vb::IgnoredErrors::AnyRuntimeError(), [&] { lbl_load->Move(0, 0, ScaleWidth(), ScaleHeight()); });
}

void frm_switch::Form_Unload(int& /*cancel*/) { SetDeleteOnUnload(true); }

}  // namespace wagebook
