#pragma once
// The address book's start-up and its employee picker: above the address window, which both show.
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
// Shows the address window modally in employees mode starting at AddressID, then sends the
// address shown last to the wage window ("Rovevudo") when there is one. AddressID becomes that
// address.
void RunEmployeePicker(BookState& book, std::int32_t& AddressID);

}  // namespace addressbook
