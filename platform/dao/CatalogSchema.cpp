// Catalogue changes that SQLite's ALTER TABLE cannot make in one statement: renaming tables
// and fields together with everything that names them, and making a table anew.
#include <QSet>

#include <algorithm>

#include <sqlite3.h>

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/SqliteFile.h"
#include "platform/jet/DaoErrors.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

bool Involves(const RelationInfo& r, const QString& table) {
  return SameName(r.table, table) || SameName(r.foreignTable, table);
}

}  // namespace

QString Catalog::UnusedSqliteName(const QString& base, const QString& source) {
  for (int n = 0;; ++n) {
    const QString name = n == 0 ? base : QStringLiteral("%1 %2").arg(base).arg(n);
    Statement q(connection_, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"), source);
    q.Bind(1, name);
    if (!q.Step()) return name;
  }
}

void Catalog::EnsureInstalled() {
  if (installed_) return;
  Install(connection_);
  installed_ = true;
}

void Catalog::RewriteRelationTriggers(const QString& table, const QString& source) {
  for (const RelationInfo& r : Relations()) {
    if (!Involves(r, table)) continue;
    DropRelationTriggers(r.name, source);
    CreateRelationTriggers(r, source);
  }
}

void Catalog::RenameTable(const QString& table, const QString& newName, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  if (newName.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, source);
  const QString oldName = t->name;
  if (oldName == newName) return;
  if ((Table(newName) && !SameName(newName, oldName)) || StoredQuery(newName) || IsSystemTableName(newName))
    RaiseDao(kErrObjectExists, source, {newName});
  WriteScope scope(connection_, source);
  TableId(oldName, source);
  for (const RelationInfo& r : Relations())
    if (Involves(r, oldName)) DropRelationTriggers(r.name, source);
  // SQLite refuses a name that differs only in case: pass through another name.
  QString current = oldName;
  if (SameName(oldName, newName)) {
    const QString between = UnusedSqliteName(QStringLiteral("dao rename"), source);
    connection_.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(current), QuoteName(between)), source,
                     SqlContext::Schema);
    current = between;
  }
  connection_.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(current), QuoteName(newName)), source,
                   SqlContext::Schema);
  const struct {
    const char* sql;
  } updates[] = {
      {"UPDATE MSysTables SET Name = ?2, LastUpdated = julianday('now') - 2415018.5 WHERE Name = ?1"},
      {"UPDATE MSysRelations SET TableName = ?2 WHERE TableName = ?1"},
      {"UPDATE MSysRelations SET ForeignTableName = ?2 WHERE ForeignTableName = ?1"},
      {"UPDATE MSysProperties SET ObjectName = ?2 WHERE ObjectName = ?1 AND ObjectKind IN ('Table', 'Field', 'Index')"},
  };
  for (const auto& u : updates) {
    Statement q(connection_, QString::fromLatin1(u.sql), source, SqlContext::Write);
    q.Bind(1, oldName).Bind(2, newName).Run();
  }
  Refresh(true);
  RewriteRelationTriggers(newName, source);
  scope.Commit();
  Refresh(true);
}

