#pragma once
// The address book's start-up, its employee picker and the ways of showing the address window
// they (and KRAddress) share: above the address window.
#include <QStringList>

#include <cstdint>

namespace addressbook {

struct BookState;

// The program's start-up: the command line's four comma-separated fields (mode, AddressID,
// modal, picker) from the arguments joined by one blank. Returns the exit code: 0 after the run,
// 1 when the command line is empty or does not read (the invalid-execution notice is shown and
// no window opens) or when the data set's files cannot be opened (the error is shown in one box
// and no window opens). The run's session lives as long as this call.
int Main(const QStringList& arguments);
// Shows the address window for the session's mode, first address and title, modally (returning
// once it has closed) or modeless (left open, destroyed when it unloads). Returns whether a
// window is open after the call. A data set that cannot be opened raises its error to the
// caller and leaves no window.
bool ShowAddressWindow(BookState& book, bool modal);
// Shows the address window modally in employees mode, titled "Employees", starting at
// AddressID; AddressID becomes the address it showed last.
void ShowEmployees(BookState& book, std::int32_t& AddressID);
// ShowEmployees, then sends the address shown last to the wage window ("Rovevudo") when there
// is one.
void RunEmployeePicker(BookState& book, std::int32_t& AddressID);

}  // namespace addressbook
