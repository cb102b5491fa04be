#pragma once
// Tax types and their steps in a data set's Wage32.mdb. Each procedure makes its changes in one
// transaction (WageCorrection.h); names and rates a file already holds are never changed but for
// the renames below, and a second run changes nothing.
#include "update/driver/UpdateSession.h"
#include "update/migrations/WageCorrection.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QString>

namespace update {

// New Zealand only (country code 64, else False and nothing done): "Secondary Bottom - SB" at
// list position 3; "Lump Sum @ 14.5%" renamed "Lump Sum @ 12.54%" and names beginning
// "Withholding" renamed to begin "Schedular Payment", each unless another type has the new name;
// the SB, lump-sum and schedular types added when missing, each with the skeleton's steps of
// that name (the old rates when it has none). True when it ran to its end; a failure is logged
// and leaves the file as it was. Errors opening the file pass on.
bool CheckNZTaxTypes(UpdateSession& session, const QString& WageFile);

// A wage file without tax types of the configured country gets the skeleton's (SkeletonName in
// the common folder), every field and their steps, under new keys. Every error is reported.
void CheckWagetaxRates(UpdateSession& session, const QString& WageFile, const QString& SkeletonName);

// Adds the row SourceType stands on to TargetTypes (every field TargetTypes has, the key aside)
// and the steps of its old key in SourceDb to TargetDb under the key the new row was given (read
// from the row just saved). Its writes go through `work`. Errors pass on.
void CopyTaxType(WageCorrection& work, dao::Recordset& TargetTypes, dao::Recordset& SourceType, dao::Database& SourceDb,
                 dao::Database& TargetDb);

}  // namespace update
