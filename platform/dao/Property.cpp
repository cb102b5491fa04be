#include "platform/dao/Property.h"

#include <sqlite3.h>

#include "platform/dao/DBEngine.h"
#include "platform/dao/internal/SchemaState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

// ---- the catalogue's side --------------------------------------------------------------------

namespace {

QString KindText(PropertyOwner owner) {
  switch (owner) {
    case PropertyOwner::Database: return QStringLiteral("Database");
    case PropertyOwner::Table: return QStringLiteral("Table");
    case PropertyOwner::Field: return QStringLiteral("Field");
    case PropertyOwner::Index: return QStringLiteral("Index");
    case PropertyOwner::Query: return QStringLiteral("Query");
  }
  return QString();
}

}  // namespace

std::vector<PropertyInfo> Catalog::Properties(PropertyOwner owner, const QString& object, const QString& sub) const {
  std::vector<PropertyInfo> out;
  if (!installed_) return out;
  Statement q(connection_,
              QStringLiteral("SELECT Name, Type, Value FROM MSysProperties WHERE ObjectKind = ?1 AND ObjectName = ?2 AND "
                             "SubName = ?3 ORDER BY rowid"),
              kPropertiesSource);
  q.Bind(1, KindText(owner)).Bind(2, object).Bind(3, sub);
  while (q.Step()) {
    PropertyInfo p;
    p.name = q.Text(0);
    p.type = static_cast<int>(q.Int64(1));
    p.value = q.Value(2, p.type);
    out.push_back(std::move(p));
  }
  return out;
}

bool Catalog::FindProperty(PropertyOwner owner, const QString& object, const QString& sub, const QString& name,
                           PropertyInfo* out) const {
  for (PropertyInfo& p : Properties(owner, object, sub)) {
    if (SameName(p.name, name)) {
      if (out) *out = std::move(p);
      return true;
    }
  }
  return false;
}

void Catalog::WriteProperty(PropertyOwner owner, const QString& object, const QString& sub, const PropertyInfo& property,
                            bool create, const QString& source) {
  const bool exists = FindProperty(owner, object, sub, property.name, nullptr);
  if (create && exists) RaiseDao(kErrAlreadyInCollection, source);
  if (!create && !exists) RaiseDao(kErrPropertyNotFound, source);
  const vb::Variant value = property.value.IsNullOrEmpty()
                                ? property.value
                                : CoerceToField(property.value, property.type, 0, source);
  WriteScope scope(connection_, source);
  EnsureInstalled();
  if (create) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO MSysProperties (ObjectKind, ObjectName, SubName, Name, Type, Value) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                source, SqlContext::Write);
    q.Bind(1, KindText(owner)).Bind(2, object).Bind(3, sub).Bind(4, property.name).Bind(5, property.type).Bind(6, value).Run();
  } else {
    Statement q(connection_,
                QStringLiteral("UPDATE MSysProperties SET Value = ?5 WHERE ObjectKind = ?1 AND ObjectName = ?2 AND "
                               "SubName = ?3 AND Name = ?4"),
                source, SqlContext::Write);
    q.Bind(1, KindText(owner)).Bind(2, object).Bind(3, sub).Bind(4, property.name).Bind(5, value).Run();
  }
  scope.Commit();
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

PropertyState& State(const std::shared_ptr<PropertyState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  return *s;
}

PropertyInfo Built(const char* name, int type, const vb::Variant& value) {
  return PropertyInfo{QString::fromLatin1(name), type, value};
}

