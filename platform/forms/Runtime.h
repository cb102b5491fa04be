#pragma once
// The window runtime's application-wide services: the loaded forms and the end of the program,
// DoEvents, the screen's mouse pointer, and the focus and key handling that raises the controls'
// events in the old order:
//   - focus moving from control A to control B (same window): A.Validate(cancel) when B causes
//     validation; cancel keeps the focus on A and nothing else is raised; otherwise A.LostFocus,
//     then B.GotFocus. The application losing and regaining the focus raises nothing.
//   - a key: the form's KeyDown when its KeyPreview is on, then the control's KeyDown (a key code
//     set to 0 swallows the key); Enter / Escape then go to the form's Default / Cancel button;
//     then the form's KeyPress (with KeyPreview) and the control's KeyPress (0 swallows the
//     character, another code replaces it).
//   - a key in a window of its own shown over a form (a message box, an input box, any dialog)
//     is that window's alone: the form's KeyPreview and its Default / Cancel buttons take only
//     the keys of the form's own window and of the pop-ups its controls open (menus, lists).
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

#include "platform/vb/VbError.h"

class QWidget;

namespace forms {

class Form;

// Lets every pending event run, then returns.
void DoEvents();

// What a program calls before it makes its application object: its event loop is Qt's own, not
// GLib's. GLib's loop is woken by a write to its wake-up file for every event Qt posts (and every
// widget made posts one, so a window of thirty controls makes thirty writes); Qt's own is woken
// once until it next runs. Nothing the programs use needs GLib's loop: they show no GTK dialogs.
// A QT_NO_GLIB the user has set is kept (set empty, it keeps GLib's loop); one set here is taken
// out of the environment again when the application object exists, so that the programs this one
// starts (the menus' outside programs among them) choose their own loop.
void UseQtEventLoop();

// What a program calls before it makes its application object, with its argv[0]: where the window
// system cannot be reached (no display for "-platform xcb" or the default platform), Qt ends the
// program with an abort and a core dump; this one says so in plain words on standard error, with
// what Qt reported, and ends with exit status 1 instead. Any other fatal message of Qt goes on as
// before.
void LeaveClearlyWithoutDisplay(const char* programPath);

// Mouse pointers of Screen.MousePointer.
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbCrosshair = 2;
inline constexpr int vbIbeam = 3;
inline constexpr int vbSizeAll = 5;
inline constexpr int vbSizeNESW = 6;
inline constexpr int vbSizeNS = 7;
inline constexpr int vbSizeNWSE = 8;
inline constexpr int vbSizeWE = 9;
inline constexpr int vbUpArrow = 10;
inline constexpr int vbHourglass = 11;
inline constexpr int vbNoDrop = 12;
inline constexpr int vbArrowHourglass = 13;
inline constexpr int vbArrowQuestion = 14;

struct Screen {
  static int MousePointer();
  // Any pointer but vbDefault overrides the cursor of every window; vbDefault gives the windows
  // their own cursors back.
  static void SetMousePointer(int pointer);
};

// Sets the screen's mouse pointer for a scope and puts the previous one back at its end.
class MousePointer {
 public:
  explicit MousePointer(int pointer = vbHourglass);
  ~MousePointer();
  MousePointer(const MousePointer&) = delete;
  MousePointer& operator=(const MousePointer&) = delete;

 private:
  int previous_;
};

// What ends the program once the last loaded form has unloaded. The default quits the
// application's event loop once the code that unloaded that form has run to its end (control is
// back in the event loop it ran in): a box it shows after the unload waits on the user, and a form
// it loads meanwhile keeps the program running. Tests put their own, which runs at the unload.
// An empty function restores the default. Returns the action that was in force.
std::function<void()> SetQuitAction(std::function<void()> action);

// The loaded forms, in the order they were loaded.
QList<Form*> Forms();
// Unloads every loaded form from code, the last loaded first; returns false when one refused
// (the others stay unloaded). An error of a form's unload events goes to the handler of errors
// that escape an event (HandleEscapedError, below), and that form counts as one that refused.
bool UnloadAllForms();
// The form of the program that was active last (also while another application is in front).
Form* ActiveForm();

// What happens to an error that escapes an event handler of the program (one no handler of its
// own caught): the error, and the event it escaped ("Click", "Form_Load" ...). An error is never
// passed into Qt's event loop; the program goes on. The programs' start-up (CommonCode's
// StartProgram) installs a handler that reports it as the old programs' handlers did; until then
// it is written to the diagnostic output. Other exceptions arrive as error 51 (bad_alloc as 7)
// with their text. Returns the handler that was in force; an empty function restores the default.
using UnhandledErrorHandler = std::function<void(const vb::VbError& error, const QString& event)>;
UnhandledErrorHandler SetUnhandledErrorHandler(UnhandledErrorHandler handler);
// Hands the exception being handled to that handler; call it inside a catch block. Never throws.
void HandleEscapedError(const char* event) noexcept;

// The user's actions, numbered as they begin. A press of a mouse button or of a key in one of the
// program's windows, and a request to close one, begins a new action; work that no window event
// starts (a step of an unattended run, each test) begins one itself. What tells the user of a
// failure tells each failure once per action, however often a loop reports it.
std::uint64_t CurrentUserAction();
void BeginUserAction();

// The program's help file (its old name, e.g. "<help folder>\Korimo.chm"; "" for none) and what
// opens it. F1 pressed in a form, when neither its key preview nor the control used the key,
// opens the help file at the form's help context id (its contents for 0) through the handler;
// nothing happens without a file or a handler. CommonCode's StartProgram installs the handler.
void SetAppHelpFile(const QString& helpFile);
QString AppHelpFile();
using HelpRequestHandler = std::function<void(const QString& helpFile, int contextId)>;
// Returns the handler that was in force; an empty function removes it.
HelpRequestHandler SetHelpRequestHandler(HelpRequestHandler handler);

// A widget that ends or drops an entry of its own with Enter and Escape (a grid's cell editor)
// keeps them while set: the form's Default and Cancel buttons do not take them. The form's key
// preview still sees them first.
void SetKeepsDialogKeys(QWidget* widget, bool keeps);

// A control whose pop-up is open while set, the keys typed into the pop-up arriving at the control
// (a date box's calendar, which never takes the keyboard from the form): Enter and Escape typed in
// the control are the pop-up's, as in a pop-up window of the form (a drop-down list, a menu), and
// neither the form's key preview nor its Default and Cancel buttons see them.
void SetPopupOpen(QWidget* widget, bool open);

// Installs the focus and key handling. Forms and controls do it on their creation.
void InstallRuntime();

}  // namespace forms
