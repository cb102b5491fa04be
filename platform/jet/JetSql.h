#pragma once
// The old engine's SQL dialect, translated to SQLite. Tokenizer, parser and emitter live behind
// this interface; the object model (Database, Recordset) asks it for one translation per text
// and gives it a read-only view of the file's catalogue.
//
// Additions to the first version of this interface (all additive):
//   - CatalogView::Version(), a number the view changes whenever tables or stored queries change,
//     so translations can be cached (TranslationCache);
//   - TranslateOptions: fail-on-error (dbFailOnError) and the connection a crosstab needs to learn
//     its column headings; Translate(sql, catalog) still works with the defaults;
//   - StatementKind::DropTable (appended), Translation::crosstab;
//   - a bare table or stored-query name is a statement too (the table's rows / the query's SQL).
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

#include "platform/jet/DaoTypes.h"
#include "platform/vb/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dao::jet {

// What the translator needs to know of a table or stored query (names matched without regard
// to case).
struct CatalogField {
  QString name;
  int type = dbText;   // DataTypeEnum
  int size = 0;
  int attributes = 0;  // FieldAttributeEnum bits (dbAutoIncrField ...)
  bool realMoney = false;  // Currency kept as a REAL decimal (a file not converted) rather than ten-thousandths
};

struct CatalogTable {
  QString name;                     // as stored
  std::vector<CatalogField> fields; // in ordinal order
  bool isQuery = false;             // a stored query
  QString querySql;                 // its SQL text (dialect), when isQuery
};

class CatalogView {
 public:
  virtual ~CatalogView() = default;
  // A table or stored query by name, without regard to case; nullptr when there is none.
  virtual const CatalogTable* FindTable(const QString& name) const = 0;
  // Changes whenever a table, field or stored query is added, altered or removed. Views that
  // never change may leave it at 0.
  virtual quint64 Version() const { return 0; }
};

enum class StatementKind { Select, SelectInto, Insert, Update, Delete, Parameters, Other, DropTable, Ddl };

// A data-definition statement (CREATE TABLE, CREATE INDEX, ALTER TABLE), carried out through the
// object model so that its tables, indexes and relations are recorded as TableDefs records them.
struct DdlColumn {
  QString name;
  int type = dbText;
  int size = 0;
  bool autoIncrement = false;  // COUNTER, AUTOINCREMENT
  bool notNull = false;
  QString defaultValue;        // as written after DEFAULT; empty for none
};

struct DdlConstraint {
  enum Kind { PrimaryKey, Unique, ForeignKey } kind = PrimaryKey;
  QString name;                               // made up when the statement gives none
  std::vector<std::pair<QString, bool>> fields;  // name, descending
  QString referencedTable;
  std::vector<QString> referencedFields;      // empty: the referenced table's primary key
};

struct DdlStatement {
  enum Action { CreateTable, CreateIndex, AddColumn, DropColumn, AddConstraint, DropConstraint, AlterColumn } action =
      CreateTable;
  QString table;
  QString name;                      // the index, column or constraint named
  std::vector<DdlColumn> columns;    // CreateTable, AddColumn, AlterColumn (its new type and size)
  std::vector<DdlConstraint> constraints;  // CreateTable (column and table constraints), AddConstraint
  // CreateIndex
  bool unique = false, primary = false, disallowNull = false, ignoreNull = false;
  std::vector<std::pair<QString, bool>> indexFields;
};

struct OutputColumn {
  QString name;          // as the recordset's Fields name it
  int type = dbText;     // inferred for computed columns (Sum of Currency is Currency, 0 AS x is Long)
  int size = 0;
  QString sourceTable;   // base table of a plain column reference; empty for computed columns
  QString sourceField;
  int baseIndex = -1;    // index into Translation::baseTables, -1 when not updatable
};

struct BaseTable {
  QString table;         // catalogue name
  QString alias;         // name used in the query
  int rowidColumn = -1;  // index of the hidden rowid column in the emitted SELECT's result
};

// A constant taken out of an SQL text and bound to it instead (see TranslateCriteria and
// Translation::literals).
struct CriteriaLiteral {
  enum Kind { Integer, Real, Text } kind = Integer;
  qint64 integer = 0;
  double real = 0;
  QByteArray text;  // UTF-8
};

// Statements that differ only in constants compared with a column in WHERE, ON or HAVING share
// one translation: such a constant is bound to ?(kLiftedLiteralBase + k) from literals[k - 1].
// The number stands clear of the ?1, ?2 ... that parameters and criteria use.
constexpr int kLiftedLiteralBase = 200;

struct Translation {
  StatementKind kind = StatementKind::Other;
  QString sql;                        // SQLite text; for SelectInto the SELECT that fills the new table
  QString intoTable;                  // SelectInto target
  QString targetTable;                // Insert, Update, Delete target
  std::vector<OutputColumn> columns;  // visible columns, in order (Select, SelectInto)
  std::vector<BaseTable> baseTables;  // tables whose rows a dynaset can edit; rowid columns follow the visible ones
  bool updatable = false;
  std::vector<QString> parameters;    // names declared by PARAMETERS or unresolved in order, bound in this order
  bool crosstab = false;              // TRANSFORM ... PIVOT: its columns depend on the data (never cached)
  std::shared_ptr<const DdlStatement> ddl;  // StatementKind::Ddl
  std::vector<CriteriaLiteral> literals;    // values of the statement's lifted constants, bound in this order
};

