/*
 * Stores relations between tables as rows of MSysRelations, enforces them with SQLite triggers,
 * and provides the handles through which a program builds, lists and removes them.
 * Catalog::CreateRelation checks the given names against the catalogue and the rows already
 * present, then creates the triggers and inserts the catalogue row inside one WriteScope;
 * DropRelation removes both the same way. A Relation handle starts pending: its setters and its
 * RelationFields edit the shared RelationState. Relations::Append hands that state to
 * CreateRelation and marks it appended. From then on every read goes through Current, which
 * refreshes the catalogue and reads the relation again by name.
 */
#include "platform/dao/Relation.h"

#include "platform/dao/Database.h"
#include "platform/dao/internal/SchemaState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

// Splits "one=many;one=many" into trimmed pairs, skipping empty parts and parts without '='. Only
// the first '=' splits a part. Example: "ID = EmpID;;x" gives the single pair ("ID", "EmpID").
std::vector<std::pair<QString, QString>> ParseRelationFields(const QString& text) {
  std::vector<std::pair<QString, QString>> out;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int eq = part.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    out.emplace_back(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
  }
  return out;
}

// Joins each pair as one=many with ';' between pairs, with no trimming or quoting; this is the
// text CreateRelation stores in the Fields column.
QString RelationFieldsText(const std::vector<std::pair<QString, QString>>& fields) {
  QStringList parts;
  for (const auto& [one, many] : fields) parts << one + QLatin1Char('=') + many;
  return parts.join(QLatin1Char(';'));
}

// ---- the catalogue's side --------------------------------------------------------------------

namespace {

// Builds a trigger body that aborts the statement with the message "dao:<number>:<table>", the
// whole message written as an SQL string literal, so the error number and table travel with the
// failure.
QString Raise(int number, const QString& table) {
  return QStringLiteral("SELECT RAISE(ABORT, %1);").arg(SqlStringLiteral(QStringLiteral("dao:%1:%2").arg(number).arg(table)));
}

// Each relation's triggers are named by the relation's name and a kind; the result is quoted, so
// spaces and colons in the name are allowed.
QString TriggerName(const QString& relation, const char* kind) {
  return QuoteName(QStringLiteral("dao relation:%1:%2").arg(relation, QLatin1String(kind)));
}

// CreateRelationTriggers indexes this array 0 to 3, and DropRelationTriggers walks all four kinds.
constexpr const char* kTriggerKinds[] = {"foreign insert", "foreign update", "delete", "update"};

// "<a>.m1 = <b>.o1 AND ..." over the field pairs.
QString Match(const RelationInfo& r, const QString& many, const QString& one) {
  QStringList parts;
  // Pairs are (one field, many field): with many "c" and one "p", each pair gives c.<many field> =
  // p.<one field>, and the pairs are joined with AND.
  for (const auto& [o, m] : r.fields) parts << QStringLiteral("%1.%2 = %3.%4").arg(many, QuoteName(m), one, QuoteName(o));
  return parts.join(QStringLiteral(" AND "));
}

}  // namespace

// A linear search by SameName over the relations as last read; callers Refresh first where they
// need the current list.
const RelationInfo* Catalog::Relation(const QString& name) const {
  for (const RelationInfo& r : Relations())
    if (SameName(r.name, name)) return &r;
  return nullptr;
}

// IF EXISTS lets a relation with dbRelationDontEnforce, which has no triggers, be dropped the same
// way as one that has them.
void Catalog::DropRelationTriggers(const QString& name, const QString& source) {
  for (const char* kind : kTriggerKinds)
    connection_.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(TriggerName(name, kind)), source, SqlContext::Schema);
}

