#pragma once
// The settings window's routines: its first set-up, showing a page's frame, the keyboard
// shortcuts and title-bar buttons, and the Help menu from the suite's menu provider.
#include <QString>

#include <cstdint>

namespace settings {

class frm_setup;

// The window's first set-up: clears the page-filled flags, fills the Help menu, switches the key
// preview on, sets the budget seasons' range and reads the pages (gSetupSetup). No handler of
// its own: errors reach the window's load.
void SetUpSettingsForm(frm_setup& frm);

// Shows the frame of tab `page` after its page's set-up, focused, at 120/120 twips, and hides
// the frame left (that of tab `previousPage`, -1 for none, or the one its set-up showed instead)
// unless it is the one shown. Errors are reported ("ChangeZOrder") and end it.
void ChangeZOrder(int page, frm_setup& frm, int previousPage);
// Focuses the first control of a frame's page, as its page says.
void FocusPageControl(int frame, frm_setup& frm);

// Ctrl+T: the "Tools" button's action, the key goes on. Ctrl+<a page's Key>: the key is consumed
// and that page's tab chosen (which saves the page left first). Errors reach the caller.
void FormKeyDown(int& KeyCode, int Shift, frm_setup& frm);
// A title-bar button: the "Help" button (3) pops up the Help menu under the button group.
void elsTitleBarClick(int button, frm_setup& frm);

// The Help menu from the provider's items of the group "Help" (letter case counts); element 0 is
// the first item's. gHelpFile names the last item of help type 1. A failure is reported
// ("LoadMenus") and the rest of the menu left out.
void LoadMenus(frm_setup& frm);

// A Help item chosen: its file (FindHelpItem) from the help folder, for help type 1 at the
// window's context id, for 2 with the window's id set to the topic and opened at the context id,
// else at its contents; gHelpShown tells whether a file was found. An item without a file gets
// the plain box "Didn't find the helpfile name for <caption>". Errors come back as
// "SetUpFormRs - HelpMenu" CR LF and their description, with their number.
void HelpMenu(const QString& caption, frm_setup& frm);

}  // namespace settings
