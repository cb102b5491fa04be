#include "platform/dao/Database.h"

#include "platform/dao/Dao.h"
#include "platform/dao/internal/DaoState.h"
#include "platform/dao/internal/SqlDialect.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace detail {
// The DDL statements' fields take "" whatever AllowZeroLength shows.
struct DdlField {
  static void Made(Field& f) { f.Def("w").info.zeroLengthChecked = false; }
};
}  // namespace detail

using namespace detail;

DatabaseState::~DatabaseState() { Connection::LetGo(std::move(connection)); }

namespace {

DatabaseState& State(const std::shared_ptr<DatabaseState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  if (s->closed) RaiseDao(kErrObjectInvalid, kDatabaseSource);
  return *s;
}

// --- data definition, carried out through the object model --------------------------------------


QString FieldsText(const std::vector<std::pair<QString, bool>>& fields) {
  QStringList parts;
  for (const auto& [name, desc] : fields) parts << (desc ? QStringLiteral("-") : QStringLiteral("+")) + name;
  return parts.join(QLatin1Char(';'));
}

TableDef TableOf(const Database& db, const QString& name) {
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    TableDef td = db.TableDefs(i);
    if (SameName(td.Name(), name)) return td;
  }
  RaiseDao(kErrTableDoesNotExist, kDatabaseSource, {name});
}

bool HasField(const TableDef& td, const QString& name) {
  for (int i = 0; i < td.Fields().Count(); ++i)
    if (SameName(td.Fields(i).Name(), name)) return true;
  return false;
}

Field MakeField(const TableDef& td, const jet::DdlColumn& c) {
  // TEXT without a size is the longest text
  Field f = td.CreateField(c.name, c.type, c.type == dbText && c.size == 0 ? 255 : c.size);
  detail::DdlField::Made(f);
  if (c.autoIncrement) f.SetAttributes(dbFixedField | dbAutoIncrField);
  if (c.notNull) f.SetRequired(true);
  if (!c.defaultValue.isEmpty()) f.SetDefaultValue(c.defaultValue);
  return f;
}

Index MakeIndex(const TableDef& td, const jet::DdlConstraint& c) {
  QString name = c.name;
  if (name.isEmpty()) {
    if (c.kind == jet::DdlConstraint::PrimaryKey) name = QStringLiteral("PrimaryKey");
    else for (const auto& [field, desc] : c.fields) name += field;
  }
  Index ix = td.CreateIndex(name);
  ix.SetFields(FieldsText(c.fields));
  if (c.kind == jet::DdlConstraint::PrimaryKey) ix.SetPrimary(true);
  else ix.SetUnique(true);
  return ix;
}

// A primary key or an index that disallows Null over rows that hold one: 3058.
void RequireNoNulls(Connection& conn, const QString& table, const std::vector<std::pair<QString, bool>>& fields) {
  QStringList tests;
  for (const auto& [field, desc] : fields) tests << QuoteName(field) + QStringLiteral(" IS NULL");
  Statement q(conn, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(QuoteName(table), tests.join(QStringLiteral(" OR "))),
              kDatabaseSource);
  if (q.Step()) RaiseDao(kErrIndexNull, kDatabaseSource);
}

