#include "platform/dao/internal/Catalog.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

#include "platform/dao/internal/SqliteFile.h"
#include "platform/jet/DaoErrors.h"
#include "platform/jet/JetLiteral.h"
#include "platform/jet/Values.h"
#include "platform/vb/TextCompare.h"

namespace dao {

namespace {

const QString kSource = QStringLiteral("DAO.Database");

// The catalogue's rows as a load reads them.
const QString kTablesSql = QStringLiteral("SELECT Id, Name, Attributes FROM MSysTables");
const QString kFieldsSql =
    QStringLiteral("SELECT TableId, Name, OrdinalPosition, Type, Size, Attributes, Required, AllowZeroLength, "
                   "DefaultValue, ValidationRule, ValidationText FROM MSysFields");
const QString kIndexesSql =
    QStringLiteral("SELECT TableId, Name, Fields, IsPrimary, IsUnique, IgnoreNulls, Required, IsForeign, "
                   "SqliteName FROM MSysIndexes ORDER BY rowid");
const QString kQueriesSql = QStringLiteral("SELECT Name, SqlText, Type FROM MSysQueries ORDER BY Id");
const QString kRelationsSql =
    QStringLiteral("SELECT Name, TableName, ForeignTableName, Attributes, Fields FROM MSysRelations ORDER BY rowid");

QString Lower(const QString& s) { return s.toLower(); }

double OleNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// A default written by another tool, in the engine's own form: 'abc' becomes "abc".
QString DefaultFromSql(const QString& sql) {
  if (sql.size() >= 2 && sql.startsWith(QLatin1Char('\'')) && sql.endsWith(QLatin1Char('\''))) {
    QString inner = sql.mid(1, sql.size() - 2);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return JetTextLiteral(inner);
  }
  return sql;
}

const char* const kInstallSql = R"sql(
CREATE TABLE IF NOT EXISTS MSysCatalogVersion (
  Name TEXT PRIMARY KEY COLLATE NOCASE,
  Value TEXT);
CREATE TABLE IF NOT EXISTS MSysTables (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  Attributes INTEGER NOT NULL DEFAULT 0,
  DateCreated REAL,
  LastUpdated REAL,
  Connect TEXT,
  SourceTableName TEXT,
  ValidationRule TEXT,
  ValidationText TEXT);
CREATE TABLE IF NOT EXISTS MSysFields (
  TableId INTEGER NOT NULL REFERENCES MSysTables(Id) ON DELETE CASCADE,
  Name TEXT NOT NULL COLLATE NOCASE,
  OrdinalPosition INTEGER NOT NULL,
  Type INTEGER NOT NULL,
  Size INTEGER NOT NULL,
  Attributes INTEGER NOT NULL,
  Required INTEGER NOT NULL DEFAULT 0,
  AllowZeroLength INTEGER NOT NULL DEFAULT 0,
  DefaultValue TEXT,
  ValidationRule TEXT,
  ValidationText TEXT,
  PRIMARY KEY (TableId, Name));
CREATE TABLE IF NOT EXISTS MSysIndexes (
  TableId INTEGER NOT NULL REFERENCES MSysTables(Id) ON DELETE CASCADE,
  Name TEXT NOT NULL COLLATE NOCASE,
  SqliteName TEXT,
  Fields TEXT NOT NULL,
  IsPrimary INTEGER NOT NULL DEFAULT 0,
  IsUnique INTEGER NOT NULL DEFAULT 0,
  IgnoreNulls INTEGER NOT NULL DEFAULT 0,
  Required INTEGER NOT NULL DEFAULT 0,
  IsForeign INTEGER NOT NULL DEFAULT 0,
  Clustered INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (TableId, Name));
CREATE TABLE IF NOT EXISTS MSysQueries (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  SqlText TEXT NOT NULL,
  Type INTEGER NOT NULL DEFAULT 0,
  Connect TEXT,
  ReturnsRecords INTEGER NOT NULL DEFAULT -1,
  DateCreated REAL,
  LastUpdated REAL);
CREATE TABLE IF NOT EXISTS MSysRelations (
  Name TEXT PRIMARY KEY COLLATE NOCASE,
  TableName TEXT NOT NULL COLLATE NOCASE,
  ForeignTableName TEXT NOT NULL COLLATE NOCASE,
  Attributes INTEGER NOT NULL DEFAULT 0,
  Fields TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS MSysProperties (
  ObjectKind TEXT NOT NULL,
  ObjectName TEXT NOT NULL COLLATE NOCASE,
  SubName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Name TEXT NOT NULL COLLATE NOCASE,
  Type INTEGER NOT NULL,
  Value,
  PRIMARY KEY (ObjectKind, ObjectName, SubName, Name));
)sql";

}  // namespace

bool IsSystemTableName(const QString& name) {
  return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

int TableInfo::FieldIndex(const QString& n) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

const IndexInfo* TableInfo::Index(const QString& n) const {
  for (const IndexInfo& i : indexes)
    if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

std::vector<IndexField> ParseIndexFields(const QString& text) {
  std::vector<IndexField> out;
  for (QString part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    IndexField f;
    if (part.startsWith(QLatin1Char('-'))) {
      f.descending = true;
      part = part.mid(1);
    } else if (part.startsWith(QLatin1Char('+'))) {
      part = part.mid(1);
    }
    f.name = part.trimmed();
    if (!f.name.isEmpty()) out.push_back(f);
  }
  return out;
}

QString IndexFieldsText(const std::vector<IndexField>& fields) {
  QStringList parts;
  for (const IndexField& f : fields) parts << (f.descending ? QStringLiteral("-") : QStringLiteral("+")) + f.name;
  return parts.join(QLatin1Char(';'));
}

Catalog::Catalog(SqliteFile& connection)
    : connection_(connection), contents_(std::make_shared<const CatalogContents>()) {}

void Catalog::Install(SqliteFile& connection, const QString& locale) {
  connection.Exec(QString::fromLatin1(kInstallSql), kSource, SqlContext::Schema);
  Statement format(connection,
               QStringLiteral("INSERT OR IGNORE INTO MSysCatalogVersion (Name, Value) VALUES ('Format', ?1), "
                              "('Generation', '0'), ('Locale', ?2), ('TextOrder', '1')"),
               kSource, SqlContext::Write);
  format.Bind(1, QString::number(kFormatVersion)).Bind(2, locale).Run();
}

QPair<qint64, QString> Catalog::ChangeStamp(bool reread) {
  sqlite3* db = connection_.Handle();
  const quint64 changes = connection_.StructureChanges();
  // This connection's write transaction, still the one of the last reading (any end of a write
  // transaction moves the count): the file changed only as this connection changed it.
  const bool writing = db != nullptr && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
  if (!reread && writing && readInWrite_ && changes == readChanges_ && generationRead_) return {schema_, generation_};
  // Prepared once per connection; outside a transaction each statement takes and drops the file's
  // read lock, and the stamp is read before nearly every use of the catalogue, so the common case
  // is this one statement, which reads no table.
  qint64 schema = 0;
  quint32 dataVersion = 0;
  {
    Statement q(connection_, QStringLiteral("PRAGMA schema_version"), kSource);
    if (q.Step()) schema = q.Int64(0);
    // Moves with every commit to the file, this connection's or another's, as of the read above.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion);
  }
  if (!installed_) {
    readInWrite_ = false;
    return {schema, QString()};
  }
  // Rows this connection wrote and has not committed move no data version: those that can move
  // the generation (a catalogue table's) move the count of structure changes.
  if (reread || !generationRead_ || dataVersion != dataVersion_ || changes != generationChanges_) {
    Statement q(connection_, QStringLiteral("SELECT Value FROM MSysCatalogVersion WHERE Name = 'Generation'"),
                kSource);
    generation_ = q.Step() ? q.Text(0) : QString();
    generationRead_ = true;
    dataVersion_ = dataVersion;
    generationChanges_ = changes;
  }
  schema_ = schema;
  readInWrite_ = writing;
  readChanges_ = changes;
  return {schema, generation_};
}

void Catalog::Refresh(bool force) {
  const auto stamp = ChangeStamp(force);
  if (!force && stamp == stamp_) return;
  Load();
  // Installing the catalogue is itself a change: take the stamp as it now reads. The generation
  // row is read again only when a commit or a row written since the read above moved it.
  stamp_ = ChangeStamp(false);
  ++version_;
}

namespace {

// A table as SQLite lists it.
struct SqliteTable {
  QString name;
  QString sql;
};

// What the catalogue keeps of a table.
struct Described {
  qint64 id = 0;
  QString name;
  int attributes = 0;
  QHash<QString, FieldInfo> fields;  // lower-case name
  std::vector<IndexInfo> indexes;
  bool indexRows = false;  // the catalogue keeps its indexes (possibly none)
};

// The file's own tables in the order they were made; `installed` says whether the catalogue's
// tables are among the file's.
std::vector<SqliteTable> ReadSqliteTables(SqliteFile& connection, bool* installed) {
  std::vector<SqliteTable> tables;
  *installed = false;
  Statement q(connection, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"),
              kSource);
  while (q.Step()) {
    SqliteTable t{q.Text(0), q.Text(1)};
    if (t.name.compare(QLatin1String("MSysTables"), Qt::CaseInsensitive) == 0) *installed = true;
    if (!IsSystemTableName(t.name)) tables.push_back(std::move(t));
  }
  return tables;
}

// The catalogue's rows of tables, their fields and their indexes, by lower-case table name.
QHash<QString, Described> ReadDescriptions(SqliteFile& connection) {
  QHash<QString, Described> described;
  QHash<qint64, QString> nameById;
  {
    Statement q(connection, kTablesSql, kSource);
    while (q.Step()) {
      Described d;
      d.id = q.Int64(0);
      d.name = q.Text(1);
      d.attributes = static_cast<int>(q.Int64(2));
      nameById.insert(d.id, Lower(d.name));
      described.insert(Lower(d.name), d);
    }
  }
  {
    Statement q(connection, kFieldsSql, kSource);
    while (q.Step()) {
      auto it = described.find(nameById.value(q.Int64(0)));
      if (it == described.end()) continue;
      FieldInfo f;
      f.name = q.Text(1);
      f.ordinalPosition = static_cast<int>(q.Int64(2));
      f.type = static_cast<int>(q.Int64(3));
      f.size = static_cast<int>(q.Int64(4));
      f.attributes = static_cast<int>(q.Int64(5));
      f.required = q.Int64(6) != 0;
      // 1 Yes, 0 No, 2 No as a DDL statement made it (not enforced).
      f.allowZeroLength = q.Int64(7) == 1;
      f.zeroLengthChecked = q.Int64(7) != 2;
      f.defaultValue = q.Text(8);
      f.validationRule = q.Text(9);
      f.validationText = q.Text(10);
      it->fields.insert(Lower(f.name), f);
    }
  }
  {
    Statement q(connection, kIndexesSql, kSource);
    while (q.Step()) {
      auto it = described.find(nameById.value(q.Int64(0)));
      if (it == described.end()) continue;
      it->indexRows = true;
      // A row without a name only says the table's indexes were all deleted.
      if (q.Text(1).isEmpty()) continue;
      IndexInfo i;
      i.sqliteName = q.Text(8);
      i.name = q.Text(1);
      i.fields = ParseIndexFields(q.Text(2));
      i.primary = q.Int64(3) != 0;
      i.unique = q.Int64(4) != 0;
      i.ignoreNulls = q.Int64(5) != 0;
      i.required = q.Int64(6) != 0;
      i.foreign = q.Int64(7) != 0;
      it->indexes.push_back(i);
    }
  }
  return described;
}

// A table's fields in their order: the catalogue's rows for the columns it describes, the rest
// from SQLite's column types. An INTEGER PRIMARY KEY is the row's own number, an AutoNumber to
// the programs; its name goes to `rowidAlias`.
std::vector<FieldInfo> ReadFields(SqliteFile& connection, const SqliteTable& st, const Described* d,
                                  QString* rowidAlias) {
  struct Column {
    int cid;
    FieldInfo field;
  };
  std::vector<Column> columns;
  Statement q(connection, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"),
              kSource);
  q.Bind(1, st.name);
  int pkCount = 0;
  QString pkName, pkType;
  while (q.Step()) {
    Column c;
    c.cid = static_cast<int>(q.Int64(0));
    const QString name = q.Text(1);
    const QString declared = q.Text(2);
    if (q.Int64(5) > 0) {
      ++pkCount;
      pkName = name;
      pkType = declared;
    }
    const auto row = d ? d->fields.constFind(Lower(name)) : QHash<QString, FieldInfo>::const_iterator();
    if (d && row != d->fields.constEnd()) {
      c.field = *row;
      c.field.realMoney = c.field.type == dbCurrency && !IsScaledMoneyColumn(declared);
    } else {
      FieldInfo& f = c.field;
      f.name = name;
      f.type = TypeFromDeclared(declared, &f.size);
      f.attributes = DefaultAttributes(f.type);
      f.required = q.Int64(3) != 0;
      f.allowZeroLength = true;
      f.defaultValue = q.IsNull(4) ? QString() : DefaultFromSql(q.Text(4));
      f.ordinalPosition = (d ? 100000 : 0) + c.cid;
      f.realMoney = f.type == dbCurrency && !IsScaledMoneyColumn(declared);
    }
    columns.push_back(std::move(c));
  }
  if (pkCount == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
    *rowidAlias = pkName;
    for (Column& c : columns) {
      if (c.field.name.compare(pkName, Qt::CaseInsensitive) == 0 && !(d && d->fields.contains(Lower(pkName)))) {
        c.field.type = dbLong;
        c.field.size = 4;
        c.field.attributes = dbFixedField | dbAutoIncrField;
      }
    }
  }
  std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
    return a.field.ordinalPosition != b.field.ordinalPosition ? a.field.ordinalPosition < b.field.ordinalPosition
                                                              : a.cid < b.cid;
  });
  std::vector<FieldInfo> fields;
  for (Column& c : columns) fields.push_back(std::move(c.field));
  return fields;
}

// The indexes of a table whose indexes the catalogue does not keep, from SQLite's own lists (and
// the row number's alias as the primary key).
std::vector<IndexInfo> ReadSqliteIndexes(SqliteFile& connection, const QString& table, const QString& rowidAlias) {
  std::vector<IndexInfo> indexes;
  if (!rowidAlias.isEmpty()) {
    IndexInfo pk;
    pk.name = QStringLiteral("PrimaryKey");
    pk.fields = {IndexField{rowidAlias, false}};
    pk.primary = pk.unique = pk.required = true;
    indexes.push_back(pk);
  }
  Statement list(connection, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1)"), kSource);
  list.Bind(1, table);
  std::vector<IndexInfo> found;
  while (list.Step()) {
    IndexInfo i;
    const QString sqliteName = list.Text(0);
    i.unique = list.Int64(1) != 0;
    i.primary = list.Text(2) == QLatin1String("pk");
    i.required = i.primary;
    i.name = i.primary ? QStringLiteral("PrimaryKey") : sqliteName;
    if (!i.primary) i.sqliteName = sqliteName;
    i.fields.push_back(IndexField{sqliteName, false});  // resolved below
    found.push_back(i);
  }
  for (IndexInfo& i : found) {
    const QString sqliteName = i.fields.front().name;
    i.fields.clear();
    Statement cols(connection,
                   QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"),
                   kSource);
    cols.Bind(1, sqliteName);
    while (cols.Step()) i.fields.push_back(IndexField{cols.Text(0), cols.Int64(1) != 0});
    indexes.push_back(i);
  }
  return indexes;
}

// One table as the programs see it: SQLite's table with what the catalogue keeps of it.
TableInfo ReadTable(SqliteFile& connection, const SqliteTable& st, const Described* d) {
  TableInfo t;
  t.name = d ? d->name : st.name;
  t.described = d != nullptr;
  t.attributes = d ? d->attributes : 0;
  QString rowidAlias;
  t.fields = ReadFields(connection, st, d, &rowidAlias);
  if (d && d->indexRows) {
    t.indexes = d->indexes;
  } else {
    t.keyAssumed = t.described;
    t.indexes = ReadSqliteIndexes(connection, st.name, rowidAlias);
  }
  return t;
}

}  // namespace

namespace {

// A database file's bytes as the file system tells of them: every write moves the file's change
// time, which no program can set back.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};

