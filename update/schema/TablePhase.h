#pragma once
// The table phase of the full pass: missing tables and fields created from their myTABLE rows,
// differing fields rebuilt under their own names with their values, every row's mark ending
// "  DONE".
#include "update/driver/UpdateSession.h"

#include "platform/dao/Dao.h"

#include <QString>

namespace update {

// Works through the myTABLE rows of `tables` on the session's target.
void UpdateTables(UpdateSession& session, const QString& FileName, dao::Recordset& tables);

}  // namespace update
