// The main window until the full wage window takes its place.
#pragma once

namespace forms {
class Form;
}

namespace wagebook {

class WageSession;

// A new interim wage window on the session's control set; it deletes itself when unloaded.
forms::Form* CreateInterimWageWindow(WageSession& session);

}  // namespace wagebook