  bool operator==(const FileState& o) const {
    return device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

// The state of a database file that alone holds its bytes: no write-ahead log with anything in it
// and no rollback journal beside it. False otherwise, or when the file cannot be looked at.
bool StandaloneState(const QString& nativePath, FileState* state) {
  const QByteArray name = QFile::encodeName(nativePath);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  for (const char* side : {"-wal", "-journal"}) {
    struct stat beside {};
    if (::stat((name + side).constData(), &beside) == 0) {
      if (beside.st_size > 0 || side[1] == 'j') return false;
    } else if (errno != ENOENT) {
      return false;
    }
  }
  *state = {st.st_dev, st.st_ino, st.st_size, st.st_ctim};
  return true;
}

// Whether a write from now on must move the file's change time past `state`'s: the file was last
// changed well before `now` (the file system keeps its times to a clock tick, or to a second or
// two on some media).
bool ChangedLongBefore(const FileState& state, const timespec& now) {
  constexpr time_t kSeconds = 2;
  return state.changed.tv_sec + kSeconds < now.tv_sec;
}

// Catalogues read lately, by their inputs: a file opened again (or a copy of one) whose
// catalogue reads as one of these shares it instead of describing every table anew. A file whose
// bytes are known not to have changed since one was read from it (by its state) takes it without
// reading its inputs.
class ContentsCache {
 public:
  static constexpr size_t kEntries = 16;

  std::shared_ptr<const CatalogContents> Find(const FileState& file) {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const auto& [state, contents] : files_)
      if (state == file) return contents;
    return nullptr;
  }
  void Insert(const FileState& file, std::shared_ptr<const CatalogContents> contents) {
    const std::lock_guard<std::mutex> hold(mutex_);
    // One state per file: its newer one stands in for the older.
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [&file](const auto& entry) {
                                  return entry.first.device == file.device && entry.first.inode == file.inode;
                                }),
                 files_.end());
    if (files_.size() >= kEntries) files_.pop_back();
    files_.insert(files_.begin(), {file, std::move(contents)});
  }

