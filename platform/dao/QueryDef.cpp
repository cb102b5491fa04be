/*
 * Stored and temporary queries. The catalogue methods change MSysQueries inside a WriteScope, note
 * the change, commit and then force a catalogue refresh so later lookups see the new state. A
 * QueryDef handle shares one QueryDefState; a stored query re-reads its name and SQL from the
 * catalogue on each access, while a temporary one keeps them in the state until QueryDefs::Append
 * stores it. Parameter values reach the connection only while one Execute or OpenRecordset runs.
 */
#include "platform/dao/QueryDef.h"

#include "platform/dao/Database.h"
#include "platform/jet/JetParser.h"
#include "platform/dao/internal/SchemaState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

// A SELECT with an INTO target counts as make-table (80). A bare table name counts as a select
// (0).
int QueryTypeOf(const QString& sql) {
  const jet::Statement st = jet::ParseStatement(sql);
  switch (st.kind) {
    case jet::StmtKind::Select: return st.select && !st.select->into.isEmpty() ? 80 : 0;
    case jet::StmtKind::Transform: return 16;
    case jet::StmtKind::Delete: return 32;
    case jet::StmtKind::Update: return 48;
    case jet::StmtKind::Insert: return 64;
    case jet::StmtKind::Ddl:
    case jet::StmtKind::DropTable:
    case jet::StmtKind::DropIndex: return 96;
    case jet::StmtKind::TableName: return 0;
  }
  return 0;
}

// ---- the catalogue's side --------------------------------------------------------------------

void Catalog::CreateQuery(const QString& name, const QString& sql, const QString& source) {
  // Refreshed first, so the name checks below run against the catalogue as the file holds it now.
  Refresh();
  if (name.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, source);
  // A query may not take the name of a table, another query or a system table.
  if (Table(name) || StoredQuery(name) || IsSystemTableName(name)) RaiseDao(kErrObjectExists, source, {name});
  // Parsed before the write scope opens, so SQL that does not parse raises with nothing written.
  const int type = QueryTypeOf(sql);
  WriteScope scope(connection_, source);
  EnsureInstalled();
  Statement q(connection_,
              QStringLiteral("INSERT INTO MSysQueries (Name, SqlText, Type, ReturnsRecords, DateCreated, LastUpdated) "
                             "VALUES (?1, ?2, ?3, ?4, julianday('now') - 2415018.5, julianday('now') - 2415018.5)"),
              source, SqlContext::Write);
  // ReturnsRecords is -1 only for select (0) and crosstab (16), the same rule
  // QueryDef::ReturnsRecords applies.
  q.Bind(1, name).Bind(2, sql).Bind(3, type).Bind(4, type == 0 || type == 16 ? -1 : 0).Run();
  NoteChange(source);
  scope.Commit();
  Refresh(true);
}

void Catalog::SetQuerySql(const QString& name, const QString& sql, const QString& source) {
  Refresh();
  const QueryInfo* query = StoredQuery(name);
  if (!query) RaiseDao(kErrItemNotFound, source);
  // The name as the catalogue spells it is copied out before the write, and the WHERE matches on
  // that spelling.
  const QString stored = query->name;
  const int type = QueryTypeOf(sql);
  WriteScope scope(connection_, source);
  Statement q(connection_,
              QStringLiteral("UPDATE MSysQueries SET SqlText = ?2, Type = ?3, ReturnsRecords = ?4, "
                             "LastUpdated = julianday('now') - 2415018.5 WHERE Name = ?1"),
              source, SqlContext::Write);
  q.Bind(1, stored).Bind(2, sql).Bind(3, type).Bind(4, type == 0 || type == 16 ? -1 : 0).Run();
  NoteChange(source);
  scope.Commit();
  Refresh(true);
}

