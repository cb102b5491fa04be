#pragma once
// One call of a component with all its arguments, as the scripted doubles record them and as the
// dialog transcript writes them.
//
// Escaped text form (transcript lines, error-log lines): a field is its text with "\" written as
// "\\", TAB as "\t", LF as "\n", CR as "\r" and any other character below 0x20 as "\xHH" (two
// hex digits), so a field never holds a TAB or a line break. Booleans are written "True" or
// "False", numbers in decimal.
#include "platform/suite/Components.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace suite {

struct MessageBoxCall {
  QString prompt;
  int buttons = 0;
  QString title;
  QString heading;
  QString detail;
  int style = 0;
  std::uint8_t reserved = 0;
  bool launchFlag = false;
  bool plain = false;  // the plain box: prompt, buttons (icon included) and title only
};

enum class InputKind { kLimited, kSecond, kPlain };

struct InputBoxCall {
  InputKind kind = InputKind::kPlain;
  QString prompt;
  QString title;
  QString defaultText;
  int a = 0;
  int b = 0;
  QString c;
  int d = 0;
  int maxLength = 0;  // length-limited operation only
  QString e;
  bool flag = false;
};

struct ErrorReport {
  QString description;
  int number = 0;
  QString sourceAndProcedure;
  QString extra;
  QString program;
  int severity = 0;
  bool flag = false;
};

// The set of buttons a call offers (the plain box carries its icon in the same number).
int ButtonSet(const MessageBoxCall& call);

QString EscapeField(const QString& text);
// The inverse of EscapeField; an unknown or cut escape is kept as it stands.
QString UnescapeField(const QString& text);

// A record as TAB-separated escaped fields, the kind first:
//   MsgBox  prompt buttons title heading detail style reserved launchFlag
//   PlainMsgBox  prompt buttons title
//   InputLimited prompt title default a b c d maxLength e flag
//   InputSecond / InputPlain  prompt title default a b c d e flag
QString FormatCall(const MessageBoxCall& call);
QString FormatCall(const InputBoxCall& call);
QString KindName(InputKind kind);

// Components that hand each call, as a record, to a function (the scripted mode and the doubles).
std::unique_ptr<MessageBoxComponent> MessageBoxFromFunction(std::function<int(const MessageBoxCall&)> answer);
std::unique_ptr<InputBoxComponent> InputBoxFromFunction(std::function<QString(const InputBoxCall&)> answer);
std::unique_ptr<ErrorLogComponent> ErrorLogFromFunction(std::function<void(const ErrorReport&)> record);

}  // namespace suite
