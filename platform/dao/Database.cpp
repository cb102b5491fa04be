#include "platform/dao/Database.h"

#include "platform/dao/internal/DaoState.h"
#include "platform/dao/internal/SqlDialect.h"
#include "platform/dao/internal/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

DatabaseState& State(const std::shared_ptr<DatabaseState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  if (s->closed) RaiseDao(kErrObjectInvalid, kDatabaseSource);
  return *s;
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
  const auto tr = TranslateStatement(conn, text, (options & dbFailOnError) != 0);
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
      affected = q.Run();
      scope.Commit();
      break;
    }
    case jet::StatementKind::DropTable:
      catalog.DropTable(tr->targetTable, kDatabaseSource);
      break;
    case jet::StatementKind::Insert:
    case jet::StatementKind::Update:
    case jet::StatementKind::Delete: {
      conn.EnsureWriteTransaction(kDatabaseSource);
      Statement q(conn, tr->sql, kDatabaseSource,
                  tr->kind == jet::StatementKind::Delete ? SqlContext::Delete : SqlContext::Write);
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

void Database::Close() {
  DatabaseState& s = State(s_);
  s.closed = true;
  if (s.connection) s.connection->Close();
}

}  // namespace dao
