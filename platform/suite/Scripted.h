#pragma once
// Test doubles of the outside components: they record every call with all its arguments and
// answer from a queue. A call with the queue empty is unexpected: it goes to the unexpected-call
// handler (by default a warning; the testing library's installer fails the running test with the
// call's text) and answers as a dismissed box (DismissAnswer, "" for input).
//
// Before it answers, each double asks the process's show check why no box may be shown now: a
// call made then goes to the refused-call handler (by default a warning; the testing library's
// installer fails the running test, naming the box's text). The tests' main sets the check: no
// box while a database transaction is open, which would keep its files locked while the user
// reads.
//
// Each double hands out components (MakeComponent) that share its state, so it can stand behind
// a factory that creates one component per call.
#include "platform/suite/Calls.h"
#include "platform/suite/Components.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace suite {

using UnexpectedCallHandler = std::function<void(const QString& callText)>;

// Why no box may be shown now, "" when one may. Process-wide; empty: every box may be shown.
using ShowCheck = std::function<QString()>;
void SetShowCheck(ShowCheck check);
ShowCheck CurrentShowCheck();
// What the show check says now: why no box may be shown, "" when one may (or no check is set).
// Whatever stands in for a box or a modal window asks it (the doubles here, the editors'
// recording doubles, the tests' watch over modal windows).
QString ShowRefusal();

class ScriptedMessageBox {
 public:
  ScriptedMessageBox();
  ScriptedMessageBox& Answer(int answer);
  ScriptedMessageBox& Answers(std::initializer_list<int> answers);
  const std::vector<MessageBoxCall>& Calls() const;
  int PendingAnswers() const;
  void SetUnexpectedHandler(UnexpectedCallHandler handler);
  // Given the show check's reason, a colon and the call's text.
  void SetRefusedHandler(UnexpectedCallHandler handler);
  std::unique_ptr<MessageBoxComponent> MakeComponent() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class ScriptedInputBox {
 public:
  ScriptedInputBox();
  ScriptedInputBox& Answer(const QString& text);
  const std::vector<InputBoxCall>& Calls() const;
  int PendingAnswers() const;
  void SetUnexpectedHandler(UnexpectedCallHandler handler);
  void SetRefusedHandler(UnexpectedCallHandler handler);
  std::unique_ptr<InputBoxComponent> MakeComponent() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class RecordingErrorLog {
 public:
  RecordingErrorLog();
  const std::vector<ErrorReport>& Reports() const;
  std::unique_ptr<ErrorLogComponent> MakeComponent() const;

 private:
  std::shared_ptr<std::vector<ErrorReport>> reports_;
};

}  // namespace suite
