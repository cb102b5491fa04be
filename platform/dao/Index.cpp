/*
 * Carries DAO-style indexes between their handles and the SQLite database. Catalog methods record
 * each index as a row of MSysIndexes. Every index except one on the table's AutoNumber Long row
 * number also gets a SQLite index, plus Null-refusing triggers when it is primary or required.
 * Index, IndexFields and Indexes handles share an IndexState: before it is appended its info is
 * edited in place, and afterwards each read refreshes it from the catalogue while setters raise.
 * Appending to a pending table only lists the state on the TableDefState; appending to an appended
 * table goes through Catalog::CreateIndex at once.
 */
#include "platform/dao/Index.h"

#include <sqlite3.h>

#include "platform/dao/Property.h"
#include "platform/dao/internal/SchemaState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

// ---- the catalogue's side --------------------------------------------------------------------

namespace {

// The table's row number (an AutoNumber Long) is unique already and needs no SQLite index.
bool OnRowNumber(const TableInfo& t, const IndexInfo& index) {
  // Only a one-field index can be the row number's: for an index on a table's AutoNumber Long
  // field, CreateIndex writes the catalogue row alone, its SqliteName stays Null, and DropIndex
  // has no SQLite index to drop.
  if (index.fields.size() != 1) return false;
  const int f = t.FieldIndex(index.fields.front().name);
  return f >= 0 && t.fields[f].IsAutoNumber() && t.fields[f].type == dbLong;
}

}  // namespace

void Catalog::InsertIndexRow(qint64 tableId, const IndexInfo& i, const QString& source) {
  {
    // A table that has indexes again needs no mark that it has none.
    Statement q(connection_, QStringLiteral("DELETE FROM MSysIndexes WHERE TableId = ?1 AND Name = ''"), source,
                SqlContext::Write);
    q.BindInt64(1, tableId).Run();
  }
  Statement q(connection_,
              QStringLiteral("INSERT INTO MSysIndexes (TableId, Name, SqliteName, Fields, IsPrimary, IsUnique, IgnoreNulls, "
                             "Required, IsForeign) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
              source, SqlContext::Write);
  q.BindInt64(1, tableId)
      .Bind(2, i.name)
      .Bind(3, i.sqliteName.isEmpty() ? vb::Variant::Null() : vb::Variant(i.sqliteName))
      .Bind(4, IndexFieldsText(i.fields))
      .Bind(5, i.primary ? 1 : 0)
      .Bind(6, i.unique ? 1 : 0)
      .Bind(7, i.ignoreNulls ? 1 : 0)
      .Bind(8, i.required ? 1 : 0)
      .Bind(9, i.foreign ? 1 : 0)
      .Run();
}

void Catalog::CreateSqliteIndex(const QString& table, IndexInfo& index, const QString& source) {
  // A name is chosen only when none is given, from the table and index names through
  // UnusedSqliteName; CreateIndex always clears it first.
  if (index.sqliteName.isEmpty()) index.sqliteName = UnusedSqliteName(table + QLatin1Char('.') + index.name, source);
  QStringList columns, nulls;
  for (const IndexField& f : index.fields) {
    columns << QuoteName(f.name) + (f.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // For fields A and B the null tests read NEW.A IS NULL OR NEW.B IS NULL, with the names
    // quoted; both triggers share them.
    nulls << QStringLiteral("NEW.%1 IS NULL").arg(QuoteName(f.name));
  }
  // A primary index is made UNIQUE even when its unique flag is unset.
  connection_.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                            QuoteName(index.sqliteName), QuoteName(table), columns.join(QStringLiteral(", "))),
                   source, SqlContext::Schema);
  if (index.primary || index.required) {
    // The old engine kept Nulls out of a primary or required index.
    QStringList of;
    for (const IndexField& f : index.fields) of << QuoteName(f.name);
    // Both triggers abort the statement with a message carrying kErrIndexNull after a dao prefix.
    const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1);").arg(SqlStringLiteral(QStringLiteral("dao:%1:").arg(kErrIndexNull)));
    // Each trigger name is the SQLite name plus a fixed suffix; DropIndex drops the triggers by
    // these same suffixes, so the two must stay alike.
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END")
                         .arg(QuoteName(index.sqliteName + QStringLiteral(":required insert")), QuoteName(table),
                              nulls.join(QStringLiteral(" OR ")), raise),
                     source, SqlContext::Schema);
    // The update trigger fires only when one of the index's own columns is set.
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                         .arg(QuoteName(index.sqliteName + QStringLiteral(":required update")), of.join(QStringLiteral(", ")),
                              QuoteName(table), nulls.join(QStringLiteral(" OR ")), raise),
                     source, SqlContext::Schema);
  }
}

