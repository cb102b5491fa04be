#pragma once
// The catalogue kept inside each file: what the old engine knew of its tables and SQLite does
// not (field types and sizes, attributes, required, zero-length permission, default texts,
// ordinal positions), plus indexes, stored queries, relations and properties. Its tables carry
// the "MSys" prefix and are hidden from the table collection:
//
//   MSysCatalogVersion (Name, Value)            rows "Format" (kFormatVersion), "Generation"
//                                               (raised by every change that is not DDL),
//                                               "Locale"
//   MSysTables   (Id, Name, Attributes, DateCreated, LastUpdated, Connect, SourceTableName,
//                 ValidationRule, ValidationText)
//   MSysFields   (TableId, Name, OrdinalPosition, Type, Size, Attributes, Required,
//                 AllowZeroLength, DefaultValue, ValidationRule, ValidationText)
//   MSysIndexes  (TableId, Name, SqliteName, Fields "+A;-B", IsPrimary, IsUnique, IgnoreNulls,
//                 Required, IsForeign, Clustered)
//   MSysQueries  (Id, Name, SqlText kept verbatim, Type, Connect, ReturnsRecords, DateCreated,
//                 LastUpdated)
//   MSysRelations (Name, TableName, ForeignTableName, Attributes, Fields "A=B;C=D")
//   MSysProperties (ObjectKind, ObjectName, SubName, Name, Type, Value)
//
// A table the catalogue does not list (a plain SQLite file, a table made with the sqlite3 tool)
// is described from SQLite's declared types. SQLite table and column names are the old names
// exactly as written.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Values.h"
#include "platform/vb/Variant.h"

namespace dao {

class SqliteFile;
namespace detail {
struct TableShape;
}

struct FieldInfo {
  QString name;
  int type = dbText;
  int size = 0;
  int attributes = 0;
  bool required = false;
  bool allowZeroLength = false;
  // A text field made by a DDL statement shows AllowZeroLength No but takes "" all the same, as
  // the old engine did until the property was set; fields made through TableDefs refuse it.
  bool zeroLengthChecked = true;
  QString defaultValue;
  int ordinalPosition = 0;
  QString validationRule;
  QString validationText;
  bool realMoney = false;  // a Currency column still in the REAL decimal form of older files

  bool IsAutoNumber() const { return (attributes & dbAutoIncrField) != 0; }
};

struct IndexField {
  QString name;
  bool descending = false;
};

struct IndexInfo {
  QString name;
  std::vector<IndexField> fields;
  bool primary = false;
  bool unique = false;
  bool ignoreNulls = false;
  bool required = false;
  bool foreign = false;
  QString sqliteName;  // the SQLite index behind it; empty for a key on the row number
};

// A relation between a table (the one side) and a foreign table (the many side); fields pair a
// field of the table with one of the foreign table.
struct RelationInfo {
  QString name;
  QString table;
  QString foreignTable;
  int attributes = 0;
  std::vector<std::pair<QString, QString>> fields;
};

// A property kept in the catalogue for a database, table, field, index or stored query.
struct PropertyInfo {
  QString name;
  int type = dbText;
  vb::Variant value;
};

// What a property belongs to: the database (no names), a table or query (objectName), a field
// or index of a table (objectName, subName).
enum class PropertyOwner { Database, Table, Field, Index, Query };

struct TableInfo {
  QString name;                   // as written
  std::vector<FieldInfo> fields;  // in ordinal order
  std::vector<IndexInfo> indexes;
  int attributes = 0;
  bool described = false;  // listed in the catalogue (false: derived from SQLite)
  // A listed table whose indexes were never defined: its AutoNumber reads as its primary key
  // until indexes are defined for it.
  bool keyAssumed = false;

