#pragma once
// "Progress": the small translation window. Shown modally by the translation run, it translates
// every listed file that exists one second after it is activated, then unloads itself.
#include "update/driver/UpdateSession.h"

#include "platform/forms/Form.h"

#include <QString>

namespace forms {
class Label;
class TimerControl;
}  // namespace forms

namespace update {

class frm_Databases;

class frm_Timer : public forms::Form {
  Q_OBJECT

 public:
  frm_Timer(UpdateSession& session, frm_Databases& databases, QWidget* parent = nullptr);

  forms::Label* lbl_translate = nullptr;  // "Translating to <language>"
  forms::Label* lbl_message = nullptr;    // the file being translated
  forms::TimerControl* Timer1 = nullptr;
  QString TranslationLanguage;            // what the queries run for ("Ensa" in country 27)

  // Runs the language queries of every file in the window's list that exists; with [DEBUG]
  // Debug on, one box names the last file that failed.
  void TranslateAllFiles(frm_Databases& listWindow);
  // Shows the text on the message line, painted at once.
  void RefreshMessage(const QString& msg);

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void Timer1_Timer();

  UpdateSession& session_;
  frm_Databases& databases_;
};

}  // namespace update