  std::shared_ptr<const CatalogContents> Find(const QByteArray& inputs) {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != inputs) continue;
      auto found = it->second;
      // The most recent first: a program goes back to the files it works on.
      std::rotate(entries_.begin(), it, it + 1);
      return found;
    }
    return nullptr;
  }
  void Insert(const QByteArray& inputs, std::shared_ptr<const CatalogContents> contents) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (entries_.size() >= kEntries) entries_.pop_back();
    entries_.insert(entries_.begin(), {inputs, std::move(contents)});
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<QByteArray, std::shared_ptr<const CatalogContents>>> entries_;
  std::vector<std::pair<FileState, std::shared_ptr<const CatalogContents>>> files_;
};

ContentsCache& SharedContents() {
  static ContentsCache cache;
  return cache;
}

// Each column of each row as its type and bytes, so that no two different results read alike.
// The rows are written straight into `out`, which grows by doubling: a file's catalogue is read
// this way at every open. `row`, when given, sees each row's values as they are written.
void AppendRows(SqliteFile& connection, const QString& sql, QByteArray& out,
                const std::function<void(sqlite3_stmt*)>& row = {}) {
  Statement q(connection, sql, kSource);
  sqlite3_stmt* stmt = q.Row();
  const int columns = sqlite3_column_count(stmt);
  qsizetype used = out.size();
  // The bytes past `used` are room to write in: the array's whole capacity, twice as much once
  // that is full.
  const auto room = [&out, &used](qsizetype bytes) {
    if (out.size() - used >= bytes) return;
    const qsizetype capacity = out.capacity();
    out.resize(used + bytes <= capacity ? capacity : std::max(capacity * 2, used + bytes));
  };
  while (q.Step()) {
    for (int c = 0; c < columns; ++c) {
      sqlite3_value* value = sqlite3_column_value(stmt, c);
      const int type = sqlite3_value_type(value);
      switch (type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
          // A number's eight bytes as it is stored.
          char bytes[sizeof(sqlite3_int64)];
          if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(value);
            std::memcpy(bytes, &v, sizeof v);
          } else {
            const double v = sqlite3_value_double(value);
            std::memcpy(bytes, &v, sizeof v);
          }
          room(1 + sizeof bytes);
          char* at = out.data() + used;
          *at = static_cast<char>(type);
          std::memcpy(at + 1, bytes, sizeof bytes);
          used += 1 + static_cast<qsizetype>(sizeof bytes);
          break;
        }
        case SQLITE_NULL:
          room(1);
          out.data()[used++] = static_cast<char>(type);
          break;
        default: {
          const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
          const qint32 size = sqlite3_value_bytes(value);
          room(1 + static_cast<qsizetype>(sizeof size) + size);
          char* at = out.data() + used;
          *at = static_cast<char>(type);
          std::memcpy(at + 1, &size, sizeof size);
          if (size > 0) std::memcpy(at + 1 + sizeof size, bytes, static_cast<size_t>(size));
          used += 1 + static_cast<qsizetype>(sizeof size) + size;
        }
      }
    }
    room(1);
    out.data()[used++] = '\n';
    if (row) row(stmt);
  }
  out.resize(used);
}

}  // namespace

