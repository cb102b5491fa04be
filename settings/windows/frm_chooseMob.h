#pragma once
// The chooser shown before a used stock class is deleted: the other classes of every stock type
// ("Name:Level"), of which the user picks the one that takes over the deleted class's entries, or
// confirms that they are given up, or calls the deletion off (Cancel, or the window's close box).
// The chooser only records the choice; the deletion moves the entries after it has closed.
#include "platform/forms/Form.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace forms {
class CommandButton;
class Label;
class ListBox;
}  // namespace forms

namespace settings {

struct SettingsSession;

class frm_chooseMob : public forms::Form {
 public:
  explicit frm_chooseMob(SettingsSession& session, QWidget* owner = nullptr);
  ~frm_chooseMob() override;

  forms::ListBox* lst_mobs = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Label* lbl_choosen = nullptr;
  forms::Label* lbl_msg = nullptr;
  forms::CommandButton* cmd_Okay = nullptr;
  forms::CommandButton* cmd_cancel = nullptr;

  // The class being deleted.
  void DeleteMobName(const QString& MobToDelete);
  void DelMobID(std::int32_t mobid);
  // The deletion was called off.
  bool CancelDelete() const { return cancelDelete_; }
  // The class chosen to take over the entries (its Class ID and name), 0 and "" for none.
  std::int32_t ChosenClassID() const { return chosenId_; }
  QString ChosenClassName() const { return chosenName_; }

  // Lists the other classes (a choice made stays chosen) and sets the message and caption.
  void SetUpChooseMobForm();
  // What OK does: true keeps the chooser open.
  bool CheckCancel();

  void lst_mobs_Click();
  void cmd_Okay_Click();
  void cmd_cancel_Click();

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;

 private:
  void Build();

  SettingsSession& session_;
  QString deleteMobName_;
  std::int32_t delMobId_ = 0;
  bool cancelDelete_ = false;
  // The Class ID of each item of lst_mobs, in its order, with the class names.
  std::vector<std::int32_t> ids_;
  std::vector<QString> names_;
  std::int32_t chosenId_ = 0;
  QString chosenName_;
  bool closing_ = false;
};

}  // namespace settings
