#pragma once
// Rows of a table, stored query or SELECT: a table-type recordset (dbOpenTable, with Index and
// Seek), a dynaset (dbOpenDynaset: the row keys are fixed at open, the values are read fresh
// from the tables, rows added go to its end) or a snapshot (dbOpenSnapshot: a fixed copy).
// No recordset keeps a statement or a read transaction open between calls.
//
// A dynaset opened with dbAppendOnly reads no rows: it starts empty and shows only the rows added
// through it (LastModified, Bookmark, their AutoNumber), so adding a few rows to a large table
// costs nothing for its size. Any other type with dbAppendOnly raises 3001.
//
// A program moving row after row through a dynaset has the next rows read with the one it
// asks for, in one read: they serve until anything is written through this layer, and for at
// most a tenth of a second, so that other programs' edits still show at once in practice (the
// old engine itself refreshed its cache only every few seconds). Edit always reads the row anew.
//
// `EOF` is a macro of the C library, so the end-of-set property is EOF_().
#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"
#include <vector>

#include "platform/dao/Fields.h"

namespace dao {

class Recordset {
 public:
  Recordset() = default;
  // A copy refers to the same recordset.
  Recordset(const Recordset& other) : s_(other.s_) {}
  Recordset& operator=(const Recordset& other);
  Recordset(Recordset&&) noexcept = default;
  Recordset& operator=(Recordset&&) noexcept = default;
  bool IsNothing() const { return !s_; }
  // Set, and neither it nor its database closed: what Close would close. Never raises.
  bool IsOpen() const noexcept;

  QString Name() const;
  int Type() const;  // RecordsetTypeEnum
  bool Updatable() const;

  bool BOF() const;
  bool EOF_() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(int rows);

  // Rows visited so far; exact after MoveLast (always exact for a table-type recordset).
  int RecordCount() const;
  int AbsolutePosition() const;  // -1 without a current row
  void SetAbsolutePosition(int position);
  QByteArray Bookmark() const;
  void SetBookmark(const QByteArray& bookmark);
  bool Bookmarkable() const { return (void)*s_, true; }
  QByteArray LastModified() const;

  void FindFirst(const QString& criteria);
  void FindLast(const QString& criteria);
  void FindNext(const QString& criteria);
  void FindPrevious(const QString& criteria);
  bool NoMatch() const;

  // Table-type recordsets: the index that orders the rows and that Seek searches.
  QString Index() const;
  void SetIndex(const QString& name);
  // comparison "=", ">=", ">", "<=" or "<"; keys for the index's fields in order.
  void Seek(const QString& comparison, const std::vector<vb::Variant>& keys);
  template <typename... Keys>
  void Seek(const QString& comparison, const vb::Variant& first, const Keys&... rest) {
    Seek(comparison, std::vector<vb::Variant>{first, vb::Variant(rest)...});
  }

  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();
  int EditMode() const;  // EditModeEnum

  void Requery();
  Recordset Clone() const;
  void Close();

  // Reads fields 0 to fields - 1 of up to `rows` rows, from the current row on, into `out`: row
  // after row, `fields` values to a row, each value as Field::Value gives it; then moves past
  // the last row read, as MoveNext would. Returns the rows read (none at the end of the set).
  // For filling an array in one pass: a snapshot's kept values are copied column by column,
  // without a field handle or a look at the current row for each value.
  int ReadRows(vb::Variant* out, int fields, int rows);

  // A field of this recordset. The handle returned lives as long as this Recordset object (and
  // until it is assigned another recordset): reading a field costs no new handle. Copy it into
  // a Field to keep it longer.
  dao::Fields Fields() const;
  Field& Fields(int index) const;
  Field& Fields(const QString& name) const;
  Field& operator[](int index) const { return Fields(index); }
  Field& operator[](const QString& name) const { return Fields(name); }
  Field& operator[](const char* name) const;  // an ASCII name

 private:
  friend class Database;
  friend class TableDef;
  explicit Recordset(std::shared_ptr<detail::RecordsetState> s) : s_(std::move(s)) {}
  void MakeFields() const;
  vb::ObjectRef<detail::RecordsetState> s_;
  mutable std::vector<Field> fields_;  // one per column, made on first use
};

}  // namespace dao