QByteArray Catalog::LoadInputs() {
  QByteArray inputs;
  inputs.reserve(32 * 1024);
  // The SQLite schema settles what SQLite tells of each table (its columns, their types, its
  // indexes); the catalogue's own tables the rest.
  // The catalogue is there when a table is named MSysTables as the connection's NOCASE compares.
  bool installed = false;
  AppendRows(connection_, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid"), inputs,
             [&installed](sqlite3_stmt* row) {
               static constexpr char kTable[] = "table";
               static constexpr char kName[] = "MSysTables";
               if (installed || sqlite3_column_bytes(row, 0) != sizeof kTable - 1 ||
                   std::memcmp(sqlite3_column_blob(row, 0), kTable, sizeof kTable - 1) != 0)
                 return;
               const auto* name = static_cast<const char*>(sqlite3_column_blob(row, 1));
               installed = vb::CompareTextUtf8(name, sqlite3_column_bytes(row, 1), kName, sizeof kName - 1) == 0;
             });
  if (installed) {
    // The columns Read takes, by the same statements.
    for (const QString* sql : {&kTablesSql, &kFieldsSql, &kIndexesSql, &kQueriesSql, &kRelationsSql})
      AppendRows(connection_, *sql, inputs);
  }
  return inputs;
}

void Catalog::Load(bool atOpen) {
  // Outside a transaction of its own the connection reads what the file holds; a file that alone
  // holds its bytes (nothing in its log) and whose state is the one a reading was taken in, takes
  // that reading. Any write since, by any program, would have moved its change time.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  FileState file;
  const bool standalone =
      sqlite3_get_autocommit(connection_.Handle()) != 0 && StandaloneState(connection_.Path(), &file);
  if (atOpen && standalone) {
    if (std::shared_ptr<const CatalogContents> known = SharedContents().Find(file)) {
      contents_ = std::move(known);
      installed_ = contents_->installed;
      return;
    }
  }
  const QByteArray inputs = LoadInputs();
  std::shared_ptr<const CatalogContents> contents = SharedContents().Find(inputs);
  if (!contents) {
    contents = Read();
    // Shared only when nothing changed the file while it was read.
    if (LoadInputs() == inputs) SharedContents().Insert(inputs, contents);
  }
  contents_ = std::move(contents);
  installed_ = contents_->installed;
  // The reading stands for the file's state when nothing wrote to the file while it was read, and
  // the file was last changed long enough before that any later write moves its change time.
  FileState after;
  if (standalone && ChangedLongBefore(file, now) && StandaloneState(connection_.Path(), &after) && after == file)
    SharedContents().Insert(file, contents_);
}

