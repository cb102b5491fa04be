#pragma once
// The data rules of the dialog "Setup Information" (frm_Units): its farm details with the GST
// rates and the accounting basis, the tax office and the PAYE settings it completes, and the
// diary's field definitions of a unit system. Each takes the session, a database (or the diary's
// path) and the values the dialog's boxes hold; what the user must be told comes back, to be told
// once the transaction has ended.
#include "settings/core/SaveNotices.h"
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace settings {

// What the dialog's boxes hold that the user changed since they were filled; a box left as it was
// filled has no value here and its stored value is not written. `name` is the farm name as typed,
// blanks and all (the dialog asks before an empty one reaches here); `area` and `rate` as typed,
// read as the user's region writes numbers.
struct FarmUnitsValues {
  std::optional<QString> name;        // txt_farmname
  std::optional<QString> area;        // txt_farmarea (farm editions only)
  std::optional<bool> metricUnits;    // opt_diary(1) ticked, else imperial (farm editions only)
  std::optional<QString> rate;        // txt_taxrate
  std::optional<bool> cashBasis;      // cmb_taxbasis on its first entry
};

struct FarmUnitsSaved {
  // The failure that undid the farm details: nothing of them is stored.
  bool failed = false;
  SaveNotices told;
};

// In one transaction of `db`: the first [Farm Details] row's Farm Name and, when it changed, the
// farm's tax entity (WritePartnerField), for the farm editions its Diary Units ("M" or "I") and
// Effective Area (a typed area that is no number, 0 or less is stored as 1), and its GST Rate
// with every TaxRates rate above 0 (a typed rate that is no number keeps GetGSTRate). A field
// holding the value already is not written. Once committed, the tax entity notice when the entity
// took the name, and [TAX] CashBasis "Y" for the first basis, "N" for the second, when it changed.
// A failure (reported under "UpdateFarmDetails", "UpdatePartnerTable" for the entity, or
// "UpdateTaxRates" for the rates) rolls every write back. The caller refuses a name longer than
// the entity keeps (EntityNameRefused) before it calls.
FarmUnitsSaved SaveFarmUnits(const SettingsSession& session, dao::Database& db, const FarmUnitsValues& values);

// Every TaxRates row whose [Rate %] is above 0 and not the rate takes it, as a number whatever the
// user's region. Raises what the database refuses.
void SetTaxRates(dao::Database& db, float rate);

// With a tax office name (nothing at all without one), in one transaction of `db`: the Addresses
// row of PayeInfo.PayeAddressID (GetPayeAddressID when none is stored) gets the name as BusName
// when `changed` or when there is no such row, a new row whose AddressID goes into PayeInfo; then
// CompletePayeInfo. True when committed; a failure (reported under " UpdatePAYEInfo") rolls it all
// back.
bool SaveTaxOffice(const SettingsSession& session, dao::Database& db, const QString& taxOffice, bool changed,
                   SaveNotices& told);

// Runs `work` in one transaction of `db`; true when it was committed. A failure rolls it back and
// is collected in `told` under `procedure`.
bool CommitOrCollect(dao::Database& db, const QString& procedure, SaveNotices& told, const std::function<void()>& work);

// The PayeInfo row (a new one when the table has none) gets each of its values but ITaxStart that
// is Null from the configuration's defaults; each of the four accounts (as stored, or as filled)
// gets its secondary code up to date (CompletePayeSecondaryCode) named "PAYE Account" ("PAYG" in
// Australia), "Wage Account", "PAYE Payment Account" and "Adjust Account". Writes only what is
// missing or out of date: a complete row and codes write nothing. Raises what the database
// refuses; the caller holds the transaction.
void CompletePayeInfo(const SettingsSession& session, dao::Database& db);

// The main account a secondary code lies under: secondary codes are numbered main × 100 + n.
std::int32_t MainAccountOf(std::int32_t account);

// The account's [Secondary Codes] row, when its main account (MainAccountOf) is in [Account
// Codes]. A new code: the four names `accountName`, [Main Code ID] the main account, [Cached
// Name] the main account's name, " : " and `accountName`, TaxnumID the main account's TaxNumber.
// A code there already keeps the names the user gave it (an empty one takes `accountName`); its
// [Main Code ID], TaxnumID and [Cached Name] (the main account's name, " : " and its Name) are
// brought up to date, written only where they differ. Raises what the database refuses.
void CompletePayeSecondaryCode(dao::Database& db, std::int32_t account, const QString& accountName);

// [IMPORT] TaxOfficeName of the configuration; when empty "ATO Tax Office" (country 61), "Tax
// Office" (598), else "Inland Revenue".
QString TaxOfficeName();

// The diary's [Field Definition] rows take their caption, unit and equation from the system's
// columns (`unitType` "Metric" or "Imperial" followed by FieldCaption, FieldUnits and
// FieldEquation), in one transaction of the diary file: all rows or none, a row holding them
// already not written. A column the file lacks leaves that field as it is. The error that undid
// it comes back.
std::optional<vb::VbError> CopyFieldDefinitions(const QString& diaryPath, const QString& unitType);

}  // namespace settings
