#pragma once
// The update program's windows as the core calls them (UpdateWindows): the status window, the
// progress window of a rebuild and the translation window. main.cpp hands one to the session.
#include "update/driver/UpdateWindows.h"

namespace update {

class KorimoUpdateWindows : public UpdateWindows {
 public:
  void ShowStatusWindow(UpdateSession& session, std::function<void()> run) override;
  ProgressDisplay& OpenProgress(UpdateSession& session) override;
  void CloseProgress(UpdateSession& session, ProgressDisplay& display) override;
  void ShowTranslation(UpdateSession& session, const QString& heading,
                       const std::function<void(TranslationDisplay&)>& translate) override;
};

}  // namespace update
