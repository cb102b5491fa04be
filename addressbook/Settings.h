#pragma once
// The address book's settings object: where the farm and wage databases are, and whether the
// employee list shows current employees only. It keeps nothing: every read asks Korimo.ini.
#include <QString>

namespace addressbook {

class Settings {
 public:
  // [KORIMO] DataFileName, by default the data root's Farm32.mdb.
  QString DatabaseName() const;
  // [KORIMO] WageFileName, by default the data root's Wage32.mdb.
  QString WageDataBase() const;
  // False when [WAGE] AllEmployees is "Y" in any case; otherwise (also when missing) true.
  bool EmployeeOnly() const;
};

}  // namespace addressbook
