/*
 * Opens the update program's windows for a session. The status window is modeless: it takes the
 * run callback and is stored as the session's StatusWindow. The progress window is loaded and
 * returned as a ProgressDisplay. The translation window is shown modally, so the call blocks until
 * that window unloads.
 */
#include "update/windows/KorimoUpdateWindows.h"

#include "update/driver/UpdateSession.h"
#include "update/windows/frm_Timer.h"
#include "update/windows/frm_icon.h"
#include "update/windows/frm_progress.h"

#include <utility>

namespace update {

void KorimoUpdateWindows::ShowStatusWindow(UpdateSession& session, std::function<void()> run) {
  auto* window = new frm_icon(session, std::move(run));
  session.StatusWindow = window;
  window->Show(forms::vbModeless);
}

ProgressDisplay& KorimoUpdateWindows::OpenProgress(UpdateSession& session) {
  auto* window = new frm_progress(session);
  // Because the window deletes itself on unload, the Unload in CloseProgress also frees it.
  window->SetDeleteOnUnload(true);
  window->Load();
  return *window;
}

void KorimoUpdateWindows::CloseProgress(UpdateSession& /*session*/, ProgressDisplay& display) {
  // Only a frm_progress is unloaded; any other display passed in is left open.
  if (auto* window = dynamic_cast<frm_progress*>(&display)) window->Unload();
}

void KorimoUpdateWindows::ShowTranslation(UpdateSession& session, const QString& heading,
                                          const std::function<void(TranslationDisplay&)>& translate) {
  frm_Timer translation(session, heading, translate);
  translation.Show(forms::vbModal);
}

}  // namespace update
