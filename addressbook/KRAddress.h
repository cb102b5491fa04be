#pragma once
// KRAddress: an entry object through which a host in the same process could show the address
// book, as a modeless or modal address window or as the employees window handing back the
// address chosen, and open the farm database. Nothing in the program creates one: the program
// starts through Main.
#include "platform/dao/Database.h"

#include <QString>

#include <cstdint>

namespace addressbook {

struct BookState;

class KRAddress {
 public:
  // Works on the session given, whose settings object it makes when missing.
  explicit KRAddress(BookState& book);

  // The caller's module name: kept, and read by nothing.
  void SetModuleName(const QString& value);
  // The help context the pay-details window takes (BookHelpID).
  void SetHelpID(std::int32_t value);
  // The address window in address mode, titled "Addresses", left open (modeless). Errors (a data
  // set that cannot be opened) reach the caller and leave no window.
  void run();
  // The farm database of the settings, opened shared and read-write. Errors reach the caller.
  dao::Database OpenDB();
  // The address window modally in employees mode, titled "Employees", starting at ID; ID
  // becomes the address it showed last. Nothing is sent to the wage window.
  void addressbook(std::int32_t& ID);
  // The help file's path (BookHelpFile).
  void SetHelpFile(const QString& value);
  // As run, but the window is shown modally: returns once it has closed.
  void RunModal();

 private:
  void ShowAddresses(bool modal);

  BookState& book_;
  QString moduleName_;
};

}  // namespace addressbook
