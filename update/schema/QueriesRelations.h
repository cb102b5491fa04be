#pragma once
// The full pass's relations and stored queries: every relation of the target deleted at its
// start, the stored queries myQUERY lists made again where they differ or are missing, and the
// relations of the relations template copied in near its end.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <cstdint>

namespace update {

// The relations template whose relations a data file takes: "WageTemplate.mdb" for
// "Wage32.mdb", "FarmTemplate.mdb" for "Farm32.mdb" and "Cashbook.mdb".
QString RelationsTemplate(const QString& FileName);

// Why the relations template at TemplatePath cannot give the session's target its relations
// back once they are deleted: it cannot be opened, or it lacks tables the target's relations
// join (a template carries the whole structure, so that its relations join the same tables).
// "" for a template that can.
QString RelationsTemplateFault(UpdateSession& session, const QString& TemplatePath);

// Deletes every relation of the session's target, last to first.
void DeleteRelations(UpdateSession& session);

// The query phase: each stored query myQUERY lists and the marking found missing ("NEW", with
// "Creating Query ...") or different is made from its QueryDef, a different one deleted first.
// Both follow the full pass's error policy. Queries myQUERY does not list are never touched.
void UpdateQueries(UpdateSession& session);

// Copies the template's relations, in its order, into the target file through handles of its
// own; the number appended. A relation the target cannot take (a table or field missing, rows
// that break it) is left out and reported under "CopyRelations" with its name. Failing to open
// either file or to make a relation passes on.
std::int16_t CopyRelations(const QString& TargetPath, const QString& TemplatePath);

}  // namespace update
