#include "CommonCode/krDaoHelpers.h"

void CloseQuietly(dao::Recordset& rs) {
  try {
    if (!rs.IsNothing()) rs.Close();
  } catch (...) {
  }
}

void CloseQuietly(dao::Database& db) {
  try {
    if (!db.IsNothing()) db.Close();
  } catch (...) {
  }
}

void RollbackQuietly(dao::Workspace& workspace) {
  try {
    workspace.Rollback();
  } catch (...) {
  }
}

bool HasTableNamed(const dao::Database& db, const QString& name) {
  const dao::TableDefs tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    if (tables.Item(i).Name() == name) return true;
  }
  return false;
}
