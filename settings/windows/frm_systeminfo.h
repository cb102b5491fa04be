#pragma once
// The dialog "System Information" of the About page: the data files the configuration names,
// the country and language, and how the system writes dates and money. Each showing is a new
// dialog, so it reads every value afresh.
#include "settings/core/SettingsSession.h"

#include "platform/forms/Form.h"

#include <array>

namespace forms {
class CommandButton;
class Label;
}  // namespace forms

namespace settings {

class frm_systeminfo : public forms::Form {
  Q_OBJECT

 public:
  explicit frm_systeminfo(SettingsSession& session, QWidget* parent = nullptr);

  SettingsSession& Session() { return session_; }

  forms::Label* lbl_now = nullptr;
  forms::Label* lbl_long = nullptr;
  forms::Label* lbl_short = nullptr;
  forms::Label* lbl_currency = nullptr;
  forms::Label* lbl_fixed = nullptr;
  forms::Label* lbl_country = nullptr;
  forms::Label* lbl_fmt = nullptr;
  // 0-8 the data files, 9 the country code, 10 the language.
  std::array<forms::Label*, 11> lbl_Korm{};
  forms::CommandButton* cmd_Ok = nullptr;

  void cmd_Ok_Click();

 protected:
  // Fills the labels and skins the dialog.
  void Form_Load() override;
  // Enter and Esc press OK.
  void Form_KeyPress(int& keyAscii) override;

 private:
  SettingsSession& session_;
};

// The dialog's labels in their order; the first failure ends it, silently.
void FillSystemInfo(frm_systeminfo& frm);

}  // namespace settings
