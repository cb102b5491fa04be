#pragma once
// The farm's details as employer, read from the one row of "Farm Details" of the farm database.
// Each reader opens the database for its call only; nothing is cached or written.
#include "platform/vb/Variant.h"

#include <QString>

namespace wagebook {

// "Your Farm Name" when the name is Null or empty. No row, or no readable database: raises.
QString GetFarmName();
// The start of the financial year as the platform writes a date as text (the user's short date);
// 1 July 1995 when the field is Null or empty. No row, or no readable database: raises.
QString GetFinancialYear();
// The same date, typed, for callers that compute with it (never read back from a text).
vb::Date GetFinancialYearDate();
// Address1..3 into line1..3; a Null field leaves its argument as passed. No row: all as passed.
void GetEmployerAddress(QString& line1, QString& line2, QString& line3);
// The GST Reg Number, or "Unknown" when Null, empty or there is no row. No readable database:
// raises.
QString GetIRDNumber();

}  // namespace wagebook
