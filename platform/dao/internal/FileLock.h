#pragma once
// Which program has a database file open. Every open of a file holds a shared lock, an
// exclusive open an exclusive one, so an exclusive open fails while anyone else has the file
// open, and a file operation (copy, rename, delete) can refuse a file in use as the old system
// did. The locks sit on a lock file of their own beside the database, named after the file's
// device and inode and given its permissions (never on the database file itself, whose locks
// belong to SQLite); the lock follows the file through renames, ends with the process, and the
// last holder removes the lock file. A file another program holds (FileHold) is refused to
// every lock. Lock files are made, opened and removed through the file acts' walk
// (profile::OpenWalked): a folder on the way swapped for another user's link takes none.
#include "platform/dao/FileUse.h"

#include <QString>

#include <memory>
#include <utility>

namespace dao {

class FileLock {
 public:
  enum class Mode { Shared, Exclusive };
  // The lock on an existing file (a native path) without waiting; nullptr when another holder
  // stands in the way, another program holds the file (or the file does not exist).
  static std::unique_ptr<FileLock> Acquire(const QString& path, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  friend class FileHold;
  FileLock(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  QString path_;
};

// Raises 3045 for a file another program is using, in the words the program installed for it
// (SetInUseDescription), else the engine's.
[[noreturn]] void RaiseFileInUse(const QString& source, const QString& path);

}  // namespace dao
