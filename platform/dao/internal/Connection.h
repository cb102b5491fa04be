#pragma once
// One open database file as the object model holds it: the SQLite file and the catalogue read
// through it, opened, created, kept open (KeepFilesOpen) and let go as one.
#include <QString>

#include <memory>

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/SqliteFile.h"

namespace dao {

class Connection : public SqliteFile {
 public:
  // Opens an existing file (3024 when there is none; never creates one; 3343 for anything but a
  // database file). Paths as the programs write them: profile::NativePath finds the file.
  // Every open holds a shared lock on the file, an exclusive open an exclusive one (3045 when
  // someone stands in the way).
  static std::shared_ptr<Connection> Open(const QString& path, bool readOnly, const QString& source,
                                          bool exclusive = false);
  // Creates a new file with an empty catalogue (3204 when the file exists); the path as for Open.
  static std::shared_ptr<Connection> Create(const QString& path, const QString& locale, const QString& source);
  // The file's owner is done with it: kept open for the next open of it while files are kept
  // (KeepFilesOpen), closed otherwise.
  static void LetGo(std::shared_ptr<Connection> connection);
  // Closes the kept connection to a file (a native path): before something else is done to it.
  static void CloseKept(const QString& nativePath);

  Catalog& Catalogue() { return *catalog_; }
  // Rolls the workspace's level back; the catalogue is read again, as tables or fields made inside
  // the transaction may be gone.
  void RollbackLevel(int level, const QString& source);

 private:
  Connection() : catalog_(std::make_unique<Catalog>(*this)) {}
  // Sets the handle up and reads the catalogue, as one act of the open.
  void Start(const QString& source);
  // A kept connection to the file, when it was opened the same way; nullptr otherwise.
  static std::shared_ptr<Connection> TakeKept(const QString& nativePath, bool readOnly, bool exclusive);
  friend class KeepFilesOpen;

  // How the file was asked for: a kept connection serves only an open that asks the same.
  bool askedReadOnly_ = false;
  bool exclusive_ = false;
  std::unique_ptr<Catalog> catalog_;
};

// The old file statements refused a file another program had open: FileCopy and Kill with
// error 70 (Permission denied), Name with 75 (Path/File access error). A file kept open here
// (KeepFilesOpen) is closed first.
enum class FileOperation { Copy, Delete, Rename };
void CheckFileNotInUse(const QString& path, FileOperation operation);

}  // namespace dao