// The properties every object of the kind has, read from the object as it stands.
std::vector<PropertyInfo> BuiltIns(const PropertyTarget& t) {
  std::vector<PropertyInfo> out;
  switch (t.owner) {
    case PropertyOwner::Database: {
      if (!t.db) break;
      const bool readOnly = t.db->Conn(kPropertiesSource).ReadOnly();
      out = {Built("Name", dbText, t.db->name),           Built("Connect", dbText, QString()),
             Built("Transactions", dbBoolean, true),      Built("Updatable", dbBoolean, !readOnly),
             Built("CollatingOrder", dbLong, 1033),       Built("QueryTimeout", dbInteger, 60),
             Built("Version", dbText, QStringLiteral("3.0")), Built("RecordsAffected", dbLong, t.db->recordsAffected)};
      break;
    }
    case PropertyOwner::Table: {
      Catalog& catalog = t.db->Conn(kPropertiesSource).Catalogue();
      catalog.Refresh();
      const TableInfo* table = catalog.Table(t.object);
      if (!table) break;
      out = {Built("Name", dbText, table->name),         Built("Attributes", dbLong, table->attributes),
             Built("Updatable", dbBoolean, true),         Built("Connect", dbText, QString()),
             Built("SourceTableName", dbText, QString()), Built("ValidationRule", dbText, QString()),
             Built("ValidationText", dbText, QString())};
      break;
    }
    case PropertyOwner::Field: {
      if (!t.field) break;
      const FieldInfo& i = t.field->info;
      const int size = FixedSize(i.type) > 0 ? FixedSize(i.type) : (i.type == dbText ? (i.size > 0 ? i.size : 50) : 0);
      out = {Built("Name", dbText, i.name),
             Built("Type", dbInteger, i.type),
             Built("Size", dbLong, size),
             Built("Attributes", dbLong, i.attributes < 0 ? DefaultAttributes(i.type) : i.attributes),
             Built("Required", dbBoolean, i.required),
             Built("AllowZeroLength", dbBoolean, i.allowZeroLength),
             Built("DefaultValue", dbText, i.defaultValue),
             Built("OrdinalPosition", dbInteger, i.ordinalPosition),
             Built("ValidationRule", dbText, i.validationRule),
             Built("ValidationText", dbText, i.validationText)};
      break;
    }
    case PropertyOwner::Index: {
      if (!t.index) break;
      const IndexInfo& i = t.index->info;
      out = {Built("Name", dbText, i.name),           Built("Primary", dbBoolean, i.primary),
             Built("Unique", dbBoolean, i.unique),      Built("IgnoreNulls", dbBoolean, i.ignoreNulls),
             Built("Required", dbBoolean, i.required),  Built("Foreign", dbBoolean, i.foreign),
             Built("Clustered", dbBoolean, false),      Built("Fields", dbText, IndexFieldsText(i.fields))};
      break;
    }
    case PropertyOwner::Query: {
      if (!t.query) break;
      out = {Built("Name", dbText, t.query->name), Built("SQL", dbMemo, t.query->sql),
             Built("Updatable", dbBoolean, true)};
      break;
    }
  }
  return out;
}

// Whether the object is kept in the file, so its own properties can be.
bool Stored(const PropertyTarget& t) {
  if (!t.db) return false;
  switch (t.owner) {
    case PropertyOwner::Database: return true;
    case PropertyOwner::Table: return !t.object.isEmpty();
    case PropertyOwner::Field: return t.field && t.field->appended && !t.object.isEmpty();
    case PropertyOwner::Index: return t.index && t.index->appended;
    case PropertyOwner::Query: return t.query && t.query->stored;
  }
  return false;
}

std::vector<std::shared_ptr<PropertyState>> All(const std::shared_ptr<PropertyTarget>& target) {
  if (!target) vb::Raise(vb::kErrObjectVariableNotSet);
  std::vector<std::shared_ptr<PropertyState>> out;
  for (PropertyInfo& p : BuiltIns(*target)) {
    auto s = std::make_shared<PropertyState>();
    s->target = *target;
    s->info = std::move(p);
    s->appended = true;
    s->builtIn = true;
    out.push_back(std::move(s));
  }
  if (Stored(*target)) {
    Catalog& catalog = target->db->Conn(kPropertiesSource).Catalogue();
    for (PropertyInfo& p : catalog.Properties(target->owner, target->object, target->sub)) {
      auto s = std::make_shared<PropertyState>();
      s->target = *target;
      s->info = std::move(p);
      s->appended = true;
      out.push_back(std::move(s));
    }
  }
  return out;
}

}  // namespace

Property Property::Make(const std::shared_ptr<PropertyTarget>& target, const QString& name, int type,
                        const vb::Variant& value) {
  Property p;
  p.s_ = std::make_shared<PropertyState>();
  p.s_->target = *target;
  p.s_->info = PropertyInfo{name, type, value};
  return p;
}

QString Property::Name() const { return State(s_).info.name; }
int Property::Type() const { return State(s_).info.type; }
vb::Variant Property::Value() const { return State(s_).info.value; }

void Property::SetValue(const vb::Variant& value) {
  PropertyState& s = State(s_);
  if (s.builtIn) RaiseDao(kErrInvalidOperation, kPropertySource);
  if (!s.appended) {
    s.info.value = value;
    return;
  }
  PropertyInfo changed = s.info;
  changed.value = value;
  s.target.db->Conn(kPropertySource)
      .Catalogue()
      .WriteProperty(s.target.owner, s.target.object, s.target.sub, changed, false, kPropertySource);
  s.info.value = value;
}

void Property::SetName(const QString& name) {
  PropertyState& s = State(s_);
  if (s.appended) RaiseDao(kErrInvalidOperation, kPropertySource);
  s.info.name = name;
}

void Property::SetType(int type) {
  PropertyState& s = State(s_);
  if (s.appended) RaiseDao(kErrInvalidOperation, kPropertySource);
  s.info.type = type;
}

int Properties::Count() const { return static_cast<int>(All(target_).size()); }

Property Properties::Item(int index) const {
  auto all = All(target_);
  if (index < 0 || index >= static_cast<int>(all.size())) RaiseDao(kErrItemNotFound, kPropertiesSource);
  Property p;
  p.s_ = all[index];
  return p;
}