  // Index of a field by name without regard to case; -1 when there is none.
  int FieldIndex(const QString& name) const;
  const IndexInfo* Index(const QString& name) const;
};

struct QueryInfo {
  QString name;
  QString sql;
  int type = 0;
};

// "+A;-B" and back.
std::vector<IndexField> ParseIndexFields(const QString& text);
QString IndexFieldsText(const std::vector<IndexField>& fields);
// "A=B;C=D" (field of the table = field of the foreign table) and back.
std::vector<std::pair<QString, QString>> ParseRelationFields(const QString& text);
QString RelationFieldsText(const std::vector<std::pair<QString, QString>>& fields);

// What a catalogue read from a file holds; never changed once read, so that connections to files
// whose catalogues read alike share one.
struct CatalogContents {
  bool installed = false;
  std::vector<TableInfo> tables;
  std::vector<QueryInfo> queries;
  std::vector<RelationInfo> relations;
  std::vector<const TableInfo*> tablesByName;
  QHash<QString, int> tableByName;  // lower-case name -> index into tables
  QHash<QString, int> queryByName;
  // Names as written, asked for most often: found without making the lower-case key.
  QHash<QString, int> tableByWrittenName;
  qsizetype longestName = 0;  // of the tables and queries: a longer text names neither
  std::vector<jet::CatalogTable> views;  // tables then queries
  // By table: what recordsets opened on it share, made when the first one opens.
  mutable std::vector<std::shared_ptr<const detail::TableShape>> shapes;
  // Statements translated against this catalogue, for every connection that reads it: a file
  // opened again (the next start of a program) finds its statements translated.
  mutable jet::TranslationCache translations;
};

class Catalog : public jet::CatalogView {
 public:
  static constexpr int kFormatVersion = 1;

  explicit Catalog(SqliteFile& connection);

  // Creates the catalogue tables in a file that has none.
  static void Install(SqliteFile& connection, const QString& locale = QString());
  bool Installed() const { return installed_; }

  // Re-reads the catalogue when the file's schema or catalogue changed since the last read
  // (by this or any other connection), or always when forced.
  void Refresh(bool force = false);
  // Reads the catalogue of a file just opened, as Refresh(true); a file whose bytes are known to
  // be those a reading in this process was taken from (nothing has written to it since) takes that
  // reading without reading the inputs again.
  void ReadAtOpen();

  const TableInfo* Table(const QString& name) const;  // without regard to case; nullptr if none
  const QueryInfo* StoredQuery(const QString& name) const;
  const std::vector<TableInfo>& Tables() const { return contents_->tables; }  // user tables, oldest first
  const std::vector<QueryInfo>& Queries() const { return contents_->queries; }
  const std::vector<RelationInfo>& Relations() const { return contents_->relations; }
  // User tables in the order the old engine listed them: by name, without regard to case.
  const std::vector<const TableInfo*>& TablesByName() const { return contents_->tablesByName; }
  const RelationInfo* Relation(const QString& name) const;
  // The shared shape of one of this catalogue's tables (Table's answer), empty until made; kept
  // with the catalogue as read, so a new reading starts without.
  std::shared_ptr<const detail::TableShape>& ShapeOf(const TableInfo* table) const;
  // The translations kept with the catalogue as read (see CatalogContents::translations); made
  // from FindTable's answers alone, so they hold while this reading stands.
  jet::TranslationCache& Translations() const { return contents_->translations; }

  // jet::CatalogView
  const jet::CatalogTable* FindTable(const QString& name) const override;
  quint64 Version() const override { return version_; }

  // Schema changes, each landing whole (catalogue rows and SQLite schema together).
  void CreateTable(const TableInfo& table, const QString& source);
  void AddField(const QString& table, FieldInfo field, const QString& source);
  void DropTable(const QString& table, const QString& source);
  void DropField(const QString& table, const QString& field, const QString& source);
  // Gives a field a new type and size (ALTER TABLE ... ALTER COLUMN): the table is made anew with
  // each value converted as the dialect converts it. A value that does not convert raises 3421,
  // a text longer than the new size 3163, and nothing changes. A Long field made AutoNumber
  // (COUNTER) becomes the table's row number with its values (3058 for a Null, 3022 for a number
  // twice), the counter past every number the table gave; a field that was the row number keeps
  // its values as a plain Long.
  void AlterField(const QString& table, const FieldInfo& field, const QString& source);
  // Brings a file made before money was kept in ten-thousandths to today's form: each table with
  // a Currency column in the REAL decimal form is made anew, its amounts converted exactly, and
  // the indexes built with the text collation of an older version are rebuilt. Nothing is done
  // to a file opened read-only, nor to one without the catalogue (made by another tool).
  void UpgradeStorage(const QString& source);
  // Marks a change to catalogue rows that is not SQLite DDL (stored queries, properties), so
  // every connection re-reads the catalogue.
  void NoteChange(const QString& source);

  // Renames (3010 / 3191 when the new name is taken); relations, indexes and properties follow.
  void RenameTable(const QString& table, const QString& newName, const QString& source);
  void RenameField(const QString& table, const QString& field, const QString& newName, const QString& source);

