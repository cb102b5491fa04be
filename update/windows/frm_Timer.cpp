/*
 * Runs one translation step in a modal window. The constructor lays out a bold heading, a
 * word-wrapped message line and a timer. Loading shows the heading and places the window apart
 * from the status window. Activation starts the timer with the session's pause, and its first tick
 * calls the translate callback with the window as its display, then unloads, which stops the
 * timer. The callback reports progress through RefreshMessage.
 */
#include "update/windows/frm_Timer.h"

#include "update/windows/frm_progress.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Timer.h"

#include <utility>

namespace update {

frm_Timer::frm_Timer(UpdateSession& session, QString heading, std::function<void(TranslationDisplay&)> translate,
                     QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_Timer")),
      session_(session),
      heading_(std::move(heading)),
      translate_(std::move(translate)) {
  using namespace forms;
  SetCaption(QStringLiteral("Progress"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  Move(0, 0, 5400, 1500);

  lbl_translate = new Label(this, QStringLiteral("lbl_translate"));
  lbl_translate->setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  lbl_translate->SetFontBold(true);
  lbl_translate->SetBackStyle(0);
  lbl_translate->Move(240, 180, 4800, 300);

  lbl_message = new Label(this, QStringLiteral("lbl_message"));
  lbl_message->setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  lbl_message->SetBackStyle(0);
  // Paths may hold "&".
  lbl_message->SetUseMnemonic(false);
  lbl_message->SetWordWrap(true);
  lbl_message->Move(240, 540, 4800, 480);

  Timer1 = new TimerControl(this, QStringLiteral("Timer1"));
  connect(Timer1, &TimerControl::Timer, this, &frm_Timer::Timer1_Timer);
}

void frm_Timer::Form_Load() {
  lbl_translate->SetCaption(heading_);
  ApplySkin(this);
  PlaceApartFromStatusWindow(session_, *this);
}

// The timer starts at activation rather than at load, so it cannot tick before the window is
// shown.
void frm_Timer::Form_Activate() { Timer1->SetInterval(session_.TranslationPauseMs); }

void frm_Timer::Form_Unload(int& /*cancel*/) {
  // The unload ends the timer: its one tick has done the work.
  Timer1->SetInterval(0);
}

void frm_Timer::Timer1_Timer() {
  // With no callback, the tick still unloads the window.
  if (translate_) translate_(*this);
  Unload();
}

void frm_Timer::RefreshMessage(const QString& msg) {
  lbl_message->SetCaption(msg);
  // The callback runs inside the timer tick and holds the event loop until it returns, so without
  // this repaint the new message would not show.
  repaint();
}

}  // namespace update