struct TranslateOptions {
  // dbFailOnError: the statement is atomic and raises; without it rows that cannot be written are
  // skipped (INSERT OR IGNORE / UPDATE OR IGNORE), as the old engine did.
  bool failOnError = false;
  // Unknown names become parameters (listed in Translation::parameters) instead of raising 3061;
  // for stored queries whose parameters the caller fills.
  bool unknownNamesAreParameters = false;
  // The connection the statement will run on; needed only by a crosstab, whose column headings
  // are the distinct values of the PIVOT expression.
  sqlite3* connection = nullptr;
  // Values of the statement's parameters, in the order of Translation::parameters, where the
  // translation itself must read rows (a crosstab's headings); the caller binds them again to
  // the translated statement.
  std::vector<vb::Variant> parameterValues;
  // Values of parameters by name: each such parameter becomes its value, converted to its
  // declared type (a literal of the translated statement), and is no longer a parameter.
  std::vector<std::pair<QString, vb::Variant>> namedParameterValues;
};

// Translates one statement. Raises VbError with the old engine's numbers: 3075 syntax error in
// an expression, 3061 too few parameters (an unknown name), 3078 table or query not found, ...
Translation Translate(const QString& jetSql, const CatalogView& catalog);
Translation Translate(const QString& jetSql, const CatalogView& catalog, const TranslateOptions& options);

// Translations kept per text, catalogue version and options. A text asked for again is answered
// with the very translation given the first time (shared, never copied), whether it was
// translated whole or made from the translation of its shape (see kLiftedLiteralBase), by one
// look-up of the text. A text whose translation failed is not kept: asked for again, it fails
// again the same way. Text literals compared with dates and numbers are read under the regional
// settings in force, so the cache starts afresh when other settings are put in force. The object
// model keeps one cache with each catalogue as read, shared by the connections that read it alike.
class TranslationCache {
 public:
  explicit TranslationCache(int capacity = 512) : capacity_(capacity) {}
  std::shared_ptr<const Translation> Get(const QString& jetSql, const CatalogView& catalog,
                                         const TranslateOptions& options = {});
  void Clear();

 private:
  struct StatementShape;
  // A text (as given, or with its liftable constants marked) with what else its translation
  // depends on: the catalogue's version and the options that change the SQL.
  struct TextKey {
    quint64 version = 0;
    int options = 0;
    QString text;
    friend bool operator==(const TextKey& a, const TextKey& b) {
      return a.version == b.version && a.options == b.options && a.text == b.text;
    }
    friend size_t qHash(const TextKey& key, size_t seed = 0) noexcept {
      return qHashMulti(seed, key.version, key.options, key.text);
    }
  };
  // The statement's translation made from its shape's, its constants bound; nullptr when its
  // constants cannot be lifted. `shaped` tells whether the result came from a shape (else it is
  // the statement's own translation, made while finding that its shape cannot be shared).
  std::shared_ptr<const Translation> FromShape(const QString& jetSql, const CatalogView& catalog,
                                               const TranslateOptions& options, const TextKey& key, bool* shaped);
  template <typename Map, typename Value>
  static void Keep(Map& map, qsizetype capacity, const TextKey& key, const Value& value);

  int capacity_;
  quint64 regionalGeneration_ = 0;  // the regional settings the kept translations were read under
  // by the text as given, whether translated whole or made from a shape: a text seen before is
  // neither translated nor scanned for its constants again (up to twice the capacity)
  QHash<TextKey, std::shared_ptr<const Translation>> texts_;
  // by the text with its liftable constants marked; null where the constants cannot be lifted
  QHash<TextKey, std::shared_ptr<const StatementShape>> shapes_;
};

// A criteria text (FindFirst, Filter) over a recordset's columns: an SQLite expression in which
// each column reference is a bound parameter ?1, ?2 ...; columnRefs[k] is the column index bound
// to ?(k+1).
//
// With `bindLiterals` the criteria's constants are taken out of the text as well: each becomes a
// named parameter :l1, :l2 ... whose value is literals[k - 1], so that finds that differ only in
// their values share one prepared statement. A criteria holding a subquery keeps its constants.
struct CriteriaTranslation {
  QString sqlExpr;
  std::vector<int> columnRefs;
  std::vector<CriteriaLiteral> literals;
};
CriteriaTranslation TranslateCriteria(const QString& criteria, const std::vector<OutputColumn>& columns,
                                      bool bindLiterals = false);
// Binds a criteria's literals to a statement whose text holds its sqlExpr.
void BindCriteriaLiterals(sqlite3_stmt* statement, const CriteriaTranslation& criteria);
// Binds a translation's lifted constants to a statement whose text holds its sql.
void BindStatementLiterals(sqlite3_stmt* statement, const std::vector<CriteriaLiteral>& literals);

// Registers the dialect's functions (IIf, Nz, Format, CLng, DateAdd, the concatenation and
// comparison helpers the emitter uses ...) on a connection.
void RegisterFunctions(sqlite3* db);

}  // namespace dao::jet
