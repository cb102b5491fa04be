#pragma once
// Small shared procedures of the address book: the pay-rate caption of an occupation and the
// last name taken from a name.
#include <QString>

#include <cstdint>

namespace dao {
class Database;
}

namespace addressbook {

// "Pay Rate (per <unit>)" for the occupation, its unit ("Hour" when Null) kept in
// CurrentPayUnit; "" with CurrentPayUnit unchanged when the id is 0 or below or has no row.
// An error is reported (procedure "AddressUnits") and the caption built so far returned.
QString AddressUnits(std::int32_t EmployeeTypeID, dao::Database& db);

// LastName true: the text after the last blank that is not the name's last character; the
// whole name when there is none. LastName false: the text before the first blank (the whole
// name when it has none).
QString SplitName(const QString& Name, bool LastName);

}  // namespace addressbook
