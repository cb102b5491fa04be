#pragma once
// The About page (frame 7) of the settings window: the installed suite's version, the data
// set's version, the machine's memory, the firm and its catch phrase, and the button of the
// dialog "System Information". The page is read afresh each time it is shown; its design is the
// window's own (DesignVersionPage, frm_setup.h).

namespace settings {

class frm_setup;

// Each time the page is shown: the memory figures, the version and date of the suite's menu
// program "korimo" in the program directory (this program's file when that is not installed), the
// farm data set's version, the catch phrase and the firm. Every step that fails is passed over
// and leaves its box as it was.
void FillVersionPage(frm_setup& frm);

}  // namespace settings
