#pragma once
// "Employee Pay Information": the pay details of one address's employee in a window of their
// own, shown modally by the address window after it set AddressID. The window opens its own farm
// and wage databases; it loads the employee when first activated for its AddressID and saves
// when it closes, unless the KiwiSaver employer rate is still to be chosen or the save fails
// (the window then stays open with its entries).
#include "addressbook/PayDetailsEditor.h"
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace forms {
class CommandButton;
}

namespace addressbook {

struct BookState;

class frmPaydetails : public forms::Form {
  Q_OBJECT

 public:
  explicit frmPaydetails(BookState& book, QWidget* parent = nullptr);

  std::int32_t AddressID() const { return addressID_; }
  void SetAddressID(std::int32_t value) { addressID_ = value; }
  PayDetailsEditor& Editor() const { return *editor_; }
  // BookHelpID, taken when the employee is loaded.
  std::int32_t HelpContextID() const { return helpContextID_; }

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_KeyPress(int& keyAscii) override;
  void Form_Unload(int& cancel) override;

  void cmdOK_Click();
  // Saves the editor for AddressID; false when the save failed (the user was told).
  bool SaveWageForm();

 private:
  BookState& book_;
  PayDetailsEditor* editor_ = nullptr;
  dao::Database farm_;
  dao::Database wage_;
  std::int32_t addressID_ = 0;
  bool loaded_ = false;  // the employee of addressID_ is shown
  std::int32_t loadedFor_ = 0;
  std::int32_t helpContextID_ = 0;
};

}  // namespace addressbook
