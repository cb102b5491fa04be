#pragma once
// Scripted mode: with KORIMO_DIALOG_SCRIPT=<answers file> in the environment, every message box
// and input box of the program is answered from that file, in order, without showing anything
// (no display is needed), and with KORIMO_DIALOG_TRANSCRIPT=<file> each call is appended to the
// transcript. The default factories of Components.h install it when the variable is set.
//
// Answers file, one answer per line (UTF-8); blank lines and lines starting with "#" are skipped:
//   a message box answer: OK, Cancel, Abort, Retry, Ignore, Yes, No (any case) or its number 1-7;
//   an input box answer: "=" followed by the text in the escaped form of Calls.h ("=" alone is
//   the empty text).
// An answer of the wrong kind, or a button that the box does not offer, is a mismatch: the line is
// used up and the box answers as when dismissed. With the answers used up, a box answers as when
// dismissed: DismissAnswer(buttons) (2 where there is Cancel, 7 for Yes/No, 1 for OK only), ""
// for an input box.
//
// Transcript, one call per line, appended (so programs started by the program add theirs):
//   <FormatCall of the call> TAB "=>" TAB <answer> TAB <origin>
// where the answer is the button number or the escaped text, and origin is "script",
// "unscripted" (answers used up) or "mismatch: <the script line, escaped>".
// Each process reads the answers file from its start.
#include "platform/suite/Calls.h"
#include "platform/suite/Components.h"


#include <memory>
#include <optional>

namespace suite {

// The button number of a script answer ("Yes", "6" ...); nullopt when it names none.
std::optional<int> ParseButtonAnswer(const QString& text);

class DialogScript {
 public:
  // An unreadable answers file gives no answers; an empty transcript path writes none.
  DialogScript(const QString& scriptPath, QString transcriptPath);

  int AnswerMessageBox(const MessageBoxCall& call);
  QString AnswerInputBox(const InputBoxCall& call);
  int Remaining() const;

  // The script named by the environment, shared by all boxes of the process while the variables
  // stay the same; nullptr when KORIMO_DIALOG_SCRIPT is not set.
  static std::shared_ptr<DialogScript> FromEnvironment();

 private:
  std::optional<QString> Next();
  void Write(const QString& call, const QString& answer, const QString& origin);

  QStringList answers_;
  qsizetype next_ = 0;
  QString transcriptPath_;
};

std::unique_ptr<MessageBoxComponent> MakeScriptMessageBox(std::shared_ptr<DialogScript> script);
std::unique_ptr<InputBoxComponent> MakeScriptInputBox(std::shared_ptr<DialogScript> script);

}  // namespace suite
