#pragma once
// Table definitions: made field by field (CreateTableDef, CreateField, Fields.Append) and
// appended to the database's TableDefs, which creates the table; or read from the catalogue.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Fields.h"
#include "platform/dao/Index.h"
#include "platform/dao/Property.h"

namespace dao {

class Recordset;

namespace detail {
struct DatabaseState;
}

class TableDef {
 public:
  TableDef() = default;
  bool IsNothing() const { return !s_; }

  QString Name() const;
  // Before Append the definition's name; afterwards the table is renamed (3012 when taken).
  void SetName(const QString& name);
  int Attributes() const;
  void SetAttributes(int attributes);
  bool IsAppended() const;

  dao::Fields Fields() const;
  Field Fields(int index) const { return Fields().Item(index); }
  Field Fields(const QString& name) const { return Fields().Item(name); }

  // A new field, not yet appended. Text without a size gets 50.
  Field CreateField(const QString& name = QString(), int type = dbText, int size = 0) const;

  dao::Indexes Indexes() const;
  Index Indexes(int index) const { return Indexes().Item(index); }
  Index Indexes(const QString& name) const { return Indexes().Item(name); }
  // A new index, not yet appended.
  Index CreateIndex(const QString& name = QString()) const;

  dao::Properties Properties() const;
  Property CreateProperty(const QString& name = QString(), int type = dbText,
                          const vb::Variant& value = vb::Variant()) const;

  // Rows in the table (appended definitions).
  int RecordCount() const;
  Recordset OpenRecordset(int type = dbOpenTable, int options = 0) const;

 private:
  friend class TableDefs;
  friend class Database;
  vb::ObjectRef<detail::TableDefState> s_;
};

class TableDefs {
 public:
  TableDefs() = default;
  // User tables by name without regard to case, as the old engine listed them; the
  // catalogue's own "MSys" tables are not listed.
  int Count() const;
  TableDef Item(int index) const;
  TableDef Item(const QString& name) const;  // without regard to case; 3265 when missing
  TableDef operator()(int index) const { return Item(index); }
  TableDef operator()(const QString& name) const { return Item(name); }
  TableDef operator[](int index) const { return Item(index); }
  TableDef operator[](const QString& name) const { return Item(name); }

  // Creates the table (3010 when one of that name exists, 3264 without fields).
  void Append(const TableDef& table);
  void Delete(const QString& name);
  void Refresh() const;

 private:
  friend class Database;
  vb::ObjectRef<detail::DatabaseState> db_;
};

}  // namespace dao