void Catalog::CreateIndex(const QString& table, const IndexInfo& given, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  IndexInfo index = given;
  // A SQLite name passed in is dropped, so CreateSqliteIndex always picks an unused one.
  index.sqliteName.clear();
  if (index.name.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, source);
  if (index.fields.empty()) RaiseDao(kErrNoFields, source);
  // The key assumed for a table without defined indexes gives way to the first one defined.
  const std::vector<IndexInfo> none;
  // When keyAssumed is set, the table's listed indexes are not checked, so no name or primary-key
  // clash with them is raised.
  const std::vector<IndexInfo>& existing = t->keyAssumed ? none : t->indexes;
  for (const IndexInfo& i : existing)
    if (SameName(i.name, index.name)) RaiseDao(kErrIndexExists, source);
  if (index.primary) {
    for (const IndexInfo& i : existing)
      if (i.primary) RaiseDao(kErrPrimaryKeyExists, source);
    // A primary key is unique and admits no Nulls.
    index.unique = true;
    index.required = true;
  }
  QStringList nullTests;
  for (IndexField& f : index.fields) {
    const int at = t->FieldIndex(f.name);
    if (at < 0) RaiseDao(kErrItemNotFound, source);
    // Each field name is replaced by the table's own spelling of it; the SQL, the null tests and
    // the catalogue row then use that spelling.
    f.name = t->fields[at].name;
    nullTests << QStringLiteral("%1 IS NULL").arg(QuoteName(f.name));
  }
  const QString tableName = t->name;
  // Decided before the write scope opens; when true, no existing-row check, SQLite index or
  // trigger is made.
  const bool rowNumber = OnRowNumber(*t, index);
  WriteScope scope(connection_, source);
  const qint64 id = TableId(tableName, source);
  if (!rowNumber) {
    // Existing rows holding a Null in any of the index's fields make a primary or required index
    // fail with kErrIndexNull before anything is created.
    if (index.primary || index.required) {
      Statement q(connection_,
                  QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(QuoteName(tableName), nullTests.join(QStringLiteral(" OR "))),
                  source);
      if (q.Step()) RaiseDao(kErrIndexNull, source);
    }
    CreateSqliteIndex(tableName, index, source);
  }
  // The catalogue row is written for every index, row-number ones included, inside the same scope
  // as the SQLite index.
  InsertIndexRow(id, index, source);
  scope.Commit();
  Refresh(true);
}

void Catalog::DropIndex(const QString& table, const QString& name, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  const IndexInfo* index = t->Index(name);
  if (!index) RaiseDao(kErrItemNotFound, source);
  // Names are copied out of the catalogue entries before anything is written or refreshed.
  const QString tableName = t->name;
  const QString indexName = index->name;
  const QString sqliteName = index->sqliteName;
  WriteScope scope(connection_, source);
  const qint64 id = TableId(tableName, source);
  // Only indexes with a SQLite name have anything in SQLite; IF EXISTS lets both trigger drops run
  // even for an index that was neither primary nor required.
  if (!sqliteName.isEmpty()) {
    connection_.Exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteName(sqliteName)), source, SqlContext::Schema);
    for (const char* kind : {":required insert", ":required update"})
      connection_.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QuoteName(sqliteName + QLatin1String(kind))), source,
                       SqlContext::Schema);
  }
  {
    Statement q(connection_, QStringLiteral("DELETE FROM MSysIndexes WHERE TableId = ?1 AND Name = ?2"), source,
                SqlContext::Write);
    q.BindInt64(1, id).Bind(2, indexName).Run();
  }
  {
    // Properties set on the index are removed with it, matched by table and index name.
    Statement q(connection_,
                QStringLiteral("DELETE FROM MSysProperties WHERE ObjectKind = 'Index' AND ObjectName = ?1 AND SubName = ?2"),
                source, SqlContext::Write);
    q.Bind(1, tableName).Bind(2, indexName).Run();
  }
  bool any = false;
  {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM MSysIndexes WHERE TableId = ?1"), source);
    q.BindInt64(1, id);
    any = q.Step();
  }
  // This marker row, with an empty Name and empty Fields, is the one InsertIndexRow deletes when
  // the table gets an index again.
  if (!any) {
    // Remember that the table now has no indexes at all.
    Statement q(connection_, QStringLiteral("INSERT INTO MSysIndexes (TableId, Name, Fields) VALUES (?1, '', '')"), source,
                SqlContext::Write);
    q.BindInt64(1, id).Run();
  }
  scope.Commit();
  Refresh(true);
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

