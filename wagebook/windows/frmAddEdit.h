#pragma once
// "Add or Edit": what a date chosen in the main window's calendar is for: a new regular pay, a new
// one-off pay, or a new date for the shown pay. The dialog only answers, in the session's three
// flags: OK sets exactly the chosen one; any other way of closing (Cancel, Escape, the close box)
// leaves all three false, so that an answer of an earlier opening is never taken again.
#include "platform/forms/Form.h"

namespace forms {
class CommandButton;
class Label;
class OptionButton;
}  // namespace forms

namespace wagebook {

class WageSession;

class frmAddEdit : public forms::Form {
  Q_OBJECT

 public:
  explicit frmAddEdit(WageSession& session, QWidget* parent = nullptr);

  forms::OptionButton* optAdd = nullptr;
  forms::Label* lblOptAdd = nullptr;
  forms::OptionButton* optAddOneOFf = nullptr;
  forms::Label* lblOptAddOneOff = nullptr;
  forms::OptionButton* optEdit = nullptr;
  forms::Label* lblOptEdit = nullptr;
  forms::CommandButton* cmdOKAY = nullptr;
  forms::CommandButton* cmdCancel = nullptr;

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void cmdOKAY_Click();
  void cmdCancel_Click();
  void ClearFlags();

  WageSession& session_;
  bool answered_ = false;  // OK set the flags
};

}  // namespace wagebook