void Catalog::DropQuery(const QString& name, const QString& source) {
  Refresh();
  const QueryInfo* query = StoredQuery(name);
  if (!query) RaiseDao(kErrItemNotFound, source);
  const QString stored = query->name;
  WriteScope scope(connection_, source);
  {
    Statement q(connection_, QStringLiteral("DELETE FROM MSysQueries WHERE Name = ?1"), source, SqlContext::Write);
    q.Bind(1, stored).Run();
  }
  {
    // The query's own properties go in the same write scope as its row, so neither is left without
    // the other.
    Statement q(connection_, QStringLiteral("DELETE FROM MSysProperties WHERE ObjectKind = 'Query' AND ObjectName = ?1"),
                source, SqlContext::Write);
    q.Bind(1, stored).Run();
  }
  NoteChange(source);
  scope.Commit();
  Refresh(true);
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

// Raises when the handle is unset, or when it or its database has been closed.
QueryDefState& State(const std::shared_ptr<QueryDefState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  if (s->closed || (s->db && s->db->closed)) RaiseDao(kErrObjectInvalid, kQueryDefSource);
  return *s;
}

// A stored query as the file now holds it.
QueryDefState& Current(const std::shared_ptr<QueryDefState>& p) {
  QueryDefState& s = State(p);
  // A temporary query has no catalogue row; its state is already current.
  if (!s.stored) return s;
  Catalog& catalog = s.db->Conn(kQueryDefSource).Catalogue();
  catalog.Refresh();
  const QueryInfo* q = catalog.StoredQuery(s.name);
  // A stored query that is no longer in the catalogue makes its handle invalid.
  if (!q) RaiseDao(kErrObjectInvalid, kQueryDefSource);
  s.name = q->name;
  s.sql = q->sql;
  return s;
}

std::shared_ptr<QueryDefState> StoredState(const std::shared_ptr<DatabaseState>& db, const QueryInfo& q) {
  auto s = std::make_shared<QueryDefState>();
  s->db = db;
  s->name = q.name;
  s->sql = q.sql;
  s->stored = true;
  return s;
}

}  // namespace

QString QueryDef::Name() const { return Current(s_).name; }

void QueryDef::SetName(const QString& name) {
  QueryDefState& s = State(s_);
  if (s.stored) RaiseDao(kErrInvalidOperation, kQueryDefSource);
  s.name = name;
}

QString QueryDef::SQL() const { return Current(s_).sql; }

void QueryDef::SetSQL(const QString& sql) {
  QueryDefState& s = State(s_);
  // For a stored query the catalogue is written first, so a parse or write error leaves s.sql as
  // it was.
  if (s.stored) {
    s.db->Conn(kQueryDefSource).Catalogue().SetQuerySql(s.name, sql, kQueryDefSource);
    NoteWrite();
  } else {
    // For a temporary query only the parse is wanted, so bad SQL raises now.
    QueryTypeOf(sql);
  }
  s.sql = sql;
}

int QueryDef::Type() const {
  const QString sql = Current(s_).sql;
  // Empty or blank SQL gives 0 without being parsed.
  return sql.trimmed().isEmpty() ? 0 : QueryTypeOf(sql);
}

bool QueryDef::ReturnsRecords() const {
  const int type = Type();
  return type == 0 || type == 16;
}

namespace {

// The query's parameter values, for as long as one statement of it is translated and run.
class GivenParameters {
 public:
  // Copies the query's parameter values onto the shared connection; the destructor clears them,
  // also when the statement raises, so they never reach a later statement.
  explicit GivenParameters(QueryDefState& s) : connection_(s.db->Conn(kQueryDefSource)) {
    connection_.parameterValues = s.parameters;
  }
  ~GivenParameters() { connection_.parameterValues.clear(); }
  GivenParameters(const GivenParameters&) = delete;
  GivenParameters& operator=(const GivenParameters&) = delete;

 private:
  Connection& connection_;
};

}  // namespace

// A name matching an existing parameter (by SameName) replaces its value; otherwise a new pair is
// appended.
void QueryDef::SetParameterValue(const QString& name, const vb::Variant& value) {
  QueryDefState& s = Current(s_);
  for (auto& [n, v] : s.parameters) {
    if (SameName(n, name)) {
      v = value;
      return;
    }
  }
  s.parameters.emplace_back(name, value);
}

