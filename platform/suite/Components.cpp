/*
 * Builds each component on demand. An installed factory wins. For the two boxes, a dialog script
 * named by the environment comes next. Real Qt dialogs are built only when a QApplication exists;
 * otherwise the result is nullptr. The error log falls back to a file log. Each factory lives in a
 * slot that the Set... functions fill or clear and the Current... functions read back.
 */
#include "platform/suite/Components.h"

#include "platform/suite/Dialogs.h"
#include "platform/suite/DialogScript.h"
#include "platform/suite/ErrorLog.h"
#include "platform/suite/internal/FactorySlot.h"

#include <QApplication>

namespace suite {
namespace {

FactorySlot<MessageBoxFactory> messageBoxSlot;
FactorySlot<InputBoxFactory> inputBoxSlot;
FactorySlot<ErrorLogFactory> errorLogSlot;

// Dialogs need a widget application; a program without one gets no box rather than a crash.
bool CanShowDialogs() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

std::unique_ptr<MessageBoxComponent> CreateMessageBox() {
  // An empty function from the slot means the default is in force, so control falls through to the
  // default choices.
  if (MessageBoxFactory factory = messageBoxSlot.Get()) return factory();
  if (std::shared_ptr<DialogScript> script = DialogScript::FromEnvironment()) return MakeScriptMessageBox(script);
  if (!CanShowDialogs()) return nullptr;
  return std::make_unique<QtMessageBox>();
}

std::unique_ptr<InputBoxComponent> CreateInputBox() {
  if (InputBoxFactory factory = inputBoxSlot.Get()) return factory();
  if (std::shared_ptr<DialogScript> script = DialogScript::FromEnvironment()) return MakeScriptInputBox(script);
  if (!CanShowDialogs()) return nullptr;
  return std::make_unique<QtInputBox>();
}

std::unique_ptr<ErrorLogComponent> CreateErrorLog() {
  if (ErrorLogFactory factory = errorLogSlot.Get()) return factory();
  return std::make_unique<FileErrorLog>();
}

int MsgBox(const QString& prompt, int buttons, const QString& title) {
  if (std::unique_ptr<MessageBoxComponent> box = CreateMessageBox()) return box->ShowPlain(prompt, buttons, title);
  // With no component the caller still gets the dismissed-box answer for its set: 36 masks to 4
  // (Yes/No) and answers 7.
  return DismissAnswer(buttons & kButtonsMask);
}

void SetMessageBoxFactory(MessageBoxFactory factory) { messageBoxSlot.Set(std::move(factory)); }
void SetInputBoxFactory(InputBoxFactory factory) { inputBoxSlot.Set(std::move(factory)); }
void SetErrorLogFactory(ErrorLogFactory factory) { errorLogSlot.Set(std::move(factory)); }

MessageBoxFactory CurrentMessageBoxFactory() { return messageBoxSlot.Get(); }
InputBoxFactory CurrentInputBoxFactory() { return inputBoxSlot.Get(); }
ErrorLogFactory CurrentErrorLogFactory() { return errorLogSlot.Get(); }

}  // namespace suite