void AddRelation(const Database& db, const QString& table, const jet::DdlConstraint& c) {
  std::vector<QString> referenced = c.referencedFields;
  if (referenced.empty()) {
    // REFERENCES t alone: t's primary key
    TableDef other = TableOf(db, c.referencedTable);
    for (int i = 0; i < other.Indexes().Count(); ++i) {
      Index ix = other.Indexes(i);
      if (!ix.Primary()) continue;
      for (const QString& part : ix.Fields().Text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        referenced.push_back(part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')) ? part.mid(1) : part);
    }
  }
  if (referenced.size() != c.fields.size())
    RaiseDao(kErrSyntaxInConstraint, kDatabaseSource);
  const QString name = c.name.isEmpty() ? c.referencedTable + table : c.name;
  Relation r = db.CreateRelation(name, TableOf(db, c.referencedTable).Name(), table);
  for (size_t i = 0; i < referenced.size(); ++i) {
    Field f = r.CreateField(referenced[i]);
    f.SetForeignName(c.fields[i].first);
    r.Fields().Append(f);
  }
  db.Relations().Append(r);
}

void RunDdl(Database& db, Connection& conn, const jet::DdlStatement& d) {
  switch (d.action) {
    case jet::DdlStatement::CreateTable: {
      TableDef td = db.CreateTableDef(d.table);
      for (const jet::DdlColumn& c : d.columns) td.Fields().Append(MakeField(td, c));
      for (const jet::DdlConstraint& c : d.constraints)
        if (c.kind != jet::DdlConstraint::ForeignKey) td.Indexes().Append(MakeIndex(td, c));
      db.TableDefs().Append(td);
      for (const jet::DdlConstraint& c : d.constraints)
        if (c.kind == jet::DdlConstraint::ForeignKey) AddRelation(db, td.Name(), c);
      return;
    }
    case jet::DdlStatement::CreateIndex: {
      TableDef td = TableOf(db, d.table);
      if (d.primary || d.disallowNull) RequireNoNulls(conn, td.Name(), d.indexFields);
      Index ix = td.CreateIndex(d.name);
      ix.SetFields(FieldsText(d.indexFields));
      if (d.primary) ix.SetPrimary(true);
      if (d.unique) ix.SetUnique(true);
      if (d.disallowNull) ix.SetRequired(true);
      if (d.ignoreNull) ix.SetIgnoreNulls(true);
      td.Indexes().Append(ix);
      return;
    }
    case jet::DdlStatement::AddColumn: {
      TableDef td = TableOf(db, d.table);
      const jet::DdlColumn& c = d.columns.front();
      if (HasField(td, c.name))
        RaiseDao(kErrFieldAlreadyExists, kDatabaseSource, {c.name, td.Name()});
      td.Fields().Append(MakeField(td, c));
      for (const jet::DdlConstraint& k : d.constraints) {
        if (k.kind == jet::DdlConstraint::ForeignKey) AddRelation(db, td.Name(), k);
        else td.Indexes().Append(MakeIndex(td, k));
      }
      return;
    }
    case jet::DdlStatement::DropColumn: {
      TableDef td = TableOf(db, d.table);
      if (!HasField(td, d.name))
        RaiseDao(kErrNoSuchFieldInTable, kDatabaseSource, {d.name, td.Name()});
      td.Fields().Delete(d.name);
      return;
    }
    case jet::DdlStatement::AlterColumn: {
      TableDef td = TableOf(db, d.table);
      const jet::DdlColumn& c = d.columns.front();
      const TableInfo* t = conn.Catalogue().Table(td.Name());
      const int at = t ? t->FieldIndex(c.name) : -1;
      if (at < 0) RaiseDao(kErrNoSuchFieldInTable, kDatabaseSource, {c.name, td.Name()});
      // the field as a new one of this type would be recorded, keeping what the statement does not say
      FieldInfo f = t->fields[static_cast<size_t>(at)];
      f.type = c.type;
      const int fixed = FixedSize(c.type);
      f.size = fixed > 0 ? fixed : (c.type == dbText ? (c.size > 0 ? c.size : 255) : 0);
      f.attributes = DefaultAttributes(c.type) | (c.autoIncrement ? dbAutoIncrField : 0);
      if (c.notNull) f.required = true;
      if (!c.defaultValue.isEmpty()) f.defaultValue = c.defaultValue;
      f.realMoney = false;
      conn.Catalogue().AlterField(td.Name(), f, kDatabaseSource);
      for (const jet::DdlConstraint& k : d.constraints) {
        if (k.kind == jet::DdlConstraint::ForeignKey) AddRelation(db, td.Name(), k);
        else td.Indexes().Append(MakeIndex(td, k));
      }
      return;
    }
    case jet::DdlStatement::AddConstraint: {
      TableDef td = TableOf(db, d.table);
      const jet::DdlConstraint& c = d.constraints.front();
      if (c.kind == jet::DdlConstraint::ForeignKey) return AddRelation(db, td.Name(), c);
      if (c.kind == jet::DdlConstraint::PrimaryKey) RequireNoNulls(conn, td.Name(), c.fields);
      td.Indexes().Append(MakeIndex(td, c));
      return;
    }
    case jet::DdlStatement::DropConstraint: {
      TableDef td = TableOf(db, d.table);
      for (int i = 0; i < td.Indexes().Count(); ++i)
        if (SameName(td.Indexes(i).Name(), d.name)) return td.Indexes().Delete(d.name);
      for (int i = 0; i < db.Relations().Count(); ++i)
        if (SameName(db.Relations(i).Name(), d.name)) return db.Relations().Delete(d.name);
      RaiseDao(kErrCannotFindTableOrConstraint, kDatabaseSource);
    }
  }
}

}  // namespace

QString Database::Name() const { return State(s_).name; }

bool Database::Updatable() const { return !State(s_).Conn(kDatabaseSource).ReadOnly(); }

void Database::Execute(const QString& sqlOrQueryName, int options) {
  DatabaseState& s = State(s_);
  Connection& conn = s.Conn(kDatabaseSource);
  Catalog& catalog = conn.Catalogue();
  catalog.Refresh();
  QString text = sqlOrQueryName;
  if (const QueryInfo* stored = catalog.StoredQuery(text.trimmed())) text = stored->sql;
  const auto tr =
      TranslateStatement(catalog, conn.Handle(), conn.parameterValues, text, (options & dbFailOnError) != 0);
  if (tr->kind == jet::StatementKind::Select) RaiseDao(kErrCannotExecuteSelect, kDatabaseSource);
  if (!tr->parameters.empty())
    RaiseDao(kErrTooFewParameters, kDatabaseSource, {QString::number(tr->parameters.size())});
  int affected = 0;
  switch (tr->kind) {
    case jet::StatementKind::SelectInto: {
      TableInfo info;
      info.name = tr->intoTable;
      QStringList names;
      for (size_t i = 0; i < tr->columns.size(); ++i) {
        const jet::OutputColumn& c = tr->columns[i];
        FieldInfo f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.type == dbText ? (c.size > 0 ? c.size : 255) : FixedSize(c.type);
        f.attributes = DefaultAttributes(c.type);
        f.allowZeroLength = true;
        f.ordinalPosition = static_cast<int>(i);
        info.fields.push_back(f);
        names << QuoteName(c.name);
      }
      WriteScope scope(conn, kDatabaseSource);
      catalog.CreateTable(info, kDatabaseSource);
      Statement q(conn, QStringLiteral("INSERT INTO %1 (%2) %3").arg(QuoteName(info.name), names.join(QStringLiteral(", ")), tr->sql),
                  kDatabaseSource, SqlContext::Write);
      jet::BindStatementLiterals(q.Handle(), tr->literals);
      affected = q.Run();
      scope.Commit();
      break;
    }
    case jet::StatementKind::DropTable:
      catalog.DropTable(tr->targetTable, kDatabaseSource);
      break;
    case jet::StatementKind::Ddl: {
      // all of a statement or none of it (a table with its keys and relations)
      WriteScope scope(conn, kDatabaseSource);
      RunDdl(*this, conn, *tr->ddl);
      scope.Commit();
      break;
    }
    case jet::StatementKind::Insert:
    case jet::StatementKind::Update:
    case jet::StatementKind::Delete: {
      conn.EnsureWriteTransaction(kDatabaseSource);
      Statement q(conn, tr->sql, kDatabaseSource,
                  tr->kind == jet::StatementKind::Delete ? SqlContext::Delete : SqlContext::Write);
      q.BindLifted(tr->literals);
      affected = q.Run();
      break;
    }
    default:
      if (tr->sql.startsWith(QLatin1String("DROP INDEX ")) && !tr->targetTable.isEmpty()) {
        // Index names belong to their table here, not to the file: the catalogue finds it.
        QString name = tr->sql.mid(11).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
          name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        catalog.DropIndex(tr->targetTable, name, kDatabaseSource);
        break;
      }
      conn.EnsureWriteTransaction(kDatabaseSource);
      conn.Exec(tr->sql, kDatabaseSource, SqlContext::Schema);
      catalog.Refresh(true);
      break;
  }
  s.recordsAffected = affected;
  NoteWrite();
}

int Database::RecordsAffected() const { return State(s_).recordsAffected; }

Recordset Database::OpenRecordset(const QString& source, int type, int options, int) {
  State(s_);
  return Recordset(OpenRecordsetState(s_, source, type, options));
}

dao::TableDefs Database::TableDefs() const {
  State(s_);
  dao::TableDefs t;
  t.db_ = s_;
  return t;
}

TableDef Database::CreateTableDef(const QString& name, int attributes) const {
  State(s_);
  TableDef t;
  t.s_ = std::make_shared<TableDefState>();
  t.s_->name = name;
  t.s_->attributes = attributes;
  return t;
}

void Database::LockForWrite() {
  DatabaseState& s = State(s_);
  Connection& c = s.Conn(kDatabaseSource);
  if (c.WantedLevel() == 0) RaiseDao(kErrNoTransaction, kDatabaseSource);
  c.EnsureWriteTransaction(kDatabaseSource);
}

void Database::SetFlushEachCommit(bool flush) { State(s_).Conn(kDatabaseSource).SetFlushEachCommit(flush); }

bool Database::IsOpen() const noexcept { return s_ && !s_->closed; }

void Database::Close() {
  DatabaseState& s = State(s_);
  s.closed = true;
  Connection::LetGo(std::move(s.connection));
}

}  // namespace dao
