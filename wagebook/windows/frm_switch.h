#pragma once
// "Loading Reports": a small borderless notice. The wage book keeps it with its windows though
// nothing of the program opens it.
#include "platform/forms/Form.h"

namespace forms {
class Label;
class Shape;
class TimerControl;
}  // namespace forms

namespace wagebook {

// Create it with new: it releases itself once it unloads.
class frm_switch : public forms::Form {
  Q_OBJECT

 public:
  explicit frm_switch(QWidget* parent = nullptr);

  forms::Shape* shpBorder = nullptr;
  forms::Label* lbl_load = nullptr;
  forms::TimerControl* Timer1 = nullptr;  // no handler

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& cancel) override;
};

}  // namespace wagebook