void Catalog::RenameField(const QString& table, const QString& field, const QString& newName, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  const int index = t->FieldIndex(field);
  if (index < 0) RaiseDao(kErrItemNotFound, source);
  if (newName.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, source);
  const QString tableName = t->name;
  const QString oldName = t->fields[index].name;
  if (oldName == newName) return;
  const int clash = t->FieldIndex(newName);
  if (clash >= 0 && clash != index) RaiseDao(kErrFieldDefinedTwice, source);

  // Index and relation texts that name the field, rewritten.
  std::vector<std::pair<QString, QString>> indexTexts;  // index name, new fields text
  for (const IndexInfo& i : t->indexes) {
    std::vector<IndexField> fields = i.fields;
    bool changed = false;
    for (IndexField& f : fields)
      if (SameName(f.name, oldName)) f.name = newName, changed = true;
    if (changed) indexTexts.emplace_back(i.name, IndexFieldsText(fields));
  }
  std::vector<std::pair<QString, QString>> relationTexts;  // relation name, new fields text
  for (const RelationInfo& r : Relations()) {
    auto fields = r.fields;
    bool changed = false;
    for (auto& [one, many] : fields) {
      if (SameName(r.table, tableName) && SameName(one, oldName)) one = newName, changed = true;
      if (SameName(r.foreignTable, tableName) && SameName(many, oldName)) many = newName, changed = true;
    }
    if (changed) relationTexts.emplace_back(r.name, RelationFieldsText(fields));
  }

  WriteScope scope(connection_, source);
  const qint64 id = TableId(tableName, source);
  for (const RelationInfo& r : Relations())
    if (Involves(r, tableName)) DropRelationTriggers(r.name, source);
  QString current = oldName;
  if (SameName(oldName, newName)) {
    const QString between = QStringLiteral("dao rename %1").arg(id);
    connection_.Exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                         .arg(QuoteName(tableName), QuoteName(current), QuoteName(between)),
                     source, SqlContext::Schema);
    current = between;
  }
  connection_.Exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                       .arg(QuoteName(tableName), QuoteName(current), QuoteName(newName)),
                   source, SqlContext::Schema);
  {
    Statement q(connection_, QStringLiteral("UPDATE MSysFields SET Name = ?3 WHERE TableId = ?1 AND Name = ?2"), source,
                SqlContext::Write);
    q.BindInt64(1, id).Bind(2, oldName).Bind(3, newName).Run();
  }
  for (const auto& [name, text] : indexTexts) {
    Statement q(connection_, QStringLiteral("UPDATE MSysIndexes SET Fields = ?3 WHERE TableId = ?1 AND Name = ?2"), source,
                SqlContext::Write);
    q.BindInt64(1, id).Bind(2, name).Bind(3, text).Run();
  }
  for (const auto& [name, text] : relationTexts) {
    Statement q(connection_, QStringLiteral("UPDATE MSysRelations SET Fields = ?2 WHERE Name = ?1"), source,
                SqlContext::Write);
    q.Bind(1, name).Bind(2, text).Run();
  }
  {
    Statement q(connection_,
                QStringLiteral("UPDATE MSysProperties SET SubName = ?3 WHERE ObjectKind = 'Field' AND ObjectName = ?1 "
                               "AND SubName = ?2"),
                source, SqlContext::Write);
    q.Bind(1, tableName).Bind(2, oldName).Bind(3, newName).Run();
  }
  Refresh(true);
  RewriteRelationTriggers(tableName, source);
  scope.Commit();
  Refresh(true);
}

void Catalog::RebuildTable(const TableInfo& before, const std::vector<FieldInfo>& fields, const QString& source,
                           const QString& changed, const QString& changedCopy) {
  const QString name = before.name;
  WriteScope scope(connection_, source);
  const qint64 id = TableId(name, source);
  for (const RelationInfo& r : Relations())
    if (Involves(r, name)) DropRelationTriggers(r.name, source);

  QStringList defs;
  QStringList kept, copied;
  for (const FieldInfo& f : fields) {
    const bool old = before.FieldIndex(f.name) >= 0;
    bool keepNulls = false;
    if (old && f.required && !(f.IsAutoNumber() && f.type == dbLong)) {
      Statement q(connection_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(QuoteName(name), QuoteName(f.name)),
                  source);
      keepNulls = q.Step();
    }
    defs << ColumnDefinition(name, f, keepNulls);
    if (old) kept << QuoteName(f.name);
    // Amounts of the older REAL form become ten-thousandths; each REAL was the double nearest
    // a four-place decimal, so rounding its ten-thousandths gives that decimal exactly.
    if (old && !changed.isEmpty() && f.name.compare(changed, Qt::CaseInsensitive) == 0)
      copied << changedCopy;
    else if (old)
      copied << (f.type == dbCurrency && before.fields[before.FieldIndex(f.name)].realMoney
                     ? QStringLiteral("CAST(round(%1 * 10000) AS INTEGER)").arg(QuoteName(f.name))
                     : QuoteName(f.name));
  }
  const QString work = UnusedSqliteName(QStringLiteral("dao rebuild"), source);
  connection_.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(work), defs.join(QStringLiteral(", "))), source,
                   SqlContext::Schema);
  if (!kept.isEmpty()) {
    connection_.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY _rowid_")
                         .arg(QuoteName(work), kept.join(QStringLiteral(", ")), copied.join(QStringLiteral(", ")),
                              QuoteName(name)),
                     source, SqlContext::Write);
  }
  connection_.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(name)), source, SqlContext::Schema);
  connection_.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(work), QuoteName(name)), source,
                   SqlContext::Schema);

  QSet<QString> now;
  for (const FieldInfo& f : fields) now.insert(f.name.toLower());
  for (const FieldInfo& f : before.fields) {
    if (now.contains(f.name.toLower())) continue;
    Statement q(connection_, QStringLiteral("DELETE FROM MSysFields WHERE TableId = ?1 AND Name = ?2"), source,
                SqlContext::Write);
    q.BindInt64(1, id).Bind(2, f.name).Run();
  }
  for (const FieldInfo& f : fields) {
    const bool rewritten = !changed.isEmpty() && f.name.compare(changed, Qt::CaseInsensitive) == 0;
    if (rewritten) {
      Statement q(connection_, QStringLiteral("DELETE FROM MSysFields WHERE TableId = ?1 AND Name = ?2"), source,
                  SqlContext::Write);
      q.BindInt64(1, id).Bind(2, f.name).Run();
    }
    if (rewritten || before.FieldIndex(f.name) < 0) InsertFieldRow(id, f, source);
  }
  Refresh(true);
  // The old table's indexes went with it.
  if (const TableInfo* t = Table(name)) {
    std::vector<IndexInfo> indexes = t->indexes;
    for (IndexInfo& i : indexes)
      if (!i.sqliteName.isEmpty()) CreateSqliteIndex(name, i, source);
  }
  RewriteRelationTriggers(name, source);
  scope.Commit();
  Refresh(true);
}

}  // namespace dao

