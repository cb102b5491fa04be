#pragma once
// Keeps other programs away from a database file while this program works through it: their
// opens (shared or exclusive), compactions and file operations fail as they do against an
// exclusive open (3045), while this program's own opens, copies and renames go on as usual. The
// hold is on the file's name: a file that takes the name by a rename is held too. It ends when
// the last FileHold of the name goes, or with the process, however that ends.
//
// Like every lock of the suite it is seen by the suite's programs only.
#include <QString>

#include <memory>

namespace dao {

class FileLock;

class FileHold {
 public:
  // Holds the file at `path` (as the programs write paths, see profile::NativePath): 3024 when
  // there is no file, 3045 when another program has it open or holds it, or this program has it
  // open itself. Holding a name this program holds already shares that hold.
  explicit FileHold(const QString& path);
  ~FileHold();
  FileHold(FileHold&&) noexcept = default;
  FileHold& operator=(FileHold&& other) noexcept {
    if (this != &other) {
      Release();
      path_ = std::move(other.path_);
      hold_ = std::move(other.hold_);
    }
    return *this;
  }
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  // Holds a name in a folder, whether a file has it or not, for as long as the object lives: a
  // mark of work this program does there that other programs look for (IsHeldByAnotherProgram),
  // never a file anyone opens. 3045 when another program holds the name.
  static FileHold Name(const QString& path);

  // The held file's native path.
  const QString& Path() const { return path_; }

 private:
  FileHold() = default;
  // Takes the lock file open as `fd` as this program's hold.
  void Register(int fd, const QString& lockPath);
  void Release();
  QString path_;
  std::shared_ptr<FileLock> hold_;
};

}  // namespace dao
