#pragma once
// The fields of a recordset or of a table definition, by position or by name (without regard
// to case; an unknown name raises 3265).
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Field.h"

namespace dao {

namespace detail {
struct TableDefState;
}

class Fields {
 public:
  Fields() = default;
  int Count() const;
  Field Item(int index) const;
  Field Item(const QString& name) const;
  Field operator()(int index) const { return Item(index); }
  Field operator()(const QString& name) const { return Item(name); }
  Field operator[](int index) const { return Item(index); }
  Field operator[](const QString& name) const { return Item(name); }

  // Table definitions only: adds a field made by TableDef::CreateField (to the table itself
  // when the definition is already appended), and removes one.
  void Append(const Field& field);
  void Delete(const QString& name);
  void Refresh() const { if (!rs_) (void)*td_; }

 private:
  friend class Recordset;
  friend class TableDef;
  vb::ObjectRef<detail::RecordsetState> rs_;
  vb::ObjectRef<detail::TableDefState> td_;
};

}  // namespace dao
