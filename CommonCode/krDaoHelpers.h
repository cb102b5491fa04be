#pragma once
// Small helpers for the database objects a routine opens for one call.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"

// Closes a handle, ignoring errors (dao::CloseHandle); new code names its handles in a
// dao::ScopedClose instead.
void CloseQuietly(dao::Recordset& rs);
void CloseQuietly(dao::Database& db);
// Ends the workspace's open transaction level, passing over a runtime error; new code holds the
// level in a dao::Transaction instead.
void RollbackQuietly(dao::Workspace& workspace);

// Whether the database has a table named exactly `name`, letter case included (the collection
// itself finds a name without regard to case).
bool HasTableNamed(const dao::Database& db, const QString& name);
