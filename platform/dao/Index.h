#pragma once
// Indexes of a table definition: made with TableDef::CreateIndex, given fields and flags, and
// appended to the table's Indexes (which creates the index at once when the table exists); or
// read from the catalogue. Fields reads and writes the text form "+A;-B" and is also a collection
// of fields (Attributes dbDescending for a descending field).
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Field.h"

namespace dao {

class Properties;

namespace detail {
struct IndexState;
struct TableDefState;
}  // namespace detail

class IndexFields {
 public:
  IndexFields() = default;
  int Count() const;
  Field Item(int index) const;
  Field Item(const QString& name) const;
  Field operator()(int index) const { return Item(index); }
  Field operator()(const QString& name) const { return Item(name); }
  // Before the index is appended: a field made by CreateField on the index or the table.
  void Append(const Field& field);
  void Delete(const QString& name);
  // "+A;-B", as the old engine gave it.
  QString Text() const;
  operator QString() const { return Text(); }

 private:
  friend class Index;
  vb::ObjectRef<detail::IndexState> s_;
};

class Index {
 public:
  Index() = default;
  bool IsNothing() const { return !s_; }

  QString Name() const;
  bool Primary() const;
  bool Unique() const;
  bool IgnoreNulls() const;
  bool Required() const;
  bool Foreign() const;
  bool Clustered() const { return (void)*s_, false; }
  IndexFields Fields() const;
  bool IsAppended() const;

  // Settable before the index is appended; 3219 afterwards.
  void SetName(const QString& name);
  void SetPrimary(bool primary);
  void SetUnique(bool unique);
  void SetIgnoreNulls(bool ignoreNulls);
  void SetRequired(bool required);
  void SetFields(const QString& text);  // "+A;-B", "A;B" or "[A]"

  // A field for Fields().Append.
  Field CreateField(const QString& name = QString(), int type = dbText, int size = 0) const;

  dao::Properties Properties() const;

 private:
  friend class Indexes;
  friend class TableDef;
  vb::ObjectRef<detail::IndexState> s_;
};

class Indexes {
 public:
  Indexes() = default;
  int Count() const;
  Index Item(int index) const;
  Index Item(const QString& name) const;  // without regard to case; 3265 when missing
  Index operator()(int index) const { return Item(index); }
  Index operator()(const QString& name) const { return Item(name); }
  Index operator[](int index) const { return Item(index); }
  Index operator[](const QString& name) const { return Item(name); }

  // 3264 without fields, 3284 name taken, 3283 a second primary key, 3022 duplicate rows of a
  // unique index, 3058 a Null in a primary or required index.
  void Append(const Index& index);
  void Delete(const QString& name);
  void Refresh() const { (void)*td_; }

 private:
  friend class TableDef;
  vb::ObjectRef<detail::TableDefState> td_;
};

}  // namespace dao
