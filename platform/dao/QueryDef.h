#pragma once
// Stored queries. CreateQueryDef with a name stores the query in the file at once (SQL that
// does not parse is refused with the parser's error); without a name the query is temporary.
// SQL gives the text back exactly as it was written; setting it redefines the stored query.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Property.h"
#include "platform/dao/Recordset.h"

namespace dao {

namespace detail {
struct QueryDefState;
struct DatabaseState;
}  // namespace detail

class QueryDef {
 public:
  QueryDef() = default;
  bool IsNothing() const { return !s_; }

  QString Name() const;
  void SetName(const QString& name);  // temporary queries, before Append
  QString SQL() const;
  void SetSQL(const QString& sql);
  int Type() const;  // 0 select, 16 crosstab, 32 delete, 48 update, 64 append, 80 make-table, 96 DDL
  bool ReturnsRecords() const;

  // Runs the action query (3065 for a select query); see Database::Execute.
  void Execute(int options = 0);
  int RecordsAffected() const;
  Recordset OpenRecordset(int type = dbOpenDynaset, int options = 0) const;
  // The value of a parameter (declared by PARAMETERS, or a name the query does not know) for
  // the next Execute or OpenRecordset; converted to the declared type when it runs.
  void SetParameterValue(const QString& name, const vb::Variant& value);
  void Close();

  dao::Properties Properties() const;

 private:
  friend class QueryDefs;
  friend class Database;
  vb::ObjectRef<detail::QueryDefState> s_;
};

class QueryDefs {
 public:
  QueryDefs() = default;
  int Count() const;
  QueryDef Item(int index) const;
  QueryDef Item(const QString& name) const;  // without regard to case; 3265 when missing
  QueryDef operator()(int index) const { return Item(index); }
  QueryDef operator()(const QString& name) const { return Item(name); }
  QueryDef operator[](int index) const { return Item(index); }
  QueryDef operator[](const QString& name) const { return Item(name); }

  // Stores a temporary query made with CreateQueryDef() once it has a name.
  void Append(const QueryDef& query);
  void Delete(const QString& name);
  void Refresh() const { (void)*db_; }

 private:
  friend class Database;
  vb::ObjectRef<detail::DatabaseState> db_;
};

// The query type code of a statement's SQL (raises the parser's error when it does not parse).
int QueryTypeOf(const QString& sql);

}  // namespace dao
