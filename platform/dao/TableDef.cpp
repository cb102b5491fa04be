/*
 * Builds and reads table definitions over a shared TableDefState. A definition made in memory
 * gathers fields and indexes until TableDefs::Append resolves each field, sorts the fields by
 * ordinal position and has the connection's catalogue create the table; the state is then marked
 * appended and its pending lists are emptied. Definitions returned by TableDefs::Item are built
 * from the refreshed catalogue and start out appended. Every member goes through State first, so
 * an unset object or an appended definition whose database has closed raises before any work is
 * done.
 */
#include "platform/dao/TableDef.h"

#include "platform/dao/internal/DaoState.h"
#include "platform/dao/internal/SchemaState.h"
#include "platform/dao/Recordset.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

// Raises "object variable not set" for an empty handle and DAO "object invalid" once an appended
// definition's database is closed; an unappended definition stays usable after a close because it
// touches no connection.
TableDefState& State(const std::shared_ptr<TableDefState>& s) {
  if (!s) vb::Raise(vb::kErrObjectVariableNotSet);
  if (s->appended && s->db->closed) RaiseDao(kErrObjectInvalid, kTableDefSource);
  return *s;
}

// A field as it is stored: sizes of fixed types, Text's default size, unset attributes.
FieldInfo Resolved(const FieldDef& d, int position) {
  FieldInfo f = d.info;
  const int fixed = FixedSize(f.type);
  // Worked sizes: a fixed type always takes FixedSize, whatever size was given; Text with size 0
  // becomes 50, and Text with 300 is cut to 255; Memo and LongBinary store 0.
  if (fixed > 0) f.size = fixed;
  else if (f.type == dbText && f.size <= 0) f.size = 50;
  else if (f.type == dbText) f.size = std::min(f.size, 255);
  else if (f.type == dbMemo || f.type == dbLongBinary) f.size = 0;
  if (f.attributes < 0) f.attributes = DefaultAttributes(f.type);
  // An unset ordinal falls back to the field's index in creation order; Append's stable sort
  // relies on this.
  if (!d.ordinalSet) f.ordinalPosition = position;
  return f;
}

}  // namespace

QString TableDef::Name() const { return State(s_).name; }

void TableDef::SetName(const QString& name) {
  // For an appended table the catalogue renames first, and the name is only updated after
  // RenameTable returns, so a rename that raises leaves the old name in place.
  if (State(s_).appended) {
    s_->db->Conn(kTableDefSource).Catalogue().RenameTable(s_->name, name, kTableDefSource);
    s_->name = name;
    NoteWrite();
    return;
  }
  s_->name = name;
}

dao::Indexes TableDef::Indexes() const {
  State(s_);
  dao::Indexes i;
  i.td_ = s_;
  return i;
}

Index TableDef::CreateIndex(const QString& name) const {
  State(s_);
  Index i;
  i.s_ = std::make_shared<IndexState>();
  i.s_->td = s_;
  i.s_->info.name = name;
  return i;
}

int TableDef::Attributes() const { return State(s_).attributes; }

void TableDef::SetAttributes(int attributes) {
  // Attributes are fixed once the table exists; they can only be set before Append.
  if (State(s_).appended) RaiseDao(kErrInvalidOperation, kTableDefSource);
  s_->attributes = attributes;
}

bool TableDef::IsAppended() const { return State(s_).appended; }

dao::Fields TableDef::Fields() const {
  State(s_);
  dao::Fields f;
  f.td_ = s_;
  return f;
}

Field TableDef::CreateField(const QString& name, int type, int size) const {
  State(s_);
  return Field(NewFieldDef(name, type, size));
}

int TableDef::RecordCount() const {
  TableDefState& s = State(s_);
  // An unappended definition has no table, so it counts 0 without touching the connection.
  if (!s.appended) return 0;
  Statement q(s.db->Conn(kTableDefSource), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(s.name)),
              kTableDefSource);
  // A query yielding no row gives 0; the 64-bit count is narrowed to int.
  return q.Step() ? static_cast<int>(q.Int64(0)) : 0;
}