void Catalog::CreateRelationTriggers(const RelationInfo& r, const QString& source) {
  // An unenforced relation gets no triggers, so nothing checks its rows on insert, update or
  // delete.
  if (r.attributes & dbRelationDontEnforce) return;
  const QString one = QuoteName(r.table);
  const QString many = QuoteName(r.foreignTable);
  QStringList present, ofMany, ofOne, changed, assign;
  for (const auto& [o, m] : r.fields) {
    present << QStringLiteral("NEW.%1 IS NOT NULL").arg(QuoteName(m));
    ofMany << QuoteName(m);
    ofOne << QuoteName(o);
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(QuoteName(o));
    assign << QStringLiteral("%1 = NEW.%2").arg(QuoteName(m), QuoteName(o));
  }
  // A foreign row needs its related row unless one of its fields is Null.
  const QString orphan = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                             .arg(present.join(QStringLiteral(" AND ")), one, Match(r, QStringLiteral("NEW"), one));
  // Inserting a foreign row whose non-Null key has no matching row in the one table is refused
  // with kErrRelatedRecordRequired.
  connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END")
                       .arg(TriggerName(r.name, kTriggerKinds[0]), many, orphan, Raise(kErrRelatedRecordRequired, r.table)),
                   source, SqlContext::Schema);
  // UPDATE OF lists only the foreign key fields, so a change to other columns of a foreign row is
  // not checked.
  connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                       .arg(TriggerName(r.name, kTriggerKinds[1]), ofMany.join(QStringLiteral(", ")), many, orphan,
                            Raise(kErrRelatedRecordRequired, r.table)),
                   source, SqlContext::Schema);
  // The condition that foreign rows still match the OLD row of the one table.
  const QString children = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(many, Match(r, many, QStringLiteral("OLD")));
  // With cascade, an AFTER DELETE trigger removes the matching foreign rows. Without it, a BEFORE
  // DELETE trigger refuses the delete with kErrRelatedRecordsExist while any such row exists.
  if (r.attributes & dbRelationDeleteCascade) {
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END")
                         .arg(TriggerName(r.name, kTriggerKinds[2]), one, many, Match(r, many, QStringLiteral("OLD"))),
                     source, SqlContext::Schema);
  } else {
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN %3 BEGIN %4 END")
                         .arg(TriggerName(r.name, kTriggerKinds[2]), one, children, Raise(kErrRelatedRecordsExist, r.foreignTable)),
                     source, SqlContext::Schema);
  }
  // IS NOT treats Null as a value, so a change to or from Null counts as a change. OLD.ID 5 and
  // NEW.ID 5 is no change, so such an update neither cascades nor raises.
  const QString keyChanged = QLatin1Char('(') + changed.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  // The cascade sets the foreign fields to the new key values wherever they matched the old ones.
  if (r.attributes & dbRelationUpdateCascade) {
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN UPDATE %5 SET %6 WHERE %7; END")
                         .arg(TriggerName(r.name, kTriggerKinds[3]), ofOne.join(QStringLiteral(", ")), one, keyChanged, many,
                              assign.join(QStringLiteral(", ")), Match(r, many, QStringLiteral("OLD"))),
                     source, SqlContext::Schema);
  } else {
    // Without cascade, an update is refused only when the key changes and foreign rows match the
    // old key.
    connection_.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 AND %5 BEGIN %6 END")
                         .arg(TriggerName(r.name, kTriggerKinds[3]), ofOne.join(QStringLiteral(", ")), one, keyChanged,
                              children, Raise(kErrRelatedRecordsExist, r.foreignTable)),
                     source, SqlContext::Schema);
  }
}

void Catalog::CreateRelation(const RelationInfo& given, const QString& source) {
  // Refreshing first makes the name check and the table lookups see the current catalogue.
  Refresh();
  RelationInfo r = given;
  if (r.name.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, source);
  if (Relation(r.name)) RaiseDao(kErrObjectExists, source, {r.name});
  if (r.fields.empty()) RaiseDao(kErrNoFields, source);
  const TableInfo* one = Table(r.table);
  const TableInfo* many = Table(r.foreignTable);
  if (!one || !many) RaiseDao(kErrItemNotFound, source);
  // Table and field names are replaced by the catalogue's spelling. A relation given "emp" for
  // table "Emp" is stored, and its triggers written, with "Emp".
  r.table = one->name;
  r.foreignTable = many->name;
  for (auto& [o, m] : r.fields) {
    const int oi = one->FieldIndex(o);
    const int mi = many->FieldIndex(m);
    if (oi < 0 || mi < 0) RaiseDao(kErrItemNotFound, source);
    o = one->fields[oi].name;
    m = many->fields[mi].name;
  }
  // Everything up to Commit is one write scope. A raise below leaves the scope uncommitted, and
  // its destructor rolls back, so neither triggers nor a catalogue row remain.
  WriteScope scope(connection_, source);
  EnsureInstalled();
  if (!(r.attributes & dbRelationDontEnforce)) {
    // The rows already there must keep the relation.
    QStringList present;
    for (const auto& [o, m] : r.fields) present << QStringLiteral("c.%1 IS NOT NULL").arg(QuoteName(m));
    // LIMIT 1 is used because one orphan row is enough to refuse the relation.
    Statement q(connection_,
                QStringLiteral("SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4) LIMIT 1")
                    .arg(QuoteName(r.foreignTable), present.join(QStringLiteral(" AND ")), QuoteName(r.table),
                         Match(r, QStringLiteral("c"), QStringLiteral("p"))),
                source);
    // This raise comes before any trigger is made.
    if (q.Step()) RaiseDao(kErrRelatedRecordRequired, source, {r.table});
  }
  CreateRelationTriggers(r, source);
  Statement insert(connection_,
                   QStringLiteral("INSERT INTO MSysRelations (Name, TableName, ForeignTableName, Attributes, Fields) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5)"),
                   source, SqlContext::Write);
  insert.Bind(1, r.name).Bind(2, r.table).Bind(3, r.foreignTable).Bind(4, r.attributes).Bind(5, RelationFieldsText(r.fields)).Run();
  NoteChange(source);
  scope.Commit();
  Refresh(true);
}

