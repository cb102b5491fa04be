/*
 * Runs the translation behind a small progress window driven by a timer. Form_Load fixes the
 * language and caption, and Form_Activate arms Timer1 with the session's TranslationPauseMs. The
 * first tick translates every path in the Databases window's list, then unloads the form. The
 * unload sets the interval to zero, so no second tick runs. The Databases window must therefore
 * have loaded its list before this window becomes active.
 */
#include "update/language/frm_Timer.h"

#include "update/driver/StartUp.h"
#include "update/driver/frm_progress.h"
#include "update/language/LanguageQueries.h"
#include "update/language/frm_Databases.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Timer.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"

namespace update {

namespace {

// A plain directory look-up: hidden files count as missing.
bool FileFound(const QString& path) {
  const QString native = profile::NativePath(path);
  return profile::IsOrdinaryFile(native) && !profile::FileNameOf(native).startsWith(QLatin1Char('.'));
}

}  // namespace

frm_Timer::frm_Timer(UpdateSession& session, frm_Databases& databases, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_Timer")), session_(session), databases_(databases) {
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
  TranslationLanguage = LanguageName();
  const QString heading = TranslationLanguage;
  // The heading keeps the language name. Only TranslationLanguage, which the queries use, becomes
  // "Ensa" in country 27.
  if (GetCountryCode() == 27) TranslationLanguage = QStringLiteral("Ensa");
  lbl_translate->SetCaption(TranslateText(QStringLiteral("Translating to |0|"), {heading}));
  ApplySkin(this);
  PlaceApartFromStatusWindow(session_, *this);
}

// Arming the timer here rather than at load means the tick comes only once the window is active.
void frm_Timer::Form_Activate() { Timer1->SetInterval(session_.TranslationPauseMs); }

void frm_Timer::Form_Unload(int& /*cancel*/) {
  // The unload ends the timer: its one tick has done the work.
  Timer1->SetInterval(0);
}

void frm_Timer::Timer1_Timer() {
  // The work runs on the tick, and the window closes itself afterwards even when a file failed.
  TranslateAllFiles(databases_);
  Unload();
}

void frm_Timer::TranslateAllFiles(frm_Databases& listWindow) {
  try {
    const forms::ListBox* list = listWindow.lst_databases;
    const int count = list->ListCount();
    QString message;
    for (int i = 0; i < count; ++i) {
      const QString path = list->List(i);
      // Empty entries and absent or hidden files are skipped without a message.
      if (path.isEmpty() || !FileFound(path)) continue;
      RefreshMessage(path);
      if (!LanguageQueries(session_, path, TranslationLanguage) && IsDebugMode()) {
        // Only the last failure is kept, and only in debug mode; one box then names it.
        message = QStringLiteral("Couldn't translate ") + path;
      }
    }
    if (!message.isEmpty()) suite::MsgBox(message, suite::kButtonsOk + suite::kIconInformation, kAppTitle);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("frm_timer"));
  }
}

void frm_Timer::RefreshMessage(const QString& msg) {
  // repaint paints at once, since this loop keeps the event loop from running until every file is
  // done.
  lbl_message->SetCaption(msg);
  repaint();
}

}  // namespace update
