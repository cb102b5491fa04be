#pragma once
// Test databases built from the suite's definitions (data/db, which every test program knows as
// KORIMO_DATA_DEFINITIONS), and small helpers to set and read rows on a file.
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace korimo::test {

inline const std::vector<mkdata::DatabaseDef>& Definitions() {
  static const std::vector<mkdata::DatabaseDef> defs = mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS));
  return defs;
}

inline const mkdata::DatabaseDef& Definition(const QString& name) {
  for (const auto& d : Definitions())
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
  throw std::runtime_error("no definition");
}

// The test folder's data folder (<public documents>/data), where the configuration looks for the
// farm and wage databases by default; created when missing.
inline QString DataFolder(const korimo::test::TempFolder& temp) {
  const QString data = temp.PublicDocuments() + QStringLiteral("/data");
  QDir().mkpath(data);
  return data;
}

// The demo data set in the test's public documents folder, with its configuration file: a copy
// of the one the build makes (KORIMO_TEST_DEMO), the configuration's paths pointed at the copy.
inline void CopyDemo(const korimo::test::TempFolder& temp) {
  const QString source = QStringLiteral(KORIMO_TEST_DEMO);
  if (!QFileInfo::exists(source + QStringLiteral("/Korimo/Common/Korimo.ini")))
    throw std::runtime_error("the demo data set is not made: build the korimo_test_demo target");
  QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString from = files.next();
    const QString to = temp.PublicDocuments() + from.mid(source.size());
    QDir().mkpath(QFileInfo(to).path());
    if (QFileInfo::exists(to)) QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("the demo data set could not be copied");
  }
  const QString ini = QStringLiteral("public/Korimo/Common/Korimo.ini");
  temp.WriteFile(ini, QString::fromUtf8(temp.ReadFile(ini))
                          .replace(QDir::toNativeSeparators(source), QDir::toNativeSeparators(temp.PublicDocuments()))
                          .toUtf8());
}

// The first field of the first row a query gives; Null when it gives no row.
inline vb::Variant FirstValue(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  const vb::Variant value = rs.EOF_() ? vb::Variant::Null() : rs.Fields(0).Value();
  rs.Close();
  return value;
}

// The rows a query gives on an open database, each as its fields' texts joined by `separator`
// (Null as "Null"), in the query's order.
inline QStringList Rows(dao::Database& db, const QString& sql, QChar separator = QLatin1Char('|')) {
  QStringList rows;
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const vb::Variant v = rs.Fields(i).Value();
      fields << (v.IsNull() ? QStringLiteral("Null") : vb::CStr(v));
    }
    rows << fields.join(separator);
  }
  rs.Close();
  return rows;
}

// The same on a file opened for the call.
inline QStringList Rows(const QString& path, const QString& sql, QChar separator = QLatin1Char('|')) {
  dao::Database db = dao::DBEngine().OpenDatabase(path);
  const QStringList rows = Rows(db, sql, separator);
  db.Close();
  return rows;
}

// Runs action statements on a file, each failing whole.
inline void Exec(const QString& path, const QStringList& statements) {
  dao::Database db = dao::DBEngine().OpenDatabase(path);
  for (const QString& sql : statements) db.Execute(sql, dao::dbFailOnError);
  db.Close();
}
inline void Exec(const QString& path, const QString& sql) { Exec(path, QStringList{sql}); }

}  // namespace korimo::test
