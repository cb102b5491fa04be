/*
 * Writes the taxation page's values as PayeInfo keys of the save's database, one WritePayeInfo
 * call per key, in a fixed order. Without a PAYE holding account, nothing at all is written.
 */
#include "settings/core/Taxation.h"

#include "CommonCode/krPayeInfo.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace settings {

void SaveTaxationPage(PageSaveData& save, const TaxationPageValues& values) {
  if (!values.payeAccount) return;
  dao::Database& db = save.db;
  const auto write = [&db](const char* key, const vb::Variant& value) {
    WritePayeInfo(db, QString::fromLatin1(key), value);
  };
  // An empty optional skips its key, so the value stored before stays.
  const auto writeChosen = [&](const char* key, const std::optional<std::int32_t>& id) {
    if (id) write(key, vb::Variant(*id));
  };
  // A text that is not a date, such as an empty box, skips the key.
  const auto writeDate = [&](const char* key, const QString& typed) {
    if (vb::IsDate(vb::Variant(typed))) write(key, vb::Variant(vb::CDate(vb::Variant(typed))));
  };

  writeChosen("PAYEAccount", values.payeAccount);
  writeChosen("PAYEFreq", values.payeFrequency);
  writeChosen("WageAccount", values.wageAccount);
  writeChosen("PaymentAccount", values.paymentAccount);
  writeDate("PAYEStart", values.payeStart);
  if (values.adjustAccount && values.adjustAccount != values.wageAccount)
    write("AdjustAccount", vb::Variant(*values.adjustAccount));
  writeChosen("TaxFreq", values.taxFrequency);
  writeDate("ITaxStart", values.incomeTaxStart);
  // Unlike the other keys after the account, the tick is written whatever its value, as true or
  // false.
  write("PAYENonCash", vb::Variant(values.payeNonCash));
  if ((save.session.gLaunchOption & 2) != 0 && values.taxOffice && *values.taxOffice > 0)
    write("PAYEAddressID", vb::Variant(*values.taxOffice));
}

}  // namespace settings