void Catalog::ReadAtOpen() {
  ChangeStamp(true);
  Load(true);
  stamp_ = ChangeStamp(false);
  ++version_;
}

std::shared_ptr<const CatalogContents> Catalog::Read() const {
  auto contents = std::make_shared<CatalogContents>();
  auto& tables = contents->tables;
  auto& queries = contents->queries;

  const std::vector<SqliteTable> sqliteTables = ReadSqliteTables(connection_, &contents->installed);
  QHash<QString, Described> described;
  if (contents->installed) {
    described = ReadDescriptions(connection_);
    {
      Statement q(connection_, kQueriesSql, kSource);
      while (q.Step()) queries.push_back(QueryInfo{q.Text(0), q.Text(1), static_cast<int>(q.Int64(2))});
    }
    {
      Statement q(connection_, kRelationsSql, kSource);
      while (q.Step())
        contents->relations.push_back(RelationInfo{q.Text(0), q.Text(1), q.Text(2), static_cast<int>(q.Int64(3)),
                                                   ParseRelationFields(q.Text(4))});
    }
  }

  for (const SqliteTable& st : sqliteTables) {
    const auto d = described.constFind(Lower(st.name));
    TableInfo t = ReadTable(connection_, st, d != described.constEnd() ? &*d : nullptr);
    contents->tableByName.insert(Lower(t.name), static_cast<int>(tables.size()));
    contents->tableByWrittenName.insert(t.name, static_cast<int>(tables.size()));
    contents->longestName = std::max(contents->longestName, t.name.size());
    tables.push_back(std::move(t));
  }
  for (size_t i = 0; i < queries.size(); ++i) {
    contents->queryByName.insert(Lower(queries[i].name), static_cast<int>(i));
    contents->longestName = std::max(contents->longestName, queries[i].name.size());
  }
  for (const TableInfo& t : tables) contents->tablesByName.push_back(&t);
  std::stable_sort(
      contents->tablesByName.begin(), contents->tablesByName.end(),
      [](const TableInfo* a, const TableInfo* b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });

  contents->views.reserve(tables.size() + queries.size());
  for (const TableInfo& t : tables) {
    jet::CatalogTable v;
    v.name = t.name;
    for (const FieldInfo& f : t.fields)
      v.fields.push_back(jet::CatalogField{f.name, f.type, f.size, f.attributes, f.realMoney});
    contents->views.push_back(std::move(v));
  }
  for (const QueryInfo& q : queries) {
    jet::CatalogTable v;
    v.name = q.name;
    v.isQuery = true;
    v.querySql = q.sql;
    contents->views.push_back(std::move(v));
  }
  return contents;
}

