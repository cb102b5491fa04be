#pragma once
// "Progress": the small translation window. Shown modally by the translation run, it runs the
// run's work one pause (the session's TranslationPauseMs, a second) after it is activated,
// showing each file on its message line, then unloads itself.
#include "update/driver/UpdateSession.h"

#include "platform/forms/Form.h"

#include <QString>

#include <functional>

namespace forms {
class Label;
class TimerControl;
}  // namespace forms

namespace update {

class frm_Timer : public forms::Form, public TranslationDisplay {
  Q_OBJECT

 public:
  // `heading`: "Translating to <language>"; `translate`: the run's work, given the window's
  // message line.
  frm_Timer(UpdateSession& session, QString heading, std::function<void(TranslationDisplay&)> translate,
            QWidget* parent = nullptr);

  forms::Label* lbl_translate = nullptr;  // the heading
  forms::Label* lbl_message = nullptr;    // the file being translated
  forms::TimerControl* Timer1 = nullptr;

  // Shows the text on the message line, painted at once.
  void RefreshMessage(const QString& msg);
  void ShowFile(const QString& path) override { RefreshMessage(path); }

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void Timer1_Timer();

  UpdateSession& session_;
  QString heading_;
  std::function<void(TranslationDisplay&)> translate_;
};

}  // namespace update
