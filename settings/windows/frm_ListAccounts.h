#pragma once
// The account picker "Headings": every main heading of the farm database by name, the one whose
// code the caller gave chosen. OK takes the chosen entry's code; Cancel leaves the code as given.
#include "platform/forms/Form.h"

#include <cstdint>
#include <vector>

namespace forms {
class CommandButton;
class Frame;
class ListBox;
}  // namespace forms

namespace settings {

class frm_ListAccounts : public forms::Form {
  Q_OBJECT

 public:
  explicit frm_ListAccounts(QWidget* parent = nullptr);

  // Before the window shows: the code the list starts on; after OK: the code chosen.
  std::int16_t NewbgtGSTAcct = 0;

  forms::Frame* els_Form = nullptr;
  forms::ListBox* lst_Accounts = nullptr;
  forms::CommandButton* cmd_Ok = nullptr;
  forms::CommandButton* cmd_cancel = nullptr;

  void cmd_Ok_Click();
  void cmd_cancel_Click();

 protected:
  void Form_Load() override;
  // Fills the list afresh each time the window is activated.
  void Form_Activate() override;

 private:
  // Entry i of the list is the heading of code i.
  std::vector<std::int16_t> codes_;
};

}  // namespace settings
