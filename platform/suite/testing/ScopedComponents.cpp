#include "platform/suite/testing/ScopedComponents.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

void FailUnexpected(const QString& text) { ADD_FAILURE() << "unexpected call: " << text.toStdString(); }
void FailRefused(const QString& text) { ADD_FAILURE() << "box shown while " << text.toStdString(); }

}  // namespace

void ExpectShowAllowed(const QString& callText) {
  if (const QString why = ShowRefusal(); !why.isEmpty()) FailRefused(why + QStringLiteral(": ") + callText);
}

ScopedComponents::ScopedComponents()
    : previousMessageBox_(CurrentMessageBoxFactory()),
      previousInputBox_(CurrentInputBoxFactory()),
      previousErrorLog_(CurrentErrorLogFactory()),
      previousHelp_(CurrentHelpViewerFactory()),
      previousMenus_(CurrentMenuProviderFactory()) {
  messageBox.SetUnexpectedHandler(FailUnexpected);
  inputBox.SetUnexpectedHandler(FailUnexpected);
  messageBox.SetRefusedHandler(FailRefused);
  inputBox.SetRefusedHandler(FailRefused);
  SetMessageBoxFactory([box = messageBox] { return box.MakeComponent(); });
  SetInputBoxFactory([box = inputBox] { return box.MakeComponent(); });
  SetErrorLogFactory([log = errorLog] { return log.MakeComponent(); });
  SetHelpViewerFactory([viewer = help] { return viewer.MakeComponent(); });
}

ScopedComponents::~ScopedComponents() {
  SetMessageBoxFactory(previousMessageBox_);
  SetInputBoxFactory(previousInputBox_);
  SetErrorLogFactory(previousErrorLog_);
  SetHelpViewerFactory(previousHelp_);
  SetMenuProviderFactory(previousMenus_);
  if (requireAllAnswersUsed) {
    EXPECT_EQ(messageBox.PendingAnswers(), 0) << "message box answers left unused";
    EXPECT_EQ(inputBox.PendingAnswers(), 0) << "input box answers left unused";
  }
}

void ScopedComponents::UseMenus(const MenuData& data, int launchOption) {
  SetMenuProviderFactory([data, launchOption] { return MakeMenuProvider(data, launchOption); });
}

}  // namespace suite
