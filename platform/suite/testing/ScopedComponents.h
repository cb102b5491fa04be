#pragma once
// For tests: installs the scripted doubles as the component factories for the life of the object
// and puts the previous factories back afterwards. An unexpected message or input box (no answer
// queued) fails the running test with the call's text; answers still queued when the object goes
// fail it too, unless requireAllAnswersUsed is cleared. A box the process's show check refuses
// (suite::SetShowCheck; the tests' main refuses boxes while a database transaction is open) fails
// the running test with the check's reason and the box's text.
//
//   suite::ScopedComponents components;
//   components.messageBox.Answer(suite::kAnswerYes);
//   ... code under test ...
//   EXPECT_EQ(components.messageBox.Calls().at(0).heading, "Please Confirm");
#include "platform/suite/Help.h"
#include "platform/suite/MenuProvider.h"
#include "platform/suite/Scripted.h"

namespace suite {

// Fails the running test when the process's show check refuses a box now (ShowRefusal), with
// the reason and callText, as a refused box of the doubles does: for what stands in for any other
// box or modal window (an editor's double, a modal window of the program).
void ExpectShowAllowed(const QString& callText);

class ScopedComponents {
 public:
  ScopedComponents();
  ~ScopedComponents();
  ScopedComponents(const ScopedComponents&) = delete;
  ScopedComponents& operator=(const ScopedComponents&) = delete;

  ScriptedMessageBox messageBox;
  ScriptedInputBox inputBox;
  RecordingErrorLog errorLog;
  RecordingHelpViewer help;
  bool requireAllAnswersUsed = true;

  // Menus from the given data (launch option as given, 0: the data's default) for the life of
  // the object.
  void UseMenus(const MenuData& data, int launchOption = 0);

 private:
  MessageBoxFactory previousMessageBox_;
  InputBoxFactory previousInputBox_;
  ErrorLogFactory previousErrorLog_;
  HelpViewerFactory previousHelp_;
  MenuProviderFactory previousMenus_;
};

}  // namespace suite
