#pragma once
// "Update databases": the status window of a full or "CURRENT" run. It lists the data sets with
// their results and shows the current action; its first timer runs the run's work (the data-set
// loop, which start-up hands it) one second after the window is activated, its second closes it
// (and so ends the program) one second after the work.
#include "update/driver/UpdateSession.h"

#include "platform/forms/Form.h"

#include <functional>

namespace forms {
class Label;
class TimerControl;
}  // namespace forms

namespace update {

// Create it with new: it releases itself once it unloads.
class frm_icon : public forms::Form, public StatusDisplay {
  Q_OBJECT

 public:
  explicit frm_icon(UpdateSession& session, std::function<void()> run = {}, QWidget* parent = nullptr);

  forms::Label* lblUpdate = nullptr;
  forms::Label* lblData = nullptr;
  forms::Label* lbl_diary = nullptr;
  forms::TimerControl* Timer1 = nullptr;
  forms::TimerControl* Timer2 = nullptr;

  QString DataList() const override;
  void SetDataList(const QString& text) override;
  void SetAction(const QString& text) override;
  void Repaint() override;

  // True while the run's work runs.
  bool Running() const { return running_; }

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

 private:
  void Timer1_Timer();
  void Timer2_Timer();

  UpdateSession& session_;
  std::function<void()> run_;
  bool running_ = false;
};

}  // namespace update
