#pragma once
// The main wage window's receiver of the address book's message: while the window is loaded it
// listens on the suite's link under its title "Rovevudo"; the registered message
// "MSG_TESTMESSAGE" makes the address it carries the window's employee.
#include "platform/link/Link.h"

#include <cstdint>
#include <optional>

namespace wagebook {

class frmWage;

// Starts the window's endpoint (its lifetime is the window's); returns its handle, 0 when the
// link cannot listen. A second call leaves the running endpoint.
krlink::WindowHandle HookWageWindow(frmWage& window);
// Stops the window's endpoint; the window is then no longer found by its title.
void UnhookWageWindow(frmWage& window);
// The endpoint's handler: the registered message goes to the window's GotMessage and is
// answered 0; any other message is left to the endpoint's own handling (nullopt).
std::optional<std::int64_t> WageWindowProc(frmWage& window, krlink::MessageId message, std::int64_t wParam,
                                           std::int64_t lParam);

}  // namespace wagebook