namespace {

// The table of that name as written; -1 when it is no table's name as written.
int TableAsWritten(const CatalogContents& c, const QString& name) {
  const auto it = c.tableByWrittenName.constFind(name);
  return it == c.tableByWrittenName.constEnd() ? -1 : it.value();
}

}  // namespace

const TableInfo* Catalog::Table(const QString& name) const {
  const CatalogContents& c = *contents_;
  if (const int written = TableAsWritten(c, name); written >= 0) return &c.tables[written];
  // A statement's text, asked for before it is run as one.
  if (name.size() > c.longestName) return nullptr;
  const auto it = c.tableByName.constFind(Lower(name));
  return it == c.tableByName.constEnd() ? nullptr : &c.tables[it.value()];
}

std::shared_ptr<const detail::TableShape>& Catalog::ShapeOf(const TableInfo* table) const {
  const CatalogContents& c = *contents_;
  const auto at = static_cast<size_t>(table - c.tables.data());
  assert(at < c.tables.size());
  if (c.shapes.size() != c.tables.size()) c.shapes.resize(c.tables.size());
  return c.shapes[at];
}

const QueryInfo* Catalog::StoredQuery(const QString& name) const {
  const CatalogContents& c = *contents_;
  if (name.size() > c.longestName) return nullptr;
  const auto it = c.queryByName.constFind(Lower(name));
  return it == c.queryByName.constEnd() ? nullptr : &c.queries[it.value()];
}

const jet::CatalogTable* Catalog::FindTable(const QString& name) const {
  const CatalogContents& c = *contents_;
  if (const int written = TableAsWritten(c, name); written >= 0) return &c.views[written];
  if (name.size() > c.longestName) return nullptr;
  const QString key = Lower(name);
  const auto t = c.tableByName.constFind(key);
  if (t != c.tableByName.constEnd()) return &c.views[t.value()];
  const auto q = c.queryByName.constFind(key);
  if (q != c.queryByName.constEnd()) return &c.views[c.tables.size() + q.value()];
  return nullptr;
}

