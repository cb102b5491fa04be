#pragma once
// Properties of the engine, a database, table, field, index or stored query. Properties(name)
// raises 3270 when the object has no property of that name. The built-in ones (Name, Type,
// Size, Primary, SQL ...) are read through the same collection; others are made with
// CreateProperty and Properties.Append and kept in the file's catalogue.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/jet/DaoTypes.h"
#include "platform/vb/Variant.h"

namespace dao {

namespace detail {
struct PropertyState;
struct PropertyTarget;
}  // namespace detail

class Property {
 public:
  Property() = default;
  bool IsNothing() const { return !s_; }
  QString Name() const;
  int Type() const;  // DataTypeEnum
  bool Inherited() const { return (void)*s_, false; }
  vb::Variant Value() const;
  // An appended property is written to the file at once; built-in ones cannot be set here (3219).
  void SetValue(const vb::Variant& value);
  void SetName(const QString& name);  // before Append only
  void SetType(int type);             // before Append only

 private:
  friend class Properties;
  friend class Database;
  friend class TableDef;
  friend class Field;
  friend class Index;
  friend class QueryDef;
  friend class Engine;
  static Property Make(const std::shared_ptr<detail::PropertyTarget>& target, const QString& name, int type,
                       const vb::Variant& value);
  vb::ObjectRef<detail::PropertyState> s_;
};

class Properties {
 public:
  Properties() = default;
  int Count() const;
  Property Item(int index) const;
  Property Item(const QString& name) const;  // 3270 when missing
  Property operator()(int index) const { return Item(index); }
  Property operator()(const QString& name) const { return Item(name); }
  Property operator[](const QString& name) const { return Item(name); }

  // 3367 when a property of that name exists.
  void Append(const Property& property);
  void Delete(const QString& name);
  void Refresh() const { (void)*target_; }

 private:
  friend class Database;
  friend class TableDef;
  friend class Field;
  friend class Index;
  friend class QueryDef;
  friend class Engine;
  vb::ObjectRef<detail::PropertyTarget> target_;
};

}  // namespace dao
