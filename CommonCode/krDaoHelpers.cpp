#include "CommonCode/krDaoHelpers.h"

#include "platform/dao/TableDef.h"

bool HasTableNamed(const dao::Database& db, const QString& name) {
  const dao::TableDefs tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    if (tables.Item(i).Name() == name) return true;
  }
  return false;
}