Recordset TableDef::OpenRecordset(int type, int options) const {
  TableDefState& s = State(s_);
  if (!s.appended) RaiseDao(kErrInvalidOperation, kTableDefSource);
  return Recordset(OpenRecordsetState(s.db, s.name, type, options));
}

int TableDefs::Count() const {
  Catalog& catalog = db_->Conn(kTableDefsSource).Catalogue();
  // Every call refreshes the catalogue, so Count and Item(int) index the current name-ordered
  // list.
  catalog.Refresh();
  return static_cast<int>(catalog.TablesByName().size());
}

TableDef TableDefs::Item(int index) const {
  Catalog& catalog = db_->Conn(kTableDefsSource).Catalogue();
  catalog.Refresh();
  // Valid indexes run from 0 to Count() - 1; anything else raises "item not found".
  if (index < 0 || index >= static_cast<int>(catalog.TablesByName().size())) RaiseDao(kErrItemNotFound, kTableDefsSource);
  TableDef t;
  t.s_ = std::make_shared<TableDefState>();
  t.s_->db = db_;
  t.s_->name = catalog.TablesByName()[index]->name;
  t.s_->attributes = catalog.TablesByName()[index]->attributes;
  t.s_->appended = true;
  return t;
}

TableDef TableDefs::Item(const QString& name) const {
  Catalog& catalog = db_->Conn(kTableDefsSource).Catalogue();
  catalog.Refresh();
  const TableInfo* table = catalog.Table(name);
  if (!table) RaiseDao(kErrItemNotFound, kTableDefsSource);
  TableDef t;
  t.s_ = std::make_shared<TableDefState>();
  t.s_->db = db_;
  t.s_->name = table->name;
  t.s_->attributes = table->attributes;
  t.s_->appended = true;
  return t;
}

void TableDefs::Append(const TableDef& table) {
  TableDefState& s = State(table.s_);
  // A definition can be appended only once, and it must be named.
  if (s.appended) RaiseDao(kErrAlreadyInCollection, kTableDefsSource);
  if (s.name.isEmpty()) RaiseDao(kErrInvalidArgument, kTableDefsSource);
  TableInfo info;
  info.name = s.name;
  info.attributes = s.attributes;
  for (size_t i = 0; i < s.fields.size(); ++i) info.fields.push_back(Resolved(*s.fields[i], static_cast<int>(i)));
  // Stable sort: fields given ordinals 0, 1, 0 come out in the order first, third, second, with
  // ties kept in creation order.
  std::stable_sort(info.fields.begin(), info.fields.end(),
                   [](const FieldInfo& a, const FieldInfo& b) { return a.ordinalPosition < b.ordinalPosition; });
  for (const auto& i : s.indexes) info.indexes.push_back(i->info);
  // CreateTable raises before any state below changes, so a failed create leaves the definition
  // unappended with its fields and indexes still pending.
  db_->Conn(kTableDefsSource).Catalogue().CreateTable(info, kTableDefsSource);
  s.db = db_;
  s.appended = true;
  // Appended fields now point back to the table state; the pending lists are cleared because the
  // table's contents live in the catalogue from here on.
  for (auto& f : s.fields) {
    f->appended = true;
    f->owner = table.s_;
  }
  s.fields.clear();
  for (auto& i : s.indexes) i->appended = true;
  s.indexes.clear();
  NoteWrite();
}

void TableDefs::Delete(const QString& name) {
  db_->Conn(kTableDefsSource).Catalogue().DropTable(name, kTableDefsSource);
  NoteWrite();
}

void TableDefs::Refresh() const { db_->Conn(kTableDefsSource).Catalogue().Refresh(true); }

}  // namespace dao
