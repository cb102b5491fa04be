#pragma once
// The process-wide database engine: dao::DBEngine().OpenDatabase(path), DBEngine().Workspaces(0).
// GUI thread only: the engine, its workspace and every handle reached from them share state
// that no lock guards (connections, catalogues, open recordsets, transaction levels).
#include <QString>

#include <sys/stat.h>

#include "platform/dao/Workspace.h"

namespace dao {

class Engine {
 public:
  Workspace Workspaces(int index);  // 0: the default workspace; 3265 for any other
  int WorkspaceCount() const { return 1; }
  QString Version() const { return QStringLiteral("3.5"); }

  Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                        const QString& connect = QString()) {
    return Workspaces(0).OpenDatabase(path, exclusive, readOnly, connect);
  }
  Database CreateDatabase(const QString& path, const QString& locale = dbLangGeneral, int options = 0) {
    return Workspaces(0).CreateDatabase(path, locale, options);
  }
  void BeginTrans() { Workspaces(0).BeginTrans(); }
  void CommitTrans(int options = 0) { Workspaces(0).CommitTrans(options); }
  void Rollback() { Workspaces(0).Rollback(); }
  // Writes a compact copy of a closed database to a new file: 3024 without the source, 3204
  // when the destination exists, 3045 while the source is open anywhere. The source is left as
  // it was. The locale, when given, becomes the copy's sort order; options and password are
  // accepted as the old engine took them. The copy is on the disk when the call returns.
  void CompactDatabase(const QString& source, const QString& destination, const QString& locale = QString(),
                       int options = 0, const QString& password = QString());
  // The same, `read` getting the status of the source as the engine read it: from the descriptor
  // of the file it opened, whatever has the source's name before or after (st_mode 0 where it
  // cannot tell). What a copy keeps of its file is taken from it, never from a look at the name.
  void CompactDatabase(const QString& source, const QString& destination, struct stat* read);
  // Copies a closed database byte for byte into a new file, what its log still holds folded in
  // first; the same refusals as CompactDatabase. The copy is not flushed: for a work copy that
  // is compacted, and so flushed, before it is kept. `read` as CompactDatabase's.
  void CopyDatabase(const QString& source, const QString& destination, struct stat* read = nullptr);

  // The engine keeps no properties of its own: every name raises 3270.
  dao::Properties Properties() const;

  // Jet's idle processing; nothing waits here.
  void Idle(int = 0) {}

 private:
  Workspace default_;
};

Engine& DBEngine();

}  // namespace dao
