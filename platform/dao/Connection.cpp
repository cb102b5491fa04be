#include "platform/dao/internal/Connection.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <vector>

#include "platform/dao/FileUse.h"
#include "platform/dao/KeepFilesOpen.h"
#include "platform/dao/internal/FileLayer.h"
#include "platform/dao/internal/FileLock.h"
#include "platform/dao/internal/SqlDialect.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

// Which file a path names now: a file renamed into a kept file's place is another file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const QString& nativePath, FileIdentity* identity) {
  struct stat st {};
  if (::stat(QFile::encodeName(nativePath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *identity = {st.st_dev, st.st_ino};
  return true;
}

struct KeptFile {
  std::shared_ptr<Connection> connection;
  FileIdentity identity;
};

struct KeptFiles {
  int scopes = 0;
  int foldingScopes = 0;
  std::vector<KeptFile> files;
};

KeptFiles& Kept() {
  static KeptFiles kept;
  return kept;
}

}  // namespace

KeepFilesOpen::KeepFilesOpen(KeptLogs logs) : logs_(logs) {
  ++Kept().scopes;
  if (logs_ == KeptLogs::Folded) ++Kept().foldingScopes;
}

KeepFilesOpen::~KeepFilesOpen() {
  KeptFiles& kept = Kept();
  if (logs_ == KeptLogs::Folded) --kept.foldingScopes;
  if (--kept.scopes > 0) return;
  CloseKeptFiles();
}

void CloseKeptFiles() {
  KeptFiles& kept = Kept();
  std::vector<KeptFile> files = std::move(kept.files);
  kept.files.clear();
  for (KeptFile& file : files) file.connection->Close();
}

void Connection::LetGo(std::shared_ptr<Connection> connection) {
  if (!connection || !connection->IsOpen()) return;
  KeptFiles& kept = Kept();
  FileIdentity identity;
  // Kept only when nobody else holds the connection and no other connection to the file is kept.
  bool keep = kept.scopes > 0 && connection.use_count() == 1 && IdentityOf(connection->Path(), &identity);
  for (const KeptFile& file : kept.files) keep = keep && !(file.identity == identity);
  if (!keep) {
    connection->Close();
    return;
  }
  connection->Idle(kept.foldingScopes > 0);
  kept.files.push_back({std::move(connection), identity});
}

void Connection::CloseKept(const QString& nativePath) {
  KeptFiles& kept = Kept();
  for (auto it = kept.files.begin(); it != kept.files.end();) {
    if (it->connection->Path() == nativePath) {
      std::shared_ptr<Connection> connection = std::move(it->connection);
      it = kept.files.erase(it);
      connection->Close();
    } else {
      ++it;
    }
  }
}

std::shared_ptr<Connection> Connection::TakeKept(const QString& nativePath, bool readOnly, bool exclusive) {
  KeptFiles& kept = Kept();
  if (kept.files.empty()) return nullptr;
  FileIdentity identity;
  const bool found = IdentityOf(nativePath, &identity);
  for (auto it = kept.files.begin(); it != kept.files.end(); ++it) {
    if (!found || !(it->identity == identity)) continue;
    KeptFile file = std::move(*it);
    kept.files.erase(it);
    Connection& c = *file.connection;
    if (c.askedReadOnly_ != readOnly || c.exclusive_ != exclusive) {
      c.Close();
      break;
    }
    try {
      // What another connection wrote meanwhile: read again only when its stamp says the
      // catalogue changed, not for every row written.
      c.catalog_->Refresh();
    } catch (const vb::VbError&) {
      c.Close();
      break;
    }
    return std::move(file.connection);
  }
  // Another file in a kept one's place, or a kept one under another name: closed before the file
  // is opened afresh, so that closing it later cannot take away the new file's log.
  CloseKept(nativePath);
  return nullptr;
}

std::shared_ptr<Connection> Connection::Open(const QString& path, bool readOnly, const QString& source,
                                             bool exclusive) {
  const QString resolved = profile::NativePath(path);
  if (std::shared_ptr<Connection> kept = TakeKept(resolved, readOnly, exclusive)) return kept;
  detail::UseFileLayer();
  // The file, its lock and its logs are reached through one walk to their folder.
  const profile::KeepWalkedFolder oneWalk;
  profile::TakeRefusal();
  std::shared_ptr<Connection> c(new Connection());
  c->OpenExisting(resolved, path, readOnly, exclusive, source);
  c->askedReadOnly_ = readOnly;
  c->exclusive_ = exclusive;
  c->Start(source);
  return c;
}

std::shared_ptr<Connection> Connection::Create(const QString& given, const QString& locale, const QString& source) {
  const QString path = profile::NativePath(given);
  if (QFileInfo::exists(path)) RaiseDao(kErrDatabaseExists, source);
  CloseKept(path);
  detail::UseFileLayer();
  const profile::KeepWalkedFolder oneWalk;
  profile::TakeRefusal();
  std::shared_ptr<Connection> c(new Connection());
  c->CreateNew(path, source);
  c->Start(source);
  Catalog::Install(*c, locale);
  c->Catalogue().Refresh(true);
  return c;
}

void Connection::Start(const QString& source) {
  // The open's statements wait on another program's lock kDatabaseLockWait in all.
  const OpenAct act(*this);
  Configure(source);
  RegisterDialect(Handle());
  catalog_->ReadAtOpen();
  try {
    catalog_->UpgradeStorage(source);
  } catch (const vb::VbError&) {
    // Another user writing, or a file that cannot be written: it is read in its older form
    // and converted by a later opening.
  }
}

bool IsFileInUse(const QString& path) {
  const QString native = profile::NativePath(path);
  if (!QFileInfo(native).isFile()) return false;
  Connection::CloseKept(native);
  return FileLock::Acquire(native, FileLock::Mode::Exclusive) == nullptr;
}

void CheckFileNotInUse(const QString& path, FileOperation operation) {
  if (!IsFileInUse(path)) return;
  vb::Raise(operation == FileOperation::Rename ? vb::kErrPathFileAccess : vb::kErrPermissionDenied);
}

void Connection::RollbackLevel(int level, const QString& source) {
  SqliteFile::RollbackLevel(level, source);
  // Tables or fields made inside the transaction may be gone again.
  if (IsOpen()) catalog_->Refresh(true);
}

}  // namespace dao