IndexState& State(const std::shared_ptr<IndexState>& s) {
  // A handle with no state raises kErrObjectVariableNotSet; every Index and IndexFields method
  // passes through here first.
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  return *s;
}

// The index as it stands: from the catalogue once appended.
const IndexInfo& Current(IndexState& s) {
  // Before appending, the handle's own info is the index. Afterwards each call re-reads the
  // catalogue and overwrites s.info, raising kErrObjectInvalid if the index is no longer in its
  // table.
  if (!s.appended) return s.info;
  Catalog& catalog = s.td->db->Conn(kIndexSource).Catalogue();
  catalog.Refresh();
  const TableInfo* t = catalog.Table(s.td->name);
  const IndexInfo* i = t ? t->Index(s.info.name) : nullptr;
  if (!i) RaiseDao(kErrObjectInvalid, kIndexSource);
  s.info = *i;
  return s.info;
}

IndexInfo& Pending(const std::shared_ptr<IndexState>& p) {
  IndexState& s = State(p);
  // Edits are allowed only before the index is appended; afterwards they raise
  // kErrInvalidOperation.
  if (s.appended) RaiseDao(kErrInvalidOperation, kIndexSource);
  return s.info;
}

QString Unbracketed(QString name) {
  name = name.trimmed();
  // The name is trimmed first, then one pair of brackets is stripped: " [Last Name] " becomes Last
  // Name, while [Name keeps its bracket.
  if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
  return name;
}

std::shared_ptr<IndexState> AppendedIndex(const std::shared_ptr<TableDefState>& td, const IndexInfo& info) {
  // Each call makes a fresh appended state, so two lookups of one index give separate handles,
  // each re-reading the catalogue.
  auto s = std::make_shared<IndexState>();
  s->td = td;
  s->info = info;
  s->appended = true;
  return s;
}

const TableInfo& AppendedTable(TableDefState& td) {
  Catalog& catalog = td.db->Conn(kIndexesSource).Catalogue();
  catalog.Refresh();
  const TableInfo* t = catalog.Table(td.name);
  if (!t) RaiseDao(kErrObjectInvalid, kIndexesSource);
  return *t;
}

}  // namespace

int IndexFields::Count() const { return static_cast<int>(Current(State(s_)).fields.size()); }

Field IndexFields::Item(int index) const {
  const IndexInfo& info = Current(State(s_));
  if (index < 0 || index >= static_cast<int>(info.fields.size())) RaiseDao(kErrItemNotFound, kIndexSource);
  auto d = std::make_shared<FieldDef>();
  d->info.name = info.fields[index].name;
  // The field handle carries only the name and dbDescending, and it is marked appended.
  d->info.attributes = info.fields[index].descending ? dbDescending : 0;
  d->appended = true;
  return Field(d);
}

Field IndexFields::Item(const QString& name) const {
  const IndexInfo& info = Current(State(s_));
  for (size_t i = 0; i < info.fields.size(); ++i)
    if (SameName(info.fields[i].name, name)) return Item(static_cast<int>(i));
  RaiseDao(kErrItemNotFound, kIndexSource);
}

// Fields are added only to a pending index; a field with no definition, an empty name or a name
// already listed raises.
void IndexFields::Append(const Field& field) {
  IndexInfo& info = Pending(s_);
  if (!field.def_) RaiseDao(kErrInvalidOperation, kIndexSource);
  const FieldInfo& f = field.def_->info;
  if (f.name.isEmpty()) RaiseDao(kErrInvalidArgument, kIndexSource);
  for (const IndexField& existing : info.fields)
    if (SameName(existing.name, f.name)) RaiseDao(kErrAlreadyInCollection, kIndexSource);
  // Attributes never set read as -1 here: ascending.
  info.fields.push_back(IndexField{f.name, f.attributes > 0 && (f.attributes & dbDescending) != 0});
}

void IndexFields::Delete(const QString& name) {
  IndexInfo& info = Pending(s_);
  for (auto it = info.fields.begin(); it != info.fields.end(); ++it) {
    if (SameName(it->name, name)) {
      info.fields.erase(it);
      return;
    }
  }
  RaiseDao(kErrItemNotFound, kIndexSource);
}

QString IndexFields::Text() const { return IndexFieldsText(Current(State(s_)).fields); }

