// The main window's suite menus, its title-bar buttons and keys, and help.
//
// The four menus (Modules, Tools, Reports, Help) are filled from the suite's menu provider when
// the main window loads; the window shows no menu bar, its title-bar buttons and Ctrl+M/T/R/H
// pop them up. A Modules, Tools or Reports choice is handed over with its caption: to the suite
// hand-off object when a hosting menu program made one, else to the wage book's own stand-in host
// (MenuHost.h). A Help choice opens a help file.
//
// The routines find the window's menus and buttons by their old names: the menu arrays
// mnu_modules, mnu_tools, mnu_reports, mnu_help (element 0 made with the window) under
// mnu_modulesmain, mnu_toolsmain, mnu_reportsmain, mnu_helpmain, and the title buttons
// els_TitleButton(0-3) inside els_Buttons.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace forms {
class Form;
}

namespace wagebook {

class WageSession;

// The provider's launch option, read and not used. Errors come back as "MapFormRs -
// ReadmenuOptions" CR LF and their description, with their number.
void ReadmenuOptions();

// Fills the four menu arrays from the provider's items. Errors are reported under "LoadMenus";
// the items made before one stay.
void LoadMenus(WageSession& session, forms::Form& window);

// A title-bar button: 0 Modules, 1 Tools, 3 Help pop up their menus under the button; 2 hands
// the program's command text over as a Reports choice. Errors are reported under its name.
void elsTitleBarClick(WageSession& session, std::int16_t Index, forms::Form& window);

// Ctrl with M, T, R or H does what the title buttons 0-3 do. The key code is left as it is.
void FormKeyDown(WageSession& session, std::int16_t KeyCode, std::int16_t Shift, forms::Form& window);

// Menu choices; their errors reach the calling event handler.
void ModulesMenuClick(WageSession& session, std::int16_t Index, forms::Form& window);
void ReportsMenuClick(WageSession& session, std::int16_t Index, forms::Form& window);
void ToolsMenuClick(WageSession& session, std::int16_t Index, forms::Form& window);

// A Help menu choice: opens its help file at the window's help id or at its contents. Errors come
// back as "MapFormRs - HelpMenu" CR LF and their description, with their number.
void HelpMenu(WageSession& session, const QString& caption, forms::Form& window);

// Makes the help ids of the window number the current ones, and the Help menu's file the
// program's help file at the window's context id.
void SetWindowHelp(WageSession& session, forms::Form& window, std::int32_t windowNumber);

// Connects the Click of every element of a menu array (as LoadMenus left it) to the handler,
// which receives the element's index: the window's one handler per array.
void ConnectMenuClicks(forms::Form& window, const QString& array, const std::function<void(std::int16_t)>& handler);

// The hand-over of a Modules (0), Reports (1) or Tools (3) choice: the hand-off object's
// StartMenu and SwitchModules when a host made one, else the stand-in host.
void HandOverMenuChoice(WageSession& session, std::int32_t startMenu, const QString& caption);

}  // namespace wagebook
