#pragma once
// Relations between tables: made with Database::CreateRelation, given field pairs (Fields with
// Name in the table and ForeignName in the foreign table) and appended to Relations. Unless the
// attributes say dbRelationDontEnforce, the file then refuses a foreign row without its related
// row (3201) and a change or deletion of a row that foreign rows need (3200), or cascades as
// dbRelationUpdateCascade and dbRelationDeleteCascade say. A foreign row with a Null in its
// fields needs no related row.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Field.h"

namespace dao {

namespace detail {
struct RelationState;
struct DatabaseState;
}  // namespace detail

class RelationFields {
 public:
  RelationFields() = default;
  int Count() const;
  Field Item(int index) const;
  Field Item(const QString& name) const;
  Field operator()(int index) const { return Item(index); }
  Field operator()(const QString& name) const { return Item(name); }
  // Before the relation is appended: a field made by Relation::CreateField.
  void Append(const Field& field);
  void Delete(const QString& name);

 private:
  friend class Relation;
  vb::ObjectRef<detail::RelationState> s_;
};

class Relation {
 public:
  Relation() = default;
  bool IsNothing() const { return !s_; }

  QString Name() const;
  QString Table() const;
  QString ForeignTable() const;
  int Attributes() const;  // RelationAttributeEnum bits, kept as given
  RelationFields Fields() const;
  bool IsAppended() const;

  // Before Append only; 3219 afterwards.
  void SetName(const QString& name);
  void SetTable(const QString& table);
  void SetForeignTable(const QString& table);
  void SetAttributes(int attributes);

  Field CreateField(const QString& name = QString(), int type = dbText, int size = 0) const;

 private:
  friend class Relations;
  friend class Database;
  vb::ObjectRef<detail::RelationState> s_;
};

class Relations {
 public:
  Relations() = default;
  int Count() const;
  Relation Item(int index) const;
  Relation Item(const QString& name) const;  // 3265 when missing
  Relation operator()(int index) const { return Item(index); }
  Relation operator()(const QString& name) const { return Item(name); }
  Relation operator[](int index) const { return Item(index); }
  Relation operator[](const QString& name) const { return Item(name); }

  // 3012 name taken, 3265 a table or field missing, 3264 without fields, 3201 when rows of the
  // foreign table already lack their related row.
  void Append(const Relation& relation);
  void Delete(const QString& name);
  void Refresh() const { (void)*db_; }

 private:
  friend class Database;
  vb::ObjectRef<detail::DatabaseState> db_;
};

}  // namespace dao