QString Index::Name() const { return State(s_).info.name; }
bool Index::Primary() const { return Current(State(s_)).primary; }
bool Index::Unique() const { return Current(State(s_)).unique; }
bool Index::IgnoreNulls() const { return Current(State(s_)).ignoreNulls; }
bool Index::Required() const { return Current(State(s_)).required; }
bool Index::Foreign() const { return Current(State(s_)).foreign; }
bool Index::IsAppended() const { return State(s_).appended; }

IndexFields Index::Fields() const {
  // This call only raises on a null handle. The IndexFields returned shares the same state, so its
  // Append and Delete edit this index's fields.
  State(s_);
  IndexFields f;
  f.s_ = s_;
  return f;
}

void Index::SetName(const QString& name) { Pending(s_).name = name; }
void Index::SetPrimary(bool primary) { Pending(s_).primary = primary; }
void Index::SetUnique(bool unique) { Pending(s_).unique = unique; }
void Index::SetIgnoreNulls(bool ignoreNulls) { Pending(s_).ignoreNulls = ignoreNulls; }
void Index::SetRequired(bool required) { Pending(s_).required = required; }

void Index::SetFields(const QString& text) {
  IndexInfo& info = Pending(s_);
  // The whole field list is replaced by the parsed text, each name with its surrounding brackets
  // removed.
  std::vector<IndexField> fields = ParseIndexFields(text);
  for (IndexField& f : fields) f.name = Unbracketed(f.name);
  info.fields = std::move(fields);
}

Field Index::CreateField(const QString& name, int type, int size) const {
  State(s_);
  // The field is made but not added to the index; IndexFields::Append does that.
  return Field(NewFieldDef(name, type, size));
}

int Indexes::Count() const {
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  // A table not yet appended counts its pending handles; an appended one counts the catalogue's
  // indexes.
  if (!td_->appended) return static_cast<int>(td_->indexes.size());
  return static_cast<int>(AppendedTable(*td_).indexes.size());
}

Index Indexes::Item(int index) const {
  // Count raises on a missing table handle before td_ is used here.
  if (index < 0 || index >= Count()) RaiseDao(kErrItemNotFound, kIndexesSource);
  Index i;
  i.s_ = td_->appended ? AppendedIndex(td_, AppendedTable(*td_).indexes[index]) : td_->indexes[index];
  return i;
}

Index Indexes::Item(const QString& name) const {
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  Index i;
  if (!td_->appended) {
    for (const auto& s : td_->indexes)
      if (SameName(s->info.name, name)) {
        i.s_ = s;
        return i;
      }
    RaiseDao(kErrItemNotFound, kIndexesSource);
  }
  const IndexInfo* info = AppendedTable(*td_).Index(name);
  if (!info) RaiseDao(kErrItemNotFound, kIndexesSource);
  i.s_ = AppendedIndex(td_, *info);
  return i;
}

void Indexes::Append(const Index& index) {
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  IndexState& s = State(index.s_);
  if (s.appended) RaiseDao(kErrAlreadyInCollection, kIndexesSource);
  if (s.info.name.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, kIndexesSource);
  if (s.info.fields.empty()) RaiseDao(kErrNoFields, kIndexesSource);
  // On a pending table the shared state itself is listed, so later setter calls through the same
  // Index handle still change what the table will create.
  if (!td_->appended) {
    for (const auto& other : td_->indexes) {
      if (SameName(other->info.name, s.info.name)) RaiseDao(kErrIndexExists, kIndexesSource);
      if (other->info.primary && s.info.primary) RaiseDao(kErrPrimaryKeyExists, kIndexesSource);
    }
    s.td = td_;
    td_->indexes.push_back(index.s_);
    return;
  }
  // On an appended table the catalogue creates the index at once; only then is the state marked
  // appended, so a raise inside CreateIndex leaves the handle editable.
  td_->db->Conn(kIndexesSource).Catalogue().CreateIndex(td_->name, s.info, kIndexesSource);
  s.td = td_;
  s.appended = true;
  NoteWrite();
}

void Indexes::Delete(const QString& name) {
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  if (!td_->appended) {
    auto& list = td_->indexes;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (SameName((*it)->info.name, name)) {
        list.erase(it);
        return;
      }
    }
    RaiseDao(kErrItemNotFound, kIndexesSource);
  }
  // An appended table drops the index from SQLite and from the catalogue, found by name through
  // the table's Index lookup.
  td_->db->Conn(kIndexesSource).Catalogue().DropIndex(td_->name, name, kIndexesSource);
  NoteWrite();
}

}  // namespace dao
