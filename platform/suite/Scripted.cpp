#include "platform/suite/Scripted.h"

#include <QDebug>

namespace suite {
namespace {

void WarnUnexpected(const QString& text) { qWarning().noquote() << "unexpected call:" << text; }
void WarnRefused(const QString& text) { qWarning().noquote() << "box shown while" << text; }

ShowCheck& ShowCheckSlot() {
  static ShowCheck check;
  return check;
}

}  // namespace

void SetShowCheck(ShowCheck check) { ShowCheckSlot() = std::move(check); }

ShowCheck CurrentShowCheck() { return ShowCheckSlot(); }

QString ShowRefusal() {
  const ShowCheck& check = ShowCheckSlot();
  return check ? check() : QString();
}

// Named rather than anonymous: the two doubles' states, declared in the header, derive from it.
namespace scripted {

// The common part of the two answering doubles: calls, queue and the unexpected-call handler.
template <typename Call, typename Reply>
struct Queue {
  std::vector<Call> calls;
  std::deque<Reply> answers;
  UnexpectedCallHandler unexpected = WarnUnexpected;
  UnexpectedCallHandler refused = WarnRefused;

  Reply Take(const Call& call, Reply dismissed) {
    if (refused) {
      if (const QString why = ShowRefusal(); !why.isEmpty()) refused(why + QStringLiteral(": ") + FormatCall(call));
    }
    calls.push_back(call);
    if (answers.empty()) {
      if (unexpected) unexpected(FormatCall(call));
      return dismissed;
    }
    Reply answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace scripted

struct ScriptedMessageBox::State : scripted::Queue<MessageBoxCall, int> {};
struct ScriptedInputBox::State : scripted::Queue<InputBoxCall, QString> {};

ScriptedMessageBox::ScriptedMessageBox() : state_(std::make_shared<State>()) {}

ScriptedMessageBox& ScriptedMessageBox::Answer(int answer) {
  state_->answers.push_back(answer);
  return *this;
}

ScriptedMessageBox& ScriptedMessageBox::Answers(std::initializer_list<int> answers) {
  for (int answer : answers) Answer(answer);
  return *this;
}

const std::vector<MessageBoxCall>& ScriptedMessageBox::Calls() const { return state_->calls; }
int ScriptedMessageBox::PendingAnswers() const { return static_cast<int>(state_->answers.size()); }
void ScriptedMessageBox::SetUnexpectedHandler(UnexpectedCallHandler handler) { state_->unexpected = std::move(handler); }
void ScriptedMessageBox::SetRefusedHandler(UnexpectedCallHandler handler) { state_->refused = std::move(handler); }

std::unique_ptr<MessageBoxComponent> ScriptedMessageBox::MakeComponent() const {
  return MessageBoxFromFunction(
      [state = state_](const MessageBoxCall& call) { return state->Take(call, DismissAnswer(ButtonSet(call))); });
}

ScriptedInputBox::ScriptedInputBox() : state_(std::make_shared<State>()) {}

ScriptedInputBox& ScriptedInputBox::Answer(const QString& text) {
  state_->answers.push_back(text);
  return *this;
}

const std::vector<InputBoxCall>& ScriptedInputBox::Calls() const { return state_->calls; }
int ScriptedInputBox::PendingAnswers() const { return static_cast<int>(state_->answers.size()); }
void ScriptedInputBox::SetUnexpectedHandler(UnexpectedCallHandler handler) { state_->unexpected = std::move(handler); }
void ScriptedInputBox::SetRefusedHandler(UnexpectedCallHandler handler) { state_->refused = std::move(handler); }

std::unique_ptr<InputBoxComponent> ScriptedInputBox::MakeComponent() const {
  return InputBoxFromFunction([state = state_](const InputBoxCall& call) { return state->Take(call, QString()); });
}

RecordingErrorLog::RecordingErrorLog() : reports_(std::make_shared<std::vector<ErrorReport>>()) {}

const std::vector<ErrorReport>& RecordingErrorLog::Reports() const { return *reports_; }

std::unique_ptr<ErrorLogComponent> RecordingErrorLog::MakeComponent() const {
  return ErrorLogFromFunction([reports = reports_](const ErrorReport& report) { reports->push_back(report); });
}

}  // namespace suite
