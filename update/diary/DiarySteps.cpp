/*
 * Turns the diary conversion into an update step. The step shows progress on the session's status
 * window, runs a silent conversion and shows its message afterwards. The installer binds that step
 * into the table and always reports success.
 */
#include "update/diary/DiarySteps.h"

#include "update/diary/cls_DiaryUpdate.h"

namespace update {

namespace {

// With no status window the text is dropped, so the conversion runs the same either way.
void ShowAction(UpdateSession& session, const QString& text) {
  StatusDisplay* window = session.StatusWindow;
  if (window == nullptr) return;
  window->SetAction(text);
  window->Repaint();
}

}  // namespace

void ConvertDiaryToGrid(UpdateSession& session, const QString& DiaryFile, const QString& FarmFile) {
  ShowAction(session, QStringLiteral("Converting Diary to grid"));
  QString message;
  {
    // The object lives only inside this scope, so it is gone before the final action line is
    // shown.
    cls_DiaryUpdate conversion(session);
    conversion.gSilent = true;
    conversion.RunConvert(DiaryFile, FarmFile);
    message = conversion.gMsg;
  }
  ShowAction(session, QStringLiteral("Converting Diary to grid:") + message);
}

void InstallDiarySteps(UpdateSteps& steps) {
  // The sequence reads no result of it: the data set is done whatever the conversion did.
  steps.ConvertDiaryToGrid = [](UpdateSession& session, const QString& DiaryFile, const QString& FarmFile) {
    ConvertDiaryToGrid(session, DiaryFile, FarmFile);
    return true;
  };
}

}  // namespace update
