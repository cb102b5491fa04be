#pragma once
// Row copying of the template rebuild: the user's rows of one table carried from the old
// database into the template's copy, appended to an empty table or merged into one the template
// filled, with their auto-numbers kept where the diary asks for it.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Dao.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace update {

// Appends every Source row (a snapshot of the old table) to the empty Target (a dynaset on the
// new one). With CheckAutoNumbers each row keeps its auto-number: a row that got a lower number
// is deleted and added again. Counter counts the rows done and Note gathers the tables that had
// to stop. Errors pass on with " AddRecords" after their description (3265 as it is).
void AddRecords(UpdateSession& session, float Step, std::int32_t Count, std::int32_t& Counter, QString& Note,
                const QString& DatabaseName, const QString& TableName, dao::Recordset& Source, dao::Recordset& Target,
                bool CheckAutoNumbers);

// Carries the Source rows into a Target that has rows already: a single-row table onto the first
// row, else each row onto the Target row with its auto-number key, or added. Errors pass on as
// they are.
void MergeRecords(UpdateSession& session, QString& Note, float Step, std::int32_t Count, std::int32_t& Counter,
                  const QString& TableName, dao::Recordset& Source, dao::Recordset& Target, bool CheckAutoNumbers);

// After a row was added: compares the Target's last row's auto-numbers with the Source row's.
// Lower: the row is deleted, not Accepted (the next attempt draws the next number). Higher: the
// table stops; with StopOnConflict error 1000, else the table named in Note ("Item" neither).
void CheckAutoIncrement(UpdateSession& session, const QString& TableName, QString& Note, const dao::Fields& SourceFields,
                        dao::Recordset& Target, dao::Recordset& Source, bool& Accepted, bool& Stop,
                        std::vector<vb::Variant>& Texts);

// The first field of the table's primary index; "" when it has none.
QString GetPrimaryKeyField(const dao::Database& db, const QString& TableName);

// The error number of the auto-increment conflict.
inline constexpr int kErrAutoIncrementConflict = 1000;

}  // namespace update
