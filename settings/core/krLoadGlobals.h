#pragma once
// The values the settings program reads from the suite's menu provider at start-up, and the farm's
// name and GST number carried into the tax entity table.
#include "settings/core/SaveNotices.h"

#include "platform/dao/Dao.h"

#include <QString>

namespace settings {

struct SettingsSession;

// gLaunchOption from the provider, and the module key that selects the pages: the provider's
// module name for 11 and 14, "CB_WAGE_PAY" for 16, "DIARY" for 18, unchanged otherwise. Errors
// come back as "krLoadGlobals - ReadmenuOptions" CR LF and their description, with their number.
void ReadmenuOptions(SettingsSession& session);

// Stores the value (its apostrophes made grave accents) in the field ("PartnerName" or
// "PartnerGSTNum") of the farm's own tax entity in Partners, through the given farm database:
// the first default row by PartnerID, else the first row by PartnerID, else a new default row.
// Then tells the suite's tax entity notice. A field that holds the value already is not written,
// and nothing is told. Errors end it and are collected in `told` (reported as "UpdatePartnerTable"),
// for the caller to tell once its transaction has ended.
void UpdatePartnerTable(dao::Database& db, const QString& value, const QString& fieldName, SaveNotices& told);

// The write of UpdatePartnerTable alone: true when the field took the value, false when it held it
// already. Raises what the database refuses, the row left as it was; the caller holds the
// transaction and tells the notice (TellTaxEntitiesChanged) once it is committed.
bool WritePartnerField(dao::Database& db, const QString& value, const QString& fieldName);
// The suite's tax entity notice: the entities changed.
void TellTaxEntitiesChanged();

// The text with every apostrophe replaced by a grave accent, as other parts of the suite compare
// entity names.
QString ReplaceQuotes(const QString& text);

}  // namespace settings
