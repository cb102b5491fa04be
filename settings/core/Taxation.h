#pragma once
// The taxation page's data rule: its save into PayeInfo of the farm database, from the values
// its lists, boxes and tick hold.
#include "settings/core/PageSaves.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace settings {

// The page's values: each list's chosen key (none when it has no choice), the two start dates as
// typed, the electronic tick.
struct TaxationPageValues {
  std::optional<std::int32_t> payeAccount;     // cmbHolding1
  std::optional<std::int32_t> payeFrequency;   // cmbFreq1(0)
  std::optional<std::int32_t> wageAccount;     // cmbWage1
  std::optional<std::int32_t> paymentAccount;  // cmbPayment
  QString payeStart;                           // txt_GSTDate(2)
  std::optional<std::int32_t> adjustAccount;   // cmbAdjust
  std::optional<std::int32_t> taxFrequency;    // cmbFreq1(1)
  QString incomeTaxStart;                      // txt_GSTDate(3)
  bool payeNonCash = false;                    // chkNonCash
  std::optional<std::int32_t> taxOffice;       // cmbTaxOffice
};

// Only when a PAYE holding account is chosen: the ten PayeInfo keys in their order, each only when
// its list has a choice; the start dates only when they are dates (written as dates, never as the
// region's text), the adjustment account only when it is not the wage account, the tax office only
// for launch options with the bit of value 2 and a party chosen. A refused write raises: the
// save's transaction keeps PayeInfo as it was.
void SaveTaxationPage(PageSaveData& save, const TaxationPageValues& values);

}  // namespace settings
