#pragma once
// The runtime's one application-wide object: the loaded forms, the active form, the quit
// action, and the key and focus handling described in Runtime.h.
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace forms {

class Control;
class Form;

namespace detail {

class Engine : public QObject {
 public:
  static Engine& Get();

  bool eventFilter(QObject* watched, QEvent* event) override;

  void NoteLoaded(Form* form);
  void NoteUnloaded(Form* form);  // ends the program after the last one
  void NoteDestroyed(Form* form);
  void NoteActivated(Form* form);
  // A form is being painted. The first time, a program started with KORIMO_FIRST_PAINT set
  // writes "first paint" on its standard output once the window is drawn (a measurement of its
  // start from outside), and with the value "quit" then unloads its forms as the user would.
  void NotePainted();

  QList<Form*> Loaded() const;
  Form* LastActive() const;
  std::function<void()> SetQuitAction(std::function<void()> action);
  int mousePointer = 0;
  bool cursorPushed = false;

  // Runs an event handler; an error escaping it is logged, never passed into Qt.
  static void Guard(const char* what, const std::function<void()>& handler);

 private:
  explicit Engine(QObject* parent);
  void OnFocusChanged(QWidget* old, QWidget* now);
  // form: the form the receiver is in or is shown over; formsOwnKey: the receiver is in the
  // form's own window (not in a box over it).
  bool OnKeyPress(QWidget* receiver, Form* form, bool formsOwnKey, Control* control, QKeyEvent* event);
  bool OnKeyRelease(Form* form, Control* control, QKeyEvent* event);
  // The default ending after the last form's unload: once the code that unloaded it has run.
  void QuitOnceRun();

  QList<QPointer<Form>> loaded_;
  QPointer<Form> lastActive_;
  std::function<void()> quit_;
  QPointer<QObject> pendingQuit_;  // the ending QuitOnceRun waits with
  QPointer<QWidget> focusControl_;  // the control that had the focus last
  bool restoringFocus_ = false;
  bool painted_ = false;
  // The key event handled last, to tell its passing on to the parents from a new event.
  struct KeySignature {
    const QEvent* event = nullptr;
    int type = 0;
    int key = 0;
    int modifiers = 0;
    quint64 timestamp = 0;
    bool operator==(const KeySignature&) const = default;
  };
  static KeySignature SignatureOf(const QKeyEvent* event);
  KeySignature lastKey_;
  QPointer<QWidget> lastKeyReceiver_;
  bool resending_ = false;
};

// A slot for a signal of the user's doing that raises an event: its errors stop at the slot.
template <class F>
auto Guarded(const char* what, F handler) {
  return [what, handler](auto&&...) { Engine::Guard(what, handler); };
}

// A text set from code that is wider than its box shows from its first letter (the caret at 0);
// one that fits, or a box being typed in, keeps its caret.
void ShowTextStart(QLineEdit* edit);

}  // namespace detail
}  // namespace forms
