#pragma once
// Tables the description marks for a rebuild through a copy (myTABLE rows with AutoNumber "Y"):
// copied into "_" + name and dropped before the marking step, made anew by the table phase, and
// refilled in TableOrder once the relations are in place; underscore copies left over are poured
// back at the end of the pass.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace update {

// Whether one of the database's tables has exactly this name, with case. A failure is reported
// under "FindTableName" and gives False.
bool FindTableName(dao::Database& db, const QString& tableName);

// Pours every underscore copy of the database back into its namesake and drops it, from the last
// table to the first; the number of copies taken up. The first failure is reported under
// "FindTempTableName" and ends the restore.
std::int16_t FindTempTableName(UpdateSession& session, dao::Database& db);

// The copy step of the full pass on the session's target: the tables it copied and dropped.
QStringList CopyAutoNumberTables(UpdateSession& session);

// The refill of the full pass, which arms its error policy.
void RefillAutoNumberTables(UpdateSession& session);

}  // namespace update