QString Catalog::ColumnDefinition(const QString& table, const FieldInfo& f, bool forAlter) {
  QString def = QuoteName(f.name) + QLatin1Char(' ');
  if (f.IsAutoNumber() && f.type == dbLong && !forAlter) return def + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  def += DeclaredType(f.type);
  const bool text = f.type == dbText || f.type == dbMemo;
  if (text) def += QStringLiteral(" COLLATE NOCASE");
  const auto defaultSql = DefaultValueSql(f.defaultValue, f.type, f.size);
  // SQLite adds a NOT NULL column to a table with rows only when it has a default; such a
  // field's Required is then kept by the recordsets alone.
  if (f.required && (!forAlter || defaultSql)) def += QStringLiteral(" NOT NULL");
  if (defaultSql) {
    def += QStringLiteral(" DEFAULT ") + *defaultSql;
  } else if (f.type == dbBoolean) {
    // A Yes/No field holds No until it is given a value, never Null; rows stored Null before keep it.
    def += QStringLiteral(" DEFAULT 0");
  }
  if (f.type == dbText && f.size > 0) {
    def += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
               .arg(QuoteName(table + QLatin1Char('.') + f.name + QStringLiteral(":size")), QuoteName(f.name))
               .arg(f.size);
  }
  if (text && !f.allowZeroLength && f.zeroLengthChecked) {
    def += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')")
               .arg(QuoteName(table + QLatin1Char('.') + f.name + QStringLiteral(":zero length")), QuoteName(f.name));
  }
  return def;
}

void Catalog::InsertFieldRow(qint64 tableId, const FieldInfo& f, const QString& source) {
  Statement q(connection_,
          QStringLiteral("INSERT INTO MSysFields (TableId, Name, OrdinalPosition, Type, Size, Attributes, Required, "
                         "AllowZeroLength, DefaultValue, ValidationRule, ValidationText) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
          source, SqlContext::Write);
  q.BindInt64(1, tableId)
      .Bind(2, f.name)
      .Bind(3, f.ordinalPosition)
      .Bind(4, f.type)
      .Bind(5, f.size)
      .Bind(6, f.attributes)
      .Bind(7, f.required ? 1 : 0)
      .Bind(8, f.allowZeroLength ? 1 : (f.zeroLengthChecked ? 0 : 2))
      .Bind(9, f.defaultValue.isNull() ? vb::Variant::Null() : vb::Variant(f.defaultValue))
      .Bind(10, f.validationRule.isNull() ? vb::Variant::Null() : vb::Variant(f.validationRule))
      .Bind(11, f.validationText.isNull() ? vb::Variant::Null() : vb::Variant(f.validationText))
      .Run();
}

qint64 Catalog::TableId(const QString& table, const QString& source) {
  if (!installed_) {
    Install(connection_);
    installed_ = true;
  }
  {
    Statement q(connection_, QStringLiteral("SELECT Id FROM MSysTables WHERE Name = ?1"), source);
    q.Bind(1, table);
    if (q.Step()) return q.Int64(0);
  }
  // A table made by another tool: describe it as it stands before changing it.
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  Statement insert(connection_,
               QStringLiteral("INSERT INTO MSysTables (Name, Attributes, DateCreated, LastUpdated) VALUES (?1, ?2, ?3, ?3)"),
               source, SqlContext::Write);
  insert.Bind(1, t->name).Bind(2, t->attributes).Bind(3, OleNow()).Run();
  const qint64 id = sqlite3_last_insert_rowid(connection_.Handle());
  for (const FieldInfo& f : t->fields) InsertFieldRow(id, f, source);
  for (const IndexInfo& i : t->indexes) InsertIndexRow(id, i, source);
  return id;
}

void Catalog::CreateTable(const TableInfo& table, const QString& source) {
  if (table.fields.empty()) RaiseDao(kErrNoFields, source);
  std::set<QString> names;
  int autoNumbers = 0;
  for (const FieldInfo& f : table.fields) {
    if (!names.insert(Lower(f.name)).second) RaiseDao(kErrFieldDefinedTwice, source);
    if (f.IsAutoNumber()) ++autoNumbers;
  }
  if (autoNumbers > 1) RaiseDao(kErrInvalidOperation, source);
  Refresh();
  if (Table(table.name) || IsSystemTableName(table.name)) RaiseDao(kErrTableExists, source, {table.name});

  WriteScope scope(connection_, source);
  if (!installed_) {
    Install(connection_);
    installed_ = true;
  }
  QStringList defs;
  for (const FieldInfo& f : table.fields) defs << ColumnDefinition(table.name, f, false);
  connection_.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(table.name), defs.join(QStringLiteral(", "))),
                   source, SqlContext::Schema);
  Statement insert(connection_,
               QStringLiteral("INSERT INTO MSysTables (Name, Attributes, DateCreated, LastUpdated) VALUES (?1, ?2, ?3, ?3)"),
               source, SqlContext::Write);
  insert.Bind(1, table.name).Bind(2, table.attributes).Bind(3, OleNow()).Run();
  const qint64 id = sqlite3_last_insert_rowid(connection_.Handle());
  for (const FieldInfo& f : table.fields) InsertFieldRow(id, f, source);
  if (!table.indexes.empty()) {
    Refresh(true);
    for (const IndexInfo& i : table.indexes) CreateIndex(table.name, i, source);
  }
  scope.Commit();
  Refresh(true);
}

