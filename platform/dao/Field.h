#pragma once
// A field: of a recordset (its value in the current row) or of a table definition (its
// properties). A handle: copies refer to the same field. Assigning a value or another field to
// a field sets the value, as `rs!Amount = rs2!Amount` did.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/jet/DaoTypes.h"
#include "platform/dao/Property.h"
#include "platform/vb/Variant.h"

namespace dao {

namespace detail {
struct RecordsetState;
struct FieldDef;
struct DdlField;
}  // namespace detail

class Field {
 public:
  Field() = default;
  Field(const Field&) = default;
  // Sets this field's value from the other field's value.
  Field& operator=(const Field& other);
  Field& operator=(const vb::Variant& value) {
    SetValue(value);
    return *this;
  }

  bool IsNothing() const { return !rs_ && !def_; }

  QString Name() const;
  int Type() const;  // DataTypeEnum
  int Size() const;
  int Attributes() const;
  bool Required() const;
  bool AllowZeroLength() const;
  QString DefaultValue() const;
  int OrdinalPosition() const;
  QString SourceTable() const;
  QString SourceField() const;

  // Settable on a new field before it is appended to a table definition; 3219 afterwards.
  void SetName(const QString& name);
  void SetType(int type);
  void SetSize(int size);
  void SetAttributes(int attributes);
  void SetRequired(bool required);
  void SetAllowZeroLength(bool allow);
  void SetDefaultValue(const QString& text);
  void SetOrdinalPosition(int position);

  // A field of a table definition: its properties, built-in and kept in the file.
  dao::Properties Properties() const;
  Property CreateProperty(const QString& name = QString(), int type = dbText,
                          const vb::Variant& value = vb::Variant()) const;

  // A field of a relation: the matching field of the foreign table.
  QString ForeignName() const;
  void SetForeignName(const QString& name);

  // The value in the recordset's current row (or the row being edited or added).
  vb::Variant Value() const;
  // Converts as the engine did and fails here, not at Update: 3421 cannot convert, 3163 text
  // too long, 3164 AutoNumber or computed field, 3020 without Edit or AddNew.
  void SetValue(const vb::Variant& value);
  operator vb::Variant() const { return Value(); }

 private:
  friend class Fields;
  friend class TableDef;
  friend class Recordset;
  friend class Index;
  friend class IndexFields;
  friend class Relation;
  friend class RelationFields;
  friend struct detail::DdlField;
  Field(std::shared_ptr<detail::RecordsetState> rs, int index) : rs_(std::move(rs)), index_(index) {}
  explicit Field(std::shared_ptr<detail::FieldDef> def) : def_(std::move(def)) {}
  detail::FieldDef& Def(const char* forWrite) const;

  vb::ObjectRef<detail::RecordsetState> rs_;
  int index_ = -1;
  vb::ObjectRef<detail::FieldDef> def_;
};

}  // namespace dao