void Catalog::DropRelation(const QString& name, const QString& source) {
  Refresh();
  const RelationInfo* r = Relation(name);
  if (!r) RaiseDao(kErrItemNotFound, source);
  // The name is copied before the writes, because r points into the catalogue's list.
  const QString stored = r->name;
  WriteScope scope(connection_, source);
  DropRelationTriggers(stored, source);
  Statement q(connection_, QStringLiteral("DELETE FROM MSysRelations WHERE Name = ?1"), source, SqlContext::Write);
  q.Bind(1, stored).Run();
  NoteChange(source);
  scope.Commit();
  Refresh(true);
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

// A handle never given a state raises "object variable not set".
RelationState& State(const std::shared_ptr<RelationState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  return *s;
}

// For a pending relation, info.fields is rebuilt from the field defs on each call, so a
// ForeignName set after the field was appended still counts. For an appended relation, the
// relation is read again by name, and kErrObjectInvalid is raised when it has been dropped
// meanwhile.
const RelationInfo& Current(RelationState& s) {
  if (!s.appended) {
    s.info.fields.clear();
    for (const auto& f : s.fields) s.info.fields.emplace_back(f->info.name, f->foreignName);
    return s.info;
  }
  Catalog& catalog = s.db->Conn(kRelationSource).Catalogue();
  catalog.Refresh();
  const RelationInfo* r = catalog.Relation(s.info.name);
  if (!r) RaiseDao(kErrObjectInvalid, kRelationSource);
  s.info = *r;
  return s.info;
}

// The guard used by the setters and by field edits: once the relation is appended they raise
// kErrInvalidOperation.
RelationInfo& Pending(const std::shared_ptr<RelationState>& p) {
  RelationState& s = State(p);
  if (s.appended) RaiseDao(kErrInvalidOperation, kRelationSource);
  return s.info;
}

}  // namespace

int RelationFields::Count() const { return static_cast<int>(Current(State(s_)).fields.size()); }

// A pending relation returns its own FieldDef, so property changes reach the relation. An appended
// relation returns a new FieldDef built from the stored pair, and changes to that field are not
// written back.
Field RelationFields::Item(int index) const {
  RelationState& s = State(s_);
  if (!s.appended) {
    if (index < 0 || index >= static_cast<int>(s.fields.size())) RaiseDao(kErrItemNotFound, kRelationSource);
    return Field(s.fields[index]);
  }
  const RelationInfo& r = Current(s);
  if (index < 0 || index >= static_cast<int>(r.fields.size())) RaiseDao(kErrItemNotFound, kRelationSource);
  auto d = std::make_shared<FieldDef>();
  d->info.name = r.fields[index].first;
  d->foreignName = r.fields[index].second;
  d->appended = true;
  return Field(d);
}

// Matching uses the one table's field name (the pair's first value), never the foreign name. The
// Item(int) call then reads the catalogue again.
Field RelationFields::Item(const QString& name) const {
  const RelationInfo& r = Current(State(s_));
  for (size_t i = 0; i < r.fields.size(); ++i)
    if (SameName(r.fields[i].first, name)) return Item(static_cast<int>(i));
  RaiseDao(kErrItemNotFound, kRelationSource);
}