void Catalog::AddField(const QString& table, FieldInfo field, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  if (t->FieldIndex(field.name) >= 0) RaiseDao(kErrAlreadyInCollection, source);
  if (field.IsAutoNumber() && field.type == dbLong) {
    // SQLite adds no row number to a table that has one: the table is made anew, numbering
    // its rows in their order.
    for (const FieldInfo& f : t->fields)
      if (f.IsAutoNumber() && f.type == dbLong) RaiseDao(kErrInvalidOperation, source);
    std::vector<FieldInfo> fields = t->fields;
    fields.push_back(field);
    const TableInfo before = *t;
    RebuildTable(before, fields, source);
    return;
  }
  const QString tableName = t->name;
  WriteScope scope(connection_, source);
  const qint64 id = TableId(tableName, source);
  connection_.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                       .arg(QuoteName(tableName), ColumnDefinition(tableName, field, true)),
                   source, SqlContext::Schema);
  InsertFieldRow(id, field, source);
  scope.Commit();
  Refresh(true);
}

void Catalog::DropTable(const QString& table, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  const QString tableName = t->name;
  for (const RelationInfo& r : Relations())
    if (r.table.compare(tableName, Qt::CaseInsensitive) == 0 || r.foreignTable.compare(tableName, Qt::CaseInsensitive) == 0)
      RaiseDao(kErrInRelationship, source, {tableName});
  WriteScope scope(connection_, source);
  connection_.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(tableName)), source, SqlContext::Schema);
  if (installed_) {
    Statement q(connection_, QStringLiteral("DELETE FROM MSysTables WHERE Name = ?1"), source, SqlContext::Write);
    q.Bind(1, tableName).Run();
    Statement p(connection_,
                QStringLiteral("DELETE FROM MSysProperties WHERE ObjectName = ?1 AND ObjectKind IN ('Table', 'Field', 'Index')"),
                source, SqlContext::Write);
    p.Bind(1, tableName).Run();
  }
  scope.Commit();
  Refresh(true);
}

void Catalog::DropField(const QString& table, const QString& field, const QString& source) {
  Refresh();
  const TableInfo* t = Table(table);
  if (!t) RaiseDao(kErrItemNotFound, source);
  const int index = t->FieldIndex(field);
  if (index < 0) RaiseDao(kErrItemNotFound, source);
  const QString tableName = t->name;
  const QString fieldName = t->fields[index].name;
  // A field an index or relation uses stays until they are deleted.
  for (const IndexInfo& i : t->indexes)
    for (const IndexField& f : i.fields)
      if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) RaiseDao(kErrFieldInIndex, source);
  for (const RelationInfo& r : Relations()) {
    for (const auto& [one, many] : r.fields) {
      if ((r.table.compare(tableName, Qt::CaseInsensitive) == 0 && one.compare(fieldName, Qt::CaseInsensitive) == 0) ||
          (r.foreignTable.compare(tableName, Qt::CaseInsensitive) == 0 && many.compare(fieldName, Qt::CaseInsensitive) == 0))
        RaiseDao(kErrInRelationship, source, {fieldName});
    }
  }
  if (t->fields[index].IsAutoNumber() && t->fields[index].type == dbLong) {
    // The row number cannot be dropped from the table itself.
    std::vector<FieldInfo> fields = t->fields;
    fields.erase(fields.begin() + index);
    const TableInfo before = *t;
    RebuildTable(before, fields, source);
    return;
  }
  WriteScope scope(connection_, source);
  const qint64 id = TableId(tableName, source);
  connection_.Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteName(tableName), QuoteName(fieldName)),
                   source, SqlContext::Schema);
  Statement q(connection_, QStringLiteral("DELETE FROM MSysFields WHERE TableId = ?1 AND Name = ?2"), source,
          SqlContext::Write);
  q.BindInt64(1, id).Bind(2, fieldName).Run();
  Statement p(connection_,
              QStringLiteral("DELETE FROM MSysProperties WHERE ObjectKind = 'Field' AND ObjectName = ?1 AND SubName = ?2"),
              source, SqlContext::Write);
  p.Bind(1, tableName).Bind(2, fieldName).Run();
  scope.Commit();
  Refresh(true);
}

void Catalog::NoteChange(const QString& source) {
  if (!installed_) return;
  Statement q(connection_,
          QStringLiteral("UPDATE MSysCatalogVersion SET Value = CAST(Value AS INTEGER) + 1 WHERE Name = 'Generation'"),
          source, SqlContext::Write);
  q.Run();
}

}  // namespace dao
