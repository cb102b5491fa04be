#pragma once
// An open database file.
#include <QString>

#include <memory>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Property.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Relation.h"
#include "platform/dao/TableDef.h"

namespace dao {

class Workspace;

class Database {
 public:
  Database() = default;
  bool IsNothing() const { return !s_; }
  // Set and not closed: what Close would close. Never raises.
  bool IsOpen() const noexcept;

  QString Name() const;  // the file's path
  bool Updatable() const;

  // Runs an action statement or stored action query. With dbFailOnError the statement lands
  // whole or raises; without it rows that cannot be written are skipped. A SELECT raises 3065.
  void Execute(const QString& sqlOrQueryName, int options = 0);
  int RecordsAffected() const;

  // source: a table name, a stored query name or SQL text. type -1: a table-type recordset on
  // a table name, else a dynaset.
  Recordset OpenRecordset(const QString& source, int type = -1, int options = 0, int lockEdit = 0);

  dao::TableDefs TableDefs() const;
  TableDef TableDefs(int index) const { return TableDefs().Item(index); }
  TableDef TableDefs(const QString& name) const { return TableDefs().Item(name); }
  TableDef CreateTableDef(const QString& name = QString(), int attributes = 0) const;

  // Stored queries; a named query is stored at once, an unnamed one is temporary.
  dao::QueryDefs QueryDefs() const;
  QueryDef QueryDefs(int index) const { return QueryDefs().Item(index); }
  QueryDef QueryDefs(const QString& name) const { return QueryDefs().Item(name); }
  QueryDef CreateQueryDef(const QString& name = QString(), const QString& sql = QString()) const;

  dao::Relations Relations() const;
  Relation Relations(int index) const { return Relations().Item(index); }
  Relation Relations(const QString& name) const { return Relations().Item(name); }
  Relation CreateRelation(const QString& name = QString(), const QString& table = QString(),
                          const QString& foreignTable = QString(), int attributes = 0) const;

  dao::Properties Properties() const;
  Property Properties(const QString& name) const { return Properties().Item(name); }
  Property CreateProperty(const QString& name = QString(), int type = dbText,
                          const vb::Variant& value = vb::Variant()) const;

  // Takes this file's write lock now, inside the workspace's transaction (3034 outside one): the
  // transaction's levels are opened on the file at once instead of at its first write. Until the
  // transaction ends, other programs' writers wait and what this file shows cannot change under
  // the caller, so values read now may be written on. Take the locks of several files always in
  // the same order, so that two programs doing so never wait on each other. On a file opened
  // read-only it holds one read instead: what the file shows stays as it was at the first read
  // until the transaction ends, and its statements share that read's lock.
  void LockForWrite();

  // Whether each commit through this handle waits until it is on the disk (the default). Off,
  // the file stays whole through a power loss but its last commits may be lost with it: for a
  // work file that is flushed whole before it is kept, and for scratch state.
  void SetFlushEachCommit(bool flush);

  // Rolls back what is still open on this file and closes it and its recordsets; using any of
  // them afterwards raises 3420.
  void Close();

  // This open of the file, the same for every copy of the handle and for no other open (of this
  // file or another); it expires when the last copy goes. For a caller that keeps what it read
  // through one open without keeping the file open.
  std::weak_ptr<const void> OpenToken() const { return s_.Shared(); }

 private:
  friend class Workspace;
  friend class Transaction;
  friend class TableDefs;
  friend class TableDef;
  friend class QueryDef;
  explicit Database(std::shared_ptr<detail::DatabaseState> s) : s_(std::move(s)) {}
  vb::ObjectRef<detail::DatabaseState> s_;
};

}  // namespace dao
