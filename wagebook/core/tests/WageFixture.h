#pragma once
// Test data for the wage book core: the shipped skeletons of Farm32.mdb and Wage32.mdb (or the
// demo data set) built in the test's temporary public-documents folder, where the configuration
// looks by default, and small row builders for them.
#include "platform/dao/Dao.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace wagebook::test {

inline const std::vector<mkdata::DatabaseDef>& Definitions() {
  static const std::vector<mkdata::DatabaseDef> defs = mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS));
  return defs;
}

inline const mkdata::DatabaseDef& Definition(const QString& name) {
  for (const auto& d : Definitions())
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
  throw std::runtime_error("no definition");
}

inline QString DataFolder(const korimo::test::TempFolder& temp) {
  const QString data = temp.PublicDocuments() + QStringLiteral("/data");
  QDir().mkpath(data);
  return data;
}

// Empty skeletons of the farm and wage databases at their default places.
inline void BuildSkeletons(const korimo::test::TempFolder& temp) {
  const QString data = DataFolder(temp);
  mkdata::BuildDatabase(Definition(QStringLiteral("Farm32.mdb")), data + QStringLiteral("/Farm32.mdb"));
  mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), data + QStringLiteral("/Wage32.mdb"));
}

// The demo data set, with its configuration file.
inline void BuildDemo(const korimo::test::TempFolder& temp) { mkdata::BuildDemo(Definitions(), temp.PublicDocuments()); }

inline QString FarmPath(const korimo::test::TempFolder& temp) { return DataFolder(temp) + QStringLiteral("/Farm32.mdb"); }
inline QString WagePath(const korimo::test::TempFolder& temp) { return DataFolder(temp) + QStringLiteral("/Wage32.mdb"); }

// The first field of the first row a query gives; Null when it gives no row.
inline vb::Variant FirstValue(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  const vb::Variant value = rs.EOF_() ? vb::Variant::Null() : rs.Fields(0).Value();
  rs.Close();
  return value;
}

inline void Exec(const QString& path, const QString& sql) {
  dao::Database db = dao::DBEngine().OpenDatabase(path);
  db.Execute(sql, dao::dbFailOnError);
  db.Close();
}

}  // namespace wagebook::test
