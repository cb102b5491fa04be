#pragma once
// The structure description databases (KRDBFarm32.mdb, KRDBWage32.mdb in the common folder):
// opening a data file with its description, the status marks a pass writes into myTABLE,
// myINDEX and myQUERY, the DBUpdated property, and the error policy of the full pass.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace update {

// The description database of a data file's bare name, compared with case: "KRDBFarm32.mdb"
// for "Farm32.mdb" and "Cashbook.mdb", "KRDBWage32.mdb" for "Wage32.mdb", "" for any other.
QString DescriptionFileName(const QString& FileName);

// Closes the session's target and description databases, then opens the target at FilePath and
// the description that FileName chooses. False without a description for the name (the target
// stays open), or when an open fails (reported under "OpenAllDB").
bool OpenAllDB(UpdateSession& session, const QString& FileName, const QString& FilePath);

// Closes the session's target database, if open, and forgets it.
void CloseTarget(UpdateSession& session);

// The three row sets a pass opens on the description, updatable; a pass reads only those it
// needs.
struct DescriptionRows {
  explicit DescriptionRows(dao::Database& description);
  dao::Recordset tables;
  dao::Recordset queries;
  dao::Recordset indexes;
};

// Status with "U" at the 1-based position (appended when the status is shorter).
QString MarkStatusChanged(const QString& Status, std::int16_t Position);

// Sets the database's property, creating it with the type when it has none. False on any other
// failure, without a report.
bool SetDBProperty(dao::Database& db, const QString& name, int type, const vb::Variant& value);

// Whether the file carries DBUpdated, read from the engine's own properties, which never hold
// it: False for every file, so the full pass runs on every run.
bool IsDBUpdated(UpdateSession& session, const QString& FilePath);

// Every Status of myTABLE, myINDEX and myQUERY back to "NEW", in that order.
void ResetMarks(UpdateSession& session);

// The session's description, if open, with its marks reset and closed: the common folder's
// descriptions stay as shipped between runs. Failures are passed over (the marks then stay until
// the next pass resets them).
void CloseDescription(UpdateSession& session);

// Shows "Checking ..." with the file name, then hands each table of the target, by position, to
// `mark`, passing over the engine's own ("MSYS" in any case); events are let run before each.
void ForEachTargetTable(UpdateSession& session, const QString& FileName,
                        const std::function<void(dao::TableDef&)>& mark);

// The marking step of the full pass: every field and index of the target's tables and every
// stored query marked against its description row.
void MarkStructure(UpdateSession& session, const QString& FileName, dao::Recordset& tables, dao::Recordset& indexes,
                   dao::Recordset& queries);

// The marks every pass reads: a field or index found as described, a stored query found as
// described.
inline const QString kSameMark = QStringLiteral("------");
inline const QString kQuerySameMark = QStringLiteral("-----");

// Whether a row set holds any row.
bool HasRows(dao::Recordset& rs);

// Marks each index of the table against its myINDEX row: "------" with "U" at 1 for other fields
// (compared upper-cased), at 2 for another Primary, at 3 for another Unique. An index no row
// describes is left alone.
void MarkTableIndexes(dao::TableDef& table, dao::Recordset& indexes);

// A name between brackets in SQL; a name holding "]", which no bracket can hold, raises 3125.
QString Bracketed(const QString& name);
// Whether a name can stand between brackets; one that cannot is reported under
// "UpdateDBSchema" and its object left alone.
bool CanBracket(const QString& name);
void ReportUnbracketable(const QString& name);

// One operation of the full pass under its error policy. Before the pass is armed a failure
// passes on and ends the pass. Armed, error 3265 is ignored, 3201 and 3270 are ignored and noted
// for the refill, any other is reported under "UpdateDBSchema"; the pass goes on. A full disk or
// memory passes on whenever it comes, so that the structure step ends and leaves the file as it
// was. True when the operation ran to its end. Reports name `procedure`.
bool Guarded(UpdateSession& session, const QString& point, const std::function<void()>& operation,
             const QString& procedure = QStringLiteral("UpdateDBSchema"));

}  // namespace update
