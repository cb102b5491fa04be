#include "platform/dao/Field.h"

#include "platform/dao/internal/DaoState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

// Text without a size is 50 characters, as the engine made it; fixed types report their width.
int ReportedSize(const FieldInfo& f) {
  const int fixed = FixedSize(f.type);
  if (fixed > 0) return fixed;
  if (f.type == dbText) return f.size > 0 ? f.size : 50;
  if (f.type == dbBinary) return f.size > 0 ? f.size : 255;
  return 0;
}

}  // namespace

detail::FieldDef& Field::Def(const char* forWrite) const {
  if (!def_) {
    if (!rs_) vb::Raise(vb::kErrObjectVariableNotSet);
    rs_->Check();
    RaiseDao(kErrInvalidOperation, kFieldSource);
  }
  if (forWrite && def_->appended) RaiseDao(kErrInvalidOperation, kFieldSource);
  return *def_;
}

Field& Field::operator=(const Field& other) {
  SetValue(other.Value());
  return *this;
}

#define DAO_FIELD_PROPERTY(Type, Getter, FromColumn, FromDef) \
  Type Field::Getter() const {                                \
    if (rs_) {                                                \
      rs_->Check();                                           \
      const Column& c = rs_->columns[index_];                 \
      return FromColumn;                                      \
    }                                                         \
    const FieldInfo& f = Def(nullptr).info;                   \
    return FromDef;                                           \
  }

DAO_FIELD_PROPERTY(QString, Name, c.name, f.name)
DAO_FIELD_PROPERTY(int, Type, c.type, f.type)
DAO_FIELD_PROPERTY(int, Size, (FixedSize(c.type) > 0 ? FixedSize(c.type) : c.size), ReportedSize(f))
DAO_FIELD_PROPERTY(int, Attributes, c.attributes, (f.attributes < 0 ? DefaultAttributes(f.type) : f.attributes))
DAO_FIELD_PROPERTY(bool, Required, c.required, f.required)
DAO_FIELD_PROPERTY(bool, AllowZeroLength, c.allowZeroLength, f.allowZeroLength)
DAO_FIELD_PROPERTY(QString, DefaultValue, c.defaultValue, f.defaultValue)
DAO_FIELD_PROPERTY(int, OrdinalPosition, c.ordinalPosition, f.ordinalPosition)
DAO_FIELD_PROPERTY(QString, SourceTable, c.sourceTable, ((void)f, QString()))
DAO_FIELD_PROPERTY(QString, SourceField, c.sourceField, ((void)f, QString()))

#undef DAO_FIELD_PROPERTY

void Field::SetName(const QString& name) {
  FieldDef& d = Def(nullptr);
  if (d.appended && d.owner && d.owner->appended) {
    // A field of a table: the column takes the new name, its data kept.
    d.owner->db->Conn(kFieldSource).Catalogue().RenameField(d.owner->name, d.info.name, name, kFieldSource);
    d.info.name = name;
    NoteWrite();
    return;
  }
  Def("w").info.name = name;
}
void Field::SetType(int type) { Def("w").info.type = type; }
void Field::SetSize(int size) { Def("w").info.size = size; }
void Field::SetAttributes(int attributes) { Def("w").info.attributes = attributes; }
void Field::SetRequired(bool required) { Def("w").info.required = required; }
void Field::SetAllowZeroLength(bool allow) { Def("w").info.allowZeroLength = allow; }
void Field::SetDefaultValue(const QString& text) { Def("w").info.defaultValue = text; }
void Field::SetOrdinalPosition(int position) {
  FieldDef& d = Def("w");
  d.info.ordinalPosition = position;
  d.ordinalSet = true;
}

QString Field::ForeignName() const { return Def(nullptr).foreignName; }
void Field::SetForeignName(const QString& name) { Def("w").foreignName = name; }

vb::Variant Field::Value() const {
  if (!rs_) {
    Def(nullptr);
    RaiseDao(kErrInvalidOperation, kFieldSource);
  }
  return rs_->Value(index_);
}

void Field::SetValue(const vb::Variant& value) {
  if (!rs_) {
    Def(nullptr);
    RaiseDao(kErrInvalidOperation, kFieldSource);
  }
  rs_->SetValue(index_, value);
}

}  // namespace dao