namespace dao {

void Catalog::UpgradeStorage(const QString& source) {
  if (!installed_ || connection_.ReadOnly()) return;
  std::vector<TableInfo> old;
  for (const TableInfo& t : Tables())
    for (const FieldInfo& f : t.fields)
      if (f.realMoney) {
        old.push_back(t);
        break;
      }
  bool textOrderKept = false;
  {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM MSysCatalogVersion WHERE Name = 'TextOrder' AND Value = '1'"),
                source);
    textOrderKept = q.Step();
  }
  if (old.empty() && textOrderKept) return;
  WriteScope scope(connection_, source);
  for (const TableInfo& t : old) RebuildTable(t, t.fields, source);
  if (!textOrderKept) {
    // Indexes written by SQLite's own NOCASE (files of older versions, or other tools) are put
    // in the order of the connection's text compare.
    connection_.Exec(QStringLiteral("REINDEX NOCASE"), source, SqlContext::Schema);
    Statement q(connection_, QStringLiteral("INSERT OR REPLACE INTO MSysCatalogVersion (Name, Value) VALUES ('TextOrder', '1')"),
                source, SqlContext::Write);
    q.Run();
  }
  scope.Commit();
  Refresh(true);
}

namespace {

// The dialect's conversion of a value of type `from` to type `to`, in SQL over `column`.
QString ConvertedColumn(const QString& column, int from, int to) {
  const char* fn = nullptr;
  switch (to) {
    case dbText:
    case dbMemo: fn = "jet_cstr"; break;
    case dbBoolean: fn = "jet_cbool"; break;
    case dbByte: fn = "jet_cbyte"; break;
    case dbInteger: fn = "jet_cint"; break;
    case dbLong: fn = "jet_clng"; break;
    case dbSingle: fn = "jet_csng"; break;
    case dbDouble: fn = "jet_cdbl"; break;
    case dbCurrency: fn = "jet_ccur"; break;
    case dbDate: fn = "jet_cdate"; break;
    default: return {};
  }
  return QStringLiteral("%1(%2, %3)").arg(QLatin1String(fn), column).arg(from);
}

}  // namespace

