#include "CommonCode/krDaoHelpers.h"

#include "platform/dao/ScopedClose.h"
#include "platform/vb/IgnoreError.h"

void CloseQuietly(dao::Recordset& rs) { dao::CloseHandle(rs); }

void CloseQuietly(dao::Database& db) { dao::CloseHandle(db); }

void RollbackQuietly(dao::Workspace& workspace) {
  vb::TryIgnoring(vb::IgnoredErrors::AnyRuntimeError(), [&] { workspace.Rollback(); });
}

bool HasTableNamed(const dao::Database& db, const QString& name) {
  const dao::TableDefs tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    if (tables.Item(i).Name() == name) return true;
  }
  return false;
}
