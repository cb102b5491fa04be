#pragma once
// The wage book's start-up and shutdown: the wage database, the choice between the main window
// and the address book, starting the address book, the main window's data bindings, and a few
// small services other routines call.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modEmployees.h"

#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <functional>

namespace wagebook {

// Opens the wage database, then shows the main window (made by the session's factory) when
// there is an employee to list, or tells the user there is none and starts the address book as
// the employee picker. A farm or wage file the employee list cannot be read from is told
// (TellDataFileUnreadable) and the session ends there. False when the wage book did not start:
// such a file, or a main window that did not show. Errors reach the caller.
bool StartSession(WageSession& session, const QString& commandText);
// The one box for a data file the employee list could not be read from: which file, its path and
// the reason.
void TellDataFileUnreadable(const UnreadableFile& file);
// Closes the wage database and unloads every window; every error is ignored.
void CloseSession(WageSession& session);

void OpenWageDatabase(WageSession& session);
void CloseWageDatabase(WageSession& session);

// Starts the address book with "mode,AddressID,modal,picker", or brings forward the one started
// before while it runs (waiting a bounded time for the window of one still starting): there is
// never a second. A missing program does nothing; one that exists but will not start raises.
void RunAddressBook(WageSession& session, std::int32_t mode, std::int32_t addressID, bool modal, bool picker);

// Closes the address book started by RunAddressBook when it still runs (its window, once shown,
// is asked to close) and forgets it.
void CloseAddressBook(WageSession& session);

// Binds the window's data controls to the wage database file; errors are reported.
void InitData(WageSession& session, const WageControls& window);
// The main window's load sequence. `loadMenus` reads the launch options and loads the window's
// menus (the window passes it; none when it has no menus).
void SetUpWageWindow(WageSession& session, const WageControls& window,
                     const std::function<void()>& loadMenus = {});
// Shows the pay controls once an employee's pays are loaded.
void ShowWageControls(const WageControls& window);

// The program folder ending in exactly one separator.
QString GetAppFolder();
// [KORIMO] ReportDirectory, else the program folder; a failed read counts as empty.
QString GetReportDirectory();
// The warning shown when the pay list has no pay to show.
void WarnTooFewEmployees();

}  // namespace wagebook
