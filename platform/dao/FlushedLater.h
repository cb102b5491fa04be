#pragma once
// Files a program writes without waiting for the disk: copies it works on and throws away after a
// power loss, flushing each whole once before it keeps it (the update's run copies). While a
// FlushedLater names a file, a connection opened on it commits and folds its log without a flush
// (SQLite's synchronous=OFF: a power loss may leave the file torn, a killed program never), and a
// compaction into it is not flushed. Nothing else changes: the file's bytes are the same.
#include <QString>

#include <cstddef>
#include <functional>

namespace dao {

class FlushedLater {
 public:
  // `names` is asked with native paths (see profile::NativePath).
  explicit FlushedLater(std::function<bool(const QString& nativePath)> names);
  ~FlushedLater();
  FlushedLater(const FlushedLater&) = delete;
  FlushedLater& operator=(const FlushedLater&) = delete;

 private:
  std::size_t id_;
};

// Whether a living FlushedLater names the file (a native path).
bool IsFlushedLater(const QString& nativePath);

}  // namespace dao