void Catalog::AlterField(const QString& table, const FieldInfo& field, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  const int index = t->FieldIndex(field.name);
  if (index < 0) RaiseDao(kErrItemNotFound, source);
  const TableInfo before = *t;
  const FieldInfo& old = before.fields[static_cast<size_t>(index)];
  // The row number stays what it is, and related fields keep their type.
  if (old.IsAutoNumber() && old.type == dbLong) RaiseDao(kErrInvalidOperation, source);
  if (field.IsAutoNumber()) {
    if (field.type != dbLong || old.type != dbLong) RaiseDao(kErrInvalidOperation, source);
    return MakeRowNumber(before, index, source);
  }
  for (const RelationInfo& r : Relations())
    for (const auto& [one, many] : r.fields)
      if ((r.table.compare(before.name, Qt::CaseInsensitive) == 0 && one.compare(old.name, Qt::CaseInsensitive) == 0) ||
          (r.foreignTable.compare(before.name, Qt::CaseInsensitive) == 0 && many.compare(old.name, Qt::CaseInsensitive) == 0))
        RaiseDao(kErrInRelationship, source, {old.name});
  FieldInfo now = field;
  now.name = old.name;
  now.ordinalPosition = old.ordinalPosition;
  const QString column = QuoteName(old.name);
  const int from = old.realMoney ? dbCurrency : old.type;
  QString copy = column;
  if (now.type != old.type || old.realMoney) {
    copy = ConvertedColumn(column, from, now.type);
    if (copy.isEmpty() || ((old.type == dbBinary || old.type == dbLongBinary || old.type == dbGUID) && now.type != old.type))
      RaiseDao(kErrConversion, source);
    if (old.realMoney && now.type == dbCurrency) copy = QStringLiteral("CAST(round(%1 * 10000) AS INTEGER)").arg(column);
  }
  // Every value is tried before anything changes.
  try {
    Statement q(connection_, QStringLiteral("SELECT %1 FROM %2").arg(copy, QuoteName(before.name)), source);
    while (q.Step()) {
    }
  } catch (const vb::VbError&) {
    RaiseDao(kErrConversion, source);
  }
  if (now.type == dbText && now.size > 0) {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > %3 LIMIT 1")
                                 .arg(QuoteName(before.name), copy)
                                 .arg(now.size),
                source);
    if (q.Step()) RaiseDao(kErrFieldTooSmall, source);
  }
  std::vector<FieldInfo> fields = before.fields;
  fields[static_cast<size_t>(index)] = now;
  RebuildTable(before, fields, source, old.name, copy);
}

void Catalog::MakeRowNumber(const TableInfo& before, int index, const QString& source) {
  const FieldInfo& field = before.fields[static_cast<size_t>(index)];
  const QString table = QuoteName(before.name);
  const QString column = QuoteName(field.name);
  {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(table, column), source);
    if (q.Step()) RaiseDao(kErrIndexNull, source);
  }
  {
    Statement q(connection_,
                QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1 LIMIT 1").arg(table, column), source);
    if (q.Step()) RaiseDao(kErrDuplicateValue, source);
  }
  // The counter never goes back: past the highest number the table gave and the highest it holds.
  qint64 counter = 0;
  {
    Statement q(connection_, QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ?1"), source);
    q.Bind(1, before.name);
    if (q.Step() && !q.IsNull(0)) counter = q.Int64(0);
  }
  std::vector<FieldInfo> fields = before.fields;
  QString former;  // the field that was the row number, now a plain Long with its values
  for (FieldInfo& f : fields) {
    if (f.IsAutoNumber() && f.type == dbLong && f.name.compare(field.name, Qt::CaseInsensitive) != 0) {
      f.attributes = DefaultAttributes(dbLong);
      former = f.name;
    }
  }
  fields[static_cast<size_t>(index)].attributes = DefaultAttributes(dbLong) | dbAutoIncrField;
  WriteScope scope(connection_, source);
  RebuildTable(before, fields, source, field.name, column);
  if (!former.isEmpty()) {
    Statement q(connection_,
                QStringLiteral("UPDATE MSysFields SET Attributes = ?3 WHERE TableId = (SELECT Id FROM MSysTables WHERE "
                               "Name = ?1) AND Name = ?2"),
                source, SqlContext::Write);
    q.Bind(1, before.name).Bind(2, former).Bind(3, DefaultAttributes(dbLong)).Run();
  }
  {
    Statement q(connection_, QStringLiteral("SELECT max(%1) FROM %2").arg(column, table), source);
    if (q.Step() && !q.IsNull(0)) counter = std::max(counter, q.Int64(0));
  }
  {
    Statement q(connection_, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"), source, SqlContext::Write);
    q.Bind(1, before.name).Run();
  }
  {
    Statement q(connection_, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), source,
                SqlContext::Write);
    q.Bind(1, before.name).BindInt64(2, counter).Run();
  }
  scope.Commit();
  Refresh(true);
}

}  // namespace dao
