#pragma once
// The suite's outside components as the programs see them: the message box, the input box and
// the error log. Each call creates an instance, calls it once and releases it. A factory decides
// what an instance is: the real Qt dialogs, the scripted answers of an unattended run
// (KORIMO_DIALOG_SCRIPT) or a test double.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace suite {

// Button sets and answers, numbered as the old message box numbered them.
enum Buttons : int {
  kButtonsOk = 0,
  kButtonsOkCancel = 1,
  kButtonsAbortRetryIgnore = 2,
  kButtonsYesNoCancel = 3,
  kButtonsYesNo = 4,
  kButtonsRetryCancel = 5,
};
enum Answer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerAbort = 3, kAnswerRetry = 4, kAnswerIgnore = 5,
                    kAnswerYes = 6, kAnswerNo = 7 };
// The icon of the plain message box, added to its buttons as the old box took it.
constexpr int kIconCritical = 16;
constexpr int kIconQuestion = 32;
constexpr int kIconExclamation = 48;
constexpr int kIconInformation = 64;
constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0x70;

class MessageBoxComponent {
 public:
  virtual ~MessageBoxComponent() = default;
  // Returns the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No. Buttons: 0 OK only, 1 OK/Cancel,
  // 3 Yes/No/Cancel, 4 Yes/No.
  virtual int Show(const QString& prompt, int buttons, const QString& title, const QString& heading,
                   const QString& detail, int style, std::uint8_t reserved, bool launchFlag) = 0;
  // The platform's plain message box: the prompt, the buttons with the icon added (kIcon...) and
  // the caption; no heading, no detail. Returns the button pressed. A component without a plain
  // box of its own shows it as its message box.
  virtual int ShowPlain(const QString& prompt, int buttons, const QString& title) {
    return Show(prompt, buttons & kButtonsMask, title, QString(), QString(), 0, 0, false);
  }
};

class InputBoxComponent {
 public:
  virtual ~InputBoxComponent() = default;
  // Each returns the text entered, "" on cancel. The positional values are passed through as given.
  virtual QString ShowLimited(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                              const QString& c, int d, int maxLength, const QString& e, bool flag) = 0;
  virtual QString ShowSecond(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                             const QString& c, int d, const QString& e, bool flag) = 0;
  virtual QString ShowPlain(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                            const QString& c, int d, const QString& e, bool flag) = 0;
};

class ErrorLogComponent {
 public:
  virtual ~ErrorLogComponent() = default;
  // Records one report; never throws and never shows anything.
  virtual void Report(const QString& description, int number, const QString& sourceAndProcedure,
                      const QString& extra, const QString& program, int severity, bool flag) noexcept = 0;
};

using MessageBoxFactory = std::function<std::unique_ptr<MessageBoxComponent>()>;
using InputBoxFactory = std::function<std::unique_ptr<InputBoxComponent>()>;
using ErrorLogFactory = std::function<std::unique_ptr<ErrorLogComponent>()>;

// Creates a new instance; nullptr when the component is not available (callers must not stop
// over that). The default message and input boxes answer from the dialog script when
// KORIMO_DIALOG_SCRIPT is set (see DialogScript.h), else show Qt dialogs; without a
// QApplication there is no box (nullptr). The default error log appends to ErrorLogPath().
std::unique_ptr<MessageBoxComponent> CreateMessageBox();
std::unique_ptr<InputBoxComponent> CreateInputBox();
std::unique_ptr<ErrorLogComponent> CreateErrorLog();

// Replaces the factories (tests and the scripted mode); an empty function restores the default.
void SetMessageBoxFactory(MessageBoxFactory factory);
void SetInputBoxFactory(InputBoxFactory factory);
void SetErrorLogFactory(ErrorLogFactory factory);

// The factories in force (empty while the default is), so an installer can put them back.
MessageBoxFactory CurrentMessageBoxFactory();
InputBoxFactory CurrentInputBoxFactory();
ErrorLogFactory CurrentErrorLogFactory();

// The plain message box of a program (the old MsgBox): prompt, buttons with the icon, caption.
// Returns the button pressed; without a component, the answer of a dismissed box.
int MsgBox(const QString& prompt, int buttons, const QString& title);

// The answer of a box that is closed without a choice: Cancel where the set has it, No for
// Yes/No, Abort for Abort/Retry/Ignore, OK for OK only (and for a set it does not know).
int DismissAnswer(int buttons);
// Whether the answer is one of the buttons of the set.
bool IsOffered(int buttons, int answer);

}  // namespace suite
