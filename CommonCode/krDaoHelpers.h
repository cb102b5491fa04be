#pragma once
// Small helpers for the database objects a routine opens for one call.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"

// Closes what a routine opened for its call, ignoring errors: used on the way out of a routine
// that is already reporting (or passing on) another error.
void CloseQuietly(dao::Recordset& rs);
void CloseQuietly(dao::Database& db);
// Ends the workspace's open transaction level, ignoring errors: used on the way out of work that
// failed inside it.
void RollbackQuietly(dao::Workspace& workspace);

// Whether the database has a table named exactly `name`, letter case included (the collection
// itself finds a name without regard to case).
bool HasTableNamed(const dao::Database& db, const QString& name);
