/*
 * Reads each setting when asked: both database paths come from shared helpers, and the employee
 * filter comes from [WAGE] AllEmployees in the ini file.
 */
#include "addressbook/Settings.h"

#include "CommonCode/krFunctions.h"

namespace addressbook {

QString Settings::DatabaseName() const { return GetDataFileName(); }

QString Settings::WageDataBase() const { return GetWageFileName(); }

bool Settings::EmployeeOnly() const {
  return ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllEmployees"), GetIniPath())
             .compare(QStringLiteral("Y"), Qt::CaseInsensitive) != 0;
}

}  // namespace addressbook
