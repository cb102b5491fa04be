#pragma once
// Messages between the suite's programs, standing in for the old window functions. (The namespace
// is krlink: POSIX already has a function named link.)
//
// A program's top-level window that wants messages listens on a local socket (WindowEndpoint,
// or HookWindow for a window without a widget). Sockets live in a per-user folder that only the
// user can enter (LinkFolder), one per window, named "w<pid>-<serial>-<title hash>". A window
// handle is an opaque 64-bit id: the process id in the high 32 bits, a per-process serial in the
// low ones; 0 is no window. Messages carry only integers (Frame.h); both ends check that the
// other end runs as the same user, and a malformed message is dropped.
//
// Like the old functions, everything here runs on the UI thread and SendMessage blocks it until
// the receiver's handler has run. A program waiting in SendMessage does not answer messages sent
// to its own windows meanwhile, so two programs must not send to each other at the same moment.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace krlink {

using WindowHandle = std::uint64_t;
using MessageId = std::uint32_t;

// The built-in messages every endpoint answers: close the window (the old WM_CLOSE), and bring
// the window forward in its normal (restored) state.
constexpr MessageId kWmClose = 0x0010;
constexpr MessageId kMsgActivate = 0x8001;

// The id of a registered message: the same name (letter case not regarded) gives the same id
// in every process, in 0xC000..0xFFFF; "" gives 0.
MessageId RegisterWindowMessage(const QString& name);

// A handler of a window's messages: returns the result of a message it handled, nullopt to let
// the window's built-in handling run (close, activate; 0 for any other message).
using Handler = std::function<std::optional<std::int64_t>(MessageId message, std::int64_t wParam, std::int64_t lParam)>;

// The per-user folder of the sockets: $KORIMO_LINK_DIR, else $XDG_RUNTIME_DIR/korimo-link, else
// /tmp/korimo-link-<uid>. Created with mode 0700 when missing; refused ("" and a reason) unless
// it is a real folder (not a link) owned by the user with no rights for group or others.
QString LinkFolder(QString* error = nullptr);
bool CheckPrivateFolder(const QString& path, QString* error = nullptr);

// The first top-level window whose title is exactly `title`; 0 when none is alive. Socket files
// of windows whose process has ended are removed on the way.
WindowHandle FindWindow(const QString& title);

// Sends the message and returns the receiver's result once its handler has run; 0 at once when
// the window does not exist (nothing is sent).
std::int64_t SendMessage(WindowHandle window, MessageId message, std::int64_t wParam, std::int64_t lParam);

// Starts listening as a window titled `title` whose messages go to the handler; 0 when the link
// folder is refused. UnhookWindow stops it.
WindowHandle HookWindow(const QString& title, Handler handler);
void UnhookWindow(WindowHandle window);

struct WindowInfo {
  WindowHandle parent = 0;  // top-level windows have none
  WindowHandle owner = 0;   // non-zero for a window owned by another (a dialog)
  bool visible = false;
  bool minimized = false;
  std::uint32_t style = 0;
  QString title;
  QString className;
  std::int64_t processId = 0;
};

bool IsWindow(WindowHandle window);
// False, with `info` untouched, when the window does not exist.
bool GetWindowInfo(WindowHandle window, WindowInfo& info);
// The title; "" when the window does not exist.
QString GetWindowTitle(WindowHandle window);
// A window with a non-empty title that is visible and has no owner.
bool IsTaskWindow(WindowHandle window);
// The first window of the process (in the order its windows were created) that is a task
// window and whose title does not start with "VBBubble"; 0 when there is none.
WindowHandle FindProcessWindow(std::int64_t processId);
// Asks the window to close (the receiver closes it before the call returns); handle 0 sends
// nothing.
void CloseAppWindow(WindowHandle window);
// Restores and brings forward a task window whose title contains `titlePart` (letter case
// counts); any other window is left alone.
void ActivateAppWindow(const QString& titlePart, WindowHandle window);

// Whether the process runs (an ended process that is not yet reaped counts as gone).
bool IsProcessAlive(std::int64_t processId);
// The file name of the program the process runs ("KRAddressBook"); "" when it has ended.
QString ProcessProgramName(std::int64_t processId);

}  // namespace krlink