// Only a field that is not yet appended and has a non-empty name can be added; a name that
// SameName matches raises kErrAlreadyInCollection. The FieldDef is shared with the caller, not
// copied.
void RelationFields::Append(const Field& field) {
  Pending(s_);
  if (!field.def_ || field.def_->appended) RaiseDao(kErrInvalidOperation, kRelationSource);
  if (field.def_->info.name.isEmpty()) RaiseDao(kErrInvalidArgument, kRelationSource);
  for (const auto& f : s_->fields)
    if (SameName(f->info.name, field.def_->info.name)) RaiseDao(kErrAlreadyInCollection, kRelationSource);
  s_->fields.push_back(field.def_);
}

// Removes the first field whose name SameName matches.
void RelationFields::Delete(const QString& name) {
  Pending(s_);
  for (auto it = s_->fields.begin(); it != s_->fields.end(); ++it) {
    if (SameName((*it)->info.name, name)) {
      s_->fields.erase(it);
      return;
    }
  }
  RaiseDao(kErrItemNotFound, kRelationSource);
}

// Name reads the state directly without Current, so it returns the name as given, not the
// catalogue's spelling.
QString Relation::Name() const { return State(s_).info.name; }
QString Relation::Table() const { return Current(State(s_)).table; }
QString Relation::ForeignTable() const { return Current(State(s_)).foreignTable; }
int Relation::Attributes() const { return Current(State(s_)).attributes; }
bool Relation::IsAppended() const { return State(s_).appended; }

// The collection shares this relation's state, so it sees every later change.
RelationFields Relation::Fields() const {
  State(s_);
  RelationFields f;
  f.s_ = s_;
  return f;
}

void Relation::SetName(const QString& name) { Pending(s_).name = name; }
void Relation::SetTable(const QString& table) { Pending(s_).table = table; }
void Relation::SetForeignTable(const QString& table) { Pending(s_).foreignTable = table; }
void Relation::SetAttributes(int attributes) { Pending(s_).attributes = attributes; }

// Only requires a set handle; the field joins nothing until RelationFields::Append.
Field Relation::CreateField(const QString& name, int type, int size) const {
  State(s_);
  return Field(NewFieldDef(name, type, size));
}

int Relations::Count() const {
  Catalog& catalog = db_->Conn(kRelationsSource).Catalogue();
  catalog.Refresh();
  return static_cast<int>(catalog.Relations().size());
}

// Looks up the relation by index in the catalogue's list order, then rebuilds it by name, which
// refreshes the catalogue a second time.
Relation Relations::Item(int index) const {
  Catalog& catalog = db_->Conn(kRelationsSource).Catalogue();
  catalog.Refresh();
  if (index < 0 || index >= static_cast<int>(catalog.Relations().size())) RaiseDao(kErrItemNotFound, kRelationsSource);
  return Item(catalog.Relations()[index].name);
}

Relation Relations::Item(const QString& name) const {
  Catalog& catalog = db_->Conn(kRelationsSource).Catalogue();
  catalog.Refresh();
  const RelationInfo* r = catalog.Relation(name);
  if (!r) RaiseDao(kErrItemNotFound, kRelationsSource);
  Relation out;
  out.s_ = std::make_shared<RelationState>();
  out.s_->db = db_;
  out.s_->info = *r;
  out.s_->appended = true;
  return out;
}

// If CreateRelation raises, the state stays pending and can be corrected and appended again. After
// success the field defs are dropped, because Current now reads the catalogue.
void Relations::Append(const Relation& relation) {
  RelationState& s = State(relation.s_);
  if (s.appended) RaiseDao(kErrAlreadyInCollection, kRelationsSource);
  const RelationInfo info = Current(s);
  db_->Conn(kRelationsSource).Catalogue().CreateRelation(info, kRelationsSource);
  s.db = db_;
  s.appended = true;
  s.fields.clear();
  NoteWrite();
}

void Relations::Delete(const QString& name) {
  db_->Conn(kRelationsSource).Catalogue().DropRelation(name, kRelationsSource);
  NoteWrite();
}

// Conn is called only for its effect, and its result is dropped.
dao::Relations Database::Relations() const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  s_->Conn(kDatabaseSource);
  dao::Relations r;
  r.db_ = s_;
  return r;
}

// Makes a pending relation without checking any name; the checks happen in Relations::Append.
Relation Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                  int attributes) const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  s_->Conn(kDatabaseSource);
  Relation r;
  r.s_ = std::make_shared<RelationState>();
  r.s_->db = s_;
  r.s_->info.name = name;
  r.s_->info.table = table;
  r.s_->info.foreignTable = foreignTable;
  r.s_->info.attributes = attributes;
  return r;
}

}  // namespace dao
