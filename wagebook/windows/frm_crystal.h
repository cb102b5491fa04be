#pragma once
// "Reports": the report window. A print procedure prepares its report control and shows it
// modally; the user chooses "&Screen" (a maximised preview) or "&Print" (the printer, after the
// print dialog), and the report runs a second later with the customised headings of the report
// added. The user may run it several times before "Close".
#include "platform/forms/Form.h"

namespace forms {
class CheckBox;
class CommandButton;
class Label;
class TimerControl;
}  // namespace forms

namespace report {
class CrystalReport;
}

namespace wagebook {

class WageSession;

class frm_crystal : public forms::Form {
  Q_OBJECT

 public:
  explicit frm_crystal(WageSession& session, QWidget* parent = nullptr);

  // Starts the one-second count to the run; a second call within it starts the count again, so
  // the report runs once.
  void StartPrint();
  // Runs the report again, maximised. Nothing of the wage book calls it.
  void refreshsubreport();
  // Runs the report: the memo switch (when its box is visible), the customised headings, then
  // the run; failures are told by number (see the source).
  void PrintIt();

  forms::Label* lbl_ReportInfo = nullptr;
  forms::CommandButton* cmdCry0 = nullptr;  // cmdCry(0) "&Screen"
  forms::CommandButton* cmdCry1 = nullptr;  // cmdCry(1) "&Print"
  forms::CommandButton* cmd_goback = nullptr;
  forms::CheckBox* chkMemo = nullptr;
  forms::Label* lblMemo = nullptr;
  forms::TimerControl* cry_timer = nullptr;
  report::CrystalReport* cry_report = nullptr;

 protected:
  void Form_Load() override;

 private:
  void cmdCry_Click(int Index);
  void cry_timer_Timer();
  void cmd_goback_Click();

  WageSession& session_;
};

}  // namespace wagebook
