/*
 * Builds the status window of a full or "CURRENT" run: three word-wrapped labels and two timers.
 * Activation arms Timer1 for one second. Its tick runs the run's work under an hourglass, and a
 * scope guard then clears running_, arms Timer2 and disables Timer1, however the work ends.
 * Timer2's tick unloads the window from code. While running_ is set, Form_QueryUnload refuses
 * every close not made by code.
 */
#include "update/windows/frm_icon.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"

#include <utility>

namespace update {

namespace {

// Makes a transparent (BackStyle 0), word-wrapped label at left 240 and width 6720, in the form's
// Move units; only its top and height differ between the three labels.
forms::Label* NewLabel(QWidget* parent, const QString& name, double top, double height) {
  auto* label = new forms::Label(parent, name);
  label->setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));
  label->SetBackStyle(0);
  label->SetWordWrap(true);
  // Folders and file names may hold "&".
  label->SetUseMnemonic(false);
  label->Move(240, top, 6720, height);
  return label;
}

}  // namespace

frm_icon::frm_icon(UpdateSession& session, std::function<void()> run, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_icon")), session_(session), run_(std::move(run)) {
  using namespace forms;
  SetCaption(QStringLiteral("Update databases"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  Move(0, 0, 7200, 3600);

  lblUpdate = NewLabel(this, QStringLiteral("lblUpdate"), 180, 300);
  lblUpdate->setFont(DesignFont(QStringLiteral("Tahoma"), 9.75));
  lblData = NewLabel(this, QStringLiteral("lblData"), 540, 2280);
  lbl_diary = NewLabel(this, QStringLiteral("lbl_diary"), 2940, 420);

  Timer1 = new TimerControl(this, QStringLiteral("Timer1"));
  Timer2 = new TimerControl(this, QStringLiteral("Timer2"));
  connect(Timer1, &TimerControl::Timer, this, &frm_icon::Timer1_Timer);
  connect(Timer2, &TimerControl::Timer, this, &frm_icon::Timer2_Timer);
}

QString frm_icon::DataList() const { return lblData->Caption(); }
void frm_icon::SetDataList(const QString& text) { lblData->SetCaption(text); }
void frm_icon::SetAction(const QString& text) { lbl_diary->SetCaption(text); }
void frm_icon::Repaint() { repaint(); }

void frm_icon::Form_Load() {
  // The window is made with new, so unloading it also releases it.
  SetDeleteOnUnload(true);
  // |0| is replaced by the firm name, e.g. "Updating Kowhai Downs Station data in:".
  lblUpdate->SetCaption(TranslateText(QStringLiteral("Updating |0| data in:"), {GetFirmName()}));
  ApplySkin(this);
}

void frm_icon::Form_Activate() { Timer1->SetInterval(1000); }

void frm_icon::Timer1_Timer() {
  // Whatever the work ends with, the window closes a second later and the program ends; an
  // error goes on to the event's edge, which reports it.
  struct Finish {
    frm_icon* form;
    // Runs on a normal return and also while an error unwinds out of run_, so the window always
    // goes on to close.
    ~Finish() {
      form->running_ = false;
      form->Timer2->SetInterval(1000);
      form->Timer1->SetEnabled(false);
    }
  } finish{this};
  forms::MousePointer hourglass(forms::vbHourglass);
  // Set before the work starts, so a user's close during it is refused by Form_QueryUnload.
  running_ = true;
  // With no work given, the tick still arms Timer2 and the window closes a second later.
  if (run_) run_();
}

// Unloading from code passes Form_QueryUnload even if running_ were still set.
void frm_icon::Timer2_Timer() { Unload(); }

void frm_icon::Form_QueryUnload(int& cancel, int unloadMode) {
  // A close in the middle of the loop could end the program between two file operations.
  if (running_ && unloadMode != forms::vbFormCode) cancel = 1;
}

void frm_icon::Form_Unload(int& /*cancel*/) {
  // Cleared only if it still points here, so another status window put in its place stays
  // registered.
  if (session_.StatusWindow == this) session_.StatusWindow = nullptr;
}

}  // namespace update
