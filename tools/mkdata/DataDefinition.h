#pragma once
// The suite's database definitions: one text file per shipped database (data/db/*.def) with its
// tables, fields, indexes, relations, stored queries and starting rows. This is the reader of
// that format and the checks every definition must pass; building a database from it is the
// builder's job.
//
// The format is line-oriented. A "#" that is not followed by a digit starts a comment. Names and
// texts are bare words or double-quoted strings ("" inside a string stands for one quote mark);
// adjacent strings are joined. Statements:
//
//   database "Wage32.mdb"                       first statement of a file
//   include "Farm32.def"                        everything of another definition, in place
//   describe "Farm32.def"                       rows of myTABLE, myINDEX and myQUERY that describe
//                                               another definition (structure-description files)
//   table "Farm Details"                        opens a table; field and index lines follow
//     field FarmID autonumber
//     field "Farm Name" text(50) allowzerolength
//     field Rate currency required default 0
//     index PrimaryKey primary unique required fields "+FarmID"
//   relation Name table DeductNames foreigntable DeductionDetails attributes 0
//            fields DeductNameID = DeductNameID          (one line; pairs separated by commas)
//   query "qryName" sql "SELECT ...;"
//   rows TaxTypes columns (TaxTypeID, Taxname, "Order")
//     (1, "Main - M", 1)                        one row per line; values: numbers, "texts",
//     (2, null, true)                           null, true, false, #2026-04-01# dates
//
// Field types: yesno, byte, integer, long, currency, single, double, datetime, text(n), memo,
// binary (long binary / OLE object), guid, and autonumber (a long with the auto-increment
// attribute). Field options: required, allowzerolength, default <Jet expression text>.
// Index options: primary, unique, ignorenulls, required, foreign, fields "<+A;-B>".
#include "platform/dao/DaoTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mkdata {

struct FieldDef {
  QString name;
  dao::DataTypeEnum type = dao::dbLong;
  int size = 0;  // characters for text; 0 elsewhere (see DaoSize)
  bool autoIncrement = false;
  bool required = false;
  bool allowZeroLength = false;
  std::optional<QString> defaultValue;  // Jet expression text, quotes included for texts
  int line = 0;

  int Attributes() const;  // 17 AutoNumber, 1 other fixed-size types, 2 text, memo and binary
  int DaoSize() const;     // the size the engine reports: bytes, or characters for text
};

struct IndexField {
  QString name;
  bool descending = false;
};

struct IndexDef {
  QString name;
  bool primary = false;
  bool unique = false;
  bool ignoreNulls = false;
  bool required = false;
  bool foreign = false;
  QString fields;  // as the engine's Index.Fields text: "+A;-B"
  int line = 0;

  // The fields text split; names without a sign are ascending.
  std::vector<IndexField> FieldList() const;
};

struct TableDef {
  QString name;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;
  QString file;
  int line = 0;

  const FieldDef* FindField(const QString& name) const;  // without regard to case
  const IndexDef* FindIndex(const QString& name) const;
  int FieldPosition(const QString& name) const;  // 0-based; -1 when missing
};

struct RelationDef {
  QString name;
  QString table;         // the one side (primary table)
  QString foreignTable;  // the many side
  int attributes = 0;    // the engine's relation attribute bits
  std::vector<std::pair<QString, QString>> fields;  // (field of table, field of foreign table)
  QString file;
  int line = 0;
};

struct QueryDef {
  QString name;
  QString sql;
  QString file;
  int line = 0;
};

struct Value {
  enum class Kind { Null, Boolean, Number, Text, Date };
  Kind kind = Kind::Null;
  bool boolean = false;
  QString text;  // the number as written (exact decimal) or the text
  QDate date;

  static Value MakeNull() { return Value{}; }
  static Value MakeBoolean(bool b) { return Value{Kind::Boolean, b, {}, {}}; }
  static Value MakeNumber(const QString& digits) { return Value{Kind::Number, false, digits, {}}; }
  static Value MakeText(const QString& t) { return Value{Kind::Text, false, t, {}}; }
  static Value MakeDate(QDate d) { return Value{Kind::Date, false, {}, d}; }

  bool IsNull() const { return kind == Kind::Null; }
  double ToDouble() const;  // numbers; booleans as -1/0
  QString ToDisplay() const;
  friend bool operator==(const Value& a, const Value& b);
};

struct RowSet {
  QString table;
  QStringList columns;
  std::vector<std::vector<Value>> rows;
  std::vector<int> rowLines;
  QString file;
  int line = 0;
};

struct DatabaseDef {
  QString name;        // the data file's name, e.g. "Wage32.mdb"
  QString sourceFile;  // the definition file it was read from
  std::vector<TableDef> tables;
  std::vector<RelationDef> relations;
  std::vector<QueryDef> queries;
  std::vector<RowSet> rowSets;

  const TableDef* FindTable(const QString& name) const;  // without regard to case
  const QueryDef* FindQuery(const QString& name) const;
  // Every seed row of a table, over all its row sets, as (column name, value) pairs.
  std::vector<std::vector<std::pair<QString, Value>>> RowsOf(const QString& table) const;
};

class DefinitionError : public std::runtime_error {
 public:
  DefinitionError(const QString& file, int line, const QString& message);
  const QString& File() const { return file_; }
  int Line() const { return line_; }
  const QString& Message() const { return message_; }

 private:
  QString file_;
  int line_;
  QString message_;
};

// Reads a definition from text. `file` names it in errors; include and describe paths are
// taken relative to `folder`. Raises DefinitionError on the first fault, with its line.
DatabaseDef ParseDefinition(const QString& text, const QString& file, const QString& folder);

// Reads a definition file (UTF-8) with its includes and descriptions.
DatabaseDef LoadDefinitionFile(const QString& path);

// The rows of myTABLE, myINDEX and myQUERY that describe a database to the update program.
std::vector<RowSet> DescriptionRows(const DatabaseDef& target);

// Cross-reference and value checks; every fault as one readable line, none when sound:
// duplicate names (without regard to case), index fields, primary keys, relation tables and
// fields, seed rows against their columns, types, sizes, required fields and unique indexes.
QStringList CheckDefinition(const DatabaseDef& db);

// The type keyword of the format ("text(50)", "autonumber", ...).
QString TypeText(const FieldDef& field);

}  // namespace mkdata
