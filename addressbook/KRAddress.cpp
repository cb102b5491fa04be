/*
 * Passes each entry call on to the shared session: the setters write its help fields, run and
 * RunModal show the address window, addressbook shows the employees window, and OpenDB opens the
 * settings' database.
 */
#include "addressbook/KRAddress.h"

#include "addressbook/AddressGlobals.h"
#include "addressbook/Startup.h"
#include "platform/dao/DBEngine.h"

namespace addressbook {

KRAddress::KRAddress(BookState& book) : book_(book) { BookSettings(book_); }

void KRAddress::SetModuleName(const QString& value) { moduleName_ = value; }

void KRAddress::SetHelpID(std::int32_t value) { book_.BookHelpID = value; }

void KRAddress::run() { ShowAddresses(false); }

dao::Database KRAddress::OpenDB() {
  return dao::DBEngine().OpenDatabase(BookSettings(book_).DatabaseName(), /*exclusive=*/false, /*readOnly=*/false);
}

void KRAddress::addressbook(std::int32_t& ID) { ShowEmployees(book_, ID); }

void KRAddress::SetHelpFile(const QString& value) { book_.BookHelpFile = value; }

void KRAddress::RunModal() { ShowAddresses(true); }

void KRAddress::ShowAddresses(bool modal) {
  // The window reads its mode and title from the session, so both are set before it is shown.
  book_.BookMode = 0;
  book_.Title = QStringLiteral("Addresses");
  ShowAddressWindow(book_, modal);
}

}  // namespace addressbook
