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
