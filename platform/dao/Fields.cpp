#include "platform/dao/Fields.h"

#include "platform/dao/internal/DaoState.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

// The definitions of an appended table, from the catalogue.
std::vector<std::shared_ptr<FieldDef>> CatalogueFields(const std::shared_ptr<TableDefState>& td) {
  Catalog& catalog = td->db->Conn(kFieldsSource).Catalogue();
  catalog.Refresh();
  const TableInfo* table = catalog.Table(td->name);
  if (!table) RaiseDao(kErrObjectInvalid, kFieldsSource);
  std::vector<std::shared_ptr<FieldDef>> out;
  for (const FieldInfo& f : table->fields) {
    auto d = std::make_shared<FieldDef>();
    d->info = f;
    d->ordinalSet = true;
    d->appended = true;
    d->owner = td;
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::shared_ptr<FieldDef>> Definitions(const std::shared_ptr<TableDefState>& td) {
  return td->appended ? CatalogueFields(td) : td->fields;
}

}  // namespace

int Fields::Count() const {
  if (rs_) {
    rs_->Check();
    return static_cast<int>(rs_->columns.size());
  }
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  return static_cast<int>(Definitions(td_).size());
}

Field Fields::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseDao(kErrItemNotFound, kFieldsSource);
  if (rs_) return Field(rs_, index);
  return Field(Definitions(td_)[index]);
}

Field Fields::Item(const QString& name) const {
  if (rs_) {
    rs_->Check();
    return Field(rs_, rs_->ColumnIndex(name));
  }
  if (!td_) vb::Raise(vb::kErrObjectVariableNotSet);
  for (const auto& d : Definitions(td_))
    if (d->info.name.compare(name, Qt::CaseInsensitive) == 0) return Field(d);
  RaiseDao(kErrItemNotFound, kFieldsSource);
}

void Fields::Append(const Field& field) {
  if (rs_) RaiseDao(kErrInvalidOperation, kFieldsSource);
  (void)*td_;
  if (!field.def_ || field.def_->appended) RaiseDao(kErrInvalidOperation, kFieldsSource);
  if (field.def_->info.name.isEmpty()) RaiseDao(kErrInvalidArgument, kFieldsSource);
  for (const auto& d : Definitions(td_))
    if (d->info.name.compare(field.def_->info.name, Qt::CaseInsensitive) == 0) RaiseDao(kErrFieldDefinedTwice, kFieldsSource);
  if (!td_->appended) {
    td_->fields.push_back(field.def_);
    return;
  }
  FieldInfo info = field.def_->info;
  const TableInfo* table = td_->db->Conn(kFieldsSource).Catalogue().Table(td_->name);
  if (!field.def_->ordinalSet) {
    int next = 0;
    if (table)
      for (const FieldInfo& f : table->fields) next = std::max(next, f.ordinalPosition + 1);
    info.ordinalPosition = next;
  }
  if (info.attributes < 0) info.attributes = DefaultAttributes(info.type);
  td_->db->Conn(kFieldsSource).Catalogue().AddField(td_->name, info, kFieldsSource);
  field.def_->info = info;
  field.def_->appended = true;
  field.def_->owner = td_;
  NoteWrite();
}

void Fields::Delete(const QString& name) {
  if (rs_) RaiseDao(kErrInvalidOperation, kFieldsSource);
  (void)*td_;
  if (!td_->appended) {
    auto& list = td_->fields;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->info.name.compare(name, Qt::CaseInsensitive) == 0) {
        list.erase(it);
        return;
      }
    }
    RaiseDao(kErrItemNotFound, kFieldsSource);
  }
  td_->db->Conn(kFieldsSource).Catalogue().DropField(td_->name, name, kFieldsSource);
  NoteWrite();
}

}  // namespace dao