  // Indexes: a unique or plain SQLite index plus the catalogue row; a primary key on the row
  // number needs no SQLite index. 3283 second primary key, 3284 name taken, 3022 duplicates.
  void CreateIndex(const QString& table, const IndexInfo& index, const QString& source);
  void DropIndex(const QString& table, const QString& index, const QString& source);

  // Relations, enforced by triggers unless dbRelationDontEnforce; appending checks the rows
  // already there (3201).
  void CreateRelation(const RelationInfo& relation, const QString& source);
  void DropRelation(const QString& name, const QString& source);

  // Stored queries, their SQL kept verbatim.
  void CreateQuery(const QString& name, const QString& sql, const QString& source);
  void SetQuerySql(const QString& name, const QString& sql, const QString& source);
  void DropQuery(const QString& name, const QString& source);

  // Properties kept in the catalogue (none are cached: each call reads the file).
  std::vector<PropertyInfo> Properties(PropertyOwner owner, const QString& object, const QString& sub) const;
  bool FindProperty(PropertyOwner owner, const QString& object, const QString& sub, const QString& name,
                    PropertyInfo* out) const;
  void WriteProperty(PropertyOwner owner, const QString& object, const QString& sub, const PropertyInfo& property,
                     bool create, const QString& source);

  // The SQLite column definition of a field.
  static QString ColumnDefinition(const QString& table, const FieldInfo& field, bool forAlter);

 private:
  // `atOpen`: the file was just opened, and may take a reading by its state.
  void Load(bool atOpen = false);
  // Every input of Load as the file holds it (the SQLite schema and the catalogue's rows):
  // equal inputs give equal catalogues.
  QByteArray LoadInputs();
  std::shared_ptr<const CatalogContents> Read() const;
  qint64 TableId(const QString& table, const QString& source);
  void InsertFieldRow(qint64 tableId, const FieldInfo& field, const QString& source);
  // SQLite's schema version and the catalogue's generation as they now read. The generation's row
  // is read only when the file was committed to since it was last read (by any connection), which
  // the schema version's one small statement tells, or when this connection did something that
  // can change the structure (SqliteFile::StructureChanges). Inside this connection's write
  // transaction no other connection writes to the file: the stamp as last read in it stands until
  // this connection does something that can change the structure, and nothing is read.
  QPair<qint64, QString> ChangeStamp(bool reread = false);
  void EnsureInstalled();
  // `base`, or `base` with a number, that no SQLite table, index or trigger of the file has.
  QString UnusedSqliteName(const QString& base, const QString& source);
  void CreateSqliteIndex(const QString& table, IndexInfo& index, const QString& source);
  void InsertIndexRow(qint64 tableId, const IndexInfo& index, const QString& source);
  void CreateRelationTriggers(const RelationInfo& relation, const QString& source);
  void DropRelationTriggers(const QString& name, const QString& source);
  // Makes the table anew with these fields (copying the columns both have, rows in order), then
  // its indexes and the triggers of its relations: for what ALTER TABLE cannot do.
  // `changed` names a field whose values are copied as `changedCopy` and whose catalogue row is
  // written anew (a field given another type).
  void RebuildTable(const TableInfo& table, const std::vector<FieldInfo>& fields, const QString& source,
                    const QString& changed = {}, const QString& changedCopy = {});
  void RewriteRelationTriggers(const QString& table, const QString& source);
  // AlterField of a Long field to AutoNumber.
  void MakeRowNumber(const TableInfo& before, int index, const QString& source);

  SqliteFile& connection_;
  bool installed_ = false;
  quint64 version_ = 0;
  QPair<qint64, QString> stamp_{-1, QString()};
  // The generation as last read, and what the file's data version and this connection's count of
  // structure changes were then.
  bool generationRead_ = false;
  QString generation_;
  quint32 dataVersion_ = 0;
  quint64 generationChanges_ = 0;
  // The stamp as last read in full, and whether that was inside a write transaction of this
  // connection, with its count of structure changes then.
  qint64 schema_ = 0;
  bool readInWrite_ = false;
  quint64 readChanges_ = 0;
  std::shared_ptr<const CatalogContents> contents_;
};

// True for names the catalogue hides ("MSys..." and SQLite's own tables).
bool IsSystemTableName(const QString& name);

}  // namespace dao