void QueryDef::Execute(int options) {
  QueryDefState& s = Current(s_);
  Database db(s.db);
  GivenParameters given(s);
  // A stored query is run by its name, a temporary one by its SQL text.
  db.Execute(s.stored ? s.name : s.sql, options);
  // Set only when Execute returns; after a raise the earlier count stays.
  s.recordsAffected = db.RecordsAffected();
}

int QueryDef::RecordsAffected() const { return State(s_).recordsAffected; }

Recordset QueryDef::OpenRecordset(int type, int options) const {
  QueryDefState& s = Current(s_);
  GivenParameters given(s);
  // The parameters are cleared once the recordset is open, when `given` goes out of scope.
  return Database(s.db).OpenRecordset(s.stored ? s.name : s.sql, type, options);
}

void QueryDef::Close() {
  s_->closed = true;
}

dao::Properties QueryDef::Properties() const {
  QueryDefState& s = Current(s_);
  dao::Properties p;
  p.target_ = std::make_shared<PropertyTarget>();
  // A temporary query's target has no database.
  p.target_->db = s.stored ? s.db : nullptr;
  p.target_->owner = PropertyOwner::Query;
  p.target_->object = s.name;
  p.target_->query = s_;
  return p;
}

int QueryDefs::Count() const {
  Catalog& catalog = db_->Conn(kQueryDefsSource).Catalogue();
  catalog.Refresh();
  return static_cast<int>(catalog.Queries().size());
}

QueryDef QueryDefs::Item(int index) const {
  Catalog& catalog = db_->Conn(kQueryDefsSource).Catalogue();
  catalog.Refresh();
  // Valid indexes run from 0 to Count() - 1.
  if (index < 0 || index >= static_cast<int>(catalog.Queries().size())) RaiseDao(kErrItemNotFound, kQueryDefsSource);
  QueryDef q;
  // Each call makes a fresh state, so two handles to the same stored query do not share their
  // parameters or RecordsAffected.
  q.s_ = StoredState(db_, catalog.Queries()[index]);
  return q;
}

QueryDef QueryDefs::Item(const QString& name) const {
  Catalog& catalog = db_->Conn(kQueryDefsSource).Catalogue();
  catalog.Refresh();
  const QueryInfo* info = catalog.StoredQuery(name);
  if (!info) RaiseDao(kErrItemNotFound, kQueryDefsSource);
  QueryDef q;
  q.s_ = StoredState(db_, *info);
  return q;
}

void QueryDefs::Append(const QueryDef& query) {
  QueryDefState& s = State(query.s_);
  // A query that is already stored cannot be appended again.
  if (s.stored) RaiseDao(kErrAlreadyInCollection, kQueryDefsSource);
  // CreateQuery raises on an empty or taken name before the state is marked stored.
  db_->Conn(kQueryDefsSource).Catalogue().CreateQuery(s.name, s.sql, kQueryDefsSource);
  s.db = db_;
  s.stored = true;
  NoteWrite();
}

void QueryDefs::Delete(const QString& name) {
  db_->Conn(kQueryDefsSource).Catalogue().DropQuery(name, kQueryDefsSource);
  NoteWrite();
}

dao::QueryDefs Database::QueryDefs() const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  s_->Conn(kDatabaseSource);
  dao::QueryDefs q;
  q.db_ = s_;
  return q;
}

QueryDef Database::CreateQueryDef(const QString& name, const QString& sql) const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  Connection& conn = s_->Conn(kDatabaseSource);
  QueryDef q;
  q.s_ = std::make_shared<QueryDefState>();
  q.s_->db = s_;
  q.s_->name = name;
  q.s_->sql = sql;
  // A name stores the query at once; with no name the SQL is only parsed, and blank SQL is not
  // parsed at all.
  if (!name.isEmpty()) {
    conn.Catalogue().CreateQuery(name, sql, kDatabaseSource);
    q.s_->stored = true;
    NoteWrite();
  } else if (!sql.trimmed().isEmpty()) {
    QueryTypeOf(sql);
  }
  return q;
}

}  // namespace dao
