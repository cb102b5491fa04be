#pragma once
// A workspace: the databases opened in it share its transactions. BeginTrans covers every
// database of the workspace, including writes through recordsets opened before it.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/vb/ObjectRef.h"

#include "platform/dao/Database.h"

namespace dao {

namespace detail {
struct WorkspaceState;
}

// The locale argument of CreateDatabase ("General" sort order).
inline const QString dbLangGeneral = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
// The file-format options of CreateDatabase and CompactDatabase; a file has one format here.
inline constexpr int dbVersion30 = 32;

class Workspace {
 public:
  Workspace() = default;
  bool IsNothing() const { return !s_; }
  QString Name() const;

  // Opens an existing file (3024 when it is missing; never creates one). An exclusive open
  // fails with 3045 while the file is open anywhere else, and keeps every other open out until
  // it is closed. The connect text is accepted and ignored.
  Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                        const QString& connect = QString());
  Database CreateDatabase(const QString& path, const QString& locale = dbLangGeneral, int options = 0);

  void BeginTrans();
  void CommitTrans(int options = 0);
  // Commits the current level file by file: the databases of `order` first, in that order, then
  // the others. `before`, when given, runs before each file's commit. When a commit (or
  // `before`) fails, the files already committed stay committed, every other file's level is
  // rolled back, the level ends and the error is raised: a caller committing two files knows
  // from the order which of them can hold the work.
  void CommitTransInOrder(const std::vector<Database>& order, const std::function<void(const Database&)>& before = {});
  void Rollback();
  int TransactionLevel() const;

 private:
  friend class Engine;
  friend class Transaction;
  explicit Workspace(std::shared_ptr<detail::WorkspaceState> s) : s_(std::move(s)) {}
  vb::ObjectRef<detail::WorkspaceState> s_;
};

}  // namespace dao