Property Properties::Item(const QString& name) const {
  for (auto& s : All(target_)) {
    if (SameName(s->info.name, name)) {
      Property p;
      p.s_ = s;
      return p;
    }
  }
  RaiseDao(kErrPropertyNotFound, kPropertiesSource);
}

void Properties::Append(const Property& property) {
  if (!target_) vb::Raise(vb::kErrObjectVariableNotSet);
  PropertyState& s = State(property.s_);
  if (s.appended) RaiseDao(kErrAlreadyInCollection, kPropertiesSource);
  if (s.info.name.trimmed().isEmpty()) RaiseDao(kErrInvalidArgument, kPropertiesSource);
  if (!Stored(*target_)) RaiseDao(kErrNotSupported, kPropertiesSource);
  for (const PropertyInfo& b : BuiltIns(*target_))
    if (SameName(b.name, s.info.name)) RaiseDao(kErrAlreadyInCollection, kPropertiesSource);
  target_->db->Conn(kPropertiesSource)
      .Catalogue()
      .WriteProperty(target_->owner, target_->object, target_->sub, s.info, true, kPropertiesSource);
  s.target = *target_;
  s.appended = true;
}

void Properties::Delete(const QString& name) {
  if (!target_) vb::Raise(vb::kErrObjectVariableNotSet);
  if (!Stored(*target_)) RaiseDao(kErrPropertyNotFound, kPropertiesSource);
  Catalog& catalog = target_->db->Conn(kPropertiesSource).Catalogue();
  PropertyInfo found;
  if (!catalog.FindProperty(target_->owner, target_->object, target_->sub, name, &found))
    RaiseDao(kErrPropertyNotFound, kPropertiesSource);
  Connection& conn = target_->db->Conn(kPropertiesSource);
  static const char* const kinds[] = {"Database", "Table", "Field", "Index", "Query"};
  Statement q(conn,
              QStringLiteral("DELETE FROM MSysProperties WHERE ObjectKind = ?1 AND ObjectName = ?2 AND SubName = ?3 AND "
                             "Name = ?4"),
              kPropertiesSource, SqlContext::Write);
  conn.EnsureWriteTransaction(kPropertiesSource);
  q.Bind(1, QString::fromLatin1(kinds[static_cast<int>(target_->owner)]))
      .Bind(2, target_->object)
      .Bind(3, target_->sub)
      .Bind(4, found.name)
      .Run();
}

// ---- the objects' collections ----------------------------------------------------------------

namespace {

std::shared_ptr<PropertyTarget> Target(std::shared_ptr<DatabaseState> db, PropertyOwner owner, const QString& object,
                                       const QString& sub = QString()) {
  auto t = std::make_shared<PropertyTarget>();
  t->db = std::move(db);
  t->owner = owner;
  t->object = object;
  t->sub = sub;
  return t;
}

}  // namespace

dao::Properties Engine::Properties() const {
  dao::Properties p;
  p.target_ = Target(nullptr, PropertyOwner::Database, QString());
  return p;
}

dao::Properties Database::Properties() const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  s_->Conn(kDatabaseSource);
  dao::Properties p;
  p.target_ = Target(s_, PropertyOwner::Database, QString());
  return p;
}

Property Database::CreateProperty(const QString& name, int type, const vb::Variant& value) const {
  return Property::Make(Properties().target_, name, type, value);
}

dao::Properties TableDef::Properties() const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  dao::Properties p;
  p.target_ = Target(s_->appended ? s_->db : nullptr, PropertyOwner::Table, s_->appended ? s_->name : QString());
  return p;
}

Property TableDef::CreateProperty(const QString& name, int type, const vb::Variant& value) const {
  return Property::Make(Properties().target_, name, type, value);
}

dao::Properties Field::Properties() const {
  if (!def_) {
    (void)*rs_;  // 91 when the field is not set at all
    RaiseDao(kErrNotSupported, kFieldSource);
  }
  dao::Properties p;
  const auto& owner = def_->owner;
  p.target_ = Target(owner && owner->appended ? owner->db : nullptr, PropertyOwner::Field,
                     owner ? owner->name : QString(), def_->info.name);
  p.target_->field = def_;
  return p;
}

Property Field::CreateProperty(const QString& name, int type, const vb::Variant& value) const {
  return Property::Make(Properties().target_, name, type, value);
}

dao::Properties Index::Properties() const {
  if (!s_) vb::Raise(vb::kErrObjectVariableNotSet);
  const bool stored = s_->appended && s_->td && s_->td->appended;
  dao::Properties p;
  p.target_ = Target(stored ? s_->td->db : nullptr, PropertyOwner::Index, s_->td ? s_->td->name : QString(),
                     s_->info.name);
  p.target_->index = s_;
  return p;
}

}  // namespace dao
